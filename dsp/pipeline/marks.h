// Marks: points of interest of a signal or spectrum (peaks, cursors), and their stream.
//
// Mark stream (little-endian IEEE doubles, 32-byte records): record 0 holds three zero
// doubles and the mark count N as a double; records 1..N hold Freq, Amplt, Phase and
// Time of each mark in list order.
#pragma once

#include <memory>
#include <vector>

#include "platform/persistent.h"
#include "platform/streams.h"

struct TMarkRecordDouble {
    double Freq = 0;
    double Amplt = 0;
    double Phase = 0;
    double Time = 0;
};

class TMarkRecord : public TObject {
public:
    double Freq = 0;   // [Hz]
    double Amplt = 0;  // in the unit of the data
    double Phase = 0;  // in the unit of the stage
    double Time = 0;   // [s]
    void Assign(const TMarkRecord& Src);
    void Assign(const TMarkRecordDouble& Src);
};

enum TSortType { srtFreq, srtAmplt, srtPhase, srtTime };

class TMarkList : public TObject {
public:
    explicit TMarkList(TSortType ASortType = srtFreq) : FSortType(ASortType) {}

    TSortType SortType() const { return FSortType; }
    void SetSortType(TSortType Value) { FSortType = Value; }
    int Count() const { return static_cast<int>(FList.size()); }
    // Deletes from the end or appends zero marks; a negative count gives the empty list.
    void SetCount(int Value);
    // Mark Index; outside 0 .. Count - 1: EListError.
    const TMarkRecord& Values(int Index) const;
    TMarkRecord& Values(int Index);
    void SetValues(int Index, const TMarkRecord& Mark) { Values(Index).Assign(Mark); }
    // Appends a copy (a zero mark without argument) and answers its index.
    int Add(const TMarkRecord& Mark);
    int Add(const TMarkRecordDouble& Mark);
    int Add();
    void Clear() { FList.clear(); }
    void Assign(const TMarkList& Source);

    void Sort();
    void SortFreq();
    void SortAmplt();
    void SortPhase();
    void SortTime();

    void SaveToStream(TStream& Dst) const;
    // Clears the list, then reads the records. A count that is not a number, or larger
    // than the bytes left can hold, raises EReadError before anything is allocated; a
    // count <= 0 gives the empty list.
    void LoadFromStream(TStream& Src);

private:
    template <class Key>
    void SortBy(Key K);

    TSortType FSortType;
    std::vector<std::unique_ptr<TMarkRecord>> FList;
};

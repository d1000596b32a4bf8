// Frequency bands of a filter specification: one band (TBandFilterRecord), its 41-byte
// stream form, the list of bands of one specification (TBandFilterList) with sorting,
// overlap removal and validation, and the named band templates of a filter (TFilterList).
//
// Band-list stream: Count + 1 records of 41 bytes, no other header. Record 0 carries the
// band count as a double in BandStart and zeros elsewhere; records 1..Count are the bands
// in list order.
#pragma once

#include <cstdint>
#include <memory>

#include "dsp/components/stream_templates.h"

class TSignalFilter;

#pragma pack(push, 1)
// The stream form of one band: five little-endian doubles and a 0/1 byte.
struct TBandFilterRecordDouble {
    double BandStart;
    double BandEnd;
    double Gain;
    double AttRipple;
    double Achieved;
    uint8_t Checked;
};
#pragma pack(pop)
static_assert(sizeof(TBandFilterRecordDouble) == 41);

// One band. Gain 0 marks a stop band; AttRipple (dB) is the ripple of a pass band or the
// attenuation of a stop band. Achieved and Checked are kept for the editor.
class TBandFilterRecord : public TObject {
public:
    double BandStart = 0;
    double BandEnd = 0;
    double Gain = 0;
    double AttRipple = 0;
    double Achieved = 0;
    bool Checked = false;

    TBandFilterRecord() = default;
    // Bands copy as values.
    TBandFilterRecord(const TBandFilterRecord& Src) : TObject() { Assign(Src); }
    TBandFilterRecord& operator=(const TBandFilterRecord& Src) {
        Assign(Src);
        return *this;
    }

    void Assign(const TBandFilterRecord& Src);
    void Assign(const TBandFilterRecordDouble& Src);
    void AssignTo(TBandFilterRecordDouble& Dst) const;
    bool StopBand() const { return Gain == 0; }
};

enum TFilterError : int32_t {
    ferNone,
    ferNeedTwoBands,
    ferConsecutiveStopBands,
    ferInvalidBand,
    ferOverlappingBands,
    ferRangeError,
    ferGainRipple
};

class TBandFilterList : public TStreamedList {
public:
    explicit TBandFilterList(TSignalFilter* AOwner) : FOwner(AOwner) {}

    TSignalFilter* Owner() const { return FOwner; }
    // Appends a copy of Item; answers its index.
    int Add(const TBandFilterRecord& Item);
    // Appends Item itself, which the list then owns.
    int AddPointer(std::unique_ptr<TBandFilterRecord> Item);
    // Band Index; outside 0 .. Count - 1: EListError.
    const TBandFilterRecord& Items(int Index) const;
    TBandFilterRecord& Items(int Index);
    // Writing a band through the list is refused: Exception "Operation not supported".
    void SetItems(int Index, const TBandFilterRecord& Value);
    // By BandStart, ascending.
    void Sort();
    // Sorts, then drops every band whose start is not above the previous band's end
    // (touching bands overlap); true when anything was dropped.
    bool DeleteOverlapingBands();
    // Validates the owning filter's current template (saved, then sorted in a copy);
    // BandIndex receives the band at fault. No current template: ferNone.
    TFilterError CheckFilter(int& BandIndex);
    // The checks of CheckFilter on this list as it is (sorted or not), FS the design
    // frequency.
    TFilterError CheckBands(int& BandIndex, double FS) const;

    void SaveToStream(TStream& Dst) override;
    // A damaged or short stream raises and leaves the bands as they were.
    void LoadFromStream(TStream& Src) override;

private:
    TSignalFilter* FOwner;
};

// The band templates of a filter; the working Template is a TBandFilterList belonging to
// the filter that owns the set.
class TFilterList : public TStreamTemplates {
    WAVEMIRE_PUBLISHED(TFilterList)

    explicit TFilterList(TSignalFilter* AOwner);

    TBandFilterList& Template();
    // Refused: EKorvaneException "Operation not supported!".
    void SetTemplate(std::unique_ptr<TStreamedList> Value);
    TBandFilterRecord& Items(int Index) { return Template().Items(Index); }
    void SetItems(int Index, const TBandFilterRecord& Value) { Template().Items(Index).Assign(Value); }
    std::unique_ptr<TStreamedList> CreateTemplateList() override;

private:
    TSignalFilter* FFilter;
};

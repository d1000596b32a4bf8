// Time sections of a recording: a start and a stop time (milliseconds from the beginning,
// in double precision, so that a section an hour in still lands on its sample) and the
// file a section is saved to. The section list orders by start time and is kept in
// ".section" files.
//
// Section file (little-endian): Int32 count, then per section Start and Stop (IEEE
// doubles, ms), an Int32 name length and the name in code page 1252 (no terminator).
// Loading empties the list and appends the sections in file order; a file shorter than its
// count claims raises the stream's read error (EReadError) with the sections read so far in
// the list. A name length beyond the bytes left (or below 0) raises that error before the
// name is allocated.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class TStream;

class TSectionDescriptor {
public:
    double Start = 0;  // ms
    double Stop = 0;   // ms
    std::string Filename;  // full path of the raw target file (".wav")

    void Assign(const TSectionDescriptor& Src) { *this = Src; }
};

class TSectionList {
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    // Section Index; outside 0 .. Count - 1: EListError.
    TSectionDescriptor& Items(int Index);
    const TSectionDescriptor& Items(int Index) const;
    TSectionDescriptor& Add();
    void Delete(int Index);
    void Clear() { FItems.clear(); }
    // Orders by Start (a stable sort: equal starts keep their order).
    void Sort();
    // Deletes surplus items from the end, assigns the common ones in place and appends
    // copies of the rest.
    void Assign(const TSectionList& Src);

    void SaveToStream(TStream& Stream) const;
    void LoadFromStream(TStream& Stream);
    void SaveToFile(const std::string& FileName) const;
    void LoadFromFile(const std::string& FileName);

    // True when every section lasts at least Minimum ms.
    bool VerifyBandLength(double Minimum) const;
    // True when, in list order, every section starts no earlier than its predecessor stops.
    bool VerifyOverlapping() const;
    // The last section (in list order) with Start <= Ms <= Stop, or -1.
    int SectionAt(double Ms) const;

private:
    std::vector<std::unique_ptr<TSectionDescriptor>> FItems;
};

// Milliseconds as "mm:ss:fff" (minutes, seconds, milliseconds; each part cut toward zero):
// 65432.9 ms is "01:05:432".
std::string SectionTimeToText(double Ms);
// "m:s:f" (three integers) as m * 60000 + s * 1000 + f ms; false when the text is not that.
bool TextToSectionTime(const std::string& Text, double& Ms);

// The samples of a file at Fs samples per second that a section covers: Round(Start * Fs /
// 1000) to Round(Stop * Fs / 1000), in double precision and 64-bit indexes.
std::pair<int64_t, int64_t> SectionSampleRange(const TSectionDescriptor& Section, double Fs);
// A section's companion file: its Filename without extension, Suffix and Extension
// ("-envelope", ".dat").
std::string SectionCompanionName(const std::string& Filename, const std::string& Suffix, const std::string& Extension);

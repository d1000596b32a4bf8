// Frequency bands of a spectrum and their RMS values. Each band has a flat part with
// optional sloped transition edges; the edges are in Hz or relative to a reference
// (sampling frequency, normalisation frequency, a marked peak).
//
// Band record stream (47 bytes, little-endian, packed):
//   0 Checked u8 | 1 StartTransHz f64 | 9 StartHz f64 | 17 EndHz f64 | 25 EndTransHz f64
//   33 RMSValue f64 | 41 BandReference u8 | 42 SpcTypeAdjust u8 | 43 PeakNumber i32
// A band list is N + 1 records: a header whose RMSValue holds N (other bytes zero),
// then the bands in order. Loading checks the count against the bytes left and every
// record's reference ordinal before the list changes.
//
// The analyzer that owns the bands hands them a context: the spectrum they are measured
// on and the few facts of its making the values depend on.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "dsp/components/stream_templates.h"
#include "dsp/routines/signal_types.h"
#include "dsp/spectrum/spectrum_types.h"

class TSpectrum;
class TStringList;

// The values of a band.
struct TBandValues {
    bool Checked = false;        // the band is computed and reported
    double StartTransHz = 0;     // start of the rising edge
    double StartHz = 0;          // start of the flat band
    double EndHz = 0;            // end of the flat band
    double EndTransHz = 0;       // end of the falling edge
    double RMSValue = 0;         // result of the last update
    TBandReference BandReference = fnSamplingFrequency;  // what the edges are multiplied by
    bool SpcTypeAdjust = false;  // RMS according to the spectrum type
    int32_t PeakNumber = 0;      // mark index (from 0) for fnNthPeak
};

// The stream record of a band.
struct TBandRecordDouble : TBandValues {
    static constexpr int Size = 47;
    std::array<uint8_t, Size> ToBytes() const;
    // EReadError for a reference ordinal outside TBandReference.
    static TBandRecordDouble FromBytes(const std::array<uint8_t, Size>& Bytes);
};

class TBandRecord : public TObject, public TBandValues {
public:
    void Assign(const TBandRecord& Src) { static_cast<TBandValues&>(*this) = Src; }
    void Assign(const TBandRecordDouble& Src) { static_cast<TBandValues&>(*this) = Src; }
    void AssignTo(TBandRecordDouble& Dst) const { static_cast<TBandValues&>(Dst) = *this; }
};

// What the bands read of the spectrum they measure.
class TBandsContext {
public:
    // The lines the values are summed from, and the marks fnNthPeak refers to.
    virtual const TSpectrum& Spectrum() const = 0;
    // The spectrum type and the zero padding of the lines, as their descriptor records them.
    virtual TSpectrumType SpectrumType() const = 0;
    virtual double ActualZeroPadding() const = 0;
    // The reference of fnOrder: the frequency normalisation's NormFrequency.
    virtual double OrderFrequency() const = 0;

protected:
    // The analyzer owns the context; the bands only use it.
    ~TBandsContext() = default;
};

class TSpectrumBands : public TStreamedList {
public:
    // Without a context (a list read or written on its own) Update changes nothing.
    explicit TSpectrumBands(const TBandsContext* Context) : FContext(Context) {}

    // Appends a copy; answers its index.
    int Add(const TBandRecord& Item);
    // Appends Item itself (the list owns it).
    int AddPointer(TBandRecord* Item);
    const TBandRecord& Items(int Index) const;
    TBandRecord& Items(int Index);
    // "Operation not supported!"
    void SetItems(int Index, const TBandRecord& Value);

    void SaveToStream(TStream& Dst) override;
    void LoadFromStream(TStream& Src) override;
    // RMSValue of every checked band from the context's spectrum.
    void Update() override;

private:
    const TBandsContext* FContext;
};

class TSpectrumBandsAnalyzer : public TStreamTemplates {
public:
    // AOwner's class name guards the template stream; Context is handed to the working lists.
    TSpectrumBandsAnalyzer(TComponent* AOwner, const TBandsContext* Context);

    TSpectrumBands& Template() { return static_cast<TSpectrumBands&>(*TStreamTemplates::Template()); }
    // "Operation not supported!"
    void SetTemplate(const TSpectrumBands& Value);
    TBandRecord& Items(int Index) { return Template().Items(Index); }
    void SetItems(int Index, const TBandRecord& Value) { Template().Items(Index).Assign(Value); }

    std::unique_ptr<TStreamedList> CreateTemplateList() override;
    // A table of the checked bands: frequency columns 25 characters wide, then the RMS.
    void ValuesToStrings(TStringList& Strings, const std::string& FrequencyFormat, const std::string& RMSFormat,
                         const std::string& FreqTitle, const std::string& RMSTitle);

private:
    const TBandsContext* FContext;
};

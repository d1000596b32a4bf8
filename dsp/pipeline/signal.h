// The time-signal stage: a block of samples (channels interleaved), its sampling
// frequency and the time and frequency scales derived from it, and a list of marks.
// Every change of the sample vector's size recomputes the scales.
#pragma once

#include <memory>
#include <string>

#include "dsp/pipeline/analysis.h"
#include "dsp/pipeline/marks.h"
#include "numeric/vector/vec.h"

class TStringList;

class TSignal : public TAnalysis {
    WAVEMIRE_PUBLISHED(TSignal)

    explicit TSignal(TComponent* AOwner);
    ~TSignal() override;

    // ----- published -----
    virtual int GetChannelCount() const { return FChannelCount; }
    // Values below 1 become 1; Fs is kept.
    virtual void SetChannelCount(int Value);
    double BandWidth() const { return FBandwidth; }
    const TVec& Data() const { return FData; }
    TVec& Data() { return FData; }
    // Takes Value's values, length and complex flag.
    void SetData(const TVec* Value);
    int Length() const { return FLength; }
    void SetLength(int Value);
    double SamplingFrequency() const { return FSamplingFrequency; }
    virtual void SetSamplingFrequency(double Value);
    bool Complex() const { return FComplex; }
    // Keeps the number of samples: Length samples, complex or real.
    void SetComplex(bool Value);

    // ----- public scales -----
    double BandWidthH() const { return FBandwidthH; }
    double BandWidthL() const { return FBandWidthL; }
    void SetBandWidthL(double Value);
    double Dt() const { return FDt; }
    void SetDt(double Value);
    double HzRes() const { return FHzRes; }
    void SetHzRes(double Value);
    double SamplingTime() const { return FSamplingTime; }
    void SetSamplingTime(double Value);
    double MinX() const { return FMinX; }
    void SetMinX(double Value) { FMinX = Value; }
    double MaxX() const { return FMaxX; }
    void SetMaxX(double Value) { FMaxX = Value; }
    double MinAmplt() const { return FMinAmplt; }
    double MaxAmplt() const { return FMaxAmplt; }
    const TMarkList& Marks() const { return *FMarks; }
    TMarkList& Marks() { return *FMarks; }

    TSignal* Input() const {
        TAnalysis* in = GetInput();
        return in ? in->AsSignal() : nullptr;
    }
    void SetInputSignal(TSignal* Value) { SetInput(Value); }

    // Sample i, no checks.
    const TSample& Values(int i) const { return FData.Values()[i]; }
    TSample& Values(int i) { return FData.Values()[i]; }
    const TCplx& CValues(int i) const { return FData.CValues()[i]; }
    TCplx& CValues(int i) { return FData.CValues()[i]; }

    // ----- operations -----
    void Copy(const TSignal& Src);
    void Size(const TSignal& Src);
    // Grows Data by one real sample without clearing the rest.
    virtual void Append(double Sample);
    void MinMax();
    // Require a prior MinMax.
    double Peak() const;
    double Crest() const;
    virtual void ValuesToStrings(TStringList& Dst, const std::string& TimeFormat, const std::string& AmplitudeFormat,
                                 const std::string& XTitle, const std::string& YTitle) const;
    virtual void MarksToStrings(TStringList& Dst, const std::string& TimeFormat, const std::string& AmplitudeFormat,
                                const std::string& XTitle, const std::string& YTitle) const;

    void DefineProperties(TFiler& Filer) override;

protected:
    void TakeInputParameters() override;
    virtual void DataSizeChanged(TObject* Sender);
    virtual void WriteSignalBinaryData(TStream& Stream);
    virtual void ReadSignalBinaryData(TStream& Stream);

private:
    // SetSamplingTime, keeping the sampling frequency at KeptFs when it is above 0.
    void ApplySamplingTime(double Value, double KeptFs);
    // The samples are part of the stage, so that a stage and its consumers reach the
    // vector's fields without first loading a pointer to it (each block copy of a pull
    // pushes those lines out of the first-level cache).
    TVec FData;
    double FBandwidth = 0;
    double FBandwidthH = 0;
    double FDt = 0;
    std::unique_ptr<TMarkList> FMarks;
    double FMinX = 0;
    double FMaxX = 0;
    double FBandWidthL = 0;
    double FHzRes = 0;
    double FSamplingFrequency = 0;
    double FSamplingTime = 0;
    int32_t FLength = 0;
    bool FComplex = false;
    double FMinAmplt = 0;
    double FMaxAmplt = 0;
    int32_t FChannelCount = 1;
};

// Adds the title line (XTitle padded to 25 columns, then YTitle) when either title is set.
void AddTitleLine(TStringList& Dst, const std::string& XTitle, const std::string& YTitle);
// Text padded on the right with spaces to 25 columns (never cut).
std::string PadColumn(const std::string& Text);

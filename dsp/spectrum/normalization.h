// Frequency and amplitude normalisation of a spectrum: the frequency axis shown in
// multiples of a reference frequency (the spectrum's sampling frequency is divided by
// it, so every line and mark follows), and the amplitude shown relative to a reference
// amplitude (the amplitudes, the marks and the computing analyzer's scale are divided by
// it, so later spectra stay normalised). The peaks analyzer owns both, hands the
// amplitude normalisation the analyzer's estimator and lets them pick their reference
// from its marks after each search.
#pragma once

#include "dsp/spectrum/spectrum_types.h"
#include "platform/published.h"

class TSpectrum;
class TSpectrumEstimator;
class TMarkList;

class TNormalizedFreq : public TPersistent {
    WAVEMIRE_PUBLISHED(TNormalizedFreq)

    explicit TNormalizedFreq(TSpectrum* AOwner);

    bool Active() const { return FActive; }
    // On: marks divided by NormFrequency, the spectrum's sampling frequency :=
    // DefaultFS / NormFrequency. Off: both restored, NormFrequency back to 1. While the
    // spectrum is loaded the rate is left to its stream.
    void SetActive(bool Value);
    double NormFrequency() const { return FNormFrequency; }
    // Values <= 0 and the current value are ignored; while active the normalisation is
    // switched off and on again around the change.
    void SetNormFrequency(double Value);
    TNormTracing Tracing() const { return FNormTracing; }
    void SetTracing(TNormTracing Value) { FNormTracing = Value; }
    int PeakNumber() const { return FPeakNumber; }
    void SetPeakNumber(int Value) { FPeakNumber = Value < 1 ? 1 : Value; }
    double DefaultFS() const { return FDefaultFS; }
    void SetDefaultFS(double Value) { FDefaultFS = Value; }
    double DefaultHzRes() const { return FDefaultHzRes; }
    void SetDefaultHzRes(double Value) { FDefaultHzRes = Value; }

    bool Applied() const { return FApplied; }
    // The reference in effect (1 when off).
    double AppliedFrequency() const { return FAppliedFrequency; }
    TSpectrum* Spectrum() const { return FSpectrum; }
    TMarkList& List() const;

    // Picks the reference from the marks by Tracing (frequencies taken back to Hz).
    void ApplyNormalization();

private:
    TSpectrum* FSpectrum;
    bool FApplied = false;
    double FAppliedFrequency = 1;
    int32_t FPeakNumber = 1;
    TNormTracing FNormTracing = otNone;
    double FNormFrequency = 1;
    bool FActive = false;
    double FDefaultFS = 0;
    double FDefaultHzRes = 0;
};

class TNormalizedAmplt : public TPersistent {
    WAVEMIRE_PUBLISHED(TNormalizedAmplt)

    explicit TNormalizedAmplt(TSpectrum* AOwner);

    // The estimator of the analyzer computing the spectrum (null: a spectrum filled from
    // outside, whose amplitudes have no scale to follow).
    void SetEstimator(TSpectrumEstimator* Value) { FEstimator = Value; }

    bool Active() const { return FActive; }
    // On: marks, amplitudes and the estimator's SpectrumScale divided by NormAmplitude.
    // Off: multiplied back, NormAmplitude back to 1.
    void SetActive(bool Value);
    double NormAmplitude() const { return FNormAmplitude; }
    void SetNormAmplitude(double Value);
    TNormTracing Tracing() const { return FNormTracing; }
    void SetTracing(TNormTracing Value) { FNormTracing = Value; }
    int PeakNumber() const { return FPeakNumber; }
    void SetPeakNumber(int Value) { FPeakNumber = Value < 1 ? 1 : Value; }

    bool Applied() const { return FApplied; }
    double AppliedAmplitude() const { return FAppliedAmplitude; }
    TSpectrum* Spectrum() const { return FSpectrum; }
    TMarkList& List() const;

    // As the frequency's; without a reference mark the amplitude is not normalised.
    void ApplyNormalization();

private:
    // Marks, amplitude vector and SpectrumScale divided by Factor (Divide) or multiplied by it.
    void ScaleAll(double Factor, bool Divide);

    TSpectrum* FSpectrum;
    TSpectrumEstimator* FEstimator = nullptr;
    bool FApplied = false;
    double FAppliedAmplitude = 1;
    int32_t FPeakNumber = 1;
    TNormTracing FNormTracing = otNone;
    double FNormAmplitude = 1;
    bool FActive = false;
};

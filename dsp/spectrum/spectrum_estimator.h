// The analyzer that computes a spectrum, as the parts of that spectrum see it: how the
// lines were made, the exact estimates from the kept frame, the scale from transform
// values to amplitudes and the display scale. The computing analyzer builds one and hands
// it to its statistics, its peaks and through them to the amplitude normalisation. A
// spectrum filled from outside has none: its parts then work from the lines alone.
#pragma once

#include <cstdint>

#include "dsp/routines/signal_types.h"
#include "dsp/routines/windows.h"
#include "dsp/spectrum/spectrum_types.h"
#include "numeric/core/types.h"

class TSpectrum;
class TVec;

class TSpectrumEstimator {
public:
    // The settings and the averaging state the current lines were made with.
    struct TSettings {
        TSpectrumMethod Method = smFFT;
        TSignalWindowType Window = wtRectangular;
        double SidelobeAtt = 0;
        double ActualZeroPadding = 1;
        TSpectrumType SpectrumType = spAmplt;
        TAveraging Averaging = avNone;
        // The spectra averaged so far.
        uint32_t Averaged = 0;
        // False for analyzers whose lines have no exact estimates from the time data.
        bool SupportComplexSpectra = true;
    };

    // How the amplitudes are shown: linear, or in dB over DbSpan (relative to LogMaxAmplt
    // with Relative).
    struct TDisplayScale {
        bool Logarithmic = false;
        TSpectrumType SpectrumType = spAmplt;
        bool Relative = false;
        int DbSpan = 120;
        double LogMaxAmplt = 0;
    };

    // The spectrum whose lines the analyzer computes.
    virtual TSpectrum& Spectrum() const = 0;
    virtual TSettings Settings() const = 0;
    virtual TDisplayScale DisplayScale() const = 0;
    // The complex spectrum of the last update.
    virtual const TVec& ComplexSpectrum() const = 0;
    // The exact complex value at Freq (0 without a kept frame of the FFT method).
    virtual TCplx ComplexEst(double Freq) const = 0;
    // An amplitude estimate at Freq converted to the dB display scale.
    virtual void AmpltLogEst(double& Amplitude, double Freq) const = 0;
    // The factor from transform values to amplitudes. The amplitude normalisation divides
    // it by its reference and multiplies it back, so that later spectra stay normalised.
    virtual double SpectrumScale() const = 0;
    virtual void SetSpectrumScale(double Value) = 0;

protected:
    // The analyzer owns its estimator; the parts only use it.
    ~TSpectrumEstimator() = default;
};

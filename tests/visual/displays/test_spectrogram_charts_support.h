// A spectrogram filled directly for the display tests: the item of a one-item list over a
// spectrum of Len lines on a grid of Hz Hz, line i of stored spectrum s holding
// 100 · s + i.
#pragma once

#include <memory>

#include "dsp/analysers/analysers_startup.h"
#include "dsp/analysers/spectrogram.h"

namespace test_spectrogram_charts_support {

struct TGram {
    std::unique_ptr<TSpectrum> S = std::make_unique<TSpectrum>(nullptr);
    std::unique_ptr<TSpectrogramList> List;
    TSpectrogram* G = nullptr;
    TGram(int Len, double Hz, int Spectra, double NarrowBandL = 0) {
        AnalysersStartup();
        S->SetLength(Len);
        S->SetSamplingFrequency(2 * Hz * Len);
        List = std::make_unique<TSpectrogramList>(nullptr);
        List->SetCount(1);
        G = List->Items(0);
        G->SetInput(S.get());
        G->SetNarrowBandL(NarrowBandL);
        G->SetMaxSpectrumCount(Spectra);
        for (int s = 0; s < Spectra; ++s) {
            for (int i = 0; i < Len; ++i) S->Amplt().Values()[i] = static_cast<TSample>(100 * s + i);
            G->Update();
        }
    }
    ~TGram() { List.reset(); }
};

}  // namespace test_spectrogram_charts_support

// The list twins of the spectrum analyzers: one analyzer per slot or channel, matched to
// a list of inputs. Items(i) answers item i as the item class; assigning an item is not
// supported (ENoOperation).
#pragma once

#include "dsp/pipeline/lists.h"
#include "dsp/spectrum/spectrum_analyzer.h"

class TSpectrumAnalyzerList : public TSpectrumList {
    WAVEMIRE_PUBLISHED(TSpectrumAnalyzerList)

    explicit TSpectrumAnalyzerList(TComponent* AOwner) : TSpectrumList(AOwner) {}
    const TSpectrumAnalyzer* Items(int Index) const;
    TSpectrumAnalyzer* Items(int Index);
    void SetItems(int Index, TSpectrumAnalyzer* Value);
    TRixComponent* CreateItem() override;
};

// Holds a spectrogram's history.
class TStaticSpectrumAnalyzerList : public TAnalysisList {
    WAVEMIRE_PUBLISHED(TStaticSpectrumAnalyzerList)

    explicit TStaticSpectrumAnalyzerList(TComponent* AOwner) : TAnalysisList(AOwner) {}
    const TStaticSpectrumAnalyzer* Items(int Index) const;
    TStaticSpectrumAnalyzer* Items(int Index);
    void SetItems(int Index, TStaticSpectrumAnalyzer* Value);
    TRixComponent* CreateItem() override;
};

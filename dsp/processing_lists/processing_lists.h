// The list twins of the processing stages: one TSignalList per stage class, holding one
// stage per slot or channel with shared settings and matched to an upstream list or
// stage. Every twin creates items of its class, answers them typed, and refuses to have
// an item assigned (ENoOperation). The demultiplexer, multiplexer and real-to-complex
// twins match their inputs in their own way. Their shared part is TProcessingList
// (dsp/pipeline/lists.h).
//
// A twin with nothing of its own is one line here, one in the source and one in the
// start-up's registration table.
#pragma once

#include "dsp/buffers/channel_stages.h"
#include "dsp/buffers/signal_buffers.h"
#include "dsp/filters/signal_filter.h"
#include "dsp/generator/signal_generator.h"
#include "dsp/multirate/envelope_detector.h"
#include "dsp/multirate/modulation.h"
#include "dsp/multirate/multirate.h"
#include "dsp/multirate/rate_converter.h"
#include "dsp/pipeline/lists.h"

#define WAVEMIRE_PROCESSING_LIST(List, Item)                                       \
    class List : public TProcessingList<Item> {                                    \
        WAVEMIRE_PUBLISHED(List)                                                   \
        explicit List(TComponent* AOwner) : TProcessingList<Item>(AOwner) {}       \
    };

WAVEMIRE_PROCESSING_LIST(TSignalFilterList, TSignalFilter)
WAVEMIRE_PROCESSING_LIST(TSignalGeneratorList, TSignalGenerator)
WAVEMIRE_PROCESSING_LIST(TSignalIncBufferList, TSignalIncBuffer)
WAVEMIRE_PROCESSING_LIST(TSignalDecBufferList, TSignalDecBuffer)
WAVEMIRE_PROCESSING_LIST(TSignalBufferList, TSignalBuffer)
WAVEMIRE_PROCESSING_LIST(TSignalStoreBufferList, TSignalStoreBuffer)
WAVEMIRE_PROCESSING_LIST(TSignalDecimatorList, TSignalDecimator)
WAVEMIRE_PROCESSING_LIST(TSignalInterpolatorList, TSignalInterpolator)
WAVEMIRE_PROCESSING_LIST(TBandlimitedInterpolatorList, TBandlimitedInterpolator)
WAVEMIRE_PROCESSING_LIST(TSignalRateConverterList, TSignalRateConverter)
WAVEMIRE_PROCESSING_LIST(TSignalVariableRateConverterList, TSignalVariableRateConverter)
WAVEMIRE_PROCESSING_LIST(TSignalDemodulatorList, TSignalDemodulator)
WAVEMIRE_PROCESSING_LIST(TSignalModulatorList, TSignalModulator)
WAVEMIRE_PROCESSING_LIST(TSignalBandpassList, TSignalBandpass)
#undef WAVEMIRE_PROCESSING_LIST

// Publishes the single Input beside the inherited Inputs.
class TSignalEnvelopeDetectorList : public TProcessingList<TSignalEnvelopeDetector> {
    WAVEMIRE_PUBLISHED(TSignalEnvelopeDetectorList)

    explicit TSignalEnvelopeDetectorList(TComponent* AOwner)
        : TProcessingList<TSignalEnvelopeDetector>(AOwner) {}
};

// One demultiplexer per channel of Input, or one per item of Inputs.
class TSignalDemuxList : public TProcessingList<TSignalDemux> {
    WAVEMIRE_PUBLISHED(TSignalDemuxList)

    explicit TSignalDemuxList(TComponent* AOwner) : TProcessingList<TSignalDemux>(AOwner) {}
    // With Input: one item per channel of the input, item i reading channel i. With
    // Inputs: one item per input list item, each reading channel 0.
    void MatchCount() override;
};

// Each multiplexer matches its own InputList: the list's matching does nothing.
class TSignalMuxList : public TProcessingList<TSignalMux> {
    WAVEMIRE_PUBLISHED(TSignalMuxList)

    explicit TSignalMuxList(TComponent* AOwner) : TProcessingList<TSignalMux>(AOwner) {}
    void MatchCount() override {}
};

// Item i joins RealInputs item i and ImagInputs item i.
class TSignalToComplexList : public TProcessingList<TSignalToComplex> {
    WAVEMIRE_PUBLISHED(TSignalToComplexList)

    explicit TSignalToComplexList(TComponent* AOwner) : TProcessingList<TSignalToComplex>(AOwner) {}
    ~TSignalToComplexList() override;

    // Held by reference: a destroyed list leaves nil.
    TSignalList* RealInputs() const { return FRealInputs; }
    void SetRealInputs(TSignalList* Value);
    TSignalList* ImagInputs() const { return FImagInputs; }
    void SetImagInputs(TSignalList* Value);
    // Lists of different counts raise EKorvaneException "RealInputs.Count <>
    // ImagInputs.Count".
    void MatchCount() override;
    void ReferenceRemoved(TObject* Sender) override;

protected:
    void BeforeDestruction() override;

private:
    void Link(TSignalList*& Field, TSignalList* Value);

    TSignalList* FRealInputs = nullptr;
    TSignalList* FImagInputs = nullptr;
};

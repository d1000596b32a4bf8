/*
 * Builds the class information of the list classes and matches the items of two of them to their
 * inputs. Each StaticClassInfo creates its object on first call and names TSignalList as parent,
 * adding published properties only where the list has its own. The demultiplexer list sizes itself
 * from one input's channels or from an input list, then gives each item its channel. The
 * real-to-complex list keeps two input lists, whose fields and reference links change together in
 * Link, are cleared in ReferenceRemoved, and are read in MatchCount.
 */
#include "dsp/processing_lists/processing_lists.h"

#include "numeric/core/errors.h"

// The #List operator takes the published name from the class identifier itself, so the two cannot
// differ. The empty lambda means that the class publishes nothing beyond what its parent does.
#define WAVEMIRE_PROCESSING_LIST_INFO(List)                                                                 \
    const TClassInfo& List::StaticClassInfo() {                                                             \
        static const TClassInfo info = TClassInfo::Make<List>(#List, &TSignalList::StaticClassInfo(), [](auto&) {}); \
        return info;                                                                                        \
    }

WAVEMIRE_PROCESSING_LIST_INFO(TSignalFilterList)
WAVEMIRE_PROCESSING_LIST_INFO(TSignalGeneratorList)
WAVEMIRE_PROCESSING_LIST_INFO(TSignalIncBufferList)
WAVEMIRE_PROCESSING_LIST_INFO(TSignalDecBufferList)
WAVEMIRE_PROCESSING_LIST_INFO(TSignalBufferList)
WAVEMIRE_PROCESSING_LIST_INFO(TSignalStoreBufferList)
WAVEMIRE_PROCESSING_LIST_INFO(TSignalMuxList)
WAVEMIRE_PROCESSING_LIST_INFO(TSignalDecimatorList)
WAVEMIRE_PROCESSING_LIST_INFO(TSignalInterpolatorList)
WAVEMIRE_PROCESSING_LIST_INFO(TBandlimitedInterpolatorList)
WAVEMIRE_PROCESSING_LIST_INFO(TSignalRateConverterList)
WAVEMIRE_PROCESSING_LIST_INFO(TSignalVariableRateConverterList)
WAVEMIRE_PROCESSING_LIST_INFO(TSignalDemodulatorList)
WAVEMIRE_PROCESSING_LIST_INFO(TSignalModulatorList)
WAVEMIRE_PROCESSING_LIST_INFO(TSignalBandpassList)

#undef WAVEMIRE_PROCESSING_LIST_INFO

// ---------------------------------------------------------------------------------
// TSignalEnvelopeDetectorList

const TClassInfo& TSignalEnvelopeDetectorList::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TSignalEnvelopeDetectorList>(
        "TSignalEnvelopeDetectorList", &TSignalList::StaticClassInfo(),
        [](TPropertyBuilder<TSignalEnvelopeDetectorList>& p) {
            p.Component("Input", &TSignalEnvelopeDetectorList::Input, &TSignalEnvelopeDetectorList::SetInput);
        });
    return info;
}

// ---------------------------------------------------------------------------------
// TSignalDemuxList

const TClassInfo& TSignalDemuxList::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TSignalDemuxList>(
        "TSignalDemuxList", &TSignalList::StaticClassInfo(), [](TPropertyBuilder<TSignalDemuxList>& p) {
            p.Component("Input", &TSignalDemuxList::Input, &TSignalDemuxList::SetInput);
        });
    return info;
}

// Input takes precedence: Inputs is looked at only when Input is null. With neither set, the count
// is left to the inherited matching.
void TSignalDemuxList::MatchCount() {
    if (TAnalysis* in = Input()) {
        // Has to run before GetChannelCount is read below, since that number becomes the size of
        // the list.
        in->DetectChannelCount();
        const auto* signal = dynamic_cast<TSignal*>(in);
        // An input that is not a TSignal has no channel count to ask for and gets a single item,
        // which reads channel 0.
        SetCount(signal ? signal->GetChannelCount() : 1);
        TSignalList::MatchCount();
        for (int i = 0; i < Count(); ++i) Items(i)->SetChannel(i);
    } else if (TAnalysisList* inputs = Inputs()) {
        SetCount(inputs->Count());
        TSignalList::MatchCount();
        // Written even though the channel is the same for all, because an earlier match through
        // Input may have left item i on channel i.
        for (int i = 0; i < Count(); ++i) Items(i)->SetChannel(0);
    } else {
        TSignalList::MatchCount();
    }
}

// ---------------------------------------------------------------------------------
// TSignalToComplexList

const TClassInfo& TSignalToComplexList::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TSignalToComplexList>(
        "TSignalToComplexList", &TSignalList::StaticClassInfo(), [](TPropertyBuilder<TSignalToComplexList>& p) {
            p.Component("RealInputs", &TSignalToComplexList::RealInputs, &TSignalToComplexList::SetRealInputs);
            p.Component("ImagInputs", &TSignalToComplexList::ImagInputs, &TSignalToComplexList::SetImagInputs);
        });
    return info;
}

TSignalToComplexList::~TSignalToComplexList() = default;

// Goes through the setters so that the links are dropped too. If one list fills both fields, the
// first call keeps its link and the second removes it.
void TSignalToComplexList::BeforeDestruction() {
    SetRealInputs(nullptr);
    SetImagInputs(nullptr);
    TProcessingList<TSignalToComplex>::BeforeDestruction();
}

void TSignalToComplexList::Link(TSignalList*& Field, TSignalList* Value) {
    if (Value == Field) return;
    TSignalList* old = Field;
    // Field aliases one of the two members, so it must be overwritten before the test below.
    // Otherwise old would still equal that member and its link would never be removed.
    Field = Value;
    // The upstream link stays while the other field still names the same list.
    if (old && old != FRealInputs && old != FImagInputs) Reference().RemoveWithoutNotify(*old);
    if (Value) Value->Reference().Add(*this);
}

void TSignalToComplexList::SetRealInputs(TSignalList* Value) { Link(FRealInputs, Value); }
void TSignalToComplexList::SetImagInputs(TSignalList* Value) { Link(FImagInputs, Value); }

void TSignalToComplexList::ReferenceRemoved(TObject* Sender) {
    // Two separate tests, as the same list may be in both fields. The fields are cleared directly
    // because the link is already being removed from the other side.
    if (Sender == FRealInputs) FRealInputs = nullptr;
    if (Sender == FImagInputs) FImagInputs = nullptr;
    TProcessingList<TSignalToComplex>::ReferenceRemoved(Sender);
}

void TSignalToComplexList::MatchCount() {
    // Checked before anything changes, so a mismatch such as 3 real against 2 imaginary items
    // leaves this list as it was.
    if (FRealInputs && FImagInputs && FRealInputs->Count() != FImagInputs->Count())
        RaiseKorvaneError("RealInputs.Count <> ImagInputs.Count");
    TSignalList::MatchCount();
    // Comes after the inherited matching so that the pair decides the final count: two lists of 3
    // give 3 items. With only one list set, the inherited result stands.
    if (FRealInputs && FImagInputs) {
        SetCount(FRealInputs->Count());
        for (int i = 0; i < Count(); ++i) {
            Items(i)->SetRealInput(FRealInputs->Items(i));
            Items(i)->SetImagInput(FImagInputs->Items(i));
        }
    }
}

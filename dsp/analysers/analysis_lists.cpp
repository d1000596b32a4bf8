/*
 * Gives two list classes a typed face: the base list does the indexing, and the methods here
 * narrow its pointers with unchecked casts, which hold only while the items are of the class
 * CreateItem makes.
 */
#include "dsp/analysers/analysis_lists.h"

#include "dsp/components/rix_component.h"

const TClassInfo& TSpectrumAnalyzerList::StaticClassInfo() {
    // Built on the first call, after the parent's info, whose address it takes; the empty lambda
    // adds no properties.
    static const TClassInfo info =
        TClassInfo::Make<TSpectrumAnalyzerList>("TSpectrumAnalyzerList", &TSpectrumList::StaticClassInfo(), [](auto&) {});
    return info;
}

const TSpectrumAnalyzer* TSpectrumAnalyzerList::Items(int Index) const {
    return static_cast<const TSpectrumAnalyzer*>(TSpectrumList::Items(Index));
}

TSpectrumAnalyzer* TSpectrumAnalyzerList::Items(int Index) {
    return static_cast<TSpectrumAnalyzer*>(TSpectrumList::Items(Index));
}

void TSpectrumAnalyzerList::SetItems(int Index, TSpectrumAnalyzer* Value) {
    (void)Index;
    (void)Value;
    // Throws whatever the index, even one out of range, and leaves Value untouched.
    throw ENoOperation();
}

TRixComponent* TSpectrumAnalyzerList::CreateItem() { return new TSpectrumAnalyzer(nullptr); }

const TClassInfo& TStaticSpectrumAnalyzerList::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TStaticSpectrumAnalyzerList>(
        "TStaticSpectrumAnalyzerList", &TAnalysisList::StaticClassInfo(), [](auto&) {});
    return info;
}

const TStaticSpectrumAnalyzer* TStaticSpectrumAnalyzerList::Items(int Index) const {
    return static_cast<const TStaticSpectrumAnalyzer*>(TAnalysisList::Items(Index));
}

TStaticSpectrumAnalyzer* TStaticSpectrumAnalyzerList::Items(int Index) {
    // The parent here is TAnalysisList, not TSpectrumList, so indexing goes through that class.
    return static_cast<TStaticSpectrumAnalyzer*>(TAnalysisList::Items(Index));
}

void TStaticSpectrumAnalyzerList::SetItems(int Index, TStaticSpectrumAnalyzer* Value) {
    (void)Index;
    (void)Value;
    throw ENoOperation();
}

// Made with a null owner, so the caller must place or free it.
TRixComponent* TStaticSpectrumAnalyzerList::CreateItem() { return new TStaticSpectrumAnalyzer(nullptr); }

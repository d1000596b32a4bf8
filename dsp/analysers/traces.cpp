/*
 * Keeps traces as a list of items, each holding parallel vectors of amplitude, frequency, phase
 * and time along with the rate of the spectra they come from. The list owns its items; its rate
 * and offset setters pass the value to the items present, and the getters answer from the first
 * one. FValueCount is the number of values shared by the enabled vectors: EndTrace brings them to
 * that length, and Reset does the same with a count of 0.
 */
#include "dsp/analysers/traces.h"

#include "platform/exceptions.h"

TTraceItem::TTraceItem()
    : FAmplt(std::make_unique<TVec>()),
      FFreq(std::make_unique<TVec>()),
      FPhase(std::make_unique<TVec>()),
      FTime(std::make_unique<TVec>()) {}

TTraceItem::~TTraceItem() = default;

void TTraceItem::SetSpectralSamplingFrequency(double Value) {
    if (Value == FSpectralSamplingFrequency) return;
    FSpectralSamplingFrequency = Value;
    // The rate 0 means no rate, as for a new item (a step of 1/0 would make every
    // length of time infinite or NaN).
    FSpectralDt = Value == 0 ? 0 : 1 / Value;
    // The duration follows the number of frequencies: at rate 4 the step is 0.25, so 10 values
    // last 2.5.
    FSpectralSamplingTime = FFreq->Length() * FSpectralDt;
}

void TTraceItem::Assign(const TPersistent& Src) {
    const auto* s = dynamic_cast<const TTraceItem*>(&Src);
    // A source of another type is ignored without an error.
    if (!s) return;
    FAmplt->Copy(*s->FAmplt);
    FFreq->Copy(*s->FFreq);
    FPhase->Copy(*s->FPhase);
    FTime->Copy(*s->FTime);
    FSpectralTimeOffset = s->FSpectralTimeOffset;
    SetSpectralSamplingFrequency(s->FSpectralSamplingFrequency);
    // Also where the rate was the same (the setter then does nothing): the length of time
    // follows the copied Freq.
    FSpectralSamplingTime = FFreq->Length() * FSpectralDt;
}

TTraceList::TTraceList() = default;

TTraceList::~TTraceList() { Clear(); }

const TTraceItem* TTraceList::Items(int Index) const {
    if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    return AList[static_cast<size_t>(Index)].get();
}

TTraceItem* TTraceList::Items(int Index) {
    if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    return AList[static_cast<size_t>(Index)].get();
}

// Shrinking drops items from the end. Added items start with their own defaults, not with the rate
// or offset set earlier through the list.
void TTraceList::SetCount(int Value) {
    if (Value < 0) Value = 0;
    while (Count() > Value) Delete(Count() - 1);
    while (Count() < Value) Add();
}

double TTraceList::SpectralSamplingFrequency() const {
    return AList.empty() ? 0 : AList.front()->SpectralSamplingFrequency();
}

void TTraceList::SetSpectralSamplingFrequency(double Value) {
    for (auto& item : AList) item->SetSpectralSamplingFrequency(Value);
}

double TTraceList::SpectralTimeOffset() const { return AList.empty() ? 0 : AList.front()->SpectralTimeOffset(); }

void TTraceList::SetSpectralTimeOffset(double Value) {
    for (auto& item : AList) item->SetSpectralTimeOffset(Value);
}

int TTraceList::Add() {
    AList.push_back(std::make_unique<TTraceItem>());
    return Count() - 1;
}

int TTraceList::Add(const TTraceItem& Item) {
    const int i = Add();
    // Item may belong to this list: growing moves only the owning pointers, so the reference stays
    // valid.
    AList.back()->Assign(Item);
    return i;
}

void TTraceList::Add(const TTraceList& Src) {
    // The count is taken beforehand so that adding a list to itself ends: 3 items become 6.
    const int n = Src.Count();
    for (int i = 0; i < n; ++i) Add(*Src.Items(i));
}

void TTraceList::Delete(int Index) {
    // Called only for its range check, which raises EListError before erase could get an invalid
    // position.
    Items(Index);
    AList.erase(AList.begin() + Index);
}

void TTraceList::Clear() {
    while (!AList.empty()) AList.pop_back();
}

std::vector<TVec*> TTraceList::Enabled(TTraceItem& Item) const {
    std::vector<TVec*> v;
    if (FAmpltTrace) v.push_back(&Item.Amplt());
    if (FPhaseTrace) v.push_back(&Item.Phase());
    if (FFreqTrace) v.push_back(&Item.Freq());
    if (FTimeTrace) v.push_back(&Item.Time());
    return v;
}

void TTraceList::EndTrace() {
    for (auto& item : AList) {
        // Lengthened vectors get zeros, not whatever the storage held.
        for (TVec* v : Enabled(*item)) v->Resize(FValueCount, true);
        // Computed from the count rather than from the length of Freq, which stays as it was when
        // frequencies are not traced.
        item->SetSpectralSamplingTime(FValueCount * item->SpectralDt());
    }
}

void TTraceList::Reset() {
    // The count has to be zero before EndTrace, which then empties the enabled vectors but keeps
    // the items and their rates.
    FValueCount = 0;
    EndTrace();
}

/*
 * Keeps an owned, ordered list of components and, on top of it, a list of analysis stages that
 * share settings and an upstream. New items normally come from the virtual CreateItem and enter
 * through AddItem, where the analysis list configures them before the base stores them. A pull
 * first matches the item count and inputs to the upstream, then runs the items in index order and
 * answers with the state of item 0. On loading, a stored count is held back by SetStoredCount,
 * applied by ReadDataValues and checked for leftovers by CheckLoaded.
 */
#include "dsp/pipeline/lists.h"

#include <algorithm>

#include "dsp/pipeline/signal.h"
#include "dsp/pipeline/spectrum.h"
#include "numeric/core/errors.h"
#include "platform/exceptions.h"

// ---------------------------------------------------------------------------------
// TRixComponentList

const TClassInfo& TRixComponentList::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TRixComponentList>(
        "TRixComponentList", &TRixComponent::StaticClassInfo(), [](TPropertyBuilder<TRixComponentList>& p) {
            // The setter is SetStoredCount, not SetCount, so a count met while loading creates no
            // items before their data has been looked at.
            p.Integer("Count", &TRixComponentList::Count, &TRixComponentList::SetStoredCount);
            p.Boolean("PropagateTemplate", &TRixComponentList::PropagateTemplate,
                      &TRixComponentList::SetPropagateTemplate, false);
        });
    return info;
}

TRixComponentList::TRixComponentList(TComponent* AOwner) : TRixComponent(AOwner) { FList.reserve(8); }

TRixComponentList::~TRixComponentList() { Clear(); }

// The items are freed before the base does its own teardown. Clear does nothing on an empty list,
// so the destructor can call it again.
void TRixComponentList::BeforeDestruction() {
    Clear();
    TRixComponent::BeforeDestruction();
}

void TRixComponentList::CheckIndex(int Index) const {
    if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}

const TRixComponent* TRixComponentList::Items(int Index) const {
    CheckIndex(Index);
    return FList[static_cast<size_t>(Index)];
}

TRixComponent* TRixComponentList::Items(int Index) {
    CheckIndex(Index);
    return FList[static_cast<size_t>(Index)];
}

// Frees from the last item to the first. Each pointer leaves the list before its object is
// deleted, so an item's destructor cannot find itself in the list. OnItemDelete is not fired here.
void TRixComponentList::Clear() {
    while (!FList.empty()) {
        TRixComponent* item = FList.back();
        FList.pop_back();
        delete item;
    }
}

// Grows and shrinks one item at a time so that AddItem and Delete, with their events, run for each
// slot. A negative count is taken as 0.
void TRixComponentList::SetCount(int Value) {
    if (Value < 0) Value = 0;
    if (Value > Count()) {
        // Reserving twice the wanted size keeps repeated growth by one from reallocating each
        // time: going from 8 to 9 items reserves 18.
        if (static_cast<int>(FList.capacity()) < Value) FList.reserve(static_cast<size_t>(2) * Value);
        while (Count() < Value) AddItem(FManaged ? CreateItem() : nullptr);
    }
    while (Count() > Value) Delete(Count() - 1);
}

void TRixComponentList::AddItem(TRixComponent* Item) {
    FList.push_back(Item);
    // The name is built after the push, so the suffix is the item's own index: the third item of a
    // list named Bands becomes Bands2. Null items and items of an unnamed list are left without
    // one.
    if (Item && !Name().empty()) Item->SetName(Name() + std::to_string(Count() - 1));
    if (FOnItemAdd) FOnItemAdd(this, Item);
}

void TRixComponentList::Insert(int Index) {
    if (Index < 0 || Index > Count()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    FList.insert(FList.begin() + Index, CreateItem());
}

// An index past the end raises the Korvane error, a negative one EListError from CheckIndex. The
// handler runs while the item is still alive and in its slot, so it may inspect both.
void TRixComponentList::Delete(int Index) {
    if (Index >= Count()) RaiseKorvaneError("Index >= AList.Count");
    CheckIndex(Index);
    TRixComponent* item = FList[static_cast<size_t>(Index)];
    if (FOnItemDelete) FOnItemDelete(this, item);
    FList.erase(FList.begin() + Index);
    delete item;
}

// Searches by pointer and returns the index the item had. An item that is not in the list gives -1
// and is not freed. OnItemDelete is not fired.
int TRixComponentList::Remove(TRixComponent* Item) {
    auto it = std::find(FList.begin(), FList.end(), Item);
    if (it == FList.end()) return -1;
    const int index = static_cast<int>(it - FList.begin());
    FList.erase(it);
    delete Item;
    return index;
}

// Hands the item to the caller, who must free it from then on. OnItemDelete is not fired, since
// nothing is deleted.
TRixComponent* TRixComponentList::Extract(int Index) {
    CheckIndex(Index);
    TRixComponent* item = FList[static_cast<size_t>(Index)];
    FList.erase(FList.begin() + Index);
    // An extracted item is never freed by the list, neither as its owner.
    if (item && item->Owner() == this) RemoveComponent(item);
    return item;
}

void TRixComponentList::Exchange(int Index1, int Index2) {
    CheckIndex(Index1);
    CheckIndex(Index2);
    std::swap(FList[static_cast<size_t>(Index1)], FList[static_cast<size_t>(Index2)]);
}

// NewIndex is the position in the finished list, because the item is taken out before it is put
// back: moving 0 to 2 in A, B, C, D gives B, C, A, D.
void TRixComponentList::Move(int CurIndex, int NewIndex) {
    CheckIndex(CurIndex);
    CheckIndex(NewIndex);
    TRixComponent* item = FList[static_cast<size_t>(CurIndex)];
    FList.erase(FList.begin() + CurIndex);
    FList.insert(FList.begin() + NewIndex, item);
}

void TRixComponentList::Rotate(int Offset) {
    const int n = Count();
    // The offset is taken modulo the count: an empty list has none.
    if (n == 0) throw EDivByZero(platform_messages::DivByZero);
    // The remainder keeps the sign of Offset. With four items, 5 becomes 1 and turns A, B, C, D
    // into D, A, B, C; -5 becomes -1 and gives B, C, D, A.
    Offset %= n;
    if (Offset == 0) return;
    if (Offset > 0)
        std::rotate(FList.begin(), FList.end() - Offset, FList.end());
    else
        std::rotate(FList.begin(), FList.begin() - Offset, FList.end());
}

// Copies one item onto the listed ones, either as a template or in full. Target indexes are
// checked only when reached, so a bad one raises EListError after the earlier targets have already
// been changed.
void TRixComponentList::Propagate(int SrcIndex, const std::vector<int>& DstIndex) {
    if (SrcIndex < 0 || SrcIndex > Count() - 1) RaiseKorvaneError("not CheckRange(0,SrcIndex,Count-1)");
    TRixComponent* src = Items(SrcIndex);
    for (int dst : DstIndex) {
        if (dst == SrcIndex) continue;
        if (FPropagateTemplate)
            Items(dst)->AssignTemplate(*src);
        else
            Items(dst)->Assign(*src);
    }
}

void TRixComponentList::SetManaged(bool Value) {
    if (!Value) RaiseKorvaneError("TRixComponentList.Managed = false, not supported!");
}

// The items take the mode; the list's own flag stays as it is.
void TRixComponentList::SetBlockAssign(bool Value) {
    for (TRixComponent* item : FList)
        if (item) item->SetBlockAssign(Value);
}

void TRixComponentList::CheckLoaded() {
    TRixComponent::CheckLoaded();
    // A count still waiting here means ReadDataValues never ran for it. It is cleared before the
    // throw so that it cannot act on a later load; a waiting 0 passes.
    const int count = FStoredCount;
    FStoredCount = -1;
    if (count > 0) throw EReadError(platform_messages::ReadError);
}

// Null slots write nothing and are skipped on reading too, so both sides must walk the same items
// in the same order.
void TRixComponentList::WriteDataValues(TStream& Stream) {
    for (TRixComponent* item : FList)
        if (item) item->SaveToStream(Stream);
}

void TRixComponentList::SetStoredCount(int Value) {
    if (Loading()) {
        // Negative counts become 0 because -1 is the mark for no waiting count.
        FStoredCount = std::max(Value, 0);
        return;
    }
    FStoredCount = -1;
    SetCount(Value);
}

void TRixComponentList::ReadDataValues(TStream& Stream) {
    if (FStoredCount >= 0) {
        const int count = FStoredCount;
        FStoredCount = -1;
        // With 20 bytes left, at most 20 / 8 = 2 items can follow, so a stored count of 3 is
        // refused.
        if (count > Stream.Remaining() / MinItemBytes) throw EReadError(platform_messages::ReadError);
        SetCount(count);
    }
    for (TRixComponent* item : FList)
        if (item) item->LoadFromStream(Stream);
}

// ---------------------------------------------------------------------------------
// TAnalysisList

const TClassInfo& TAnalysisList::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TAnalysisList>(
        "TAnalysisList", &TRixComponentList::StaticClassInfo(), [](TPropertyBuilder<TAnalysisList>& p) {
            p.Boolean("SuspendNotifyUpdate", &TAnalysisList::SuspendNotifyUpdate,
                      &TAnalysisList::SetSuspendNotifyUpdate, false);
            p.Boolean("Active", &TAnalysisList::Active, &TAnalysisList::SetActive, true);
            p.Boolean("Continuous", &TAnalysisList::Continuous, &TAnalysisList::SetContinuous, true);
            p.Component("Inputs", &TAnalysisList::Inputs, &TAnalysisList::SetInputs);
        });
    return info;
}

// Configures a stage before the base stores it, so an OnItemAdd handler already sees the list's
// settings on it. Items that are null or not a TAnalysis skip this part.
void TAnalysisList::AddItem(TRixComponent* Item) {
    if (auto* stage = dynamic_cast<TAnalysis*>(Item)) {
        // Count is read before the item is appended, so it equals the index the item is about to
        // get.
        stage->SetItemNumber(Count());
        stage->SetActive(FActive);
        stage->SetContinuous(FContinuous);
        stage->SetSuspendNotifyUpdate(FSuspendNotifyUpdate);
        // The forwarder holds a pointer to the list's event field, not a copy of the handler. A
        // handler set or replaced on the list later therefore reaches existing items as well, and
        // an empty one is ignored.
        auto forward = [this](TNotifyEvent TAnalysisList::*Event) {
            return [this, Event](TObject* Sender) {
                if (this->*Event) (this->*Event)(Sender);
            };
        };
        stage->SetOnAfterUpdate(forward(&TAnalysisList::FOnAfterUpdate));
        stage->SetOnBeforeUpdate(forward(&TAnalysisList::FOnBeforeUpdate));
        stage->SetOnDisplayUpdate(forward(&TAnalysisList::FOnDisplayUpdate));
        stage->SetOnNotifyUpdate(forward(&TAnalysisList::FOnNotifyUpdate));
        stage->SetOnParameterUpdate(forward(&TAnalysisList::FOnParameterUpdate));
    }
    TRixComponentList::AddItem(Item);
    Reference().UpdateListReferences();
}

void TAnalysisList::UnlinkInput() {
    if (FInput) Reference().RemoveWithoutNotify(*FInput);
    FInput = nullptr;
}

void TAnalysisList::UnlinkInputs() {
    if (FInputs) Reference().RemoveWithoutNotify(*FInputs);
    FInputs = nullptr;
}

// The upstream's entry carries this list's ReferenceRemoved.
void TAnalysisList::SetInput(TAnalysis* Value) {
    if (Value == FInput) return;
    UnlinkInput();
    FInput = Value;
    if (Value) {
        Value->Reference().Add(*this);
        // Input and Inputs exclude each other: setting either to a stage or list drops the other.
        // Setting nil drops only the link itself.
        UnlinkInputs();
    }
}

void TAnalysisList::SetInputs(TAnalysisList* Value) {
    if (Value == FInputs) return;
    UnlinkInputs();
    FInputs = Value;
    if (Value) {
        Value->Reference().Add(*this);
        UnlinkInput();
    }
}

// Only the pointers are cleared, so no later match connects items to an upstream that is gone.
void TAnalysisList::ReferenceRemoved(TObject* Sender) {
    if (Sender == FInput) FInput = nullptr;
    if (Sender == FInputs) FInputs = nullptr;
}

// Passed on even when the value is unchanged, which brings items that were switched singly back in
// line.
void TAnalysisList::SetActive(bool Value) {
    FActive = Value;
    for (int i = 0; i < Count(); ++i) Items(i)->SetActive(Value);
}

void TAnalysisList::SetContinuous(bool Value) {
    if (Value == FContinuous) return;
    FContinuous = Value;
    for (int i = 0; i < Count(); ++i) Items(i)->SetContinuous(Value);
}

void TAnalysisList::SetSuspendNotifyUpdate(bool Value) {
    FSuspendNotifyUpdate = Value;
    for (int i = 0; i < Count(); ++i) Items(i)->SetSuspendNotifyUpdate(Value);
}

// Delete, Move, Exchange and Rotate do not touch item numbers; this sets them back to the indexes.
void TAnalysisList::Renumerate() {
    for (int i = 0; i < Count(); ++i) Items(i)->SetItemNumber(i);
}

void TAnalysisList::UpdateNotify() {
    for (int i = 0; i < Count(); ++i) Items(i)->UpdateNotify();
}

void TAnalysisList::Propagate(int SrcIndex) {
    if (SrcIndex < 0 || SrcIndex > Count() - 1) RaiseKorvaneError("not CheckRange(0,SrcIndex,Count-1)");
    std::vector<int> others;
    for (int i = 0; i < Count(); ++i)
        if (i != SrcIndex) others.push_back(i);
    TRixComponentList::Propagate(SrcIndex, others);
}

// With Inputs, the list takes the upstream's count and item i reads upstream item i: three items
// against five upstream gain two. With Input alone the count stays and every item reads that one
// stage. With neither, only Continuous is passed on.
void TAnalysisList::MatchCount() {
    const int n = FInputs ? FInputs->Count() : Count();
    if (FInputs || FInput) {
        if (n > Count())
            SetCount(n);
        else
            while (Count() > n) Delete(Count() - 1);
    }
    if (FInputs) {
        for (int i = 0; i < Count(); ++i) Items(i)->SetInput(FInputs->Items(i));
    } else if (FInput) {
        for (int i = 0; i < Count(); ++i) Items(i)->SetInput(FInput);
    }
    for (int i = 0; i < Count(); ++i) Items(i)->SetContinuous(FContinuous);
}

void TAnalysisList::MatchInputs() {
    // The upstream matches itself first, so the count copied from it is already settled. The call
    // climbs the chain of Inputs as long as each list is continuous.
    if (FInputs && FContinuous) FInputs->MatchInputs();
    MatchCount();
}

TPipeState TAnalysisList::Pull() {
    MatchInputs();
    for (int i = 0; i < Count(); ++i) Items(i)->Pull();
    return Count() == 0 ? pipeOK : Items(0)->PipeState();
}

TPipeState TAnalysisList::Update() {
    // Unlike Pull, this matches only when the counts differ and does not climb to the upstream's
    // own inputs.
    if (FInputs && FInputs->Count() != Count()) MatchCount();
    for (int i = 0; i < Count(); ++i) Items(i)->Update();
    return Count() == 0 ? pipeOK : Items(0)->PipeState();
}

// Progress is measured by the sum of the items' update counts around a pull. If it goes from 8 to
// 9 the loop continues; if it stays at 9 with every item pipeOK, there is nothing left to compute.
// One item at pipeEnd ends the loop for the whole list.
void TAnalysisList::PullUntilEnd(const std::atomic<bool>* Stop) {
    for (;;) {
        // Stop is looked at between pulls, so a running pull is completed. Relaxed order is enough
        // because the flag guards no other data.
        if (Count() == 0 || (Stop && Stop->load(std::memory_order_relaxed))) return;
        uint64_t before = 0;
        for (int i = 0; i < Count(); ++i) before += Items(i)->UpdateCount();
        Pull();
        bool ended = false, allOk = true;
        uint64_t after = 0;
        for (int i = 0; i < Count(); ++i) {
            ended = ended || Items(i)->PipeState() == pipeEnd;
            allOk = allOk && Items(i)->PipeState() == pipeOK;
            after += Items(i)->UpdateCount();
        }
        if (ended || (allOk && after == before)) return;
    }
}

// ---------------------------------------------------------------------------------
// Typed lists

const TClassInfo& TSignalList::StaticClassInfo() {
    static const TClassInfo info =
        TClassInfo::Make<TSignalList>("TSignalList", &TAnalysisList::StaticClassInfo(), [](auto&) {});
    return info;
}

// The cast is unchecked: it relies on the list holding only signals, as CreateItem makes them.
const TSignal* TSignalList::Items(int Index) const { return static_cast<const TSignal*>(TAnalysisList::Items(Index)); }

TSignal* TSignalList::Items(int Index) { return static_cast<TSignal*>(TAnalysisList::Items(Index)); }
// The list is the signal's owner, so Extract has to end that ownership too. TSpectrumList makes
// its items without an owner.
TRixComponent* TSignalList::CreateItem() { return new TSignal(this); }

const TClassInfo& TSpectrumList::StaticClassInfo() {
    static const TClassInfo info =
        TClassInfo::Make<TSpectrumList>("TSpectrumList", &TAnalysisList::StaticClassInfo(), [](auto&) {});
    return info;
}

const TSpectrum* TSpectrumList::Items(int Index) const {
    return static_cast<const TSpectrum*>(TAnalysisList::Items(Index));
}

TSpectrum* TSpectrumList::Items(int Index) { return static_cast<TSpectrum*>(TAnalysisList::Items(Index)); }
TRixComponent* TSpectrumList::CreateItem() { return new TSpectrum(nullptr); }

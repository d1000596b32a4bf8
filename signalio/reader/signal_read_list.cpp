#include "signalio/reader/signal_read_list.h"

const TClassInfo& TSignalReadList::StaticClassInfo() {
    static const TClassInfo info =
        TClassInfo::Make<TSignalReadList>("TSignalReadList", &TSignalList::StaticClassInfo(), [](auto&) {});
    return info;
}

void TSignalReadList::SetItems(int Index, TSignalRead* Value) {
    (void)Index, (void)Value;
    throw ENoOperation();
}

TSignalRead* TSignalReadList::Add() {
    SetCount(Count() + 1);
    return Items(Count() - 1);
}

void TSignalReadList::CloseFiles() {
    for (int i = 0; i < Count(); ++i) Items(i)->CloseFile();
}

TRixComponent* TSignalReadList::CreateItem() { return new TSignalRead(nullptr); }

/*
 * Gives both classes type information with no published properties of their own, and resizes the
 * collection at its end within one update.
 */
#include "dsp/components/rix_collection.h"

const TClassInfo& TRixCollectionItem::StaticClassInfo() {
    static const TClassInfo info =
        TClassInfo::Make<TRixCollectionItem>("TRixCollectionItem", &TCollectionItem::StaticClassInfo(), [](auto&) {});
    return info;
}

const TClassInfo& TRixCollection::StaticClassInfo() {
    static const TClassInfo info =
        TClassInfo::Make<TRixCollection>("TRixCollection", &TCollection::StaticClassInfo(), [](auto&) {});
    return info;
}

// A negative Value empties the collection.
void TRixCollection::SetCount(int Value) {
    if (Value == Count()) return;
    BeginUpdate();
    try {
        while (Count() < Value) Add();
        while (Count() > Value && Count() > 0) Delete(Count() - 1);
    } catch (...) {
        // Balances BeginUpdate on failure; items already added or deleted are not put back.
        EndUpdate();
        throw;
    }
    EndUpdate();
}

/*
 * Creates the command list at the first registration and drops it with the last command, holding
 * it in a function-local static pointer, so Instance returns null whenever no command is left.
 */
#include "visual/editors/rix_edit_tee_items.h"

namespace {

std::unique_ptr<TRixEditTeeItems>& TeeItems() {
    static std::unique_ptr<TRixEditTeeItems> items;
    return items;
}

}  // namespace

TRixEditTeeItems* TRixEditTeeItems::Instance() { return TeeItems().get(); }

void TRixEditTeeItems::Register(std::unique_ptr<TRixEditTeeItem> Item) {
    if (!TeeItems()) TeeItems() = std::make_unique<TRixEditTeeItems>();
    TeeItems()->FItems.push_back(std::move(Item));
}

void TRixEditTeeItems::UnregisterFirst() {
    auto& items = TeeItems();
    if (!items) return;
    if (!items->FItems.empty()) items->FItems.erase(items->FItems.begin());
    if (items->FItems.empty()) items.reset();
}

#include "apps/brevant/tab_list.h"

#include <algorithm>

#include "numeric/core/errors.h"

void TTabList::Clear() {
    FPages.clear();
    FCurrentIndex = 0;
}

int TTabList::IndexOf(const QWidget* Page) const {
    const auto at = std::find(FPages.begin(), FPages.end(), Page);
    return at == FPages.end() ? -1 : static_cast<int>(at - FPages.begin());
}

QWidget* TTabList::Current() const {
    // A negative index (Previous on the first page) is as far out of the list as one past it.
    if (FCurrentIndex < 0 || FCurrentIndex >= Count()) RaiseKorvaneError("PageList out of range!");
    return FPages[static_cast<size_t>(FCurrentIndex)];
}

void TTabList::Next() {
    if (FOnVerify) FOnVerify(Current());
    ++FCurrentIndex;
}

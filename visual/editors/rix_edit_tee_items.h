// Extra commands of the vector and matrix editor's "Chart" menu. The chart layer registers
// its commands (drawing the rows or the columns of the shown values) when it starts and
// removes them when it ends; the editor lists them in registration order and hides the
// menu while none is registered. A command sees only what the editor hands it: the shown
// values and the editor window as the parent of what it opens.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;
class TRix;

struct TRixEditContext {
    const TRix& Values;
    bool ShowVec;        // the editor shows a vector (one column)
    std::string Caption;  // the editor's caption
    QWidget* Form;
};

class TRixEditTeeItem {
public:
    virtual ~TRixEditTeeItem() = default;
    std::string Caption;
    std::function<void(const TRixEditContext&)> OnExecute;
    // Whether the command is enabled for these values; always when not set.
    std::function<bool(const TRixEditContext&)> OnUpdate;
};

// The process-wide owning list; it exists while at least one command is registered.
class TRixEditTeeItems {
public:
    // The list, or null while nothing is registered.
    static TRixEditTeeItems* Instance();
    int Count() const { return static_cast<int>(FItems.size()); }
    TRixEditTeeItem& Items(int Index) const { return *FItems.at(static_cast<size_t>(Index)); }

    static void Register(std::unique_ptr<TRixEditTeeItem> Item);
    // Deletes the first registered command; the list goes with its last one.
    static void UnregisterFirst();

private:
    std::vector<std::unique_ptr<TRixEditTeeItem>> FItems;
};

// Creates one command of class T and appends it.
template <class T>
void RegisterEditTeeItem() {
    TRixEditTeeItems::Register(std::make_unique<T>());
}
inline void UnregisterEditTeeItem() { TRixEditTeeItems::UnregisterFirst(); }

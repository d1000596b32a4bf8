// The page sequence of the batch wizard: a plain list of pages (not owned) with a current
// index. Stepping forward asks OnVerify about the page being left first, so a page whose
// values are wrong can refuse to be left by raising; stepping back never asks.
#pragma once

#include <functional>
#include <vector>

class QWidget;

class TTabList {
public:
    // Sender: the page being left.
    using TVerifyEvent = std::function<void(QWidget* Sender)>;

    void Add(QWidget* Page) { FPages.push_back(Page); }
    // Empties the list; the index goes back to 0.
    void Clear();
    void First() { FCurrentIndex = 0; }
    int Count() const { return static_cast<int>(FPages.size()); }
    QWidget* Items(int Index) const { return FPages.at(static_cast<size_t>(Index)); }
    int IndexOf(const QWidget* Page) const;
    int CurrentIndex() const { return FCurrentIndex; }
    // The page at CurrentIndex; an index outside the list raises "PageList out of range!".
    QWidget* Current() const;
    bool IsFirst() const { return FCurrentIndex == 0; }
    bool IsLast() const { return Count() == FCurrentIndex + 1; }
    // Verifies the current page (when OnVerify is set), then moves on; a verification
    // that raises leaves the index where it was.
    void Next();
    void Previous() { --FCurrentIndex; }
    void SetOnVerify(TVerifyEvent Value) { FOnVerify = std::move(Value); }

private:
    std::vector<QWidget*> FPages;
    int FCurrentIndex = 0;
    TVerifyEvent FOnVerify;
};

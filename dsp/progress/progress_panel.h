// What a long job shows its progress on besides the worker's window: a bar over a range
// with a text over it, and the application's busy cursor while the job runs. A job calls
// it from its progress events, on the GUI thread only; the widgets implement it (the
// slider position panel), so the jobs themselves need none.
#pragma once

#include <string>

class TProgressPanel {
public:
    virtual ~TProgressPanel() = default;
    // The bar's range; its position goes to Min and its filled part to nothing.
    virtual void SetProgressRange(double Min, double Max) = 0;
    // The filled part of the bar, in range units from its position.
    virtual void SetProgressSpan(double Span) = 0;
    virtual void SetProgressText(const std::string& Text) = 0;
    virtual void SetProgressVisible(bool Visible) = 0;
    // Turns the application's busy cursor on or off.
    virtual void SetBusyCursor(bool Busy) = 0;
};

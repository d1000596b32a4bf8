// The mark tool of a time-signal chart: maxima, minima, zero crossings or free points of a
// signal, stored in its Marks.
#pragma once

#include <string>

#include "visual/tools/cursor_mark_tool.h"

class TSignal;

enum TSignalMarkMode { tmMaximum, tmMinimum, tmZeroCrossing, tmFreeStyle };

class TSignalMarkTool : public TCursorMarkTool {
    WAVEMIRE_PUBLISHED(TSignalMarkTool)
    explicit TSignalMarkTool(TComponent* AOwner);

    TSignalMarkMode MarkMode() const { return FMarkMode; }
    // Repaints: the cursor's candidate marks follow the new mode.
    void SetMarkMode(TSignalMarkMode Value);
    const std::string& AmpltFormat() const { return FAmpltFormat; }
    void SetAmpltFormat(const std::string& Value);
    const std::string& TimeFormat() const { return FTimeFormat; }
    void SetTimeFormat(const std::string& Value);

    // The component of the first item of the chart bound to Series, or null.
    TSignal* GetSignal() const;

    std::string Description() const override { return "Signal mark cursor"; }
    std::string EditorClassName() const override { return "TSignalMarkToolEditor"; }
    bool CanSetParentChart(TCustomChart* AChart) const override;

protected:
    TMarkList* ComponentMarks() const override;
    bool ComponentHasData() const override;
    void MouseMove(int X, int Y) override;
    void MouseUp(TMouseButton Button, int X, int Y) override;
    void GetMarkText(int Index, std::string& Text) override;
    void DrawMarks() override;

    virtual void DrawMarks(TSignal& Signal);
    virtual void AddCursorMark(TSignal& Signal, double Time);
    virtual void PlaceMark(TSignal& Signal, bool Toggle);

private:
    TSignalChart* Chart() const;
    // The sample at Index as the chart shows it (a part of complex data).
    double MarkValue(const TSignal& Signal, int Index) const;

    TSignalMarkMode FMarkMode = tmMaximum;
    std::string FAmpltFormat = DefaultFormat, FTimeFormat = DefaultFormat;
};

// The common base of the mark tools: a chart tool on one series of an analysis chart that
// follows the pointer with candidate marks and, on a click, stores marks in the marked
// component's Marks. The marks show as the points of a separate mark series, labelled
// with their value; the marked positions stand along the horizontal axis.
#pragma once

#include <memory>
#include <string>

#include "dsp/pipeline/marks.h"
#include "numeric/vector/vec.h"
#include "visual/chart/chart_tools.h"
#include "visual/series/analysis_chart.h"

class TChartAxis;

class TCursorMarkTool : public TTeeCustomToolSeries, public TMarkingTool {
    WAVEMIRE_PUBLISHED(TCursorMarkTool)
    explicit TCursorMarkTool(TComponent* AOwner);
    ~TCursorMarkTool() override;

    // The number format every mark text starts with (and its streams leave out).
    static constexpr const char* DefaultFormat = "0.00#";

    // The series that shows the marks. Its OnGetMarkText is the tool's while it is set.
    TChartSeries* MarkSeries() const { return FMarkSeries; }
    virtual void SetMarkSeries(TChartSeries* Value);
    // The candidate marks follow the pointer, and clicks place marks, while this is on.
    bool CursorActive() const { return FCursorActive; }
    void SetCursorActive(bool Value) override;
    // A double click clears every mark.
    bool DoubleClickClear() const { return FDoubleClickClear; }
    void SetDoubleClickClear(bool Value) { FDoubleClickClear = Value; }
    // The candidate mark under the pointer.
    const TMarkRecord& ActiveMark() const { return FActiveMark; }
    // The marks the mark series shows, in the order of its points.
    const TMarkList& ShownMarks() const { return FShownMarks; }

    // Clears the component's marks, the mark series and the shown marks.
    void ClearMarks() override;
    // The number of marks the component holds (0 without one).
    virtual int MarkedPeakCount() const;

    void ChartEvent(TChartToolEvent Event) override;
    void ChartMouseEvent(TChartMouseEvent Kind, TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

protected:
    // The marks of the marked component, or null when there is none.
    virtual TMarkList* ComponentMarks() const = 0;
    // Whether the marked component exists and holds data.
    virtual bool ComponentHasData() const = 0;
    virtual void MouseMove(int X, int Y) = 0;
    virtual void MouseUp(TMouseButton Button, int X, int Y) = 0;
    // The text of point Index of the mark series (left alone beyond the shown marks).
    virtual void GetMarkText(int Index, std::string& Text) = 0;
    // Rebuilds the mark series from the component's marks.
    virtual void DrawMarks() = 0;
    // Called after the chart drew.
    virtual void AfterDraw() {}

    // The data coordinates of the pointer on the series; false when they cannot be had.
    bool CursorValues(int X, int Y, double& XValue, double& YValue) const;
    // Adds (X, Y) labelled Label to the mark series and Mark to the shown marks, which so
    // stay paired with the points; a non-finite coordinate adds neither.
    void AddMarkPoint(const TMarkRecord& Mark, double X, double Y, const std::string& Label);
    // Orders the mark series' points and the shown marks together by X.
    void SortShownMarks();
    // Moves K to the nearest local extreme of Data, then to the window's extreme when that
    // is larger (smaller): the window spans 1.5 samples per pixel of the horizontal axis to
    // each side, at least MinPerPixel. Step: the axis units per sample.
    void SnapToExtreme(const TVec& Data, double Step, bool Maximum, int MinPerPixel, int& K) const;
    // A sample step the cursor can divide by.
    static bool UsableStep(double Step) { return std::isfinite(Step) && Step > 0; }
    // Removes mark Index of Marks.
    static void DeleteMark(TMarkList& Marks, int Index);
    // Whether the mark series already shows a point at X.
    bool MarkSeriesHasX(double X) const;
    // Empties the mark series and the shown marks.
    void EmptyShownMarks();
    // Puts the horizontal axis back as it was before the cursor, once no mark is left.
    void RestoreAxes();
    void AddAxisTitleBreak();
    void RemoveAxisTitleBreak();
    // Whether the press was a double click with the left button at the release's pixel.
    bool ClickAt(TMouseButton Button, int X, int Y) const;
    bool PressWasDouble() const { return (FPressShift & ssDouble) != 0; }
    bool ButtonHeld() const { return FButtonHeld; }
    // The label of mark i of a sorted list: odd marks start on a second line so that
    // neighbours along the axis do not collide.
    static std::string StaggeredLabel(int Index, const std::string& Text);

    TChartAxis* HorizAxis() const;
    TChartAxis* VertAxis() const;

    TMarkRecord FActiveMark;
    TMarkList FShownMarks;
    int FPointerX = 0, FPointerY = 0;

private:
    void HookMarkSeries(TChartSeries* Value);
    void UnhookMarkSeries();
    // The mark series takes the series' axes and is drawn last.
    void FollowSeries();
    void BackupAxes();

    TChartSeries* FMarkSeries = nullptr;
    bool FCursorActive = true;
    bool FDoubleClickClear = true;
    int FPressX = -1, FPressY = -1;
    TShiftState FPressShift = 0;
    TMouseButton FPressButton = mbNone;
    // A button is down: the pointer zooms or pans, and the candidates stay.
    bool FButtonHeld = false;
    // -1: nothing backed up.
    int FLabelsSeparationBackup = -1;
    int FBottomGridBackup = -1;
    int FLeftGridBackup = -1;
    int FMinorTicksBackup = -1;
};

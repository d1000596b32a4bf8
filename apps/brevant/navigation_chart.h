// The navigation chart at the top of the analyser's main window: the overviews of the
// listed slots' files stacked above each other, one band of the left axis per slot (the
// first listed slot on top), and a band marking either the frame the live analysis reads
// (zoom-and-scroll mode) or the selection the averaging workers run through
// (average-selection mode). Clicks, drags and zooms in it move the frame or set the
// selection of every selected slot; the file navigation dialog does the same with numbers.
//
// The chart reaches the main window only through TNavigationContext: the slots, the
// processing hub (the live readers and the overview builders), the user's selection and
// the few things the window redraws after a move. Everything runs on the GUI thread.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "platform/component.h"
#include "visual/chart/plot_context.h"

class QAction;
class QActionGroup;
class QToolBar;
class QToolButton;
class TChart;
class TChartActionCopy;
class TChartActionPrint;
class TChartActionSave;
class TColorBandTool;
class TColorLineTool;
class TCursorTool;
class TFileNavigationForm;
class TProcessing;
class TSignalHighLowSeries;
class TSignalRead;
class TSlotList;

enum TNavigationMode { nmZoomScroll, nmAverageSelection };
enum TNavChartMode { ncmSelected, ncmLinked, ncmAll };

// What the navigation chart needs of the window that holds it.
class TNavigationContext {
public:
    virtual ~TNavigationContext() = default;
    virtual TSlotList& NavSlots() = 0;
    virtual TProcessing& NavProcessing() = 0;
    // The slots the user has selected (the current slot selection), in row order.
    virtual std::vector<int> NavSelectedSlots() = 0;
    // The slots of the slot list's rows: the selected rows, the checked rows or every row.
    virtual std::vector<int> NavRowSlots(TNavChartMode Mode) = 0;
    virtual void NavUpdateSlotAnalysis(int SlotIndex) = 0;
    virtual void NavUpdateStatusBar() = 0;
    // After the selected slots moved (the filter display follows the current slot).
    virtual void NavSlotsMoved() = 0;
    // After the mode changed: the window sets its Compute action for the display it shows.
    virtual void NavModeChanged(TNavigationMode Mode) = 0;
    virtual bool NavPlaying() = 0;
    virtual void NavMovePlaybackCursor(double Time) = 0;
};

class TNavigationChart : public QWidget {
public:
    TNavigationChart(TNavigationContext& Context, QWidget* Parent = nullptr);
    ~TNavigationChart() override;

    TChart& Chart() const { return *FChart; }
    TColorBandTool& NavigationBand() const { return *FBand; }
    // The playback position; inactive except during playback.
    TCursorTool& CursorTool() const { return *FCursor; }
    QToolBar& ToolBar() const { return *FToolBar; }
    QAction* PeakScaleAction() const { return FPeakScale; }
    QAction* ZoomScrollAction() const { return FZoomScroll; }
    QAction* AverageSelectionAction() const { return FAverageSelection; }
    QAction* ChartModeAction(TNavChartMode Mode) const { return FChartModes[Mode]; }
    // The window's Compute action goes at the end of the tool bar.
    void AddComputeAction(QAction* Action);
    void SetNavigationDialog(TFileNavigationForm* Value) { FDialog = Value; }

    // Prepares the playback section (after zooms, scrolls and unzooms); filled by playback.
    std::function<void()> OnPreparePlaybackSection;

    TNavigationMode NavigationMode() const { return FMode; }
    void SetNavigationMode(TNavigationMode Value);
    TNavChartMode NavChartMode() const { return FChartMode; }
    void SetNavChartMode(TNavChartMode Value);
    bool PeakScale() const;
    std::vector<int> NavigationSlots() { return FContext.NavRowSlots(FChartMode); }

    // Connects the chart's zoom, scroll and unzoom events and the band lines' drags.
    void ConnectEvents();
    // Loading a saved chart replaces the chart's series and tools by the saved ones: the
    // overview series, the cursor and the band are then those of their names (the tools made
    // anew when the saved chart has none).
    void ChartLoaded();
    // Builds or loads the listed slots' overviews, then shows the band of the first listed
    // slot.
    void OpenOverviews();
    // Every idle overview builder of the listed slots reloads its whole record; then draws.
    void Reload();
    void DrawNavigationChart();
    // The frame band (zoom-and-scroll) or the selection band (average-selection) of the
    // given slot; without one, of the current slot.
    void ShowFrameBand();
    void ShowFrameBand(int SlotIndex);
    void ShowSelectionBand();
    void ShowSelectionBand(int SlotIndex);
    void ShowBand(int SlotIndex);

    void MoveToTime(int SlotIndex, bool Update, double Time);
    void MoveToSample(int64_t Position, int SlotIndex, bool Update);

    // The chart's mouse, in chart pixels (the chart widget's events come here first).
    void NavMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    void NavMouseMove(TShiftState Shift, int X, int Y);
    void NavMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    void NavDoubleClick();
    bool SelectionDragging() const { return FSelecting; }

    // The band lines' drags (also what the lines' own drag events call).
    void EndLineDragged();
    void StartLineDragged();

    // The navigation dialog reports a change of Sender.
    void NavigationDialogUpdate(QObject* Sender);
    // Shows the current slot's live reader in the navigation dialog.
    void UpdateNavigationDialog();

    // Chart resizes give the builders the chart's width as their span limit.
    void ChartResized();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    TSignalRead* LiveReader(int SlotIndex) const;
    TSignalRead* CurrentReader() const;
    void AttachLineDrags(bool Attach);
    // Places every selected slot's live reader, then the band on SlotIndex's frame.
    void MoveSelected(int SlotIndex, bool Update, const std::function<void(TSignalRead&)>& Place);
    void Zoomed(bool PreparePlayback);
    void Unzoomed();
    void SetSelectionFromPixels(int X0, int X1);
    void SetSelection(int64_t Start, int64_t Stop);
    void PreparePlayback();
    void UpdateIncrements();
    void DrawRubberBand();

    TNavigationContext& FContext;
    std::unique_ptr<TComponent> FOwner;  // the chart, its tools and series
    TChart* FChart = nullptr;
    TColorBandTool* FBand = nullptr;
    TCursorTool* FCursor = nullptr;
    std::vector<TSignalHighLowSeries*> FSeries;
    QToolBar* FToolBar = nullptr;
    QAction* FPeakScale = nullptr;
    QAction* FZoomScroll = nullptr;
    QAction* FAverageSelection = nullptr;
    QAction* FChartModes[3] = {};
    QActionGroup* FChartModeGroup = nullptr;
    QToolButton* FChartModeButton = nullptr;
    TChartActionCopy* FCopy = nullptr;
    TChartActionSave* FSave = nullptr;
    TChartActionPrint* FPrint = nullptr;
    QAction* FEditor = nullptr;
    TFileNavigationForm* FDialog = nullptr;
    // The band's own handlers of its lines' drags (the band follows its lines); ours run after them.
    std::function<void(TColorLineTool*)> FBaseStartDrag, FBaseEndDrag;

    TNavigationMode FMode = nmZoomScroll;
    TNavChartMode FChartMode = ncmSelected;
    int FPressX = 0, FPressY = 0;
    bool FSelecting = false;
    int FDragX = 0;
};

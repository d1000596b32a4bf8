// The main window's side of the file playback: the window owns the playback, hands it the
// current slot and the navigation chart through a small link, puts the playback's actions
// into its menus and tool bar, and fills its own playback hooks from it.
#include <QAction>
#include <QDoubleSpinBox>
#include <QSignalBlocker>

#include "apps/brevant/app_state.h"
#include "apps/brevant/brevant_form.h"
#include "apps/brevant/file_navigation_form.h"
#include "apps/brevant/playback.h"
#include "apps/brevant/processing_hub.h"
#include "apps/brevant/signal_generator_unit_form.h"
#include "dsp/processing_lists/processing_lists.h"
#include "platform/user_prompts.h"
#include "signalio/audio/signal_timer.h"
#include "signalio/browse/signal_browse.h"
#include "signalio/reader/signal_read.h"
#include "signalio/reader/signal_read_list.h"
#include "visual/chart/chart.h"
#include "visual/chart/chart_tools.h"
#include "visual/slots/slot_list.h"

// What the playback sees of the window. A child object of the window, made before the
// playback and so freed before it; the playback asks nothing of it while it is freed.
class TBrevantForm::TPlaybackLink : public QObject, public TPlaybackContext {
public:
    explicit TPlaybackLink(TBrevantForm& Form) : QObject(&Form), F(Form) {}

    // While set, the generator display counts as not shown: a stop then ends the file
    // playback even on that display.
    bool FileOnly = false;

    TSlotItem* CurrentSlot() override { return F.FState.Slots().CurrentSlot(); }
    TSignalRead* CurrentLiveReader() override {
        const int i = CurrentIndex(F.FProcessing->SignalReadList().Count());
        return i < 0 ? nullptr : F.FProcessing->SignalReadList().Items(i);
    }
    TSignalDemux* CurrentLiveDemux() override {
        const int i = CurrentIndex(F.FProcessing->SignalDemuxList().Count());
        return i < 0 ? nullptr : F.FProcessing->SignalDemuxList().Items(i);
    }
    const TSignalBrowse* CurrentOverview() override {
        const int i = CurrentIndex(F.FProcessing->SignalBrowseList().Count());
        if (i < 0) return nullptr;
        // A builder at work has no finished extremes yet.
        const TSignalBrowse* b = F.FProcessing->SignalBrowseList().Items(i);
        return b->UpdateInProgress() || !b->SignalFile().FileIsOpen() ? nullptr : b;
    }
    double NavigationAxisMinimum() override { return F.FNavigation->Chart().BottomAxis().Minimum(); }
    double NavigationAxisMaximum() override { return F.FNavigation->Chart().BottomAxis().Maximum(); }
    void SetNavigationCursor(double Time) override {
        F.FNavigation->CursorTool().SetXValue(Time);
        F.FNavigation->Chart().Invalidate();
    }
    void SetNavigationCursorActive(bool Value) override {
        F.FNavigation->CursorTool().SetActive(Value);
        F.FNavigation->Chart().Invalidate();
    }
    void SetNavigationBandActive(bool Value) override {
        F.FNavigation->NavigationBand().SetActive(Value);
        F.FNavigation->Chart().Invalidate();
    }
    bool ZoomScrollMode() override { return F.FNavigation->NavigationMode() == nmZoomScroll; }
    void MoveToTime(double Time) override {
        F.FNavigation->MoveToTime(F.FState.Slots().CurrentSlotIndex(), true, Time);
    }
    void ShowNavigationPosition(double Time, int64_t Position) override {
        // The boxes only show where the playback stands: the dialog must not move the slots.
        TFileNavigationForm& dialog = *F.FNavigationDialog;
        const QSignalBlocker time(dialog.TimeEdit());
        const QSignalBlocker position(dialog.PositionEdit());
        dialog.TimeEdit()->setValue(Time);
        dialog.PositionEdit()->setValue(double(Position));
    }
    void UpdateStatusBar() override { F.UpdateStatusBar(); }
    TSignalGeneratorUnitForm* ActiveGeneratorDisplay() override {
        return !FileOnly && F.FActiveDisplay == rdSignalGenerator ? F.FGenerator.get() : nullptr;
    }

private:
    int CurrentIndex(int Count) const {
        const int i = F.FState.Slots().CurrentSlotIndex();
        return i >= 0 && i < Count ? i : -1;
    }

    TBrevantForm& F;
};

void TBrevantForm::CreatePlayback() {
    FPlaybackLink = new TPlaybackLink(*this);
    FPlayback = new TSlotPlayback(FState, *FPlaybackLink, this);
    TSlotPlayback& p = *FPlayback;
    const std::pair<const char*, QAction*> actions[] = {
        {"BackToStartAction", p.BackToStartAction()}, {"StartAction", p.StartAction()},
        {"PauseAction", p.PauseAction()},             {"StopAction", p.StopAction()},
        {"LoopAction", p.LoopAction()},               {"PlaySelectionAction", p.PlaySelectionAction()},
        {"PLaybackSettingsAction", p.PLaybackSettingsAction()}};
    for (const auto& [name, action] : actions) {
        action->setObjectName(name);
        FActions[name] = action;
    }

    OnStopFilePlayback = [this] {
        FPlaybackLink->FileOnly = true;
        try {
            FPlayback->Stop();
        } catch (...) {
            FPlaybackLink->FileOnly = false;
            throw;
        }
        FPlaybackLink->FileOnly = false;
    };
    IsFilePlaying = [this] { return FPlayback->Playing(); };
    // A click in the navigation chart while playing: the playback goes on from there.
    OnMovePlaybackCursor = [this](double Time) {
        if (TSignalRead* live = FPlaybackLink->CurrentLiveReader()) live->SetRecordTimePosition(Time);
        FPlayback->PreparePlaybackSection();
    };
    OnFramesPerSecond = [this](double FramesPerSecond) { FPlayback->RawSignalTimer().SetFrequency(FramesPerSecond); };
    FNavigation->OnPreparePlaybackSection = [this] { ShowErrors([this] { FPlayback->PreparePlaybackSection(); }); };
}

TPlaybackOptionsForm& TBrevantForm::PlaybackOptionsForm() const { return FPlayback->OptionsForm(); }

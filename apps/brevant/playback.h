// Playback of the current slot: its channel runs from the file through a rate converter
// and a buffer onto both channels of the sound card's "default" device, while a timer
// moves the navigation chart's cursor along the played position. On the signal generator
// display, Start, Pause and Stop drive that display's own output instead.
//
// The chain, from the file to the sound card:
//   SignalRead -> SignalDemux (the slot's channel) -> SignalRateConverter (to the playback
//   frequency, slowed or sped up by the playback speed) -> SignalBuffer (blocks of about
//   half a second) -> SignalMux (the mono block on both channels) -> SignalOut.
//
// The main window owns this object and hands it what it needs of the window through
// TPlaybackContext; the playback never reaches further into the window. The actions and
// the playback options window live here; the window puts the actions into its menus and
// tool bars.
//
// Threads: everything runs on the GUI thread; the output's buffer notices and the cursor
// timer's ticks arrive there.
#pragma once

#include <QObject>
#include <cstdint>
#include <memory>

class QAction;
class TComponent;
class TLedrovaAppState;
class TPlaybackOptionsForm;
class TSignalBrowse;
class TSignalBuffer;
class TSignalDemux;
class TSignalGeneratorUnitForm;
class TSignalMux;
class TSignalOut;
class TSignalRateConverter;
class TSignalRead;
class TSignalTimer;
class TSlotItem;

// What the playback reads of and asks from the main window.
class TPlaybackContext {
public:
    virtual ~TPlaybackContext() = default;
    // The current slot, its live reader and demultiplexer, and its overview builder; all
    // null when no slot is current (the overview also when the slot has none yet).
    virtual TSlotItem* CurrentSlot() = 0;
    virtual TSignalRead* CurrentLiveReader() = 0;
    virtual TSignalDemux* CurrentLiveDemux() = 0;
    virtual const TSignalBrowse* CurrentOverview() = 0;
    // The navigation chart's bottom axis, in seconds.
    virtual double NavigationAxisMinimum() = 0;
    virtual double NavigationAxisMaximum() = 0;
    // The navigation chart's cursor tool: its position (seconds) and whether it shows.
    virtual void SetNavigationCursor(double Time) = 0;
    virtual void SetNavigationCursorActive(bool Value) = 0;
    // The navigation band on or off.
    virtual void SetNavigationBandActive(bool Value) = 0;
    // Whether the navigation mode is zoom-and-scroll.
    virtual bool ZoomScrollMode() = 0;
    // Moves the selected slots to Time with analysis.
    virtual void MoveToTime(double Time) = 0;
    // The navigation dialog's time and position boxes show Time and Position; the dialog's
    // update event must not fire meanwhile.
    virtual void ShowNavigationPosition(double Time, int64_t Position) = 0;
    virtual void UpdateStatusBar() = 0;
    // The signal generator display while it is the active display, else null.
    virtual TSignalGeneratorUnitForm* ActiveGeneratorDisplay() = 0;
};

class TSlotPlayback : public QObject {
public:
    // The state's playback settings are read when they are needed and written by the
    // options window; State and Context must outlive this object.
    TSlotPlayback(TLedrovaAppState& State, TPlaybackContext& Context, QObject* Parent = nullptr);
    ~TSlotPlayback() override;
    TSlotPlayback(const TSlotPlayback&) = delete;
    TSlotPlayback& operator=(const TSlotPlayback&) = delete;

    // After zooming, unzooming, scrolling, clicks in zoom-and-scroll mode, Rewind and a
    // change of "Play only the zoomed-in selection": the section SignalRead plays and its
    // start position.
    // "Play only the zoomed-in selection" with a section of no samples.
    bool EmptySection() const;
    void PreparePlaybackSection();

    // The actions' work. Start raises EKorvaneException "File does not exist!" when the
    // current slot's file is gone; the actions themselves show errors instead of raising.
    void Start();
    void Pause();
    void Stop();
    void Rewind();
    // Fills the options window from the state and shows it without waiting.
    void ShowSettings();
    // One cursor step (what each timer tick does while the output plays).
    void CursorTick();

    // Whether the file playback's output runs.
    bool Playing() const;

    // The cursor's time for a tick counter: Counter / d x e + ReadTime - 2 e, with d the
    // timer ticks per buffer (round(TimerFrequency x BufferDuration), at least 1) and e the
    // buffer's duration in file time (BufferDuration / (F x FileFs / PlaybackFs)).
    static double CursorTime(int Counter, double TimerFrequency, double BufferDuration, double F, double FileFs,
                             double PlaybackFs, double ReadTime);
    // The smallest power of two that is at least 2 and not below Value.
    static int PowerOfTwoAtLeast(double Value);
    // The output's bits per sample for a file's stored sample width (Part of Start).
    static int QuantizationFor(int StoredBits, bool Allow24bit);

    QAction* StartAction() const { return FStartAction; }
    QAction* PauseAction() const { return FPauseAction; }
    QAction* StopAction() const { return FStopAction; }
    QAction* BackToStartAction() const { return FBackToStartAction; }
    QAction* LoopAction() const { return FLoopAction; }
    QAction* PlaySelectionAction() const { return FPlaySelectionAction; }
    QAction* PLaybackSettingsAction() const { return FSettingsAction; }
    TPlaybackOptionsForm& OptionsForm() const { return *FOptionsForm; }

    TSignalRead& SignalRead() const { return *FSignalRead; }
    TSignalDemux& SignalDemux() const { return *FSignalDemux; }
    TSignalRateConverter& SignalRateConverter() const { return *FSignalRateConverter; }
    TSignalBuffer& SignalBuffer() const { return *FSignalBuffer; }
    TSignalMux& SignalMux() const { return *FSignalMux; }
    TSignalOut& SignalOut() const { return *FSignalOut; }
    TSignalTimer& RawSignalTimer() const { return *FRawSignalTimer; }
    // The rate factor F of the current playback, the tick counter and the start time.
    double RateFactor() const { return FRateFactor; }
    int TickCounter() const { return FTickCounter; }
    double StartTimePosition() const { return FStartTimePosition; }

private:
    void StartFile();
    // Rate factor, converter factor and SignalRead's block length from the state's speed
    // and frequency and the open file's sampling frequency.
    void ApplyRate();
    // End of output: the file closes, Start and Pause are unchecked, the cursor stops.
    void OutputStopped();
    void OptionChanged(QObject* Sender);
    // Runs a handler of an action: errors are shown, not raised into the event loop.
    void Guarded(void (TSlotPlayback::*Handler)());

    TLedrovaAppState& FState;
    TPlaybackContext& FContext;
    std::unique_ptr<TComponent> FOwner;  // owns the chain's components
    TSignalRead* FSignalRead;
    TSignalDemux* FSignalDemux;
    TSignalRateConverter* FSignalRateConverter;
    TSignalBuffer* FSignalBuffer;
    TSignalMux* FSignalMux;
    TSignalOut* FSignalOut;
    TSignalTimer* FRawSignalTimer;
    std::unique_ptr<TPlaybackOptionsForm> FOptionsForm;
    bool FFillingOptions = false;

    int FTickCounter = 0;
    double FStartTimePosition = 0;
    // The least time the cursor shows: the run's start, until the reckoning reaches it.
    double FCursorFloor = 0;
    double FRateFactor = 1;

    QAction* FStartAction;
    QAction* FPauseAction;
    QAction* FStopAction;
    QAction* FBackToStartAction;
    QAction* FLoopAction;
    QAction* FPlaySelectionAction;
    QAction* FSettingsAction;
};

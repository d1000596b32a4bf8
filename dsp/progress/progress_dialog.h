// The progress worker: runs a piece of work (OnCompute) in a loop on a worker thread
// while a timer on the GUI thread reports progress, and finishes on the GUI thread.
//
//     auto* job = new TRixProgressDialog(nullptr);
//     job->DefineLoop(0, frames - 1);
//     job->SetOnCompute([&](TObject*) { AverageFrame(job->Counter()); });   // worker thread
//     job->SetOnCleanUp([&](TObject*) {                                      // GUI thread
//         if (job->TerminatingExceptionClass()) UserPrompts().ShowMessage(job->TerminatingException());
//     });
//     job->Start();
//
// Threads: Start, the timer ticks (peCycle, OnProgress) and the finish step (peCleanUp,
// OnCleanUp, FreeOnTerminate) run on the thread that owns the Qt event loop (the GUI
// thread), which must have a QCoreApplication; peInit fires on the caller of Start.
// OnCompute and OnException run on the worker, which has its own numeric pool group
// while it runs. Cancel, Counter and the worker's terminated flag are atomics; the work
// reads Cancel before every cycle, so a cancel request takes effect when the current
// OnCompute returns. With ThreadBypass the loop runs on the caller without any event loop.
//
// The waits (Stop, WaitToFinish) process the thread's events and sleep 20 ms between
// checks. An error of the work ends the loop: its class and message are kept for the
// clean-up handler; nothing of it is raised on the GUI thread.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <typeinfo>

#include "dsp/components/rix_component.h"
#include "platform/exceptions.h"

enum TRixProgressEvent { peInit, peCycle, peCleanUp };
enum TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

class TRixProgressDialog;
using TProgressUpdateEvent = std::function<void(TObject* Sender, TRixProgressEvent Event)>;
using TRixExceptionThreadEvent = std::function<void(TRixProgressDialog* Sender, const Exception& AException)>;

// The small window shown while working (ShowDialog): "Processing", a Cancel button that
// sets the dialog's Cancel, and a bar. Made by the installed factory; without one (no
// widgets in the program) nothing is shown.
class TProgressWindow {
public:
    virtual ~TProgressWindow() = default;
    // The bar's range; the position goes to Min.
    virtual void SetRange(int Min, int Max) = 0;
    virtual void SetPosition(int Position) = 0;
    // Shows the window and disables the program's other windows, without blocking.
    virtual void Open() = 0;
    virtual void Close() = 0;
};
using TProgressWindowFactory = std::function<std::unique_ptr<TProgressWindow>(TRixProgressDialog& Dialog)>;
// Installed once at start-up (GUI thread); an empty factory shows nothing.
void SetProgressWindowFactory(TProgressWindowFactory Factory);

// The worker of one run. It lives from Start until the finish step on the GUI thread,
// which is also the Sender of OnCleanUp.
class TRixProgressThread : public TObject {
public:
    // The full name ("Korvane Thread (unnamed)" when neither ThreadName nor the
    // dialog's Name is set); the system keeps its first 15 bytes.
    const std::string& Name() const { return FName; }
    TRixProgressDialog* PD() const { return FDialog; }
    void Terminate() { FTerminated.store(true, std::memory_order_release); }
    bool Terminated() const { return FTerminated.load(std::memory_order_acquire); }

private:
    friend class TRixProgressDialog;
    TRixProgressThread(TRixProgressDialog* Dialog, std::string Name) : FDialog(Dialog), FName(std::move(Name)) {}
    void Execute(TThreadPriority Priority);
    void ApplyPriority(TThreadPriority Priority);

    TRixProgressDialog* FDialog;
    std::string FName;
    std::atomic<bool> FTerminated{false};
    std::atomic<int> FSystemId{0};
    std::thread FThread;
};

class TProgressDriver;

class TRixProgressDialog : public TRixComponent {
    WAVEMIRE_PUBLISHED(TRixProgressDialog)

    explicit TRixProgressDialog(TComponent* AOwner);
    ~TRixProgressDialog() override;

    // Only when idle: starts a run (see the header comment); otherwise nothing happens.
    // Without ThreadBypass it needs a QCoreApplication and raises Exception otherwise.
    void Start();
    // Requests cancellation and waits until the finish step has run. A FreeOnTerminate
    // dialog is gone when Stop and WaitToFinish return after a run.
    void Stop();
    // Requests cancellation without waiting.
    void Terminate();
    // Waits until no worker runs.
    void WaitToFinish();
    void DefineLoop(int AMin, int AMax);

    // ===== Published =====
    int Loops() const { return FLoops; }
    void SetLoops(int Value);
    int Min() const { return FMin; }
    void SetMin(int Value);
    int Max() const { return FMax; }
    void SetMax(int Value);
    TThreadPriority ThreadPriority() const { return FThreadPriority; }
    void SetThreadPriority(TThreadPriority Value);
    int UpdateInterval() const { return FUpdateInterval; }
    void SetUpdateInterval(int Value);
    bool InternalLoop() const { return FInternalLoop; }
    void SetInternalLoop(bool Value) { FInternalLoop = Value; }
    bool InfiniteLoop() const { return FInfiniteLoop; }
    void SetInfiniteLoop(bool Value) { FInfiniteLoop = Value; }
    bool ShowDialog() const { return FShowDialog; }
    void SetShowDialog(bool Value) { FShowDialog = Value; }
    bool ThreadBypass() const { return FThreadBypass; }
    void SetThreadBypass(bool Value) { FThreadBypass = Value; }
    const std::string& ThreadName() const { return FThreadName; }
    void SetThreadName(const std::string& Value) { FThreadName = Value; }
    bool FreeOnTerminate() const { return FFreeOnTerminate; }
    void SetFreeOnTerminate(bool Value) { FFreeOnTerminate = Value; }

    void SetOnProgressUpdate(TProgressUpdateEvent Value) { FOnProgressUpdate = std::move(Value); }
    void SetOnCompute(TNotifyEvent Value) { FOnCompute = std::move(Value); }
    void SetOnException(TRixExceptionThreadEvent Value) { FOnException = std::move(Value); }
    void SetOnCleanUp(TNotifyEvent Value) { FOnCleanUp = std::move(Value); }
    void SetOnInitialize(TNotifyEvent Value) { FOnInitialize = std::move(Value); }
    void SetOnProgress(TNotifyEvent Value) { FOnProgress = std::move(Value); }
    void SetOnBeforeDestroy(TNotifyEvent Value) { FOnBeforeDestroy = std::move(Value); }

    // ===== Public state =====
    int Counter() const { return FCounter.load(std::memory_order_acquire); }
    // True while idle or after a cancel request (the window's Cancel button sets it).
    bool Cancel() const { return FCancel.load(std::memory_order_acquire); }
    void SetCancel(bool Value) { FCancel.store(Value, std::memory_order_release); }
    // The flag behind Cancel, for loops that poll a stop flag between steps of one
    // OnCompute (TAnalysis::PullUntilEnd(&CancelFlag())).
    const std::atomic<bool>& CancelFlag() const { return FCancel; }
    TRixProgressThread* LoopThread() const { return FLoopThread; }
    // Class and message of the error that ended the last run; null and empty when none.
    const std::type_info* TerminatingExceptionClass() const { return FTerminatingExceptionClass; }
    const std::string& TerminatingException() const { return FTerminatingException; }
    // The progress window while one is made (ShowDialog with a window factory installed).
    const TProgressWindow* Window() const { return FWindow.get(); }
    TProgressWindow* Window() { return FWindow.get(); }

protected:
    void BeforeDestruction() override;

private:
    friend class TRixProgressThread;
    friend class TProgressDriver;
    void DirectLoop();
    void RunLoop(TRixProgressThread* Worker);
    void TimerTick();
    void FinishStep();
    void WaitForWorker();
    void StopQuietly() noexcept;
    void Fire(TRixProgressEvent Event);

    int FLoops = 1;
    TThreadPriority FThreadPriority = tpNormal;
    TProgressUpdateEvent FOnProgressUpdate;
    TNotifyEvent FOnCompute;
    bool FInternalLoop = true;
    int FMin = 0;
    int FMax = 0;
    int FUpdateInterval = 200;
    bool FInfiniteLoop = false;
    bool FShowDialog = false;
    TRixProgressThread* FLoopThread = nullptr;
    bool FThreadBypass = false;
    TRixExceptionThreadEvent FOnException;
    std::string FThreadName;
    const std::type_info* FTerminatingExceptionClass = nullptr;
    std::string FTerminatingException;
    TNotifyEvent FOnCleanUp, FOnInitialize, FOnProgress, FOnBeforeDestroy;
    bool FFreeOnTerminate = false;

    std::atomic<int> FCounter{0};
    std::atomic<bool> FCancel{true};
    bool FBeingDestroyed = false;
    int FWaits = 0;
    bool FFreePending = false;
    std::unique_ptr<TProgressWindow> FWindow;
    std::unique_ptr<TProgressDriver> FDriver;
};

// Registers TRixProgressDialog for streaming; idempotent.
void ProgressStartup();

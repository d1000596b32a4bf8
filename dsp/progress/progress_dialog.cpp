#include "dsp/progress/progress_dialog.h"

#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <climits>
#include <mutex>

#include "numeric/core/controller.h"
#include "platform/class_registry.h"
#include "platform/user_prompts.h"

namespace {

TProgressWindowFactory& WindowFactory() {
    static TProgressWindowFactory factory;
    return factory;
}

constexpr const char* UnnamedThread = "Korvane Thread (unnamed)";
constexpr auto WaitSleep = std::chrono::milliseconds(20);

// The system keeps 15 bytes of a thread's name; a cut never splits a UTF-8 character.
std::string SystemThreadName(const std::string& Name) {
    if (Name.size() <= 15) return Name;
    size_t n = 15;
    while (n > 0 && (static_cast<unsigned char>(Name[n]) & 0xC0) == 0x80) --n;
    return Name.substr(0, n);
}

// Nice values for the priorities; raising a priority needs a privilege the program
// usually lacks, and then the thread keeps the one it has.
int NiceOf(TThreadPriority Priority) {
    static constexpr int nice[] = {19, 10, 5, 0, -5, -10, -15};
    return nice[std::clamp(static_cast<int>(Priority), 0, 6)];
}

int Clamped(long long Value) { return static_cast<int>(std::clamp<long long>(Value, INT_MIN, INT_MAX)); }

}  // namespace

void SetProgressWindowFactory(TProgressWindowFactory Factory) { WindowFactory() = std::move(Factory); }

// Lives on the GUI thread: owns the progress timer and receives the finish call that
// the worker posts as its last act.
class TProgressDriver : public QObject {
public:
    explicit TProgressDriver(TRixProgressDialog& Dialog) : FDialog(Dialog) {
        // A failing progress handler is shown; nothing may raise into the event loop.
        QObject::connect(&Timer, &QTimer::timeout, &Timer, [this] { ShowErrors([this] { FDialog.TimerTick(); }); });
    }
    QTimer Timer;

    static constexpr QEvent::Type FinishEvent = QEvent::User;

protected:
    // The only event posted to the driver. It carries nothing and is not read here: it
    // was made on the worker, and only the join in FinishStep orders the worker's
    // writes before the reads of this thread.
    void customEvent(QEvent*) override { FDialog.FinishStep(); }

private:
    TRixProgressDialog& FDialog;
};

// ---------------------------------------------------------------------------------
// The worker

void TRixProgressThread::ApplyPriority(TThreadPriority Priority) {
    const int id = FSystemId.load(std::memory_order_acquire);
    if (id != 0) setpriority(PRIO_PROCESS, static_cast<id_t>(id), NiceOf(Priority));  // failure keeps the old one
}

void TRixProgressThread::Execute(TThreadPriority Priority) {
    TRixProgressDialog& d = *FDialog;
    FSystemId.store(static_cast<int>(syscall(SYS_gettid)), std::memory_order_release);
    pthread_setname_np(pthread_self(), SystemThreadName(FName).c_str());  // a debugging aid: errors ignored
    if (Priority != tpNormal) ApplyPriority(Priority);
    try {
        std::exception_ptr failure;
        const bool marked = Controller().MarkThread();
        try {
            d.RunLoop(this);
        } catch (...) {
            failure = std::current_exception();
        }
        // The pool group goes back also when the work failed; a fault of the return is
        // the run's error when the work itself succeeded.
        if (marked) {
            try {
                Controller().UnMarkThread();
            } catch (...) {
                if (!failure) failure = std::current_exception();
            }
        }
        if (failure) std::rethrow_exception(failure);
    } catch (...) {
        // Every error ends the run as its terminating error (none may leave the thread).
        const std::type_info* cls = &typeid(Exception);
        std::string message = "Unknown exception";
        std::unique_ptr<Exception> wrapped;
        const Exception* reported = nullptr;
        try {
            throw;
        } catch (const Exception& e) {
            cls = &typeid(e);
            message = e.Message();
            reported = &e;
        } catch (const std::exception& e) {
            cls = &typeid(e);
            message = e.what();
        } catch (...) {
        }
        if (!reported) {
            wrapped = std::make_unique<Exception>(message);
            reported = wrapped.get();
        }
        d.FTerminatingExceptionClass = cls;
        d.FTerminatingException = message;
        Terminate();
        if (d.FOnException) {
            try {
                d.FOnException(&d, *reported);
            } catch (...) {
                // The handler's own failure cannot be reported on this thread.
            }
        }
    }
    // The last act: the finish step runs on the GUI thread, which joins this thread first.
    QCoreApplication::postEvent(d.FDriver.get(), new QEvent(TProgressDriver::FinishEvent));
}

// ---------------------------------------------------------------------------------
// The dialog

const TClassInfo& TRixProgressDialog::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TRixProgressDialog>(
        "TRixProgressDialog", &TRixComponent::StaticClassInfo(), [](TPropertyBuilder<TRixProgressDialog>& p) {
            p.Integer("Loops", &TRixProgressDialog::Loops, &TRixProgressDialog::SetLoops, 1);
            p.Enumeration("ThreadPriority", &TRixProgressDialog::ThreadPriority,
                          &TRixProgressDialog::SetThreadPriority,
                          {"tpIdle", "tpLowest", "tpLower", "tpNormal", "tpHigher", "tpHighest", "tpTimeCritical"},
                          tpNormal);
            p.Boolean("InternalLoop", &TRixProgressDialog::InternalLoop, &TRixProgressDialog::SetInternalLoop, true);
            // No defaults: both are always written, so that Max, read last, puts back the
            // range that Loops and Min moved while they were read.
            p.Integer("Min", &TRixProgressDialog::Min, &TRixProgressDialog::SetMin);
            p.Integer("Max", &TRixProgressDialog::Max, &TRixProgressDialog::SetMax);
            p.Integer("UpdateInterval", &TRixProgressDialog::UpdateInterval, &TRixProgressDialog::SetUpdateInterval,
                      200);
            p.Boolean("InfiniteLoop", &TRixProgressDialog::InfiniteLoop, &TRixProgressDialog::SetInfiniteLoop, false);
            p.Boolean("ShowDialog", &TRixProgressDialog::ShowDialog, &TRixProgressDialog::SetShowDialog, false);
            p.Boolean("ThreadBypass", &TRixProgressDialog::ThreadBypass, &TRixProgressDialog::SetThreadBypass, false);
            p.String("ThreadName", &TRixProgressDialog::ThreadName, &TRixProgressDialog::SetThreadName);
            p.Boolean("FreeOnTerminate", &TRixProgressDialog::FreeOnTerminate,
                      &TRixProgressDialog::SetFreeOnTerminate, false);
        });
    return info;
}

TRixProgressDialog::TRixProgressDialog(TComponent* AOwner) : TRixComponent(AOwner) {}

TRixProgressDialog::~TRixProgressDialog() {
    StopQuietly();  // reached without BeforeDestruction when not released through delete
    FDriver.reset();
    FWindow.reset();
    if (FOnBeforeDestroy) {
        try {
            FOnBeforeDestroy(this);
        } catch (...) {
        }
    }
}

void TRixProgressDialog::BeforeDestruction() {
    StopQuietly();
    TRixComponent::BeforeDestruction();
}

void TRixProgressDialog::StopQuietly() noexcept {
    FBeingDestroyed = true;  // the finish step of this wait must not free the dialog again
    try {
        Stop();
    } catch (...) {
    }
}

// Max := Min + Value - 1, whose setter keeps Min <= Max and Loops = Max - Min + 1 (fewer
// than one loop moves Min down to Max).
void TRixProgressDialog::SetLoops(int Value) { SetMax(Clamped(static_cast<long long>(FMin) + Value - 1)); }

void TRixProgressDialog::SetMin(int Value) {
    FMin = Value;
    FMax = std::max(FMax, Value);
    FLoops = Clamped(static_cast<long long>(FMax) - FMin + 1);
}

void TRixProgressDialog::SetMax(int Value) {
    FMax = Value;
    FMin = std::min(FMin, Value);
    FLoops = Clamped(static_cast<long long>(FMax) - FMin + 1);
}

void TRixProgressDialog::DefineLoop(int AMin, int AMax) {
    SetMin(AMin);
    SetMax(AMax);
}

void TRixProgressDialog::SetThreadPriority(TThreadPriority Value) {
    FThreadPriority = Value;
    if (FLoopThread) FLoopThread->ApplyPriority(Value);
}

void TRixProgressDialog::SetUpdateInterval(int Value) {
    FUpdateInterval = Value;
    if (FDriver) FDriver->Timer.setInterval(std::max(Value, 0));
}

void TRixProgressDialog::Fire(TRixProgressEvent Event) {
    if (FOnProgressUpdate) FOnProgressUpdate(this, Event);
}

// The loop of both paths; Worker is null on the direct path.
void TRixProgressDialog::RunLoop(TRixProgressThread* Worker) {
    if (!FInternalLoop) {
        if (FOnCompute) FOnCompute(this);
        return;
    }
    while (!Cancel() && !(Worker && Worker->Terminated())) {
        if (FOnCompute) FOnCompute(this);
        const int c = FCounter.load(std::memory_order_relaxed);
        if (FInfiniteLoop || c < FMax) {
            // An endless loop wraps rather than overflowing.
            FCounter.store(static_cast<int>(static_cast<unsigned>(c) + 1u), std::memory_order_release);
        } else {
            if (Worker) Worker->Terminate();
            break;
        }
    }
}

void TRixProgressDialog::Start() {
    if (!Cancel()) return;  // working already
    if (!FThreadBypass && !QCoreApplication::instance())
        throw Exception("TRixProgressDialog.Start: the worker needs a running application");
    FCounter.store(FMin, std::memory_order_release);
    FCancel.store(false, std::memory_order_release);
    if (FThreadBypass) {
        DirectLoop();
        return;
    }
    try {
        if (FShowDialog && !FWindow && WindowFactory()) FWindow = WindowFactory()(*this);
        if (FWindow) FWindow->SetRange(FMin, FMax);
        if (!FDriver) FDriver = std::make_unique<TProgressDriver>(*this);
        FDriver->Timer.setInterval(std::max(FUpdateInterval, 0));
        FDriver->Timer.start();
        Fire(peInit);
        if (FShowDialog && FWindow) FWindow->Open();
        std::string name = FThreadName.empty() ? Name() : FThreadName;
        if (name.empty()) name = UnnamedThread;
        FTerminatingExceptionClass = nullptr;
        FTerminatingException.clear();
        auto worker = std::unique_ptr<TRixProgressThread>(new TRixProgressThread(this, std::move(name)));
        FLoopThread = worker.get();
        worker->FThread = std::thread([t = worker.get(), p = FThreadPriority] { t->Execute(p); });
        worker.release();  // freed by the finish step
    } catch (...) {
        // No worker runs: back to idle before the error passes on.
        FLoopThread = nullptr;
        if (FDriver) FDriver->Timer.stop();
        if (FWindow) FWindow->Close();
        FCancel.store(true, std::memory_order_release);
        throw;
    }
}

void TRixProgressDialog::DirectLoop() {
    try {
        Fire(peInit);
        if (FOnInitialize) FOnInitialize(this);
        RunLoop(nullptr);
    } catch (...) {
        FCancel.store(true, std::memory_order_release);  // idle again, so the next Start runs
        throw;
    }
    FCancel.store(true, std::memory_order_release);
    Fire(peCleanUp);
    if (FOnCleanUp) FOnCleanUp(this);
}

void TRixProgressDialog::TimerTick() {
    if (!FLoopThread) return;
    Fire(peCycle);
    if (FOnProgress) FOnProgress(this);
    if (FShowDialog && FWindow) {
        const int counter = Counter();
        if (FInfiniteLoop) {
            // Counter mod (Loops - 1); a bar of fewer than two loops has no such step and
            // keeps its position.
            FWindow->SetRange(FMin, FMax);
            if (FLoops >= 2) FWindow->SetPosition(Clamped(counter % (static_cast<long long>(FLoops) - 1)));
        } else {
            FWindow->SetPosition(counter);
        }
    }
}

void TRixProgressDialog::FinishStep() {
    TRixProgressThread* worker = FLoopThread;
    if (!worker) return;
    worker->FThread.join();  // the worker posted this call as its last act
    FDriver->Timer.stop();
    if (FShowDialog && FWindow) FWindow->Close();
    FCancel.store(true, std::memory_order_release);
    FLoopThread = nullptr;
    ShowErrors([&] {
        Fire(peCleanUp);
        if (FOnCleanUp) FOnCleanUp(worker);
    });
    delete worker;
    // A dialog that is being destroyed (and waits here in Stop) does not free itself;
    // one that a wait is watching is freed when the wait ends.
    if (FFreeOnTerminate && !FBeingDestroyed && !Destroying()) {
        if (FWaits > 0)
            FFreePending = true;
        else
            delete this;
    }
}

void TRixProgressDialog::WaitForWorker() {
    ++FWaits;
    while (FLoopThread) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (FLoopThread) std::this_thread::sleep_for(WaitSleep);
    }
    if (--FWaits == 0 && FFreePending && !FBeingDestroyed) delete this;
}

void TRixProgressDialog::Stop() {
    FCancel.store(true, std::memory_order_release);
    if (FLoopThread && !FLoopThread->Terminated()) {
        FLoopThread->Terminate();
    }
    WaitForWorker();
}

void TRixProgressDialog::Terminate() {
    if (FLoopThread) FLoopThread->Terminate();
    FCancel.store(true, std::memory_order_release);
}

void TRixProgressDialog::WaitToFinish() { WaitForWorker(); }

void ProgressStartup() {
    static std::once_flag once;
    std::call_once(once, [] { RegisterClass<TRixProgressDialog>(); });
}

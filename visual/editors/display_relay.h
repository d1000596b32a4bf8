// Carries a component's display event to its editor form on the GUI thread, at most at the
// rate the screen shows frames. The event fires inside the component's update, on whichever
// thread runs it (a worker may pull an analyser whose editor is open), while the form's
// controls may only be touched on the GUI thread; and a live analysis may update far more
// often than a screen can show, so refreshing the form on every update would cost more
// than the analysis itself.
//
// An update marks the form's display out of date and posts one refresh to the form's
// thread; further updates post nothing until that refresh has run. A refresh runs no sooner
// than one frame (of the screen the form shows on) after the one before, nor sooner than
// twenty times as long as that one took (with the painting that followed it, which the form
// reports): the refreshes take at most a twentieth of the time, however slow or busy the
// machine and however much changed. One that comes sooner is held back until then, so
// after the last update of a run the form shows the latest state.
#pragma once

#include <QObject>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/persistent.h"

class QTimer;

class TDisplayRelay {
public:
    // Refresh runs on Target's thread; Target must outlive the relay or Detach it first.
    // The relay is made on Target's thread.
    TDisplayRelay(QObject* Target, std::function<void()> Refresh);
    ~TDisplayRelay();
    TDisplayRelay(const TDisplayRelay&) = delete;
    TDisplayRelay& operator=(const TDisplayRelay&) = delete;

    // The handler to install as the component's display event; it holds only the shared
    // state, so it may outlive the relay and then does nothing.
    TNotifyEvent Hook() const;
    // From here on the hook posts nothing; refreshes already posted are dropped.
    void Detach();

    // On Target's thread: True from an update until the refresh it asked for has run.
    bool Pending() const;
    // On Target's thread: the least time between two refreshes. By default (a negative
    // value) one frame of the screen Target's window shows on (60 per second when that is
    // unknown), or twenty times the last refresh's length when that is longer.
    void SetMinimumInterval(std::chrono::microseconds Value);
    // On Target's thread: the time the painting after the last refresh took, counted with
    // the refresh; further paintings before the next refresh are not the refresh's.
    void AddPaintingTime(std::chrono::steady_clock::duration Value);

private:
    using TClock = std::chrono::steady_clock;
    struct TState {
        std::mutex Lock;
        QObject* Target = nullptr;  // null once detached
        std::function<void()> Refresh;
        bool Pending = false;
        uint64_t Generation = 0;  // a refresh posted before a detach finds it changed
        // Used on Target's thread only.
        QTimer* Timer = nullptr;
        bool Refreshed = false;
        TClock::time_point LastRefresh;
        TClock::duration LastCost{};  // the last refresh and the painting after it
        bool AwaitingPainting = false;
        std::chrono::microseconds MinimumInterval{-1};
    };
    static void Post(const std::shared_ptr<TState>& State);
    static void Schedule(const std::shared_ptr<TState>& State);
    static void Run(const std::shared_ptr<TState>& State);
    static TClock::duration Interval(const TState& State);
    std::shared_ptr<TState> FState;
    std::unique_ptr<QTimer> FTimer;
};

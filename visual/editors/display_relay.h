// Carries a component's display event to its editor form on the GUI thread. The event
// fires inside the component's update, on whichever thread runs it (a worker may pull an
// analyser whose editor is open), while the form's controls may only be touched on the
// GUI thread. The relay posts one refresh to the form's thread and posts no other until
// that one has run, so a burst of updates repaints once per turn of the event loop.
#pragma once

#include <QObject>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/persistent.h"

class TDisplayRelay {
public:
    // Refresh runs on Target's thread; Target must outlive the relay or Detach it first.
    TDisplayRelay(QObject* Target, std::function<void()> Refresh);
    ~TDisplayRelay();
    TDisplayRelay(const TDisplayRelay&) = delete;
    TDisplayRelay& operator=(const TDisplayRelay&) = delete;

    // The handler to install as the component's display event; it holds only the shared
    // state, so it may outlive the relay and then does nothing.
    TNotifyEvent Hook() const;
    // From here on the hook posts nothing; refreshes already posted are dropped.
    void Detach();

private:
    struct TState {
        std::mutex Lock;
        QObject* Target = nullptr;  // null once detached
        std::function<void()> Refresh;
        std::atomic<bool> Pending{false};
        uint64_t Generation = 0;  // a refresh posted before a detach finds it changed
    };
    static void Post(const std::shared_ptr<TState>& State);
    std::shared_ptr<TState> FState;
};

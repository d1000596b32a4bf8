#include "visual/chart/action_updates.h"

#include <algorithm>
#include <vector>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include "platform/user_prompts.h"

namespace action_updates {

// The live actions (GUI thread only), in the order they were made.
std::vector<TIdleAction*>& LiveActions() {
    static std::vector<TIdleAction*> actions;
    return actions;
}

// Whether the loop woke (or a pass was asked for) since the last pass.
bool Pending = false;
bool Running = false;
QPointer<QAbstractEventDispatcher> Hooked;

// Follows the dispatcher of the application's thread: a wake marks a pass as due, and the
// moment before the loop waits again runs it.
void Hook() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) return;
    QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance(app->thread());
    if (!d || d == Hooked) return;
    Hooked = d;
    QObject::connect(d, &QAbstractEventDispatcher::awake, d, [] { Pending = true; });
    QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, d, [] {
        if (Pending) UpdateIdleActions();
    });
}

}  // namespace action_updates

TIdleAction::TIdleAction(const QString& Text, QObject* Parent) : QAction(Text, Parent) {
    action_updates::Hook();
    action_updates::LiveActions().push_back(this);
    connect(this, &QAction::triggered, [] { RequestIdleActionUpdate(); });
}

TIdleAction::~TIdleAction() {
    auto& live = action_updates::LiveActions();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void TIdleAction::Update() {
    ShowErrors([this] {
        if (OnUpdate)
            OnUpdate(this);
        else
            UpdateTarget();
    });
}

void UpdateIdleActions() {
    // A step may make or free actions (a form closing): walk a copy and skip the freed.
    if (action_updates::Running) return;
    action_updates::Running = true;
    action_updates::Pending = false;
    std::vector<QPointer<TIdleAction>> actions;
    for (TIdleAction* a : action_updates::LiveActions()) actions.emplace_back(a);
    for (const QPointer<TIdleAction>& a : actions)
        if (a) a->Update();
    action_updates::Running = false;
}

void RequestIdleActionUpdate() {
    action_updates::Hook();
    action_updates::Pending = true;
}

// A control whose change takes effect when the user is done with it: when it loses the
// keyboard focus to another control of the window, or when Enter is pressed in it. Opening
// a list's popup and switching to another window do not count as leaving.
#pragma once

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QObject>
#include <QWidget>
#include <functional>
#include <utility>

namespace leave_or_enter {

class TLeaveOrEnter : public QObject {
public:
    TLeaveOrEnter(QWidget* Control, std::function<void()> Action) : QObject(Control), FAction(std::move(Action)) {
        Control->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(Event)->reason();
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) FAction();
        } else if (Event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(Event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) FAction();
        }
        return QObject::eventFilter(Watched, Event);
    }

private:
    std::function<void()> FAction;
};

// Runs Action whenever the user is done with Control; the filter lives with Control.
inline void OnLeaveOrEnter(QWidget* Control, std::function<void()> Action) {
    new TLeaveOrEnter(Control, std::move(Action));
}

}  // namespace leave_or_enter

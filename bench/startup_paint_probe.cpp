// Linked into the start-up benchmark's builds of a program's own main(): tells the benchmark
// when the splash window and the main window have first been painted, without touching the
// program. It starts with the application object (a start-up function of Qt's), watches
// every event on the way to the program's windows and, where the environment variable
// WAVEMIRE_PAINT_REPORT_FD names an open descriptor, writes one line per window:
//     splash <CLOCK_MONOTONIC ns>
//     main <CLOCK_MONOTONIC ns>
// The time is taken when the first paint pass of that window has ended: the pass that
// rendered it into its backing store and flushed it (on the offscreen platform, the
// window's image). After the main window's line the process ends at once (no close, no
// settings written), so every run of the benchmark starts from the same files.
//
// A paint pass starts with one of three deliveries: the window's exposure (QExpose on its
// platform window), a deferred update (UpdateRequest on the top-level widget) or a paint sent
// straight to the top-level widget (repaint()). The probe delivers that event itself, inside
// its filter, so that it sees the pass end; every Paint to a widget of the window within the
// pass marks the window painted.
#include <QApplication>
#include <QCoreApplication>
#include <QMainWindow>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <unistd.h>

namespace {

constexpr const char* ReportVariable = "WAVEMIRE_PAINT_REPORT_FD";
constexpr const char* SplashName = "SplashForm";

long long MonotonicNs() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

class TPaintProbe : public QObject {
public:
    explicit TPaintProbe(int Fd) : QObject(qApp), FFd(Fd) {}

protected:
    bool eventFilter(QObject* Target, QEvent* Event) override {
        const QEvent::Type type = Event->type();
        if (type != QEvent::Expose && type != QEvent::UpdateRequest && type != QEvent::Paint) return false;
        // The event being delivered again from below passes untouched.
        if (Event == FRedelivering) return false;
        QWidget* top = TopLevelOf(Target);
        const char* name = top ? WatchedName(top) : nullptr;
        if (!name) return false;
        if (FPassTop) {
            // Inside a pass: a paint of the same window marks it painted.
            if (type == QEvent::Paint && top == FPassTop) FPassPainted = true;
            return false;
        }
        // Only the top-level widget itself starts a pass with a paint; a child's own repaint
        // is not the window's first paint.
        if (type == QEvent::Paint && Target != top) return false;
        FPassTop = top;
        FPassPainted = type == QEvent::Paint;
        QEvent* outer = FRedelivering;
        FRedelivering = Event;
        QCoreApplication::sendEvent(Target, Event);
        FRedelivering = outer;
        const bool painted = FPassPainted;
        FPassTop = nullptr;
        if (painted) Report(name);
        return true;
    }

private:
    // The top-level widget an event's receiver belongs to (a widget, or a window's platform
    // window); null for anything else.
    static QWidget* TopLevelOf(QObject* Target) {
        if (Target->isWidgetType()) return static_cast<QWidget*>(Target)->window();
        if (!Target->isWindowType()) return nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowHandle() == Target) return w;
        return nullptr;
    }

    // "splash" or "main" for the windows the benchmark times; null for others and for a
    // window already reported.
    const char* WatchedName(QWidget* Top) const {
        if (Top->objectName() == QLatin1String(SplashName)) return FSplashDone ? nullptr : "splash";
        if (qobject_cast<QMainWindow*>(Top)) return "main";
        return nullptr;
    }

    void Report(const char* Name) {
        const std::string line = std::string(Name) + " " + std::to_string(MonotonicNs()) + "\n";
        if (::write(FFd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) std::_Exit(3);
        if (Name[0] == 's') {
            FSplashDone = true;
            return;
        }
        ::close(FFd);
        std::_Exit(0);
    }

    int FFd;
    bool FSplashDone = false;
    QWidget* FPassTop = nullptr;
    bool FPassPainted = false;
    QEvent* FRedelivering = nullptr;
};

void InstallPaintProbe() {
    const char* fd = std::getenv(ReportVariable);
    if (!fd || !*fd) return;
    qApp->installEventFilter(new TPaintProbe(std::atoi(fd)));
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallPaintProbe)

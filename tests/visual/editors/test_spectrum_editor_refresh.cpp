// How the spectrum editor follows a running analysis: updates that come faster than it
// refreshes are shown together, the latest update is shown once the updates stop, and a
// refresh repaints only the values that changed.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <chrono>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "../controls/picture_support.h"
#include "dsp/pipeline/signal.h"
#include "dsp/spectrum/peaks.h"
#include "dsp/spectrum/spectrum_stats.h"
#include "spectrum_editor_fixture.h"

namespace {
namespace test_spectrum_editor_refresh {

class EditorRefreshTest : public SpectrumEditorTest {
protected:
    // Frames of a tone and a weaker one whose phase moves from frame to frame, so the
    // measured values change with every update.
    void SetUp() override {
        SpectrumEditorTest::SetUp();
        for (int f = 0; f < 4; ++f) {
            Frames[f].Size(1024, false);
            for (int i = 0; i < 1024; ++i)
                Frames[f][i] = static_cast<TSample>(std::sin(0.3 * i) + 0.02 * std::sin(0.71 * i + f) + 0.01 * std::cos(1.9 * i));
        }
        In.SetData(&Frames[0]);
        In.SetSamplingFrequency(8000);
        Analyzer->SetInput(&In);
        Analyzer->Stats().SetAveraging(avLinearInf);
        Analyzer->Peaks().SetTraceMethod(ptLargest);
        Analyzer->Peaks().SetLargestCount(3);
        Analyzer->Bands().AddTemplate("Bands");
        AddBand(*Analyzer, 0, 0, 500, 500);
        AddBand(*Analyzer, 300, 400, 1500, 1600);
        AddBand(*Analyzer, 1000, 1000, 4000, 4000);
    }
    // The analyser's update over frame Frame (of four).
    void Update(int Frame) {
        In.SetData(&Frames[Frame % 4]);
        Analyzer->Update();
    }
    // Turns the event loop until the form shows the last update and has painted it.
    static void Idle(TSpectrumAnaForm& Form) {
        const QDeadlineTimer deadline(10000);
        while (Form.DisplayPending() && !deadline.hasExpired()) QTest::qWait(1);
        ASSERT_FALSE(Form.DisplayPending()) << "the last update was never shown";
        QApplication::sendPostedEvents();
        QApplication::processEvents();
    }
    TSignal In{nullptr};
    TVec Frames[4];
};

// What a page shows, control by control: texts, marks, choices and list rows.
std::vector<std::string> Shown(QWidget& Page) {
    std::vector<std::string> shown;
    for (QWidget* w : Page.findChildren<QWidget*>()) {
        const std::string name = w->metaObject()->className();
        if (auto* label = qobject_cast<QLabel*>(w)) shown.push_back(name + " " + label->text().toStdString());
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            shown.push_back(name + " " + button->text().toStdString() + (button->isChecked() ? " [x]" : " [ ]"));
        if (auto* edit = qobject_cast<QLineEdit*>(w)) shown.push_back(name + " " + edit->text().toStdString());
        if (auto* list = qobject_cast<QComboBox*>(w))
            shown.push_back(name + " " + std::to_string(list->currentIndex()) + " of " + std::to_string(list->count()));
        if (auto* tree = qobject_cast<QTreeWidget*>(w))
            for (int i = 0; i < tree->topLevelItemCount(); ++i) {
                const QTreeWidgetItem* item = tree->topLevelItem(i);
                std::string row = name + " row";
                for (int c = 0; c < item->columnCount(); ++c) row += " | " + item->text(c).toStdString();
                shown.push_back(row + (item->checkState(0) == Qt::Checked ? " [x]" : " [ ]"));
            }
    }
    return shown;
}

// After a burst of updates and a pass of the event loop every page shows what an editor
// opened on the final state shows.
TEST_F(EditorRefreshTest, AfterABurstEveryPageShowsTheLatestUpdate) {
    TSpectrumAnaForm& f = Open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    f.Pages()->setCurrentWidget(f.BandPages().InfoPage());
    for (int i = 0; i < 7; ++i) Click(f.BandPages().StatBox(i));
    for (int i = 0; i < 40; ++i) {
        Update(i);
        QApplication::processEvents();
    }
    Idle(f);

    TSpectrumAnaForm fresh;
    for (int i = 0; i < 7; ++i) fresh.BandPages().StatBox(i)->setChecked(true);
    fresh.UpdateEditor(Analyzer, false);
    ASSERT_EQ(f.Pages()->count(), fresh.Pages()->count());
    for (int page = 0; page < f.Pages()->count(); ++page) {
        const std::vector<std::string> shown = Shown(*f.Pages()->widget(page)),
                                       expected = Shown(*fresh.Pages()->widget(page));
        ASSERT_EQ(shown.size(), expected.size());
        for (size_t i = 0; i < shown.size(); ++i)
            EXPECT_EQ(shown[i], expected[i]) << "on " << f.Pages()->tabText(page).toStdString();
    }
    EXPECT_EQ(f.BandPages().InfoLabel(7)->text(), "Averages made: 40");
    // Values shown in place are never cut short.
    Picture(f, "spectrum_editor_live_info");
    for (int i = 0; i < 8; ++i)
        EXPECT_GE(f.BandPages().InfoLabel(i)->width(), f.BandPages().InfoLabel(i)->sizeHint().width()) << "line " << i;
    for (int i = 0; i < 7; ++i)
        EXPECT_GE(f.BandPages().StatBox(i)->width(), f.BandPages().StatBox(i)->sizeHint().width()) << "box " << i;
}

// Updates that come within the least time between two refreshes are shown together when it
// has passed: the first at once, the rest in one refresh.
TEST_F(EditorRefreshTest, UpdatesWithinTheIntervalAreShownTogether) {
    TSpectrumAnaForm& f = Open();
    f.SetDisplayInterval(std::chrono::hours(1));
    QLabel* averages = f.BandPages().InfoLabel(7);
    Update(0);
    QApplication::processEvents();
    EXPECT_EQ(averages->text(), "Averages made: 1");
    EXPECT_FALSE(f.DisplayPending());
    for (int i = 1; i < 6; ++i) {
        Update(i);
        QApplication::processEvents();
    }
    EXPECT_EQ(averages->text(), "Averages made: 1") << "refreshed within the interval";
    EXPECT_TRUE(f.DisplayPending());
    f.SetDisplayInterval(std::chrono::microseconds(0));
    QApplication::processEvents();
    EXPECT_EQ(averages->text(), "Averages made: 6");
    EXPECT_EQ(f.AveragesMadeLabel->text(), "Averages made: 6");
    EXPECT_FALSE(f.DisplayPending());
}

// A refresh in which only the count of averages changed repaints that count and nothing
// else of the page, and lays out nothing.
TEST_F(EditorRefreshTest, ARefreshRepaintsOnlyWhatChanged) {
    TSpectrumAnaForm& f = Open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    f.Pages()->setCurrentWidget(f.BandPages().InfoPage());
    // The first updates shown may size the count's label once.
    for (int i = 0; i < 3; ++i) {
        Update(0);
        Idle(f);
    }

    struct TEvents : QObject {
        std::map<QObject*, int> Paints, Layouts;
        bool eventFilter(QObject* Watched, QEvent* Event) override {
            if (Event->type() == QEvent::Paint) ++Paints[Watched];
            if (Event->type() == QEvent::LayoutRequest) ++Layouts[Watched];
            return false;
        }
    } events;
    qApp->installEventFilter(&events);
    Update(0);
    Idle(f);
    qApp->removeEventFilter(&events);

    TBandPages& pages = f.BandPages();
    EXPECT_EQ(pages.InfoLabel(7)->text(), "Averages made: 4");
    EXPECT_GE(events.Paints[pages.InfoLabel(7)], 1) << "the new count was not painted";
    for (int i = 0; i < 7; ++i) EXPECT_EQ(events.Paints[pages.InfoLabel(i)], 0) << "info line " << i;
    for (int i = 0; i < 7; ++i) EXPECT_EQ(events.Paints[pages.StatBox(i)], 0) << "statistics box " << i;
    EXPECT_EQ(events.Layouts[f.Pages()], 0) << "the pages were laid out again";
    EXPECT_EQ(events.Layouts[&f], 0) << "the window was laid out again";
}

}  // namespace test_spectrum_editor_refresh
}  // namespace

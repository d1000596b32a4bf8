#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPaintDevice>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QTest>
#include <QTimer>
#include <functional>

#include "visual/chart/chart.h"
#include "visual/chart/chart_editor.h"

namespace {
namespace test_chart_modal {

// While a modal loop runs, hands its dialog (once up and of type D) to Step until Step
// answers true, then closes it. Gives up after about 10 s, closing whatever modal window is
// up, so a test cannot hang. Returns whether Step finished.
template <class D>
bool WhileModal(const std::function<void()>& Open, const std::function<bool(D&)>& Step) {
    bool finished = false;
    int tries = 0;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        D* dialog = dynamic_cast<D*>(modal);
        if (dialog && Step(*dialog)) {
            finished = true;
            timer.stop();
            dialog->reject();
        } else if (++tries > 1000) {
            timer.stop();
            if (auto* d = dynamic_cast<QDialog*>(modal)) d->reject();
        }
    });
    timer.start();
    Open();
    timer.stop();
    return finished;
}

TEST(ChartModal, EditorExecuteShowsItsTitleAndWritesChangesAtOnce) {
    TChart chart(nullptr);
    chart.Title().SetText("Before");
    TChartEditor editor(nullptr);
    editor.SetTitle("Editing the overview");
    // Without a chart there is nothing to show: no modal loop starts.
    editor.Execute();
    editor.SetChart(&chart);
    QString caption;
    const bool done = WhileModal<TChartEditorDialog>([&] { editor.Execute(); }, [&](TChartEditorDialog& d) {
        caption = d.windowTitle();
        auto* title = d.findChild<QLineEdit*>("ChartTitle");
        if (!title) return false;
        title->selectAll();
        QTest::keyClicks(title, "After");
        return true;
    });
    EXPECT_TRUE(done);
    EXPECT_EQ(caption, "Editing the overview");
    EXPECT_EQ(chart.Title().Text(), "After");
}

TEST(ChartModal, EditorLetsGoOfAChartFreedBesideIt) {
    // On one form or on two: freeing the chart tells the editor, whose Execute then does
    // nothing.
    TComponent form(nullptr), otherForm(nullptr);
    auto* editor = new TChartEditor(&form);
    for (TComponent* owner : {&form, &otherForm}) {
        auto* chart = new TChart(owner);
        editor->SetChart(chart);
        delete chart;
        EXPECT_EQ(editor->Chart(), nullptr);
    }
    bool opened = false;
    WhileModal<TChartEditorDialog>([&] { editor->Execute(); }, [&](TChartEditorDialog&) { return opened = true; });
    EXPECT_FALSE(opened);
}

TEST(ChartModal, EditActionOpensTheEditorOnItsChart) {
    TChart chart(nullptr);
    chart.Title().SetText("Overview");
    TChartActionEdit action;
    action.SetChart(&chart);
    QString shown;
    const bool done = WhileModal<TChartEditorDialog>([&] { action.trigger(); }, [&](TChartEditorDialog& d) {
        if (auto* title = d.findChild<QLineEdit*>("ChartTitle")) shown = title->text();
        return true;
    });
    EXPECT_TRUE(done);
    EXPECT_EQ(shown, "Overview");
}

TEST(ChartModal, PrintActionPreviewsTheChartOnAPrinter) {
    TChart chart(nullptr);
    chart.SetBounds(320, 200);
    TLineSeries s(nullptr);
    s.SetParentChart(&chart);
    s.AddXY(0, 0), s.AddXY(1, 1);
    int printed = 0;
    chart.OnAfterDraw = [&](TObject*) {
        if (chart.Canvas()->device()->devType() == QInternal::Printer) ++printed;
    };
    TChartActionPrint action;
    action.SetChart(&chart);
    const bool done = WhileModal<QPrintPreviewDialog>([&] { action.trigger(); },
                                                      [&](QPrintPreviewDialog&) { return printed > 0; });
    EXPECT_TRUE(done);
    EXPECT_GT(printed, 0);
    s.SetParentChart(nullptr);
}

}  // namespace test_chart_modal
}  // namespace

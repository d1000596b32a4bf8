/*
 * Drives the chart editor, the pen dialog and the chart actions as a user would, finding each
 * control by its object name and reading the outcome back from the chart or the pen. Edits made in
 * the dialogs reach the edited object directly, so there is no apply step between typing and
 * checking. Editor forms are registered outside any one dialog, so a test that registers a form
 * has to remove it again before other tests run.
 */
#include <gtest/gtest.h>

#include <memory>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QFile>

#include "tests/visual/chart/chart_test_support.h"
#include "visual/chart/chart.h"
#include "visual/chart/chart_editor.h"
#include "visual/chart/chart_tools.h"

namespace {
namespace test_chart_editor {

using chart_test_support::Find;

// setText alone emits neither returnPressed nor editingFinished; the Return key supplies the
// signal that ends an entry.
void Type(QLineEdit* Edit, const QString& Text) {
    Edit->setText(Text);
    QTest::keyClick(Edit, Qt::Key_Return);
}

TEST(ChartEditor, SetsAxisLimitsAndIgnoresUnreadableNumbers) {
    TChart chart(nullptr);
    TChartEditorDialog dialog(chart, "Editing Chart");
    // The axis enum value doubles as the row number, so the combo box must list the axes in enum
    // order.
    Find<QComboBox>(dialog, "AxisChoice")->setCurrentIndex(akBottom);
    Type(Find<QLineEdit>(dialog, "AxisMinimum"), "2");
    Type(Find<QLineEdit>(dialog, "AxisMaximum"), "8.5");
    EXPECT_EQ(chart.BottomAxis().Minimum(), 2);
    EXPECT_EQ(chart.BottomAxis().Maximum(), 8.5);
    EXPECT_FALSE(chart.BottomAxis().Automatic());
    EXPECT_TRUE(chart.LeftAxis().Automatic());
    // Text that is no number leaves the last good limit, 8.5, in place.
    Type(Find<QLineEdit>(dialog, "AxisMaximum"), "eight");
    EXPECT_EQ(chart.BottomAxis().Maximum(), 8.5);
    Find<QComboBox>(dialog, "AxisChoice")->setCurrentIndex(akLeft);
    // An exact comparison: switching the axis must reload the field, with enough digits to read
    // back the same double.
    EXPECT_EQ(Find<QLineEdit>(dialog, "AxisMinimum")->text().toDouble(), chart.LeftAxis().Minimum());
}

// The forms are a category of the class registry: names ignore case, a second
// registration of a name replaces the first, and a removed name makes nothing.
TEST(ChartEditor, FormsAreFoundIgnoringCaseAndReplacedByName) {
    TChart chart(nullptr);
    RegisterChartEditorForm("TFormCaseEditor", [](QWidget* Parent, TComponent*) -> QWidget* {
        return new QLabel("first", Parent);
    });
    RegisterChartEditorForm("tformcaseeditor", [](QWidget* Parent, TComponent*) -> QWidget* {
        return new QLabel("second", Parent);
    });
    std::unique_ptr<QWidget> form(CreateChartEditorForm("TFORMCASEEDITOR", nullptr, &chart));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(static_cast<QLabel*>(form.get())->text(), "second");
    EXPECT_EQ(form->property("Tag").value<void*>(), static_cast<void*>(&chart));
    // One removal clears the name whatever its case; the replaced first form must not come back.
    UnRegisterChartEditorForm("TFormCaseEditor");
    EXPECT_EQ(CreateChartEditorForm("tformcaseeditor", nullptr, &chart), nullptr);
    EXPECT_EQ(CreateChartEditorForm("", nullptr, &chart), nullptr);
}

TEST(ChartEditor, AddsAToolByDescriptionAndHostsItsRegisteredForm) {
    TChart chart(nullptr);
    TComponent* seen = nullptr;
    // The lambda keeps a reference to seen, so the registration must end before this test returns.
    RegisterChartEditorForm("TColorBandToolEditor", [&seen](QWidget* Parent, TComponent* Tag) -> QWidget* {
        seen = Tag;
        return new QLabel("band editor", Parent);
    });
    TChartEditorDialog dialog(chart, "Editing Chart");
    // Counted first so that the test does not depend on how many pages the dialog starts with; the
    // new page then has the index pages.
    const int pages = dialog.Pages()->count();
    Find<QComboBox>(dialog, "ToolGallery")->setCurrentText("Color Band");
    QTest::mouseClick(Find<QPushButton>(dialog, "ToolAdd"), Qt::LeftButton);
    ASSERT_EQ(chart.ToolCount(), 1);
    auto* band = dynamic_cast<TColorBandTool*>(chart.Tools(0));
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->Axis(), &chart.BottomAxis());
    EXPECT_EQ(seen, band);
    ASSERT_EQ(dialog.Pages()->count(), pages + 1);
    QWidget* page = dialog.Pages()->widget(pages);
    EXPECT_EQ(page->property("Tag").value<void*>(), static_cast<void*>(band));
    // A new editor on the same chart hosts the form again.
    TChartEditorDialog again(chart, "Editing Chart");
    EXPECT_EQ(again.Pages()->count(), pages + 1);
    UnRegisterChartEditorForm("TColorBandToolEditor");
    // A class without a registered form gets no page.
    Find<QComboBox>(dialog, "ToolGallery")->setCurrentText("Color Line");
    QTest::mouseClick(Find<QPushButton>(dialog, "ToolAdd"), Qt::LeftButton);
    EXPECT_EQ(chart.ToolCount(), 2);
    // Two tools now, yet one extra page: the band's, which stays after its form is unregistered.
    EXPECT_EQ(dialog.Pages()->count(), pages + 1);
}

TEST(ChartEditor, PenDialogNamesItsControlsAndCancelRestores) {
    TChartPen pen(clRed);
    TPenDialog dialog(pen);
    for (const char* name : {"OKButton", "CancelButton", "ColorLabel", "ColorSwatch", "ColorButton"})
        EXPECT_NE(dialog.findChild<QWidget*>(name), nullptr) << name;
    EXPECT_EQ(Find<QPushButton>(dialog, "OKButton")->text(), "OK");
    EXPECT_EQ(Find<QLabel>(dialog, "ColorLabel")->text(), "Line color: ");
    EXPECT_EQ(Find<QPushButton>(dialog, "ColorButton")->text(), "&Color...");
    // The style reaches the pen at once, before OK, so Cancel has to put back the old one.
    Find<QComboBox>(dialog, "PenStyle")->setCurrentIndex(psDot);
    EXPECT_EQ(pen.Style(), psDot);
    QTest::mouseClick(Find<QPushButton>(dialog, "CancelButton"), Qt::LeftButton);
    EXPECT_EQ(pen.Style(), psSolid);
    EXPECT_EQ(pen.Color(), clRed);
}

TEST(ChartEditor, ActionsFindTheirChart) {
    TChart chart(nullptr);
    // Declared after the chart so that it is destroyed first; a parent widget destroyed earlier
    // would delete this stack object.
    QWidget child(chart.Widget());
    EXPECT_EQ(TChart::FromWidget(&child), &chart);
    QWidget stray;
    EXPECT_EQ(TChart::FromWidget(&stray), nullptr);
    QTemporaryDir dir;
    const std::string name = dir.path().toStdString() + "/saved.svg";
    TChartActionSave save;
    save.SetChart(&chart);
    save.AskFileName = [&name] { return name; };
    chart.SetBounds(200, 100);
    save.trigger();
    EXPECT_TRUE(QFile::exists(QString::fromStdString(name)));
    EXPECT_EQ(save.TargetChart(), &chart);
    TChartActionSave unbound;
    int asked = 0;
    // Counts the call through the comma operator, then answers with an empty name.
    unbound.AskFileName = [&asked] { return ++asked, std::string(); };
    unbound.trigger();  // no chart has the focus: nothing to do
    EXPECT_EQ(asked, 0);
}

}  // namespace test_chart_editor
}  // namespace

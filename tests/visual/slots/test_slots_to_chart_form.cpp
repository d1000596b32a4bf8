/*
 * Drives the slot selection dialog as a user would, with key presses and mouse clicks, and checks
 * its texts, its check marks and the result of Execute. Execute blocks while the modal dialog is
 * open, so the user's actions are queued before the call and have to end with a click on a button
 * that closes it. Rows and their marks are filled in beforehand and read back by row position.
 */
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "tests/visual/controls/picture_support.h"
#include "visual/slots/slots_to_chart_form.h"

namespace {
namespace test_slots_to_chart_form {

// The rows a display form offers: (slot index, title, file name).
struct TRow {
    // Not the same as the row's position: the second row carries slot 3.
    int Slot;
    const char* Title;
    const char* File;
};
const TRow Offered[] = {{0, "Left", "/data/take 1.wav"}, {3, "Right", "/data/take 2.wav"}, {7, "Probe", "/data/probe.dat"}};

// Checked needs an entry for each offered row, since it is indexed without a bounds check.
void Fill(TSlotsToChartForm& Form, const std::vector<bool>& Checked) {
    Form.ListView->clear();
    for (size_t i = 0; i < std::size(Offered); ++i)
        Form.AddSlotRow(Offered[i].Slot, Offered[i].Title, Offered[i].File, Checked[i]);
}

// Toggles a row's check mark as a user does: selects it and presses space.
void Tick(TSlotsToChartForm& Form, int Row) {
    Form.ListView->setCurrentItem(Form.ListView->topLevelItem(Row));
    QTest::keyClick(Form.ListView, Qt::Key_Space);
}

// Runs Execute with Act done by a user once the modal form is up.
bool ExecuteWith(TSlotsToChartForm& Form, const std::function<void()>& Act) {
    // A zero timer fires only once an event loop runs, here the one inside Execute, so Act finds
    // the form visible. The lambda holds Act by reference, which works because Act outlives the
    // Execute call.
    QTimer::singleShot(0, &Form, [&] {
        EXPECT_TRUE(Form.isVisible());
        Act();
    });
    return Form.Execute();
}

std::vector<bool> Marks(const TSlotsToChartForm& Form) {
    std::vector<bool> marks;
    for (int i = 0; i < Form.ListView->topLevelItemCount(); ++i) marks.push_back(Form.RowChecked(i));
    return marks;
}

TEST(SlotsToChartForm, ShowsTheOfferedSlotsInColumns) {
    TSlotsToChartForm form;
    EXPECT_EQ(form.windowTitle(), "Select slots to display in the chart");
    EXPECT_EQ(form.LegendBox->text(), "Legend is visible");
    EXPECT_EQ(form.PairedColorsBox->text(), "Get series colors from paired chart");
    EXPECT_EQ(form.OkButton->text(), "OK");
    EXPECT_EQ(form.CloseButton->text(), "Close");
    Fill(form, {true, false, true});
    const QTreeWidgetItem* header = form.ListView->headerItem();
    EXPECT_EQ(header->text(0), "Slot");
    EXPECT_EQ(header->text(1), "Title");
    EXPECT_EQ(header->text(2), "FileName");
    const QTreeWidgetItem* row = form.ListView->topLevelItem(1);
    EXPECT_EQ(row->text(0), "3");
    EXPECT_EQ(row->text(1), "Right");
    EXPECT_EQ(row->text(2), "/data/take 2.wav");
    EXPECT_EQ(Marks(form), (std::vector<bool>{true, false, true}));
    // Double-clicking a row changes nothing.
    const QRect rect = form.ListView->visualItemRect(form.ListView->topLevelItem(0));
    form.show();
    // visualItemRect gives viewport coordinates, so the double click goes to the viewport and not
    // to the tree itself.
    QTest::mouseDClick(form.ListView->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(Marks(form), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(form.ListView->findChild<QLineEdit*>(), nullptr);  // no editor opened
    form.LegendBox->setChecked(true);
    form.resize(form.sizeHint().expandedTo(QSize(480, 240)));
    form.ListView->header()->resizeSections(QHeaderView::ResizeToContents);
    Picture(form, "slots_to_chart_form");
    form.hide();
}

TEST(SlotsToChartForm, CloseReturnsFalseAndOkReturnsTheMarksInFillOrder) {
    TSlotsToChartForm form;
    Fill(form, {false, true, false});
    EXPECT_FALSE(ExecuteWith(form, [&] {
        Tick(form, 0);
        Tick(form, 2);
        QTest::mouseClick(form.CloseButton, Qt::LeftButton);
    }));
    EXPECT_FALSE(form.IsOK());

    // The run that ended with Close toggled rows 0 and 2, so the rows are filled anew to start
    // from known marks.
    Fill(form, {false, true, false});
    EXPECT_TRUE(ExecuteWith(form, [&] {
        // From false, true, false: row 1 goes off and row 2 comes on, which leaves only the last
        // mark.
        Tick(form, 1);
        Tick(form, 2);
        form.LegendBox->setChecked(true);
        QTest::mouseClick(form.OkButton, Qt::LeftButton);
    }));
    EXPECT_TRUE(form.IsOK());
    EXPECT_EQ(Marks(form), (std::vector<bool>{false, false, true}));
    EXPECT_TRUE(form.LegendBox->isChecked());
}

TEST(SlotsToChartForm, ThePairedColoursBoxStartsUncheckedAtEveryUse) {
    TSlotsToChartForm form;
    Fill(form, {true, true, true});
    for (int use = 0; use < 2; ++use) {
        // Set before the call, so the check inside the dialog shows that Execute clears the box.
        // The click then sets it again, and that choice outlasts the closing until the next use.
        form.PairedColorsBox->setChecked(true);
        EXPECT_TRUE(ExecuteWith(form, [&] {
            EXPECT_FALSE(form.PairedColorsBox->isChecked());
            QTest::mouseClick(form.PairedColorsBox, Qt::LeftButton);
            QTest::mouseClick(form.OkButton, Qt::LeftButton);
        }));
        EXPECT_TRUE(form.PairedColorsBox->isChecked());
    }
}

}  // namespace test_slots_to_chart_form
}  // namespace

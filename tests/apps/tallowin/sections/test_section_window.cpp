// The sections on the navigation chart (bands with tag 12 among other tools) and the
// "Section definition" window driven as a user would: its buttons, edits and questions,
// answered through the recording prompts. The window's picture goes to the scratch folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "apps/tallowin/sections/section_bands.h"
#include "apps/tallowin/sections/section_selection_form.h"
#include "platform/streams.h"
#include "tests/support/temp_dir.h"
#include "tests/visual/controls/recording_prompts.h"
#include "visual/chart/chart.h"
#include "visual/chart/chart_tools.h"

namespace {
namespace test_section_window {

std::vector<std::string> Row(const TSectionSelectionForm& Form, int Row) {
    std::vector<std::string> cells;
    for (int c = 0; c < 5; ++c) {
        const QTableWidgetItem* item = Form.StringGrid()->item(Row, c);
        cells.push_back(item ? item->text().toStdString() : std::string("<none>"));
    }
    return cells;
}

// Types Text into Edit and presses Enter.
void Type(QLineEdit* Edit, const QString& Text) {
    // The old text is selected first so that the typed keys replace it instead of being added to
    // it.
    Edit->setFocus();
    Edit->selectAll();
    QTest::keyClicks(Edit, Text);
    QTest::keyClick(Edit, Qt::Key_Return);
}

// Sections count in milliseconds and the bands in seconds of the bottom axis, so values differ by
// a factor of 1000 in both directions. The two foreign tools are added first and keep places 0 and
// 1, which puts the section bands at 2 and 3.
TEST(SectionBands, BandsAndSectionsStayInStep) {
    TChart chart(nullptr);
    chart.BottomAxis().SetMinMax(0, 30);
    auto* laneLine = new TColorLineTool(&chart);
    laneLine->SetParentChart(&chart);
    auto* otherBand = new TColorBandTool(&chart);  // the chart's own band, tag 0
    otherBand->SetParentChart(&chart);

    TSectionList sections;
    sections.Add() = {5000, 10000, "/w/a.wav"};
    sections.Add() = {15000, 20000, "/w/b.wav"};
    UpdateColorBands(chart, sections);
    ASSERT_EQ(chart.ToolCount(), 4);
    auto* band = dynamic_cast<TColorBandTool*>(chart.Tools(2));
    ASSERT_NE(band, nullptr);
    // The tag is what tells a section's band from the chart's own band, which has the same type.
    EXPECT_EQ(band->Tag(), SectionBandTag);
    EXPECT_EQ(band->Axis(), &chart.BottomAxis());
    EXPECT_DOUBLE_EQ(band->StartValue(), 5);
    EXPECT_DOUBLE_EQ(band->EndValue(), 10);
    EXPECT_TRUE(band->ResizeStart());
    EXPECT_TRUE(band->ResizeEnd());
    EXPECT_EQ(band->Transparency(), 80);
    EXPECT_EQ(band->Color(), clNavy);

    // The second band dragged so that its end lies before its start; the first moved
    // behind it: the sections come back sorted, times swapped, names with their places.
    auto* second = dynamic_cast<TColorBandTool*>(chart.Tools(3));
    // The second band now runs from 3 back to 1.5 and the first from 12.5 back to 10. Swapped and
    // sorted they give 1500 to 3000 ms, then 10000 to 12500 ms.
    second->SetStartValue(3);
    second->SetEndValue(1.5);
    band->SetStartValue(12.5);
    UpdateSectionsFromColorBands(chart, sections);
    ASSERT_EQ(sections.Count(), 2);
    EXPECT_EQ(sections.Items(0).Start, 1500);
    EXPECT_EQ(sections.Items(0).Stop, 3000);
    // The name went with its band: b.wav belonged to the second section and is now first.
    EXPECT_EQ(sections.Items(0).Filename, "/w/b.wav");
    EXPECT_EQ(sections.Items(1).Start, 10000);
    EXPECT_EQ(sections.Items(1).Stop, 12500);

    // Replacing the bands leaves the other tools; fewer bands delete the surplus sections.
    sections.Delete(0);
    // Two bands go and one comes, so four tools become three. The band pointers taken above belong
    // to the replaced bands and must not be used from here on.
    UpdateColorBands(chart, sections);
    EXPECT_EQ(chart.ToolCount(), 3);
    EXPECT_EQ(chart.Tools(0), laneLine);
    EXPECT_EQ(chart.Tools(1), otherBand);
    // This section gets no band, so the chart holds one band for two sections when they are read
    // back.
    sections.Add() = {0, 1, "extra"};
    UpdateSectionsFromColorBands(chart, sections);
    EXPECT_EQ(sections.Count(), 1);
    sections.Clear();
    UpdateColorBands(chart, sections);
    EXPECT_EQ(chart.ToolCount(), 2);
}

TEST(SectionWindow, AddShowsTheSectionsAndTheirFileNames) {
    TPromptsScope prompts;
    TSectionSelectionForm form;
    EXPECT_EQ(form.windowTitle(), "Section definition");
    form.BeginEditing("/data/", nullptr);
    // An empty list still shows one row of blank cells, so the row count alone does not tell no
    // section from one; the edits being disabled does.
    EXPECT_EQ(form.StringGrid()->rowCount(), 1);
    EXPECT_EQ(Row(form, 0), (std::vector<std::string>{"", "", "", "", ""}));
    EXPECT_FALSE(form.StartEdit()->isEnabled());
    const QStringList headers = {"Section #", "Start", "Stop", "Duration", "Filename"};
    const int widths[] = {80, 80, 80, 80, 800};
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(form.StringGrid()->horizontalHeaderItem(c)->text(), headers[c]);
        EXPECT_EQ(form.StringGrid()->columnWidth(c), widths[c]);
    }

    form.Button("Add")->click();
    // A new section is five seconds long and starts five seconds after the previous stop, or after
    // zero for the first: 5 to 10 s, then 15 to 20 s. The grid shows the whole path, the edit only
    // the name.
    EXPECT_EQ(Row(form, 0), (std::vector<std::string>{"0", "00:05:000", "00:10:000", "00:05:000", "/data/Signal_0.wav"}));
    EXPECT_TRUE(form.StartEdit()->isEnabled());
    EXPECT_EQ(form.FileEdit()->text(), "Signal_0.wav");
    form.Button("Add")->click();
    ASSERT_EQ(form.StringGrid()->rowCount(), 2);
    EXPECT_EQ(Row(form, 1), (std::vector<std::string>{"1", "00:15:000", "00:20:000", "00:05:000", "/data/Signal_1.wav"}));
    EXPECT_TRUE(prompts->Messages.empty());
}

TEST(SectionWindow, EditsSetTheSelectedSectionOrExplainTheFormat) {
    TPromptsScope prompts;
    TSectionSelectionForm form;
    form.show();
    form.BeginEditing("/data/", nullptr);
    form.Button("Add")->click();
    form.Button("Add")->click();
    // The edits and Delete act on the section of the grid's current row, so the row is chosen
    // before typing.
    form.StringGrid()->setCurrentCell(1, 0);
    EXPECT_EQ(form.StartEdit()->text(), "00:15:000");

    // Minutes, seconds and milliseconds: 1 * 60000 + 2 * 1000 + 3 = 62003. The fields need no
    // leading zeros; the edit and the grid show them padded afterwards.
    Type(form.StartEdit(), "1:2:3");
    EXPECT_EQ(form.Sections().Items(1).Start, 62003);
    EXPECT_EQ(form.StartEdit()->text(), "01:02:003");
    EXPECT_EQ(Row(form, 1)[1], "01:02:003");

    // Only two fields, so the text is refused: the section keeps its stop and the edit returns to
    // the stored time.
    Type(form.StopEdit(), "1:2");
    ASSERT_EQ(prompts->Messages.size(), 1u);
    EXPECT_EQ(prompts->Messages[0], "Unable to convert text 1:2 to time stamp. The text must be in format: "
                                    "minutes:seconds:miliseconds !");
    EXPECT_EQ(form.Sections().Items(1).Stop, 20000);
    EXPECT_EQ(form.StopEdit()->text(), "00:20:000");

    // The edit takes a bare name, and the folder given to BeginEditing is put in front of it.
    Type(form.FileEdit(), "take.wav");
    EXPECT_EQ(form.Sections().Items(1).Filename, "/data/take.wav");

    // Sort, then Delete of the selected (first) row.
    form.Button("Sort")->click();
    // Section 1 now starts at 62003, so the untouched one at 5000 sorts first and is the one
    // deleted below; take.wav remains.
    EXPECT_EQ(form.Sections().Items(0).Start, 5000);
    form.StringGrid()->setCurrentCell(0, 0);
    form.Button("Delete")->click();
    ASSERT_EQ(form.Sections().Count(), 1);
    EXPECT_EQ(form.Sections().Items(0).Filename, "/data/take.wav");
    form.Button("Delete")->click();
    EXPECT_EQ(form.Sections().Count(), 0);
    form.Button("Delete")->click();  // nothing left: nothing happens
    EXPECT_EQ(prompts->Messages.size(), 1u);
}

TEST(SectionWindow, OffsetAndIndexedFileNamesAsk) {
    TPromptsScope prompts;
    TSectionSelectionForm form;
    form.BeginEditing("/data/", nullptr);
    form.Button("Add")->click();
    form.Button("Add")->click();
    // The answers are used up in order, one for each question: the offset first, then the file
    // name.
    prompts->Inputs = {std::string("1.5"), std::string("/elsewhere/run.wav")};
    form.Button("Offset")->click();
    EXPECT_EQ(prompts->InputTitles[0], "Offset");
    EXPECT_EQ(prompts->InputPrompts[0], "Time in seconds:");
    EXPECT_EQ(prompts->InputDefaults[0], "0.0");
    // 1.5 s adds 1500 ms to the start and the stop of every section: 5000 becomes 6500 and 20000
    // becomes 21500.
    EXPECT_EQ(form.Sections().Items(0).Start, 6500);
    EXPECT_EQ(form.Sections().Items(1).Stop, 21500);

    form.Button("File names")->click();
    EXPECT_EQ(prompts->InputTitles[1], "Specify indexed file name: ");
    EXPECT_EQ(prompts->InputPrompts[1], "Name:");
    EXPECT_EQ(prompts->InputDefaults[1], "Signal");
    // The answer is kept whole as the default name, but the sections take only its base name: the
    // working folder, "run", an underscore, the index and the extension.
    EXPECT_EQ(form.DefaultFilename(), "/elsewhere/run.wav");
    EXPECT_EQ(form.Sections().Items(0).Filename, "/data/run_0.wav");
    EXPECT_EQ(form.Sections().Items(1).Filename, "/data/run_1.wav");

    // Not a number: the conversion error is shown and nothing moves.
    prompts->Inputs = {std::string("soon")};
    form.Button("Offset")->click();
    EXPECT_EQ(prompts->Messages.size(), 1u);
    EXPECT_EQ(form.Sections().Items(0).Start, 6500);
}

TEST(SectionWindow, ConfigFilesSaveAndLoadThroughTheFileChoices) {
    TPromptsScope prompts;
    TTempDir dir("section_window");
    const std::string work = dir.Path().string() + "/";
    TSectionSelectionForm form;
    form.BeginEditing(work, nullptr);
    form.Button("Add")->click();
    form.Button("Add")->click();
    prompts->Confirm = true;
    // The path the file prompt hands back, for saving here and for both loads below. It differs
    // from the suggested Signal.section, so loading works only if the chosen name was used.
    prompts->Answer = work + "mine.section";
    form.Button("Save config file")->click();
    EXPECT_EQ(prompts->LastRequest.FileName, work + "Signal.section");
    EXPECT_EQ(prompts->LastRequest.Filter, "Section file|*.section");
    EXPECT_EQ(prompts->LastRequest.DefaultExt, "");

    // A second form starts with an empty list, so the sections it shows can only come from the
    // file.
    TSectionSelectionForm other;
    other.BeginEditing(work, nullptr);
    other.Button("Load config file")->click();
    ASSERT_EQ(other.Sections().Count(), 2);
    EXPECT_EQ(other.StringGrid()->rowCount(), 2);
    EXPECT_EQ(Row(other, 1)[4], work + "Signal_1.wav");

    // A file shorter than its count claims: the read error is shown, and the list holds the
    // sections read before it (here the one section the file holds of five).
    {
        TFileStream f(work + "mine.section", fmCreate);
        // The layout is a 32-bit count, then for each section two doubles for start and stop in
        // ms, a 32-bit name length and the name's bytes without a terminator. The data ends after
        // one section, so reading the second fails.
        const int32_t count = 5;
        f.WriteBuffer(&count, 4);
        const double times[] = {1000, 2000};
        f.WriteBuffer(times, 16);
        const std::string name = work + "short.wav";
        const int32_t length = int32_t(name.size());
        f.WriteBuffer(&length, 4);
        f.WriteBuffer(name.data(), length);
    }
    other.Button("Load config file")->click();
    ASSERT_EQ(prompts->Messages.size(), 1u);
    EXPECT_EQ(prompts->Messages[0], "Stream read error");
    // The two sections loaded before are gone: a load replaces the list even when it breaks off.
    ASSERT_EQ(other.Sections().Count(), 1);
    EXPECT_EQ(other.Sections().Items(0).Filename, work + "short.wav");
}

TEST(SectionWindow, ExecuteReadsTheBandsAndWritesThemBackWithPendingEdits) {
    TPromptsScope prompts;
    TChart chart(nullptr);
    chart.BottomAxis().SetMinMax(0, 60);
    TSectionSelectionForm form;
    form.Sections().Add() = {1000, 2000, "/data/first.wav"};
    // Execute takes the sections from the chart's bands, so the band must exist first; a section
    // without one would be dropped.
    UpdateColorBands(chart, form.Sections());
    dynamic_cast<TColorBandTool*>(chart.Tools(0))->SetEndValue(4);
    // Execute returns only after the window is closed, so the steps inside it are queued
    // beforehand and run from its event loop.
    QTimer::singleShot(0, &form, [&] {
        EXPECT_EQ(form.Sections().Items(0).Stop, 4000);
        // Setting the text sends no Enter and no loss of focus, so Close itself has to take over
        // the pending 0:9:0, which is 9000 ms.
        form.StopEdit()->setText("0:9:0");  // typed, not yet left
        form.grab().save(QDir::tempPath() + "/wavemire_pictures/tallowin/section_window.png");
        form.Button("Close")->click();
    });
    form.Execute("/data/", &chart);
    EXPECT_EQ(form.Sections().Items(0).Stop, 9000);
    // Fetched again because writing the sections back replaces the bands.
    auto* band = dynamic_cast<TColorBandTool*>(chart.Tools(0));
    ASSERT_NE(band, nullptr);
    EXPECT_DOUBLE_EQ(band->EndValue(), 9);
    EXPECT_TRUE(prompts->Messages.empty());
}

}  // namespace test_section_window
}  // namespace

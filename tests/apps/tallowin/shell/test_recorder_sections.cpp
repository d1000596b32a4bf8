// The main window's section actions: when they are enabled, the section window opened by
// the menu and by a double click on the navigation chart, the pop-up menu a right click on
// a band opens, the save of the clicked section and clearing the sections.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <functional>

#include "apps/tallowin/sections/section_bands.h"
#include "apps/tallowin/sections/section_selection_form.h"
#include "apps/tallowin/shell/recorder_sections.h"
#include "tests/apps/tallowin/recording/recording_file_support.h"
#include "tests/apps/tallowin/shell/shell_test_support.h"
#include "visual/chart/action_updates.h"
#include "visual/chart/chart.h"
#include "visual/chart/chart_axis.h"
#include "visual/chart/chart_tools.h"

namespace {
namespace test_recorder_sections {

// Runs the recorder's main form in a test rig and checks its section actions through triggered
// actions and simulated mouse events. Sections exist in two forms, as descriptors in milliseconds
// in the section form's list and as colour bands in seconds on the navigation chart, and the tests
// set up one side and check the other. Each test launches its own rig, and the steps inside a test
// build on one another: the save actions need a finished recording, and the chart must have been
// drawn before a time can be turned into a click point.
bool Exists(const std::string& Name) { return QFileInfo::exists(QString::fromStdString(Name)); }

// RecordFor leaves the capture running, so the stop here is what turns it into a finished
// recording whose files can be read.
void Record(TShellRig& Rig, int Ms) {
    Rig.RecordFor(Ms);
    Rig.Form().StopActionExecute();
}

// The sections' bands on the navigation chart, as (start, end) in seconds.
std::vector<std::pair<double, double>> Bands(TChart& Chart) {
    // The pairs are taken as the bands hold them, without sorting, so a band whose end lies before
    // its start would show up reversed.
    std::vector<std::pair<double, double>> out;
    for (int i = 0; i < Chart.ToolCount(); ++i)
        if (IsSectionBand(Chart.Tools(i))) {
            // The cast relies on the IsSectionBand test above, since the chart holds other tools
            // as well.
            const auto* band = static_cast<const TColorBandTool*>(Chart.Tools(i));
            out.emplace_back(band->StartValue(), band->EndValue());
        }
    return out;
}

// Joins the entries in menu order with "|" and writes a separator as "-", so one string comparison
// covers texts, order and grouping.
std::string MenuText(const QMenu& Menu) {
    std::string entries;
    for (QAction* a : Menu.actions())
        entries += (entries.empty() ? "" : "|") + (a->isSeparator() ? std::string("-") : a->text().toStdString());
    return entries;
}

// Matches the whole text, dots included, and gives nullptr when no entry has it. Callers use the
// result without a check, so the text must be that of an existing entry.
QAction* MenuAction(const QMenu& Menu, const char* Text) {
    for (QAction* a : Menu.actions())
        if (a->text() == Text) return a;
    return nullptr;
}

TEST(RecorderSections, ActionsFollowTheCaptureAndTheRecording) {
    struct TStage {
        const char* Name;
        std::function<void(TShellRig&)> Step;
        bool Edit, Save;
    };
    // The stages share one rig and must stay in this order, as each step continues from the state
    // the one before it left. Editing is barred only during the capture, while saving and clearing
    // also need a recording to exist.
    const TStage stages[] = {
        {"before any recording", [](TShellRig&) {}, true, false},
        {"while recording",
         [](TShellRig& Rig) {
             // Without this, Start would open the settings dialog of a first run.
             Rig.Form().SetFirstRun(false);
             Rig.Form().StartActionExecute();
             audio_test::Spin(800);
         },
         false, false},
        {"after the recording", [](TShellRig& Rig) { Rig.Form().StopActionExecute(); }, true, true},
    };
    TShellRig rig;
    rig.Launch();
    TRecorderSections& s = rig.Form().SectionActions();
    for (const TStage& k : stages) {
        SCOPED_TRACE(k.Name);
        k.Step(rig);
        UpdateIdleActions();
        EXPECT_EQ(s.SectionsAction()->isEnabled(), k.Edit);
        // The casts give the braced list one element type, which the loop needs to deduce it.
        for (QAction* a : {(QAction*)s.SaveSelectionAction(), (QAction*)s.SaveAllSelectionsAction(),
                           (QAction*)s.ClearSelectionsAction()})
            EXPECT_EQ(a->isEnabled(), k.Save) << a->text().toStdString();
    }
}

TEST(RecorderSections, TheWindowOpensOnTheBandsFromTheMenuAndADoubleClick) {
    struct TRoute {
        const char* Name;
        std::function<void(TShellRig&)> Open;
    };
    const TRoute routes[] = {
        {"Edit selections...", [](TShellRig& Rig) { Rig.Form().SectionActions().SectionsAction()->trigger(); }},
        {"double click",
         [](TShellRig& Rig) {
             QTest::mouseDClick(Rig.Form().OverviewChart().Widget(), Qt::LeftButton, {},
                                Rig.Form().OverviewChart().Widget()->rect().center());
         }},
    };
    TShellRig rig;
    rig.Launch();
    // The window's WorkPath is later expected to be this same text, closing slash included.
    rig.State().SetStorageDir(rig.Path("store/"));
    TChart& chart = rig.Form().OverviewChart();
    TSectionSelectionForm& form = *rig.Form().SectionActions().SectionForm();
    // Away from the screen's centre: the window opens centred on the main form.
    rig.Form().setGeometry(0, 0, 1000, 700);
    QApplication::processEvents();
    for (const TRoute& k : routes) {
        SCOPED_TRACE(k.Name);
        // A band dragged so that its end lies before its start.
        TSectionList one;
        // Only the file name matters here; the times come from the band, which is changed directly
        // below.
        one.Add().Filename = rig.Path("store/a.wav");
        UpdateColorBands(chart, one);
        for (int i = 0; i < chart.ToolCount(); ++i)
            if (IsSectionBand(chart.Tools(i))) {
                auto* band = static_cast<TColorBandTool*>(chart.Tools(i));
                // The times are in seconds and reversed on purpose: the window has to read them as
                // 2000 to 3000 ms and leave the band as (2, 3).
                band->SetStartValue(3);
                band->SetEndValue(2);
            }
        bool shown = false;
        std::string workPath;
        double start = 0, stop = 0;
        QPoint centre, mainCentre;
        // Queued before the window opens because opening it blocks in a modal loop, and that loop
        // is what runs this callback. The values are copied out for checking after the window has
        // closed.
        QTimer::singleShot(0, &form, [&] {
            shown = QApplication::activeModalWidget() == &form;
            centre = form.geometry().center();
            mainCentre = rig.Form().geometry().center();
            workPath = form.WorkPath();
            // With any other count, start and stop keep their 0 and the checks below fail, without
            // reading an item that may not exist.
            if (form.Sections().Count() == 1) {
                start = form.Sections().Items(0).Start;
                stop = form.Sections().Items(0).Stop;
            }
            // Ends the modal loop; until then k.Open does not return.
            form.reject();
        });
        k.Open(rig);
        EXPECT_TRUE(shown);
        // Within the window frames' margins.
        EXPECT_LE((centre - mainCentre).manhattanLength(), 16) << centre.x() << "," << centre.y() << " against "
                                                              << mainCentre.x() << "," << mainCentre.y();
        EXPECT_EQ(workPath, rig.Path("store/"));
        EXPECT_EQ(start, 2000);
        EXPECT_EQ(stop, 3000);
        // The closed window put its sections back as bands.
        EXPECT_EQ(Bands(chart), (std::vector<std::pair<double, double>>{{2, 3}}));
    }
}

TEST(RecorderSections, RightClickOnABandSavesThatSectionAndClearRemovesThemAll) {
    TShellRig rig;
    rig.Launch();
    rig.Form().resize(1000, 700);
    // Drops what the launch reported, such as the missing defaults file, so that the later check
    // for no messages covers only the recording and the saves.
    rig.Prompts->Messages.clear();
    // Long enough to hold the second section, which ends at 2400 ms.
    Record(rig, 2600);
    TChart& chart = rig.Form().OverviewChart();
    TRecorderSections& actions = rig.Form().SectionActions();
    // The program's one section list: the saves read the bands into it.
    TSectionList& sections = actions.SectionForm()->Sections();
    for (const auto& [start, stop, name] :
         {std::tuple{1000.0, 2000.0, "part.wav"}, std::tuple{2200.0, 2400.0, "other.wav"}}) {
        TSectionDescriptor& s = sections.Add();
        s.Start = start, s.Stop = stop, s.Filename = rig.Path(name);
    }
    UpdateColorBands(chart, sections);
    // Each section has one band, so the rest are the chart's own tools, which clearing must leave
    // in place.
    const int otherTools = chart.ToolCount() - sections.Count();
    // The chart lays itself out when it is drawn.
    const QString pictures = QDir::tempPath() + "/recorder_shell_pictures";
    QDir().mkpath(pictures);
    EXPECT_TRUE(rig.Form().grab().save(pictures + "/navigation_chart_sections.png"));
    // The click at 2.3 s needs an axis that reaches past the second band.
    ASSERT_GT(chart.BottomAxis().Maximum(), 2.4);
    EXPECT_EQ(MenuText(*actions.PopupMenu()), "Save selection...|Save all selections|-|Clear selections");
    UpdateIdleActions();

    struct TClick {
        const char* Name;
        double Seconds;
        const char* Saved;  // the file "Save selection..." makes, or none: no menu
    };
    const TClick clicks[] = {
        {"in the first band", 1.5, "part.wav"},
        {"in the second band", 2.3, "other.wav"},
        {"beside every band", 0.5, nullptr},
        {"between the bands", 2.1, nullptr},
    };
    for (const TClick& k : clicks) {
        SCOPED_TRACE(k.Name);
        // A menu left open by the previous click would falsify the visibility check for a click
        // outside the bands.
        actions.PopupMenu()->hide();
        // The time becomes a whole pixel, which is why the position read back is compared with a
        // tolerance of 0.02 s.
        const QPoint at(chart.BottomAxis().CalcPosValue(k.Seconds), chart.ChartRect().center().y());
        QTest::mouseClick(chart.Widget(), Qt::RightButton, {}, at);
        // The position is kept for clicks outside the bands too, where no menu opens.
        EXPECT_NEAR(actions.ClickPosition(), k.Seconds, 0.02);
        EXPECT_EQ(actions.PopupMenu()->isVisible(), k.Saved != nullptr);
        if (!k.Saved) continue;
        // Triggering a disabled action does nothing, so the enabled state is checked first to make
        // a failure clear.
        ASSERT_TRUE(MenuAction(*actions.PopupMenu(), "Save selection...")->isEnabled());
        MenuAction(*actions.PopupMenu(), "Save selection...")->trigger();
        EXPECT_TRUE(Exists(rig.Path(k.Saved)));
    }
    actions.PopupMenu()->hide();
    // The streamed front() is evaluated only when the check fails, which means the list has an
    // entry.
    EXPECT_TRUE(rig.Prompts->Messages.empty()) << rig.Prompts->Messages.front();
    EXPECT_TRUE(rig.Form().WasSaved());

    // The first section's copies: raw frames 48000 .. 96000 of 1000 .. 2000 ms at 48 kHz, and
    // envelope and energy values 23 .. 47 (23.4375 values per second).
    int c = 0;
    const std::vector<double> raw = ReadAllValues(rig.Form().RawFileName(), c);
    const std::vector<double> part = ReadAllValues(rig.Path("part.wav"), c);
    // Values are interleaved by channel, so with two channels frame n starts at index 2 * n.
    ASSERT_EQ(c, 2);
    ASSERT_GE(raw.size(), size_t(2 * 96000));
    // Indices 96000 up to 192000, the end excluded: 48000 frames, one second of both channels.
    const std::vector<double> expected(raw.begin() + 2 * 48000, raw.begin() + 2 * 96000);
    // The copy may run longer than expected; only its beginning is compared.
    ASSERT_GE(part.size(), expected.size());
    EXPECT_EQ(std::vector<double>(part.begin(), part.begin() + long(expected.size())), expected);
    // Cuts the four characters of ".wav", as the side files share the recording's base name.
    const std::string base = rig.Form().RawFileName().substr(0, rig.Form().RawFileName().size() - 4);
    for (const char* kind : {"envelope", "energy"}) {
        const std::vector<double> all = ReadAllValues(base + "-" + kind + ".dat", c);
        const std::vector<double> cut = ReadAllValues(rig.Path(std::string("part-") + kind + ".dat"), c);
        ASSERT_GE(cut.size(), size_t(2 * 24)) << kind;
        ASSERT_GE(all.size(), size_t(2 * 47)) << kind;
        // 1 s * 23.4375 gives 23 and 2 s * 23.4375 = 46.875 gives 47, so the source range is index
        // 46 up to 94: 24 frames, or 48 values.
        EXPECT_EQ(std::vector<double>(cut.begin(), cut.begin() + 48),
                  std::vector<double>(all.begin() + 46, all.begin() + 94))
            << kind;
    }

    // "Save all selections" copies every section again.
    for (const char* name : {"part.wav", "other.wav"}) QFile::remove(QString::fromStdString(rig.Path(name)));
    // The files were removed just before, so finding them again proves that this action wrote
    // them.
    actions.SaveAllSelectionsAction()->trigger();
    for (const char* name : {"part.wav", "other.wav"}) EXPECT_TRUE(Exists(rig.Path(name))) << name;

    // "Clear selections" from the pop-up: no section, no band; the chart's other tools stay.
    QTest::mouseClick(chart.Widget(), Qt::RightButton, {},
                      QPoint(chart.BottomAxis().CalcPosValue(1.5), chart.ChartRect().center().y()));
    ASSERT_TRUE(actions.PopupMenu()->isVisible());
    EXPECT_TRUE(actions.PopupMenu()->grab().save(pictures + "/navigation_chart_popup.png"));
    MenuAction(*actions.PopupMenu(), "Clear selections")->trigger();
    actions.PopupMenu()->hide();
    EXPECT_EQ(actions.SectionForm()->Sections().Count(), 0);
    EXPECT_TRUE(Bands(chart).empty());
    // Back to the count taken before clearing, less the bands.
    EXPECT_EQ(chart.ToolCount(), otherTools);
}

}  // namespace test_recorder_sections
}  // namespace

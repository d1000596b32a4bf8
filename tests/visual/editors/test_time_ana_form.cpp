/*
 * Drives the time domain analyser's editor through its controls and checks what reaches the
 * analyser. TimeFormFixture creates an analyser and a dialog, opens the form by executing the
 * dialog, and logs the parameter reports of both in one list. The tests then click, type or select
 * in the form and read the analyser's properties, the captions, the clipboard or the recorded
 * prompts. A new fixture is built for every test and table case, so a changed property can't leak
 * into the next one.
 */
#include "visual/editors/time_ana_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <string>
#include <vector>

#include "../controls/picture_support.h"
#include "../controls/recording_prompts.h"
#include "dsp/generator/signal_generator.h"
#include "editor_form_test_support.h"
#include "dsp/reports/signal_report.h"
#include "platform/streams.h"
#include "platform/string_list.h"
#include "visual/controls/float_edit.h"

namespace {
namespace test_time_ana_form {

using namespace time_statistics_view;

// An analyser opened through its dialog, with the calls its editor reports recorded.
struct TimeFormFixture {
    // Declared first, so it is in place before the dialog opens and outlives Owner.
    TPromptsScope Prompts;
    TComponent Owner{nullptr};
    // Analyser and Dialog are handed to Owner and not deleted here; both must stay declared after
    // it, as their initialisers take its address.
    TBrevant* Analyser = new TBrevant(&Owner);
    TTimeAnaDialog* Dialog = new TTimeAnaDialog(&Owner);
    // "form" comes from the dialog's handler and "component" from the analyser's, in the order
    // they were called.
    std::vector<std::string> Calls;
    // Null until the constructor has executed the dialog, and still null afterwards if the editor
    // is of another class, because the cast then fails.
    TTimeAnaForm* Form = nullptr;

    // Source, live flag and handlers are set before Execute, so reports made while the form opens
    // would be logged too. Execute has to return with the form still open, since the tests go on
    // to use it.
    explicit TimeFormFixture(bool Live = false) {
        Dialog->SetSource(Analyser);
        Dialog->SetShowLive(Live);
        Dialog->SetOnParameterUpdate([this](TObject*) { Calls.push_back("form"); });
        Analyser->SetOnParameterUpdate([this](TObject*) { Calls.push_back("component"); });
        Dialog->Execute();
        Form = dynamic_cast<TTimeAnaForm*>(Dialog->EditorForm());
    }
    // Resizes the analyser's own vector and overwrites it in place. No refresh is requested, so a
    // test has to trigger the display before it reads captions.
    void SetData(std::initializer_list<double> Values) {
        TVec& d = Analyser->Data();
        d.Size(static_cast<int>(Values.size()));
        int i = 0;
        for (double v : Values) d[i++] = static_cast<TSample>(v);
    }
    // Goes through the items by number, 0 to tsCount - 1, so the result can be compared directly
    // with TimeStatNames.
    std::vector<std::string> StatCaptions() {
        std::vector<std::string> c;
        for (int i = 0; i < tsCount; ++i) c.push_back(Form->StatBox(static_cast<TTimeStatItem>(i))->text().toStdString());
        return c;
    }
};

TEST(TimeAnaForm, DialogOpensTheFormBoundToTheAnalyser) {
    TimeFormFixture f;
    ASSERT_NE(f.Form, nullptr);
    EXPECT_EQ(f.Form->windowTitle(), "Time domain signal analysis");
    EXPECT_TRUE(f.Analyser->EditorActive());
    // The index is compared with the enumeration value itself, so the box must list the windows in
    // enumeration order.
    EXPECT_EQ(f.Form->WindowBox()->currentIndex(), f.Analyser->Window());
    EXPECT_EQ(f.Form->CorrTaps1Edit()->IntPosition(), 100);
    Picture(*f.Form, "time_ana_parameters");
}

// The fixture opens with live mode off, so these cases also show that properties are written
// without it. Typing "2.5" gives a scale factor of 2.5, while a lone "-" is no number yet and
// leaves it at 1.
TEST(TimeAnaForm, ControlsWriteTheirProperty) {
    struct Case {
        const char* Name;
        std::function<void(TTimeAnaForm*)> Act;
        std::function<bool(TBrevant*)> Holds;
    };
    const Case cases[] = {
        {"transform", [](TTimeAnaForm* F) { F->TransformBox()->setCurrentIndex(3); },
         [](TBrevant* A) { return A->Transform() == ttDct; }},
        {"integration", [](TTimeAnaForm* F) { F->IntegrationBox()->setCurrentIndex(4); },
         [](TBrevant* A) { return A->Integration() == diffTwice; }},
        {"subtract mean", [](TTimeAnaForm* F) { ClickMark(F->RemoveDCBox()); },
         [](TBrevant* A) { return A->RemoveDC(); }},
        {"scale factor", [](TTimeAnaForm* F) { TypeInto(F->ScaleFactorEdit(), "2.5"); },
         [](TBrevant* A) { return A->ScaleFactor() == 2.5; }},
        {"half-typed scale factor keeps the value", [](TTimeAnaForm* F) { TypeInto(F->ScaleFactorEdit(), "-"); },
         [](TBrevant* A) { return A->ScaleFactor() == 1; }},
        {"rotation", [](TTimeAnaForm* F) { TypeInto(F->RotationEdit(), "-7"); },
         [](TBrevant* A) { return A->Rotation() == -7; }},
        {"sidelobe attenuation", [](TTimeAnaForm* F) { TypeInto(F->SidelobeAttEdit(), "60"); },
         [](TBrevant* A) { return A->SidelobeAtt() == 60; }},
        {"taps", [](TTimeAnaForm* F) { TypeInto(F->CorrTaps1Edit(), "300"); },
         [](TBrevant* A) { return A->CorrTaps1() == 300; }},
        {"correlation type", [](TTimeAnaForm* F) { F->AutoCorrTypeBox()->setCurrentIndex(2); },
         [](TBrevant* A) { return A->AutoCorrType() == ctUnbiased; }},
        {"window", [](TTimeAnaForm* F) { F->WindowBox()->setCurrentIndex(9); },
         [](TBrevant* A) { return A->Window() == wtKaiser; }},
        {"report Max, Min", [](TTimeAnaForm* F) { ClickMark(F->ReportBox(11)); },
         [](TBrevant* A) { return dynamic_cast<TSignalReport&>(A->Report()).ReportItems().MinMax(); }},
        {"time format", [](TTimeAnaForm* F) { TypeInto(F->TimeFormatEdit(), "0.000"); },
         [](TBrevant* A) { return dynamic_cast<TSignalReport&>(A->Report()).TimeFormat() == "0.000"; }},
    };
    for (const Case& c : cases) {
        TimeFormFixture f;
        c.Act(f.Form);
        EXPECT_TRUE(c.Holds(f.Analyser)) << c.Name;
        // Input that can't be used yet must be passed over silently, without a prompt.
        EXPECT_TRUE(f.Prompts->Messages.empty()) << c.Name;
    }
}

TEST(TimeAnaForm, LiveReportsParametersButNotTheWindowOrTheReport) {
    struct Case {
        const char* Name;
        bool Live;
        std::function<void(TTimeAnaForm*)> Act;
        // The complete expected log: order and count matter, and an empty list also rules out
        // reports made while the form opens.
        std::vector<std::string> Calls;
    };
    const std::vector<std::string> reported = {"form", "component"};
    const Case cases[] = {
        {"transform, live", true, [](TTimeAnaForm* F) { F->TransformBox()->setCurrentIndex(1); }, reported},
        {"transform, not live", false, [](TTimeAnaForm* F) { F->TransformBox()->setCurrentIndex(1); }, {}},
        {"window, live", true, [](TTimeAnaForm* F) { F->WindowBox()->setCurrentIndex(2); }, {}},
        {"report switch, live", true, [](TTimeAnaForm* F) { F->ReportBox(0)->setChecked(true); }, {}},
        {"update button", false, [](TTimeAnaForm* F) { QTest::mouseClick(F->UpdateButton(), Qt::LeftButton); },
         {"component"}},
    };
    for (const Case& c : cases) {
        TimeFormFixture f(c.Live);
        c.Act(f.Form);
        EXPECT_EQ(f.Calls, c.Calls) << c.Name;
    }
}

// The Continuous item keeps its own mark through binding, whatever the analyser holds; a
// click on it sets the analyser's.
TEST(TimeAnaForm, TheContinuousMarkIsNotTakenFromTheAnalyser) {
    TimeFormFixture f;
    ASSERT_TRUE(f.Analyser->Continuous());
    EXPECT_FALSE(f.Form->ContinuousItem()->isChecked());
    // The mark goes from off to on while the analyser's flag is already true, so the two agree
    // from here.
    f.Form->ContinuousItem()->trigger();
    EXPECT_TRUE(f.Form->ContinuousItem()->isChecked());
    EXPECT_TRUE(f.Analyser->Continuous());
    // Now they differ: the mark is on and the flag is off. Binding again must copy neither way,
    // which is why both are checked afterwards.
    f.Analyser->SetContinuous(false);
    f.Form->UpdateEditor(f.Analyser, false);
    EXPECT_TRUE(f.Form->ContinuousItem()->isChecked());
    EXPECT_FALSE(f.Analyser->Continuous());
}

TEST(TimeAnaForm, CancelRestoresTheTemplateAndOkKeepsIt) {
    for (bool cancel : {true, false}) {
        TimeFormFixture f;
        // Taken before the edits, because controls write to the analyser at once and Cancel has to
        // bring this state back.
        const std::string before = EditorTemplateBytes(*f.Analyser);
        f.Form->TransformBox()->setCurrentIndex(2);
        TypeInto(f.Form->ScaleFactorEdit(), "4");
        ClickMark(f.Form->ReportBox(4));
        QTest::mouseClick(cancel ? f.Form->CancelButton() : f.Form->OkButton(), Qt::LeftButton);
        // With Cancel the bytes must be equal; with OK they must differ, which also proves that
        // the edits reach the template.
        EXPECT_EQ(EditorTemplateBytes(*f.Analyser) == before, cancel) << cancel;
        EXPECT_FALSE(f.Analyser->EditorActive());
        EXPECT_EQ(f.Analyser->OnDisplayUpdate(), nullptr);
    }
}

TEST(TimeAnaForm, InfoPageShowsTickedStatistics) {
    TimeFormFixture f;
    f.SetData({2, 2, 2, 2});
    ClickMark(f.Form->StatBox(tsMean));  // runs the display again
    // The second click unticks Mean again, so no box is ticked and the captions are bare names.
    ClickMark(f.Form->StatBox(tsMean));
    EXPECT_EQ(f.StatCaptions(), std::vector<std::string>(TimeStatNames.begin(), TimeStatNames.end()));
    // For four equal samples the peak and the deviation are both 0, and the crest is shown as 0.
    // The mean is computed on the way, but its box is unticked and keeps the bare name.
    ClickMark(f.Form->StatBox(tsCrest));
    EXPECT_EQ(f.Form->StatBox(tsCrest)->text(), "CREST = 0");
    EXPECT_EQ(f.Form->StatBox(tsMean)->text(), "Mean");
    f.Form->Pages()->setCurrentIndex(1);
    Picture(*f.Form, "time_ana_info");

    // Crest is still ticked and the next click ticks Mean, yet neither may show a value for
    // complex data; the earlier "CREST = 0" has to disappear.
    f.Analyser->Data().SetComplex(true);
    ClickMark(f.Form->StatBox(tsMean));
    EXPECT_EQ(f.StatCaptions(), std::vector<std::string>(TimeStatNames.begin(), TimeStatNames.end()));
    EXPECT_TRUE(f.Prompts->Messages.empty());
}

TEST(TimeAnaForm, CopyPutsTheReportLinesOnTheClipboard) {
    TimeFormFixture f;
    // Text left by an earlier copy could otherwise satisfy the comparison below.
    QApplication::clipboard()->clear();
    QTest::mouseClick(f.Form->CopyButton(), Qt::LeftButton);
    TStringList lines;
    f.Analyser->Report().CreateReport(lines);
    QStringList expected;
    for (int i = 0; i < lines.Count(); ++i) expected << QString::fromStdString(lines.Strings(i));
    // Without this check an empty report would match the cleared clipboard and the test would pass
    // with nothing copied.
    EXPECT_FALSE(expected.isEmpty());
    EXPECT_EQ(QApplication::clipboard()->text(), expected.join("\n"));
}

TEST(TimeAnaForm, ForeignSettingsFileIsRefused) {
    TimeFormFixture f;
    // A component of another class supplies the settings; it has no owner and is destroyed before
    // the fixture.
    TSignalGenerator other(nullptr);
    ExpectForeignSettingsRefused(*f.Form, *f.Analyser, other, *f.Prompts);
}

}  // namespace test_time_ana_form
}  // namespace

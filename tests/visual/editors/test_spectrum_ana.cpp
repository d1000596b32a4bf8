/*
 * Exercises the spectrum analyser's editor form through its real controls and compares the result
 * with the analyser's own state. The tests set up the fixture's analyser, open the form on it,
 * then choose items, click boxes or type text, and check enabled states, written settings and the
 * count of reports. Several compare the serialised template before and after, which shows whether
 * binding or Cancel altered a setting. The last test runs the form inside its modal dialog, so its
 * actions are queued before the dialog starts.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTemporaryDir>
#include <QToolButton>
#include <QAction>

#include <cmath>
#include <functional>

#include "../controls/picture_support.h"
#include "dsp/pipeline/signal.h"
#include "dsp/spectrum/normalization.h"
#include "dsp/spectrum/peaks.h"
#include "dsp/spectrum/spectrum_stats.h"
#include "spectrum_editor_fixture.h"
#include "visual/controls/float_edit.h"

namespace {

// Choosing an item enables exactly the controls that matter for it.
TEST_F(SpectrumEditorTest, ChoicesEnableTheControlsThatMatter) {
    // The cases run in order on a single form, so each starts from the choices left by those
    // before it.
    TSpectrumAnaForm& f = Open();
    struct TCase {
        QComboBox* List;
        const char* Item;
        std::vector<std::pair<QWidget*, bool>> Enabled;
    };
    // A case lists just the controls it checks, not the whole form. For each list, the last item
    // chosen is what the analyser must hold at the end, so reordering cases can break the checks
    // after the loop.
    const std::vector<TCase> cases = {
        {f.MethodList, "Burg", {{f.AROrderEdit, true}, {f.RemoveDCBox, false}, {f.CZTStartEdit, false}}},
        {f.MethodList, "CZT",
         {{f.AROrderEdit, false}, {f.RemoveDCBox, false}, {f.CZTStartEdit, true}, {f.CZTStopEdit, true},
          {f.CZTStepEdit, true}}},
        {f.MethodList, "FFT", {{f.AROrderEdit, false}, {f.RemoveDCBox, true}, {f.CZTStepEdit, false}}},
        {f.WindowList, "Kaiser", {{f.SidelobeEdit, true}}},
        {f.WindowList, "Hanning", {{f.SidelobeEdit, false}}},
        {f.AveragingList, "Linear finite", {{f.AveragesEdit, true}, {f.StdDevBox, true}, {f.ExpDecayEdit, false}}},
        {f.AveragingList, "Peak-hold", {{f.AveragesEdit, true}, {f.StdDevBox, false}, {f.ExpDecayEdit, false}}},
        {f.AveragingList, "Peak and decay", {{f.AveragesEdit, false}, {f.StdDevBox, false}, {f.ExpDecayEdit, true}}},
        {f.TraceList, "Largest", {{f.LargestEdit, true}, {f.HarmonicsEdit, false}, {f.TraceIntervalEdit, false}}},
        {f.TraceList, "Freq harmonics", {{f.LargestEdit, false}, {f.HarmonicsEdit, true}, {f.TraceIntervalEdit, true}}},
        {f.TraceList, "Amplt harmonics",
         {{f.LargestEdit, false}, {f.HarmonicsEdit, true}, {f.TraceIntervalEdit, false}}},
        {f.InterpolationList, "Numeric", {{f.PrecisionList, true}}},
        {f.InterpolationList, "Jain", {{f.PrecisionList, false}}},
        {f.PhaseModeList, "Ignore", {{f.PhaseUnitsList, false}, {f.UnwrapBox, false}, {f.RunningList, false}}},
        {f.PhaseModeList, "Default", {{f.PhaseUnitsList, true}, {f.PhaseRangeList, true}, {f.UnwrapBox, true}}},
    };
    for (const TCase& c : cases) {
        const int index = c.List->findText(c.Item);
        // A caption that is missing from the list would give index -1 and clear the selection, so
        // the test stops here instead of checking enabled states for no choice.
        ASSERT_GE(index, 0) << c.Item;
        c.List->setCurrentIndex(index);
        for (const auto& [control, enabled] : c.Enabled)
            EXPECT_EQ(control->isEnabled(), enabled) << c.Item << ": " << control->metaObject()->className();
    }
    // Enabling is half of the work; the choices must also have been written. FFT, Hanning and
    // "Peak and decay" are the last items chosen in their lists.
    EXPECT_EQ(Analyzer->Method(), smFFT);
    EXPECT_EQ(Analyzer->Window(), wtHanning);
    EXPECT_EQ(Analyzer->Stats().Averaging(), avPeakAndDecay);
    EXPECT_EQ(f.TraceList->findText("All"), -1);
    // Unwrap phase lets the running phase be chosen.
    f.UnwrapBox->setChecked(true);
    EXPECT_TRUE(f.RunningList->isEnabled());
    EXPECT_TRUE(Analyzer->UnwrapPhase());
}

// "Default" phase enables every phase control, "Running:" among them; only a click on
// "Unwrap phase" ties "Running:" to the unwrapping, until the mode is chosen again.
TEST_F(SpectrumEditorTest, DefaultPhaseEnablesRunningAndUnwrapThenDecidesIt) {
    // Unwrapping starts off, so "Running:" being enabled in the first step comes from the phase
    // mode and not from the unwrap box.
    Analyzer->SetPhaseMode(pm360);
    Analyzer->SetUnwrapPhase(false);
    TSpectrumAnaForm& f = Open();
    struct TStep {
        const char* Name;
        std::function<void()> Act;
        bool Units, Unwrap, Running;
    };
    const auto mode = [&f](const char* Item) { f.PhaseModeList->setCurrentIndex(f.PhaseModeList->findText(Item)); };
    // Each step builds on the one before. The two clicks turn unwrapping on and off again, which
    // disables "Running:"; choosing "Ignore" and then "Default" enables it once more while
    // unwrapping is still off.
    const TStep steps[] = {
        {"bound", [] {}, true, true, true},
        {"unwrap on", [&] { Click(f.UnwrapBox); }, true, true, true},
        {"unwrap off", [&] { Click(f.UnwrapBox); }, true, true, false},
        {"ignore", [&] { mode("Ignore"); }, false, false, false},
        {"default", [&] { mode("Default"); }, true, true, true},
    };
    for (const TStep& s : steps) {
        s.Act();
        EXPECT_EQ(f.PhaseUnitsList->isEnabled(), s.Units) << s.Name;
        // The range list shares the expectation of the units list, as the two are enabled
        // together.
        EXPECT_EQ(f.PhaseRangeList->isEnabled(), s.Units) << s.Name;
        EXPECT_EQ(f.UnwrapBox->isEnabled(), s.Unwrap) << s.Name;
        EXPECT_EQ(f.RunningList->isEnabled(), s.Running) << s.Name;
    }
    // The second click left unwrapping off, and choosing the modes afterwards must not turn it
    // back on.
    EXPECT_FALSE(Analyzer->UnwrapPhase());
}

// The "[dB]" after "Logarithmic span:" follows the span's list, which only "Logarithmic"
// enables.
TEST_F(SpectrumEditorTest, TheLogarithmicSpanShowsItsUnit) {
    TSpectrumAnaForm& f = Open();
    QLabel* unit = nullptr;
    // The unit label is found by its text among the labels that share the span list's parent.
    for (QLabel* label : f.LogSpanList->parentWidget()->findChildren<QLabel*>())
        if (label->text() == "[dB]") unit = label;
    ASSERT_NE(unit, nullptr);
    // The first click must turn the box on and the second off, so the test relies on a logarithmic
    // setting that starts off.
    for (bool on : {true, false}) {
        Click(f.LogarithmicBox);
        EXPECT_EQ(f.LogarithmicBox->isChecked(), on);
        EXPECT_EQ(unit->isEnabled(), on);
        EXPECT_EQ(f.LogSpanList->isEnabled(), on);
    }
}

// The basic parameters show no units: the CZT edits and "Rotation" have none beside them.
TEST_F(SpectrumEditorTest, TheBasicParametersShowNoUnits) {
    TSpectrumAnaForm& f = Open();
    // Collecting the texts instead of counting them lets a failure print the units that were
    // found.
    QStringList units;
    for (QLabel* label : f.CZTStartEdit->parentWidget()->findChildren<QLabel*>())
        if (label->text().startsWith('[')) units << label->text();
    EXPECT_EQ(units.join(","), "");
}

// An analyser that averages and is logarithmic, opened (or given such settings by Load
// settings), shows its average in dB at once: binding rebuilds the dB display as a click on
// "Logarithmic" does.
TEST_F(SpectrumEditorTest, BindingRebuildsTheDbDisplayOfAnAverage) {
    // With the sampling frequency equal to the length, lines lie 1 Hz apart when there is no zero
    // padding. The tone makes 64 whole periods in 1024 samples, so it falls exactly on a line and
    // its amplitude of 2 can be read off the peak.
    const int n = 1024;
    TVec tone;
    tone.Size(n);
    for (int i = 0; i < n; ++i) tone[i] = static_cast<TSample>(2 * std::sin(2 * M_PI * 64 * i / n));
    TSignal in(nullptr);
    in.SetData(&tone);
    in.SetSamplingFrequency(n);
    Analyzer->SetInput(&in);
    Analyzer->Stats().SetAveraging(avLinearInf);
    // Two updates feed the running average with the same block, so its peak stays at 2.
    Analyzer->Update();
    Analyzer->Update();
    const double linear = Analyzer->Amplt().Max();
    ASSERT_NEAR(linear, 2, 1e-4);
    Analyzer->SetLogarithmic(true);  // the setter only stores
    // Shows that the display is still linear before the form opens, so the change to dB below can
    // come from binding alone.
    ASSERT_EQ(Analyzer->Amplt().Max(), linear);
    Open();
    // For an amplitude of 2 the expected peak is 20*log10(2), about 6.02 dB. The rebuild must not
    // count as a parameter change, hence no reports.
    EXPECT_NEAR(Analyzer->Amplt().Max(), 20 * std::log10(linear), 1e-4);
    EXPECT_EQ(Reports, 0);
    // The input signal is local to this test while the analyser belongs to the fixture, so it is
    // detached before the signal is destroyed.
    Analyzer->SetInput(nullptr);
}

// Zero padding shows the number of halvings; a value no item shows is left alone.
TEST_F(SpectrumEditorTest, ZeroPaddingShowsItsItemOrNone) {
    struct TCase {
        int Padding;
        const char* Shown;
    };
    // 3 halves once to 1 in whole numbers, so the item "2" is shown; 64 halves six times and shows
    // "64". For 128 no item is found and the list stays blank. In each case the analyser keeps its
    // exact value, so 3 does not turn into 2.
    for (const TCase& c : {TCase{1, "1"}, TCase{3, "2"}, TCase{64, "64"}, TCase{128, ""}}) {
        Analyzer->SetZeroPadding(c.Padding);
        TSpectrumAnaForm& f = Open();
        EXPECT_EQ(f.ZeroPaddingList->currentText().toStdString(), c.Shown) << c.Padding;
        EXPECT_EQ(Analyzer->ZeroPadding(), c.Padding) << "binding wrote the shown padding back";
        // Closes this form before the next pass opens one with another padding.
        f.accept();
    }
}

TEST_F(SpectrumEditorTest, BindingWritesNothingForListsWithoutSelection) {
    Analyzer->Stats().SetAveraging(avCplxLinear);  // no item
    Analyzer->Peaks().NormalizedFreq().SetTracing(otFirstPeak);
    // Taken after the settings above, so a difference later can come from opening the form alone.
    const std::vector<uint8_t> before = TemplateBytesOf(*Analyzer);
    TSpectrumAnaForm& f = Open(true);
    // An index of -1 means no item is selected; the form must not write that back as an averaging
    // mode.
    EXPECT_EQ(f.AveragingList->currentIndex(), -1);
    EXPECT_EQ(TemplateBytesOf(*Analyzer), before);
    EXPECT_EQ(Reports, 0);
    // The averaging dependants stay as the resource left them.
    EXPECT_TRUE(f.AveragesEdit->isEnabled());
}

TEST_F(SpectrumEditorTest, ACztStartAboveTheStopMovesTheStop) {
    Analyzer->CZT().SetStartFrequency(100);
    Analyzer->CZT().SetStopFrequency(200);
    // Chosen before opening because the CZT edits are disabled for other methods such as FFT and
    // Burg, and a disabled edit takes no typing.
    Analyzer->SetMethod(smCZT);
    TSpectrumAnaForm& f = Open(true);
    f.CZTStartEdit->selectAll();
    // Text is read as it is typed: 3 and 30 are still below the stop of 200, and 300 passes it, so
    // the stop is raised to 300 in both the analyser and its edit.
    QTest::keyClicks(f.CZTStartEdit, "300");
    EXPECT_EQ(Analyzer->CZT().StartFrequency(), 300);
    EXPECT_EQ(Analyzer->CZT().StopFrequency(), 300);
    EXPECT_EQ(f.CZTStopEdit->Position(), 300);
}

TEST_F(SpectrumEditorTest, ControlsWriteTheirSettings) {
    TSpectrumAnaForm& f = Open();
    // Burg comes first because it enables the AR order edit that is typed into further down.
    f.MethodList->setCurrentIndex(f.MethodList->findText("Burg"));
    f.SpectrumTypeList->setCurrentIndex(f.SpectrumTypeList->findText("Power"));
    f.ZeroPaddingList->setCurrentIndex(f.ZeroPaddingList->findText("16"));
    Click(f.LogarithmicBox);
    f.AROrderEdit->selectAll();
    // No Enter follows: the order is written as the digits arrive, even though reporting is off.
    QTest::keyClicks(f.AROrderEdit, "12");
    f.SidelobeEdit->selectAll();
    QTest::keyClicks(f.SidelobeEdit, "1e");  // half typed: nothing is written, nothing shown
    EXPECT_EQ(Analyzer->Method(), smBurg);
    EXPECT_EQ(Analyzer->SpectrumType(), spPower);
    EXPECT_EQ(Analyzer->ZeroPadding(), 16);
    EXPECT_TRUE(Analyzer->Logarithmic());
    EXPECT_EQ(Analyzer->AROrder(), 12);
    EXPECT_TRUE(Prompts->Messages.empty());
    EXPECT_EQ(Reports, 0) << "Live is off";
}

TEST_F(SpectrumEditorTest, TheFirstVisiblePageOpens) {
    // Hiding the first two pages leaves "Peaks" as the first visible one. Hidden pages stay in the
    // tab widget, so the captions below still include them and page indexes do not shift.
    Dialog.TabsVisible().Basic = false;
    Dialog.TabsVisible().Averaging = false;
    TSpectrumAnaForm& f = Open();
    EXPECT_EQ(f.Pages()->tabText(f.Pages()->currentIndex()), "Peaks");
    QStringList captions;
    for (int i = 0; i < f.Pages()->count(); ++i) captions << f.Pages()->tabText(i);
    EXPECT_EQ(captions.join(","), "Basic,Averaging,Peaks,Bands,Measurement,Phase,Info,Report");
    EXPECT_EQ(f.windowTitle(), "Spectral analysis");
    // Every page at the form's own size shows all its controls (saved for a person to look at).
    f.adjustSize();
    // and every tab whole, with no scroll arrows in the tab bar.
    const QTabBar& tabs = *f.Pages()->tabBar();
    // A tab that sticks out of the bar's rectangle would be cut off; hidden tabs are not measured.
    for (int i = 0; i < tabs.count(); ++i) {
        if (tabs.isTabVisible(i)) {
            EXPECT_TRUE(tabs.rect().contains(tabs.tabRect(i))) << tabs.tabText(i).toStdString() << " cut";
        }
    }
    // Qt keeps the scroll arrows as child buttons of the tab bar even when they are not needed, so
    // their visibility is tested and not their existence.
    for (const QToolButton* arrow : tabs.findChildren<QToolButton*>())
        EXPECT_FALSE(arrow->isVisibleTo(&f)) << "scroll arrow " << arrow->objectName().toStdString() << " shown";
    for (int i = 0; i < f.Pages()->count(); ++i) {
        f.Pages()->setCurrentIndex(i);
        const QImage picture = Picture(f, "spectrum_editor_" + f.Pages()->tabText(i));
        QWidget* page = f.Pages()->widget(i);
        // A page lower than its minimum size hint would squeeze its controls together.
        EXPECT_GE(page->height(), page->minimumSizeHint().height()) << f.Pages()->tabText(i).toStdString();
        EXPECT_FALSE(picture.isNull());
    }
}

// The protocol over the real editor: Cancel after several changes (band templates too) and
// after Load settings leaves the template stream as it was; OK keeps the changes.
TEST_F(SpectrumEditorTest, CancelRestoresEverySettingOkKeeps) {
    // The band gives the band page something to edit, so Cancel must restore band templates as
    // well as plain settings.
    Analyzer->Bands().AddTemplate("Low");
    AddBand(*Analyzer, 100, 200, 300, 400);
    QTemporaryDir dir;
    TSpectrumAnalyzer other(nullptr);
    // A padding of 8 marks the loaded file, so the form can be seen to show it after loading.
    other.SetZeroPadding(8);
    const std::string cfg = dir.filePath("other.cfg").toStdString();
    other.SaveTemplateToFile(cfg);
    struct TCase {
        const char* Name;
        bool Load, Cancel;
    };
    // OK comes last because it keeps its changes; the two Cancel passes leave the analyser as they
    // found it.
    for (const TCase& c : {TCase{"Cancel", false, true}, TCase{"Load, Cancel", true, true}, TCase{"OK", false, false}}) {
        const std::vector<uint8_t> before = TemplateBytesOf(*Analyzer);
        // ExecuteModal returns only when the dialog closes, so the actions are queued first and
        // run inside its event loop. The captured references stay valid because the closing click
        // happens before that call returns.
        QTimer::singleShot(0, [&] {
            auto* f = dynamic_cast<TSpectrumAnaForm*>(Dialog.EditorForm());
            ASSERT_NE(f, nullptr);
            if (c.Load) {
                Prompts->Confirm = true;
                Prompts->Answer = cfg;
                Prompts->Confirms = {true};
                f->LoadSettingsItem()->trigger();
                EXPECT_EQ(f->ZeroPaddingList->currentText(), "8");
            }
            f->WindowList->setCurrentIndex(f->WindowList->findText("Kaiser"));
            Click(f->LogarithmicBox);
            f->BandPages().EndEdit()->selectAll();
            QTest::keyClicks(f->BandPages().EndEdit(), "350");
            // Enter commits the new band end of 350 before a button closes the form.
            QTest::keyClick(f->BandPages().EndEdit(), Qt::Key_Return);
            QTest::mouseClick(c.Cancel ? f->CancelButton() : f->OkButton(), Qt::LeftButton);
        });
        Dialog.ExecuteModal();
        // Compared once the dialog has closed, when Cancel has already restored the template.
        if (c.Cancel)
            EXPECT_EQ(TemplateBytesOf(*Analyzer), before) << c.Name;
        else
            EXPECT_NE(TemplateBytesOf(*Analyzer), before) << c.Name;
    }
    // The value left by the final OK pass.
    EXPECT_EQ(Analyzer->Window(), wtKaiser);
    EXPECT_TRUE(Prompts->Messages.empty());
}

}  // namespace

/*
 * Opens the spectrum, cross-spectrum and bispectrum analyser editors through their dialogs and
 * checks what their controls do to the analyser. An analyser is handed to a dialog with SetSource,
 * Execute or ExecuteModal opens the form, and the test then works the form's controls and reads
 * the analyser back. A table of factories lets the shared tests run the same steps on each editor;
 * two more tests cover what is particular to the cross-spectrum and bispectrum forms.
 * EditorsStartup has to come first, which the fixture sees to.
 */
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>

#include "dsp/analysers/bispectrum.h"
#include "dsp/analysers/cross_spectrum.h"
#include "dsp/spectrum/normalization.h"
#include "numeric/vector/vec.h"
#include "dsp/spectrum/peaks.h"
#include "dsp/spectrum/spectrum_stats.h"
#include "spectrum_editor_fixture.h"
#include "visual/controls/float_edit.h"
#include "visual/editors/bispectrum_ana_form.h"
#include "visual/editors/cross_spectrum_ana_form.h"

namespace {

// One analyser editor opened through its own dialog.
struct TEditorCase {
    // Also names the settings file, and is compared with "spectrum" to leave that editor out of a
    // test.
    const char* Name;
    // Both factories return a new object on every call, and the caller takes ownership.
    std::function<TSpectrumAnalyzer*()> MakeAnalyzer;
    std::function<TCustomSignalDialog*()> MakeDialog;
    // True when the analyser's own update event comes before the dialog's, false for the reverse.
    bool ComponentFirst;
};

const std::vector<TEditorCase>& EditorCases() {
    static const std::vector<TEditorCase> cases = {
        {"spectrum", [] { return new TSpectrumAnalyzer(nullptr); }, [] { return new TSpectrumAnalyzerDialog(nullptr); },
         false},
        {"cross spectrum", [] { return new TCrossSpectrumAnalyzer(nullptr); },
         [] { return new TCrossSpectrumAnalyzerDialog(nullptr); }, false},
        {"bispectrum", [] { return new TBiSpectrumAnalyzer(nullptr); },
         [] { return new TBiSpectrumAnalyzerDialog(nullptr); }, true},
    };
    return cases;
}

class AnalyserEditorsTest : public testing::Test {
protected:
    void SetUp() override { EditorsStartup(); }
    // GoogleTest builds a new fixture object for each test, so recorded messages and prepared
    // answers do not carry over.
    TPromptsScope Prompts;
};

// The protocol over the three analyser editors: a change reaches the analyser, Cancel after
// several changes and after Load settings restores the template stream, OK keeps it, and a
// Live change is reported in the editor's order.
TEST_F(AnalyserEditorsTest, EveryAnalyserEditorFollowsTheProtocol) {
    QTemporaryDir dir;
    for (const TEditorCase& c : EditorCases()) {
        std::unique_ptr<TSpectrumAnalyzer> analyzer(c.MakeAnalyzer());
        std::unique_ptr<TCustomSignalDialog> dialog(c.MakeDialog());
        analyzer->Bands().AddTemplate("Low");
        AddBand(*analyzer, 100, 200, 300, 400);
        dialog->SetSource(analyzer.get());
        // Exists only to produce a settings file that differs from the edited analyser, with a
        // zero padding of 8.
        std::unique_ptr<TSpectrumAnalyzer> other(c.MakeAnalyzer());
        other->SetZeroPadding(8);
        const std::string cfg = dir.filePath(QString(c.Name) + ".cfg").toStdString();
        other->SaveTemplateToFile(cfg);
        std::vector<std::string> log;
        analyzer->SetOnParameterUpdate([&](TObject*) { log.push_back("component"); });
        dialog->SetOnParameterUpdate([&](TObject*) { log.push_back("form"); });

        // "OK" has to come last. It keeps Kaiser and 4 in the analyser, so a later round would
        // start from those values and its edits would change nothing.
        for (const char* ending : {"Cancel", "Load, Cancel", "OK"}) {
            const std::vector<uint8_t> before = TemplateBytesOf(*analyzer);
            const bool load = std::string(ending).starts_with("Load");
            // Queued beforehand because ExecuteModal returns only once the dialog closes; the
            // lambda runs inside the dialog's own event loop. A failing ASSERT leaves just the
            // lambda.
            QTimer::singleShot(0, [&] {
                auto* f = dynamic_cast<TSpectrumAnaForm*>(dialog->EditorForm());
                ASSERT_NE(f, nullptr) << c.Name;
                if (load) {
                    // The answers are laid out before the trigger, since loading asks for them
                    // while it runs.
                    Prompts->Confirm = true;
                    Prompts->Answer = cfg;
                    Prompts->Confirms = {true};
                    f->LoadSettingsItem()->trigger();
                    EXPECT_EQ(analyzer->ZeroPadding(), 8) << c.Name;
                }
                f->WindowList->setCurrentIndex(f->WindowList->findText("Kaiser"));
                // After a load this moves the padding from 8 to 4, so Cancel has to undo the
                // loaded file and the edits on top of it.
                f->ZeroPaddingList->setCurrentIndex(f->ZeroPaddingList->findText("4"));
                EXPECT_EQ(analyzer->Window(), wtKaiser) << c.Name;
                EXPECT_EQ(analyzer->ZeroPadding(), 4) << c.Name;
                QTest::mouseClick(std::string(ending).ends_with("Cancel") ? f->CancelButton() : f->OkButton(),
                                  Qt::LeftButton);
            });
            dialog->ExecuteModal();
            // Comparing the whole template stream catches any stored setting that was not
            // restored, not just the two edited here.
            if (std::string(ending) == "OK")
                EXPECT_NE(TemplateBytesOf(*analyzer), before) << c.Name;
            else
                EXPECT_EQ(TemplateBytesOf(*analyzer), before) << c.Name << ", " << ending;
        }

        log.clear();
        dialog->SetShowLive(true);
        // Returns with the form still open, unlike ExecuteModal, so the controls can be worked
        // directly.
        dialog->Execute();
        auto* f = dynamic_cast<TSpectrumAnaForm*>(dialog->EditorForm());
        ASSERT_NE(f, nullptr);
        // Cleared again so that anything reported while opening is not counted. The window goes
        // from the kept Kaiser to Hamming, and the exact comparison also fails on a repeated
        // report.
        log.clear();
        f->WindowList->setCurrentIndex(f->WindowList->findText("Hamming"));
        const std::vector<std::string> order =
            c.ComponentFirst ? std::vector<std::string>{"component", "form"} : std::vector<std::string>{"form", "component"};
        EXPECT_EQ(log, order) << c.Name;
        f->accept();
        EXPECT_TRUE(Prompts->Messages.empty()) << c.Name;
    }
}

// The cross-spectrum and bispectrum editors turn to "Basic" only when they bind an analyser
// of their class: binding nothing, or another class, leaves the page shown.
TEST_F(AnalyserEditorsTest, BasicPageOnlyForAnAnalyserTheEditorBinds) {
    for (const TEditorCase& c : EditorCases()) {
        if (std::string(c.Name) == "spectrum") continue;
        SCOPED_TRACE(c.Name);
        std::unique_ptr<TSpectrumAnalyzer> analyzer(c.MakeAnalyzer());
        std::unique_ptr<TCustomSignalDialog> dialog(c.MakeDialog());
        dialog->SetSource(analyzer.get());
        dialog->Execute();
        auto* f = dynamic_cast<TSpectrumAnaForm*>(dialog->EditorForm());
        ASSERT_NE(f, nullptr);
        TSpectrumAnalyzer other(nullptr);
        // The second component is a plain spectrum analyser, which neither editor accepts, so page
        // 2 stays. The editor's own analyser comes last, turns to page 0 and is the one bound when
        // the form is accepted.
        const std::pair<TRixComponent*, int> cases[] = {{nullptr, 2}, {&other, 2}, {analyzer.get(), 0}};
        for (const auto& [component, page] : cases) {
            f->Pages()->setCurrentIndex(2);
            f->UpdateEditor(component, false);
            EXPECT_EQ(f->Pages()->currentIndex(), page);
        }
        f->accept();
    }
}

TEST_F(AnalyserEditorsTest, CrossSpectrumEditorMapsItsShorterLists) {
    TCrossSpectrumAnalyzer analyzer(nullptr);
    // These three values have no entry in this editor's lists. The lists must then show no
    // selection (-1), and opening the form must not replace the analyser's values.
    analyzer.SetMethod(smBurg);
    analyzer.SetSpectrumType(spRealCepstrum);
    analyzer.Stats().SetAveraging(avPeakHold);
    TCrossSpectrumAnalyzerDialog dialog(nullptr);
    dialog.SetSource(&analyzer);
    dialog.SetShowLive(true);
    dialog.TabsVisible().Basic = false;
    int reports = 0;
    analyzer.SetOnParameterUpdate([&](TObject*) { ++reports; });
    dialog.Execute();
    auto* f = dynamic_cast<TCrossSpectrumAnaForm*>(dialog.EditorForm());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Cross-spectral analysis");
    EXPECT_EQ(f->Pages()->currentIndex(), 0);
    EXPECT_EQ(f->MethodList->currentIndex(), -1);
    EXPECT_FALSE(f->RemoveDCBox->isEnabled());
    EXPECT_FALSE(f->CZTStartEdit->isEnabled());
    EXPECT_EQ(f->SpectrumTypeList->currentIndex(), -1);
    EXPECT_EQ(f->AveragingList->currentIndex(), -1);
    // The form has no such control and leaves the pointer null, so code using it needs a null
    // test.
    EXPECT_EQ(f->AROrderEdit, nullptr);
    EXPECT_EQ(analyzer.Method(), smBurg);
    EXPECT_EQ(analyzer.Stats().Averaging(), avPeakHold);

    f->MethodList->setCurrentIndex(f->MethodList->findText("CZT"));
    EXPECT_EQ(analyzer.Method(), smCZT);
    EXPECT_TRUE(f->CZTStartEdit->isEnabled());
    // Snapshot for a round trip: choose Coherence in the list, put the transform back directly,
    // and compare. Any other setting changed by the choice would leave the bytes different.
    const std::vector<uint8_t> beforeCoherence = TemplateBytesOf(analyzer);
    f->TransformList->setCurrentIndex(f->TransformList->findText("Coherence"));
    EXPECT_EQ(analyzer.CrossAnalyzer().Transform(), ctCoherence);
    analyzer.CrossAnalyzer().SetTransform(ctInputSpectrum);
    EXPECT_EQ(TemplateBytesOf(analyzer), beforeCoherence) << "Coherence changed more than the transform";
    analyzer.CrossAnalyzer().SetTransform(ctCoherence);
    f->AveragingList->setCurrentIndex(f->AveragingList->findText("Linear finite"));
    EXPECT_EQ(analyzer.Stats().Averaging(), avLinear);
    EXPECT_TRUE(f->AveragesEdit->isEnabled());
    EXPECT_FALSE(f->ExpDecayEdit->isEnabled());
    EXPECT_TRUE(f->StdDevBox->isEnabled());
    // Taken after the earlier changes, with Live on, so equal counts mean this one control made no
    // report.
    const int before = reports;
    f->SpectrumTypeList->setCurrentIndex(f->SpectrumTypeList->findText("Complex"));
    EXPECT_EQ(analyzer.SpectrumType(), spComplex);
    EXPECT_EQ(reports, before) << "the spectrum type is not reported";
    f->accept();
}

TEST_F(AnalyserEditorsTest, BispectrumEditorHasItsOwnPagesAndLines) {
    TBiSpectrumAnalyzer analyzer(nullptr);
    // A tracing mode this editor's list does not offer, hence the index of -1 below.
    analyzer.Peaks().NormalizedFreq().SetTracing(otFirstPeak);
    TBiSpectrumAnalyzerDialog dialog(nullptr);
    dialog.SetSource(&analyzer);
    int reports = 0;
    analyzer.SetOnParameterUpdate([&](TObject*) { ++reports; });
    dialog.Execute();
    auto* f = dynamic_cast<TBiSpectrumAnaForm*>(dialog.EditorForm());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Higher order spectral analysis");
    EXPECT_EQ(f->UpdateButton()->text(), " Update");
    QStringList units;  // "Analyze frequency:" has no unit beside it
    for (QLabel* label : f->FrequencyEdit->parentWidget()->findChildren<QLabel*>())
        if (label->text().startsWith('[')) units << label->text();
    // Joined into one string so that a failure prints the unexpected units.
    EXPECT_EQ(units.join(","), "");
    QStringList captions;
    for (int i = 0; i < f->Pages()->count(); ++i) captions << f->Pages()->tabText(i);
    EXPECT_EQ(captions.join(","), "Basic,Peaks,Bands,Order,Info,Report");
    EXPECT_EQ(f->FreqTracingList->currentIndex(), -1);
    EXPECT_EQ(f->BandPages().StatBox(0), nullptr);
    EXPECT_EQ(f->BandPages().ReportBox("THD"), nullptr);
    EXPECT_NE(f->BandPages().ReportBox("Bands RMS"), nullptr);
    f->FreqTracingList->setCurrentIndex(f->FreqTracingList->findText("N'th peak"));
    EXPECT_EQ(analyzer.Peaks().NormalizedFreq().Tracing(), otNthPeak);

    // The lines editor: modal, editable, written back as it closes, no change reported.
    analyzer.BiAnalyzer().Lines().SetLength(2);
    analyzer.BiAnalyzer().Lines()[0] = 10;
    analyzer.BiAnalyzer().Lines()[1] = 20;
    // Live is turned on so that the unchanged count means the lines editor reports nothing, not
    // that reporting was off.
    f->ToggleLive(true);
    const int before = reports;
    // Queued before the click, which blocks while the modal editor is open. Closing the editor is
    // what lets mouseClick return.
    QTimer::singleShot(0, [] {
        QWidget* editor = QApplication::activeModalWidget();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->windowTitle(), "Define spectral lines");
        editor->close();
    });
    QTest::mouseClick(f->LinesButton, Qt::LeftButton);
    EXPECT_EQ(reports, before);
    EXPECT_EQ(analyzer.BiAnalyzer().Lines().Length(), 2);
    f->accept();
}

}  // namespace

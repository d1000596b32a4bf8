#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <cctype>
#include <cmath>
#include <limits>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "dsp/pipeline/marks.h"
#include "dsp/reports/spectrum_report.h"
#include "platform/string_list.h"
#include "spectrum_editor_fixture.h"
#include "visual/controls/float_edit.h"
#include "visual/editors/rix_grid_view.h"

namespace {

struct TEdges {
    double StartTrans, Start, End, EndTrans;
    // A NaN edge equals a NaN edge.
    bool operator==(const TEdges& O) const {
        const auto same = [](double A, double B) { return A == B || (std::isnan(A) && std::isnan(B)); };
        return same(StartTrans, O.StartTrans) && same(Start, O.Start) && same(End, O.End) &&
               same(EndTrans, O.EndTrans);
    }
};
std::ostream& operator<<(std::ostream& S, const TEdges& E) {
    return S << E.StartTrans << "/" << E.Start << "/" << E.End << "/" << E.EndTrans;
}
TEdges EdgesOf(TSpectrumAnalyzer& A, int Line) {
    const TBandRecord& b = A.Bands().Items(Line);
    return {b.StartTransHz, b.StartHz, b.EndHz, b.EndTransHz};
}

class BandPagesTest : public SpectrumEditorTest {
protected:
    void SetUp() override {
        SpectrumEditorTest::SetUp();
        Analyzer->Bands().AddTemplate("Low");
        AddBand(*Analyzer, 100, 200, 300, 400);
        AddBand(*Analyzer, 1000, 1100, 1200, 1300);
    }
    // Types Text into Edit over its old text; Enter when Commit.
    static void Type(TRixFloatEdit* Edit, const char* Text, bool Commit) {
        Edit->setFocus();
        Edit->selectAll();
        QTest::keyClicks(Edit, Text);
        if (Commit) QTest::keyClick(Edit, Qt::Key_Return);
    }
    // The band edits open disabled (the dialog's stay-on-top step) until a row is chosen.
    static void ChooseRow(TBandPages& Pages, int Row) {
        Pages.Grid()->setCurrentItem(Pages.Grid()->topLevelItem(Row == 0 ? 1 : 0));
        Pages.Grid()->setCurrentItem(Pages.Grid()->topLevelItem(Row));
    }
};

// An edge typed is taken as it is; the others move to keep the order. "NAN" and "INF" texts
// are numbers; any other text that is no number raises the conversion error and leaves the
// edges as they were.
TEST_F(BandPagesTest, TypedEdgesKeepTheBandInOrder) {
    TSpectrumAnaForm& f = Open();
    TBandPages& p = f.BandPages();
    ASSERT_EQ(p.Grid()->topLevelItemCount(), 2);
    EXPECT_EQ(p.Grid()->SelectedIndex(), 0);
    EXPECT_FALSE(p.StartEdit()->isEnabled());
    ChooseRow(p, 0);
    EXPECT_TRUE(p.StartEdit()->isEnabled());
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    struct TCase {
        TRixFloatEdit* Edit;
        const char* Text;
        TEdges Expected;
        const char* Message;  // "" for none
    };
    // Typed with Live off and Enter; the texts that are no finite number arrive as the
    // text of a Live edit (as they do at every keystroke).
    const std::vector<TCase> cases = {
        {p.StartEdit(), "500", {100, 500, 500, 500}, ""},
        {p.EndTransEdit(), "50", {50, 50, 50, 50}, ""},
        {p.EndEdit(), "350", {100, 200, 350, 400}, ""},
        {p.StartTransEdit(), "250", {250, 250, 300, 400}, ""},
        {p.StartEdit(), "1e", {100, 200, 300, 400}, "'1e' is not a valid floating point value"},
        {p.EndEdit(), "-", {100, 200, 300, 400}, "'-' is not a valid floating point value"},
        {p.EndTransEdit(), "12x", {100, 200, 300, 400}, "'12x' is not a valid floating point value"},
        {p.EndEdit(), "INF", {100, 200, inf, inf}, ""},
        {p.StartEdit(), "-inf", {-inf, -inf, 300, 400}, ""},
        {p.StartEdit(), "NAN", {100, nan, 300, 400}, ""},
    };
    for (const TCase& c : cases) {
        TBandRecord& b = Analyzer->Bands().Items(0);
        b.StartTransHz = 100, b.StartHz = 200, b.EndHz = 300, b.EndTransHz = 400;
        Prompts->Messages.clear();
        const bool number = std::isdigit(static_cast<unsigned char>(c.Text[0])) && *c.Message == 0;
        f.ToggleLive(!number);
        if (number)
            Type(c.Edit, c.Text, true);
        else
            c.Edit->setText(c.Text);
        EXPECT_EQ(EdgesOf(*Analyzer, 0), c.Expected) << c.Text;
        EXPECT_EQ(EdgesOf(*Analyzer, 1), (TEdges{1000, 1100, 1200, 1300})) << c.Text;
        EXPECT_EQ(Prompts->Messages, *c.Message ? std::vector<std::string>{c.Message} : std::vector<std::string>{})
            << c.Text;
    }
    // The row shows the corrected range.
    EXPECT_EQ(p.Grid()->topLevelItem(0)->text(1).toStdString().find("<->") != std::string::npos, true);
}

// The typed edge is read first: an edge that is no number raises before the band's
// reference, "Adjust for spectrum type", row check and peak number are stored, so the band
// stays as it was; a good edge stores them with it.
TEST_F(BandPagesTest, AnEdgeThatIsNoNumberLeavesTheWholeBand) {
    TSpectrumAnaForm& f = Open();
    TBandPages& p = f.BandPages();
    ChooseRow(p, 0);
    TBandRecord& b = Analyzer->Bands().Items(0);
    const TBandReference reference = b.BandReference;
    const bool adjust = b.SpcTypeAdjust;
    const int32_t peak = b.PeakNumber;
    ASSERT_NE(reference, fnNthPeak);
    ASSERT_NE(peak, 7);
    ASSERT_TRUE(b.Checked);
    {
        // Shown but not yet applied, as a Live-off edit or a row check waits.
        const QSignalBlocker r(p.ReferenceList()), a(p.AdjustBox()), g(p.Grid()), n(p.PeakNumberEdit());
        p.ReferenceList()->setCurrentIndex(fnNthPeak);
        p.AdjustBox()->setChecked(!adjust);
        p.Grid()->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
        p.PeakNumberEdit()->setText("7");
    }
    p.StartEdit()->setText("1e");  // as a half-typed number stands when Enter is pressed
    QTest::keyClick(p.StartEdit(), Qt::Key_Return);
    EXPECT_EQ(Prompts->Messages, (std::vector<std::string>{"'1e' is not a valid floating point value"}));
    EXPECT_EQ(EdgesOf(*Analyzer, 0), (TEdges{100, 200, 300, 400}));
    EXPECT_EQ(b.BandReference, reference);
    EXPECT_EQ(b.SpcTypeAdjust, adjust);
    EXPECT_TRUE(b.Checked);
    EXPECT_EQ(b.PeakNumber, peak);

    Prompts->Messages.clear();
    p.StartEdit()->setText("150");
    QTest::keyClick(p.StartEdit(), Qt::Key_Return);
    EXPECT_TRUE(Prompts->Messages.empty());
    EXPECT_EQ(EdgesOf(*Analyzer, 0), (TEdges{100, 150, 300, 400}));
    EXPECT_EQ(b.BandReference, fnNthPeak);
    EXPECT_EQ(b.SpcTypeAdjust, !adjust);
    EXPECT_FALSE(b.Checked);
    EXPECT_EQ(b.PeakNumber, 7);

    // A peak number that is no number raises after the edge was stored.
    p.PeakNumberEdit()->setText("12x");
    p.StartEdit()->setText("160");
    QTest::keyClick(p.StartEdit(), Qt::Key_Return);
    ASSERT_EQ(Prompts->Messages.size(), 1u);
    EXPECT_NE(Prompts->Messages[0].find("12x"), std::string::npos) << Prompts->Messages[0];
    EXPECT_EQ(EdgesOf(*Analyzer, 0), (TEdges{100, 160, 300, 400}));
    EXPECT_EQ(b.PeakNumber, 7);
}

// Live off: a typed edge, a reference chosen and "Adjust for spectrum type" wait for Enter or
// the loss of focus; Live on: they are applied and reported as they change.
TEST_F(BandPagesTest, LiveOffWaitsForEnterOrFocusLoss) {
    TSpectrumAnaForm& f = Open(false);
    TBandPages& p = f.BandPages();
    const TBandRecord& band = Analyzer->Bands().Items(0);
    f.Pages()->setCurrentWidget(p.BandsPage());
    QApplication::setActiveWindow(&f);
    ChooseRow(p, 0);
    Type(p.EndEdit(), "350", false);
    EXPECT_EQ(band.EndHz, 300);
    p.StartEdit()->setFocus();  // the end edit loses the focus
    EXPECT_EQ(band.EndHz, 350);

    p.ReferenceList()->setFocus();
    QTest::keyClick(p.ReferenceList(), Qt::Key_Down);
    EXPECT_EQ(p.ReferenceList()->currentIndex(), fnNyquist);
    EXPECT_EQ(band.BandReference, fnSamplingFrequency);
    QTest::keyClick(p.ReferenceList(), Qt::Key_Return);
    EXPECT_EQ(band.BandReference, fnNyquist);

    ASSERT_FALSE(band.SpcTypeAdjust);
    p.AdjustBox()->setFocus();
    p.AdjustBox()->setChecked(true);
    EXPECT_FALSE(band.SpcTypeAdjust);
    p.StartEdit()->setFocus();
    EXPECT_TRUE(band.SpcTypeAdjust);
    EXPECT_EQ(Reports, 0);

    f.ToggleLive(true);
    Type(p.EndTransEdit(), "45", false);
    EXPECT_EQ(band.EndTransHz, 45);
    EXPECT_GT(Reports, 0);
    const int reports = Reports;
    p.ReferenceList()->setCurrentIndex(fnOrder);
    EXPECT_EQ(band.BandReference, fnOrder);
    EXPECT_GT(Reports, reports);
}

TEST_F(BandPagesTest, AddingABandNeedsATemplate) {
    TSpectrumAnalyzer* bare = new TSpectrumAnalyzer(nullptr);
    Dialog.SetSource(bare);
    TSpectrumAnaForm& f = Open();
    QTest::mouseClick(f.BandPages().AddBandButton(), Qt::LeftButton);
    EXPECT_EQ(Prompts->Messages, (std::vector<std::string>{"Define template name first."}));
    f.accept();
    Dialog.SetSource(Analyzer);
    delete bare;

    TSpectrumAnaForm& g = Open();
    g.BandPages().PeakNumberEdit()->SetIntPosition(3);
    QTest::mouseClick(g.BandPages().AddBandButton(), Qt::LeftButton);
    ASSERT_EQ(Analyzer->Bands().Template().Count(), 3);
    EXPECT_EQ(g.BandPages().Grid()->SelectedIndex(), 2);
    EXPECT_TRUE(Analyzer->Bands().Items(2).Checked);
}

// Load settings asks to append the earlier templates only when there were some; Yes keeps
// the loaded ones first.
TEST_F(BandPagesTest, LoadSettingsMergesTheEarlierTemplatesOnRequest) {
    QTemporaryDir dir;
    TSpectrumAnalyzer other(nullptr);
    other.Bands().AddTemplate("Loaded");
    AddBand(other, 1, 2, 3, 4);
    const std::string cfg = dir.filePath("loaded.cfg").toStdString();
    other.SaveTemplateToFile(cfg);
    Prompts->Confirm = true;
    Prompts->Answer = cfg;
    struct TCase {
        bool Earlier, Yes;
        std::vector<std::string> Names;
    };
    for (const TCase& c : {TCase{true, true, {"Loaded", "Low"}}, TCase{true, false, {"Loaded"}},
                           TCase{false, true, {"Loaded"}}}) {
        TSpectrumAnalyzer* a = new TSpectrumAnalyzer(nullptr);
        if (c.Earlier) {
            a->Bands().AddTemplate("Low");
            AddBand(*a, 100, 200, 300, 400);
        }
        Dialog.SetSource(a);
        Prompts->Questions.clear();
        Prompts->Confirms = {c.Yes};
        TSpectrumAnaForm& f = Open();
        f.LoadSettingsItem()->trigger();
        EXPECT_EQ(Prompts->Questions.size(), c.Earlier ? 1u : 0u);
        if (c.Earlier) {
            EXPECT_EQ(Prompts->Questions[0], "Append existing bands templates?");
        }
        std::vector<std::string> names;
        for (int i = 0; i < a->Bands().Templates().Count(); ++i) names.push_back(a->Bands().Templates().Strings(i));
        EXPECT_EQ(names, c.Names);
        EXPECT_EQ(f.BandPages().TemplateList()->count(), int(c.Names.size()));
        f.accept();
        Dialog.SetSource(Analyzer);
        delete a;
    }
    EXPECT_TRUE(Prompts->Messages.empty());
}

// The message line of the statistics, in its order of precedence.
TEST_F(BandPagesTest, TheMessageLineSaysWhyAMeasureMayMislead) {
    struct TCase {
        int Marks;
        bool Logarithmic;
        TSpectrumType Type;
        std::vector<int> Ticked;  // THD, NF, SFDR, SNR, RMS, SINAD, THDN
        const char* Message;
    };
    const std::vector<TCase> cases = {
        {0, false, spAmplt, {0}, "No peaks have been marked!"},
        {1, false, spAmplt, {0}, "THD and SFDR require at least two marked peaks!"},
        {2, false, spAmplt, {3}, ""},
        {1, true, spAmplt, {0}, "Spectrum scale is not linear!"},
        {2, false, spPower, {4}, "RMS: spectrum type is not peak amplitude!"},
        {0, true, spPower, {0, 4}, "RMS: spectrum type is not peak amplitude!"},
        {0, true, spAmplt, {4}, ""},
        {0, false, spAmplt, {}, ""},
    };
    for (const TCase& c : cases) {
        Analyzer->Marks().SetCount(c.Marks);
        Analyzer->SetLogarithmic(c.Logarithmic);
        Analyzer->SetSpectrumType(c.Type);
        TSpectrumAnaForm& f = Open(true);
        const int reports = Reports;
        for (int i : c.Ticked) Click(f.BandPages().StatBox(i));
        EXPECT_EQ(Reports, reports) << "the statistics boxes change no setting";
        EXPECT_EQ(f.BandPages().MessageLine()->text().toStdString(), c.Message) << c.Marks << " marks";
        if (!c.Ticked.empty()) {
            EXPECT_TRUE(f.BandPages().StatBox(c.Ticked[0])->text().contains(" = ")) << "a ticked box shows its value";
        }
        f.accept();
    }
}

// The report's switches and formats are stored as clicked and typed, none reported; the copy
// puts the report's lines on the clipboard joined by line breaks.
TEST_F(BandPagesTest, ReportPageStoresItsSwitchesAndCopiesTheReport) {
    TSpectrumAnaForm& f = Open(true);
    TBandPages& p = f.BandPages();
    const int reports = Reports;
    Click(p.ReportBox("General info"));
    Click(p.ReportBox("Bands RMS"));
    p.FrequencyFormatEdit()->setText("0.0");
    auto& report = dynamic_cast<TSpectrumReport&>(Analyzer->Report());
    EXPECT_TRUE(report.ReportItems().GeneralInfo());
    EXPECT_TRUE(report.ReportItems().BandsRMS());
    EXPECT_FALSE(report.ReportItems().THD());
    EXPECT_EQ(report.FrequencyFormat(), "0.0");
    EXPECT_EQ(Reports, reports);

    TStringList lines;
    report.CreateReport(lines);
    ASSERT_GT(lines.Count(), 1);
    QTest::mouseClick(p.CopyButton(), Qt::LeftButton);
    const QStringList copied = QApplication::clipboard()->text().split('\n');
    ASSERT_EQ(copied.size(), lines.Count());
    // The date line may move on between the two reports; every other line is the same.
    for (int i = 0; i < lines.Count(); ++i) {
        if (lines.Strings(i).find("Date") == std::string::npos) {
            EXPECT_EQ(copied[i].toStdString(), lines.Strings(i));
        }
    }
}

TEST_F(BandPagesTest, ADoubleClickChangesTheRmsPattern) {
    Analyzer->Bands().Items(0).RMSValue = 1.23456;
    TSpectrumAnaForm& f = Open();
    TBandPages& p = f.BandPages();
    EXPECT_EQ(p.Grid()->topLevelItem(0)->text(2), "1.235");
    EXPECT_EQ(p.Grid()->topLevelItem(0)->text(1), "200<->300");
    Prompts->Inputs = {std::string("0.0")};
    emit p.Grid()->itemDoubleClicked(p.Grid()->topLevelItem(0), 0);
    EXPECT_EQ(Prompts->InputTitles, (std::vector<std::string>{"Change RMS number format"}));
    EXPECT_EQ(Prompts->InputPrompts, (std::vector<std::string>{"New float format:"}));
    EXPECT_EQ(Prompts->InputDefaults, (std::vector<std::string>{"0.000"}));
    EXPECT_EQ(f.FormatFloatRMS(), "0.0");
    EXPECT_EQ(p.Grid()->topLevelItem(0)->text(2), "1.2");
}

}  // namespace

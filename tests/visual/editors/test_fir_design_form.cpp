/*
 * Drives the filter design form through its controls and checks what reaches the TSignalFilter it
 * edits: settings, band records, the message label, the taps and the order of update reports. The
 * conversion, message and control-state rules are free functions and are tested without a form.
 * The form tests build a FirFormFixture, which fills a filter, binds the form to it and logs both
 * update callbacks in Calls. Because the form edits the bound filter in place, table tests whose
 * cases must not influence each other build a new fixture per case. Tests that look at the reports
 * of one action clear Calls first, since building the fixture may already have reported.
 */
#include "visual/editors/fir_design_form.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../controls/picture_support.h"
#include "../controls/recording_prompts.h"
#include "dsp/generator/signal_generator.h"
#include "editor_form_test_support.h"
#include "numeric/matrix/rix.h"
#include "visual/controls/float_edit.h"
#include "visual/editors/korvane_edit.h"
#include "visual/editors/rix_grid_view.h"

namespace {
namespace test_fir_design_form {

using namespace fir_design_form;

// AttRipple is in decibels and its meaning follows the kind of band: the ripple of a pass band, as
// in 0.1, or the attenuation of a stop band, as in 60. Fields not set here stay as the record's
// default initialization leaves them.
TBandFilterRecord Band(double Start, double End, double Gain, double AttRipple) {
    TBandFilterRecord b;
    b.BandStart = Start;
    b.BandEnd = End;
    b.Gain = Gain;
    b.AttRipple = AttRipple;
    b.Checked = true;
    return b;
}

// A filter with one band template, its form bound as its dialog binds it.
struct FirFormFixture {
    // Declared first, so prompts are being recorded before the filter and form exist and until
    // both are gone.
    TPromptsScope Prompts;
    std::unique_ptr<TSignalFilter> Filter = std::make_unique<TSignalFilter>(nullptr);
    // Owned by the fixture but held as a plain pointer; the destructor deletes it.
    TFIRDesignForm* Form = new TFIRDesignForm;
    // One entry per report, in order: "form" for the form's own update, "component" for the
    // filter's.
    std::vector<std::string> Calls;
    std::string BeforeBinding;  // the template bytes Cancel restores

    // The filter is complete before the form sees it. Settings runs after the rate and response
    // are set, so it may override them, and before the bands are added.
    FirFormFixture(std::vector<TBandFilterRecord> Bands, TResponseType Response, bool Live,
                   const std::function<void(TSignalFilter&)>& Settings = nullptr) {
        Filter->SetSamplingFrequency(1000);
        Filter->SetResponse(Response);
        if (Settings) Settings(*Filter);
        Filter->Filters().AddTemplate("Bands");
        for (const TBandFilterRecord& b : Bands) Filter->Filters().Template().Add(b);
        Filter->SetOnParameterUpdate([this](TObject*) { Calls.push_back("component"); });
        Form->SetOnParameterUpdate([this](TObject*) { Calls.push_back("form"); });
        // Taken after the last setup step and just before binding; a setup call placed later would
        // make the bytes differ from what Cancel gives back.
        BeforeBinding = EditorTemplateBytes(*Filter);
        Form->UpdateEditor(Filter.get(), true);
        // Set after binding, so each test starts with the Live state it asked for, whatever state
        // the form was created in.
        Form->ToggleLive(Live);
        Form->show();
    }
    // The body runs before the members are destroyed, so the form goes while the filter it is
    // bound to still exists.
    ~FirFormFixture() { delete Form; }
    // Row counts from zero in the order the bands were added, as does the index of Item, so the
    // same number names the same band in both.
    void SelectBand(int Row) { Form->Bands()->setCurrentItem(Form->Bands()->topLevelItem(Row)); }
    // Returns the filter's own record, not a copy, so a check sees exactly what the form has
    // committed so far.
    TBandFilterRecord& Item(int i) { return Filter->Filters().Items(i); }
};

// A pass band up to 0.2 and a stop band from 0.3, with a gap between them for the transition. The
// pair passes the band check, so a test that needs a failing check passes a single band instead.
const std::vector<TBandFilterRecord> LowPass = {Band(0, 0.2, 1, 0.1), Band(0.3, 0.5, 0, 60)};

// K is turned into a band number in two ways. Invalid band, range error and gain/ripple name band
// K + 1, so K = 2 gives "band 3". Consecutive stop bands and overlapping bands name K itself, the
// first of a pair counted from one, so K = 1 gives "band 1 overlaps start of filter band 2".
TEST(FirDesignRules, BandCheckMessages) {
    const struct {
        TFilterError Error;
        int K;
        const char* Text;
    } cases[] = {
        {ferNone, 0, "Filter is OK!"},
        {ferNeedTwoBands, 0, "Filter needs at least two bands (stop and/or pass)!"},
        {ferConsecutiveStopBands, 2, "A stop band follows stop band 2!"},
        {ferInvalidBand, 2, "End of filter band 3 overlaps start of the same filter band!"},
        {ferOverlappingBands, 1, "End of filter band 1 overlaps start of filter band 2!"},
        {ferRangeError, 0, "Edge of band 1 exceeds signal bandwidth!"},
        {ferGainRipple, 3, "Gain and ripple of filter band 4 do not match!"},
    };
    for (const auto& c : cases) EXPECT_EQ(BandCheckMessage(c.Error, c.K), c.Text);
}

// The rows follow two formulas: a stop band's factor is 10^(-dB/20), so 60 dB gives 0.001, and a
// pass band's is (1 - 10^(-dB/20)) / 2, so 6 dB gives (1 - 0.501187) / 2 = 0.249406. The extreme
// rows, 300 dB and 1e-10 dB, check that tiny factors survive in both directions.
TEST(FirDesignRules, FactorsMatchNumpyAndConvertBack) {
    // tools/visual/band_factor_reference.py
    const struct {
        bool Stop;
        double Db, Factor;
    } rows[] = {
        {true, 60.0, 0.001},           {true, 2.0, 0.7943282347242815},         {true, 300.0, 1e-15},
        {false, 0.1, 0.005723452671530571}, {false, 6.0, 0.24940638318636388}, {false, 1e-10, 5.7564508715302054e-12},
    };
    for (const auto& r : rows) {
        EXPECT_NEAR(FactorFromDb(r.Db, r.Stop), r.Factor, 1e-12 * (1 + r.Factor)) << r.Db;
        // The tolerance has an absolute and a relative part, because the values span many decades:
        // at 60 dB the way back may be off by 61e-6 dB.
        EXPECT_NEAR(DbFromFactor(r.Factor, r.Stop), r.Db, 1e-6 * (1 + r.Db)) << r.Db;
    }
    // The limit is the factor of a 6 dB pass ripple, the same number as in the table row.
    EXPECT_NEAR(PassFactorLimit(), 0.24940638318636388, 1e-12);
    // The factor field accepts up to 0.5 for all three kinds, although a pass band's factor ends
    // at about 0.249; BandEditsAndFactors shows what a value between the two becomes.
    for (TBandKind kind : {bkPass, bkStop, bkPassGain}) EXPECT_EQ(BandLimits(kind).FactorMax, 0.5) << kind;
}

// The controls right after binding or a change of the response: for the FIR designs "Auto
// length" shows, "Length:" is disabled while automatic, "Beta:" only enabled for a manual
// Kaiser window.
TEST(FirDesignRules, ControlsFollowTheResponse) {
    struct Case {
        const char* Name;
        TResponseType Response;
        TFirFilterMethod Method;
        TSignalWindowType Window;
        bool Automatic;
        // The expected state, in the order of the last seven columns of the table.
        bool Designer, Processing, AutoLengthShown, LengthEnabled, BetaEnabled, GridShown, OrderShown;
    };
    // Two rows are easy to misread. The median has Automatic set and still enables the length,
    // because automatic length is not offered there. The integrator shows the grid although its
    // method is fimWindow, so the grid does not depend on the method alone.
    const Case cases[] = {
        {"unit", rstUnit, fimWindow, wtKaiser, true, false, false, false, false, false, false, false},
        {"fir kaiser auto", rstFIR, fimWindow, wtKaiser, true, true, true, true, false, false, false, false},
        {"fir kaiser manual", rstFIR, fimWindow, wtKaiser, false, true, true, true, true, true, false, false},
        {"fir hanning auto", rstFIR, fimWindow, wtHanning, true, true, true, true, false, false, false, false},
        {"fir blackman manual", rstFIR, fimWindow, wtBlackman, false, true, true, true, true, false, false, false},
        {"hilbert parks", rstHilbert, fimParksMcClellan, wtKaiser, false, true, false, true, true, false, true, false},
        {"integrator", rstIntegrator, fimWindow, wtKaiser, true, true, false, true, false, false, true, false},
        {"iir", rstIIR, fimWindow, wtKaiser, true, true, false, false, false, false, false, true},
        {"median", rstMedian, fimWindow, wtKaiser, true, false, false, false, true, false, false, false},
    };
    for (const Case& c : cases) {
        TSignalFilter f(nullptr);
        f.SetResponse(c.Response);
        f.SetFirMethod(c.Method);
        f.SetWindow(c.Window);
        f.SetAutoFilterOrder(c.Automatic);
        // FilterControls needs nothing but the filter, so the rule can be checked without creating
        // a form.
        const TFilterControls s = FilterControls(f);
        EXPECT_EQ(s.DesignerPage, c.Designer) << c.Name;
        EXPECT_EQ(s.ProcessingPage, c.Processing) << c.Name;
        EXPECT_EQ(s.AutoLengthShown, c.AutoLengthShown) << c.Name;
        EXPECT_EQ(s.LengthEnabled, c.LengthEnabled) << c.Name;
        EXPECT_EQ(s.BetaEnabled, c.BetaEnabled) << c.Name;
        EXPECT_EQ(s.GridShown, c.GridShown) << c.Name;
        EXPECT_EQ(s.OrderShown, c.OrderShown) << c.Name;
    }
}

// Each handler moves only the controls it is responsible for, so what shows depends on the
// order of the user's choices: the window list decides "Auto length" and "Beta:" by the
// window, "Auto length" and a new response by their own rules.
TEST(FirDesignForm, ControlsFollowTheChoicesInTheirOrder) {
    struct Shown {
        // AutoLength tells whether the box is shown; the other three tell whether their control is
        // enabled.
        bool AutoLength, Length, Beta, IgnoreAtt;
    };
    struct Case {
        const char* Name;
        TSignalWindowType Window;
        bool Automatic;
        std::function<void(TFIRDesignForm&)> Act;
        Shown Expected;
    };
    // Makes an action that picks a window. W is captured by value because the action runs long
    // after this call has returned, and the enum value serves as the list index, so the list must
    // keep the order of TSignalWindowType.
    const auto window = [](TSignalWindowType W) { return [W](TFIRDesignForm& F) { F.WindowBox()->setCurrentIndex(W); }; };
    // Compare the first and third rows: both end with a Hanning window and automatic length, yet
    // binding shows "Auto length" and disables the length, while picking Hanning hides the box and
    // enables the length. Likewise a Blackman window picked in the list leaves "Beta:" enabled,
    // which the rule for a newly bound filter does not.
    const Case cases[] = {
        {"bound, hanning, automatic", wtHanning, true, [](TFIRDesignForm&) {}, {true, false, false, false}},
        {"bound, kaiser, manual", wtKaiser, false, [](TFIRDesignForm&) {}, {true, true, true, true}},
        {"kaiser, then hanning", wtKaiser, true, window(wtHanning), {false, true, false, false}},
        {"kaiser, then blackman", wtKaiser, false, window(wtBlackman), {false, true, true, false}},
        {"blackman, then Hilbert", wtKaiser, false,
         [&](TFIRDesignForm& F) {
             // This pick alone hides "Auto length" and leaves "Beta:" enabled, as in the case
             // above; the new response then reverses both.
             window(wtBlackman)(F);
             F.ResponseBox()->setCurrentIndex(rstHilbert);
         },
         {true, true, false, false}},
        {"hanning, then auto length", wtHanning, false, [](TFIRDesignForm& F) { ClickMark(F.AutoLengthBox()); },
         {true, false, false, false}},
        {"kaiser, then Parks-McClellan", wtKaiser, false,
         [](TFIRDesignForm& F) { F.FirMethodBox()->setCurrentIndex(fimParksMcClellan); }, {true, true, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        FirFormFixture f(LowPass, rstFIR, false, [&](TSignalFilter& F) {
            F.SetWindow(c.Window);
            F.SetAutoFilterOrder(c.Automatic);
        });
        c.Act(*f.Form);
        // isHidden tells whether the box itself was hidden. isVisible would also be false when the
        // box merely sits on a tab page that is not showing.
        EXPECT_EQ(!f.Form->AutoLengthBox()->isHidden(), c.Expected.AutoLength);
        EXPECT_EQ(f.Form->LengthEdit()->isEnabled(), c.Expected.Length);
        EXPECT_EQ(f.Form->BetaEdit()->isEnabled(), c.Expected.Beta);
        EXPECT_EQ(f.Form->IgnoreAttBox()->isEnabled(), c.Expected.IgnoreAtt);
    }
}

// Binding rebuilds the band rows, which runs the live update: the band check shows its
// message, and with Live ticked the design is reported (after Load settings too).
TEST(FirDesignForm, BindingRunsTheLiveUpdate) {
    {
        // A single band fails the check, so the message must appear on binding even with Live off,
        // and no design is reported.
        FirFormFixture f({Band(0, 0.2, 1, 0.1)}, rstFIR, false);
        EXPECT_EQ(f.Form->MessageLabel()->text(), "Filter needs at least two bands (stop and/or pass)!");
        EXPECT_FALSE(f.Form->MessageLabel()->isHidden());
        EXPECT_TRUE(f.Calls.empty());
    }
    FirFormFixture f(LowPass, rstFIR, true);
    f.Calls.clear();
    // Binds the same filter again, as after its settings were loaded; the log was cleared, so the
    // two entries below come from this call.
    f.Form->UpdateEditor(f.Filter.get(), false);
    EXPECT_EQ(f.Form->MessageLabel()->text(), "Filter is OK!");
    EXPECT_EQ(f.Calls, (std::vector<std::string>{"form", "component"}));
}

// A pick in the band-type list sets the type's gain and limits at once; the band takes them
// when the list is left or Enter is pressed in it.
TEST(FirDesignForm, TheBandTypeIsCommittedWhenTheListIsLeft) {
    FirFormFixture f(LowPass, rstFIR, false);
    // The band edits are on the second page, and a widget on a hidden page cannot take the focus
    // this test depends on.
    f.Form->Pages()->setCurrentIndex(1);
    f.Form->activateWindow();
    // Focus changes are delivered only in an active window; without one, leaving the list would
    // commit nothing and the checks below would fail for the wrong reason.
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.Form));
    f.SelectBand(0);
    QComboBox* type = f.Form->BandTypeBox();
    type->setFocus();
    QTest::keyClick(type, Qt::Key_Down);  // "Stop band"
    EXPECT_EQ(type->currentIndex(), bkStop);
    EXPECT_EQ(f.Form->GainEdit()->Position(), 0);
    // The gain field already shows 0 while the record still holds 1: the pick has changed the
    // fields but not the band.
    EXPECT_EQ(f.Item(0).Gain, 1) << "the pick reached the band";
    f.Form->StartEdit()->setFocus();
    EXPECT_EQ(f.Item(0).Gain, 0);
    // The band's former 0.1 dB is below the stop band's minimum, so the commit raises it to 2.
    EXPECT_EQ(f.Item(0).AttRipple, 2) << "the stop band's least attenuation";
    type->setFocus();
    QTest::keyClick(type, Qt::Key_Up);  // "Pass band"
    EXPECT_EQ(f.Item(0).Gain, 0);
    // Enter commits while the focus stays in the list, the second way besides leaving it.
    QTest::keyClick(type, Qt::Key_Return);
    EXPECT_EQ(f.Item(0).Gain, 1);
}

// With no band template left the check has no bands to read: it reports that two are needed.
TEST(FirDesignForm, WithoutBandTemplateTheCheckAsksForTwoBands) {
    // Starts with another response, because a combo box signals a change only when the index
    // really changes; picking rstFIR would otherwise run no handler.
    FirFormFixture f(LowPass, rstUnit, true);
    f.Form->ResponseBox()->setCurrentIndex(rstFIR);
    EXPECT_EQ(f.Form->MessageLabel()->text(), "Filter is OK!");
    f.Form->Bands()->RixDeleteTemplate();
    EXPECT_EQ(f.Filter->Filters().Templates().Count(), 0);
    f.Calls.clear();
    // A different response again, so that its handler and the band check run once more, now with
    // no template to read bands from.
    f.Form->ResponseBox()->setCurrentIndex(rstHilbert);
    EXPECT_EQ(f.Form->MessageLabel()->text(), "Filter needs at least two bands (stop and/or pass)!");
    EXPECT_TRUE(f.Calls.empty());
}

TEST(FirDesignForm, FirWithOneBandFlashesTheMessageAndDesignsNothing) {
    FirFormFixture f({Band(0, 0.2, 1, 0.1)}, rstUnit, true);
    f.Calls.clear();
    f.Form->ResponseBox()->setCurrentIndex(rstFIR);
    // The response is stored even though the check fails; what is held back is the design and its
    // reports.
    EXPECT_EQ(f.Filter->Response(), rstFIR);
    EXPECT_EQ(f.Form->MessageLabel()->text(), "Filter needs at least two bands (stop and/or pass)!");
    EXPECT_FALSE(f.Form->MessageLabel()->isHidden());
    // The message is shown for a limited time: the timer runs for 3000 ms.
    EXPECT_TRUE(f.Form->MessageTimer()->isActive());
    EXPECT_EQ(f.Form->MessageTimer()->interval(), 3000);
    EXPECT_TRUE(f.Calls.empty());
    EXPECT_FALSE(f.Filter->Prepared());
    // Another edit under Live must not get past the failed check either, so there is still no
    // report and no design.
    TypeInto(f.Form->LengthEdit(), "31");
    EXPECT_TRUE(f.Calls.empty());
    EXPECT_FALSE(f.Filter->Prepared());
}

TEST(FirDesignForm, LiveRedesignsAfterAGoodBandCheck) {
    FirFormFixture f(LowPass, rstFIR, true);
    f.Calls.clear();
    f.Form->WindowBox()->setCurrentIndex(wtHanning);
    EXPECT_EQ(f.Form->MessageLabel()->text(), "Filter is OK!");
    EXPECT_EQ(f.Calls, (std::vector<std::string>{"form", "component"}));
    EXPECT_TRUE(f.Filter->Prepared());
    // More than one tap shows that a real design was made, not just that the filter was marked as
    // prepared.
    EXPECT_GT(f.Filter->Taps().Length(), 1);
}

// A Savitzky-Golay window is centred on a sample and needs an odd length, so 10 becomes 11 in both
// the filter and the field. The polynomial order must stay below the length, which gives the order
// field its maximum of 11 - 1 = 10.
TEST(FirDesignForm, SavitzkyGolayRaisesAnEvenLength) {
    FirFormFixture f(LowPass, rstUnit, false);
    f.Filter->SetFirLength(10);
    // The length was set on the filter behind the form's back, so the form has to be bound again
    // to show it.
    f.Form->UpdateEditor(f.Filter.get(), false);
    f.Form->ResponseBox()->setCurrentIndex(rstSavGolay);
    EXPECT_EQ(f.Filter->FirLength(), 11);
    EXPECT_EQ(f.Form->LengthEdit()->IntPosition(), 11);
    EXPECT_EQ(f.Form->OrderEdit()->MaxValue(), "10");
    EXPECT_TRUE(f.Form->OrderEdit()->isEnabled());
}

// "Length:", "Grid:" and "Down factor:" take their integer text; a text that is no integer
// (a fraction among them) is ignored and the filter keeps its value.
TEST(FirDesignForm, IntegerFieldsIgnoreTextThatIsNoInteger) {
    FirFormFixture f(LowPass, rstFIR, false);
    const struct {
        TRixFloatEdit* Edit;
        // Read after each edit through the filter, not the field, since the field keeps showing
        // the refused text.
        std::function<int()> Get;
        const char* Name;
    } cases[] = {
        {f.Form->LengthEdit(), [&] { return f.Filter->FirLength(); }, "Length"},
        {f.Form->GridDensityEdit(), [&] { return f.Filter->GridDensity(); }, "Grid"},
        {f.Form->DownFactorEdit(), [&] { return f.Filter->DownSample(); }, "Down factor"},
    };
    for (const auto& c : cases) {
        // Some of these fields are disabled for the bound settings, for example the length while
        // it is automatic; enabling them lets the test look at the parsing alone.
        c.Edit->setEnabled(true);
        // setText delivers the whole text in one change. Typed key by key, "12.7" would pass
        // through "1" and "12", which are valid integers and would be taken.
        c.Edit->setText("7");
        EXPECT_EQ(c.Get(), 7) << c.Name;
        // "1e1" is a valid number worth 10, but not integer text, so it is ignored like the
        // others.
        for (const char* text : {"12.7", "3x", "1e1"}) {
            c.Edit->setText(text);
            EXPECT_EQ(c.Get(), 7) << c.Name << " " << text;
        }
    }
    EXPECT_TRUE(f.Prompts->Messages.empty());
}

// The other whole-number fields take their number rounded and pass it on as it is: the
// filter limits a delay to the factor below it and leaves a negative one to its design.
TEST(FirDesignForm, RoundedFieldsPassTheirNumberOn) {
    FirFormFixture f(LowPass, rstFIR, false);
    // Must come before the delay rows: with a factor of 4 the largest delay is 3, which is why "9"
    // ends as 3.
    f.Form->DownFactorEdit()->setText("4");
    // The rows share one filter and run in order. The last one depends on that: 5e9 exceeds
    // 2147483647 and is skipped, so the 250 from the row before it must still be there.
    const struct {
        TRixFloatEdit* Edit;
        const char* Text;
        std::function<int()> Get;
        int Expected;
    } cases[] = {
        {f.Form->DownDelayEdit(), "-3", [&] { return f.Filter->DownDelay(); }, -3},
        {f.Form->DownDelayEdit(), "2.6", [&] { return f.Filter->DownDelay(); }, 3},
        {f.Form->DownDelayEdit(), "9", [&] { return f.Filter->DownDelay(); }, 3},
        {f.Form->Par1Edit(), "2.7", [&] { return f.Filter->WaveletP1(); }, 3},
        {f.Form->Par2Edit(), "250", [&] { return f.Filter->WaveletP2(); }, 250},
        // A number no 32-bit integer holds is passed over: the field would wrap it.
        {f.Form->Par2Edit(), "5e9", [&] { return f.Filter->WaveletP2(); }, 250},
    };
    for (const auto& c : cases) {
        c.Edit->setEnabled(true);
        c.Edit->setText(c.Text);
        EXPECT_EQ(c.Get(), c.Expected) << c.Text;
    }
}

TEST(FirDesignForm, BandEditsAndFactors) {
    // Act receives the fixture with the band of Row selected, and Check reads the result from the
    // fields or the band record.
    struct Case {
        const char* Name;
        int Row;
        std::function<void(FirFormFixture&)> Act;
        std::function<void(FirFormFixture&)> Check;
    };
    const Case cases[] = {
        {"stop band 60 dB", 1, [](FirFormFixture&) {},
         [](FirFormFixture& f) { EXPECT_NEAR(f.Form->FactorEdit()->Position(), 0.001, 1e-6); }},
        {"pass band 0.1 dB", 0, [](FirFormFixture&) {},
         [](FirFormFixture& f) { EXPECT_NEAR(f.Form->FactorEdit()->Position(), 0.00572, 5e-5); }},
        {"start above the end moves the end", 0,
         [](FirFormFixture& f) {
             // 0.25 lies above the band's end of 0.2. Instead of refusing it or swapping the
             // edges, the form moves the end along, leaving a band of zero width.
             TypeInto(f.Form->StartEdit(), "0.25");
             QTest::keyClick(f.Form->StartEdit(), Qt::Key_Return);
         },
         [](FirFormFixture& f) {
             EXPECT_EQ(f.Item(0).BandStart, 0.25);
             EXPECT_EQ(f.Item(0).BandEnd, 0.25);
         }},
        {"end below the start moves the start", 1,
         [](FirFormFixture& f) {
             // The mirror case: 0.1 lies below the start of 0.3, so the start follows down to 0.1.
             TypeInto(f.Form->EndEdit(), "0.1");
             QTest::keyClick(f.Form->EndEdit(), Qt::Key_Return);
         },
         [](FirFormFixture& f) {
             EXPECT_EQ(f.Item(1).BandStart, 0.1);
             EXPECT_EQ(f.Item(1).BandEnd, 0.1);
         }},
        {"pass factor 0.5 is the 6 dB limit", 0,
         [](FirFormFixture& f) {
             // At 0.5 the pass formula solved for decibels would need the logarithm of 1 - 2 * 0.5
             // = 0. The band therefore gets the 6 dB limit, and the field then shows that limit's
             // factor, about 0.2494, in place of the 0.5 typed.
             TypeInto(f.Form->FactorEdit(), "0.5");
             QTest::keyClick(f.Form->FactorEdit(), Qt::Key_Return);
         },
         [](FirFormFixture& f) {
             EXPECT_EQ(f.Form->FactorEdit()->MaxValue(), "0.5");
             EXPECT_NEAR(f.Item(0).AttRipple, 6.0, 1e-9);
             // Shown again: the factor of the band's 6 dB.
             EXPECT_NEAR(f.Form->FactorEdit()->Position(), PassFactorLimit(), 1e-5);
         }},
        {"half-typed edge keeps the band", 0,
         [](FirFormFixture& f) {
             // With Live on, each keystroke also goes through the live update. "1" is read as the
             // start; the following "1e" is no number and must change nothing and raise no prompt.
             f.Form->ToggleLive(true);
             TypeInto(f.Form->StartEdit(), "1e");
         },
         [](FirFormFixture& f) {
             EXPECT_EQ(f.Item(0).BandStart, 1);  // "1" was read
             EXPECT_TRUE(f.Prompts->Messages.empty());
         }},
        {"INF edge refused", 0,
         [](FirFormFixture& f) {
             // Infinity parses as a number in many readers, so the refusal is tested by name; the
             // end has to stay at 0.2.
             TypeInto(f.Form->EndEdit(), "INF");
             QTest::keyClick(f.Form->EndEdit(), Qt::Key_Return);
         },
         [](FirFormFixture& f) { EXPECT_EQ(f.Item(0).BandEnd, 0.2); }},
    };
    for (const Case& c : cases) {
        // A new fixture per case, because an edit to one band would otherwise change the starting
        // values of the next case.
        FirFormFixture f(LowPass, rstFIR, false);
        f.Form->Pages()->setCurrentIndex(1);
        f.SelectBand(c.Row);
        c.Act(f);
        SCOPED_TRACE(c.Name);
        c.Check(f);
    }
}

// Rows left, rebuilt and written back at OK keep every digit of the bands' gains and ripples;
// the fields show them in the general form.
TEST(FirDesignForm, BandsLeftAsShownKeepTheirDigits) {
    // The values have digits that a rounded display would drop: 60.123456789 would come back
    // shortened if a field's text were written to its band without having been edited.
    const std::vector<TBandFilterRecord> bands = {Band(0, 0.2, 0.70711, 0.0001), Band(0.25, 0.3, 1, 0.0004),
                                                  Band(0.35, 0.5, 0, 60.123456789)};
    FirFormFixture f(bands, rstFIR, false);
    f.Form->Pages()->setCurrentIndex(1);
    f.SelectBand(0);
    EXPECT_EQ(f.Form->GainEdit()->text(), "0.70711");
    // Leaving a row is a point where the fields could be written to the band, so each row is
    // visited and left; Verify and OK are the further ones.
    for (int row : {1, 2, 0}) f.SelectBand(row);
    f.Form->VerifyButton()->click();
    f.SelectBand(1);
    QTest::mouseClick(f.Form->OkButton(), Qt::LeftButton);
    for (size_t i = 0; i < bands.size(); ++i) {
        // Compared exactly, without a tolerance, since even a change in the last digit means the
        // value went through a text.
        EXPECT_EQ(f.Item(int(i)).Gain, bands[i].Gain) << i;
        EXPECT_EQ(f.Item(int(i)).AttRipple, bands[i].AttRipple) << i;
    }
}

TEST(FirDesignForm, WaveletParameterRanges) {
    struct Case {
        TWaveletType Wavelet;
        bool Par1, Par2;
        // Null for a wavelet without a first parameter: the field is disabled then and its maximum
        // is not checked.
        const char* Par1Max;
    };
    const Case cases[] = {{wtCoiflet, true, false, "5"}, {wtHaar, false, false, nullptr}, {wtBSpline, true, true, "3"}};
    for (const Case& c : cases) {
        FirFormFixture f(LowPass, rstWavelet, false);
        // The enum value is used as the list index, so the list has to follow the order of
        // TWaveletType; the next check catches a mismatch.
        f.Form->WaveletBox()->setCurrentIndex(c.Wavelet);
        EXPECT_EQ(f.Filter->Wavelet(), c.Wavelet);
        EXPECT_EQ(f.Form->Par1Edit()->isEnabled(), c.Par1) << c.Wavelet;
        EXPECT_EQ(f.Form->Par2Edit()->isEnabled(), c.Par2) << c.Wavelet;
        if (c.Par1Max) {
            EXPECT_EQ(f.Form->Par1Edit()->MaxValue(), c.Par1Max);
        }
    }
}

TEST(FirDesignForm, ViewFilterShowsTheTaps) {
    FirFormFixture f(LowPass, rstFIR, false);
    // Live is off, so the design is requested with the button before the taps are viewed.
    QTest::mouseClick(f.Form->UpdateButton(), Qt::LeftButton);
    ASSERT_TRUE(f.Filter->Prepared());
    f.Form->ViewFilterItem()->trigger();
    auto* view = dynamic_cast<TKorvaneEditForm*>(f.Form->TapsView());
    // Stops the test here if no view was opened or it has another type, as the lines below
    // dereference it.
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->windowTitle(), "Filter taps");
    EXPECT_EQ(view->workRix().Length(), f.Filter->Taps().Length());
    EXPECT_EQ(view->workRix().Values()[0], f.Filter->Taps().Values()[0]);
    view->close();
    // Brings the bands page to the front for the picture.
    f.Form->Pages()->setCurrentIndex(1);
    Picture(*f.Form, "fir_design_bands");
}

TEST(FirDesignForm, CancelRestoresFilterAndBands) {
    for (bool cancel : {true, false}) {
        FirFormFixture f(LowPass, rstFIR, false);
        const std::string& before = f.BeforeBinding;
        // Changes one setting of the filter itself and, below, one value inside a band record,
        // because Cancel has to restore both.
        f.Form->ResponseBox()->setCurrentIndex(rstIIR);
        f.SelectBand(1);
        TypeInto(f.Form->DbEdit(), "80");
        QTest::keyClick(f.Form->DbEdit(), Qt::Key_Return);
        QTest::mouseClick(cancel ? f.Form->CancelButton() : f.Form->OkButton(), Qt::LeftButton);
        // Works in both directions: after Cancel the bytes must equal those from before binding,
        // and after OK they must differ, so an edit that never arrived fails the second pass.
        EXPECT_EQ(EditorTemplateBytes(*f.Filter) == before, cancel) << cancel;
        EXPECT_EQ(f.Filter->Filters().Items(1).AttRipple, cancel ? 60 : 80);
    }
}

// The generator is a different kind of component, so settings it wrote must not be loaded into the
// filter through this form.
TEST(FirDesignForm, ForeignSettingsFileIsRefused) {
    FirFormFixture f(LowPass, rstFIR, false);
    TSignalGenerator other(nullptr);
    ExpectForeignSettingsRefused(*f.Form, *f.Filter, other, *f.Prompts);
}

// A design setting changed in the form redesigns the filter: at once with "Live", else
// when the form closes (its parameter update); until then the filter keeps its design.
TEST(FirDesignForm, ChangesRedesignLiveOrWhenTheFormCloses) {
    for (bool live : {true, false}) {
        SCOPED_TRACE(live ? "live" : "on closing");
        FirFormFixture f(LowPass, rstFIR, live);
        ASSERT_TRUE(f.Filter->Prepared());
        TVec before;
        // A copy is needed because the filter's own taps are replaced by the redesign they are
        // later compared with.
        before.Copy(f.Filter->Taps());
        // The same design made apart: the bands, the Hanning window and the length.
        TSignalFilter expected(nullptr);
        expected.SetSamplingFrequency(1000);
        expected.SetResponse(rstFIR);
        expected.Filters().AddTemplate("Bands");
        for (const TBandFilterRecord& b : LowPass) expected.Filters().Template().Add(b);
        // Takes the length the bound filter has, so the two designs differ neither in length nor
        // in bands and their taps can be compared.
        expected.SetFirLength(f.Filter->FirLength());
        expected.SetWindow(wtHanning);
        expected.Prepare();

        f.Form->WindowBox()->setCurrentIndex(wtHanning);
        if (!live) {
            // Without Live the pick leaves the filter prepared with its former taps, so it can go
            // on filtering until the form closes.
            EXPECT_TRUE(f.Filter->Prepared());
            EXPECT_TRUE(f.Filter->Taps().IsEqual(before));
            QTest::mouseClick(f.Form->OkButton(), Qt::LeftButton);
            f.Filter->Prepare();  // as the next block does
        }
        ASSERT_TRUE(f.Filter->Prepared());
        // Also rules out that the two windows happen to give the same taps, in which case the next
        // check would prove no redesign.
        EXPECT_FALSE(f.Filter->Taps().IsEqual(before));
        EXPECT_TRUE(f.Filter->Taps().IsEqual(expected.Taps()));
    }
}

}  // namespace test_fir_design_form
}  // namespace

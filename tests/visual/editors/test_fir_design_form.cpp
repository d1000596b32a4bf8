#include "visual/editors/fir_design_form.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <cmath>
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
    TPromptsScope Prompts;
    std::unique_ptr<TSignalFilter> Filter = std::make_unique<TSignalFilter>(nullptr);
    TFIRDesignForm* Form = new TFIRDesignForm;
    std::vector<std::string> Calls;
    std::string BeforeBinding;  // the template bytes Cancel restores

    FirFormFixture(std::vector<TBandFilterRecord> Bands, TResponseType Response, bool Live) {
        Filter->SetSamplingFrequency(1000);
        Filter->SetResponse(Response);
        Filter->Filters().AddTemplate("Bands");
        for (const TBandFilterRecord& b : Bands) Filter->Filters().Template().Add(b);
        Filter->SetOnParameterUpdate([this](TObject*) { Calls.push_back("component"); });
        Form->SetOnParameterUpdate([this](TObject*) { Calls.push_back("form"); });
        BeforeBinding = EditorTemplateBytes(*Filter);
        Form->UpdateEditor(Filter.get(), true);
        Form->ToggleLive(Live);
        Form->show();
    }
    ~FirFormFixture() { delete Form; }
    void SelectBand(int Row) { Form->Bands()->setCurrentItem(Form->Bands()->topLevelItem(Row)); }
    TBandFilterRecord& Item(int i) { return Filter->Filters().Items(i); }
};

const std::vector<TBandFilterRecord> LowPass = {Band(0, 0.2, 1, 0.1), Band(0.3, 0.5, 0, 60)};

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
        EXPECT_NEAR(DbFromFactor(r.Factor, r.Stop), r.Db, 1e-6 * (1 + r.Db)) << r.Db;
    }
    EXPECT_NEAR(PassFactorLimit(), 0.24940638318636388, 1e-12);
    EXPECT_LT(BandLimits(bkPass).FactorMax, 0.5);
    EXPECT_TRUE(std::isfinite(DbFromFactor(BandLimits(bkPassGain).FactorMax, false)));
}

TEST(FirDesignRules, ControlsFollowTheResponse) {
    struct Case {
        const char* Name;
        TResponseType Response;
        TFirFilterMethod Method;
        TSignalWindowType Window;
        bool Automatic;
        bool Designer, Processing, LengthEnabled, BetaEnabled, GridShown, OrderShown;
    };
    const Case cases[] = {
        {"unit", rstUnit, fimWindow, wtKaiser, true, false, false, false, false, false, false},
        {"fir kaiser auto", rstFIR, fimWindow, wtKaiser, true, true, true, false, false, false, false},
        {"fir kaiser manual", rstFIR, fimWindow, wtKaiser, false, true, true, true, true, false, false},
        {"fir hanning", rstFIR, fimWindow, wtHanning, true, true, true, true, false, false, false},
        {"fir blackman", rstFIR, fimWindow, wtBlackman, false, true, true, true, true, false, false},
        {"fir parks", rstFIR, fimParksMcClellan, wtKaiser, false, true, true, true, false, true, false},
        {"integrator", rstIntegrator, fimWindow, wtKaiser, true, true, false, false, false, true, false},
        {"iir", rstIIR, fimWindow, wtKaiser, true, true, false, false, false, false, true},
        {"median", rstMedian, fimWindow, wtKaiser, true, false, false, true, false, false, false},
    };
    for (const Case& c : cases) {
        TSignalFilter f(nullptr);
        f.SetResponse(c.Response);
        f.SetFirMethod(c.Method);
        f.SetWindow(c.Window);
        f.SetAutoFilterOrder(c.Automatic);
        const TFilterControls s = FilterControls(f);
        EXPECT_EQ(s.DesignerPage, c.Designer) << c.Name;
        EXPECT_EQ(s.ProcessingPage, c.Processing) << c.Name;
        EXPECT_EQ(s.LengthEnabled, c.LengthEnabled) << c.Name;
        EXPECT_EQ(s.BetaEnabled, c.BetaEnabled) << c.Name;
        EXPECT_EQ(s.GridShown, c.GridShown) << c.Name;
        EXPECT_EQ(s.OrderShown, c.OrderShown) << c.Name;
    }
}

TEST(FirDesignForm, FirWithOneBandFlashesTheMessageAndDesignsNothing) {
    FirFormFixture f({Band(0, 0.2, 1, 0.1)}, rstUnit, true);
    f.Calls.clear();
    f.Form->ResponseBox()->setCurrentIndex(rstFIR);
    EXPECT_EQ(f.Filter->Response(), rstFIR);
    EXPECT_EQ(f.Form->MessageLabel()->text(), "Filter needs at least two bands (stop and/or pass)!");
    EXPECT_FALSE(f.Form->MessageLabel()->isHidden());
    EXPECT_TRUE(f.Form->MessageTimer()->isActive());
    EXPECT_EQ(f.Form->MessageTimer()->interval(), 3000);
    EXPECT_TRUE(f.Calls.empty());
    EXPECT_FALSE(f.Filter->Prepared());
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
    EXPECT_GT(f.Filter->Taps().Length(), 1);
}

TEST(FirDesignForm, SavitzkyGolayRaisesAnEvenLength) {
    FirFormFixture f(LowPass, rstUnit, false);
    f.Filter->SetFirLength(10);
    f.Form->UpdateEditor(f.Filter.get(), false);
    f.Form->ResponseBox()->setCurrentIndex(rstSavGolay);
    EXPECT_EQ(f.Filter->FirLength(), 11);
    EXPECT_EQ(f.Form->LengthEdit()->IntPosition(), 11);
    EXPECT_EQ(f.Form->OrderEdit()->MaxValue(), "10");
    EXPECT_TRUE(f.Form->OrderEdit()->isEnabled());
}

TEST(FirDesignForm, BandEditsAndFactors) {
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
             TypeInto(f.Form->StartEdit(), "0.25");
             QTest::keyClick(f.Form->StartEdit(), Qt::Key_Return);
         },
         [](FirFormFixture& f) {
             EXPECT_EQ(f.Item(0).BandStart, 0.25);
             EXPECT_EQ(f.Item(0).BandEnd, 0.25);
         }},
        {"end below the start moves the start", 1,
         [](FirFormFixture& f) {
             TypeInto(f.Form->EndEdit(), "0.1");
             QTest::keyClick(f.Form->EndEdit(), Qt::Key_Return);
         },
         [](FirFormFixture& f) {
             EXPECT_EQ(f.Item(1).BandStart, 0.1);
             EXPECT_EQ(f.Item(1).BandEnd, 0.1);
         }},
        {"pass factor 0.5 stays within the 6 dB limit", 0,
         [](FirFormFixture& f) {
             TypeInto(f.Form->FactorEdit(), "0.5");
             QTest::keyClick(f.Form->FactorEdit(), Qt::Key_Return);
         },
         [](FirFormFixture& f) {
             EXPECT_TRUE(std::isfinite(f.Item(0).AttRipple));
             EXPECT_LE(f.Item(0).AttRipple, 6.0 + 1e-9);
         }},
        {"half-typed edge keeps the band", 0,
         [](FirFormFixture& f) {
             f.Form->ToggleLive(true);
             TypeInto(f.Form->StartEdit(), "1e");
         },
         [](FirFormFixture& f) {
             EXPECT_EQ(f.Item(0).BandStart, 1);  // "1" was read
             EXPECT_TRUE(f.Prompts->Messages.empty());
         }},
        {"INF edge refused", 0,
         [](FirFormFixture& f) {
             TypeInto(f.Form->EndEdit(), "INF");
             QTest::keyClick(f.Form->EndEdit(), Qt::Key_Return);
         },
         [](FirFormFixture& f) { EXPECT_EQ(f.Item(0).BandEnd, 0.2); }},
    };
    for (const Case& c : cases) {
        FirFormFixture f(LowPass, rstFIR, false);
        f.Form->Pages()->setCurrentIndex(1);
        f.SelectBand(c.Row);
        c.Act(f);
        SCOPED_TRACE(c.Name);
        c.Check(f);
    }
}

TEST(FirDesignForm, WaveletParameterRanges) {
    struct Case {
        TWaveletType Wavelet;
        bool Par1, Par2;
        const char* Par1Max;
    };
    const Case cases[] = {{wtCoiflet, true, false, "5"}, {wtHaar, false, false, nullptr}, {wtBSpline, true, true, "3"}};
    for (const Case& c : cases) {
        FirFormFixture f(LowPass, rstWavelet, false);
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
    QTest::mouseClick(f.Form->UpdateButton(), Qt::LeftButton);
    ASSERT_TRUE(f.Filter->Prepared());
    f.Form->ViewFilterItem()->trigger();
    auto* view = dynamic_cast<TKorvaneEditForm*>(f.Form->TapsView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->windowTitle(), "Filter taps");
    EXPECT_EQ(view->workRix().Length(), f.Filter->Taps().Length());
    EXPECT_EQ(view->workRix().Values()[0], f.Filter->Taps().Values()[0]);
    view->close();
    f.Form->Pages()->setCurrentIndex(1);
    Picture(*f.Form, "fir_design_bands");
}

TEST(FirDesignForm, CancelRestoresFilterAndBands) {
    for (bool cancel : {true, false}) {
        FirFormFixture f(LowPass, rstFIR, false);
        const std::string& before = f.BeforeBinding;
        f.Form->ResponseBox()->setCurrentIndex(rstIIR);
        f.SelectBand(1);
        TypeInto(f.Form->DbEdit(), "80");
        QTest::keyClick(f.Form->DbEdit(), Qt::Key_Return);
        QTest::mouseClick(cancel ? f.Form->CancelButton() : f.Form->OkButton(), Qt::LeftButton);
        EXPECT_EQ(EditorTemplateBytes(*f.Filter) == before, cancel) << cancel;
        EXPECT_EQ(f.Filter->Filters().Items(1).AttRipple, cancel ? 60 : 80);
    }
}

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
        before.Copy(f.Filter->Taps());
        // The same design made apart: the bands, the Hanning window and the length.
        TSignalFilter expected(nullptr);
        expected.SetSamplingFrequency(1000);
        expected.SetResponse(rstFIR);
        expected.Filters().AddTemplate("Bands");
        for (const TBandFilterRecord& b : LowPass) expected.Filters().Template().Add(b);
        expected.SetFirLength(f.Filter->FirLength());
        expected.SetWindow(wtHanning);
        expected.Prepare();

        f.Form->WindowBox()->setCurrentIndex(wtHanning);
        if (!live) {
            EXPECT_TRUE(f.Filter->Prepared());
            EXPECT_TRUE(f.Filter->Taps().IsEqual(before));
            QTest::mouseClick(f.Form->OkButton(), Qt::LeftButton);
            f.Filter->Prepare();  // as the next block does
        }
        ASSERT_TRUE(f.Filter->Prepared());
        EXPECT_FALSE(f.Filter->Taps().IsEqual(before));
        EXPECT_TRUE(f.Filter->Taps().IsEqual(expected.Taps()));
    }
}

}  // namespace test_fir_design_form
}  // namespace

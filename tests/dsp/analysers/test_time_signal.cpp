// The time-signal analysis stage: correlations and the DCT against numpy and scipy,
// integration over uneven blocks, the tap limits (CorrTaps2 kept while loading), the
// window applied at the first update and the list.
#include <gtest/gtest.h>

#include <cmath>

#include "analysers_test_support.h"
#include "dsp/analysers/time_signal.h"
#include "platform/component_stream.h"
#include "tests/dsp/routines/routines_signals.h"

namespace {
namespace test_time_signal {

// The second input of the cross-correlation. The table's results hold only for these exact
// samples, so a change to the formula needs new table rows. The product k * 4111 stays within a
// 32-bit int up to about k = 522000.
std::vector<double> OutputSignal(int n) {
    std::vector<double> y(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k)
        y[k] = 0.6 * std::sin(0.37 * k + 0.9) + 0.2 * std::cos(0.8 * k) + 0.3 * (((k * 4111) % 97) / 97.0 - 0.5) + 0.05;
    return y;
}

// A time stage with one connected input, or with two when Two is set. The second signal exists in
// both cases but is connected only on request.
struct TTimeRig {
    std::unique_ptr<TSignal> In = std::make_unique<TSignal>(nullptr);
    std::unique_ptr<TSignal> In2 = std::make_unique<TSignal>(nullptr);
    std::unique_ptr<TBrevant> B;
    explicit TTimeRig(bool Two = false) {
        AnalysersStartup();
        B = std::make_unique<TBrevant>(nullptr);
        B->SetName("Time");
        B->SetInput(In.get());
        if (Two) {
            B->GetInputs().Add();
            // The stage starts with one connector, so the one just added has index 1.
            B->GetInputs().Items(1)->SetInput(In2.get());
        }
    }
    ~TTimeRig() { B.reset(); }
};

// The expected results of a row, after its Skip leading parameters: 2 for an autocorrelation, 4
// for a cross-correlation and 1 for a DCT. The row must hold at least Skip values.
std::vector<double> Values(const OracleRow& Row, int Skip) {
    return std::vector<double>(Row.values.begin() + Skip, Row.values.end());
}

TEST(TimeSignal, CorrelationsAndDctEqualNumpyAndScipy) {
    const double tol = AnalysersTolerance();
    int checked = 0;
    for (const OracleRow& row : ReadOracleTable(AnalysersTable)) {
        const std::string& kind = row.words[0];
        if (kind == "autocorr") {
            TTimeRig rig;
            FillSignal(*rig.In, TestSignal(static_cast<int>(row.values[0])), 100);
            rig.B->SetTransform(ttAutoCorr);
            rig.B->SetCorrTaps1(static_cast<int>(row.values[1]));
            // Any word other than normal or biased selects the unbiased form.
            rig.B->SetAutoCorrType(row.words[1] == "normal" ? ctNormal : row.words[1] == "biased" ? ctBiased : ctUnbiased);
            rig.B->Update();
            EXPECT_EQ(rig.B->Data().Length(), static_cast<int>(row.values[1]));
            ExpectNear(rig.B->Data(), 0, Values(row, 2), tol, OracleRowTrace(AnalysersTable, row));
            ++checked;
        } else if (kind == "crosscorr") {
            TTimeRig rig(true);
            FillSignal(*rig.In, TestSignal(static_cast<int>(row.values[0])), 100);
            FillSignal(*rig.In2, OutputSignal(static_cast<int>(row.values[1])), 100);
            rig.B->SetTransform(ttCrossCorr);
            // The upper lag goes first because CorrTaps2 is cut to CorrTaps1 - 1. In the other
            // order a lower lag would be limited by the default CorrTaps1 of 100.
            rig.B->SetCorrTaps1(static_cast<int>(row.values[3]));
            rig.B->SetCorrTaps2(static_cast<int>(row.values[2]));
            rig.B->Update();
            // Both end lags are included: lags 5 to 30 would give 26 values.
            EXPECT_EQ(rig.B->Data().Length(), static_cast<int>(row.values[3] - row.values[2] + 1));
            ExpectNear(rig.B->Data(), 0, Values(row, 4), tol, OracleRowTrace(AnalysersTable, row));
            ++checked;
        } else if (kind == "dct" || kind == "idct") {
            TTimeRig rig;
            FillSignal(*rig.In, TestSignal(static_cast<int>(row.values[0])), 100);
            rig.B->SetTransform(kind == "dct" ? ttDct : ttInverseDct);
            // A factor other than 1 shows that the scale reaches the output and its maximum; the
            // table holds unscaled values, hence the doubling below.
            rig.B->SetScaleFactor(2);
            rig.B->Update();
            std::vector<double> expected = Values(row, 1);
            for (double& v : expected) v *= 2;
            ExpectNear(rig.B->Data(), 0, expected, tol, OracleRowTrace(AnalysersTable, row));
            EXPECT_NEAR(rig.B->MaxAmplt(), *std::max_element(expected.begin(), expected.end()), 1e-5);
            ++checked;
        }
    }
    // Rows of other kinds are passed over silently, so without this count a renamed kind or a
    // missing row would go unnoticed.
    EXPECT_EQ(checked, 6);
}

// Integration and differentiation carry their state: blocks of 7, 50 and 43 samples
// give the samples of one block of 100.
TEST(TimeSignal, StatesCarryOverUnevenBlocks) {
    const auto x = TestSignal(100);
    for (TIntegration mode : {inOnce, inTwice, diffOnce, diffTwice}) {
        TTimeRig whole, parts;
        whole.B->SetIntegration(mode);
        parts.B->SetIntegration(mode);
        FillSignal(*whole.In, x, 1000);
        whole.B->Update();
        std::vector<double> joined;
        int start = 0;
        for (int len : {7, 50, 43}) {
            // The same stage receives each block in turn, so only its carried state can join the
            // pieces; a restart at sample 7 or 57 would show as a step in the joined output.
            FillSignal(*parts.In, Slice(x, start, len), 1000);
            parts.B->Update();
            for (int i = 0; i < len; ++i) joined.push_back(parts.B->Data().Values()[i]);
            start += len;
        }
        ASSERT_EQ(whole.B->Data().Length(), 100);
        double scale = 0;
        // The tolerance follows the largest output, since integrals and derivatives at 1000 Hz
        // differ widely in size.
        for (int i = 0; i < 100; ++i) scale = std::max(scale, std::abs(double(whole.B->Data().Values()[i])));
        for (int i = 0; i < 100; ++i)
            ASSERT_NEAR(joined[i], whole.B->Data().Values()[i], 1e-5 * scale) << mode << " sample " << i;
        // ResetIntegrator starts afresh: the same block again gives the first result.
        whole.B->ResetIntegrator();
        whole.B->Update();
        FillSignal(*parts.In, x, 1000);
        parts.B->ResetIntegrator();
        parts.B->Update();
        // Exact equality holds here because both stages process the same single block from a
        // cleared state, with no block borders to add rounding.
        for (int i = 0; i < 100; ++i) ASSERT_EQ(parts.B->Data().Values()[i], whole.B->Data().Values()[i]);
    }
}

// CorrTaps2 is taken only while exactly two inputs are connected.
TEST(TimeSignal, TapLimits) {
    TTimeRig rig, two(true);
    rig.B->SetCorrTaps1(1);
    // The lower limit of CorrTaps1 is 2.
    EXPECT_EQ(rig.B->CorrTaps1(), 2);
    rig.B->SetCorrTaps1(100);
    rig.B->SetCorrTaps2(50);
    EXPECT_EQ(rig.B->CorrTaps2(), 0);  // ignored with one input connected
    two.B->SetCorrTaps2(50);
    EXPECT_EQ(two.B->CorrTaps2(), 50);
    two.B->SetCorrTaps1(30);
    // Lowering CorrTaps1 pulls CorrTaps2 down with it, to 30 - 1 = 29, so the lower lag stays
    // below the upper one.
    EXPECT_EQ(two.B->CorrTaps2(), 29);
    two.B->SetCorrTaps2(-3);
    EXPECT_EQ(two.B->CorrTaps2(), 0);
    two.B->SetCorrTaps2(40);
    EXPECT_EQ(two.B->CorrTaps2(), 29);
    two.B->GetInputs().Add();
    two.B->GetInputs().Items(2)->SetInput(rig.In.get());
    two.B->SetCorrTaps2(5);
    EXPECT_EQ(two.B->CorrTaps2(), 29);  // ignored with three
    rig.B->SetSidelobeAtt(500);
    // The sidelobe attenuation is capped at 300.
    EXPECT_EQ(rig.B->SidelobeAtt(), 300);
    // Cross-correlation with one input: CorrTaps1 zeros.
    rig.B->SetCorrTaps1(30);
    FillSignal(*rig.In, TestSignal(64), 100);
    rig.B->SetTransform(ttCrossCorr);
    rig.B->Update();
    ASSERT_EQ(rig.B->Data().Length(), 30);
    for (int i = 0; i < 30; ++i) EXPECT_EQ(rig.B->Data().Values()[i], 0);
}

// With no input connected (an empty connector collection) the cross-correlation gives
// CorrTaps1 zeros; the other transforms, which read the first prepared input, fail with the
// list's index error instead of leaving the earlier data.
TEST(TimeSignal, WithoutInputsOnlyTheCrossCorrelationHasAResult) {
    for (TTimeTransform t : {ttWindow, ttAutoCorr, ttCrossCorr, ttDct, ttInverseDct, ttRealCepstrum, ttCplxCepstrum}) {
        SCOPED_TRACE(t);
        TTimeRig rig;
        FillSignal(*rig.In, TestSignal(64), 100);
        rig.B->SetTransform(t);
        rig.B->SetCorrTaps1(20);
        rig.B->Update();
        // This first update leaves data behind, so that the update without inputs has something
        // stale it could wrongly keep.
        ASSERT_GT(rig.B->Data().Length(), 0);
        rig.B->GetInputs().Clear();
        if (t == ttCrossCorr) {
            // A length other than the earlier 20 proves that the zeros are a new result.
            rig.B->SetCorrTaps1(25);
            rig.B->Update();
            ASSERT_EQ(rig.B->Data().Length(), 25);
            for (int i = 0; i < 25; ++i) EXPECT_EQ(rig.B->Data().Values()[i], 0);
        } else {
            try {
                rig.B->Update();
                ADD_FAILURE() << "an update without inputs passed";
            } catch (const Exception& e) {
                EXPECT_NE(std::string(e.what()).find("List index out of bounds (0)"), std::string::npos) << e.what();
            }
        }
    }
}

// A stream's CorrTaps2 loads whatever is connected: a template keeps it, and a stream that
// leaves it out (0) resets it.
TEST(TimeSignal, StreamKeepsCorrTaps2) {
    TTimeRig rig(true);
    rig.B->SetCorrTaps1(80);
    rig.B->SetCorrTaps2(12);
    TMemoryStream stream;
    rig.B->SaveTemplateToStream(stream);
    // Nothing is connected to this stage, so the setter would ignore 12; the value can arrive only
    // through the loading path.
    TBrevant loaded(nullptr);
    stream.SetPosition(0);
    loaded.LoadTemplateFromStream(stream);
    EXPECT_EQ(loaded.CorrTaps1(), 80);
    EXPECT_EQ(loaded.CorrTaps2(), 12);
    TBrevant fresh(nullptr);
    // Assigning an untouched stage brings back the defaults, 100 and 0.
    loaded.Assign(fresh);
    EXPECT_EQ(loaded.CorrTaps1(), 100);
    EXPECT_EQ(loaded.CorrTaps2(), 0);
}

// The window is chosen while no input is connected, so it has to take effect at the first update.
// Three inputs are connected, but only two are prepared.
TEST(TimeSignal, WindowChosenBeforeTheInputAndThirdInputIgnored) {
    AnalysersStartup();
    TBrevant b(nullptr);
    b.SetName("Time");
    b.SetWindow(wtHanning);
    TSignal in(nullptr), in2(nullptr), in3(nullptr);
    b.SetInput(&in);
    b.GetInputs().Add()->SetInput(&in2);
    b.GetInputs().Add()->SetInput(&in3);
    // An input of ones makes the output equal to the window itself; the constants 2 and 3 would
    // give the other inputs away if they were used.
    FillSignal(in, std::vector<double>(16, 1.0), 16);
    FillSignal(in2, std::vector<double>(16, 2.0), 16);
    FillSignal(in3, std::vector<double>(16, 3.0), 16);
    b.Update();
    EXPECT_EQ(b.Prepared().Count(), 2);
    ASSERT_EQ(b.Data().Length(), 16);
    // The window is periodic, dividing by 16 and not 15: sample 4 is 0.5, sample 8 is exactly 1,
    // and the zero at the start is not repeated at the end.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(b.Data().Values()[i], 0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / 16), 1e-6) << i;
    // Rotation and mean removal of the prepared input.
    b.SetWindow(wtRectangular);
    b.SetRotation(3);
    b.SetRemoveDC(true);
    std::vector<double> ramp(16);
    for (int i = 0; i < 16; ++i) ramp[i] = i;
    FillSignal(in, ramp, 16);
    b.Update();
    // The ramp 0 to 15 has the mean 7.5. Rotation by 3 moves sample 0 to position 3, giving -7.5,
    // and brings sample 13 round to position 0, giving 5.5.
    EXPECT_NEAR(b.Data().Values()[3], -7.5, 1e-6);
    EXPECT_NEAR(b.Data().Values()[0], 13 - 7.5, 1e-6);
}

// The list creates its own stages as the count grows. Replacing an item throws and leaves the
// count as it was, and a smaller count shortens the list.
TEST(TimeSignal, ListMakesTimeStagesAndRefusesAssignment) {
    AnalysersStartup();
    TBrevantList list(nullptr);
    list.SetCount(3);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_NE(dynamic_cast<TBrevant*>(list.Items(2)), nullptr);
    EXPECT_THROW(list.SetItems(0, nullptr), ENoOperation);
    EXPECT_EQ(list.Count(), 3);
    list.SetCount(1);
    EXPECT_EQ(list.Count(), 1);
}

}  // namespace test_time_signal
}  // namespace

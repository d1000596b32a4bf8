// The streaming filter stage: blocks against one block, against scipy, sample by
// sample, rates, lifecycle and persistence.
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <numeric>

#include "numeric/core/errors.h"
#include "platform/streams.h"
#include "tests/dsp/filters/filters_test_support.h"

namespace {
namespace test_filter_streaming {

namespace {

// The taps of a firwin row of the table.
void TableTaps(const std::string& Name, TVec& Taps) {
    // Rows are matched on their second word. The first match fills Taps and returns; an unknown
    // name records a failure, lets the test go on and leaves Taps as it was.
    for (const OracleRow& row : OracleRowsOfKind(FilterTable, "firwin"))
        if (row.words[1] == Name) {
            // The row's second value counts the numbers standing between the two leading ones and
            // the taps, so a count of 2 makes the taps start at index 4.
            const std::vector<double> h = FilterRowVector(row.values, 2 + static_cast<size_t>(row.values[1]));
            // The table holds doubles and the filter runs on TSample, so every coefficient is
            // converted once here, before any filter sees it.
            Taps.Size(static_cast<int>(h.size()), false);
            for (size_t i = 0; i < h.size(); ++i) Taps.Values()[i] = static_cast<TSample>(h[i]);
            return;
        }
    ADD_FAILURE() << "no firwin row " << Name;
}

// The bands (and design frequency) of an iir row of the table; a fixed order for the
// Butterworth row.
void UseIirRow(TSignalFilter& F, const std::string& Name) {
    for (const OracleRow& row : OracleRowsOfKind(FilterTable, "iir"))
        if (row.words[1] == Name) {
            // The bands come from index 2 on and are in the units of the frequency in value 0, so
            // both have to be taken from the same row.
            F.SetNormalizedFrequency(row.values[0]);
            F.Filters().AddTemplate("Bands");
            SetFilterBands(F, row.values, 2);
            F.SetResponse(rstIIR);
            // The method is read from the row's name: names starting with "butter" choose
            // Butterworth, and every other name chooses Chebyshev I.
            F.SetIirMethod(Name.starts_with("butter") ? fimButter : fimChebyshevI);
            // Fixing the order at 4 gives a known tap count, two sections of six coefficients,
            // which the lifecycle tests rely on. The other rows leave the order setting as the
            // filter has it.
            if (Name == "butterlow4") {
                F.SetAutoFilterOrder(false);
                F.SetOrder(4);
            }
            return;
        }
    ADD_FAILURE() << "no iir row " << Name;
}

// The samples (re im pairs when complex) of Src fed in blocks of the given lengths
// (repeated).
std::vector<TSample> FilterInBlocks(TSignalFilter& F, const TVec& Src, const std::vector<int>& Blocks) {
    // F keeps its history from one Process call to the next, so the caller has to pass a filter
    // that has not yet seen other data.
    std::vector<TSample> got;
    TVec in, out;
    int at = 0;
    for (size_t k = 0; at < Src.Length(); ++k) {
        // The list of lengths is cycled and the last block is cut to what is left. With lengths 1,
        // 7, 64, 1000 and 333 and 1406 samples, the sixth block is again of length 1.
        const int len = std::min(Blocks[k % Blocks.size()], Src.Length() - at);
        in.Size(len, Src.IsComplex());
        in.Copy(Src, at, 0, len);
        F.Process(in, out);
        // Length counts complex values while Values() runs over single numbers, so a complex block
        // of 7 appends 14 numbers.
        const int n = out.IsComplex() ? 2 * out.Length() : out.Length();
        got.insert(got.end(), out.Values(), out.Values() + n);
        at += len;
    }
    return got;
}

// Compares bit for bit without a tolerance, so use it only where both sides went through the same
// arithmetic. A failed ASSERT leaves just this helper, and the calling test carries on.
void ExpectSameSamples(const TVec& A, const std::vector<TSample>& B, const std::string& Trace) {
    const int n = A.IsComplex() ? 2 * A.Length() : A.Length();
    ASSERT_EQ(static_cast<size_t>(n), B.size()) << Trace;
    for (int i = 0; i < n; ++i) ASSERT_EQ(A.Values()[i], B[static_cast<size_t>(i)]) << Trace << " at " << i;
}

// Each case runs two identically configured filters, one over the whole signal and one over uneven
// blocks. Any history or phase lost at a block boundary shows up as an exact mismatch.
TEST(Streaming, UnevenBlocksGiveTheOneBlockResult) {
    struct Case {
        const char* name;
        TResponseType response;
        int up, upDelay, down, downDelay, length;
        bool complex;
    };
    const Case cases[] = {
        {"FIR", rstFIR, 1, 0, 1, 0, 0, false},
        {"FIR complex", rstFIR, 1, 0, 1, 0, 0, true},
        {"FIR up 3 down 2 with phases", rstFIR, 3, 1, 2, 1, 0, false},
        {"IIR", rstIIR, 1, 0, 1, 0, 0, false},
        {"IIR complex", rstIIR, 1, 0, 1, 0, 0, true},
        {"moving average", rstMovingAverage, 1, 0, 1, 0, 9, false},
        {"median", rstMedian, 1, 0, 1, 0, 7, false},
        {"integer delay", rstIntegerDelay, 1, 0, 1, 0, 45, false},
    };
    for (const Case& c : cases) {
        // Configures a rig the same way each time it is called, so the two filters of a case
        // differ only in how they are fed.
        auto make = [&](TFilterRig& rig) {
            rig.In->SetComplex(c.complex);  // the IIR state is built for the input's data
            if (c.response == rstFIR) {
                TVec h;
                TableTaps("low", h);
                rig.F->SetTaps(&h);
                rig.F->SetExternalTaps(true);
            } else if (c.response == rstIIR) {
                UseIirRow(*rig.F, "butterlow4");
            }
            rig.F->SetResponse(c.response);
            // A length of 0 in the table means that the case leaves FirLength alone.
            if (c.length) rig.F->SetFirLength(c.length);
            // Each factor is set before its delay because a delay is limited to one less than the
            // current factor. In the opposite order a delay of 1 would be cut to 0 while the
            // factor is still 1.
            rig.F->SetUpSample(c.up);
            rig.F->SetUpDelay(c.upDelay);
            rig.F->SetDownSample(c.down);
            rig.F->SetDownDelay(c.downDelay);
        };
        TVec x, whole;
        FilterTestSignal(x, 1406, c.complex);
        TFilterRig one, many;
        make(one);
        make(many);
        one.F->Process(x, whole);
        // When decimating by 2, every block length is even, so each block yields a whole number of
        // outputs: at 3/2, 2 samples give 3 and 8 give 12. The five lengths add up to exactly
        // 1406. The other list adds up to 1405 and wraps round for the last sample.
        const std::vector<int> blocks = c.down == 2 ? std::vector<int>{2, 8, 64, 1000, 332}
                                                    : std::vector<int>{1, 7, 64, 1000, 333};
        // For the resampling case this is 1406 * 3 / 2 = 2109; the other cases return as many
        // samples as they get.
        EXPECT_EQ(whole.Length(), 1406 * c.up / c.down) << c.name;
        ExpectSameSamples(whole, FilterInBlocks(*many.F, x, blocks), c.name);
    }
}

TEST(Streaming, FirAgreesWithLfilterAndUpfirdn) {
    // The rows of the second kind hold complex output as re im pairs and are run with a complex
    // input signal; the taps are real in both kinds.
    for (const char* kind : {"lfilter", "lfilterc"}) {
        for (const OracleRow& row : OracleRowsOfKind(FilterTable, kind)) {
            TFilterRig rig;
            TVec h, x, y;
            TableTaps(row.words[1], h);
            rig.F->SetTaps(&h);
            rig.F->SetExternalTaps(true);
            rig.F->SetResponse(rstFIR);
            const bool complex = std::string(kind) == "lfilterc";
            // The stored outputs belong to this very signal and length, so changing the 1406 here
            // would invalidate the comparison with the table.
            FilterTestSignal(x, 1406, complex);
            rig.F->Process(x, y);
            ExpectFilterClose(y, FilterRowVector(row.values, 0, complex), OracleRowTrace(FilterTable, row));
        }
    }
    // Only the first upfirdn row is used. Its first two values are the up and down factors, and
    // the expected output starts at index 2.
    const OracleRow row = OracleRowsOfKind(FilterTable, "upfirdn")[0];
    TFilterRig rig;
    TVec h, x, y;
    TableTaps(row.words[1], h);
    rig.F->SetTaps(&h);
    rig.F->SetExternalTaps(true);
    rig.F->SetResponse(rstFIR);
    rig.F->SetUpSample(static_cast<int>(row.values[0]));
    rig.F->SetDownSample(static_cast<int>(row.values[1]));
    FilterTestSignal(x, 1406, false);
    rig.F->Process(x, y);
    // The taps are applied at the up-sampled rate with the up-sampling gain left to the
    // caller, as upfirdn does.
    ExpectFilterClose(y, FilterRowVector(row.values, 2), OracleRowTrace(FilterTable, row));
}

TEST(Streaming, IirAgreesWithSosfilt) {
    for (const char* kind : {"sosfilt", "sosfiltc"}) {
        for (const OracleRow& row : OracleRowsOfKind(FilterTable, kind)) {
            TFilterRig rig;
            UseIirRow(*rig.F, row.words[1]);
            const bool complex = std::string(kind) == "sosfiltc";
            // The input has to be marked complex before the first Process, which builds the IIR
            // state. A state built for real data refuses complex blocks.
            rig.In->SetComplex(complex);
            TVec x, y;
            FilterTestSignal(x, 1406, complex);
            rig.F->Process(x, y);
            ExpectFilterClose(y, FilterRowVector(row.values, 0, complex), OracleRowTrace(FilterTable, row));
        }
    }
}

// Runs two equal filters that differ only in ScaleFactor and checks both that the output doubles
// and that the published taps do not, so the factor must not leak into Taps.
TEST(Streaming, ScaleFactorScalesTheOutputOnly) {
    for (TResponseType r : {rstIIR, rstFIR, rstMedian}) {
        TFilterRig plain, scaled;
        for (TFilterRig* rig : {&plain, &scaled}) {
            if (r == rstIIR) {
                UseIirRow(*rig->F, "butterlow4");
            } else if (r == rstFIR) {
                TVec h;
                TableTaps("low", h);
                rig->F->SetTaps(&h);
                rig->F->SetExternalTaps(true);
            }
            rig->F->SetResponse(r);
            // Only the median needs a length of its own. The other responses get their current
            // length written back, which leaves them unchanged.
            rig->F->SetFirLength(r == rstMedian ? 5 : rig->F->FirLength());
        }
        scaled.F->SetScaleFactor(2);
        TVec x, a, b;
        FilterTestSignal(x, 300, false);
        plain.F->Process(x, a);
        scaled.F->Process(x, b);
        for (int i = 0; i < a.Length(); ++i) ASSERT_NEAR(b.Values()[i], 2 * a.Values()[i], 1e-5) << r << " at " << i;
        // Taps are read after Process, when the design and the state build are done, which is the
        // point where scaled coefficients would be visible.
        ASSERT_EQ(plain.F->Taps().Length(), scaled.F->Taps().Length());
        for (int i = 0; i < plain.F->Taps().Length(); ++i)
            EXPECT_EQ(plain.F->Taps().Values()[i], scaled.F->Taps().Values()[i]) << r;
    }
    // A factor of zero is not stored but replaced by 1, so the filter cannot be silenced this way.
    TFilterRig zero;
    zero.F->SetScaleFactor(0);
    EXPECT_EQ(zero.F->ScaleFactor(), 1);
}

// Neither filter is prepared by hand, so the first ProcessSample has to build the state itself,
// just as Process does. The comparison uses a tolerance because the two paths need not round
// alike.
TEST(Streaming, ProcessSampleEqualsProcess) {
    for (bool complex : {false, true}) {
        for (TResponseType r : {rstFIR, rstIIR}) {
            TFilterRig block, single;
            for (TFilterRig* rig : {&block, &single}) {
                rig->In->SetComplex(complex);
                if (r == rstIIR) {
                    UseIirRow(*rig->F, "cheby1bandpass");
                } else {
                    TVec h;
                    TableTaps("bandpass", h);
                    rig->F->SetTaps(&h);
                    rig->F->SetExternalTaps(true);
                    rig->F->SetResponse(rstFIR);
                }
            }
            TVec x, y;
            FilterTestSignal(x, 200, complex);
            block.F->Process(x, y);
            // The samples go through one filter in order and each call advances its history, so
            // sample i can only match output i if none was skipped or repeated.
            for (int i = 0; i < x.Length(); ++i) {
                if (complex) {
                    const TCplx s = single.F->ProcessSample(x.CValues()[i]);
                    ASSERT_NEAR(s.Re, y.CValues()[i].Re, 1e-5) << r << " at " << i;
                    ASSERT_NEAR(s.Im, y.CValues()[i].Im, 1e-5) << r << " at " << i;
                } else {
                    ASSERT_NEAR(single.F->ProcessSample(x.Values()[i]), y.Values()[i], 1e-5) << r << " at " << i;
                }
            }
        }
    }
}

TEST(Streaming, EdgeCasesAndTexts) {
    // The envelope takes its frame size from FirLength and needs whole frames: 10 samples leave 2
    // over with frames of 4, and Process raises an error instead of dropping them.
    TFilterRig env;
    env.F->SetResponse(rstEnvelope);
    env.F->SetFirLength(4);
    TVec x, y;
    x.Size(10, false);
    x.SetVal(-1);
    try {
        env.F->Process(x, y);
        ADD_FAILURE() << "no error for 10 samples";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "(Src.Length mod FrameSize) <> 0");
    }
    x.Size(12, false);
    // The signs alternate (0, -1, 2, -3, ...) so that the result shows the absolute values being
    // averaged: the first frame gives (0 + 1 + 2 + 3) / 4 = 1.5, the next two 5.5 and 9.5.
    for (int i = 0; i < 12; ++i) x.Values()[i] = static_cast<TSample>(i % 2 ? -i : i);
    env.F->Process(x, y);
    ASSERT_EQ(y.Length(), 3);
    EXPECT_FLOAT_EQ(y.Values()[0], 1.5f);
    EXPECT_FLOAT_EQ(y.Values()[1], 5.5f);
    EXPECT_FLOAT_EQ(y.Values()[2], 9.5f);

    // A Hilbert filter works on blocks only; asking it for a single value raises an error even
    // though a usable band is present.
    TFilterRig hilbert;
    hilbert.AddTemplate();
    hilbert.F->Filters().Template().Add(FilterBand(0.05, 0.95, 1, 0.1));
    hilbert.F->SetResponse(rstHilbert);
    try {
        hilbert.F->ProcessSample(TSample(1));
        ADD_FAILURE() << "no error for a Hilbert sample";
    } catch (const EKorvaneException& e) {
        EXPECT_EQ(e.Message(), "Only FIR and IIR filters are supported for single value processing!");
    }
    // A wavelet response that has not been prepared hands the sample through unchanged, unlike the
    // Hilbert response, which raises.
    TFilterRig wavelet;
    wavelet.F->SetResponse(rstWavelet);
    EXPECT_EQ(wavelet.F->ProcessSample(TSample(0.25)), TSample(0.25));

    // A filter with no settings touched copies its input exactly.
    TFilterRig unit;
    FilterTestSignal(x, 50, false);
    unit.F->Process(x, y);
    ExpectSameSamples(x, std::vector<TSample>(y.Values(), y.Values() + y.Length()), "unit");

    // A factor below 1 becomes 1, and a delay is limited to the factor minus 1: 5 becomes 0 at a
    // factor of 1 and 1 at a factor of 2.
    TFilterRig rates;
    rates.F->SetUpSample(0);
    rates.F->SetUpDelay(5);
    EXPECT_EQ(rates.F->UpSample(), 1);
    EXPECT_EQ(rates.F->UpDelay(), 0);
    rates.F->SetUpSample(2);
    rates.F->SetUpDelay(5);
    EXPECT_EQ(rates.F->UpDelay(), 1);
    rates.F->SetDownSample(3);
    rates.F->SetDownDelay(2);
    // Lowering the factor pulls an existing delay down with it: 2 is valid at a factor of 3 but
    // becomes 1 at a factor of 2.
    rates.F->SetDownSample(2);
    EXPECT_EQ(rates.F->DownDelay(), 1);
    // Limited above only: a negative phase is stored, and preparing the FIR state refuses it.
    for (bool up : {true, false}) {
        TFilterRig phase;
        TVec h;
        TableTaps("low", h);
        phase.F->SetTaps(&h);
        phase.F->SetExternalTaps(true);
        phase.F->SetResponse(rstFIR);
        phase.F->SetUpSample(2);
        phase.F->SetDownSample(2);
        if (up)
            phase.F->SetUpDelay(-1);
        else
            phase.F->SetDownDelay(-1);
        // Changing the factors applies the limit to the delay again, and this must not lift -1 to
        // 0 either.
        phase.F->SetUpSample(3);
        phase.F->SetDownSample(3);
        EXPECT_EQ(up ? phase.F->UpDelay() : phase.F->DownDelay(), -1) << up;
        try {
            phase.F->Prepare();
            ADD_FAILURE() << "a negative phase prepared " << up;
        } catch (const Exception& e) {
            // Only the start of the message is compared, since an error number follows it. rfind
            // with position 0 matches at the beginning or not at all.
            EXPECT_EQ(e.Message().rfind("ippsFirMRInitAllocd failed with error ", 0), 0u) << e.Message();
        }
        EXPECT_FALSE(phase.F->Prepared());
    }
}

// The output rate is the rate of what the data are.
TEST(Streaming, OutputRateFollowsTheResponse) {
    struct Case {
        const char* name;
        TResponseType response;
        int up, down, length;
        double rate;
    };
    // Every row sets the factors 2 and 3, but only the FIR uses them: 48000 * 2 / 3 = 32000. The
    // envelope divides by its frame length instead, 48000 / 4 = 12000.
    const Case cases[] = {
        {"unit ignores the factors", rstUnit, 2, 3, 1, 48000},
        {"FIR resamples", rstFIR, 2, 3, 1, 32000},
        {"envelope shortens", rstEnvelope, 2, 3, 4, 12000},
        {"median keeps the rate", rstMedian, 2, 3, 5, 48000},
        {"unprepared wavelet passes through", rstWavelet, 2, 3, 1, 48000},
    };
    for (const Case& c : cases) {
        TFilterRig rig;
        TVec h, x;
        TableTaps("low", h);
        rig.F->SetTaps(&h);
        rig.F->SetExternalTaps(true);
        rig.F->SetResponse(c.response);
        rig.F->SetFirLength(c.length);
        rig.F->SetUpSample(c.up);
        rig.F->SetDownSample(c.down);
        FilterTestSignal(x, 48, false);
        // The data go through the input component and Update rather than Process, because the test
        // is about the rate and data that the filter component itself publishes.
        rig.In->SetData(&x);
        rig.In->SetSamplingFrequency(48000);
        rig.F->Update();
        EXPECT_DOUBLE_EQ(rig.F->SamplingFrequency(), c.rate) << c.name;
        // The lengths follow the same ratios as the rates: 48 samples become 32 for the FIR, 12
        // for the envelope and stay 48 otherwise.
        const int expected = c.response == rstFIR ? 32 : c.response == rstEnvelope ? 12 : 48;
        EXPECT_EQ(rig.F->Data().Length(), expected) << c.name;
    }
}

// A design setting other than Response only stores: the filter goes on with its design
// and history, block for block as a filter left alone, until a caller clears Prepared.
TEST(Lifecycle, DesignSettingsWaitForResetOrParameterUpdate) {
    struct Case {
        const char* Name;
        std::function<void(TSignalFilter&)> Change;
    };
    // The Taps case captures this vector by reference, so it has to live as long as the table of
    // changes.
    TVec other;
    TableTaps("low", other);
    const Case changes[] = {
        {"Order", [](TSignalFilter& F) { F.SetOrder(2); }},
        {"IirMethod", [](TSignalFilter& F) { F.SetIirMethod(fimChebyshevI); }},
        {"Window", [](TSignalFilter& F) { F.SetWindow(wtHanning); }},
        {"FirLength", [](TSignalFilter& F) { F.SetFirLength(31); }},
        {"Taps", [&](TSignalFilter& F) { F.SetTaps(&other); }},
        {"ScaleFactor", [](TSignalFilter& F) { F.SetScaleFactor(3); }},
        {"UpSample", [](TSignalFilter& F) { F.SetUpSample(2); }},
        {"NormalizedFrequency", [](TSignalFilter& F) { F.SetNormalizedFrequency(4000); }},
        {"a band edge", [](TSignalFilter& F) { F.Filters().Items(0).BandEnd = 500; }},
    };
    TVec x, y, reference;
    FilterTestSignal(x, 64, false);
    for (const Case& c : changes) {
        TFilterRig changed, left;
        // Both filters run a block before the change, so they hold equal, non-empty histories. A
        // silent rebuild or a cleared history would then show in the second block.
        for (TFilterRig* rig : {&changed, &left}) {
            UseIirRow(*rig->F, "butterlow4");
            rig->F->Process(x, y);
        }
        c.Change(*changed.F);
        EXPECT_TRUE(changed.F->Prepared()) << c.Name;
        changed.F->Process(x, y);
        left.F->Process(x, reference);
        ExpectSameSamples(reference, std::vector<TSample>(y.Values(), y.Values() + y.Length()), c.Name);
    }
}

// Reset, a parameter update, Assign and setting Response clear Prepared: the next block
// runs the stored design.
TEST(Lifecycle, ResetParameterUpdateAssignAndResponseRedesign) {
    struct Case {
        const char* Name;
        std::function<void(TSignalFilter&)> Clear;
    };
    // The source already has order 2, so after Assign the target still expects six taps, although
    // its own stored order is overwritten.
    TSignalFilter source(nullptr);
    UseIirRow(source, "butterlow4");
    source.SetOrder(2);
    const Case clears[] = {
        {"Reset", [](TSignalFilter& F) { F.Reset(); }},
        {"ParamUpdate", [](TSignalFilter& F) { F.ParamUpdate(nullptr); }},
        {"Assign", [&](TSignalFilter& F) { F.Assign(source); }},
        {"Response", [](TSignalFilter& F) { F.SetResponse(rstIIR); }},
    };
    TVec x, y;
    FilterTestSignal(x, 64, false);
    for (const Case& c : clears) {
        TFilterRig rig;
        UseIirRow(*rig.F, "butterlow4");
        rig.F->Process(x, y);
        ASSERT_EQ(rig.F->Taps().Length(), 12) << c.Name;  // order 4: two sections
        // The new order is only stored at this point; the taps stay at 12 until one of the listed
        // calls clears Prepared and the next block designs a single section of 6.
        rig.F->SetOrder(2);
        c.Clear(*rig.F);
        EXPECT_FALSE(rig.F->Prepared()) << c.Name;
        rig.F->Process(x, y);
        EXPECT_EQ(rig.F->Taps().Length(), 6) << c.Name;
    }
}

// An IIR state built for real data refuses a complex block or sample and keeps its
// history: the next real block continues the stream.
TEST(Lifecycle, RealIirStateRefusesComplexData) {
    TFilterRig rig, left;
    TVec x, z, y, reference;
    FilterTestSignal(x, 64, false);
    FilterTestSignal(z, 64, true);
    // Both filters take the same real block first, so the untouched one shows what the stream
    // should continue with after the refusals.
    for (TFilterRig* r : {&rig, &left}) {
        UseIirRow(*r->F, "butterlow4");
        r->F->Process(x, y);
    }
    try {
        rig.F->Process(z, y);
        ADD_FAILURE() << "a complex block was filtered by the real state";
    } catch (const EKorvaneException& e) {
        EXPECT_EQ(e.Message(), "Src.Complex and not IirState.ComplexImpulse");
    }
    try {
        // The sample path has its own check and its own message, so it is tried separately from
        // the block path.
        rig.F->ProcessSample(TCplx(1, 1));
        ADD_FAILURE() << "a complex sample was filtered by the real state";
    } catch (const EKorvaneException& e) {
        EXPECT_EQ(e.Message(), "TFirState must have complex impulse response!");
    }
    // A refusal is not a reset: if Prepared were cleared, the next block would start from an empty
    // history and differ from the reference.
    EXPECT_TRUE(rig.F->Prepared());
    rig.F->Process(x, y);
    left.F->Process(x, reference);
    ExpectSameSamples(reference, std::vector<TSample>(y.Values(), y.Values() + y.Length()), "after the refusal");
}

// A state build that fails leaves Taps as they were, however often it is retried.
TEST(Lifecycle, FailedStateBuildKeepsTaps) {
    TFilterRig rig;
    TVec taps;
    taps.Size(7, false);
    // The IIR state takes six coefficients per section, so seven taps leave one over and the build
    // must fail. The values 1 to 7 make any changed tap easy to spot.
    for (int i = 0; i < 7; ++i) taps.Values()[i] = static_cast<TSample>(i + 1);
    rig.F->SetTaps(&taps);
    rig.F->SetExternalTaps(true);
    rig.F->SetResponse(rstIIR);
    // A factor other than 1 is needed here: if a failed build left scaled taps behind, the first
    // would read 2 after one attempt and 4 after two, instead of 1.
    rig.F->SetScaleFactor(2);
    TVec x, y;
    x.Size(4, false);
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            rig.F->Process(x, y);
            ADD_FAILURE() << "seven IIR taps were accepted";
        } catch (const EKorvaneException& e) {
            EXPECT_EQ(e.Message(), "IIR filter: Taps.Length mod 6 <> 0");
        }
        EXPECT_FALSE(rig.F->Prepared());
        for (int i = 0; i < 7; ++i) ASSERT_EQ(rig.F->Taps().Values()[i], TSample(i + 1)) << attempt;
    }
}

TEST(Persistence, TwoBandTemplatesRoundTrip) {
    TFilterRig rig;
    rig.F->SetNormalizedFrequency(8000);
    rig.F->SetResponse(rstFIR);
    rig.F->SetFirMethod(fimParksMcClellan);
    rig.F->SetScaleFactor(0.5);
    // Adding a template also selects it, so the Template() calls that follow fill the new one.
    // After the second AddTemplate the selected index is 1, which is what the stream has to
    // restore.
    rig.F->Filters().AddTemplate("Low");
    rig.F->Filters().Template().Add(FilterBand(0, 1000, 1, 1));
    rig.F->Filters().Template().Add(FilterBand(1500, 4000, 0, 40));
    rig.F->Filters().AddTemplate("High");
    rig.F->Filters().Template().Add(FilterBand(0, 1000, 0, 40));
    rig.F->Filters().Template().Add(FilterBand(1500, 4000, 1, 1));
    rig.F->Prepare();
    TVec taps;
    taps.Copy(rig.F->Taps());
    TMemoryStream s;
    rig.F->SaveToStream(s);
    // Saving leaves the position at the end of the stream, so it has to go back to the start
    // before loading.
    s.SetPosition(0);

    TFilterRig back;
    back.F->LoadFromStream(s);
    EXPECT_EQ(back.F->Filters().Templates().Count(), 2);
    EXPECT_EQ(back.F->Filters().TemplateIndex(), 1);
    EXPECT_EQ(back.F->Filters().TemplateName(), "High");
    ASSERT_EQ(back.F->Filters().Template().Count(), 2);
    EXPECT_EQ(back.F->Filters().Items(1).Gain, 1);
    EXPECT_EQ(back.F->Response(), rstFIR);
    EXPECT_EQ(back.F->FirMethod(), fimParksMcClellan);
    EXPECT_EQ(back.F->ScaleFactor(), 0.5);
    EXPECT_EQ(back.F->NormalizedFrequency(), 8000);
    // The taps are designed again from the loaded settings and bands, and must equal the saved
    // filter's taps exactly.
    back.F->Prepare();
    ASSERT_EQ(back.F->Taps().Length(), taps.Length());
    for (int i = 0; i < taps.Length(); ++i) EXPECT_EQ(back.F->Taps().Values()[i], taps.Values()[i]);
    // Items reads the selected template, so band 0 now has the gain 1 of "Low" and not the 0 of
    // "High". The selection also differs from the saved index 1, so a refused load that had
    // already changed it would be noticed below.
    back.F->Filters().SetTemplateIndex(0);
    EXPECT_EQ(back.F->Filters().Items(0).Gain, 1);

    // A refused stream (empty, cut short) leaves the filter as it was, the selected
    // template included.
    const std::vector<uint8_t> saved = s.Bytes();
    // The lengths cover no data at all, a cut after 20 bytes and a stream that lacks just its last
    // byte, where nearly everything has been read before the failure.
    for (size_t length : {size_t(0), size_t(20), saved.size() - 1}) {
        TMemoryStream before, after;
        // The filter's saved bytes before and after the refused load are compared, which covers
        // every stored setting without naming each one.
        back.F->SaveToStream(before);
        TMemoryStream cut(std::vector<uint8_t>(saved.begin(), saved.begin() + static_cast<long>(length)));
        EXPECT_THROW(back.F->LoadFromStream(cut), Exception) << length;
        EXPECT_EQ(back.F->Filters().TemplateIndex(), 0) << length;
        back.F->SaveToStream(after);
        EXPECT_EQ(after.Bytes(), before.Bytes()) << length;
    }
}

// A Savitzky-Golay filter reloads with the Order it saved, although the stream gives
// Response and Order before the FirLength that limits Order.
TEST(Persistence, SavitzkyGolayOrderReloads) {
    // With 11 taps, order 10 is one below the length and 4 lies well inside, so a limit applied
    // too early on loading would change the order.
    for (const int order : {4, 10}) {
        TFilterRig rig;
        rig.F->SetResponse(rstSavGolay);
        // The length is set before the order because it limits the order; the ASSERT below makes
        // sure that the order was accepted before anything is saved.
        rig.F->SetFirLength(11);
        rig.F->SetOrder(order);
        ASSERT_EQ(rig.F->Order(), order);
        TMemoryStream s;
        rig.F->SaveToStream(s);
        s.SetPosition(0);
        TFilterRig back;
        back.F->LoadFromStream(s);
        EXPECT_EQ(back.F->FirLength(), 11) << order;
        EXPECT_EQ(back.F->Order(), order) << order;
    }
}

// A component template file: two band templates, the working one selected, every band
// field and the settings (the stored-only wavelet ones included) come back, and the next
// Prepare designs the same taps.
TEST(Persistence, ConfigTemplateFileRoundTrip) {
    // The process id in the name keeps test processes running at the same time from sharing a
    // file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("wavemire_signal_filter_" + std::to_string(::getpid()) + ".cfg");
    TFilterRig rig;
    rig.F->SetNormalizedFrequency(48000);
    rig.F->SetResponse(rstFIR);
    rig.F->SetWindow(wtKaiser);
    rig.F->SetScaleFactor(2);
    rig.F->SetUpSample(3);
    rig.F->SetUpDelay(1);
    rig.F->SetWavelet(wtCoiflet);
    rig.F->SetWaveletP1(3);
    rig.F->SetWaveletP2(5);
    rig.F->SetWaveletDecomp(wtDetail);
    rig.F->Filters().AddTemplate("Band pass");
    rig.F->Filters().Template().Add(FilterBand(0, 4000, 0, 50));
    rig.F->Filters().Template().Add(FilterBand(6000, 9000, 1.5, 0.5));
    rig.F->Filters().Template().Add(FilterBand(11000, 24000, 0, 55));
    // Achieved and Checked are set by hand on one band only, so the check on band 0 can tell a
    // restored flag from one set for every band.
    rig.F->Filters().Items(1).Achieved = 0.42;
    rig.F->Filters().Items(1).Checked = true;
    rig.F->Filters().AddTemplate("Low pass");
    rig.F->Filters().Template().Add(FilterBand(0, 3000, 1, 0.1));
    rig.F->Filters().Template().Add(FilterBand(5000, 24000, 0, 60));
    // Adding "Low pass" selected it, so going back to index 0 proves that the file stores the
    // selection and not simply the last template.
    rig.F->Filters().SetTemplateIndex(0);
    rig.F->Prepare();
    TVec taps;
    taps.Copy(rig.F->Taps());
    rig.F->SaveTemplateToFile(file.string());

    TFilterRig back;
    back.F->LoadTemplateFromFile(file.string());
    // The file is removed before the checks, since a failed ASSERT returns from the test at once
    // and would leave it behind.
    std::filesystem::remove(file);
    TFilterList& list = back.F->Filters();
    ASSERT_EQ(list.Templates().Count(), 2);
    EXPECT_EQ(list.TemplateIndex(), 0);
    EXPECT_EQ(list.TemplateName(), "Band pass");
    ASSERT_EQ(list.Template().Count(), 3);
    const TBandFilterRecord& b = list.Items(1);
    EXPECT_EQ(b.BandStart, 6000);
    EXPECT_EQ(b.BandEnd, 9000);
    EXPECT_EQ(b.Gain, 1.5);
    EXPECT_EQ(b.AttRipple, 0.5);
    EXPECT_EQ(b.Achieved, 0.42);
    EXPECT_TRUE(b.Checked);
    EXPECT_FALSE(list.Items(0).Checked);
    EXPECT_EQ(back.F->Response(), rstFIR);
    EXPECT_EQ(back.F->ScaleFactor(), 2);
    EXPECT_EQ(back.F->UpSample(), 3);
    EXPECT_EQ(back.F->UpDelay(), 1);
    EXPECT_EQ(back.F->NormalizedFrequency(), 48000);
    EXPECT_EQ(back.F->Wavelet(), wtCoiflet);
    EXPECT_EQ(back.F->WaveletP1(), 3);
    EXPECT_EQ(back.F->WaveletP2(), 5);
    EXPECT_EQ(back.F->WaveletDecomp(), wtDetail);
    // Loading brings back settings but no ready state, so Prepare has to run before the taps can
    // be compared.
    EXPECT_FALSE(back.F->Prepared());
    back.F->Prepare();
    ASSERT_EQ(back.F->Taps().Length(), taps.Length());
    for (int i = 0; i < taps.Length(); ++i) EXPECT_EQ(back.F->Taps().Values()[i], taps.Values()[i]) << i;
    // The list is held by reference, so this switches the filter's own selection and Items then
    // reads the second template.
    list.SetTemplateIndex(1);
    ASSERT_EQ(list.Template().Count(), 2);
    EXPECT_EQ(list.Items(1).AttRipple, 60);
}

// The wavelet settings start at their defaults and, being stored only, keep the running
// state when they change.
TEST(Lifecycle, WaveletSettingsAreStoredOnly) {
    TFilterRig rig;
    EXPECT_EQ(rig.F->Wavelet(), wtHaar);
    EXPECT_EQ(rig.F->WaveletP1(), 1);
    EXPECT_EQ(rig.F->WaveletP2(), 1);
    EXPECT_EQ(rig.F->WaveletDecomp(), wtApproximation);
    // A real IIR design is run first, because the check that the state is kept means something
    // only once the filter is prepared.
    UseIirRow(*rig.F, "butterlow4");
    TVec x, y;
    FilterTestSignal(x, 16, false);
    rig.F->Process(x, y);
    ASSERT_TRUE(rig.F->Prepared());
    rig.F->SetWavelet(wtBSplineDual);
    rig.F->SetWaveletP1(4);
    rig.F->SetWaveletP2(2);
    rig.F->SetWaveletDecomp(wtDetail);
    EXPECT_TRUE(rig.F->Prepared());
}

}  // namespace

}  // namespace test_filter_streaming
}  // namespace

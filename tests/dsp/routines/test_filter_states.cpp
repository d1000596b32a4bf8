// FIR, IIR, median and delay states against scipy (tools/dsp/routines/states_reference.py).
#include <numeric>

#include "dsp/routines/filter_states.h"
#include "numeric/math/sample_conversions.h"
#include "tests/dsp/routines/routines_signals.h"
#include "tests/dsp/routines/routines_test_support.h"

namespace {
namespace test_filter_states {

namespace {

// Runs the FIR, IIR, median and delay filters through their state records and checks that a signal
// cut into blocks or single samples gives the same output as one continuous stream. The shared
// path is to initialize a state, feed it pieces of a test signal, join the outputs and compare
// them with the stored reference. What links the pieces is the history kept in the state, so each
// new stream starts from a fresh or newly initialized one. The tests also fix which misuse raises
// an error and what remains after a state is freed.
const char* const Table = "dsp/routines/dsp_states.txt";
constexpr int N = 300;
constexpr int Taps = 17;

// Uses the first row of the kind. A kind that the table lacks throws from at(0) instead of
// yielding an empty expectation.
std::vector<std::complex<double>> Expected(const std::string& kind, bool complex) {
    return RowValues(OracleRowsOfKind(Table, kind).at(0), 0, complex);
}

// Filters x in seven uneven blocks through one state (Filter(block, out)) and joins the
// outputs.
template <class Filter>
void FilterInBlocks(const TVec& x, TVec& joined, Filter filter) {
    // The sizes add up to N: the first six make 185 and the last is the remaining 115. They
    // include a single sample, an empty block, and blocks both shorter and longer than the 17
    // taps, so the history is carried over in each of these situations.
    const int sizes[] = {1, 13, 0, 64, 7, 100, N - 185};
    TVec block, out;
    joined.Size(0, x.Complex());
    std::vector<std::complex<double>> all;
    int at = 0;
    for (int size : sizes) {
        block.Size(size, x.Complex());
        // An empty block has nothing to copy, but it still goes through the filter and must not
        // disturb the history.
        if (size > 0) block.Copy(x, at, 0, size);
        filter(block, out);
        for (int i = 0; i < out.Length(); ++i) all.push_back(At(out, i));
        at += size;
    }
    // A failing ASSERT returns from the current function only, and therefore needs this helper to
    // return void.
    ASSERT_EQ(at, N);
    // The joined result is complex even for real data, with zero imaginary parts; VecNear compares
    // it with real references just the same.
    CplxVec(joined, all);
}

TEST(FirState, BlocksFilterAsOneStream) {
    TVec x, xc, h, hc, y;
    RealVec(x, TestSignal(N));
    CplxVec(xc, TestSignalCplx(N));
    RealVec(h, TestTaps(Taps));
    CplxVec(hc, TestTapsCplx(Taps));
    // The cases refer to the vectors above rather than copying them, so those must outlive the
    // loop.
    struct Case {
        const char* kind;
        const TVec& data;
        const TVec& taps;
    };
    for (const Case& c : {Case{"fir_real", x, h}, Case{"fir_cplx_data", xc, h}, Case{"fir_cplx_taps", x, hc},
                          Case{"fir_cplx_both", xc, hc}}) {
        SCOPED_TRACE(c.kind);
        TFirState state;
        FirInit(c.taps, state, 1, 0, 1, 0);
        FilterInBlocks(c.data, y, [&](const TVec& in, TVec& out) { FirFilter(in, out, state); });
        // The output is complex as soon as either the data or the taps are, and the reference row
        // is then stored as pairs.
        EXPECT_TRUE(VecNear(y, Expected(c.kind, c.data.Complex() || c.taps.Complex())));
        FirFree(state);
        FirFree(state);  // a second free does nothing
        EXPECT_FALSE(state.Initialized);
    }
}

TEST(FirState, SamplesFollowTheSameStream) {
    TVec x, h, hc;
    RealVec(x, TestSignal(N));
    RealVec(h, TestTaps(Taps));
    TFirState state;
    FirInit(h, state, 1, 0, 1, 0);
    const auto expected = Expected("fir_real", false);
    for (int i = 0; i < N; ++i) {
        TSample y = 0;
        // Feeding one sample per call has to reproduce the reference that the block test uses.
        FirFilterSample(x[i], y, state);
        ASSERT_TRUE(NearValue(y, expected[i].real())) << i;
    }
    // Complex samples through real taps, and the refusal of complex taps for real samples.
    TFirState cs;
    FirInit(h, cs, 1, 0, 1, 0);
    const auto xc = TestSignalCplx(N);
    const auto ec = Expected("fir_cplx_data", true);
    for (int i = 0; i < N; ++i) {
        TCplx y(0, 0);
        FirFilterSample(TCplx(xc[i].real(), xc[i].imag()), y, cs);
        ASSERT_TRUE(NearValue(y.Re, ec[i].real()) && NearValue(y.Im, ec[i].imag())) << i;
    }
    CplxVec(hc, TestTapsCplx(Taps));
    TFirState ct;
    FirInit(hc, ct, 1, 0, 1, 0);
    TSample y;
    ExpectRaises<EKorvaneException>([&] { FirFilterSample(TSample(1), y, ct); },
                                    "TFirState may not have complex impulse response for real valued data!");
}

TEST(FirState, MultiRate) {
    TVec x, h, y;
    RealVec(x, TestSignal(N));
    RealVec(h, TestTaps(Taps));
    TFirState state;
    FirInit(h, state, 2, 0, 3, 0);
    FirFilter(x, y, state);
    // Up by 2 and down by 3 turns 300 samples into 300 * 2 / 3 = 200.
    EXPECT_EQ(y.Length(), 200);
    EXPECT_TRUE(VecNear(y, Expected("fir_up2_down3", false)));
    TFirState blocks;
    FirInit(h, blocks, 2, 0, 3, 0);
    TVec part, out, joined;
    std::vector<std::complex<double>> all;
    // Each block must hold a multiple of the down factor 3. Blocks of 60 give 40 outputs each, and
    // five of them give the same 200 as the single call.
    for (int at = 0; at < N; at += 60) {
        part.Size(60);
        part.Copy(x, at, 0, 60);
        FirFilter(part, out, blocks);
        for (int i = 0; i < out.Length(); ++i) all.push_back(At(out, i));
    }
    CplxVec(joined, all);
    EXPECT_TRUE(VecNear(joined, Expected("fir_up2_down3", false)));
    RealVec(x, TestSignal(301));
    // 301 leaves a remainder of 1 when divided by 3.
    ExpectRaises<EKorvaneException>([&] { FirFilter(x, y, state); },
                                    "FirFilter: (Input.Length mod FirSate.DownSample) <> 0");
}

TEST(FirState, InitAndFilterChecks) {
    TVec empty, h, x, y;
    TFirState state;
    ExpectRaises<Exception>([&] { FirInit(empty, state, 1, 0, 1, 0); }, "FIRTaps.Length = 0");
    RealVec(h, {1, 2});
    ExpectRaises<Exception>([&] { FirInit(h, state, 0, 0, 1, 0); }, "(DownSample < 1) or (UpSample < 1)");
    // A phase of 5 does not fit a down factor of 3. The library reports this, its status number
    // becomes part of the message, and the state stays uninitialized.
    ExpectRaises<Exception>([&] { FirInit(h, state, 2, 0, 3, 5); }, "ippsFirMRInitAllocd failed with error -27");
    EXPECT_FALSE(state.Initialized);
    RealVec(x, {1, 2, 3});
    ExpectRaises<EKorvaneException>([&] { FirFilter(x, y, state); }, "First.Initialized = false");
    FirFilter(empty, y, state);  // an empty block needs no state
    EXPECT_EQ(y.Length(), 0);
    // The destination may be the source.
    FirInit(h, state, 1, 0, 1, 0);
    FirFilter(x, x, state);
    // With taps {1, 2} and input {1, 2, 3} the outputs are 1, 2 + 2 * 1 = 4 and 3 + 2 * 2 = 7.
    // Overwriting the input too early would change the later ones.
    EXPECT_TRUE(VecNear(x, RealValues({1, 4, 7}), 0));
}

TEST(FirState, DelayCompensated) {
    TVec x, h;
    RealVec(x, TestSignal(N));
    RealVec(h, TestTaps(Taps));
    // Takes the taps directly instead of a state and replaces x with the result, so x is the
    // vector to compare. An empty vector stays empty.
    FirFilterDelayCompensated(x, h, 1, 1);
    EXPECT_TRUE(VecNear(x, Expected("fir_delay_compensated", false)));
    TVec empty;
    FirFilterDelayCompensated(empty, h, 1, 1);
    EXPECT_EQ(empty.Length(), 0);
}

TEST(IirState, BiquadsInBlocks) {
    // Two sections of six values each: three numerator and then three denominator coefficients.
    // The second section starts its denominator with 2.0, so the filter has to divide by it; the
    // section is equivalent to 0.5, -0.6, 0.4, 1, -0.45, 0.125.
    const double sos[] = {0.2, 0.4, 0.2, 1.0, -0.5, 0.3, 1.0, -1.2, 0.8, 2.0, -0.9, 0.25};
    TVec taps, x, xc, y;
    RealVec(taps, std::vector<double>(std::begin(sos), std::end(sos)));
    RealVec(x, TestSignal(N));
    CplxVec(xc, TestSignalCplx(N));
    TIirState state;
    IirInit(taps, state, false);
    FilterInBlocks(x, y, [&](const TVec& in, TVec& out) { IirFilter(in, out, state); });
    EXPECT_TRUE(VecNear(y, Expected("iir_sos", false)));
    // A real state refuses complex data, in blocks as well as by the sample.
    ExpectRaises<EKorvaneException>([&] { IirFilter(xc, y, state); }, "Src.Complex and not IirState.ComplexImpulse");
    TCplx cy;
    ExpectRaises<EKorvaneException>([&] { IirFilterSample(TCplx(1, 0), cy, state); },
                                    "TFirState must have complex impulse response!");

    TIirState complexState;
    IirInit(taps, complexState, true);
    FilterInBlocks(xc, y, [&](const TVec& in, TVec& out) { IirFilter(in, out, complexState); });
    EXPECT_TRUE(VecNear(y, Expected("iir_sos_cplx", true)));
    // Real data on a complex state run the real state: a real result of Src's length.
    IirInit(taps, complexState, true);
    IirFilter(x, y, complexState);
    // y still held the complex result of the run before, so this shows that the filter changes its
    // kind as well as its values.
    EXPECT_FALSE(y.Complex());
    EXPECT_TRUE(VecNear(y, Expected("iir_sos", false)));
    TSample ry;
    // Single samples are stricter than blocks: a real sample on a complex state is refused,
    // although a real block is accepted.
    ExpectRaises<EKorvaneException>([&] { IirFilterSample(TSample(1), ry, complexState); },
                                    "TFirState may not have complex impulse response!");

    // One sample at a time, and a state moved to another record.
    TIirState single;
    IirInit(taps, single, false);
    // Moving hands the filter over and leaves the source uninitialized, so only the new record
    // still has something to free.
    TIirState moved(std::move(single));
    EXPECT_FALSE(single.Initialized);
    const auto expected = Expected("iir_sos", false);
    for (int i = 0; i < 50; ++i) {
        IirFilterSample(x[i], ry, moved);
        // Matching the start of the stream shows that the moved state filters as if it had been
        // initialized in place.
        ASSERT_TRUE(NearValue(ry, expected[i].real())) << i;
    }
    IirFree(moved);
    IirFree(moved);
    ExpectRaises<EKorvaneException>([&] { IirFilter(x, y, moved); }, "not IirState.Initialized");

    // A freed state still knows the data it was prepared for.
    IirFree(complexState);
    EXPECT_TRUE(complexState.ComplexImpulse);
    // The kind is checked before the initialization. A real sample therefore still gets the
    // complaint about complex data, while a complex one passes that check and meets the missing
    // initialization.
    ExpectRaises<EKorvaneException>([&] { IirFilterSample(TSample(1), ry, complexState); },
                                    "TFirState may not have complex impulse response!");
    ExpectRaises<EKorvaneException>([&] { IirFilterSample(TCplx(1, 0), cy, complexState); },
                                    "not IirState.Initialized");
}

TEST(IirState, InitChecks) {
    TVec taps;
    TIirState state;
    ExpectRaises<EKorvaneException>([&] { IirInit(taps, state, false); }, "Taps.Length = 0");
    RealVec(taps, {1, 2, 3});  // fewer than one section
    EXPECT_THROW(IirInit(taps, state, false), EKorvaneException);
    RealVec(taps, {1, 0, 0, 0, 0.5, 0});  // a0 = 0
    try {
        // Written as try and catch because only the start of the message is fixed. Searching
        // backwards from position 0 can match only at the very beginning, so a result of 0 means
        // that the text starts with this prefix.
        IirInit(taps, state, false);
        ADD_FAILURE() << "no exception";
    } catch (const EKorvaneException& e) {
        EXPECT_EQ(std::string(e.what()).rfind("ippsIirInitAlloc_Biquadd failed to initialize the filter: ", 0), 0u)
            << e.what();
    }
    // A failed initialization must not leave a state that looks usable.
    EXPECT_FALSE(state.Initialized);
}

TEST(MedianState, MaskFourBuildsFiveAndCarriesOver) {
    TVec x, y;
    RealVec(x, TestSignal(N));
    TMedianState state;
    // An even mask of 4 is taken as 5, which is why the reference is the five-point median.
    MedianInit(4, state);
    FilterInBlocks(x, y, [&](const TVec& in, TVec& out) { MedianFilter(in, out, state); });
    EXPECT_TRUE(VecNear(y, Expected("median5", false)));
    MedianFree(state);
    MedianFree(state);
    // Filtering with a freed state reaches the library as a null pointer, and the message carries
    // the text of that status.
    ExpectRaises<Exception>([&] { MedianFilter(x, y, state); }, "MedianFilter: ippsFilterMediand: " +
                                                                    IppStatusToStr(kernels::StsNullPtrErr));
}

TEST(DelayState, DelaysAcrossBlocks) {
    TDelayFilterState state;
    // A delay of 3 with blocks of 2 means that samples cross block borders on their way through.
    // The first three outputs are zeros, the initial content of the delay.
    DelayFilterInit(3, state);
    TVec in, out;
    std::vector<std::complex<double>> all;
    for (int b = 0; b < 5; ++b) {
        RealVec(in, {2.0 * b + 1, 2.0 * b + 2});
        DelayFilter(in, out, state);
        for (int i = 0; i < out.Length(); ++i) all.push_back(At(out, i));
    }
    // Ten samples went in and seven came out, so 8, 9 and 10 are still held in the state for the
    // next call.
    EXPECT_EQ(all, RealValues({0, 0, 0, 1, 2, 3, 4, 5, 6, 7}));
    // A block longer than the delay, a complex block, and Src = Dst.
    RealVec(in, {11, 12, 13, 14, 15});
    // The block is longer than the delay, so the output is the three held samples followed by the
    // first two of the block itself. The state then keeps 13, 14 and 15, which have to be saved
    // before the output overwrites the input.
    DelayFilter(in, in, state);
    EXPECT_TRUE(VecNear(in, RealValues({8, 9, 10, 11, 12}), 0));
    // The complex sample enters behind 14 and 15, and the value pushed out is still the real 13.
    CplxVec(in, {{16, 1}});
    DelayFilter(in, out, state);
    EXPECT_TRUE(VecNear(out, {{13, 0}}, 0));
    RealVec(in, {0, 0, 0});
    DelayFilter(in, out, state);
    // The block pushed in is real, yet the output has to be complex because 16 + 1i was waiting in
    // the state.
    EXPECT_TRUE(VecNear(out, {{14, 0}, {15, 0}, {16, 1}}, 0));
    DelayFilterFree(state);
    DelayFilterFree(state);
    TDelayFilterState none;
    DelayFilterInit(0, none);
    RealVec(in, {1, 2});
    DelayFilter(in, out, none);
    // With a delay of 0 the data pass straight through.
    EXPECT_TRUE(VecNear(out, RealValues({1, 2}), 0));
}

}  // namespace

}  // namespace test_filter_states
}  // namespace

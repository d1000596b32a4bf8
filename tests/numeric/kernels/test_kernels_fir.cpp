#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "numeric/kernels/fir.h"
#include "tests/support/kernel_reference.h"

namespace {
namespace test_kernels_fir {

using namespace kernels;
namespace ref = kernel_reference;

namespace {


// Owns a state for the length of a test.
template <class T>
struct TFir {
    FirState<T>* State = nullptr;
    ~TFir() { FirFree(State); }
};

// Feeds src through the state in blocks of the given iteration counts (the last
// block takes what is left).
template <class T>
std::vector<T> Feed(FirState<T>* state, const std::vector<T>& src, int down, int up, std::vector<int> iters) {
    const int total = static_cast<int>(src.size()) / down;
    std::vector<T> out(static_cast<size_t>(total) * up);
    int done = 0;
    for (size_t b = 0; done < total; ++b) {
        const int n = b < iters.size() ? std::min(iters[b], total - done) : total - done;
        EXPECT_EQ(Fir(src.data() + done * down, out.data() + done * up, n, state), StsNoErr);
        done += n;
    }
    return out;
}

template <class T>
void CheckSingleRateInBlocks(const std::string& prefix) {
    const auto x = ref::Get<T>(prefix + "_x");
    const auto h = ref::Get<T>(prefix + "_h");
    TFir<T> fir;
    ASSERT_EQ(FirInitSingleRate(&fir.State, h.data(), static_cast<int>(h.size())), StsNoErr);
    // Seven uneven blocks, one of them longer than the internal chunk of outputs.
    const auto y = Feed(fir.State, x, 1, 1, {1, 63, 5, 70, 2, 17});
    EXPECT_TRUE(ref::Close(y, ref::Exact(prefix + "_y"), ref::Tol));

    // The whole signal in place through a fresh state gives the same samples, and
    // one-sample steps continue a block stream exactly.
    TFir<T> again;
    ASSERT_EQ(FirInitSingleRate(&again.State, h.data(), static_cast<int>(h.size())), StsNoErr);
    std::vector<T> inPlace(x.begin(), x.begin() + 100);
    ASSERT_EQ(Fir(inPlace.data(), inPlace.data(), 100, again.State), StsNoErr);
    for (int i = 0; i < 100; ++i) EXPECT_TRUE(inPlace[i] == y[i]) << i;
    for (size_t i = 100; i < x.size(); ++i) {
        T one;
        ASSERT_EQ(FirOne(x[i], &one, again.State), StsNoErr);
        EXPECT_TRUE(one == y[i]) << i;
    }
}

}  // namespace

TEST(KernelFir, SingleRateBlocksMatchLfilter) {
    CheckSingleRateInBlocks<TSample>("fir");
    CheckSingleRateInBlocks<TCplx>("firc");
}

// Long filters over long blocks go through the register-blocked outputs and their
// tails; each output must equal the sample-by-sample sum exactly.
TEST(KernelFir, LongBlocksEqualOneSampleSteps) {
    for (const int taps : {3, 37, 300}) {
        std::vector<TSample> h(taps), x(1000);
        for (int k = 0; k < taps; ++k) h[k] = static_cast<TSample>(std::sin(0.37 * k + 0.1) / (1 + k % 7));
        for (size_t i = 0; i < x.size(); ++i) x[i] = static_cast<TSample>(std::cos(0.011 * i * i) - 0.25);
        TFir<TSample> block, single;
        ASSERT_EQ(FirInitSingleRate(&block.State, h.data(), taps), StsNoErr);
        ASSERT_EQ(FirInitSingleRate(&single.State, h.data(), taps), StsNoErr);
        const auto y = Feed(block.State, x, 1, 1, {707, 1, 29});
        for (size_t i = 0; i < x.size(); ++i) {
            TSample one;
            ASSERT_EQ(FirOne(x[i], &one, single.State), StsNoErr);
            ASSERT_TRUE(one == y[i]) << taps << " taps, sample " << i;
        }
    }
}

TEST(KernelFir, OneTapIsAGain) {
    const TSample gain = 0.5;
    TFir<TSample> fir;
    ASSERT_EQ(FirInitSingleRate(&fir.State, &gain, 1), StsNoErr);
    std::vector<TSample> x{1, 2, 3, 4}, y(4);
    ASSERT_EQ(Fir(x.data(), y.data(), 4, fir.State), StsNoErr);
    EXPECT_EQ(y, (std::vector<TSample>{0.5, 1, 1.5, 2}));
}

TEST(KernelFir, MultiRateMatchesUpfirdnWithPhases) {
    struct Case { int up, upPhase, down, downPhase; };
    const Case cases[] = {{3, 1, 2, 1}, {2, 0, 3, 2}, {1, 0, 4, 3}, {5, 4, 1, 0},
                          {4, 2, 3, 0}, {1, 0, 1, 0}, {2, 1, 2, 0}};
    const auto x = ref::Get<TSample>("mr_x");
    const auto h = ref::Get<TSample>("mr_h");
    for (const Case& c : cases) {
        const std::string name = "mr_" + std::to_string(c.up) + "_" + std::to_string(c.upPhase) + "_" +
                                 std::to_string(c.down) + "_" + std::to_string(c.downPhase);
        TFir<TSample> fir;
        ASSERT_EQ(FirInitMultiRate(&fir.State, h.data(), static_cast<int>(h.size()), c.up, c.upPhase, c.down,
                                   c.downPhase),
                  StsNoErr);
        const auto y = Feed(fir.State, x, c.down, c.up, {1, 7, 3, 2, 11, 5});
        EXPECT_TRUE(ref::Close(y, ref::Exact(name), ref::Tol)) << name;
    }
    const auto xc = ref::Get<TCplx>("mrc_x");
    const auto hc = ref::Get<TCplx>("mrc_h");
    TFir<TCplx> fir;
    ASSERT_EQ(FirInitMultiRate(&fir.State, hc.data(), static_cast<int>(hc.size()), 2, 1, 3, 1), StsNoErr);
    EXPECT_TRUE(ref::Close(Feed(fir.State, xc, 3, 2, {2, 1, 5}), ref::Exact("mrc_y"), ref::Tol));
}

// The per-output sum of the multi-rate kernel: output m pairs the reversed taps of its
// branch with the inputs they meet, in four partial sums by place modulo 4 (the last
// places modulo 4 into the first), combined pairwise.
std::vector<TSample> PlainMultiRate(const std::vector<TSample>& h, const std::vector<TSample>& x, int up,
                                    int upPhase, int down, int downPhase) {
    const int len = static_cast<int>(h.size());
    std::vector<TSample> y(x.size() / down * up);
    for (size_t m = 0; m < y.size(); ++m) {
        const long long e = static_cast<long long>(m) * down + downPhase - upPhase;
        const long long qb = e >= 0 ? e / up : -((-e + up - 1) / up);
        const int r = static_cast<int>(e - qb * up);
        const int count = r < len ? (len - r + up - 1) / up : 0;
        TSample s[4] = {0, 0, 0, 0};
        for (int i = 0; i < count; ++i) {
            const long long q = qb - count + 1 + i;
            const TSample xi = q < 0 ? TSample(0) : x[static_cast<size_t>(q)];
            s[i < count / 4 * 4 ? i % 4 : 0] += h[static_cast<size_t>(r + (count - 1 - i) * up)] * xi;
        }
        y[m] = (s[0] + s[1]) + (s[2] + s[3]);
    }
    return y;
}

bool SameSample(TSample a, TSample b) {
    return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
}

// Long blocks through the vectorised classes of outputs and their tails equal the plain
// sums exactly: a half-band design with every other tap zero (decimation by 2 and
// interpolation by 2), uneven rates with phases, and zero taps meeting infinite or NaN
// samples (0·inf must still give NaN there). Up-sampling by two (Up = 2·Down) forms its
// two classes over shared samples, their branches starting 0 or 1 sample apart, with
// 0 to 3 last taps outside the groups of four.
TEST(KernelFir, MultiRateBlocksEqualThePlainSums) {
    std::vector<TSample> halfBand(23), dense(37), x(2400);
    for (int k = 0; k < 23; ++k) {
        const int d = k - 11;
        halfBand[k] = d == 0 ? TSample(0.5) : d % 2 == 0 ? TSample(0) : static_cast<TSample>(0.3 / d);
    }
    for (int k = 0; k < 37; ++k) dense[k] = static_cast<TSample>(std::sin(0.37 * k + 0.1) / (1 + k % 7));
    for (size_t i = 0; i < x.size(); ++i) x[i] = static_cast<TSample>(std::cos(0.011 * i * i) - 0.25);
    std::vector<TSample> bad = x;
    bad[700] = INFINITY;
    bad[1301] = -INFINITY;
    bad[1800] = NAN;
    struct Case {
        const std::vector<TSample>* h;
        const std::vector<TSample>* x;
        int up, upPhase, down, downPhase;
    };
    const Case cases[] = {{&halfBand, &x, 1, 0, 2, 0},   {&halfBand, &x, 1, 0, 2, 1},   {&halfBand, &x, 2, 0, 1, 0},
                          {&halfBand, &bad, 1, 0, 2, 0}, {&halfBand, &bad, 2, 1, 1, 0}, {&dense, &x, 3, 1, 2, 1},
                          {&dense, &x, 4, 2, 6, 5},      {&dense, &bad, 1, 0, 3, 2},    {&dense, &x, 5, 4, 1, 0},
                          {&halfBand, &x, 2, 1, 1, 0},   {&dense, &x, 2, 0, 1, 0},      {&dense, &x, 2, 1, 1, 0},
                          {&dense, &x, 4, 3, 2, 1},      {&halfBand, &x, 4, 0, 2, 1},   {&dense, &bad, 2, 0, 1, 0}};
    for (const Case& c : cases) {
        const std::string name = std::to_string(c.h->size()) + " taps, up " + std::to_string(c.up) + "/" +
                                 std::to_string(c.upPhase) + ", down " + std::to_string(c.down) + "/" +
                                 std::to_string(c.downPhase) + (c.x == &bad ? ", non-finite" : "");
        TFir<TSample> fir;
        ASSERT_EQ(FirInitMultiRate(&fir.State, c.h->data(), static_cast<int>(c.h->size()), c.up, c.upPhase, c.down,
                                   c.downPhase),
                  StsNoErr);
        const auto y = Feed(fir.State, *c.x, c.down, c.up, {611, 1, 37, 150});
        const auto want = PlainMultiRate(*c.h, *c.x, c.up, c.upPhase, c.down, c.downPhase);
        ASSERT_EQ(y.size(), want.size()) << name;
        for (size_t m = 0; m < y.size(); ++m) ASSERT_TRUE(SameSample(y[m], want[m])) << name << " at " << m;
    }
}

// A block far longer than one pass of the block filter (and in place, which takes one
// pass) continues the stream exactly as the same samples in short blocks do, at single
// rate, up and down.
TEST(KernelFir, BlocksOfManyPassesEqualShortBlocks) {
    std::vector<TSample> h(37), x(300003);
    for (int k = 0; k < 37; ++k) h[k] = static_cast<TSample>(std::sin(0.37 * k + 0.1) / (1 + k % 7));
    for (size_t i = 0; i < x.size(); ++i) x[i] = static_cast<TSample>(std::cos(1e-5 * double(i) * double(i)) - 0.25);
    struct Case {
        int up, down;
    };
    for (const Case c : {Case{1, 1}, Case{2, 1}, Case{3, 5}}) {
        const std::string name = "up " + std::to_string(c.up) + ", down " + std::to_string(c.down);
        TFir<TSample> whole, pieces, inPlace;
        for (auto* f : {&whole, &pieces, &inPlace})
            ASSERT_EQ(c.up == 1 && c.down == 1 ? FirInitSingleRate(&f->State, h.data(), 37)
                                               : FirInitMultiRate(&f->State, h.data(), 37, c.up, 0, c.down, 0),
                      StsNoErr);
        // The first block is short, the second spans many passes.
        const auto y = Feed(whole.State, x, c.down, c.up, {7});
        const auto want = Feed(pieces.State, x, c.down, c.up, std::vector<int>(size_t(x.size()) / 997 + 1, 997));
        ASSERT_EQ(y.size(), want.size()) << name;
        for (size_t m = 0; m < y.size(); ++m) ASSERT_TRUE(SameSample(y[m], want[m])) << name << " at " << m;
        if (c.up <= c.down) {
            std::vector<TSample> buffer = x;
            const int iters = static_cast<int>(x.size()) / c.down;
            ASSERT_EQ(Fir(buffer.data(), buffer.data(), iters, inPlace.State), StsNoErr);
            for (size_t m = 0; m < size_t(iters) * c.up; ++m) ASSERT_TRUE(SameSample(buffer[m], want[m])) << name;
        }
    }
}

TEST(KernelFir, RefusedArguments) {
    const TSample taps[3] = {1, 2, 3};
    FirState<TSample>* state = nullptr;
    EXPECT_EQ(FirInitSingleRate(&state, taps, 0), StsFirLenErr);
    EXPECT_EQ(state, nullptr);
    struct Case { int up, upPhase, down, downPhase; Status expected; };
    const Case cases[] = {{0, 0, 1, 0, StsFirMRFactorErr}, {1, 0, 0, 0, StsFirMRFactorErr},
                          {2, 2, 1, 0, StsFirMRPhaseErr},  {2, 0, 3, 3, StsFirMRPhaseErr},
                          {2, -1, 3, 0, StsFirMRPhaseErr}};
    for (const Case& c : cases) {
        EXPECT_EQ(FirInitMultiRate(&state, taps, 3, c.up, c.upPhase, c.down, c.downPhase), c.expected);
        EXPECT_EQ(state, nullptr);
    }
    EXPECT_EQ(FirInitMultiRate(&state, taps, 0, 1, 0, 1, 0), StsFirLenErr);

    TFir<TSample> mr;
    ASSERT_EQ(FirInitMultiRate(&mr.State, taps, 3, 2, 0, 3, 0), StsNoErr);
    TSample one = 7, block[3] = {1, 1, 1};
    EXPECT_EQ(FirOne(1, &one, mr.State), StsContextMatchErr);
    EXPECT_EQ(one, 7);
    EXPECT_EQ(Fir(block, block, -1, mr.State), StsSizeErr);
    EXPECT_EQ(Fir(block, static_cast<TSample*>(nullptr), 1, mr.State), StsNullPtrErr);
}

}  // namespace test_kernels_fir
}  // namespace

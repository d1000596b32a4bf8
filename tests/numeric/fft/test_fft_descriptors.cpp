// FFT descriptors against numpy.fft (tests/data/numeric/fft/fft_reference.txt, written by
// tools/numeric/fft/fft_reference.py), in the configurations the transforms use.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "numeric/kernels/fft/fft.h"
#include "numeric/core/precision_traits.h"
#include "numeric/core/types.h"

namespace {
namespace test_fft_descriptors {

using namespace kernels;

namespace {

using T = TSample;
// Follows the size of TSample, because a descriptor refuses arrays of the other precision;
// StatusesOfMisuse checks that refusal.
constexpr FftPrecision Precision = sizeof(T) == sizeof(double) ? FftPrecision::Double : FftPrecision::Single;

// One transform with its known result. N0 is the row length, N1 the number of rows in the 2-D
// kinds and Count the batch size. In and the vectors in Out are flat lists of reals without
// padding, a complex value taking two neighbouring entries.
struct RefCase {
    std::string Kind;
    int N0 = 0, N1 = 0, Count = 0;
    std::vector<double> In;
    // Keyed by spectrum layout: the tests look up "dft" for complex cases and "ccs" or "pack" for
    // real ones, and ScenariosFor also knows "perm".
    std::map<std::string, std::vector<double>> Out;
};

// Builds the table line by line. An "in" or "out" line belongs to the latest "case" line, so a
// case line has to come first. A file that can't be opened gives an empty table, which
// ReferenceTableLoads turns into a failure.
std::vector<RefCase> LoadReference() {
    std::vector<RefCase> cases;
    std::ifstream f(std::string(WAVEMIRE_TEST_DATA) + "/numeric/fft/fft_reference.txt");
    std::string line;
    while (std::getline(f, line)) {
        std::istringstream s(line);
        std::string tag;
        s >> tag;
        // Reads numbers until the line ends or something that isn't a number stops the stream, so
        // the words before the numbers must be consumed first.
        auto values = [&s] {
            std::vector<double> v;
            double x;
            while (s >> x) v.push_back(x);
            return v;
        };
        if (tag == "case") {
            cases.emplace_back();
            s >> cases.back().Kind >> cases.back().N0 >> cases.back().N1 >> cases.back().Count;
        } else if (tag == "in") {
            cases.back().In = values();
        } else if (tag == "out") {
            // The layout name has to be taken off the stream before values() runs; left there, it
            // would stop the first read and give an empty spectrum.
            std::string layout;
            s >> layout;
            cases.back().Out[layout] = values();
        }
    }
    return cases;
}

// Parsed on first use and kept for the rest of the run, so tests may hold pointers and references
// to its cases.
const std::vector<RefCase>& Reference() {
    static const std::vector<RefCase> cases = LoadReference();
    return cases;
}

// Where the values of one side lie in a buffer, counted in reals:
// value j of row r of transform t sits at t*Distance + r*RowStride + j.
struct Side {
    int Count = 1, Rows = 1, RowValues = 0, RowStride = 0, Distance = 0;
    // Number of reals from the start of the buffer to the end of the last value, with gaps counted
    // but no padding after the last row. Three transforms of one 8-value row at Distance 8 need
    // 2*8 + 0 + 8 = 24.
    size_t Extent() const { return size_t((Count - 1) * Distance + (Rows - 1) * RowStride + RowValues); }
    size_t Index(int t, int r, int j) const { return size_t(t * Distance + r * RowStride + j); }
};

// Spreads the dense list over the side in the order transform, row, value. Gaps between rows and
// transforms keep what the buffer held, and at() throws if the list is shorter than the side.
void Place(const std::vector<double>& values, const Side& s, T* buffer) {
    size_t k = 0;
    for (int t = 0; t < s.Count; ++t)
        for (int r = 0; r < s.Rows; ++r)
            for (int j = 0; j < s.RowValues; ++j) buffer[s.Index(t, r, j)] = static_cast<T>(values.at(k++));
}

// The reverse of Place: walks the side in the same order and returns a dense list. Gaps are
// skipped, so whatever a transform leaves in the padding doesn't enter the comparison.
std::vector<double> Extract(const Side& s, const T* buffer) {
    std::vector<double> v;
    for (int t = 0; t < s.Count; ++t)
        for (int r = 0; r < s.Rows; ++r)
            for (int j = 0; j < s.RowValues; ++j) v.push_back(buffer[s.Index(t, r, j)]);
    return v;
}

// ASSERT leaves this helper at the first mismatch, but the calling test goes on with its next
// case.
void ExpectClose(const std::vector<double>& got, const std::vector<double>& want, const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    double scale = 1;
    for (double w : want) scale = std::max(scale, std::fabs(w));
    // The error allowed grows with the largest expected magnitude and never drops below the plain
    // tolerance: a peak of 250 allows 250 times FftTolerance, and values all below 1 allow it
    // once.
    const double tol = TPrecisionTraits::FftTolerance * scale;
    for (size_t i = 0; i < want.size(); ++i)
        ASSERT_NEAR(got[i], want[i], tol) << what << " value " << i;
}

// A committed descriptor, freed on scope exit.
struct Desc {
    FftDescriptor* D = nullptr;
    // Also runs when creation failed and D is still null, which FftFreeDescriptor accepts. The
    // struct owns D, so hand it on by reference, as Make takes it.
    ~Desc() { FftFreeDescriptor(D); }
};

// How one test configures a descriptor and lays out its arrays.
struct Scenario {
    FftDomain Domain = FftDomain::Complex;
    int Dimension = 1;
    int32_t Lengths[2] = {0, 0};
    FftPackedFormat Format = FftPackedFormat::CCS;
    bool InPlace = false;
    int Count = 1;
    bool SetDistances = false;
    // The sides below count reals instead. For a batch of complex rows of length 8 these are 8
    // while Side::Distance is 16; in the real domain both numbers agree.
    int32_t InDistance = 0, OutDistance = 0;  // in descriptor units
    bool SetStrides = false;
    int32_t InStrides[3] = {}, OutStrides[3] = {};
    double Scale = 1;
    Side In, Out;  // input and output sides of the direction being run
};

// Passes on what differs from the descriptor's defaults and returns the first nonzero status.
// Commit comes last because a later change would uncommit the descriptor. After a failure part
// way, d still owns what was created and frees it.
int Make(const Scenario& s, Desc& d) {
    if (int st = FftCreateDescriptor(d.D, Precision, s.Domain, s.Dimension, s.Lengths)) return st;
    if (s.Domain == FftDomain::Real && s.Format != FftPackedFormat::CCS)
        if (int st = FftSetPackedFormat(d.D, s.Format)) return st;
    if (s.Count > 1)
        if (int st = FftSetNumberOfTransforms(d.D, s.Count)) return st;
    if (s.SetDistances) {
        if (int st = FftSetInputDistance(d.D, s.InDistance)) return st;
        if (int st = FftSetOutputDistance(d.D, s.OutDistance)) return st;
    }
    if (s.SetStrides) {
        if (int st = FftSetInputStrides(d.D, s.InStrides)) return st;
        // In place there is one array, and ScenariosFor gives both directions the same padded row
        // stride, so the input strides describe it fully.
        if (!s.InPlace)
            if (int st = FftSetOutputStrides(d.D, s.OutStrides)) return st;
    }
    if (int st = FftSetPlacement(d.D, s.InPlace ? FftPlacement::InPlace : FftPlacement::NotInPlace)) return st;
    if (s.Scale != 1)
        if (int st = FftSetBackwardScale(d.D, static_cast<T>(s.Scale))) return st;
    return FftCommitDescriptor(d.D);
}

// Runs one direction of a scenario on input values; Misalign shifts every array by
// one value so the descriptor's unaligned plans run.
std::vector<double> RunScenario(const Scenario& s, bool forward, const std::vector<double>& input, int misalign,
                        const std::string& what) {
    Desc d;
    const int made = Make(s, d);
    // ASSERT can't be used in a function that returns a value, hence the check and the explicit
    // return. The empty result then fails the size comparison in ExpectClose as well.
    EXPECT_EQ(made, FftNoError) << what << ": " << FftStatusString(made);
    if (made != FftNoError) return {};
    // In place, one buffer holds the signal and the spectrum in turn, so it must fit the larger of
    // them. The two extra values leave room for a shift of one and at least one filler value
    // behind it.
    const size_t extent = std::max(s.In.Extent(), s.Out.Extent());
    std::vector<T> a(extent + 2, static_cast<T>(-7)), b(extent + 2, static_cast<T>(-7));
    T* in = a.data() + misalign;
    T* out = s.InPlace ? in : b.data() + misalign;
    Place(input, s.In, in);
    // Copied after Place, so the later comparison covers the input values together with the filler
    // and the gaps.
    const std::vector<T> before = a;
    int status;
    // In place needs the one-array call: giving the same pointer twice to an out-of-place
    // descriptor is an error, as StatusesOfMisuse shows.
    if (s.InPlace)
        status = forward ? FftComputeForward(d.D, in) : FftComputeBackward(d.D, in);
    else
        status = forward ? FftComputeForward(d.D, in, out) : FftComputeBackward(d.D, in, out);
    EXPECT_EQ(status, FftNoError) << what << ": " << FftStatusString(status);
    if (!s.InPlace) {
        EXPECT_TRUE(a == before) << what << ": out-of-place transform changed its input";
    }
    return Extract(s.Out, out);
}

// Rows and transforms follow each other without gaps. Dense(3, 8, 2) has row stride 8 and distance
// 24, an extent of 48 reals.
Side Dense(int rows, int rowValues, int count = 1) {
    return Side{count, rows, rowValues, rowValues, rows * rowValues};
}

// The scenarios that one reference case supports, for one layout and direction.
std::vector<std::pair<std::string, Scenario>> ScenariosFor(const RefCase& c, const std::string& layout,
                                                           bool forward) {
    // Holds two entries in a fixed order, out of place first and in place second; several tests
    // pick them by index.
    std::vector<std::pair<std::string, Scenario>> list;
    const int n = c.N0, m = c.N1, count = c.Count;
    // Reals that a CCS row needs beyond the signal's n, since n/2 + 1 complex bins are stored. n =
    // 6 gives 4 bins, 8 reals, so 2 more; n = 5 gives 3 bins, 6 reals, so 1 more.
    const int h = n % 2 != 0 ? 1 : 2;
    for (bool inPlace : {false, true}) {
        Scenario s;
        s.InPlace = inPlace;
        s.Lengths[0] = n;
        s.Dimension = c.Kind.find("2d") != std::string::npos ? 2 : 1;
        s.Lengths[1] = m;
        s.Count = count;
        double size = double(n) * (s.Dimension == 2 ? m : 1);
        // Undoes the growth of a forward and backward pair. It counts the points of one transform
        // and leaves out the batch: 6x5 gives 1/30 whatever Count is.
        s.Scale = forward ? 1 : 1 / size;
        Side sig, spc;
        if (c.Kind.rfind("complex", 0) == 0) {
            sig = spc = Dense(m, 2 * n, count);
            if (count > 1) {
                s.SetDistances = true;
                s.InDistance = s.OutDistance = n;
            }
        } else {
            s.Domain = FftDomain::Real;
            s.Format = layout == "pack" ? FftPackedFormat::Pack
                       : layout == "perm" ? FftPackedFormat::Perm
                                          : FftPackedFormat::CCS;
            if (s.Format != FftPackedFormat::CCS) {
                // Pack and Perm fit the spectrum into the n reals of the signal, so both sides
                // have one shape and working in place needs no padding.
                sig = spc = Dense(m, n, count);
                if (count > 1) {
                    s.SetDistances = true;
                    s.InDistance = s.OutDistance = n;
                }
            } else if (s.Dimension == 2) {
                // Row strides as the matrix transforms ask for them.
                const int sigStride = inPlace || !forward ? n + h : n;
                // Signal rows are padded to n + h in place, where the spectrum overwrites them,
                // and on backward runs in both placements. Only the out-of-place forward run reads
                // rows packed at n.
                sig = Side{1, m, n, sigStride, 0};
                // The CCS spectrum of a matrix takes two rows more than the signal: 6x5 becomes 7
                // rows of 8 reals, an extent of 56.
                spc = Side{1, m + 2, n + h, n + h, 0};
                s.SetStrides = true;
                s.InStrides[0] = 0;
                s.InStrides[1] = 1;
                s.InStrides[2] = forward ? sigStride : n + h;
                s.OutStrides[0] = 0;
                s.OutStrides[1] = 1;
                s.OutStrides[2] = forward ? n + h : sigStride;
            } else {
                // The same padding rule for rows in a batch. With n = 5, an out-of-place forward
                // run reads signals 5 apart and writes spectra 6 apart.
                const int sigDistance = inPlace || !forward ? n + h : n;
                sig = Side{count, 1, n, 0, sigDistance};
                spc = Side{count, 1, n + h, 0, n + h};
                if (count > 1) {
                    s.SetDistances = true;
                    s.InDistance = forward ? sigDistance : n + h;
                    s.OutDistance = forward ? n + h : sigDistance;
                }
            }
        }
        // Up to here the sides are named by content; now they are turned into input and output of
        // the chosen direction.
        s.In = forward ? sig : spc;
        s.Out = forward ? spc : sig;
        list.emplace_back(inPlace ? "in place" : "out of place", s);
    }
    return list;
}

std::string Describe(const RefCase& c, const std::string& layout, const std::string& how, bool forward) {
    std::ostringstream o;
    o << c.Kind << " " << c.N0 << "x" << c.N1 << "x" << c.Count << " " << layout << " " << how << " "
      << (forward ? "forward" : "backward");
    return o.str();
}

}  // namespace

TEST(FftDescriptors, ReferenceTableLoads) {
    // The other tests loop over this table and would pass without checking anything if it were
    // empty.
    ASSERT_GE(Reference().size(), 40u);
    for (const auto& c : Reference()) ASSERT_FALSE(c.Out.empty()) << c.Kind;
}

// Forward transforms equal numpy's spectra in every layout and placement, at
// aligned and unaligned addresses; scaled backward transforms give the signal back.
TEST(FftDescriptors, MatchNumpyForwardAndRestoreBackward) {
    for (const auto& c : Reference()) {
        for (const auto& [layout, expected] : c.Out) {
            for (bool forward : {true, false}) {
                for (const auto& [how, s] : ScenariosFor(c, layout, forward)) {
                    for (int misalign : {0, 1}) {
                        const std::string what =
                            Describe(c, layout, how, forward) + (misalign ? " unaligned" : "");
                        // One reference pair serves both directions: forward takes the signal and
                        // must give the spectrum, backward takes the spectrum and must give the
                        // signal, scaled by one over the size.
                        const auto got = RunScenario(s, forward, forward ? c.In : expected, misalign, what);
                        ExpectClose(got, forward ? expected : c.In, what);
                    }
                }
            }
        }
    }
}

// Row batches whose output rows lie twice the row length apart, as the row
// transforms of a real matrix into a complex one ask.
TEST(FftDescriptors, RealBatchWithDoubledOutputDistance) {
    for (const auto& c : Reference()) {
        if (c.Kind != "realbatch") continue;
        const int n = c.N0;
        Scenario s;
        s.Domain = FftDomain::Real;
        s.Lengths[0] = n;
        s.Count = c.Count;
        s.SetDistances = true;
        s.InDistance = n;
        s.OutDistance = 2 * n;
        s.In = Side{c.Count, 1, n, 0, n};
        // Only the CCS values of each row are compared. For n = 6 that is 8 reals in every 12, and
        // the 4 between rows are skipped.
        s.Out = Side{c.Count, 1, n + (n % 2 ? 1 : 2), 0, 2 * n};
        ExpectClose(RunScenario(s, true, c.In, 0, "doubled distance"), c.Out.at("ccs"), "doubled distance");
    }
}

TEST(FftDescriptors, UnscaledBackwardIsLengthTimesSignal) {
    const RefCase* c = nullptr;
    for (const auto& r : Reference())
        if (r.Kind == "complex1d" && r.N0 == 12) c = &r;
    ASSERT_NE(c, nullptr);
    Scenario s;
    s.Lengths[0] = 12;
    // 12 complex values are 24 reals. Scale stays 1, so Make sets no backward scale and the result
    // comes out 12 times the signal.
    s.In = s.Out = Dense(1, 24);
    std::vector<double> want = c->In;
    for (double& v : want) v *= 12;
    ExpectClose(RunScenario(s, false, c->Out.at("dft"), 0, "unscaled"), want, "unscaled");
}

namespace {

// Mirrors the low bits of k, as many as n has: k = 3 of n = 8 is 011 and becomes 110, that is 6. n
// must be a power of two, or results can leave the range: k = 3 of n = 6 would also give 6. n = 1
// gives 0.
size_t BitReverse(size_t k, size_t n) {
    size_t r = 0;
    for (size_t bit = 1; bit < n; bit <<= 1) r = (r << 1) | ((k & bit) ? 1 : 0);
    return r;
}

}  // namespace

// Scrambled order: bit-reversed bins for power-of-two complex lengths (each
// dimension of a 2-D transform, each row of a batch), natural order otherwise; the
// backward transform takes the scrambled bins and restores the signal.
TEST(FftDescriptors, BackwardScrambledOrdering) {
    for (const auto& c : Reference()) {
        if (c.Kind.rfind("complex", 0) != 0) continue;
        const int n = c.N0, m = c.N1, count = c.Count;
        // A length of 1 passes as a power of two too, harmlessly, as its one index maps to itself.
        const bool pow0 = (n & (n - 1)) == 0, pow1 = (m & (m - 1)) == 0;
        const int rows = c.Kind == "complex2d" ? m : 1;
        std::vector<double> scrambled(c.In.size());
        for (int t = 0; t < count; ++t)
            for (int r = 0; r < rows; ++r)
                for (int k = 0; k < n; ++k) {
                    const size_t pr = c.Kind == "complex2d" && pow1 ? BitReverse(size_t(r), size_t(m)) : size_t(r);
                    const size_t pk = pow0 ? BitReverse(size_t(k), size_t(n)) : size_t(k);
                    const size_t from = 2 * (size_t(t) * rows * n + size_t(r) * n + size_t(k));
                    // Rows and bins are reordered independently. In a 2-D case with 4 rows of 8,
                    // bin 1 of row 1 moves from real 2*(8 + 1) = 18 to row 2, bin 4, which is real
                    // 2*(16 + 4) = 40.
                    const size_t to = 2 * (size_t(t) * rows * n + pr * n + pk);
                    scrambled[to] = c.Out.at("dft")[from];
                    scrambled[to + 1] = c.Out.at("dft")[from + 1];
                }
        for (bool inPlace : {false, true}) {
            for (bool forward : {true, false}) {
                auto list = ScenariosFor(c, "dft", forward);
                Scenario s = list[inPlace ? 1 : 0].second;
                Desc d;
                ASSERT_EQ(Make(s, d), FftNoError);
                const std::string what = Describe(c, "scrambled", inPlace ? "in place" : "out of place", forward);
                // Make has already committed the descriptor, and changing a setting uncommits it,
                // so a second commit must follow.
                ASSERT_EQ(FftSetOrdering(d.D, FftOrdering::BackwardScrambled), FftNoError);
                ASSERT_EQ(FftCommitDescriptor(d.D), FftNoError);
                std::vector<T> a(s.In.Extent()), b(s.Out.Extent());
                Place(forward ? c.In : scrambled, s.In, a.data());
                T* out = inPlace ? a.data() : b.data();
                const int status = inPlace ? (forward ? FftComputeForward(d.D, a.data()) : FftComputeBackward(d.D, a.data()))
                                           : (forward ? FftComputeForward(d.D, a.data(), b.data())
                                                      : FftComputeBackward(d.D, a.data(), b.data()));
                ASSERT_EQ(status, FftNoError) << what;
                ExpectClose(Extract(s.Out, out), forward ? scrambled : c.In, what);
            }
        }
    }
}

TEST(FftDescriptors, ScrambledRealTransformsKeepNaturalOrder) {
    for (const auto& c : Reference()) {
        // Length 16 is a power of two, so a complex transform of this length would be reordered;
        // the real one must still match the plain CCS spectrum.
        if (c.Kind != "real1d" || c.N0 != 16) continue;
        auto list = ScenariosFor(c, "ccs", true);
        Scenario s = list[0].second;
        Desc d;
        ASSERT_EQ(Make(s, d), FftNoError);
        ASSERT_EQ(FftSetOrdering(d.D, FftOrdering::BackwardScrambled), FftNoError);
        ASSERT_EQ(FftCommitDescriptor(d.D), FftNoError);
        std::vector<T> a(s.In.Extent()), b(s.Out.Extent());
        Place(c.In, s.In, a.data());
        ASSERT_EQ(FftComputeForward(d.D, a.data(), b.data()), FftNoError);
        ExpectClose(Extract(s.Out, b.data()), c.Out.at("ccs"), "scrambled real");
    }
}

TEST(FftDescriptors, ComplexArraysAddressTheSameStorage) {
    // [1, 2, 3, 4] as complex values with zero imaginary parts.
    std::complex<T> x[4] = {1, 2, 3, 4}, y[4];
    FftDescriptor* d = nullptr;
    const int32_t n = 4;
    ASSERT_EQ(FftCreateDescriptor(d, Precision, FftDomain::Complex, 1, &n), FftNoError);
    ASSERT_EQ(FftCommitDescriptor(d), FftNoError);
    ASSERT_EQ(FftComputeForward(d, x, y), FftNoError);
    // Worked by hand from the sum of x[j] * (-i)^(j*k): bin 0 is 1+2+3+4 = 10, bin 1 is 1 - 2i - 3
    // + 4i = -2 + 2i, and bin 2 is 1-2+3-4 = -2.
    const std::complex<T> want[4] = {{10, 0}, {-2, 2}, {-2, 0}, {-2, -2}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(y[k].real(), want[k].real(), 1e-5);
        EXPECT_NEAR(y[k].imag(), want[k].imag(), 1e-5);
    }
    FftFreeDescriptor(d);
    // Freeing also clears the caller's pointer, which lets StatusesOfMisuse reuse one variable for
    // several descriptors.
    EXPECT_EQ(d, nullptr);
}

TEST(FftDescriptors, StatusesOfMisuse) {
    const int32_t n = 8, zero = 0, two[2] = {4, 4};
    FftDescriptor* d = nullptr;
    EXPECT_EQ(FftCreateDescriptor(d, Precision, FftDomain::Complex, 1, &zero), FftInvalidConfiguration);
    EXPECT_EQ(d, nullptr);
    EXPECT_EQ(FftCreateDescriptor(d, Precision, FftDomain::Complex, 3, two), FftInvalidConfiguration);
    EXPECT_EQ(FftCreateDescriptor(d, Precision, FftDomain::Complex, 1, nullptr), FftInvalidConfiguration);

    // Eight complex values take 16 reals, so the first half serves as input and the second as
    // output.
    T buffer[32] = {};
    EXPECT_EQ(FftComputeForward(nullptr, buffer, buffer + 16), FftBadDescriptor);
    ASSERT_EQ(FftCreateDescriptor(d, Precision, FftDomain::Complex, 1, &n), FftNoError);
    EXPECT_EQ(FftComputeForward(d, buffer, buffer + 16), FftBadDescriptor) << "not committed";
    ASSERT_EQ(FftCommitDescriptor(d), FftNoError);
    EXPECT_EQ(FftComputeForward(d, buffer, buffer + 16), FftNoError);
    EXPECT_EQ(FftComputeForward(d, buffer), FftInconsistentConfiguration) << "one array on an out-of-place descriptor";
    EXPECT_EQ(FftComputeForward(d, buffer, buffer), FftInconsistentConfiguration);
    EXPECT_EQ(FftComputeForward(d, static_cast<const T*>(nullptr), buffer), FftInconsistentConfiguration);
    // Only the branch for the other precision is compiled, so the call below picks the overload
    // whose element type doesn't match the descriptor.
    if constexpr (sizeof(T) == sizeof(double)) {
        float other[32] = {};
        EXPECT_EQ(FftComputeForward(d, other, other + 16), FftInconsistentConfiguration);
    } else {
        double other[32] = {};
        EXPECT_EQ(FftComputeForward(d, other, other + 16), FftInconsistentConfiguration);
    }
    // A change uncommits.
    EXPECT_EQ(FftSetPlacement(d, FftPlacement::InPlace), FftNoError);
    // The same call shape that is right for an in-place descriptor still fails until the
    // descriptor is committed again.
    EXPECT_EQ(FftComputeForward(d, buffer), FftBadDescriptor);
    EXPECT_EQ(FftCommitDescriptor(d), FftNoError);
    EXPECT_EQ(FftComputeForward(d, buffer), FftNoError);
    EXPECT_EQ(FftSetNumberOfTransforms(d, 0), FftInvalidConfiguration);
    FftFreeDescriptor(d);

    ASSERT_EQ(FftCreateDescriptor(d, Precision, FftDomain::Real, 2, two), FftNoError);
    // The setter accepts a count of 2, as it is valid by itself; the combination with two
    // dimensions is refused at commit.
    EXPECT_EQ(FftSetNumberOfTransforms(d, 2), FftNoError);
    EXPECT_EQ(FftCommitDescriptor(d), FftUnimplemented) << "batches of 2-D transforms";
    FftFreeDescriptor(d);

    ASSERT_EQ(FftCreateDescriptor(d, Precision, FftDomain::Complex, 1, &n), FftNoError);
    const int32_t badStrides[2] = {0, 0};
    // A step of 0 would put all values in one place. The setter stores it and commit reports it.
    EXPECT_EQ(FftSetInputStrides(d, badStrides), FftNoError);
    EXPECT_EQ(FftCommitDescriptor(d), FftInvalidConfiguration);
    FftFreeDescriptor(d);
    EXPECT_EQ(FftFreeDescriptor(d), FftNoError) << "freeing null is fine";

    std::vector<std::string> texts;
    for (int s : {FftNoError, FftMemoryError, FftInvalidConfiguration, FftInconsistentConfiguration,
                  FftBadDescriptor, FftUnimplemented, FftInternalError}) {
        texts.push_back(FftStatusString(s));
        EXPECT_FALSE(texts.back().empty());
    }
    std::sort(texts.begin(), texts.end());
    // After sorting, equal texts are neighbours, so unique returns the end exactly when there are
    // none.
    EXPECT_EQ(std::unique(texts.begin(), texts.end()), texts.end()) << "status texts are distinct";
}

// Several threads may compute on one committed descriptor at once, also through
// the paths that use work buffers, and at unaligned addresses (whose plan the
// descriptor makes on first need).
TEST(FftDescriptors, ConcurrentComputeOnOneDescriptor) {
    const RefCase* c = nullptr;
    for (const auto& r : Reference())
        if (r.Kind == "real2d" && r.N0 == 6 && r.N1 == 5) c = &r;
    ASSERT_NE(c, nullptr);
    Scenario s = ScenariosFor(*c, "pack", true)[0].second;
    Desc d;
    ASSERT_EQ(Make(s, d), FftNoError);
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            // Threads 1 and 3 use shifted arrays, so both may ask for the unaligned plan at the
            // same moment while threads 0 and 2 run the aligned one.
            const int misalign = t % 2;
            std::vector<T> a(s.In.Extent() + 1), b(s.Out.Extent() + 1);
            Place(c->In, s.In, a.data() + misalign);
            for (int i = 0; i < 200; ++i) {
                // Threads count problems in an atomic and the main thread checks it after joining.
                // A bad status and each wrong value add one, so a single bad transform can count
                // several times.
                if (FftComputeForward(d.D, a.data() + misalign, b.data() + misalign) != FftNoError) ++failures;
                const auto got = Extract(s.Out, b.data() + misalign);
                for (size_t k = 0; k < got.size(); ++k)
                    if (std::fabs(got[k] - c->Out.at("pack")[k]) > 1e-4) ++failures;
            }
        });
    // The threads use d, s and failures by reference, so they must finish before the check and
    // before d frees the descriptor.
    for (auto& t : threads) t.join();
    EXPECT_EQ(failures.load(), 0);
}

}  // namespace test_fft_descriptors
}  // namespace

/*
 * Sizes and designs optimal (equiripple) FIR filters by the Remez exchange. A design first turns
 * band edges, filter type and ripple into a length estimate, adjusts it to the parity and limits
 * of the type, and sizes H to it. The edges and type then become bands with gains, which Remez
 * spreads over a dense frequency grid and hands to RemezExchangeDesign. The number of taps travels
 * only as the length of H, so H must be sized before Remez or OptimalFirDesign is called. Band
 * edges come in the units of FS and are divided by it before any grid or length arithmetic.
 */
#include "dsp/design/optimal_fir.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "dsp/design/remez_exchange.h"
#include "numeric/core/errors.h"
#include "numeric/math/number_text.h"
#include "numeric/vector/vec.h"

std::atomic<int> GridDensity{16};
// OptimalFir loads this once per call and passes it on as the iteration count its design is
// compared with.
std::atomic<int> RemezMaxIterations{50};

namespace {

// More grid points than this are refused: the grid and its work arrays would not fit.
constexpr double MaxGridPoints = 2e7;

// Delta is the grid spacing as a fraction of the sampling rate, so the band width quoted in the
// message is also relative to FS, not in its units.
[[noreturn]] void RaiseGridDensity(int Density, double Delta) {
    RaiseKorvaneError("OptimalFir.GridDensity = " + SampleToStr(TSample(Density)) +
                      ". This parameter is too small to calculate the filter. GridDensity must be large enough to get "
                      "at least two points inside every band. If one of the bands is too narrow (less than " +
                      SampleToStr(TSample(2 * Delta)) +
                      " for this GridDensity), you need to increase GridDensity for the entire filter! The "
                      "calculation time of the filter however is proportional to the size of the Grid!");
}

void CheckLength(int N) {
    if (N == 0) RaiseKorvaneError("");
    if (N > 10000 || N < 3) RaiseKorvaneError("Too long/short filter specified!");
}

bool IsEvenType(TFilterType t) {
    return t == ftyHilbertEven || t == ftyDifferentiatorEven || t == ftyDoubleDifferentiatorEven ||
           t == ftyIntegratorEven || t == ftyDoubleIntegratorEven;
}

// Relies on the enumeration placing every typed response at or after ftyHilbertOdd and the plain
// band types before it.
bool IsOddType(TFilterType t) { return t >= ftyHilbertOdd && !IsEvenType(t); }

// The exchange type of a typed response.
TRemezType TypedRemez(TFilterType t) {
    // The default stands for both double integrators, so a plain band type must be kept out by the
    // caller; OptimalFirDesign handles those before it gets here.
    switch (t) {
        case ftyHilbertOdd:
        case ftyHilbertEven: return rmtHilbert;
        case ftyDifferentiatorOdd:
        case ftyDifferentiatorEven: return rmtDifferentiator;
        case ftyDoubleDifferentiatorOdd:
        case ftyDoubleDifferentiatorEven: return rmtDoubleDifferentiator;
        case ftyIntegratorOdd:
        case ftyIntegratorEven: return rmtIntegrator;
        default: return rmtDoubleIntegrator;
    }
}

void CheckEdgeCount(std::span<const TSample> W) {
    if (W.size() != 4 && W.size() != 2) RaiseKorvaneError("(Length(W) <> 4) and (Length(W) <> 2)");
}

}  // namespace

int Remez(TVec& H, std::span<const TSample> Bands, std::span<const TSample> Gains, std::span<const TSample> Weights,
          TRemezType RemezType, TSample& Dev, TSample FS, bool KeepWeights, int Density) {
    if (Weights.size() != Gains.size()) RaiseKorvaneError("Length(weights) <> Length(gains)");
    // Every band takes its gain and weight by its index: more bands than gains would read
    // past them. Gains beyond the last band are not used.
    const size_t bands = Bands.size() / 2;
    if (bands > Gains.size()) RaiseKorvaneError("Length(bands) <> 2*Length(gains)");
    // Written as a negated test so that a NaN weight is refused too.
    for (TSample w : Weights)
        if (!(w > 0 && std::isfinite(w))) RaiseKorvaneError("Remez: Weights must be positive!");
    const int N = H.Length();
    std::vector<double> edges(Bands.size());
    for (size_t i = 0; i < Bands.size(); ++i) edges[i] = double(Bands[i]) / FS;
    // Equal neighbours pass, so bands may touch; a band of zero width is refused below, where its
    // points are counted.
    for (size_t i = 0; i + 1 < edges.size(); ++i)
        if (edges[i] > edges[i + 1]) RaiseKorvaneError("Remez: Overlapping bands!");
    const bool neg = RemezType != rmtMultiband;
    // Density grid steps per each of the N/2 divisions of 0 .. 0.5. For N = 33 and Density = 16,
    // delta = 0.5 / 256 = 0.001953.
    const double delta = 0.5 / ((N / 2) * double(Density));
    if (neg && !edges.empty()) {
        // An antisymmetric filter has a forced zero at frequency 0, and with an odd length also at
        // 0.5, so the grid keeps one step away from them. This also keeps the integrators'
        // division by omega below from meeting f = 0.
        if (delta > edges[0]) edges[0] = delta;
        if (N % 2 && edges.back() > 0.5 - delta) edges.back() = 0.5 - delta;
    }
    std::vector<int> counts(bands);
    double total = 0;
    for (size_t j = 0; j < bands; ++j) {
        // With delta = 0.001953 a band 0 .. 0.1 gives trunc(51.2) = 51 points. At least two are
        // needed because the step below divides by the count less one.
        const double n = std::trunc((edges[2 * j + 1] - edges[2 * j]) / delta);
        if (!(n >= 2)) RaiseGridDensity(Density, delta);
        total += n;
        // Tested inside the loop, before the cast, so that each count and the sum fit an int and
        // nothing large has been allocated yet.
        if (total > MaxGridPoints) RaiseKorvaneError("Remez: the grid is too large for GridDensity");
        counts[j] = static_cast<int>(n);
    }
    // The length is the exchange design's to refuse, after the grid is known to be sound.
    CheckLength(N);
    const int ngrid = static_cast<int>(total);
    // The exchange needs at least as many grid points as it has extremal frequencies to place.
    if (ngrid < RemezExtremalCount(N, neg)) RaiseGridDensity(Density, delta);
    std::vector<double> grid, des, wt;
    grid.reserve(static_cast<size_t>(ngrid));
    des.reserve(static_cast<size_t>(ngrid));
    wt.reserve(static_cast<size_t>(ngrid));
    for (size_t j = 0; j < bands; ++j) {
        const double start = edges[2 * j], step = (edges[2 * j + 1] - start) / (counts[j] - 1);
        for (int i = 0; i < counts[j]; ++i) {
            // The last point is the edge itself, not start + i * step, so rounding cannot push it
            // outside the band.
            grid.push_back(i == counts[j] - 1 ? edges[2 * j + 1] : start + i * step);
            des.push_back(Gains[j]);
            wt.push_back(Weights[j]);
        }
    }
    // The typed responses: desired values per rad/s, weights relative to them.
    const int power = RemezType == rmtDifferentiator || RemezType == rmtIntegrator ? 1
                      : RemezType == rmtDoubleDifferentiator || RemezType == rmtDoubleIntegrator ? 2
                                                                                                  : 0;
    const bool divide = RemezType == rmtIntegrator || RemezType == rmtDoubleIntegrator;
    if (power > 0) {
        for (int i = 0; i < ngrid; ++i) {
            const double f = grid[i];
            const double omega = std::pow(2 * std::numbers::pi * f * FS, power), fp = std::pow(f, power);
            des[i] = divide ? des[i] / omega : des[i] * omega;
            // Dividing the weight by the shape of the response makes the ripple relative to the
            // desired value. A differentiator with gain 1 and FS = 1 has at f = 0.25 the desired
            // value 1.571 and its weight 1 becomes 4; an integrator has 0.637 and 0.25. Points at
            // or below 1e-6 keep their weight, which avoids extreme quotients.
            if (!KeepWeights && f > 1e-6) wt[i] = divide ? wt[i] * fp : wt[i] / fp;
        }
    }
    const int iterations = RemezExchangeDesign(N, neg, ngrid, Dev, H, wt, grid, des);
    // The ideal Hilbert transformer (-j) and integrator (1/jω = -j/ω) have the opposite sign to
    // the differentiator (jω), hence the negated taps; the double integrator is negated as well.
    if (RemezType == rmtHilbert || RemezType == rmtIntegrator || RemezType == rmtDoubleIntegrator) H.Mul(TSample(-1));
    return iterations;
}

// An empirical fit of the length of a lowpass with deviations Dev1 and Dev2, F1 and F2 being
// fractions of the sampling rate. For deviations of 0.01 and a transition of 0.1, dinf = 1.944 and
// f = 11.012, giving 19.44 - 1.10 + 1 = 19.34. The result is not rounded, and swapping the
// deviations changes it.
TSample FirLengthEstimate(TSample F1, TSample F2, TSample Dev1, TSample Dev2) {
    if (!(Dev1 > 0 && Dev2 > 0 && std::isfinite(Dev1) && std::isfinite(Dev2))) RaiseKorvaneError("Deviation <= 0");
    const double df = std::fabs(double(F2) - F1);
    if (!(df > 0)) RaiseKorvaneError("F1 = F2");
    const double l1 = std::log10(double(Dev1)), l2 = std::log10(double(Dev2));
    const double dinf = (0.005309 * l1 * l1 + 0.07114 * l1 - 0.4761) * l2 - (0.00266 * l1 * l1 + 0.5941 * l1 + 0.4278);
    const double f = 11.01217 + 0.51244 * (l1 - l2);
    return static_cast<TSample>(dinf / df - f * df + 1);
}

int RemezLength(std::span<const TSample> Bands, std::span<const TSample> Gains, TSample FS, TVec& Weights,
                std::span<const TSample> Deviations) {
    if (Deviations.size() != Gains.size()) RaiseKorvaneError("Length(gains) <> Length(weigth)");
    if (Bands.size() != 2 * Gains.size()) RaiseKorvaneError("Length(bands) <> 2*Length(gains)");
    const size_t bands = Gains.size();
    std::vector<double> edges(Bands.size()), d(bands);
    for (size_t i = 0; i < Bands.size(); ++i) edges[i] = double(Bands[i]) / FS;
    // Deviations count as relative to the gain only where the gain exceeds 1.
    for (size_t j = 0; j < bands; ++j) d[j] = Gains[j] <= 1 ? Deviations[j] : Deviations[j] / Gains[j];
    double length = 0;
    // The most demanding transition sets the length. Both orders of the deviations are tried
    // because the estimate is not symmetric in them. With fewer than two bands there is no
    // transition and the length ends at the minimum of 3.
    for (size_t j = 0; j + 1 < bands; ++j) {
        const TSample f1 = TSample(edges[2 * j + 1]), f2 = TSample(edges[2 * j + 2]);
        length = std::max({length, double(FirLengthEstimate(f1, f2, TSample(d[j]), TSample(d[j + 1]))),
                           double(FirLengthEstimate(f1, f2, TSample(d[j + 1]), TSample(d[j])))});
    }
    // Keeps the conversion to int below within range.
    if (!(length < 1e9)) RaiseKorvaneError("Filter length estimate too large");
    int n = std::max(3, static_cast<int>(std::ceil(length)));
    Weights.Size(static_cast<int>(bands));
    double largest = 0;
    for (size_t j = 0; j < bands; ++j) largest = std::max(largest, double(Deviations[j]));
    // Weights are inverse to the deviations and the loosest band gets 1: deviations 0.1 and 0.01
    // give weights 1 and 10.
    for (size_t j = 0; j < bands; ++j) Weights.Values()[j] = static_cast<TSample>(largest / Deviations[j]);
    // A symmetric filter of even length is forced to zero at Nyquist, so a last band with a
    // non-zero gain needs an odd length: 20 becomes 21.
    if (bands > 0 && Gains[bands - 1] != 0 && n % 2 == 0) ++n;
    return n;
}

int OptimalFirEstimate(std::span<const TSample> W, TFilterType FilterType, TSample FS, TSample Ripple) {
    CheckEdgeCount(W);
    const TSample c = FS / 2, r = Ripple, h = Ripple / 2;
    std::vector<TSample> bands, gains, devs;
    if (W.size() == 4) {
        bands = {0, W[0], W[1], W[2], W[3], c};
        gains = FilterType == ftyBandpass ? std::vector<TSample>{0, 1, 0}
                : FilterType == ftyBandstop ? std::vector<TSample>{1, 0, 1}
                                            : std::vector<TSample>{0, 0, 0};
        devs = {r, r, r};
    } else {
        switch (FilterType) {
            case ftyLowpass:
            case ftyHighpass:
                bands = {0, W[0], W[1], c};
                gains = FilterType == ftyLowpass ? std::vector<TSample>{1, 0} : std::vector<TSample>{0, 1};
                devs = {r, r};
                break;
            case ftyBandpass:
            case ftyBandstop: break;  // two edges make no band of these types: no transition to size
            case ftyHilbertOdd:
            case ftyIntegratorOdd:
            case ftyDoubleIntegratorOdd:
                // The gaps from 0 to W[0] and from W[1] to Nyquist act as transitions of twice
                // their width. With FS = 2 and edges 0.1 and 0.9 the bands are 0, 0, 0.2, 0.8, 1,
                // 1, so both transitions are 0.2 wide. The zero-width outer bands are harmless
                // here, as only the edges between bands enter the estimate.
                bands = {0, 0, 2 * W[0], 2 * W[1] - c, c, c};
                gains = {0, 1, 0};
                devs = {h, h, h};
                break;
            case ftyHilbertEven:
            case ftyIntegratorEven:
            case ftyDoubleIntegratorEven:
                // An even antisymmetric length has no forced zero at Nyquist, so only the lower
                // transition counts and W[1] is not used.
                bands = {0, 0, 2 * W[0], c};
                gains = {1, 0};
                devs = {h, h};
                break;
            default:
                // The differentiators are sized by the upper transition alone, so W[0] has no
                // influence.
                bands = {0, 2 * W[1] - c, c, c};
                gains = {1, 0};
                devs = {h, h};
        }
    }
    TVec weights;
    return RemezLength(bands, gains, FS, weights, devs);
}

int OptimalFirLength(std::span<const TSample> W, TFilterType FilterType, TSample FS, TSample Ripple) {
    int n = OptimalFirEstimate(W, FilterType, FS, Ripple);
    // The limits 4 .. 10000 within the parity the type needs.
    if (IsEvenType(FilterType)) {
        // Rounds up to even, and 620's counterpart up to odd; the clamp limits have the same
        // parity, so clamping cannot undo it.
        n = std::clamp(n + n % 2, 4, 10000);
    } else if (IsOddType(FilterType)) {
        n = std::clamp(n + 1 - n % 2, 5, 9999);
    } else {
        n = std::clamp(n, 4, 10000);
    }
    return n;
}

// H must already have its final length. The result tells whether the exchange took fewer than
// MaxIterations iterations; that parameter is used for this comparison only and is not passed to
// Remez.
bool OptimalFirDesign(TVec& H, std::span<const TSample> W, TFilterType FilterType, TSample FS, TSample Gain,
                      int MaxIterations, int Density) {
    CheckEdgeCount(W);
    const TSample c = FS / 2, g = Gain;
    std::vector<TSample> bands, gains;
    TRemezType type = rmtMultiband;
    if (W.size() == 4) {
        bands = {0, W[0], W[1], W[2], W[3], c};
        gains = FilterType == ftyBandpass ? std::vector<TSample>{0, g, 0}
                : FilterType == ftyBandstop ? std::vector<TSample>{g, 0, g}
                                            : std::vector<TSample>{0, 0, 0};
    } else if (FilterType == ftyLowpass || FilterType == ftyHighpass) {
        bands = {0, W[0], W[1], c};
        gains = FilterType == ftyLowpass ? std::vector<TSample>{g, 0} : std::vector<TSample>{0, g};
    } else if (FilterType == ftyBandpass || FilterType == ftyBandstop) {
        return true;  // two edges give no band design
    } else {
        type = TypedRemez(FilterType);
        // Even differentiators and integrators are designed right up to Nyquist, ignoring W[1];
        // the Hilbert types and all odd ones stop at W[1].
        const bool toNyquist = IsEvenType(FilterType) && type != rmtHilbert;
        bands = {W[0], toNyquist ? c : W[1]};
        gains = {g};
    }
    const std::vector<TSample> weights(gains.size(), TSample(1));
    TSample dev;
    return Remez(H, bands, gains, weights, type, dev, FS, false, Density) < MaxIterations;
}

void OptimalFir(TVec& H, std::span<const TSample> W, TFilterType FilterType, TSample FS, TSample Gain, TSample Ripple,
                bool OddLength, int Density) {
    int n = OptimalFirLength(W, FilterType, FS, Ripple);
    // Even types ignore OddLength, since one more tap would break the parity they depend on.
    if (OddLength && n % 2 == 0 && !IsEvenType(FilterType)) ++n;
    H.Size(n);
    OptimalFirDesign(H, W, FilterType, FS, Gain, RemezMaxIterations.load(), Density);
}

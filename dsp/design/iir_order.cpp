#include "dsp/design/iir_order.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "dsp/design/detail/complete_elliptic.h"
#include "dsp/design/linear_systems.h"
#include "numeric/core/errors.h"
#include "numeric/math/elliptic.h"
#include "numeric/math/optimization.h"
#include "numeric/vector/vec.h"

using namespace design_detail;

namespace {

enum TOrderFamily { ofButterworth, ofChebyshevI, ofChebyshevII, ofElliptic };

// The edges reordered to (Wp, Ws) or (Wp1, Wp2, Ws1, Ws2).
std::vector<double> OrderEdges(std::span<const TSample> Src, TFilterType FilterType) {
    if (FilterType > ftyBandstop) RaiseKorvaneError("FilterType not suported!");
    const bool band = FilterType == ftyBandpass || FilterType == ftyBandstop;
    if (!band && Src.size() != 2) RaiseKorvaneError("Length(Src) <> 2");
    if (band && Src.size() != 4) RaiseKorvaneError("Length(Src) <> 4");
    switch (FilterType) {
        case ftyLowpass: return {Src[0], Src[1]};
        case ftyHighpass: return {Src[1], Src[0]};
        case ftyBandpass: return {Src[1], Src[2], Src[0], Src[3]};
        default: return {Src[0], Src[3], Src[1], Src[2]};
    }
}

void PrewarpEdges(std::vector<double>& W) {
    for (double& w : W) w = std::tan(std::numbers::pi * w / 2);
}

// The order before rounding up for a stop-band ratio WA.
// A stop edge on or inside the pass edge (WA <= 1) is not refused here: the formulas give
// a negative or non-finite Butterworth order, a Chebyshev order that is not a number, and
// the complete integral refuses the elliptic parameters above 1.
double RawOrder(TOrderFamily Family, double WA, double Rp, double Rs) {
    const double gs = std::pow(10.0, 0.1 * std::fabs(Rs)) - 1, gp = std::pow(10.0, 0.1 * std::fabs(Rp)) - 1;
    switch (Family) {
        case ofButterworth: return std::log10(gs / gp) / (2 * std::log10(WA));
        case ofChebyshevI:
        case ofChebyshevII: return std::acosh(std::sqrt(gs / gp)) / std::acosh(WA);
        default: {
            const double ep2 = std::pow(10.0, 0.1 * Rp) - 1, es2 = std::pow(10.0, 0.1 * Rs) - 1;
            const double k2 = 1 / (WA * WA), k12 = ep2 / es2;
            // In the order of the formula, so that the first parameter outside [0, 1] is the
            // one refused.
            const double a = CompleteK(k2), b = CompleteKComplement(k12);
            const double c = CompleteKComplement(k2), d = CompleteK(k12);
            return a * b / (c * d);
        }
    }
}

double BandstopRatio(double Wp1, double Wp2, double Ws1, double Ws2) {
    return std::min(std::fabs(Ws1 * (Wp1 - Wp2) / (Ws1 * Ws1 - Wp1 * Wp2)),
                    std::fabs(Ws2 * (Wp1 - Wp2) / (Ws2 * Ws2 - Wp1 * Wp2)));
}

// The objective of the band-stop edge search: Consts = (which pass edge x replaces, Wp1,
// Wp2, Ws1, Ws2, Rs, Rp, family); the order before rounding up, as the formula gives it
// (with ascending edges it is finite over the whole search interval).
TSample BandstopOrderCost(const TVec& Pars, std::span<const TSample> Consts, std::span<TObject* const>) {
    double wp1 = Consts[1], wp2 = Consts[2];
    (Consts[0] == 0 ? wp1 : wp2) = Pars.Values()[0];
    return static_cast<TSample>(
        RawOrder(static_cast<TOrderFamily>(Consts[7]), BandstopRatio(wp1, wp2, Consts[3], Consts[4]), Consts[6], Consts[5]));
}

double StopbandRatio(std::vector<double>& W, TFilterType FilterType, double Rp, double Rs, TOrderFamily Family) {
    switch (FilterType) {
        case ftyLowpass: return W[1] / W[0];
        case ftyHighpass: return W[0] / W[1];
        case ftyBandpass: {
            const double wp1 = W[0], wp2 = W[1];
            auto side = [&](double ws) { return std::fabs((ws * ws - wp1 * wp2) / (ws * (wp1 - wp2))); };
            return std::min(side(W[2]), side(W[3]));
        }
        default: {
            for (int which = 0; which < 2; ++which) {
                const TSample consts[8] = {TSample(which), TSample(W[0]), TSample(W[1]), TSample(W[2]),
                                           TSample(W[3]), TSample(Rs), TSample(Rp), TSample(Family)};
                // 1e-12 from the stop edge, and a few sample steps in the single build, where
                // 1e-12 would round away and leave an infinite order at the bound.
                const double gap = 1e-12 + 4 * double(EPS) * std::max(W[2], W[3]);
                const double lo = which == 0 ? W[0] : W[3] + gap, hi = which == 0 ? W[2] - gap : W[1];
                TSample x = 0;
                MinBrent(TSample(lo), TSample(hi), BandstopOrderCost, consts, {}, x, 50, EPS, nullptr);
                W[which] = x;
            }
            return BandstopRatio(W[0], W[1], W[2], W[3]);
        }
    }
}

// Ceil of the order; an order of 0 or below is returned as it is (the caller decides).
// An order that is not finite, or whose ceiling lies outside the Integer range, has no
// Integer to return.
int RoundedOrder(double Raw) {
    if (!std::isfinite(Raw)) RaiseKorvaneError("Order = Inf");
    const double order = std::ceil(Raw);
    if (order > std::numeric_limits<int>::max() || order < std::numeric_limits<int>::min())
        RaiseKorvaneError("Order = Inf");
    return static_cast<int>(order);
}

int EstimateOrder(TOrderFamily Family, std::span<const TSample> BEdges, TFilterType FilterType, TSample Rp, TSample Rs,
                  std::span<TSample> CuttoffFreq, bool Analog) {
    if (BEdges.size() != 2 * CuttoffFreq.size())
        RaiseKorvaneError(Family == ofButterworth ? "(Length(CuttoffFreq)*2) <> Length(BEdges)"
                                                  : "(Length(CuttoffFreq) div 2) <> Length(BEdges)");
    std::vector<double> w = OrderEdges(BEdges, FilterType);
    if (!Analog) PrewarpEdges(w);
    const double wa = StopbandRatio(w, FilterType, Rp, Rs, Family);
    const double raw = RawOrder(Family, wa, Rp, Rs);
    if (Family == ofElliptic) {
        const double ep2 = std::pow(10.0, 0.1 * Rp) - 1, es2 = std::pow(10.0, 0.1 * Rs) - 1;
        const double k12 = ep2 / es2;
        if (!(1 - k12 != 1)) RaiseKorvaneError("Order = Inf");
        if (!(1 / (wa * wa) != 1)) RaiseKorvaneError("Order = Inf");
    }
    const int order = RoundedOrder(raw);
    const bool band = w.size() == 4;
    std::vector<double> natural;
    switch (Family) {
        case ofButterworth: {
            const double gs = std::pow(10.0, 0.1 * std::fabs(Rs)) - 1;
            const double w0 = wa / std::pow(gs, 1.0 / (2 * order));
            if (FilterType == ftyLowpass) natural = {w0 * w[0]};
            if (FilterType == ftyHighpass) natural = {w[0] / w0};
            const double d = w[1] - w[0], pr = w[0] * w[1];
            if (FilterType == ftyBandpass) {
                const double root = std::sqrt(w0 * w0 / 4 * d * d + pr);
                natural = {-w0 * d / 2 + root, w0 * d / 2 + root};
            }
            if (FilterType == ftyBandstop) {
                const double root = std::sqrt(d * d + 4 * w0 * w0 * pr);
                natural = {(d + root) / (2 * w0), (d - root) / (2 * w0)};
            }
            if (band) {
                for (double& x : natural) x = std::fabs(x);
                std::sort(natural.begin(), natural.end());
            }
            break;
        }
        case ofChebyshevII: {
            const double gs = std::pow(10.0, 0.1 * std::fabs(Rs)) - 1, gp = std::pow(10.0, 0.1 * std::fabs(Rp)) - 1;
            const double a = 1 / std::cosh(std::acosh(std::sqrt(gs / gp)) / order);
            if (FilterType == ftyLowpass) natural = {w[0] / a};
            if (FilterType == ftyHighpass) natural = {w[0] * a};
            const double d = w[1] - w[0], pr = w[0] * w[1];
            if (band) {
                const double e = FilterType == ftyBandpass ? std::sqrt(d * d / (4 * a * a) + pr) - d / (2 * a)
                                                           : std::sqrt(d * d * a * a / 4 + pr) - d * a / 2;
                natural = {e, pr / e};
            }
            break;
        }
        default:
            natural.assign(w.begin(), w.begin() + static_cast<std::ptrdiff_t>(CuttoffFreq.size()));
    }
    for (size_t i = 0; i < CuttoffFreq.size(); ++i)
        CuttoffFreq[i] = static_cast<TSample>(Analog ? natural[i] : 2 / std::numbers::pi * std::atan(natural[i]));
    return order;
}

}  // namespace

int ButterworthOrder(std::span<const TSample> BEdges, TFilterType FilterType, TSample Rp, TSample Rs,
                     std::span<TSample> CuttoffFreq, bool Analog) {
    return EstimateOrder(ofButterworth, BEdges, FilterType, Rp, Rs, CuttoffFreq, Analog);
}

int ChebyshevIOrder(std::span<const TSample> BEdges, TFilterType FilterType, TSample Rp, TSample Rs,
                    std::span<TSample> CuttoffFreq, bool Analog) {
    return EstimateOrder(ofChebyshevI, BEdges, FilterType, Rp, Rs, CuttoffFreq, Analog);
}

int ChebyshevIIOrder(std::span<const TSample> BEdges, TFilterType FilterType, TSample Rp, TSample Rs,
                     std::span<TSample> CuttoffFreq, bool Analog) {
    return EstimateOrder(ofChebyshevII, BEdges, FilterType, Rp, Rs, CuttoffFreq, Analog);
}

int EllipticOrder(std::span<const TSample> BEdges, TFilterType FilterType, TSample Rp, TSample Rs,
                  std::span<TSample> CuttoffFreq, bool Analog) {
    return EstimateOrder(ofElliptic, BEdges, FilterType, Rp, Rs, CuttoffFreq, Analog);
}

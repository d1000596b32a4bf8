#include "numeric/distributions/detail/quantum_gas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

namespace distributions::detail {

namespace quantum_gas {

constexpr double NaNValue = std::numeric_limits<double>::quiet_NaN();
constexpr double InfValue = std::numeric_limits<double>::infinity();

// Where the weight has fallen this far (in e-folds) below its largest value in the range,
// the rest of the range is left out.
constexpr double Cut = 50;

constexpr int Order = 20;

struct Rule {
    std::array<double, Order> node{}, weight{};  // on [−1, 1]
};

// Gauss-Legendre nodes and weights by Newton's iteration on P_n.
Rule MakeRule() {
    Rule r;
    for (int i = 0; i < Order; ++i) {
        long double x = std::cos(std::numbers::pi_v<long double> * (i + 0.75L) / (Order + 0.5L)), dp = 0;
        for (int it = 0; it < 100; ++it) {
            long double p0 = 1, p1 = x;
            for (int k = 2; k <= Order; ++k) {
                const long double p2 = ((2 * k - 1) * x * p1 - (k - 1) * p0) / k;
                p0 = p1;
                p1 = p2;
            }
            dp = Order * (x * p1 - p0) / (x * x - 1);
            const long double dx = p1 / dp;
            x -= dx;
            if (std::fabs(dx) < 1e-19L) break;
        }
        r.node[i] = static_cast<double>(x);
        r.weight[i] = static_cast<double>(2 / ((1 - x * x) * dp * dp));
    }
    return r;
}

const Rule& GaussLegendre() {
    static const Rule rule = MakeRule();
    return rule;
}

}  // namespace quantum_gas

using quantum_gas::InfValue;
using quantum_gas::NaNValue;

QuantumGas::QuantumGas(double mu, double s, bool bose) : mu_(mu), s_(s), bose_(bose) {
    valid_ = std::isfinite(mu) && std::isfinite(s) && s > -1 && !(bose && mu > 0) && !(bose && mu == 0 && !(s > 0));
    if (!valid_) return;
    if (bose && mu < 0) lnm_ = std::log(-mu);
    q_ = bose && mu == 0 ? 1 : 0;
    // The expansion of Tail is good to (t/R)^3 with R the distance to the nearest singularity
    // of g, or 1 where g changes on that scale.
    floor_ = std::log(1e-6) + (bose && mu < 0 ? std::min(lnm_, 0.0) : 0.0);
    // Phi rises from Phi(0) (1 at a pole at 0, else 0) without bound.
    const double target = s + 1;
    double lo = floor_, hi = std::log(2 * target + 2 * std::max(mu, 0.0) + 50);
    if (Phi(std::exp(static_cast<long double>(lo))) >= target) {
        peak_ = lo;
    } else {
        for (int i = 0; i < 60; ++i) {
            const double mid = (lo + hi) / 2;
            (Phi(std::exp(static_cast<long double>(mid))) < target ? lo : hi) = mid;
        }
        peak_ = (lo + hi) / 2;
    }
    total_ = Integrate(0, InfValue);
}

long double QuantumGas::LnG(double u, double t) const {
    // In long double: the logarithms here reach about 700, and their rounding would else
    // show in the weight.
    using LD = long double;
    // Below the normal doubles t comes from u (the Bose-Einstein bend at t ≈ −mu may lie there).
    const LD tt = std::isnormal(t) ? LD(t) : std::exp(LD(u));
    if (!bose_) {
        if (mu_ < 0) return -tt - std::log1p(std::exp(LD(mu_) - tt));
        const LD w = tt - mu_;
        return w > 0 ? -w - std::log1p(std::exp(-w)) : -std::log1p(std::exp(w));
    }
    const LD m = -LD(mu_), w = tt + m;
    if (w < 1e-5L) {
        // ln(e^w − 1) = ln w + w/2 + w²/24 + O(w⁴); w = t + m is a normal long double even
        // where t or m lies below the normal doubles.
        const LD lnw = w > 0 ? std::log(w) : LD(u);
        const LD ww = std::exp(lnw);
        return m - (lnw + ww / 2 + ww * ww / 24);
    }
    if (w < 0.5L) return m - std::log(std::expm1(w));
    return -tt - std::log1p(-std::exp(-w));
}

double QuantumGas::LnWeight(double u) const {
    return static_cast<double>((static_cast<long double>(s_) + 1) * u + LnG(u, std::exp(u)));
}

double QuantumGas::ScaledWeight(double u, double t, double sigma) const {
    // ln t of the exact point t where it is a normal number (u may be rounded).
    const long double lnt = t > 0 && std::isnormal(t) ? std::log(static_cast<long double>(t)) : u;
    return static_cast<double>(std::exp((static_cast<long double>(s_) + 1) * lnt + LnG(u, t) - sigma));
}

double QuantumGas::Phi(long double t) const {
    if (!bose_) return static_cast<double>(t / (1 + std::exp(mu_ - t)));
    return static_cast<double>(t / -std::expm1(-(t - mu_)));
}

double QuantumGas::Tail(long double u0, double sigma) const {
    // ∫0^t0 t^(p−1)·h(t) dt with t^(p−1)·h(t) = t^s·g(t), h smooth at 0 and
    // h(t) ≈ h(t0)·(1 + b1·(t − t0) + b2·(t − t0)²).
    // p = s itself where q = 1 (s + 1 − 1 would round away the digits of a small s).
    const double t0 = static_cast<double>(std::exp(u0)), p = q_ ? s_ : s_ + 1;
    const double base = ScaledWeight(static_cast<double>(u0), t0, sigma) / p;
    double b1t, b2t2;
    if (!bose_) {
        const double g = 1 / (1 + std::exp(t0 - mu_));
        b1t = -(1 - g) * t0;
        b2t2 = (1 - g) * (1 - 2 * g) * t0 * t0 / 2;
    } else if (q_ == 0) {
        const double y = static_cast<double>(std::exp(u0 + LnG(static_cast<double>(u0), t0) + mu_));  // t0·g(t0)
        b1t = -(t0 + y);
        b2t2 = (t0 + y) * (t0 + 2 * y) / 2;
    } else {
        // h(t) = t/(e^t − 1) = 1 − t/2 + t²/12 − …
        b1t = -(0.5 + t0 / 12) * t0;
        b2t2 = t0 * t0 / 12;
    }
    return base * (1 - b1t / (p + 1) + 2 * b2t2 / ((p + 1) * (p + 2)));
}

double QuantumGas::Panels(long double u0, long double u1, double sigma) const {
    const quantum_gas::Rule& rule = quantum_gas::GaussLegendre();
    long double sum = 0;
    // Below t = 1 in u = ln t: the weight e^((s+1)u)·g(e^u) is smooth there, also across the
    // bend at t ≈ −mu of the Bose-Einstein form next to mu = 0 (poles of g at π from it).
    const long double uc = std::min(u1, 0.0L);
    if (u0 < uc) {
        const double width = std::min(2.0, 12 / (std::fabs(s_ + 1) + 2));
        const int n = static_cast<int>(std::ceil((uc - u0) / width));
        const long double h = (uc - u0) / n;
        for (int i = 0; i < n; ++i) {
            const long double centre = u0 + (i + 0.5L) * h;
            long double panel = 0;
            for (int k = 0; k < quantum_gas::Order; ++k) {
                const long double u = centre + h / 2 * rule.node[k];
                panel += rule.weight[k] * ScaledWeight(static_cast<double>(u), static_cast<double>(std::exp(u)), sigma);
            }
            sum += panel * (h / 2);
        }
    }
    if (u1 > 0) {
        // In t: panels short enough that the logarithm of the integrand changes by a few
        // units at most over each, that the pole of t^s at 0 stays far, and that the step of
        // the Fermi-Dirac form at t = mu (poles at mu ± iπ) is resolved.
        double p = static_cast<double>(std::exp(std::max(u0, 0.0L)));
        const double end = static_cast<double>(std::exp(u1));
        while (p < end) {
            const double d = Phi(p) / p;
            double len = std::min({p / 2, 12 / (std::fabs(s_ / p - d) + 1e-300), 4 * p / std::sqrt(std::fabs(s_) + 1),
                                   std::max(2.5, std::fabs(p - mu_) / 2)});
            double q = p + len;
            if (q >= end || end - q < 0.05 * len) q = end;
            if (!(q > p)) break;  // not reached: the ends stay where t resolves the integrand
            const double centre = (p + q) / 2, half = (q - p) / 2;
            long double panel = 0;
            for (int k = 0; k < quantum_gas::Order; ++k) {
                const double t = centre + half * rule.node[k];
                panel += rule.weight[k] * ScaledWeight(std::log(t), t, sigma) / t;
            }
            sum += panel * half;
            p = q;
        }
    }
    return static_cast<double>(sum);
}

QuantumGas::Mass QuantumGas::Integrate(double a, double b) const {
    // The ends in long double: e^u of them gives a and b back exactly.
    const long double ua = a > 0 ? std::log(static_cast<long double>(a)) : -InfValue;
    const long double ub = b < InfValue ? std::log(static_cast<long double>(b)) : InfValue;
    const double up = static_cast<double>(std::clamp(static_cast<long double>(peak_), ua, ub));
    const double sigma = std::nearbyint(LnWeight(up));
    if (a == 0 && ub <= floor_) return {Tail(ub, sigma), sigma};
    const double level = sigma - quantum_gas::Cut;

    // The lower end: the weight rises up to the peak.
    long double lo = a > 0 ? ua : floor_;
    bool tail = a == 0;
    if (lo < up && LnWeight(static_cast<double>(lo)) < level) {
        double l = static_cast<double>(lo), h = up;
        for (int i = 0; i < 50; ++i) {
            const double mid = (l + h) / 2;
            (LnWeight(mid) < level ? l : h) = mid;
        }
        lo = l;
        tail = false;
    }
    // The upper end: beyond the peak the weight falls (at least like e^−t far out).
    long double hi = ub;
    const double tp = std::exp(up);
    double step = std::max(1.0, std::sqrt(std::fabs(s_) + 1)), t1 = tp + step;
    while (t1 < b && LnWeight(std::log(t1)) >= level) {
        step *= 2;
        t1 = tp + step;
    }
    if (t1 < b) {
        double l = tp, h = t1;
        for (int i = 0; i < 50; ++i) {
            const double mid = (l + h) / 2;
            (LnWeight(std::log(mid)) >= level ? l : h) = mid;
        }
        hi = std::log(h);
    }
    const double sum = Panels(lo, hi, sigma) + (tail ? Tail(lo, sigma) : 0);
    return {sum, sigma};
}

double QuantumGas::PDF(double x) const {
    if (std::isnan(x) || !valid_) return NaNValue;
    if (x < 0 || x == InfValue) return 0;
    if (x == 0) {
        // x^s·g(x) ~ x^(s−q)·h(0) at 0.
        if (s_ > q_) return 0;
        if (s_ < q_) return InfValue;
        const long double lnH0 = q_ ? 0.0L : LnG(-InfValue, 0);
        return static_cast<double>(std::exp(lnH0 - total_.lnScale)) / total_.scaled;
    }
    // x^s·g(x) itself (not the weight over x, which may underflow first).
    const long double lnx = std::log(static_cast<long double>(x));
    const double density = static_cast<double>(std::exp(s_ * lnx + LnG(std::log(x), x) - total_.lnScale));
    return density / total_.scaled;
}

double QuantumGas::CDF(double x) const {
    if (std::isnan(x) || !valid_) return NaNValue;
    if (x <= 0) return 0;
    if (x == InfValue) return 1;
    // Beyond this the mass above x is below the smallest double.
    if (std::log(x) > peak_ && LnWeight(std::log(x)) < total_.lnScale + std::log(total_.scaled) - 800) return 1;
    // Both tails directly: each keeps its relative accuracy.
    const Mass lower = Integrate(0, x), upper = Integrate(x, InfValue);
    const double top = std::max(lower.lnScale, upper.lnScale);
    const double l = lower.scaled * std::exp(lower.lnScale - top), u = upper.scaled * std::exp(upper.lnScale - top);
    if (l == 0) return 0;
    return l / (l + u);
}

}  // namespace distributions::detail

// The Bose-Einstein and Fermi-Dirac energy distributions: density x^s·g(x)/N on x ≥ 0 with
// g(t) = 1/(e^(t−mu) − 1) (Bose-Einstein) or 1/(e^(t−mu) + 1) (Fermi-Dirac), and
// N = ∫0^∞ t^s·g(t) dt (Gamma(s+1)·|Li_(s+1)(∓e^mu)|).
//
// Both the mass below x and the mass above it are integrated directly (Gauss-Legendre
// panels, in ln t next to 0), so that each tail keeps its relative accuracy, and nothing is
// summed over the powers of e^mu: the same code serves every mu, both signs of it and mu
// next to 0. Integrals carry their own scale e^σ, so that neither e^mu nor a huge x^s
// overflows or underflows before the ratios are formed.
#pragma once

namespace distributions::detail {

class QuantumGas {
public:
    // bose: the Bose-Einstein form (mu ≤ 0; s > 0 at mu = 0), else Fermi-Dirac (any finite
    // mu). s > −1 for both; parameters outside these give NaN.
    QuantumGas(double mu, double s, bool bose);

    double PDF(double x) const;
    double CDF(double x) const;

private:
    // scaled·e^lnScale, lnScale an integer (so that differences of scales are exact).
    struct Mass {
        double scaled, lnScale;
    };

    // ln g(t) − (mu < 0 ? mu : 0), for t = e^u (u given, t possibly 0 by underflow).
    long double LnG(double u, double t) const;
    // ln(t^(s+1)·g(t)) − shift, the weight of the integral in u = ln t.
    double LnWeight(double u) const;
    // t^(s+1)·g(t)·e^(−shift − σ), through powers where those stay in range.
    double ScaledWeight(double u, double t, double sigma) const;
    // t·(−d ln g/dt): increasing in t; t^(s+1)·g(t) peaks where it equals s + 1.
    double Phi(long double t) const;
    // ∫0^(e^u0) t^s·g(t) dt·e^(−σ), from the quadratic expansion of g about e^u0 (u0 ≤ floor_).
    double Tail(long double u0, double sigma) const;
    // The panels from u0 to u1 (in ln t below t = 1, in t above).
    double Panels(long double u0, long double u1, double sigma) const;
    // ∫ t^s·g(t) dt over [a, b], 0 ≤ a < b ≤ ∞.
    Mass Integrate(double a, double b) const;

    double mu_, s_;
    bool bose_, valid_;
    double lnm_ = 0;  // ln(−mu) for the Bose-Einstein form with mu < 0
    int q_ = 0;  // 1 where g has a pole at 0 (Bose-Einstein at mu = 0)
    double floor_ = 0;  // below e^floor_ the expansion of Tail serves
    double peak_ = 0;  // u of the largest weight
    Mass total_{0, 0};
};

}  // namespace distributions::detail

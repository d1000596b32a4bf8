#include "dsp/design/remez_exchange.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "numeric/core/errors.h"
#include "numeric/vector/vec.h"

namespace {

constexpr double Pi2 = 2 * std::numbers::pi;

// The state of one exchange; arrays are indexed from 1 like the published program.
class TRemezExchange {
public:
    TRemezExchange(int Nfcns, int NGrid, std::span<const double> Grid, std::span<const double> Des,
                   std::span<const double> Wt)
        : nfcns(Nfcns), ngrid(NGrid), grid(NGrid + 1), cosGrid(NGrid + 1), des(NGrid + 1), wt(NGrid + 1),
          iext(Nfcns + 3), ad(Nfcns + 3), x(Nfcns + 3), y(Nfcns + 3), alpha(Nfcns + 3), a(Nfcns + 3), p(Nfcns + 3),
          q(Nfcns + 3) {
        for (int i = 1; i <= ngrid; ++i) {
            grid[i] = Grid[i - 1];
            cosGrid[i] = std::cos(Pi2 * grid[i]);
            des[i] = Des[i - 1];
            wt[i] = Wt[i - 1];
        }
        // Initial extremals spread evenly over the grid.
        const double temp = double(ngrid - 1) / nfcns;
        for (int j = 1; j <= nfcns; ++j) iext[j] = static_cast<int>((j - 1) * temp) + 1;
        iext[nfcns + 1] = ngrid;
    }

    int Run();
    double Dev() const { return dev; }
    // alpha[1 .. nfcns]: the cosine coefficients of the best approximation.
    const std::vector<double>& Alpha() const { return alpha; }
    // Whether the weighted error of those coefficients stays within the deviation over the
    // whole grid (NaN counts as a miss).
    bool CoefficientsMeetDeviation() const;

private:
    double LagrangeCoefficient(int k, int n, int m) const;
    double BarycentricAt(double xf, int n) const;
    double BarycentricValue(int k, int n) const { return BarycentricAt(cosGrid[k], n); }
    double Error(int l, int nz) const { return (BarycentricValue(l, nz) - des[l]) * wt[l]; }
    void Coefficients();

    int nfcns, ngrid;
    std::vector<double> grid, cosGrid, des, wt;
    std::vector<int> iext;
    std::vector<double> ad, x, y, alpha, a, p, q;
    double dev = 0;
};

double TRemezExchange::LagrangeCoefficient(int k, int n, int m) const {
    double d = 1;
    const double xk = x[k];
    for (int l = 1; l <= m; ++l)
        for (int j = l; j <= n; j += m)
            if (j != k) d = 2 * d * (xk - x[j]);
    return 1 / d;
}

double TRemezExchange::BarycentricAt(double xf, int n) const {
    double num = 0, den = 0;
    for (int j = 1; j <= n; ++j) {
        const double diff = xf - x[j];
        if (diff == 0) return y[j];  // on an extremal abscissa the value is known
        const double c = ad[j] / diff;
        den += c;
        num += c * y[j];
    }
    return num / den;
}

// The exchange loop; the labels follow the published program's control flow.
int TRemezExchange::Run() {
    const int nz = nfcns + 1, nzz = nfcns + 2;
    int niter = 0;
    double devl = -1;
    double comp = 0, y1 = 0, ynz = 0;
    for (;;) {
        iext[nzz] = ngrid + 1;
        ++niter;
        if (niter > RemezIterationLimit) break;
        for (int j = 1; j <= nz; ++j) x[j] = cosGrid[iext[j]];
        const int jet = (nfcns - 1) / 15 + 1;
        for (int j = 1; j <= nz; ++j) ad[j] = LagrangeCoefficient(j, nz, jet);
        double dnum = 0, dden = 0;
        int k = 1;
        for (int j = 1; j <= nz; ++j) {
            const int l = iext[j];
            dnum += ad[j] * des[l];
            dden += k * ad[j] / wt[l];
            k = -k;
        }
        dev = dnum / dden;
        const int nu = dev > 0 ? -1 : 1;
        dev = -nu * dev;
        k = nu;
        for (int j = 1; j <= nz; ++j) {
            const int l = iext[j];
            y[j] = des[l] + k * dev / wt[l];
            k = -k;
        }
        if (!(dev > devl)) break;  // the deviation no longer grows (or is not a number)
        devl = dev;

        // Search for the extremal frequencies of the best approximation.
        int jchnge = 0;
        int k1 = iext[1], knz = iext[nz];
        int klow = 0, nut = -nu, j = 1, l = 0, kup = 0, nut1 = 0, luck = 0;
        double err = 0;
    L200:
        if (j == nzz) ynz = comp;
        if (j >= nzz) goto L300;
        kup = iext[j + 1];
        l = iext[j] + 1;
        nut = -nut;
        if (j == 2) y1 = comp;
        comp = dev;
        if (l >= kup) goto L220;
        err = Error(l, nz);
        if (nut * err - comp <= 0) goto L220;
        comp = nut * err;
    L210:
        ++l;
        if (l >= kup) goto L215;
        err = Error(l, nz);
        if (nut * err - comp <= 0) goto L215;
        comp = nut * err;
        goto L210;
    L215:
        iext[j] = l - 1;
        ++j;
        klow = l - 1;
        ++jchnge;
        goto L200;
    L220:
        --l;
    L225:
        --l;
        if (l <= klow) goto L250;
        err = Error(l, nz);
        if (nut * err - comp > 0) goto L230;
        if (jchnge <= 0) goto L225;
        goto L260;
    L230:
        comp = nut * err;
    L235:
        --l;
        if (l <= klow) goto L240;
        err = Error(l, nz);
        if (nut * err - comp <= 0) goto L240;
        comp = nut * err;
        goto L235;
    L240:
        klow = iext[j];
        iext[j] = l + 1;
        ++j;
        ++jchnge;
        goto L200;
    L250:
        l = iext[j] + 1;
        if (jchnge > 0) goto L215;
    L255:
        ++l;
        if (l >= kup) goto L260;
        err = Error(l, nz);
        if (nut * err - comp <= 0) goto L255;
        comp = nut * err;
        goto L210;
    L260:
        klow = iext[j];
        ++j;
        goto L200;
    L300:
        if (j > nzz) goto L320;
        if (k1 > iext[1]) k1 = iext[1];
        if (knz < iext[nz]) knz = iext[nz];
        nut1 = nut;
        nut = -nu;
        l = 0;
        kup = k1;
        comp = ynz * 1.00001;
        luck = 1;
    L310:
        ++l;
        if (l >= kup) goto L315;
        err = Error(l, nz);
        if (nut * err - comp <= 0) goto L310;
        comp = nut * err;
        j = nzz;
        goto L210;
    L315:
        luck = 6;
        goto L325;
    L320:
        if (luck > 9) goto L350;
        if (comp > y1) y1 = comp;
        k1 = iext[nzz];
    L325:
        l = ngrid + 1;
        klow = knz;
        nut = -nut1;
        comp = y1 * 1.00001;
    L330:
        --l;
        if (l <= klow) goto L340;
        err = Error(l, nz);
        if (nut * err - comp <= 0) goto L330;
        j = nzz;
        comp = nut * err;
        luck += 10;
        goto L235;
    L340:
        if (luck == 6) goto L370;
        for (int jj = 1; jj <= nfcns; ++jj) iext[nzz - jj] = iext[nz - jj];
        iext[1] = k1;
        continue;
    L350: {
        const int kn = iext[nzz];
        for (int jj = 1; jj <= nfcns; ++jj) iext[jj] = iext[jj + 1];
        iext[nz] = kn;
        continue;
    }
    L370:
        if (jchnge > 0) continue;
        break;
    }
    Coefficients();
    return niter;
}

// The coefficients of the best approximation by an inverse discrete Fourier transform of
// its values at equally spaced abscissas.
void TRemezExchange::Coefficients() {
    const int nz = nfcns + 1, nm1 = nfcns - 1;
    const double cn = 2 * nfcns - 1;
    const double delf = 1 / cn;
    const bool kkk = (grid[1] < 0.01 && grid[ngrid] > 0.49) || nfcns <= 3;
    double aa = 0, bb = 0;
    if (!kkk) {
        const double t1 = std::cos(Pi2 * grid[1]), t2 = std::cos(Pi2 * grid[ngrid]);
        aa = 2 / (t1 - t2);
        bb = -(t1 + t2) / (t1 - t2);
    }
    for (int j = 1; j <= nfcns; ++j) {
        double ft = (j - 1) * delf;
        double xt = std::cos(Pi2 * ft);
        if (!kkk) {
            xt = (xt - bb) / aa;
            ft = std::atan2(std::sqrt(1 - xt * xt), xt) / Pi2;
        }
        // The interpolant itself, also next to an extremal abscissa: taking the extremal's
        // ordinate for any abscissa within 1e-6 of it (as the published program does) moves
        // the value by the slope times that distance, which next to a band edge of a Hilbert
        // transformer (desired value 1/sin) is many times the deviation. The barycentric
        // form stays exact there and returns the ordinate on the abscissa itself.
        a[j] = BarycentricAt(std::cos(Pi2 * ft), nz);
    }
    for (int j = 1; j <= nfcns; ++j) {
        double dtemp = 0;
        for (int k = 1; k <= nm1; ++k) dtemp += a[k + 1] * std::cos(Pi2 * (j - 1) * k / cn);
        alpha[j] = (a[1] + 2 * dtemp) / cn;
        if (j >= 2) alpha[j] *= 2;
    }
    if (!kkk) {
        // Re-expand the coefficients in the untransformed variable (three-term recursion).
        p[1] = 2 * alpha[nfcns] * bb + alpha[nm1];
        p[2] = 2 * aa * alpha[nfcns];
        q[1] = alpha[nfcns - 2] - alpha[nfcns];
        for (int j = 2; j <= nm1; ++j) {
            if (j == nm1) {
                aa *= 0.5;
                bb *= 0.5;
            }
            p[j + 1] = 0;
            for (int k = 1; k <= j; ++k) {
                a[k] = p[k];
                p[k] = 2 * bb * a[k];
            }
            p[2] += a[1] * 2 * aa;
            for (int k = 1; k <= j - 1; ++k) p[k] += q[k] + aa * a[k + 1];
            for (int k = 3; k <= j + 1; ++k) p[k] += aa * a[k - 1];
            if (j == nm1) break;
            for (int k = 1; k <= j; ++k) q[k] = -a[k];
            q[1] += alpha[nfcns - 1 - j];
        }
        for (int j = 1; j <= nfcns; ++j) alpha[j] = p[j];
    }
    if (nfcns <= 3) {
        alpha[nfcns + 1] = 0;
        alpha[nfcns + 2] = 0;
    }
}

bool TRemezExchange::CoefficientsMeetDeviation() const {
    // An exchange that settled leaves the error at most a few 1e-4 above dev anywhere on the
    // grid; 1 % is well beyond that, yet below what a faulty coefficient step or an exchange
    // that ended early or lost its digits leaves behind (a few percent up to many orders of
    // magnitude). The second term allows for the rounding of the sum below, about nfcns
    // roundings of the largest weighted value.
    double scale = 0;
    for (int i = 1; i <= ngrid; ++i) scale = std::max(scale, std::fabs(des[i] * wt[i]));
    const double allowed = 1.01 * dev + 4 * nfcns * std::numeric_limits<double>::epsilon() * scale;
    for (int i = 1; i <= ngrid; ++i) {
        // Σ alpha_j·cos(2π(j − 1)f) = Σ alpha_j·T_(j−1)(x) at x = cos 2πf, by Clenshaw's recurrence.
        const double xi = cosGrid[i];
        double b1 = 0, b2 = 0;
        for (int j = nfcns; j >= 2; --j) {
            const double b0 = alpha[j] + 2 * xi * b1 - b2;
            b2 = b1;
            b1 = b0;
        }
        const double value = alpha[1] + xi * b1 - b2;
        if (!(std::fabs((value - des[i]) * wt[i]) <= allowed)) return false;
    }
    return true;
}

}  // namespace

int RemezExtremalCount(int N, bool Neg) {
    return N / 2 + (N % 2 == 1 && !Neg ? 1 : 0) + 1;
}

int RemezExchangeDesign(int N, bool Neg, int NGrid, TSample& Dev, TVec& H, std::span<double> Wt,
                        std::span<const double> Grid, std::span<double> Des) {
    if (N == 0) RaiseKorvaneError("");
    if (N > 10000 || N < 3) RaiseKorvaneError("Too long/short filter specified!");
    const int nodd = N % 2;
    const int nfcns = N / 2 + (nodd == 1 && !Neg ? 1 : 0);
    if (NGrid < nfcns + 1 || int(Grid.size()) < NGrid || int(Des.size()) < NGrid || int(Wt.size()) < NGrid)
        RaiseKorvaneError("Grid too small for the filter length");
    // The approximation becomes a plain cosine sum.
    if (!(nodd == 1 && !Neg)) {
        for (int i = 0; i < NGrid; ++i) {
            const double f = Grid[i];
            const double c = std::fabs(!Neg ? std::cos(std::numbers::pi * f)
                                            : nodd ? std::sin(Pi2 * f) : std::sin(std::numbers::pi * f));
            Des[i] /= c;
            Wt[i] *= c;
        }
    }
    TRemezExchange exchange(nfcns, NGrid, Grid, Des, Wt);
    int iterations = exchange.Run();
    Dev = static_cast<TSample>(exchange.Dev());
    // Taps that miss the deviation they report are no optimum: such a design counts as one
    // the pass limit stopped, the one failure the callers look for.
    if (iterations <= RemezIterationLimit && !exchange.CoefficientsMeetDeviation()) iterations = RemezIterationLimit + 1;

    const std::vector<double>& alpha = exchange.Alpha();
    const int nz = nfcns + 1;
    std::vector<double> h(static_cast<size_t>(N) + 1, 0.0);  // 1-based
    if (!Neg) {
        if (nodd) {
            for (int j = 1; j <= nfcns - 1; ++j) h[j] = 0.5 * alpha[nz - j];
            h[nfcns] = alpha[1];
        } else {
            h[1] = 0.25 * alpha[nfcns];
            for (int j = 2; j <= nfcns - 1; ++j) h[j] = 0.25 * (alpha[nz - j] + alpha[nfcns + 2 - j]);
            h[nfcns] = 0.5 * alpha[1] + 0.25 * alpha[2];
        }
    } else if (nodd) {
        h[1] = 0.25 * alpha[nfcns];
        if (nfcns >= 2) h[2] = 0.25 * alpha[nfcns - 1];
        for (int j = 3; j <= nfcns - 1; ++j) h[j] = 0.25 * (alpha[nz - j] - alpha[nfcns + 3 - j]);
        h[nfcns] = 0.5 * alpha[1] - 0.25 * alpha[3];
        h[nz] = 0;
    } else {
        h[1] = 0.25 * alpha[nfcns];
        for (int j = 2; j <= nfcns - 1; ++j) h[j] = 0.25 * (alpha[nz - j] - alpha[nfcns + 2 - j]);
        h[nfcns] = 0.5 * alpha[1] - 0.25 * alpha[2];
    }
    for (int j = 1; j <= N / 2; ++j) h[N + 1 - j] = Neg ? -h[j] : h[j];
    H.Size(N);
    for (int i = 0; i < N; ++i) H.Values()[i] = static_cast<TSample>(h[i + 1]);
    return iterations;
}

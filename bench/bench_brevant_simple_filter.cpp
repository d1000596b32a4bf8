// The simple filter display's step: one change of its controls (a centre-bar step on the
// "Method 1" page, a band box on the "Method 2" page) redesigns the taps, filters the
// analysis impulse with them, analyses it and hands the charts their series, at 80 and
// 180 dB stop-band attenuation. Beside it, the bare steps of the same sizes written out
// plainly: the ideal band impulses of the design, one Kaiser window, the direct FIR pass
// of the impulse through the taps and FFTW's real FFT of the zero-padded length.
//
// Arguments: page (0: method 1, 1: method 2), attenuation box index (0: 80 dB, 5: 180 dB).
// Counters: ours_ns and bare_ns per step, ours_over_base (goal: within 1.5), budget_ns
// (goal: a step under 16 ms at 180 dB, so dragging the bar stays smooth), taps, length (of
// the analysed impulse).
#include <benchmark/benchmark.h>

#include <QCheckBox>
#include <QComboBox>
#include <QScrollBar>
#include <QTabWidget>
#include <algorithm>
#include <cmath>
#include <vector>

#include "apps/brevant/simple_digital_filter_form.h"
#include "bench/baselines.h"
#include "bench/bench_support.h"
#include "bench/qt_widgets_main.h"
#include "dsp/pipeline/signal.h"

namespace {

constexpr int ZeroPadding = 16;  // the display's analysis of the impulse

// h[i] := the ideal (unwindowed) response of a pass band from W1 to W2 (normalised to the
// sampling frequency 2), centred in h.
void IdealBand(std::vector<double>& h, double W1, double W2) {
    const int n = static_cast<int>(h.size());
    const double m0 = (n - 1) / 2.0;
    for (int i = 0; i < n; ++i) {
        const double m = i - m0;
        h[static_cast<size_t>(i)] +=
            m == 0 ? W2 - W1 : (std::sin(M_PI * W2 * m) - std::sin(M_PI * W1 * m)) / (M_PI * m);
    }
}

// h *= the Kaiser window of its length.
void KaiserWindow(std::vector<double>& h, double Beta) {
    const int n = static_cast<int>(h.size());
    const double i0 = std::cyl_bessel_i(0.0, Beta);
    for (int i = 0; i < n; ++i) {
        const double r = 2.0 * i / (n - 1) - 1;
        h[static_cast<size_t>(i)] *= std::cyl_bessel_i(0.0, Beta * std::sqrt(std::max(0.0, 1 - r * r))) / i0;
    }
}

void SimpleFilterStep(benchmark::State& state) {
    const int page = static_cast<int>(state.range(0));
    const int attenuation = static_cast<int>(state.range(1));
    TSimpleDigitalFilterForm form;
    form.Methods()->setCurrentIndex(page);
    form.AttenuationBox()->setCurrentIndex(attenuation);
    int step = 0;
    const auto ours = [&] {
        if (page == 0) {
            form.CenterBar()->setValue(30 + (step++ & 1));
        } else {
            form.BandBox(10)->click();
            ++step;
        }
    };
    ours();

    // The bare steps at the sizes the display has just used.
    const int taps = form.Taps().Length();
    const int length = form.SignalImpulse().Length();
    const int fftLength = length * ZeroPadding;
    const int bands = page == 0 ? 1 : 3;
    const double ripple = form.Ripple();
    const double a = -20 * std::log10(ripple);
    const double beta = a > 50 ? 0.1102 * (a - 8.7) : 0.5842 * std::pow(a - 21, 0.4) + 0.07886 * (a - 21);
    std::vector<double> h(static_cast<size_t>(taps)), impulse(static_cast<size_t>(length)),
        filtered(static_cast<size_t>(length));
    TSample* in = bench::Fftw::AllocReal(static_cast<size_t>(fftLength));
    bench::Fftw::Complex* out = bench::Fftw::AllocComplex(static_cast<size_t>(fftLength / 2 + 1));
    bench::TBarePlan plan([&] { return bench::Fftw::R2C(fftLength, in, out, FFTW_ESTIMATE); });
    const auto bare = [&] {
        std::fill(h.begin(), h.end(), 0.0);
        for (int b = 0; b < bands; ++b) IdealBand(h, 0.1 + 0.02 * b, 0.12 + 0.02 * b);
        KaiserWindow(h, beta);
        std::fill(impulse.begin(), impulse.end(), 0.0);
        impulse[static_cast<size_t>(length / 2)] = length / 2;
        const int delay = taps / 2;
        for (int i = 0; i < length; ++i) {
            // Taps k with i + delay - k inside the impulse.
            const int first = std::max(0, i + delay - length + 1), last = std::min(taps - 1, i + delay);
            double s = 0;
            for (int k = first; k <= last; ++k)
                s += h[static_cast<size_t>(k)] * impulse[static_cast<size_t>(i + delay - k)];
            filtered[static_cast<size_t>(i)] = s;
        }
        for (int i = 0; i < fftLength; ++i)
            in[i] = i < length ? static_cast<TSample>(filtered[static_cast<size_t>(i)]) : 0;
        plan.Execute();
    };
    bench::Alternate(state, "bare_ns", ours, bare);
    state.counters["budget_ns"] = 16e6;
    state.counters["taps"] = taps;
    state.counters["length"] = length;
    bench::Fftw::Free(in);
    bench::Fftw::Free(out);
}
BENCHMARK(SimpleFilterStep)->ArgsProduct({{0, 1}, {0, 5}})->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunWithWidgetApplication(argc, argv); }

// The live colour map: a spectrogram storing a spectrum at a time into its full ring, the
// map chart painted after each. A new spectrum recomputes a few pixel columns of the map,
// and the picture is always the one a fresh form draws from the same spectra, pixel for
// pixel: after many updates, under a fixed colour range, zoomed, after a palette change, a
// change of the resampling (and none), a resize, with runs of input spectra merged into the
// newest, a switch to dB and a change of the spectrum length.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "dsp/analysers/analysers_startup.h"
#include "dsp/analysers/spectrogram.h"
#include "tests/visual/chart/chart_test_support.h"
#include "visual/chart/chart.h"
#include "visual/chart/chart_axis.h"
#include "visual/displays/color_map_controls.h"
#include "visual/displays/spectrogram_charts_form.h"
#include "visual/series/grid_series.h"
#include "visual/slots/slot_list.h"

namespace {
namespace test_spectrogram_live_map {

using chart_test_support::SavePicture;

// A spectrogram over a spectrum whose ridge climbs a line per stored spectrum, on a slope
// with a ripple, so neighbouring pixel columns differ.
struct TLiveGram {
    std::unique_ptr<TSpectrum> S = std::make_unique<TSpectrum>(nullptr);
    std::unique_ptr<TSpectrogramList> List = std::make_unique<TSpectrogramList>(nullptr);
    TSpectrogram* G = nullptr;
    int Next = 0;
    TLiveGram(int Len, int Max) {
        AnalysersStartup();
        S->SetLength(Len);
        S->SetSamplingFrequency(2 * 10.0 * Len);
        List->SetCount(1);
        G = List->Items(0);
        G->SetInput(S.get());
        G->SetMaxSpectrumCount(Max);
        for (int s = 0; s < Max; ++s) Append();
    }
    ~TLiveGram() { List.reset(); }
    void Append() {
        const int n = S->Length(), ridge = (3 * Next) % n;
        TSample* a = S->Amplt().Values();
        for (int i = 0; i < n; ++i)
            a[i] = static_cast<TSample>(1e-3 * i + std::exp(-0.02 * (i - ridge) * (i - ridge)) +
                                        0.05 * ((Next * 31 + i * 7) % 13) / 13.0);
        ++Next;
        G->Update();
    }
};

// The form showing the map of slot 0.
struct TMapForm {
    TSlotList Slots;
    QWidget Host;
    TSpectrogramChartsForm Form;
    TMapForm() {
        Slots.SetCount(1);
        Slots.SetCurrentSlotIndex(0);
        Form.SetSlots(&Slots);
        new QVBoxLayout(&Host);
        Form.SwitchDisplay(rdSpectrogram, &Host);
    }
    QImage Draw(QSize Size) {
        QImage image(Size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter p(&image);
        Form.PeriodogramChart().Draw(p, image.rect());
        return image;
    }
};

// The map's image as it shows, its ring of pixel columns unrolled: the chart's frame hides
// the first pixel column.
QImage Unrolled(const TRixGridSeries& Map) {
    const QImage& ring = Map.Bitmap();
    QImage out(ring.size(), ring.format());
    const int w = ring.width(), s = Map.BitmapStart();
    for (int y = 0; y < ring.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(ring.constScanLine(y));
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        std::copy(in + s, in + w, line);
        std::copy(in, in + s, line + (w - s));
    }
    return out;
}

int DifferentPixels(const QImage& A, const QImage& B) {
    if (A.size() != B.size() || A.format() != B.format()) return -1;
    int n = 0;
    for (int y = 0; y < A.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(A.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(B.constScanLine(y));
        for (int x = 0; x < A.width(); ++x) n += a[x] != b[x];
    }
    return n;
}

TEST(SpectrogramLiveMap, EachUpdateRecomputesAFewColumnsAndDrawsTheFullPicture) {
    TLiveGram gram(257, 600);
    TMapForm live;
    QSize size(480, 300);
    // What the user set on the live form so far, set again on each fresh one.
    std::function<void(TMapForm&)> settings = [](TMapForm&) {};
    auto set = [&](const std::function<void(TMapForm&)>& Change) {
        settings = [before = settings, Change](TMapForm& f) {
            before(f);
            Change(f);
        };
        Change(live);
    };
    auto append = [&] {
        gram.Append();
        live.Form.UpdateDisplay(gram.List.get(), rdSpectrogram);
    };
    auto update = [&] {
        append();
        return live.Draw(size);
    };
    auto expectFullPicture = [&](const QImage& Shown, const char* Stage) {
        TMapForm fresh;
        settings(fresh);
        fresh.Form.UpdateDisplay(gram.List.get(), rdSpectrogram);
        const QImage full = fresh.Draw(size);
        EXPECT_EQ(DifferentPixels(Shown, full), 0) << Stage;
        EXPECT_EQ(DifferentPixels(Unrolled(live.Form.Series1()), Unrolled(fresh.Form.Series1())), 0) << Stage;
        SavePicture(Shown, QString("live_map_") + Stage);
        SavePicture(full, QString("live_map_") + Stage + "_full");
    };
    TRixGridSeries& map = live.Form.Series1();
    // The live updates that follow a change, the map drawn after every Every-th: each draw
    // recomputes the pixel columns of the spectra new since the last and of the oldest
    // shown, a handful of the map's hundreds.
    auto liveUpdates = [&](int Count, const char* Stage, int Every = 1) {
        QImage shown;
        for (int k = 1; k <= Count; ++k) {
            append();
            if (k % Every != 0) continue;
            shown = live.Draw(size);
            ASSERT_FALSE(map.BitmapRect().isEmpty()) << Stage;
            EXPECT_LE(map.RenderedColumns(), Every + 3) << Stage << ", update " << k;
        }
        expectFullPicture(shown, Stage);
    };
    // A change the picture cannot follow a column at a time: it is computed whole.
    auto wholeUpdate = [&](const char* Stage) {
        const QImage shown = update();
        EXPECT_EQ(map.RenderedColumns(), map.BitmapRect().width()) << Stage;
        expectFullPicture(shown, Stage);
    };

    wholeUpdate("first");
    ASSERT_GT(map.BitmapRect().width(), 300);
    ASSERT_LT(map.BitmapRect().width(), 550) << "more spectra than pixel columns";
    liveUpdates(5, "automatic_range");
    liveUpdates(60, "many_updates", 10);

    set([](TMapForm& f) {
        TColorPalette& p = f.Form.Series1().ColorPalette();
        p.SetAutoMaxMin(false);
        p.SetMinValue(0.1);
        p.SetMaxValue(1.2);
    });
    update();
    liveUpdates(4, "fixed_range");

    set([&gram](TMapForm& f) {
        TChartAxis& time = f.Form.PeriodogramChart().BottomAxis();
        time.SetAutomatic(false);
        time.SetMinMax(50 * gram.G->SpectralDt(), 590 * gram.G->SpectralDt());
    });
    wholeUpdate("zoom");
    liveUpdates(4, "zoomed");
    set([](TMapForm& f) { f.Form.PeriodogramChart().BottomAxis().SetAutomatic(true); });
    wholeUpdate("unzoomed");

    set([](TMapForm& f) { ApplyMapPalette(f.Form.Series1().ColorPalette(), pmFire); });
    update();
    liveUpdates(3, "palette");

    set([](TMapForm& f) { f.Form.Series1().SetPixelResampleMethod(pdsPeak); });
    wholeUpdate("peak_resampling");
    liveUpdates(3, "peaks");

    // One image pixel per spectrum and line ("Default"): the matrix, drawn whole.
    set([](TMapForm& f) { f.Form.Series1().SetPixelResample(false); });
    for (int k = 0; k < 2; ++k) update();
    EXPECT_EQ(map.Columns(), nullptr);
    expectFullPicture(live.Draw(size), "cells");
    set([](TMapForm& f) { f.Form.Series1().SetPixelResample(true); });
    wholeUpdate("resampled_again");

    size = QSize(440, 280);
    wholeUpdate("resized");
    liveUpdates(3, "resized_live");

    // Three input spectra to a stored one: the newest grows in place twice before the next.
    gram.G->SetFramesPerSpectrum(3);
    liveUpdates(7, "runs");
    gram.G->SetFramesPerSpectrum(1);

    gram.G->SetLogarithmic(true);
    set([](TMapForm& f) { f.Form.Series1().ColorPalette().SetAutoMaxMin(true); });
    wholeUpdate("decibels");
    liveUpdates(3, "decibels_live");

    // Another spectrum length: the map holds both lengths, the short columns padded, drawn whole at
    // every update until the old length has left the history.
    gram.S->SetLength(300);
    gram.S->SetSamplingFrequency(2 * 10.0 * 300);
    for (int k = 0; k < 3; ++k) {
        const QImage shown = update();
        EXPECT_EQ(map.Columns(), nullptr) << "unequal lengths, as the matrix";
        if (k == 2) expectFullPicture(shown, "two_lengths");
    }
    for (int k = 0; k < 600; ++k) gram.Append();
    live.Form.UpdateDisplay(gram.List.get(), rdSpectrogram);
    expectFullPicture(live.Draw(size), "new_length");
    ASSERT_NE(map.Columns(), nullptr);
    EXPECT_EQ(map.Columns()->Rows(), 300);
    liveUpdates(3, "new_length_live");
}

}  // namespace test_spectrogram_live_map
}  // namespace

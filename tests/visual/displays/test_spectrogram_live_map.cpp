// The live colour map: a spectrogram storing a spectrum at a time into its full ring, the
// map chart painted after each. At every update the picture is TRix::PixelResample of the
// visible cells of the spectrogram's amplitudes, coloured by the palette's table over the
// range of that resampled matrix (or the fixed range), pixel for pixel: after many updates
// that scroll the map, under a fixed colour range, zoomed, after a palette change, with
// peak and magnitude resampling, one pixel per cell, resized, with runs of input spectra
// merged into the newest, in dB and after a change of the spectrum length.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "dsp/analysers/analysers_startup.h"
#include "dsp/analysers/spectrogram.h"
#include "numeric/matrix/rix.h"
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

// The picture the map must show: the cells Cells (columns left .. right, rows top ..
// bottom) of the spectrogram's amplitudes (spectra of another length continued as the map
// continues them) resampled to Size by TRix::PixelResample (or the
// cells themselves, one pixel each, without resampling), each value coloured by the table
// a copy of the map's palette builds for the range of those values (of the whole matrix
// without resampling; the palette's own range when it is fixed), the first matrix row at
// the bottom.
QImage ExpectedPicture(const TSpectrogram& G, const TRixGridSeries& Map, const QRect& Cells, QSize Size) {
    TRix amplitudes, shown;
    G.CopyAmpltMap(amplitudes);
    const bool resampled = Map.PixelResample();
    if (resampled) {
        shown.Size(Size.height(), Size.width());
        amplitudes.PixelResample(shown, TRect{Cells.left(), Cells.top(), Cells.right(), Cells.bottom()},
                                 Map.PixelResampleMethod());
    } else {
        shown.Size(Cells.height(), Cells.width());
        for (int r = 0; r < Cells.height(); ++r)
            for (int c = 0; c < Cells.width(); ++c) shown(r, c) = amplitudes(Cells.top() + r, Cells.left() + c);
    }
    const TRix& ranged = resampled ? shown : amplitudes;
    TColorPalette palette;
    palette.Assign(Map.ColorPalette());
    double hi = Map.ColorPalette().MaxValue(), lo = Map.ColorPalette().MinValue();
    if (Map.ColorPalette().AutoMaxMin()) {
        hi = -INFINITY, lo = INFINITY;
        for (int i = 0; i < ranged.Length(); ++i) {
            hi = std::max<double>(hi, ranged.PValues1D(0)[i]);
            lo = std::min<double>(lo, ranged.PValues1D(0)[i]);
        }
    }
    palette.ApplyColorBalance(hi, lo);
    palette.UpdatePalette(hi, lo);
    const TPaletteList& table = palette.Entries();
    const int e = static_cast<int>(table.size());
    const double rangeInv = 1 / (palette.RangeMax() - palette.RangeMin());
    QImage out(shown.Cols(), shown.Rows(), QImage::Format_ARGB32_Premultiplied);
    for (int r = 0; r < shown.Rows(); ++r)
        for (int c = 0; c < shown.Cols(); ++c) {
            // Trunc(clamp((v - IMin)·(E - 1)·IRangeInv, 0, E - 1)).
            const double t = std::clamp((shown(r, c) - palette.RangeMin()) * (e - 1) * rangeInv, 0.0, e - 1.0);
            out.setPixel(c, shown.Rows() - 1 - r, table[static_cast<size_t>(std::trunc(t))].RGBColor);
        }
    return out;
}

int DifferentPixels(const QImage& A, const QImage& B) {
    if (A.size() != B.size()) return -1;
    int n = 0;
    for (int y = 0; y < A.height(); ++y)
        for (int x = 0; x < A.width(); ++x) n += A.pixel(x, y) != B.pixel(x, y);
    return n;
}

TEST(SpectrogramLiveMap, EveryUpdateShowsThePixelResampledVisibleCells) {
    TLiveGram gram(257, 600);
    TMapForm live;
    TRixGridSeries& map = live.Form.Series1();
    QSize size(480, 300);
    // The visible cells: every spectrum and line unless zoomed.
    QRect cells(0, 0, 600, 257);
    auto check = [&](const char* Stage) {
        const QImage shown = live.Draw(size);
        const QSize pictureSize = map.PixelResample() ? map.BitmapRect().size() : cells.size();
        ASSERT_FALSE(pictureSize.isEmpty()) << Stage;
        const QImage expected = ExpectedPicture(*gram.G, map, cells, pictureSize);
        const QImage picture = map.Bitmap().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(DifferentPixels(picture, expected), 0) << Stage;
        if (map.PixelResample()) {
            // The chart shows the picture where it was resampled to (the plot's frame aside).
            const QRect inner = map.BitmapRect().intersected(live.Form.PeriodogramChart().ChartRect().adjusted(2, 2, -2, -2));
            const QImage onChart = shown.copy(inner);
            EXPECT_EQ(DifferentPixels(onChart, expected.copy(inner.translated(-map.BitmapRect().topLeft()))), 0) << Stage;
        }
        SavePicture(shown, QString("live_map_") + Stage);
    };
    auto updates = [&](int Count, const char* Stage) {
        for (int k = 0; k < Count; ++k) {
            gram.Append();
            live.Form.UpdateDisplay(gram.List.get(), rdSpectrogram);
            live.Draw(size);
        }
        check(Stage);
    };

    updates(1, "first");
    ASSERT_GT(map.BitmapRect().width(), 300);
    ASSERT_LT(map.BitmapRect().width(), 550) << "more spectra than pixel columns";
    updates(1, "scrolled_once");
    updates(5, "automatic_range");
    updates(61, "many_updates");

    TColorPalette& palette = map.ColorPalette();
    palette.SetAutoMaxMin(false);
    palette.SetMinValue(0.1);
    palette.SetMaxValue(1.2);
    updates(4, "fixed_range");
    palette.SetAutoMaxMin(true);

    TChartAxis& time = live.Form.PeriodogramChart().BottomAxis();
    time.SetAutomatic(false);
    time.SetMinMax(50 * gram.G->SpectralDt(), 590 * gram.G->SpectralDt());
    cells = QRect(QPoint(50, 0), QPoint(590, 256));
    updates(4, "zoomed");
    time.SetAutomatic(true);
    cells = QRect(0, 0, 600, 257);
    updates(1, "unzoomed");

    ApplyMapPalette(palette, pmFire);
    updates(3, "palette");

    for (const auto& [method, stage] : {std::pair{pdsPeak, "peaks"}, {pdsAverageMagnitude, "magnitudes"}}) {
        map.SetPixelResampleMethod(method);
        updates(3, stage);
    }
    map.SetPixelResampleMethod(pdsAverage);

    // One image pixel per spectrum and line ("Default"), coloured by the whole matrix.
    map.SetPixelResample(false);
    updates(2, "cells");
    map.SetPixelResample(true);
    updates(1, "resampled_again");

    size = QSize(440, 280);
    updates(3, "resized");

    // Three input spectra to a stored one: the newest grows in place twice before the next.
    gram.G->SetFramesPerSpectrum(3);
    updates(7, "runs");
    gram.G->SetFramesPerSpectrum(1);

    gram.G->SetLogarithmic(true);
    updates(3, "decibels");

    // Another spectrum length: the map holds both lengths while the old one is in the history.
    gram.S->SetLength(300);
    gram.S->SetSamplingFrequency(2 * 10.0 * 300);
    cells = QRect(0, 0, 600, 300);
    updates(3, "two_lengths");
    for (int k = 0; k < 600; ++k) gram.Append();
    updates(3, "new_length");
}

}  // namespace test_spectrogram_live_map
}  // namespace

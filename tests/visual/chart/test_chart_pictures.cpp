#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include "visual/chart/chart.h"
#include "visual/chart/chart_pictures.h"

namespace {
namespace test_chart_pictures {

struct TPictureChart {
    TChart Chart{nullptr};
    TLineSeries Line{nullptr};
    TPictureChart() {
        Chart.Title().SetText("Picture");
        Line.SetParentChart(&Chart);
        Line.SetSeriesColor(clBlue);
        for (int i = 0; i < 50; ++i) Line.AddXY(i, i % 7);
        Chart.SetBounds(320, 200);
    }
};

TEST(ChartPictures, SvgParsesAtTheChartsSize) {
    TPictureChart c;
    const QByteArray svg = ChartToSVG(c.Chart, 320, 200);
    QSvgRenderer renderer(svg);
    ASSERT_TRUE(renderer.isValid());
    EXPECT_EQ(renderer.defaultSize(), QSize(320, 200));
    EXPECT_EQ(renderer.viewBox(), QRect(0, 0, 320, 200));
    // The drawing holds the series' polyline in its colour.
    EXPECT_TRUE(svg.contains("#0000ff"));
}

TEST(ChartPictures, FilesByExtension) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TPictureChart c;
    const std::string base = dir.path().toStdString() + "/chart";
    SaveChartPicture(c.Chart, base + ".bmp", 320, 200);
    QImage bmp;
    ASSERT_TRUE(bmp.load(QString::fromStdString(base + ".bmp"), "BMP"));
    EXPECT_EQ(bmp.size(), QSize(320, 200));
    const QImage direct = ChartToImage(c.Chart, 320, 200);
    EXPECT_EQ(bmp.convertToFormat(QImage::Format_RGB32), direct);
    SaveChartPicture(c.Chart, base + ".SVG", 320, 200);
    QSvgRenderer svg(QString::fromStdString(base + ".SVG"));
    EXPECT_TRUE(svg.isValid());
    // The metafile name becomes an SVG drawing.
    const std::string written = CopyToWMF(c.Chart, base + "2.wmf", 320, 200);
    EXPECT_EQ(written, base + "2.svg");
    EXPECT_TRUE(QSvgRenderer(QString::fromStdString(written)).isValid());
    for (const char* ext : {".wmf", ".jpg", ""}) {
        try {
            SaveChartPicture(c.Chart, base + ext, 320, 200);
            ADD_FAILURE() << ext;
        } catch (const EInvalidOperation& e) {
            EXPECT_EQ(std::string(e.what()), std::string("File format ") + ext + "not supported!");
        }
    }
    EXPECT_STREQ(ChartPictureFilter, "SVG drawing (*.svg)|*.svg|Bitmap (*.bmp)|*.bmp");
}

TEST(ChartPictures, ClipboardHoldsSvgAndBitmap) {
    TPictureChart c;
    CopyChartToClipboard(c.Chart, 320, 200);
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasFormat("image/svg+xml"));
    EXPECT_TRUE(QSvgRenderer(data->data("image/svg+xml")).isValid());
    ASSERT_TRUE(data->hasImage());
    EXPECT_EQ(qvariant_cast<QImage>(data->imageData()).size(), QSize(320, 200));
}

TEST(ChartPictures, PrintingToPdfGivesOnePage) {
    QTemporaryDir dir;
    TPictureChart c;
    const std::string name = dir.path().toStdString() + "/chart.pdf";
    PrintChartToPDF(c.Chart, name);
    QFile f(QString::fromStdString(name));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    // Page objects: "/Type /Page" not followed by "s".
    int pages = 0;
    for (qsizetype at = pdf.indexOf("/Type /Page"); at >= 0; at = pdf.indexOf("/Type /Page", at + 1))
        if (at + 11 >= pdf.size() || pdf[at + 11] != 's') ++pages;
    EXPECT_EQ(pages, 1);
}

}  // namespace test_chart_pictures
}  // namespace

/*
 * Draws one small line chart to SVG, bitmap files, the clipboard, PDF and scaled images, then
 * reads each result back with Qt's own parsers or by examining pixels, so no reference pictures
 * are needed. Drawing also lays the chart out: tests read ChartRect() only after ChartToImage has
 * run at the size in question, and use it to separate the plot from the title and labels. The font
 * and clipboard checks need a running QApplication.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QMimeData>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "visual/chart/chart.h"
#include "visual/chart/chart_pictures.h"
#include "tests/visual/chart/chart_test_support.h"

namespace {
namespace test_chart_pictures {

using chart_test_support::SavePicture;

struct TPictureChart {
    TChart Chart{nullptr};
    TLineSeries Line{nullptr};
    TPictureChart() {
        Chart.Title().SetText("Picture");
        Line.SetParentChart(&Chart);
        // Later checks depend on pure blue: the SVG is searched for #0000ff, and the antialiasing
        // test counts mixtures of it with white.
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
    // QImage compares formats too, so the loaded bitmap is first converted to the format expected
    // of the direct drawing.
    EXPECT_EQ(bmp.convertToFormat(QImage::Format_RGB32), direct);
    SaveChartPicture(c.Chart, base + ".SVG", 320, 200);
    QSvgRenderer svg(QString::fromStdString(base + ".SVG"));
    EXPECT_TRUE(svg.isValid());
    // The metafile name becomes an SVG drawing.
    const std::string written = CopyToWMF(c.Chart, base + "2.wmf", 320, 200);
    // The return value is the name actually written, here chart2.svg for chart2.wmf; the 2 keeps
    // the file from the step above from passing for it.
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
    // The search text is 11 characters long, so at + 11 is the one after it; an s there means
    // /Pages, the page tree, which is not counted. This works only while the PDF stores these
    // dictionaries uncompressed.
    for (qsizetype at = pdf.indexOf("/Type /Page"); at >= 0; at = pdf.indexOf("/Type /Page", at + 1))
        if (at + 11 >= pdf.size() || pdf[at + 11] != 's') ++pages;
    EXPECT_EQ(pages, 1);
}

// The pixel size the screen shows the application's font at: the size the layout measures.
int ScreenFontPixels() {
    // A font built for an image takes that image's resolution, which turns points into pixels: 9
    // points at 96 dots per inch are 9 * 96 / 72 = 12.
    const QImage probe(1, 1, QImage::Format_RGB32);
    return QFontInfo(QFont(QApplication::font(), &probe)).pixelSize();
}

TEST(ChartPictures, SvgTextsAreTheLayoutsSizeInAGenericFamilyUnderTheChartsTitle) {
    TPictureChart c;
    // The markup characters must be escaped, or the parse below fails or yields another title.
    c.Chart.Title().SetText("Levels <left> & right");
    const QByteArray svg = ChartToSVG(c.Chart, 320, 200);
    QXmlStreamReader xml(svg);
    QString title;
    int sized = 0, families = 0, texts = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        const QXmlStreamAttributes attrs = xml.attributes();
        if (attrs.hasAttribute("font-size")) {
            ++sized;
            EXPECT_EQ(attrs.value("font-size").toString(), QString::number(ScreenFontPixels()));
        }
        if (attrs.hasAttribute("font-family")) {
            ++families;
            const QStringList list = attrs.value("font-family").toString().split(',');
            // The font's own name first, the CSS generic family last.
            EXPECT_GE(list.size(), 2) << attrs.value("font-family").toString().toStdString();
            EXPECT_EQ(list.back().trimmed(), "sans-serif");
            EXPECT_FALSE(list.front().trimmed().isEmpty());
        }
        if (xml.name() == u"text") ++texts;
        // This comes last because readElementText() moves the reader on to the element's end; only
        // the first title is kept.
        if (xml.name() == u"title" && title.isNull()) title = xml.readElementText();
    }
    // atEnd() is also true after a parse error, so a broken file ends the loop quietly and shows
    // only here.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(title, "Levels <left> & right");
    // Without these counts the checks in the loop would pass on an SVG with no text at all.
    EXPECT_GT(sized, 0);
    EXPECT_GT(families, 0);
    EXPECT_GE(texts, 3);  // the title and the axis labels
}

// The blends of the series' blue into the white wall, which only antialiasing makes.
int BlendedBluePixels(const QImage& Image, const QRect& Area) {
    int n = 0;
    for (int y = Area.top(); y <= Area.bottom(); ++y)
        for (int x = Area.left(); x <= Area.right(); ++x) {
            const QRgb c = Image.pixel(x, y);
            // Half coverage of blue (0, 0, 255) on white gives about (127, 127, 255): blue stays
            // full while red and green fall together. Unmixed line and wall have red 0 and 255 and
            // are left out.
            n += qBlue(c) == 255 && qRed(c) == qGreen(c) && qRed(c) > 0 && qRed(c) < 255;
        }
    return n;
}

TEST(ChartPictures, SeriesAreAntialiasedUnlessSwitchedOff) {
    for (const QSize size : {QSize(320, 200), QSize(800, 500), QSize(1600, 1000)}) {
        SCOPED_TRACE(size.width());
        TPictureChart c;
        EXPECT_TRUE(c.Chart.Antialiasing());
        const QImage smooth = ChartToImage(c.Chart, size.width(), size.height());
        const QRect plot = c.Chart.ChartRect();
        SavePicture(smooth, QString("antialiased_%1x%2").arg(size.width()).arg(size.height()));
        EXPECT_GT(BlendedBluePixels(smooth, plot), 50);
        c.Chart.SetAntialiasing(false);
        EXPECT_EQ(BlendedBluePixels(ChartToImage(c.Chart, size.width(), size.height()), plot), 0);
    }
}

// The bounding box of everything not the background's white.
QRect InkBounds(const QImage& Image, QRect Area = QRect()) {
    // A null Area stands for the whole image. Coordinates are stored pixels, whatever the device
    // pixel ratio, and an all-white area returns a null rectangle.
    if (Area.isNull()) Area = Image.rect();
    QRect box;
    for (int y = Area.top(); y <= Area.bottom(); ++y)
        for (int x = Area.left(); x <= Area.right(); ++x)
            if ((Image.pixel(x, y) & 0xFFFFFFu) != 0xFFFFFFu) box |= QRect(x, y, 1, 1);
    return box;
}

TEST(ChartPictures, PicturesAtAPixelRatioKeepTheLayoutWithMorePixels) {
    TPictureChart c;
    c.Chart.Title().SetText("Ratio");
    const QImage one = ChartToImage(c.Chart, 320, 200);
    const QRect plot = c.Chart.ChartRect();
    const QRect ink = InkBounds(one);
    // The title's ink: above the plot.
    const QRect title = InkBounds(one, QRect(0, 0, 320, plot.top() - 2));
    ASSERT_FALSE(title.isEmpty());
    struct TCase {
        double Ratio;
        QSize Pixels;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Ratios of 0, -2 and NaN fall back to 1, giving 320 x 200; 1.5 gives 480 x 300.
    for (const TCase& k : {TCase{1.5, {480, 300}}, TCase{2, {640, 400}}, TCase{3, {960, 600}}, TCase{0, {320, 200}},
                           TCase{-2, {320, 200}}, TCase{nan, {320, 200}}}) {
        SCOPED_TRACE(k.Ratio);
        const QImage image = ChartToImage(c.Chart, 320, 200, k.Ratio);
        EXPECT_EQ(image.size(), k.Pixels);
        EXPECT_EQ(c.Chart.ChartRect(), plot);
        const double r = k.Pixels.width() / 320.0;
        EXPECT_DOUBLE_EQ(image.devicePixelRatio(), r);
        if (k.Ratio == 2) SavePicture(image, "ratio2_320x200");
        // Everything drawn, and the title's text, grow by the ratio (not a smaller font
        // or a picture pixel-doubled from the 1x one, whose text keeps its 1x shape).
        const QRect big = InkBounds(image);
        // Allows one unscaled pixel plus one for rounding: at ratio 3, ink starting at 10 may
        // start at 30 give or take 4.
        EXPECT_NEAR(big.left(), ink.left() * r, r + 1);
        // right() is the last pixel itself, so the edge that scales is right() + 1: last pixel 309
        // at ratio 2 gives 310 * 2 - 1 = 619.
        EXPECT_NEAR(big.right() + 1, (ink.right() + 1) * r, r + 1);
        EXPECT_NEAR(big.top(), ink.top() * r, r + 1);
        EXPECT_NEAR(big.bottom() + 1, (ink.bottom() + 1) * r, r + 1);
        const QRect bigTitle = InkBounds(image, QRect(0, 0, image.width(), static_cast<int>((plot.top() - 2) * r)));
        EXPECT_NEAR(bigTitle.height(), title.height() * r, r + 1);
        EXPECT_NEAR(bigTitle.width(), title.width() * r, 2 * r + 1);
    }
}

}  // namespace test_chart_pictures
}  // namespace

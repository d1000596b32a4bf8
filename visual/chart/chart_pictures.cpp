/*
 * Turns a chart into SVG text, a bitmap, clipboard data or printed pages. Each output calls the
 * chart's own drawing at a given size, so nothing is captured from the screen. Files are produced
 * in memory first and then written in one step, with failures thrown as exceptions. SVG output is
 * corrected as text after the generator has finished, to add a fallback font and exact pixel
 * sizes. Printing and preview share one routine that fits the chart to the page.
 */
#include "visual/chart/chart_pictures.h"

#include <algorithm>
#include <memory>

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSvgGenerator>

#include "platform/exceptions.h"
#include "platform/text.h"
#include "visual/chart/chart.h"

// Pairs of label and pattern separated by bars, not the ";;" list that Qt's file dialogs take.
const char* const ChartPictureFilter = "SVG drawing (*.svg)|*.svg|Bitmap (*.bmp)|*.bmp";

namespace {

// Returns the extension with its dot: "Plot.SVG" gives ".svg". A dot before the last slash belongs
// to a directory, so "out.v1/plot" gives an empty string.
std::string LowerExtension(const std::string& FileName) {
    const size_t slash = FileName.find_last_of('/');
    const size_t dot = FileName.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string();
    return LowerCaseLocale(FileName.substr(dot));
}

// Lays the chart out at its logical size (its size on screen) and scales the painter from
// there to the printer's page, centred: text, pens and margins keep the proportions the
// screen shows, whatever the printer's resolution. False when the printer cannot start.
bool PrintOnto(TCustomChart& Chart, QPrinter& Printer) {
    QPainter p;
    if (!p.begin(&Printer)) return false;
    const QRect page = p.viewport();
    const int w = std::max(1, Chart.Width()), h = std::max(1, Chart.Height());
    // The smaller ratio makes both sides fit. A 400 by 200 chart on a 1000 by 800 page gets
    // min(2.5, 4) = 2.5 and covers 1000 by 500.
    const double scale = std::min(page.width() / static_cast<double>(w), page.height() / static_cast<double>(h));
    // Translated before scaling, so the offset is in page units: in that example 0 across and (800
    // - 500) / 2 = 150 down.
    p.translate((page.width() - w * scale) / 2, (page.height() - h * scale) / 2);
    p.scale(scale, scale);
    Chart.Draw(p, QRect(0, 0, w, h));
    return p.end();
}

// The SVG generator names the font's family alone; readers without that font need the
// CSS generic family after it to draw the texts in a like face.
QByteArray WithGenericFamily(const QByteArray& Doc) {
    // Arial becomes "Arial, sans-serif", DejaVu Sans becomes "'DejaVu Sans', sans-serif" and an
    // empty family becomes "sans-serif". Single quotes are used because the attribute itself
    // stands in double ones.
    static const QByteArray attr = "font-family=\"";
    QByteArray out;
    qsizetype from = 0;
    for (qsizetype at = Doc.indexOf(attr); at >= 0; at = Doc.indexOf(attr, from)) {
        const qsizetype start = at + attr.size();
        const qsizetype end = Doc.indexOf('"', start);
        if (end < 0) break;
        QByteArray family = Doc.mid(start, end - start).trimmed();
        out += Doc.mid(from, start - from);
        if (!family.endsWith("sans-serif")) {
            // A name of several words is quoted, as CSS asks.
            if (family.contains(' ') && !family.startsWith('\'')) family = "'" + family + "'";
            family += family.isEmpty() ? "sans-serif" : ", sans-serif";
        }
        out += family;
        // Continues at the closing quote, which the next copy or the final one carries over. An
        // attribute with no closing quote ends the loop and is copied unchanged.
        from = end;
    }
    out += Doc.mid(from);
    return out;
}

}  // namespace

void WritePictureFile(const std::string& FileName, const QByteArray& Bytes) {
    QFile f(QString::fromStdString(FileName));
    // A short write counts as a failure just as a failed open does.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(Bytes) != Bytes.size())
        throw EFCreateError("Cannot create file \"" + FileName + "\"");
}

std::string SvgFileName(const std::string& FileName) {
    std::string name = FileName;
    const std::string ext = LowerExtension(FileName);
    // Cuts the extension before adding the new one: "plot.wmf" gives "plot.svg", and a name
    // without one just gains it.
    if (!ext.empty()) name.resize(name.size() - ext.size());
    return name + ".svg";
}

void CopyPictureToClipboard(const QByteArray& Svg, const QImage& Bitmap) {
    auto* data = new QMimeData;
    data->setData("image/svg+xml", Svg);
    data->setImageData(Bitmap);
    // The clipboard takes ownership of the data, so it is not deleted here. The receiving program
    // picks whichever of the two formats it can read.
    QApplication::clipboard()->setMimeData(data);
}

QByteArray ChartToSVG(TCustomChart& Chart, int Width, int Height) {
    return DrawingToSVG(
        [&Chart](QPainter& P, const QRect& Rect) {
            // Also the state the drawing returns to, so no group of the document names another font.
            P.setFont(TCustomChart::TextFont());
            Chart.Draw(P, Rect);
        },
        Width, Height, Chart.Title().Text());
}

QByteArray DrawingToSVG(const TPictureDraw& Draw, int Width, int Height, const std::string& Title) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(QSize(std::max(1, Width), std::max(1, Height)));
    svg.setViewBox(QRect(0, 0, std::max(1, Width), std::max(1, Height)));
    svg.setResolution(90);
    // The generator writes the title as it is given: markup in it must be escaped here.
    svg.setTitle(QString::fromStdString(Title).toHtmlEscaped());
    {
        // The painter lives in its own block because the document is complete only when painting
        // ends, and the buffer is read right after.
        QPainter p(&svg);
        Draw(p, QRect(0, 0, std::max(0, Width), std::max(0, Height)));
    }
    // The generator gives the size in rounded millimetres; readers want the exact pixels.
    QByteArray doc = WithGenericFamily(buffer.data());
    const qsizetype root = doc.indexOf("<svg");
    const qsizetype end = root < 0 ? -1 : doc.indexOf('>', root);
    if (end > 0) {
        // Only the root tag is edited, so the sizes of elements inside the drawing stay as they
        // are.
        QByteArray head = doc.mid(root, end - root);
        for (const auto& [attr, value] : {std::pair<QByteArray, int>("width=\"", std::max(1, Width)),
                                          std::pair<QByteArray, int>("height=\"", std::max(1, Height))}) {
            // The leading space keeps the search from matching the tail of a longer attribute such
            // as stroke-width.
            const qsizetype a = head.indexOf(" " + attr);
            const qsizetype b = a < 0 ? -1 : head.indexOf('"', a + 1 + attr.size());
            if (b > 0) head.replace(a + 1 + attr.size(), b - (a + 1 + attr.size()), QByteArray::number(value));
        }
        // end - root is still the old length of the tag, while head may have changed length with
        // the new numbers.
        doc.replace(root, end - root, head);
    }
    return doc;
}

QImage ChartToImage(TCustomChart& Chart, int Width, int Height, double Ratio) {
    // RGB32 has no alpha channel, so the result is opaque.
    return Chart.TeeCreateImage(Width, Height, Ratio).convertToFormat(QImage::Format_RGB32);
}

// The extension alone chooses the format, and an unknown or missing one throws before any file is
// touched. Ratio affects bitmaps only.
void SaveChartPicture(TCustomChart& Chart, const std::string& FileName, int Width, int Height, double Ratio) {
    const std::string ext = LowerExtension(FileName);
    if (ext == ".svg") {
        WritePictureFile(FileName, ChartToSVG(Chart, Width, Height));
    } else if (ext == ".bmp" || ext == ".png") {
        // Encoded in memory first, so a failed encoding leaves an existing file untouched.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!ChartToImage(Chart, Width, Height, Ratio).save(&buffer, ext == ".bmp" ? "BMP" : "PNG"))
            throw EFCreateError("Cannot create file \"" + FileName + "\"");
        WritePictureFile(FileName, bytes);
    } else {
        throw EInvalidOperation("File format " + ext + "not supported!");
    }
}

std::string CopyToWMF(TCustomChart& Chart, const std::string& FileName, int Width, int Height) {
    // SVG is written whatever extension was asked for, so callers must use the returned name to
    // find the file.
    const std::string name = SvgFileName(FileName);
    WritePictureFile(name, ChartToSVG(Chart, Width, Height));
    return name;
}

void CopyChartToClipboard(TCustomChart& Chart, int Width, int Height) {
    CopyPictureToClipboard(ChartToSVG(Chart, Width, Height), ChartToImage(Chart, Width, Height));
}

void PrintChartToPDF(TCustomChart& Chart, const std::string& FileName) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(FileName));
    // Set before painting starts, since the fit is worked out from the page. A square chart goes
    // landscape.
    printer.setPageOrientation(Chart.Width() >= Chart.Height() ? QPageLayout::Landscape : QPageLayout::Portrait);
    if (!PrintOnto(Chart, printer)) throw EFCreateError("Cannot create file \"" + FileName + "\"");
}

void PrintPreviewChart(TCustomChart& Chart, QWidget* Parent) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(Chart.Width() >= Chart.Height() ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPrintPreviewDialog dialog(&printer, Parent);
    // The preview asks for painting whenever it needs the page again, for example after a change
    // of orientation, and each request fits the chart anew. The chart must therefore outlive the
    // dialog.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, [&Chart](QPrinter* P) { PrintOnto(Chart, *P); });
    dialog.exec();
}

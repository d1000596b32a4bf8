// Printing: a PDF page and the print preview's page of a chart read back with pdftotext
// (poppler-utils), whose word boxes show where and how large each label was printed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include "tests/visual/chart/chart_test_support.h"
#include "visual/chart/chart.h"
#include "visual/chart/chart_pictures.h"

namespace {
namespace test_chart_printing {

using chart_test_support::SavePicture;

struct TWord {
    QString Text;
    double Left, Top, Right, Bottom;
};

struct TPdfPage {
    double Width = 0, Height = 0;
    std::vector<TWord> Words;
};

// The first page's size and words, in points from the page's top left corner.
TPdfPage ReadPdfWords(const QString& Pdf) {
    TPdfPage page;
    QProcess pdftotext;
    pdftotext.start("pdftotext", {"-bbox", "-f", "1", "-l", "1", Pdf, "-"});
    if (!pdftotext.waitForFinished(30000) || pdftotext.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext (poppler-utils) could not read " << Pdf.toStdString() << ": "
                      << pdftotext.errorString().toStdString();
        return page;
    }
    const QString html = QString::fromUtf8(pdftotext.readAllStandardOutput());
    const QRegularExpressionMatch size =
        QRegularExpression(R"re(<page width="([\d.]+)" height="([\d.]+)")re").match(html);
    if (size.hasMatch()) page.Width = size.captured(1).toDouble(), page.Height = size.captured(2).toDouble();
    static const QRegularExpression word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        page.Words.push_back({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                              m.captured(4).toDouble()});
    }
    return page;
}

// Keeps a copy of the PDF file beside the pictures (WAVEMIRE_SAVE_PICTURES), to look at.
void KeepPdf(const QString& Pdf, const QString& Name) {
    const QString dir = qEnvironmentVariable("WAVEMIRE_SAVE_PICTURES");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    QFile::remove(dir + "/" + Name + ".pdf");
    EXPECT_TRUE(QFile::copy(Pdf, dir + "/" + Name + ".pdf"));
}

// A chart of 800 x 500 pixels on screen whose left axis labels (1000 .. 2000) appear
// nowhere else.
struct TPrintedChart {
    TChart Chart{nullptr};
    TLineSeries Line{nullptr};
    TPrintedChart() {
        Chart.Title().SetText("Printed levels");
        Line.SetParentChart(&Chart);
        for (int i = 0; i <= 20; ++i) Line.AddXY(i * 0.5, 1000 + 50 * i);
        Chart.LeftAxis().SetMinMax(1000, 2000);
        Chart.BottomAxis().SetMinMax(0, 10);
        Chart.SetBounds(800, 500);
    }
};

// The page shows the chart as the screen does, only larger: the left axis' labels stand
// where the screen layout puts them (one scale for the whole chart, which fills the page
// across or down), and each label's height and width are the screen's times that scale.
void ExpectScreenProportions(const TPdfPage& Page, TCustomChart& Chart) {
    ASSERT_GT(Page.Width, 0);
    Chart.CalcLayout(800, 500);
    std::vector<std::pair<double, TWord>> labels;
    for (const TWord& w : Page.Words) {
        bool number = false;
        const double v = w.Text.toDouble(&number);
        if (number && v >= 1000 && v <= 2000) labels.emplace_back(v, w);
    }
    std::sort(labels.begin(), labels.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
    ASSERT_GE(labels.size(), 2u) << "left axis labels on the page";
    const auto centre = [](const TWord& W) { return (W.Top + W.Bottom) / 2; };
    const auto& [low, lowWord] = labels.front();
    const auto& [high, highWord] = labels.back();
    const double scale = (centre(lowWord) - centre(highWord)) /
                         (Chart.LeftAxis().CalcPosValue(low) - Chart.LeftAxis().CalcPosValue(high));
    ASSERT_GT(scale, 0);
    // Fitted to the page: it fills the page's width or its height (less the margins).
    const double fill = std::max(800 * scale / Page.Width, 500 * scale / Page.Height);
    EXPECT_GT(fill, 0.75);
    EXPECT_LE(fill, 1.0);
    const QImage probe(1, 1, QImage::Format_RGB32);  // the screen's resolution
    const QFontMetricsF screen(QFont(QApplication::font(), &probe));
    for (const auto& [value, w] : labels) {
        SCOPED_TRACE(w.Text.toStdString());
        EXPECT_NEAR((w.Bottom - w.Top) / scale, screen.height(), 0.1 * screen.height());
        const double advance = screen.horizontalAdvance(w.Text);
        EXPECT_NEAR((w.Right - w.Left) / scale, advance, 0.1 * advance);
        const double y = Chart.LeftAxis().CalcPosValue(value) * scale;
        EXPECT_NEAR(centre(w) - centre(highWord), y - Chart.LeftAxis().CalcPosValue(high) * scale, 0.02 * Page.Height);
    }
}

TEST(ChartPrinting, PdfPageKeepsTheScreensProportions) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TPrintedChart c;
    const QString pdf = dir.filePath("chart.pdf");
    PrintChartToPDF(c.Chart, pdf.toStdString());
    KeepPdf(pdf, "printed_800x500");
    ExpectScreenProportions(ReadPdfWords(pdf), c.Chart);
}

TEST(ChartPrinting, PdfToAFolderThatCannotBeWrittenFails) {
    TPrintedChart c;
    EXPECT_THROW(PrintChartToPDF(c.Chart, "/nonexistent-folder/chart.pdf"), EFCreateError);
}

// The preview dialog is modal: a timer answers it once it shows. It turns the page to
// portrait (a page shape the chart was not laid out for), keeps a picture of the preview,
// and prints the previewed page to a PDF file through the dialog's own printer.
TEST(ChartPrinting, PrintPreviewPageKeepsTheScreensProportions) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TPrintedChart c;
    const QString pdf = dir.filePath("preview.pdf");
    int pages = -1;
    QImage preview;
    QTimer answer;
    answer.setInterval(20);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        answer.stop();
        auto* widget = dialog->findChild<QPrintPreviewWidget*>();
        if (widget) {
            widget->setPortraitOrientation();
            widget->updatePreview();
            pages = widget->pageCount();
            preview = widget->grab().toImage();
            dialog->printer()->setOutputFileName(pdf);
            widget->print();
        }
        dialog->reject();
    });
    answer.start();
    PrintPreviewChart(c.Chart, nullptr);
    EXPECT_EQ(pages, 1);
    SavePicture(preview, "print_preview_portrait");
    KeepPdf(pdf, "print_preview_portrait");
    ExpectScreenProportions(ReadPdfWords(pdf), c.Chart);
}

}  // namespace test_chart_printing
}  // namespace

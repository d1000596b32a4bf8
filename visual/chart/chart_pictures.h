// Pictures of a chart: SVG (in place of the enhanced metafile), BMP, PNG, the clipboard
// (an SVG drawing as "image/svg+xml" and a bitmap), PDF through the printer, and the
// print preview.
#pragma once

#include <functional>
#include <string>

#include <QByteArray>
#include <QImage>

class TCustomChart;
class QPainter;
class QRect;
class QWidget;

// The filter of the picture save dialogs.
extern const char* const ChartPictureFilter;  // "SVG drawing (*.svg)|*.svg|Bitmap (*.bmp)|*.bmp"

// The chart as an SVG document of Width x Height pixels, titled with the chart's title; its
// texts at the layout's pixel size, in the font's family followed by the generic sans-serif.
QByteArray ChartToSVG(TCustomChart& Chart, int Width, int Height);
// Any drawing as an SVG document of Width x Height pixels, titled Title: the pictures of the
// windows that draw themselves without a chart.
using TPictureDraw = std::function<void(QPainter& P, const QRect& Rect)>;
QByteArray DrawingToSVG(const TPictureDraw& Draw, int Width, int Height, const std::string& Title);
// Writes Bytes as the file's whole content; a file that cannot be written raises EFCreateError.
void WritePictureFile(const std::string& FileName, const QByteArray& Bytes);
// FileName with its extension (if any) replaced by ".svg": where the metafile copies go.
std::string SvgFileName(const std::string& FileName);
// Puts a picture on the clipboard as an SVG drawing and as a bitmap.
void CopyPictureToClipboard(const QByteArray& Svg, const QImage& Bitmap);
// The chart as a bitmap laid out at Width x Height pixels, with Ratio device pixels to each
// (2 gives a picture of twice the width and height, for a 2x screen or a sharper print).
QImage ChartToImage(TCustomChart& Chart, int Width, int Height, double Ratio = 1);

// Writes FileName by its extension: ".svg" an SVG drawing, ".bmp" a Windows bitmap, ".png"
// a PNG image (the bitmaps at Ratio device pixels to the logical one, as ChartToImage). Any
// other extension raises EInvalidOperation "File format " + extension + "not supported!"; a
// file that cannot be written raises EFCreateError.
void SaveChartPicture(TCustomChart& Chart, const std::string& FileName, int Width, int Height, double Ratio = 1);
// The metafile copy: writes the SVG drawing under FileName with its extension made ".svg",
// and answers the name written.
std::string CopyToWMF(TCustomChart& Chart, const std::string& FileName, int Width, int Height);
// Puts the chart on the clipboard as an SVG drawing and as a bitmap.
void CopyChartToClipboard(TCustomChart& Chart, int Width, int Height);
// Prints the chart onto one page of a PDF file: laid out at its size on screen and scaled to
// the page, so text, pens and margins keep their proportions.
void PrintChartToPDF(TCustomChart& Chart, const std::string& FileName);
// Shows the print preview of the chart (modal) and prints when the user asks.
void PrintPreviewChart(TCustomChart& Chart, QWidget* Parent);

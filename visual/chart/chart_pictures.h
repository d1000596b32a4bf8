// Pictures of a chart: SVG (in place of the enhanced metafile), BMP, PNG, the clipboard
// (an SVG drawing as "image/svg+xml" and a bitmap), PDF through the printer, and the
// print preview.
#pragma once

#include <string>

#include <QByteArray>
#include <QImage>

class TCustomChart;
class QWidget;

// The filter of the picture save dialogs.
extern const char* const ChartPictureFilter;  // "SVG drawing (*.svg)|*.svg|Bitmap (*.bmp)|*.bmp"

// The chart as an SVG document of Width x Height pixels.
QByteArray ChartToSVG(TCustomChart& Chart, int Width, int Height);
// The chart as a bitmap of Width x Height pixels.
QImage ChartToImage(TCustomChart& Chart, int Width, int Height);

// Writes FileName by its extension: ".svg" an SVG drawing, ".bmp" a Windows bitmap, ".png"
// a PNG image. Any other extension raises EInvalidOperation "File format " + extension +
// "not supported!"; a file that cannot be written raises EFCreateError.
void SaveChartPicture(TCustomChart& Chart, const std::string& FileName, int Width, int Height);
// The metafile copy: writes the SVG drawing under FileName with its extension made ".svg",
// and answers the name written.
std::string CopyToWMF(TCustomChart& Chart, const std::string& FileName, int Width, int Height);
// Puts the chart on the clipboard as an SVG drawing and as a bitmap.
void CopyChartToClipboard(TCustomChart& Chart, int Width, int Height);
// Prints the chart onto one page of a PDF file, scaled to the page.
void PrintChartToPDF(TCustomChart& Chart, const std::string& FileName);
// Shows the print preview of the chart (modal) and prints when the user asks.
void PrintPreviewChart(TCustomChart& Chart, QWidget* Parent);

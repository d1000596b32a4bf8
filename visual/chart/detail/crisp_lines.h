// Lines along pixel rows and columns drawn crisp on any device.
#pragma once

#include <algorithm>
#include <cmath>

#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <QTransform>

namespace chart_detail {

// Axis lines, ticks, grid lines and the plot's frame fall on whole device pixels, so a
// 1-pixel line stays one pixel wide (and one colour) with antialiasing on, at any device pixel ratio and under
// a scaling transform: each line is centred on a pixel (odd widths) or between two (even)
// and its ends on pixel edges. A pen keeps its width in screen pixels on a high-density
// screen and scales with a transform (a printed page).
class TCrispLines {
public:
    TCrispLines(QPainter& P, const QPen& Pen) : FP(P), FPen(Pen) {
        P.save();
        P.setRenderHint(QPainter::Antialiasing, true);
        P.setBrush(Qt::NoBrush);
        const QTransform t = P.deviceTransform();
        FAligned = t.type() <= QTransform::TxScale && t.m11() > 0 && t.m22() > 0;
        if (FAligned) FSx = t.m11(), FSy = t.m22(), FDx = t.dx(), FDy = t.dy();
        FRatio = P.device() ? std::max(1.0, P.device()->devicePixelRatio()) : 1.0;
        FPen.setCapStyle(Qt::FlatCap);
    }
    ~TCrispLines() { FP.restore(); }
    TCrispLines(const TCrispLines&) = delete;
    TCrispLines& operator=(const TCrispLines&) = delete;

    // The pixel column X from row Y0 to row Y1, both included (logical pixels).
    void Vertical(int X, int Y0, int Y1) {
        double x, y0, y1;
        Snap(X, Y0, Y1, FSx, FDx, FSy, FDy, x, y0, y1);
        FP.drawLine(QPointF(x, y0), QPointF(x, y1));
    }
    // The pixel row Y from column X0 to column X1, both included.
    void Horizontal(int Y, int X0, int X1) {
        double y, x0, x1;
        Snap(Y, X0, X1, FSy, FDy, FSx, FDx, y, x0, x1);
        FP.drawLine(QPointF(x0, y), QPointF(x1, y));
    }

private:
    void Snap(int Across, int From, int To, double SA, double DA, double SL, double DL, double& A, double& L0,
              double& L1) {
        if (!FAligned) {
            A = Across + 0.5, L0 = From, L1 = To + 1;
            FP.setPen(FPen);
            return;
        }
        const int width = std::max(1, static_cast<int>(std::lround(std::max(1.0, FPen.widthF()) * SA / FRatio)));
        const double centre = (Across + 0.5) * SA + DA;
        const double snapped = width % 2 ? std::floor(centre) + 0.5 : std::round(centre);
        A = (snapped - DA) / SA;
        L0 = (std::round(From * SL + DL) - DL) / SL;
        L1 = (std::round((To + 1) * SL + DL) - DL) / SL;
        QPen pen = FPen;
        pen.setWidthF(width / SA);
        FP.setPen(pen);
    }

    QPainter& FP;
    QPen FPen;
    bool FAligned = false;
    double FSx = 1, FSy = 1, FDx = 0, FDy = 0, FRatio = 1;
};

}  // namespace chart_detail

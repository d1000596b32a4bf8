// Helpers the chart tests share: pixel colours without alpha, named child widgets, and
// the pictures a test makes kept for a person to look at.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QWidget>

#include "visual/chart/chart_types.h"

namespace chart_test_support {

inline QRgb Rgb(TColor C) { return static_cast<QRgb>(C) | 0xFF000000u; }
inline QRgb At(const QImage& I, int X, int Y) { return I.pixel(X, Y) | 0xFF000000u; }

// The fill of a series' mark box (the label drawn beside a point).
const QRgb MarkFill = qRgb(255, 255, 224);

// The bounding box of the mark boxes' fill, or an empty rectangle when none is drawn.
inline QRect MarkFillBounds(const QImage& Image) {
    QRect r;
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x)
            if (At(Image, x, y) == MarkFill) r = r.united(QRect(x, y, 1, 1));
    return r;
}

template <class T>
T* Find(QWidget& W, const char* Name) {
    T* t = W.findChild<T*>(Name);
    EXPECT_NE(t, nullptr) << Name;
    return t;
}

// Saves Image as <Name>.png in the folder WAVEMIRE_SAVE_PICTURES names, when it is set, so
// that a person can look at what the tests drew.
inline void SavePicture(const QImage& Image, const QString& Name) {
    const QString dir = qEnvironmentVariable("WAVEMIRE_SAVE_PICTURES");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    EXPECT_TRUE(Image.save(dir + "/" + Name + ".png", "PNG")) << Name.toStdString();
}

}  // namespace chart_test_support

// Helpers the chart tests share: pixel colours without alpha and named child widgets.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include "visual/chart/chart_types.h"

namespace chart_test_support {

inline QRgb Rgb(TColor C) { return static_cast<QRgb>(C) | 0xFF000000u; }
inline QRgb At(const QImage& I, int X, int Y) { return I.pixel(X, Y) | 0xFF000000u; }

template <class T>
T* Find(QWidget& W, const char* Name) {
    T* t = W.findChild<T*>(Name);
    EXPECT_NE(t, nullptr) << Name;
    return t;
}

}  // namespace chart_test_support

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

namespace chart_test_support {

// Writes Picture as <Name>.png into the folder named by WAVEMIRE_SAVE_PICTURES, when it is
// set, so that a person can look at what the tests drew.
inline void SavePicture(const QImage& Picture, const QString& Name) {
    const QString folder = qEnvironmentVariable("WAVEMIRE_SAVE_PICTURES");
    if (folder.isEmpty()) return;
    EXPECT_TRUE(Picture.save(folder + "/" + Name + ".png")) << Name.toStdString();
}

}  // namespace chart_test_support

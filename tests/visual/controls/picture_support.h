// Pictures the control tests draw: saved as PNG into the folder named by the environment
// variable WAVEMIRE_SAVE_PICTURES when it is set (for a person to look at), and read by colour.
#pragma once

#include <QColor>
#include <QDir>
#include <QImage>
#include <QString>
#include <QWidget>

// Grabs Widget offscreen and saves the picture as Name.png when pictures are asked for,
// with a copy four times as large (Name_x4.png) to look at the pixels.
inline QImage Picture(QWidget& Widget, const QString& Name) {
    const QImage image = Widget.grab().toImage();
    const QString folder = qEnvironmentVariable("WAVEMIRE_SAVE_PICTURES");
    if (!folder.isEmpty() && QDir().mkpath(folder)) {
        image.save(QDir(folder).filePath(Name + ".png"));
        image.scaled(image.size() * 4).save(QDir(folder).filePath(Name + "_x4.png"));
    }
    return image;
}

// Light and dark by the pixel's luma.
inline double Luma(QRgb Pixel) {
    return (0.299 * qRed(Pixel) + 0.587 * qGreen(Pixel) + 0.114 * qBlue(Pixel)) / 255.0;
}

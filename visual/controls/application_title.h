// The program's title ("Wavemire - Brevant", "Wavemire - Tallowin"): the name of its settings
// key and the caption of its message boxes. It is kept here and not as Qt's application
// display name, since the platform would append that name to every window's title.
#pragma once

#include <QString>

void SetApplicationTitle(const QString& Title);
// The title set, or the program's file name while none is.
QString ApplicationTitle();

/*
 * Holds one title in a function-local static, built on first use; setting an empty one brings the
 * application name back.
 */
#include "visual/controls/application_title.h"

#include <QCoreApplication>

namespace {

QString& StoredTitle() {
    static QString title;
    return title;
}

}  // namespace

void SetApplicationTitle(const QString& Title) { StoredTitle() = Title; }

QString ApplicationTitle() {
    const QString& title = StoredTitle();
    return title.isEmpty() ? QCoreApplication::applicationName() : title;
}

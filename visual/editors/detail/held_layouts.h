// Holds the layouts under a widget still while its controls change many times in a row (the
// lines of a template shown one after another in the same controls). Qt lays a window out
// again every time one of its controls is shown; held, the controls take every state in
// turn and the layouts are computed once, when the hold ends. Painting needs no hold: it
// waits for the event loop, and then covers only what changed.
#pragma once

#include <QLayout>
#include <QPointer>
#include <QWidget>
#include <vector>

class THeldLayouts {
public:
    explicit THeldLayouts(QWidget* Root) {
        if (!Root) return;
        // Outer layouts come before the layouts of the widgets inside them.
        for (QLayout* layout : Root->findChildren<QLayout*>())
            if (layout->isEnabled()) {
                layout->setEnabled(false);
                FLayouts.emplace_back(layout);
            }
    }
    ~THeldLayouts() {
        for (const QPointer<QLayout>& layout : FLayouts)
            if (layout) layout->setEnabled(true);
        // A layout whose controls changed meanwhile is laid out now (the others return at
        // once), outer ones first, so the inner ones see their final sizes.
        for (const QPointer<QLayout>& layout : FLayouts)
            if (layout) layout->activate();
    }
    THeldLayouts(const THeldLayouts&) = delete;
    THeldLayouts& operator=(const THeldLayouts&) = delete;

private:
    std::vector<QPointer<QLayout>> FLayouts;
};

// A panel of a main window's status bar: a one-line text in a panel of a set width. When
// the window is too narrow for every panel at its width, the panels give way together
// (each down to a few letters) instead of drawing over each other, and a text longer than
// its panel ends in "..." with the whole of it in the panel's tool tip. text() always
// answers the whole text.
#pragma once

#include <QLabel>

class TStatusPanel : public QLabel {
public:
    TStatusPanel(int Width, QWidget* Parent);
    // The set width: what the status bar gives the panel while there is room.
    int PanelWidth() const { return FWidth; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // Whether the text is cut to fit the panel.
    bool Elided() const;

protected:
    void paintEvent(QPaintEvent* Event) override;
    bool event(QEvent* Event) override;

private:
    int FWidth;
};

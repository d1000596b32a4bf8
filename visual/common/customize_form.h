// "Customization": a page of information on having Wavemire fitted to one's own
// measurements, with a "Close" button. Four of its lines are links into the project's own
// documentation, the sections of the README beside the program; a click opens the section
// through the desktop's handler for such files.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QList>
#include <QPushButton>

class TCustomizeForm : public QDialog {
public:
    explicit TCustomizeForm(QWidget* Parent = nullptr);

    // The information lines, top to bottom.
    QList<QLabel*> Lines;
    QPushButton* CloseButton;
};

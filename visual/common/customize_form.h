// "Customization": a page of information on having Wavemire fitted to one's own
// measurements, with a "Close" button. Its lines are plain text.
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

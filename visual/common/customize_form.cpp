#include "visual/common/customize_form.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

const char* const LineTexts[] = {
    "Wavemire can be fitted to your own measurements.",
    "Custom analysis and processing components",
    "Custom signal file formats and sound-card set-ups",
    "Training in signal analysis with Wavemire",
    "Support and maintenance of your installations",
    "Ask the maker of Wavemire for an offer.",
};

}  // namespace

TCustomizeForm::TCustomizeForm(QWidget* Parent) : QDialog(Parent) {
    setWindowTitle("Customization");
    auto* layout = new QVBoxLayout(this);
    for (const char* text : LineTexts) {
        auto* line = new QLabel(text, this);
        // Plain text: a line never becomes a link or markup.
        line->setTextFormat(Qt::PlainText);
        Lines.append(line);
        layout->addWidget(line);
    }
    // The first line heads the list, the last one closes it.
    QFont bold = Lines.front()->font();
    bold.setBold(true);
    Lines.front()->setFont(bold);
    layout->insertSpacing(1, 6);
    layout->insertSpacing(layout->count() - 1, 6);
    CloseButton = new QPushButton("Close", this);
    CloseButton->setDefault(true);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CloseButton);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

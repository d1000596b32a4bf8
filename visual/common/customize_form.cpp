#include "visual/common/customize_form.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QUrl>
#include <QVBoxLayout>

namespace {

struct TLine {
    const char* Text;
    // The README section the line opens (its anchor); null for a plain line.
    const char* Section;
};

const TLine LineTexts[] = {
    {"Wavemire can be fitted to your own measurements.", nullptr},
    {"Build and run it from its sources", "wavemire"},
    {"Where your own components and file formats go", "layout"},
    {"How fast it runs beside the reference libraries", "benchmarks"},
    {"What it does not do yet", "what-it-does-not-do"},
    {"Ask the maker of Wavemire for an offer.", nullptr},
};

// The README beside the program, at the section whose anchor is Section.
QUrl DocumentationUrl(const char* Section) {
    QUrl url = QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + "/README.md");
    url.setFragment(Section);
    return url;
}

}  // namespace

TCustomizeForm::TCustomizeForm(QWidget* Parent) : QDialog(Parent) {
    setWindowTitle("Customization");
    auto* layout = new QVBoxLayout(this);
    for (const TLine& l : LineTexts) {
        auto* line = new QLabel(this);
        if (l.Section) {
            const QUrl url = DocumentationUrl(l.Section);
            line->setTextFormat(Qt::RichText);
            line->setText(QString("<a href=\"%1\">%2</a>")
                              .arg(url.toString(QUrl::FullyEncoded).toHtmlEscaped(), QString(l.Text).toHtmlEscaped()));
            line->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
            // The label hands a clicked link to the desktop (QDesktopServices::openUrl).
            line->setOpenExternalLinks(true);
            line->setToolTip(url.toDisplayString());
        } else {
            // Plain text: the other lines never become links or markup.
            line->setTextFormat(Qt::PlainText);
            line->setText(l.Text);
        }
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

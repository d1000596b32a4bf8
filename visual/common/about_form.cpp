/*
 * Builds the about dialog and the texts it shows. The version travels through the application
 * object: SetProgramVersion stores the built-in text there, and the constructor reads it back and
 * shortens it, so that call has to come before the dialog is made. The precision line is settled
 * at compile time.
 */
#include "visual/common/about_form.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QVersionNumber>

#include "numeric/core/types.h"
// Generated when the build is configured (cmake/program_version.h.in).
#include "visual/common/program_version.h"

QString VersionText(const QString& Version) {
    // A text that does not start with a number gives a null version, whose parts read 0.
    const QVersionNumber number = QVersionNumber::fromString(Version.trimmed());
    // "1.4.2" gives "1.4", and "3" gives "3.0".
    return QString::asprintf("%d.%d", number.majorVersion(), number.minorVersion());
}

QString ProgramVersion() { return QStringLiteral(WAVEMIRE_VERSION); }

void SetProgramVersion() { QCoreApplication::setApplicationVersion(ProgramVersion()); }

QString PrecisionText() {
    // Any sample size other than a double's takes the 32-bit line.
    if constexpr (sizeof(TSample) == sizeof(double))
        return QStringLiteral("Computational precision: 64bit (double)");
    else
        return QStringLiteral("Computational precision: 32bit (single)");
}

TAboutForm::TAboutForm(QWidget* Parent) : QDialog(Parent) {
    setWindowTitle("About Wavemire");
    ProductLabel = new QLabel("Wavemire", this);
    QFont large = ProductLabel->font();
    large.setPointSizeF(large.pointSizeF() * 2);
    large.setBold(true);
    ProductLabel->setFont(large);
    ProductLabel->setAlignment(Qt::AlignCenter);
    VersionCaption = new QLabel("Version:", this);
    // Read once here: a version set later does not reach a dialog that already exists.
    VersionLabel = new QLabel(VersionText(QCoreApplication::applicationVersion()), this);
    PrecisionLabel = new QLabel(PrecisionText(), this);
    CloseButton = new QPushButton("Close", this);
    CloseButton->setDefault(true);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* facts = new QGridLayout;
    facts->addWidget(VersionCaption, 0, 0);
    facts->addWidget(VersionLabel, 0, 1);
    facts->addWidget(PrecisionLabel, 1, 0, 1, 2);
    // The value column takes the spare width, so the number stays close to its caption although
    // the precision line spans both columns.
    facts->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ProductLabel);
    layout->addSpacing(8);
    layout->addLayout(facts);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // The dialog follows its layout's size hint, and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

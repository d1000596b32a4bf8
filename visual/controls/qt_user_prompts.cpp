#include "visual/controls/qt_user_prompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace {

bool Choose(TFileChoice& Choice, QFileDialog::AcceptMode Mode) {
    QFileDialog dialog(QApplication::activeWindow(), QString::fromStdString(Choice.Title));
    dialog.setAcceptMode(Mode);
    dialog.setFileMode(Mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    const QStringList filters = QtNameFilters(Choice.Filter);
    dialog.setNameFilters(filters);
    if (Choice.FilterIndex >= 1 && Choice.FilterIndex <= filters.size())
        dialog.selectNameFilter(filters[Choice.FilterIndex - 1]);
    if (!Choice.FileName.empty()) dialog.selectFile(QString::fromStdString(Choice.FileName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    Choice.FileName = dialog.selectedFiles().front().toStdString();
    Choice.FilterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    return true;
}

}  // namespace

QStringList QtNameFilters(const std::string& Filter) {
    const QStringList parts = QString::fromStdString(Filter).split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        const QString patterns = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
        if (!description.contains(QLatin1Char('('))) description += QStringLiteral(" (") + patterns + QLatin1Char(')');
        filters << description;
    }
    return filters;
}

void TQtUserPrompts::ShowMessage(const std::string& Text) {
    QMessageBox::information(QApplication::activeWindow(), QApplication::applicationName(),
                             QString::fromStdString(Text));
}

void TQtUserPrompts::Beep() { QApplication::beep(); }

bool TQtUserPrompts::ChooseOpenFile(TFileChoice& Choice) { return Choose(Choice, QFileDialog::AcceptOpen); }
bool TQtUserPrompts::ChooseSaveFile(TFileChoice& Choice) { return Choose(Choice, QFileDialog::AcceptSave); }

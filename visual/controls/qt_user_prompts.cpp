/*
 * Each prompt opens a modal Qt dialog over the active window and blocks until the user answers;
 * only the beep returns at once. Results travel through reference parameters, which are written
 * only after the user accepts, so a cancelled prompt returns false and leaves the caller's value
 * as it was. Open and save share one routine that turns a TFileChoice into dialog settings and the
 * answer back into the same TFileChoice. Strings are std::string at the interface and are
 * converted to and from QString here.
 */
#include "visual/controls/qt_user_prompts.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

#include "visual/controls/application_title.h"

namespace {

// Choice is both input and output: its fields set up the dialog, and nothing in it is written
// until the dialog was accepted with at least one file.
bool Choose(TFileChoice& Choice, QFileDialog::AcceptMode Mode) {
    QFileDialog dialog(QApplication::activeWindow(), QString::fromStdString(Choice.Title));
    dialog.setAcceptMode(Mode);
    // Saving accepts a new name whatever MustExist says. Opening does so only with MustExist off;
    // with it on, MultiSelect decides between one existing file and several.
    const bool anyName = Mode == QFileDialog::AcceptSave || !Choice.MustExist;
    dialog.setFileMode(anyName             ? QFileDialog::AnyFile
                       : Choice.MultiSelect ? QFileDialog::ExistingFiles
                                            : QFileDialog::ExistingFile);
    if (Mode == QFileDialog::AcceptOpen && anyName && Choice.MultiSelect) {
        // Any name may be typed, and several files picked in the views at once.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        // This has to follow setFileMode, which sets the views' selection mode itself and would
        // undo the extended selection. The views can be found as children only because the native
        // dialog was turned off just before.
        for (const char* view : {"listView", "treeView"})
            if (auto* v = dialog.findChild<QAbstractItemView*>(view))
                v->setSelectionMode(QAbstractItemView::ExtendedSelection);
    }
    const QStringList filters = QtNameFilters(Choice.Filter);
    dialog.setNameFilters(filters);
    // FilterIndex counts from 1, so 2 selects filters[1]. Zero or a number past the list selects
    // nothing and leaves the dialog's own initial filter.
    if (Choice.FilterIndex >= 1 && Choice.FilterIndex <= filters.size())
        dialog.selectNameFilter(filters[Choice.FilterIndex - 1]);
    if (Mode == QFileDialog::AcceptSave && !Choice.ConfirmOverwrite)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!Choice.DefaultExt.empty()) dialog.setDefaultSuffix(QString::fromStdString(Choice.DefaultExt));
    if (!Choice.FileName.empty()) dialog.selectFile(QString::fromStdString(Choice.FileName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    Choice.FileName = dialog.selectedFiles().front().toStdString();
    // The earlier names go first, so a reused Choice does not gather files from several runs.
    // FileName is the first entry of FileNames.
    Choice.FileNames.clear();
    for (const QString& f : dialog.selectedFiles()) Choice.FileNames.push_back(f.toStdString());
    // indexOf answers -1 for a filter that is not in the list, which becomes 0, the value for no
    // known filter.
    Choice.FilterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    return true;
}

// Information is also the answer for a value outside the four kinds, so the function returns an
// icon in every case.
QMessageBox::Icon IconOf(TMessageKind Kind) {
    switch (Kind) {
        case TMessageKind::mkWarning: return QMessageBox::Warning;
        case TMessageKind::mkError: return QMessageBox::Critical;
        case TMessageKind::mkConfirmation: return QMessageBox::Question;
        case TMessageKind::mkInformation: break;
    }
    return QMessageBox::Information;
}

}  // namespace

// Walks the parts in pairs, so a last description without a pattern is dropped and an empty Filter
// gives an empty list. "Logs|*.log;*.txt" becomes "Logs (*.log *.txt)", as Qt separates patterns
// by spaces.
QStringList QtNameFilters(const std::string& Filter) {
    const QStringList parts = QString::fromStdString(Filter).split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        const QString patterns = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
        // Any "(" in the description counts as its pattern list: the text then stays as it is and
        // the separate pattern part is not used.
        if (!description.contains(QLatin1Char('('))) description += QStringLiteral(" (") + patterns + QLatin1Char(')');
        filters << description;
    }
    return filters;
}

void TQtUserPrompts::ShowMessage(const std::string& Text) {
    QMessageBox::information(QApplication::activeWindow(), ApplicationTitle(),
                             QString::fromStdString(Text));
}

void TQtUserPrompts::ShowMessageBox(const std::string& Text, TMessageKind Kind) {
    QMessageBox box(IconOf(Kind), ApplicationTitle(), QString::fromStdString(Text), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

void TQtUserPrompts::Beep() { QApplication::beep(); }

bool TQtUserPrompts::ChooseOpenFile(TFileChoice& Choice) { return Choose(Choice, QFileDialog::AcceptOpen); }
bool TQtUserPrompts::ChooseSaveFile(TFileChoice& Choice) { return Choose(Choice, QFileDialog::AcceptSave); }

// Value is the text the edit starts with. An empty answer confirmed with OK still returns true and
// empties Value, so callers must tell cancel by the result and not by the text.
bool TQtUserPrompts::InputQuery(const std::string& Title, const std::string& Prompt, std::string& Value) {
    bool ok = false;
    const QString answer =
        QInputDialog::getText(QApplication::activeWindow(), QString::fromStdString(Title),
                              QString::fromStdString(Prompt), QLineEdit::Normal, QString::fromStdString(Value), &ok);
    if (ok) Value = answer.toStdString();
    return ok;
}

bool TQtUserPrompts::AskYesNo(const std::string& Text) {
    return QMessageBox::question(QApplication::activeWindow(), ApplicationTitle(),
                                 QString::fromStdString(Text), QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

// qbYesNo gives Yes and No, qbOkCancel gives OK and Cancel, and any other value gives Yes and
// Cancel. Only the first button answers true; closing the box counts as a refusal.
bool TQtUserPrompts::Ask(const std::string& Text, TMessageKind Kind, TQuestionButtons Buttons) {
    QMessageBox::StandardButton first = QMessageBox::Yes, second = QMessageBox::No;
    if (Buttons == TQuestionButtons::qbOkCancel) first = QMessageBox::Ok;
    if (Buttons != TQuestionButtons::qbYesNo) second = QMessageBox::Cancel;
    QMessageBox box(IconOf(Kind), ApplicationTitle(), QString::fromStdString(Text), first | second,
                    QApplication::activeWindow());
    return box.exec() == first;
}

bool TQtUserPrompts::ChooseFolder(const std::string& Title, std::string& Folder) {
    const QString chosen = QFileDialog::getExistingDirectory(
        QApplication::activeWindow(), QString::fromStdString(Title), QString::fromStdString(Folder));
    if (chosen.isEmpty()) return false;
    Folder = chosen.toStdString();
    return true;
}

// The top byte of Color is ignored on the way in and is zero in the result. For example 0x00FF8040
// starts the dialog at red 0x40, green 0x80, blue 0xFF.
bool TQtUserPrompts::ChooseColor(uint32_t& Color) {
    // The stored form keeps red in the lowest byte.
    const QColor start(Color & 0xFF, (Color >> 8) & 0xFF, (Color >> 16) & 0xFF);
    const QColor chosen = QColorDialog::getColor(start, QApplication::activeWindow());
    if (!chosen.isValid()) return false;
    Color = static_cast<uint32_t>(chosen.red()) | static_cast<uint32_t>(chosen.green()) << 8 |
            static_cast<uint32_t>(chosen.blue()) << 16;
    return true;
}

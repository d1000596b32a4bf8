/*
 * Edits the section list through a read-only table and three line edits for the selected row.
 * FSections holds the data: handlers change it, then RefreshTable and RefreshEdits copy it back
 * into the controls, with FRefreshing set so that the signals this causes are not taken for user
 * edits. Text still in the edits reaches the list through CommitEdits, which has to run before a
 * refresh overwrites it. When a chart is given, its bands are read before the window opens and
 * rebuilt after it closes.
 */
#include "apps/tallowin/sections/section_selection_form.h"

#include <cmath>
#include <filesystem>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "apps/tallowin/sections/section_bands.h"
#include "numeric/math/number_text.h"
#include "platform/user_prompts.h"
#include "visual/chart/chart.h"

namespace {

const char* const SectionFileFilter = "Section file|*.section";

std::string FileNamePart(const std::string& Path) { return std::filesystem::path(Path).filename().string(); }

// The file name part of Name with its extension replaced by Ending.
std::string IndexedName(const std::string& Name, const std::string& Ending) {
    // The folder is dropped as well: "takes/run.wav" with ending "_2.wav" gives "run_2.wav".
    return std::filesystem::path(FileNamePart(Name)).replace_extension().string() + Ending;
}

QString Text(const std::string& S) { return QString::fromStdString(S); }

}  // namespace

TSectionSelectionForm::TSectionSelectionForm(QWidget* Parent) : QDialog(Parent) {
    setWindowTitle("Section definition");
    setModal(true);
    auto* layout = new QVBoxLayout(this);

    FGrid = new QTableWidget(1, 5, this);
    FGrid->setObjectName("StringGrid");
    FGrid->setHorizontalHeaderLabels({"Section #", "Start", "Stop", "Duration", "Filename"});
    const int widths[] = {80, 80, 80, 80, 800};
    for (int c = 0; c < 5; ++c) FGrid->setColumnWidth(c, widths[c]);
    FGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    FGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells are display only; changes go through the line edits, where the text is checked.
    FGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FGrid->verticalHeader()->setVisible(false);
    layout->addWidget(FGrid, 1);

    auto* edits = new QGridLayout();
    FStartEdit = new QLineEdit("00:00:000", this);
    FStopEdit = new QLineEdit("00:00:000", this);
    FFileEdit = new QLineEdit(this);
    FStartEdit->setObjectName("StartEdit");
    FStopEdit->setObjectName("StopEdit");
    FFileEdit->setObjectName("FileEdit");
    edits->addWidget(new QLabel("Start [mm:ss:ms]", this), 0, 0);
    edits->addWidget(FStartEdit, 1, 0);
    edits->addWidget(new QLabel("Stop [mm:ss:ms]", this), 0, 1);
    edits->addWidget(FStopEdit, 1, 1);
    edits->addWidget(new QLabel("File name:", this), 0, 2);
    edits->addWidget(FFileEdit, 1, 2);
    edits->setColumnStretch(2, 1);
    layout->addLayout(edits);

    auto* buttons = new QHBoxLayout();
    const std::pair<const char*, void (TSectionSelectionForm::*)()> actions[] = {
        {"Add", &TSectionSelectionForm::AddClick},
        {"Delete", &TSectionSelectionForm::DeleteClick},
        {"Sort", &TSectionSelectionForm::SortClick},
        {"Offset", &TSectionSelectionForm::OffsetClick},
        {"File names", &TSectionSelectionForm::FileNamesClick},
        {"Save to files", nullptr},
        {"Save config file", &TSectionSelectionForm::SaveConfigClick},
        {"Load config file", &TSectionSelectionForm::LoadConfigClick},
    };
    for (const auto& [caption, handler] : actions) {
        auto* b = new QPushButton(caption, this);
        // In a dialog, Return would otherwise click an auto-default button while the user is only
        // finishing a line edit.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        // A handler's failure is shown, never raised into the event loop.
        if (handler) connect(b, &QPushButton::clicked, this, [this, h = handler] { ShowErrors([&] { (this->*h)(); }); });
    }
    buttons->addStretch(1);
    auto* close = new QPushButton("Close", this);
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    // editingFinished comes on Return and on loss of focus, which can also happen when a refresh
    // disables the focused edit; the flag filters that case out.
    connect(FStartEdit, &QLineEdit::editingFinished, this, [this] { if (!FRefreshing) StartEditExit(); });
    connect(FStopEdit, &QLineEdit::editingFinished, this, [this] { if (!FRefreshing) StopEditExit(); });
    connect(FFileEdit, &QLineEdit::editingFinished, this, [this] { if (!FRefreshing) FileEditExit(); });
    // Filling the table moves the current cell too. Without the flag the edits would be reloaded
    // halfway through, and text not yet committed would be lost.
    connect(FGrid, &QTableWidget::currentCellChanged, this, [this] { if (!FRefreshing) RefreshEdits(); });
    resize(900, 420);
}

// The caption must match exactly; the result is null when no button has it.
QPushButton* TSectionSelectionForm::Button(const QString& Caption) const {
    for (QPushButton* b : findChildren<QPushButton*>())
        if (b->text() == Caption) return b;
    return nullptr;
}

void TSectionSelectionForm::BeginEditing(const std::string& aWorkPath, TCustomChart* OverviewChart) {
    if (OverviewChart) OverviewChart->CancelMouse = true;
    FWorkPath = aWorkPath;
    // The bands come before the refreshes, which show what the list holds at that moment.
    if (OverviewChart) UpdateSectionsFromColorBands(*OverviewChart, FSections);
    RefreshTable();
    RefreshEdits();
}

void TSectionSelectionForm::EndEditing(TCustomChart* OverviewChart) {
    if (OverviewChart) UpdateColorBands(*OverviewChart, FSections);
}

void TSectionSelectionForm::Execute(const std::string& aWorkPath, TCustomChart* OverviewChart) {
    BeginEditing(aWorkPath, OverviewChart);
    // Subtracting half the dialog's size centres it on the parent: with the parent's centre at
    // (600, 400) and a dialog of 900 by 420, it goes to (151, 191).
    if (parentWidget()) move(parentWidget()->geometry().center() - rect().center());
    // This blocks until done() has committed the pending edits, so the bands rebuilt next include
    // them.
    exec();
    EndEditing(OverviewChart);
}

// Rows and list indexes are the same. The blank row shown for an empty list lies outside the range
// and gives -1.
int TSectionSelectionForm::SelectedSection() const {
    const int row = FGrid->currentRow();
    return row >= 0 && row < FSections.Count() ? row : -1;
}

void TSectionSelectionForm::RefreshTable() {
    FRefreshing = true;
    // Read before the row count changes, because removing rows can move the current one.
    const int keep = FGrid->currentRow();
    // An empty list still keeps one blank row.
    const int rows = std::max(FSections.Count(), 1);
    FGrid->setRowCount(rows);
    const auto set = [this](int Row, int Column, const std::string& Value) {
        auto* item = FGrid->item(Row, Column);
        if (!item) FGrid->setItem(Row, Column, item = new QTableWidgetItem());
        item->setText(Text(Value));
    };
    if (FSections.Count() == 0) {
        for (int c = 0; c < 5; ++c) set(0, c, "");
        FGrid->setCurrentCell(0, 0);
    }
    for (int i = 0; i < FSections.Count(); ++i) {
        // Start may lie after Stop, as typed times are stored unordered; the duration is therefore
        // the absolute distance. Start 10000 and Stop 5000 show 00:05:000.
        const TSectionDescriptor& s = FSections.Items(i);
        set(i, 0, std::to_string(i));
        set(i, 1, SectionTimeToText(s.Start));
        set(i, 2, SectionTimeToText(s.Stop));
        set(i, 3, SectionTimeToText(std::abs(s.Stop - s.Start)));
        set(i, 4, s.Filename);
    }
    // The selection stays on the row number, not on the section. After the last of four sections
    // is deleted, keep is 3 and rows is 3, so row 0 is selected.
    if (FSections.Count() > 0) FGrid->setCurrentCell(keep >= 0 && keep < rows ? keep : 0, 0);
    // The flag is a plain bool, not a counter: a refresh called inside another guarded stretch
    // would end that guard early.
    FRefreshing = false;
}

// Overwrites whatever the edits hold with the stored values, so text worth keeping has to be
// committed first.
void TSectionSelectionForm::RefreshEdits() {
    FRefreshing = true;
    const int i = SelectedSection();
    const bool have = i >= 0;
    for (QLineEdit* e : {FStartEdit, FStopEdit, FFileEdit}) e->setEnabled(have);
    if (have) {
        const TSectionDescriptor& s = FSections.Items(i);
        FStartEdit->setText(Text(SectionTimeToText(s.Start)));
        FStopEdit->setText(Text(SectionTimeToText(s.Stop)));
        // Only the name is shown; FileEditExit puts the work folder in front again.
        FFileEdit->setText(Text(FileNamePart(s.Filename)));
    } else {
        for (QLineEdit* e : {FStartEdit, FStopEdit, FFileEdit}) e->clear();
    }
    FRefreshing = false;
}

// Parses one time edit into the selected section. Text that does not parse changes nothing in the
// list and is replaced by the stored time after the message.
void TSectionSelectionForm::TimeEditExit(bool IsStart) {
    QLineEdit* edit = IsStart ? FStartEdit : FStopEdit;
    const std::string text = edit->text().toStdString();
    double ms = 0;
    if (!TextToSectionTime(text, ms)) {
        UserPrompts().ShowMessage("Unable to convert text " + text +
                                  " to time stamp. The text must be in format: minutes:seconds:miliseconds !");
        RefreshEdits();
    } else if (const int i = SelectedSection(); i >= 0) {
        (IsStart ? FSections.Items(i).Start : FSections.Items(i).Stop) = ms;
        // Only this edit is shown anew: the others may hold text not yet committed.
        FRefreshing = true;
        // Writes the time back in its normal form: "0:90:0" is accepted as 90000 ms and reads
        // "01:30:000" afterwards.
        edit->setText(Text(SectionTimeToText(ms)));
        FRefreshing = false;
    }
    RefreshTable();
}

void TSectionSelectionForm::FileEditExit() {
    // Plain joining, so the work path has to bring its own final "/": "rec/" and "a.wav" store
    // "rec/a.wav".
    if (const int i = SelectedSection(); i >= 0) FSections.Items(i).Filename = FWorkPath + FFileEdit->text().toStdString();
    RefreshTable();
}

void TSectionSelectionForm::CommitEdits(bool WithFileName) {
    // Edits of a list without sections hold nothing to commit.
    if (SelectedSection() < 0) return;
    // The edits belong to the selected row, so this must run before the list is reordered or the
    // selection moves. The button handlers leave the file name out; closing the window includes
    // it.
    StartEditExit();
    StopEditExit();
    if (WithFileName) FileEditExit();
}

void TSectionSelectionForm::AddClick() {
    CommitEdits(false);
    TSectionDescriptor s;
    if (FSections.Count() == 0) {
        s.Start = 5000;
        s.Stop = 10000;
    } else {
        // The new section starts 5 s after the end of the last one in list order and lasts 5 s: a
        // last Stop of 10000 gives 15000 to 20000.
        s.Start = FSections.Items(FSections.Count() - 1).Stop + 5000;
        s.Stop = s.Start + 5000;
    }
    // The count is taken before the section is added, so the first one is numbered 0.
    s.Filename = FWorkPath + FDefaultFilename + "_" + std::to_string(FSections.Count()) + ".wav";
    FSections.Add() = s;
    RefreshTable();
    RefreshEdits();
}

void TSectionSelectionForm::DeleteClick() {
    if (FSections.Count() == 0) return;
    CommitEdits(false);
    if (const int i = SelectedSection(); i >= 0) FSections.Delete(i);
    RefreshTable();
    RefreshEdits();
}

void TSectionSelectionForm::SortClick() {
    // After sorting, the same row may hold another section, and the pending text would land in the
    // wrong one.
    CommitEdits(false);
    FSections.Sort();
    RefreshTable();
    RefreshEdits();
}

void TSectionSelectionForm::OffsetClick() {
    // Conversion comes before the loop, so if it throws, no section has moved. An answer of 1.5
    // shifts all by 1500 ms; a negative one shifts them earlier.
    const double offset = StrToDouble(InputBox("Offset", "Time in seconds:", "0.0")) * 1000;
    for (int i = 0; i < FSections.Count(); ++i) {
        FSections.Items(i).Start += offset;
        FSections.Items(i).Stop += offset;
    }
    RefreshTable();
    RefreshEdits();
}

void TSectionSelectionForm::FileNamesClick() {
    std::string answer = FDefaultFilename;
    // Cancelling leaves both the default name and the sections as they were.
    if (!UserPrompts().InputQuery("Specify indexed file name: ", "Name:", answer)) return;
    FDefaultFilename = answer;
    // Every section is renamed, numbered by its place in the list: "take" in "rec/" gives
    // "rec/take_0.wav", then "rec/take_1.wav".
    for (int i = 0; i < FSections.Count(); ++i)
        FSections.Items(i).Filename = FWorkPath + IndexedName(answer, "_" + std::to_string(i) + ".wav");
    RefreshTable();
    RefreshEdits();
}

void TSectionSelectionForm::SaveConfigClick() {
    TFileChoice choice;
    choice.Filter = SectionFileFilter;
    choice.FileName = FWorkPath + FDefaultFilename + ".section";
    if (UserPrompts().ChooseSaveFile(choice)) FSections.SaveToFile(choice.FileName);
}

void TSectionSelectionForm::LoadConfigClick() {
    TFileChoice choice;
    choice.Filter = SectionFileFilter;
    choice.FileName = FWorkPath;
    if (!UserPrompts().ChooseOpenFile(choice)) return;
    // Loading replaces the whole list rather than adding to it.
    FSections.LoadFromFile(choice.FileName);
    RefreshTable();
    RefreshEdits();
}

void TSectionSelectionForm::done(int Result) {
    // Accepting and rejecting both pass through here, so Escape keeps pending edits too.
    // ShowErrors holds back a failure, so the window still closes.
    ShowErrors([this] { CommitEdits(true); });
    QDialog::done(Result);
}

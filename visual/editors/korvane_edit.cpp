/*
 * Shows a vector's values as a working matrix in a grid and lets a menu change them. ViewValues
 * creates the form, OpenVector copies the vector into the matrix, and ShowValues applies the
 * stored settings, fills the chart menu and opens the window. Menu commands work on that matrix,
 * and those that change it pass through ValuesChanged, so that the grid and the enabled actions
 * follow. Closing ends in done, which may copy the matrix back to the vector and then stores the
 * settings. The vector itself is written nowhere else.
 */
#include "visual/editors/korvane_edit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSettings>
#include <QVBoxLayout>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "numeric/core/controller.h"
#include "numeric/core/errors.h"
#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"
#include "platform/exceptions.h"
#include "platform/integer_text.h"
#include "platform/settings_path.h"
#include "platform/string_list.h"
#include "platform/user_prompts.h"
#include "visual/editors/korvane_grid.h"
#include "visual/editors/rix_edit_tee_items.h"

namespace {

constexpr const char* KorvaneKey = "\\Software\\Ostrel Research\\Korvane";
// The order of the pairs is the 1-based FilterIndex that the switches in Load and Save test.
// LoadFilter has text third, handled by the default case in Load; SaveFilter has Matrix Market
// fourth, handled by the default case in Save. A new pair needs its own case before the default.
constexpr const char* LoadFilter = "Rix files (*.rix)|*.RIX|Vec files (*.vec)|*.VEC|text file (*.txt)|*.TXT";
constexpr const char* SaveFilter =
    "Rix files (*.rix)|*.RIX|Vec files (*.vec)|*.VEC|text file (*.txt)|*.TXT|Matrix market files (*.mtx)|*.mtx";
// These two numbers are stored in the settings as FormStyle and FormPosition, so changing them
// would make settings already written read differently.
constexpr int StayOnTopStyle = 3;
constexpr int CentredPosition = 4;

std::unique_ptr<QSettings> EditorSettings() {
    return OpenSettings(ParseRegistryKey(KorvaneKey), QStringLiteral("KorvaneEditor"));
}

// Gives "/data" for "/data/a.rix" and an empty string for a bare "a.rix"; PrepareChoice then
// proposes no folder.
std::string FolderOf(const std::string& FileName) {
    return std::filesystem::path(FileName).parent_path().string();
}

// The file's lines, without their line ends.
void ReadLines(const std::string& FileName, TStringList& Lines) {
    std::ifstream in(FileName, std::ios::binary);
    if (!in) throw EFOpenError("Cannot open file \"" + FileName + "\"");
    std::ostringstream text;
    // For an empty file this insertion sets the fail bit of text, which does no harm here: str()
    // is then empty and Lines receives an empty text.
    text << in.rdbuf();
    Lines.SetText(text.str());
}

// Opening truncates, so the former content is gone before the first byte is written. Binary mode
// keeps the line ends exactly as Text has them.
void WriteText(const std::string& FileName, const std::string& Text) {
    std::ofstream out(FileName, std::ios::binary | std::ios::trunc);
    if (!out) throw EFCreateError("Cannot create file \"" + FileName + "\"");
    out << Text;
    if (!out) throw EWriteError(platform_messages::WriteError);
}

}  // namespace

TKorvaneEditForm::TKorvaneEditForm(QWidget* Parent) : QDialog(Parent), FWorkRix(std::make_unique<TRix>()) {
    setWindowTitle(QStringLiteral("View values"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    // The layout has to exist before BuildMenus, which hangs the menu bar on it through layout().
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    FGrid = new TKorvaneGrid(this);
    FGrid->SetEditable(false);
    FGrid->SetSplitComplexNumbers(false);
    FGrid->SetDatasource(FWorkRix.get());
    BuildMenus();
    layout->addWidget(FGrid);
    // Connected only after BuildMenus, because UpdateActions uses the action pointers that
    // BuildMenus fills in. With the form as context object, both connections end when it is
    // destroyed, which matters for the clipboard since it outlives the form.
    connect(FGrid->model(), &QAbstractItemModel::dataChanged, this, [this] { UpdateActions(); });
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] { UpdateActions(); });
}

TKorvaneEditForm::~TKorvaneEditForm() {
    // The grid goes with the form's children, after the working matrix it shows: unbind it.
    FGrid->SetDatasource(nullptr);
}

// Passing null for Command leaves the action unconnected, for callers whose handler needs an
// argument, a check state or a direct call. Commands given here run inside ShowErrors, so they may
// report bad input by throwing.
QAction* TKorvaneEditForm::AddCommand(QMenu* Menu, const QString& Caption, const QKeySequence& Shortcut,
                                      void (TKorvaneEditForm::*Command)()) {
    QAction* action = Menu->addAction(Caption);
    if (!Shortcut.isEmpty()) action->setShortcut(Shortcut);
    if (Command) connect(action, &QAction::triggered, this, [this, Command] { ShowErrors([&] { (this->*Command)(); }); });
    return action;
}

void TKorvaneEditForm::BuildMenus() {
    auto* bar = new QMenuBar(this);
    layout()->setMenuBar(bar);

    QMenu* file = bar->addMenu(QStringLiteral("File"));
    AddCommand(file, QStringLiteral("Load"), QKeySequence(Qt::CTRL | Qt::Key_O), &TKorvaneEditForm::Load);
    AddCommand(file, QStringLiteral("Save"), {}, &TKorvaneEditForm::Save);
    QAction* close = AddCommand(file, QStringLiteral("Close"), QKeySequence(Qt::CTRL | Qt::Key_X), nullptr);
    // QDialog turns close() into reject() and so into done(), so this entry writes back and stores
    // settings just as the window's own close button does.
    connect(close, &QAction::triggered, this, [this] { this->close(); });

    QMenu* edit = bar->addMenu(QStringLiteral("Edit"));
    AddCommand(edit, QStringLiteral("Copy"), QKeySequence(Qt::CTRL | Qt::Key_C), &TKorvaneEditForm::CopyValues);
    FCopyAsRealAction = AddCommand(edit, QStringLiteral("Copy as real"), {}, &TKorvaneEditForm::CopyAsReal);
    FPasteAction = AddCommand(edit, QStringLiteral("Paste"), QKeySequence(Qt::CTRL | Qt::Key_V), nullptr);
    connect(FPasteAction, &QAction::triggered, this, [this] { ShowErrors([this] { Paste(false); }); });
    FPasteComplexAction = AddCommand(edit, QStringLiteral("Paste as complex"), {}, nullptr);
    connect(FPasteComplexAction, &QAction::triggered, this, [this] { ShowErrors([this] { Paste(true); }); });
    AddCommand(edit, QStringLiteral("Size"), QKeySequence(Qt::CTRL | Qt::Key_S), &TKorvaneEditForm::SizeValues);
    AddCommand(edit, QStringLiteral("Initialize to zero"), QKeySequence(Qt::CTRL | Qt::Key_I),
               &TKorvaneEditForm::InitializeToZero);
    QMenu* operations = edit->addMenu(QStringLiteral("Operations"));
    FRealPartAction = AddCommand(operations, QStringLiteral("Real part"), {}, &TKorvaneEditForm::RealPart);
    FImagPartAction = AddCommand(operations, QStringLiteral("Imag part"), {}, &TKorvaneEditForm::ImagPart);
    FTranspAction = AddCommand(operations, QStringLiteral("Transp"), {}, &TKorvaneEditForm::Transp);
    FAdjungAction = AddCommand(operations, QStringLiteral("Adjung"), {}, &TKorvaneEditForm::Adjung);
    FMagAction = AddCommand(operations, QStringLiteral("Mag"), {}, &TKorvaneEditForm::Mag);

    QMenu* options = bar->addMenu(QStringLiteral("Options"));
    FEditableAction = AddCommand(options, QStringLiteral("Editable"), QKeySequence(Qt::CTRL | Qt::Key_E), nullptr);
    FEditableAction->setCheckable(true);
    // Check marks drive the grid through toggled, so setChecked from ShowValues or ReadSettings
    // has the same effect as a click. toggled fires only when the state changes; this relies on
    // the action and the grid starting out alike, which the constructor sets up for editing and
    // splitting.
    connect(FEditableAction, &QAction::toggled, this, [this](bool On) { FGrid->SetEditable(On); });
    AddCommand(options, QStringLiteral("Column width"), QKeySequence(Qt::CTRL | Qt::Key_W),
               &TKorvaneEditForm::AskColumnWidth);
    FDelimiterAction = AddCommand(options, QStringLiteral("Delimiter = #9"), {}, &TKorvaneEditForm::AskDelimiter);
    AddCommand(options, QStringLiteral("String format"), {}, &TKorvaneEditForm::AskStringFormat);
    FScientificAction = AddCommand(options, QStringLiteral("Use scientific format"), {}, nullptr);
    FScientificAction->setCheckable(true);
    connect(FScientificAction, &QAction::toggled, this, [this](bool On) { FGrid->SetScientific(On); });
    FSplitAction = AddCommand(options, QStringLiteral("Split complex numbers"), {}, nullptr);
    FSplitAction->setCheckable(true);
    connect(FSplitAction, &QAction::toggled, this, [this](bool On) { FGrid->SetSplitComplexNumbers(On); });

    FChartMenu = bar->addMenu(QStringLiteral("Chart"));
    // These are the menus with entries whose enabled state UpdateActions computes, so it runs
    // again just before they open.
    for (QMenu* m : {edit, operations, FChartMenu}) connect(m, &QMenu::aboutToShow, this, [this] { UpdateActions(); });
}

// Needs the actions made by BuildMenus. Taking parts or magnitudes makes sense only for complex
// values, and pasting only with text on the clipboard. Transposing is barred for a vector, whose
// values are kept as one column.
void TKorvaneEditForm::UpdateActions() {
    const bool complex = FWorkRix->IsComplex();
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const bool text = clipboard && !clipboard->text().isEmpty();
    FCopyAsRealAction->setEnabled(complex);
    FPasteAction->setEnabled(text);
    FPasteComplexAction->setEnabled(text);
    FRealPartAction->setEnabled(complex);
    FImagPartAction->setEnabled(complex);
    FMagAction->setEnabled(complex);
    FTranspAction->setEnabled(!FShowVec);
    FAdjungAction->setEnabled(!FShowVec);
    const TRixEditTeeItems* items = TRixEditTeeItems::Instance();
    const QList<QAction*> chart = FChartMenu->actions();
    // Action i belongs to registered item i, because ShowValues adds them in that order. The loop
    // stops at the shorter of the two, so items registered after the menu was filled are passed
    // over.
    for (int i = 0; i < chart.size() && items && i < items->Count(); ++i) {
        const TRixEditTeeItem& item = items->Items(i);
        bool enabled = true;
        if (item.OnUpdate) {
            const TRixEditContext context{*FWorkRix, FShowVec, windowTitle().toStdString(), this};
            // enabled keeps its starting value of true when OnUpdate throws, as the assignment is
            // then not reached.
            ShowErrors([&] { enabled = item.OnUpdate(context); });
        }
        chart[i]->setEnabled(enabled);
    }
}

// Call this after any change to the working matrix. The pointer handed to the grid is the same as
// before, but the matrix behind it may have another size or have turned from complex to real.
void TKorvaneEditForm::ValuesChanged() {
    FGrid->SetDatasource(FWorkRix.get());
    UpdateActions();
}

void TKorvaneEditForm::TakeValues(const TRix& Loaded) {
    FWorkRix->Copy(Loaded);
}

// The vector's length becomes the row count: 5 values give a 5 by 1 matrix, complex if the vector
// is. An empty vector has nothing to copy, so that step is skipped. Vec must outlive a modal form,
// since done writes through lVec; a modeless form does not touch it again after this call.
void TKorvaneEditForm::OpenVector(TVec& Vec) {
    FShowVec = true;
    lVec = &Vec;
    FWorkRix->Size(Vec.Length(), 1, Vec.IsComplex());
    if (Vec.Length() > 0) FWorkRix->Copy(Vec, 0, 0, Vec.Length());
    FWorkRix->SetCaption(Vec.Caption());
}

void TKorvaneEditForm::ShowValues(const std::string& Caption, bool Modal, bool Editable, bool StayOnTop) {
    FModal = Modal;
    FGrid->SetEditable(Editable);
    FEditableAction->setChecked(Editable);
    // Settings come before StayOnTop, so the argument can add the flag but a false one does not
    // remove a stored one. Both precede showing the window, because Qt hides a visible window when
    // its flags change.
    ReadSettings();
    if (StayOnTop) setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // The title is the first of these that is not empty: the caller's caption, the matrix's own
    // caption, a general text.
    if (!Caption.empty()) setWindowTitle(QString::fromStdString(Caption));
    else if (!FWorkRix->Caption().empty()) setWindowTitle(QString::fromStdString(FWorkRix->Caption()));
    else setWindowTitle(FShowVec ? QStringLiteral("Vector values") : QStringLiteral("Matrix values"));

    FGrid->CalcDimensions();
    FGrid->Repaint();
    // The chart commands registered now.
    FChartMenu->clear();
    if (const TRixEditTeeItems* items = TRixEditTeeItems::Instance()) {
        for (int i = 0; i < items->Count(); ++i) {
            // The action keeps a pointer to the registered item, not a copy, so the item must stay
            // in place while this menu is in use. The context is built at the click and so carries
            // the title and matrix of that moment.
            const TRixEditTeeItem* item = &items->Items(i);
            QAction* action = FChartMenu->addAction(QString::fromStdString(item->Caption));
            connect(action, &QAction::triggered, this, [this, item] {
                if (!item->OnExecute) return;
                const TRixEditContext context{*FWorkRix, FShowVec, windowTitle().toStdString(), this};
                ShowErrors([&] { item->OnExecute(context); });
            });
        }
    }
    FChartMenu->menuAction()->setVisible(!FChartMenu->actions().isEmpty());
    UpdateActions();
    // This must stay the last step: with WA_DeleteOnClose set, exec() deletes the form before it
    // returns, so no member may be touched afterwards.
    if (Modal) exec();
    else show();
}

void TKorvaneEditForm::ReadSettings() {
    const auto settings = EditorSettings();
    // The whole screen, as its width and height: the default size is half of each.
    const QRect screen =
        QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect(0, 0, 1024, 768);
    if (settings->value(QStringLiteral("FormStyle"), 0).toInt() == StayOnTopStyle)
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // Kept as read and written back unchanged by WriteSettings. While it is 4 the window is
    // centred and the stored FormLeft and FormTop are not used.
    FFormPosition = settings->value(QStringLiteral("FormPosition"), CentredPosition).toInt();
    const int width = settings->value(QStringLiteral("Width"), screen.width() / 2).toInt();
    const int height = settings->value(QStringLiteral("Height"), screen.height() / 2).toInt();
    resize(width, height);
    if (FFormPosition == CentredPosition) {
        // On a 1024 by 768 screen the default size is 512 by 384. QRect::center() gives (511,
        // 383), so the window's corner goes to (255, 191).
        move(screen.center() - QPoint(width / 2, height / 2));
    } else {
        move(settings->value(QStringLiteral("FormLeft"), x()).toInt(), settings->value(QStringLiteral("FormTop"), y()).toInt());
    }
    FSplitAction->setChecked(settings->value(QStringLiteral("SplitCplx"), false).toBool());
    FDelimiter = settings->value(QStringLiteral("Delimiter"), QStringLiteral("\t")).toString().toStdString();
    FScientificAction->setChecked(settings->value(QStringLiteral("Scientific"), false).toBool());
    FGrid->SetStringFormat(settings->value(QStringLiteral("StringFormat"), QStringLiteral("0.0000")).toString().toStdString());
    FColumnWidth = settings->value(QStringLiteral("ColumnWidth"), 0).toInt();
    FGrid->SetColumnWidth(FColumnWidth);
    LastSaveDir = settings->value(QStringLiteral("LastSaveDir")).toString().toStdString();
    LastOpenDir = settings->value(QStringLiteral("LastOpenDir")).toString().toStdString();
}

void TKorvaneEditForm::WriteSettings() {
    const auto settings = EditorSettings();
    // Stores the flag as it stands at closing, whether it came from the settings or from the
    // StayOnTop argument; later editors therefore open on top as well.
    settings->setValue(QStringLiteral("FormStyle"), windowFlags().testFlag(Qt::WindowStaysOnTopHint) ? StayOnTopStyle : 0);
    settings->setValue(QStringLiteral("FormLeft"), x());
    settings->setValue(QStringLiteral("FormTop"), y());
    settings->setValue(QStringLiteral("FormPosition"), FFormPosition);
    settings->setValue(QStringLiteral("Delimiter"), QString::fromStdString(FDelimiter));
    settings->setValue(QStringLiteral("StringFormat"), QString::fromStdString(FGrid->StringFormat()));
    settings->setValue(QStringLiteral("ColumnWidth"), FColumnWidth);
    settings->setValue(QStringLiteral("SplitCplx"), FSplitAction->isChecked());
    settings->setValue(QStringLiteral("Scientific"), FScientificAction->isChecked());
    settings->setValue(QStringLiteral("LastSaveDir"), QString::fromStdString(LastSaveDir));
    settings->setValue(QStringLiteral("LastOpenDir"), QString::fromStdString(LastOpenDir));
    settings->setValue(QStringLiteral("Width"), width());
    settings->setValue(QStringLiteral("Height"), height());
}

// FClosed lets the closing work run once, even if done is called again. An open cell edit is ended
// first, before the matrix is copied. Editable() is asked at closing time, so the Editable menu
// entry, not just the argument to ShowValues, decides whether a modal editor writes back. The
// settings have their own ShowErrors, so that an error in the copy does not keep them from being
// stored.
void TKorvaneEditForm::done(int Result) {
    if (!FClosed) {
        FClosed = true;
        FGrid->StopEditing(false);
        ShowErrors([this] {
            if (FModal && FGrid->Editable() && lVec) lVec->Copy(*FWorkRix);
        });
        ShowErrors([this] { WriteSettings(); });
    }
    QDialog::done(Result);
}

void TKorvaneEditForm::PrepareChoice(TFileChoice& Choice, const std::string& Folder) const {
    // A vector's editor starts with the vector files.
    Choice.FilterIndex = FShowVec ? 2 : 1;
    Choice.DefaultExt = FShowVec ? "vec" : "";
    // The trailing slash makes the proposed name a folder without a file name.
    Choice.FileName = Folder.empty() ? std::string() : Folder + "/";
}

void TKorvaneEditForm::Load() {
    TFileChoice choice;
    choice.Title = "Open";
    choice.Filter = LoadFilter;
    PrepareChoice(choice, LastOpenDir);
    const bool chosen = UserPrompts().ChooseOpenFile(choice);
    // The grid is refreshed also when nothing was chosen or the read failed.
    struct TRefresh {
        TKorvaneEditForm* Form;
        ~TRefresh() { Form->ValuesChanged(); }
    } refresh{this};
    if (!chosen) return;
    // Remembered before reading, so the folder is kept even if the file turns out to be
    // unreadable.
    LastOpenDir = FolderOf(choice.FileName);
    // The file is read into this local matrix; an exception leaves the function before TakeValues,
    // and the working values stay as they were.
    TRix loaded;
    switch (choice.FilterIndex) {
        case 1: loaded.LoadFromFile(choice.FileName); break;
        case 2: {
            TVec* v = nullptr;
            CreateIt(v);
            TFreeItGuard guard(v);
            v->LoadFromFile(choice.FileName);
            // An empty vector file gives an empty matrix that still takes over whether the vector
            // is complex.
            if (v->Length() > 0) loaded.CopyVec(*v, v->Length());
            else loaded.Size(0, 0, v->IsComplex());
            break;
        }
        default: {
            TStringList lines;
            ReadLines(choice.FileName, lines);
            loaded.StringsToValues(lines, FDelimiter);
            break;
        }
    }
    TakeValues(loaded);
}

// Shared by text saving and both copy commands. It uses the same FDelimiter as Paste and text
// loading, so text written here must be read back under the same delimiter.
std::string TKorvaneEditForm::ValuesText(const TRix& Values) const {
    TStringList lines;
    Values.ValuesToStrings(lines, FDelimiter, "", "");
    return lines.Text();
}

void TKorvaneEditForm::Save() {
    TFileChoice choice;
    choice.Title = "Save";
    choice.Filter = SaveFilter;
    PrepareChoice(choice, LastSaveDir);
    if (!UserPrompts().ChooseSaveFile(choice)) return;
    LastSaveDir = FolderOf(choice.FileName);
    switch (choice.FilterIndex) {
        case 1: FWorkRix->SaveToFile(choice.FileName, false); break;
        case 2: {
            TVec* v = nullptr;
            CreateIt(v);
            TFreeItGuard guard(v);
            // Copies the whole working matrix into a temporary vector, so a matrix with several
            // columns can be saved as a vector file too. The guard releases the vector also when
            // saving throws.
            v->Copy(*FWorkRix);
            v->SaveToFile(choice.FileName, false);
            break;
        }
        case 3: WriteText(choice.FileName, ValuesText(*FWorkRix)); break;
        default: FWorkRix->SaveToMatrixMarketFile(choice.FileName); break;
    }
}

void TKorvaneEditForm::CopyValues() {
    QGuiApplication::clipboard()->setText(QString::fromStdString(ValuesText(*FWorkRix)));
}

void TKorvaneEditForm::CopyAsReal() {
    if (!FWorkRix->IsComplex()) return;
    TRix real;
    // The complex part is dropped from a copy, so the working matrix stays complex.
    real.Copy(*FWorkRix);
    real.SetComplex(false);
    QGuiApplication::clipboard()->setText(QString::fromStdString(ValuesText(real)));
}

void TKorvaneEditForm::Paste(bool AsComplex) {
    const QString text = QGuiApplication::clipboard()->text();
    if (text.isEmpty()) return;
    TRix pasted;
    pasted.TextToValues(text.toStdString(), FDelimiter);
    // Set after parsing, so that text holding only real numbers also ends up as a complex matrix.
    if (AsComplex) pasted.SetComplex(true);
    TakeValues(pasted);
    ValuesChanged();
}

void TKorvaneEditForm::SizeValues() {
    const auto ask = [](const char* Title, const char* Prompt, int Current) {
        // StrToInt throws on text that is not a number. As both sizes are asked for before
        // anything is changed, a bad answer to the second question also leaves the matrix alone.
        const int n = StrToInt(InputBox(Title, Prompt, std::to_string(Current)));
        return n;
    };
    int rows = 0, cols = 1;
    if (FShowVec) {
        rows = ask("New vector length", "Length:", FWorkRix->Rows());
    } else {
        rows = ask("New number of rows", "Rows:", FWorkRix->Rows());
        cols = ask("New number of cols", "Cols:", FWorkRix->Cols());
    }
    // A size of nothing is refused here: the matrix would silently become empty.
    if (rows <= 0) throw EKorvaneRangeError("Rix.Resize: Row <= 0");
    if (cols <= 0) throw EKorvaneRangeError("Rix.Resize: Col <= 0");
    // An empty matrix has no values to carry over, so it is allocated afresh, keeping its real or
    // complex kind, and zeroed to give the new elements a defined value.
    if (FWorkRix->Rows() == 0 || FWorkRix->Cols() == 0) FWorkRix->Size(rows, cols, FWorkRix->IsComplex()).SetZero();
    else FWorkRix->Resize(rows, cols);
    ValuesChanged();
}

void TKorvaneEditForm::InitializeToZero() {
    FWorkRix->SetZero();
    ValuesChanged();
}

// Part writes into a separate temporary matrix because its source is the working matrix itself,
// which is replaced only once the result is complete. Does nothing for real values, which covers
// direct calls that bypass the disabled menu entries.
void TKorvaneEditForm::ReplaceByPart(void (*Part)(TRix& Dst, const TRix& Src)) {
    if (!FWorkRix->IsComplex()) return;
    TRix* part = nullptr;
    CreateIt(part);
    TFreeItGuard guard(part);
    Part(*part, *FWorkRix);
    FWorkRix->Copy(*part);
    ValuesChanged();
}

void TKorvaneEditForm::RealPart() {
    ReplaceByPart([](TRix& Dst, const TRix& Src) { Dst.RealPart(Src); });
}

void TKorvaneEditForm::ImagPart() {
    ReplaceByPart([](TRix& Dst, const TRix& Src) { Dst.ImagPart(Src); });
}

void TKorvaneEditForm::Mag() {
    ReplaceByPart([](TRix& Dst, const TRix& Src) { Dst.Mag(Src); });
}

void TKorvaneEditForm::Transp() {
    // Transposing would turn the vector's single column into a row. The menu disables this too,
    // but the method is public.
    if (FShowVec) return;
    FWorkRix->Transp();
    ValuesChanged();
}

void TKorvaneEditForm::Adjung() {
    if (FShowVec) return;
    FWorkRix->Adjung();
    ValuesChanged();
}

void TKorvaneEditForm::AskColumnWidth() {
    const int width = StrToInt(
        InputBox("Column width selection", "New column width:", std::to_string(FGrid->ColumnWidth())));
    // The width asked for is kept here as well, because WriteSettings stores this field and not
    // the grid's width. A non-number throws above, before either is changed.
    FColumnWidth = width;
    FGrid->SetColumnWidth(width);
}

void TKorvaneEditForm::AskStringFormat() {
    FGrid->SetStringFormat(InputBox("String format selection", "New string format:", FGrid->StringFormat()));
}

// Takes either the delimiter itself or a character code after '#'. An answer of ";" is used as it
// stands, while "#9" means the tab. The proposed answer is "#9" whatever delimiter is in use.
void TKorvaneEditForm::AskDelimiter() {
    const std::string answer = InputBox("Set new delimiter", "Delimiter:", "#9");
    const auto reset = [this] {
        FDelimiterAction->setText(QStringLiteral("Delimiter = #9"));
        FDelimiter = "\t";
    };
    const size_t hash = answer.find('#');
    if (answer.empty()) {
        reset();  // an empty delimiter would split nothing
    } else if (hash == std::string::npos) {
        FDelimiterAction->setText(QStringLiteral("Delimiter = ") + QString::fromStdString(answer));
        FDelimiter = answer;
    } else {
        try {
            // Only the text after the first '#' counts, and the code is wrapped into 0 to 255:
            // "#44" gives 44, "#300" gives 300 - 256 = 44, and "#-1" gives 255. Adding 256 before
            // the second remainder is needed because % keeps the sign of a negative number in C++.
            // Text that is no number falls back to the tab.
            const int code = ((StrToInt(answer.substr(hash + 1)) % 256) + 256) % 256;
            FDelimiterAction->setText(QStringLiteral("Delimiter = ") + QString::fromStdString(answer));
            FDelimiter = std::string(1, static_cast<char>(code));
        } catch (const EConvertError&) {
            reset();
        }
    }
}

// OpenVector has to come before ShowValues, which uses the matrix's caption and whether a vector
// is shown. In the modal case the form has already deleted itself when ShowValues returns, hence
// the null answer.
TKorvaneEditForm* ViewValues(TVec& Vec, const std::string& Caption, bool Modal, bool Editable, bool StayOnTop) {
    auto* form = new TKorvaneEditForm();
    form->OpenVector(Vec);
    if (Modal) {
        form->ShowValues(Caption, true, Editable, StayOnTop);
        return nullptr;
    }
    form->ShowValues(Caption, false, Editable, StayOnTop);
    return form;
}

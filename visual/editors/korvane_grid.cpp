/*
 * Shows a vector or matrix as a table by formatting elements on demand, and writes typed text
 * straight back into the object. The grid holds the logic and lends it to the model as callbacks;
 * the model mainly shifts indices by one. An edit runs the other way: the view's editor calls
 * setData, which calls CommitCell. The row and column counts come from iVec and iRix, so these are
 * set together with FDatasource before the model is reset. A change of the counts has to reach the
 * view as a reset or as an announced insert or removal.
 */
#include "visual/editors/korvane_grid.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <algorithm>
#include <cstring>
#include <functional>

#include "numeric/math/number_text.h"
#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"
#include "platform/exceptions.h"
#include "platform/user_prompts.h"

namespace {

constexpr int RowNumberWidth = 48;
constexpr int DefaultRowHeight = 16;
constexpr int InfoHeaderHeight = 32;
// The width of a value column while the grid has no parent to measure its texts in.
constexpr int UnparentedColumnWidth = 68;

// Font, made smaller where Lines would not fit into Width pixels: a column of fixed width
// shows every digit of a row number however many it has.
QFont FittingFont(const QFont& Font, const QStringList& Lines, int Width) {
    const QFontMetricsF metrics(Font);
    double widest = 0;
    for (const QString& line : Lines) widest = std::max(widest, metrics.horizontalAdvance(line));
    // A width of zero or less, as before the first layout, leaves the font as it is.
    if (widest <= Width || Width <= 0) return Font;
    QFont smaller = Font;
    // The size shrinks in proportion to the widest line: at 9 points, a line of 60 pixels in a
    // width of 40 gives 9 * 40 / 60 = 6 points. It stops at 1 point.
    smaller.setPointSizeF(std::max(1.0, Font.pointSizeF() * Width / widest));
    return smaller;
}

}  // namespace

// What the model asks of its grid: the grid hands these over when it makes the model.
struct TGridCellSource {
    std::function<int()> RowCount, ColCount;
    // The callbacks take grid coordinates with the column first, while Qt's model functions take
    // the row first.
    std::function<QString(int ACol, int ARow)> Text;
    std::function<Qt::Alignment(int ACol, int ARow)> Alignment;
    std::function<bool()> Editable;
    std::function<bool(int ACol, int ARow, const QString& Text)> Commit;
};

// Model row r, column c is grid cell (c + 1, r + 1); the headers are row 0 and column 0.
class TKorvaneGridModel : public QAbstractTableModel {
public:
    TKorvaneGridModel(TGridCellSource Source, QObject* Parent)
        : QAbstractTableModel(Parent), FSource(std::move(Source)) {}

    int rowCount(const QModelIndex& Parent = {}) const override {
        // RowCount includes the header row and is at least 2, so the model has at least one row
        // even without data. A valid parent has no children, as Qt expects of a flat table.
        return Parent.isValid() ? 0 : FSource.RowCount() - 1;
    }
    int columnCount(const QModelIndex& Parent = {}) const override {
        return Parent.isValid() ? 0 : FSource.ColCount() - 1;
    }
    QVariant data(const QModelIndex& Index, int Role) const override {
        // Both roles give the same text, so an editor opens with what the cell shows.
        if (Role == Qt::DisplayRole || Role == Qt::EditRole) return FSource.Text(Index.column() + 1, Index.row() + 1);
        if (Role == Qt::TextAlignmentRole)
            return QVariant::fromValue(FSource.Alignment(Index.column() + 1, Index.row() + 1));
        return {};
    }
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override {
        // Section 0 is grid column 1 across the top and grid row 1 down the side; the corner (0,
        // 0) belongs to neither header.
        const int col = Orientation == Qt::Horizontal ? Section + 1 : 0;
        const int row = Orientation == Qt::Horizontal ? 0 : Section + 1;
        if (Role == Qt::DisplayRole) return FSource.Text(col, row);
        if (Role == Qt::TextAlignmentRole) return QVariant::fromValue(FSource.Alignment(col, row));
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex& Index) const override {
        Qt::ItemFlags f = QAbstractTableModel::flags(Index);
        // The setting is asked for on each call, so SetEditable takes effect without a model
        // reset.
        if (FSource.Editable()) f |= Qt::ItemIsEditable;
        return f;
    }
    bool setData(const QModelIndex& Index, const QVariant& Value, int Role) override {
        if (Role != Qt::EditRole) return false;
        bool stored = false;
        // Called from the view's editor inside the event loop: errors end here.
        ShowErrors([&] { stored = FSource.Commit(Index.column() + 1, Index.row() + 1, Value.toString()); });
        if (stored) emit dataChanged(Index, Index);
        return stored;
    }
    // After the object or the settings changed.
    void Refresh() {
        beginResetModel();
        endResetModel();
    }
    // Change runs between the announcement and its end; when it raises the model is
    // reset and the error passes on.
    void AppendRows(int First, int Last, const std::function<void()>& Change) {
        // Qt wants the announcement before the count changes. First and Last are model rows, one
        // less than the grid rows, and Change has to add exactly Last - First + 1 of them.
        beginInsertRows({}, First, Last);
        Guarded(Change, [this] { endInsertRows(); });
    }
    void RemoveRow(int Row, const std::function<void()>& Change) {
        beginRemoveRows({}, Row, Row);
        Guarded(Change, [this] { endRemoveRows(); });
    }

private:
    // End runs on both paths, because a begin call without its end would leave the views inside an
    // unfinished change. After an error the announced rows may not match the object, so the reset
    // makes the views read the counts again.
    template <class TEnd>
    void Guarded(const std::function<void()>& Change, TEnd End) {
        try {
            Change();
        } catch (...) {
            End();
            Refresh();
            throw;
        }
        End();
    }

    TGridCellSource FSource;
};

// A header of a fixed extent across (the height of row 0, the width of column 0).
class TGridHeader : public QHeaderView {
public:
    TGridHeader(Qt::Orientation Orientation, int Extent, QWidget* Parent)
        : QHeaderView(Orientation, Parent), FExtent(Extent) {}
    void SetExtent(int Value) {
        // Repaint calls this on each run; an unchanged extent must not cost another layout.
        if (Value == FExtent) return;
        FExtent = Value;
        updateGeometry();
    }
    // The table view reserves the space of its headers by their size hints, so replacing one
    // dimension here fixes the height of the top header or the width of the side header.
    QSize sizeHint() const override {
        QSize s = QHeaderView::sizeHint();
        if (orientation() == Qt::Horizontal) s.setHeight(FExtent);
        else s.setWidth(FExtent);
        return s;
    }

protected:
    void paintSection(QPainter* Painter, const QRect& Rect, int LogicalIndex) const override {
        if (orientation() == Qt::Vertical && model()) {
            const QString text = model()->headerData(LogicalIndex, Qt::Vertical, Qt::DisplayRole).toString();
            // The style keeps a margin on both sides of the text, so the number has to fit into
            // the width less twice that margin.
            const int margin = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
            Painter->setFont(FittingFont(Painter->font(), {text}, Rect.width() - margin));
        }
        QHeaderView::paintSection(Painter, Rect, LogicalIndex);
    }

private:
    int FExtent;
};

// The top-left cell: the size and kind of the data in a black frame.
class TGridInfoCell : public QWidget {
public:
    TGridInfoCell(std::function<QString()> Text, QWidget* Parent) : QWidget(Parent), FText(std::move(Text)) {
        // Mouse events go to what lies beneath, as if this cell were not there.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().button());
        p.setPen(Qt::black);
        // With a pen one pixel wide, drawRect reaches one pixel past the rectangle's width and
        // height; the reduction keeps the right and bottom lines inside the widget.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        p.setPen(palette().color(QPalette::ButtonText));
        const QString text = FText();
        const QRect area = rect().adjusted(2, 0, -2, 0);
        // Measured line by line, because the wider line decides the font size and not the sum of
        // both.
        p.setFont(FittingFont(font(), text.split(QLatin1Char('\n')), area.width()));
        p.drawText(area, Qt::AlignCenter, text);
    }

private:
    std::function<QString()> FText;
};

// The headers are set before setModel, which passes the model on to them. The model, the headers
// and the info cell are children of the grid and are deleted with it. The info cell is made late,
// so updateGeometries may run before it exists.
TCustomKorvaneGrid::TCustomKorvaneGrid(QWidget* AOwner) : QTableView(AOwner) {
    TGridCellSource source;
    source.RowCount = [this] { return RowCount(); };
    source.ColCount = [this] { return ColCount(); };
    source.Text = [this](int c, int r) { return Cells(c, r); };
    source.Alignment = [this](int c, int r) { return CellAlignment(c, r); };
    source.Editable = [this] { return FEditable; };
    source.Commit = [this](int c, int r, const QString& t) { return CommitCell(c, r, t); };
    FModel = new TKorvaneGridModel(std::move(source), this);

    FTopHeader = new TGridHeader(Qt::Horizontal, InfoHeaderHeight, this);
    FSideHeader = new TGridHeader(Qt::Vertical, RowNumberWidth, this);
    setHorizontalHeader(FTopHeader);
    setVerticalHeader(FSideHeader);
    setModel(FModel);
    for (QHeaderView* h : {static_cast<QHeaderView*>(FTopHeader), static_cast<QHeaderView*>(FSideHeader)}) {
        // The style's own minimum section size could be more than the 16 pixels of a row.
        h->setMinimumSectionSize(1);
        h->setSectionResizeMode(QHeaderView::Interactive);
        h->setHighlightSections(false);
    }
    FSideHeader->setDefaultSectionSize(DefaultRowHeight);
    setShowGrid(true);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setCornerButtonEnabled(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    FInfoCell = new TGridInfoCell([this] { return InfoText(); }, this);
    ApplyHeaderHeight();
    CalcDimensions();
}

TCustomKorvaneGrid::~TCustomKorvaneGrid() {
    FDatasource = nullptr;
    iVec = nullptr;
    iRix = nullptr;
}

bool TCustomKorvaneGrid::IsComplex() const { return FDatasource && FDatasource->IsComplex(); }
bool TCustomKorvaneGrid::IsSplit() const { return IsComplex() && FSplitComplexNumbers; }

// With no data source, or one that is neither a matrix nor a vector, both pointers are null and
// the count is 0.
int TCustomKorvaneGrid::DataRows() const {
    if (iRix) return iRix->Rows();
    if (iVec) return iVec->Length();
    return 0;
}

int TCustomKorvaneGrid::ValueColumns() const {
    int cols = 0;
    if (iRix) cols = iRix->Cols();
    else if (iVec) cols = 1;
    // A complex matrix of 3 columns takes 6 value columns when split and 3 otherwise.
    return IsSplit() ? 2 * cols : cols;
}

// The lower limit of 2 keeps one value cell beside the fixed row and column when there is no data:
// 0 rows give max(2, 1) = 2. A vector of 5 elements gives 6.
int TCustomKorvaneGrid::RowCount() const { return std::max(2, DataRows() + 1); }
int TCustomKorvaneGrid::ColCount() const { return std::max(2, ValueColumns() + 1); }

// In a matrix of 4 columns, unsplit cell (3, 2) is element (2 - 1) * 4 + 2 = 6. When split,
// columns 3 and 4 both give k = 1, the two parts of one element. A vector ignores the column. The
// result is not checked against the length here; Cells and CommitCell do that.
int TCustomKorvaneGrid::ElementIndex(int ACol, int ARow) const {
    const int k = IsSplit() ? (ACol - 1) / 2 : ACol - 1;
    return iRix ? (ARow - 1) * iRix->Cols() + k : ARow - 1;
}

// The fixed cells are settled before ElementIndex is asked, since its formula holds only for
// columns and rows from 1 on. Labels count from 0, so the first value row is numbered 0. A cell
// without an element gives an empty text.
QString TCustomKorvaneGrid::Cells(int ACol, int ARow) const {
    if (!FDatasource || FDatasource->Length() == 0) return {};
    if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount()) return {};
    if (ACol == 0 && ARow == 0) return {};
    if (ACol == 0) return QString::number(ARow - 1);
    if (ARow == 0) {
        if (!IsSplit()) return QString::number(ACol - 1);
        // Columns 1 and 2 read 0-Re and 0-Im, columns 3 and 4 read 1-Re and 1-Im.
        return QString::number((ACol - 1) / 2) + (ACol % 2 == 1 ? QStringLiteral("-Re") : QStringLiteral("-Im"));
    }
    const int i = ElementIndex(ACol, ARow);
    if (i < 0 || i >= FDatasource->Length()) return {};
    const std::string format = FScientific ? std::string() : FStringFormat;
    if (!IsComplex()) return QString::fromStdString(SampleToStr((*FDatasource)[i], format));
    const TCplx z = FDatasource->CValues()[i];
    if (IsSplit()) return QString::fromStdString(SampleToStr(ACol % 2 == 1 ? z.Re : z.Im, format));
    if (FScientific) return QString::fromStdString(CplxToStr(z, "", ""));
    // Each part gets a format of two sections. From the default they become 0.####;-0.#### and
    // +0.####i;-0.####i, so the imaginary part carries a sign in both sections and can follow the
    // real part directly.
    return QString::fromStdString(
        CplxToStr(z, FStringFormat + ";-" + FStringFormat, "+" + FStringFormat + "i;-" + FStringFormat + "i"));
}

Qt::Alignment TCustomKorvaneGrid::CellAlignment(int ACol, int ARow) const {
    // Row 0 is tested first, so the corner counts as header. With the info cell shown the header
    // is 32 pixels high, and its labels sit at the bottom, next to the values.
    if (ARow == 0) return Qt::AlignHCenter | (FShowInfo ? Qt::AlignBottom : Qt::AlignVCenter);
    if (ACol == 0) return Qt::AlignRight | Qt::AlignVCenter;
    switch (FTextAlign) {
        case alLeft: return Qt::AlignLeft | Qt::AlignVCenter;
        case alCenter: return Qt::AlignCenter;
        case alRight: break;
    }
    return Qt::AlignRight | Qt::AlignVCenter;
}

// A matrix reports its own dimensions even with 0 rows, while an empty vector leaves 0 x 0.
// Without a data source the kind is Real.
QString TCustomKorvaneGrid::InfoText() const {
    QString size = QStringLiteral("0 x 0");
    if (iRix) size = QString::number(iRix->Rows()) + QStringLiteral(" x ") + QString::number(iRix->Cols());
    else if (iVec && iVec->Length() > 0) size = QString::number(iVec->Length()) + QStringLiteral(" x 1");
    return size + QLatin1Char('\n') + (IsComplex() ? QStringLiteral("Complex") : QStringLiteral("Real"));
}

// 0 stands for no current cell. RemoveRow relies on it: row 0 becomes index -1 there and ends the
// call.
int TCustomKorvaneGrid::Col() const { return currentIndex().isValid() ? currentIndex().column() + 1 : 0; }
int TCustomKorvaneGrid::Row() const { return currentIndex().isValid() ? currentIndex().row() + 1 : 0; }

void TCustomKorvaneGrid::SetCurrentCell(int ACol, int ARow) {
    // Current without selecting it: a selection makes the row header keep two bits per row.
    selectionModel()->setCurrentIndex(FModel->index(ARow - 1, ACol - 1), QItemSelectionModel::NoUpdate);
}

void TCustomKorvaneGrid::SetDatasource(TDenseKorvane* Value) {
    FDatasource = Value;
    // A cast gives null for a null Value and for the type that does not match. Both have to be
    // done before CalcDimensions, whose reset makes the view ask for the counts.
    iVec = dynamic_cast<TVec*>(Value);
    iRix = dynamic_cast<TRix*>(Value);
    CalcDimensions();
    // Set after the reset, which clears the current cell.
    SetCurrentCell(std::min(1, ColCount() - 1), 1);
    Repaint();
}

void TCustomKorvaneGrid::CalcDimensions() {
    // The reset also drops the view's selection and current index, so a caller that needs a
    // current cell sets it afterwards.
    FModel->Refresh();
    FInfoCell->update();
}

int TCustomKorvaneGrid::AutoColumnWidth() const {
    if (!parentWidget()) return UnparentedColumnWidth;
    QString sample = FScientific ? QStringLiteral("-0.000000000000000") : QString::fromStdString(FStringFormat);
    // An unsplit complex cell holds two numbers, so the default format gives the sample
    // +0.####+0.####i.
    if (IsComplex() && !FSplitComplexNumbers) sample = QLatin1Char('+') + sample + QLatin1Char('+') + sample + 'i';
    return fontMetrics().horizontalAdvance(sample) + 4;
}

void TCustomKorvaneGrid::AdjustColWidths(int ColWidth) {
    // The default size serves columns that a later model reset creates; the loop sets those
    // already there.
    FTopHeader->setDefaultSectionSize(ColWidth);
    for (int c = 0; c < FModel->columnCount(); ++c) FTopHeader->resizeSection(c, ColWidth);
}

void TCustomKorvaneGrid::Repaint() {
    FSideHeader->SetExtent(RowNumberWidth);
    updateGeometries();
    if (FAutoSizeColumns) {
        AdjustColWidths(AutoColumnWidth());
    } else {
        // With automatic sizing off and no width given, the width is measured once and kept, so a
        // later change of format or font does not alter it.
        if (FColumnWidth == 0) FColumnWidth = AutoColumnWidth();
        AdjustColWidths(FColumnWidth);
    }
    FInfoCell->update();
    viewport()->update();
}

void TCustomKorvaneGrid::SetEditable(bool Value) {
    // An open editor is closed first, so that none stays over a cell that can no longer be edited.
    if (!Value && state() == EditingState) StopEditing(true);
    FEditable = Value;
    setEditTriggers(Value ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                QAbstractItemView::AnyKeyPressed
                          : QAbstractItemView::NoEditTriggers);
    Repaint();
}

void TCustomKorvaneGrid::SetScientific(bool Value) {
    FScientific = Value;
    Repaint();
}

void TCustomKorvaneGrid::SetStringFormat(const std::string& Value) {
    FStringFormat = Value;
    Repaint();
}

void TCustomKorvaneGrid::SetSplitComplexNumbers(bool Value) {
    FSplitComplexNumbers = Value;
    // Splitting changes the number of columns. The reset comes before Repaint, which then sets the
    // widths of the new columns.
    CalcDimensions();
    Repaint();
}

void TCustomKorvaneGrid::SetTextAlign(TCellTextAlign Value) {
    FTextAlign = Value;
    Repaint();
}

void TCustomKorvaneGrid::SetAutoSizeColumns(bool Value) {
    FAutoSizeColumns = Value;
    Repaint();
}

void TCustomKorvaneGrid::SetShowInfo(bool Value) {
    FShowInfo = Value;
    ApplyHeaderHeight();
    Repaint();
}

void TCustomKorvaneGrid::SetColumnWidth(int Value) {
    FColumnWidth = Value;
    // A width of 0 returns to automatic sizing; another value switches it off.
    FAutoSizeColumns = Value == 0;
    Repaint();
}

void TCustomKorvaneGrid::ApplyHeaderHeight() {
    FTopHeader->SetExtent(FShowInfo ? InfoHeaderHeight : DefaultRowHeight);
    FInfoCell->setVisible(FShowInfo);
    updateGeometries();
}

void TCustomKorvaneGrid::updateGeometries() {
    QTableView::updateGeometries();
    // Qt can call this while the constructor is still setting up the headers.
    if (!FInfoCell) return;
    const int frame = frameWidth();
    // The corner starts inside the frame and is as wide as the side header and as high as the top
    // one. Raising the cell keeps the view's other child widgets from covering it.
    FInfoCell->setGeometry(frame, frame, FSideHeader->width(), FTopHeader->height());
    FInfoCell->raise();
}

void TCustomKorvaneGrid::changeEvent(QEvent* Event) {
    QTableView::changeEvent(Event);
    // AutoColumnWidth measures in the grid's font, so a new font needs new widths; a fixed width
    // stays.
    if (Event->type() == QEvent::FontChange && FAutoSizeColumns) Repaint();
}

// Returns whether an element was written. Empty text, a header cell and a cell without an element
// change nothing. Only a conversion error becomes false; other errors pass to the caller, and
// setData shows them.
bool TCustomKorvaneGrid::CommitCell(int ACol, int ARow, const QString& Text) {
    if (!FDatasource || Text.isEmpty() || ACol < 1 || ARow < 1) return false;
    const int i = ElementIndex(ACol, ARow);
    if (i < 0 || i >= FDatasource->Length()) return false;
    const std::string text = Text.toStdString();
    try {
        // Real values and the parts of split complex ones by the strict conversion: the
        // settings' decimal separator, no names of special values.
        if (!IsComplex()) {
            (*FDatasource)[i] = static_cast<TSample>(StrToFloat(text));
        } else if (!FSplitComplexNumbers) {
            FDatasource->CValues()[i] = StrToCplx(text);
        } else {
            // An odd column writes the real part and an even one the imaginary part; the other
            // part stays. The conversion comes before the assignment, so unreadable text changes
            // neither.
            TCplx& z = FDatasource->CValues()[i];
            (ACol % 2 == 1 ? z.Re : z.Im) = static_cast<TSample>(StrToFloat(text));
        }
    } catch (const EConvertError&) {
        return false;  // unreadable text: the element keeps its value, without a message
    }
    return true;
}

void TCustomKorvaneGrid::AppendRow() {
    if (!FDatasource || !FAllowAppend || !FEditable) return;
    // Without a current cell Col() is 0, and the first value column is used.
    const int col = std::max(Col(), 1);
    const auto grow = [this] {
        if (iRix) iRix->Resize(iRix->Rows() + 1, iRix->Cols());
        else if (iVec) iVec->Resize(iVec->Length() + 1, true);
    };
    // An empty object already shows one (blank) row.
    const int shown = RowCount() - 1;
    // With 5 rows, shown is 6 - 1 = 5, the model index just after the last row, and that row is
    // announced. Going from 0 rows to 1 leaves the model's count at 1, so an announced insert
    // would not match and the model is reset instead.
    if (DataRows() == 0) {
        grow();
        FModel->Refresh();
    } else {
        FModel->AppendRows(shown, shown, grow);
    }
    SetCurrentCell(col, RowCount() - 1);
    FInfoCell->update();
    viewport()->update();
}

void TCustomKorvaneGrid::RemoveRow() {
    if (!FEditable || !FDatasource) return;
    const int k = Row() - 1;
    const int rows = DataRows();
    if (rows <= 1 || k < 0 || k >= rows) return;
    // The rows after k move up one row in place; the resize then keeps the leading rows.
    FModel->RemoveRow(k, [&] {
        // The width of a row in samples, two for each complex value. With 4 rows of 3 complex
        // columns and k = 1 it is 6, and (4 - 1 - 1) * 6 = 12 samples move from offset 12 to
        // offset 6. The ranges can overlap, hence memmove. For the last row nothing moves.
        const int width = (iRix ? iRix->Cols() : 1) * (IsComplex() ? 2 : 1);
        TSample* v = FDatasource->Values1D();
        std::memmove(v + k * width, v + (k + 1) * width, sizeof(TSample) * (rows - k - 1) * width);
        if (iRix) iRix->Resize(rows - 1, iRix->Cols());
        else iVec->Resize(rows - 1);
    });
    FInfoCell->update();
    Repaint();
}

void TCustomKorvaneGrid::StartEditing() {
    if (!FEditable || state() == EditingState || !FDatasource || !currentIndex().isValid()) return;
    // Noted before the editor opens, because StopEditing(true) writes this text back. The check
    // above keeps it from being replaced during an edit.
    iOldString = Cells(Col(), Row());
    edit(currentIndex());
}

void TCustomKorvaneGrid::StopEditing(bool Cancel) {
    if (state() != EditingState) return;
    const QModelIndex current = currentIndex();
    QWidget* editor = indexWidget(current);
    if (editor) {
        // Leaving without Cancel stores the text typed so far, as leaving the cell does.
        if (!Cancel) commitData(editor);
        // Closed only after the commit, which reads the text out of the editor. NoHint keeps the
        // view from moving on to a neighbouring cell.
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    if (Cancel) CommitCell(Col(), Row(), iOldString);
    viewport()->update();
}

void TCustomKorvaneGrid::keyPressEvent(QKeyEvent* Event) {
    const bool ctrl = Event->modifiers() & Qt::ControlModifier;
    // Keys with Ctrl are settled here, so Ctrl+Down does not append a row. Errors are shown on the
    // spot, since an exception must not leave a Qt event handler.
    if (ctrl) {
        if (Event->key() == Qt::Key_Delete) {
            ShowErrors([this] { RemoveRow(); });
            return;
        }
        QTableView::keyPressEvent(Event);
        return;
    }
    switch (Event->key()) {
        case Qt::Key_Escape:
            if (state() == EditingState) StopEditing(true);
            else Event->ignore();  // the form's Esc
            return;
        case Qt::Key_Down:
            // Down on the last row appends one; where that is not allowed the key goes on to the
            // view.
            if (Row() == RowCount() - 1 && FDatasource && FAllowAppend && FEditable) {
                ShowErrors([this] { AppendRow(); });
                return;
            }
            break;
        case Qt::Key_Delete:
            if (state() != EditingState) {
                // The key opens the editor and is then passed to it, as if pressed there. In a
                // grid that is not editable no editor opens and the key does nothing.
                StartEditing();
                if (state() == EditingState) {
                    if (QWidget* editor = indexWidget(currentIndex())) QApplication::sendEvent(editor, Event);
                }
                return;
            }
            break;
        case Qt::Key_F2:
            // Started here and not by the view's own edit key, so that iOldString is noted.
            StartEditing();
            return;
        default: break;
    }
    QTableView::keyPressEvent(Event);
}

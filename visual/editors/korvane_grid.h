// The grid that shows the values of one vector or matrix and edits them in place. It reads
// and writes the object directly: a table model formats each cell when the view draws it,
// so a vector of millions of values costs only the cells on screen.
//
// Grid coordinates are those of a grid with one fixed row and one fixed column: row 0 is
// the header (the view's horizontal header), column 0 the row numbers (its vertical
// header), and cell (c >= 1, r >= 1) a value. For a matrix the cell shows element
// (r - 1) * Cols + k, k = c - 1, or (c - 1) / 2 when complex values are split into a real
// (odd column) and an imaginary (even column) part; for a vector element r - 1. The
// top-left cell shows the size and kind of the data when ShowInfo is on.
#pragma once

#include <QTableView>
#include <string>

#include "numeric/core/korvane.h"

class TVec;
class TRix;
class TKorvaneGridModel;
class TGridHeader;
class TGridInfoCell;

enum TCellTextAlign { alLeft, alRight, alCenter };

class TCustomKorvaneGrid : public QTableView {
public:
    explicit TCustomKorvaneGrid(QWidget* AOwner = nullptr);
    ~TCustomKorvaneGrid() override;

    // The shown object, not owned (null: none). Setting it, also the same object again,
    // recalculates the dimensions, makes cell (1, 1) current and repaints: the way to
    // refresh the grid after the object changed its size.
    TDenseKorvane* Datasource() const { return FDatasource; }
    void SetDatasource(TDenseKorvane* Value);
    bool AllowAppend() const { return FAllowAppend; }
    void SetAllowAppend(bool Value) { FAllowAppend = Value; }

    // Grid dimensions (fixed row and column included) and the text of a cell.
    int RowCount() const;
    int ColCount() const;
    QString Cells(int ACol, int ARow) const;
    // The two lines of the top-left cell: the size ("3 x 2", "5 x 1", "0 x 0") and the kind.
    QString InfoText() const;
    // The current cell in grid coordinates.
    int Col() const;
    int Row() const;
    void SetCurrentCell(int ACol, int ARow);

    // Sets the fixed rows and columns and the counts from the data source.
    void CalcDimensions();
    // The width of every value column.
    void AdjustColWidths(int ColWidth);
    // Sizes the value columns, then repaints.
    void Repaint();
    // Grows the data source by one row (with AllowAppend and Editable only).
    void AppendRow();
    // Removes the current row from the data source (a matrix of one row and a vector of
    // one element are left alone).
    void RemoveRow();
    // In-place editing of the current cell; StopEditing stores the typed text, or with Cancel
    // restores the text the cell had when editing began.
    void StartEditing();
    void StopEditing(bool Cancel);
    // True while a cell is being edited in place.
    bool EditorMode() const { return state() == EditingState; }
    // The automatic width of a value column: the advance of the sample text in the grid's
    // font plus 4 pixels; 68 while the grid has no parent.
    int AutoColumnWidth() const;

protected:
    bool Editable() const { return FEditable; }
    void SetEditable(bool Value);
    bool Scientific() const { return FScientific; }
    void SetScientific(bool Value);
    const std::string& StringFormat() const { return FStringFormat; }
    void SetStringFormat(const std::string& Value);
    bool SplitComplexNumbers() const { return FSplitComplexNumbers; }
    void SetSplitComplexNumbers(bool Value);
    TCellTextAlign TextAlign() const { return FTextAlign; }
    void SetTextAlign(TCellTextAlign Value);
    bool AutoSizeColumns() const { return FAutoSizeColumns; }
    void SetAutoSizeColumns(bool Value);
    bool ShowInfo() const { return FShowInfo; }
    void SetShowInfo(bool Value);
    int ColumnWidth() const { return FColumnWidth; }
    void SetColumnWidth(int Value);

    void keyPressEvent(QKeyEvent* Event) override;
    void updateGeometries() override;
    void changeEvent(QEvent* Event) override;

private:
    bool IsComplex() const;
    bool IsSplit() const;
    int DataRows() const;
    int ValueColumns() const;
    // The element a value cell shows.
    int ElementIndex(int ACol, int ARow) const;
    // The text-commit step: parses Text into the element of cell (ACol, ARow).
    bool CommitCell(int ACol, int ARow, const QString& Text);
    Qt::Alignment CellAlignment(int ACol, int ARow) const;
    void ApplyHeaderHeight();

    TVec* iVec = nullptr;
    TRix* iRix = nullptr;
    QString iOldString;
    TDenseKorvane* FDatasource = nullptr;
    bool FAllowAppend = false;
    bool FScientific = false;
    std::string FStringFormat = "0.####";
    bool FSplitComplexNumbers = false;
    bool FEditable = false;
    TCellTextAlign FTextAlign = alRight;
    bool FAutoSizeColumns = true;
    bool FShowInfo = true;
    int FColumnWidth = 0;

    TKorvaneGridModel* FModel = nullptr;
    TGridHeader* FTopHeader = nullptr;
    TGridHeader* FSideHeader = nullptr;
    TGridInfoCell* FInfoCell = nullptr;  // null until the constructor made it
};

// The grid with its settings open to its users.
class TKorvaneGrid : public TCustomKorvaneGrid {
public:
    using TCustomKorvaneGrid::TCustomKorvaneGrid;
    using TCustomKorvaneGrid::AutoSizeColumns;
    using TCustomKorvaneGrid::ColumnWidth;
    using TCustomKorvaneGrid::Editable;
    using TCustomKorvaneGrid::Scientific;
    using TCustomKorvaneGrid::SetAutoSizeColumns;
    using TCustomKorvaneGrid::SetColumnWidth;
    using TCustomKorvaneGrid::SetEditable;
    using TCustomKorvaneGrid::SetScientific;
    using TCustomKorvaneGrid::SetShowInfo;
    using TCustomKorvaneGrid::SetSplitComplexNumbers;
    using TCustomKorvaneGrid::SetStringFormat;
    using TCustomKorvaneGrid::SetTextAlign;
    using TCustomKorvaneGrid::ShowInfo;
    using TCustomKorvaneGrid::SplitComplexNumbers;
    using TCustomKorvaneGrid::StringFormat;
    using TCustomKorvaneGrid::TextAlign;
};

// The data of a grid series fed a column at a time, and its picture resampled to the screen
// a pixel column at a time. A live colour map gains one column as it loses its oldest; held
// as a ring of columns, the new column is written without moving the others, and its
// picture changes only in the pixel columns that column (and the oldest) fell on.
#pragma once

#include <cstdint>
#include <vector>

#include <QRect>

#include "numeric/matrix/rix.h"

// Count columns of Rows values each, every column contiguous from row 0 up, held as a ring,
// with the running number (serial) of column 0: column j is column FirstSerial + j of the
// whole stream. Scroll(k) drops the k oldest columns and opens k at the end (their values
// left to the caller), moving the serial on by k.
class TGridColumns {
public:
    // Every column to be filled.
    void Reset(int Rows, int Count, int64_t FirstSerial);
    void Scroll(int Count);
    int Rows() const { return FRows; }
    int Count() const { return FCount; }
    int64_t FirstSerial() const { return FFirstSerial; }
    const TSample* Column(int Index) const { return FValues.data() + Offset(Index); }
    TSample* Column(int Index) { return FValues.data() + Offset(Index); }
    // Rows x Count, column j holding Column(j).
    void Transposed(TRix& Dst) const;

private:
    size_t Offset(int Index) const {
        const int k = FHead + Index;
        return static_cast<size_t>(k < FCount ? k : k - FCount) * static_cast<size_t>(FRows);
    }
    std::vector<TSample> FValues;
    int FRows = 0, FCount = 0, FHead = 0;
    int64_t FFirstSerial = 0;
};

// The visible cells of a TGridColumns resampled to Width x Height pixels by the rules of
// TRix::PixelResample (row and column maps truncated from the scale factors, the mode's way
// of combining, the mean for the average modes, pixels onto which nothing falls copied from
// the row below and the column to the left), worked a data column at a time: the rows of
// each data column are reduced to the pixel rows, then the data columns that fall on one
// pixel column are combined.
//
// Data that has scrolled (a first serial above 0), shrinking (no more pixel columns than
// visible data columns) and not reversed is anchored: pixel column X holds the data columns
// whose serial n gives Trunc(n·Width/Columns) = X, the newest visible column in the last
// pixel column. The grouping travels with the data, so when the columns scroll the others
// keep their content and the picture moves by whole pixel columns. The values are then a
// ring: pixel column X is held at X mod Width, and the picture starts at held column
// Start(). The data columns that fall on the pixel column left of the picture (the oldest
// few, if any) are left out. Otherwise the columns map as TRix::PixelResample maps them
// from the first visible one, and Start() is 0.
class TGridColumnImage {
public:
    struct TLayout {
        // Data columns left .. right and rows top .. bottom, inclusive.
        QRect Cells;
        int Width = 0, Height = 0;
        TPixelDownSample Mode = pdsPattern;
        // The first visible column shows at the right.
        bool FlipCols = false;
        bool operator==(const TLayout&) const = default;
    };

    // Every pixel column from the data.
    void Build(const TGridColumns& Data, const TLayout& Layout);
    // After the data scrolled, or its columns from serial Changed on were filled anew:
    // recomputes the pixel columns they changed (the new ones, the refilled ones and the
    // oldest shown) and appends their held indexes to Columns. False, with nothing done,
    // where only Build gives the picture: nothing built yet or not anchored, another layout
    // or data height, or the data scrolled back.
    bool Advance(const TGridColumns& Data, const TLayout& Layout, int64_t Changed, std::vector<int>& Columns);
    void Clear();

    // Height x Width values, held as described above.
    const TRix& Values() const { return FValues; }
    int Start() const { return FStart; }
    // The extremes of the values that are numbers (NaN without any).
    void Extremes(double& Max, double& Min) const;

private:
    // The pixel column of serial Serial (shrinking), or of visible column J (stretching).
    int64_t PixelOf(int64_t Serial) const;
    // Recomputes pixel column X from the visible data columns that fall on it.
    void ComputeColumn(const TGridColumns& Data, int64_t X);
    // The pixel rows of data column Column into Dst (Height values), by the mode's rule,
    // unnormalised.
    void ReduceRows(const TSample* Column, TSample* Dst) const;
    // Pixel column Held := Acc (the mean of Members columns for the average modes).
    void Store(TSample* Acc, int Members, int Held);
    // Stretching: held column To copies held column From.
    void CopyColumn(int From, int To);

    TLayout FLayout;
    bool FValid = false, FAnchored = false;
    double FSx = 1;
    // The serial of the first visible column; its pixel column and the newest one's.
    int64_t FFirst = 0, FLeft = 0, FRight = 0;
    int FStart = 0;
    // The visible data rows that fall on each pixel row (the first of them and how many),
    // and the reciprocal of that count (at least one).
    std::vector<int> FRowStarts, FRowCounts;
    std::vector<double> FRowShares;
    TRix FValues;
    // Each held column's extremes (NaN when it holds no number).
    std::vector<double> FColMax, FColMin;
    std::vector<TSample> FAcc, FRow;
};

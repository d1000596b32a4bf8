// Draw-time reduction of long value lists to a few values per pixel column, shared by the
// series that decimate when they draw (the high-low envelope and the fast line). The
// lists are read in place where the sample type is double; in the single-precision build
// in bounded blocks of whole columns, so no work vector grows with the data.
#pragma once

#include <string>
#include <vector>

#include "numeric/vector/vec.h"

namespace column_reduction {

// A vector over a stretch of a value list for the kernels: the list's doubles themselves
// where the sample type is double (nothing copied), else their conversion in Work.
class TListView {
public:
    TListView(const double* Values, int Length, TVec& Work);
    ~TListView();
    TListView(const TListView&) = delete;
    TListView& operator=(const TListView&) = delete;
    const TVec& operator*() const { return *FView; }

private:
    TVec FAdopted;
    const TVec* FView;
};

// The value names of TEquidistantSample, for the series that publish their decimation mode.
const std::vector<std::string>& EquidistantSampleNames();

enum TReduction { rdMaxMin, rdMax, rdMin };

// Out := Values[0 .. Length) reduced to columns of ColumnSize values (the rest one more
// column) as TVec::PixelDownSample (each column's maximum, then its minimum),
// PixelDownSampleHigh or PixelDownSampleLow reduce a vector; with columns of at most 2
// values the values are copied and the result is false. The kernels read blocks of whole
// columns, so the columns are the same whatever the block size.
bool Reduce(const double* Values, int Length, int ColumnSize, TReduction Kind, std::vector<double>& Out);

// Values, Positions := the Length points of X and Y reduced by TVec::PixelDownSample to
// Width columns in Mode (for the modes that cut columns by the positions, which the kernel
// reads together with the values).
void ReduceWithPositions(const double* X, const double* Y, int Length, int Width, TEquidistantSample Mode,
                         std::vector<double>& Values, std::vector<double>& Positions);

// Out := Positions of Columns columns equally spaced from First to Last, each repeated
// Repeat times (the positions PixelDownSample gives its equally spaced columns).
void ColumnPositions(double First, double Last, int Columns, int Repeat, std::vector<double>& Out);

}  // namespace column_reduction

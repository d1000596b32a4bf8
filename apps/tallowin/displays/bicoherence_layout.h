// Where the bicoherence display reads its matrix. The map shows the matrix with both
// offsets at the band's lower edge (BandwidthL) and both steps at the frequency
// resolution (HzRes): row r is f2 = BandwidthL + r·HzRes, column c is f1 = BandwidthL +
// c·HzRes. Traces, the f1 slice and the surface box all turn frequencies into rows and
// columns the same way, counted from the band's lower edge and kept inside the matrix
// that was fetched (not the analyser's spectrum length, which is twice its rows).
// An analyser that has computed nothing yet (HzRes 0) gives no row, column or block.
#pragma once

namespace bicoherence_layout {

// The matrix's frame: band start and resolution in Hz, its rows (f2) and columns (f1).
struct TBicoherenceFrame {
    double BandwidthL = 0;
    double HzRes = 0;
    int Rows = 0;
    int Cols = 0;
};

// The selection box of the surface map, in Hz: left/right in f1, bottom/top in f2.
struct TBicoherenceBox {
    double Left = 0, Right = 0, Bottom = 0, Top = 0;
};

// The rows and columns of the surface block; an empty block has RowCount or ColCount 0.
struct TBicoherenceBlock {
    int Row0 = 0, Col0 = 0, RowCount = 0, ColCount = 0;
};

// The row a trace at Freq shows: Trunc((Freq - BandwidthL) / HzRes) kept within the
// matrix's rows; -1 when there is no matrix or no resolution.
int TraceRow(const TBicoherenceFrame& Frame, double Freq);
// The column the f1 line at Value selects: Round((Value - BandwidthL) / HzRes); -1 when
// it falls outside the matrix (the f1 slice then stays as it was).
int SliceColumn(const TBicoherenceFrame& Frame, double Value);
// The block under the box: its size Trunc(|extent| / HzRes), its first row and column
// from the bottom and left edges, and all of it clipped to the matrix.
TBicoherenceBlock SurfaceBlock(const TBicoherenceFrame& Frame, const TBicoherenceBox& Box);
// The box a reset gives: f1 across the whole band, f2 over the band's lower half (from
// its start to its middle).
TBicoherenceBox ResetBox(double BandwidthL, double BandwidthH);
// A press and a release on a map make a click (not a drag) when the mouse moved less
// than 5 pixels across and at most 4 up or down.
bool IsClick(int DownX, int DownY, int UpX, int UpY);

}  // namespace bicoherence_layout

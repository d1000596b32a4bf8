#include "apps/tallowin/displays/bicoherence_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace bicoherence_layout {

namespace {

bool HasMatrix(const TBicoherenceFrame& Frame) {
    return Frame.HzRes > 0 && Frame.Rows > 0 && Frame.Cols > 0;
}

// Trunc of a step count, kept within 0 .. Last; the huge values a far-off frequency gives
// are clamped before they are turned into int.
int TruncWithin(double Steps, int Last) {
    return static_cast<int>(std::clamp(std::trunc(Steps), 0.0, static_cast<double>(Last)));
}

}  // namespace

int TraceRow(const TBicoherenceFrame& Frame, double Freq) {
    if (!HasMatrix(Frame))
        return -1;
    return TruncWithin((Freq - Frame.BandwidthL) / Frame.HzRes, Frame.Rows - 1);
}

int SliceColumn(const TBicoherenceFrame& Frame, double Value) {
    if (!HasMatrix(Frame))
        return -1;
    // Halves go to even, as the map's own rounding does.
    const double c = std::nearbyint((Value - Frame.BandwidthL) / Frame.HzRes);
    return c >= 0 && c < Frame.Cols ? static_cast<int>(c) : -1;
}

TBicoherenceBlock SurfaceBlock(const TBicoherenceFrame& Frame, const TBicoherenceBox& Box) {
    TBicoherenceBlock b;
    if (!HasMatrix(Frame))
        return b;
    b.Row0 = TruncWithin((Box.Bottom - Frame.BandwidthL) / Frame.HzRes, Frame.Rows - 1);
    b.Col0 = TruncWithin((Box.Left - Frame.BandwidthL) / Frame.HzRes, Frame.Cols - 1);
    b.RowCount = TruncWithin(std::fabs(Box.Bottom - Box.Top) / Frame.HzRes, Frame.Rows - 1);
    b.ColCount = TruncWithin(std::fabs(Box.Right - Box.Left) / Frame.HzRes, Frame.Cols - 1);
    // A box reaching past the matrix's end keeps what lies inside it.
    b.RowCount = std::min(b.RowCount, Frame.Rows - b.Row0);
    b.ColCount = std::min(b.ColCount, Frame.Cols - b.Col0);
    return b;
}

TBicoherenceBox ResetBox(double BandwidthL, double BandwidthH) {
    TBicoherenceBox b;
    b.Left = BandwidthL;
    b.Right = BandwidthH;
    b.Bottom = BandwidthL;
    // Half way up the band, not half its width: a band starting above 0 keeps the box inside it.
    b.Top = BandwidthL + (BandwidthH - BandwidthL) / 2;
    return b;
}

bool IsClick(int DownX, int DownY, int UpX, int UpY) {
    return std::abs(UpX - DownX) < 5 && std::abs(UpY - DownY) <= 4;
}

}  // namespace bicoherence_layout

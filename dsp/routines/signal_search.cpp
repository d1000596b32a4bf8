#include "dsp/routines/signal_search.h"

#include <algorithm>
#include <cmath>

#include "platform/float_int.h"

namespace {

bool Within(double x, double low, double high) { return x >= low && x <= high; }

int ClampIndex(int Index, int Length) { return std::clamp(Index, 0, Length - 1); }

// Walks from Index while next(i) says the neighbour continues the slope; Sign = 1 climbs
// to a maximum, -1 descends to a minimum.
bool NearestExtreme(const TVec& Data, int& Index, double Sign) {
    if (Data.Complex()) RaiseKorvaneError("Data.Complex = True");
    const int n = Data.Length();
    const TSample* v = Data.Values();
    // A start before the data begins at its first sample; min(Index, n - 1) then holds the
    // start within the data, and on empty data gives -1 (no sample is read).
    int i = std::min(std::max(Index, 0), n - 1);
    while (i > 0 && Sign * v[i - 1] > Sign * v[i]) --i;
    while (i < n - 1 && Sign * v[i + 1] > Sign * v[i]) ++i;
    Index = i;
    return i > 0 && i < n - 1;
}

bool NextExtreme(const TVec& Src, int& Index, double Sign) {
    if (Src.Complex()) RaiseKorvaneError("Src.Complex = True");
    const int n = Src.Length();
    if (n == 0) return false;
    const TSample* v = Src.Values();
    int i = ClampIndex(Index, n);
    while (i < n - 1 && Sign * v[i + 1] <= Sign * v[i]) ++i;
    while (i < n - 1 && Sign * v[i + 1] >= Sign * v[i]) ++i;
    Index = i;
    return i != n - 1;
}

}  // namespace

void FindLevelCrossing(const TVec& Data, double& Pos, double& Y, double Level, bool Interpolate) {
    if (Data.Complex()) RaiseKorvaneError("Data.Complex = True");
    const int L = Data.Length();
    if (L < 2) return;
    const TSample* v = Data.Values();
    // The start held within the segments before rounding: a position too large for an
    // integer starts at the last segment, not (as the indefinite integer would) the first.
    const double start = std::clamp(Pos, 0.0, double(L - 2));
    int n = std::clamp(FloatToIntIndefinite<int>(start, TIntRounding::Round), 0, L - 2);
    if (Level >= v[n] && v[n + 1] > v[n]) {
        while (n < L - 1 && !Within(Level, v[n], v[n + 1])) ++n;
    } else if (Level <= v[n] && v[n + 1] < v[n]) {
        while (n < L - 1 && !Within(Level, v[n + 1], v[n])) ++n;
    } else if (Level <= v[n] && v[n + 1] > v[n]) {
        while (n > 0 && !Within(Level, v[n], v[n + 1])) --n;
    } else if (Level >= v[n] && v[n + 1] < v[n]) {
        while (n > 0 && !Within(Level, v[n + 1], v[n])) --n;
    }
    if (n >= L - 1) n = L - 2;
    if (!Interpolate) {
        Pos = n;
        Y = v[n];
        return;
    }
    const double s = double(v[n + 1]) - v[n];
    const double c = v[n + 1] - (n + 1) * s;
    Pos = s == 0 ? 0 : (Level - c) / s;
    Y = s * Pos + c;
}

void FindZeroCrossing(const TVec& Data, double& Pos, double& Y, bool Interpolate) {
    FindLevelCrossing(Data, Pos, Y, 0, Interpolate);
}

bool FindNearestMaximum(const TVec& Data, int& Index) { return NearestExtreme(Data, Index, 1); }
bool FindNearestMinimum(const TVec& Data, int& Index) { return NearestExtreme(Data, Index, -1); }
bool FindNextMaximum(const TVec& Src, int& Index) { return NextExtreme(Src, Index, 1); }
bool FindNextMinimum(const TVec& Src, int& Index) { return NextExtreme(Src, Index, -1); }

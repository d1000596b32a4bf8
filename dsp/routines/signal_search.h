// Searches along a real signal: level and zero crossings and local extremes. Every walk
// stays inside the data; complex data are refused.
#pragma once

#include "numeric/vector/vec.h"

// Starting from the segment at Pos (rounded, clamped to 0 .. Length - 2), walks along
// the local slope to the segment [n, n + 1] that holds Level. Without Interpolate:
// Pos := n, Y := Data[n]; with it, the point on the segment's line where it reaches
// Level (Pos := 0 on a flat segment). "Data.Complex = True" for complex data; fewer
// than two samples leave Pos and Y unchanged.
void FindLevelCrossing(const TVec& Data, double& Pos, double& Y, double Level, bool Interpolate);
void FindZeroCrossing(const TVec& Data, double& Pos, double& Y, bool Interpolate);

// Climbs (descends) from Index (clamped into the data) to the nearest local maximum
// (minimum); True when it lies inside the data, not at either end. An empty Data
// answers False with Index -1. "Data.Complex = True" for complex data.
bool FindNearestMaximum(const TVec& Data, int& Index);
bool FindNearestMinimum(const TVec& Data, int& Index);

// Steps forward from Index (clamped into the data) over the falling (rising) part and
// then the rising (falling) part: Index := the next maximum (minimum); True unless the
// walk ended at the last sample. An empty Src answers False and leaves Index.
// "Src.Complex = True" for complex data.
bool FindNextMaximum(const TVec& Src, int& Index);
bool FindNextMinimum(const TVec& Src, int& Index);

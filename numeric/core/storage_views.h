// Raw storage access for code outside the numeric core (kernel bindings, drawing).
// A view is an address into an object's storage; it stays valid only until the object
// is resized, freed or returned to its pool. Row tables are owned by the caller and
// released with FreeRowsView.
#pragma once

#include "numeric/core/korvane.h"

class TVec;
class TRix;

// P := the first real value (complex element) of the current range; null when empty.
void GetDataView(TKorvane& Obj, TSample*& P);
void GetDataView(TKorvane& Obj, TCplx*& P);
void GetDataView(TVec& Vec, TRix& Rix, TSample*& P1, TSample*& P2);
void GetDataView(TVec& Vec, TRix& Rix, TCplx*& P1, TCplx*& P2);

// Rows := a new table of Rix.Rows() addresses, entry i the first element of row i
// (rows LeadingCols elements apart); null for a matrix without rows.
void GetRowsView(TRix& Rix, TSample**& Rows);
void GetRowsView(TRix& Rix, TCplx**& Rows);
void GetRowsView(TRix& Rix1, TRix& Rix2, TSample**& Rows1, TSample**& Rows2);
void GetRowsView(TRix& Rix1, TRix& Rix2, TCplx**& Rows1, TCplx**& Rows2);
void GetRowsView(TRix& Rix1, TRix& Rix2, TRix& Rix3, TRix& Rix4, TSample**& Rows1,
                 TSample**& Rows2, TSample**& Rows3, TSample**& Rows4);
void GetRowsView(TRix& Rix1, TRix& Rix2, TRix& Rix3, TRix& Rix4, TCplx**& Rows1,
                 TCplx**& Rows2, TCplx**& Rows3, TCplx**& Rows4);

// Releases row tables and sets the variables to null.
template <class T>
void FreeRowsView(T**& Rows) {
    delete[] Rows;
    Rows = nullptr;
}
template <class T>
void FreeRowsView(T**& Rows1, T**& Rows2) {
    FreeRowsView(Rows1);
    FreeRowsView(Rows2);
}
template <class T>
void FreeRowsView(T**& Rows1, T**& Rows2, T**& Rows3, T**& Rows4) {
    FreeRowsView(Rows1, Rows2);
    FreeRowsView(Rows3, Rows4);
}

// Sets view variables to null; nothing is released.
template <class T>
void ClearView(T*& P) {
    P = nullptr;
}
template <class T>
void ClearView(T*& P1, T*& P2) {
    P1 = nullptr;
    P2 = nullptr;
}

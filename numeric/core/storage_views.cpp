/*
 * Hands out raw addresses into the storage of vectors and matrices. The data views ask the object
 * for its first element, and the row views go through one template that builds a table of row
 * addresses. The forms for two or four objects run these steps for one object after another, so
 * one output can be null while its neighbour is not.
 */
#include "numeric/core/storage_views.h"

#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"

void GetDataView(TKorvane& Obj, TSample*& P) { P = Obj.Length() > 0 ? Obj.PValues1D(0) : nullptr; }

void GetDataView(TKorvane& Obj, TCplx*& P) { P = Obj.Length() > 0 ? Obj.PCValues1D(0) : nullptr; }

void GetDataView(TVec& Vec, TRix& Rix, TSample*& P1, TSample*& P2) {
    GetDataView(Vec, P1);
    GetDataView(Rix, P2);
}

void GetDataView(TVec& Vec, TRix& Rix, TCplx*& P1, TCplx*& P2) {
    GetDataView(Vec, P1);
    GetDataView(Rix, P2);
}

namespace {

// The first element of a row, complex or real as the matrix is, seen as T.
template <class T>
T* RowStart(TRix& Rix, int Row) {
    // The matrix's own kind picks the accessor, not T: a complex matrix seen as TSample gives the
    // real part of its first element, with the imaginary part right after it.
    if (Rix.Complex()) return reinterpret_cast<T*>(Rix.PCValues(Row, 0));
    return reinterpret_cast<T*>(Rix.PValues(Row, 0));
}

template <class T>
void MakeRows(TRix& Rix, T**& Rows) {
    // Set before the early return, so that a matrix without rows still leaves a value FreeRowsView
    // accepts. A table the variable already holds is overwritten, not released.
    Rows = nullptr;
    if (Rix.Rows() <= 0) return;
    Rows = new T*[Rix.Rows()];
    for (int r = 0; r < Rix.Rows(); ++r) Rows[r] = RowStart<T>(Rix, r);
}

}  // namespace

void GetRowsView(TRix& Rix, TSample**& Rows) { MakeRows(Rix, Rows); }
void GetRowsView(TRix& Rix, TCplx**& Rows) { MakeRows(Rix, Rows); }

void GetRowsView(TRix& Rix1, TRix& Rix2, TSample**& Rows1, TSample**& Rows2) {
    MakeRows(Rix1, Rows1);
    MakeRows(Rix2, Rows2);
}

void GetRowsView(TRix& Rix1, TRix& Rix2, TCplx**& Rows1, TCplx**& Rows2) {
    MakeRows(Rix1, Rows1);
    MakeRows(Rix2, Rows2);
}

void GetRowsView(TRix& Rix1, TRix& Rix2, TRix& Rix3, TRix& Rix4, TSample**& Rows1,
                 TSample**& Rows2, TSample**& Rows3, TSample**& Rows4) {
    MakeRows(Rix1, Rows1);
    MakeRows(Rix2, Rows2);
    MakeRows(Rix3, Rows3);
    MakeRows(Rix4, Rows4);
}

void GetRowsView(TRix& Rix1, TRix& Rix2, TRix& Rix3, TRix& Rix4, TCplx**& Rows1,
                 TCplx**& Rows2, TCplx**& Rows3, TCplx**& Rows4) {
    MakeRows(Rix1, Rows1);
    MakeRows(Rix2, Rows2);
    MakeRows(Rix3, Rows3);
    MakeRows(Rix4, Rows4);
}

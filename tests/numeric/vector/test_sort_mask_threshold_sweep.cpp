// Sorts, mask searches, thresholds, clipping, running sums, differences, integration and
// medians of vectors over the whole range of their arguments, against
// tools/numeric/sort_mask_threshold_sweep.py: lengths from 0 to 100000 (the radix sort's
// threshold and odd tails included), ties, equal and presorted data, NaN and infinities,
// signed zeros, subnormals, values whose squared magnitudes leave the sample range, and
// ranges at both ends. Rows marked "double" need the double range and are left out of the
// single build.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "numeric/vector/vec.h"
#include "numeric/vector/vec_masks.h"
#include "numeric/intvec/vecint.h"
#include "tests/support/oracle_table.h"
#include "tests/support/sort_mask_support.h"

namespace {
namespace test_sort_mask_threshold_sweep {

namespace {

// Each test below takes its rows from this table through ForRows. The leading words pick the
// operation, the kind of data and often the form. The numbers hold arguments, data and expected
// results in exactly the order the test reads them, so a change of layout in the table needs the
// same change in the test that reads it.
const std::string Table = "numeric/sort_mask_threshold_sweep.txt";

// The row's numbers read in order.
class TCursor {
public:
    // The cursor keeps a reference, so the row has to outlive it.
    explicit TCursor(const OracleRow& Row) : FRow(Row) {}
    // Each read moves on by one number. Reading past the end throws std::out_of_range from at()
    // instead of giving a made-up value.
    double Real() { return FRow.values.at(FNext++); }
    // Counts and positions are stored as reals like everything else. The cast cuts off a fraction
    // and needs a finite value in the range of int.
    int Int() { return static_cast<int>(Real()); }
    std::vector<double> Reals(int Count) {
        std::vector<double> r;
        for (int i = 0; i < Count; ++i) r.push_back(Real());
        return r;
    }
    std::vector<TCplx> Cplxs(int Count) {
        std::vector<TCplx> r;
        for (int i = 0; i < Count; ++i) {
            // Two declarators are evaluated left to right, which fixes the order re, im. Two
            // Real() calls as constructor arguments could run in either order and swap the parts.
            const double re = Real(), im = Real();
            r.push_back(TCplx(static_cast<TSample>(re), static_cast<TSample>(im)));
        }
        return r;
    }
    // Tells a row read to its end from one with numbers left over. The checks therefore read all
    // numbers of a row before they return an empty text, even those they don't use.
    bool Done() const { return FNext == FRow.values.size(); }

private:
    const OracleRow& FRow;
    size_t FNext = 0;
};

// Check gets the row and a fresh view of its numbers. It returns an empty text when the row holds,
// otherwise a message that starts with a blank so it can follow other text.
template <class TCheck>
void ForRows(const std::vector<std::string>& Words, TCheck&& Check) {
    CheckRowsStartingWith<TCursor>(Table, Words, Check);
}

// One NaN part is enough, so (NaN, 1) and (2, NaN) both count as NaN values and match each other
// in SameValue.
bool HasNaN(const TCplx& z) { return std::isnan(z.Re) || std::isnan(z.Im); }

// Same value (zeros of either sign equal), an expected element with a NaN part matching any
// element with a NaN part.
bool SameValue(const TCplx& Got, const TCplx& Expected) {
    if (HasNaN(Expected)) return HasNaN(Got);
    return SameSample(Got.Re, Expected.Re) && SameSample(Got.Im, Expected.Im);
}

// For elements that are only moved or must stay as they were; computed results and sorted order
// are compared with SameValue instead.
bool SameBitsCplx(const TCplx& A, const TCplx& B) { return SameBitsOrNaN(A.Re, B.Re) && SameBitsOrNaN(A.Im, B.Im); }

std::string At(int k) { return " at " + std::to_string(k); }

// Element k of a real or complex vector as a complex value.
TCplx Elem(const TVec& V, int k) { return V.Complex() ? V.CValues()[k] : TCplx(V.Values()[k], 0); }

// The two overloads let the template CheckSort load real and complex data by the same call.
void Load(TVec& V, const std::vector<double>& Reals) { SetReals(V, Reals); }
void Load(TVec& V, const std::vector<TCplx>& Cplxs) { SetCplxs(V, Cplxs); }

// IndexVec is a permutation of Index .. Index+Len-1 and Self[Index + k] is, bit for bit,
// the element that stood at IndexVec[k] before.
std::string CheckPositions(const std::vector<TCplx>& Before, const TVec& After, const TVecInt& IndexVec, int Index,
                           int Len) {
    // The length comes first because the loop reads Len entries of IndexVec.
    if (IndexVec.Length() != Len) return " IndexVec.Length " + std::to_string(IndexVec.Length());
    std::vector<char> seen(static_cast<size_t>(Len), 0);
    for (int k = 0; k < Len; ++k) {
        const int p = IndexVec.IValues()[k];
        // The range test must stand before seen is indexed. The post-increment yields the old
        // count, so a first visit passes and a repeat fails: with Index 2 and Len 3, positions 4,
        // 2, 4 stop at k = 2 because seen[2] is already 1. Len distinct positions within the range
        // can only be a permutation.
        if (p < Index || p >= Index + Len || seen[p - Index]++) return " IndexVec not a permutation" + At(k);
        // Positions count from the start of the vector, not from Index, so p indexes Before
        // directly while k needs Index added.
        if (!SameBitsCplx(Elem(After, Index + k), Before[p])) return " element does not match its position" + At(k);
    }
    return "";
}

// A copy of the elements, taken before an operation so that the result can be compared with the
// old state.
std::vector<TCplx> ElementsOf(const TVec& V) {
    std::vector<TCplx> r;
    for (int k = 0; k < V.Length(); ++k) r.push_back(Elem(V, k));
    return r;
}

// V := the values, complex or their real parts.
void LoadElements(TVec& V, const std::vector<TCplx>& Values, bool Complex) {
    // For real vectors the imaginary parts are dropped, so callers can pad with a value such as
    // (9, 9) for both kinds and must expect a plain 9 in the real case.
    if (Complex) {
        SetCplxs(V, Values);
        return;
    }
    std::vector<double> reals;
    for (const TCplx& z : Values) reals.push_back(z.Re);
    SetReals(V, reals);
}

// ---- sorting ----------------------------------------------------------------------

// Sorts V by the form named; IndexVec receives the positions in the index forms.
void SortBy(TVec& V, const std::string& Form, bool Descending, int Index, int Len, TVecInt& IndexVec) {
    // The forms "whole" and "wholeindex" ignore Index and Len, so their rows have to give 0 and
    // the full length for the later checks to fit. IndexVec is passed only in the index forms and
    // stays as it was in the others. A name not listed ends in the last branch, which serves
    // "wholeindex".
    if (Form == "range")
        Descending ? V.SortDescend(Index, Len) : V.SortAscend(Index, Len);
    else if (Form == "whole")
        Descending ? V.SortDescend() : V.SortAscend();
    else if (Form == "index")
        Descending ? V.SortDescend(Index, Len, &IndexVec) : V.SortAscend(Index, Len, &IndexVec);
    else
        Descending ? V.SortDescend(&IndexVec) : V.SortAscend(&IndexVec);
}

// Expected holds only the sorted stretch, so element k of the vector is compared with Expected[k -
// Index]. Data is a vector of doubles or of complex values, and the rest of the check works on
// both through Elem.
template <class TElements>
std::string CheckSort(const OracleRow& Row, const TElements& Data, const std::vector<TCplx>& Expected, int Index,
                      int Len) {
    const bool descending = Row.words.at(2) == "desc";
    const std::string& form = Row.words.at(3);
    TVec v;
    Load(v, Data);
    // Taken from the loaded vector and not from Data, so it already has the rounding to TSample
    // and can be compared bit for bit.
    const std::vector<TCplx> before = ElementsOf(v);
    TVecInt positions;
    // a range to the end is also given as Len = -1
    const bool toEnd = Index + Len == v.Length() && (form == "range" || form == "index") && Index > 0;
    // With 10 elements, Index 3 and Len 7 reach the end and -1 is passed; with Index 0 the length
    // itself is passed. The checks below keep using the real Len in both cases.
    SortBy(v, form, descending, Index, toEnd ? -1 : Len, positions);
    if (v.Length() != static_cast<int>(before.size())) return " length changed";
    for (int k = 0; k < v.Length(); ++k) {
        const bool inRange = k >= Index && k < Index + Len;
        // Elements outside the range are compared by bits, since a sort of a range has no reason
        // to touch them. Inside, the value decides, because ties may come out in another order.
        if (!inRange && !SameBitsCplx(Elem(v, k), before[k])) return " element outside the range changed" + At(k);
        if (inRange && !SameValue(Elem(v, k), Expected[k - Index])) return " wrong order" + At(k);
    }
    // Equal values hide which element went where; the positions settle that, so the index forms
    // get this further check.
    if (form == "index" || form == "wholeindex") return CheckPositions(before, v, positions, Index, Len);
    if (form == "whole") {
        // the same through a window on the stretch, two elements in from each end of a
        // longer vector whose other elements stay
        std::vector<TCplx> padded(2, TCplx(9, 9));
        // In ascending order the 9s in front and the -9s behind stand the wrong way round, so a
        // sort that ran beyond the window would move them.
        padded.insert(padded.end(), before.begin() + Index, before.begin() + Index + Len);
        padded.insert(padded.end(), 2, TCplx(-9, 9));
        // The window works on full's storage, which is why the results are read from full
        // afterwards. Declared second, it is destroyed first and does not outlive that storage.
        TVec full, window;
        LoadElements(full, padded, v.Complex());
        window.SetSubRange(full, 2, Len);
        descending ? window.SortDescend() : window.SortAscend();
        for (int k = 0; k < full.Length(); ++k) {
            const bool inWindow = k >= 2 && k < 2 + Len;
            // The expected sentinel loses its imaginary part for real data, just as LoadElements
            // dropped it.
            if (!inWindow && !SameBitsCplx(Elem(full, k), v.Complex() ? padded[k] : TCplx(padded[k].Re, 0)))
                return " element outside the window changed" + At(k);
            if (inWindow && !SameValue(Elem(full, k), Expected[k - 2])) return " wrong order in a window" + At(k);
        }
    }
    return "";
}

TEST(SortSweep, RealVectorsInEveryForm) {
    ForRows({"sort", "real"}, [](const OracleRow& row, TCursor& c) {
        const int index = c.Int(), len = c.Int(), n = c.Int();
        const std::vector<double> data = c.Reals(n);
        std::vector<TCplx> expected;
        // The expected values follow the data in the row, so this read has to come after the one
        // above.
        for (double x : c.Reals(len)) expected.push_back(TCplx(static_cast<TSample>(x), 0));
        return CheckSort(row, data, expected, index, len);
    });
}

TEST(SortSweep, ComplexVectorsByMagnitudeThenPhase) {
    ForRows({"sort", "cplx"}, [](const OracleRow& row, TCursor& c) {
        const int index = c.Int(), len = c.Int(), n = c.Int();
        const std::vector<TCplx> data = c.Cplxs(n);
        // the sorted stretch as the positions in data its elements come from
        std::vector<TCplx> expected;
        // Taking the elements from data itself gives them the same rounding as the input; at()
        // throws on a position outside it.
        for (int k = 0; k < len; ++k) expected.push_back(data.at(static_cast<size_t>(c.Int())));
        return CheckSort(row, data, expected, index, len);
    });
}

// The generated data of a row: element i is ((a i + b) mod m - m div 2) scale (with
// fold: minus its absolute value), then the listed positions are overwritten.
std::vector<double> GeneratedReals(TCursor& c, int n) {
    // 64-bit factors keep a * i from overflowing for long vectors. Example with a = 7, b = 3, m =
    // 10 and scale 0.5: i = 2 gives 17 mod 10 = 7, less 5 is 2, so 1.0, or -1.0 with fold; i = 4
    // gives 31 mod 10 = 1, less 5 is -4, so -2.0 either way.
    const int64_t a = c.Int(), b = c.Int(), m = c.Int();
    const double scale = c.Real();
    const bool fold = c.Int() != 0;
    std::vector<double> data(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double x = static_cast<double>((a * i + b) % m - m / 2) * scale;
        // With fold no value is above zero, and a zero becomes -0.
        data[i] = fold ? -std::fabs(x) : x;
    }
    for (int s = c.Int(); s > 0; --s) {
        // The position is read in a statement of its own. In an assignment the right side is
        // evaluated first, so data[c.Int()] = c.Real() would take the value for the position. If a
        // position is listed twice, the later value stays.
        const int p = c.Int();
        data[p] = c.Real();
    }
    return data;
}

// Generated long data: the values at the listed ranks, the order throughout, and (index
// forms) the positions.
TEST(SortSweep, LongGeneratedData) {
    ForRows({"sortgen", "real"}, [](const OracleRow& row, TCursor& c) -> std::string {
        const bool descending = row.words.at(2) == "desc";
        const std::string& form = row.words.at(3);
        const int n = c.Int();
        TVec v;
        Load(v, GeneratedReals(c, n));
        // Holds the state before the sort for the position check and for the comparison of all
        // values at the end.
        const std::vector<TCplx> before = ElementsOf(v);
        TVecInt positions;
        // the range forms sort all but the first and the last element
        const bool range = form == "range" || form == "index";
        // With n = 10 the range forms sort positions 1 to 8. They need n of at least 2, or len
        // would be negative.
        const int index = range ? 1 : 0, len = range ? n - 2 : n;
        SortBy(v, form, descending, index, len, positions);
        // Rank and value are read even when the range forms skip them, so that the cursor still
        // gets to the end of the row.
        for (int k = c.Int(); k > 0; --k) {
            const int rank = c.Int();
            const double expected = c.Real();
            if (range) continue;  // the ranks are those of the whole vector
            if (!SameSample(v.Values()[rank], expected)) return " wrong value at rank " + std::to_string(rank);
        }
        const TSample* x = v.Values();
        // Neighbours are enough, since order between each pair gives order throughout. NaN needs
        // its own test because comparisons with it are false, so a NaN between two numbers would
        // otherwise pass as ordered.
        for (int k = index; k + 1 < index + len; ++k) {
            // NaN after the numbers (ascending) or before them (descending)
            const bool misplacedNaN = descending ? !std::isnan(x[k]) && std::isnan(x[k + 1])
                                                 : std::isnan(x[k]) && !std::isnan(x[k + 1]);
            if (misplacedNaN || (descending ? x[k + 1] > x[k] : x[k + 1] < x[k])) return " out of order" + At(k);
        }
        // A matching permutation already proves that no value was lost or made, so the index forms
        // end here and only the forms without positions go on to compare the sorted copies.
        if (!range && form == "wholeindex") return CheckPositions(before, v, positions, index, len);
        if (form == "index") return CheckPositions(before, v, positions, index, len);
        // the multiset of values is kept
        std::vector<TSample> was, is;
        for (int k = index; k < index + len; ++k) {
            was.push_back(before[k].Re);
            is.push_back(x[k]);
        }
        // std::sort needs a strict weak ordering, which plain < is not once NaN occurs. NaN is
        // ranked as infinity here, and the order below puts it after a true infinity: NaN, inf, 1
        // sorts to 1, inf, NaN. Two NaN values count as equivalent.
        auto key = [](TSample s) { return std::isnan(s) ? std::numeric_limits<TSample>::infinity() : s; };
        auto order = [&](TSample p, TSample q) { return key(p) < key(q) || (key(p) == key(q) && std::isnan(q) && !std::isnan(p)); };
        std::sort(was.begin(), was.end(), order);
        std::sort(is.begin(), is.end(), order);
        for (size_t k = 0; k < was.size(); ++k)
            if (!SameSample(is[k], was[k])) return " values lost or made";
        return "";
    });
}

// Ties among ordinary data: the positions of the index forms are exactly those the
// middle-pivot partitions give (no fallback may reorder them). The data come from
// std::minstd_rand(seed): element i is draw mod k - k div 2 (complex: two draws, re and
// im); the row holds a hash of all positions (h := (h 1000003 + p) mod 2^31 - 1) and
// the positions at some ranks.
TEST(SortSweep, TiesInThePartitionsOrder) {
    ForRows({"hoare"}, [](const OracleRow& row, TCursor& c) -> std::string {
        const bool complex = row.words.at(1) == "cplx", descending = row.words.at(2) == "desc";
        const int seed = c.Int(), n = c.Int(), k = c.Int();
        const int64_t hash = static_cast<int64_t>(c.Real());
        // The standard fixes the sequence of minstd_rand for a given seed, so the table's
        // generator and this test can make the same data everywhere. The standard distributions
        // give no such promise, hence the plain remainder in next.
        std::minstd_rand draw(static_cast<std::minstd_rand::result_type>(seed));
        // The remainder is unsigned and has to become int64_t before k / 2 is taken off, or small
        // draws would wrap round. For k = 5 the values run from -2 to 2; a small k gives many
        // ties.
        auto next = [&] { return static_cast<double>(static_cast<int64_t>(draw() % k) - k / 2); };
        TVec v;
        if (complex) {
            std::vector<TCplx> data;
            for (int i = 0; i < n; ++i) {
                // The real part is drawn in its own statement so that it takes the first of the
                // two draws; as two arguments of one call their order would be open.
                const double re = next();
                data.push_back(TCplx(static_cast<TSample>(re), static_cast<TSample>(next())));
            }
            Load(v, data);
        } else {
            std::vector<double> data;
            for (int i = 0; i < n; ++i) data.push_back(next());
            Load(v, data);
        }
        TVecInt positions;
        descending ? v.SortDescend(&positions) : v.SortAscend(&positions);
        if (positions.Length() != n) return " IndexVec.Length " + std::to_string(positions.Length());
        // Keeps the first mismatch while the loop reads the remaining pairs. A wrong position is
        // reported before a wrong hash because it says where the order departs.
        std::string bad;
        for (int r = c.Int(); r > 0; --r) {
            const int rank = c.Int(), p = c.Int();
            if (bad.empty() && positions.IValues()[rank] != p)
                bad = " position " + std::to_string(positions.IValues()[rank]) + " at rank " + std::to_string(rank) +
                      ", expected " + std::to_string(p);
        }
        int64_t h = 0;
        // h stays below 2^31, so the product stays below 2^51 and fits in int64_t. The order of
        // the positions counts: 2, 0 gives 2000006, but 0, 2 gives 2.
        for (int i = 0; i < n; ++i) h = (h * 1000003 + positions.IValues()[i]) % 2147483647;
        if (bad.empty() && h != hash) return " positions differ (hash)";
        return bad;
    });
}

// ---- masks ------------------------------------------------------------------------

std::string OperatorText(const std::string& Name) {
    // The rows name operators by letters, and both spellings of "less or equal" and "greater or
    // equal" are tested. Names not listed end as "<>", so a new operator needs a line here.
    if (Name == "lt") return "<";
    if (Name == "le") return "<=";
    if (Name == "el") return "=<";
    if (Name == "ge") return ">=";
    if (Name == "eg") return "=>";
    if (Name == "gt") return ">";
    if (Name == "eq") return "=";
    if (Name == "eqeq") return "==";
    return "<>";
}

// Every search form against the expected mask of a: FindMask (scalar b), FindIndexes,
// FindAndSplit with GatherSplit back, FindAndGather with and without positions.
template <class TB>
std::string CheckSearches(const TVec& a, const std::string& op, const TB& b, const std::vector<int>& mask) {
    // The mask sets the length, not a: against a shorter b it covers only the first elements of a.
    const int n = static_cast<int>(mask.size());
    std::vector<int> hits;
    for (int i = 0; i < n; ++i)
        if (mask[i]) hits.push_back(i);
    TVecInt dst;
    // FindMask is called for scalar b only. With if constexpr the branch is not instantiated when
    // b is a vector, so no such overload has to exist.
    if constexpr (!std::is_same_v<TB, TVec>) {
        FindMask(dst, a, op, b);
        if (Ints(dst) != mask) return " FindMask";
        // a window on a's elements inside a longer vector sees only them
        std::vector<TCplx> padded(3, TCplx(0, 0));
        // Three zeros in front shift the elements in full, yet the hits must count from the start
        // of the window: one on a's first element is 0, not 3. A zero that itself meets the
        // condition would show up as an extra hit if the search left the window.
        for (int k = 0; k < n; ++k) padded.push_back(Elem(a, k));
        padded.push_back(TCplx(0, 0));
        TVec full, window;
        LoadElements(full, padded, a.Complex());
        window.SetSubRange(full, 3, n);
        FindIndexes(dst, window, op, b);
        if (Ints(dst) != hits) return " FindIndexes in a window";
    }
    FindIndexes(dst, a, op, b);
    if (Ints(dst) != hits) return " FindIndexes";
    TVec in, out;
    FindAndSplit(dst, a, op, b, in, out);
    if (Ints(dst) != mask) return " FindAndSplit mask";
    if (in.Length() != static_cast<int>(hits.size()) || out.Length() != n - in.Length())
        return " FindAndSplit lengths";
    // Both parts keep the order of a, so one counter for each is enough. For the mask 1, 0, 1 the
    // first part holds elements 0 and 2 and the second holds element 1.
    for (int k = 0, i = 0, o = 0; k < n; ++k) {
        const TCplx x = Elem(a, k);
        if (!SameBitsCplx(mask[k] ? Elem(in, i++) : Elem(out, o++), x)) return " FindAndSplit element" + At(k);
    }
    // Putting the parts together gives back a only when the mask covers all of it. dst must still
    // hold the mask from FindAndSplit here, so no other search may write to it in between.
    if (n == a.Length()) {
        TVec merged;
        merged.GatherSplit(in, out, dst);
        if (merged.Length() != n) return " GatherSplit length";
        for (int k = 0; k < n; ++k)
            if (!SameBitsCplx(Elem(merged, k), Elem(a, k))) return " GatherSplit element" + At(k);
    }
    TVec gathered;
    TVecInt positions;
    gathered.FindAndGather(a, op, b, &positions);
    if (Ints(positions) != hits || gathered.Length() != static_cast<int>(hits.size())) return " FindAndGather";
    for (size_t k = 0; k < hits.size(); ++k)
        if (!SameBitsCplx(Elem(gathered, static_cast<int>(k)), Elem(a, hits[k]))) return " FindAndGather element";
    // The positions are optional, and nullptr must gather just as many elements.
    gathered.FindAndGather(a, op, b, nullptr);
    if (gathered.Length() != static_cast<int>(hits.size())) return " FindAndGather without positions";
    return "";
}

std::vector<int> MaskOf(TCursor& c, int n) {
    std::vector<int> r;
    for (int i = 0; i < n; ++i) r.push_back(c.Int());
    return r;
}

TEST(MaskSweep, RealAndComplexAgainstScalars) {
    // The first letter is the kind of a, the second the kind of the scalar b.
    for (const std::string ab : {"rr", "rc", "cr", "cc"}) {
        SCOPED_TRACE(ab);
        ForRows({"mask", ab}, [&](const OracleRow& row, TCursor& c) -> std::string {
            const std::string op = OperatorText(row.words.at(2));
            const bool complexB = ab[1] == 'c';
            // For a real b no imaginary part stands in the row, so none may be read.
            const double bre = c.Real(), bim = complexB ? c.Real() : 0.0;
            const int n = c.Int();
            TVec a;
            if (ab[0] == 'c')
                Load(a, c.Cplxs(n));
            else
                Load(a, c.Reals(n));
            const std::vector<int> mask = MaskOf(c, n);
            // The type of b picks the instance of CheckSearches, and with it the real or complex
            // overload of every search.
            if (complexB) return CheckSearches(a, op, TCplx(static_cast<TSample>(bre), static_cast<TSample>(bim)), mask);
            return CheckSearches(a, op, static_cast<TSample>(bre), mask);
        });
    }
}

TEST(MaskSweep, ElementAgainstElement) {
    for (const std::string ab : {"rv", "cv"}) {
        SCOPED_TRACE(ab);
        ForRows({"mask", ab}, [&](const OracleRow& row, TCursor& c) -> std::string {
            const std::string op = OperatorText(row.words.at(2));
            const bool complex = ab[0] == 'c';
            TVec a, b;
            const int m = c.Int();
            // b stands before a in these rows and has to be read first.
            complex ? Load(b, c.Cplxs(m)) : Load(b, c.Reals(m));
            const int n = c.Int();
            complex ? Load(a, c.Cplxs(n)) : Load(a, c.Reals(n));
            // Only pairs that exist on both sides are compared: 7 elements against 5 give a mask
            // of 5.
            return CheckSearches(a, op, b, MaskOf(c, std::min(n, m)));
        });
    }
}

TEST(MaskSweep, LongGeneratedData) {
    ForRows({"maskgen", "real"}, [](const OracleRow& row, TCursor& c) -> std::string {
        const std::string op = OperatorText(row.words.at(2));
        const TSample b = static_cast<TSample>(c.Real());
        const int n = c.Int();
        TVec a;
        Load(a, GeneratedReals(c, n));
        // The expected number of hits, which the index search, the sum of the mask and the
        // gathered length must all agree on.
        const int count = c.Int();
        TVecInt indexes, mask;
        FindIndexes(indexes, a, op, b);
        FindMask(mask, a, op, b);
        TVec gathered;
        gathered.FindAndGather(a, op, b, nullptr);
        std::string bad;
        for (int k = c.Int(); k > 0; --k) {
            const int rank = c.Int(), position = c.Int();
            // The rank is tested against the length before it is used as an index. A mismatch is
            // only noted, so that the remaining pairs are read and a wrong number of hits is
            // reported in preference.
            if (rank >= indexes.Length() || indexes.IValues()[rank] != position)
                bad = " wrong position of hit " + std::to_string(rank);
        }
        if (indexes.Length() != count) return " " + std::to_string(indexes.Length()) + " hits";
        int ones = 0;
        for (int i = 0; i < n; ++i) ones += mask.IValues()[i];
        if (ones != count) return " FindMask counts " + std::to_string(ones);
        if (gathered.Length() != count) return " FindAndGather gathers " + std::to_string(gathered.Length());
        return bad;
    });
}

// ---- thresholds and clipping ------------------------------------------------------

// Close for clipped complex values: a few rounding steps of the level's size.
bool ClipClose(const TCplx& Got, const TCplx& Expected, double Level) {
    // Infinities can't go through the tolerance: inf - inf is NaN, and NaN <= tol is false even
    // for equal values.
    if (HasNaN(Expected) || std::isinf(Expected.Re) || std::isinf(Expected.Im)) return SameValue(Got, Expected);
    // The tolerance grows with the level, about 3.6e-15 for a level of 2 in double. The second
    // term keeps it above zero when the level is zero or so small that the product vanishes.
    const double tol = 8 * std::numeric_limits<TSample>::epsilon() * std::fabs(static_cast<TSample>(Level)) +
                       2 * std::numeric_limits<TSample>::denorm_min();
    auto near = [&](TSample g, double e) { return std::fabs(double(g) - double(static_cast<TSample>(e))) <= tol; };
    return near(Got.Re, Expected.Re) && near(Got.Im, Expected.Im);
}

// The four forms of a threshold operation: in place, in place on a range (Self padded by
// one sentinel each side), from Vec, from Vec into a range.
struct TThresholdForms {
    std::function<void(TKorvane&)> InPlace;
    std::function<void(TKorvane&, int, int)> Range;
    std::function<void(TKorvane&, const TKorvane&)> FromVec;
    // The integers are the start in Vec, the start in Self and the length, in that order.
    std::function<void(TKorvane&, const TKorvane&, int, int, int)> FromVecRange;
};

// Turns a family's name and parameters into callables, so that the test can run all families
// through the same steps. The lambdas capture by value because they are used after the locals here
// are gone. P has to hold as many numbers as ParameterCount gives for Fn.
TThresholdForms FormsOf(const std::string& Fn, const std::vector<double>& P) {
    const TSample p0 = static_cast<TSample>(P.at(0));
    // The clipping families have a single parameter, so the second is read only if present.
    const TSample p1 = P.size() > 1 ? static_cast<TSample>(P[1]) : 0;
    if (Fn == "lt")
        return {[=](TKorvane& s) { s.ThresholdLT(p0, p1); }, [=](TKorvane& s, int i, int l) { s.ThresholdLT(p0, p1, i, l); },
                [=](TKorvane& s, const TKorvane& v) { s.ThresholdLT(v, p0, p1); },
                [=](TKorvane& s, const TKorvane& v, int vi, int i, int l) { s.ThresholdLT(v, p0, p1, vi, i, l); }};
    if (Fn == "gt")
        return {[=](TKorvane& s) { s.ThresholdGT(p0, p1); }, [=](TKorvane& s, int i, int l) { s.ThresholdGT(p0, p1, i, l); },
                [=](TKorvane& s, const TKorvane& v) { s.ThresholdGT(v, p0, p1); },
                [=](TKorvane& s, const TKorvane& v, int vi, int i, int l) { s.ThresholdGT(v, p0, p1, vi, i, l); }};
    if (Fn == "gtlt") {
        const TSample p2 = static_cast<TSample>(P.at(2)), p3 = static_cast<TSample>(P.at(3));
        return {[=](TKorvane& s) { s.ThresholdGT_LT(p0, p1, p2, p3); },
                [=](TKorvane& s, int i, int l) { s.ThresholdGT_LT(p0, p1, p2, p3, i, l); },
                [=](TKorvane& s, const TKorvane& v) { s.ThresholdGT_LT(v, p0, p1, p2, p3); },
                [=](TKorvane& s, const TKorvane& v, int vi, int i, int l) { s.ThresholdGT_LT(v, p0, p1, p2, p3, vi, i, l); }};
    }
    if (Fn == "ltc" || Fn == "gtc") {
        // For these families the parameters are the level, then the real and imaginary part of the
        // value put in.
        const TCplx value(p1, static_cast<TSample>(P.at(2)));
        if (Fn == "ltc")
            return {[=](TKorvane& s) { s.ThresholdLT(p0, value); },
                    [=](TKorvane& s, int i, int l) { s.ThresholdLT(p0, value, i, l); },
                    [=](TKorvane& s, const TKorvane& v) { s.ThresholdLT(v, p0, value); },
                    [=](TKorvane& s, const TKorvane& v, int vi, int i, int l) { s.ThresholdLT(v, p0, value, vi, i, l); }};
        return {[=](TKorvane& s) { s.ThresholdGT(p0, value); },
                [=](TKorvane& s, int i, int l) { s.ThresholdGT(p0, value, i, l); },
                [=](TKorvane& s, const TKorvane& v) { s.ThresholdGT(v, p0, value); },
                [=](TKorvane& s, const TKorvane& v, int vi, int i, int l) { s.ThresholdGT(v, p0, value, vi, i, l); }};
    }
// A macro because only the method name differs and a function cannot take the name of an
// overloaded method. It expands to a whole return statement and uses p0 from the function around
// it.
#define WAVEMIRE_CLIP(NAME)                                                                        \
    return {[=](TKorvane& s) { s.NAME(p0); }, [=](TKorvane& s, int i, int l) { s.NAME(p0, i, l); }, \
            [=](TKorvane& s, const TKorvane& v) { s.NAME(v, p0); },                                 \
            [=](TKorvane& s, const TKorvane& v, int vi, int i, int l) { s.NAME(v, p0, vi, i, l); }}
    if (Fn == "bottom") WAVEMIRE_CLIP(ThreshBottom);
    if (Fn == "top") WAVEMIRE_CLIP(ThreshTop);
    if (Fn == "absgt") WAVEMIRE_CLIP(ThreshAbsGT);
    WAVEMIRE_CLIP(ThreshAbsLT);
#undef WAVEMIRE_CLIP
}

// The number of parameters before the length in a row. It must agree with what FormsOf reads, or
// the cursor would take data for parameters.
int ParameterCount(const std::string& Fn) {
    if (Fn == "gtlt") return 4;
    if (Fn == "ltc" || Fn == "gtc") return 3;
    if (Fn == "lt" || Fn == "gt") return 2;
    return 1;
}

TEST(ThresholdSweep, EveryFamilyInEveryForm) {
    for (const std::string fn : {"lt", "gt", "gtlt", "ltc", "gtc", "bottom", "top", "absgt", "abslt"}) {
        for (const std::string kind : {"r", "c"}) {
            // The rows of these three families cover real data only, and those with a complex
            // value, skipped next, complex data only.
            if (kind == "c" && (fn == "gtlt" || fn == "absgt" || fn == "abslt")) continue;
            if (kind == "r" && (fn == "ltc" || fn == "gtc")) continue;
            SCOPED_TRACE(fn + " " + kind);
            ForRows({"thresh", fn, kind}, [&](const OracleRow&, TCursor& c) -> std::string {
                const std::vector<double> params = c.Reals(ParameterCount(fn));
                const int n = c.Int();
                const bool complex = kind == "c";
                std::vector<TCplx> data, expected;
                if (complex) {
                    data = c.Cplxs(n);
                    expected = c.Cplxs(n);
                } else {
                    for (double x : c.Reals(n)) data.push_back(TCplx(static_cast<TSample>(x), 0));
                    for (double x : c.Reals(n)) expected.push_back(TCplx(static_cast<TSample>(x), 0));
                }
                // Clipping a complex value by magnitude involves rounding, so these results are
                // compared with a tolerance; the other families must match in value.
                const bool clip = complex && (fn == "bottom" || fn == "top");
                auto same = [&](const TCplx& g, const TCplx& e) { return clip ? ClipClose(g, e, params[0]) : SameValue(g, e); };
                auto load = [&](TVec& v, int pad) {
                    // pad sentinels stand on each side of the data. In a real vector (7, -7)
                    // becomes 7, which is what check expects there.
                    std::vector<TCplx> values(static_cast<size_t>(n + 2 * pad), TCplx(7, -7));
                    std::copy(data.begin(), data.end(), values.begin() + pad);
                    LoadElements(v, values, complex);
                };
                auto check = [&](const TVec& v, int pad, const char* form) -> std::string {
                    if (v.Length() != n + 2 * pad || v.Complex() != complex) return std::string(" size, ") + form;
                    for (int k = 0; k < v.Length(); ++k) {
                        const bool inside = k >= pad && k < pad + n;
                        const TCplx want = inside ? expected[k - pad] : (complex ? TCplx(7, -7) : TCplx(7, 0));
                        // Positions are reported relative to the data, so with pad 1 a changed
                        // front sentinel shows as -1.
                        if (!same(Elem(v, k), want)) return std::string(" wrong, ") + form + At(k - pad);
                    }
                    return "";
                };
                const TThresholdForms forms = FormsOf(fn, params);
                TVec v, src, dst;
                // Each form starts from freshly loaded data, since the one before has overwritten
                // v.
                load(v, 0);
                forms.InPlace(v);
                if (std::string bad = check(v, 0, "in place"); !bad.empty()) return bad;
                load(v, 1);
                forms.Range(v, 1, n);
                if (std::string bad = check(v, 1, "range"); !bad.empty()) return bad;
                load(v, 0);
                // The call is left out for an empty vector; the check then only sees the empty
                // vector as loaded.
                if (n > 0) forms.Range(v, 0, -1);  // Len = -1: to the end
                if (std::string bad = check(v, 0, "range to the end"); !bad.empty()) return bad;
                TVec window;
                load(v, 1);
                window.SetSubRange(v, 1, n);
                // The operation goes through the window, but the check reads v, which shows both
                // the changed elements and the sentinels around them.
                forms.InPlace(window);
                if (std::string bad = check(v, 1, "in place on a window"); !bad.empty()) return bad;
                load(src, 0);
                // dst is still empty here, so this form has to give it the length and the kind of
                // src; check tests both.
                forms.FromVec(dst, src);
                if (std::string bad = check(dst, 0, "from Vec"); !bad.empty()) return bad;
                load(src, 1);
                load(dst, 1);
                // src and dst carry the same sentinels, and both starts are 1 to step over the
                // front one.
                forms.FromVecRange(dst, src, 1, 1, n);
                return check(dst, 1, "from Vec into a range");
            });
        }
    }
}

// ---- running sums, differences, integration ----------------------------------------

template <class TGet>
std::string CompareElements(const TVec& V, const std::vector<TCplx>& Expected, TGet&& Offset, const char* Form) {
    // Compares as many elements as Expected has, beginning at Offset in V. It doesn't check the
    // length, so where an operation sets the size of its result the caller tests that first.
    for (size_t k = 0; k < Expected.size(); ++k)
        if (!SameValue(Elem(V, static_cast<int>(k) + Offset), Expected[k]))
            return std::string(" wrong, ") + Form + At(static_cast<int>(k));
    return "";
}

std::vector<TCplx> ReadElements(TCursor& c, int n, bool Complex) {
    if (Complex) return c.Cplxs(n);
    std::vector<TCplx> r;
    for (double x : c.Reals(n)) r.push_back(TCplx(static_cast<TSample>(x), 0));
    return r;
}


TEST(RunningSumSweep, SequentialSumsInEveryForm) {
    for (const std::string kind : {"r", "c"}) {
        ForRows({"cumsum", kind}, [&](const OracleRow&, TCursor& c) -> std::string {
            const bool complex = kind == "c";
            const int n = c.Int();
            // The declarators are evaluated in order, so the data are read before the expected
            // sums.
            const std::vector<TCplx> data = ReadElements(c, n, complex), expected = ReadElements(c, n, complex);
            TVec v, s;
            LoadElements(v, data, complex);
            v.CumSum();
            if (std::string bad = CompareElements(v, expected, 0, "in place"); !bad.empty()) return bad;
            LoadElements(v, data, complex);
            s.CumSum(v);
            if (s.Length() != n) return " size";
            if (std::string bad = CompareElements(s, expected, 0, "from Vec"); !bad.empty()) return bad;
            // the range form over the same values placed after one other element
            std::vector<TCplx> padded(1, TCplx(1e30f, 0));
            // An element of 1e30 would swamp ordinary sums, so a running sum that began one place
            // too early shows at once.
            padded.insert(padded.end(), data.begin(), data.end());
            LoadElements(v, padded, complex);
            v.CumSum(1, n);
            return CompareElements(v, expected, 1, "range");
        });
    }
}

TEST(DifferenceSweep, LaggedDifferencesInEveryForm) {
    for (const std::string kind : {"r", "c"}) {
        ForRows({"diff", kind}, [&](const OracleRow&, TCursor& c) -> std::string {
            const bool complex = kind == "c";
            const int lag = c.Int(), vecIndex = c.Int(), index = c.Int(), len = c.Int(), n = c.Int();
            const std::vector<TCplx> data = ReadElements(c, n, complex);
            const int m = c.Int();
            const std::vector<TCplx> self = ReadElements(c, m, complex), expected = ReadElements(c, m, complex);
            TVec vec, s;
            LoadElements(vec, data, complex);
            LoadElements(s, self, complex);
            // The expected vector covers all of s, including elements outside the range, so the
            // check also finds writes beyond it.
            s.Difference(vec, vecIndex, index, len, lag);
            if (std::string bad = CompareElements(s, expected, 0, "range form"); !bad.empty()) return bad;
            // The whole-vector forms can be derived from this row only if it takes all of vec and
            // fills all of s from the start. Everything has been read by now, so returning here
            // leaves nothing over.
            if (vecIndex != 0 || index != 0 || len != n || m != n) return "";
            // the whole-vector forms give the first n - lag of these
            const std::vector<TCplx> head(expected.begin(), expected.begin() + std::max(n - lag, 0));
            s.Difference(vec, lag);
            if (s.Length() != static_cast<int>(head.size())) return " size, from Vec";
            if (std::string bad = CompareElements(s, head, 0, "from Vec"); !bad.empty()) return bad;
            // Comes last because it overwrites vec, which the form above still needs.
            vec.Difference(lag);
            if (vec.Length() != static_cast<int>(head.size())) return " size, in place";
            return CompareElements(vec, head, 0, "in place");
        });
    }
}

TEST(IntegrateSweep, RepeatedRunningSums) {
    ForRows({"integrate", "real"}, [](const OracleRow&, TCursor& c) -> std::string {
        const int k = c.Int();
        const std::vector<double> init = c.Reals(k);
        const int n = c.Int();
        const std::vector<double> data = c.Reals(n);
        const std::vector<double> expected = c.Reals(n);
        TVec vinit, vec, s;
        SetReals(vinit, init);
        SetReals(vec, data);
        // The form with a separate result runs first, as the in-place form below replaces the data
        // in vec.
        s.Integrate(vec, vinit);
        if (s.Length() != n) return " size";
        for (int i = 0; i < n; ++i)
            if (!SameSample(s.Values()[i], expected[i])) return " wrong" + At(i);
        vec.Integrate(vinit);
        for (int i = 0; i < n; ++i)
            if (!SameSample(vec.Values()[i], expected[i])) return " wrong in place" + At(i);
        return "";
    });
}

// ---- searches for one value --------------------------------------------------------

TEST(FindSweep, FirstEqualElement) {
    ForRows({"find", "real"}, [](const OracleRow&, TCursor& c) -> std::string {
        const TSample x = static_cast<TSample>(c.Real());
        const int n = c.Int();
        TVec v;
        SetReals(v, c.Reals(n));
        const int expected = c.Int();
        const int got = v.Find(x);
        return got == expected ? "" : " found " + std::to_string(got);
    });
    // Rows with an imaginary part of 0, of either sign, also run the real form, which has to give
    // the same position.
    ForRows({"find", "cplx"}, [](const OracleRow&, TCursor& c) -> std::string {
        const double re = c.Real(), im = c.Real();
        const TCplx x(static_cast<TSample>(re), static_cast<TSample>(im));
        const int n = c.Int();
        TVec v;
        SetCplxs(v, c.Cplxs(n));
        const int expected = c.Int();
        const int got = v.Find(x);
        if (got != expected) return " found " + std::to_string(got);
        // a real X on complex data looks for (X, 0)
        if (im == 0 && v.Find(x.Re) != expected) return " real form found " + std::to_string(v.Find(x.Re));
        return "";
    });
}

// ---- medians ----------------------------------------------------------------------

TEST(MedianSweep, RealRanges) {
    ForRows({"median", "real"}, [](const OracleRow&, TCursor& c) -> std::string {
        const int index = c.Int(), len = c.Int(), n = c.Int();
        const std::vector<double> data = c.Reals(n);
        const double expected = c.Real();
        TVec v;
        SetReals(v, data);
        // Read back from the vector, so that it holds the values as rounded to TSample and can be
        // compared by bits below.
        const std::vector<TSample> before = Reals(v);
        const TSample got = v.Median(index, len);
        if (!SameSample(got, expected)) return " got " + std::to_string(got);
        // The form without arguments is comparable only when the row's range is the whole vector.
        if (index == 0 && len == n && !SameSample(v.Median(), expected)) return " whole form";
        // Finding a median usually reorders elements; this makes sure that happens on a copy and v
        // keeps its order.
        for (int i = 0; i < n; ++i)
            if (!SameBitsOrNaN(v.Values()[i], before[i])) return " data changed";
        return "";
    });
}

}  // namespace

}  // namespace test_sort_mask_threshold_sweep
}  // namespace

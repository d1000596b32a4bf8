// Integer-vector sorts (with and without positions) and medians in every width over the
// whole range of the elements, against tools/numeric/sort_mask_threshold_sweep.py: the
// lowest and highest values of each width, ties, presorted data, lengths from 0 to
// 100000 and ranges at both ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "numeric/intvec/vecint.h"
#include "tests/support/vecint_test_support.h"

namespace {
namespace test_vecint_order_sweep {

namespace {

// Replays rows of a precomputed table against TVecInt's sorts, searches and medians. Each test
// names the leading words of its rows, and ForRows hands its check the row with a TRowReader. The
// check reads the fields strictly in the order they are stored, loads a vector of the named width,
// calls the method and compares. It returns an empty text on success and a short description of
// the first mismatch otherwise.
const std::string Table = "numeric/sort_mask_threshold_sweep.txt";

template <class TCheck>
void ForRows(const std::vector<std::string>& Words, TCheck&& Check) {
    CheckRowsStartingWith<TRowReader>(Table, Words, Check);
}

// Positions (counted from the range start, written from Dst[From]) form a permutation
// and each sorted element is the one that stood there.
std::string CheckPositions(const std::vector<int32_t>& Before, const TVecInt& After, const TVecInt& Positions,
                           int From, int Index, int Len) {
    // One flag per position. The range test comes first so that a bad p never indexes seen, and
    // seen[p]++ yields the old count, so a second visit fails. Len values inside 0..Len-1 without
    // a repeat must be a permutation.
    std::vector<char> seen(static_cast<size_t>(Len), 0);
    for (int k = 0; k < Len; ++k) {
        const int p = Positions.IValues()[From + k];
        if (p < 0 || p >= Len || seen[p]++) return " positions not a permutation at " + std::to_string(k);
        // Positions are relative to the range, so Index is added back. With Before 9 30 10 20,
        // Index 1 and Len 3, an ascending sort gives positions 1 2 0, and k = 0 reads Before[2] =
        // 10. Equal elements may come in either order, as only their values are compared.
        if (After.DefaultArray(Index + k) != Before[Index + p]) return " element does not match its position";
    }
    return "";
}

// Sorts by the form named: range, whole, index (positions into a prInt32 vector from its
// element 1, behind a sentinel) or wholeindex.
std::string SortAndCheck(const std::string& Form, bool Descending, TIntPrecision Width, const std::vector<int32_t>& Data,
                         int Index, int Len, const std::vector<int32_t>* Expected,
                         const std::vector<std::pair<int, int32_t>>* Probes) {
    TVecInt v;
    Load(v, Width, Data);
    TVecInt positions;
    int from = 0;
    if (Form == "range") {
        Descending ? v.SortDescend(Index, Len) : v.SortAscend(Index, Len);
    } else if (Form == "whole") {
        Descending ? v.SortDescend() : v.SortAscend();
    } else if (Form == "index") {
        // One element more than the range needs: element 0 stays a sentinel that shows a write
        // before the start, and the positions fill elements 1 to Len.
        Load(positions, prInt32, std::vector<int32_t>(static_cast<size_t>(Len + 1), RangeSentinel));
        from = 1;
        Descending ? v.SortDescend(positions, 1, Index, Len) : v.SortAscend(positions, 1, Index, Len);
        if (positions.DefaultArray(0) != RangeSentinel) return " wrote before SortIdxIndex";
    } else {
        // The positions vector is still empty here, so the sort itself has to give it the length
        // and the prInt32 width.
        Descending ? v.SortDescend(positions) : v.SortAscend(positions);
        if (positions.Length() != Len || positions.IntPrecision() != prInt32) return " positions not sized";
    }
    const std::vector<int32_t> after = ValuesOf(v);
    for (int k = 0; k < static_cast<int>(Data.size()); ++k)
        if ((k < Index || k >= Index + Len) && after[k] != Data[k]) return " element outside the range changed";
    // Expected holds just the Len sorted values of the range, hence the comparison starts at
    // Index.
    if (Expected && !std::equal(Expected->begin(), Expected->end(), after.begin() + Index)) return " wrong order";
    // Ranks are used as plain indices into the whole vector, which fits the caller that passes
    // probes because it sorts from index 0.
    if (Probes)
        for (const auto& [rank, value] : *Probes)
            if (after[rank] != value) return " wrong value at rank " + std::to_string(rank);
    // Probes cover single ranks only, so the order of neighbours is checked as well. Ranges of
    // zero or one element have no pair to compare.
    for (int k = Index; k + 1 < Index + Len; ++k)
        if (Descending ? after[k] < after[k + 1] : after[k] > after[k + 1]) return " out of order";
    if (Form == "index" || Form == "wholeindex") return CheckPositions(Data, v, positions, from, Index, Len);
    return "";
}

TEST(VecIntSortSweep, EveryWidthAndForm) {
    ForRows({"sort", "int"}, [](const OracleRow& row, TRowReader& r) -> std::string {
        const TIntPrecision width = WidthNamed(row.words.at(2));
        const bool descending = row.words.at(3) == "desc";
        // The declarators are initialised from left to right, so this reads index, len and n in
        // that order; reordering them would misread the row.
        const int index = r.Int(), len = r.Int(), n = r.Int();
        const std::vector<int32_t> data = r.Ints(n);
        const std::vector<int32_t> expected = r.Ints(len);
        return SortAndCheck(row.words.at(4), descending, width, data, index, len, &expected, nullptr);
    });
}

TEST(VecIntSortSweep, LongGeneratedData) {
    ForRows({"sortgen", "int"}, [](const OracleRow& row, TRowReader& r) -> std::string {
        const TIntPrecision width = WidthNamed(row.words.at(2));
        const bool descending = row.words.at(3) == "desc";
        const int n = r.Int();
        const int64_t a = r.Int(), b = r.Int(), m = r.Int(), base = r.Int();
        // Bytes are unsigned, 0 to 255, while the two wider widths are signed.
        const int64_t lo = width == prInt8 ? 0 : width == prInt16 ? INT16_MIN : INT32_MIN;
        const int64_t hi = width == prInt8 ? 255 : width == prInt16 ? INT16_MAX : INT32_MAX;
        std::vector<int32_t> data(static_cast<size_t>(n));
        // The product is formed in 64 bits, as a * i can leave the 32-bit range. With a = 7, b =
        // 3, m = 10 and base = -2, elements 0 and 1 become 1 and -2. Clamping keeps each value
        // representable in the width, which the later comparisons with data rely on.
        for (int i = 0; i < n; ++i) data[i] = static_cast<int32_t>(std::clamp(base + (a * i + b) % m, lo, hi));
        // Single elements are overwritten after the generation, so these values replace generated
        // ones and are not clamped.
        for (int s = r.Int(); s > 0; --s) {
            const int p = r.Int();
            data[p] = static_cast<int32_t>(r.Real());
        }
        std::vector<std::pair<int, int32_t>> probes;
        for (int k = r.Int(); k > 0; --k) {
            const int rank = r.Int();
            probes.push_back({rank, static_cast<int32_t>(r.Real())});
        }
        return SortAndCheck(row.words.at(4), descending, width, data, 0, n, nullptr, &probes);
    });
}

TEST(VecIntSearchSweep, FindAndBinarySearch) {
    ForRows({"search", "int"}, [](const OracleRow& row, TRowReader& r) -> std::string {
        const TIntPrecision width = WidthNamed(row.words.at(2));
        const int index = r.Int(), len = r.Int(), n = r.Int();
        const std::vector<int32_t> data = r.Ints(n);
        const int x = r.Int(), first = r.Int();
        const bool found = r.Int() != 0;
        TVecInt v;
        Load(v, width, data);
        if (v.Find(x, index, len) != first) return " Find gives " + std::to_string(v.Find(x, index, len));
        const int at = v.BinarySearch(x, index, len);
        // For an absent value the only accepted answer is -1.
        if (!found) return at == -1 ? "" : " BinarySearch found " + std::to_string(at);
        // With duplicates any position holding x is accepted, whereas Find must give the first
        // one. The bounds are tested before data[at] is read.
        if (at < index || at >= index + len || data[at] != x) return " BinarySearch gives " + std::to_string(at);
        // The forms without a range can be compared only when the row covers the whole vector. The
        // max keeps a -1 from being used as an index.
        if (index == 0 && len == n && (v.Find(x) != first || data.at(std::max(v.BinarySearch(x), 0)) != x))
            return " whole forms";
        return "";
    });
}

TEST(VecIntMedianSweep, FilterInPlaceAndFromSrc) {
    ForRows({"medfilt", "int"}, [](const OracleRow& row, TRowReader& r) -> std::string {
        const TIntPrecision width = WidthNamed(row.words.at(2));
        const int mask = r.Int(), index = r.Int(), len = r.Int(), n = r.Int();
        const std::vector<int32_t> data = r.Ints(n);
        // Expected has all n elements, not just len, so the comparisons also show that elements
        // outside the range keep their values.
        const std::vector<int32_t> expected = r.Ints(n);
        TVecInt v, src;
        Load(v, width, data);
        v.Median(mask, index, len);
        if (ValuesOf(v) != expected) return " in place";
        // from Src into the same range of a vector holding the data
        Load(src, width, data);
        // The first filter overwrote v, so it is loaded again; otherwise the second result could
        // be right merely because it was already there.
        Load(v, width, data);
        v.Median(src, mask, index, index, len);
        if (ValuesOf(v) != expected) return " from Src";
        if (index == 0 && len == n) {
            TVecInt fresh;
            fresh.Median(src, mask);
            if (ValuesOf(fresh) != expected) return " from Src, whole";
        }
        return "";
    });
}

TEST(VecIntMedianSweep, EveryWidth) {
    ForRows({"median", "int"}, [](const OracleRow& row, TRowReader& r) -> std::string {
        const TIntPrecision width = WidthNamed(row.words.at(2));
        const int index = r.Int(), len = r.Int(), n = r.Int();
        const std::vector<int32_t> data = r.Ints(n);
        const double expected = r.Real();
        TVecInt v;
        Load(v, width, data);
        const double got = v.Median(index, len);
        // NaN compares unequal even to itself, so an expected NaN needs its own test.
        if (std::isnan(expected) ? !std::isnan(got) : got != expected) return " got " + std::to_string(got);
        // A median found by partly ordering the elements must not do so in the vector itself.
        if (ValuesOf(v) != data) return " data changed";
        return "";
    });
}

}  // namespace

}  // namespace test_vecint_order_sweep
}  // namespace

// The vector object: construction, storage layout, sizing and the complex switch,
// Resize, windows, adoption, reset, assignment and reference counting.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/support/korvane_test_support.h"
#include "numeric/core/controller.h"
#include "numeric/core/precision_traits.h"
#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"

namespace {
namespace test_vec_objects {

namespace {

// Writes the ramp start, start + 1, ... over raw samples rather than elements, so a complex vector
// of length 2 filled from 0 holds (0, 1) and (2, 3). It works through Values() and Length(), so on
// a window it reaches just the samples in view.
void Fill(TVec& v, TSample start = 0) {
    const int n = v.Complex() ? 2 * v.Length() : v.Length();
    for (int i = 0; i < n; ++i) v.Values()[i] = start + static_cast<TSample>(i);
}

// Copies the samples in view, complex elements as real part then imaginary part: length 3 complex
// gives six numbers. Being a copy, the result stays comparable after the vector is resized or its
// storage moves.
std::vector<TSample> ValuesOf(const TVec& v) {
    const int n = v.Complex() ? 2 * v.Length() : v.Length();
    return std::vector<TSample>(v.Values(), v.Values() + n);
}

// Counts the size events of an object while it lives (the object may outlive it: a pooled
// one is reset when it goes back to the pool).
struct TSizeEvents {
    int Count = 0;
    TKorvaneBase& Obj;
    explicit TSizeEvents(TKorvaneBase& Obj) : Obj(Obj) {
        // The handler captures this, so the counter has to stay at one address for as long as the
        // handler is set.
        Obj.SetOnSetSize([this](TObject*) { ++Count; });
    }
    // Removes the handler that points at this counter. The object must still be alive here, so
    // declare the counter after the object it watches.
    ~TSizeEvents() { Obj.SetOnSetSize(nullptr); }
    // A copy would leave the handler counting into the original, and its destructor would remove
    // the handler too early.
    TSizeEvents(const TSizeEvents&) = delete;
    TSizeEvents& operator=(const TSizeEvents&) = delete;
};

// Shared by the window and adoption tests, because an adopted vector counts as a subrange and
// refuses a resize with the same text.
const std::string SubRangeMessage =
    "TVec.IsSubRange = True! Destination would need to be resized, but is already subranged from another "
    "TVec object. Both Complex and Length of source and destination would need to match.";

}  // namespace

TEST(VecObject, NewVectorDefaults) {
    TVec v;
    EXPECT_EQ(v.Length(), 0);
    EXPECT_FALSE(v.Complex());
    EXPECT_TRUE(v.ConditionCheck());
    // 2^-52; in the single build 2^-23 + 2^-46, one unit in the last place above 2^-23.
    EXPECT_EQ(v.ZeroTolerance(),
              TPrecisionTraits::Single ? TSample(1.1920930376163597e-07) : TSample(2.220446049250313e-16));
    TRix m;
    EXPECT_EQ(m.ZeroTolerance(), v.ZeroTolerance());
    EXPECT_EQ(v.Precision(), TPrecisionTraits::Single ? prSingle : prDouble);
    EXPECT_EQ(v.Rounding(), rnTrunc);
    EXPECT_EQ(v.FFTStorageFormat(), fsfCCS);
    // A vector constructed directly, not obtained through CreateIt, has cache index -1.
    EXPECT_EQ(v.CacheIndex(), -1);
    EXPECT_EQ(v.KorvaneType(), mvTVec);
    EXPECT_TRUE((v.Alfa == COne));
    EXPECT_TRUE((v.Beta == CZero));
    // Construction takes no reference; the first _AddRef is what brings the count to 1.
    EXPECT_EQ(v.RefCount(), 0);
    EXPECT_EQ(v.Values(), nullptr);
}

TEST(VecObject, OwnBlockIsAlignedWithHeaderWords) {
    TVec v;
    v.Size(10);
    // Two samples more than the length, plus 140 bytes: 12 * 8 + 140 = 236, and with 4-byte
    // samples 12 * 4 + 140 = 188.
    EXPECT_EQ(v.AllocatedBytes(), (10 + 2) * sizeof(TSample) + 12 + 128);  // 236 bytes in the double build
    EXPECT_EQ(reinterpret_cast<uintptr_t>(v.Values()) % 128, 0u);
    ASSERT_NE(v.StorageHeader(), nullptr);
    EXPECT_EQ(v.StorageHeader()[0], 1);
    // Header word 1 follows the length in elements, not samples: after Size(3, true) below it
    // reads 3 while ActualSize() reads 6.
    EXPECT_EQ(v.StorageHeader()[1], 10);
    v.Size(3, true);
    EXPECT_EQ(v.ActualSize(), 6);
    EXPECT_EQ(v.StorageHeader()[1], 3);
    // Indexing addresses samples even on a complex vector, so v[1] is the imaginary part of
    // element 0.
    v[1] = 4;
    EXPECT_EQ(v.Values()[1], 4);
}

TEST(VecSizing, SizeRulesAndEvents) {
    TVec v;
    TSizeEvents events(v);
    // The refusal comes before any size event: the first successful Size below brings the count to
    // 1, not 2.
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.Size(-1); }, "TVec.Length can not be smaller than zero!");
    v.Size(4, true);
    EXPECT_EQ(events.Count, 1);
    v.Size(0);  // empty and real
    EXPECT_EQ(events.Count, 2);
    EXPECT_FALSE(v.Complex());
    // A request that matches the current length and kind fires no event.
    v.Size(0);
    EXPECT_EQ(events.Count, 2);

    // Same length and kind keeps the values; the Length setter keeps the kind.
    v.Size(3);
    Fill(v, 1);
    v.Size(3, false);
    EXPECT_EQ(ValuesOf(v), (std::vector<TSample>{1, 2, 3}));
    // The switch halves the three reals to one complex element; the length set next is then
    // counted in complex elements, so 5 means ten samples.
    v.SetComplex(true);
    v.SetLength(5);
    EXPECT_TRUE(v.Complex());
    EXPECT_EQ(v.Length(), 5);

    // A sized request that cannot be represented is refused before anything changes.
    EXPECT_THROW(v.Size(1 << 30, true), EOutOfMemory);
    // 1 << 30 complex elements are 2^31 samples, one more than a 32-bit signed int can hold. The
    // earlier length has to survive the exception.
    EXPECT_EQ(v.Length(), 5);

    TVec a, b;
    SizeVectors(7, true, {&a, &b});
    EXPECT_EQ(a.Length(), 7);
    EXPECT_TRUE(b.Complex());
    TDoubleArray d(9);
    TCplxArray c(4);
    // The array type decides the kind and its size the length, so a goes from 7 complex to 9 real
    // here, then to 4 complex below.
    EXPECT_EQ(a.SizeFromArray(d).Length(), 9);
    EXPECT_FALSE(a.Complex());
    EXPECT_TRUE(a.SizeFromArray(c).Complex());
    EXPECT_EQ(a.Length(), 4);
}

// Changing the kind moves no data; it recounts the same samples. Five reals become 5 / 2 = 2
// complex elements, (1, 2) and (3, 4), and switching back gives 2 * 2 = 4 reals, so a round trip
// drops an odd last sample from view.
TEST(VecSizing, ComplexSwitchReinterpretsTheStorage) {
    TVec v;
    v.Size(5);
    Fill(v, 1);  // 1 2 3 4 5
    TSizeEvents events(v);
    const int power = v.PowerOfTwo;
    v.SetComplex(true);
    EXPECT_EQ(v.Length(), 2);
    EXPECT_TRUE((v.CValues()[1] == TCplx(3, 4)));
    // Halving the length lowers PowerOfTwo by one. It is compared with the value read beforehand,
    // so the check doesn't depend on how the exponent was first rounded.
    EXPECT_EQ(v.PowerOfTwo, power - 1);
    EXPECT_EQ(v.StorageHeader()[1], 2);
    v.SetComplex(false);
    EXPECT_EQ(v.Length(), 4);
    EXPECT_EQ(ValuesOf(v), (std::vector<TSample>{1, 2, 3, 4}));
    EXPECT_EQ(v.Values()[4], 5);  // out of view, still in memory
    EXPECT_EQ(events.Count, 2);
    // Setting the kind the vector already has is no size change, so the count stays at 2.
    v.SetComplex(false);
    EXPECT_EQ(events.Count, 2);
}

// Runs Resize on own and pooled vectors, real and complex, growing and shrinking, and compares the
// samples before and after. The common leading part must survive, and with the zero flag the added
// tail must be 0.
TEST(VecSizing, ResizeKeepsLeadingValues) {
    struct Case {
        bool pooled, complex;
        int from, to;
        bool zero;
    };
    const Case cases[] = {
        {false, false, 5, 8, true}, {false, false, 6, 3, false}, {false, true, 3, 5, true},
        {true, false, 5, 8, true},  {true, true, 4, 2, false},   {true, false, 10, 20000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.pooled << c.complex << " " << c.from << "->" << c.to);
        TVec own;
        TVec* pooled = nullptr;
        if (c.pooled) CreateIt(pooled);
        // The guard covers both kinds of case; for an own vector it is built on a null pointer.
        // The event counter is declared later, so it is destroyed first and takes its handler off
        // before a pooled vector is given back.
        TFreeItGuard guard(pooled);
        TVec& v = c.pooled ? *pooled : own;
        v.Size(c.from, c.complex);
        Fill(v, 1);
        const std::vector<TSample> before = ValuesOf(v);
        TSizeEvents events(v);
        v.Resize(c.to, c.zero);
        EXPECT_EQ(v.Length(), c.to);
        EXPECT_EQ(v.Complex(), c.complex);
        // Just a lower bound: how many size events one Resize fires is left open.
        EXPECT_GE(events.Count, 1);
        const std::vector<TSample> after = ValuesOf(v);
        // Counted in samples: growing 3 complex elements to 5 keeps 6 samples and leaves 10 - 6 =
        // 4 to be checked for zero. Both cases without the flag shrink, so they have no tail.
        const size_t kept = std::min(before.size(), after.size());
        EXPECT_TRUE(std::equal(after.begin(), after.begin() + kept, before.begin()));
        if (c.zero) {
            for (size_t i = kept; i < after.size(); ++i) ASSERT_EQ(after[i], 0) << i;
        }
    }
}

TEST(VecSizing, ResizeInsidePoolBlockNeedsNoTemporary) {
    // Small vector pools in both builds for this test.
    TKorvaneController& c = Controller();
    // Four vectors of 128 elements: growing from 10 to 100 fits inside the pool block, so Resize
    // can work in place.
    c.SetVecCacheSize(4, 128);
    {
        // The cache reference and the pooled vector live in this inner block, so both are finished
        // with before the pool is sized back below.
        TVecCache& cache = *c.Pool(0).Vec;
        TVec* v = nullptr;
        CreateIt(v);
        TFreeItGuard guard(v);
        // The maximum is raised when a vector is taken, not by those already out. With v taken
        // before this reset it stays 0 until own.Resize needs a temporary; then two are out at
        // once and it reads 2.
        cache.ResetMaxCount();
        v->Size(10);
        v->Resize(100, true);
        EXPECT_EQ(cache.MaxCount(), 0);  // no temporary was taken
        TVec own;
        own.Size(10);
        own.Resize(20);
        EXPECT_EQ(cache.MaxCount(), 2);  // one temporary beside v
    }
    // The controller is shared, so the usual pool size has to be put back for the tests that run
    // later.
    c.SetVecCacheSize(TPrecisionTraits::PoolObjectCount, TPrecisionTraits::PoolElementCount);
}

TEST(VecWindows, OwnStorageWindowsCountFromTheFullVector) {
    TVec v;
    v.Size(10);
    Fill(v);
    // Index and length: elements 2, 3 and 4. ActualSize() follows the window as well and reports
    // 3, not 10.
    v.SetSubRange(2, 3);
    EXPECT_EQ(ValuesOf(v), (std::vector<TSample>{2, 3, 4}));
    EXPECT_EQ(v.ActualSize(), 3);
    // Moving an open window counts from element 0 of the full vector, not from the current window:
    // index 5 gives the values 5 to 9, where a relative count would start at 7.
    v.SetSubRange(5, 5);
    EXPECT_EQ(ValuesOf(v), (std::vector<TSample>{5, 6, 7, 8, 9}));
    // 6 + 5 = 11 passes the saved length of 10. The limit is SavedLength because a window is open;
    // on the full vector the message below names Length instead.
    ExpectRaises<EKorvaneRangeError>([&] { v.SetSubRange(6, 5); },
                                     "Self params out of range: Index: 6, Len: 5, SavedLength: 10");
    EXPECT_EQ(v[0], 5);  // a refused window changes nothing
    // Inside an open window -1 is taken as a plain length and refused. On the full vector, further
    // down, the same call means up to the end and selects all 10 elements.
    ExpectRaises<EKorvaneRangeError>([&] { v.SetSubRange(0, -1); },
                                     "Self params out of range: Index: 0, Len: -1, SavedLength: 10");
    v.SetFullRange();
    EXPECT_EQ(v.Length(), 10);
    EXPECT_FALSE(v.IsSubRange());
    EXPECT_EQ(v.StorageHeader()[1], 10);  // the window never wrote in front of its values

    v.SetSubRange(0, -1);
    EXPECT_EQ(v.Length(), 10);
    v.SetFullRange();
    ExpectRaises<EKorvaneRangeError>([&] { v.SetSubRange(4, 7); },
                                     "Self params out of range: Index: 4, Len: 7, Length: 10");
    v.SetConditionCheck(false);  // the own-storage test runs whatever ConditionCheck says
    EXPECT_THROW(v.SetSubRange(4, 7), EKorvaneRangeError);
}

TEST(VecWindows, ComplexityChangesInsideAWindow) {
    TVec v;
    v.Size(4, true);
    Fill(v);
    // Elements 1 and 2 of the ramp 0 to 7, that is (2, 3) and (4, 5).
    v.SetSubRange(1, 2);
    EXPECT_TRUE((v.CValues()[0] == TCplx(2, 3)));
    v.SetComplex(false);  // the window now reads as 4 reals
    EXPECT_EQ(v.Length(), 4);
    v.SetSubRange(0, 8);  // saved complex, current real: up to 2 * SavedLength values
    EXPECT_EQ(ValuesOf(v), (std::vector<TSample>{0, 1, 2, 3, 4, 5, 6, 7}));
    // 1 + 8 = 9 is more than the 2 * 4 = 8 reals that the saved complex vector holds.
    ExpectRaises<EKorvaneRangeError>([&] { v.SetSubRange(1, 8); },
                                     "Self params out of range: Index: 1, Len: 8, SavedLength: 4");
    v.SetFullRange();
    EXPECT_TRUE(v.Complex());  // the flag comes back after the size event
    EXPECT_EQ(v.Length(), 4);

    TVec r;
    r.Size(6);
    Fill(r);
    r.SetSubRange(0, 2);
    r.SetComplex(true);  // saved real, current complex: 2 * (Index + Len) <= SavedLength
    // The limit is met exactly: 2 * (1 + 2) = 6. The window covers samples 2 to 5, so its second
    // element is (4, 5). One step further, 2 * (2 + 2) = 8 exceeds 6, and the message shows index
    // and length already doubled.
    r.SetSubRange(1, 2);
    EXPECT_TRUE((r.CValues()[1] == TCplx(4, 5)));
    ExpectRaises<EKorvaneRangeError>([&] { r.SetSubRange(2, 2); },
                                     "Self params out of range: 2*Index: 4, 2*Len: 4, SavedLength: 6");
}

TEST(VecWindows, WindowsOnOtherObjects) {
    TVec src;
    src.Size(6, true);
    Fill(src);
    TVec w;
    // These own values are set aside while w looks at src and must come back unchanged from
    // SetFullRange.
    w.Size(3);
    Fill(w, 100);
    bool complexSeenBySizeEvent = false;
    // Each event overwrites the flag, so the final check sees the kind at the last event.
    // SetFullRange fires it before restoring the real kind, so the handler still reads complex.
    w.SetOnSetSize([&](TObject*) { complexSeenBySizeEvent = w.Complex(); });
    // Length -1 runs to the end of the source: 6 - 2 = 4 elements. The kind is taken from the
    // source too, so the real w becomes complex.
    w.SetSubRange(src, 2, -1);
    EXPECT_TRUE(w.Complex());
    EXPECT_EQ(w.Length(), 4);
    EXPECT_EQ(w.CValues(), src.CValues() + 2);
    // A window shares storage with its source, so the write shows up in src.
    w.CValues()[0] = TCplx(-1, -1);
    EXPECT_TRUE((src.CValues()[2] == TCplx(-1, -1)));

    // A window on a window counts from the start of the source's window.
    TVec ww;
    // w begins at element 2 of src, so index 1 on w is element 3 of src.
    ww.SetSubRange(w, 1, 2);
    EXPECT_EQ(ww.CValues(), src.CValues() + 3);
    ExpectRaises<EKorvaneRangeError>([&] { ww.SetSubRange(w, 3, 2); },
                                     "Self params out of range: Index: 3, Len: 2,Length: 4");
    ExpectRaises<EKorvaneException>([&] { w.Size(9); }, SubRangeMessage);
    w.Size(4, true);  // nothing to change: allowed

    w.SetFullRange();
    EXPECT_TRUE(complexSeenBySizeEvent);
    EXPECT_FALSE(w.Complex());
    EXPECT_EQ(ValuesOf(w), (std::vector<TSample>{100, 101, 102}));

    TRix m;
    m.Size(2, 3);
    TVec row;
    // Unlike SetSubRange, the arguments are first and last index, both included: 3 to 5 is three
    // samples of the matrix storage.
    row.SetSubIndex(m, 3, 5);
    EXPECT_EQ(row.Values(), m.Values() + 3);
    EXPECT_EQ(row.Length(), 3);
}

// Adopt makes the vector a window on memory the caller keeps owning. The test leaves that state by
// SetFullRange, Disown, Reset, return to the pool and destruction, and checks that the caller's
// array is neither freed nor written.
TEST(VecAdoption, AdoptedMemoryIsNeverTouchedAfterwards) {
    TCplx foreign[3] = {{1, 2}, {3, 4}, {5, 6}};
    TVec v;
    v.Size(100);  // own storage that Adopt releases
    v.Adopt(foreign, 3, true);
    EXPECT_TRUE(v.IsSubRange());
    EXPECT_EQ(v.CValues(), foreign);
    // Both storage figures are 0 because they count the vector's own block, and it has none while
    // it looks at adopted memory.
    EXPECT_EQ(v.ActualSize(), 0);
    EXPECT_EQ(v.AllocatedBytes(), 0u);
    ExpectRaises<EKorvaneException>([&] { v.Size(4, true); }, SubRangeMessage);
    // Same length and kind as adopted, so there is nothing to resize and the call is allowed.
    v.Size(3, true);

    // Returning to full range leaves an empty vector, not the released storage.
    v.SetFullRange();
    EXPECT_EQ(v.Length(), 0);
    EXPECT_EQ(v.Values(), nullptr);
    EXPECT_FALSE(v.IsSubRange());
    v.Size(2);
    EXPECT_NE(v.Values(), nullptr);

    v.Adopt(foreign, 3, true);
    void* p = nullptr;
    int len = 0;
    bool complex = false;
    // Hands pointer, length and kind back through its arguments and leaves the vector empty, real
    // and no longer a subrange.
    v.Disown(p, len, complex);
    EXPECT_EQ(p, foreign);
    EXPECT_EQ(len, 3);
    EXPECT_TRUE(complex);
    EXPECT_EQ(v.Length(), 0);
    EXPECT_FALSE(v.Complex());
    EXPECT_FALSE(v.IsSubRange());
    EXPECT_EQ(v.Values(), nullptr);

    v.Adopt(foreign, 3, true);
    v.Reset();
    EXPECT_EQ(v.Values(), nullptr);
    EXPECT_TRUE((foreign[0] == TCplx(1, 2)));

    // Adopted by a pooled vector and returned: the pool block serves the next user.
    TVec* pooled = nullptr;
    CreateIt(pooled);
    pooled->Adopt(foreign, 3, true);
    FreeIt(pooled);
    CreateIt(pooled);
    pooled->Size(4);
    EXPECT_NE(pooled->Values(), nullptr);
    // The adopted pointer must not stay behind in the pool, or the next user would write into the
    // caller's array.
    EXPECT_NE(static_cast<void*>(pooled->Values()), static_cast<void*>(foreign));
    FreeIt(pooled);
    {
        TVec scoped;
        scoped.Adopt(foreign, 3, true);
    }  // the destructor leaves the memory alone
    EXPECT_TRUE((foreign[2] == TCplx(5, 6)));
}

// Reset drops a window without touching the source and returns the fields to their defaults, but
// it refuses a vector inside a block iteration. Clear empties the vector and makes it real.
TEST(VecHousekeeping, ResetAndClear) {
    TVec src;
    src.Size(5);
    Fill(src, 1);
    TVec w;
    w.SetSubRange(src, 1, 3);
    w.SetTag(4);
    w.Alfa = TCplx(2, 0);
    w.SetFFTScrambled(true);
    w.SetConditionCheck(false);
    w.Reset();
    EXPECT_EQ(w.Length(), 0);
    EXPECT_FALSE(w.IsSubRange());
    EXPECT_EQ(w.Tag(), 0);
    EXPECT_TRUE((w.Alfa == COne));
    EXPECT_FALSE(w.FFTScrambled());
    EXPECT_TRUE(w.ConditionCheck());
    EXPECT_EQ(ValuesOf(src), (std::vector<TSample>{1, 2, 3, 4, 5}));

    TVec big;
    big.Size(100000);
    big.Reset();
    // Reset cuts a large own block down to the pool element count instead of releasing it
    // entirely.
    EXPECT_EQ(big.ActualSize(), TPrecisionTraits::PoolElementCount);

    TVec iterating;
    iterating.Size(2500);
    // BlockInit raises the block level, which is what makes the Reset below throw.
    iterating.BlockInit();
    ExpectRaises<EKorvaneException>([&] { iterating.Reset(); }, "TVec.BlockLevel > 0");
    EXPECT_EQ(iterating.Length(), 0);  // emptied before the refusal
    EXPECT_FALSE(iterating.IsSubRange());

    TVec c;
    c.Size(3, true);
    c.Clear();
    EXPECT_EQ(c.Length(), 0);
    EXPECT_FALSE(c.Complex());
}

TEST(VecAssign, CopiesFieldsAndValues) {
    TVec v;
    ExpectRaises<EKorvaneException>([&] { v.Assign(v); }, "TVec.Assign: Src = Self");
    TVec src;
    // Precision, rounding, tolerance, Alfa, Beta and storage format are set to values that a new
    // vector doesn't have, so a field that Assign skipped would show up.
    src.Size(3, true);
    Fill(src, 1);
    src.SetPrecision(prInt24);
    src.SetRounding(rnRound);
    src.SetDirty(true);
    src.SetZeroTolerance(TSample(0.5));
    src.Alfa = TCplx(2, 3);
    src.Beta = TCplx(4, 5);
    src.SetFFTStorageFormat(fsfPerm);
    src.SetFFTOddLength(true);
    src.SetCaption("x");
    v.Assign(src);
    EXPECT_EQ(ValuesOf(v), ValuesOf(src));
    EXPECT_TRUE(v.Complex());
    EXPECT_EQ(v.Precision(), prInt24);
    EXPECT_EQ(v.Rounding(), rnRound);
    EXPECT_TRUE(v.Dirty());
    EXPECT_EQ(v.ZeroTolerance(), TSample(0.5));
    EXPECT_TRUE((v.Alfa == TCplx(2, 3)));
    EXPECT_TRUE((v.Beta == TCplx(4, 5)));
    EXPECT_EQ(v.FFTStorageFormat(), fsfPerm);
    EXPECT_TRUE(v.FFTOddLength());
    EXPECT_EQ(v.Caption(), "x");

    // From a matrix only the shared fields are copied.
    TRix m;
    // The matrix holds four values, yet v keeps its length of 3: Assign takes the precision from
    // it but neither size nor data.
    m.Size(2, 2);
    m.SetPrecision(prByte);
    v.Assign(m);
    EXPECT_EQ(v.Precision(), prByte);
    EXPECT_EQ(v.Length(), 3);

    TRix rix;
    rix.Size(2, 3);
    for (int i = 0; i < 6; ++i) rix.Values()[i] = static_cast<TSample>(i * i);
    // CopyRix, unlike Assign, takes the data too: 2 x 3 becomes length 6 in storage order, and v
    // changes from complex to real. Squares make a misplaced value visible.
    v.CopyRix(rix);
    EXPECT_EQ(ValuesOf(v), (std::vector<TSample>{0, 1, 4, 9, 16, 25}));
    EXPECT_FALSE(v.Complex());
}

namespace {
// Kept out of line so that the compiler does not take the refused delete for a free.
[[gnu::noinline]] void DeleteObject(TKorvaneBase* P) { delete P; }

// Counts destructor runs, the one trace left once an object has deleted itself. The counter is
// static, so the test sets it to zero first.
struct TTrackedVec : TVec {
    static inline int Destroyed = 0;
    ~TTrackedVec() override { ++Destroyed; }
};
}  // namespace

TEST(VecReferences, LastReleaseFreesOrReturnsToThePool) {
    TTrackedVec::Destroyed = 0;
    auto* v = new TTrackedVec;
    EXPECT_EQ(v->_AddRef(), 1);
    EXPECT_EQ(v->_AddRef(), 2);
    EXPECT_EQ(v->_Release(), 1);
    EXPECT_EQ(TTrackedVec::Destroyed, 0);
    // Both calls return the new count. At 0 the object deletes itself, so v must not be used after
    // this line.
    EXPECT_EQ(v->_Release(), 0);
    EXPECT_EQ(TTrackedVec::Destroyed, 1);

    // delete of a referenced object is refused and reported; the object survives.
    TReleaseErrorCapture errors;
    auto* held = new TTrackedVec;
    held->_AddRef();
    // The count stays at 1, so the refusal comes before the derived destructor body runs. The
    // refusal is reported as captured text, not as an exception that reaches the caller.
    DeleteObject(held);
    EXPECT_EQ(errors.Take(), (std::vector<std::string>{"Invalid pointer operation"}));
    EXPECT_EQ(TTrackedVec::Destroyed, 1);
    // Sizing shows that the refused object still works; releasing its single reference then
    // destroys it normally.
    held->Size(3);
    held->_Release();
    EXPECT_EQ(TTrackedVec::Destroyed, 2);
}

}  // namespace test_vec_objects
}  // namespace

// The FFT descriptor cache: keys, slot choice, eviction, sizes and modes, messages.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <string>
#include <vector>

#include "numeric/core/errors.h"
#include "numeric/fft/fft_descriptor_cache.h"
#include "numeric/kernels/fft/fft.h"
#include "numeric/core/precision_traits.h"
#include "numeric/core/types.h"

namespace {
namespace test_fft_descriptor_cache {

using namespace kernels;

namespace {

using T = TSample;

// The cache's message is compared with this text character for character, so a changed wording in
// either place fails the test. It belongs to locked mode with every slot held; fast mode reports a
// full cache in other words.
const char* const FullMessage =
    "FFT Descriptor cache is full and all descriptors are currently in use. This can happen only if thread count "
    "is greater than descriptor cache size. Please adjust the FFT descriptor cache size!";

// Runs f, which must raise exactly class E (not a class derived from it) with Message.
template <typename E>
void ExpectRaise(const std::function<void()>& f, const std::string& Message) {
    // The catch is by reference to the base class, so typeid sees the class actually thrown: an
    // EKorvaneException with the right text still fails a caller that asked for plain Exception.
    // Anything not derived from Exception passes through and is reported by GoogleTest itself.
    try {
        f();
        ADD_FAILURE() << "nothing raised, expected: " << Message;
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), Message);
        EXPECT_EQ(typeid(e), typeid(E)) << e.Message();
    }
}

// Idle descriptors count as well as held ones, since a released descriptor stays in its slot.
// HeldCount() is the number to compare with when only the claims matter.
int FilledSlots(const TDFTIDescriptorCache& cache) {
    int n = 0;
    for (int i = 0; i < cache.CacheLength(); ++i) n += cache.Entry(i).Desc != nullptr;
    return n;
}

// Fills every slot with a descriptor of its own length (1, 2, ...), released or held.
std::vector<int> Fill(TDFTIDescriptorCache& cache, bool hold) {
    // Each length is requested once, so no request can reuse an earlier descriptor and the cache
    // ends exactly full. The result is ordered by length: slots[0] is the slot of length 1,
    // slots.back() that of the longest. With hold set, the caller has to release each returned
    // slot.
    std::vector<int> slots;
    for (int len = 1; len <= cache.CacheLength(); ++len) {
        int index = 0;
        EXPECT_NE(cache.GetDesc(len, {}, index), nullptr);
        slots.push_back(index);
        if (!hold) cache.ReleaseDscr(index);
    }
    return slots;
}

}  // namespace

// Which requests share a descriptor: the backward flag counts only for scrambled
// descriptors and for out-of-place real CCS descriptors with two sizes.
TEST(FftDescriptorCache, KeyNormalisation) {
    // A size2 of 0 selects the one-size overload of GetDesc; any other value is passed on as the
    // second size. The last field tells whether both requests must end in the same descriptor.
    struct Case {
        const char* what;
        int size1, size2;
        TCacheEntryFlags forward, backward;
        bool shared;
    };
    // The pairs differ by cefBackward alone, except the last, where the second request also drops
    // cefUseScale. There the scale flag keeps the keys apart, although the backward flag would not
    // count for a plain complex descriptor.
    const Case cases[] = {
        {"complex 1-D", 64, 0, {cefUseScale}, {cefUseScale, cefBackward}, true},
        {"complex 1-D in place", 64, 0, {cefInplace, cefUseScale}, {cefInplace, cefUseScale, cefBackward}, true},
        {"real CCS 1-D", 64, 0, {cefReal, cefUseScale}, {cefReal, cefUseScale, cefBackward}, true},
        {"complex batch", 4, 8, {cefUse1D, cefUseScale}, {cefUse1D, cefUseScale, cefBackward}, true},
        {"real CCS batch out of place", 4, 8, {cefReal, cefUse1D, cefUseScale},
         {cefReal, cefUse1D, cefUseScale, cefBackward}, false},
        {"real CCS batch in place", 4, 8, {cefReal, cefInplace, cefUse1D, cefUseScale},
         {cefReal, cefInplace, cefUse1D, cefUseScale, cefBackward}, true},
        {"real pack batch", 4, 8, {cefReal, cefPack, cefUse1D, cefUseScale},
         {cefReal, cefPack, cefUse1D, cefUseScale, cefBackward}, true},
        {"real CCS 2-D out of place", 4, 6, {cefReal, cefUseScale}, {cefReal, cefUseScale, cefBackward}, false},
        {"real perm 2-D", 4, 6, {cefReal, cefPerm, cefUseScale}, {cefReal, cefPerm, cefUseScale, cefBackward}, true},
        {"scrambled complex", 64, 0, {cefUseScale, cefScrambled}, {cefUseScale, cefScrambled, cefBackward}, false},
        {"unscaled inverse", 64, 0, {cefUseScale}, {cefBackward}, false},
    };
    // A new cache for each row keeps the descriptors of earlier rows out of the slot count.
    for (const auto& c : cases) {
        TDFTIDescriptorCache cache;
        int index = 0;
        FftDescriptor* a = c.size2 ? cache.GetDesc(c.size1, c.size2, c.forward, index)
                                   : cache.GetDesc(c.size1, c.forward, index);
        // The first descriptor must be idle before the second request. If it were still held, even
        // an equal key would get a second descriptor and the shared rows would fail.
        cache.ReleaseDscr(index);
        // The index still names the first descriptor's slot, so for the pairs that must not share,
        // the remembered slot has to be turned down as well as the search.
        FftDescriptor* b = c.size2 ? cache.GetDesc(c.size1, c.size2, c.backward, index)
                                   : cache.GetDesc(c.size1, c.backward, index);
        cache.ReleaseDscr(index);
        EXPECT_EQ(a == b, c.shared) << c.what;
        // The slot count confirms the pointer comparison: one filled slot when the key is shared,
        // two when it is not.
        EXPECT_EQ(FilledSlots(cache), c.shared ? 1 : 2) << c.what;
    }
}

TEST(FftDescriptorCache, HeldDescriptorIsNotHandedOutTwice) {
    for (bool fast : {false, true}) {
        TDFTIDescriptorCache cache;
        cache.SetFastCache(fast);
        int first = 0;
        FftDescriptor* a = cache.GetDesc(128, {cefUseScale}, first);
        // The remembered slot holds the right kind but is claimed, so the request has to build a
        // second descriptor elsewhere and write that slot's number back into the variable.
        int second = first;  // the same remembered slot
        FftDescriptor* b = cache.GetDesc(128, {cefUseScale}, second);
        EXPECT_NE(a, b);
        EXPECT_NE(first, second);
        EXPECT_EQ(cache.HeldCount(), 2);
        // The second request must not add to the claim on the first slot; one holder per
        // descriptor is the rule.
        EXPECT_EQ(cache.Entry(first).UsageCount, 1);
        cache.ReleaseDscr(first);
        cache.ReleaseDscr(second);
        EXPECT_EQ(cache.HeldCount(), 0);
        // Either idle descriptor may serve this request, as both have the same key, so the test
        // accepts both and only rules out a third one being built.
        int third = 0;
        FftDescriptor* c = cache.GetDesc(128, {cefUseScale}, third);
        EXPECT_TRUE(c == a || c == b);
        EXPECT_TRUE(third == first || third == second);
        cache.ReleaseDscr(third);
        // A repeated request at the remembered slot gets that slot again.
        int remembered = second;
        // Both slots match and are idle here, so a plain search might return either. Getting b
        // shows that the remembered slot is tried before the search.
        EXPECT_EQ(cache.GetDesc(128, {cefUseScale}, remembered), b);
        EXPECT_EQ(remembered, second);
        cache.ReleaseDscr(remembered);
        EXPECT_EQ(FilledSlots(cache), 2);
    }
}

// The remembered slot serves a request only when it holds an idle descriptor of the
// requested kind; otherwise the request is looked up as if nothing were remembered.
TEST(FftDescriptorCache, RememberedSlotServesOnlyItsOwnKind) {
    // The first flag keeps the remembered descriptor claimed during the second request; the other
    // empties the cache before it. The two are not combined, because clearing raises while a
    // descriptor is held.
    struct Case {
        const char* what;
        int size1, size2;
        TCacheEntryFlags flags;
        bool holdRemembered, clearFirst;
    };
    // The remembered slot always holds a complex 1-D descriptor of length 32, scaled.
    const Case cases[] = {
        {"same kind", 32, 0, {cefUseScale}, false, false},
        {"other length", 48, 0, {cefUseScale}, false, false},
        {"other flags", 32, 0, {cefUseScale, cefReal}, false, false},
        {"other sizes", 32, 2, {cefUseScale, cefUse1D}, false, false},
        {"same kind, held", 32, 0, {cefUseScale}, true, false},
        {"slot emptied by clearing", 32, 0, {cefUseScale}, false, true},
    };
    for (bool fast : {false, true}) {
        for (const auto& c : cases) {
            const std::string what = std::string(c.what) + (fast ? " (fast)" : " (locked)");
            TDFTIDescriptorCache cache;
            cache.SetFastCache(fast);
            int remembered = 0;
            FftDescriptor* first = cache.GetDesc(32, {cefUseScale}, remembered);
            const int firstSlot = remembered;
            if (!c.holdRemembered) cache.ReleaseDscr(firstSlot);
            // Setting the size it already has still clears the cache. The remembered number
            // therefore stays within range but points at an empty slot.
            if (c.clearFirst) cache.SetMaxCacheSize(64);
            FftDescriptor* d = c.size2 ? cache.GetDesc(c.size1, c.size2, c.flags, remembered)
                                       : cache.GetDesc(c.size1, c.flags, remembered);
            // The remembered slot may serve only if it is idle, still filled and equal in both
            // sizes and in the flags. Of the six rows just the first meets all of this.
            const bool hit = !c.holdRemembered && !c.clearFirst && c.size1 == 32 && c.size2 == 0 &&
                             c.flags == TCacheEntryFlags{cefUseScale};
            if (!c.clearFirst) {  // a freed address may come back
                EXPECT_EQ(d == first, hit) << what;
            }
            // After clearing, the slot number comes back although the descriptor is new: the cache
            // is empty again, so each mode picks the same slot as for its first request, 63 when
            // locked and 0 when fast.
            EXPECT_EQ(remembered == firstSlot, hit || c.clearFirst) << what;
            const TCacheEntry e = cache.Entry(remembered);
            EXPECT_EQ(e.Desc, d) << what;
            EXPECT_EQ(e.Size1, c.size1) << what;
            EXPECT_EQ(e.Size2, c.size2) << what;
            // No row asks for cefBackward, the flag a key may leave out, so the stored flags can
            // be compared with the requested ones as they are.
            EXPECT_TRUE(e.Flags == c.flags) << what;
            EXPECT_EQ(e.UsageCount, 1) << what;
            EXPECT_EQ(cache.HeldCount(), c.holdRemembered ? 2 : 1) << what;
            cache.ReleaseDscr(remembered);
            // The first descriptor was not released above in this case. The slot number was saved
            // in firstSlot because the second request overwrote the remembered one.
            if (c.holdRemembered) cache.ReleaseDscr(firstSlot);
            EXPECT_EQ(cache.HeldCount(), 0) << what;
        }
    }
}

TEST(FftDescriptorCache, SlotChoiceByMode) {
    TDFTIDescriptorCache locked;
    int index = 0;
    locked.GetDesc(16, {}, index);
    EXPECT_EQ(index, 63) << "locked mode fills the highest empty slot";
    locked.ReleaseDscr(index);
    TDFTIDescriptorCache fast;
    fast.SetFastCache(true);
    // Slot 40 is empty, and an empty remembered slot is not taken just because it was named: the
    // request goes on to the ordinary choice and ends in slot 0.
    index = 40;
    fast.GetDesc(16, {}, index);
    EXPECT_EQ(index, 0) << "fast mode fills the lowest empty slot";
    fast.ReleaseDscr(index);
}

TEST(FftDescriptorCache, LockedModeEvictsEveryIdleDescriptorWhenFull) {
    TDFTIDescriptorCache cache;
    // Locked mode fills from the top, so length 1 lands in slot 63, length 2 in slot 62 and length
    // n in slot 64 − n. All 64 descriptors are idle afterwards.
    const std::vector<int> slots = Fill(cache, false);
    ASSERT_EQ(FilledSlots(cache), 64);
    // Keep the descriptor of length 64 (it lives in slot 0) held through the eviction.
    int held = slots.back();
    ASSERT_EQ(held, 0);
    // The hint names the slot of length 64 itself, so this claims the existing descriptor and
    // builds nothing.
    FftDescriptor* kept = cache.GetDesc(64, {}, held);
    // Slot 5 holds length 59, so the hint cannot serve. No slot matches or is empty either, which
    // forces the eviction: 63 idle descriptors go, and the held one plus the new one make the two
    // filled slots expected below.
    int index = 5;
    FftDescriptor* fresh = cache.GetDesc(1000, {cefReal}, index);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(index, 63) << "the highest freed slot takes the new descriptor";
    EXPECT_EQ(FilledSlots(cache), 2);
    EXPECT_EQ(cache.Entry(0).Desc, kept) << "a held descriptor survives eviction";
    EXPECT_EQ(cache.Entry(63).Size1, 1000);
    EXPECT_TRUE(cache.Entry(63).Flags == TCacheEntryFlags{cefReal});
    cache.ReleaseDscr(index);
    cache.ReleaseDscr(held);
    EXPECT_EQ(cache.HeldCount(), 0);
}

TEST(FftDescriptorCache, FullCacheMessages) {
    {
        TDFTIDescriptorCache cache;
        cache.SetFastCache(true);
        // All 64 descriptors are released, so locked mode would make room here; fast mode raises
        // instead, even though nothing is in use.
        Fill(cache, false);
        int index = 0;
        ExpectRaise<Exception>([&] { cache.GetDesc(1000, {}, index); },
                               "Running fast FFT cache: FFT Descritpor cache is full!");
        EXPECT_EQ(FilledSlots(cache), 64) << "fast mode never evicts";
    }
    {
        TDFTIDescriptorCache cache;
        // With every slot claimed there is nothing idle to evict, so the locked request has to
        // fail. The slots are kept so that all the claims can be given back afterwards.
        const std::vector<int> slots = Fill(cache, true);
        int index = 0;
        ExpectRaise<Exception>([&] { cache.GetDesc(1000, {}, index); }, FullMessage);
        EXPECT_EQ(cache.HeldCount(), 64) << "a failed request leaves the claims alone";
        for (int s : slots) cache.ReleaseDscr(s);
        EXPECT_EQ(cache.HeldCount(), 0);
    }
}

TEST(FftDescriptorCache, MaxCacheSizeRules) {
    TDFTIDescriptorCache cache;
    EXPECT_EQ(cache.MaxCacheSize(), 64);
    EXPECT_EQ(cache.CacheLength(), 64);
    // Zero and negative sizes share one message that quotes the value, while 1 to 7 are refused by
    // the minimum of 8. Each refusal must leave the old size standing, which is checked after the
    // three calls.
    ExpectRaise<Exception>([&] { cache.SetMaxCacheSize(0); },
                           "TDFTIDescriptorCache.SetMaxCacheSize: Invalid cache size: 0 (expected >= 0)");
    ExpectRaise<Exception>([&] { cache.SetMaxCacheSize(-5); },
                           "TDFTIDescriptorCache.SetMaxCacheSize: Invalid cache size: -5 (expected >= 0)");
    ExpectRaise<Exception>([&] { cache.SetMaxCacheSize(7); },
                           "TDFTIDescriptorCache.SetMaxCacheSize: Minimum cache size allowed = 8");
    EXPECT_EQ(cache.MaxCacheSize(), 64);
    int index = 0;
    cache.GetDesc(32, {}, index);
    cache.ReleaseDscr(index);
    // 8 is the smallest size accepted. The descriptor from above has to be released first, or the
    // resize would raise rather than empty the cache.
    cache.SetMaxCacheSize(8);
    EXPECT_EQ(cache.MaxCacheSize(), 8);
    EXPECT_EQ(cache.CacheLength(), 8);
    EXPECT_EQ(FilledSlots(cache), 0) << "resizing empties the cache";
    cache.SetMaxCacheSize(100);
    EXPECT_EQ(cache.CacheLength(), 100);
}

TEST(FftDescriptorCache, ClearingRefusesWhileDescriptorsAreHeld) {
    TDFTIDescriptorCache cache;
    int index = 0;
    FftDescriptor* held = cache.GetDesc(32, {}, index);
    ExpectRaise<EKorvaneException>([&] { cache.SetMaxCacheSize(16); },
                                   "FFT Descriptor cache cannot be reset while FFTs are being executed!");
    // The refusal comes before anything changes: the length is still 64, and the held descriptor
    // is found in its slot below.
    EXPECT_EQ(cache.CacheLength(), 64);
    cache.SetFastCache(true);  // turning fast mode on keeps every descriptor
    EXPECT_EQ(cache.Entry(index).Desc, held);
    // Leaving fast mode needs the cache cleared, so it is refused while a descriptor is held, and
    // the mode must still read as fast afterwards. Entering fast mode clears nothing and is
    // allowed at the same moment.
    ExpectRaise<EKorvaneException>([&] { cache.SetFastCache(false); },
                                   "FFT Descriptor cache cannot be reset while FFTs are being executed!");
    EXPECT_TRUE(cache.FastCache());
    cache.ReleaseDscr(index);
    cache.SetFastCache(false);  // turning it off clears
    EXPECT_FALSE(cache.FastCache());
    EXPECT_EQ(FilledSlots(cache), 0);
}

TEST(FftDescriptorCache, SettingFastCacheToItsValueDoesNothing) {
    TDFTIDescriptorCache cache;
    int index = 0;
    FftDescriptor* held = cache.GetDesc(32, {}, index);
    // A real change from fast to locked would clear and therefore raise here; the mode is already
    // locked, so the call has to return before it gets that far.
    EXPECT_NO_THROW(cache.SetFastCache(false)) << "no clearing, so no complaint about the held descriptor";
    EXPECT_EQ(cache.Entry(index).Desc, held);
    cache.SetFastCache(true);
    EXPECT_NO_THROW(cache.SetFastCache(true));
    cache.ReleaseDscr(index);
}

// A slot remembered from before the cache was made smaller is only a hint: the
// request looks the descriptor up again.
TEST(FftDescriptorCache, RememberedSlotBeyondSmallerCacheStillWorks) {
    for (bool fast : {false, true}) {
        TDFTIDescriptorCache cache;
        int remembered = 0;
        cache.GetDesc(8, {cefUseScale}, remembered);
        cache.ReleaseDscr(remembered);
        // This holds because the cache is still in locked mode, which starts at slot 63. Turning
        // fast mode on before the first request would give slot 0, which also exists in the
        // smaller cache, and the case would no longer be tested.
        ASSERT_EQ(remembered, 63);
        cache.SetMaxCacheSize(8);
        cache.SetFastCache(fast);
        FftDescriptor* d = nullptr;
        ASSERT_NO_THROW(d = cache.GetDesc(8, {cefUseScale}, remembered));
        EXPECT_GE(remembered, 0);
        EXPECT_LT(remembered, 8);
        // A unit impulse at position 0 transforms to 1 in every bin, since each output is 1 times
        // the factor for n = 0, which is 1. That lets the result be compared exactly, without a
        // tolerance.
        std::complex<T> x[8] = {1, 0, 0, 0, 0, 0, 0, 0}, y[8];
        EXPECT_EQ(FftComputeForward(d, x, y), FftNoError);
        cache.ReleaseDscr(remembered);
        for (const auto& v : y) EXPECT_EQ(v, std::complex<T>(1, 0));
        // And again at the new remembered slot.
        const int again = remembered;
        EXPECT_EQ(cache.GetDesc(8, {cefUseScale}, remembered), d);
        EXPECT_EQ(remembered, again);
        cache.ReleaseDscr(remembered);
    }
}

TEST(FftDescriptorCache, NegativeRememberedSlotRaises) {
    for (bool fast : {false, true}) {
        TDFTIDescriptorCache cache;
        cache.SetFastCache(fast);
        // A negative index is an error in both modes, unlike one past the end, which is merely
        // ignored. It must raise before any slot is claimed.
        int index = -1;
        ExpectRaise<Exception>([&] { cache.GetDesc(8, {}, index); }, "DescIndex out of range = -1");
        EXPECT_EQ(cache.HeldCount(), 0);
    }
}

TEST(FftDescriptorCache, KernelFailureWhileBuildingLeavesTheSlotEmpty) {
    for (bool fast : {false, true}) {
        TDFTIDescriptorCache cache;
        cache.SetFastCache(fast);
        int index = 0;
        // A length of 0, and below it a second size of −3, are left for the kernel to refuse; the
        // cache wraps the kernel's status text in its own message. The slot chosen for the new
        // descriptor must end up neither filled nor claimed.
        ExpectRaise<Exception>([&] { cache.GetDesc(0, {}, index); },
                               "TDFTIDescriptorCache.FindOrCreateDscr: Can't create descriptor: " +
                                   DftiStatusToStr(FftInvalidConfiguration));
        ExpectRaise<Exception>([&] { cache.GetDesc(4, -3, {cefUse1D}, index); },
                               "TDFTIDescriptorCache.FindOrCreateDscr: Can't create descriptor: " +
                                   DftiStatusToStr(FftInvalidConfiguration));
        EXPECT_EQ(FilledSlots(cache), 0);
        EXPECT_EQ(cache.HeldCount(), 0);
        EXPECT_NE(cache.GetDesc(4, {}, index), nullptr) << "the cache stays usable";
        cache.ReleaseDscr(index);
    }
}

TEST(FftDescriptorCache, SecondReleaseIsIgnored) {
    TDFTIDescriptorCache cache;
    int index = 0;
    FftDescriptor* d = cache.GetDesc(16, {}, index);
    cache.ReleaseDscr(index);
    // Releasing an idle slot must not push its count below zero, and indices outside the cache are
    // ignored here, although GetDesc raises for −1.
    cache.ReleaseDscr(index);
    cache.ReleaseDscr(-1);
    cache.ReleaseDscr(1000);
    EXPECT_EQ(cache.HeldCount(), 0);
    // The hint of 0 names an empty slot, as the descriptor lives in slot 63, so it is the search
    // that has to find it idle again.
    int again = 0;
    EXPECT_EQ(cache.GetDesc(16, {}, again), d) << "the idle slot still serves requests";
    cache.ReleaseDscr(again);
}

namespace {

// Naive 2-D DFT of a real rows x cols signal, in long double: Z[k1][k2], k2 <= cols/2.
std::vector<std::vector<std::complex<long double>>> NaiveReal2D(const std::vector<double>& x, int rows, int cols) {
    // The sum is unscaled and uses the forward sign, exp(−2πi(k1·r/rows + k2·c/cols)). Columns
    // beyond cols/2 are left out because a real signal makes them conjugates of the ones kept.
    const long double pi = 3.141592653589793238462643383279503L;
    std::vector<std::vector<std::complex<long double>>> z(size_t(rows),
                                                          std::vector<std::complex<long double>>(size_t(cols / 2 + 1)));
    for (int k1 = 0; k1 < rows; ++k1)
        for (int k2 = 0; k2 <= cols / 2; ++k2)
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < cols; ++c) {
                    // The casts come before the products and quotients; in integers k1 * r / rows
                    // would be cut to a whole number and the angle lost.
                    const long double a = -2 * pi * ((long double)k1 * r / rows + (long double)k2 * c / cols);
                    z[size_t(k1)][size_t(k2)] += (long double)x[size_t(r * cols + c)] * std::polar(1.0L, a);
                }
    return z;
}

}  // namespace

// The descriptors the cache builds serve the transforms' layouts: a real CCS 2-D
// transform out of place (signal rows dense, spectrum rows Cols + 2 apart, two extra
// rows) and its backward twin.
TEST(FftDescriptorCache, RealTwoDimensionalDescriptorsFromTheCache) {
    // With two extra columns and two extra rows the spectrum takes 5 rows of 6 values, 30 in all,
    // for a signal of 3 × 4.
    const int rows = 3, cols = 4, h = 2, width = cols + h;
    std::vector<double> x(rows * cols);
    for (int i = 0; i < rows * cols; ++i) x[size_t(i)] = std::cos(0.7 * i * i) + 0.25 * i;
    const auto z = NaiveReal2D(x, rows, cols);

    TDFTIDescriptorCache cache;
    int index = 0;
    // The spectrum starts at −5 so that the exact zeros expected below show that the transform
    // wrote those places.
    std::vector<T> signal(x.begin(), x.end()), spectrum(size_t((rows + 2) * width), T(-5));
    FftDescriptor* fwd = cache.GetDesc(rows, cols, {cefReal, cefUseScale}, index);
    ASSERT_EQ(FftComputeForward(fwd, signal.data(), spectrum.data()), FftNoError);
    cache.ReleaseDscr(index);

    auto at = [&](int r, int c) { return (double)spectrum[size_t(r * width + c)]; };
    const double tol = 100 * TPrecisionTraits::FftTolerance;
    // Bin 1 is the only column frequency strictly between 0 and cols/2 = 2, so it is stored as
    // full complex values: real part in column 2, imaginary part in column 3, for each of the
    // three row frequencies.
    for (int r = 0; r < rows; ++r) {  // bin 1 of every row frequency
        EXPECT_NEAR(at(r, 2), (double)z[size_t(r)][1].real(), tol);
        EXPECT_NEAR(at(r, 3), (double)z[size_t(r)][1].imag(), tol);
    }
    // Columns of bins 0 and cols/2 hold their row-frequency sequences in CCS, downwards.
    for (int col : {0, 4}) {
        // Both columns are real sequences' transforms over 3 rows, so frequency 2 is the conjugate
        // of frequency 1 and is not stored. Downwards that gives Re Z0, 0, Re Z1, Im Z1, and the
        // fifth row stays 0. The imaginary columns beside them, 1 and 5, are 0 throughout.
        const size_t k2 = col == 0 ? 0 : 2;
        EXPECT_NEAR(at(0, col), (double)z[0][k2].real(), tol);
        EXPECT_NEAR(at(1, col), 0.0, tol);
        EXPECT_NEAR(at(2, col), (double)z[1][k2].real(), tol);
        EXPECT_NEAR(at(3, col), (double)z[1][k2].imag(), tol);
        EXPECT_EQ(at(4, col), 0.0);
        for (int r = 0; r < rows + 2; ++r) EXPECT_EQ(at(r, col + 1), 0.0);
    }

    // Backward: spectrum rows and signal rows both Cols + 2 apart.
    std::vector<T> back(size_t(rows * width), T(-5));
    // The forward descriptor reads signal rows 4 apart, this one writes them 6 apart, so the two
    // must not share a slot. The scaled inverse returns the signal itself, and only the first 4
    // values of each row are compared.
    FftDescriptor* bwd = cache.GetDesc(rows, cols, {cefReal, cefUseScale, cefBackward}, index);
    EXPECT_NE(bwd, fwd);
    ASSERT_EQ(FftComputeBackward(bwd, spectrum.data(), back.data()), FftNoError);
    cache.ReleaseDscr(index);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            EXPECT_NEAR(back[size_t(r * width + c)], x[size_t(r * cols + c)], tol) << r << "," << c;
}

// Row transforms of a real matrix into a complex one: output rows 2*Cols apart.
TEST(FftDescriptorCache, RealBatchWithDoubleDistance) {
    // Output rows are 2 · 4 = 8 reals apart, which is 4 complex values, so row r starts at y[4 *
    // r].
    const T x[2][4] = {{1, 2, 3, 4}, {0, 1, 0, -1}};
    std::vector<std::complex<T>> y(8, std::complex<T>(-9, -9));
    TDFTIDescriptorCache cache;
    int index = 0;
    FftDescriptor* d = cache.GetDesc(2, 4, {cefReal, cefUseScale, cefUse1D, cefDoubleDistance}, index);
    ASSERT_EQ(FftComputeForward(d, &x[0][0], reinterpret_cast<T*>(y.data())), FftNoError);
    cache.ReleaseDscr(index);
    // For the first row, bin 0 is 1 + 2 + 3 + 4 = 10, bin 1 is (1 − 3) + (4 − 2)i = −2 + 2i, and
    // bin 2 is 1 − 2 + 3 − 4 = −2. Bin 3 would be the conjugate of bin 1 and is not written, so
    // its place keeps the −9 fill.
    const std::complex<T> want[2][3] = {{{10, 0}, {-2, 2}, {-2, 0}}, {{0, 0}, {0, -2}, {0, 0}}};
    for (int r = 0; r < 2; ++r) {
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(y[size_t(4 * r + k)].real(), want[r][k].real(), 1e-5);
            EXPECT_NEAR(y[size_t(4 * r + k)].imag(), want[r][k].imag(), 1e-5);
        }
        EXPECT_EQ(y[size_t(4 * r + 3)], std::complex<T>(-9, -9)) << "the rest of the row is left alone";
    }
}

TEST(FftDescriptorCache, ProcessWideInstance) {
    TDFTIDescriptorCache& a = FFTDescriptorCache();
    EXPECT_EQ(&a, &FFTDescriptorCache());
    // A size other than the default of 64 marks this instance, so that the cache made after the
    // release can be told from it. The reference must not be used once the cache has been
    // released.
    a.SetMaxCacheSize(16);
    ReleaseFFTDescriptorCache();
    ReleaseFFTDescriptorCache();  // nothing to free
    EXPECT_EQ(FFTDescriptorCache().MaxCacheSize(), 64) << "a fresh cache after the release";
    // The last call drops the instance that the check above created, so no later test in the
    // process starts with it.
    ReleaseFFTDescriptorCache();
}

}  // namespace test_fft_descriptor_cache
}  // namespace

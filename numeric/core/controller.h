// The controller of the numeric core's object layer: one pool group per processor core
// plus two, each with a vector, a matrix and an integer-vector cache, and the choice of
// the group for every take and return.
//
// Taking and returning temporaries (the convention of every caller):
//
//     TVec* a = nullptr;
//     TVec* b = nullptr;
//     CreateIt(a, b);            // from the calling thread's pool group
//     TFreeItGuard guard(a, b);  // FreeIt(a, b) when the scope ends, also on exceptions
//     ... use *a and *b ...
//
// FreeIt may also be called directly; it returns the objects last argument first and
// sets the variables to null (the guard then has nothing left to do). Return an object
// on the thread that took it. Never keep a pooled object beyond the operation and never
// delete it.
//
// SuperConductive mode (the default): the main thread and every unmarked thread share
// group 0 under its spin lock; a worker thread that calls MarkThread gets a group of its
// own and takes and returns there without locks until UnMarkThread. Outside that mode
// any thread takes from the first group whose lock it gets.
//
// Faults of a return: an object returned by a thread that does not own its group, or a
// vector returned inside a block iteration, still goes back to its pool (see pools.h),
// the variable is set to null, and then FreeIt raises the fault. Release paths that
// cannot raise (TFreeItGuard, FreeToCache, the last _Release) report it through the
// release-error handler (korvane_base.h) instead.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <tuple>
#include <type_traits>
#include <vector>

#include "numeric/core/pools.h"

class TVecIntCache;

// One pool group.
class TKorvanePoolItem {
public:
    TKorvanePoolItem();
    ~TKorvanePoolItem();
    TKorvanePoolItem(const TKorvanePoolItem&) = delete;
    TKorvanePoolItem& operator=(const TKorvanePoolItem&) = delete;

    // Owning thread (0: none) and index; the setters also set the caches'.
    uint32_t ThreadID() const { return FThreadID.load(std::memory_order_relaxed); }
    void SetThreadID(uint32_t Value);
    int PoolIndex() const { return FPoolIndex; }
    void SetPoolIndex(int Value);
    // True when a cache of the group has objects in use.
    bool CacheUsed() const;
    // The cache that holds objects of the kind; null for a kind the group has no
    // cache for.
    TAbstractKorvaneCache* Cache(TKorvaneType Kind) const;

    std::unique_ptr<TVecCache> Vec;
    std::unique_ptr<TRixCache> Rix;
    // The integer-vector cache (numeric/intvec/vecint.h).
    std::unique_ptr<TVecIntCache> VecInt;

private:
    std::atomic<uint32_t> FThreadID{0};
    int FPoolIndex = 0;
};

class TKorvaneController : public TPersistent {
public:
    // Creates the groups (CpuCores + 2) with empty caches, SuperConductive on, and the
    // FFT descriptor cache.
    TKorvaneController();
    // Frees every group (objects still in use are reported and leave their pools) and
    // the FFT descriptor cache.
    ~TKorvaneController() override;
    std::string ClassName() const override { return "TKorvaneController"; }

    // ===== Pool sizes =====
    // SetCacheSize of that cache in every group ("Cache[i] = Used" while one is out).
    void SetVecCacheSize(int Vectors, int Elements);
    void SetRixCacheSize(int Matrices, int Elements);
    void SetVecIntCacheSize(int Vectors, int Elements);
    // Values per block of the vector / matrix / integer-vector caches (group 0's; all
    // are sized alike).
    int VecCacheElements() const;
    int RixCacheElements() const;
    int VecIntCacheElements() const;

    // ===== Pool groups and threads =====
    int ThreadDimension() const { return FThreadDimension; }
    // Rebuilds the groups (at least one) with the sizes of group 0's caches. While an
    // object is out, the caches are emptied up to the one that holds it, which raises
    // "Cache[i] = Used".
    void SetThreadDimension(int Value);
    bool SuperConductive() const { return FSuperConductive.load(std::memory_order_relaxed); }
    void SetSuperConductive(bool Value);
    // The calling thread's group: 0 for the main thread and every thread without one.
    int GetPoolIndex() const;
    // The calling thread claims a group (SuperConductive mode); False when none is free.
    bool MarkThread();
    // The calling thread gives its group back; raises while objects of it are in use.
    void UnMarkThread();
    // Groups 1 .. n-1 that no thread owns.
    int UnusedThreadDimension();
    uint32_t MainThreadID() const { return FMainThreadID; }
    TKorvanePoolItem& Pool(int Index) const { return *FPool[Index]; }

    // ===== Take and return =====
    // An object of the kind from the calling thread's group (SuperConductive), or from
    // the first group whose lock is free; an object outside the pools when all are used.
    TKorvaneBase* CreateItx(TKorvaneType Kind);
    template <class T>
    void CreateItx(T*& a) {
        a = static_cast<T*>(CreateItx(T::PoolKind));
    }
    // Returns a (frees it when it belongs to no pool) and sets it to null; raises the
    // fault of the return afterwards (see the header comment).
    void FreeItx(TKorvaneBase*& a);
    template <class T>
    void FreeItx(T*& a) {
        const std::exception_ptr fault = ReturnItem(a);
        a = nullptr;
        if (fault) std::rethrow_exception(fault);
    }
    // The return of a release path: never raises, reports the fault instead.
    void ReleaseItx(TKorvaneBase* a) noexcept;
    // The return itself; the fault, if any, is handed back.
    std::exception_ptr ReturnItem(TKorvaneBase* a) noexcept;
    // The return itself; the fault, if any, is raised once the object is back.
    void ReturnItemOrRaise(TKorvaneBase* a);

    // ===== Library-wide settings =====
    // VecConditionCheckDefault := Value and every pooled vector's ConditionCheck.
    void SetVecConditionCheck(bool Value);
    void SetRixConditionCheck(bool Value);
    TThreadingMode ThreadingMode() const { return FThreadingMode; }
    // Stores a different value and raises "SetThreadingMode: Implemented only on
    // Windows Platform!".
    void SetThreadingMode(TThreadingMode Value);
    int ThreadWaitBeforeSleep() const { return FThreadWaitBeforeSleep; }
    // Stored, clamped to 0 .. 1000; nothing in the library reads it.
    void SetThreadWaitBeforeSleep(int Value);

    // ===== Kernel library settings (controller_kernels.cpp) =====
    // Statuses of the thread-count and processor queries are ignored.
    bool DenormalsAreZero() const { return FDenormalsAreZero; }
    // On change: stores the value and sets denormals-are-zero in the kernels (for the
    // calling thread); a refusal raises "TKorvaneController.SetDenormalsAreZero: "
    // and the status text.
    void SetDenormalsAreZero(bool Value);
    // Reads 1; writing sets the element kernels' and every domain's thread count.
    int ThreadCount() const { return 1; }
    void SetThreadCount(int Value);
    int IppThreadCount() const;
    void SetIppThreadCount(int Value);
    int FftThreadCount() const;
    void SetFftThreadCount(int Value);
    // Read 1; writing does nothing.
    int LapackThreadCount() const { return 1; }
    void SetLapackThreadCount(int Value) { (void)Value; }
    int VmlThreadCount() const { return 1; }
    void SetVmlThreadCount(int Value) { (void)Value; }
    // Processor facts.
    int CpuCores() const;
    int CpuFrequencyInMhz() const;
    int CpuCacheSizeInBytes() const;
    // Queries the processor's features and reads 0.
    int CpuType() const;
    // The settings of the FFT descriptor cache.
    int FFTDescriptorCacheSize() const;
    void SetFFTDescriptorCacheSize(int Value);
    bool FastFFTCache() const;
    void SetFastFFTCache(bool Value);

private:
    // Frees every group, reporting objects still in use.
    void FreeGroups() noexcept;

    int FThreadDimension = 0;
    int FGlobalRixCount = 0;
    int FGlobalVecCount = 0;
    bool FDenormalsAreZero = false;
    TThreadingMode FThreadingMode = ttThroughput;
    int FThreadWaitBeforeSleep = 0;
    uint32_t FMainThreadID = 0;
    std::atomic<bool> FSuperConductive{true};
    TSpinLock FLock;
    std::vector<std::unique_ptr<TKorvanePoolItem>> FPool;
};

// The one controller, created at start-up with the pool sizes of TPrecisionTraits
// (60 vectors, 60 matrices and 60 integer vectors of 4196 values per group in the
// double build, none in the single build) and freed at shut-down.
namespace korvane_detail {
extern std::atomic<TKorvaneController*> TheController;
TKorvaneController& StartController();
}  // namespace korvane_detail
inline TKorvaneController& Controller() {
    if (TKorvaneController* c = korvane_detail::TheController.load(std::memory_order_acquire)) return *c;
    return korvane_detail::StartController();
}

// ---------------------------------------------------------------------------------
// CreateIt / FreeIt: one to four objects of the pooled classes.

template <class T>
concept PooledKorvane = std::is_base_of_v<TKorvaneBase, T> && requires { T::PoolKind; };

namespace korvane_detail {
// Takes N objects of the given kinds from one group; on failure returns those taken
// and raises.
void TakeObjects(const TKorvaneType* Kinds, TKorvaneBase** Objects, int N);
// Returns N objects, the last first; the first fault is handed back, later ones are
// reported.
std::exception_ptr ReturnObjects(TKorvaneBase* const* Objects, int N) noexcept;
// The same, raising the first fault once every object is back.
void ReturnObjectsOrRaise(TKorvaneBase* const* Objects, int N);
// The same, reporting every fault.
void ReleaseObjects(TKorvaneBase* const* Objects, int N) noexcept;
// Takes one object of the kind from the calling thread's group, and returns one,
// raising its fault once it is back (mvTVec, mvTRix, mvTVecInt: controller.cpp makes
// these three).
template <TKorvaneType Kind>
TKorvaneBase* TakeObjectOf();
template <TKorvaneType Kind>
void ReturnObjectOf(TKorvaneBase* Object);
extern template TKorvaneBase* TakeObjectOf<mvTVec>();
extern template TKorvaneBase* TakeObjectOf<mvTRix>();
extern template TKorvaneBase* TakeObjectOf<mvTVecInt>();
extern template void ReturnObjectOf<mvTVec>(TKorvaneBase*);
extern template void ReturnObjectOf<mvTRix>(TKorvaneBase*);
extern template void ReturnObjectOf<mvTVecInt>(TKorvaneBase*);
}  // namespace korvane_detail

template <PooledKorvane... T>
    requires(sizeof...(T) >= 1 && sizeof...(T) <= 4)
void CreateIt(T*&... Objects) {
    constexpr int n = sizeof...(T);
    if constexpr (n == 1) {
        ((Objects = static_cast<T*>(korvane_detail::TakeObjectOf<T::PoolKind>())), ...);
    } else {
        const TKorvaneType kinds[n] = {T::PoolKind...};
        TKorvaneBase* taken[n] = {};
        korvane_detail::TakeObjects(kinds, taken, n);
        int i = 0;
        ((Objects = static_cast<T*>(taken[i++])), ...);
    }
}

template <PooledKorvane... T>
    requires(sizeof...(T) >= 1 && sizeof...(T) <= 4)
void FreeIt(T*&... Objects) {
    constexpr int n = sizeof...(T);
    TKorvaneBase* const items[n] = {Objects...};
    ((Objects = nullptr), ...);
    if constexpr (n == 1)
        (korvane_detail::ReturnObjectOf<T::PoolKind>(items[0]), ...);
    else
        korvane_detail::ReturnObjectsOrRaise(items, n);
}

// Returns the objects of the variables (last first) when the scope ends, also when an
// exception leaves it; variables already set to null are skipped. Never raises: faults
// go to the release-error handler.
template <PooledKorvane... T>
class TFreeItGuard {
public:
    explicit TFreeItGuard(T*&... Objects) : FObjects(Objects...) {}
    ~TFreeItGuard() {
        std::apply(
            [](auto&... objects) {
                constexpr int n = sizeof...(objects);
                TKorvaneBase* const items[n] = {objects...};
                ((objects = nullptr), ...);
                korvane_detail::ReleaseObjects(items, n);
            },
            FObjects);
    }
    TFreeItGuard(const TFreeItGuard&) = delete;
    TFreeItGuard& operator=(const TFreeItGuard&) = delete;

private:
    std::tuple<T*&...> FObjects;
};

#include "numeric/core/controller.h"

#include "numeric/fft/fft_descriptor_cache.h"

#include <algorithm>

#include "numeric/core/detail/pool_slots.h"
#include "numeric/core/precision_traits.h"
#include "numeric/kernels/lapack/blas_threads.h"
#include "numeric/matrix/rix.h"
#include "numeric/core/utils.h"
#include "numeric/vector/vec.h"
#include "numeric/intvec/vecint.h"
#include "platform/random.h"

// ---------------------------------------------------------------------------------
// Pool group

namespace {

// Changes whenever a group changes hands, the groups are rebuilt, the mode changes or
// a controller comes or goes; a thread's remembered group stays valid while it is
// unchanged.
std::atomic<uint32_t> OwnershipEpoch{1};

void GroupsChanged() { OwnershipEpoch.fetch_add(1, std::memory_order_acq_rel); }

constexpr int KindCount = 3;

// What a thread remembers of its pool group: the group's caches by kind, and whether
// the thread owns the group (a marked worker, taking and returning without locks).
struct TRememberedGroup {
    const TKorvaneController* Controller = nullptr;
    uint32_t Epoch = 0;
    int Index = 0;
    bool Owned = false;
    TAbstractKorvaneCache* Caches[KindCount] = {};
};
constinit thread_local TRememberedGroup RememberedGroup;

}  // namespace

// A marked worker's way to its own group: the group's caches by kind, in the thread's
// own storage, so that its takes and returns find them without a lookup. Bound when
// the thread claims a group of the controller, and let go (every cache the empty
// NoOwnedGroup, which never serves and holds no object) whenever
// that group changes hands or is freed, and when the thread ends; then the thread's
// takes and returns go the general way again. The caches of a lane are read by its
// thread alone; the binding (Group, Next and the list of bound lanes) is guarded by
// LaneLock.
//
// Every other thread's returns to group 0 go from here straight to the object's slot
// under the cache's lock (the steps of LockedFreeItx), with the class's Reset called
// directly.
struct TOwnedGroupLane {
    static TAbstractKorvaneCache NoOwnedGroup;
    // By kind.
    std::atomic<TAbstractKorvaneCache*> Caches[KindCount] = {&NoOwnedGroup, &NoOwnedGroup, &NoOwnedGroup};
    const TKorvanePoolItem* Group = nullptr;
    TOwnedGroupLane* Next = nullptr;  // the next bound lane

    // CreateIt and FreeIt of one object: the owned group's slots when they serve, the
    // controller otherwise.
    static TKorvaneBase* Take(TKorvaneType Kind);
    static void Return(TKorvaneBase* a);
    // The same for an object of class T (the kind known when compiled): T's Reset is
    // called directly, since a group's cache of T's kind makes nothing else.
    template <class T>
    static TKorvaneBase* TakeOf();
    template <class T>
    static void ReturnOf(TKorvaneBase* a);
    // The calling thread's lane to Group (under LaneLock).
    static void Bind(const TKorvanePoolItem& Group) noexcept;
    // Lets go of every lane to Group (takes LaneLock).
    static void Unbind(const TKorvanePoolItem& Group) noexcept;
    // Under LaneLock: this lane lets go of its group.
    void Release() noexcept;
};

namespace {

constinit thread_local TOwnedGroupLane OwnedLane;
constinit TSpinLock LaneLock;
// The first bound lane, under LaneLock.
constinit TOwnedGroupLane* BoundLanes = nullptr;

// Lets go of the thread's lane when the thread ends. A thread-local object's destructor
// runs only for threads that used it: binding a lane writes Armed for that reason alone.
struct TLaneRelease {
    bool Armed = false;
    ~TLaneRelease() {
        TSpinLockHold hold(LaneLock);
        OwnedLane.Release();
    }
};
thread_local TLaneRelease LaneRelease;

}  // namespace

TAbstractKorvaneCache TOwnedGroupLane::NoOwnedGroup;

void TOwnedGroupLane::Release() noexcept {
    if (!Group) return;
    for (auto& cache : Caches) cache.store(&NoOwnedGroup, std::memory_order_relaxed);
    Group = nullptr;
    for (TOwnedGroupLane** p = &BoundLanes; *p; p = &(*p)->Next)
        if (*p == this) {
            *p = Next;
            break;
        }
    Next = nullptr;
}

void TOwnedGroupLane::Bind(const TKorvanePoolItem& Group) noexcept {
    TOwnedGroupLane& lane = OwnedLane;
    if (lane.Group == &Group) return;
    lane.Release();
    lane.Next = BoundLanes;
    BoundLanes = &lane;
    lane.Group = &Group;
    for (unsigned k = 0; k < KindCount; ++k)
        lane.Caches[k].store(Group.Cache(static_cast<TKorvaneType>(k)), std::memory_order_relaxed);
}

void TOwnedGroupLane::Unbind(const TKorvanePoolItem& Group) noexcept {
    TSpinLockHold hold(LaneLock);
    TOwnedGroupLane* lane = BoundLanes;
    while (lane) {
        TOwnedGroupLane* next = lane->Next;
        if (lane->Group == &Group) lane->Release();
        lane = next;
    }
}

TKorvanePoolItem::TKorvanePoolItem()
    : Vec(std::make_unique<TVecCache>()), Rix(std::make_unique<TRixCache>()), VecInt(std::make_unique<TVecIntCache>()) {}

TKorvanePoolItem::~TKorvanePoolItem() { TOwnedGroupLane::Unbind(*this); }

void TKorvanePoolItem::SetThreadID(uint32_t Value) {
    TOwnedGroupLane::Unbind(*this);
    FThreadID.store(Value, std::memory_order_relaxed);
    GroupsChanged();
    Vec->SetThreadId(Value);
    Rix->SetThreadId(Value);
    VecInt->SetThreadId(Value);
}

void TKorvanePoolItem::SetPoolIndex(int Value) {
    FPoolIndex = Value;
    Vec->SetPoolIndex(Value);
    Rix->SetPoolIndex(Value);
    VecInt->SetPoolIndex(Value);
}

bool TKorvanePoolItem::CacheUsed() const {
    for (TAbstractKorvaneCache* cache : {static_cast<TAbstractKorvaneCache*>(Vec.get()),
                                         static_cast<TAbstractKorvaneCache*>(Rix.get()),
                                         static_cast<TAbstractKorvaneCache*>(VecInt.get())}) {
        cache->TakeBackReturnedObjects();
        if (cache->CacheUsed() > 0) return true;
    }
    return false;
}

TAbstractKorvaneCache* TKorvanePoolItem::Cache(TKorvaneType Kind) const {
    switch (Kind) {
        case mvTVec: return Vec.get();
        case mvTRix: return Rix.get();
        case mvTVecInt: return VecInt.get();
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------
// Controller

namespace {

// A cache of the group holds objects in use (returns from other threads taken back
// first). Integer vectors count as well: a group given up while one of them is out
// would pass to another thread, and the holder could no longer return it.
bool GroupInUse(TKorvanePoolItem& Group) { return Group.CacheUsed(); }

}  // namespace

TKorvaneController::TKorvaneController() {
    FThreadingMode = ttThroughput;
    FSuperConductive.store(true, std::memory_order_relaxed);
    FMainThreadID = GetThreadId();
    SetThreadDimension(CpuCores() + 2);
    FFTDescriptorCache();
}

TKorvaneController::~TKorvaneController() {
    GroupsChanged();
    FreeGroups();
    ReleaseFFTDescriptorCache();
}

void TKorvaneController::FreeGroups() noexcept { FPool.clear(); }

void TKorvaneController::SetVecCacheSize(int Vectors, int Elements) {
    for (auto& group : FPool) group->Vec->SetCacheSize(Vectors, Elements);
}

void TKorvaneController::SetRixCacheSize(int Matrices, int Elements) {
    for (auto& group : FPool) group->Rix->SetCacheSize(Matrices, Elements);
}

int TKorvaneController::VecCacheElements() const { return FPool.empty() ? 0 : FPool[0]->Vec->CacheElements(); }

int TKorvaneController::RixCacheElements() const { return FPool.empty() ? 0 : FPool[0]->Rix->CacheElements(); }

void TKorvaneController::SetVecIntCacheSize(int Vectors, int Elements) {
    for (auto& group : FPool) group->VecInt->SetCacheSize(Vectors, Elements);
}

int TKorvaneController::VecIntCacheElements() const {
    return FPool.empty() ? 0 : FPool[0]->VecInt->CacheElements();
}

void TKorvaneController::SetThreadDimension(int Value) {
    if (Value == FThreadDimension) return;
    // The sizes of group 0's caches, kind by kind (every group is sized alike).
    constexpr TKorvaneType kinds[] = {mvTVec, mvTRix, mvTVecInt};
    struct Sizes {
        int Objects = 0, Elements = 0;
        bool Pending = false;  // not built yet: the new groups are built on first use as well
    } sizes[3];
    if (!FPool.empty())
        for (int k = 0; k < 3; ++k)
            if (const TAbstractKorvaneCache* cache = FPool[0]->Cache(kinds[k]))
                sizes[k] = {cache->CacheSize(), cache->CacheElements(), cache->SizePending()};
    // Every cache is emptied in turn, group by group; the first one with an object out
    // raises "Cache[i] = Used", and the caches emptied before it stay empty.
    for (auto& group : FPool)
        for (TKorvaneType kind : kinds)
            if (TAbstractKorvaneCache* cache = group->Cache(kind)) cache->SetCacheSize(0, 0);
    FThreadDimension = Value <= 0 ? 1 : Value;
    if (!FPool.empty())
        for (size_t i = 1; i < FPool.size(); ++i) FPool[i].reset();
    FPool.resize(FThreadDimension);
    for (int i = 0; i < FThreadDimension; ++i) {
        if (FPool[i]) continue;
        FPool[i] = std::make_unique<TKorvanePoolItem>();
        FPool[i]->SetPoolIndex(i);
        if (!SuperConductive()) FPool[i]->SetThreadID(FMainThreadID);
    }
    FPool[0]->SetThreadID(FMainThreadID);
    for (auto& group : FPool)
        for (int k = 0; k < 3; ++k)
            if (TAbstractKorvaneCache* cache = group->Cache(kinds[k])) {
                if (sizes[k].Pending)
                    cache->SetCacheSizeOnFirstUse(sizes[k].Objects, sizes[k].Elements);
                else
                    cache->SetCacheSize(sizes[k].Objects, sizes[k].Elements);
            }
}

void TKorvaneController::SetSuperConductive(bool Value) {
    if (Value == SuperConductive()) return;
    for (int i = 1; i < FThreadDimension; ++i)
        if (GroupInUse(*FPool[i]))
            RaiseKorvaneError("Controller.SuperConductive: Memory pool with Index " + std::to_string(i) +
                              " is still being used. Free back all objects before changing this flag!");
    FSuperConductive.store(Value, std::memory_order_relaxed);
    GroupsChanged();
    for (int i = 1; i < FThreadDimension; ++i) {
        FPool[i]->SetThreadID(Value ? 0 : FMainThreadID);
        FPool[i]->Vec->ResetMaxCount();
        FPool[i]->Rix->ResetMaxCount();
    }
}

namespace {

// Looks the calling thread's group of C up again.
[[gnu::noinline]] const TRememberedGroup& FindThreadGroup(const TKorvaneController& C, uint32_t Epoch) {
    int index = 0;
    const uint32_t id = GetThreadId();
    if (id != C.MainThreadID())
        for (int i = 1; i < C.ThreadDimension(); ++i)
            if (C.Pool(i).ThreadID() == id) {
                index = i;
                break;
            }
    TKorvanePoolItem& group = C.Pool(index);
    TRememberedGroup& remembered = RememberedGroup;
    remembered = {&C, Epoch, index, index > 0 && C.SuperConductive(),
                  {group.Cache(mvTVec), group.Cache(mvTRix), group.Cache(mvTVecInt)}};
    return remembered;
}

// The calling thread's remembered group of C while no group changed since; null when
// it must be looked up again.
[[gnu::always_inline]] inline const TRememberedGroup* CurrentThreadGroup(const TKorvaneController& C) {
    const TRememberedGroup& remembered = RememberedGroup;
    if (remembered.Controller == &C && remembered.Epoch == OwnershipEpoch.load(std::memory_order_acquire))
        [[likely]] return &remembered;
    return nullptr;
}

// The calling thread's group of C, looked up again after any change of the groups.
[[gnu::always_inline]] inline const TRememberedGroup& ThreadGroup(const TKorvaneController& C) {
    if (const TRememberedGroup* remembered = CurrentThreadGroup(C)) [[likely]]
        return *remembered;
    return FindThreadGroup(C, OwnershipEpoch.load(std::memory_order_acquire));
}

}  // namespace

int TKorvaneController::GetPoolIndex() const { return ThreadGroup(*this).Index; }

bool TKorvaneController::MarkThread() {
    if (!SuperConductive()) return false;
    const uint32_t id = GetThreadId();
    // The thread's lane to a worker group of the one controller (CreateIt and FreeIt use
    // that one) is let go when the thread ends.
    const bool lane = korvane_detail::TheController.load(std::memory_order_acquire) == this;
    if (lane) LaneRelease.Armed = true;
    TSpinLockHold hold(FLock);
    auto claimed = [&](int i) {
        if (lane && i > 0) {
            TSpinLockHold laneHold(LaneLock);
            TOwnedGroupLane::Bind(*FPool[i]);
        }
        return true;
    };
    for (int i = 0; i < FThreadDimension; ++i)
        if (FPool[i]->ThreadID() == id) return claimed(i);
    for (int i = 0; i < FThreadDimension; ++i)
        if (FPool[i]->ThreadID() == 0) {
            FPool[i]->SetThreadID(id);
            kernels::BlasBatchWorkerStarted();
            return claimed(i);
        }
    return false;
}

void TKorvaneController::UnMarkThread() {
    if (!SuperConductive()) return;
    const uint32_t id = GetThreadId();
    TSpinLockHold hold(FLock);
    for (int i = 1; i < FThreadDimension; ++i) {
        if (FPool[i]->ThreadID() != id) continue;
        if (GroupInUse(*FPool[i]))
            RaiseKorvaneError(
                "TKorvaneController.UnMarkThread: Attempt to release super conductive thread without releasing "
                "object cache items allocated by that thread!");
        FPool[i]->SetThreadID(0);
        kernels::BlasBatchWorkerStopped();
        return;
    }
}

int TKorvaneController::UnusedThreadDimension() {
    TSpinLockHold hold(FLock);
    int n = 0;
    for (int i = 1; i < FThreadDimension; ++i)
        if (FPool[i]->ThreadID() == 0) ++n;
    return n;
}

// ---------------------------------------------------------------------------------
// Take and return

namespace {

inline TAbstractKorvaneCache& CacheOf(TKorvanePoolItem& Group, TKorvaneType Kind) {
    TAbstractKorvaneCache* cache = Group.Cache(Kind);
    if (!cache) RaiseKorvaneError("Korvane.CreateIt: no pool for this kind of object");
    return *cache;
}

}  // namespace

TKorvaneBase* TKorvaneController::CreateItx(TKorvaneType Kind) {
    if (SuperConductive()) return CacheOf(*FPool[GetPoolIndex()], Kind).LockedCreateItx();
    for (int i = 0; i < FThreadDimension; ++i) {
        TAbstractKorvaneCache& cache = CacheOf(*FPool[i], Kind);
        if (cache.LockIsFree() && cache.TryEnter()) {
            struct Leave {
                TAbstractKorvaneCache& C;
                ~Leave() { C.Leave(); }
            } leave{cache};
            return cache.CreateItx();
        }
    }
    TAbstractKorvaneCache& cache = CacheOf(*FPool[0], Kind);
    cache.Enter();
    struct Leave {
        TAbstractKorvaneCache& C;
        ~Leave() { C.Leave(); }
    } leave{cache};
    return cache.CreateItx();
}

namespace {

// A return to a worker group in SuperConductive mode: only the group's owner gives back.
[[gnu::noinline]] void ReturnToWorkerGroup(const TKorvaneController& C, TAbstractKorvaneCache* Cache,
                                           TKorvaneBase* a) {
    const TRememberedGroup& own = ThreadGroup(C);
    const bool owner =
        (own.Owned && (own.Caches[0] == Cache || own.Caches[1] == Cache || own.Caches[2] == Cache)) ||
        Cache->ThreadId() == GetThreadId();
    if (!owner) [[unlikely]] {
        ReportReleaseError(Cache->ReturnFromOtherThread(a));
        RaiseKorvaneError("Korvane.FreeIt: Attempt to free object from thread other than used to create it!");
    }
    Cache->FreeItx(a);
}

}  // namespace

void TKorvaneController::ReturnItemOrRaise(TKorvaneBase* a) {
    if (!a) return;
    TAbstractKorvaneCache* cache = a->FPoolCache;
    if (a->CacheIndex() < 0 || !cache) {
        delete a;
        return;
    }
    if (cache->PoolIndex() == 0 || !SuperConductive()) return cache->LockedFreeItx(a);
    ReturnToWorkerGroup(*this, cache, a);
}

std::exception_ptr TKorvaneController::ReturnItem(TKorvaneBase* a) noexcept {
    try {
        ReturnItemOrRaise(a);
    } catch (...) {
        return std::current_exception();
    }
    return {};
}

void TKorvaneController::FreeItx(TKorvaneBase*& a) {
    const std::exception_ptr fault = ReturnItem(a);
    a = nullptr;
    if (fault) std::rethrow_exception(fault);
}

void TKorvaneController::ReleaseItx(TKorvaneBase* a) noexcept { ReportReleaseError(ReturnItem(a)); }

namespace korvane_detail {

// A take of one object from the thread's group, looked up again (and the controller
// started) when needed.
[[gnu::noinline]] TKorvaneBase* TakeObjectLookingUp(TKorvaneType Kind) {
    TKorvaneController& controller = Controller();
    if (!controller.SuperConductive()) [[unlikely]]
        return controller.CreateItx(Kind);
    const TRememberedGroup& group = ThreadGroup(controller);
    const auto kind = static_cast<unsigned>(Kind);
    TAbstractKorvaneCache* cache = kind < KindCount ? group.Caches[kind] : nullptr;
    if (!cache) [[unlikely]]
        RaiseKorvaneError("Korvane.CreateIt: no pool for this kind of object");
    // An owned group is the thread's alone; group 0 is shared (its lock).
    return group.Owned ? cache->CreateItx() : cache->LockedCreateItx();
}

// The take of one object from the thread's remembered group; the rest looks it up.
[[gnu::noinline]] TKorvaneBase* TakeObjectFromGroup(TKorvaneType Kind) {
    const TKorvaneController* controller = TheController.load(std::memory_order_acquire);
    const TRememberedGroup* group =
        controller && controller->SuperConductive() ? CurrentThreadGroup(*controller) : nullptr;
    const auto kind = static_cast<unsigned>(Kind);
    TAbstractKorvaneCache* cache = group && kind < KindCount ? group->Caches[kind] : nullptr;
    if (!cache) [[unlikely]]
        return TakeObjectLookingUp(Kind);
    return group->Owned ? cache->CreateItx() : cache->LockedCreateItx();
}

}  // namespace korvane_detail

template <class T>
[[gnu::always_inline]] inline TKorvaneBase* TOwnedGroupLane::TakeOf() {
    constexpr unsigned kind = static_cast<unsigned>(T::PoolKind);
    static_assert(kind < KindCount);
    TOwnedGroupLane& lane = OwnedLane;
    TAbstractKorvaneCache* cache = lane.Caches[kind].load(std::memory_order_relaxed);
    if (cache->OwnedTakeIsPlain()) [[likely]]
        return cache->TakeOwned();
    return korvane_detail::TakeObjectFromGroup(T::PoolKind);
}

template <class T>
[[gnu::always_inline]] inline void TOwnedGroupLane::ReturnOf(TKorvaneBase* a) {
    if (!a) return;
    constexpr unsigned kind = static_cast<unsigned>(T::PoolKind);
    // An object of the thread's own group goes straight back to its slot: its pool is
    // the lane's cache of its kind (an object outside the pools has none). An object of
    // group 0 goes back to its slot under the lock, as the controller's return does.
    TAbstractKorvaneCache* cache = a->PoolCache();
    TOwnedGroupLane& lane = OwnedLane;
    if (cache == lane.Caches[kind].load(std::memory_order_relaxed)) [[likely]]
        return cache->ReturnToSlot<T>(a);
    if (cache && cache->PoolIndex() == 0) [[likely]]
        return cache->LockedReturnToSlot<T>(a);
    Controller().ReturnItemOrRaise(a);
}

TKorvaneBase* TOwnedGroupLane::Take(TKorvaneType Kind) {
    switch (Kind) {
        case mvTVec: return TakeOf<TVec>();
        case mvTRix: return TakeOf<TRix>();
        case mvTVecInt: return TakeOf<TVecInt>();
    }
    return korvane_detail::TakeObjectFromGroup(Kind);
}

void TOwnedGroupLane::Return(TKorvaneBase* a) {
    if (!a) return;
    switch (a->KorvaneType()) {
        case mvTVec: return ReturnOf<TVec>(a);
        case mvTRix: return ReturnOf<TRix>(a);
        case mvTVecInt: return ReturnOf<TVecInt>(a);
    }
    Controller().ReturnItemOrRaise(a);
}

namespace korvane_detail {

namespace {
template <TKorvaneType Kind>
struct TPooledClass;
template <>
struct TPooledClass<mvTVec> {
    using Type = TVec;
};
template <>
struct TPooledClass<mvTRix> {
    using Type = TRix;
};
template <>
struct TPooledClass<mvTVecInt> {
    using Type = TVecInt;
};
}  // namespace

template <TKorvaneType Kind>
TKorvaneBase* TakeObjectOf() {
    return TOwnedGroupLane::TakeOf<typename TPooledClass<Kind>::Type>();
}

template <TKorvaneType Kind>
void ReturnObjectOf(TKorvaneBase* Object) {
    TOwnedGroupLane::ReturnOf<typename TPooledClass<Kind>::Type>(Object);
}

template TKorvaneBase* TakeObjectOf<mvTVec>();
template TKorvaneBase* TakeObjectOf<mvTRix>();
template TKorvaneBase* TakeObjectOf<mvTVecInt>();
template void ReturnObjectOf<mvTVec>(TKorvaneBase*);
template void ReturnObjectOf<mvTRix>(TKorvaneBase*);
template void ReturnObjectOf<mvTVecInt>(TKorvaneBase*);

void TakeObjects(const TKorvaneType* Kinds, TKorvaneBase** Objects, int N) {
    // One after another, each from the thread's group (its lane or the general way:
    // the same group).
    int taken = 0;
    try {
        for (; taken < N; ++taken) Objects[taken] = TOwnedGroupLane::Take(Kinds[taken]);
    } catch (...) {
        TKorvaneController& controller = Controller();
        while (taken > 0) {
            --taken;
            controller.ReleaseItx(Objects[taken]);
            Objects[taken] = nullptr;
        }
        throw;
    }
}

void ReturnObjectsOrRaise(TKorvaneBase* const* Objects, int N) {
    int i = N - 1;
    try {
        for (; i >= 0; --i) TOwnedGroupLane::Return(Objects[i]);
    } catch (...) {
        // The rest go back all the same; their faults are reported.
        const std::exception_ptr first = std::current_exception();
        TKorvaneController& controller = Controller();
        for (--i; i >= 0; --i) ReportReleaseError(controller.ReturnItem(Objects[i]));
        std::rethrow_exception(first);
    }
}

std::exception_ptr ReturnObjects(TKorvaneBase* const* Objects, int N) noexcept {
    try {
        ReturnObjectsOrRaise(Objects, N);
    } catch (...) {
        return std::current_exception();
    }
    return {};
}

void ReleaseObjects(TKorvaneBase* const* Objects, int N) noexcept {
    try {
        ReturnObjectsOrRaise(Objects, N);
    } catch (...) {
        ReportReleaseError(std::current_exception());
    }
}

}  // namespace korvane_detail

// ---------------------------------------------------------------------------------
// Settings

void TKorvaneController::SetVecConditionCheck(bool Value) {
    VecConditionCheckDefault.store(Value, std::memory_order_relaxed);
    for (auto& group : FPool) group->Vec->SetConditionCheck(Value);
}

void TKorvaneController::SetRixConditionCheck(bool Value) {
    RixConditionCheckDefault.store(Value, std::memory_order_relaxed);
    for (auto& group : FPool) group->Rix->SetConditionCheck(Value);
}

void TKorvaneController::SetThreadingMode(TThreadingMode Value) {
    if (Value == FThreadingMode) return;
    FThreadingMode = Value;
    throw Exception("SetThreadingMode: Implemented only on Windows Platform!");
}

void TKorvaneController::SetThreadWaitBeforeSleep(int Value) {
    FThreadWaitBeforeSleep = std::clamp(Value, 0, 1000);
}

// ---------------------------------------------------------------------------------
// The one controller

namespace {

// The runtime's random generator is seeded from the clock before the controller starts.
std::unique_ptr<TKorvaneController> SeedAndCreateController() {
    Randomize();
    return std::make_unique<TKorvaneController>();
}

struct ControllerUnit {
    std::unique_ptr<TKorvaneController> Instance;
    ControllerUnit() : Instance(SeedAndCreateController()) {
        // Every group's pools get their start-up size; each is built by its first take, so
        // that a program pays only for the groups its threads use.
        for (int g = 0; g < Instance->ThreadDimension(); ++g)
            for (TKorvaneType kind : {mvTVec, mvTRix, mvTVecInt})
                Instance->Pool(g).Cache(kind)->SetCacheSizeOnFirstUse(TPrecisionTraits::PoolObjectCount,
                                                                      TPrecisionTraits::PoolElementCount);
        korvane_detail::TheController.store(Instance.get(), std::memory_order_release);
    }
    ~ControllerUnit() { korvane_detail::TheController.store(nullptr, std::memory_order_release); }
};

}  // namespace

std::atomic<TKorvaneController*> korvane_detail::TheController{nullptr};

TKorvaneController& korvane_detail::StartController() {
    static ControllerUnit unit;
    return *unit.Instance;
}

namespace {
// Start-up creates the controller on the loading thread.
[[maybe_unused]] TKorvaneController& StartupController = Controller();
}  // namespace

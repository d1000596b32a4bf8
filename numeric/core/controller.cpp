#include "numeric/core/controller.h"

#include "numeric/fft/fft_descriptor_cache.h"

#include <algorithm>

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

// Changes whenever a group changes hands; a thread's remembered group stays valid
// while it is unchanged.
std::atomic<uint32_t> OwnershipEpoch{1};

struct TRememberedGroup {
    const TKorvaneController* Controller = nullptr;
    uint32_t Epoch = 0;
    int Index = 0;
};
thread_local TRememberedGroup RememberedGroup;

}  // namespace

TKorvanePoolItem::TKorvanePoolItem()
    : Vec(std::make_unique<TVecCache>()), Rix(std::make_unique<TRixCache>()), VecInt(std::make_unique<TVecIntCache>()) {}

TKorvanePoolItem::~TKorvanePoolItem() = default;

void TKorvanePoolItem::SetThreadID(uint32_t Value) {
    fThreadID.store(Value, std::memory_order_relaxed);
    OwnershipEpoch.fetch_add(1, std::memory_order_acq_rel);
    Vec->SetThreadId(Value);
    Rix->SetThreadId(Value);
    VecInt->SetThreadId(Value);
}

void TKorvanePoolItem::SetPoolIndex(int Value) {
    fPoolIndex = Value;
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
    fSuperConductive.store(true, std::memory_order_relaxed);
    FMainThreadID = GetThreadId();
    SetThreadDimension(CpuCores() + 2);
    FFTDescriptorCache();
}

TKorvaneController::~TKorvaneController() {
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
    if (Value == fThreadDimension) return;
    // The sizes of group 0's caches, kind by kind (every group is sized alike).
    constexpr TKorvaneType kinds[] = {mvTVec, mvTRix, mvTVecInt};
    struct Sizes {
        int Objects = 0, Elements = 0;
    } sizes[3];
    if (!FPool.empty())
        for (int k = 0; k < 3; ++k)
            if (const TAbstractKorvaneCache* cache = FPool[0]->Cache(kinds[k]))
                sizes[k] = {cache->CacheSize(), cache->CacheElements()};
    // Refused before anything changes while an object is out.
    for (auto& group : FPool)
        for (TKorvaneType kind : kinds)
            if (TAbstractKorvaneCache* cache = group->Cache(kind))
                if (const int used = cache->FirstUsedSlot(); used >= 0)
                    RaiseKorvaneError("Cache[" + std::to_string(used) + "] = Used");
    for (auto& group : FPool)
        for (TKorvaneType kind : kinds)
            if (TAbstractKorvaneCache* cache = group->Cache(kind)) cache->SetCacheSize(0, 0);
    fThreadDimension = Value <= 0 ? 1 : Value;
    if (!FPool.empty())
        for (size_t i = 1; i < FPool.size(); ++i) FPool[i].reset();
    FPool.resize(fThreadDimension);
    for (int i = 0; i < fThreadDimension; ++i) {
        if (FPool[i]) continue;
        FPool[i] = std::make_unique<TKorvanePoolItem>();
        FPool[i]->SetPoolIndex(i);
        if (!SuperConductive()) FPool[i]->SetThreadID(FMainThreadID);
    }
    FPool[0]->SetThreadID(FMainThreadID);
    for (auto& group : FPool)
        for (int k = 0; k < 3; ++k)
            if (TAbstractKorvaneCache* cache = group->Cache(kinds[k]))
                cache->SetCacheSize(sizes[k].Objects, sizes[k].Elements);
}

void TKorvaneController::SetSuperConductive(bool Value) {
    if (Value == SuperConductive()) return;
    for (int i = 1; i < fThreadDimension; ++i)
        if (GroupInUse(*FPool[i]))
            RaiseKorvaneError("Controller.SuperConductive: Memory pool with Index " + std::to_string(i) +
                              " is still being used. Free back all objects before changing this flag!");
    fSuperConductive.store(Value, std::memory_order_relaxed);
    for (int i = 1; i < fThreadDimension; ++i) {
        FPool[i]->SetThreadID(Value ? 0 : FMainThreadID);
        FPool[i]->Vec->ResetMaxCount();
        FPool[i]->Rix->ResetMaxCount();
        FPool[i]->VecInt->ResetMaxCount();
    }
}

int TKorvaneController::GetPoolIndex() const {
    TRememberedGroup& remembered = RememberedGroup;
    const uint32_t epoch = OwnershipEpoch.load(std::memory_order_acquire);
    if (remembered.Controller == this && remembered.Epoch == epoch) return remembered.Index;
    int index = 0;
    const uint32_t id = GetThreadId();
    if (id != FMainThreadID)
        for (int i = 1; i < fThreadDimension; ++i)
            if (FPool[i]->ThreadID() == id) {
                index = i;
                break;
            }
    remembered = {this, epoch, index};
    return index;
}

bool TKorvaneController::MarkThread() {
    if (!SuperConductive()) return false;
    const uint32_t id = GetThreadId();
    TSpinLockHold hold(csLock);
    for (int i = 0; i < fThreadDimension; ++i)
        if (FPool[i]->ThreadID() == id) return true;
    for (int i = 0; i < fThreadDimension; ++i)
        if (FPool[i]->ThreadID() == 0) {
            FPool[i]->SetThreadID(id);
            kernels::BlasBatchWorkerStarted();
            return true;
        }
    return false;
}

void TKorvaneController::UnMarkThread() {
    if (!SuperConductive()) return;
    const uint32_t id = GetThreadId();
    TSpinLockHold hold(csLock);
    for (int i = 1; i < fThreadDimension; ++i) {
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
    TSpinLockHold hold(csLock);
    int n = 0;
    for (int i = 1; i < fThreadDimension; ++i)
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
    for (int i = 0; i < fThreadDimension; ++i) {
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

std::exception_ptr TKorvaneController::ReturnItem(TKorvaneBase* a) noexcept {
    if (!a) return {};
    TAbstractKorvaneCache* cache = a->FPoolCache;
    if (a->CacheIndex() < 0 || !cache) {
        delete a;
        return {};
    }
    try {
        if (SuperConductive() && cache->PoolIndex() > 0) {
            if (cache->ThreadId() != GetThreadId()) {
                ReportReleaseError(cache->ReturnFromOtherThread(a));
                return std::make_exception_ptr(EKorvaneException(
                    "Korvane.FreeIt: Attempt to free object from thread other than used to create it!"));
            }
            cache->FreeItx(a);
        } else {
            cache->LockedFreeItx(a);
        }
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

void TakeObjects(const TKorvaneType* Kinds, TKorvaneBase** Objects, int N) {
    TKorvaneController& controller = Controller();
    int taken = 0;
    try {
        if (controller.SuperConductive()) {
            TKorvanePoolItem& group = controller.Pool(controller.GetPoolIndex());
            for (; taken < N; ++taken) Objects[taken] = CacheOf(group, Kinds[taken]).LockedCreateItx();
        } else {
            for (; taken < N; ++taken) Objects[taken] = controller.CreateItx(Kinds[taken]);
        }
    } catch (...) {
        while (taken > 0) {
            --taken;
            controller.ReleaseItx(Objects[taken]);
            Objects[taken] = nullptr;
        }
        throw;
    }
}

std::exception_ptr ReturnObjects(TKorvaneBase* const* Objects, int N) noexcept {
    TKorvaneController& controller = Controller();
    std::exception_ptr first;
    for (int i = N - 1; i >= 0; --i) {
        std::exception_ptr fault = controller.ReturnItem(Objects[i]);
        if (!fault) continue;
        if (!first)
            first = fault;
        else
            ReportReleaseError(fault);
    }
    return first;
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
        Instance->SetVecCacheSize(TPrecisionTraits::PoolObjectCount, TPrecisionTraits::PoolElementCount);
        Instance->SetRixCacheSize(TPrecisionTraits::PoolObjectCount, TPrecisionTraits::PoolElementCount);
        Instance->SetVecIntCacheSize(TPrecisionTraits::PoolObjectCount, TPrecisionTraits::PoolElementCount);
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

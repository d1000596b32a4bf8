#include "apps/tallowin/audio/device_formats.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
#include <thread>

struct TDeviceFormats::TShared {
    // One device being asked: its answer once Done.
    struct TProbe {
        TDeviceKey Key;
        int64_t Generation = 0;
        bool Done = false;
        bool GivenUp = false;     // a wait stopped waiting for it
        bool Background = false;  // asked ahead: its answer is told
        TPcmCapabilities Result;
    };

    struct TAnswer {
        TDeviceKey Key;
        TPcmCapabilities Capabilities;
    };

    std::mutex Lock;
    std::condition_variable Changed;
    std::vector<TAnswer> Known;
    std::deque<TDeviceKey> Queue;
    std::vector<std::shared_ptr<TProbe>> UnderWay;
    int64_t Generation = 0;  // counts Forget calls
    bool Stopped = false;
    bool QueueServed = false;  // a thread works through the queue
    int WaitMs = 0;
    // Ready is called under its own lock, so that the destructor can end its calls.
    std::mutex ReadyLock;
    std::function<void()> Ready;

    // With Lock held.
    const TAnswer* Find(const TDeviceKey& Key) const {
        for (const TAnswer& a : Known)
            if (a.Key == Key) return &a;
        return nullptr;
    }
    std::shared_ptr<TProbe> Running(const TDeviceKey& Key) const {
        for (const auto& p : UnderWay)
            if (p->Key == Key) return p;
        return nullptr;
    }
    // With Lock held: whether every probe under way is one a wait gave up on.
    bool OnlyGivenUp() const {
        return std::all_of(UnderWay.begin(), UnderWay.end(), [](const auto& p) { return p->GivenUp; });
    }
    // With Lock held: a probe of Key entered as under way.
    std::shared_ptr<TProbe> Enter(const TDeviceKey& Key) {
        auto p = std::make_shared<TProbe>();
        p->Key = Key;
        p->Generation = Generation;
        UnderWay.push_back(p);
        return p;
    }
    // A Ready that raises loses its notice only: the answer is kept all the same.
    void Tell() noexcept {
        try {
            std::lock_guard<std::mutex> guard(ReadyLock);
            if (Ready) Ready();
        } catch (...) {
        }
    }
};

namespace {

using TShared = TDeviceFormats::TShared;

// The answer of a probe that could not ask its device: a raised exception, or no memory
// to keep what the device answered.
TPcmCapabilities FailedProbe(int Error) {
    TPcmCapabilities failed;
    failed.Error = Error;
    return failed;
}

// Asks the device of Probe (entered as under way) with no lock held, then keeps its answer;
// true when the answer kept is to be told (asked ahead, or waited for in vain). Raises
// nothing: whatever goes wrong answers the probe as failed, so that its waiters go on.
bool RunProbe(TShared& S, TShared::TProbe& Probe) noexcept {
    TPcmCapabilities found;
    try {
        found = TPcmPassStream::Probe(Probe.Key.Id, Probe.Key.Stream, Probe.Key.Channels, TDeviceFormats::Rates(),
                                      Probe.Key.Config);
    } catch (const std::bad_alloc&) {
        found = FailedProbe(-ENOMEM);
    } catch (...) {
        found = FailedProbe(-EIO);
    }
    std::lock_guard<std::mutex> guard(S.Lock);
    bool keep = found.Error == 0 && !S.Stopped && Probe.Generation == S.Generation && !S.Find(Probe.Key);
    if (keep) {
        try {
            S.Known.push_back({Probe.Key, found});
        } catch (...) {
            keep = false;
            found = FailedProbe(-ENOMEM);
        }
    }
    Probe.Result = std::move(found);
    Probe.Done = true;
    S.UnderWay.erase(
        std::find_if(S.UnderWay.begin(), S.UnderWay.end(), [&](const auto& p) { return p.get() == &Probe; }));
    S.Changed.notify_all();
    return keep && (Probe.Background || Probe.GivenUp);
}

// The queue's thread: probes the queued keys one after the other, telling each answer kept.
// A key that cannot be taken up (no memory) ends the thread; the keys behind it stay queued
// for the next ProbeInBackground.
void ServeQueue(const std::shared_ptr<TShared>& S) noexcept {
    for (;;) {
        std::shared_ptr<TShared::TProbe> probe;
        {
            std::lock_guard<std::mutex> guard(S->Lock);
            try {
                while (!S->Stopped && !S->Queue.empty() && !probe) {
                    if (S->Find(S->Queue.front()) || S->Running(S->Queue.front())) {
                        S->Queue.pop_front();
                        continue;
                    }
                    probe = S->Enter(S->Queue.front());
                    S->Queue.pop_front();
                    probe->Background = true;
                }
            } catch (...) {
                probe.reset();
            }
            if (!probe) {
                S->QueueServed = false;
                return;
            }
        }
        if (RunProbe(*S, *probe)) S->Tell();
    }
}

}  // namespace

TDeviceFormats::TDeviceFormats(std::function<void()> Ready, int WaitMs) : F(std::make_shared<TShared>()) {
    F->Ready = std::move(Ready);
    F->WaitMs = WaitMs;
}

TDeviceFormats::~TDeviceFormats() {
    {
        std::unique_lock<std::mutex> lock(F->Lock);
        F->Stopped = true;
        F->Queue.clear();
    }
    {
        std::lock_guard<std::mutex> guard(F->ReadyLock);
        F->Ready = nullptr;
    }
    std::unique_lock<std::mutex> lock(F->Lock);
    F->Changed.wait_for(lock, std::chrono::milliseconds(F->WaitMs), [&] { return F->OnlyGivenUp(); });
}

const std::vector<unsigned>& TDeviceFormats::Rates() {
    static const std::vector<unsigned> rates{44100, 48000, 96000, 192000};
    return rates;
}

bool TDeviceFormats::Get(const TDeviceKey& Key, TPcmCapabilities& Dst) {
    std::unique_lock<std::mutex> lock(F->Lock);
    if (const TShared::TAnswer* a = F->Find(Key)) {
        Dst = a->Capabilities;
        return true;
    }
    std::shared_ptr<TShared::TProbe> probe = F->Running(Key);
    if (probe && probe->GivenUp) return false;
    if (!probe) {
        probe = F->Enter(Key);
        try {
            std::thread([S = F, probe] {
                if (RunProbe(*S, *probe)) S->Tell();
            }).detach();
        } catch (...) {
            F->UnderWay.pop_back();
            throw;
        }
    }
    if (!F->Changed.wait_for(lock, std::chrono::milliseconds(F->WaitMs), [&] { return probe->Done; })) {
        probe->GivenUp = true;
        return false;
    }
    Dst = probe->Result;
    return true;
}

bool TDeviceFormats::Known(const TDeviceKey& Key) const {
    std::lock_guard<std::mutex> guard(F->Lock);
    return F->Find(Key) != nullptr;
}

void TDeviceFormats::ProbeInBackground(const std::vector<TDeviceKey>& Keys) {
    std::lock_guard<std::mutex> guard(F->Lock);
    if (F->Stopped) return;
    for (auto k = Keys.rbegin(); k != Keys.rend(); ++k)
        if (!F->Find(*k)) F->Queue.push_front(*k);
    if (F->QueueServed || F->Queue.empty()) return;
    std::thread([S = F] { ServeQueue(S); }).detach();
    F->QueueServed = true;
}

bool TDeviceFormats::Halt(const TDeviceKey& Device) {
    std::unique_lock<std::mutex> lock(F->Lock);
    F->Queue.clear();
    const auto holds = [&] {
        return std::any_of(F->UnderWay.begin(), F->UnderWay.end(), [&](const auto& p) { return p->Key.SameDevice(Device); });
    };
    F->Changed.wait_for(lock, std::chrono::milliseconds(F->WaitMs), [&] { return !holds() && F->OnlyGivenUp(); });
    return !holds();
}

void TDeviceFormats::Forget() {
    std::lock_guard<std::mutex> guard(F->Lock);
    F->Queue.clear();
    F->Known.clear();
    ++F->Generation;
}

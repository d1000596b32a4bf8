#include "apps/tallowin/audio/device_formats.h"

#include <algorithm>

TDeviceFormats::TDeviceFormats(std::function<void()> Ready) : FReady(std::move(Ready)) {}

TDeviceFormats::~TDeviceFormats() {
    {
        std::lock_guard<std::mutex> guard(FLock);
        FStop = true;
        FQueue.clear();
    }
    FChanged.notify_all();
    if (FWorker.joinable()) FWorker.join();
}

const std::vector<unsigned>& TDeviceFormats::Rates() {
    static const std::vector<unsigned> rates{44100, 48000, 96000, 192000};
    return rates;
}

const TDeviceFormats::TAnswer* TDeviceFormats::Find(const TDeviceKey& Key) const {
    for (const TAnswer& a : FKnown)
        if (a.Key == Key) return &a;
    return nullptr;
}

bool TDeviceFormats::UnderWay(const TDeviceKey& Key) const {
    return std::find(FUnderWay.begin(), FUnderWay.end(), Key) != FUnderWay.end();
}

TPcmCapabilities TDeviceFormats::ProbeAndKeep(const TDeviceKey& Key, std::unique_lock<std::mutex>& Lock) {
    FUnderWay.push_back(Key);
    const int64_t generation = FGeneration;
    Lock.unlock();
    TPcmCapabilities found;
    try {
        found = TPcmPassStream::Probe(Key.Id, Key.Stream, Key.Channels, Rates(), Key.Config);
    } catch (...) {
        Lock.lock();
        FUnderWay.erase(std::find(FUnderWay.begin(), FUnderWay.end(), Key));
        FChanged.notify_all();
        throw;
    }
    Lock.lock();
    FUnderWay.erase(std::find(FUnderWay.begin(), FUnderWay.end(), Key));
    if (generation == FGeneration) FKnown.push_back({Key, found});
    FChanged.notify_all();
    return found;
}

TPcmCapabilities TDeviceFormats::Get(const TDeviceKey& Key) {
    std::unique_lock<std::mutex> lock(FLock);
    FChanged.wait(lock, [&] { return !UnderWay(Key); });
    if (const TAnswer* a = Find(Key)) return a->Capabilities;
    return ProbeAndKeep(Key, lock);
}

bool TDeviceFormats::Known(const TDeviceKey& Key) const {
    std::lock_guard<std::mutex> guard(FLock);
    return Find(Key) != nullptr;
}

void TDeviceFormats::ProbeInBackground(const std::vector<TDeviceKey>& Keys) {
    {
        std::lock_guard<std::mutex> guard(FLock);
        if (FStop) return;
        for (auto k = Keys.rbegin(); k != Keys.rend(); ++k)
            if (!Find(*k)) FQueue.push_front(*k);
        if (!FWorker.joinable()) FWorker = std::thread([this] { Loop(); });
    }
    FChanged.notify_all();
}

void TDeviceFormats::Halt() {
    std::unique_lock<std::mutex> lock(FLock);
    FQueue.clear();
    FChanged.wait(lock, [&] { return FUnderWay.empty(); });
}

void TDeviceFormats::Forget() {
    std::lock_guard<std::mutex> guard(FLock);
    FQueue.clear();
    FKnown.clear();
    ++FGeneration;
}

void TDeviceFormats::Loop() {
    std::unique_lock<std::mutex> lock(FLock);
    for (;;) {
        FChanged.wait(lock, [&] { return FStop || !FQueue.empty(); });
        if (FStop) return;
        const TDeviceKey key = FQueue.front();
        FQueue.pop_front();
        if (Find(key) || UnderWay(key)) continue;
        try {
            ProbeAndKeep(key, lock);
        } catch (...) {
            // A probe that raised answers nothing; the question is asked again when it comes.
            continue;
        }
        lock.unlock();
        if (FReady) FReady();
        lock.lock();
    }
}

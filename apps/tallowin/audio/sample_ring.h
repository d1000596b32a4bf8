// A circular buffer of samples, allocated up front: the extended buffer of one channel
// between the buffer thread and the owning thread. Only the owning thread makes it grow,
// into storage it may make beforehand, without the lock (Storage, Adopt); a ring that has
// to grow at least doubles, so that one filled past its room again and again grows a few
// times in a run, not at every fill. Not locked: its users hold their component's lock
// around every call but Storage.
//
// Consumed samples stay in place until appends overwrite them, so the newest samples, up to
// the capacity, can be read for monitoring even after they were handed on as a block.
#pragma once

#include <algorithm>
#include <memory>

#include "numeric/core/types.h"

class TSampleRing {
public:
    // Empties the ring and gives it room for Capacity samples. The storage is cleared here,
    // so that its pages are all in place before a run: a ring that met fresh pages while
    // it went round would fault on the buffer thread all through its first lap.
    void Reset(int Capacity) {
        FCapacity = std::max(Capacity, 1);
        FData = Storage(FCapacity);
        FRead = FCount = FHistory = 0;
    }
    // Cleared storage for Capacity samples (see Reset), for Adopt.
    static std::unique_ptr<TSample[]> Storage(int Capacity) {
        return std::unique_ptr<TSample[]>(new TSample[static_cast<size_t>(std::max(Capacity, 1))]());
    }
    void Clear() { FRead = FCount = FHistory = 0; }
    int Capacity() const { return FCapacity; }
    int Count() const { return FCount; }
    int Free() const { return Capacity() - FCount; }

    // The capacity a ring that lacks room for n more samples grows to.
    int Grown(int n) const { return std::max(2 * FCapacity, FCount + n); }
    // Makes room for n more samples, keeping what is buffered (allocates: owning thread only).
    void Reserve(int n) {
        if (Free() >= n) return;
        const int capacity = Grown(n);
        std::unique_ptr<TSample[]> grown = Storage(capacity);
        Adopt(grown, capacity);
    }
    // Moves what is buffered into Spare, storage for Capacity samples (at least Count()),
    // and goes on in it; Spare then holds the storage left behind. Allocates nothing.
    void Adopt(std::unique_ptr<TSample[]>& Spare, int Capacity) {
        Peek(Spare.get(), FCount);
        FData.swap(Spare);
        FCapacity = Capacity;
        FRead = 0;
        FHistory = FCount;
    }
    // Appends n samples; those beyond the free room are dropped (the callers keep room).
    void Append(const TSample* Src, int n) {
        n = std::min(n, Free());
        int at = (FRead + FCount) % Capacity();
        for (int done = 0; done < n;) {
            const int run = std::min(n - done, Capacity() - at);
            std::copy(Src + done, Src + done + run, FData.get() + at);
            done += run;
            at = (at + run) % Capacity();
        }
        FCount += n;
        FHistory = std::min(FHistory + n, Capacity());
    }
    // The newest n samples, consumed or not, into Dst; false (nothing copied) when fewer
    // than n have been appended since the ring was emptied or grown, or n exceeds the
    // capacity.
    bool PeekNewest(TSample* Dst, int n) const {
        if (n > FHistory) return false;
        int at = ((FRead + FCount - n) % Capacity() + Capacity()) % Capacity();
        for (int done = 0; done < n;) {
            const int run = std::min(n - done, Capacity() - at);
            std::copy(FData.get() + at, FData.get() + at + run, Dst + done);
            done += run;
            at = (at + run) % Capacity();
        }
        return true;
    }
    // The oldest n samples into Dst (n <= Count()); Consume removes them.
    void Peek(TSample* Dst, int n, int Skip = 0) const {
        int at = (FRead + Skip) % Capacity();
        for (int done = 0; done < n;) {
            const int run = std::min(n - done, Capacity() - at);
            std::copy(FData.get() + at, FData.get() + at + run, Dst + done);
            done += run;
            at = (at + run) % Capacity();
        }
    }
    void Consume(int n) {
        n = std::min(n, FCount);
        FRead = (FRead + n) % Capacity();
        FCount -= n;
    }

private:
    std::unique_ptr<TSample[]> FData{new TSample[1]};
    int FCapacity = 1;
    int FRead = 0;
    int FCount = 0;
    int FHistory = 0;  // samples appended that are still in place, consumed or not
};

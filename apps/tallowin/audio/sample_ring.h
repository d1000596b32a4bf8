// A circular buffer of samples, allocated up front: the extended buffer of one channel
// between the buffer thread and the owning thread. Only the owning thread makes it grow.
// Not locked: its users hold their component's lock around every call.
#pragma once

#include <algorithm>
#include <vector>

#include "numeric/core/types.h"

class TSampleRing {
public:
    // Empties the ring and gives it room for Capacity samples.
    void Reset(int Capacity) {
        FData.assign(static_cast<size_t>(std::max(Capacity, 1)), TSample(0));
        FRead = FCount = 0;
    }
    void Clear() { FRead = FCount = 0; }
    int Capacity() const { return static_cast<int>(FData.size()); }
    int Count() const { return FCount; }
    int Free() const { return Capacity() - FCount; }

    // Makes room for n more samples, keeping what is buffered (allocates: owning thread only).
    void Reserve(int n) {
        if (Free() >= n) return;
        std::vector<TSample> grown(static_cast<size_t>(FCount + n));
        Peek(grown.data(), FCount);
        FData.swap(grown);
        FRead = 0;
    }
    // Appends n samples; those beyond the free room are dropped (the callers keep room).
    void Append(const TSample* Src, int n) {
        n = std::min(n, Free());
        int at = (FRead + FCount) % Capacity();
        for (int done = 0; done < n;) {
            const int run = std::min(n - done, Capacity() - at);
            std::copy(Src + done, Src + done + run, FData.begin() + at);
            done += run;
            at = (at + run) % Capacity();
        }
        FCount += n;
    }
    // The oldest n samples into Dst (n <= Count()); Consume removes them.
    void Peek(TSample* Dst, int n, int Skip = 0) const {
        int at = (FRead + Skip) % Capacity();
        for (int done = 0; done < n;) {
            const int run = std::min(n - done, Capacity() - at);
            std::copy(FData.begin() + at, FData.begin() + at + run, Dst + done);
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
    std::vector<TSample> FData{TSample(0)};
    int FRead = 0;
    int FCount = 0;
};

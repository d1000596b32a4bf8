// The slot list's stream beside its baseline, timed in alternation.
//
// SaveLoadSlots: 32 named slots with file names saved into a memory stream and loaded back
//     into a list of 32 slots, beside one memcpy of the 30,980 bytes the stream holds.
//     Counters: ours_ns, memcpy_ns, ours_over_base (goal: <= 4), allocations_per_record
//     (goal: 0; counted over the timed loop).
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "platform/streams.h"
#include "tests/support/allocation_count.h"
#include "visual/slots/slot_list.h"

namespace {

constexpr int Slots = 32;

void SaveLoadSlots(benchmark::State& state) {
    TSlotList source, target;
    source.SetCount(Slots);
    target.SetCount(Slots);
    for (int i = 0; i < Slots; ++i) {
        TSlotItem& slot = *source.Items(i);
        slot.SetName("Channel " + std::to_string(i));
        slot.SetFileName("/home/user/recordings/session 12/take " + std::to_string(i) + ".wav");
        slot.SetSelectionStop(480000 + i);
        slot.SetOverlappingPercent(75);
    }
    TMemoryStream stream;
    source.SaveToStream(stream);
    const std::vector<uint8_t> bytes = stream.Bytes();
    std::vector<uint8_t> copy(bytes.size());
    // One round outside the count: the target's texts take their storage once.
    stream.SetPosition(0);
    target.LoadFromStream(stream);
    const long allocationsBefore = AllocationCount();
    bench::Alternate(
        state, "memcpy_ns",
        [&] {
            stream.SetPosition(0);
            source.SaveToStream(stream);
            stream.SetPosition(0);
            target.LoadFromStream(stream);
            benchmark::DoNotOptimize(target.Items(Slots - 1));
        },
        [&] {
            std::memcpy(copy.data(), bytes.data(), bytes.size());
            benchmark::DoNotOptimize(copy.data());
        });
    const double rounds = static_cast<double>(state.iterations()) + 1;  // Alternate runs one round first
    state.counters["allocations_per_record"] = static_cast<double>(AllocationCount() - allocationsBefore) / (rounds * Slots);
    if (target.Items(Slots - 1)->FileName() != source.Items(Slots - 1)->FileName()) state.SkipWithError("slots differ");
    bench::Traffic(state, static_cast<double>(bytes.size()));
}
BENCHMARK(SaveLoadSlots)->Unit(benchmark::kMicrosecond);

}  // namespace

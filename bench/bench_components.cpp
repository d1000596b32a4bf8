// The component stream beside its baselines, timed in alternation so both see the same
// machine state.
//
// SaveLoadVector: a component holding a 2^20-sample vector saved into a memory stream and
//     loaded into a fresh instance, beside two memcpy of the vector's bytes.
//     Counters: op_ns, memcpy_ns, ratio (goal: <= 2).
// ReloadVector: the same load into a component that already holds such a vector (the
//     receiver's state is kept aside first, so a failing stream leaves it as it was).
// AssignTemplate: a component of 30 published properties assigned in template mode,
//     beside the same 30 fields copied by hand. Counters: op_ns, by_hand_ns, budget_ns
//     (the goal: op under 20 us).
//
// The Time column is one iteration: a batch of calls of the operation and of its
// baseline each (64 of each for AssignTemplate); op_ns is the operation's time per call.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "dsp/components/components_startup.h"
#include "dsp/components/rix_component.h"
#include "numeric/vector/vec.h"

namespace {

using Clock = std::chrono::steady_clock;

class TBigData : public TRixComponent {
    WAVEMIRE_PUBLISHED(TBigData)
    using TRixComponent::TRixComponent;
    TVec& Data() { return FData; }

private:
    TVec FData;
};

const TClassInfo& TBigData::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TBigData>(
        "TBigData", &TRixComponent::StaticClassInfo(),
        [](auto& p) { p.Object("Data", &TBigData::Data).Stored(&TBigData::AllowStreaming); });
    return info;
}

// Thirty settings of the kinds components publish: integers, Booleans, an
// enumeration, doubles and texts.
class TManySettings : public TRixComponent {
    WAVEMIRE_PUBLISHED(TManySettings)
    using TRixComponent::TRixComponent;
    int I[10] = {};
    bool B[6] = {};
    int E = 0;
    double D[10] = {};
    std::string S[3];
};

template <int K>
int GetI(const TManySettings& C) { return C.I[K]; }
template <int K>
void SetI(TManySettings& C, int V) { C.I[K] = V; }
template <int K>
bool GetB(const TManySettings& C) { return C.B[K]; }
template <int K>
void SetB(TManySettings& C, bool V) { C.B[K] = V; }
template <int K>
double GetD(const TManySettings& C) { return C.D[K]; }
template <int K>
void SetD(TManySettings& C, double V) { C.D[K] = V; }
template <int K>
std::string GetS(const TManySettings& C) { return C.S[K]; }
template <int K>
void SetS(TManySettings& C, const std::string& V) { C.S[K] = V; }

template <int... K, class P>
void AddIntegers(P& p, std::integer_sequence<int, K...>) {
    (p.Integer("Int" + std::to_string(K), &GetI<K>, &SetI<K>, 0), ...);
}
template <int... K, class P>
void AddBooleans(P& p, std::integer_sequence<int, K...>) {
    (p.Boolean("Bool" + std::to_string(K), &GetB<K>, &SetB<K>, false), ...);
}
template <int... K, class P>
void AddDoubles(P& p, std::integer_sequence<int, K...>) {
    (p.Double("Double" + std::to_string(K), &GetD<K>, &SetD<K>), ...);
}
template <int... K, class P>
void AddStrings(P& p, std::integer_sequence<int, K...>) {
    (p.String("Text" + std::to_string(K), &GetS<K>, &SetS<K>), ...);
}

int GetE(const TManySettings& C) { return C.E; }
void SetE(TManySettings& C, int V) { C.E = V; }

const TClassInfo& TManySettings::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TManySettings>(
        "TManySettings", &TRixComponent::StaticClassInfo(), [](auto& p) {
            AddIntegers(p, std::make_integer_sequence<int, 10>());
            AddBooleans(p, std::make_integer_sequence<int, 6>());
            p.Enumeration("Window", &GetE, &SetE, {"wtRect", "wtHanning", "wtHamming", "wtBlackman"}, 0);
            AddDoubles(p, std::make_integer_sequence<int, 10>());
            AddStrings(p, std::make_integer_sequence<int, 3>());
        });
    return info;
}

void CopyByHand(const TManySettings& From, TManySettings& To) {
    for (int k = 0; k < 10; ++k) To.I[k] = From.I[k];
    for (int k = 0; k < 6; ++k) To.B[k] = From.B[k];
    To.E = From.E;
    for (int k = 0; k < 10; ++k) To.D[k] = From.D[k];
    for (int k = 0; k < 3; ++k) To.S[k] = From.S[k];
}

// Runs Op and Base in alternating batches; reports both per call and their ratio.
template <class Op, class Base>
void Alternate(benchmark::State& state, int Batch, const char* BaseName, Op op, Base base) {
    op();
    base();
    double opNs = 0, baseNs = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int i = 0; i < Batch; ++i) op();
        const auto t1 = Clock::now();
        for (int i = 0; i < Batch; ++i) base();
        const auto t2 = Clock::now();
        opNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        baseNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    const double calls = double(state.iterations()) * Batch;
    state.counters["op_ns"] = opNs / calls;
    state.counters[BaseName] = baseNs / calls;
    state.counters["ratio"] = opNs / baseNs;
}

constexpr int VectorLength = 1 << 20;

std::unique_ptr<TBigData> FilledBigData() {
    ComponentsStartup();
    auto c = std::make_unique<TBigData>(nullptr);
    c->Data().Size(VectorLength);
    for (int i = 0; i < VectorLength; ++i) c->Data().Values()[i] = TSample(i % 97);
    return c;
}

// Op beside two memcpy of the vector's bytes.
template <class Op>
void BesideTwoCopies(benchmark::State& state, Op op) {
    const size_t bytes = sizeof(TSample) * VectorLength;
    std::vector<char> a(bytes, 1), b(bytes), c(bytes);
    Alternate(state, 1, "memcpy_ns", op, [&] {
        std::memcpy(b.data(), a.data(), bytes);
        std::memcpy(c.data(), b.data(), bytes);
        benchmark::DoNotOptimize(c.data());
    });
}

void BM_SaveLoadVector(benchmark::State& state) {
    auto source = FilledBigData();
    TMemoryStream stream;
    BesideTwoCopies(state, [&] {
        stream.Clear();
        source->SaveToStream(stream);
        stream.SetPosition(0);
        auto target = std::make_unique<TBigData>(nullptr);
        target->LoadFromStream(stream);
        benchmark::DoNotOptimize(target->Data().Values());
    });
}
BENCHMARK(BM_SaveLoadVector)->Unit(benchmark::kMillisecond);

void BM_ReloadVector(benchmark::State& state) {
    auto source = FilledBigData();
    TMemoryStream stream;
    source->SaveToStream(stream);
    auto target = std::make_unique<TBigData>(nullptr);
    BesideTwoCopies(state, [&] {
        stream.SetPosition(0);
        target->LoadFromStream(stream);
        benchmark::DoNotOptimize(target->Data().Values());
    });
}
BENCHMARK(BM_ReloadVector)->Unit(benchmark::kMillisecond);

void BM_AssignTemplate(benchmark::State& state) {
    ComponentsStartup();
    auto source = std::make_unique<TManySettings>(nullptr);
    auto target = std::make_unique<TManySettings>(nullptr);
    for (int k = 0; k < 10; ++k) {
        source->I[k] = 1000 * k + 1;
        source->D[k] = 0.5 + k;
    }
    for (int k = 0; k < 6; ++k) source->B[k] = true;
    source->E = 2;
    for (int k = 0; k < 3; ++k) source->S[k] = "setting " + std::to_string(k);
    Alternate(
        state, 64, "by_hand_ns", [&] { target->AssignTemplate(*source); },
        [&] {
            CopyByHand(*source, *target);
            benchmark::ClobberMemory();
        });
    state.counters["budget_ns"] = 20e3;
}
BENCHMARK(BM_AssignTemplate)->Unit(benchmark::kMicrosecond);

}  // namespace

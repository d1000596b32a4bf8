// The chart-handling block of the configuration files: which slot shows on which chart,
// and the charts' blocks. The first byte picks the handler's place count (1 to 3); its
// places hold no charts, so the chart blocks are carried, not read. Only EReadError may
// refuse; counts the bytes cannot hold leave the handler as it was, and an accepted block
// saves to bytes that load back to the same bytes.
#include <cstring>
#include <vector>

#include "platform/streams.h"
#include "tests/fuzz/fuzz_target.h"
#include "visual/common/chart_handling.h"

namespace {
namespace fuzz_chart_handling {

std::vector<uint8_t> Saved(const TChartHandling& H) {
    TMemoryStream s;
    H.SaveToStream(s);
    return s.Bytes();
}

}  // namespace fuzz_chart_handling
}  // namespace

FUZZ_TARGET(chart_handling, 4096) {
    using namespace fuzz_chart_handling;
    TFuzzInput in(Data, Size);
    const int places = 1 + in.Byte() % 3;
    const std::vector<uint8_t> bytes(in.Rest(), in.Rest() + in.RestSize());
    TChartHandling handling(places);
    handling.SetSlotCount(2);
    handling.SetVisible(0, 1, false);
    const std::vector<uint8_t> before = Saved(handling);
    TMemoryStream s(bytes);
    if (ReadRefused([&] { handling.LoadFromStream(s); })) {
        int32_t counts[2] = {-1, -1};
        if (bytes.size() >= 8) std::memcpy(counts, bytes.data(), 8);
        const int64_t left = int64_t(bytes.size()) - 8;
        const bool unfit = counts[0] < 0 || counts[1] < 0 || int64_t(counts[0]) * counts[1] > left || counts[1] > left;
        if (bytes.size() < 8 || unfit) FUZZ_CHECK(Saved(handling) == before);
        return;
    }
    FUZZ_CHECK(handling.ChartCount() == places);
    const std::vector<uint8_t> once = Saved(handling);
    TChartHandling fresh(places);
    TMemoryStream again(once);
    FUZZ_CHECK(!ReadRefused([&] { fresh.LoadFromStream(again); }));
    FUZZ_CHECK(Saved(fresh) == once);
}

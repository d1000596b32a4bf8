// The chart-handling block of the configuration files: which slot shows on which chart,
// and the charts' blocks. The first byte picks the handler's place count (1 to 3); its
// places hold no charts, so the chart blocks are carried, not read. Only EReadError may
// refuse; negative counts, or a slot count not one row of the bytes could hold, leave the
// handler as it was, and a block that ends early keeps the rows it holds. An accepted block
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
        if (bytes.size() < 8 || counts[0] < 0 || counts[1] < 0 || counts[1] > left) {
            FUZZ_CHECK(Saved(handling) == before);
            return;
        }
        FUZZ_CHECK(handling.SlotCount() == counts[1]);
        for (int c = 0; c < places && c < counts[0] && 8 + int64_t(c + 1) * counts[1] <= int64_t(bytes.size()); ++c)
            for (int k = 0; k < counts[1]; ++k)
                FUZZ_CHECK(handling.GetVisible(c, k) == (bytes[8 + size_t(c) * counts[1] + k] != 0));
        return;
    }
    FUZZ_CHECK(handling.ChartCount() == places);
    const std::vector<uint8_t> once = Saved(handling);
    TChartHandling fresh(places);
    TMemoryStream again(once);
    FUZZ_CHECK(!ReadRefused([&] { fresh.LoadFromStream(again); }));
    FUZZ_CHECK(Saved(fresh) == once);
}

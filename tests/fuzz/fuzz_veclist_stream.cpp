// The vector list's stream: a count, then every vector's stream; into a list of plain
// vectors and into a list of windows on the rows of a matrix.
#include "numeric/vector/vec_list.h"
#include "platform/streams.h"
#include "tests/fuzz/fuzz_support.h"

using namespace fuzz;

namespace {

std::vector<TVecSnapshot> SnapList(const TVecList& L) {
    std::vector<TVecSnapshot> s;
    for (int i = 0; i < L.Count(); ++i) s.push_back(Snap(*L[i]));
    return s;
}

}  // namespace

FUZZ_TARGET(veclist_stream, 4096) {
    TFuzzInput in(Data, Size);
    const bool windows = in.Byte() & 1;
    TRix rows;
    rows.SetIt(2, 2, false, {1, 2, 3, 4});
    TVecList list;
    if (windows) {
        list.SetSubRange(rows);
    } else {
        list[list.Add()]->SetIt({1, 2, 3});
        list[list.Add()]->SetIt({4});
    }
    const std::vector<TVecSnapshot> before = SnapList(list);
    const TRixSnapshot rowsBefore = Snap(rows);

    const std::vector<uint8_t> bytes(in.Rest(), in.Rest() + in.RestSize());
    TMemoryStream stream(bytes);
    if (Refused([&] { list.LoadFromStream(stream); })) {
        FUZZ_CHECK(SnapList(list) == before);
        FUZZ_CHECK(Snap(rows) == rowsBefore);
        return;
    }
    // Accepted: the count the stream gives, and each vector as its own stream reads.
    FUZZ_CHECK(bytes.size() >= 4 && list.Count() == LittleInt32(bytes.data()));
    TMemoryStream again(bytes);
    again.Seek(4, TSeekOrigin::soBeginning);
    for (int i = 0; i < list.Count(); ++i) {
        TVec one;
        const TPrecision precision = one.ReadHeader(again, boLittleEndian);
        const int delivered = one.ReadValues(again, precision, boLittleEndian);
        FUZZ_CHECK(list[i]->Length() == one.Length() && list[i]->Complex() == one.Complex());
        // The values the stream delivered (it may end inside the last vector's values).
        const std::vector<uint8_t> a = StoredBytes(*list[i]), b = StoredBytes(one);
        const size_t n = std::min(a.size(), DeliveredValues(delivered, precision) * sizeof(TSample));
        FUZZ_CHECK(a.size() == b.size() && std::equal(a.begin(), a.begin() + static_cast<long>(n), b.begin()));
    }
    if (windows && list.Count() >= 2) FUZZ_CHECK(list[0]->IsSubRange() && list[1]->IsSubRange());
}

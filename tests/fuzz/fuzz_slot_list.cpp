// The slot streams of the configuration files: a slot list, a list of named selections,
// one slot record and an integer list. The first byte picks the reader; the rest is the
// stream. Only EReadError may refuse; a negative count leaves the list as it was, a stream
// that ends early keeps the items (values) its bytes hold, and an accepted stream saves to
// bytes that load back to the same bytes.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/streams.h"
#include "tests/fuzz/fuzz_target.h"
#include "visual/slots/integer_list.h"
#include "visual/slots/slot_list.h"

namespace {
namespace fuzz_slot_list {

template <class T>
std::vector<uint8_t> SavedBytes(const T& Object) {
    TMemoryStream s;
    Object.SaveToStream(s);
    return s.Bytes();
}

template <class T>
void CheckSavesStably(const T& Loaded, T& Fresh) {
    const std::vector<uint8_t> once = SavedBytes(Loaded);
    TMemoryStream s(once);
    FUZZ_CHECK(!ReadRefused([&] { Fresh.LoadFromStream(s); }));
    FUZZ_CHECK(SavedBytes(Fresh) == once);
}

void FuzzList(TSlotList& List, TSlotList& Fresh, const std::vector<uint8_t>& Bytes, int64_t MinItemBytes) {
    List.SetCount(2);
    TMemoryStream s(Bytes);
    int32_t count = -1;
    if (Bytes.size() >= 4) std::memcpy(&count, Bytes.data(), 4);
    if (ReadRefused([&] { List.LoadFromStream(s); })) {
        if (Bytes.size() < 4 || count < 0)
            FUZZ_CHECK(List.Count() == 2);
        else
            FUZZ_CHECK(List.Count() == std::min<int64_t>(count, int64_t(Bytes.size() - 4) / MinItemBytes));
        return;
    }
    FUZZ_CHECK(List.Count() == count);
    // Slot records are read whole.
    if (MinItemBytes == TSlotItem::RecordSize) FUZZ_CHECK(s.Position() == 4 + int64_t(count) * MinItemBytes);
    CheckSavesStably(List, Fresh);
}

}  // namespace fuzz_slot_list
}  // namespace

FUZZ_TARGET(slot_list, 4096) {
    using namespace fuzz_slot_list;
    TFuzzInput in(Data, Size);
    const uint8_t choice = in.Byte();
    const std::vector<uint8_t> bytes(in.Rest(), in.Rest() + in.RestSize());
    switch (choice % 4) {
        case 0: {
            TSlotList list, fresh;
            FuzzList(list, fresh, bytes, TSlotItem::RecordSize);
            break;
        }
        case 1: {
            TSlotSelectionList list, fresh;
            FuzzList(list, fresh, bytes, 8);
            break;
        }
        case 2: {
            TSlotItem slot, fresh;
            slot.SetName("before");
            const std::vector<uint8_t> before = SavedBytes(slot);
            TMemoryStream s(bytes);
            if (ReadRefused([&] { slot.LoadFromStream(s); })) {
                FUZZ_CHECK(SavedBytes(slot) == before);
                return;
            }
            FUZZ_CHECK(s.Position() == TSlotItem::RecordSize);
            CheckSavesStably(slot, fresh);
            break;
        }
        default: {
            TIntegerList list, fresh;
            list.Add(42);
            TMemoryStream s(bytes);
            if (ReadRefused([&] { list.LoadFromStream(s); })) {
                int32_t count = -1;
                if (bytes.size() >= 4) std::memcpy(&count, bytes.data(), 4);
                if (count < 0) {
                    FUZZ_CHECK(list.ItemArray() == TIntegerArray{42});
                    return;
                }
                // The values the bytes hold.
                FUZZ_CHECK(list.Count() == std::min<int64_t>(count, int64_t(bytes.size() - 4) / 4));
                for (int i = 0; i < list.Count(); ++i) {
                    int32_t v;
                    std::memcpy(&v, bytes.data() + 4 + 4 * size_t(i), 4);
                    FUZZ_CHECK(list.Items(i) == v);
                }
                return;
            }
            FUZZ_CHECK(s.Position() == 4 + 4 * int64_t(list.Count()));
            CheckSavesStably(list, fresh);
            break;
        }
    }
}

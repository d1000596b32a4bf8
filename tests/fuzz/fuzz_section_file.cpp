// The recorder's section files: only EReadError may refuse, a refused file leaves the
// sections read before the error (none of the list's earlier ones), an accepted one holds
// as many sections as its count says (none for a negative count), and saving what was
// read gives bytes that load back to the same bytes.
#include <algorithm>
#include <cstring>
#include <vector>

#include "apps/tallowin/sections/time_sections.h"
#include "platform/streams.h"
#include "tests/fuzz/fuzz_target.h"

namespace {
namespace fuzz_section_file {

std::vector<uint8_t> SavedBytes(const TSectionList& List) {
    TMemoryStream s;
    List.SaveToStream(s);
    return s.Bytes();
}

}  // namespace fuzz_section_file
}  // namespace

FUZZ_TARGET(section_file, 4096) {
    using namespace fuzz_section_file;
    TSectionList list;
    list.Add() = {7, 8, "kept"};
    TMemoryStream s(std::vector<uint8_t>(Data, Data + Size));
    int32_t count = -1;
    if (Size >= 4) std::memcpy(&count, Data, 4);
    bool refused = false;
    try {
        list.LoadFromStream(s);
    } catch (const EReadError&) {
        refused = true;
    } catch (const std::exception& e) {
        FuzzFail(__FILE__, __LINE__, std::string("not a read error: ") + e.what());
    }
    if (refused)
        FUZZ_CHECK(Size < 4 ? list.Count() == 0 : list.Count() < count);
    else
        FUZZ_CHECK(list.Count() == std::max(count, int32_t(0)));
    const std::vector<uint8_t> once = SavedBytes(list);
    TSectionList again;
    TMemoryStream back(once);
    again.LoadFromStream(back);
    FUZZ_CHECK(SavedBytes(again) == once);
}

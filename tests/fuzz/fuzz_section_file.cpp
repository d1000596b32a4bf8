// The recorder's section files: only EReadError may refuse, a refused file leaves the list
// as it was, an accepted one holds as many sections as its count says, and saving what
// was read gives bytes that load back to the same bytes.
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
    try {
        list.LoadFromStream(s);
    } catch (const EReadError&) {
        FUZZ_CHECK(list.Count() == 1 && list.Items(0).Filename == "kept");
        return;
    } catch (const std::exception& e) {
        FuzzFail(__FILE__, __LINE__, std::string("not a read error: ") + e.what());
    }
    int32_t count = -1;
    std::memcpy(&count, Data, 4);
    FUZZ_CHECK(list.Count() == count);
    const std::vector<uint8_t> once = SavedBytes(list);
    TSectionList again;
    TMemoryStream back(once);
    again.LoadFromStream(back);
    FUZZ_CHECK(SavedBytes(again) == once);
}

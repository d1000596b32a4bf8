// The code page of stored strings: every byte string survives the way through UTF-8,
// and any text (valid UTF-8 or not) becomes bytes that then survive as well.
#include <string>

#include "platform/codepage.h"
#include "tests/fuzz/fuzz_target.h"

FUZZ_TARGET(codepage, 1024) {
    const std::string bytes(reinterpret_cast<const char*>(Data), Size);
    std::string utf8, back;
    FUZZ_CHECK(!Refused([&] { utf8 = Cp1252ToUtf8(bytes); }));
    FUZZ_CHECK(!Refused([&] { back = Utf8ToCp1252(utf8); }));
    FUZZ_CHECK(back == bytes);

    std::string stored;
    FUZZ_CHECK(!Refused([&] { stored = Utf8ToCp1252(bytes); }));
    FUZZ_CHECK(stored.size() <= bytes.size());
    FUZZ_CHECK(Utf8ToCp1252(Cp1252ToUtf8(stored)) == stored);
}

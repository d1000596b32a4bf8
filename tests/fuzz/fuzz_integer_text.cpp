// Integer text: accepted exactly when the C library reads the whole text as a decimal
// integer of 32 bits, and then to the same value.
#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/integer_text.h"
#include "tests/fuzz/fuzz_target.h"

FUZZ_TARGET(integer_text, 64) {
    const std::string text(reinterpret_cast<const char*>(Data), Size);
    int32_t value = 0;
    const bool refused = Refused([&] { value = StrToInt(text); });

    // The oracle: leading blanks, an optional sign, decimal digits and nothing else.
    size_t i = text.find_first_not_of(' ');
    bool valid = i != std::string::npos;
    long long expected = 0;
    if (valid) {
        size_t j = i;
        if (text[j] == '+' || text[j] == '-') ++j;
        valid = j < text.size() && text.find_first_not_of("0123456789", j) == std::string::npos;
        if (valid) {
            errno = 0;
            expected = std::strtoll(text.c_str() + i, nullptr, 10);
            valid = errno == 0 && expected >= INT32_MIN && expected <= INT32_MAX;
        }
    }
    FUZZ_CHECK(refused == !valid);
    if (!refused) {
        FUZZ_CHECK(value == expected);
        FUZZ_CHECK(StrToInt(std::to_string(value)) == value);
    }
}

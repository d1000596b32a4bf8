// Fuzz targets: one function per reader of outside bytes or text. Each target checks,
// beyond "no crash", that a refused input leaves the object as it was and that an
// accepted one gives what the input describes; a failed check stops the program.
//
// With WAVEMIRE_LIBFUZZER every target is its own libFuzzer program (clang); otherwise
// the targets register themselves with the seeded-mutation driver (fuzz_driver.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <typeinfo>

#include "platform/exceptions.h"

using TFuzzBody = void (*)(const uint8_t* Data, size_t Size);

// FUZZ_TARGET(Name, MaxLength): MaxLength is the longest input the driver makes (the
// libFuzzer programs take -max_len).
#ifdef WAVEMIRE_LIBFUZZER
#define FUZZ_TARGET(Name, MaxLength)                                           \
    static void FuzzBody_##Name(const uint8_t* Data, size_t Size);           \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) { \
        FuzzBody_##Name(Data, Size);                                           \
        return 0;                                                              \
    }                                                                          \
    static void FuzzBody_##Name(const uint8_t* Data, size_t Size)
#else
// Registers a target with the driver; the result only serves the static initialiser.
bool RegisterFuzzTarget(const char* Name, TFuzzBody Body, size_t MaxLength);
#define FUZZ_TARGET(Name, MaxLength)                                                     \
    static void FuzzBody_##Name(const uint8_t* Data, size_t Size);                     \
    [[maybe_unused]] static const bool FuzzRegistered_##Name =                           \
        RegisterFuzzTarget(#Name, FuzzBody_##Name, MaxLength);                           \
    static void FuzzBody_##Name(const uint8_t* Data, size_t Size)
#endif

// A failed check: the message, then abort (the driver saves the input).
[[noreturn]] inline void FuzzFail(const char* File, int Line, const std::string& What) {
    std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n", File, Line, What.c_str());
    std::abort();
}
#define FUZZ_CHECK(Condition)                                         \
    do {                                                              \
        if (!(Condition)) FuzzFail(__FILE__, __LINE__, #Condition);   \
    } while (0)

// Runs F; true when it raised one of the system's exceptions (a refusal), false when it
// returned. Any other exception (std::bad_alloc, std::length_error, ...) is a fault.
template <class F>
bool Refused(F&& f) {
    try {
        f();
        return false;
    } catch (const Exception&) {
        return true;
    } catch (const std::exception& e) {
        FuzzFail(__FILE__, __LINE__, std::string("foreign exception ") + typeid(e).name() + ": " + e.what());
    } catch (...) {
        FuzzFail(__FILE__, __LINE__, "unknown exception");
    }
}

// Runs F; true when it raised EReadError (a stream reader's refusal), false when it
// returned. Any other exception is a fault.
template <class F>
bool ReadRefused(F&& f) {
    try {
        f();
        return false;
    } catch (const EReadError&) {
        return true;
    } catch (const std::exception& e) {
        FuzzFail(__FILE__, __LINE__, std::string("not a read error: ") + e.what());
    } catch (...) {
        FuzzFail(__FILE__, __LINE__, "unknown exception");
    }
}

// Reads bytes off the front of the input; past its end every read gives 0.
class TFuzzInput {
public:
    TFuzzInput(const uint8_t* Data, size_t Size) : FData(Data), FSize(Size) {}
    uint8_t Byte() { return FPos < FSize ? FData[FPos++] : 0; }
    // The rest of the input.
    const uint8_t* Rest() const { return FData + FPos; }
    size_t RestSize() const { return FSize - FPos; }
    std::string RestText() const { return std::string(reinterpret_cast<const char*>(Rest()), RestSize()); }

private:
    const uint8_t* FData;
    size_t FSize;
    size_t FPos = 0;
};

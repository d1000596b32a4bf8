// The scratch memory of an operation that takes an optional caller's buffer: the
// caller's integer vector, or one from the calling thread's pool (given back when the
// scratch goes out of scope, also when an exception passes) when the operation needs
// any memory. The buffer is sized to the larger of its length and Bytes, with 8-bit
// storage, so a caller's buffer only grows between calls.
#pragma once

#include <algorithm>
#include <cstdint>

#include "numeric/core/controller.h"
#include "numeric/intvec/vecint.h"

class TScratch {
public:
    TScratch(TVecInt* Buffer, int64_t Bytes) : FGuard(FOwn) {
        TVecInt* buffer = Buffer;
        if (buffer == nullptr && Bytes > 0) {
            CreateIt(FOwn);
            buffer = FOwn;
        }
        if (buffer != nullptr) {
            buffer->Size(static_cast<int>(std::max<int64_t>(buffer->Length(), Bytes)), prInt8);
            FBytes = buffer->BValues();
        }
    }
    TScratch(const TScratch&) = delete;
    TScratch& operator=(const TScratch&) = delete;
    uint8_t* Bytes() const { return FBytes; }

private:
    TVecInt* FOwn = nullptr;
    TFreeItGuard<TVecInt> FGuard;
    uint8_t* FBytes = nullptr;
};

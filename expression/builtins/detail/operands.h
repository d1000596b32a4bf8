// Small pieces shared by the operator and indexing built-ins: the numeric object of a
// value, formatted messages and the pooled temporaries the bodies borrow.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>

#include "expression/engine/dispatch.h"
#include "numeric/core/controller.h"
#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"

namespace builtins_detail {

// The vector or matrix a value holds, as the element store both share.
inline TKorvane& Data(TValueRec& Value) {
    if (Value.ValueType() == vtMatrixValue) return *Value.MatrixValue();
    return *Value.VectorValue();
}

// printf-style message text.
inline std::string Printf(const char* Pattern, ...) {
    char text[256];
    va_list args;
    va_start(args, Pattern);
    std::vsnprintf(text, sizeof text, Pattern, args);
    va_end(args);
    return text;
}

// A vector or matrix from the calling thread's pool, given back when the scope ends
// (also when an exception passes).
template <class T>
class TPooled {
public:
    TPooled() : FGuard(FObject) { CreateIt(FObject); }
    TPooled(const TPooled&) = delete;
    TPooled& operator=(const TPooled&) = delete;
    T& operator*() const { return *FObject; }
    T* operator->() const { return FObject; }

private:
    T* FObject = nullptr;
    TFreeItGuard<T> FGuard;
};

}  // namespace builtins_detail

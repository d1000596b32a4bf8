// The texts of the LAPACK layer: the illegal-argument report our error handler raises
// with, and the missing-core error of the complex entry points.
#include <string>

#include "numeric/core/errors.h"
#include "numeric/kernels/lapack/lapack.h"

namespace kernels {

std::string IllegalValueMessage(const char* srname, size_t srname_len, int info) {
    std::string name;
    if (srname != nullptr) {
        // Fortran hands the declared length; C callers (and some BLAS builds) count the
        // terminating NUL in it.
        size_t length = 0;
        while (length < srname_len && srname[length] != '\0') ++length;
        name.assign(srname, length);
    }
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (name.size() < 6) name.resize(6, ' ');
    return "On entry to " + name + " parameter number " + std::to_string(info) + " had an illegal value.";
}

namespace {
const char* const MissingCoreText = "Korvane Core implementation of a needed function is missing!";
const char* const AvailabilityText = "Please ask Ostrel Research support whether it is available for your platform.";
}  // namespace

std::string MissingCoreMessage() { return std::string(MissingCoreText) + " " + AvailabilityText; }

std::string MissingCoreMessage(const std::string& name) {
    return "Function " + name + " not yet implemented: " + MissingCoreMessage();
}

void RaiseMissingCoreError() { RaiseKorvaneError(MissingCoreMessage()); }

void RaiseMissingCoreError(const std::string& name) { RaiseKorvaneError(MissingCoreMessage(name)); }

}  // namespace kernels

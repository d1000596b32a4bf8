/*
 * Runs the in-place product through Mul and returns Self for chaining.
 */
#include "numeric/matrix/rix.h"

TRix& TRix::MulElem(const TRix& Rix) {
    Mul(Rix);
    return *this;
}

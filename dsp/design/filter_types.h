// The band and response types shared by the IIR, optimal FIR and window-method designs.
#pragma once

#include <cstdint>

// Ordinals 0 .. 13. The first four are the band types of every design family; the typed
// responses (Odd and Even name the parity of the filter length) belong to the FIR designs.
enum TFilterType : int32_t {
    ftyLowpass,
    ftyHighpass,
    ftyBandpass,
    ftyBandstop,
    ftyHilbertOdd,
    ftyHilbertEven,
    ftyDifferentiatorOdd,
    ftyDifferentiatorEven,
    ftyDoubleDifferentiatorOdd,
    ftyDoubleDifferentiatorEven,
    ftyIntegratorOdd,
    ftyIntegratorEven,
    ftyDoubleIntegratorOdd,
    ftyDoubleIntegratorEven
};

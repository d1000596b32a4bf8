// The alignment class that picks a descriptor's plan, judged from an address's low
// bits, against FFTW's own answer over every address a sample array can start at.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "numeric/core/types.h"
#include "numeric/kernels/fft/detail/fftw_traits.h"

namespace {
namespace test_fft_alignment {

using T = TSample;
using kernels::fftw::AlignmentClass;
using kernels::fftw::Api;

TEST(FftAlignment, LowBitsGiveFftwsAnswer) {
    // Without a modulus every call would still go to FFTW: right, but not the fast path.
    const size_t modulus = AlignmentClass<T>::Modulus();
    EXPECT_NE(modulus, 0u) << "FFTW's alignment classes follow no power-of-two modulus";

    // Storage of FFTW's allocator, of the heap and of the stack: every value of a span
    // several times the widest SIMD alignment, so each class is met more than once.
    constexpr size_t Span = 512;
    std::unique_ptr<T, void (*)(void*)> fftwBlock(static_cast<T*>(Api<T>::Malloc(Span * sizeof(T))), Api<T>::Free);
    ASSERT_TRUE(fftwBlock);
    std::vector<T> heap(Span + 1);
    T stack[Span + 1];
    struct Source {
        const char* Name;
        const T* Base;
    };
    for (const Source& s : {Source{"FFTW block", fftwBlock.get()}, Source{"heap", heap.data() + 1},
                            Source{"stack", stack + 1}}) {
        int mismatches = 0;
        for (size_t k = 0; k < Span; ++k) {
            const T* p = s.Base + k;
            const int fast = AlignmentClass<T>::Of(p);
            const int fftw = Api<T>::AlignmentOf(p);
            if (fast != fftw && ++mismatches <= 3)
                ADD_FAILURE() << s.Name << " + " << k << " values: low bits give " << fast << ", FFTW " << fftw;
        }
        EXPECT_EQ(mismatches, 0) << s.Name;
    }
}

// The plan choice asks about an input and an output at once: it must answer as FFTW's
// classes of both do, for every pairing of classes (each value offset of a span as wide
// as the largest modulus, against a few others).
TEST(FftAlignment, BothAddressesAtOnce) {
    constexpr size_t Span = 64;
    std::unique_ptr<T, void (*)(void*)> block(static_cast<T*>(Api<T>::Malloc(2 * Span * sizeof(T))), Api<T>::Free);
    ASSERT_TRUE(block);
    const T* in = block.get();
    const T* out = block.get() + Span;
    int mismatches = 0;
    for (size_t a = 0; a < Span; ++a)
        for (size_t b : {size_t(0), size_t(1), size_t(2), size_t(3), size_t(5), size_t(8), Span - 1})
            for (const int wantA : {Api<T>::AlignmentOf(in), Api<T>::AlignmentOf(in + 1)})
                for (const int wantB : {Api<T>::AlignmentOf(out), Api<T>::AlignmentOf(out + 3)}) {
                    const bool fftw = Api<T>::AlignmentOf(in + a) == wantA && Api<T>::AlignmentOf(out + b) == wantB;
                    const bool fast = AlignmentClass<T>::BothOf(in + a, out + b, wantA, wantB);
                    if (fast != fftw && ++mismatches <= 3)
                        ADD_FAILURE() << "offsets " << a << ", " << b << ": " << fast << " against FFTW's " << fftw;
                }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace test_fft_alignment
}  // namespace

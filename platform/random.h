// The runtime's pseudo-random generator: one process-wide seed that every call advances
// (a linear congruential generator, seed := seed * 134775813 + 1 modulo 2^32). The same
// seed gives the same sequence. The seed is updated atomically, so calls from several
// threads never lose a step, but which thread gets which number is then unspecified.
#pragma once

#include <cstdint>

// The current seed and its setter.
uint32_t RandSeed();
void SetRandSeed(uint32_t Seed);

// Seeds the generator from the clock; the numeric library does so once at start-up.
void Randomize();

// A pseudo-random integer with 0 <= result < Range: the high 32 bits of the advanced
// seed times Range. Range <= 0 gives 0 (the seed is still advanced).
int32_t Random(int32_t Range);
// A pseudo-random double with 0 <= result < 1: the advanced seed divided by 2^32.
double Random();

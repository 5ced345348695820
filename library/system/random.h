#pragma once
// Pseudo-random numbers from the C library's generator, seeded once per
// process from the time of day, the tick count and the process id. Two
// threads that draw their first number at once may both seed it: harmless.

#include <atomic>

// Set once the generator has been seeded; atomic only so that two first draws
// on two threads are not a data race.
extern std::atomic<bool> gbLRandomizeCalled;

// Seeds (or reseeds) the generator.
void randomize();
// 0 to RAND_MAX (2147483647).
int LRandomInt();
bool LRandomCoinToss();
// 0 to 1 inclusive: LRandomInt() / 2147483647.
float LRandomFloat();

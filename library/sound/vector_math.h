#pragma once
// Elementwise functions over arrays through the C library's vector math
// (libmvec), the processor's own instruction or polynomials of our own, in
// the widest vectors the processor offers. Each result lies within a few units in the last place of
// the scalar function's (square roots are exact), and an
// element's result does not depend on where it stands in the array (the
// last short run goes through the same vector code), so processing that
// splits its arrays differently gets the same values. The output may be
// the input array.

#include <cstddef>

void LVectorLog10(const double* in, double* out, size_t n);
void LVectorLog10f(const float* in, float* out, size_t n);
void LVectorExp10f(const float* in, float* out, size_t n);
// atan2(y[i], x[i]).
void LVectorAtan2(const double* y, const double* x, double* out, size_t n);
void LVectorSqrt(const double* in, double* out, size_t n);
void LVectorSin(const double* in, double* out, size_t n);
void LVectorCos(const double* in, double* out, size_t n);
// Complex numbers from polar form: real[i] = magnitude[i] cos(angle[i]),
// imaginary[i] = magnitude[i] sin(angle[i]), sine and cosine from one shared
// reduction of the angle. Angles beyond 2^29 take the scalar functions.
void LVectorPolar(const double* magnitude, const double* angle, double* real, double* imaginary, size_t n);

#pragma once

#include <cstdint>

namespace sysx {

// A number of the x87 extended format (a 64-bit significand, round to nearest, ties to even) computed in
// software, so that arithmetic the suite does in extended precision gives the same result whatever the
// compiler makes of long double (80 bits with GCC and MinGW on x86, 64 with MSVC, 128 on other machines).
// value = (negative ? -1 : 1) * significand * 2^exponent, the significand with its top bit set, or 0. Only
// finite values; no subnormals (nothing the module computes comes near them).
struct Extended {
    bool negative = false;
    std::uint64_t significand = 0;
    int exponent = 0;

    static Extended fromDouble(double v);          // exact; v finite
    static Extended fromInteger(std::int64_t v);   // exact
    static Extended fromUnsigned(std::uint64_t v); // exact

    bool isZero() const { return significand == 0; }
    // Rounded to the nearest double, ties to even, as a conversion of long double to double does.
    double toDouble() const;
    // The integer part (towards zero); false when it does not fit a 64-bit signed integer.
    bool truncated(std::int64_t& out) const;
};

// Each operation rounds its exact result once to the extended format.
Extended operator*(const Extended& a, const Extended& b);
Extended operator/(const Extended& a, const Extended& b); // b not zero
Extended operator+(const Extended& a, const Extended& b); // a and b of one sign, or either of them zero

// 10^n in the extended format (n from -19 to 19), as the C library's powl gives it: rounded once.
Extended powerOfTen(int n);

} // namespace sysx

#include "Extended.h"

#include <array>
#include <bit>
#include <cassert>
#include <cmath>

namespace sysx {

namespace {

using u64 = std::uint64_t;
using u32 = std::uint32_t;

constexpr u64 kTop = u64(1) << 63;

// hi:lo = a * b, with 32-bit halves so that every compiler does the same.
void multiply(u64 a, u64 b, u64& hi, u64& lo) {
    const u64 a0 = a & 0xFFFFFFFFu, a1 = a >> 32, b0 = b & 0xFFFFFFFFu, b1 = b >> 32;
    const u64 p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const u64 middle = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
    lo = (middle << 32) | (p00 & 0xFFFFFFFFu);
    hi = p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32);
}

// (hi:lo) / d with hi < d and the top bit of d set: the quotient fits 64 bits (long division in 32-bit
// digits).
u64 divide(u64 hi, u64 lo, u64 d, u64& remainder) {
    const u64 d1 = d >> 32, d0 = d & 0xFFFFFFFFu;
    const u64 l1 = lo >> 32, l0 = lo & 0xFFFFFFFFu;
    const auto digit = [&](u64 top, u64 next) { // (top:next32) / d, top < d; returns the digit, top the rest
        u64 q = top / d1;
        u64 r = top % d1;
        while (q > 0xFFFFFFFFu || q * d0 > ((r << 32) | next)) {
            --q;
            r += d1;
            if (r > 0xFFFFFFFFu) break;
        }
        return q;
    };
    const u64 q1 = digit(hi, l1);
    const u64 rest1 = ((hi << 32) | l1) - q1 * d; // fits: below d
    const u64 q0 = digit(rest1, l0);
    remainder = ((rest1 << 32) | l0) - q0 * d;
    return (q1 << 32) | q0;
}

// Rounds hi:lo * 2^exponent (hi with its top bit set) to 64 bits; sticky tells of nonzero bits below lo.
Extended round(bool negative, u64 hi, u64 lo, int exponent, bool sticky) {
    u64 m = hi;
    const bool half = lo & kTop;
    const bool below = (lo << 1) != 0 || sticky;
    int e = exponent + 64;
    if (half && (below || (m & 1))) {
        if (++m == 0) {
            m = kTop;
            ++e;
        }
    }
    return {negative, m, e};
}

} // namespace

Extended Extended::fromDouble(double v) {
    const u64 bits = std::bit_cast<u64>(v);
    const bool negative = bits >> 63;
    const int biased = int((bits >> 52) & 0x7FF);
    u64 m = bits & ((u64(1) << 52) - 1);
    if (biased == 0 && m == 0) return {};
    int e = biased == 0 ? -1074 : biased - 1075; // value = m * 2^e
    if (biased != 0) m |= u64(1) << 52;
    const int shift = std::countl_zero(m);
    return {negative, m << shift, e - shift};
}

Extended Extended::fromUnsigned(u64 v) {
    if (v == 0) return {};
    const int shift = std::countl_zero(v);
    return {false, v << shift, -shift};
}

Extended Extended::fromInteger(std::int64_t v) {
    Extended x = fromUnsigned(v < 0 ? u64(0) - u64(v) : u64(v));
    x.negative = v < 0;
    return x;
}

double Extended::toDouble() const {
    if (significand == 0) return negative ? -0.0 : 0.0;
    u64 m = significand >> 11;
    const u64 rest = significand & 0x7FF;
    int e = exponent + 11; // value = m * 2^e, m of 53 bits
    if (rest > 0x400 || (rest == 0x400 && (m & 1))) {
        if (++m == (u64(1) << 53)) {
            m >>= 1;
            ++e;
        }
    }
    const int biased = e + 1075;
    if (biased <= 0 || biased >= 0x7FF) { // beyond the normal doubles: let the library scale it
        const double d = std::ldexp(static_cast<double>(m), e);
        return negative ? -d : d;
    }
    return std::bit_cast<double>((u64(negative) << 63) | (u64(biased) << 52) | (m & ((u64(1) << 52) - 1)));
}

bool Extended::truncated(std::int64_t& out) const {
    if (significand == 0 || exponent <= -64) {
        out = 0;
        return true;
    }
    if (exponent >= 0) return false; // 2^63 or more
    const u64 whole = significand >> -exponent;
    out = negative ? -static_cast<std::int64_t>(whole) : static_cast<std::int64_t>(whole);
    return true;
}

Extended operator*(const Extended& a, const Extended& b) {
    if (a.isZero() || b.isZero()) return {a.negative != b.negative, 0, 0};
    u64 hi = 0, lo = 0;
    multiply(a.significand, b.significand, hi, lo);
    int e = a.exponent + b.exponent;
    if (!(hi & kTop)) { // the product of two numbers in [2^63, 2^64) is at least 2^126
        hi = (hi << 1) | (lo >> 63);
        lo <<= 1;
        --e;
    }
    return round(a.negative != b.negative, hi, lo, e, false);
}

Extended operator/(const Extended& a, const Extended& b) {
    assert(!b.isZero());
    if (a.isZero()) return {a.negative != b.negative, 0, 0};
    // The dividend as a 128-bit number whose quotient by b's significand has exactly 64 bits.
    u64 hi = a.significand, lo = 0;
    int e = a.exponent - b.exponent - 64;
    if (hi >= b.significand) {
        lo = hi << 63;
        hi >>= 1;
        ++e;
    }
    u64 remainder = 0;
    u64 q = divide(hi, lo, b.significand, remainder);
    // The bit after the quotient and whether anything follows it.
    const bool half = remainder >= b.significand - remainder;
    const bool exactHalf = remainder == b.significand - remainder;
    if (half && (!exactHalf || (q & 1))) {
        if (++q == 0) {
            q = kTop;
            ++e;
        }
    }
    return {a.negative != b.negative, q, e};
}

Extended operator+(const Extended& a, const Extended& b) {
    if (a.isZero()) return b;
    if (b.isZero()) return a;
    assert(a.negative == b.negative);
    const Extended& big = a.exponent >= b.exponent ? a : b;
    const Extended& small = a.exponent >= b.exponent ? b : a;
    const int shift = big.exponent - small.exponent;
    // Both as 128-bit numbers scaled by 2^(big.exponent - 64); the small one shifted right.
    u64 shi = 0, slo = 0;
    bool sticky = false;
    if (shift == 0) {
        shi = small.significand;
    } else if (shift < 64) {
        shi = small.significand >> shift;
        slo = small.significand << (64 - shift);
    } else if (shift < 128) {
        slo = shift == 64 ? small.significand : small.significand >> (shift - 64);
        sticky = shift > 64 && (small.significand << (128 - shift)) != 0;
    } else {
        sticky = true;
    }
    u64 lo = slo;
    u64 hi = big.significand + shi;
    const bool carry = hi < big.significand;
    int e = big.exponent - 64;
    if (carry) {
        sticky = sticky || (lo & 1);
        lo = (lo >> 1) | (hi << 63);
        hi = (hi >> 1) | kTop;
        ++e;
    }
    return round(big.negative, hi, lo, e, sticky);
}

Extended powerOfTen(int n) {
    assert(n >= -19 && n <= 19);
    static const auto powers = [] {
        std::array<Extended, 39> t{};
        std::uint64_t p = 1;
        for (int k = 0; k <= 19; ++k, p *= 10) {
            t[19 + k] = Extended::fromUnsigned(p);
            t[19 - k] = Extended::fromUnsigned(1) / t[19 + k];
        }
        return t;
    }();
    return powers[19 + n];
}

} // namespace sysx

/*
 * Turns a double into decimal digits once, then rounds and extracts digits on that text, never on
 * the binary value. fromDouble gets the digits from std::to_chars, and the private constructor
 * brings them to one normal form: no trailing zeros, and zero as a positive value with no digits
 * and exponent 0. Rounding and the digit getters rely on that form and leave the object unchanged.
 */
#include "sys/Decimal.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace sysx {

namespace {

struct Parts {
    std::string digits;
    int exponent = 0;
};

// Splits to_chars output in scientific form ("1.2345e+03") into its digits and the exponent of the 0.ddd
// form.
Parts splitScientific(const char* first, const char* last) {
    Parts parts;
    const char* p = first;
    for (; p != last && *p != 'e'; ++p) {
        if (*p != '.') parts.digits.push_back(*p);
    }
    if (p != last) {
        ++p;
        if (p != last && *p == '+') ++p;
        int exp10 = 0;
        std::from_chars(p, last, exp10);
        // to_chars writes one digit before the point and the 0.ddd form none, so the exponent
        // grows by one: 1.2345e+03 gives digits 12345 and exponent 4.
        parts.exponent = exp10 + 1;
    }
    return parts;
}

Parts scientificDigits(double magnitude, int precision = -1) {
    std::array<char, 64> buf{};
    const auto result = precision < 0 ? std::to_chars(buf.data(), buf.data() + buf.size(), magnitude,
                                                      std::chars_format::scientific)
                                      : std::to_chars(buf.data(), buf.data() + buf.size(), magnitude,
                                                      std::chars_format::scientific, precision);
    return splitScientific(buf.data(), result.ptr);
}

void stripTrailingZeros(std::string& digits) {
    const auto last = digits.find_last_not_of('0');
    digits.erase(last == std::string::npos ? 0 : last + 1);
}

} // namespace

Decimal::Decimal(bool negative, std::string digits, int exponent)
    : m_negative(negative), m_digits(std::move(digits)), m_exponent(exponent) {
    stripTrailingZeros(m_digits);
    if (m_digits.empty()) *this = Decimal();
}

Decimal Decimal::fromDouble(double v) {
    if (v == 0.0 || !std::isfinite(v)) return {};
    const double magnitude = std::fabs(v);
    Parts parts = scientificDigits(magnitude);
    // The precision counts only digits after the point, hence maxDigits - 1 for 15 in all.
    if (static_cast<int>(parts.digits.size()) > maxDigits) parts = scientificDigits(magnitude, maxDigits - 1);
    return Decimal(std::signbit(v), std::move(parts.digits), parts.exponent);
}

Decimal Decimal::roundedTo(int decimals) const {
    // The number of leading digits that survive: 2.675 has exponent 1, so two decimals keep 267,
    // and the 5 after them rounds it up to 268.
    const int keep = m_exponent + decimals;
    if (isZero() || keep >= static_cast<int>(m_digits.size())) return *this;
    // Here even the first digit is too small to round up, as with 0.04 to no decimals. With keep
    // at 0 it still decides: 0.5 becomes 1.
    if (keep < 0) return {};
    std::string kept = m_digits.substr(0, static_cast<std::size_t>(keep));
    int exponent = m_exponent;
    if (m_digits[static_cast<std::size_t>(keep)] >= '5') {
        int i = keep - 1;
        for (; i >= 0 && kept[static_cast<std::size_t>(i)] == '9'; --i)
            kept[static_cast<std::size_t>(i)] = '0';
        // The carry ran past the first digit: 9.99 to one decimal turns 99 into 100 with exponent
        // 2, which is 10.
        if (i < 0) {
            kept.insert(kept.begin(), '1');
            ++exponent;
        } else {
            ++kept[static_cast<std::size_t>(i)];
        }
    }
    return Decimal(m_negative, std::move(kept), exponent);
}

std::string Decimal::integerDigits() const {
    if (isZero() || m_exponent <= 0) return {};
    const auto length = static_cast<std::size_t>(m_exponent);
    std::string result = m_digits.substr(0, std::min(length, m_digits.size()));
    result.resize(length, '0');
    return result;
}

std::string Decimal::fractionDigits(int count) const {
    std::string result(static_cast<std::size_t>(std::max(count, 0)), '0');
    const int size = static_cast<int>(m_digits.size());
    for (int i = 0; i < count; ++i) {
        const int index = m_exponent + i;
        if (index >= 0 && index < size)
            result[static_cast<std::size_t>(i)] = m_digits[static_cast<std::size_t>(index)];
    }
    return result;
}

} // namespace sysx

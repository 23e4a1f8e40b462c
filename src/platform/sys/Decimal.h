#pragma once

#include <string>

namespace sysx {

// A finite double as a sign, its significant digits and a decimal exponent: value = 0.d1d2d3... x
// 10^exponent. Display code rounds this decimal form, not the binary value, so 2.675 rounds to 2.68 the way
// the user who typed it expects (in binary it is 2.67499999...). The digits are the shortest text that reads
// back as the same double, cut to 15 significant digits, which also hides noise such as 0.1 + 0.2 =
// 0.30000000000000004.
class Decimal {
public:
    static constexpr int maxDigits = 15;

    Decimal() = default;
    // v must be finite.
    static Decimal fromDouble(double v);

    // Rounds to the given number of digits after the point, halves away from zero.
    Decimal roundedTo(int decimals) const;

    bool isZero() const { return m_digits.empty(); }
    bool isNegative() const { return m_negative; }
    int exponent() const { return m_exponent; }
    // Significant digits without leading or trailing zeros; empty for zero.
    const std::string& digits() const { return m_digits; }

    // Digits before the point, empty when the integer part is zero.
    std::string integerDigits() const;
    // Exactly count digits after the point, zero-filled.
    std::string fractionDigits(int count) const;

private:
    Decimal(bool negative, std::string digits, int exponent);

    bool m_negative = false;
    std::string m_digits;
    int m_exponent = 0;
};

} // namespace sysx

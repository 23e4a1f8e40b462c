/*
 * Formats numbers by a mask that is parsed once into at most three sections of tokens. The
 * constructor cuts the mask at semicolons and counts the placeholders of the sections. format then
 * picks a section by sign, rounds to that section's decimals and looks for zero again, and render
 * walks the tokens while IntegerWriter hands out the integer digits. Formatting changes nothing in
 * the object, so one FloatMask can serve many values and locales.
 */
#include "sys/FloatMask.h"

#include "sys/Decimal.h"
#include "sys/Number.h"

#include <cmath>

namespace sysx {

namespace {

bool isQuote(QChar c) {
    return c == QLatin1Char('"') || c == QLatin1Char('\'');
}

// Index just past the quoted literal that opens at text[start]; an unclosed quote runs to the end.
qsizetype quoteEnd(const QString& text, qsizetype start) {
    // Only the character that opened the literal closes it, so an apostrophe can stand inside
    // double quotes.
    const qsizetype close = text.indexOf(text[start], start + 1);
    return close < 0 ? text.size() : close + 1;
}

QString quotedContent(const QString& text, qsizetype start, qsizetype end) {
    // A lone quote at the end of the text must not count as its own closing quote, hence the test
    // against start. A closed literal drops two quote characters, an unclosed one just the first.
    const bool closed = end <= text.size() && end - 1 > start && text[end - 1] == text[start];
    return text.mid(start + 1, end - start - (closed ? 2 : 1));
}

// Writes the integer digits into the integer placeholders from the right; digits that do not fit go to the
// first placeholder, so "#0" still shows 12345 whole.
class IntegerWriter {
public:
    IntegerWriter(std::string digits, int places, bool grouping, const QString& separator)
        : m_digits(std::move(digits)), m_placesLeft(places), m_grouping(grouping), m_separator(separator) {}

    // Must be called once per integer placeholder, from left to right. With 12345 and "#0" the
    // first call writes 123 as overflow and then 4, the second writes 5. With 7 the first call
    // writes nothing, because the digit belongs to the last place.
    void placeholder(QString& out) {
        const auto remaining = [this] { return static_cast<int>(m_digits.size() - m_next); };
        while (remaining() > m_placesLeft)
            emitDigit(out);
        if (remaining() == m_placesLeft && remaining() > 0) emitDigit(out);
        --m_placesLeft;
    }

    // Writes the digits that no placeholder took. A mask such as ".00" has no integer placeholder,
    // and without this 12.5 would lose its 12.
    void flush(QString& out) {
        while (m_next < m_digits.size())
            emitDigit(out);
    }

private:
    void emitDigit(QString& out) {
        out += QLatin1Char(m_digits[m_next]);
        // Grouping counts the digits still to come, not the places in the mask: 1234567 gets a
        // separator after the 1 and after the 4, and none after the 7.
        const auto fromRight = m_digits.size() - 1 - m_next;
        if (m_grouping && fromRight > 0 && fromRight % 3 == 0) out += m_separator;
        ++m_next;
    }

    std::string m_digits;
    std::size_t m_next = 0;
    int m_placesLeft;
    bool m_grouping;
    QString m_separator;
};

// Fills with zeros on the left up to the required count, so 7 with "000" gives 007. Zero has no
// integer digits, so with "#,###" it stays empty and shows nothing.
std::string paddedInteger(const Decimal& value, int minDigits) {
    std::string digits = value.integerDigits();
    if (static_cast<int>(digits.size()) < minDigits)
        digits.insert(0, static_cast<std::size_t>(minDigits) - digits.size(), '0');
    return digits;
}

// Drops zeros only down to the required decimals: 2.5 with "0.##" goes from 50 to 5, with "0.00"
// it stays 50.
std::string trimmedFraction(const Decimal& value, int decimals, int minDecimals) {
    std::string digits = value.fractionDigits(decimals);
    while (static_cast<int>(digits.size()) > minDecimals && digits.back() == '0')
        digits.pop_back();
    return digits;
}

} // namespace

FloatMask::FloatMask(const QString& mask) {
    for (const QString& text : splitSections(mask))
        m_sections.push_back(parseSection(text));
}

std::vector<QString> FloatMask::splitSections(const QString& mask) {
    std::vector<QString> sections;
    qsizetype start = 0;
    // After two cuts the third section takes the rest of the mask, further semicolons included,
    // and these show as literals.
    for (qsizetype i = 0; i < mask.size() && sections.size() < 2;) {
        if (isQuote(mask[i])) {
            i = quoteEnd(mask, i);
        } else if (mask[i] == QLatin1Char(';')) {
            sections.push_back(mask.mid(start, i - start));
            start = ++i;
        } else {
            ++i;
        }
    }
    sections.push_back(mask.mid(start));
    return sections;
}

FloatMask::Section FloatMask::parseSection(const QString& text) {
    Section s;
    s.empty = text.isEmpty();
    bool afterPoint = false;
    int firstRequired = -1;
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        if (isQuote(c)) {
            const qsizetype end = quoteEnd(text, i);
            s.tokens.push_back({Token::Kind::Literal, quotedContent(text, i, end)});
            i = end;
            continue;
        }
        if (c == QLatin1Char(',')) {
            s.grouping = true;
        } else if (c == QLatin1Char('.')) {
            if (!afterPoint) s.tokens.push_back({Token::Kind::Point, {}});
            afterPoint = true;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            const bool required = c == QLatin1Char('0');
            if (afterPoint) {
                s.tokens.push_back({Token::Kind::FractionDigit, {}});
                // A required digit makes the decimals before it required too: "0.#0" needs two,
                // "0.0#" only one.
                if (required)
                    s.minDecimals = ++s.decimals;
                else
                    ++s.decimals;
            } else {
                if (required && firstRequired < 0) firstRequired = s.integerPlaces;
                s.tokens.push_back({Token::Kind::IntegerDigit, {}});
                ++s.integerPlaces;
            }
        } else {
            s.tokens.push_back({Token::Kind::Literal, QString(c)});
        }
        ++i;
    }
    // Places from the first 0 onwards are required: in "#,##0" three places come before it, so 4 -
    // 3 = 1, while "0##" gives 3.
    s.minIntegerDigits = firstRequired < 0 ? 0 : s.integerPlaces - firstRequired;
    return s;
}

// A section left empty counts as absent, so "0.00;;" uses its first section for negative and zero
// values as well.
const FloatMask::Section* FloatMask::sectionAt(std::size_t index) const {
    return index < m_sections.size() && !m_sections[index].empty ? &m_sections[index] : nullptr;
}

QString FloatMask::format(double v, const QLocale& locale) const {
    const Section* positive = sectionAt(0);
    if (!positive || !std::isfinite(v)) return shortestText(v, locale);
    const Decimal value = Decimal::fromDouble(v);
    const Section* negative = value.isNegative() ? sectionAt(1) : nullptr;
    const Section* chosen = negative ? negative : positive;
    const Decimal rounded = value.roundedTo(chosen->decimals);
    // Zero is tested after rounding, so -0.001 with "0.00" shows 0.00 without a minus, even when a
    // negative section was chosen for the rounding.
    if (rounded.isZero()) {
        const Section* zero = sectionAt(2);
        return render(zero ? *zero : *positive, Decimal(), false, locale);
    }
    return render(*chosen, rounded, rounded.isNegative() && !negative, locale);
}

QString FloatMask::render(const Section& section, const Decimal& value, bool minus, const QLocale& locale) {
    IntegerWriter integer(paddedInteger(value, section.minIntegerDigits), section.integerPlaces,
                          section.grouping, locale.groupSeparator());
    const std::string fraction = trimmedFraction(value, section.decimals, section.minDecimals);
    std::size_t nextFraction = 0;
    QString out = minus ? QStringLiteral("-") : QString();
    for (const Token& token : section.tokens) {
        switch (token.kind) {
        case Token::Kind::IntegerDigit:
            integer.placeholder(out);
            break;
        case Token::Kind::Point:
            // Integer digits still waiting must come out before the separator. The separator
            // itself depends on the trimmed fraction, so 2 with "0.##" shows as 2.
            integer.flush(out);
            if (!fraction.empty()) out += locale.decimalPoint();
            break;
        case Token::Kind::FractionDigit:
            if (nextFraction < fraction.size()) out += QLatin1Char(fraction[nextFraction++]);
            break;
        case Token::Kind::Literal:
            out += token.text;
            break;
        }
    }
    integer.flush(out);
    return out;
}

} // namespace sysx

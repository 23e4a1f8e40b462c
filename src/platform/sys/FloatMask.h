#pragma once

#include <QLocale>
#include <QString>
#include <vector>

namespace sysx {

class Decimal;

// A number display mask in the form our dialogs use ("#,##0.00", "#,###", "#0", "#,##0.00%"), parsed once so
// a grid can format many cells with it.
//   0       required digit            #   optional digit
//   .       decimal separator (the locale's; shown only when a decimal digit follows)
//   ,       anywhere in a section: group the integer digits by three with the locale's group separator
//   "x" 'x' literal text; any other character is literal too ('%' does not scale the value)
//   ;       separates sections: positive;negative;zero. A negative section shows the magnitude without '-';
//           the zero section is used when the value rounds to zero.
// Values round half away from zero on their shortest decimal text (see Decimal).
class FloatMask {
public:
    explicit FloatMask(const QString& mask);

    QString format(double v, const QLocale& locale = QLocale()) const;

private:
    struct Token {
        enum class Kind { IntegerDigit, Point, FractionDigit, Literal };
        Kind kind;
        QString text;
    };

    struct Section {
        std::vector<Token> tokens;
        bool empty = true;
        bool grouping = false;
        int integerPlaces = 0;
        int minIntegerDigits = 0;
        int decimals = 0;
        int minDecimals = 0;
    };

    static std::vector<QString> splitSections(const QString& mask);
    static Section parseSection(const QString& text);
    const Section* sectionAt(std::size_t index) const;
    static QString render(const Section& section, const Decimal& value, bool minus, const QLocale& locale);

    std::vector<Section> m_sections;
};

} // namespace sysx

#pragma once

#include <QLocale>
#include <QString>
#include <optional>

namespace report {

// A number as a report printed it ("1.234,50", "1,234.50", "-4,00%"), read back into its value.
struct NumeroMostrado {
    double value = 0;     // the number shown: "4,00%" is 4
    int decimals = 0;     // digits after the decimal separator
    bool grouped = false; // thousands were separated
    bool percent = false;
};

// Reads the text whichever convention printed it: with both separators the last one is the decimal one,
// a separator that repeats groups thousands. Only a lone separator followed by exactly three digits
// ("1.234") is ambiguous; the locale the report ran under decides it. Anything that is not a plain
// number (a currency sign, a word) gives nothing, so the caller keeps the text.
std::optional<NumeroMostrado> leerNumeroMostrado(const QString& text, const QLocale& locale = QLocale());

} // namespace report

#include "sys/Windows1252.h"

#include <QList>
#include <algorithm>
#include <iterator>

namespace sysx {

namespace {

// 0x80 to 0x9F; the undefined bytes keep their own number.
constexpr char16_t kAltos[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char byteFor(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    const auto it = std::find(std::begin(kAltos), std::end(kAltos), c);
    return it == std::end(kAltos) ? '?' : static_cast<char>(0x80 + (it - std::begin(kAltos)));
}

} // namespace

QString fromWindows1252(const QByteArray& bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        *out++ = QChar(u >= 0x80 && u <= 0x9F ? kAltos[u - 0x80] : char16_t(u));
    }
    return text;
}

QByteArray toWindows1252(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    // By code point, so a character outside the BMP (two UTF-16 units) becomes one '?', not two.
    for (const char32_t c : text.toUcs4())
        bytes += byteFor(c);
    return bytes;
}

} // namespace sysx

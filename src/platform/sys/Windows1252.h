#pragma once

#include <QByteArray>
#include <QString>

namespace sysx {

// The single-byte code page of a Spanish (Western European) Windows, in which the suite writes its INI
// files. It is Latin-1 but for 0x80-0x9F, where Latin-1 has control characters and Windows has €, the
// typographic quotes and dashes, Š, Œ, Ž, Ÿ...; the five bytes Windows leaves undefined there (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) read as the control characters of the same number, as Windows itself reads them, so
// any file comes back byte for byte.
QString fromWindows1252(const QByteArray& bytes);
// A character the code page lacks is written as '?', as Windows writes it.
QByteArray toWindows1252(const QString& text);

} // namespace sysx

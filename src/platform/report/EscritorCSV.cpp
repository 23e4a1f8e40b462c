#include "EscritorCSV.h"

#include "FicheroSalida.h"
#include "NumeroMostrado.h"
#include "TablaDocumento.h"

namespace report {

namespace {

// The file is made for a spreadsheet in Spanish: Excel there splits on ";" (the comma is the decimal
// separator) and reads accents right only from UTF-8 with a byte-order mark. Fields follow RFC 4180:
// quoted when they hold the separator, a quote or a line break, quotes doubled, lines ended by CRLF.
constexpr char16_t kSeparador = u';';

QString campo(const QString& text) {
    if (!text.contains(kSeparador) && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

// What a spreadsheet reads as a value whatever the report's locale: a number with a decimal comma and
// no thousands ("1234,50"; a percentage as the number shown, its column's title says what it is), a date
// as dd/mm/yyyy, with its time when it has one. Anything else keeps the text the report printed.
QString valor(const CeldaDatos& c) {
    const QString& text = c.valor();
    if (c.kind() == TextoPagina::Kind::Number) {
        if (const auto n = leerNumeroMostrado(text)) {
            QLocale spanish(QLocale::Spanish, QLocale::Spain);
            spanish.setNumberOptions(QLocale::OmitGroupSeparator);
            return spanish.toString(n->value, 'f', n->decimals);
        }
    } else if (c.kind() == TextoPagina::Kind::Date) {
        if (const auto d = leerFechaMostrada(text))
            return d->toString(d->time() == QTime(0, 0) ? QStringLiteral("dd/MM/yyyy")
                                                        : QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    return text;
}

} // namespace

void escribirCSV(const Documento& documento, const QString& fichero) {
    QString text;
    for (const FilaDatos& fila : tablaDatos(documento)) {
        for (size_t i = 0; i < fila.cells.size(); ++i) {
            if (i > 0) text += kSeparador;
            text += campo(valor(fila.cells[i]));
        }
        text += QStringLiteral("\r\n");
    }
    guardarFichero(fichero, "\xEF\xBB\xBF" + text.toUtf8());
}

} // namespace report

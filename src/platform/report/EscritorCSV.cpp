#include "EscritorCSV.h"

#include "FicheroSalida.h"
#include "TablaDocumento.h"

namespace report {

namespace {

// The file is made for a spreadsheet in Spanish: Excel there splits on ";" (the comma is the decimal
// separator) and reads accents right only from UTF-8 with a byte-order mark. Fields follow RFC 4180:
// quoted when they hold the separator, a quote or a line break, quotes doubled, lines ended by CRLF.
// Numbers keep the text the report showed, which the same spreadsheet reads back as numbers.
constexpr char16_t kSeparador = u';';

QString campo(const QString& text) {
    if (!text.contains(kSeparador) && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

} // namespace

void escribirCSV(const Documento& documento, const QString& fichero) {
    QString text;
    for (const FilaTabla& fila : filasTabla(documento)) {
        for (size_t i = 0; i < fila.cells.size(); ++i) {
            if (i > 0) text += kSeparador;
            text += campo(fila.cells[i]->textoDatos());
        }
        text += QStringLiteral("\r\n");
    }
    guardarFichero(fichero, "\xEF\xBB\xBF" + text.toUtf8());
}

} // namespace report

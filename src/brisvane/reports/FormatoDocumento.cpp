/*
 * Turns quantities, dates, flags and document numbers into the text and cells of a report, and
 * builds its letterhead and closing notices. The number masks are set when a formatter is
 * constructed and serve its later calls; the free functions keep no state.
 */
#include "FormatoDocumento.h"

#include "comun/Funciones.h"
#include "comun/Parametros.h"

#include <QImage>

namespace informes {

// The decimals are read from Parametros here only, so a later change there does not reach an
// existing formatter.
FormatoDocumento::FormatoDocumento()
    : mascara_(MascaraDecimales(Parametros.Decimales)), porcentaje_(QStringLiteral("#,##0.00%")) {}

QString FormatoDocumento::cantidad(double v) const {
    // No "-0,00" for a figure that rounds to nothing.
    return mascara_.format(v == 0 ? 0 : v, locale_);
}

QString FormatoDocumento::porcentaje(double v) const {
    return porcentaje_.format(v, locale_);
}

report::Celda FormatoDocumento::num(double v, bool negrita) const {
    return report::numero(cantidad(v), negrita);
}

// An invalid date gives an empty string, which fecha() passes on as a blank cell.
QString FormatoDocumento::dia(const QDateTime& d) {
    return d.isValid() ? d.date().toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

report::Celda FormatoDocumento::fecha(const QDateTime& d) {
    return report::fecha(dia(d));
}

void escribirAvisos(report::Composicion& c, const std::vector<QString>& avisos) {
    // Returning before the spacing leaves no gap when there are no notices.
    if (avisos.empty()) return;
    c.espacio(1.5);
    for (const QString& a : avisos)
        c.texto({a});
}

report::Membrete membrete(const QString& empresa, const QByteArray& logotipo, const QString& subtitulo,
                          const QString& titulo, const QDateTime& momento) {
    report::Membrete m;
    m.empresa = empresa;
    m.subtitulo = subtitulo;
    m.titulo = titulo;
    m.fecha = momento.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    // Bytes that QImage cannot decode give a null image, not an error.
    if (!logotipo.isEmpty()) m.logo = QImage::fromData(logotipo);
    return m;
}

QString siNo(bool v) {
    return v ? QStringLiteral("Sí") : QStringLiteral("No");
}

// Series "A" with 12 gives "A/12", without a number "A/s/n"; an empty series drops the slash. A
// stored 0 still prints as "0".
QString numeroDocumento(const QString& serie, const std::optional<int>& numero) {
    const QString n = numero ? QString::number(*numero) : QStringLiteral("s/n");
    return serie.isEmpty() ? n : serie + u'/' + n;
}

} // namespace informes

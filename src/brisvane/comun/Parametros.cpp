/*
 * Turns the positional command-line texts into a ParametrosModulo, stopping at the first bad value
 * with a ConversionError. The small lambdas in LeerParametros share one path: posicion fetches the
 * text, convertir runs the conversion and adds the parameter's name to any error, and range checks
 * follow on the converted number. Modo must be read before position 15, whose meaning depends on
 * it.
 */
#include "Parametros.h"

#include "sys/ConversionError.h"
#include "sys/FloatMask.h"
#include "sys/Number.h"

#include <cmath>

namespace {
// A missing position reads as an empty text, which no number accepts.
QString posicion(const QStringList& args, int pos) {
    // pos counts from 1, as in the error messages, so it must be at least 1.
    return pos <= args.size() ? args[pos - 1] : QString();
}

// The limits past which a figure cannot be rounded to the run's decimals (and no plant has such kilos or
// costs), and the decimals a figure can be shown and rounded with.
constexpr double kMaximoDecimal = 1e9;
constexpr int kMinimoDecimales = -4;
// At the top of both limits, 1e9 with 8 decimals, Redondear scales to 1e17, which still fits its
// 64-bit integer.
constexpr int kMaximoDecimales = 8;

[[noreturn]] void fueraDeRango(int pos, const char* nombre, const QString& texto, const QString& rango) {
    throw sysx::ConversionError(QStringLiteral("Parámetro %1 (%2): '%3' está fuera del rango admitido (%4).")
                                    .arg(pos)
                                    .arg(QLatin1String(nombre), texto, rango));
}
} // namespace

ParametrosModulo LeerParametros(const QStringList& args, const QLocale& locale) {
    ParametrosModulo p;
    auto texto = [&](int pos) { return posicion(args, pos); };
    // Every error names the parameter and its position: the suite's administrator has to find it.
    const auto convertir = [&](int pos, const char* nombre, auto&& conversion) {
        try {
            return conversion(texto(pos));
        } catch (const sysx::ConversionError& e) {
            throw sysx::ConversionError(
                QStringLiteral("Parámetro %1 (%2): %3").arg(pos).arg(QLatin1String(nombre), e.message()));
        }
    };
    auto entero = [&](int pos, const char* nombre) {
        return convertir(pos, nombre, [](const QString& t) { return sysx::toInt(t); });
    };
    auto decimal = [&](int pos, const char* nombre) {
        const double v = convertir(pos, nombre, [&](const QString& t) { return sysx::toFloat(t, locale); });
        // Written as a negated comparison so that NaN, which fails every comparison, is rejected
        // too.
        if (!(std::fabs(v) <= kMaximoDecimal))
            fueraDeRango(pos, nombre, texto(pos),
                         QStringLiteral("de -%1 a %1")
                             .arg(sysx::FloatMask(QStringLiteral("#,##0")).format(kMaximoDecimal, locale)));
        return v;
    };

    // The three texts are taken unchecked; a missing one is left empty.
    p.RutaBaseDatos = texto(1);
    p.UsuarioBD = texto(2);
    p.ClaveBD = texto(3);
    p.IdAlmacen = entero(4, "IdAlmacen");
    p.IdLote = entero(5, "IdLote");
    p.IdArticulo = entero(6, "IdArticulo");
    p.KilosFabricados = decimal(7, "KilosFabricados");
    p.PorcentajeMermaEnvasado = decimal(8, "PorcentajeMermaEnvasado");
    p.CosteGeneral = decimal(9, "CosteGeneral");
    p.IdUsuario = entero(10, "IdUsuario");
    p.Decimales = entero(11, "Decimales");
    // Checked here so that a bad setting fails at the start, with its position, and not later
    // inside a rounding.
    if (p.Decimales < kMinimoDecimales || p.Decimales > kMaximoDecimales)
        fueraDeRango(11, "Decimales", texto(11),
                     QStringLiteral("de %1 a %2").arg(kMinimoDecimales).arg(kMaximoDecimales));
    p.Modo = entero(12, "Modo");
    p.IdEmpresa = entero(13, "IdEmpresa");
    p.GrupoEmpresas = entero(14, "GrupoEmpresas");
    // These modes read positions 5 and 7 a second time. Position 7 has already passed as a decimal
    // and must now pass as an integer too, so a text that only the first conversion accepts still
    // throws.
    if (p.Modo == 3 || p.Modo == 4) {
        // Only the exact text 1 means true; anything else, even a missing position, is false
        // without an error.
        p.MateriaPrimaEnStock2 = texto(15) == u"1";
        p.IdLineaDocumento = entero(5, "IdLineaDocumento");
        p.IdDocumento = entero(7, "IdDocumento");
        p.VerKilosPesados = 0;
    } else {
        p.MateriaPrimaEnStock2 = false;
        // Here position 15 is required: the empty text of a missing one fails the conversion.
        p.VerKilosPesados = entero(15, "VerKilosPesados");
    }
    p.FechaInicio = QDateTime::currentDateTime();
    return p;
}

/*
 * Turns the positional arguments into a ParametrosModulo, converting the numbers in order, so the
 * first bad one ends the reading with an exception.
 */
#include "Parametros.h"

#include "sys/Number.h"

namespace {
// A missing position reads as an empty text, which no number accepts.
QString posicion(const QStringList& args, int pos) {
    // Positions count from 1, the list from 0.
    return pos <= args.size() ? args[pos - 1] : QString();
}
} // namespace

ParametrosModulo LeerParametros(const QStringList& args, const QLocale& locale) {
    ParametrosModulo p;
    auto texto = [&](int pos) { return posicion(args, pos); };
    auto entero = [&](int pos) { return sysx::toInt(texto(pos)); };
    auto decimal = [&](int pos) { return sysx::toFloat(texto(pos), locale); };

    p.RutaBaseDatos = texto(1);
    p.UsuarioBD = texto(2);
    p.ClaveBD = texto(3);
    p.IdAlmacen = entero(4);
    p.IdLote = entero(5);
    p.IdArticulo = entero(6);
    p.KilosFabricados = decimal(7);
    p.PorcentajeMermaEnvasado = decimal(8);
    p.CosteGeneral = decimal(9);
    p.IdUsuario = entero(10);
    p.Decimales = entero(11);
    p.Modo = entero(12);
    p.IdEmpresa = entero(13);
    p.GrupoEmpresas = entero(14);
    // Position 12 decides how 5, 7 and 15 are read. In modes 3 and 4, position 7 must pass both as
    // a decimal and as an integer, and 15 is true just for "1".
    if (p.Modo == 3 || p.Modo == 4) {
        p.MateriaPrimaEnStock2 = texto(15) == u"1";
        p.IdLineaDocumento = entero(5);
        p.IdDocumento = entero(7);
        p.VerKilosPesados = 0;
    } else {
        p.MateriaPrimaEnStock2 = false;
        p.VerKilosPesados = entero(15);
    }
    p.FechaInicio = QDateTime::currentDateTime();
    return p;
}

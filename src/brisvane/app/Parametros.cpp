#include "Parametros.h"

#include "sys/Number.h"

namespace {
// A missing position reads as an empty text, which no number accepts.
QString posicion(const QStringList& args, int pos) {
    return pos <= args.size() ? args[pos - 1] : QString();
}
} // namespace

void LeerParametros(const QStringList& args, const QLocale& locale) {
    auto texto = [&](int pos) { return posicion(args, pos); };
    auto entero = [&](int pos) { return sysx::toInt(texto(pos)); };
    auto decimal = [&](int pos) { return sysx::toFloat(texto(pos), locale); };

    RutaBaseDatos = texto(1);
    UsuarioBD = texto(2);
    ClaveBD = texto(3);
    IdAlmacen = entero(4);
    IdLote = entero(5);
    IdArticulo = entero(6);
    KilosFabricados = decimal(7);
    PorcentajeMermaEnvasado = decimal(8);
    CosteGeneral = decimal(9);
    IdUsuario = entero(10);
    Decimales = entero(11);
    Modo = entero(12);
    IdEmpresa = entero(13);
    GrupoEmpresas = entero(14);
    if (Modo == 3 || Modo == 4) {
        MateriaPrimaEnStock2 = texto(15) == u"1";
        IdLineaDocumento = entero(5);
        IdDocumento = entero(7);
        VerKilosPesados = 0;
    } else {
        MateriaPrimaEnStock2 = false;
        VerKilosPesados = entero(15);
    }
    FechaInicio = QDateTime::currentDateTime();
}

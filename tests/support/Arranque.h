#pragma once

#include <QString>
#include <QStringList>

// The fifteen start-up parameters of the module as the suite passes them, by name, in their order, with the
// values most cases want; a case sets only what it means (designated initializers keep the order).
struct ArgumentosArranque {
    QString RutaBaseDatos;
    QString UsuarioBD = QStringLiteral("SYSDBA");
    QString ClaveBD = QStringLiteral("x");
    QString IdAlmacen = QStringLiteral("2");
    QString IdLote = QStringLiteral("0"); // modes 3 and 4: the document line
    QString IdArticulo = QStringLiteral("0");
    QString KilosFabricados = QStringLiteral("0"); // modes 3 and 4: the document
    QString PorcentajeMermaEnvasado = QStringLiteral("0");
    QString CosteGeneral = QStringLiteral("0");
    QString IdUsuario = QStringLiteral("3");
    QString Decimales = QStringLiteral("2");
    QString Modo = QStringLiteral("0");
    QString IdEmpresa = QStringLiteral("1");
    QString GrupoEmpresas = QStringLiteral("1");
    QString VerKilosPesados = QStringLiteral("0");

    QStringList lista() const {
        return {RutaBaseDatos, UsuarioBD,     ClaveBD,         IdAlmacen,
                IdLote,        IdArticulo,    KilosFabricados, PorcentajeMermaEnvasado,
                CosteGeneral,  IdUsuario,     Decimales,       Modo,
                IdEmpresa,     GrupoEmpresas, VerKilosPesados};
    }
};

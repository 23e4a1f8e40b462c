#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

// The module parameters: read once from the command line at start and read by every dialog for the
// whole run.
struct ParametrosModulo {
    QString RutaBaseDatos;
    QString UsuarioBD;
    QString ClaveBD;
    int IdAlmacen = 0;
    int IdLote = 0;
    int IdArticulo = 0;
    double KilosFabricados = 0;
    double PorcentajeMermaEnvasado = 0;
    double CosteGeneral = 0;
    int IdUsuario = 0;
    int Decimales = 2;
    int Modo = 0;
    int IdEmpresa = 0;
    int GrupoEmpresas = 0;
    int VerKilosPesados = 0;
    // Modes 3 and 4 read positions 5, 7 and 15 with these meanings.
    int IdLineaDocumento = 0;
    int IdDocumento = 0;
    bool MateriaPrimaEnStock2 = false;
    // Not from the command line: the moment the parameters were read, and the shelf mode 1 edits.
    QDateTime FechaInicio;
    QString EstanteriaLote;
};

// The run's parameters, one value for the whole process.
inline ParametrosModulo Parametros;

// Parses the fifteen positional parameters (args without the program's own path). Decimal numbers use the
// separator of locale. Throws sysx::ConversionError with the text of the bad value.
ParametrosModulo LeerParametros(const QStringList& args, const QLocale& locale = QLocale());

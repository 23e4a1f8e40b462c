#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

// The module parameters: read once from the command line at start and read by
// every dialog for the whole run.
inline QString RutaBaseDatos;
inline QString UsuarioBD;
inline QString ClaveBD;
inline int IdAlmacen = 0;
inline int IdLote = 0;
inline int IdArticulo = 0;
inline double KilosFabricados = 0;
inline double PorcentajeMermaEnvasado = 0;
inline double CosteGeneral = 0;
inline int IdUsuario = 0;
inline int Decimales = 2;
inline int Modo = 0;
inline int IdEmpresa = 0;
inline int GrupoEmpresas = 0;
inline int VerKilosPesados = 0;
// Modes 3 and 4 read positions 5, 7 and 15 with these meanings.
inline int IdLineaDocumento = 0;
inline int IdDocumento = 0;
inline bool MateriaPrimaEnStock2 = false;
// Not from the command line.
inline QDateTime FechaInicio;
inline QString EstanteriaLote;

// Parses the fifteen positional parameters (args without the program's own
// path) into the module parameters. Decimal numbers use the separator of
// locale. Throws sysx::ConversionError with the text of the bad value.
void LeerParametros(const QStringList& args, const QLocale& locale = QLocale());

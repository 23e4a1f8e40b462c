#pragma once
#include "db/Params.h"

#include <QString>
#include <QStringList>

// Reading and extending the lookup statements of the maker's lookup edit and its search window. Both build
// their search statements from the same designer-written SELECT, so the rules that take it apart live here
// once. Nothing typed by the user is ever written into a statement: it travels in the pattern parameters.
namespace kxlookup {

bool contiene(const QString& texto, const QString& buscado); // case-insensitive

// The code column: the first line after "SELECT " (and a "FIRST n" clause or DISTINCT), up to the first
// comma, without a trailing " AS " alias.
QString primeraColumna(const QStringList& sql);

// The name column: the second line up to " AS ", then its leading run of letters, "_" and "." (blanks
// skipped; any other character, a digit or a comma, ends it).
QString columnaNombre(const QStringList& sql);

// Table and alias from the first "FROM " line; the alias is the table itself when none follows.
struct TablaAlias {
    QString tabla;
    QString alias;
};
TablaAlias tablaAlias(const QStringList& sql);

// Lines without the one that contains "GROUP " / "ORDER " (the last such line), which goes to *quitada.
QStringList quitarLinea(const QStringList& sql, const QString& clave, QString* quitada, bool ultima);

// The three pattern parameters. Their names start with a prefix that no parameter of the statement or of
// the caller's list can start with, so the caller's parameters are never shadowed.
class Patron {
public:
    Patron() = default;
    Patron(const QString& textoSql, const db::Params& propios);
    const QString& prefijo() const { return prefijo_; }
    // "(col LIKE :P0 OR UPPER(col) LIKE :P1 OR col LIKE :P2)" for the pattern given in valores().
    QString condicion(const QString& columna) const;
    // Only the alternatives, for joining more columns into one condition.
    QString alternativas(const QString& columna) const;
    void setPatron(const QString& patron);
    // Writes the three values into every parameter of params that carries one of them.
    void asignar(db::Params& params) const;

private:
    QString prefijo_;
    QString valores_[3];
    int longitud_ = 1;
};

} // namespace kxlookup

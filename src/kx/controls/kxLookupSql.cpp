#include "kxLookupSql.h"

#include <QRegularExpression>
#include <algorithm>

namespace kxlookup {

bool contiene(const QString& texto, const QString& buscado) {
    return texto.contains(buscado, Qt::CaseInsensitive);
}

static QString sinAlias(QString s) {
    const int as = s.indexOf(QStringLiteral(" AS "), 0, Qt::CaseInsensitive);
    if (as >= 0) s.truncate(as);
    return s.trimmed();
}

QString primeraColumna(const QStringList& sql) {
    if (sql.isEmpty()) return {};
    QString s = sql.first().mid(7).trimmed();
    // "SELECT FIRST 10 A.CODIGO": the row count is no column, and neither is a DISTINCT written by hand.
    static const QRegularExpression first(QStringLiteral("^FIRST\\s+\\S+\\s+"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression distinct(QStringLiteral("^DISTINCT\\s+"),
                                             QRegularExpression::CaseInsensitiveOption);
    s.remove(first);
    s.remove(distinct);
    const int coma = s.indexOf(u',');
    if (coma >= 0) s.truncate(coma);
    return sinAlias(s);
}

QString columnaNombre(const QStringList& sql) {
    if (sql.size() < 2) return {};
    const QString s = sinAlias(sql.at(1));
    QString nombre;
    for (QChar c : s) {
        if (c == u' ' || c == u'\t') continue;
        if (c.isLetter() || c == u'_' || c == u'.')
            nombre += c;
        else
            break;
    }
    return nombre;
}

TablaAlias tablaAlias(const QStringList& sql) {
    for (const QString& linea : sql) {
        const int p = linea.indexOf(QStringLiteral("FROM "), 0, Qt::CaseInsensitive);
        if (p < 0) continue;
        const QString resto = linea.mid(p + 5).trimmed();
        const QStringList partes = resto.split(u' ', Qt::SkipEmptyParts);
        if (partes.isEmpty()) return {};
        TablaAlias r{partes.first(), partes.first()};
        // A join written on the FROM line is no alias: the table then names its own columns.
        static const QStringList claves{QStringLiteral("LEFT"),  QStringLiteral("RIGHT"),
                                        QStringLiteral("INNER"), QStringLiteral("JOIN"),
                                        QStringLiteral("FULL"),  QStringLiteral("WHERE"),
                                        QStringLiteral("ORDER"), QStringLiteral("GROUP"),
                                        QStringLiteral("CROSS"), QStringLiteral("NATURAL")};
        if (partes.size() > 1) {
            QString a = partes.at(1);
            if (a.compare(QStringLiteral("AS"), Qt::CaseInsensitive) == 0 && partes.size() > 2)
                a = partes.at(2);
            if (!claves.contains(a.toUpper()) && !a.contains(u',')) r.alias = a;
        }
        return r;
    }
    return {};
}

QStringList quitarLinea(const QStringList& sql, const QString& clave, QString* quitada, bool ultima) {
    QStringList r = sql;
    int encontrada = -1;
    for (int i = 0; i < r.size(); ++i) {
        if (contiene(r.at(i), clave)) {
            encontrada = i;
            if (!ultima) break;
        }
    }
    if (quitada) *quitada = encontrada >= 0 ? r.at(encontrada) : QString();
    if (encontrada >= 0) r.removeAt(encontrada);
    return r;
}

Patron::Patron(const QString& textoSql, const db::Params& propios) {
    // A prefix that occurs nowhere in the statement (so no ":NAME" there starts with it) and begins no
    // name of the caller's list.
    const QString upper = textoSql.toUpper();
    for (int n = 0;; ++n) {
        const QString cand = QStringLiteral("KXPATRON%1_").arg(n);
        bool libre = !upper.contains(cand);
        for (int i = 0; libre && i < propios.count(); ++i)
            if (propios[i].name().startsWith(cand, Qt::CaseInsensitive)) libre = false;
        if (libre) {
            prefijo_ = cand;
            break;
        }
    }
}

QString Patron::alternativas(const QString& columna) const {
    // The cast gives the parameter a length of its own: described from the column, a pattern longer than
    // the column would be refused by the server instead of simply finding nothing.
    const QString tipo = QStringLiteral(" AS VARCHAR(%1))").arg(longitud_);
    const QString p = QStringLiteral(" LIKE CAST(:") + prefijo_;
    return columna + p + u'A' + tipo + QStringLiteral(" OR UPPER(") + columna + u')' + p + u'B' + tipo +
           QStringLiteral(" OR ") + columna + p + u'C' + tipo;
}

QString Patron::condicion(const QString& columna) const {
    return u'(' + alternativas(columna) + u')';
}

void Patron::setPatron(const QString& patron) {
    valores_[0] = patron;
    valores_[1] = patron.toUpper();
    valores_[2] = patron.toLower();
    int l = 1;
    for (const QString& v : valores_)
        l = std::max(l, int(v.size()));
    longitud_ = std::min(l, 32000);
}

void Patron::asignar(db::Params& params) const {
    static const char* sufijos[] = {"A", "B", "C"};
    for (int i = 0; i < 3; ++i)
        if (db::Param* p = params.find(prefijo_ + QLatin1String(sufijos[i]))) p->setValue(valores_[i]);
}

} // namespace kxlookup

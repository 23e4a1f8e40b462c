#pragma once

#include "report/Composicion.h"
#include "sys/FloatMask.h"

#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <optional>
#include <vector>

namespace informes {

// How the lot documents (the dossier, the recall) write their figures, dates and documents: quantities with
// the run's decimals and the regional separators.
class FormatoDocumento {
public:
    FormatoDocumento();
    QString cantidad(double v) const;
    QString porcentaje(double v) const;
    report::Celda num(double v, bool negrita = false) const;
    static QString dia(const QDateTime& d); // dd/MM/yyyy, empty for none
    static report::Celda fecha(const QDateTime& d);

private:
    QLocale locale_;
    sysx::FloatMask mascara_, porcentaje_;
};

// The head of a lot document's pages: the company and its logo, what the document is about, its title and
// the moment it was made.
report::Membrete membrete(const QString& empresa, const QByteArray& logotipo, const QString& subtitulo,
                          const QString& titulo, const QDateTime& momento);

QString siNo(bool v);
// What the database could not tell, one line each, under everything else: the figures above stand without
// it.
void escribirAvisos(report::Composicion& c, const std::vector<QString>& avisos);
// "A/5"; "s/n" for a document whose number the database does not keep.
QString numeroDocumento(const QString& serie, const std::optional<int>& numero);

} // namespace informes

// The flowing composer: what lands on which page, read from the page model it returns.
#include "report/Composicion.h"

#include <QtTest>

using namespace report;

namespace {

// The texts of one page, top to bottom and left to right, each line's texts joined by a blank.
QStringList lineas(const Pagina& p) {
    std::map<std::pair<int, int>, QStringList> porFila; // (top in 0.1 mm, row) -> texts
    std::vector<const TextoPagina*> textos;
    for (const ElementoPagina& e : p.items)
        if (const auto* t = std::get_if<TextoPagina>(&e); t && !t->text.isEmpty()) textos.push_back(t);
    std::stable_sort(textos.begin(), textos.end(), [](const TextoPagina* a, const TextoPagina* b) {
        return a->rect.top() != b->rect.top() ? a->rect.top() < b->rect.top()
                                              : a->rect.left() < b->rect.left();
    });
    QStringList r;
    double top = -1;
    for (const TextoPagina* t : textos) {
        if (t->rect.top() != top) r << QString();
        top = t->rect.top();
        r.last() += (r.last().isEmpty() ? QString() : QStringLiteral(" ")) + t->text;
    }
    return r;
}

Composicion nueva() {
    return Composicion(Membrete{QStringLiteral("Empresa"),
                                QStringLiteral("Sub"),
                                QStringLiteral("TÍTULO"),
                                QStringLiteral("01/02/2026 10:00"),
                                {}});
}

const std::vector<ColumnaTabla> kColumnas = {{QStringLiteral("Número"), 30}, {QStringLiteral("Texto"), 60}};

std::vector<std::vector<Celda>> filas(int n) {
    std::vector<std::vector<Celda>> r;
    for (int i = 1; i <= n; ++i)
        r.push_back({numero(QString::number(i)), {QStringLiteral("Fila %1").arg(i)}});
    return r;
}

} // namespace

class TestComposicion : public QObject {
    Q_OBJECT
private slots:
    // A long table runs over pages with its titles on each of them; every page has its header and "Página n
    // de m", and the rows stay in order.
    void tablaLargaRepiteTitulos() {
        Composicion c = nueva();
        c.seccion(QStringLiteral("1. Datos"));
        c.tabla(kColumnas, filas(120), {{QStringLiteral("Total")}, numero(QStringLiteral("120"))});
        const Documento d = c.terminar();
        QCOMPARE(d.pages.size(), size_t(3));
        int siguiente = 1;
        for (size_t p = 0; p < d.pages.size(); ++p) {
            const QStringList l = lineas(d.pages[p]);
            QCOMPARE(l.mid(0, 4),
                     (QStringList{"Empresa Fecha  01/02/2026 10:00",
                                  QStringLiteral("Página %1 de 3").arg(p + 1), "Sub", "TÍTULO"}));
            const qsizetype titulos = l.indexOf(QStringLiteral("Número Texto"));
            QVERIFY2(titulos >= 4, qPrintable(l.join(u'\n')));
            for (qsizetype i = titulos + 1; i < l.size() && l[i] != u"Total 120"; ++i)
                QCOMPARE(l[i], QStringLiteral("%1 Fila %1").arg(siguiente++));
        }
        QCOMPARE(siguiente, 121);
        QCOMPARE(lineas(d.pages.back()).last(), QStringLiteral("Total 120"));
        // Each printed line is one row of the document, for the table exports.
        QCOMPARE(d.rows.front().kind, TipoFila::CabeceraPagina);
        QCOMPARE(d.rows.back().kind, TipoFila::PieGrupo);
    }

    // A table that fits on a page is not split, and a heading asked to keep its table goes with it.
    void tablaCortaNoSeParte() {
        Composicion c = nueva();
        c.tabla(kColumnas, filas(50));
        c.seccion(QStringLiteral("2. Resumen"), Composicion::altoTabla(10, false));
        c.tabla(kColumnas, filas(10));
        const Documento d = c.terminar();
        QCOMPARE(d.pages.size(), size_t(2));
        const QStringList segunda = lineas(d.pages[1]);
        QCOMPARE(segunda.mid(4, 3), (QStringList{"2. Resumen", "Número Texto", "1 Fila 1"}));
        QCOMPARE(segunda.size(), 4 + 2 + 10);
    }

    // A text too long for its cell is cut with an ellipsis on the page and kept whole for the data exports.
    void textoLargoRecortado() {
        Composicion c = nueva();
        const QString largo =
            QStringLiteral("Un texto mucho más largo que los treinta milímetros de su columna");
        c.tabla({{QStringLiteral("Corto"), 30}}, {{{largo}}, {{QStringLiteral("Cabe")}}});
        const Documento d = c.terminar();
        std::vector<const TextoPagina*> celdas;
        for (const ElementoPagina& e : d.pages[0].items)
            if (const auto* t = std::get_if<TextoPagina>(&e); t && t->row == int(d.rows.size()) - 2)
                celdas.push_back(t);
        QCOMPARE(celdas.size(), size_t(1));
        QVERIFY(celdas[0]->text.endsWith(QChar(0x2026)));
        QVERIFY(celdas[0]->text.size() < largo.size());
        QCOMPARE(celdas[0]->textoDatos(), largo);
        const TextoPagina* cabe = nullptr;
        for (const ElementoPagina& e : d.pages[0].items)
            if (const auto* t = std::get_if<TextoPagina>(&e); t && t->text == u"Cabe") cabe = t;
        QVERIFY(cabe);
        QVERIFY(cabe->textoCompleto.isEmpty());
    }
};

QTEST_MAIN(TestComposicion)
#include "tst_composicion.moc"

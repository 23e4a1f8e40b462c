// The flowing composer: what lands on which page, read from the page model it returns.
#include "report/Composicion.h"

#include <QFontMetricsF>
#include <QImage>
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
    // A long table runs over pages with its titles on each of them, under its section's heading marked as
    // continued; every page has its header and "Página n de m", and the rows stay in order.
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
            QCOMPARE(l[titulos - 1],
                     p == 0 ? QStringLiteral("1. Datos") : QStringLiteral("1. Datos (continuación)"));
            for (qsizetype i = titulos + 1; i < l.size() && l[i] != u"Total 120"; ++i)
                QCOMPARE(l[i], QStringLiteral("%1 Fila %1").arg(siguiente++));
        }
        QCOMPARE(siguiente, 121);
        QCOMPARE(lineas(d.pages.back()).last(), QStringLiteral("Total 120"));
        // Each printed line is one row of the document, for the table exports.
        QCOMPARE(d.rows.front().kind, TipoFila::CabeceraPagina);
        QCOMPARE(d.rows.back().kind, TipoFila::PieGrupo);
        // The heading printed again is the same section, which the data exports give once.
        QCOMPARE(std::count_if(d.rows.begin(), d.rows.end(),
                               [](const FilaDocumento& f) {
                                   return f.kind == TipoFila::CabeceraGrupo && f.continuacion;
                               }),
                 2);
    }

    // A subtitle too long for the head's two lines even at its smallest size (the lots of a large recall)
    // keeps two lines, the second ended by an ellipsis, on every page, clear of the title under it.
    void subtituloLargoEnDosLineas() {
        QStringList lotes;
        for (int i = 1; i <= 150; ++i)
            lotes << QStringLiteral("JC-%1").arg(i, 4, 10, QLatin1Char('0'));
        const QString subtitulo = QStringLiteral("Lotes: ") + lotes.join(QStringLiteral(", "));
        Composicion c(Membrete{QStringLiteral("Empresa"), subtitulo, QStringLiteral("TÍTULO"), {}, {}});
        c.tabla(kColumnas, filas(80));
        const Documento d = c.terminar();
        QCOMPARE(d.pages.size(), size_t(2));
        for (const Pagina& p : d.pages) {
            std::vector<const TextoPagina*> sub;
            const TextoPagina* titulo = nullptr;
            for (const ElementoPagina& e : p.items)
                if (const auto* t = std::get_if<TextoPagina>(&e)) {
                    if (t->color == QColor(90, 90, 90) && t->rect.top() < 30) sub.push_back(t);
                    if (t->text == u"TÍTULO") titulo = t;
                }
            QCOMPARE(sub.size(), size_t(2));
            QVERIFY(subtitulo.startsWith(sub[0]->text));
            QVERIFY(sub[1]->text.endsWith(u'…'));
            QVERIFY(titulo);
            QVERIFY(sub[1]->rect.top() + sub[1]->font.pointSizeF() * 0.3528 <= titulo->rect.top() + 1.5);
        }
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

    // A text too long for its cell wraps inside its column: nothing of it is lost or cut with an ellipsis,
    // every line fits the column, the row grows and the next row starts under its last line. The first
    // line keeps the whole text for the data exports; each further line is a row of its own.
    void textoLargoParteEnLineas_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<double>("ancho");
        QTest::addColumn<int>("lineas"); // at least
        QTest::newRow("nombre de cliente")
            << QStringLiteral("Supermercados Guadalquivir y Sierra de Aracena, S.A. (Sevilla)") << 34.0 << 2;
        QTest::newRow("código con guiones") << QStringLiteral("JAM-LONCHEADO-EXTRA-100G") << 16.0 << 2;
        QTest::newRow("palabra sin cortes")
            << QStringLiteral("JAMONLONCHEADOEXTRAENSOBRESDE100G") << 16.0 << 3;
        QTest::newRow("nota con saltos de línea")
            << QStringLiteral("Cerrado tras el último envasado.\nMerma revisada por calidad.") << 120.0 << 2;
    }
    void textoLargoParteEnLineas() {
        QFETCH(QString, texto);
        QFETCH(double, ancho);
        QFETCH(int, lineas);
        Composicion c = nueva();
        c.tabla({{QStringLiteral("Corto"), ancho + 1.6}, {QStringLiteral("Importe"), 20}},
                {{{texto}, numero(QStringLiteral("12,50"))}, {{QStringLiteral("Cabe")}, {}}});
        const Documento d = c.terminar();
        std::vector<const TextoPagina*> partes;
        const TextoPagina *importe = nullptr, *cabe = nullptr;
        for (const ElementoPagina& e : d.pages[0].items)
            if (const auto* t = std::get_if<TextoPagina>(&e);
                t && d.rows[size_t(t->row)].kind == TipoFila::Detalle) {
                if (t->text == u"12,50")
                    importe = t;
                else if (t->text == u"Cabe")
                    cabe = t;
                else if (!t->text.isEmpty())
                    partes.push_back(t);
            }
        QVERIFY(importe && cabe);
        // How many lines it takes depends on the font's widths; never fewer than these.
        QVERIFY2(int(partes.size()) >= lineas, qPrintable(QString::number(partes.size())));
        // Printed at the resolution the PDF is measured with.
        QImage medida(1, 1, QImage::Format_RGB32);
        medida.setDotsPerMeterX(int(1200 / 0.0254 + 0.5));
        medida.setDotsPerMeterY(int(1200 / 0.0254 + 0.5));
        QString junto;
        for (size_t i = 0; i < partes.size(); ++i) {
            const TextoPagina* t = partes[i];
            QVERIFY2(!t->text.contains(QChar(0x2026)), qPrintable(t->text));
            QVERIFY2(QFontMetricsF(t->font, &medida).horizontalAdvance(t->text) <=
                         t->rect.width() / 25.4 * 1200,
                     qPrintable(t->text));
            QCOMPARE(t->rect.left(), partes[0]->rect.left());
            if (i > 0) {
                QVERIFY(t->rect.top() > partes[i - 1]->rect.top());
                QCOMPARE(t->row, partes[i - 1]->row + 1);
            }
            junto += t->text;
        }
        QCOMPARE(junto.remove(QRegularExpression(QStringLiteral("\\s"))),
                 QString(texto).remove(QRegularExpression(QStringLiteral("\\s"))));
        // The row's other cells stand on its first line.
        QCOMPARE(importe->rect.top(), partes[0]->rect.top());
        QCOMPARE(importe->row, partes[0]->row);
        QVERIFY(cabe->rect.top() >= partes.back()->rect.bottom() - 1.0);
        QCOMPARE(partes[0]->textoDatos(), texto);
        QVERIFY(partes.back()->textoCompleto.isEmpty());
    }

    // A row that wraps is never split between pages: near the foot of a page, where one line would still
    // fit but its lines do not, the whole row starts the next page under the table's titles.
    void filaQueCreceNoSeParte() {
        Composicion c = nueva();
        std::vector<std::vector<Celda>> f = filas(52);
        f.push_back({numero(QStringLiteral("53")),
                     {QStringLiteral("Una observación larga que necesita tres líneas en los sesenta "
                                     "milímetros de su columna para caber entera")}});
        f.push_back({numero(QStringLiteral("54")), {QStringLiteral("Fila 54")}});
        c.tabla(kColumnas, f);
        const Documento d = c.terminar();
        QCOMPARE(d.pages.size(), size_t(2));
        const QStringList primera = lineas(d.pages[0]), segunda = lineas(d.pages[1]);
        QCOMPARE(primera.last(), QStringLiteral("52 Fila 52"));
        QCOMPARE(segunda.mid(4, 1), QStringList{"Número Texto"});
        QVERIFY2(segunda.size() >= 4 + 1 + 2 + 1, qPrintable(segunda.join(u'\n')));
        QVERIFY2(segunda[5].startsWith(QStringLiteral("53 Una observación")), qPrintable(segunda[5]));
        QCOMPARE(segunda.last(), QStringLiteral("54 Fila 54"));
        QCOMPARE(QStringList(segunda.mid(5, segunda.size() - 6)).join(u' '),
                 QStringLiteral("53 Una observación larga que necesita tres líneas en los sesenta "
                                "milímetros de su columna para caber entera"));
    }

    // A value too long for its place among the labelled fields wraps too, and the next line of fields
    // goes under it.
    void campoLargoParteEnLineas() {
        Composicion c = nueva();
        const QString nota = QStringLiteral("Lote retenido por calidad a la espera del análisis de "
                                            "laboratorio del envasado del día 24; no servir a clientes.");
        c.campos({{QStringLiteral("Observaciones"), {nota}}, {QStringLiteral("Disponible"), {"No"}}});
        c.campos({{QStringLiteral("Siguiente"), {QStringLiteral("Sí")}}});
        const QStringList l = lineas(c.terminar().pages[0]);
        const qsizetype i =
            l.indexOf(QRegularExpression(QStringLiteral("^Observaciones: .*Disponible: No$")));
        QVERIFY2(i >= 0, qPrintable(l.join(u'\n')));
        QVERIFY2(l.size() >= i + 3, qPrintable(l.join(u'\n')));
        QCOMPARE(l.last(), QStringLiteral("Siguiente: Sí"));
        QString junto = QStringList(l.mid(i, l.size() - 1 - i)).join(u' ');
        junto.remove(QStringLiteral("Disponible: No "));
        QCOMPARE(junto, QStringLiteral("Observaciones: ") + nota);
    }

    // A picture takes the page's width under what was written, and what follows goes under it; one that
    // does not fit in what is left starts the next page, under its head.
    void imagenBajoLoEscrito() {
        Composicion c(Membrete{QStringLiteral("Empresa"), {}, QStringLiteral("TÍTULO"), {}, {}}, {297, 210});
        c.texto({QStringLiteral("Antes")});
        QImage pintura(40, 20, QImage::Format_RGB32);
        pintura.fill(Qt::darkGreen);
        const double alto = c.restante() - 20;
        c.imagen(pintura, alto);
        c.texto({QStringLiteral("Debajo")});
        c.imagen(pintura, 30);
        const Documento d = c.terminar();
        QCOMPARE(d.pages.size(), size_t(2));
        std::vector<std::pair<int, ImagenPagina>> imagenes;
        const TextoPagina *antes = nullptr, *debajo = nullptr;
        for (size_t p = 0; p < d.pages.size(); ++p)
            for (const ElementoPagina& e : d.pages[p].items) {
                if (const auto* i = std::get_if<ImagenPagina>(&e)) imagenes.emplace_back(int(p), *i);
                if (const auto* t = std::get_if<TextoPagina>(&e)) {
                    if (t->text == u"Antes") antes = t;
                    if (t->text == u"Debajo") debajo = t;
                }
            }
        QVERIFY(antes && debajo);
        QCOMPARE(imagenes.size(), size_t(2));
        const QRectF primera = imagenes[0].second.rect;
        QCOMPARE(imagenes[0].first, 0);
        QCOMPARE(primera.left(), 10.0);
        QCOMPARE(primera.width(), 277.0);
        QCOMPARE(primera.height(), alto);
        QVERIFY(primera.top() >= antes->rect.bottom() - 1e-9);
        QVERIFY(debajo->rect.top() >= primera.bottom() - 1e-9);
        QCOMPARE(imagenes[0].second.image, pintura);
        // The second one does not fit under "Debajo": the next page, under its head.
        QCOMPARE(imagenes[1].first, 1);
        QCOMPARE(imagenes[1].second.rect.top(), 10.0 + 30);
    }
};

QTEST_MAIN(TestComposicion)
#include "tst_composicion.moc"

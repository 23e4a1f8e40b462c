/*
 * Exercises the report engine from data to printed page: a dataset held in memory is filled with
 * lots, a report definition lays it out into a Documento, and the resulting rows, texts, fonts,
 * images and page breaks are compared with figures worked out by hand. Most tests fill the data
 * with llenar and start from the definition listado returns, often changing one band or adding an
 * element before generating. The results are read back through filas, tipos and textosDeFila,
 * which find texts by position, so the order of elements in a band is part of what the tests rely
 * on. Expected figures are written in Spanish format, so they depend on the default locale that
 * init sets before each test.
 */
#include "db/MemoryData.h"
#include "report/EscritorPDF.h"
#include "report/Informe.h"
#include "report/Maquetacion.h"
#include "report/PartirTexto.h"

#include <QBuffer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <numeric>
#include <stdexcept>
#include <variant>

using namespace report;

namespace {

// One record for llenar. Tests fill it by position, as in {1, "L1", 10, 4} for article, lot, kilos
// and sold, so reordering the members would silently change their data. The date is a QVariant so
// that a test can pass a null one and see a blank cell.
struct Lote {
    int articulo = 0;
    QString lote{};
    double kilos = 0;
    double vendido = 0;
    int cerrado = 0;
    QVariant fecha = QDate(2024, 3, 5);
    QString nota{};
};

// Encodes a small image in memory, in the form the blob field holds. Its 40 by 20 pixels are
// checked again after layout by saltoDePaginaConCabeceraEnCadaPagina, so the two sizes have to
// change together.
QByteArray logoPng() {
    QImage img(40, 20, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

// Defines the fields, opens the dataset and appends one record per lot. CODIGO is derived from the
// article number, so article 7 prints as "A7" in the group headings.
void llenar(db::MemoryData& m, const std::vector<Lote>& lotes, const QByteArray& logo = {}) {
    m.fieldDefs = {{QStringLiteral("ARTICULO"), db::FieldType::Integer},
                   {QStringLiteral("CODIGO"), db::FieldType::String, 10},
                   {QStringLiteral("NUMEROLOTE"), db::FieldType::String, 20},
                   {QStringLiteral("FECHA"), db::FieldType::Date},
                   {QStringLiteral("KILOS"), db::FieldType::Float},
                   {QStringLiteral("VENDIDO"), db::FieldType::Float},
                   {QStringLiteral("CERRADO"), db::FieldType::Integer},
                   {QStringLiteral("NOTA"), db::FieldType::String, 80},
                   {QStringLiteral("LOGO"), db::FieldType::Blob}};
    m.open();
    for (const Lote& l : lotes) {
        m.append();
        m.fieldByName(QStringLiteral("ARTICULO")).setValue(l.articulo);
        m.fieldByName(QStringLiteral("CODIGO")).setValue(QStringLiteral("A%1").arg(l.articulo));
        m.fieldByName(QStringLiteral("NUMEROLOTE")).setValue(l.lote);
        m.fieldByName(QStringLiteral("FECHA")).setValue(l.fecha);
        m.fieldByName(QStringLiteral("KILOS")).setValue(l.kilos);
        m.fieldByName(QStringLiteral("VENDIDO")).setValue(l.vendido);
        m.fieldByName(QStringLiteral("CERRADO")).setValue(l.cerrado);
        // An empty note or logo is not assigned at all, so the field keeps whatever a newly
        // appended record has.
        if (!l.nota.isEmpty()) m.fieldByName(QStringLiteral("NOTA")).setValue(l.nota);
        if (!logo.isEmpty()) m.fieldByName(QStringLiteral("LOGO")).setValue(logo);
        m.post();
    }
    // Leave the dataset where a caller might: anywhere but the first record.
    m.last();
}

// A fixed moment keeps the printed header predictable: the mask dd/mm/yyyy hh:nn turns it into
// "06/05/2024 07:08", dropping the seconds.
const QDateTime kMomento(QDate(2024, 5, 6), QTime(7, 8, 9));

// Percentage of the kilos that was not sold, worked out from the group's sums and not line by
// line: 30 kilos with 6 sold give 100 - 6 * 100 / 30 = 80. Zero kilos give no value, which prints
// as an empty cell instead of dividing by zero.
std::optional<double> merma(const Sumas& s) {
    const double kilos = s(QStringLiteral("KILOS"));
    if (kilos == 0) return std::nullopt;
    return 100 - s(QStringLiteral("VENDIDO")) * 100 / kilos;
}

// A lot listing in miniature: a page header with logo, title, date and page numbers over a grey strip of
// column titles; a group per article with its totals; a grand total.
Informe listado() {
    Informe inf;
    inf.titulo = QStringLiteral("Listado de prueba");
    inf.momento = kMomento;
    // The lowest element, the strip of column titles, spans 17 to 23 mm, so it fits within these
    // 24. The page break tests count on this height.
    inf.cabeceraPagina.alto = 24;
    inf.cabeceraPagina.reglaInferior = true;
    // Tests compare the first seven texts of this band, from the title to the total of pages. The
    // image and the rectangle yield no text and do not count, but a new text placed ahead of the
    // column titles would shift those positions.
    inf.cabeceraPagina.elementos = {
        Imagen{.rect = {0, 0, 20, 10}, .campo = QStringLiteral("LOGO")},
        Etiqueta{.rect = {50, 0, 90, 8},
                 .texto = QStringLiteral("LISTADO DE PRUEBA"),
                 .estilo = {fuente(14, true), Qt::black, Qt::AlignCenter}},
        Etiqueta{.rect = {150, 0, 12, 5}, .texto = QStringLiteral("Fecha")},
        DatoSistema{.rect = {162, 0, 28, 5},
                    .tipo = DatoSistema::Tipo::FechaHora,
                    .mascara = QStringLiteral("dd/mm/yyyy hh:nn")},
        Etiqueta{.rect = {150, 6, 12, 5}, .texto = QStringLiteral("Página")},
        DatoSistema{.rect = {162, 6, 8, 5}, .tipo = DatoSistema::Tipo::NumeroPagina},
        Etiqueta{.rect = {170, 6, 5, 5}, .texto = QStringLiteral("de")},
        DatoSistema{.rect = {175, 6, 8, 5}, .tipo = DatoSistema::Tipo::TotalPaginas},
        Rectangulo{.rect = {0, 17, 190, 6}, .relleno = QColor(192, 192, 192)},
        Etiqueta{.rect = {0, 17, 30, 6}, .texto = QStringLiteral("F. Fabricación")},
        Etiqueta{.rect = {30, 17, 30, 6}, .texto = QStringLiteral("Lote")},
        Etiqueta{.rect = {60, 17, 30, 6}, .texto = QStringLiteral("Fabricado")},
    };
    // A group breaks whenever ARTICULO differs from the previous record, so data that is not
    // sorted by article gives the same article several groups.
    Grupo g;
    g.campo = QStringLiteral("ARTICULO");
    g.cabecera.alto = 6;
    g.cabecera.elementos = {
        TextoDato{.rect = {0, 0, 40, 6}, .campo = QStringLiteral("CODIGO"), .estilo = {fuente(9, true)}}};
    g.pie.alto = 6;
    const Estilo derecha{fuente(9), Qt::black, Qt::AlignRight | Qt::AlignVCenter};
    // The line yields no text, so the footer's texts are numbered from the label: 0 label, 1
    // kilos, 2 sold, 3 waste, 4 lot. expresionSobreSumas reads number 3 and appends an element
    // that becomes number 5.
    g.pie.elementos = {
        Linea{.linea = {60, 0, 190, 0}},
        Etiqueta{.rect = {30, 0, 30, 6}, .texto = QStringLiteral("Totales...:")},
        Suma{.rect = {60, 0, 30, 6},
             .campo = QStringLiteral("KILOS"),
             .mascara = QStringLiteral("#,##0.00"),
             .estilo = derecha},
        Suma{.rect = {90, 0, 30, 6},
             .campo = QStringLiteral("VENDIDO"),
             .mascara = QStringLiteral("#,##0.00"),
             .estilo = derecha},
        Expresion{.rect = {120, 0, 30, 6},
                  .campos = {QStringLiteral("KILOS"), QStringLiteral("VENDIDO")},
                  .valor = merma,
                  .mascara = QStringLiteral("#,##0.00%"),
                  .estilo = derecha},
        TextoDato{.rect = {155, 0, 35, 6}, .campo = QStringLiteral("NUMEROLOTE")},
    };
    inf.grupos.push_back(g);
    inf.detalle.alto = 5;
    // The names given here are the handles by which a band's antesDeImprimir hook reads, changes
    // or hides an element. The lot must stay the second text, since the page break test reads it
    // by that position.
    inf.detalle.elementos = {
        TextoDato{.rect = {0, 0, 30, 5},
                  .campo = QStringLiteral("FECHA"),
                  .mascara = QStringLiteral("dd/mm/yyyy"),
                  .nombre = QStringLiteral("fecha")},
        TextoDato{
            .rect = {30, 0, 30, 5}, .campo = QStringLiteral("NUMEROLOTE"), .nombre = QStringLiteral("lote")},
        TextoDato{.rect = {60, 0, 30, 5},
                  .campo = QStringLiteral("KILOS"),
                  .mascara = QStringLiteral("#,##0.00"),
                  .estilo = derecha},
        TextoDato{.rect = {90, 0, 30, 5},
                  .campo = QStringLiteral("VENDIDO"),
                  .mascara = QStringLiteral("#,##0.00"),
                  .estilo = derecha},
        TextoDato{.rect = {150, 0, 20, 5},
                  .campo = QStringLiteral("CERRADO"),
                  .estilo = {fuente(9), Qt::black, Qt::AlignCenter},
                  .nombre = QStringLiteral("cerrado")},
    };
    inf.resumen.alto = 6;
    inf.resumen.elementos = {Etiqueta{.rect = {30, 0, 30, 6}, .texto = QStringLiteral("Total general")},
                             Suma{.rect = {60, 0, 30, 6},
                                  .campo = QStringLiteral("KILOS"),
                                  .mascara = QStringLiteral("#,##0.00"),
                                  .estilo = derecha}};
    return inf;
}

// Finds the texts of one row by scanning only the page that the row records as its own, in the
// order of the page's items. The pointers point into doc, which must outlive them and stay
// unchanged, and fila must be a valid index into doc.rows.
std::vector<const TextoPagina*> textosDeFila(const Documento& doc, int fila) {
    std::vector<const TextoPagina*> out;
    for (const auto& item : doc.pages[size_t(doc.rows[size_t(fila)].page)].items)
        if (const auto* t = std::get_if<TextoPagina>(&item); t && t->row == fila) out.push_back(t);
    return out;
}

// The texts of every row of one kind, each row as its texts in the order the band prints them.
QList<QStringList> filas(const Documento& doc, TipoFila kind) {
    // A row without texts still adds an empty list, so the position in the result is the position
    // among the rows of that kind.
    QList<QStringList> out;
    for (size_t r = 0; r < doc.rows.size(); ++r) {
        if (doc.rows[r].kind != kind) continue;
        QStringList textos;
        for (const TextoPagina* t : textosDeFila(doc, int(r)))
            textos << t->text;
        out << textos;
    }
    return out;
}

// The kinds of all rows in layout order, which lets a test check the opening, nesting and closing
// of groups in one comparison.
QList<TipoFila> tipos(const Documento& doc) {
    QList<TipoFila> out;
    for (const FilaDocumento& f : doc.rows)
        out << f.kind;
    return out;
}

} // namespace

// QtTest runs the private slots as tests, except for the hooks init and cleanupTestCase and the
// slots ending in _data, which fill the table that their namesake reads with QFETCH, one run per
// row. Each test builds its own dataset, so none depends on another having run.
class TestInforme : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test function and every data row, so the locale that mascarasSegunLocale
    // installs does not carry over to the next one.
    void init() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }
    void cleanupTestCase() { QLocale::setDefault(QLocale::c()); }

    void textoAlBordeDeSuCaja_data();
    void textoAlBordeDeSuCaja();
    void cifraMasAnchaQueSuCaja();
    void gruposConSumasPorGrupo();
    void gruposAnidadosReempiezanConElExterior();
    void expresionSobreSumas_data();
    void expresionSobreSumas();
    void saltoDePaginaConCabeceraEnCadaPagina();
    void cabeceraDeGrupoEnLaPaginaSiguiente();
    void textoLargoSigueDebajo();
    void primeraPaginaAntesDeLeerloTodo();
    void sinDatosUnaPaginaConCabecera();
    void antesDeImprimirCambiaYOculta();
    void mascarasSegunLocale_data();
    void mascarasSegunLocale();
    void definicionQueNoEncajaConLosDatos_data();
    void definicionQueNoEncajaConLosDatos();
    void pdfLegibleConCabecerasYTotales();
};

// The rows gather texts whose width is not simply the sum of their letters' widths, through
// kerning or ligatures, along with very wide letters, accents and characters beyond Latin-1. An
// estimate of the width that ignored any of this could choose wrongly near the edge.
void TestInforme::textoAlBordeDeSuCaja_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QFont>("fuente");
    QFont normal(QStringLiteral("DejaVu Sans"));
    normal.setPointSizeF(8);
    QFont negrita = normal;
    negrita.setBold(true);
    negrita.setPointSizeF(9);
    QTest::newRow("número de lote") << "L24-000001" << normal;
    QTest::newRow("pares que el kerning junta") << "AVAWAVAT Yo" << negrita;
    QTest::newRow("ligaduras") << "fifl ffi office" << normal;
    QTest::newRow("anchas") << "WWWMMM@@%%" << negrita;
    QTest::newRow("acentos") << "ÁÉÍÓÚ ñÑ çÇ" << normal;
    QTest::newRow("fuera de Latin-1") << "Jamón — 12 €" << normal;
}

// A text a hair wider than its box goes on a second line, and one a hair narrower stays whole, however
// the layout tells it fits before measuring it.
void TestInforme::textoAlBordeDeSuCaja() {
    QFETCH(QString, texto);
    QFETCH(QFont, fuente);
    // The box is set from the measured width itself, so the two checks sit 0.01 % either side of
    // it: for a text of 20 mm, 0.002 mm more or less. "L24-000001" has no space, so there the
    // break has to fall inside the word.
    const double ancho = anchoTexto(texto, fuente);
    QVERIFY(ancho > 0);
    QCOMPARE(partirTexto(texto, fuente, ancho * 1.0001), QStringList{texto});
    QVERIFY(partirTexto(texto, fuente, ancho * 0.9999).size() > 1);
}

// A figure is never broken: one too wide for its column prints smaller, inside it; those that fit keep the
// band's font.
void TestInforme::cifraMasAnchaQueSuCaja() {
    db::MemoryData datos;
    // At 9 points the first figure fits its 30 mm column and the second, with 18 characters, does
    // not. Their sum is a different figure, so the two texts looked for below can only come from
    // the detail rows.
    llenar(datos, {{1, QStringLiteral("L1"), 812.5, 0}, {1, QStringLiteral("L2"), 987654321098.25, 0}});
    const Documento doc = listado().generar(datos);
    QStringList vistas;
    for (const Pagina& p : doc.pages)
        for (const ElementoPagina& e : p.items) {
            const auto* t = std::get_if<TextoPagina>(&e);
            if (!t || t->kind != TextoPagina::Kind::Number || t->text.isEmpty()) continue;
            // The slack of 1e-9 only absorbs floating point rounding. The check covers every
            // figure on the page, totals included, not just the two listed afterwards.
            QVERIFY2(anchoTexto(t->text, t->font) <= t->rect.width() + 1e-9, qPrintable(t->text));
            // Shrinking has a floor: the font may go down to kPuntosMinimos but not below it.
            QVERIFY(t->font.pointSizeF() >= kPuntosMinimos);
            // Notes for each of the two figures whether it kept the 9 points of the band or came
            // out smaller, so that a failure message shows what was actually seen.
            if (t->text == u"812,50" || t->text == u"987.654.321.098,25")
                vistas << QStringLiteral("%1 %2").arg(t->text).arg(t->font.pointSizeF() < 9 ? "menor"
                                                                                            : "igual");
        }
    QVERIFY2(vistas.contains(QStringLiteral("812,50 igual")), qPrintable(vistas.join(u'|')));
    QVERIFY2(vistas.contains(QStringLiteral("987.654.321.098,25 menor")), qPrintable(vistas.join(u'|')));
}

void TestInforme::gruposConSumasPorGrupo() {
    db::MemoryData datos;
    // Article 1 comes back after article 2: that is a new group, with sums of its own.
    llenar(datos, {{1, QStringLiteral("L1"), 10, 4},
                   {1, QStringLiteral("L2"), 20, 2},
                   {2, QStringLiteral("L3"), 5, 5},
                   {1, QStringLiteral("L4"), 1.5, 0}});
    const Documento doc = listado().generar(datos);

    using T = TipoFila;
    // Each change of article closes the old group with its footer before the next heading opens,
    // and the last footer comes before the summary. The page header appears once because
    // everything fits on one page.
    QCOMPARE(tipos(doc), (QList<T>{T::CabeceraPagina, T::CabeceraGrupo, T::Detalle, T::Detalle, T::PieGrupo,
                                   T::CabeceraGrupo, T::Detalle, T::PieGrupo, T::CabeceraGrupo, T::Detalle,
                                   T::PieGrupo, T::Resumen}));
    QCOMPARE(filas(doc, T::CabeceraGrupo),
             (QList<QStringList>{{QStringLiteral("A1")}, {QStringLiteral("A2")}, {QStringLiteral("A1")}}));
    // The footer's lot is the group's last one, although the data has moved on to the next group by then.
    QCOMPARE(filas(doc, T::PieGrupo), (QList<QStringList>{{"Totales...:", "30,00", "6,00", "80,00%", "L2"},
                                                          {"Totales...:", "5,00", "5,00", "0,00%", "L3"},
                                                          {"Totales...:", "1,50", "0,00", "100,00%", "L4"}}));
    // The grand total runs over all the groups: 30 + 5 + 1.5 = 36.5.
    QCOMPARE(filas(doc, T::Resumen), (QList<QStringList>{{"Total general", "36,50"}}));
}

void TestInforme::gruposAnidadosReempiezanConElExterior() {
    db::MemoryData datos;
    // CERRADO stays 0 across the change of article: the inner group must still restart there.
    llenar(datos, {{1, QStringLiteral("L1"), 10, 0, 0},
                   {1, QStringLiteral("L2"), 20, 0, 1},
                   {2, QStringLiteral("L3"), 5, 0, 1}});
    // CERRADO runs 0, 1, 1 over the three records, so between the second and the third only
    // ARTICULO changes. Groups are nested in the order of the list, and the one appended here lies
    // inside the article's. It is given no heading, so it adds only footers to the rows.
    Informe inf = listado();
    Grupo interior;
    interior.campo = QStringLiteral("CERRADO");
    interior.pie.alto = 5;
    interior.pie.elementos = {
        Suma{.rect = {60, 0, 30, 5}, .campo = QStringLiteral("KILOS"), .mascara = QStringLiteral("0.0")}};
    inf.grupos.push_back(interior);
    const Documento doc = inf.generar(datos);

    using T = TipoFila;
    // Inner groups close before outer ones, which is why two footers follow each other at the end
    // of each article.
    QCOMPARE(tipos(doc),
             (QList<T>{T::CabeceraPagina, T::CabeceraGrupo, T::Detalle, T::PieGrupo, T::Detalle, T::PieGrupo,
                       T::PieGrupo, T::CabeceraGrupo, T::Detalle, T::PieGrupo, T::PieGrupo, T::Resumen}));
    // In order: inner 10, inner 20, article total 30, then inner 5. Had the inner group not
    // restarted with the article, the second and third records would share one footer with 25.
    const QList<QStringList> pies = filas(doc, T::PieGrupo);
    QCOMPARE(pies[0], QStringList{"10,0"});
    QCOMPARE(pies[1], QStringList{"20,0"});
    QCOMPARE(pies[2].mid(0, 2), (QStringList{"Totales...:", "30,00"}));
    QCOMPARE(pies[3], QStringList{"5,0"});
}

// porcentaje is what merma prints in the footer and cociente is what a bare division of the same
// sums prints, 50 / 400 = 0.125 rounded to "0,13" in the first row. An empty string expects a
// blank cell.
void TestInforme::expresionSobreSumas_data() {
    QTest::addColumn<QList<double>>("kilos");
    QTest::addColumn<QList<double>>("vendido");
    QTest::addColumn<QString>("porcentaje");
    QTest::addColumn<QString>("cociente");
    // 100 - 50 * 100 / 400, not the mean of the lines' 50 % and 100 %.
    QTest::newRow("de las sumas, no media de líneas")
        << QList<double>{100, 300} << QList<double>{50, 0} << "87,50%"
        << "0,13";
    QTest::newRow("una línea") << QList<double>{100} << QList<double>{96} << "4,00%"
                               << "0,96";
    // The bare quotient is 0 / 0 here, which is nan, and 5 / 0 in the next row, which is infinite.
    // Both must end up blank.
    QTest::newRow("suma cero") << QList<double>{0, 0} << QList<double>{0, 0} << ""
                               << "";
    QTest::newRow("divisor cero") << QList<double>{0} << QList<double>{5} << ""
                                  << "";
    // The lines have kilos but their sum is 100 - 100 = 0, so checking the lines one by one for
    // zero would not be enough.
    QTest::newRow("se anulan") << QList<double>{100, -100} << QList<double>{5, 0} << ""
                               << "";
}

void TestInforme::expresionSobreSumas() {
    QFETCH(QList<double>, kilos);
    QFETCH(QList<double>, vendido);
    QFETCH(QString, porcentaje);
    QFETCH(QString, cociente);
    std::vector<Lote> lotes;
    // All the lots belong to article 7, so there is a single group and a single footer to read.
    for (qsizetype i = 0; i < kilos.size(); ++i)
        lotes.push_back({7, QStringLiteral("L%1").arg(i), kilos[i], vendido[i]});
    db::MemoryData datos;
    llenar(datos, lotes);
    Informe inf = listado();
    // A careless expression that divides by a zero sum must not print inf or nan.
    inf.grupos[0].pie.elementos.push_back(Expresion{
        .rect = {170, 0, 20, 6},
        .campos = {QStringLiteral("KILOS"), QStringLiteral("VENDIDO")},
        .valor = [](const Sumas& s) { return s(QStringLiteral("vendido")) / s(QStringLiteral("kilos")); },
        .mascara = QStringLiteral("0.00")});
    const Documento doc = inf.generar(datos);

    const QList<QStringList> pies = filas(doc, TipoFila::PieGrupo);
    QCOMPARE(pies.size(), 1);
    QCOMPARE(pies[0].size(), 6); // an empty result still keeps its cell
    QCOMPARE(pies[0][3], porcentaje);
    QCOMPARE(pies[0][5], cociente);
}

void TestInforme::saltoDePaginaConCabeceraEnCadaPagina() {
    std::vector<Lote> lotes;
    // Four lots per article make 50 groups of 6 + 4 * 5 + 6 = 32 mm, 1600 mm in all against the
    // 253 mm left on each page, so the report breaks many times and at different points of a
    // group.
    for (int i = 0; i < 200; ++i)
        lotes.push_back({i / 4, QStringLiteral("L%1").arg(i), 1, 0});
    const QByteArray logo = logoPng();
    db::MemoryData datos;
    llenar(datos, lotes, logo);
    // The callback has to be called exactly once per page, in order and with indices from 0, as
    // the sequence built by iota states.
    std::vector<int> avisadas;
    const Documento doc = listado().generar(datos, [&](const Documento&, int p) { avisadas.push_back(p); });

    const int paginas = int(doc.pages.size());
    QVERIFY(paginas >= 4);
    std::vector<int> esperadas(static_cast<size_t>(paginas));
    std::iota(esperadas.begin(), esperadas.end(), 0);
    QCOMPARE(avisadas, esperadas);

    QStringList lotesImpresos;
    for (int p = 0; p < paginas; ++p) {
        const Pagina& pagina = doc.pages[size_t(p)];
        std::vector<int> filasPagina;
        int imagenes = 0;
        for (const auto& item : pagina.items) {
            // Reduces any kind of page item to its row and the rectangle it occupies, so that one
            // check of the margins serves them all.
            const auto visto = std::visit(
                [](const auto& x) {
                    // A line has end points instead of a rect, so the choice must be made at
                    // compile time: with a plain if, the branch reading x.rect would not compile
                    // for LineaPagina. normalized keeps top above bottom whichever way the line
                    // was drawn.
                    if constexpr (std::is_same_v<std::decay_t<decltype(x)>, LineaPagina>)
                        return std::pair(x.row, QRectF(x.line.p1(), x.line.p2()).normalized());
                    else
                        return std::pair(x.row, x.rect);
                },
                item);
            const QRectF rect = visto.second;
            // The printable height runs from 10 to 287 mm, that is 277 mm, of which the page
            // header takes 24.
            QVERIFY2(rect.top() >= 10 - 1e-9 && rect.bottom() <= 287 + 1e-9,
                     qPrintable(QStringLiteral("página %1: %2 mm").arg(p + 1).arg(rect.bottom())));
            QCOMPARE(doc.rows[size_t(visto.first)].page, p);
            // Collects the page's rows once each. This relies on the items of a row being next to
            // each other: a row split in two would be listed twice, and its lot counted twice
            // below.
            if (filasPagina.empty() || filasPagina.back() != visto.first) filasPagina.push_back(visto.first);
            if (const auto* img = std::get_if<ImagenPagina>(&item)) {
                ++imagenes;
                QCOMPARE(img->image.size(), QSize(40, 20));
            }
        }
        // The logo belongs to the page header only, so every page carries exactly one however many
        // records it shows.
        QCOMPARE(imagenes, 1);
        QCOMPARE(doc.rows[size_t(filasPagina.front())].kind, TipoFila::CabeceraPagina);
        QStringList cabecera;
        for (const TextoPagina* t : textosDeFila(doc, filasPagina.front()))
            cabecera << t->text;
        // The total must be right on every page, the first included, although it is known only
        // once the last page has been laid out.
        QCOMPARE(cabecera.mid(0, 7), (QStringList{"LISTADO DE PRUEBA", "Fecha", "06/05/2024 07:08", "Página",
                                                  QString::number(p + 1), "de", QString::number(paginas)}));
        // A group heading never closes a page: it goes over with its first lot.
        QVERIFY(doc.rows[size_t(filasPagina.back())].kind != TipoFila::CabeceraGrupo);
        // The page header is the first row of a page and does not appear again further down.
        for (int f : filasPagina) {
            QVERIFY(f == filasPagina.front() || doc.rows[size_t(f)].kind != TipoFila::CabeceraPagina);
            if (doc.rows[size_t(f)].kind == TipoFila::Detalle) lotesImpresos << textosDeFila(doc, f)[1]->text;
        }
    }
    // Comparing the whole sequence shows that no lot is lost, repeated or moved at a page break.
    QStringList todos;
    for (int i = 0; i < 200; ++i)
        todos << QStringLiteral("L%1").arg(i);
    QCOMPARE(lotesImpresos, todos);
}

// A group going on to a new page prints its header again there, as its own hook makes it ("(sigue)"), also
// when only its footer is left for that page (by then the current record is the next group's first: the
// header keeps the texts of its group). A group that starts on the new page prints its header once.
void TestInforme::cabeceraDeGrupoEnLaPaginaSiguiente() {
    // 24 mm of page header leave 253 mm: 6 of header and 49 lots of 5 fit, the 6 of footer do not.
    std::vector<Lote> lotes;
    // The heading and these lots take 6 + 49 * 5 = 251 mm. The footer would reach 257, past the
    // 253 available, so it alone goes over to page 2.
    for (int i = 0; i < 49; ++i)
        lotes.push_back({0, QStringLiteral("L%1").arg(i), 1, 0});
    for (int i = 0; i < 3; ++i)
        lotes.push_back({1, QStringLiteral("M%1").arg(i), 1, 0});
    db::MemoryData datos;
    llenar(datos, lotes);
    Informe inf = listado();
    inf.resumen = {};
    inf.grupos[0].repetirCabecera = true;
    // The heading is redefined with a named element, because the hook below can only reach a text
    // by its name.
    inf.grupos[0].cabecera.elementos = {TextoDato{.rect = {0, 0, 40, 6},
                                                  .campo = QStringLiteral("CODIGO"),
                                                  .estilo = {fuente(9, true)},
                                                  .nombre = QStringLiteral("codigo")}};
    // continuacion tells a repeated heading from a first one. The hook adds to the text the band
    // already holds, which must still be "A0" even though the data has moved on to article 1.
    inf.grupos[0].cabecera.antesDeImprimir = [](BandaImpresa& b) {
        if (b.continuacion())
            b.cambiarTexto(QStringLiteral("codigo"),
                           b.texto(QStringLiteral("codigo")) + QStringLiteral(" (sigue)"));
    };
    const Documento doc = inf.generar(datos);
    QCOMPARE(doc.pages.size(), size_t(2));
    // The texts of page 2 under its page header, row by row.
    QStringList filas;
    // No row has the number -1, so the first text always opens a new entry and last() is not
    // called on an empty list.
    int fila = -1;
    for (const auto& item : doc.pages[1].items) {
        const auto* t = std::get_if<TextoPagina>(&item);
        if (!t || doc.rows[size_t(t->row)].kind == TipoFila::CabeceraPagina) continue;
        if (t->row != fila) filas << QString();
        fila = t->row;
        filas.last() += (filas.last().isEmpty() ? QString() : QStringLiteral("|")) + t->text;
    }
    // The repeated heading comes before the leftover footer, whose lot is the old group's L48. The
    // next group starts on this page, so its heading appears without "(sigue)".
    QCOMPARE(filas.mid(0, 3),
             (QStringList{QStringLiteral("A0 (sigue)"), QStringLiteral("Totales...:|49,00|0,00|100,00%|L48"),
                          QStringLiteral("A1")}));
}

// A text too long for its box goes on under itself, line after line: the band grows by what it needs, the
// next band starts under it, the first line carries the whole text for the exports, and a band that no
// longer fits at the foot of a page moves whole to the next one. Nothing is cut.
void TestInforme::textoLargoSigueDebajo() {
    const QString nota = QStringLiteral("Supermercados Guadalquivir Distribución Alimentaria del Sur S.A.");
    std::vector<Lote> lotes;
    // Under a 10 mm header 267 mm remain. The 50 records before the second note take 250 mm plus
    // what the first note adds, which leaves the second one close to the foot of page 1.
    for (int i = 0; i < 60; ++i)
        lotes.push_back({0, QStringLiteral("L%1").arg(i), 1, 0, 0, QDate(2024, 3, 5),
                         i == 5 || i == 50 ? nota : QString()});
    db::MemoryData datos;
    llenar(datos, lotes);
    // A bare definition without groups leaves only the page header and the details, so the note's
    // column can be told by its left edge alone.
    Informe inf;
    inf.cabeceraPagina.alto = 10;
    inf.cabeceraPagina.elementos = {Etiqueta{.rect = {0, 0, 190, 8}, .texto = QStringLiteral("Notas")}};
    inf.detalle.alto = 5;
    inf.detalle.elementos = {
        TextoDato{.rect = {0, 0, 20, 5}, .campo = QStringLiteral("NUMEROLOTE")},
        TextoDato{.rect = {20, 0, 40, 5}, .campo = QStringLiteral("NOTA"), .estilo = {fuente(9)}}};
    const Documento doc = inf.generar(datos);

    // The notes are found by their left edge at 30 mm, the 10 mm margin plus the box's own 20. The
    // pointers kept here point into doc.
    std::vector<const TextoPagina*> lineas;
    QStringList seguidas;
    for (const Pagina& p : doc.pages)
        for (const auto& item : p.items)
            if (const auto* t = std::get_if<TextoPagina>(&item); t && t->rect.left() == 30) {
                QVERIFY2(!t->text.contains(QStringLiteral("…")), qPrintable(t->text));
                // Continuation lines are joined with a space to the last note opened, which
                // rebuilds the original only if the text was broken at its spaces. A first line
                // has to come before them, or there would be nothing to add to.
                if (t->lineaSeguida)
                    seguidas.last() += u' ' + t->text;
                else if (!t->text.isEmpty()) {
                    seguidas << t->text;
                    lineas.push_back(t);
                    QCOMPARE(t->textoCompleto, nota);
                }
            }
    // Both notes printed whole over more than one line, in their own rows; the second would have run off
    // the foot of page 1 (its first line fitted there) and moved whole to page 2.
    QCOMPARE(seguidas, (QStringList{nota, nota}));
    QCOMPARE(doc.rows[size_t(lineas[0]->row)].page, 0);
    QCOMPARE(doc.rows[size_t(lineas[1]->row)].page, 1);
    for (const Pagina& p : doc.pages) {
        // No band runs off a page, and the band after a note starts under its last line.
        std::vector<std::pair<int, QRectF>> filas;
        for (const auto& item : p.items)
            if (const auto* t = std::get_if<TextoPagina>(&item)) {
                QVERIFY2(t->rect.bottom() <= 287 + 1e-9, qPrintable(t->text));
                filas.emplace_back(t->row, t->rect);
            }
        // Compares neighbouring texts only where the row changes. The text before the change is
        // the last one of its row, which for a note is its lowest line.
        for (size_t k = 1; k < filas.size(); ++k)
            if (filas[k].first != filas[k - 1].first)
                QVERIFY2(filas[k].second.top() >= filas[k - 1].second.bottom() - 1e-9,
                         qPrintable(QStringLiteral("fila %1").arg(filas[k].first)));
    }
}

// Lays the report out one page at a time, as a preview would need, and checks that the first page
// is complete while most of the 500 records are still unread.
void TestInforme::primeraPaginaAntesDeLeerloTodo() {
    std::vector<Lote> lotes;
    for (int i = 0; i < 500; ++i)
        lotes.push_back({i / 10, QStringLiteral("L%1").arg(i), 1, 0});
    db::MemoryData datos;
    llenar(datos, lotes);
    const Informe inf = listado();
    Maquetacion m(inf, datos);
    QVERIFY(m.siguientePagina());
    QCOMPARE(m.paginasTerminadas(), 1);
    QVERIFY(!m.terminada());
    // A page holds at most 50 lots of 5 mm, so fewer than 100 records read leaves room for some
    // reading ahead but not for a pass over all the data.
    QVERIFY(datos.recNo() < 100);
    QVERIFY(!m.documento().pages.front().items.empty());
    // Each call finishes one page and returns false when there are no more. The last check of the
    // test asks that further calls go on returning false.
    while (m.siguientePagina()) {
    }
    QVERIFY(m.terminada());
    QCOMPARE(m.paginasTerminadas(), int(m.documento().pages.size()));
    QVERIFY(!m.siguientePagina());
}

void TestInforme::sinDatosUnaPaginaConCabecera() {
    db::MemoryData datos;
    llenar(datos, {});
    const Documento doc = listado().generar(datos);

    QCOMPARE(doc.pages.size(), size_t(1));
    // Without records no group opens, so there are no headings or footers, yet the page header and
    // the summary are still printed.
    QCOMPARE(tipos(doc), (QList<TipoFila>{TipoFila::CabeceraPagina, TipoFila::Resumen}));
    const QStringList cabecera = filas(doc, TipoFila::CabeceraPagina).front();
    QCOMPARE(cabecera.mid(0, 7),
             (QStringList{"LISTADO DE PRUEBA", "Fecha", "06/05/2024 07:08", "Página", "1", "de", "1"}));
    // The sum of no records prints as zero and not as a blank, unlike an expression without a
    // value.
    QCOMPARE(filas(doc, TipoFila::Resumen).front(), (QStringList{"Total general", "0,00"}));
    // No record, no logo: nothing is drawn for it.
    for (const auto& item : doc.pages.front().items)
        QVERIFY(!std::holds_alternative<ImagenPagina>(item));
}

void TestInforme::antesDeImprimirCambiaYOculta() {
    db::MemoryData datos;
    // The first lot has CERRADO at 1, the second is to be skipped, and the third has a null date
    // and the note that makes the hook hide its lot.
    llenar(datos, {{1, QStringLiteral("L1"), 10, 0, 1},
                   {1, QStringLiteral("OMITIR"), 20, 0, 0},
                   {1, QStringLiteral("L3"), 5, 0, 0, QVariant(), QStringLiteral("ocultar")}});
    Informe inf = listado();
    // The hook runs once per detail while the dataset stands on the record being printed, so it
    // can consult a field such as NOTA that no element shows.
    inf.detalle.antesDeImprimir = [&datos](BandaImpresa& banda) {
        // Pages are numbered from 1 here, while the page callback and doc.rows count from 0. A
        // failed comparison returns only from the hook: the test is marked as failed but the
        // layout goes on.
        QCOMPARE(banda.pagina(), 1);
        banda.cambiarTexto(QStringLiteral("cerrado"),
                           banda.texto(QStringLiteral("cerrado")) == QLatin1String("1")
                               ? QStringLiteral("Si")
                               : QStringLiteral("No"));
        if (datos.fieldByName(QStringLiteral("NOTA")).asString() == QLatin1String("ocultar"))
            banda.ocultar(QStringLiteral("lote"));
        if (banda.texto(QStringLiteral("lote")) == QLatin1String("OMITIR")) banda.omitir();
    };
    const Documento doc = inf.generar(datos);

    // The skipped record is not printed, but its kilos still count in the totals.
    QCOMPARE(filas(doc, TipoFila::Detalle),
             (QList<QStringList>{{"05/03/2024", "L1", "10,00", "0,00", "Si"}, {"", "5,00", "0,00", "No"}}));
    // 10 + 20 + 5, the skipped record's 20 included.
    QCOMPARE(filas(doc, TipoFila::PieGrupo).front().mid(0, 2), (QStringList{"Totales...:", "35,00"}));
    int fila = 0;
    while (doc.rows[size_t(fila)].kind != TipoFila::Detalle)
        ++fila;
    const auto textos = textosDeFila(doc, fila);
    QCOMPARE(textos[0]->kind, TextoPagina::Kind::Date);
    QCOMPARE(textos[2]->kind, TextoPagina::Kind::Number);
    QCOMPARE(textos[4]->kind, TextoPagina::Kind::Text); // "Si" is no longer the number it replaced
}

// The masks are always written with a comma for thousands and a point for decimals, and the locale
// decides which signs are printed. The percent sign is only appended: a value of 4 prints as 4,00%
// and is not multiplied by 100. The fifth detail text is the running sum after the last record,
// 1234.5 + 1234.75.
void TestInforme::mascarasSegunLocale_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QStringList>("detalle");
    QTest::addColumn<QString>("suma");
    QTest::newRow("es_ES") << QLocale(QLocale::Spanish, QLocale::Spain)
                           << QStringList{"05/03/2024", "1.234,50", "4,00%", "1.234,5", "2.469,25"}
                           << "2.469,25";
    QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates)
                           << QStringList{"05/03/2024", "1,234.50", "4.00%", "1,234.5", "2,469.25"}
                           << "2,469.25";
}

void TestInforme::mascarasSegunLocale() {
    QFETCH(QLocale, locale);
    QFETCH(QStringList, detalle);
    QFETCH(QString, suma);
    // Replaces the locale set by init, and must come before generating, since the figures are
    // formatted with the default one.
    QLocale::setDefault(locale);
    db::MemoryData datos;
    llenar(datos, {{1, QStringLiteral("L1"), 1234.5, 4}, {1, QStringLiteral("L2"), 1234.75, 0}});
    // Without a mask of its own the element shows the field as the screens do.
    datos.fieldByName(QStringLiteral("KILOS")).displayFormat = QStringLiteral("#,##0.0");
    Informe inf;
    inf.detalle.alto = 5;
    inf.detalle.elementos = {
        TextoDato{
            .rect = {0, 0, 20, 5}, .campo = QStringLiteral("FECHA"), .mascara = QStringLiteral("dd/mm/yyyy")},
        TextoDato{
            .rect = {20, 0, 20, 5}, .campo = QStringLiteral("KILOS"), .mascara = QStringLiteral("#,##0.00")},
        TextoDato{.rect = {40, 0, 20, 5},
                  .campo = QStringLiteral("VENDIDO"),
                  .mascara = QStringLiteral("#,##0.00%")},
        TextoDato{.rect = {60, 0, 20, 5}, .campo = QStringLiteral("KILOS")},
        Suma{.rect = {80, 0, 20, 5}, .campo = QStringLiteral("KILOS"), .mascara = QStringLiteral("#,##0.00")},
    };
    inf.resumen.alto = 5;
    inf.resumen.elementos = {Suma{
        .rect = {20, 0, 20, 5}, .campo = QStringLiteral("KILOS"), .mascara = QStringLiteral("#,##0.00")}};
    const Documento doc = inf.generar(datos);

    // In the detail a sum runs over the records so far.
    QCOMPARE(filas(doc, TipoFila::Detalle).front().mid(0, 4), detalle.mid(0, 4));
    QCOMPARE(filas(doc, TipoFila::Detalle).back()[4], detalle[4]);
    QCOMPARE(filas(doc, TipoFila::Resumen), (QList<QStringList>{{suma}}));
}

// caso selects how the definition is spoiled, and nombrado is the name the error message must
// mention so that whoever wrote the report can find the mistake.
void TestInforme::definicionQueNoEncajaConLosDatos_data() {
    QTest::addColumn<int>("caso");
    QTest::addColumn<QString>("nombrado");
    QTest::newRow("campo que no existe") << 0 << "NOEXISTE";
    QTest::newRow("suma de un texto") << 1 << "CODIGO";
    QTest::newRow("expresión con un campo sin declarar") << 2 << "CERRADO";
    QTest::newRow("elemento mal escrito en el evento") << 3 << "cerado";
}

void TestInforme::definicionQueNoEncajaConLosDatos() {
    QFETCH(int, caso);
    QFETCH(QString, nombrado);
    db::MemoryData datos;
    llenar(datos, {{1, QStringLiteral("L1"), 10, 0}});
    Informe inf = listado();
    // Each case adds a single mistake to a definition that otherwise works, so the exception can
    // only come from that mistake.
    switch (caso) {
    case 0:
        inf.detalle.elementos.push_back(TextoDato{.rect = {}, .campo = nombrado});
        break;
    case 1:
        inf.resumen.elementos.push_back(Suma{.rect = {}, .campo = nombrado});
        break;
    case 2:
        // CERRADO does exist in the data, but it is not among the expression's campos. Asking for
        // its sum must be rejected rather than answered with some value.
        inf.resumen.elementos.push_back(
            Expresion{.rect = {}, .campos = {QStringLiteral("KILOS")}, .valor = [](const Sumas& s) {
                          return s(QStringLiteral("KILOS")) + s(QStringLiteral("CERRADO"));
                      }});
        break;
    case 3:
        // The element is called "cerrado", so the misspelt name matches nothing. This mistake can
        // only show when the hook runs, not when the definition is read.
        inf.detalle.antesDeImprimir = [](BandaImpresa& b) { b.cambiarTexto(QStringLiteral("cerado"), "Si"); };
        break;
    }
    // Only generar is inside the try, so building the wrong definition must not throw by itself.
    // An exception of another type is not caught here and does not pass the test.
    try {
        inf.generar(datos);
        QFAIL("the report was laid out");
    } catch (const std::invalid_argument& e) {
        QVERIFY2(QString::fromStdString(e.what()).contains(nombrado), e.what());
    }
}

// The PDF of a whole laid-out document, and the same report written page by page as it is laid out (the
// page count it prints counted in a first pass): the same pages with the same text.
void TestInforme::pdfLegibleConCabecerasYTotales() {
    std::vector<Lote> lotes;
    // Lots are named by article and position, from L1-0 to L6-19, so each footer can be recognised
    // by its group's last lot.
    for (int a = 1; a <= 6; ++a)
        for (int i = 0; i < 20; ++i)
            lotes.push_back({a, QStringLiteral("L%1-%2").arg(a).arg(i), a * 100 + 0.5, 0});
    db::MemoryData datos;
    llenar(datos, lotes, logoPng());
    const Documento doc = listado().generar(datos);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("listado.pdf"));
    const QString porPaginas = dir.filePath(QStringLiteral("por-paginas.pdf"));
    // Two ways to the same report: the first writes a document already laid out, the second starts
    // again from the dataset and lays it out while writing.
    escribirPDF(doc, pdf);
    listado().escribirPDF(datos, porPaginas);

    // Extracts the text with pdftotext, one string per page. It returns an empty list if the
    // program cannot start, takes more than 30 seconds or fails, and the caller turns that into a
    // clear message.
    auto leer = [](const QString& fichero) {
        QProcess lector;
        lector.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), fichero, QStringLiteral("-")});
        if (!lector.waitForFinished(30000) || lector.exitCode() != 0) return QStringList();
        // pdftotext ends each page with a form feed, the last one too, so splitting leaves an
        // empty piece at the end. It is dropped so that the number of pieces equals the number of
        // pages.
        QStringList paginas = QString::fromUtf8(lector.readAllStandardOutput()).split(QLatin1Char('\f'));
        if (paginas.back().trimmed().isEmpty()) paginas.removeLast();
        return paginas;
    };
    const QStringList paginas = leer(pdf);
    QVERIFY2(!paginas.isEmpty(), "pdftotext (poppler-utils) did not read the file");
    QCOMPARE(paginas.size(), qsizetype(doc.pages.size()));
    QCOMPARE(leer(porPaginas), paginas);
    for (qsizetype p = 0; p < paginas.size(); ++p) {
        QVERIFY(paginas[p].contains(QStringLiteral("LISTADO DE PRUEBA")));
        // The spacing between words depends on the extracted layout, hence \s+. The closing \b
        // keeps a total such as 3 from matching the start of 30.
        const QRegularExpression numero(
            QStringLiteral("Página\\s+%1\\s+de\\s+%2\\b").arg(p + 1).arg(paginas.size()));
        QVERIFY2(paginas[p].contains(numero), qPrintable(paginas[p].left(600)));
    }
    const QString texto = paginas.join(QLatin1Char('\n'));
    // 20 lots of a * 100 + 0.5 kilos in every article a; none sold, so all of it is waste.
    const QStringList totales{"2.010,00", "4.010,00", "6.010,00", "8.010,00", "10.010,00", "12.010,00"};
    for (int a = 1; a <= 6; ++a) {
        const QString& total = totales[a - 1];
        // The total is escaped because its thousands point would otherwise match any character.
        // The closing lot, number 19 of article a, ties the figure to the right group.
        const QRegularExpression linea(QStringLiteral("Totales\\.\\.\\.:\\s+%1\\s+0,00\\s+100,00%\\s+L%2-19")
                                           .arg(QRegularExpression::escape(total))
                                           .arg(a));
        QVERIFY2(texto.contains(linea), qPrintable(total));
    }
    // 2000 * (1 + 2 + 3 + 4 + 5 + 6) + 6 * 10 = 42060.
    QVERIFY(texto.contains(QRegularExpression(QStringLiteral("Total general\\s+42\\.060,00"))));
}

// Supplies main with the application object that Qt needs to measure fonts. The moc output is
// included after it because the Q_OBJECT class is declared in a .cpp and not in a header.
QTEST_MAIN(TestInforme)
#include "tst_informe.moc"

// The report preview window on real widgets, fed with small listings built here.
#include "ModalDriver.h"
#include "Teclado.h"
#include "UiTestMain.h"
#include "report/FormatoQRP.h"
#include "report/FormatoQRX.h"
#include "report/MiniaturasPaginas.h"
#include "report/VistaPaginas.h"
#include "report/VistaPrevia.h"
#include "ui/Notices.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

using namespace report;

namespace {

// Builds one text item in millimetres. The font family is fixed, so runs differ only in the size
// passed in; a caller wanting bold sets it on the result, as the title in listado() does.
TextoPagina texto(QRectF mm, const QString& t, double puntos = 10,
                  Qt::Alignment alineacion = Qt::AlignLeft | Qt::AlignVCenter) {
    TextoPagina r;
    r.rect = mm;
    r.text = t;
    r.font = QFont(QStringLiteral("DejaVu Sans"));
    r.font.setPointSizeF(puntos);
    r.alignment = alineacion;
    return r;
}

// Where a page's article column lies: rows of 7 mm from 34 mm down.
QRectF celdaArticulo(int fila) {
    // Row 2, for instance, starts at 34 + 14 = 48 mm. marcasSobreLosAciertos() uses the same
    // rectangle to find the cell's pixels, so the layout and that test cannot drift apart.
    return {40, 34.0 + 7 * fila, 110, 6};
}

// A listing of lots: title, header band, one row per article and "Página n de m" at the foot.
Documento listado(int paginas, const std::vector<QStringList>& articulos = {}, QSizeF tamano = {210, 297}) {
    // With 0 pages the result carries just the title and the paper size, which is what the tests
    // that add pages one at a time pass as the format. A page has 5 heading items, 3 per article
    // and the foot: 12 with the two default articles. Tests index items by these counts, so adding
    // an item here shifts them.
    Documento d;
    d.title = QStringLiteral("Listado de lotes");
    d.pageSize = tamano;
    for (int p = 0; p < paginas; ++p) {
        Pagina pg;
        const double ancho = tamano.width() - 20;
        TextoPagina titulo = texto({10, 10, ancho, 10}, QStringLiteral("Listado de lotes"), 16);
        titulo.font.setBold(true);
        pg.items.push_back(titulo);
        pg.items.push_back(RectanguloPagina{{10, 24, ancho, 7}, QColor(220, 225, 235)});
        pg.items.push_back(texto({12, 24, 26, 7}, QStringLiteral("Lote")));
        // Ten millimetres above the first article row is 24 mm, the top of the header band, so the
        // heading lines up with both the band and its column.
        pg.items.push_back(texto(celdaArticulo(0).translated(0, -10), QStringLiteral("Artículo")));
        pg.items.push_back(LineaPagina{{10, 31, 10 + ancho, 31}, 0.3});
        // A page past the end of the list gets the two default articles. Passing one list for a
        // three-page listing therefore changes the first page alone.
        const QStringList filas = size_t(p) < articulos.size() ? articulos[size_t(p)]
                                                               : QStringList{QStringLiteral("Paleta curada"),
                                                                             QStringLiteral("Chorizo")};
        for (int f = 0; f < filas.size(); ++f) {
            pg.items.push_back(
                texto({12, 34.0 + 7 * f, 26, 6}, QStringLiteral("L-%1-%2").arg(p + 1).arg(f + 1)));
            pg.items.push_back(texto(celdaArticulo(f), filas[f]));
            pg.items.push_back(texto({150, 34.0 + 7 * f, 40, 6}, QStringLiteral("12,50"), 10,
                                     Qt::AlignRight | Qt::AlignVCenter));
        }
        // The foot has to stay the last item of the page: paginasGuardadasTalCual() finds it by
        // counting from the end. Its height follows the paper, 280 mm down on a 297 mm page and
        // 193 mm on a 210 mm one.
        pg.items.push_back(texto({10, tamano.height() - 17, ancho, 6},
                                 QStringLiteral("Página %1 de %2").arg(p + 1).arg(paginas), 9,
                                 Qt::AlignCenter));
        d.pages.push_back(std::move(pg));
    }
    return d;
}

// The window at a size where the whole toolbar fits, active, so keys reach it.
void mostrar(VistaPrevia& v, QSize tamano = {1280, 860}) {
    // Clears any maximised or full-screen state first, because such a state would override the
    // size asked for on the next line.
    v.setWindowState(Qt::WindowNoState);
    v.resize(tamano);
    v.show();
    activar(&v);
    QVERIFY(QTest::qWaitForWindowExposed(&v));
}

// Looked up by object name, like the other widgets in these tests, so renaming the object in the
// window gives null here instead of a build error.
VistaPaginas* vistaDe(VistaPrevia& v) {
    return v.findChild<VistaPaginas*>(QStringLiteral("vistaPaginas"));
}

// Gives null when no line edit has that object name.
QLineEdit* campo(VistaPrevia& v, const char* nombre) {
    return v.findChild<QLineEdit*>(QString::fromLatin1(nombre));
}

// Matches the action's text exactly, with any "&" it contains. Gives null when no action has the
// text or when the toolbar shows the action with something other than a tool button.
QToolButton* boton(VistaPrevia& v, const QString& texto) {
    for (QAction* a : v.barraHerramientas()->actions())
        if (a->text() == texto) return qobject_cast<QToolButton*>(v.barraHerramientas()->widgetForAction(a));
    return nullptr;
}

// Typed key by key, accented letters too (keyClicks takes Latin-1 only).
void escribir(QWidget* w, const QString& t) {
    // The key code is the upper-case character's own code, which for Latin-1 letters is Qt's key
    // value: "ó" goes out as the key for Ó. The text sent with it keeps the case as written, and
    // that text is what a field inserts.
    for (const QChar c : t)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
}

// The page texts of a PDF, one string per page.
QStringList textoPdf(const QString& fichero) {
    // Both a timeout and a non-zero exit give a one-entry list with an error mark, so a failed
    // conversion shows up in the comparison as such and not as an empty document.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), fichero, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {QStringLiteral("<pdftotext falló>")};
    QStringList paginas = QString::fromUtf8(p.readAllStandardOutput()).split(u'\f');
    // pdftotext ends every page with a form feed, so splitting leaves an empty piece after the
    // last one. Without removing it a 3-page file would count as 4.
    if (!paginas.isEmpty() && paginas.last().trimmed().isEmpty()) paginas.removeLast();
    return paginas;
}

// The size comes in points, as in "595 x 842". When pdfinfo gives no size line the capture is
// empty, and the caller's comparison fails on that.
QString tamanoPdf(const QString& fichero) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {fichero});
    p.waitForFinished(30000);
    const QString salida = QString::fromUtf8(p.readAllStandardOutput());
    const auto m = QRegularExpression(QStringLiteral("Page size:\\s*([0-9.]+ x [0-9.]+)")).match(salida);
    return m.captured(1);
}

// The "Página n de m" of each page of a PDF's text.
QStringList piesPdf(const QString& fichero) {
    // A page without a foot still adds an entry, so the list keeps one string per page and a
    // missing foot cannot be taken for a missing page.
    QStringList pies;
    for (const QString& pagina : textoPdf(fichero)) {
        const auto m = QRegularExpression(QStringLiteral("Página \\d+ de \\d+")).match(pagina);
        pies << (m.hasMatch() ? m.captured() : QStringLiteral("<sin pie>"));
    }
    return pies;
}

// Every field of every item of a page, exactly (coordinates to the last bit), one line an item.
QStringList describir(const Pagina& pagina) {
    // Seventeen significant digits are enough to tell any two doubles apart, so 297.00000000000006
    // does not come out as 297.
    const auto n = [](double v) { return QString::number(v, 'g', 17); };
    const auto r = [&](const QRectF& q) {
        return QStringList{n(q.x()), n(q.y()), n(q.width()), n(q.height())}.join(u',');
    };
    // The colour model is written next to the ARGB value. A colour made from HSV and given back as
    // RGB would look the same on screen but differ here.
    const auto c = [](const QColor& q) {
        return q.isValid() ? q.name(QColor::HexArgb) + u'/' + QString::number(int(q.spec()))
                           : QStringLiteral("-");
    };
    QStringList out;
    // Each kind of item begins with its own letter, so an item that came back as another kind
    // cannot match. Images are written as their size and a hash of their raw bytes, which keeps
    // the lines short while a changed pixel still alters them.
    for (const ElementoPagina& e : pagina.items) {
        if (const auto* t = std::get_if<TextoPagina>(&e))
            out << QStringLiteral("T %1 [%2] [%3] %4 %5 %6 r%7 k%8 s%9")
                       .arg(r(t->rect), t->text, t->textoCompleto, t->font.toString(), c(t->color))
                       .arg(int(t->alignment))
                       .arg(t->row)
                       .arg(int(t->kind))
                       .arg(t->lineaSeguida);
        else if (const auto* l = std::get_if<LineaPagina>(&e))
            out << QStringLiteral("L %1,%2,%3,%4 %5 %6 r%7")
                       .arg(n(l->line.x1()), n(l->line.y1()), n(l->line.x2()), n(l->line.y2()), n(l->width),
                            c(l->color))
                       .arg(l->row);
        else if (const auto* q = std::get_if<RectanguloPagina>(&e))
            out << QStringLiteral("R %1 %2 r%3").arg(r(q->rect), c(q->fill)).arg(q->row);
        else if (const auto* i = std::get_if<ImagenPagina>(&e))
            out << QStringLiteral("I %1 %2x%3 %4 r%5")
                       .arg(r(i->rect))
                       .arg(i->image.width())
                       .arg(i->image.height())
                       .arg(qHashBits(i->image.constBits(), size_t(i->image.sizeInBytes())))
                       .arg(i->row);
    }
    return out;
}

} // namespace

// Qt Test runs each private slot as a test, once for every row of the slot with the same name plus
// "_data" when there is one. Each test builds its own window, so none depends on what another left
// on show.
class TestVistaPrevia : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the first test, so whatever takes its format from the default locale does
    // not depend on the machine's settings.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }
    // Runs before every test and every data row, so a notice hook changed by one does not carry
    // over to the next.
    void init() { ui::restoreNoticeHooks(); }

    void paginasGuardadasTalCual();
    void navegacionConTeclas_data();
    void navegacionConTeclas();
    void campoDePagina_data();
    void campoDePagina();
    void miniaturasSiguenYEligenLaPagina();
    void miniaturasSeDibujanAlVerse();
    void busqueda_data();
    void busqueda();
    void aciertoEnElTextoOriginal_data();
    void aciertoEnElTextoOriginal();
    void busquedaSinResultado_data();
    void busquedaSinResultado();
    void marcasSobreLosAciertos();
    void zoomConservaLaPagina_data();
    void zoomConservaLaPagina();
    void informeTerminado_data();
    void informeTerminado();
    void paginasQueLleganSeVenEnSeguida();
    void imprimirAPdf_data();
    void imprimirAPdf();
    void guardarPorDefectoComoPdf();
    void guardarConGancho();
    void abrirGuardado_data();
    void abrirGuardado();
    void barraYEstadoAmpliables();
    void cerrar_data();
    void cerrar();
    void captura();
};

// Packs a document into a DocumentoCompacto and checks that reading it back, page by page and
// whole, gives every field unchanged. It then edits texts in a second packed copy and checks that
// nothing else moves.
void TestVistaPrevia::paginasGuardadasTalCual() {
    // A page with an item of every kind and whatever an item can carry; the listing's pages after it share
    // its fonts and colours.
    Documento d = listado(3, {{QStringLiteral("Jamón"), QString()}});
    // The third value of the second row is its continuacion flag, read back further down. The
    // first row leaves it out to cover the default.
    d.rows = {FilaDocumento{TipoFila::CabeceraPagina, 0}, FilaDocumento{TipoFila::Detalle, 0, true}};
    // Page 2 already holds the 12 items of a default listing. The six added below take indices 12
    // to 17, and the edits later on count back from the end, so their order and number matter.
    Pagina& p = d.pages[1];
    TextoPagina cortado =
        texto({-0.0, 1.0 / 3.0, 1e-9, 297.00000000000006}, QStringLiteral("Restaurante Casa Cu…"));
    // A shortened text keeps its whole wording in a second field. Both have to survive, and a
    // later edit of the shown text must leave this one alone.
    cortado.textoCompleto = QStringLiteral("Restaurante Casa Cuesta, S.L.");
    cortado.kind = TextoPagina::Kind::Number;
    // Made from HSV on purpose: describir() compares the colour model too.
    cortado.color = QColor::fromHsv(200, 40, 90);
    cortado.row = 7;
    // Starts as a copy, so two neighbouring items share their rectangle, colour and row while
    // differing in text, kind, font and flag. Sharing stored values between items must not mix up
    // the ones that differ.
    TextoPagina seguida = cortado;
    seguida.textoCompleto.clear();
    seguida.text = QStringLiteral("Cuesta, S.L.");
    seguida.lineaSeguida = true;
    seguida.kind = TextoPagina::Kind::Date;
    seguida.font.setItalic(true);
    p.items.push_back(cortado);
    p.items.push_back(seguida);
    p.items.push_back(LineaPagina{{0.0, -0.0, 190.1, 31.7}, 0.35, QColor(10, 20, 30, 40), 3});
    // An empty rectangle with an invalid colour has to come back as just that, not as black or as
    // a dropped item.
    p.items.push_back(RectanguloPagina{{5, 5, 0, 0}, QColor(), 4});
    QImage logo(7, 3, QImage::Format_ARGB32);
    logo.fill(QColor(200, 10, 10, 128));
    // One pixel unlike the rest, so that an image rebuilt from its size and fill colour alone
    // would give another hash.
    logo.setPixel(1, 1, 0xff00ff00);
    p.items.push_back(ImagenPagina{{1, 2, 3, 4}, logo, 5});
    // A null image has no pixels to store, yet it still counts as an item and keeps its place and
    // row.
    p.items.push_back(ImagenPagina{{1, 2, 3, 4}, QImage(), 6});

    const DocumentoCompacto c(d);
    QCOMPARE(c.numeroPaginas(), 3);
    QCOMPARE(c.formato().title, d.title);
    QCOMPARE(c.formato().pageSize, d.pageSize);
    QCOMPARE(int(c.formato().rows.size()), 2);
    QVERIFY(c.formato().rows[1].continuacion);
    // The format carries the title, paper and rows only; pages are reached through pagina() or
    // completo().
    QVERIFY(c.formato().pages.empty());
    for (int i = 0; i < 3; ++i)
        QCOMPARE(describir(*c.pagina(i)), describir(d.pages[size_t(i)]));
    const Documento entero = c.completo();
    QCOMPARE(int(entero.pages.size()), 3);
    QCOMPARE(describir(entero.pages[1]), describir(p));

    // The page count written at the end goes into its text only, whether the page was read before or not.
    DocumentoCompacto cambiado(d);
    // Page 2 is read before the edits and held, while page 1 of this copy is not read until after
    // its edit. That gives both cases, and the held page must still show the old texts at the end.
    const auto antes = cambiado.pagina(1);
    // Index 11 on page 1: its two articles make 12 items, and the foot is the last.
    const int pie = int(d.pages[0].items.size()) - 1;
    cambiado.cambiarTexto(1, int(p.items.size()) - 6 - 1, QStringLiteral("Página 2 de 9"));
    // Index 12, the shortened text. Its shown text changes, while the whole wording kept beside it
    // stays.
    cambiado.cambiarTexto(1, int(p.items.size()) - 6, QStringLiteral("Otro"));
    // Index 14 is a line, which has no text to change, so the call must leave the page as it was.
    cambiado.cambiarTexto(1, int(p.items.size()) - 4, QStringLiteral("en una línea, nada"));
    cambiado.cambiarTexto(0, pie, QStringLiteral("Página 1 de 9"));
    // Pages run from 0 to 2, so page 3 does not exist and the call must have no effect.
    cambiado.cambiarTexto(3, 0, QStringLiteral("fuera"));
    QStringList esperado = describir(p);
    // The expected page is the original description with two texts replaced: entry 18 - 7 = 11 for
    // the foot and 12 for the shortened text. Comparing the whole list shows that the other
    // sixteen items are untouched.
    esperado[esperado.size() - 7].replace(QStringLiteral("[Página 2 de 3]"),
                                          QStringLiteral("[Página 2 de 9]"));
    esperado[esperado.size() - 6].replace(QStringLiteral("[Restaurante Casa Cu…]"), QStringLiteral("[Otro]"));
    QCOMPARE(describir(*cambiado.pagina(1)), esperado);
    QCOMPARE(describir(*antes), describir(p));
    // The empty brackets are the whole-wording field, which the edit must not fill in.
    QVERIFY(describir(*cambiado.pagina(0)).last().contains(QStringLiteral("[Página 1 de 9] []")));
    QCOMPARE(describir(*cambiado.pagina(2)), describir(d.pages[2]));
}

void TestVistaPrevia::navegacionConTeclas_data() {
    QTest::addColumn<QString>("foco");
    QTest::addColumn<QList<int>>("teclas");
    QTest::addColumn<int>("pagina");
    // The expected pages count from 0, so 4 is the last of five. The rows change where the focus
    // is as well as the keys, since the same key can belong to the pages or to a field.
    const QString vista = QStringLiteral("vistaPaginas");
    QTest::newRow("AvPág") << vista << QList<int>{Qt::Key_PageDown} << 1;
    QTest::newRow("AvPág dos veces y RePág")
        << vista << QList<int>{Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_PageUp} << 1;
    QTest::newRow("Fin") << vista << QList<int>{Qt::Key_End} << 4;
    QTest::newRow("AvPág en la última se queda") << vista << QList<int>{Qt::Key_End, Qt::Key_PageDown} << 4;
    QTest::newRow("Inicio tras Fin") << vista << QList<int>{Qt::Key_End, Qt::Key_Home} << 0;
    QTest::newRow("RePág en la primera se queda") << vista << QList<int>{Qt::Key_PageUp} << 0;
    QTest::newRow("desde las miniaturas") << QStringLiteral("miniaturas") << QList<int>{Qt::Key_End} << 4;
    QTest::newRow("AvPág desde el campo de búsqueda")
        << QStringLiteral("campoBuscar") << QList<int>{Qt::Key_PageDown} << 1;
    // Inicio and Fin belong to the text being typed in a field, not to the pages.
    QTest::newRow("Fin en el campo de búsqueda es del texto")
        << QStringLiteral("campoBuscar") << QList<int>{Qt::Key_End} << 0;
}

void TestVistaPrevia::navegacionConTeclas() {
    QFETCH(QString, foco);
    QFETCH(QList<int>, teclas);
    QFETCH(int, pagina);
    VistaPrevia v;
    v.setDocumento(listado(5));
    mostrar(v);
    // Four letters with the cursor put back at the start, so that End has somewhere to go if the
    // field takes it. setText() alone would leave the cursor at the end already.
    campo(v, "campoBuscar")->setText(QStringLiteral("lote"));
    campo(v, "campoBuscar")->setCursorPosition(0);
    v.findChild<QWidget*>(foco)->setFocus();
    for (int t : teclas)
        tecla(t);
    // The page field, the status text and the current page must agree after every move; the first
    // two count from 1 and the last from 0.
    QCOMPARE(v.paginaActual(), pagina);
    QCOMPARE(campo(v, "campoPagina")->text(), QString::number(pagina + 1));
    QCOMPARE(v.estado(0), QStringLiteral("Página %1 de 5").arg(pagina + 1));
    // The page gone to is in sight, at the top.
    const QRect r = vistaDe(v)->rectanguloPagina(pagina);
    QVERIFY2(r.top() >= 0 && r.top() < vistaDe(v)->viewport()->height() / 4,
             qPrintable(QString::number(r.top())));
    // The cursor after the fourth letter of "lote" shows that the field used the key. That the
    // page did not move would also be true if the key had been lost.
    if (foco == QLatin1String("campoBuscar") && teclas == QList<int>{Qt::Key_End})
        QCOMPARE(campo(v, "campoBuscar")->cursorPosition(), 4);
}

void TestVistaPrevia::campoDePagina_data() {
    QTest::addColumn<QString>("escrito");
    QTest::addColumn<bool>("intro");
    QTest::addColumn<int>("pagina");
    QTest::addColumn<QString>("campo");
    // The window starts at page 2 of 5.
    QTest::newRow("una página") << "4" << true << 3 << "4";
    QTest::newRow("pasada la última va a la última") << "99" << true << 4 << "5";
    QTest::newRow("cero va a la primera") << "0" << true << 0 << "1";
    QTest::newRow("vacío se queda") << "" << true << 1 << "2";
    QTest::newRow("letras no entran") << "abc" << true << 1 << "2";
    // The field refuses the "x" as it is typed, which leaves "3" to go to.
    QTest::newRow("número con letras toma el número") << "3x" << true << 2 << "3";
    QTest::newRow("sin Intro no va y vuelve a mostrar la página") << "4" << false << 1 << "2";
}

void TestVistaPrevia::campoDePagina() {
    QFETCH(QString, escrito);
    QFETCH(bool, intro);
    QFETCH(int, pagina);
    QFETCH(QString, campo);
    VistaPrevia v;
    v.setDocumento(listado(5));
    mostrar(v);
    v.irAPagina(1);
    // The local string named campo hides the helper, so the helper has to be called through the
    // global scope.
    QLineEdit* c = ::campo(v, "campoPagina");
    c->setFocus();
    // With the old number selected, what is typed takes its place; otherwise "4" would be added to
    // the "2" already there.
    c->selectAll();
    QTest::keyClicks(c, escrito);
    // Without Intro the field just loses the focus. The number typed must then be dropped and the
    // page on show written back.
    if (intro)
        tecla(Qt::Key_Return);
    else
        vistaDe(v)->setFocus();
    QCOMPARE(v.paginaActual(), pagina);
    QCOMPARE(c->text(), campo);
}

// Checks the link between thumbnails and pages in both directions: a click on a thumbnail moves
// the pages, and a move of the pages by key or scroll bar moves the mark in the list.
void TestVistaPrevia::miniaturasSiguenYEligenLaPagina() {
    VistaPrevia v;
    v.setDocumento(listado(4));
    mostrar(v);
    auto* lista = v.findChild<MiniaturasPaginas*>(QStringLiteral("miniaturas"));
    QCOMPARE(lista->currentIndex().row(), 0);

    // visualRect() is in viewport coordinates, so the click goes to the viewport and not to the
    // list itself.
    const QRect tercera = lista->visualRect(lista->model()->index(2, 0));
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, tercera.center());
    QCOMPARE(v.paginaActual(), 2);
    QCOMPARE(v.estado(0), QStringLiteral("Página 3 de 4"));

    vistaDe(v)->setFocus();
    tecla(Qt::Key_PageDown);
    QCOMPARE(lista->currentIndex().row(), 3);
    // The mark has to move, not spread: the thumbnail chosen by the click must no longer be
    // selected.
    QCOMPARE(lista->selectionModel()->selectedRows().size(), 1);
    // Scrolling the pages by hand moves the mark too.
    vistaDe(v)->verticalScrollBar()->setValue(0);
    QCOMPARE(v.paginaActual(), 0);
    QCOMPARE(lista->currentIndex().row(), 0);
}

// With 300 pages, drawing every thumbnail at the start would be slow, so they are expected to be
// drawn as they come into view. The count of drawn ones is how the test sees it.
void TestVistaPrevia::miniaturasSeDibujanAlVerse() {
    VistaPrevia v;
    v.setDocumento(listado(300));
    mostrar(v);
    auto* lista = v.findChild<MiniaturasPaginas*>(QStringLiteral("miniaturas"));
    QTRY_VERIFY(lista->miniaturasDibujadas() > 0);
    // The first thumbnail can be ready before the others in view. The wait lets those finish, so
    // that the count taken next is a full viewful and can serve as the measure after the jump.
    QTest::qWait(100);
    const int enVista = lista->miniaturasDibujadas();
    QVERIFY2(enVista < 20, qPrintable(QString::number(enVista)));
    QVERIFY(lista->miniatura(0));
    QVERIFY(!lista->miniatura(299));

    tecla(Qt::Key_End);
    QTRY_VERIFY(lista->miniatura(299));
    // Going to the end may add one more viewful and a few to spare, but not the pages jumped over.
    // With 6 in view at first, fewer than 16 may be drawn in all.
    QVERIFY(lista->miniaturasDibujadas() < 2 * enVista + 4);
}

void TestVistaPrevia::busqueda_data() {
    // The listing searched has "jamón" twice on page 1 and once on page 2, whatever the case. The
    // count therefore runs to 3, and the fourth press goes round to the first hit.
    QTest::addColumn<QString>("consulta");
    QTest::addColumn<int>("desde");
    QTest::addColumn<bool>("atras");
    QTest::addColumn<QStringList>("esperado"); // one "page: n de m" per press of F3 (Mayús+F3)
    QTest::newRow("minúsculas sin acento")
        << "jamon" << 0 << false << QStringList{"1: 1 de 3", "1: 2 de 3", "2: 3 de 3", "1: 1 de 3"};
    QTest::newRow("mayúsculas con acento")
        << "JAMÓN" << 0 << false << QStringList{"1: 1 de 3", "1: 2 de 3", "2: 3 de 3", "1: 1 de 3"};
    // Starting at page 2 the first hit reached is the third of the report: the number counts hits
    // from the start of the report, not from where the search began.
    QTest::newRow("desde la página mostrada")
        << "Jamón" << 1 << false << QStringList{"2: 3 de 3", "1: 1 de 3"};
    QTest::newRow("sin acierto en la mostrada sigue en la próxima")
        << "jamon" << 2 << false << QStringList{"1: 1 de 3"};
    // Going back from page 1 begins with the last hit of that same page, then the one before it,
    // and then goes round to the last of the report.
    QTest::newRow("hacia atrás") << "jamon" << 0 << true
                                 << QStringList{"1: 2 de 3", "1: 1 de 3", "2: 3 de 3"};
    QTest::newRow("ibérico sin acento") << "iberico" << 0 << false << QStringList{"2: 1 de 1"};
    QTest::newRow("año") << "AÑO" << 0 << false << QStringList{"3: 1 de 1"};
    QTest::newRow("trozo de palabra") << "chich" << 0 << false << QStringList{"3: 1 de 1"};
}

// The rows matter as well as the words. On page 1 the hits are in rows 0 and 2 with a row without
// one between them, which marcasSobreLosAciertos() checks by position.
Documento paraBuscar() {
    return listado(
        3, {{QStringLiteral("Jamón serrano"), QStringLiteral("Lomo embuchado"), QStringLiteral("jamón york")},
            {QStringLiteral("JAMÓN IBÉRICO"), QStringLiteral("Paleta")},
            {QStringLiteral("Salchichón"), QStringLiteral("Año 2022")}});
}

void TestVistaPrevia::busqueda() {
    QFETCH(QString, consulta);
    QFETCH(int, desde);
    QFETCH(bool, atras);
    QFETCH(QStringList, esperado);
    VistaPrevia v;
    v.setDocumento(paraBuscar());
    mostrar(v);
    v.irAPagina(desde);
    // Ctrl+F must put the focus in the search field, because the query is then typed into whatever
    // widget has it.
    tecla(Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(enfocado(), QStringLiteral("campoBuscar"));
    escribir(QApplication::focusWidget(), consulta);
    auto* cuenta = v.findChild<QLabel*>(QStringLiteral("cuentaAciertos"));
    QStringList visto;
    // The presses run inside the box collector, so that a notice would be recorded. Going round
    // past the last hit must not raise one.
    const QStringList cajas = contestandoCajas([&] {
        for (int i = 0; i < esperado.size(); ++i) {
            tecla(Qt::Key_F3, atras ? Qt::ShiftModifier : Qt::NoModifier);
            visto << QStringLiteral("%1: %2").arg(v.paginaActual() + 1).arg(cuenta->text());
        }
    });
    QCOMPARE(visto, esperado);
    QVERIFY(cajas.isEmpty());
}

void TestVistaPrevia::aciertoEnElTextoOriginal_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("consulta");
    QTest::addColumn<QList<int>>("aciertos"); // start and length of each, in the text as written
    QTest::newRow("acentos y mayúsculas") << "Año de JAMÓN"
                                          << "jamon" << QList<int>{7, 5};
    QTest::newRow("dos en un texto") << "jamón y jamón"
                                     << "JAMON" << QList<int>{0, 5, 8, 5};
    // The accent is a character of its own here, so the hit covers 6 characters of the page's text
    // for a query of 5. The mark must take in the accent too.
    QTest::newRow("acento escrito aparte")
        << QString::fromUtf8("Jamo\xcc\x81n") << "jamón" << QList<int>{0, 6};
    // The opposite case: "fi" is a single character in the page, so a query of 6 letters matches
    // 5.
    QTest::newRow("ligadura") << QString::fromUtf8("\xef\xac\x81lete") << "filete" << QList<int>{0, 5};
    QTest::newRow("eñe escrita aparte") << QString::fromUtf8("an\xcc\x83o") << "año" << QList<int>{0, 4};
    // The first symbol takes two UTF-16 units and the space one, so the word starts at 3.
    // Positions count units, as QString does.
    QTest::newRow("fuera del plano básico")
        << QString::fromUtf8("\xf0\x9f\x90\x96 jamón") << "jamon" << QList<int>{3, 5};
}

// Searches without a window, to check the positions themselves. Folding case and accents can
// change a text's length, so hits must be brought back to positions in the text as written.
void TestVistaPrevia::aciertoEnElTextoOriginal() {
    QFETCH(QString, texto);
    QFETCH(QString, consulta);
    QFETCH(QList<int>, aciertos);
    Documento d = listado(1, {{texto}});
    // The searcher is given a pointer to this document, so the document is declared first and
    // outlives it.
    const DocumentoCompacto compacto(d);
    BuscadorTexto b(&compacto);
    b.setConsulta(consulta);
    QList<int> visto;
    for (const Acierto& a : b.aciertos(0)) {
        // A hit names its item by index within the page. This makes sure it points to the text
        // under test and not to a heading or the price.
        QCOMPARE(std::get<TextoPagina>(d.pages[0].items[size_t(a.elemento)]).text, texto);
        visto << a.inicio << a.longitud;
    }
    QCOMPARE(visto, aciertos);
}

void TestVistaPrevia::busquedaSinResultado_data() {
    QTest::addColumn<QString>("consulta");
    QTest::newRow("palabra ausente") << "jamones";
    // In Spanish ñ is a letter of its own, not an n with an accent: "ano" is not "año".
    QTest::newRow("n no es ñ") << "ano 2022";
    QTest::newRow("partida entre dos textos") << "serrano Lomo";
    // One text ends where the next starts in the page: still two texts.
    QTest::newRow("dos textos seguidos") << "serrano12,50";
}

// A report saved in either of our own formats comes back whole in the window; a damaged file is told and the
// report on show stays.
void TestVistaPrevia::abrirGuardado_data() {
    QTest::addColumn<QString>("tipo");
    QTest::newRow("QRP") << QStringLiteral("QRP");
    QTest::newRow("QRX") << QStringLiteral("QRX");
}

void TestVistaPrevia::abrirGuardado() {
    // The type doubles as the file's extension, so abrirFichero() gets a name that agrees with the
    // format written.
    QFETCH(QString, tipo);
    QTemporaryDir dir;
    const QString fichero = dir.filePath(QStringLiteral("guardado.") + tipo);
    const Documento guardado = listado(3);
    if (tipo == u"QRP")
        escribirQRP(guardado, fichero);
    else
        escribirQRX(guardado, fichero);
    VistaPrevia v;
    // One page on show against three in the file, so the page count tells which document the
    // window holds.
    v.setDocumento(listado(1));
    mostrar(v);
    QVERIFY(v.abrirFichero(fichero));
    QCOMPARE(v.documento().numeroPaginas(), 3);
    QCOMPARE(v.documento().formato().title, guardado.title);
    QCOMPARE(v.documento().pagina(2)->items.size(), guardado.pages[2].items.size());
    QCOMPARE(v.paginaActual(), 0);

    // Cutting the file to half keeps its beginning and loses the rest, as an interrupted copy
    // would.
    QFile roto(fichero);
    QVERIFY(roto.open(QIODevice::ReadWrite));
    roto.resize(roto.size() / 2);
    roto.close();
    v.setDocumento(listado(1));
    // Starts as true, so the false checked below can only come from the call.
    bool abierto = true;
    const QStringList cajas = contestandoCajas([&] { abierto = v.abrirFichero(fichero); });
    QVERIFY(!abierto);
    QCOMPARE(cajas.size(), 1);
    // The notice must name the file, so the user knows which one could not be opened.
    QVERIFY2(cajas.first().contains(QStringLiteral("guardado.") + tipo), qPrintable(cajas.first()));
    QCOMPARE(v.documento().numeroPaginas(), 1);
}

void TestVistaPrevia::busquedaSinResultado() {
    QFETCH(QString, consulta);
    VistaPrevia v;
    v.setDocumento(paraBuscar());
    mostrar(v);
    // Starts away from the first page, so that a failed search which went back to the start would
    // be noticed.
    v.irAPagina(1);
    tecla(Qt::Key_F, Qt::ControlModifier);
    escribir(QApplication::focusWidget(), consulta);
    const QStringList cajas = contestandoCajas([&] { tecla(Qt::Key_Return); });
    // Exactly one box with exactly this text. The page and the query must then stay as they were,
    // so the user can correct what was typed.
    QCOMPARE(cajas, QStringList{QStringLiteral("No se encuentra el texto")});
    QCOMPARE(v.paginaActual(), 1);
    QCOMPARE(campo(v, "campoBuscar")->text(), consulta);
}

void TestVistaPrevia::marcasSobreLosAciertos() {
    VistaPrevia v;
    v.setDocumento(paraBuscar());
    mostrar(v);
    VistaPaginas* vista = vistaDe(v);
    // A fixed zoom gives letters and marks a known size, which the pixel limits below depend on.
    vista->setZoom(1.0);
    QVERIFY(v.buscar(QStringLiteral("jamon")));

    // Pixels of each kind of mark inside an article's cell of page 1.
    const QImage img = vista->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // At zoom 1 and 96 dots per inch this is about 3.78 pixels per millimetre, which makes an
    // article's cell roughly 416 by 23 pixels.
    const double pxMm = vista->zoom() * vista->viewport()->logicalDpiY() / 25.4;
    const QPoint origen = vista->rectanguloPagina(0).topLeft();
    const auto contar = [&](int fila) {
        const QRectF mm = celdaArticulo(fila);
        // Cut to the picture, since part of the page may lie outside the viewport and reading a
        // pixel there is not valid.
        const QRect r = QRectF(origen + mm.topLeft() * pxMm, mm.size() * pxMm).toRect() & img.rect();
        int amarillo = 0, naranja = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor c = img.pixelColor(x, y);
                // The two ranges of green do not meet, above 228 for one and between 160 and 210
                // for the other, so no pixel counts twice. Blank paper counts for neither, as its
                // blue is too high.
                if (c.red() > 235 && c.green() > 228 && c.blue() > 110 && c.blue() < 180) ++amarillo;
                if (c.red() > 235 && c.green() > 160 && c.green() < 210 && c.blue() > 90 && c.blue() < 160)
                    ++naranja;
            }
        return std::pair(amarillo, naranja);
    };
    const auto [amarillo0, naranja0] = contar(0); // "Jamón serrano", the hit gone to
    const auto [amarillo1, naranja1] = contar(1); // "Lomo embuchado"
    const auto [amarillo2, naranja2] = contar(2); // "jamón york"
    // The hit gone to has a colour of its own and the other hits share another. Fifty pixels is
    // far less than a marked word covers but more than stray edge pixels would give.
    QVERIFY2(naranja0 > 50 && amarillo0 == 0,
             qPrintable(QStringLiteral("%1 %2").arg(naranja0).arg(amarillo0)));
    QCOMPARE(amarillo1 + naranja1, 0);
    QVERIFY2(amarillo2 > 50 && naranja2 == 0,
             qPrintable(QStringLiteral("%1 %2").arg(amarillo2).arg(naranja2)));
    // The mark covers "jamón" and not the rest of the cell.
    const QRectF celda = celdaArticulo(2);
    // At 96 dots per inch half the cell is about 4,700 pixels, so a mark over the whole cell would
    // fail.
    QVERIFY(amarillo2 < 0.5 * celda.width() * celda.height() * pxMm * pxMm);

    // Typing another text takes the marks away.
    campo(v, "campoBuscar")->setFocus();
    QTest::keyClick(campo(v, "campoBuscar"), Qt::Key_X);
    const QImage sin = vista->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QVERIFY(sin != img);
}

void TestVistaPrevia::zoomConservaLaPagina_data() {
    QTest::addColumn<QString>("orden");
    QTest::newRow("Ctrl++") << "Ctrl++";
    QTest::newRow("Ctrl+-") << "Ctrl+-";
    QTest::newRow("ancho de página") << "Ancho de página";
    QTest::newRow("tamaño real") << "Tamaño real (100 %)";
    QTest::newRow("lista de zoom 200 %") << "200 %";
}

// Whatever way the zoom is changed, the page being read must stay the current one with its top
// near the top of the view.
void TestVistaPrevia::zoomConservaLaPagina() {
    QFETCH(QString, orden);
    VistaPrevia v;
    v.setDocumento(listado(6));
    mostrar(v);
    VistaPaginas* vista = vistaDe(v);
    // It opens with the whole first page in sight.
    QVERIFY(vista->viewport()->rect().contains(vista->rectanguloPagina(0)));
    auto* zoom = v.findChild<QComboBox*>(QStringLiteral("zoom"));
    QCOMPARE(zoom->currentText(), QStringLiteral("Página completa"));

    v.irAPagina(3);
    // Taken after the move to page 4, so the later comparisons show the effect of the zoom order
    // alone.
    const double antes = vista->zoom();
    const QString panelAntes = v.estado(1);
    // The order's text decides how it is given: as keys, as an entry of the zoom list when the
    // list has it, or else as the toolbar button with that text.
    if (orden == QLatin1String("Ctrl++"))
        tecla(Qt::Key_Plus, Qt::ControlModifier);
    else if (orden == QLatin1String("Ctrl+-"))
        tecla(Qt::Key_Minus, Qt::ControlModifier);
    else if (const int i = zoom->findText(orden); i >= 0) {
        zoom->setCurrentIndex(i);
        // Setting the index from code does not send activated(), which Qt keeps for a choice by
        // the user, so the test sends it.
        emit zoom->activated(i);
    } else
        boton(v, orden)->click();
    QVERIFY(vista->zoom() != antes);
    QVERIFY(v.estado(1) != panelAntes);
    QCOMPARE(v.paginaActual(), 3);
    const QRect r = vista->rectanguloPagina(3);
    QVERIFY2(r.top() >= 0 && r.top() < vista->viewport()->height() / 4, qPrintable(QString::number(r.top())));
}

void TestVistaPrevia::informeTerminado_data() {
    QTest::addColumn<bool>("antesDeMostrar");
    QTest::newRow("documento terminado antes de mostrar") << true;
    QTest::newRow("última página con la ventana a la vista") << false;
}

void TestVistaPrevia::informeTerminado() {
    QFETCH(bool, antesDeMostrar);
    VistaPrevia v;
    if (antesDeMostrar) {
        v.setDocumento(listado(2));
        // Connected after the document was set, as whoever opens the window may do before running it.
        QSignalSpy terminado(&v, &VistaPrevia::informeTerminado);
        mostrar(v);
        // The signal must wait until the window is up: sent from within setDocument() it would
        // have been missed by this spy. The short wait after it checks that it is not sent twice.
        QTRY_COMPARE(terminado.count(), 1);
        QTest::qWait(50);
        QCOMPARE(terminado.count(), 1);
        return;
    }
    QSignalSpy terminado(&v, &VistaPrevia::informeTerminado);
    // No pages, just the title and the paper size; the pages follow one at a time, as when a
    // report is still being made.
    Documento formato = listado(0);
    Documento paginas = listado(2);
    v.setDocumento(formato, false);
    mostrar(v);
    v.anadirPagina(paginas.pages[0]);
    v.anadirPagina(paginas.pages[1]);
    QTest::qWait(50);
    // Having pages on show is not enough: without terminar() the window cannot know that no more
    // will come.
    QCOMPARE(terminado.count(), 0);
    v.terminar();
    QTRY_COMPARE(terminado.count(), 1);
    QTest::qWait(50);
    QCOMPARE(terminado.count(), 1);
}

void TestVistaPrevia::paginasQueLleganSeVenEnSeguida() {
    VistaPrevia v;
    Documento paginas = listado(3);
    v.setDocumento(listado(0), false);
    mostrar(v);
    // With no pages there is no current one, which is told as -1 and not as page 0.
    QCOMPARE(v.paginaActual(), -1);
    QCOMPARE(v.estado(0), QStringLiteral("Preparando el informe…"));

    // The rows that go with a page arrive together with it and are added to the document's format,
    // where one is found at the end.
    v.anadirPagina(paginas.pages[0], {FilaDocumento{TipoFila::CabeceraPagina, 0}});
    QCOMPARE(v.paginaActual(), 0);
    QCOMPARE(v.estado(0), QStringLiteral("Página 1 de 1 (preparando…)"));
    // Printing or saving now would give an incomplete report, so both wait for terminar().
    QVERIFY(!boton(v, QStringLiteral("Imprimir"))->isEnabled());
    QVERIFY(!boton(v, QStringLiteral("Guardar"))->isEnabled());
    // Reading on while the rest comes: the next pages add to the end and the page read stays.
    v.anadirPagina(paginas.pages[1]);
    tecla(Qt::Key_PageDown);
    // The reader is on page 2 when page 3 arrives, and must not be taken to it.
    v.anadirPagina(paginas.pages[2]);
    QCOMPARE(v.paginaActual(), 1);
    v.terminar();
    QCOMPARE(v.estado(0), QStringLiteral("Página 2 de 3"));
    QVERIFY(boton(v, QStringLiteral("Imprimir"))->isEnabled());
    QCOMPARE(v.documento().numeroPaginas(), 3);
    QCOMPARE(int(v.documento().formato().rows.size()), 1);
    QCOMPARE(v.documento().formato().title, QStringLiteral("Listado de lotes"));
}

void TestVistaPrevia::imprimirAPdf_data() {
    QTest::addColumn<QSizeF>("papel");
    QTest::addColumn<int>("rango"); // QPrinter::PrintRange
    QTest::addColumn<QStringList>("pies");
    QTest::addColumn<QString>("tamano");
    // PDF sizes are in points, 72 to the inch: 210 mm gives 595 and 297 mm gives 842.
    const QString a4 = QStringLiteral("595 x 842");
    QTest::newRow("todas") << QSizeF(210, 297) << int(QPrinter::AllPages)
                           << QStringList{"Página 1 de 3", "Página 2 de 3", "Página 3 de 3"} << a4;
    QTest::newRow("de la 2 a la 3") << QSizeF(210, 297) << int(QPrinter::PageRange)
                                    << QStringList{"Página 2 de 3", "Página 3 de 3"} << a4;
    QTest::newRow("la mostrada") << QSizeF(210, 297) << int(QPrinter::CurrentPage)
                                 << QStringList{"Página 3 de 3"} << a4;
    QTest::newRow("apaisado") << QSizeF(297, 210) << int(QPrinter::AllPages)
                              << QStringList{"Página 1 de 3", "Página 2 de 3", "Página 3 de 3"}
                              << QStringLiteral("842 x 595");
}

void TestVistaPrevia::imprimirAPdf() {
    QFETCH(QSizeF, papel);
    QFETCH(int, rango);
    QFETCH(QStringList, pies);
    QFETCH(QString, tamano);
    QTemporaryDir dir;
    VistaPrevia v;
    v.setDocumento(listado(3, {}, papel));
    mostrar(v);
    // Page 3 is the one on show, which is what the row for the current page must print. The other
    // rows must not be affected by it.
    v.irAPagina(2);
    QPrinter impresora(QPrinter::HighResolution);
    impresora.setOutputFormat(QPrinter::PdfFormat);
    impresora.setOutputFileName(dir.filePath(QStringLiteral("impreso.pdf")));
    // Called before printing, so the paper is already set when the first page is begun. The
    // landscape row shows that it follows the document's own size.
    v.ajustarPapel(impresora);
    impresora.setPrintRange(QPrinter::PrintRange(rango));
    // The printer counts pages from 1, unlike irAPagina(), so these are the second and third.
    if (rango == QPrinter::PageRange) impresora.setFromTo(2, 3);
    v.imprimir(impresora);
    QCOMPARE(piesPdf(impresora.outputFileName()), pies);
    // The words can be read back only if they were drawn as text; pages printed as pictures would
    // leave nothing to extract.
    QVERIFY(textoPdf(impresora.outputFileName()).constFirst().contains(QStringLiteral("Paleta curada")));
    QCOMPARE(tamanoPdf(impresora.outputFileName()), tamano);
}

void TestVistaPrevia::guardarPorDefectoComoPdf() {
    QTemporaryDir dir;
    VistaPrevia v;
    v.setDocumento(listado(2));
    mostrar(v);
    // A name without extension gets ".pdf".
    alAbrirseModal<QFileDialog>(
        [&](QFileDialog* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Guardar informe"));
            escribirFichero(d, dir.filePath(QStringLiteral("lotes")));
            // accept() is protected in QFileDialog, so it is called by name through the
            // meta-object.
            QMetaObject::invokeMethod(d, "accept");
        },
        true);
    // The answer to the dialog was prepared above because the click does not return until the
    // dialog has been closed.
    boton(v, QStringLiteral("Guardar"))->click();
    const QString fichero = dir.filePath(QStringLiteral("lotes.pdf"));
    QCOMPARE(piesPdf(fichero), (QStringList{"Página 1 de 2", "Página 2 de 2"}));
    QCOMPARE(v.estado(2), QStringLiteral("Informe guardado: ") + QDir::toNativeSeparators(fichero));
}

// When alGuardar is set, saving is left to it: the button and Ctrl+S must both call it, and the
// window's own dialog must not appear.
void TestVistaPrevia::guardarConGancho() {
    VistaPrevia v;
    v.setDocumento(listado(2));
    int llamadas = 0;
    v.alGuardar = [&] { ++llamadas; };
    mostrar(v);
    bool dialogo = false;
    alAbrirseModal([&](QWidget*) { dialogo = true; }, true, 20);
    boton(v, QStringLiteral("Guardar"))->click();
    tecla(Qt::Key_S, Qt::ControlModifier);
    // Gives a dialog opened late the time to be noticed before checking that there was none.
    QTest::qWait(300);
    QCOMPARE(llamadas, 2);
    QVERIFY(!dialogo);
}

void TestVistaPrevia::barraYEstadoAmpliables() {
    VistaPrevia v;
    v.setDocumento(listado(3));
    int activaciones = 0;
    // Set before the window is shown, so the first activation is counted. More than one is
    // allowed, since the window system may activate the window again.
    v.alActivarse = [&] { ++activaciones; };
    int envios = 0;
    QAction* enviar = v.anadirAccion(QStringLiteral("Enviar email"), [&] { ++envios; });
    int otras = 0;
    QAction* otra = v.anadirAccion(QStringLiteral("&Otra"), [&] { ++otras; });
    mostrar(v);
    QVERIFY(activaciones >= 1);

    // After the window's own file actions, in the order added, before Cerrar.
    QStringList orden;
    for (QAction* a : v.barraHerramientas()->actions())
        if (!a->isSeparator() && !a->text().isEmpty()) orden << a->text();
    const qsizetype guardar = orden.indexOf(QStringLiteral("Guardar"));
    // Comparing everything from Guardar to the end of the toolbar checks the order and also that
    // nothing else has slipped in between.
    QCOMPARE(orden.mid(guardar), (QStringList{"Guardar", "Enviar email", "&Otra", "Cerrar"}));

    QToolButton* b = boton(v, QStringLiteral("Enviar email"));
    QVERIFY(b->isVisible());
    QCOMPARE(b->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    QTest::mouseClick(b, Qt::LeftButton);
    QCOMPARE(envios, 1);
    QVERIFY(enviar->isEnabled());
    // The marked letter of an action is its Alt key, which the toolbar alone would not give it.
    QCOMPARE(otra->shortcut(), QKeySequence(Qt::ALT | Qt::Key_O));
    // The "&" marks the key in the action's text and must not appear in the tip.
    QCOMPARE(otra->toolTip(), QStringLiteral("Otra"));
    tecla(Qt::Key_O, Qt::AltModifier);
    QCOMPARE(otras, 1);
    // Two cases in one: a text without a marked letter gets no shortcut, and an empty function is
    // accepted.
    QVERIFY(v.anadirAccion(QStringLiteral("Nada"), {})->shortcut().isEmpty());
    boton(v, QStringLiteral("Nada"))->click(); // an action with nothing to do does nothing

    // Moving to another page and searching rewrite other parts of the status bar; this message has
    // to outlast both.
    v.mostrarEstado(2, QStringLiteral("Informe guardado: L.PDF"));
    tecla(Qt::Key_PageDown);
    v.buscar(QStringLiteral("Chorizo"));
    QCOMPARE(v.estado(2), QStringLiteral("Informe guardado: L.PDF"));
    QCOMPARE(v.estado(0), QStringLiteral("Página 2 de 3"));
}

// Two states of the report by three ways of closing make six rows.
void TestVistaPrevia::cerrar_data() {
    QTest::addColumn<bool>("terminado");
    QTest::addColumn<QString>("como");
    for (bool t : {true, false})
        for (const char* como : {"Cerrar", "Esc", "cerrar()"})
            QTest::addRow("%s, %s", t ? "terminado" : "sin terminar", como) << t << QString::fromLatin1(como);
}

void TestVistaPrevia::cerrar() {
    QFETCH(bool, terminado);
    QFETCH(QString, como);
    VistaPrevia v;
    // The second argument tells whether the report is complete, and here it decides whether
    // closing counts as a cancellation.
    v.setDocumento(listado(2), terminado);
    QSignalSpy cancelado(&v, &VistaPrevia::cancelado);
    QSignalSpy hecho(&v, &QDialog::finished);
    mostrar(v);
    if (como == QLatin1String("Esc"))
        tecla(Qt::Key_Escape);
    else if (como == QLatin1String("Cerrar"))
        QTest::mouseClick(boton(v, QStringLiteral("Cerrar")), Qt::LeftButton);
    else
        v.cerrar();
    QVERIFY(!v.isVisible());
    QCOMPARE(hecho.count(), 1);
    // The dialog ends as rejected whichever way it is closed, so the result cannot tell a
    // cancelled report from one that was read. That is what the cancelado signal is for.
    QCOMPARE(v.result(), int(QDialog::Rejected));
    // Closing while pages are still to come must say so once, so that whoever makes the report can
    // stop; with a finished report there is nothing to cancel.
    QCOMPARE(cancelado.count(), terminado ? 0 : 1);
}

// Saves a picture of the window with search hits marked, for looking at by eye. The test itself
// checks only that the picture could be written.
void TestVistaPrevia::captura() {
    VistaPrevia v;
    v.setDocumento(paraBuscar());
    mostrar(v, {1200, 820});
    v.buscar(QStringLiteral("jamon"));
    auto* lista = v.findChild<MiniaturasPaginas*>(QStringLiteral("miniaturas"));
    // All three thumbnails have to be drawn first, or the picture could show empty places in the
    // list.
    QTRY_COMPARE(lista->miniaturasDibujadas(), 3);
    QTest::qWait(50);
    // Saving does not create folders, so the path is made first; mkpath() also succeeds when it
    // already exists.
    QDir().mkpath(QStringLiteral(BRISVANE_SHOTS_DIR));
    QVERIFY(v.grab().save(QStringLiteral(BRISVANE_SHOTS_DIR "/vistaprevia.png")));
}

// The test class is declared in a .cpp file, so the meta-object code that moc makes for it has to
// be included below, after the class.
BRISVANE_UI_TEST_MAIN(TestVistaPrevia)
#include "tst_vistaprevia.moc"

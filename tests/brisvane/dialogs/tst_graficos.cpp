// The lot charts: which closed lots the browser's waste chart reads and in what order, the chart window
// (its lots outside the limits, the detail of a lot pointed at, the copy, the printed page, Esc), the
// browser's button and keys, and the cost update's chart tab with its marks in the lists. Fixture articles
// on the demo company whose every figure is chosen here.
#include "Arranque.h"
#include "EntornoDialogo.h"
#include "Hijo.h"
#include "ModalDriver.h"
#include "Teclado.h"
#include "TestDb.h"
#include "UiTestMain.h"
#include "app/Principal.h"
#include "comun/Parametros.h"
#include "comun/ServiciosModulo.h"
#include "dialogs/ActualizarCostos.h"
#include "dialogs/CierreLotes.h"
#include "dialogs/GraficoControl.h"
#include "dialogs/GraficoMermas.h"
#include "kx/controls/kxButton.h"
#include "kx/controls/kxDBEdit.h"
#include "kx/controls/kxDBGrid.h"
#include "kx/data/kxAvisos.h"
#include "ui/Notices.h"
#include "ui/RadioGroup.h"
#include "ui/SpinEdit.h"

#include <QClipboard>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QScatterSeries>
#include <QtTest>

namespace {

const QLocale es(QLocale::Spanish, QLocale::Spain);
const QLocale en(QLocale::English, QLocale::UnitedStates);

constexpr int kArticulo = 9601; // closed lots over two years, one open, one of another article
constexpr int kTreinta = 9602;  // 32 closed lots
constexpr int kCostes = 9603;   // twelve closed lots with their orders, one far dearer

// Lots of 9601 (made, closed, KF, KFM, KILOSMERMAENVASADO, % final, % packaging):
//   M1 01/02/2024, 10/09/2024, 100, 3, 1, 3.00, 1.00
//   M2 15/01/2024, 01/08/2024, 100, 2.5, 0.8, 2.50, 0.80 (closed before M1, made after M3)
//   M3 20/12/2023, 01/07/2024, 200, 5, 2, no percentage stored: 2.50 and 1.00 from its kilos
//   M4 01/03/2024, 01/10/2024, 0 kilos: nothing to chart
//   M5 01/04/2024 open; M6 10/01/2025, 01/06/2025, 50, 2, 0.5, 4.00, 1.00; X1 another article.
const QStringList kFixture = {
    "INSERT INTO ARTICULOS (IDARTICULOS, CODIGO, NOMBRE, GRUPOEMPRESAS, DOBLESTOCK, LOTES) "
    "VALUES (9601, 'GRA-JAMON', 'Jamón del gráfico', 1, 0, 1)",
    "INSERT INTO ARTICULOS (IDARTICULOS, CODIGO, NOMBRE, GRUPOEMPRESAS, DOBLESTOCK, LOTES) "
    "VALUES (9602, 'GRA-MUCHOS', 'Muchos lotes', 1, 0, 1)",
    "INSERT INTO ARTICULOS (IDARTICULOS, CODIGO, NOMBRE, GRUPOEMPRESAS, DOBLESTOCK, LOTES, PRECIOMEDIOCOSTE) "
    "VALUES (9603, 'GRA-COSTE', 'Costes del gráfico', 1, 1, 1, 6)",
    "INSERT INTO LOTES (IDLOTES, NUMEROLOTE, ARTICULO, KILOSFABRICADOS, KILOSFINALESMERMA, "
    "KILOSMERMAENVASADO, "
    "PORCENTAJEMERMAFINAL, PORCENTAJEMERMAENVASADO, FECHAFABRICACION, FECHACIERRELOTE, LOTECERRADOSN) VALUES "
    "(9611, 'M1', 9601, 100, 3, 1, 3, 1, '2024-02-01', '2024-09-10 10:00:00', 1)",
    "INSERT INTO LOTES (IDLOTES, NUMEROLOTE, ARTICULO, KILOSFABRICADOS, KILOSFINALESMERMA, "
    "KILOSMERMAENVASADO, "
    "PORCENTAJEMERMAFINAL, PORCENTAJEMERMAENVASADO, FECHAFABRICACION, FECHACIERRELOTE, LOTECERRADOSN) VALUES "
    "(9612, 'M2', 9601, 100, 2.5, 0.8, 2.5, 0.8, '2024-01-15', '2024-08-01 10:00:00', 1)",
    "INSERT INTO LOTES (IDLOTES, NUMEROLOTE, ARTICULO, KILOSFABRICADOS, KILOSFINALESMERMA, "
    "KILOSMERMAENVASADO, "
    "FECHAFABRICACION, FECHACIERRELOTE, LOTECERRADOSN) VALUES "
    "(9613, 'M3', 9601, 200, 5, 2, '2023-12-20', '2024-07-01 10:00:00', 1)",
    "INSERT INTO LOTES (IDLOTES, NUMEROLOTE, ARTICULO, KILOSFABRICADOS, KILOSFINALESMERMA, "
    "FECHAFABRICACION, FECHACIERRELOTE, LOTECERRADOSN) VALUES "
    "(9614, 'M4', 9601, 0, 0, '2024-03-01', '2024-10-01 10:00:00', 1)",
    "INSERT INTO LOTES (IDLOTES, NUMEROLOTE, ARTICULO, KILOSFABRICADOS, KILOSFINALESMERMA, "
    "PORCENTAJEMERMAFINAL, "
    "FECHAFABRICACION, LOTECERRADOSN) VALUES (9615, 'M5', 9601, 100, 9, 9, '2024-04-01', 0)",
    "INSERT INTO LOTES (IDLOTES, NUMEROLOTE, ARTICULO, KILOSFABRICADOS, KILOSFINALESMERMA, "
    "KILOSMERMAENVASADO, "
    "PORCENTAJEMERMAFINAL, PORCENTAJEMERMAENVASADO, FECHAFABRICACION, FECHACIERRELOTE, LOTECERRADOSN) VALUES "
    "(9616, 'M6', 9601, 50, 2, 0.5, 4, 1, '2025-01-10', '2025-06-01 10:00:00', 1)",
    "INSERT INTO LOTES (IDLOTES, NUMEROLOTE, ARTICULO, KILOSFABRICADOS, KILOSFINALESMERMA, "
    "PORCENTAJEMERMAFINAL, "
    "FECHAFABRICACION, FECHACIERRELOTE, LOTECERRADOSN) VALUES "
    "(9617, 'X1', 9602, 100, 50, 50, '2024-05-01', '2024-05-02', 1)",
    "INSERT INTO LOTESALMACEN (LOTE, ALMACEN, CANTIDADSTOCK1, CANTIDADSTOCK2) VALUES (9615, 1, 40, 0)",
};
// Blocks of statements, run as they are.
const QStringList kBloques = {
    // 9602: N1 to N32, closed a day apart in the order of their numbers, 2 % of waste, N20 at 9 %.
    "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 32) DO BEGIN "
    "INSERT INTO LOTES (IDLOTES, NUMEROLOTE, ARTICULO, KILOSFABRICADOS, KILOSFINALESMERMA, "
    "PORCENTAJEMERMAFINAL, "
    "FECHAFABRICACION, FECHACIERRELOTE, LOTECERRADOSN) VALUES (9700 + :I, 'N' || :I, 9602, 100, 2, "
    "IIF(:I = 20, 9, 2 + MOD(:I, 3) * 0.1), CAST('2024-01-01' AS TIMESTAMP) + :I, CAST('2024-06-01' AS "
    "TIMESTAMP) + :I, "
    "1); I = I + 1; END END",
    // 9603: K1 to K12 closed a month apart, 1000 kg made, 100 of waste (900 packaged), orders of 900 * 6.0x
    // a packaged kilo, K9's of 900 * 12.
    "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 12) DO BEGIN "
    "INSERT INTO LOTES (IDLOTES, NUMEROLOTE, ARTICULO, KILOSFABRICADOS, KILOSFINALESMERMA, FECHAFABRICACION, "
    "FECHACIERRELOTE, LOTECERRADOSN, PRECIOCOSTELOTE) VALUES (9800 + :I, 'K' || :I, 9603, 1000, 100, "
    "CAST('2024-01-01' AS TIMESTAMP) + 30 * :I, CAST('2024-06-01' AS TIMESTAMP) + 30 * :I, 1, 6); "
    "INSERT INTO CABEPROD (IDCABEPROD, EMPRESA, SERIEDOCUMENTO, NUMERO, FECHAPARTE, ARTICULO, ALMACEN, LOTE, "
    "CANTIDAD1, CANTIDAD2, PRECIOCOSTOCERRADO, CERRADO) VALUES (9800 + :I, 1, 3, 9800 + :I, "
    "CAST('2024-01-01' AS TIMESTAMP) + 30 * :I, 9603, 2, 9800 + :I, 10, 1000, "
    "900 * IIF(:I = 9, 12, 6 + MOD(:I, 3) * 0.05), 1); I = I + 1; END END",
};

// The points of a chart as "lot value|second" (an empty second: none).
QStringList puntos(const DatosGrafico& d) {
    QStringList r;
    for (const PuntoControl& p : d.puntos)
        r << QStringLiteral("%1 %2|%3")
                 .arg(p.lote)
                 .arg(p.valor)
                 .arg(p.segundo ? QString::number(*p.segundo) : "");
    return r;
}

// The texts of a printed page, in the order they were laid.
QStringList textos(const report::Pagina& p) {
    QStringList r;
    for (const report::ElementoPagina& e : p.items)
        if (const auto* t = std::get_if<report::TextoPagina>(&e); t && !t->text.isEmpty()) r << t->text;
    return r;
}

// Any modal window while it lives is an unexpected one: it is noted and closed at once, so that the test
// fails on it instead of waiting.
class SinModales {
public:
    SinModales() {
        reloj_.setInterval(20);
        QObject::connect(&reloj_, &QTimer::timeout, [this] {
            if (QWidget* m = QApplication::activeModalWidget()) {
                vistos << QString::fromLatin1(m->metaObject()->className()) + u':' + m->windowTitle();
                if (auto* d = qobject_cast<QDialog*>(m))
                    d->reject();
                else
                    m->close();
            }
        });
        reloj_.start();
    }
    QStringList vistos;

private:
    QTimer reloj_;
};

} // namespace

class TestGraficos : public QObject, public EntornoDialogo {
    Q_OBJECT
    QString preparada;
    std::vector<report::Documento> impresos;

    // The whole start-up in mode 2 on the article, as the suite starts it; the browser is worked by accion.
    int arrancar(const QString& path, int articulo, std::function<void(TFormCierreLotes*)> accion) {
        alAbrirseModal<TFormCierreLotes>(
            [accion](TFormCierreLotes* d) {
                activar(d);
                accion(d);
            },
            true, 500);
        TFormPrincipal p;
        p.argumentos = ArgumentosArranque{.RutaBaseDatos = path,
                                          .IdAlmacen = QStringLiteral("1"),
                                          .IdArticulo = QString::number(articulo),
                                          .Modo = QStringLiteral("2")}
                           .lista();
        return p.FormShow();
    }

    DatosGrafico leer(const SeleccionMermas& s) {
        TestConn conn(preparada);
        QObject dueno;
        const ConexionModulo modulo{&dueno, &conn.db, &conn.tr};
        DatosGrafico d =
            DatosMermas(LeerLotesMerma(modulo, s), QStringLiteral("GRA - Jamón"), PeriodoMermas(s), 2);
        conn.tr.commit();
        return d;
    }

private slots:
    void initTestCase() {
        capturarAvisos();
        ui::noticeHooks().show = [this](ui::NoticeKind, const QString&, const QString& text, const QString&) {
            mensajes << text;
        };
        servicios->mostrarDocumento = [this](report::Documento d, QWidget*) {
            impresos.push_back(std::move(d));
        };
        const QString base = suite.fresh();
        QLocale::setDefault(es);
        {
            TFormPrincipal p;
            p.argumentos = ArgumentosArranque{.RutaBaseDatos = base,
                                              .IdAlmacen = QStringLiteral("1"),
                                              .Modo = QStringLiteral("5")}
                               .lista();
            QCOMPARE(p.FormShow(), 0);
        }
        TestDb::execute(base, kFixture);
        for (const QString& b : kBloques)
            TestDb::executeUnparsed(base, b);
        preparada = cwd.filePath(QStringLiteral("preparada.fdb"));
        QVERIFY(QFile::copy(base, preparada));
    }
    void init() {
        mensajes.clear();
        impresos.clear();
        Parametros = ParametrosModulo{};
        Parametros.Decimales = 2;
        Parametros.IdEmpresa = 1;
    }
    void cleanupTestCase() {
        kxRestaurarAvisos();
        ui::restoreNoticeHooks();
    }

    void lectura_data();
    void lectura();
    void ultimosTreinta();
    void ventana_data();
    void ventana();
    void pocosLotes_data();
    void pocosLotes();
    void botonDelBrowser();
    void articuloLeidoPorSuId();
    void pestanaCostes();
};

// Which closed lots the chart reads for each "Ver", in closing order, with their waste (from the kilos when
// none was stored); a lot without kilos or waste is left out and counted.
void TestGraficos::lectura_data() {
    QTest::addColumn<int>("ver");
    QTest::addColumn<int>("ejercicio");
    QTest::addColumn<QStringList>("esperados");
    QTest::addColumn<QString>("periodo");
    QTest::addColumn<int>("sinCifra");
    QTest::newRow("closed, 2024") << 1 << 2024 << QStringList{"M2 2.5|0.8", "M1 3|1"}
                                  << "Lotes cerrados fabricados en 2024" << 1;
    QTest::newRow("closed, 2023") << 1 << 2023 << QStringList{"M3 2.5|1"}
                                  << "Lotes cerrados fabricados en 2023" << 0;
    QTest::newRow("closed, a year without lots")
        << 1 << 2022 << QStringList{} << "Lotes cerrados fabricados en 2022" << 0;
    QTest::newRow("all") << 2 << 2010 << QStringList{"M3 2.5|1", "M2 2.5|0.8", "M1 3|1", "M6 4|1"}
                         << "Todos los lotes cerrados" << 1;
    QTest::newRow("pending: the last closed")
        << 0 << 2010 << QStringList{"M3 2.5|1", "M2 2.5|0.8", "M1 3|1", "M6 4|1"}
        << "Últimos 30 lotes cerrados" << 1;
}

void TestGraficos::lectura() {
    QFETCH(int, ver);
    QFETCH(int, ejercicio);
    QFETCH(QStringList, esperados);
    QFETCH(QString, periodo);
    QFETCH(int, sinCifra);
    const DatosGrafico d = leer({kArticulo, ver, ejercicio});
    QCOMPARE(puntos(d), esperados);
    QCOMPARE(d.periodo, periodo);
    QCOMPARE(
        d.notas,
        sinCifra
            ? QStringList{QStringLiteral("%1 lote(s) sin kilos fabricados no se muestran.").arg(sinCifra)}
            : QStringList{});
}

// "Pendientes" charts the last 30 lots closed, the first of them first.
void TestGraficos::ultimosTreinta() {
    const DatosGrafico d = leer({kTreinta, 0, 2010});
    QCOMPARE(d.puntos.size(), size_t(30));
    QCOMPARE(d.puntos.front().lote, QStringLiteral("N3"));
    QCOMPARE(d.puntos.back().lote, QStringLiteral("N32"));
}

// The window on the 30 lots: the one outside the limits named under the chart and drawn apart, the detail of
// a lot pointed at, Ctrl+C, Ctrl+P's page (A4 across, the chart at print resolution, the figures in the
// locale's separators) and Esc.
void TestGraficos::ventana_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("fuera");
    QTest::addColumn<QString>("media");
    QTest::newRow("es_ES") << es << "Fuera de límites: N20 (9,00)"
                           << "2,33";
    QTest::newRow("en_US") << en << "Fuera de límites: N20 (9.00)"
                           << "2.33";
}

void TestGraficos::ventana() {
    QFETCH(QLocale, locale);
    QFETCH(QString, fuera);
    QFETCH(QString, media);
    QLocale::setDefault(locale);
    const SinModales sinModales;
    TFormGraficoMermas w;
    w.setDatos(leer({kTreinta, 0, 2010}));
    w.show();
    activar(&w);
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    TGraficoControl& g = *hijo<TGraficoControl>(&w, "Grafico");
    QCOMPARE(hijo<QLabel>(&g, "LabelFuera")->text(), fuera);
    QCOMPARE(g.analisis().fuera, std::vector<size_t>{17}); // N20, the 18th of N3..N32

    // The lot outside is drawn with its own marker, not among the others.
    QScatterSeries* aparte = nullptr;
    for (QAbstractSeries* s : hijo<QChartView>(&g, "Vista")->chart()->series())
        if (s->name() == u"Fuera de límites") aparte = qobject_cast<QScatterSeries*>(s);
    QVERIFY(aparte);
    QCOMPARE(aparte->points(), (QList<QPointF>{{18, 9}}));
    QCOMPARE(aparte->markerShape(), QScatterSeries::MarkerShapeStar);
    // Pointing at it tells the lot, its dates and kilos.
    emit aparte->hovered(QPointF(18, 9), true);
    const QString detalle = hijo<QLabel>(&g, "LabelDetalle")->text();
    QVERIFY2(detalle.startsWith(QStringLiteral("Lote N20 · fabricado 21/01/2024, cerrado 21/06/2024 · ")),
             qPrintable(detalle));
    QVERIFY2(detalle.contains(QStringLiteral("fuera de límites")), qPrintable(detalle));

    QApplication::clipboard()->clear();
    hijo<QChartView>(&g, "Vista")->setFocus();
    tecla(Qt::Key_C, Qt::ControlModifier);
    const QImage copia = QApplication::clipboard()->image();
    QVERIFY(!copia.isNull());
    QVERIFY(copia.width() >= hijo<QChartView>(&g, "Vista")->width());

    tecla(Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(impresos.size(), size_t(1));
    const report::Documento& d = impresos.front();
    QCOMPARE(d.pages.size(), size_t(1));
    QCOMPARE(d.pageSize, QSizeF(297, 210));
    const report::ImagenPagina* imagen = nullptr;
    for (const report::ElementoPagina& e : d.pages[0].items)
        if (const auto* i = std::get_if<report::ImagenPagina>(&e); i && i->rect.width() > 200) imagen = i;
    QVERIFY(imagen);
    // 277 mm at 300 dots an inch.
    QVERIFY2(std::abs(imagen->image.width() - 3272) <= 2, qPrintable(QString::number(imagen->image.width())));
    const QStringList t = textos(d.pages[0]);
    QVERIFY2(t.contains(QStringLiteral("GRÁFICO DE CONTROL DE MERMA")), qPrintable(t.join(u'\n')));
    QVERIFY2(t.contains(QStringLiteral("GRA - Jamón · Últimos 30 lotes cerrados")),
             qPrintable(t.join(u'\n')));
    const qsizetype fila = t.indexOf(QStringLiteral("Merma final %"));
    QVERIFY2(fila >= 0, qPrintable(t.join(u'\n')));
    QCOMPARE(t.mid(fila + 1, 2), (QStringList{"30", media}));
    QCOMPARE(t.at(fila + 6), QStringLiteral("1"));
    QVERIFY(t.contains(fuera));

    tecla(Qt::Key_Escape);
    QTRY_VERIFY(!w.isVisible());
    QCOMPARE(sinModales.vistos, QStringList());
    QCOMPARE(mensajes, QStringList());
}

// Fewer than three lots: the points only, and the chart and its page say why; none at all says so.
void TestGraficos::pocosLotes_data() {
    QTest::addColumn<int>("ejercicio");
    QTest::addColumn<int>("puntos");
    QTest::addColumn<QString>("aviso");
    const QString pocos =
        QStringLiteral("Pocos lotes para calcular los límites de control: hacen falta al menos 3.");
    QTest::newRow("two lots") << 2024 << 2 << pocos;
    QTest::newRow("one lot") << 2023 << 1 << pocos;
    QTest::newRow("none") << 2022 << 0 << QStringLiteral("No hay lotes que mostrar.");
}

void TestGraficos::pocosLotes() {
    QFETCH(int, ejercicio);
    QFETCH(int, puntos);
    QFETCH(QString, aviso);
    QLocale::setDefault(es);
    TGraficoControl g;
    g.setDatos(leer({kArticulo, 1, ejercicio}));
    QCOMPARE(hijo<QLabel>(&g, "LabelFuera")->text(), aviso);
    int dibujados = 0;
    for (QAbstractSeries* s : hijo<QChartView>(&g, "Vista")->chart()->series()) {
        QVERIFY2(!s->name().startsWith(QStringLiteral("Límites")), qPrintable(s->name()));
        if (s->name() == u"Merma final %") dibujados = int(qobject_cast<QScatterSeries*>(s)->count());
    }
    QCOMPARE(dibujados, puntos);
    g.imprimir();
    QCOMPARE(impresos.size(), size_t(1));
    QVERIFY(textos(impresos.front().pages.at(0)).contains(aviso));
}

// " &Gráfico" beside the print button, Alt+G and Ctrl+G open the chart of the browser's article after its
// "Ver" and year; the browser stays as it was.
void TestGraficos::botonDelBrowser() {
    const QString path = cwd.filePath(QStringLiteral("boton.fdb"));
    QVERIFY(QFile::copy(preparada, path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    QLocale::setDefault(es);
    QList<std::tuple<int, int, int, QString>> pedidos;
    SustitucionServicios caso;
    caso->abrirGrafico = [&pedidos](const ConexionModulo&, const SeleccionMermas& s, const QString& a) {
        pedidos << std::tuple{s.idArticulo, s.ver, s.ejercicio, a};
    };
    bool visto = false;
    const int codigo = arrancar(path, kArticulo, [&](TFormCierreLotes* d) {
        visto = true;
        QCOMPARE(hijo<TkxButton>(d, "kxButtonGrafico")->text(), QStringLiteral(" &Gráfico"));
        // Beside " &Imprimir Listado", after it in the tab order.
        QCOMPARE(hijo<TkxButton>(d, "kxButton1")->nextInFocusChain(), hijo<TkxButton>(d, "kxButtonGrafico"));
        QTest::mouseClick(hijo<TkxButton>(d, "kxButtonGrafico"), Qt::LeftButton);
        hijo<TkxDBGrid>(d, "kxDBGridCierreLotes")->setFocus();
        alt(Qt::Key_G);
        QTRY_COMPARE(pedidos.size(), 2);
        QTest::mouseClick(hijo<ui::RadioGroup>(d, "RadioGroupVer")->button(1), Qt::LeftButton);
        hijo<ui::SpinEdit>(d, "RxSpinEditEjercicio")->setValue(2024);
        hijo<TkxDBGrid>(d, "kxDBGridCierreLotes")->setFocus();
        tecla(Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(pedidos.size(), 3);
        QVERIFY(d->isVisible());
    });
    QCOMPARE(codigo, 0);
    QVERIFY(visto);
    const QString articulo = QStringLiteral("GRA-JAMON - Jamón del gráfico");
    QCOMPARE(pedidos, (QList<std::tuple<int, int, int, QString>>{{kArticulo, 0, 2010, articulo},
                                                                 {kArticulo, 0, 2010, articulo},
                                                                 {kArticulo, 1, 2024, articulo}}));
    QCOMPARE(mensajes, QStringList());
}

// Opened without the article's code and name (an article with no pending lot leaves the browser without
// them), the window reads them by the article's id for its title.
void TestGraficos::articuloLeidoPorSuId() {
    QLocale::setDefault(es);
    TestConn conn(preparada);
    QObject dueno;
    const ConexionModulo modulo{&dueno, &conn.db, &conn.tr};
    QString titulo;
    alAbrirseModal<TFormGraficoMermas>([&titulo](TFormGraficoMermas* w) {
        titulo = hijo<QLabel>(w, "LabelTitulo")->text();
        w->reject();
    });
    MostrarGraficoMermas(modulo, {kArticulo, 2, 0}, QString(), nullptr);
    conn.tr.commit();
    QCOMPARE(titulo.section(QStringLiteral(" · "), 0, 0), QStringLiteral("GRA-JAMON - Jamón del gráfico"));
}

// The cost update's third tab charts the cost per packaged kilo of the listed lots, oldest first, around the
// average the update computes; the dear lot is outside and marked in both lists; nothing is stored.
void TestGraficos::pestanaCostes() {
    QLocale::setDefault(es);
    const QString path = cwd.filePath(QStringLiteral("costes.fdb"));
    QVERIFY(QFile::copy(preparada, path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    const QString estado = QStringLiteral(
        "SELECT (SELECT LIST(IDLOTES || '/' || COALESCE(PRECIOCOSTELOTE, '-'), ';') FROM LOTES), "
        "(SELECT LIST(IDARTICULOS || '/' || COALESCE(PRECIOMEDIOCOSTE, '-'), ';') FROM ARTICULOS), "
        "(SELECT COUNT(*) FROM PARTEALMACEN) FROM RDB$DATABASE");
    const QVariantList antes = TestDb::committedRow(path, estado);
    const SinModales sinModales;
    {
        TestConn conn(path);
        QObject dueno;
        ComponentesCierreLotes p;
        p.Modulo = ConexionModulo{&dueno, &conn.db, &conn.tr};
        TFormActualizarCostos f(p);
        f.IdArticulo = kCostes;
        f.IdLote = 9812;
        f.FechaCierre = QDateTime(QDate(2025, 12, 31), QTime(0, 0));
        f.setWindowTitle(QStringLiteral("   GRA-COSTE - Costes del gráfico"));
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QCOMPARE(hijo<QTabWidget>(&f, "PageControl1")->count(), 3);
        QCOMPARE(hijo<QTabWidget>(&f, "PageControl1")->tabText(2), QStringLiteral(" Gráfico "));
        hijo<QTabWidget>(&f, "PageControl1")->setCurrentIndex(2);
        // The chart shows the list as loaded: twelve lots, the first closed first.
        QCOMPARE(hijo<TkxRxMemoryData>(&f, "RxUltimosLotes")->recordCount(), 12);
        const DatosGrafico& d = hijo<TGraficoControl>(&f, "GraficoCostes")->datos();
        QCOMPARE(d.puntos.size(), size_t(12));
        QCOMPARE(d.puntos.front().lote, QStringLiteral("K1"));
        QCOMPARE(d.puntos.at(8).valor, 12.0);
        QVERIFY(std::fabs(*hijo<TGraficoControl>(&f, "GraficoCostes")->analisis().media -
                          f.Precio_Coste_Lote) < 1e-9);
        QCOMPARE(hijo<TGraficoControl>(&f, "GraficoCostes")->analisis().fuera, std::vector<size_t>{8});
        QCOMPARE(hijo<QLabel>(hijo<TGraficoControl>(&f, "GraficoCostes"), "LabelFuera")->text(),
                 QStringLiteral("Fuera de límites: K9 (12,00)"));

        // K9's row is marked in the lists, in bold whatever the colours; the others are not.
        hijo<QTabWidget>(&f, "PageControl1")->setCurrentIndex(0);
        TkxDBGrid& g = *hijo<TkxDBGrid>(&f, "kxDBGridUltimos");
        db::DataSet& lista = *hijo<TkxRxMemoryData>(&f, "RxUltimosLotes");
        for (int fila = 0; fila < lista.recordCount(); ++fila) {
            const QString lote = lista.valueAt(fila, lista.fieldByName(QStringLiteral("Lote"))).toString();
            QFont fuente;
            QColor fondo = Qt::white, texto = Qt::black;
            g.onCalcCellColors(g, lista.fieldByName(QStringLiteral("PrecioCosteLote")), fila, false, fuente,
                               fondo, texto);
            QCOMPARE(fuente.bold(), lote == u"K9");
            QCOMPARE(texto == Qt::black, lote != u"K9");
        }
        // Printed: the cost's places and the new cost under the figures.
        hijo<QTabWidget>(&f, "PageControl1")->setCurrentIndex(2);
        hijo<TGraficoControl>(&f, "GraficoCostes")->imprimir();
        QCOMPARE(impresos.size(), size_t(1));
        const QStringList t = textos(impresos.front().pages.at(0));
        QVERIFY2(t.contains(QStringLiteral("Nuevo P.M.C.: ") + hijo<TkxDBEdit>(&f, "NuevoPMC")->text()),
                 qPrintable(t.join(u'\n')));
        QVERIFY2(t.contains(
                     QStringLiteral("GRA-COSTE - Costes del gráfico · Últimos 30 lotes, por fecha de cierre "
                                    "hasta el 31/12/2025")),
                 qPrintable(t.join(u'\n')));
    }
    QCOMPARE(TestDb::committedRow(path, estado), antes);
    QCOMPARE(sinModales.vistos, QStringList{});
}

BRISVANE_UI_TEST_MAIN(TestGraficos)
#include "tst_graficos.moc"

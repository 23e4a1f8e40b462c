// The listing selection: the statement it builds over each listing (ranges as bound parameters, dates to the
// end of the day, the lots' state), and the whole path from the lot-closing browser's print menu, through the
// dialog and its lookups, to the rows the preview gets.
#include "Arranque.h"
#include "EntornoDialogo.h"
#include "Hijo.h"
#include "ModalDriver.h"
#include "Teclado.h"
#include "TestDb.h"
#include "UiTestMain.h"
#include "app/Principal.h"
#include "comun/ServiciosModulo.h"
#include "dialogs/CierreLotes.h"
#include "kx/controls/kxButton.h"
#include "kx/controls/kxDBDateTimePicker.h"
#include "kx/controls/kxDBEditLookupSrc.h"
#include "kx/controls/kxDBGrid.h"
#include "kx/data/kxAvisos.h"
#include "reports/ListadoEnvasados.h"
#include "reports/ListadoLotes.h"
#include "reports/SeleccionImpresion.h"
#include "reports/VistaPreviaListado.h"
#include "ui/Notices.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRadioButton>
#include <QScopeGuard>
#include <QtTest>
#include <functional>
#include <map>

namespace {

const QLocale es(QLocale::Spanish, QLocale::Spain);

// Three articles of the demo company's group; ZS-A100 has a lot in two warehouses and a lot whose number
// holds a double quote; ZS-A200 a closed lot; packagings on the last second of 31 March and the first of
// April.
const QStringList kFixture = {
    "INSERT INTO ARTICULOS (IDARTICULOS, CODIGO, NOMBRE, GRUPOEMPRESAS, DOBLESTOCK, LOTES) "
    "VALUES (9701, 'ZS-A100', 'Paleta de prueba', 1, 0, 1)",
    "INSERT INTO ARTICULOS (IDARTICULOS, CODIGO, NOMBRE, GRUPOEMPRESAS, DOBLESTOCK, LOTES) "
    "VALUES (9702, 'ZS-A200', 'Lomo de prueba', 1, 1, 1)",
    "INSERT INTO ARTICULOS (IDARTICULOS, CODIGO, NOMBRE, GRUPOEMPRESAS, DOBLESTOCK, LOTES) "
    "VALUES (9703, 'ZS-A300', 'Chorizo de prueba', 1, 0, 1)",
    "INSERT INTO LOTES (IDLOTES, NUMEROLOTE, ARTICULO, KILOSFABRICADOS, KILOSFINALESMERMA, FECHAFABRICACION, "
    "LOTECERRADOSN) VALUES (9711, 'P-01', 9701, 100, 0, '2026-03-01 08:00:00', 0)",
    "INSERT INTO LOTES (IDLOTES, NUMEROLOTE, ARTICULO, KILOSFABRICADOS, KILOSFINALESMERMA, FECHAFABRICACION, "
    "LOTECERRADOSN) VALUES (9712, 'P\"7', 9701, 50, 0, '2026-03-31 23:59:59', 0)",
    "INSERT INTO LOTES (IDLOTES, NUMEROLOTE, ARTICULO, KILOSFABRICADOS, KILOSFINALESMERMA, FECHAFABRICACION, "
    "LOTECERRADOSN) VALUES (9713, 'P-09', 9701, 80, 0, '2026-04-01 00:00:00', 0)",
    "INSERT INTO LOTES (IDLOTES, NUMEROLOTE, ARTICULO, KILOSFABRICADOS, KILOSFINALESMERMA, FECHAFABRICACION, "
    "LOTECERRADOSN) VALUES (9721, 'L-01', 9702, 100, 4, '2026-02-01 08:00:00', 1)",
    "INSERT INTO LOTES (IDLOTES, NUMEROLOTE, ARTICULO, KILOSFABRICADOS, KILOSFINALESMERMA, FECHAFABRICACION, "
    "LOTECERRADOSN) VALUES (9731, 'C-01', 9703, 60, 0, '2026-03-15 08:00:00', 0)",
    "INSERT INTO LOTESALMACEN (LOTE, ALMACEN, CANTIDADSTOCK1, CANTIDADSTOCK2) VALUES (9711, 1, 60, 0)",
    "INSERT INTO LOTESALMACEN (LOTE, ALMACEN, CANTIDADSTOCK1, CANTIDADSTOCK2) VALUES (9711, 2, 40, 0)",
    "INSERT INTO LOTESALMACEN (LOTE, ALMACEN, CANTIDADSTOCK1, CANTIDADSTOCK2) VALUES (9712, 1, 50, 0)",
    "INSERT INTO LOTESALMACEN (LOTE, ALMACEN, CANTIDADSTOCK1, CANTIDADSTOCK2) VALUES (9713, 1, 80, 0)",
    "INSERT INTO LOTESALMACEN (LOTE, ALMACEN, CANTIDADSTOCK1, CANTIDADSTOCK2) VALUES (9721, 2, 0, 96)",
    "INSERT INTO LOTESALMACEN (LOTE, ALMACEN, CANTIDADSTOCK1, CANTIDADSTOCK2) VALUES (9731, 3, 60, 0)",
    "INSERT INTO LOTESENVASADOS (IDLOTESENVASADOS, LOTE, FECHAENVASADO, PERCHAS, KILOSPESADOS) "
    "VALUES (9741, 9712, '2026-03-31 23:59:59', 2, 40)",
    "INSERT INTO LOTESENVASADOS (IDLOTESENVASADOS, LOTE, FECHAENVASADO, PERCHAS, KILOSPESADOS) "
    "VALUES (9742, 9713, '2026-04-01 00:00:00', 3, 70)",
    "INSERT INTO LOTESENVASADOS (IDLOTESENVASADOS, LOTE, FECHAENVASADO, PERCHAS, KILOSPESADOS) "
    "VALUES (9743, 9731, '2026-03-01 00:00:00', 1, 50)",
};

// One selection of the dialog, as the user leaves it.
struct Eleccion {
    bool articulos = true, almacenes = true, lotes = true, fechas = true;
    LimitesSeleccion limites;
    QDate desde, hasta;
    int ver = 0; // 0 Pendientes, 1 Cerrados, 2 Todos
};

} // namespace

Q_DECLARE_METATYPE(Eleccion)

Q_DECLARE_METATYPE(LimitesSeleccion)

class TestSeleccionImpresion : public QObject, public EntornoDialogo {
    Q_OBJECT
    QString preparada;
    QStringList filas;                       // what the preview got: "lot/warehouse" per row
    std::vector<std::vector<int>> retiradas; // the lots of each recall shown

    int arrancar(const QString& path, int modo, std::function<void(TFormCierreLotes*)> accion = {}) {
        QLocale::setDefault(es);
        if (accion)
            alAbrirseModal<TFormCierreLotes>(
                [accion](TFormCierreLotes* d) {
                    activar(d);
                    accion(d);
                },
                true, 500);
        TFormPrincipal p;
        p.argumentos = ArgumentosArranque{.RutaBaseDatos = path,
                                          .IdAlmacen = QStringLiteral("1"),
                                          .IdArticulo = QStringLiteral("9701"),
                                          .Modo = QString::number(modo)}
                           .lista();
        return p.FormShow();
    }
    QString copia() {
        static int n = 0;
        const QString path = cwd.filePath(QStringLiteral("sel%1.fdb").arg(++n));
        if (!QFile::copy(preparada, path)) return {};
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }
    QString listadoExportado(const std::function<void(TFormSeleccionImpresion*)>& eleccion,
                             const QString& tipo = QStringLiteral("PDF"));
    // Opens the selection from the browser's print menu item and works it with the action.
    void desdeElMenu(TFormCierreLotes* d, int opcion, std::function<void(TFormSeleccionImpresion*)> accion) {
        alAbrirseModal<TFormSeleccionImpresion>([accion](TFormSeleccionImpresion* s) {
            activar(s);
            accion(s);
        });
        (opcion == 1 ? hijo<QAction>(d, "SeguimientodeLotes") : hijo<QAction>(d, "EnvasadosdeLote"))
            ->trigger();
        activar(d);
    }
    static void elegir(TkxDBEditLookup* l, const QString& codigo) {
        l->CargarDataSetResultadoSinVentana(codigo, true, false, false);
    }

private slots:
    void initTestCase() {
        capturarAvisos();
        servicios->mostrarVistaPrevia = [this](const report::Informe&, db::DataSet& datos) {
            for (datos.first(); !datos.eof(); datos.next())
                filas << datos.fieldByName(QStringLiteral("NUMEROLOTE")).asString() + u'/' +
                             datos.fieldByName(QStringLiteral("CODIGOALMACEN")).asString();
        };
        servicios->mostrarRetirada = [this](const ConexionModulo&, const std::vector<int>& ids) {
            retiradas.push_back(ids);
        };
        const QString base = suite.fresh();
        QCOMPARE(arrancar(base, 5), 0);
        TestDb::execute(base, kFixture);
        preparada = cwd.filePath(QStringLiteral("preparada.fdb"));
        QVERIFY(QFile::copy(base, preparada));
    }
    void init() {
        mensajes.clear();
        filas.clear();
        retiradas.clear();
        LimitesImpresion() = {};
    }
    void cleanupTestCase() { kxRestaurarAvisos(); }

    void sentencia_data();
    void sentencia();
    void sinWhere();
    void descripcion_data();
    void descripcion();
    void desdeElNavegador();
    void envasadosHastaFinDeDia();
    void exportacionDesatendida();
    void listadoVacioConMembrete();
    void listadoEnHojaDeCalculo();
    void retiradaDesdeElNavegador();
};

// The statement over the lot listing's base (packagings for the dates row): the base's WHERE line stays,
// each condition is one more line, the bounds are parameters and never part of the text.
void TestSeleccionImpresion::sentencia_data() {
    QTest::addColumn<int>("opcion");
    QTest::addColumn<Eleccion>("eleccion");
    QTest::addColumn<QStringList>("condiciones");
    QTest::addColumn<QStringList>("parametros");
    QTest::newRow("everything, pending")
        << 1 << Eleccion{} << QStringList{"AND (L.LOTECERRADOSN = 0)"} << QStringList{};
    Eleccion articulos;
    articulos.articulos = false;
    articulos.limites.ArticuloDesde = QStringLiteral("A100");
    articulos.limites.ArticuloHasta = QStringLiteral("A200");
    articulos.ver = 1;
    QTest::newRow("article range, closed")
        << 1 << articulos
        << QStringList{"AND (A.CODIGO >= :ArticuloDesde)", "AND (A.CODIGO <= :ArticuloHasta)",
                       "AND (L.LOTECERRADOSN = 1)"}
        << QStringList{"ArticuloDesde=A100", "ArticuloHasta=A200"};
    // A bound chosen earlier still filters when its box is unchecked; "Todos" drops the range, not the bound.
    Eleccion marcado = articulos;
    marcado.articulos = true;
    marcado.ver = 2;
    QTest::newRow("bound kept under Todos") << 1 << marcado << QStringList{} << QStringList{};
    Eleccion unLado;
    unLado.almacenes = unLado.lotes = false;
    unLado.limites.AlmacenHasta = QStringLiteral("SEC");
    unLado.limites.LoteDesde = QStringLiteral("P\"7");
    unLado.ver = 2;
    QTest::newRow("one side of two ranges")
        << 1 << unLado << QStringList{"AND (AL.CODIGO <= :AlmacenHasta)", "AND (L.NUMEROLOTE >= :LoteDesde)"}
        << QStringList{"AlmacenHasta=SEC", "LoteDesde=P\"7"};
    Eleccion fechas;
    fechas.fechas = false;
    fechas.desde = QDate(2026, 3, 1);
    fechas.hasta = QDate(2026, 3, 31);
    fechas.ver = 2;
    QTest::newRow("packaging dates to the end of the day")
        << 2 << fechas
        << QStringList{"AND (LE.FECHAENVASADO >= \"3/1/2026\")",
                       "AND (LE.FECHAENVASADO <= \"3/31/2026 23:59:59\")"}
        << QStringList{};
    QTest::newRow("manufacture dates on the lot listing")
        << 1 << fechas
        << QStringList{"AND (L.FECHAFABRICACION >= \"3/1/2026\")",
                       "AND (L.FECHAFABRICACION <= \"3/31/2026 23:59:59\")"}
        << QStringList{};
}

void TestSeleccionImpresion::sentencia() {
    QFETCH(int, opcion);
    QFETCH(Eleccion, eleccion);
    QFETCH(QStringList, condiciones);
    QFETCH(QStringList, parametros);
    QLocale::setDefault(es);
    TFormSeleccionImpresion d(ConexionModulo{});
    d.OpcionImpresion = opcion;
    hijo<QCheckBox>(&d, "ArticulosTodos")->setChecked(eleccion.articulos);
    hijo<QCheckBox>(&d, "AlmacenesTodos")->setChecked(eleccion.almacenes);
    hijo<QCheckBox>(&d, "LotesTodos")->setChecked(eleccion.lotes);
    hijo<QCheckBox>(&d, "FechasTodas")->setChecked(eleccion.fechas);
    hijo<TkxDBDateTimePicker>(&d, "FechasDesde")->setDate(eleccion.desde);
    hijo<TkxDBDateTimePicker>(&d, "FechasHasta")->setDate(eleccion.hasta);
    hijo<QRadioButton>(&d, eleccion.ver == 0   ? "VerPendientes"
                           : eleccion.ver == 1 ? "VerCerrados"
                                               : "VerTodos")
        ->setChecked(true);
    LimitesImpresion() = eleccion.limites;

    const QStringList base = opcion == 1 ? TFormListadoLotes::SQLBase() : TFormListadoEnvasados::SQLBase();
    const auto s = d.SentenciaSeleccion(base);
    QVERIFY(s.baseCortada);
    const int where =
        int(std::find_if(base.begin(), base.end(),
                         [](const QString& l) { return l.startsWith(QLatin1String("WHERE")); }) -
            base.begin());
    QCOMPARE(s.lineas,
             base.mid(0, where + 1) + condiciones + QStringList{"ORDER BY A.CODIGO, L.NUMEROLOTE;"});
    QStringList dados;
    for (const auto& [nombre, valor] : s.parametros)
        dados << nombre + u'=' + valor;
    QCOMPARE(dados, parametros);
}

// A statement without a WHERE line keeps all its lines; the caller warns.
void TestSeleccionImpresion::sinWhere() {
    TFormSeleccionImpresion d(ConexionModulo{});
    hijo<QCheckBox>(&d, "FechasTodas")->setChecked(true);
    hijo<QRadioButton>(&d, "VerTodos")->setChecked(true);
    const QStringList base{"SELECT X FROM T", "ORDER BY X"};
    const auto s = d.SentenciaSeleccion(base);
    QVERIFY(!s.baseCortada);
    QCOMPARE(s.lineas, base + QStringList{"ORDER BY A.CODIGO, L.NUMEROLOTE;"});
    // A word that merely contains WHERE is no WHERE line.
    QVERIFY(!d.SentenciaSeleccion({"SELECT NOWHERE FROM T"}).baseCortada);
}

// The selection in words, for the letterhead: each range as it was given.
void TestSeleccionImpresion::descripcion_data() {
    QTest::addColumn<LimitesSeleccion>("limites");
    QTest::addColumn<int>("ver");
    QTest::addColumn<QString>("texto");
    QTest::newRow("desde, hasta, de a")
        << LimitesSeleccion{"A-1", "", "", "SEC", "L-01", "L-09"} << 2
        << "Artículos: desde A-1 · Almacenes: hasta SEC · Lotes: de L-01 a L-09 · Fechas: del 01/03/2026 al "
           "31/03/2026 · Pendientes y cerrados";
    QTest::newRow("un solo código, nada elegido") << LimitesSeleccion{"A-1", "A-1", "", "", "", ""} << 1
                                                  << "Artículos: A-1 · Almacenes: todos · Lotes: todos · "
                                                     "Fechas: del 01/03/2026 al 31/03/2026 · Cerrados";
}

void TestSeleccionImpresion::descripcion() {
    QFETCH(LimitesSeleccion, limites);
    QFETCH(int, ver);
    QFETCH(QString, texto);
    TFormSeleccionImpresion d(ConexionModulo{});
    for (QCheckBox* c : {hijo<QCheckBox>(&d, "ArticulosTodos"), hijo<QCheckBox>(&d, "AlmacenesTodos"),
                         hijo<QCheckBox>(&d, "LotesTodos"), hijo<QCheckBox>(&d, "FechasTodas")})
        c->setChecked(false);
    hijo<TkxDBDateTimePicker>(&d, "FechasDesde")->setDate(QDate(2026, 3, 1));
    hijo<TkxDBDateTimePicker>(&d, "FechasHasta")->setDate(QDate(2026, 3, 31));
    (ver == 0   ? hijo<QRadioButton>(&d, "VerPendientes")
     : ver == 1 ? hijo<QRadioButton>(&d, "VerCerrados")
                : hijo<QRadioButton>(&d, "VerTodos"))
        ->setChecked(true);
    LimitesImpresion() = limites;
    QCOMPARE(d.SentenciaSeleccion(TFormListadoLotes::SQLBase()).descripcion, texto);
}

// From the browser: choosing ZS-A100 fills "Hasta" and limits the lot lookups to its lots; widening "Hasta"
// to ZS-A200 lets its lots in; a lot in two warehouses gives two rows; the bounds outlive the dialog.
void TestSeleccionImpresion::desdeElNavegador() {
    const QString path = copia();
    QVERIFY(!path.isEmpty());
    QStringList segundaVez;
    bool hecho = false;
    const int codigo = arrancar(path, 2, [&](TFormCierreLotes* d) {
        desdeElMenu(d, 1, [&](TFormSeleccionImpresion* s) {
            QVERIFY(hijo<QCheckBox>(s, "ArticulosTodos")->isChecked());
            QVERIFY(!hijo<TkxDBEditLookup>(s, "ArticulosDesde")->isEnabled());
            hijo<QCheckBox>(s, "ArticulosTodos")->setChecked(false);
            QVERIFY(hijo<TkxDBEditLookup>(s, "ArticulosDesde")->isEnabled());
            elegir(hijo<TkxDBEditLookup>(s, "ArticulosDesde"), QStringLiteral("ZS-A100"));
            QCOMPARE(hijo<TkxDBEditLookup>(s, "ArticulosHasta")->text(), QStringLiteral("ZS-A100"));
            QCOMPARE(LimitesImpresion().ArticuloHasta, QStringLiteral("ZS-A100"));
            hijo<QCheckBox>(s, "LotesTodos")->setChecked(false);
            // Only ZS-A100's lots reach the lookup.
            elegir(hijo<TkxDBEditLookup>(s, "LotesDesde"), QStringLiteral("L-01"));
            QVERIFY(LimitesImpresion().LoteDesde.isEmpty());
            mensajes.clear();
            elegir(hijo<TkxDBEditLookup>(s, "ArticulosHasta"), QStringLiteral("ZS-A200"));
            elegir(hijo<TkxDBEditLookup>(s, "LotesHasta"), QStringLiteral("L-01"));
            QCOMPARE(LimitesImpresion().LoteHasta, QStringLiteral("L-01"));
            // The lot range is given up again; its bound stays for the run.
            hijo<QCheckBox>(s, "LotesTodos")->setChecked(true);
            hijo<QRadioButton>(s, "VerTodos")->setChecked(true);
            hijo<TkxButton>(s, "kxButtonAceptar")->click();
        });
        // Ordered by article and lot number ('"' sorts before '-'); the two rows of a lot in two warehouses
        // come in either order.
        QCOMPARE(filas.size(), 5);
        QCOMPARE(filas.first(), QStringLiteral("P\"7/CEN"));
        QCOMPARE(QSet<QString>(filas.begin() + 1, filas.begin() + 3),
                 (QSet<QString>{"P-01/CEN", "P-01/SEC"}));
        QCOMPARE(filas.mid(3), (QStringList{"P-09/CEN", "L-01/SEC"}));
        filas.clear();
        // Next time the boxes start checked and the lookups empty, but the bounds are still there.
        desdeElMenu(d, 1, [&](TFormSeleccionImpresion* s) {
            QVERIFY(hijo<QCheckBox>(s, "ArticulosTodos")->isChecked());
            QVERIFY(hijo<TkxDBEditLookup>(s, "ArticulosDesde")->text().isEmpty());
            hijo<QCheckBox>(s, "ArticulosTodos")->setChecked(false);
            QVERIFY(hijo<TkxDBEditLookup>(s, "ArticulosDesde")->text().isEmpty());
            hijo<QRadioButton>(s, "VerPendientes")->setChecked(true);
            hijo<TkxButton>(s, "kxButtonAceptar")->click();
        });
        segundaVez = filas;
        hecho = true;
        tecla(Qt::Key_Escape);
    });
    QCOMPARE(codigo, 0);
    QVERIFY(hecho);
    QCOMPARE(segundaVez.size(), 4);
    QCOMPARE(QSet<QString>(segundaVez.begin(), segundaVez.end()),
             (QSet<QString>{"P\"7/CEN", "P-01/CEN", "P-01/SEC", "P-09/CEN"}));
    QCOMPARE(mensajes, QStringList());
}

// The packaging listing over 1 to 31 March takes the packaging of 31 March at 23:59:59, not the one of
// 1 April; a lot number with a double quote is a bound like any other.
void TestSeleccionImpresion::envasadosHastaFinDeDia() {
    const QString path = copia();
    bool hecho = false;
    const int codigo = arrancar(path, 2, [&](TFormCierreLotes* d) {
        desdeElMenu(d, 2, [&](TFormSeleccionImpresion* s) {
            hijo<QCheckBox>(s, "ArticulosTodos")->setChecked(false);
            elegir(hijo<TkxDBEditLookup>(s, "ArticulosDesde"), QStringLiteral("ZS-A100"));
            elegir(hijo<TkxDBEditLookup>(s, "ArticulosHasta"), QStringLiteral("ZS-A300"));
            hijo<QCheckBox>(s, "FechasTodas")->setChecked(false);
            hijo<TkxDBDateTimePicker>(s, "FechasDesde")->setDate(QDate(2026, 3, 1));
            hijo<TkxDBDateTimePicker>(s, "FechasHasta")->setDate(QDate(2026, 3, 31));
            hijo<QRadioButton>(s, "VerTodos")->setChecked(true);
            hijo<TkxButton>(s, "kxButtonAceptar")->click();
        });
        QCOMPARE(filas, (QStringList{"P\"7/CEN", "C-01/EXP"}));
        filas.clear();
        desdeElMenu(d, 2, [&](TFormSeleccionImpresion* s) {
            hijo<QCheckBox>(s, "LotesTodos")->setChecked(false);
            elegir(hijo<TkxDBEditLookup>(s, "LotesDesde"), QStringLiteral("P\"7"));
            hijo<QRadioButton>(s, "VerTodos")->setChecked(true);
            hijo<TkxButton>(s, "kxButtonAceptar")->click();
        });
        QCOMPARE(filas, QStringList{"P\"7/CEN"});
        hecho = true;
        tecla(Qt::Key_Escape);
    });
    QCOMPARE(codigo, 0);
    QVERIFY(hecho);
    QCOMPARE(mensajes, QStringList());
}

// The lot listing chosen in the selection, exported unattended to a file of the type given as the suite's
// settings ask, read back by its real reader: a PDF's text (pdftotext), a CSV's rows as Python's csv reads
// them (as JSON).
QString
TestSeleccionImpresion::listadoExportado(const std::function<void(TFormSeleccionImpresion*)>& eleccion,
                                         const QString& tipo) {
    const QString path = copia();
    QTemporaryDir carpeta;
    const QString pdf = carpeta.filePath(QStringLiteral("L.") + tipo);
    {
        QFile ini(carpeta.filePath(QStringLiteral("ListaDireccionesEMail.ini")));
        if (!ini.open(QIODevice::WriteOnly)) return QStringLiteral("<no ini>");
        ini.write(
            QStringLiteral("[Configuracion]\r\nNombreArchivo=%1\r\nGenerarPDF=1\r\n").arg(pdf).toUtf8());
    }
    TVistaPreviaListado::CarpetaConfiguracion = carpeta.path();
    const auto restaurar = qScopeGuard([] { TVistaPreviaListado::CarpetaConfiguracion.clear(); });
    // The real preview.
    SustitucionServicios caso;
    caso->mostrarVistaPrevia = nullptr;
    bool hecho = false;
    const int codigo = arrancar(path, 2, [&](TFormCierreLotes* d) {
        desdeElMenu(d, 1, [&](TFormSeleccionImpresion* s) {
            eleccion(s);
            // The preview exports and closes by itself.
            alAbrirseModal<TVistaPreviaListado>([](TVistaPreviaListado*) {});
            hijo<TkxButton>(s, "kxButtonAceptar")->click();
        });
        hecho = d->isVisible();
        tecla(Qt::Key_Escape);
    });
    if (codigo != 0 || !hecho) return QStringLiteral("<la ejecución falló>");
    QProcess p;
    if (tipo == u"CSV")
        p.start(QStringLiteral("python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import csv, json, sys; print(json.dumps(list(csv.reader(open(sys.argv[1], "
                                "encoding='utf-8-sig', newline=''), delimiter=';'))))"),
                 pdf});
    else
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return QStringLiteral("<el lector falló>");
    return QString::fromUtf8(p.readAllStandardOutput());
}

// With the suite's settings file naming an export file, the listing chosen in the browser goes through the
// real preview, lands in that file and the preview closes by itself; the browser is still there afterwards.
void TestSeleccionImpresion::exportacionDesatendida() {
    const QString texto = listadoExportado([this](TFormSeleccionImpresion* s) {
        hijo<QCheckBox>(s, "ArticulosTodos")->setChecked(false);
        elegir(hijo<TkxDBEditLookup>(s, "ArticulosDesde"), QStringLiteral("ZS-A100"));
    });
    QVERIFY2(texto.contains(QStringLiteral("LISTADO SITUACIÓN LOTES")), qPrintable(texto));
    QVERIFY(texto.contains(QStringLiteral("ZS-A100")));
    QVERIFY(texto.contains(QStringLiteral("P-09")));
    QVERIFY(!texto.contains(QStringLiteral("ZS-A200")));
    // What is listed, under the title.
    QVERIFY2(texto.contains(QStringLiteral("Artículos: ZS-A100 · Almacenes: todos · Lotes: todos · Fechas: "
                                           "todas · Pendientes")),
             qPrintable(texto));
    QCOMPARE(mensajes, QStringList());
}

// A selection that lists nothing still prints the company's letterhead and what was asked for.
void TestSeleccionImpresion::listadoVacioConMembrete() {
    const QString texto = listadoExportado([](TFormSeleccionImpresion* s) {
        hijo<QCheckBox>(s, "FechasTodas")->setChecked(false);
        hijo<TkxDBDateTimePicker>(s, "FechasDesde")->setDate(QDate(2030, 1, 1));
        hijo<TkxDBDateTimePicker>(s, "FechasHasta")->setDate(QDate(2030, 12, 31));
        hijo<QRadioButton>(s, "VerCerrados")->setChecked(true);
    });
    QVERIFY2(texto.contains(QStringLiteral("Embutidos Sierra Morena, S.L.")), qPrintable(texto));
    QVERIFY2(texto.contains(QStringLiteral("Artículos: todos · Almacenes: todos · Lotes: todos · Fechas: del "
                                           "01/01/2030 al 31/12/2030 · Cerrados")),
             qPrintable(texto));
    QVERIFY(!texto.contains(QStringLiteral("Totales")));
    QCOMPARE(mensajes, QStringList());
}

// The lot listing as a spreadsheet, read by Python's csv: one row of column titles, every line with its
// article, the warehouse and the date in columns of their own, and each article's figures adding up to its
// total row (a lot held in two warehouses counts once).
void TestSeleccionImpresion::listadoEnHojaDeCalculo() {
    const QString json = listadoExportado(
        [](TFormSeleccionImpresion* s) { hijo<QRadioButton>(s, "VerTodos")->setChecked(true); },
        QStringLiteral("CSV"));
    const QJsonArray filas = QJsonDocument::fromJson(json.toUtf8()).array();
    QVERIFY2(filas.size() > 3, qPrintable(json));
    QStringList titulos;
    for (const QJsonValue& v : filas[0].toArray())
        titulos << v.toString();
    QCOMPARE(titulos.mid(1, 6),
             (QStringList{"Artículo", "Artículo (2)", "F. Fabricación", "Lote", "Almacén", "Fabricado"}));
    const auto numero = [](const QJsonValue& v) { return QLocale(QLocale::Spanish).toDouble(v.toString()); };
    std::map<QString, double> sumas, totales;
    for (qsizetype i = 1; i < filas.size(); ++i) {
        const QJsonArray f = filas[i].toArray();
        const QString articulo = f[1].toString();
        QVERIFY2(!articulo.isEmpty(), qPrintable(json));
        if (f[0].toString() == u"Total") {
            totales[articulo] = numero(f[6]);
            continue;
        }
        QVERIFY2(QDate::fromString(f[3].toString(), QStringLiteral("dd/MM/yyyy")).isValid() ||
                     f[3].toString().isEmpty(),
                 qPrintable(f[3].toString()));
        QVERIFY(!f[5].toString().isEmpty());
        sumas[articulo] += numero(f[6]);
    }
    QVERIFY(!totales.empty());
    for (const auto& [articulo, total] : totales)
        QVERIFY2(qAbs(sumas[articulo] - total) < 0.005,
                 qPrintable(QStringLiteral("%1: %2 / %3").arg(articulo).arg(sumas[articulo]).arg(total)));
    QCOMPARE(mensajes, QStringList());
}

BRISVANE_UI_TEST_MAIN(TestSeleccionImpresion)
#include "tst_seleccionimpresion.moc"

// The recall from the browser (Ctrl+R): the selection opens on the current row's lot, closed or not; with the
// lots' range given up it takes every lot of the article, each once though it lies in two warehouses; a
// selection that takes no lot says so and stays open.
void TestSeleccionImpresion::retiradaDesdeElNavegador() {
    const QString path = copia();
    const ui::NoticeHooks avisos = ui::noticeHooks();
    const auto restaurar = qScopeGuard([avisos] { ui::noticeHooks() = avisos; });
    ui::noticeHooks().show = [this](ui::NoticeKind, const QString&, const QString& text, const QString&) {
        mensajes << text;
    };
    bool hecho = false;
    const int codigo = arrancar(path, 2, [&](TFormCierreLotes* d) {
        const QString actual = hijo<TkxDBGrid>(d, "kxDBGridCierreLotes")
                                   ->dataSource()
                                   ->dataSet()
                                   ->fieldByName(QStringLiteral("NUMEROLOTE"))
                                   .asString();
        const int idActual = hijo<TkxDBGrid>(d, "kxDBGridCierreLotes")
                                 ->dataSource()
                                 ->dataSet()
                                 ->fieldByName(QStringLiteral("IDLOTES"))
                                 .asInteger();
        const auto retirada = [&](std::function<void(TFormSeleccionImpresion*)> accion) {
            alAbrirseModal<TFormSeleccionImpresion>([accion](TFormSeleccionImpresion* s) {
                activar(s);
                accion(s);
            });
            hijo<TkxDBGrid>(d, "kxDBGridCierreLotes")->setFocus();
            tecla(Qt::Key_R, Qt::ControlModifier);
            activar(d);
        };
        retirada([&](TFormSeleccionImpresion* s) {
            QCOMPARE(s->windowTitle(), QStringLiteral(" Selección de Impresión - Retirada de Lotes"));
            QVERIFY(!hijo<QCheckBox>(s, "ArticulosTodos")->isChecked());
            QCOMPARE(hijo<TkxDBEditLookup>(s, "ArticulosDesde")->text(), QStringLiteral("ZS-A100"));
            QCOMPARE(hijo<TkxDBEditLookup>(s, "ArticulosHasta")->text(), QStringLiteral("ZS-A100"));
            QVERIFY(!hijo<QCheckBox>(s, "LotesTodos")->isChecked());
            QCOMPARE(hijo<TkxDBEditLookup>(s, "LotesDesde")->text(), actual);
            QCOMPARE(hijo<TkxDBEditLookup>(s, "LotesHasta")->text(), actual);
            QVERIFY(hijo<QRadioButton>(s, "VerTodos")->isChecked());
            QCOMPARE(QApplication::focusWidget(), hijo<TkxButton>(s, "kxButtonAceptar"));
            tecla(Qt::Key_Space);
        });
        retirada([&](TFormSeleccionImpresion* s) {
            hijo<QCheckBox>(s, "LotesTodos")->setChecked(true);
            alt(Qt::Key_A);
        });
        // A lot typed and not found is not taken for the one chosen before it.
        retirada([&](TFormSeleccionImpresion* s) {
            hijo<TkxDBEditLookup>(s, "LotesHasta")->setFocus();
            hijo<TkxDBEditLookup>(s, "LotesHasta")->selectAll();
            QTest::keyClicks(hijo<TkxDBEditLookup>(s, "LotesHasta"), QStringLiteral("ZZ-999"));
            tecla(Qt::Key_Tab);
            hijo<TkxButton>(s, "kxButtonAceptar")->click();
            QVERIFY(s->isVisible());
            QCOMPARE(mensajes, QStringList{"No existe el lote \"ZZ-999\"."});
            QCOMPARE(QApplication::focusWidget(), hijo<TkxDBEditLookup>(s, "LotesHasta"));
            mensajes.clear();
            hijo<TkxButton>(s, "kxButtonCancelar")->click();
        });
        retirada([&](TFormSeleccionImpresion* s) {
            hijo<QCheckBox>(s, "FechasTodas")->setChecked(false);
            hijo<TkxDBDateTimePicker>(s, "FechasDesde")->setDate(QDate(2020, 1, 1));
            hijo<TkxDBDateTimePicker>(s, "FechasHasta")->setDate(QDate(2020, 1, 31));
            hijo<TkxButton>(s, "kxButtonAceptar")->click();
            QVERIFY(s->isVisible());
            QCOMPARE(mensajes, QStringList{"Ningún lote cumple la selección."});
            hijo<TkxButton>(s, "kxButtonCancelar")->click();
        });
        QCOMPARE(retiradas, (std::vector<std::vector<int>>{{idActual}, {9712, 9711, 9713}}));
        hecho = true;
        tecla(Qt::Key_Escape);
    });
    QCOMPARE(codigo, 0);
    QVERIFY(hecho);
}

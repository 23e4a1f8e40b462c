// The lot recall over a small company database: two raw lots of two articles, a sliced product made from
// the first, three customers (the first takes the lot and the sliced product, the second returns part of
// what it took), a transfer between warehouses and a write-off. Its figures are checked as the document
// prints them (pdftotext) and as its CSV export reads in Python's csv.
#include "ConexionPrueba.h"
#include "ModalDriver.h"
#include "Teclado.h"
#include "TestDb.h"
#include "comun/Parametros.h"
#include "report/EscritorPDF.h"
#include "report/FiltroExportacion.h"
#include "reports/RetiradaLotes.h"
#include "reports/VistaPreviaListado.h"
#include "ui/Notices.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QScopeGuard>
#include <QUrl>
#include <QtTest>

namespace {

const QLocale es(QLocale::Spanish, QLocale::Spain);
constexpr int kJamon = 100, kPaleta = 200, kEmpresa = 1;

// Lot 100 JC-T1 of the ham: 1 000 kg made into SEC, 300 kg moved to EXP, sold from EXP 200 kg to C1 with
// 50 sachets of the sliced ham that took 5 kg of it, 100 kg to C2 who sent 10 kg back: SEC 700, EXP 5.
// Lot 200 PC-T1 of the shoulder: 400 kg made into SEC, 16 kg written off (broken), 40 kg sold to C3: SEC 344.
const QStringList kFixture = {
    "INSERT INTO GRUPOSEMPRESAS (IDGRUPOSEMPRESAS, NOMBRE) VALUES (1, 'Grupo Brisa')",
    "INSERT INTO EMPRESAS (IDEMPRESAS, GRUPOEMPRESAS, NOMBRE, NOMBRESTOCK1, NOMBRESTOCK2, DOBLESTOCK) VALUES "
    "(1, 1, 'Cárnicas Brisa S.L.', 'Piezas', 'Kilos', 1)",
    "INSERT INTO ALMACENES (IDALMACENES, CODIGO, NOMBRE, GRUPOEMPRESAS) VALUES (2, 'SEC', 'Secaderos', 1)",
    "INSERT INTO ALMACENES (IDALMACENES, CODIGO, NOMBRE, GRUPOEMPRESAS) VALUES (3, 'EXP', 'Expediciones', 1)",
    "INSERT INTO SERIESDOCUMENTOS (IDSERIESDOCUMENTOS, CODIGO, NOMBRE, EMPRESA) VALUES (1, 'A', 'General', "
    "1)",
    "INSERT INTO SERIESDOCUMENTOS (IDSERIESDOCUMENTOS, CODIGO, NOMBRE, EMPRESA) VALUES (3, 'FAB', 'Fábrica', "
    "1)",
    "INSERT INTO TABLAIVA (IDTABLAIVA, CODIGO, NOMBRE, PORCENTAJEIVA) VALUES (1, 'R10', 'Reducido', 10)",
    "INSERT INTO CLIENTES (IDCLIENTES, CODIGO, NOMBRE, CIF, DIRECCION, CODIGOPOSTAL, POBLACION, TELEFONO, "
    "GRUPOEMPRESAS) VALUES (7, 'C1', 'Supermercados del Sur', 'A41000001', 'Avda. de la Paz 3', '41001', "
    "'Sevilla', '954000001', 1)",
    "INSERT INTO CLIENTES (IDCLIENTES, CODIGO, NOMBRE, CIF, DIRECCION, POBLACION, TELEFONO, GRUPOEMPRESAS) "
    "VALUES (5, 'C2', 'Casa Curro', 'B14000002', 'C/ Mayor 1', 'Córdoba', '957000002', 1)",
    "INSERT INTO CLIENTES (IDCLIENTES, CODIGO, NOMBRE, GRUPOEMPRESAS) VALUES (6, 'C3', 'Bar Plaza', 1)",
    "INSERT INTO ARTICULOS (IDARTICULOS, CODIGO, NOMBRE, GRUPOEMPRESAS, DOBLESTOCK, LOTES) VALUES (1, 'JAM', "
    "'Jamón curado', 1, 1, 1)",
    "INSERT INTO ARTICULOS (IDARTICULOS, CODIGO, NOMBRE, GRUPOEMPRESAS, DOBLESTOCK, LOTES) VALUES (2, 'PAL', "
    "'Paleta curada', 1, 1, 1)",
    "INSERT INTO ARTICULOS (IDARTICULOS, CODIGO, NOMBRE, GRUPOEMPRESAS, DOBLESTOCK, LOTES) VALUES (3, "
    "'JAM-LON', 'Jamón loncheado, sobre 100 g', 1, 0, 0)",
    "INSERT INTO LOTES (IDLOTES, NUMEROLOTE, ARTICULO, DISPONIBLE, FECHACADUCIDAD, FECHAFABRICACION, "
    "KILOSFABRICADOS, OBSERVACIONES) VALUES (100, 'JC-T1', 1, 0, '2027-06-30', '2025-01-20', 1000, "
    "'Retenido por análisis')",
    "INSERT INTO LOTES (IDLOTES, NUMEROLOTE, ARTICULO, FECHACADUCIDAD, FECHAFABRICACION, KILOSFABRICADOS) "
    "VALUES (200, 'PC-T1', 2, '2026-12-31', '2025-02-10', 400)",
    "INSERT INTO CABEPROD (IDCABEPROD, EMPRESA, SERIEDOCUMENTO, NUMERO, FECHAPARTE, ARTICULO, ALMACEN, LOTE, "
    "CANTIDAD1, CANTIDAD2, PRECIOCOSTOCERRADO, FECHAPARTECERRADO, CERRADO, OBSERVACIONES) VALUES (1, 1, 3, "
    "12, "
    "'2025-01-20', 1, 2, 100, 100, 1000, 2500, '2025-10-01', 1, 'Salado corto')",
    "INSERT INTO CABEPROD (IDCABEPROD, EMPRESA, SERIEDOCUMENTO, NUMERO, FECHAPARTE, ARTICULO, ALMACEN, LOTE, "
    "CANTIDAD1, CANTIDAD2) VALUES (2, 1, 3, 13, '2025-02-10', 2, 2, 200, 50, 400)",
    // Manufacture of both lots into SEC.
    "INSERT INTO PARTEALMACEN (IDPARTEALMACEN, EMPRESA, SERIEDOCUMENTO, NUMERO, TIPOMOVIMIENTO, FECHAPARTE, "
    "ALMACEN, REFERENCIAPARTE) VALUES (1, 1, 3, 7, 'EF', '2025-10-01', 2, 'OF FAB/12')",
    "INSERT INTO LINEASPARTEALMACEN (IDLINEASPARTEALMACEN, PARTEALMACEN, NUMEROLINEA, ARTICULO, ALMACEN, "
    "CANTIDADSTOCK1, CANTIDADSTOCK2) VALUES (1, 1, 1, 1, 2, 100, 1000)",
    "INSERT INTO LOTESLINEAPARTEALMACEN (LOTE, LINEAPARTEALMACEN, CANTIDADPEDIDASTOCK1, "
    "CANTIDADPEDIDASTOCK2) "
    "VALUES (100, 1, 100, 1000)",
    "INSERT INTO LINEASPARTEALMACEN (IDLINEASPARTEALMACEN, PARTEALMACEN, NUMEROLINEA, ARTICULO, ALMACEN, "
    "CANTIDADSTOCK1, CANTIDADSTOCK2) VALUES (2, 1, 2, 2, 2, 50, 400)",
    "INSERT INTO LOTESLINEAPARTEALMACEN (LOTE, LINEAPARTEALMACEN, CANTIDADPEDIDASTOCK1, "
    "CANTIDADPEDIDASTOCK2) "
    "VALUES (200, 2, 50, 400)",
    // Transfer of the ham SEC -> EXP.
    "INSERT INTO PARTEALMACEN (IDPARTEALMACEN, EMPRESA, SERIEDOCUMENTO, NUMERO, TIPOMOVIMIENTO, FECHAPARTE, "
    "ALMACEN, ALMACENDESTINO, REFERENCIAPARTE) VALUES (2, 1, 1, 20, 'ST', '2025-10-15', 2, 3, 'TRASPASO 1')",
    "INSERT INTO LINEASPARTEALMACEN (IDLINEASPARTEALMACEN, PARTEALMACEN, NUMEROLINEA, ARTICULO, ALMACEN, "
    "CANTIDADSTOCK1, CANTIDADSTOCK2) VALUES (3, 2, 1, 1, 2, 30, 300)",
    "INSERT INTO LOTESLINEAPARTEALMACEN (LOTE, LINEAPARTEALMACEN, CANTIDADPEDIDASTOCK1, "
    "CANTIDADPEDIDASTOCK2) "
    "VALUES (100, 3, 30, 300)",
    "INSERT INTO PARTEALMACEN (IDPARTEALMACEN, EMPRESA, SERIEDOCUMENTO, NUMERO, TIPOMOVIMIENTO, FECHAPARTE, "
    "ALMACEN, REFERENCIAPARTE) VALUES (3, 1, 1, 21, 'ET', '2025-10-15', 3, 'TRASPASO 1')",
    "INSERT INTO LINEASPARTEALMACEN (IDLINEASPARTEALMACEN, PARTEALMACEN, NUMEROLINEA, ARTICULO, ALMACEN, "
    "CANTIDADSTOCK1, CANTIDADSTOCK2) VALUES (4, 3, 1, 1, 3, 30, 300)",
    "INSERT INTO LOTESLINEAPARTEALMACEN (LOTE, LINEAPARTEALMACEN, CANTIDADPEDIDASTOCK1, "
    "CANTIDADPEDIDASTOCK2) "
    "VALUES (100, 4, 30, 300)",
    // Write-off of broken shoulders at SEC.
    "INSERT INTO PARTEALMACEN (IDPARTEALMACEN, EMPRESA, SERIEDOCUMENTO, NUMERO, TIPOMOVIMIENTO, FECHAPARTE, "
    "ALMACEN, REFERENCIAPARTE) VALUES (4, 1, 1, 22, 'S', '2025-11-20', 2, 'ROTURA')",
    "INSERT INTO LINEASPARTEALMACEN (IDLINEASPARTEALMACEN, PARTEALMACEN, NUMEROLINEA, ARTICULO, ALMACEN, "
    "CANTIDADSTOCK1, CANTIDADSTOCK2) VALUES (5, 4, 1, 2, 2, 2, 16)",
    "INSERT INTO LOTESLINEAPARTEALMACEN (LOTE, LINEAPARTEALMACEN, CANTIDADPEDIDASTOCK1, "
    "CANTIDADPEDIDASTOCK2) "
    "VALUES (200, 5, 2, 16)",
    // C1: the ham and the sliced ham made from it.
    "INSERT INTO ALBARANESVENTA (IDALBARANESVENTA, EMPRESA, SERIEDOCUMENTO, NUMERO, FECHAALBARAN, CLIENTE, "
    "ALMACEN) VALUES (1, 1, 1, 5, '2025-11-03', 7, 3)",
    "INSERT INTO LINEASALBARANVENTA (IDLINEASALBARANVENTA, ALBARANVENTA, NUMEROLINEA, ARTICULO, ALMACEN, "
    "CANTIDADSTOCK1, CANTIDADSTOCK2, TIPOIVA) VALUES (1, 1, 1, 1, 3, 20, 200, 1)",
    "INSERT INTO LOTESLINEAALBVENTA (LOTE, LINEAALBVENTA, CANTIDADPEDIDASTOCK1, CANTIDADPEDIDASTOCK2) VALUES "
    "(100, 1, 20, 200)",
    "INSERT INTO LINEASALBARANVENTA (IDLINEASALBARANVENTA, ALBARANVENTA, NUMEROLINEA, ARTICULO, ALMACEN, "
    "CANTIDADSTOCK1, CANTIDADSTOCK2, TIPOIVA) VALUES (2, 1, 2, (SELECT IDCARACTERISTICASARTICULO FROM "
    "CARACTERISTICASARTICULO WHERE ARTICULO = 3), 3, 50, 0, 1)",
    "INSERT INTO LOTESLINEAALBVENTA (LOTE, LINEAALBVENTA, CANTIDADPEDIDASTOCK1, CANTIDADPEDIDASTOCK2) VALUES "
    "(100, 2, 0, 5)",
    // C2: the ham, and part of it back.
    "INSERT INTO ALBARANESVENTA (IDALBARANESVENTA, EMPRESA, SERIEDOCUMENTO, NUMERO, FECHAALBARAN, CLIENTE, "
    "ALMACEN) VALUES (2, 1, 1, 6, '2025-12-01', 5, 3)",
    "INSERT INTO LINEASALBARANVENTA (IDLINEASALBARANVENTA, ALBARANVENTA, NUMEROLINEA, ARTICULO, ALMACEN, "
    "CANTIDADSTOCK1, CANTIDADSTOCK2, TIPOIVA) VALUES (3, 2, 1, 1, 3, 10, 100, 1)",
    "INSERT INTO LOTESLINEAALBVENTA (LOTE, LINEAALBVENTA, CANTIDADPEDIDASTOCK1, CANTIDADPEDIDASTOCK2) VALUES "
    "(100, 3, 10, 100)",
    "INSERT INTO LINEASALBARANVENTA (IDLINEASALBARANVENTA, ALBARANVENTA, NUMEROLINEA, ARTICULO, ALMACEN, "
    "CANTIDADSTOCK1, CANTIDADSTOCK2, TIPOIVA) VALUES (4, 2, 2, 1, 3, -1, -10, 1)",
    "INSERT INTO LOTESLINEAALBVENTA (LOTE, LINEAALBVENTA, CANTIDADPEDIDASTOCK1, CANTIDADPEDIDASTOCK2) VALUES "
    "(100, 4, -1, -10)",
    // C3: the shoulder, from SEC.
    "INSERT INTO ALBARANESVENTA (IDALBARANESVENTA, EMPRESA, SERIEDOCUMENTO, NUMERO, FECHAALBARAN, CLIENTE, "
    "ALMACEN) VALUES (3, 1, 1, 7, '2025-12-05', 6, 2)",
    "INSERT INTO LINEASALBARANVENTA (IDLINEASALBARANVENTA, ALBARANVENTA, NUMEROLINEA, ARTICULO, ALMACEN, "
    "CANTIDADSTOCK1, CANTIDADSTOCK2, TIPOIVA) VALUES (5, 3, 1, 2, 2, 5, 40, 1)",
    "INSERT INTO LOTESLINEAALBVENTA (LOTE, LINEAALBVENTA, CANTIDADPEDIDASTOCK1, CANTIDADPEDIDASTOCK2) VALUES "
    "(200, 5, 5, 40)",
    // Where the ham lies in the drier, and the few kilos at EXP held back.
    "UPDATE LOTESALMACEN SET ESTANTERIA = 'P3-A' WHERE LOTE = 100 AND ALMACEN = 2",
    "UPDATE LOTESALMACEN SET DISPONIBLE = 0 WHERE LOTE = 100 AND ALMACEN = 3",
};

const QStringList kSinClientes = {"ALTER TABLE PARTEALMACEN DROP CONSTRAINT FKPARTEALMACEN_CLIENTE",
                                  "ALTER TABLE ALBARANESVENTA DROP CONSTRAINT FKALBARANESVENTA_CLIENTE",
                                  // the pricing of new lines reads the customer's terms
                                  "DROP TRIGGER LINEASALBARANVENTA_BIU", "DROP TRIGGER LINEASALBARANVENTA_BI",
                                  "DROP TABLE CLIENTES"};

QString prepararBase(TestDb& suite, const QStringList& ddl = {}) {
    const QString path = suite.fresh();
    InstalarModulo(path);
    TestDb::execute(path, kFixture);
    for (const QString& s : ddl)
        TestDb::executeUnparsed(path, s);
    return path;
}

// The document's non-empty lines with blanks collapsed, all pages one after the other.
QStringList texto(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"),
                                          QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {QStringLiteral("<pdftotext falló>")};
    QStringList lineas;
    const QString todo =
        QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    for (const QString& l : todo.split(u'\n')) {
        const QString s = QString(l).remove(u'\f').simplified();
        if (!s.isEmpty()) lineas << s;
    }
    return lineas;
}

// The lines from the heading of one section to the next, without the page header repeated on a new page.
QStringList seccion(const QStringList& t, const QString& titulo) {
    const qsizetype i = t.indexOf(titulo);
    if (i < 0) return {QStringLiteral("<sin la sección %1>").arg(titulo)};
    QStringList r;
    for (qsizetype j = i + 1; j < t.size(); ++j) {
        if (QRegularExpression(QStringLiteral("^\\d\\. ")).match(t[j]).hasMatch()) break;
        if (t[j].startsWith(QStringLiteral("Cárnicas Brisa")) || t[j].startsWith(QStringLiteral("Lotes: ")) ||
            t[j] == u"RETIRADA DE LOTES")
            continue;
        r << t[j];
    }
    return r;
}

// The CSV export as Python's csv reads it: rows of cells.
std::vector<QStringList> leerCSV(const QString& fichero) {
    QProcess p;
    p.start(QStringLiteral("python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import csv,json,sys; print(json.dumps(list(csv.reader(open(sys.argv[1],"
                            "encoding='utf-8-sig',newline=''),delimiter=';'))))"),
             fichero});
    std::vector<QStringList> filas;
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return filas;
    for (const QJsonValue& f : QJsonDocument::fromJson(p.readAllStandardOutput()).array()) {
        QStringList celdas;
        for (const QJsonValue& c : f.toArray())
            celdas << c.toString();
        filas.push_back(celdas);
    }
    return filas;
}

} // namespace

class TestRetirada : public QObject {
    Q_OBJECT
    TestDb suite{TestDb::suiteSchema()};
    QString base;
    QTemporaryDir salida;

    RetiradaLotes leer(const QString& path, const std::vector<int>& lotes) {
        ConexionPrueba c(path);
        RetiradaLotes r = LeerRetiradaLotes(c.bd, lotes, kEmpresa);
        // The moment and the time taken are the run's: fixed, so that the page reads the same every time.
        r.generado = QDateTime(QDate(2026, 3, 2), QTime(9, 30, 15));
        r.milisegundos = 42;
        return r;
    }
    // Writes the PDF (and its first page to the shots folder) and returns its text.
    QStringList documento(const report::Documento& d, const QString& nombre) {
        const QString pdf = salida.filePath(nombre + QStringLiteral(".pdf"));
        report::escribirPDF(d, pdf);
        QDir().mkpath(QStringLiteral(BRISVANE_SHOTS_DIR));
        QProcess::execute(QStringLiteral("pdftoppm"),
                          {QStringLiteral("-r"), QStringLiteral("80"), QStringLiteral("-png"),
                           QStringLiteral("-singlefile"), pdf,
                           QStringLiteral(BRISVANE_SHOTS_DIR "/retirada_") + nombre});
        return texto(pdf);
    }

private slots:
    void initTestCase() {
        QLocale::setDefault(es);
        Parametros.Decimales = 2;
        base = prepararBase(suite);
    }

    // Every section of the recall of both lots (asked in any order, one of them twice), as printed.
    void documentoCompleto() {
        const RetiradaLotes r = leer(base, {kPaleta, kJamon, kPaleta});
        QCOMPARE(r.lotes.size(), size_t(2));
        const QStringList t = documento(DocumentoRetirada(r), QStringLiteral("completa"));
        QCOMPARE(t.mid(0, 3), (QStringList{"Cárnicas Brisa S.L. Fecha 02/03/2026 09:30",
                                           "Lotes: JC-T1, PC-T1 Página 1 de 2", "RETIRADA DE LOTES"}));
        QCOMPARE(seccion(t, QStringLiteral("1. Resumen (kilos)")),
                 (QStringList{"Lote Artículo Fabricado Entregado Devuelto De baja En stock",
                              "JC-T1 JAM - Jamón curado 1.000,00 305,00 10,00 0,00 705,00",
                              "PC-T1 PAL - Paleta curada 400,00 40,00 0,00 16,00 344,00",
                              "Totales 2 lotes 1.400,00 345,00 10,00 16,00 1.049,00",
                              "Clientes afectados: 3 Albaranes afectados: 3",
                              "Elaborado el: 02/03/2026 09:30:15 Tiempo de elaboración: 42 ms",
                              "Almacén Kg en stock", "EXP 5,00", "SEC 1.044,00"}));
        QCOMPARE(
            seccion(t, QStringLiteral("2. Origen (un paso atrás)")),
            (QStringList{"Lote: JC-T1 Artículo: JAM - Jamón curado",
                         "Fecha de fabricación: 20/01/2025 Fecha de caducidad: 30/06/2027",
                         "Estado: Retenido", "Observaciones: Retenido por análisis",
                         "Orden Fecha Cerrada Piezas Kilos Coste cerrado Observaciones",
                         "FAB/12 20/01/2025 Sí 100,00 1.000,00 2.500,00 € Salado corto",
                         "Lote: PC-T1 Artículo: PAL - Paleta curada",
                         "Fecha de fabricación: 10/02/2025 Fecha de caducidad: 31/12/2026",
                         "Estado: Disponible", "Orden Fecha Cerrada Piezas Kilos Coste cerrado Observaciones",
                         "FAB/13 10/02/2025 No 50,00 400,00"}));
        // By customer code; the sliced ham counts the 5 kg of the lot it took beside its 50 sachets, the
        // return what came back.
        const QString cabecera =
            QStringLiteral("Albarán Fecha Lote Artículo Cantidad Kg entregados Kg devueltos");
        QCOMPARE(seccion(t, QStringLiteral("3. Destino (un paso adelante)")),
                 (QStringList{"C1 - Supermercados del Sur",
                              "NIF: A41000001 Teléfono: 954000001",
                              "Dirección: Avda. de la Paz 3 Población: 41001 Sevilla",
                              "Correo electrónico:",
                              cabecera,
                              "A/5 03/11/2025 JC-T1 JAM 20,00 Piezas 200,00 Kilos 200,00",
                              "A/5 03/11/2025 JC-T1 JAM-LON 50,00 Piezas 5,00",
                              "Total 1 albarán 205,00 0,00",
                              "C2 - Casa Curro",
                              "NIF: B14000002 Teléfono: 957000002",
                              "Dirección: C/ Mayor 1 Población: Córdoba",
                              "Correo electrónico:",
                              cabecera,
                              "A/6 01/12/2025 JC-T1 JAM 10,00 Piezas 100,00 Kilos 100,00",
                              "A/6 01/12/2025 JC-T1 JAM -1,00 Piezas -10,00 Kilos 10,00",
                              "Total 1 albarán 100,00 10,00",
                              "C3 - Bar Plaza",
                              "NIF: Teléfono:",
                              "Dirección: Población:",
                              "Correo electrónico:",
                              cabecera,
                              "A/7 05/12/2025 PC-T1 PAL 5,00 Piezas 40,00 Kilos 40,00",
                              "Total 1 albarán 40,00 0,00"}));
        QCOMPARE(
            seccion(t, QStringLiteral("4. Existencias a retirar")),
            (QStringList{"Alm. Almacén Lote Estantería Piezas Kilos Disponible",
                         "EXP Expediciones JC-T1 1,00 5,00 No", "SEC Secaderos JC-T1 P3-A 70,00 700,00 Sí",
                         "SEC Secaderos PC-T1 43,00 344,00 Sí", "Totales 114,00 1.049,00"}));
        QCOMPARE(seccion(t, QStringLiteral("5. Otros movimientos")),
                 (QStringList{
                     "Fecha Parte Tipo Alm. Dest. Lote E/S Piezas Kilos Referencia",
                     "01/10/2025 FAB/7 Entrada por Fabricación SEC JC-T1 Entrada 100,00 1.000,00 OF FAB/12",
                     "01/10/2025 FAB/7 Entrada por Fabricación SEC PC-T1 Entrada 50,00 400,00 OF FAB/12",
                     "15/10/2025 A/20 Salida por Traspaso SEC EXP JC-T1 Salida 30,00 300,00 TRASPASO 1",
                     "15/10/2025 A/21 Entrada por Traspaso EXP JC-T1 Entrada 30,00 300,00 TRASPASO 1",
                     "20/11/2025 A/22 Salida SEC PC-T1 Salida 2,00 16,00 ROTURA",
                     // the suite's customers keep no e-mail
                     "La tabla CLIENTES no tiene la columna EMAIL: se deja en blanco."}));
    }

    // The spreadsheet exports are one row per delivered line, every customer's particulars and the lot on
    // each, as Python's csv reads the CSV and LibreOffice the XLS; summed by customer and by lot they give
    // the printed totals.
    void exportacionHoja() {
        const RetiradaLotes r = leer(base, {kJamon, kPaleta});
        const report::Documento d = DocumentoRetirada(r);
        const QString csv = salida.filePath(QStringLiteral("retirada.csv"));
        report::buscarFiltro(QStringLiteral("CSV"))->exportar(d, csv);
        const std::vector<QStringList> filas = leerCSV(csv);
        const QStringList c1 = {
            "C1", "Supermercados del Sur", "A41000001", "Avda. de la Paz 3", "41001 Sevilla", "954000001",
            ""};
        const QStringList c2 = {"C2", "Casa Curro", "B14000002", "C/ Mayor 1", "Córdoba", "957000002", ""};
        const QStringList c3 = {"C3", "Bar Plaza", "", "", "", "", ""};
        const auto linea = [](const QString& lote, const QString& articuloLote, const QStringList& cliente,
                              const QStringList& resto) {
            return QStringList{lote, articuloLote} + cliente + resto;
        };
        const std::vector<QStringList> esperadas = {
            {"Lote", "Artículo del lote", "Código cliente", "Cliente", "NIF", "Dirección", "Población",
             "Teléfono", "Correo electrónico", "Albarán", "Fecha", "Artículo", "Derivado", "Piezas", "Kilos",
             "Kg entregados", "Kg devueltos"},
            linea("JC-T1", "JAM", c1, {"A/5", "03/11/2025", "JAM", "No", "20,00", "200,00", "200,00", ""}),
            linea("JC-T1", "JAM", c1, {"A/5", "03/11/2025", "JAM-LON", "Sí", "50,00", "", "5,00", ""}),
            linea("JC-T1", "JAM", c2, {"A/6", "01/12/2025", "JAM", "No", "10,00", "100,00", "100,00", ""}),
            linea("JC-T1", "JAM", c2, {"A/6", "01/12/2025", "JAM", "No", "-1,00", "-10,00", "", "10,00"}),
            linea("PC-T1", "PAL", c3, {"A/7", "05/12/2025", "PAL", "No", "5,00", "40,00", "40,00", ""})};
        QCOMPARE(filas, esperadas);

        // Summed as the authority would: by customer, and by lot against the summary.
        std::map<QString, double> porCliente, porLote, devueltoLote;
        for (size_t i = 1; i < filas.size(); ++i) {
            porCliente[filas[i][2]] += es.toDouble(filas[i][15]);
            porLote[filas[i][0]] += es.toDouble(filas[i][15]);
            devueltoLote[filas[i][0]] += es.toDouble(filas[i][16]);
        }
        for (const RetiradaLotes::Cliente& c : r.clientes)
            QCOMPARE(porCliente[c.codigo], c.entregado);
        for (const RetiradaLotes::Lote& l : r.lotes) {
            QCOMPARE(porLote[l.numero], l.entregado);
            QCOMPARE(devueltoLote[l.numero], l.devuelto);
        }

        // The XLS holds the same table, its figures as numbers (LibreOffice writes them back in its own
        // way, so they are compared as numbers) and its dates in the cells' format.
        const QString xls = salida.filePath(QStringLiteral("retirada.xls"));
        report::buscarFiltro(QStringLiteral("XLS"))->exportar(d, xls);
        QTemporaryDir perfil;
        QProcess soffice;
        soffice.start(
            QStringLiteral("soffice"),
            {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(perfil.path()).toString(),
             QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
             QStringLiteral("csv:Text - txt - csv (StarCalc):59,34,76,1,,1033"), QStringLiteral("--outdir"),
             salida.filePath(QStringLiteral("xls")), xls});
        QVERIFY(soffice.waitForFinished(120000));
        const std::vector<QStringList> hoja = leerCSV(salida.filePath(QStringLiteral("xls/retirada.csv")));
        QCOMPARE(hoja.size(), esperadas.size());
        QCOMPARE(hoja[0], esperadas[0]);
        const QLocale en(QLocale::English, QLocale::UnitedStates);
        for (size_t i = 1; i < hoja.size(); ++i) {
            QCOMPARE(hoja[i].size(), esperadas[i].size());
            for (int k = 0; k < hoja[i].size(); ++k) {
                const QString& e = esperadas[i][k];
                bool esNumero = false;
                const double n = es.toDouble(e, &esNumero);
                if (k >= 13 && esNumero)
                    QCOMPARE(en.toDouble(hoja[i][k]), n);
                else
                    QCOMPARE(hoja[i][k], e);
            }
        }
    }

    // One lot alone: only its own customers, stock and documents.
    void unSoloLote() {
        const RetiradaLotes r = leer(base, {kPaleta});
        QCOMPARE(r.lotes.size(), size_t(1));
        QCOMPARE(r.clientes.size(), size_t(1));
        QCOMPARE(r.clientes[0].codigo, QStringLiteral("C3"));
        QCOMPARE(r.entregado, 40.0);
        QCOMPARE(r.bajas, 16.0);
        QCOMPARE(r.stock, 344.0);
        QCOMPARE(r.movimientos.size(), size_t(2));
        QCOMPARE(r.numeroAlbaranes, 1);
        QVERIFY(leer(base, {999}).lotes.empty());
        QVERIFY(leer(base, {}).lotes.empty());
    }

    // A suite database without the customers' table, or without some of its columns: the same figures, the
    // customer's number where its name was (sorted by it), and one line at the end that says so.
    void baseReducida_data() {
        QTest::addColumn<QStringList>("ddl");
        QTest::addColumn<QStringList>("clientes"); // the customers' headings, in order
        QTest::addColumn<QString>("aviso");
        QTest::newRow("sin CLIENTES")
            << kSinClientes << QStringList{"Cliente 5", "Cliente 6", "Cliente 7"}
            << "La base de datos no tiene la tabla CLIENTES: los clientes se muestran por su número.";
        QTest::newRow("sin CLIENTES.CIF y TELEFONO")
            << QStringList{"ALTER TABLE CLIENTES DROP CIF", "ALTER TABLE CLIENTES DROP TELEFONO"}
            << QStringList{"C1 - Supermercados del Sur", "C2 - Casa Curro", "C3 - Bar Plaza"}
            << "La tabla CLIENTES no tiene las columnas CIF, TELEFONO, EMAIL: se deja en blanco.";
    }
    void baseReducida() {
        QFETCH(QStringList, ddl);
        QFETCH(QStringList, clientes);
        QFETCH(QString, aviso);
        const QString path = prepararBase(suite, ddl);
        const RetiradaLotes r = leer(path, {kJamon, kPaleta});
        QCOMPARE(QStringList(r.avisos.begin(), r.avisos.end()), QStringList{aviso});
        const QString nombre =
            QString::fromLatin1(QTest::currentDataTag())
                .replace(QRegularExpression(QStringLiteral("[^A-Za-z]+")), QStringLiteral("_"));
        const QStringList t = documento(DocumentoRetirada(r), nombre);
        QCOMPARE(seccion(t, QStringLiteral("1. Resumen (kilos)")).mid(0, 5),
                 seccion(documento(DocumentoRetirada(leer(base, {kJamon, kPaleta})), QStringLiteral("base")),
                         QStringLiteral("1. Resumen (kilos)"))
                     .mid(0, 5));
        const QStringList destino = seccion(t, QStringLiteral("3. Destino (un paso adelante)"));
        QStringList encabezados;
        for (const QString& l : destino)
            if (clientes.contains(l)) encabezados << l;
        QVERIFY2(encabezados == clientes, qPrintable(destino.join(u'\n')));
        QVERIFY2(destino.contains(QStringLiteral("Total 1 albarán 100,00 10,00")),
                 qPrintable(destino.join(u'\n')));
        QCOMPARE(t.last(), aviso);
    }

    // Opened as the browser opens it: through the listings' real preview, which with the settings file
    // naming a file exports there unattended and closes by itself; the export is the whole recall.
    void exportacionDesatendida() {
        QTemporaryDir carpeta;
        const QString csv = carpeta.filePath(QStringLiteral("R.CSV"));
        {
            QFile ini(carpeta.filePath(QStringLiteral("ListaDireccionesEMail.ini")));
            QVERIFY(ini.open(QIODevice::WriteOnly));
            ini.write(
                QStringLiteral("[Configuracion]\r\nNombreArchivo=%1\r\nGenerarPDF=1\r\n").arg(csv).toUtf8());
        }
        TVistaPreviaListado::CarpetaConfiguracion = carpeta.path();
        const int empresa = Parametros.IdEmpresa;
        Parametros.IdEmpresa = kEmpresa;
        const auto restaurar = qScopeGuard([empresa] {
            TVistaPreviaListado::CarpetaConfiguracion.clear();
            Parametros.IdEmpresa = empresa;
        });
        ConexionPrueba c(base);
        MostrarRetiradaLotes(c.modulo(), {kJamon});
        const std::vector<QStringList> filas = leerCSV(csv);
        QStringList primeras;
        for (const QStringList& f : filas)
            primeras << f.value(0);
        QVERIFY2(filas.size() == 5 && filas[0].value(0) == u"Lote", qPrintable(primeras.join(u'\n')));
        QStringList clientes;
        for (size_t i = 1; i < filas.size(); ++i) {
            QCOMPARE(filas[i].value(0), QStringLiteral("JC-T1"));
            clientes << filas[i].value(2);
        }
        QCOMPARE(clientes, (QStringList{"C1", "C1", "C2", "C2"}));
    }

    // Read through a transaction of its own: what the run has pending is neither seen nor committed.
    void soloLectura() {
        const QString path = prepararBase(suite);
        {
            ConexionPrueba c(path);
            c.pendiente(QStringLiteral("UPDATE LOTES SET NUMEROLOTE = 'CAMBIADO' WHERE IDLOTES = 100"));
            QCOMPARE(LeerRetiradaLotes(c.bd, {kJamon}, kEmpresa).lotes.at(0).numero, QStringLiteral("JC-T1"));
            QVERIFY(c.tr.inTransaction());
            c.tr.rollback();
        }
        QCOMPARE(TestDb::committed(path, QStringLiteral("SELECT NUMEROLOTE FROM LOTES WHERE IDLOTES = 100"))
                     .toString(),
                 QStringLiteral("JC-T1"));
    }

    // "Bloquear lotes": every asked lot not available in every warehouse, the mark after its note (a note
    // too long for the mark gives way at its end), committed through a transaction of its own, so that the
    // run's pending work is neither committed nor lost; the other lots untouched. Read back from another
    // attachment.
    void bloquearLotes() {
        const QString path = prepararBase(suite);
        TestDb::execute(path, {QStringLiteral("UPDATE LOTES SET OBSERVACIONES = '%1' WHERE IDLOTES = 200")
                                   .arg(QString(1020, u'x'))});
        const QString almacenes =
            QStringLiteral("SELECT COUNT(*), SUM(DISPONIBLE) FROM LOTESALMACEN WHERE LOTE = ?");
        const int filasJamon = TestDb::committedRow(path, almacenes, {kJamon}).at(0).toInt();
        const int filasPaleta = TestDb::committedRow(path, almacenes, {kPaleta}).at(0).toInt();
        QVERIFY(filasJamon > 0 && filasPaleta > 0);
        const QString marca =
            MarcaBloqueo(QDateTime(QDate(2026, 3, 2), QTime(9, 30)), QStringLiteral("Ana Ruiz"));
        QCOMPARE(marca, QStringLiteral("Bloqueado por retirada el 02/03/2026 09:30 por Ana Ruiz"));
        {
            ConexionPrueba c(path);
            const AlcanceBloqueo antes = AlcanceBloqueoLotes(c.bd, {kJamon, kPaleta, kJamon});
            QCOMPARE(antes.lotes, 2);
            QCOMPARE(antes.almacenes, filasJamon + filasPaleta);
            c.pendiente(QStringLiteral("UPDATE ARTICULOS SET NOMBRE = 'PENDIENTE' WHERE IDARTICULOS = 3"));
            const AlcanceBloqueo hecho = BloquearLotes(c.bd, {kJamon, kPaleta}, marca);
            QCOMPARE(hecho.lotes, 2);
            QCOMPARE(hecho.almacenes, filasJamon + filasPaleta);
            QVERIFY(c.tr.inTransaction());
            c.tr.commit();
        }
        const QString lote = QStringLiteral("SELECT DISPONIBLE, OBSERVACIONES FROM LOTES WHERE IDLOTES = ?");
        QCOMPARE(TestDb::committedRow(path, lote, {kJamon}),
                 (QVariantList{0, QStringLiteral("Retenido por análisis ") + marca}));
        const QVariantList paleta = TestDb::committedRow(path, lote, {kPaleta});
        QCOMPARE(paleta.at(0).toInt(), 0);
        QCOMPARE(paleta.at(1).toString().size(), 1024);
        QVERIFY(paleta.at(1).toString().endsWith(u' ' + marca));
        for (int id : {kJamon, kPaleta})
            QCOMPARE(TestDb::committedRow(path, almacenes, {id}).at(1).toInt(), 0);
        // The run's own change was its to commit, and it was.
        QCOMPARE(TestDb::committed(path, QStringLiteral("SELECT NOMBRE FROM ARTICULOS WHERE IDARTICULOS = 3"))
                     .toString(),
                 QStringLiteral("PENDIENTE"));
    }

    // From the preview, as the quality manager does it: Alt+B asks first (No by default) naming how many,
    // says what it did, and the preview then shows the lot held back, as the database now holds it.
    void bloquearDesdeLaVista() {
        const QString path = prepararBase(suite);
        const int empresa = Parametros.IdEmpresa;
        Parametros.IdEmpresa = kEmpresa;
        const ui::NoticeHooks avisos = ui::noticeHooks();
        const auto restaurar = qScopeGuard([avisos, empresa] {
            ui::noticeHooks() = avisos;
            Parametros.IdEmpresa = empresa;
        });
        QStringList dicho;
        ui::noticeHooks().show = [&](ui::NoticeKind, const QString&, const QString& t, const QString&) {
            dicho << t;
        };
        ui::noticeHooks().ask = [&](const QString&, const QString& t, bool siPorDefecto) {
            dicho << t + (siPorDefecto ? QStringLiteral(" [Sí]") : QStringLiteral(" [No]"));
            return true;
        };
        QStringList estado;
        alAbrirseModal<TVistaPreviaListado>(
            [&](TVistaPreviaListado* v) {
                activar(v);
                QTest::keyClick(v, Qt::Key_B, Qt::AltModifier);
                const report::Documento d = v->documento().completo();
                for (const report::Pagina& p : d.pages)
                    for (const report::ElementoPagina& e : p.items)
                        if (const auto* t = std::get_if<report::TextoPagina>(&e);
                            t && (t->text == u"Retenido" || t->text == u"Disponible"))
                            estado << t->text;
            },
            true);
        {
            ConexionPrueba c(path);
            MostrarRetiradaLotes(c.modulo(), {kPaleta});
        }
        QCOMPARE(dicho, (QStringList{"¿Bloquear 1 lote y sus existencias en 1 almacén? Dejarán de estar "
                                     "disponibles en todos los almacenes hasta que se liberen. [No]",
                                     "Bloqueado 1 lote en 1 almacén."}));
        // The lot's state, then the stock's column title.
        QCOMPARE(estado, (QStringList{"Retenido", "Disponible"}));
        QCOMPARE(TestDb::committed(path, QStringLiteral("SELECT DISPONIBLE FROM LOTES WHERE IDLOTES = 200"))
                     .toInt(),
                 0);
    }
};

QTEST_MAIN(TestRetirada)
#include "tst_retirada.moc"

// The lot dossier over a small company database with the module installed: one lot that went through
// manufacture, two packagings, a transfer between warehouses, two delivery notes (one with a return), its
// closing and the write-off of its final waste. The document is written to a PDF and its text (pdftotext
// -layout, blanks collapsed) is what is checked, section by section, beside the figures the dossier returns.
#include "ConexionPrueba.h"
#include "TestDb.h"
#include "comun/ConexionModulo.h"
#include "comun/Parametros.h"
#include "db/IBQuery.h"
#include "db/IBStoredProc.h"
#include "fb/Statement.h"
#include "report/EscritorPDF.h"
#include "report/FiltroExportacion.h"
#include "reports/ExpedienteLote.h"
#include "schema/ActualizacionBD.h"

#include <QProcess>
#include <QtTest>

namespace {

// The expected texts below are written the Spanish way, "1.000,00" for a thousand and "02/03/2026"
// for the second of March, so this locale has to be the default before a document is built.
const QLocale es(QLocale::Spanish, QLocale::Spain);
// A fixed printing time keeps the page header the same on every run: it comes out as "Fecha
// 02/03/2026 09:30".
const QDateTime kMomento(QDate(2026, 3, 2), QTime(9, 30));
constexpr int kLote = 100, kLoteVacio = 101, kEmpresa = 1;

// Company 1 keeps pieces and kilos and uses internal lot numbers. Lot 100 JC-T1 of the ham (two units):
// 1 000 kg manufactured into the drier SEC (entry EF 100 pieces / 1 000 kg), 300 kg moved to EXP (ST + ET),
// sold from EXP 200 kg and 100 kg, 10 kg returned, closed with 15 kg of final waste written off at SEC. So
// SEC keeps 685 kg and EXP 10 kg: 1 000 = 300 - 10 + 15 + 695. Lot 101 has nothing but its number.
const QStringList kFixture = {
    "INSERT INTO GRUPOSEMPRESAS (IDGRUPOSEMPRESAS, NOMBRE) VALUES (1, 'Grupo Brisa')",
    "INSERT INTO EMPRESAS (IDEMPRESAS, GRUPOEMPRESAS, NOMBRE, NOMBRESTOCK1, NOMBRESTOCK2, DOBLESTOCK, "
    "LOTEINTERNO_SN) VALUES (1, 1, 'Cárnicas Brisa S.L.', 'Piezas', 'Kilos', 1, 1)",
    "INSERT INTO USUARIOS (IDUSUARIOS, USUARIO, NOMBRE, GRUPOEMPRESAS) VALUES (2, 'MJRUIZ', 'María José "
    "Ruiz', 1)",
    "INSERT INTO USUARIOS (IDUSUARIOS, USUARIO, NOMBRE, GRUPOEMPRESAS) VALUES (3, 'AFDEZ', 'Antonio "
    "Fernández', 1)",
    "INSERT INTO ALMACENES (IDALMACENES, CODIGO, NOMBRE, GRUPOEMPRESAS) VALUES (2, 'SEC', 'Secaderos', 1)",
    "INSERT INTO ALMACENES (IDALMACENES, CODIGO, NOMBRE, GRUPOEMPRESAS) VALUES (3, 'EXP', 'Expediciones', 1)",
    "INSERT INTO SERIESDOCUMENTOS (IDSERIESDOCUMENTOS, CODIGO, NOMBRE, EMPRESA) VALUES (1, 'A', 'General', "
    "1)",
    "INSERT INTO SERIESDOCUMENTOS (IDSERIESDOCUMENTOS, CODIGO, NOMBRE, EMPRESA) VALUES (2, 'MER', 'Mermas', "
    "1)",
    "INSERT INTO SERIESDOCUMENTOS (IDSERIESDOCUMENTOS, CODIGO, NOMBRE, EMPRESA) VALUES (3, 'FAB', 'Fábrica', "
    "1)",
    "INSERT INTO TABLAIVA (IDTABLAIVA, CODIGO, NOMBRE, PORCENTAJEIVA) VALUES (1, 'R10', 'Reducido', 10)",
    "INSERT INTO CLIENTES (IDCLIENTES, CODIGO, NOMBRE, GRUPOEMPRESAS) VALUES (1, 'C1', "
    "'Supermercados del Sur de Andalucía, S.A.', 1)",
    "INSERT INTO CLIENTES (IDCLIENTES, CODIGO, NOMBRE, GRUPOEMPRESAS) VALUES (2, 'C2', 'Casa Curro', 1)",
    "INSERT INTO ARTICULOS (IDARTICULOS, CODIGO, NOMBRE, GRUPOEMPRESAS, DOBLESTOCK, LOTES, PRECIOMEDIOCOSTE) "
    "VALUES (1, 'JAM', 'Jamón curado', 1, 1, 1, 2.62)",
    "INSERT INTO LOTES (IDLOTES, NUMEROLOTE, LOTE_INTERNO, ARTICULO, DISPONIBLE, FECHACADUCIDAD, "
    "FECHAFABRICACION, "
    "KILOSFABRICADOS, PERCHASFABRICADAS, PORCENTAJEMERMAENVASADO, KILOSMERMAENVASADO, USUARIOCREACION, "
    "LOTECERRADOSN, FECHACIERRELOTE, USUARIOCIERRE, KILOSFINALESMERMA, PORCENTAJEMERMAFINAL, "
    "PRECIOCOSTELOTE, "
    "PRECIOMEDIOCOSTEARTICULO) VALUES (100, 'JC-T1', 77, 1, 0, '2027-06-30', '2025-01-20', 1000, 100, 3, 30, "
    "2, "
    "1, '2026-02-27', 3, 15, 1.5, 2.62, 2.5)",
    "INSERT INTO LOTES (IDLOTES, NUMEROLOTE, ARTICULO) VALUES (101, 'JC-T2', 1)",
    "INSERT INTO CABEPROD (IDCABEPROD, EMPRESA, SERIEDOCUMENTO, NUMERO, FECHAPARTE, ARTICULO, ALMACEN, LOTE, "
    "CANTIDAD1, CANTIDAD2, PRECIOCOSTOCERRADO, FECHAPARTECERRADO, CERRADO) "
    "VALUES (1, 1, 3, 12, '2025-01-20', 1, 2, 100, 100, 1000, 2500, '2025-10-01', 1)",
    "INSERT INTO LOTESENVASADOS VALUES (1, 100, '2025-09-10', 60, 590, 2, 20, 'SEC-1')",
    "INSERT INTO LOTESENVASADOS VALUES (2, 100, '2025-09-24', 40, 380, 1, 10, 'SEC-2')",
    // Manufacture: the cured lot enters the drier.
    "INSERT INTO PARTEALMACEN (IDPARTEALMACEN, EMPRESA, SERIEDOCUMENTO, NUMERO, TIPOMOVIMIENTO, FECHAPARTE, "
    "ALMACEN, REFERENCIAPARTE) VALUES (1, 1, 3, 7, 'EF', '2025-10-01', 2, 'OF FAB/12')",
    "INSERT INTO LINEASPARTEALMACEN (IDLINEASPARTEALMACEN, PARTEALMACEN, NUMEROLINEA, ARTICULO, ALMACEN, "
    "CANTIDADSTOCK1, CANTIDADSTOCK2) VALUES (1, 1, 1, 1, 2, 100, 1000)",
    "INSERT INTO LOTESLINEAPARTEALMACEN (LOTE, LINEAPARTEALMACEN, CANTIDADPEDIDASTOCK1, "
    "CANTIDADPEDIDASTOCK2) "
    "VALUES (100, 1, 100, 1000)",
    // Transfer SEC -> EXP.
    "INSERT INTO PARTEALMACEN (IDPARTEALMACEN, EMPRESA, SERIEDOCUMENTO, NUMERO, TIPOMOVIMIENTO, FECHAPARTE, "
    "ALMACEN, ALMACENDESTINO, REFERENCIAPARTE) VALUES (2, 1, 1, 20, 'ST', '2025-10-15', 2, 3, 'TRASPASO 1')",
    "INSERT INTO LINEASPARTEALMACEN (IDLINEASPARTEALMACEN, PARTEALMACEN, NUMEROLINEA, ARTICULO, ALMACEN, "
    "CANTIDADSTOCK1, CANTIDADSTOCK2) VALUES (2, 2, 1, 1, 2, 30, 300)",
    "INSERT INTO LOTESLINEAPARTEALMACEN (LOTE, LINEAPARTEALMACEN, CANTIDADPEDIDASTOCK1, "
    "CANTIDADPEDIDASTOCK2) "
    "VALUES (100, 2, 30, 300)",
    "INSERT INTO PARTEALMACEN (IDPARTEALMACEN, EMPRESA, SERIEDOCUMENTO, NUMERO, TIPOMOVIMIENTO, FECHAPARTE, "
    "ALMACEN, REFERENCIAPARTE) VALUES (3, 1, 1, 21, 'ET', '2025-10-15', 3, 'TRASPASO 1')",
    "INSERT INTO LINEASPARTEALMACEN (IDLINEASPARTEALMACEN, PARTEALMACEN, NUMEROLINEA, ARTICULO, ALMACEN, "
    "CANTIDADSTOCK1, CANTIDADSTOCK2) VALUES (3, 3, 1, 1, 3, 30, 300)",
    "INSERT INTO LOTESLINEAPARTEALMACEN (LOTE, LINEAPARTEALMACEN, CANTIDADPEDIDASTOCK1, "
    "CANTIDADPEDIDASTOCK2) "
    "VALUES (100, 3, 30, 300)",
    // Two delivery notes from EXP; the second has a return.
    "INSERT INTO ALBARANESVENTA (IDALBARANESVENTA, EMPRESA, SERIEDOCUMENTO, NUMERO, FECHAALBARAN, CLIENTE, "
    "ALMACEN) "
    "VALUES (1, 1, 1, 5, '2025-11-03', 1, 3)",
    "INSERT INTO LINEASALBARANVENTA (IDLINEASALBARANVENTA, ALBARANVENTA, NUMEROLINEA, ARTICULO, ALMACEN, "
    "CANTIDADSTOCK1, CANTIDADSTOCK2, TIPOIVA) VALUES (1, 1, 1, 1, 3, 20, 200, 1)",
    "INSERT INTO LOTESLINEAALBVENTA (LOTE, LINEAALBVENTA, CANTIDADPEDIDASTOCK1, CANTIDADPEDIDASTOCK2) "
    "VALUES (100, 1, 20, 200)",
    "INSERT INTO ALBARANESVENTA (IDALBARANESVENTA, EMPRESA, SERIEDOCUMENTO, NUMERO, FECHAALBARAN, CLIENTE, "
    "ALMACEN) "
    "VALUES (2, 1, 1, 6, '2025-12-01', 2, 3)",
    "INSERT INTO LINEASALBARANVENTA (IDLINEASALBARANVENTA, ALBARANVENTA, NUMEROLINEA, ARTICULO, ALMACEN, "
    "CANTIDADSTOCK1, CANTIDADSTOCK2, TIPOIVA) VALUES (2, 2, 1, 1, 3, 10, 100, 1)",
    "INSERT INTO LOTESLINEAALBVENTA (LOTE, LINEAALBVENTA, CANTIDADPEDIDASTOCK1, CANTIDADPEDIDASTOCK2) "
    "VALUES (100, 2, 10, 100)",
    "INSERT INTO LINEASALBARANVENTA (IDLINEASALBARANVENTA, ALBARANVENTA, NUMEROLINEA, ARTICULO, ALMACEN, "
    "CANTIDADSTOCK1, CANTIDADSTOCK2, TIPOIVA) VALUES (3, 2, 2, 1, 3, -1, -10, 1)",
    "INSERT INTO LOTESLINEAALBVENTA (LOTE, LINEAALBVENTA, CANTIDADPEDIDASTOCK1, CANTIDADPEDIDASTOCK2) "
    "VALUES (100, 3, -1, -10)",
    // The closing's write-off, as the cost update writes it.
    "INSERT INTO PARTEALMACEN (IDPARTEALMACEN, EMPRESA, SERIEDOCUMENTO, NUMERO, TIPOMOVIMIENTO, FECHAPARTE, "
    "ALMACEN, REFERENCIAPARTE) VALUES (4, 1, 2, 3, 'S', '2026-02-27', 2, 'CIERRE JC-T1')",
    "INSERT INTO LINEASPARTEALMACEN (IDLINEASPARTEALMACEN, PARTEALMACEN, NUMEROLINEA, ARTICULO, ALMACEN, "
    "CANTIDADSTOCK1, CANTIDADSTOCK2, REFERENCIALINEAS) VALUES (4, 4, 1, 1, 2, 0, 15, 'CIERRE JC-T1')",
    "INSERT INTO LOTESLINEAPARTEALMACEN (LOTE, LINEAPARTEALMACEN, CANTIDADPEDIDASTOCK1, "
    "CANTIDADPEDIDASTOCK2) "
    "VALUES (100, 4, 0, 15)",
    "UPDATE MOVIMIENTOSALMACEN SET LOTE = 100, DESCRIPCIONMOVIMIENTO = DESCRIPCIONMOVIMIENTO || "
    "' - Cierre Merma Valorada en: PMC [ (1000 * 2,5 / 950) + 0,12 = 2,62 ]' WHERE IDMOVIMIENTOSALMACEN = "
    "(SELECT MOVIMIENTOALMACEN FROM LINEASPARTEALMACEN WHERE IDLINEASPARTEALMACEN = 4)",
};

// The fixture writes no stock rows and leaves MOVIMIENTOALMACEN unset, although its last UPDATE
// finds the movement through that column. Both are left to the database's own triggers, so the
// statements must run in the order of the list, each document before its lines and each line
// before its lots. The LOTESENVASADOS inserts name no columns and so depend on that table's column
// order.
void prepararBase(const QString& path) {
    InstalarModulo(path);
    TestDb::execute(path, kFixture);
}

// The document's text, its non-empty lines with blanks collapsed, all pages one after the other.
QStringList texto(const report::Documento& d, const QString& pdf) {
    // The PDF goes to disk first because pdftotext is a separate program that reads it from there.
    report::escribirPDF(d, pdf);
    QProcess p;
    // With -layout, texts printed side by side stay on one line, which is why the expected lines
    // join two fields or a whole table row. The final "-" sends the text to standard output, in
    // the UTF-8 that is decoded below.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"),
                                          QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    // A missing program, a run of over 30 seconds or an error code gives one marker line instead
    // of the text, so the comparison that follows fails and shows the reason.
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {QStringLiteral("<pdftotext falló>")};
    QStringList lineas;
    // NFKC undoes the ligatures the PDF reader may report ("ﬁ"); it also writes an ellipsis as three dots.
    const QString todo =
        QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    for (const QString& l : todo.split(u'\n')) {
        // Column gaps shrink to one blank, so the expected texts do not depend on widths. A form
        // feed counts as a blank too, so the first line of a new page comes out without the page
        // break before it.
        const QString s = l.simplified();
        if (!s.isEmpty() && !s.startsWith(u'\f'))
            lineas << s;
        else if (s.startsWith(u'\f') && s.size() > 1)
            lineas << s.mid(1).trimmed();
    }
    return lineas;
}

// The lines from the heading of one section to the next one.
QStringList seccion(const QStringList& t, const QString& titulo) {
    // The heading must be the whole line, "7. Balance (Kilos)" and not just "7. Balance". When it
    // is not there, the marker returned below makes the caller's comparison fail with the name of
    // the section.
    const qsizetype i = t.indexOf(titulo);
    if (i < 0) return {QStringLiteral("<sin la sección %1>").arg(titulo)};
    QStringList r;
    for (qsizetype j = i + 1; j < t.size(); ++j) {
        // A section ends at a line starting with one digit, a dot and a blank, such as "2.
        // Fabricación y control de mermas". "1.000,00" has no blank after the dot and "01/10/2025"
        // has no dot after its first digit, so rows of figures do not end it. A heading numbered
        // 10 or more would not be recognised.
        if (QRegularExpression(QStringLiteral("^\\d\\. ")).match(t[j]).hasMatch()) break;
        // The page header repeated on a new page is not part of the section.
        if (t[j].startsWith(QStringLiteral("Cárnicas Brisa")) || t[j].startsWith(QStringLiteral("Página ")) ||
            t[j].startsWith(QStringLiteral("EXPEDIENTE DEL LOTE")) ||
            t[j].startsWith(QStringLiteral("JAM - ")))
            continue;
        r << t[j];
    }
    return r;
}

// Every figure of every section, as text: the warehouses' stock, the manufacture and its packagings, the
// closing, the cost and orders, each movement (in an order of their own, which a missing column may not
// keep) and the balance.
QStringList cifras(const ExpedienteLote& e) {
    const auto n = [](double v) { return QString::number(v, 'f', 4); };
    QStringList r;
    for (const ExpedienteLote::Almacen& a : e.almacenes)
        r << QStringLiteral("almacén %1 %2 %3 %4").arg(a.codigo, n(a.stock1), n(a.stock2), a.estanteria);
    r << QStringLiteral("fabricado %1 %2 %3 %4")
             .arg(n(e.kilosFabricados), n(e.perchasFabricadas), n(e.porcentajeMermaEnvasado),
                  n(e.kilosMermaEnvasado));
    for (const ExpedienteLote::Envasado& v : e.envasados)
        r << QStringLiteral("envasado %1 %2 %3 %4")
                 .arg(v.fecha.toString(Qt::ISODate), n(v.perchas), n(v.kilosPesados), n(v.kilosMerma));
    if (e.cierre)
        r << QStringLiteral("cierre %1 %2 %3")
                 .arg(e.cierre->fecha.toString(Qt::ISODate), n(e.cierre->kilosMerma),
                      n(e.cierre->porcentajeMerma));
    r << QStringLiteral("coste %1 %2 %3")
             .arg(n(e.precioCosteLote.value_or(-1)), n(e.precioMedioAnterior.value_or(-1)),
                  n(e.precioMedioArticulo));
    for (const ExpedienteLote::OrdenProduccion& o : e.ordenes)
        r << QStringLiteral("orden %1 %2 %3 %4 %5")
                 .arg(o.fechaCierre.toString(Qt::ISODate), o.cerrada ? QStringLiteral("cerrada") : QString(),
                      n(o.cantidad1), n(o.cantidad2), n(o.coste));
    QStringList mov;
    for (const ExpedienteLote::Movimiento& m : e.movimientos)
        mov << QStringLiteral("movimiento %1 %2 %3 %4 %5 %6 %7 %8")
                   .arg(m.fecha.toString(Qt::ISODate), m.tipo, QString::number(m.signo), m.almacen,
                        m.articulo, n(m.cantidad1), n(m.cantidad2),
                        m.bajaMerma ? QStringLiteral("baja") : QString());
    mov.sort();
    r << mov;
    const ExpedienteLote::Balance& b = e.balance;
    r << QStringLiteral("balance %1 %2 %3 %4 %5 %6 %7 %8 %9")
             .arg(n(b.fabricado), n(b.vendido), n(b.devuelto), n(b.bajas), n(b.otrasSalidas), n(b.traspasos),
                  n(b.otrasEntradas), n(b.stock), n(b.diferencia));
    return r;
}

} // namespace

class TestExpediente : public QObject {
    Q_OBJECT
    TestDb suite{TestDb::suiteSchema()};
    // Path of the shared database, set once in initTestCase. A test that wrote to it would change
    // the figures the others expect.
    QString base;
    QTemporaryDir salida;

    ExpedienteLote leer(const QString& path, int lote) {
        ConexionPrueba c(path);
        return LeerExpedienteLote(c.bd, lote, kEmpresa);
    }
    QStringList documento(const ExpedienteLote& e, const QString& nombre) {
        const QStringList t = texto(DocumentoExpediente(e, kMomento), salida.filePath(nombre));
        // The first page as a picture, for whoever looks at the dossier.
        QDir().mkpath(QStringLiteral(BRISVANE_SHOTS_DIR));
        QProcess::execute(QStringLiteral("pdftoppm"),
                          {QStringLiteral("-r"), QStringLiteral("80"), QStringLiteral("-png"),
                           QStringLiteral("-singlefile"), salida.filePath(nombre),
                           QStringLiteral(BRISVANE_SHOTS_DIR "/expediente_") + QFileInfo(nombre).baseName()});
        return t;
    }

private slots:
    void initTestCase() {
        QLocale::setDefault(es);
        // The expected figures carry two decimals, as in "685,00"; this setting is global and is
        // fixed before the first document is built.
        Parametros.Decimales = 2;
        base = suite.fresh();
        prepararBase(base);
    }

    // Every section's figures, from the data and as printed.
    void loteCompleto() {
        const ExpedienteLote e = leer(base, kLote);
        QVERIFY(e.encontrado);
        const QStringList t = documento(e, QStringLiteral("completo.pdf"));

        QCOMPARE(t.mid(0, 4), (QStringList{"Cárnicas Brisa S.L. Fecha 02/03/2026 09:30",
                                           "JAM - Jamón curado Página 1 de 2", "EXPEDIENTE DEL LOTE JC-T1",
                                           "1. Identificación"}));
        QCOMPARE(seccion(t, QStringLiteral("1. Identificación")),
                 (QStringList{"Empresa: Cárnicas Brisa S.L.", "Artículo: JAM - Jamón curado",
                              "Lote: JC-T1 Unidades de stock: Piezas y Kilos",
                              "Lote interno: 77 Fecha de fabricación: 20/01/2025",
                              "Fecha de caducidad: 30/06/2027 Estado: Retenido",
                              "Cód. Almacén Estantería Piezas Kilos Disponible",
                              "EXP Expediciones 1,00 10,00 Sí", "SEC Secaderos 70,00 685,00 Sí"}));
        QCOMPARE(seccion(t, QStringLiteral("2. Fabricación y control de mermas")),
                 (QStringList{"Kilos fabricados: 1.000,00 Perchas: 100,00",
                              "% Merma de envasado: 3,00% Kilos merma de envasado: 30,00",
                              "Creado por: María José Ruiz"}));
        QCOMPARE(seccion(t, QStringLiteral("3. Envasados")),
                 (QStringList{"F. Envasado Perchas Kilos Pesados % Merma Merma Secadero",
                              "10/09/2025 60,00 590,00 2,00% 20,00 SEC-1",
                              "24/09/2025 40,00 380,00 1,00% 10,00 SEC-2",
                              "Totales 100,00 970,00 3,00% 30,00 2 envasados"}));
        QCOMPARE(seccion(t, QStringLiteral("4. Cierre")),
                 (QStringList{"Fecha de cierre: 27/02/2026 Cerrado por: Antonio Fernández",
                              "Kilos merma final: 15,00 % Merma final: 1,50%"}));
        QCOMPARE(seccion(t, QStringLiteral("5. Coste")),
                 (QStringList{"Coste del lote: 2,62 €/kg P.M.C. antes del lote: 2,50 €/kg",
                              "P.M.C. actual: 2,62 €/kg",
                              "Orden de producción Fecha Cerrada F. Cierre Piezas Kilos Coste cerrado",
                              "FAB/12 20/01/2025 Sí 01/10/2025 100,00 1.000,00 2.500,00 €"}));
        const QStringList movimientos = seccion(t, QStringLiteral("6. Movimientos"));
        // The long customer's name wraps onto a second line of its row (it was cut with an ellipsis).
        // Long texts wrap onto further lines of their row (they were cut with an ellipsis); a return reads
        // "Devolución" with what came back (it read "Entrada" with negative figures).
        QCOMPARE(
            movimientos,
            (QStringList{
                "Fecha Documento Tipo Alm. Artículo E/S Piezas Kilos Cant. Cliente /", "artículo Referencia",
                "01/10/2025 Parte FAB/7 Entrada por SEC JAM Entrada 100,00 1.000,00 OF FAB/12", "Fabricación",
                "15/10/2025 Parte A/20 Salida por SEC JAM Salida 30,00 300,00 TRASPASO 1", "Traspaso",
                "15/10/2025 Parte A/21 Entrada por EXP JAM Entrada 30,00 300,00 TRASPASO 1", "Traspaso",
                "03/11/2025 Albarán A/5 Venta EXP JAM Salida 20,00 200,00 Supermercados del",
                "Sur de Andalucía,", "S.A.",
                "01/12/2025 Albarán A/6 Venta EXP JAM Salida 10,00 100,00 Casa Curro",
                "01/12/2025 Albarán A/6 Devolución EXP JAM Devolución 1,00 10,00 Casa Curro",
                "27/02/2026 Parte MER/3 Baja por SEC JAM Salida 0,00 15,00 CIERRE JC-T1", "merma"}));
        QCOMPARE(seccion(t, QStringLiteral("7. Balance (Kilos)")),
                 (QStringList{"Concepto Origen Kilos", "Fabricado Lote: kilos fabricados 1.000,00",
                              "- Vendido Albaranes de venta 300,00",
                              "+ Devuelto Albaranes de venta (devoluciones) 10,00",
                              "- Bajas por merma Partes de almacén de cierre 15,00",
                              "- Otras salidas de almacén Partes de almacén 0,00",
                              "- Traspasos entre almacenes (neto) Partes de almacén ST / ET 0,00",
                              "+ Otras entradas de almacén Partes de almacén 0,00",
                              "- Existencias actuales Stock por almacén 695,00", "Diferencia 0,00"}));

        const ExpedienteLote::Balance& b = e.balance;
        QCOMPARE(b.fabricado, 1000.0);
        QCOMPARE(b.vendido, 300.0);
        QCOMPARE(b.devuelto, 10.0);
        QCOMPARE(b.bajas, 15.0);
        QCOMPARE(b.traspasos, 0.0);
        QCOMPARE(b.stock, 695.0);
        QCOMPARE(b.diferencia, 0.0);
    }

    // A sale taken out of the database with its trigger off: the stock no longer tells the same story as the
    // lines, and the balance says so in red.
    void balanceDescuadrado() {
        const QString path = suite.fresh();
        prepararBase(path);
        // The order matters: with the trigger active, deleting the line would also correct the
        // stock and the balance would still come out even. It is switched on again afterwards so
        // that the database is left as it was, except for the missing 200 kilos.
        TestDb::execute(
            path, {QStringLiteral("ALTER TRIGGER LOTESLINEAALBVENTA_AIUD INACTIVE"),
                   QStringLiteral("DELETE FROM LOTESLINEAALBVENTA WHERE LOTE = 100 AND LINEAALBVENTA = 1"),
                   QStringLiteral("ALTER TRIGGER LOTESLINEAALBVENTA_AIUD ACTIVE")});
        const ExpedienteLote e = leer(path, kLote);
        QCOMPARE(e.balance.vendido, 100.0);
        // Only the sold figure has dropped, from 300 to 100, while the stock is still 695: 1 000 -
        // 100 + 10 - 15 - 695 = 200.
        QCOMPARE(e.balance.diferencia, 200.0);
        const report::Documento d = DocumentoExpediente(e, kMomento);
        const QStringList t = texto(d, salida.filePath(QStringLiteral("descuadre.pdf")));
        const QStringList b = seccion(t, QStringLiteral("7. Balance (Kilos)"));
        // The label changes as well as the figure: a balance that comes out even prints just
        // "Diferencia".
        QVERIFY2(b.contains(QStringLiteral("Diferencia: el balance no cuadra 200,00")),
                 qPrintable(b.join(u'\n')));
        // The figure itself is printed in red.
        bool rojo = false;
        // The extracted text has no colours, so the items of the document itself are searched. The
        // last one reading exactly "200,00" decides, and the balance is the last section.
        for (const report::Pagina& p : d.pages)
            for (const report::ElementoPagina& item : p.items)
                if (const auto* x = std::get_if<report::TextoPagina>(&item); x && x->text == u"200,00")
                    rojo = x->color == QColor(200, 0, 0);
        QVERIFY(rojo);
    }

    // Nothing the dossier prints is cut (it used to end long texts with an ellipsis): a customer's name of
    // 60 characters (more than the suite's own column holds, as a wider one or a reference may), a derived
    // product's code of 18 and a long closing note wrap inside their cells and read whole on paper, and the
    // data exports keep each of them whole in its one cell.
    void nadaSeCorta() {
        ExpedienteLote e = leer(base, kLote);
        const QString cliente =
            QStringLiteral("Supermercados Guadalquivir del Sur de Andalucía y Extremadur");
        const QString codigo = QStringLiteral("JAM-LONCHEADO-100G");
        const QString nota = QStringLiteral("Cerrado tras el último envasado; la merma final se revisó con "
                                            "calidad y se dio de baja en el secadero SEC el mismo día.");
        QCOMPARE(cliente.size(), 60);
        // Each long text on a row of its own: two texts wrapping on one row would interleave in the PDF's
        // text.
        const auto venta = [&e](int numero) {
            return std::find_if(
                e.movimientos.begin(), e.movimientos.end(),
                [numero](const ExpedienteLote::Movimiento& m) { return m.albaran && m.numero == numero; });
        };
        QVERIFY(venta(5) != e.movimientos.end() && venta(6) != e.movimientos.end());
        venta(5)->tercero = cliente;
        venta(6)->articulo = codigo;

        e.observaciones = nota;
        const report::Documento d = DocumentoExpediente(e, kMomento);
        const QStringList t = texto(d, salida.filePath(QStringLiteral("largo.pdf")));

        for (const QString& l : t)
            QVERIFY2(!l.contains(QStringLiteral("...")), qPrintable(l));
        QVERIFY2(seccion(t, QStringLiteral("6. Movimientos"))
                     .join(u' ')
                     .contains(QStringLiteral("200,00 ") + cliente),
                 qPrintable(seccion(t, QStringLiteral("6. Movimientos")).join(u'\n')));
        QVERIFY2(seccion(t, QStringLiteral("1. Identificación"))
                     .join(u' ')
                     .contains(QStringLiteral("Observaciones: ") + nota),
                 qPrintable(seccion(t, QStringLiteral("1. Identificación")).join(u'\n')));
        // The code's lines stand under one another in its column, one row of the document each.
        const report::TextoPagina* primera = nullptr;
        QString junto;
        for (const report::Pagina& p : d.pages)
            for (const report::ElementoPagina& item : p.items)
                if (const auto* x = std::get_if<report::TextoPagina>(&item)) {
                    if (!primera && x->textoCompleto == codigo) primera = x;
                    // Its lines, one after another in their rows, until they hold as much as the code.
                    if (primera && x->rect.left() == primera->rect.left() && x->row >= primera->row &&
                        junto.size() < codigo.size())
                        junto += x->text;
                }
        QVERIFY(primera);
        QVERIFY(primera->text.size() < codigo.size());
        QCOMPARE(junto, codigo);

        const QString csv = salida.filePath(QStringLiteral("expediente.csv"));
        report::buscarFiltro(QStringLiteral("CSV"))->exportar(d, csv);
        QFile f(csv);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString datos = QString::fromUtf8(f.readAll());
        QVERIFY2(datos.contains(QStringLiteral("03/11/2025;Albarán A/5;Venta;EXP;JAM;Salida;20,00;200,00;;") +
                                cliente + QStringLiteral("\r\n")) &&
                     datos.contains(QStringLiteral("01/12/2025;Albarán A/6;Venta;EXP;") + codigo +
                                    QStringLiteral(";Salida;10,00;100,00;;Casa Curro\r\n")),
                 qPrintable(datos));
    }

    // What an inspector asks for: the lot's own note and whether it is held back, printed for an open lot
    // too (the note used to print only for a closed one); the production order's note in the manufacture
    // section; a derived product sold from the lot with the quantity its line moved in its own unit beside
    // the kilos taken from the lot (its units of the lot are nought).
    void loQuePideUnInspector() {
        const QString path = suite.fresh();
        prepararBase(path);
        TestDb::execute(
            path,
            {QStringLiteral("UPDATE LOTES SET LOTECERRADOSN = 0, OBSERVACIONES = 'Retenido por análisis de "
                            "laboratorio' WHERE IDLOTES = 100"),
             QStringLiteral("UPDATE CABEPROD SET OBSERVACIONES = 'Salado corto por avería de cámara' WHERE "
                            "IDCABEPROD = 1"),
             QStringLiteral("INSERT INTO ARTICULOS (IDARTICULOS, CODIGO, NOMBRE, GRUPOEMPRESAS, DOBLESTOCK, "
                            "LOTES) VALUES (2, 'JAM-LON', 'Jamón loncheado, sobre 100 g', 1, 0, 0)"),
             QStringLiteral(
                 "INSERT INTO LINEASALBARANVENTA (IDLINEASALBARANVENTA, ALBARANVENTA, NUMEROLINEA, "
                 "ARTICULO, ALMACEN, CANTIDADSTOCK1, CANTIDADSTOCK2, TIPOIVA) VALUES (4, 2, 3, "
                 "(SELECT IDCARACTERISTICASARTICULO FROM CARACTERISTICASARTICULO WHERE ARTICULO = 2), "
                 "3, 50, 0, 1)"),
             QStringLiteral("INSERT INTO LOTESLINEAALBVENTA (LOTE, LINEAALBVENTA, CANTIDADPEDIDASTOCK1, "
                            "CANTIDADPEDIDASTOCK2) VALUES (100, 4, 0, 5)")});
        const ExpedienteLote e = leer(path, kLote);
        QVERIFY(!e.cierre);
        const QStringList t = documento(e, QStringLiteral("inspector.pdf"));
        const QStringList id = seccion(t, QStringLiteral("1. Identificación"));
        QVERIFY2(id.contains(QStringLiteral("Fecha de caducidad: 30/06/2027 Estado: Retenido")),
                 qPrintable(id.join(u'\n')));
        QVERIFY2(id.contains(QStringLiteral("Observaciones: Retenido por análisis de laboratorio")),
                 qPrintable(id.join(u'\n')));
        const QStringList fab = seccion(t, QStringLiteral("2. Fabricación y control de mermas"));
        QVERIFY2(fab.contains(QStringLiteral("Orden FAB/12: Salado corto por avería de cámara")),
                 qPrintable(fab.join(u'\n')));
        const QStringList mov = seccion(t, QStringLiteral("6. Movimientos"));
        QVERIFY2(mov.contains(QStringLiteral(
                     "01/12/2025 Albarán A/6 Venta EXP JAM-LON Salida 0,00 5,00 50,00 Piezas Casa Curro")),
                 qPrintable(mov.join(u'\n')));
    }

    // A suite database may lack what the module does not own: each case takes one such table or column out
    // of the full fixture (with whatever of the suite's own logic stands on it, its work being done by then).
    // The dossier still builds, every figure is the one of the full database, the id or code stands where
    // the name was, and one line at the end says what is missing.
    void baseReducida_data() {
        QTest::addColumn<QStringList>("ddl");
        QTest::addColumn<QString>("seccion");
        QTest::addColumn<QStringList>("lineas"); // lines of that section as printed on this database
        QTest::addColumn<QString>("aviso");      // one sentence a line
        const QString fab = QStringLiteral("2. Fabricación y control de mermas");
        const QString cierre = QStringLiteral("4. Cierre");
        const QString coste = QStringLiteral("5. Coste");
        const QString mov = QStringLiteral("6. Movimientos");
        QTest::newRow("sin USUARIOS")
            << QStringList{"DROP TABLE USUARIOS"} << fab << QStringList{"Creado por: Usuario 2"}
            << "La base de datos no tiene la tabla USUARIOS: los usuarios se "
               "muestran por su número.";
        QTest::newRow("sin USUARIOS, el cierre")
            << QStringList{"DROP TABLE USUARIOS"} << cierre
            << QStringList{"Fecha de cierre: 27/02/2026 Cerrado por: Usuario 3"}
            << "La base de datos no tiene la tabla USUARIOS: los usuarios se muestran por su número.";
        QTest::newRow("sin CLIENTES")
            << QStringList{"ALTER TABLE PARTEALMACEN DROP CONSTRAINT FKPARTEALMACEN_CLIENTE",
                           "ALTER TABLE ALBARANESVENTA DROP CONSTRAINT FKALBARANESVENTA_CLIENTE",
                           // the pricing of new lines reads the customer's terms
                           "DROP TRIGGER LINEASALBARANVENTA_BIU", "DROP TRIGGER LINEASALBARANVENTA_BI",
                           "DROP TABLE CLIENTES"}
            << mov
            << QStringList{"03/11/2025 Albarán A/5 Venta EXP JAM Salida 20,00 200,00 Cliente 1",
                           "01/12/2025 Albarán A/6 Venta EXP JAM Salida 10,00 100,00 Cliente 2",
                           // a warehouse document without a customer keeps its reference
                           "15/10/2025 Parte A/20 Salida por SEC JAM Salida 30,00 300,00 TRASPASO 1"}
            << "La base de datos no tiene la tabla CLIENTES: los clientes se muestran por su número.";
        const QStringList sinTiposParte = {"ALTER TABLE PARTEALMACEN DROP CONSTRAINT FKPARTEALMACEN_TIPO",
                                           "DROP TRIGGER LINEASPARTEALMACEN_BI",
                                           "DROP TABLE TIPOSPARTEALMACEN"};
        QTest::newRow("sin TIPOSPARTEALMACEN")
            << sinTiposParte << mov
            << QStringList{"01/10/2025 Parte FAB/7 EF SEC JAM Entrada 100,00 1.000,00 OF FAB/12",
                           "15/10/2025 Parte A/20 ST SEC JAM Salida 30,00 300,00 TRASPASO 1",
                           "15/10/2025 Parte A/21 ET EXP JAM Entrada 30,00 300,00 TRASPASO 1"}
            << "La base de datos no tiene la tabla TIPOSPARTEALMACEN: los tipos de parte se muestran por su "
               "código, del que se deduce si entran o salen.";
        // A lookup table that is there without a column read from it counts as missing, and says which.
        QTest::newRow("TIPOSPARTEALMACEN sin NOMBRE")
            << QStringList{"DROP TRIGGER LINEASPARTEALMACEN_BI", "ALTER TABLE TIPOSPARTEALMACEN DROP NOMBRE"}
            << mov
            << QStringList{"01/10/2025 Parte FAB/7 EF SEC JAM Entrada 100,00 1.000,00 OF FAB/12",
                           "15/10/2025 Parte A/20 ST SEC JAM Salida 30,00 300,00 TRASPASO 1",
                           "15/10/2025 Parte A/21 ET EXP JAM Entrada 30,00 300,00 TRASPASO 1"}
            << "La tabla TIPOSPARTEALMACEN no tiene la columna NOMBRE: los tipos de parte se muestran por su "
               "código, del que se deduce si entran o salen.";
        QTest::newRow("sin TIPOSMOVIMIENTOSALMACEN")
            << QStringList{"ALTER TABLE TIPOSPARTEALMACEN DROP CONSTRAINT FKTIPOSPARTE_TIPOMOVIMIENTO",
                           "ALTER TABLE MOVIMIENTOSALMACEN DROP CONSTRAINT FKMOVIMIENTOS_TIPO",
                           "CREATE OR ALTER FUNCTION F_SIGNOMOVIMIENTOALMACEN (PARMOVIMIENTO INTEGER) "
                           "RETURNS "
                           "SMALLINT AS BEGIN RETURN 1; END",
                           "DROP TABLE TIPOSMOVIMIENTOSALMACEN"}
            << mov
            << QStringList{"15/10/2025 Parte A/20 Salida por SEC JAM Salida 30,00 300,00 TRASPASO 1",
                           "Traspaso"}
            << "La base de datos no tiene la tabla TIPOSMOVIMIENTOSALMACEN: si un parte entra o sale se "
               "deduce del código de su tipo.";
        QTest::newRow("sin CABEPROD.NUMERO")
            << QStringList{"ALTER TABLE CABEPROD DROP NUMERO"} << coste
            << QStringList{"FAB/s/n 20/01/2025 Sí 01/10/2025 100,00 1.000,00 2.500,00 €"}
            << "La base de datos no tiene la columna CABEPROD.NUMERO: las órdenes de producción se muestran "
               "sin número (s/n).";
        // Closing an order writes its date with the flag: the date alone still tells a closed order.
        QTest::newRow("sin CABEPROD.CERRADO")
            << QStringList{"ALTER TABLE CABEPROD DROP CERRADO"} << coste
            << QStringList{"FAB/12 20/01/2025 Sí 01/10/2025 100,00 1.000,00 2.500,00 €"}
            << "La base de datos no tiene la columna CABEPROD.CERRADO: una orden de producción se da por "
               "cerrada cuando tiene fecha de cierre.";
        QTest::newRow("sin CABEPROD.SERIEDOCUMENTO y FECHAPARTE")
            << QStringList{"ALTER TABLE CABEPROD DROP CONSTRAINT FKCABEPROD_SERIE",
                           "ALTER TABLE CABEPROD DROP SERIEDOCUMENTO", "ALTER TABLE CABEPROD DROP FECHAPARTE"}
            << coste << QStringList{"12 Sí 01/10/2025 100,00 1.000,00 2.500,00 €"}
            << "La base de datos no tiene la columna CABEPROD.SERIEDOCUMENTO: las órdenes de producción se "
               "muestran sin su serie.\n"
               "La base de datos no tiene la columna CABEPROD.FECHAPARTE: las órdenes de producción se "
               "muestran sin su fecha.";
        QTest::newRow("sin CABEPROD.OBSERVACIONES")
            << QStringList{"ALTER TABLE CABEPROD DROP OBSERVACIONES"} << coste
            << QStringList{"FAB/12 20/01/2025 Sí 01/10/2025 100,00 1.000,00 2.500,00 €"}
            << "La base de datos no tiene la columna CABEPROD.OBSERVACIONES: las órdenes de producción se "
               "muestran sin sus observaciones.";
        QTest::newRow("sin ALBARANESVENTA.NUMERO")
            << QStringList{// the numbering of new notes and the description of their lines' movements
                           "DROP TRIGGER ALBARANESVENTA_BI", "DROP TRIGGER LINEASALBARANVENTA_BI",
                           "ALTER TABLE ALBARANESVENTA DROP NUMERO"} << mov
            << QStringList{"03/11/2025 Albarán A/s/n Venta EXP JAM Salida 20,00 200,00 Supermercados del",
                           "01/12/2025 Albarán A/s/n Venta EXP JAM Salida 10,00 100,00 Casa Curro"}
            << "La base de datos no tiene la columna ALBARANESVENTA.NUMERO: los albaranes se muestran sin "
               "número (s/n).";
        QTest::newRow("sin ALBARANESVENTA.REFERENCIA")
            << QStringList{"ALTER TABLE ALBARANESVENTA DROP REFERENCIA"} << mov
            << QStringList{"01/12/2025 Albarán A/6 Venta EXP JAM Salida 10,00 100,00 Casa Curro"}
            << "La base de datos no tiene la columna ALBARANESVENTA.REFERENCIA: los albaranes se muestran "
               "sin su referencia.";
    }
    void baseReducida() {
        QFETCH(QStringList, ddl);
        QFETCH(QString, seccion);
        QFETCH(QStringList, lineas);
        QFETCH(QString, aviso);
        const QString path = suite.fresh();
        prepararBase(path);
        // One transaction each: the engine takes a drop only once what stood on the object is gone for good.
        for (const QString& s : ddl) {
            try {
                TestDb::executeUnparsed(path, s);
            } catch (const std::exception& x) {
                QFAIL(qPrintable(s + QStringLiteral(": ") + QString::fromLocal8Bit(x.what())));
            }
        }

        const ExpedienteLote e = leer(path, kLote);
        QVERIFY(e.encontrado);
        QCOMPARE(cifras(e), cifras(leer(base, kLote)));
        const QStringList avisos = aviso.split(u'\n');
        QCOMPARE(QStringList(e.avisos.begin(), e.avisos.end()), avisos);

        const QString nombre =
            QString::fromLatin1(QTest::currentDataTag())
                .replace(QRegularExpression(QStringLiteral("[^A-Za-z]+")), QStringLiteral("_"));
        const QStringList t = documento(e, QStringLiteral("reducida") + nombre + QStringLiteral(".pdf"));
        const QStringList s = ::seccion(t, seccion);
        for (const QString& l : lineas)
            QVERIFY2(s.contains(l), qPrintable(l + QStringLiteral("\n---\n") + s.join(u'\n')));
        // The note closes the document, after the balance (a long one may wrap).
        const qsizetype fin = t.lastIndexOf(QStringLiteral("Diferencia 0,00"));
        QVERIFY(fin > 0);
        QCOMPARE(t.mid(fin + 1).join(u' '), avisos.join(u' '));
    }

    // On the full database nothing is missing and nothing is said.
    void baseCompletaSinAvisos() {
        const ExpedienteLote e = leer(base, kLote);
        QVERIFY(e.avisos.empty());
    }

    // What the module asks of the system tables: a table or column there or not, whatever the case of the
    // name, the name a bound parameter (a quote in it is a name that does not exist), one statement per
    // table for all its columns, and nothing of the run's pending work committed by asking.
    void catalogo() {
        const QString path = suite.fresh();
        prepararBase(path);
        TestDb::executeUnparsed(path, QStringLiteral("ALTER TABLE CABEPROD DROP OBSERVACIONES"));
        TestDb::executeUnparsed(path, QStringLiteral("DROP TABLE USUARIOS"));
        ConexionPrueba c(path);
        const ConexionModulo m{nullptr, &c.bd, &c.tr};
        c.pendiente(QStringLiteral("UPDATE LOTES SET NUMEROLOTE = 'CAMBIADO' WHERE IDLOTES = 100"));

        QVERIFY(m.ExisteTabla(QStringLiteral("LOTES")));
        QVERIFY(m.ExisteTabla(QStringLiteral("cabeprod")));
        QVERIFY(!m.ExisteTabla(QStringLiteral("USUARIOS")));
        QVERIFY(!m.ExisteTabla(QStringLiteral("LOTES' OR '1' = '1")));
        QVERIFY(m.ExisteColumna(QStringLiteral("CABEPROD"), QStringLiteral("NUMERO")));
        QVERIFY(m.ExisteColumna(QStringLiteral("CABEPROD"), QStringLiteral("precioCostoCerrado")));
        QVERIFY(!m.ExisteColumna(QStringLiteral("CABEPROD"), QStringLiteral("OBSERVACIONES")));
        QVERIFY(!m.ExisteColumna(QStringLiteral("USUARIOS"), QStringLiteral("NOMBRE")));
        const int consultas = CatalogoBD::De(c.bd).Consultas();
        QCOMPARE(consultas, 4);
        QVERIFY(m.ExisteColumna(QStringLiteral("LOTES"), QStringLiteral("IDLOTES")));
        QVERIFY(!m.ExisteTabla(QStringLiteral("USUARIOS")));
        QVERIFY(m.ExisteColumna(QStringLiteral("CABEPROD"), QStringLiteral("LOTE")));
        QCOMPARE(CatalogoBD::De(c.bd).Consultas(), consultas);
        // The dossier asks the same catalogue: one statement for each table it had not asked about yet
        // (CLIENTES, the two type tables, ALBARANESVENTA), none the second time; and it does not see the
        // run's pending change.
        QCOMPARE(LeerExpedienteLote(c.bd, kLote, kEmpresa).numeroLote, QStringLiteral("JC-T1"));
        QCOMPARE(CatalogoBD::De(c.bd).Consultas(), consultas + 4);
        QCOMPARE(LeerExpedienteLote(c.bd, kLote, kEmpresa).usuarioCreacion, QStringLiteral("Usuario 2"));
        QCOMPARE(CatalogoBD::De(c.bd).Consultas(), consultas + 4);

        QVERIFY(c.tr.inTransaction());
        c.tr.rollback();
        QCOMPARE(TestDb::committed(path, QStringLiteral("SELECT NUMEROLOTE FROM LOTES WHERE IDLOTES = 100"))
                     .toString(),
                 QStringLiteral("JC-T1"));
    }

    // A lot with nothing but its number: every section says so in one line.
    void loteVacio() {
        const ExpedienteLote e = leer(base, kLoteVacio);
        QVERIFY(e.encontrado);
        const QStringList t = documento(e, QStringLiteral("vacio.pdf"));
        QCOMPARE(seccion(t, QStringLiteral("1. Identificación")).last(),
                 QStringLiteral("El lote no tiene existencias registradas en ningún almacén."));
        QCOMPARE(seccion(t, QStringLiteral("3. Envasados")), QStringList{"Sin envasados registrados."});
        QCOMPARE(seccion(t, QStringLiteral("4. Cierre")), QStringList{"Lote abierto"});
        QCOMPARE(seccion(t, QStringLiteral("5. Coste")),
                 (QStringList{"Coste del lote: Sin calcular P.M.C. antes del lote: Sin calcular",
                              "P.M.C. actual: 2,62 €/kg", "Sin orden de producción registrada."}));
        QCOMPARE(seccion(t, QStringLiteral("6. Movimientos")), QStringList{"Sin movimientos registrados."});
        QCOMPARE(e.balance.diferencia, 0.0);
        QVERIFY(!leer(base, 999).encontrado);
    }

    // The dossier reads through a transaction of its own: what the run has pending is neither seen as
    // committed nor committed by it.
    void soloLectura() {
        const QString path = suite.fresh();
        prepararBase(path);
        {
            ConexionPrueba c(path);
            c.pendiente(QStringLiteral("UPDATE LOTES SET NUMEROLOTE = 'CAMBIADO' WHERE IDLOTES = 100"));
            const ExpedienteLote e = LeerExpedienteLote(c.bd, kLote, kEmpresa);
            QCOMPARE(e.numeroLote, QStringLiteral("JC-T1"));
            QVERIFY(c.tr.inTransaction());
            c.tr.rollback();
        }
        QCOMPARE(TestDb::committed(path, QStringLiteral("SELECT NUMEROLOTE FROM LOTES WHERE IDLOTES = 100"))
                     .toString(),
                 QStringLiteral("JC-T1"));
    }
};

QTEST_MAIN(TestExpediente)
#include "tst_expediente.moc"

// The quantity rules of lot assignment on plain values: no database, no widget. The lines are those of the
// demo's dispatch (boxes of six sausages, sachets of sliced ham sold by weight, hams in pieces and kilos, a
// returned ham), the lots those a clerk meets (with and without stock, held back, expired, exhausted by the
// sums of doubles).
#include "lotes/AsignacionLotes.h"

#include <QtTest>

using namespace asignacion;

namespace {

const QLocale es(QLocale::Spanish, QLocale::Spain);

// 3 boxes of SAL-VELA-CJ6: six velas of the lots of SAL-VELA (single stock) each.
LineaDocumento cajas(double n = 3) {
    LineaDocumento l;
    l.mismoArticulo = false;
    l.cantidad1 = n;
    l.unidadesPaquete = 6;
    l.pesoUnidad = 3;
    l.unidad1 = QStringLiteral("Unidades");
    l.unidad2 = QStringLiteral("Kilos");
    return l;
}
// 150 sachets of JAM-LON100 (0.1 kg each), taken by weight from the lots of JAM-CEBO (pieces and kilos).
LineaDocumento sobres() {
    LineaDocumento l = cajas(150);
    l.dobleStock = true;
    l.unidadesPaquete = 0;
    l.pesoUnidad = 0.1;
    return l;
}
// 3 pieces, 25.6 kg of JAM-CEBO itself; mode 4 when parte.
LineaDocumento jamon(double piezas = 3, double kilos = 25.6, bool parte = false) {
    LineaDocumento l = cajas(piezas);
    l.albaran = !parte;
    l.dobleStock = l.dobleStockLinea = l.mismoArticulo = true;
    l.cantidad2 = kilos;
    l.unidadesPaquete = 0;
    l.pesoUnidad = 8.5;
    return l;
}
LineaDocumento devolucion() {
    return jamon(-1, -8.2);
}
// 10 velas of SAL-VELA itself.
LineaDocumento velas(double n = 10, bool parte = false) {
    LineaDocumento l = cajas(n);
    l.albaran = !parte;
    l.mismoArticulo = true;
    l.unidadesPaquete = 0;
    l.pesoUnidad = 0.5;
    return l;
}

QString opcional(const std::optional<double>& v) {
    return v ? QString::number(*v) : QStringLiteral("-");
}

} // namespace

Q_DECLARE_METATYPE(LineaDocumento)
Q_DECLARE_METATYPE(Stock)
Q_DECLARE_METATYPE(Salida)
Q_DECLARE_METATYPE(OrigenKilos)

class TestAsignacionLotes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(es); }

    void aCubrir_data();
    void aCubrir();
    void loteElegido_data();
    void loteElegido();
    void preguntaLote_data();
    void preguntaLote();
    void consumoPreferenteNuncaTrasLaCaducidad();
    void salida_data();
    void salida();
    void kilosDePiezas_data();
    void kilosDePiezas();
    void reescritura_data();
    void reescritura();
    void propuesta_data();
    void propuesta();
    void cambioPropuesta();
};

// What each line asks of its lots, in their main unit.
void TestAsignacionLotes::aCubrir_data() {
    QTest::addColumn<LineaDocumento>("linea");
    QTest::addColumn<double>("cubrir");
    QTest::addColumn<double>("piezasSinLotes");
    QTest::newRow("3 boxes of 6") << cajas() << 18.0 << 0.0;
    QTest::newRow("150 sachets of 0.1 kg") << sobres() << 15.0 << 0.0;
    QTest::newRow("hams in pieces and kilos") << jamon() << 25.6 << 3.0;
    QTest::newRow("mode 4, hams in pieces and kilos") << jamon(4, 34.6, true) << 34.6 << 4.0;
    QTest::newRow("a returned ham") << devolucion() << -8.2 << -1.0;
    LineaDocumento enStock2 = sobres();
    enStock2.materiaPrimaEnStock2 = true;
    enStock2.cantidad2 = 14.7;
    QTest::newRow("raw material in the line's second unit") << enStock2 << 14.7 << 0.0;
}

void TestAsignacionLotes::aCubrir() {
    QFETCH(LineaDocumento, linea);
    QFETCH(double, cubrir);
    QFETCH(double, piezasSinLotes);
    QCOMPARE(CantidadACubrir(linea), cubrir);
    QCOMPARE(PiezasPendientes(linea, 0), piezasSinLotes);
}

// A lot picked for the line: taken or not, and what it puts on its row.
void TestAsignacionLotes::loteElegido_data() {
    QTest::addColumn<LineaDocumento>("linea");
    QTest::addColumn<double>("pendiente");
    QTest::addColumn<Stock>("stock");
    QTest::addColumn<double>("piezas");
    QTest::addColumn<QString>("aviso"); // empty: taken
    QTest::addColumn<QString>("c1");    // "-": left as the row has it
    QTest::addColumn<QString>("c2");
    QTest::newRow("boxes: 12 velas of 18") << cajas() << 18.0 << Stock{12, 0} << 0.0 << ""
                                           << "12"
                                           << "-";
    QTest::newRow("boxes: a lot of 300 covers the rest") << cajas() << 6.0 << Stock{300, 0} << 0.0 << ""
                                                         << "6"
                                                         << "-";
    QTest::newRow("sachets: kilos only") << sobres() << 15.0 << Stock{30, 258.6} << 0.0 << ""
                                         << "-"
                                         << "15";
    // Both units, as the line sells pieces and kilos (as first written only the kilos were proposed).
    QTest::newRow("hams: the lot's one piece and its kilos") << jamon() << 25.6 << Stock{1, 8.4} << 3.0 << ""
                                                             << "1"
                                                             << "8.4";
    QTest::newRow("hams: the pieces still to cover") << jamon() << 17.2 << Stock{30, 258.6} << 2.0 << ""
                                                     << "2"
                                                     << "17.2";
    QTest::newRow("mode 4 hams") << jamon(4, 34.6, true) << 34.6 << Stock{2, 16} << 4.0 << ""
                                 << "2"
                                 << "16";
    QTest::newRow("a return takes a lot without stock") << devolucion() << -8.2 << Stock{0, 0} << -1.0 << ""
                                                        << "-1"
                                                        << "-8.2";
    QTest::newRow("no stock") << velas() << 10.0 << Stock{0, 0} << 0.0
                              << "El Lote seleccionado no se encuentra dispone: Stock =  0"
                              << "-"
                              << "-";
    QTest::newRow("a trace of stock is none") << jamon() << 25.6 << Stock{0, 1e-12} << 3.0
                                              << "El Lote seleccionado no se encuentra dispone: Stock =  0"
                                              << "-"
                                              << "-";
    // Not in the first rules: such a lot was stored as a 0/0 row and listed among the line's lots.
    QTest::newRow("a covered line takes no more lots")
        << velas() << 0.0 << Stock{20, 0} << 0.0 << "No queda cantidad pendiente de seleccionar."
        << "-"
        << "-";
    QTest::newRow("covered, to the last digit of a double")
        << jamon() << -3.5e-15 << Stock{30, 258.6} << 0.0 << "No queda cantidad pendiente de seleccionar."
        << "-"
        << "-";
    QTest::newRow("a return given back in full")
        << devolucion() << 0.0 << Stock{0, 0} << 0.0 << "No queda cantidad pendiente de seleccionar."
        << "-"
        << "-";
}

void TestAsignacionLotes::loteElegido() {
    QFETCH(LineaDocumento, linea);
    QFETCH(double, pendiente);
    QFETCH(Stock, stock);
    QFETCH(double, piezas);
    QFETCH(QString, aviso);
    QFETCH(QString, c1);
    QFETCH(QString, c2);
    const JuicioLote j = AdmitirLote(linea, pendiente, stock);
    QCOMPARE(TextoLoteNoAdmitido(j), aviso);
    if (j.admision != Admision::Aceptado) return;
    const Cantidades q = CantidadesLote(linea, pendiente, stock, piezas);
    QCOMPARE(opcional(q.c1), c1);
    QCOMPARE(opcional(q.c2), c2);
}

// A held-back or expired lot leaves only after a question that names why; a return takes any lot.
void TestAsignacionLotes::preguntaLote_data() {
    QTest::addColumn<LineaDocumento>("linea");
    QTest::addColumn<bool>("retenido");
    QTest::addColumn<QDate>("caducidad");
    QTest::addColumn<QString>("observaciones");
    QTest::addColumn<QString>("pregunta");
    const QDate hoy(2027, 1, 2);
    Q_UNUSED(hoy);
    QTest::newRow("available, within its date") << jamon() << false << QDate(2027, 5, 31) << ""
                                                << "";
    QTest::newRow("expires today") << jamon() << false << QDate(2027, 1, 2) << ""
                                   << "";
    QTest::newRow("held back") << jamon() << true << QDate(2027, 6, 30) << "Retenido: pendiente del análisis"
                               << "El lote JC-2506 está retenido (no disponible).\nRetenido: pendiente del "
                                  "análisis\n¿Desea asignarlo de "
                                  "todas formas?";
    QTest::newRow("expired") << velas() << false << QDate(2026, 4, 30) << ""
                             << "El lote JC-2506 caducó el 30/04/2026.\n¿Desea asignarlo de todas formas?";
    QTest::newRow("both") << velas() << true << QDate(2026, 4, 30) << ""
                          << "El lote JC-2506 está retenido (no disponible) y caducó el 30/04/2026.\n¿Desea "
                             "asignarlo de todas formas?";
    QTest::newRow("a return brings it back") << devolucion() << true << QDate(2026, 4, 30) << ""
                                             << "";
}

void TestAsignacionLotes::preguntaLote() {
    QFETCH(LineaDocumento, linea);
    QFETCH(bool, retenido);
    QFETCH(QDate, caducidad);
    QFETCH(QString, observaciones);
    QFETCH(QString, pregunta);
    const EstadoLote e{retenido, QDateTime(caducidad, QTime(0, 0)), observaciones};
    QCOMPARE(PreguntaLote(linea, CantidadACubrir(linea), QStringLiteral("JC-2506"), e, QDate(2027, 1, 2)),
             pregunta);
}

// Best before never after the lot's own expiry (as first written, today + 365 days on a lot expiring in
// April).
void TestAsignacionLotes::consumoPreferenteNuncaTrasLaCaducidad() {
    const QDateTime ahora(QDate(2027, 1, 2), QTime(10, 30));
    const QDateTime caduca(QDate(2027, 4, 30), QTime(0, 0));
    QCOMPARE(FechaConsumoPreferente(ahora, 365, caduca), caduca);
    QCOMPARE(FechaConsumoPreferente(ahora, 30, caduca), ahora.addDays(30));
    QCOMPARE(FechaConsumoPreferente(ahora, 0, caduca), ahora);
    QCOMPARE(FechaConsumoPreferente(ahora, 365, QDateTime()), ahora.addDays(365));
    // An expired lot taken all the same: its own date, already past.
    const QDateTime caducado(QDate(2026, 4, 30), QTime(0, 0));
    QCOMPARE(FechaConsumoPreferente(ahora, 180, caducado), caducado);
}

// Leaving a quantity editor: what stays in the field and whether the user stays there.
void TestAsignacionLotes::salida_data() {
    QTest::addColumn<LineaDocumento>("linea");
    QTest::addColumn<int>("unidad");
    QTest::addColumn<double>("pendiente");
    QTest::addColumn<double>("antes");
    QTest::addColumn<double>("tecleado");
    QTest::addColumn<Stock>("stock");
    QTest::addColumn<Salida>("salida");
    QTest::addColumn<double>("queda");
    QTest::addColumn<QString>("mensaje");
    const QString demasiado =
        QStringLiteral("No se puede introducir una cantidad superior ni negativa a la Diferencia");
    const QString sinStock = QStringLiteral("No se encuentra Stock Dispone Suficiente: Stock =  ");
    QTest::newRow("within what remains")
        << velas() << 1 << 10.0 << 0.0 << 4.0 << Stock{20, 0} << Salida::Admitida << 4.0 << "";
    QTest::newRow("12 where 10 remain")
        << velas() << 1 << 10.0 << 0.0 << 12.0 << Stock{20, 0} << Salida::Rechazada << 0.0 << demasiado;
    QTest::newRow("negative on a sale")
        << velas() << 1 << 10.0 << 0.0 << -3.0 << Stock{20, 0} << Salida::Rechazada << 0.0 << demasiado;
    QTest::newRow("more than the lot has")
        << velas() << 1 << 10.0 << 2.0 << 9.0 << Stock{4, 0} << Salida::Restaurada << 2.0 << sinStock + "4";
    QTest::newRow("mode 4 checks no stock in its first unit")
        << velas(10, true) << 1 << 10.0 << 2.0 << 9.0 << Stock{4, 0} << Salida::Admitida << 9.0 << "";
    // As first written, a remaining below zero made any line a return: on a sale whose lots came to more than
    // the line, the quantity typed turned negative.
    QTest::newRow("a sale over-assigned keeps its sign")
        << velas(8) << 1 << -2.0 << 4.0 << 3.0 << Stock{20, 0} << Salida::Rechazada << 4.0 << demasiado;
    QTest::newRow("a sale over-assigned lowered")
        << velas(8) << 1 << -2.0 << 4.0 << 2.0 << Stock{20, 0} << Salida::Admitida << 2.0 << "";
    QTest::newRow("a return turns it negative")
        << devolucion() << 2 << -8.2 << 0.0 << 5.0 << Stock{0, 0} << Salida::Admitida << -5.0 << "";
    // The line covered to the last digit of a double is no return: the row's kilos keep their sign (as
    // first written they were turned negative, on a row not even in edit).
    QTest::newRow("covered, to the last digit")
        << jamon() << 2 << -3.5e-15 << 25.6 << 25.6 << Stock{0, 0} << Salida::Admitida << 25.6 << "";
    QTest::newRow("kilos over what remains")
        << jamon() << 2 << 16.0 << 8.0 << 30.0 << Stock{10, 72} << Salida::Rechazada << 8.0 << demasiado;
    QTest::newRow("the lot's last kilos, as the database sums them")
        << jamon() << 2 << 25.6 << 0.0 << 8.4 << Stock{1, 8.399999999999991} << Salida::Admitida << 8.4 << "";
    QTest::newRow("kilos over the lot's stock")
        << jamon() << 2 << 25.6 << 0.0 << 9.0 << Stock{1, 8.399999999999991} << Salida::Restaurada << 0.0
        << sinStock + "8,4";
    // Not in the first rules: what the row took counts as the lot's again, or an exhausted lot's row could
    // not even be lowered.
    QTest::newRow("lowering a row of an exhausted lot")
        << jamon() << 2 << 9.2 << 16.0 << 10.0 << Stock{0, 0} << Salida::Admitida << 10.0 << "";
}

void TestAsignacionLotes::salida() {
    QFETCH(LineaDocumento, linea);
    QFETCH(int, unidad);
    QFETCH(double, pendiente);
    QFETCH(double, antes);
    QFETCH(double, tecleado);
    QFETCH(Stock, stock);
    QFETCH(Salida, salida);
    QFETCH(double, queda);
    QFETCH(QString, mensaje);
    const JuicioCantidad j = unidad == 1 ? SalidaPrimeraUnidad(linea, pendiente, antes, tecleado, stock)
                                         : SalidaSegundaUnidad(linea, pendiente, antes, tecleado, stock);
    QCOMPARE(j.salida, salida);
    QCOMPARE(j.cantidad, queda);
    QCOMPARE(j.mensaje, mensaje);
}

// Pieces typed on a row of hams: the kilos follow them only when they were the proposal's, never weighed
// ones.
void TestAsignacionLotes::kilosDePiezas_data() {
    QTest::addColumn<LineaDocumento>("linea");
    QTest::addColumn<double>("piezasAntes");
    QTest::addColumn<double>("piezas");
    QTest::addColumn<double>("kilos");
    QTest::addColumn<OrigenKilos>("origen");
    QTest::addColumn<QString>("nuevos"); // "-": kept
    QTest::newRow("proposed kilos follow") << jamon() << 1.0 << 2.0 << 8.4 << OrigenKilos::Propuesto << "17";
    QTest::newRow("weighed kilos stay") << jamon() << 1.0 << 2.0 << 17.2 << OrigenKilos::Tecleado << "-";
    // Stored before this run: 17,20 kg was weighed (as first written, 2 pieces made it 17,00).
    QTest::newRow("stored kilos that were weighed")
        << jamon() << 1.0 << 2.0 << 17.2 << OrigenKilos::Desconocido << "-";
    QTest::newRow("stored kilos that were the nominal weight")
        << jamon() << 1.0 << 2.0 << 8.5 << OrigenKilos::Desconocido << "17";
    QTest::newRow("stored without kilos") << jamon() << 0.0 << 2.0 << 0.0 << OrigenKilos::Desconocido << "17";
    QTest::newRow("pieces unchanged") << jamon() << 2.0 << 2.0 << 8.0 << OrigenKilos::Propuesto << "-";
    QTest::newRow("mode 4 keeps its kilos")
        << jamon(4, 34.6, true) << 1.0 << 2.0 << 8.4 << OrigenKilos::Propuesto << "-";
    QTest::newRow("single stock has no kilos")
        << velas() << 1.0 << 2.0 << 0.0 << OrigenKilos::Propuesto << "-";
}

void TestAsignacionLotes::kilosDePiezas() {
    QFETCH(LineaDocumento, linea);
    QFETCH(double, piezasAntes);
    QFETCH(double, piezas);
    QFETCH(double, kilos);
    QFETCH(OrigenKilos, origen);
    QFETCH(QString, nuevos);
    QCOMPARE(opcional(KilosDePiezas(linea, piezasAntes, piezas, kilos, origen)), nuevos);
}

// "Confirmar Salida": the line's quantity in its own unit, never the lots'.
void TestAsignacionLotes::reescritura_data() {
    QTest::addColumn<LineaDocumento>("linea");
    QTest::addColumn<double>("asignado");
    QTest::addColumn<bool>("difiere");
    QTest::addColumn<bool>("entera");
    QTest::addColumn<int>("columna");
    QTest::addColumn<double>("cantidad");
    QTest::addColumn<QString>("texto");
    const QString inicio = QStringLiteral("La cantidad a la venta y la seleccionada son diferentes.\n");
    // As first written the 12 velas became 12 boxes (72 velas) on the line.
    QTest::newRow("12 velas on 3 boxes of 6")
        << cajas() << 12.0 << true << true << 1 << 2.0
        << inicio + "Se asignan 12,00 unidades = 2 paquetes.\nLa línea tenía 3 paquetes.\n"
                    "¿Desea modificar la cantidad a vender a 2 paquetes?";
    QTest::newRow("14 velas are no whole box")
        << cajas() << 14.0 << true << false << 1 << 2.0
        << inicio + "Se asignan 14,00 unidades = 2,33 paquetes, que no son un número entero de paquetes.\n"
                    "La cantidad de la línea (3 paquetes) no se cambia.";
    QTest::newRow("12 kg of sliced ham are 120 sachets")
        << sobres() << 12.0 << true << true << 1 << 120.0
        << inicio + "Se asignan 12,00 kilos = 120 unidades.\nLa línea tenía 150 unidades.\n"
                    "¿Desea modificar la cantidad a vender a 120 unidades?";
    QTest::newRow("12,05 kg are no whole sachet")
        << sobres() << 12.05 << true << false << 1 << 121.0
        << inicio + "Se asignan 12,05 kilos = 120,5 unidades, que no son un número entero de unidades.\n"
                    "La cantidad de la línea (150 unidades) no se cambia.";
    QTest::newRow("hams: the kilos themselves")
        << jamon() << 20.0 << true << true << 2 << 20.0
        << inicio + "Se asignan 20,00 kilos.\nLa línea tenía 25,60 kilos.\n"
                    "¿Desea modificar la cantidad a vender a 20,00 kilos?";
    QTest::newRow("mode 4") << jamon(4, 34.6, true) << 30.0 << true << true << 2 << 30.0
                            << inicio + "Se asignan 30,00 kilos.\nLa línea tenía 34,60 kilos.\n"
                                        "¿Desea modificar la cantidad de la línea a 30,00 kilos?";
    QTest::newRow("exact, as the database sums it")
        << jamon() << 25.599999999999994 << false << true << 1 << 0.0 << "";
    QTest::newRow("nothing assigned") << cajas() << 0.0 << false << true << 1 << 0.0 << "";
}

void TestAsignacionLotes::reescritura() {
    QFETCH(LineaDocumento, linea);
    QFETCH(double, asignado);
    QFETCH(bool, difiere);
    QFETCH(bool, entera);
    QFETCH(int, columna);
    QFETCH(double, cantidad);
    QFETCH(QString, texto);
    const Reescritura r = ReescrituraLinea(linea, asignado);
    QCOMPARE(r.difiere, difiere);
    if (!difiere) return;
    QCOMPARE(r.entera, entera);
    QCOMPARE(r.columna, columna);
    QCOMPARE(r.cantidad, cantidad);
    QCOMPARE(r.texto, texto);
}

// The earliest-expiry proposal over the candidates in their order.
void TestAsignacionLotes::propuesta_data() {
    QTest::addColumn<LineaDocumento>("linea");
    QTest::addColumn<double>("pendiente");
    QTest::addColumn<double>("piezas");
    QTest::addColumn<QStringList>("lotes"); // name, pieces or units, kilos
    QTest::addColumn<double>("sinCubrir");
    QTest::addColumn<int>("caducados");
    QTest::newRow("hams from the first to expire, the expired one passed over")
        << jamon() << 25.6 << 3.0 << QStringList{"JC-2505 1 8.4", "JC-2504 2 17.2"} << 0.0 << 1;
    QTest::newRow("velas run out") << velas(30) << 30.0 << 0.0 << QStringList{"JC-2505 1 0", "JC-2504 20 0"}
                                   << 9.0 << 1;
    QTest::newRow("covered already") << velas() << 0.0 << 0.0 << QStringList{} << 0.0 << 0;
}

void TestAsignacionLotes::propuesta() {
    QFETCH(LineaDocumento, linea);
    QFETCH(double, pendiente);
    QFETCH(double, piezas);
    QFETCH(QStringList, lotes);
    QFETCH(double, sinCubrir);
    QFETCH(int, caducados);
    const auto candidato = [](int id, const char* nombre, QDate caduca, Stock s) {
        return Candidato{LoteElegido{id, QDateTime(caduca, QTime(0, 0)), QString::fromLatin1(nombre), 0, 365},
                         s};
    };
    const std::vector<Candidato> candidatos{candidato(2, "JC-2402", QDate(2026, 9, 30), {35, 268.5}),
                                            candidato(13, "JC-2505", QDate(2027, 5, 31), {1, 8.4}),
                                            candidato(12, "JC-2504", QDate(2027, 4, 30), {20, 258.6})};
    const Propuesta p = CalcularPropuesta(linea, pendiente, piezas, candidatos, QDate(2027, 1, 2));
    QStringList vistos;
    for (const Propuesta::Lote& l : p.lotes)
        vistos << QStringLiteral("%1 %2 %3").arg(l.lote.NombreLote).arg(l.cantidad1).arg(l.cantidad2);
    QCOMPARE(vistos, lotes);
    QCOMPARE(p.sinCubrir, sinCubrir);
    QCOMPARE(p.caducados, caducados);
}

// Another user took the stock of a lot the user accepted: the first lot that changed is named, with its
// figures; a proposal that still holds is stored as it is.
void TestAsignacionLotes::cambioPropuesta() {
    const LineaDocumento l = jamon();
    const auto lote = [](int id, const char* n, double c1, double c2) {
        return Propuesta::Lote{LoteElegido{id, {}, QString::fromLatin1(n), 0, 0}, c1, c2};
    };
    Propuesta aceptada;
    aceptada.lotes = {lote(13, "JC-2505", 1, 8.4), lote(12, "JC-2504", 2, 17.2)};
    QCOMPARE(CambioPropuesta(l, aceptada, aceptada), std::optional<QString>());

    Propuesta menos = aceptada;
    menos.lotes[0].cantidad2 = 3;
    menos.lotes[1].cantidad2 = 22.6;
    QCOMPARE(
        CambioPropuesta(l, aceptada, menos),
        std::optional<QString>(QStringLiteral(
            "El lote JC-2505 ya no tiene stock suficiente (otro usuario lo ha asignado). La propuesta se ha "
            "recalculado: JC-2505 pasa de 8,40 a 3,00 kilos.")));
    Propuesta sin;
    sin.lotes = {lote(12, "JC-2504", 3, 25.6)};
    QCOMPARE(
        CambioPropuesta(l, aceptada, sin),
        std::optional<QString>(QStringLiteral(
            "El lote JC-2505 ya no tiene stock suficiente (otro usuario lo ha asignado). La propuesta se ha "
            "recalculado: JC-2505 ya no entra en ella.")));
}

QTEST_APPLESS_MAIN(TestAsignacionLotes)
#include "tst_asignacionlotes.moc"

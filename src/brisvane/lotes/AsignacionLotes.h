#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

// A lot as the lot assignment takes it, whoever picked it: the lot lookup, the lot browser or the proposal.
struct LoteElegido {
    int IdLotes = 0;
    QDateTime FechaCaducidad;
    QString NombreLote;
    int LoteInterno = 0;
    int Dias_Consumo_Preferente_Ventas = 0;
};

// The quantity rules of lot assignment (modes 3 and 4): what a line asks of its lots, what a lot picked for
// it takes, when a typed quantity is refused, what the line becomes when the user corrects it on closing,
// which lots must be confirmed before they leave and what the earliest-expiry proposal puts on the line.
// Plain values in, plain results out: the dialog reads the line, the lot and its stock, and shows and stores
// what comes back.
namespace asignacion {

// A document line as the rules see it.
struct LineaDocumento {
    bool albaran = true;                 // mode 3 (a delivery-note line); else mode 4
    bool dobleStock = false;             // the lots' article keeps two units: the second is its main one
    bool dobleStockLinea = false;        // the line's own article keeps two units
    bool mismoArticulo = true;           // the line is of the lots' article, not of a product made of it
    bool materiaPrimaEnStock2 = false;   // mode 3: the line carries its raw material in its second unit
    double cantidad1 = 0, cantidad2 = 0; // the line's quantities in its two units
    double unidadesPaquete = 0, pesoUnidad = 0; // of the line's article
    int decimales = 2;                          // the run's decimals
    QString unidad1, unidad2;                   // the company's names of the two units
};

// Stock of one lot in the dialog's warehouse, in both units.
struct Stock {
    double s1 = 0, s2 = 0;
};

// ---- what the line asks for

// The line's column (1 or 2) shown as its quantity, in the line's own unit.
int ColumnaCantidadLinea(const LineaDocumento& l);
// The line's quantity as the user reads it: that column to the two decimals shown.
double CantidadLinea(const LineaDocumento& l);
// How many of the lots' units one unit of the line stands for: its units per package or its weight per unit
// when it is a product made from the lots' article; 1 when line and lots count alike.
double FactorLinea(const LineaDocumento& l);
// What the line asks of its lots, in their main unit.
double CantidadACubrir(const LineaDocumento& l);
// The flag the design calls DobleStockAlbaran: in mode 3 the lots' article's, in mode 4 the line's.
bool DobleStockAlbaran(const LineaDocumento& l);
// The lots of this line take both units: pieces beside the kilos of the lots' own article.
bool DosUnidades(const LineaDocumento& l);
// The pieces still to cover on such a line, given those its stored lots hold; 0 on any other line.
double PiezasPendientes(const LineaDocumento& l, double asignado1);
// Nothing left to cover (on a return, nothing more to give back), to the run's decimals.
bool Cubierta(const LineaDocumento& l, double pendiente);

// ---- a lot picked for the line

enum class Admision {
    Aceptado,
    SinPendiente, // the line is covered already: a lot that would supply nothing
    SinStock      // no stock in the warehouse, on a line that takes some
};
struct JuicioLote {
    Admision admision = Admision::Aceptado;
    double stock = 0; // the stock compared, to the run's decimals, for the message
};
// Whether a lot with stock s may go on a line with pendiente still to cover.
JuicioLote AdmitirLote(const LineaDocumento& l, double pendiente, const Stock& s);
// What the user is told of a lot that is not taken (empty for an accepted one).
QString TextoLoteNoAdmitido(const JuicioLote& j);

// The quantities a lot puts on its row; a unit the line does not propose is left as the row has it.
struct Cantidades {
    std::optional<double> c1, c2;
};
Cantidades CantidadesLote(const LineaDocumento& l, double pendiente, const Stock& s, double piezas);
// Whether two proposals of quantities are the same to the run's decimals.
bool MismasCantidades(const LineaDocumento& l, const Cantidades& a, const Cantidades& b);

// The preferred-consumption date of a lot put on a line now: so many days after today, never after the lot's
// expiry date.
QDateTime FechaConsumoPreferente(const QDateTime& ahora, int dias, const QDateTime& caducidad);

// What the lot itself says before it leaves.
struct EstadoLote {
    bool retenido = false; // held back (not available) in the lots or in the warehouse
    QDateTime caducidad;
    QString observaciones;
};
// The question to ask before a held-back or expired lot goes on a line that takes stock; empty when there is
// nothing to ask (an available lot within its date, or a return, which brings the goods back).
QString PreguntaLote(const LineaDocumento& l, double pendiente, const QString& numero, const EstadoLote& e,
                     const QDate& hoy);
// The question before the lot of a stored row is replaced by another.
QString PreguntaSustituir(const LineaDocumento& l, const QString& anterior, double cantidad,
                          const QString& nuevo);

// ---- a quantity typed into a row

enum class Salida {
    Admitida,  // the quantity stays (its sign turned on a return)
    Rechazada, // told, the previous quantity back, the user stays in the editor
    Restaurada // told, the previous quantity back, the user moves on
};
struct JuicioCantidad {
    Salida salida = Salida::Admitida;
    double cantidad = 0; // what the field holds afterwards
    QString mensaje;
};
// Leaving the first-unit editor with q, A the row's quantity before, s the stock of the row's lot.
JuicioCantidad SalidaPrimeraUnidad(const LineaDocumento& l, double pendiente, double A, double q,
                                   const Stock& s);
// Leaving the second-unit editor with q.
JuicioCantidad SalidaSegundaUnidad(const LineaDocumento& l, double pendiente, double A, double q,
                                   const Stock& s);

// Where a row's kilos came from: proposed with its lot, typed (weighed) by the user, or stored before this
// run.
enum class OrigenKilos { Desconocido, Propuesto, Tecleado };
// The kilos a row takes when its pieces change from piezasAntes to piezas on a line sold in pieces and kilos
// of an article with a weight per piece; nothing when the row keeps its kilos (typed or weighed ones are
// never replaced by a nominal weight).
std::optional<double> KilosDePiezas(const LineaDocumento& l, double piezasAntes, double piezas, double kilos,
                                    OrigenKilos origen);

// ---- closing

// What "Confirmar Salida" offers when the lots assigned do not add up to the line.
struct Reescritura {
    bool difiere = false; // the total assigned differs from what the line asks (and is not nothing)
    bool entera = true;   // the total makes a whole number of the line's units, or the unit takes fractions
    int columna = 1;      // the line's column that takes the new quantity
    double cantidad = 0;  // its new quantity, in the line's own unit
    QString texto;        // the question; when not whole, the message that says why the line stays
};
Reescritura ReescrituraLinea(const LineaDocumento& l, double total);

// ---- the earliest-expiry proposal

struct Candidato {
    LoteElegido lote;
    Stock stock;
};
struct Propuesta {
    struct Lote {
        LoteElegido lote;
        double cantidad1 = 0, cantidad2 = 0;
    };
    std::vector<Lote> lotes;
    double sinCubrir = 0; // left uncovered in the main unit
    int caducados = 0;    // lots passed over because they are past their expiry date
};
// What remains covered from the candidates in their order (first to expire first), each taking what a lot
// picked by hand would take, until nothing remains; lots past their expiry date are passed over.
Propuesta CalcularPropuesta(const LineaDocumento& l, double pendiente, double piezas,
                            const std::vector<Candidato>& candidatos, const QDate& hoy);
// How one lot of an accepted proposal changed, told in a sentence: ahora is the same lot in the proposal
// worked out from the stock read now, nullptr when that proposal has it no more.
QString TextoLoteCambiado(const LineaDocumento& l, const Propuesta::Lote& aceptado,
                          const Propuesta::Lote* ahora);
// The proposal accepted against the same proposal worked out from the stock read now: the first lot that
// would no longer be stored as shown, told in a sentence; nothing when every lot still holds.
std::optional<QString> CambioPropuesta(const LineaDocumento& l, const Propuesta& aceptada,
                                       const Propuesta& ahora);

} // namespace asignacion

#pragma once

#include "LotesArticuloVenta.h"
#include "ui/DialogBase.h"

#include <QDate>
#include <functional>
#include <vector>

class QLabel;
class QTableWidget;
class TkxButton;

// A lot that may cover the line: available in the dialog's warehouse, with stock in the main unit.
struct LoteCandidato {
    LoteElegido lote;
    double s1 = 0, s2 = 0;
    bool caducado = false; // past its expiry date: never proposed
};

// What the proposal would put on the line, lot by lot, and what it leaves uncovered in the main unit.
struct PropuestaLotes {
    struct Linea {
        LoteElegido lote;
        double cantidad1 = 0, cantidad2 = 0;
    };
    std::vector<Linea> lineas;
    double sinCubrir = 0;
    int caducados = 0; // lots passed over because they are past their expiry date
};

// The lots the line may take, first to expire first (then the earliest made, then by number; lots without
// an expiry date last), those already on the line left out: one statement, its values bound.
std::vector<LoteCandidato> LotesCandidatos(TFormLotesArticuloVenta& d);

// Today, for the expiry dates; replaceable so that a test's lots do not expire with the calendar.
inline std::function<QDate()> HoyPropuesta = [] { return QDate::currentDate(); };

// The remaining quantity covered from the candidates in their order, each taking what the hand-picked path
// would give it (TFormLotesArticuloVenta::CantidadesLote) until nothing remains or the lots run out.
PropuestaLotes CalcularPropuesta(TFormLotesArticuloVenta& d, const std::vector<LoteCandidato>& candidatos);

// "Proponer Lotes": works out the proposal, shows it and, when the user accepts it, puts each lot on the line
// as a lot picked by hand is put (TFormLotesArticuloVenta::PonerLote). A return line is left to the user.
void ProponerLotes(TFormLotesArticuloVenta& d);

// The proposal before anything is stored: each lot with its expiry and its quantities, and the rest left
// uncovered. "&Aceptar" stores it, "&Cancelar" and Esc store nothing.
class TFormProponerLotes : public ui::DialogBase {
    Q_OBJECT
public:
    TFormProponerLotes(const PropuestaLotes& propuesta, const QString& unidad1, const QString& unidad2,
                       bool dosUnidades, QWidget* parent = nullptr);

    QTableWidget* TablaLotes;
    QLabel* LabelResto;
    TkxButton* kxButtonAceptar;
    TkxButton* kxButtonCancelar;
};

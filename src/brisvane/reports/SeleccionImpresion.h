#pragma once

#include "CabeceraListado.h"
#include "comun/ConexionModulo.h"
#include "ui/DialogBase.h"

#include <QDateTime>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QCheckBox;
class QGroupBox;
class QRadioButton;
class TkxButton;
class TkxDBDateTimePicker;
class TkxDBEditLookup;
class TkxIBQuery;
namespace db {
class DataSet;
}
namespace report {
class Informe;
}

// The range bounds of the listings. They belong to the run, not to the dialog: a bound chosen in one use
// still filters the next one when its "Todos" box is unchecked again.
struct LimitesSeleccion {
    QString ArticuloDesde, ArticuloHasta;
    QString AlmacenDesde, AlmacenHasta;
    QString LoteDesde, LoteHasta;
};
LimitesSeleccion& LimitesImpresion();

// Opens the listing selection for the listing of the print menu item's tag (1 lots, 2 packagings).
void AbrirSeleccionImpresion(int OpcionImpresion, const ConexionModulo& modulo, QWidget* parent = nullptr);

// What the selection chooses when it is opened for a recall: lots, not lines.
constexpr int kOpcionRetirada = 3;
// Opens the selection for the recall with the lot already chosen (its article and number, closed or not);
// "Aceptar" then shows the recall of every lot the selection takes.
void AbrirSeleccionRetirada(const ConexionModulo& modulo, std::optional<int> idLote,
                            QWidget* parent = nullptr);

// " Selección de Impresión": ranges of articles, warehouses, lots and dates and the lots' state for the lot
// or packaging listing; "Aceptar" completes the listing's statement and previews it.
class TFormSeleccionImpresion : public ui::DialogBase {
    Q_OBJECT
public:
    TFormSeleccionImpresion(const ConexionModulo& modulo, QWidget* parent = nullptr);

    int OpcionImpresion = 1;
    // The recall's lot to choose when the dialog shows.
    std::optional<int> LotePreseleccionado;

    // The selection's statement over a listing's base statement: the base up to its WHERE line, then one
    // condition a line and the order. The code and lot-number bounds are named parameters (their values
    // in parametros); dates are constants of the statement. False in sinWhere when the base has no WHERE
    // line (every line is then kept).
    struct Seleccion {
        QStringList lineas;
        std::vector<std::pair<QString, QString>> parametros;
        bool baseCortada = true;
        // The same selection in words, for the listing's letterhead.
        QString descripcion;
    };
    Seleccion SentenciaSeleccion(const QStringList& base) const;
    // The letterhead's company, read from its own record (none when the record is not there).
    listados::Membrete membreteEmpresa() const;

    // The ids of the lots the selection takes (the recall's lots), in article and lot order, each once.
    std::vector<int> LotesSeleccionados() const;

protected:
    void firstShow() override { FormShow(); }

private:
    // The parts of the window, made in this order by the constructor.
    void crearRangos();
    void crearVer();
    void crearPie();

    QGroupBox* GroupBoxArticulos;
    QCheckBox* ArticulosTodos;
    TkxDBEditLookup* ArticulosDesde;
    TkxDBEditLookup* ArticulosHasta;
    QGroupBox* GroupBoxAlmacenes;
    QCheckBox* AlmacenesTodos;
    TkxDBEditLookup* AlmacenesDesde;
    TkxDBEditLookup* AlmacenesHasta;
    QGroupBox* GroupBoxLotes;
    QCheckBox* LotesTodos;
    TkxDBEditLookup* LotesDesde;
    TkxDBEditLookup* LotesHasta;
    QGroupBox* GroupBoxFechas;
    QCheckBox* FechasTodas;
    TkxDBDateTimePicker* FechasDesde;
    TkxDBDateTimePicker* FechasHasta;
    QGroupBox* RadioGroupVer;
    QRadioButton* VerPendientes;
    QRadioButton* VerCerrados;
    QRadioButton* VerTodos;
    TkxButton* kxButtonAceptar;
    TkxButton* kxButtonCancelar;

    void FormShow();
    // The four "Todos" boxes, by their tag (1 articles, 2 warehouses, 3 lots, 4 dates).
    void ArticulosTodosClick(int tag);
    // The six lookups, by their tag (1 and 2 articles, 3 and 4 warehouses, 5 and 6 lots).
    void ArticulosDesdeConfirmarCambios(int tag);
    void kxButtonAceptarClick();

    // The company group and company under the base statement's own names, and the selection's bounds.
    static void ponerParametros(TkxIBQuery& q, const Seleccion& s, const QString& grupo,
                                const QString& empresa);
    // False, with the field told and focused, when a range shows a code its lookup did not find.
    bool rangosReconocidos();
    void preseleccionar(int idLote);
    void restringirLotes();
    void colorear(QWidget* w, bool activo);
    TkxDBEditLookup* crearLookup(const QString& nombre, int tag, const QStringList& sql,
                                 const QStringList& formato, bool porGrupo);
    ConexionModulo modulo_;
};

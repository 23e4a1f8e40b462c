/*
 * Proposes lots for a sales line and puts the accepted ones on it. ProponerLotes drives the run:
 * it saves the row being typed, gets the usable lots from LotesCandidatos, lets CalcularPropuesta
 * spread the pending quantity over them and shows the result in TFormProponerLotes. The dialog
 * only displays the PropuestaLotes it receives; the lots reach the line through PonerLote, after
 * the user accepts.
 */
#include "ProponerLotes.h"

#include "app/Funciones.h"
#include "kx/controls/kxButton.h"
#include "kx/controls/kxFilaBotones.h"
#include "kx/data/kxAvisos.h"
#include "sys/FloatMask.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>
#include <memory>

namespace {

const QString kMascara = QStringLiteral("#,##0.00");

// Nothing left to cover, to the run's decimals.
bool cubierto(double pendiente) {
    // Rounding comes before the comparison so that the residue of floating point subtraction does
    // not count as quantity still to cover. A negative remainder is covered too.
    return Redondear(pendiente) <= 0;
}

} // namespace

// Copies the rows into plain structs, so the caller works with no open query. The row order
// matters: CalcularPropuesta does no sorting and consumes the lots as they come.
std::vector<LoteCandidato> LotesCandidatos(TFormLotesArticuloVenta& d) {
    // The same choice of unit is made in CalcularPropuesta when it subtracts. Changing only one of
    // them could propose lots with nothing in the unit being covered.
    const QString stock =
        d.DobleStockModo() ? QStringLiteral("LA.CANTIDADSTOCK2") : QStringLiteral("LA.CANTIDADSTOCK1");
    db::IBQuery q;
    q.setDatabase(d.Componentes().Modulo.IBDBRISVANE);
    q.setTransaction(d.Componentes().Modulo.IBTBRISVANE);
    // The table and column names are the mode's own, never the user's; the values are parameters.
    q.setSQL(QStringList{
        QStringLiteral("SELECT L.IDLOTES, L.NUMEROLOTE, L.LOTE_INTERNO, L.FECHACADUCIDAD,"),
        QStringLiteral("  LA.CANTIDADSTOCK1, LA.CANTIDADSTOCK2, A.DIAS_CONSUMO_PREFERENTE_VENTAS"),
        QStringLiteral("FROM LOTESALMACEN LA"), QStringLiteral("JOIN LOTES L ON (L.IDLOTES = LA.LOTE)"),
        QStringLiteral("JOIN ARTICULOS A ON (A.IDARTICULOS = L.ARTICULO)"),
        QStringLiteral("WHERE (L.ARTICULO = :ARTICULO) AND (LA.ALMACEN = :ALMACEN)"),
        QStringLiteral("  AND (LA.DISPONIBLE = 1) AND (L.DISPONIBLE = 1) AND (%1 > 0)").arg(stock),
        QStringLiteral("  AND NOT EXISTS (SELECT 1 FROM %1 X WHERE (X.LOTE = L.IDLOTES) AND (X.%2 = :LINEA))")
            .arg(d.TablaLotesLinea(), d.ColumnaLineaLotes()),
        QStringLiteral("ORDER BY L.FECHACADUCIDAD NULLS LAST, L.FECHAFABRICACION NULLS LAST, L.NUMEROLOTE")});
    q.paramByName(QStringLiteral("ARTICULO")).setAsInteger(d.AuxCaracteristicaArticulo);
    q.paramByName(QStringLiteral("ALMACEN")).setAsInteger(d.AuxAlmacen);
    q.paramByName(QStringLiteral("LINEA")).setAsInteger(d.IdLinea);
    q.open();
    std::vector<LoteCandidato> r;
    // Read once before the loop, so each row is judged against the same day even if midnight
    // passes meanwhile.
    const QDate hoy = HoyPropuesta();
    for (; !q.eof(); q.next()) {
        const db::Field& caducidad = q.fieldByName(QStringLiteral("FECHACADUCIDAD"));
        // A lot without an expiry date gets an invalid QDateTime, which the isValid() test below
        // turns into not expired. The comparison is strict and by date alone: if today is 10 May,
        // a lot expiring on 10 May can still be proposed and one of 9 May is marked expired.
        const QDateTime fecha = caducidad.isNull() ? QDateTime() : caducidad.asDateTime();
        r.push_back({LoteElegido{q.fieldByName(QStringLiteral("IDLOTES")).asInteger(), fecha,
                                 q.fieldByName(QStringLiteral("NUMEROLOTE")).asString(),
                                 q.fieldByName(QStringLiteral("LOTE_INTERNO")).asInteger(),
                                 q.fieldByName(QStringLiteral("DIAS_CONSUMO_PREFERENTE_VENTAS")).asInteger()},
                     q.fieldByName(QStringLiteral("CANTIDADSTOCK1")).asFloat(),
                     q.fieldByName(QStringLiteral("CANTIDADSTOCK2")).asFloat(),
                     fecha.isValid() && fecha.date() < hoy});
    }
    q.close();
    return r;
}

// One pass in which each lot is asked for what the earlier ones left. With 10 pending, if
// CantidadesLote gives 6 from the first lot, the second is asked for 4. The running figures are
// local copies.
PropuestaLotes CalcularPropuesta(TFormLotesArticuloVenta& d, const std::vector<LoteCandidato>& candidatos) {
    PropuestaLotes p;
    double pendiente = d.Diferencia();
    double piezas = d.PiezasPendientes();
    for (const LoteCandidato& c : candidatos) {
        if (cubierto(pendiente)) break;
        // A lot past its expiry date is never proposed for dispatch; the user may still pick it by hand.
        if (c.caducado) {
            // Lots after the point where the quantity is covered are not reached, so this counts
            // the expired lots passed over, not those in the whole list.
            ++p.caducados;
            continue;
        }
        const TFormLotesArticuloVenta::CantidadesPropuestas q =
            d.CantidadesLote(pendiente, c.s1, c.s2, piezas);
        const double c1 = q.c1.value_or(0), c2 = q.c2.value_or(0);
        p.lineas.push_back({c.lote, c1, c2});
        // pendiente runs in the main unit and piezas in the first one. If a lot gives c1 = 2 and
        // c2 = 7.5, double stock mode takes 7.5 from pendiente and 2 from piezas; otherwise both
        // lose 2.
        pendiente -= d.DobleStockModo() ? c2 : c1;
        piezas -= c1;
    }
    // A quantity covered or slightly exceeded is stored as exactly 0, so the dialog's test for a
    // remainder meets neither a negative nor a rounding residue.
    p.sinCubrir = cubierto(pendiente) ? 0 : Redondear(pendiente);
    return p;
}

void ProponerLotes(TFormLotesArticuloVenta& d) {
    if (!d.AuxDataSetLotes || !d.AuxDataSetLotes->active()) return;
    if (d.CantidadACubrir() < 0) {
        kxAvisos().mensaje(QStringLiteral("Las devoluciones se asignan a mano, lote a lote."));
        return;
    }
    // What is being typed counts: the proposal covers what remains after it.
    if (!d.GuardarFilaEnCurso()) return;
    if (cubierto(d.Diferencia())) {
        kxAvisos().mensaje(QStringLiteral("No queda cantidad pendiente de seleccionar."));
        return;
    }
    const PropuestaLotes propuesta = CalcularPropuesta(d, LotesCandidatos(d));
    // Something is known to be pending here, so an empty proposal means that no candidate could be
    // used. The count of expired lots tells which of the two reasons the user reads.
    if (propuesta.lineas.empty()) {
        kxAvisos().mensaje(
            propuesta.caducados > 0
                ? QStringLiteral(
                      "Los lotes disponibles con stock en el almacén están caducados: elíjalos a mano "
                      "si debe servirlos.")
                : QStringLiteral(
                      "No hay lotes disponibles con stock en el almacén para cubrir lo pendiente."));
        return;
    }
    const db::DataSet& lotes = *d.AuxDataSetLotes;
    auto dialogo = std::make_unique<TFormProponerLotes>(
        propuesta, lotes.fieldByName(QStringLiteral("CANTIDADPEDIDASTOCK1")).displayLabel(),
        lotes.fieldByName(QStringLiteral("CANTIDADPEDIDASTOCK2")).displayLabel(), d.DobleStockModo(), &d);
    if (dialogo->exec() != QDialog::Accepted) return;
    // The dialog goes before the lots are placed, so its window is not around for anything
    // PonerLote shows. propuesta belongs to this function and outlives it.
    dialogo.reset();
    // Only the lot is passed on, not the quantities shown. The first lot refused ends the loop,
    // and those already placed are not taken back here.
    for (const PropuestaLotes::Linea& l : propuesta.lineas)
        if (!d.PonerLote(l.lote)) break;
}

TFormProponerLotes::TFormProponerLotes(const PropuestaLotes& propuesta, const QString& unidad1,
                                       const QString& unidad2, bool dosUnidades, QWidget* parent)
    : ui::DialogBase(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                 Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("FormProponerLotes"));
    setWindowTitle(QStringLiteral(" Proponer Lotes"));
    auto* titulo = new QLabel(QStringLiteral("Lotes propuestos, primero los que caducan antes:"), this);
    {
        QFont f = titulo->font();
        f.setBold(true);
        titulo->setFont(f);
    }

    QStringList columnas{QStringLiteral("Lote"), QStringLiteral("Caducidad"), unidad1};
    // The headings must keep step with the cell indexes below: column 2 is the first unit and
    // column 3 exists only with two units.
    if (dosUnidades) columnas << unidad2;
    TablaLotes = new QTableWidget(int(propuesta.lineas.size()), int(columnas.size()), this);
    TablaLotes->setObjectName(QStringLiteral("TablaLotes"));
    TablaLotes->setHorizontalHeaderLabels(columnas);
    TablaLotes->verticalHeader()->hide();
    TablaLotes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TablaLotes->setSelectionMode(QAbstractItemView::NoSelection);
    TablaLotes->setFocusPolicy(Qt::NoFocus);
    TablaLotes->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    const sysx::FloatMask mascara(kMascara);
    const QLocale locale;
    for (int r = 0; r < int(propuesta.lineas.size()); ++r) {
        const PropuestaLotes::Linea& l = propuesta.lineas[size_t(r)];
        const auto celda = [&](int c, const QString& texto, Qt::Alignment a) {
            auto* item = new QTableWidgetItem(texto);
            item->setTextAlignment(a | Qt::AlignVCenter);
            // The table takes ownership of the item and deletes it.
            TablaLotes->setItem(r, c, item);
        };
        celda(0, l.lote.NombreLote, Qt::AlignLeft);
        celda(1,
              l.lote.FechaCaducidad.isValid()
                  ? l.lote.FechaCaducidad.date().toString(QStringLiteral("dd/MM/yyyy"))
                  : QString(),
              Qt::AlignHCenter);
        celda(2, mascara.format(l.cantidad1, locale), Qt::AlignRight);
        if (dosUnidades) celda(3, mascara.format(l.cantidad2, locale), Qt::AlignRight);
    }
    TablaLotes->resizeColumnsToContents();
    TablaLotes->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);

    LabelResto = new QLabel(this);
    LabelResto->setObjectName(QStringLiteral("LabelResto"));
    LabelResto->setWordWrap(true);
    // The remainder is in the main unit, which is the second one when two units are shown.
    if (propuesta.sinCubrir > 0) {
        LabelResto->setText(
            QStringLiteral("Quedan %1 sin cubrir: no hay más lotes disponibles con stock en el almacén.")
                .arg(mascara.format(propuesta.sinCubrir, locale)));
        QPalette p = LabelResto->palette();
        p.setColor(QPalette::WindowText, Qt::red);
        LabelResto->setPalette(p);
        QFont f = LabelResto->font();
        f.setBold(true);
        LabelResto->setFont(f);
    } else {
        LabelResto->setText(QStringLiteral("La propuesta cubre todo lo pendiente."));
    }
    // Appends to the text set by either branch above, so it has to come after them.
    if (propuesta.caducados > 0)
        LabelResto->setText(
            LabelResto->text() + u'\n' +
            (propuesta.caducados == 1
                 ? QStringLiteral("Se ha dejado fuera un lote caducado.")
                 : QStringLiteral("Se han dejado fuera %1 lotes caducados.").arg(propuesta.caducados)));

    const TkxFilaBotones fila = kxCrearFilaBotones(this, QString(), QStringLiteral("kxButtonAceptar"),
                                                   QStringLiteral("kxButtonCancelar"));
    kxButtonAceptar = fila.Aceptar;
    kxButtonCancelar = fila.Cancelar;
    connect(kxButtonAceptar, &QPushButton::clicked, this, &QDialog::accept);

    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(titulo);
    raiz->addWidget(TablaLotes, 1);
    raiz->addWidget(LabelResto);
    raiz->addLayout(fila.Fila);
    resize(520, 320);
}

/*
 * Lets the user correct the new costs of the sale products in a list lent by the caller, then
 * writes them to the articles one by one. The constructor puts limits on the cost fields, builds
 * the title and the grid, and lastly the foot, which lays out everything made before it. The edits
 * live in the caller's dataset, which the grid shows through its data source, so nothing reaches
 * the database until BotonAceptarClick. That handler stores the pending edit, walks the dataset,
 * works out each product's average cost with or without its packaging and commits it, then closes
 * the dialog.
 */
#include "ActualizarCostosProductoVenta.h"

#include "AyudaCostes.h"
#include "ComponentesCierreLotes.h"
#include "comun/Parametros.h"
#include "costes/CostesLotes.h"
#include "kx/controls/kxBoton.h"
#include "kx/controls/kxButton.h"
#include "kx/controls/kxDBGrid.h"
#include "kx/controls/kxFilaBotones.h"
#include "kx/controls/kxGlifo.h"
#include "kx/data/kxIBQuery.h"
#include "kx/data/kxRxMemoryData.h"
#include "schema/CierreLotesSQL.h"
#include "sys/Number.h"
#include "ui/Colors.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <limits>
#include <memory>

namespace {

// Read through colorFromBGR, so the high byte is blue: 0x80 of blue, with no green or red.
constexpr unsigned kAzulMarino = 0x800000;

// The costs the user may change before they are written.
const struct {
    // The field's name in the product list; etiqueta is the label a refused value is reported
    // under.
    const char* campo;
    const char* etiqueta;
} kCostesEditables[] = {{"PMCEnvase", "P.M.C. Envase"}, {"PMCNuevo", "P.M.C. Nuevo"}};

} // namespace

TFormActualizarCostosProductoVenta::TFormActualizarCostosProductoVenta(TkxRxMemoryData& productos,
                                                                       db::DataSource* fuente,
                                                                       ComponentesCierreLotes& componentes,
                                                                       QWidget* parent)
    : ui::DialogBase(parent,
                     Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      productos_(productos), componentes_(componentes) {
    setObjectName(QStringLiteral("FormActualizarCostosProductoVenta"));
    setWindowTitle(QStringLiteral("FormActualizarCostosProductoVenta"));
    resize(760, 420);
    setSizeGripEnabled(true);

    // crearPie must stay last: it puts the title and the grid in the layout and in the tab order,
    // and those pointers hold nothing until the two calls before it have run.
    crearDatos();
    crearTitulo();
    crearRejilla(fuente);
    crearPie();
}

void TFormActualizarCostosProductoVenta::crearDatos() {
    // A cost typed out of bounds is refused in its cell, naming the column.
    for (const auto& c : kCostesEditables) {
        // A list without the field is passed over. The label and limits are set on the caller's
        // own dataset, so they outlast this dialog.
        if (db::Field* f = productos_.findField(QString::fromLatin1(c.campo))) {
            f->setDisplayLabel(QString::fromUtf8(c.etiqueta));
            // Zero is accepted and a negative cost is not; the upper limit is the largest double,
            // so in practice just the lower one binds.
            f->minValue = 0;
            f->maxValue = std::numeric_limits<double>::max();
        }
    }
}

void TFormActualizarCostosProductoVenta::crearTitulo() {
    fcLabelTitulo = new QLabel(QStringLiteral("Actualizar Costes sobre los Productos de Venta"), this);
    fcLabelTitulo->setObjectName(QStringLiteral("fcLabelTitulo"));
    fcLabelTitulo->setAlignment(Qt::AlignCenter);
    fcLabelTitulo->setFrameShape(QFrame::StyledPanel);
    fcLabelTitulo->setMinimumHeight(34);
    {
        QFont f = fcLabelTitulo->font();
        f.setBold(true);
        // The size follows the font in use instead of being fixed: 10 points become 12.
        f.setPointSizeF(f.pointSizeF() * 1.2);
        fcLabelTitulo->setFont(f);
        QPalette p = fcLabelTitulo->palette();
        p.setColor(QPalette::WindowText, ui::colorFromBGR(kAzulMarino));
        fcLabelTitulo->setPalette(p);
    }
}

// The products with their costs, the new one editable in place.
void TFormActualizarCostosProductoVenta::crearRejilla(db::DataSource* fuente) {
    kxDBGridUltimos = new TkxDBGrid(this);
    kxDBGridUltimos->setObjectName(QStringLiteral("kxDBGridUltimos"));
    kxDBGridUltimos->GuardarColumnas = false;
    kxDBGridUltimos->setReadOnly(false);
    kxDBGridUltimos->setOption(ui::GridOption::Editing);
    // The list is the cost update's: no product is added or removed here.
    kxDBGridUltimos->setOption(ui::GridOption::AllowInsert, false);
    kxDBGridUltimos->setOption(ui::GridOption::AllowDelete, false);
    // The grid's row selection would turn the editing off: the current row is shaded instead.
    kxDBGridUltimos->setOption(ui::GridOption::RowSelect, false);
    kxDBGridUltimos->setOption(ui::GridOption::AlwaysShowSelection);
    kxDBGridUltimos->setOption(ui::GridOption::ShowFooter);
    kxDBGridUltimos->setTitleLines(2);
    kxDBGridUltimos->setDataSource(fuente);
    // Each entry holds the field, its width, its heading and a flag, parted by tabs. The flag is F
    // for the two costs the user may type, the same two as in kCostesEditables, and T for the
    // rest; keep both lists in step.
    kxDBGridUltimos->setSelected(
        {QStringLiteral("Codigo\t15\tCódigo\tT"), QStringLiteral("Nombre\t35\tNombre\tT"),
         QStringLiteral("PMCAnterior\t10\tP.M.C.~Anterior\tT"),
         QStringLiteral("PMCEnvase\t10\tP.M.C.~Envase\tF"), QStringLiteral("PMCNuevo\t10\tP.M.C.~Nuevo\tF"),
         QStringLiteral("Peso\t6\tPeso\tT")});
    kxDBGridUltimos->onCalcCellColors = [](ui::DataGrid& g, db::Field&, int row, bool highlight, QFont&,
                                           QColor& fondo, QColor&) {
        // A highlighted cell keeps its own colours; the other cells of the current row get the
        // alternate base colour made slightly darker, so the row stands out under any palette.
        if (!highlight && row == g.currentRow())
            fondo = g.palette().color(QPalette::AlternateBase).darker(105);
    };
}

// The container's cost option, the help and the foot row, and the layout of the whole window.
void TFormActualizarCostosProductoVenta::crearPie() {
    EnvaseAsociado =
        new QCheckBox(QStringLiteral("Añadir Coste del &Envase Asociado a Producto de Venta"), this);
    EnvaseAsociado->setObjectName(QStringLiteral("EnvaseAsociado"));
    // Packaging is added to the average cost unless the user unticks this.
    EnvaseAsociado->setChecked(true);

    kxBotonAyudaDireccion = new TkxBoton(QStringLiteral(" Ayuda General Opciones"), this);
    kxBotonAyudaDireccion->setObjectName(QStringLiteral("kxBotonAyudaDireccion"));
    kxBotonAyudaDireccion->setGlyph(kxGlifoRecurso(QStringLiteral("AYUDA")));
    kxBotonAyudaDireccion->setToolTip(QStringLiteral("Ayuda sobre la Dirección"));
    kxBotonAyudaDireccion->setMinimumSize(190, 30);
    kxBotonAyudaDireccion->onClick = [this] { kxBotonAyudaDireccionClick(); };

    const TkxFilaBotones botonera =
        kxCrearFilaBotones(this, QString(), QStringLiteral("BotonAceptar"), QStringLiteral("BotonCancelar"));
    BotonAceptar = botonera.Aceptar;
    BotonCancelar = botonera.Cancelar;
    connect(BotonAceptar, &QPushButton::clicked, this, [this] { BotonAceptarClick(); });
    // Position 0 puts the help button ahead of the others in the row.
    botonera.Fila->insertWidget(0, kxBotonAyudaDireccion);

    auto* todo = new QVBoxLayout(this);
    todo->setContentsMargins(10, 10, 10, 10);
    todo->addWidget(fcLabelTitulo);
    todo->addWidget(kxDBGridUltimos, 1);
    todo->addWidget(EnvaseAsociado);
    todo->addLayout(botonera.Fila);

    // Tab goes from the grid to the packaging option, then to accept and cancel.
    QWidget::setTabOrder(kxDBGridUltimos, EnvaseAsociado);
    QWidget::setTabOrder(EnvaseAsociado, BotonAceptar);
    QWidget::setTabOrder(BotonAceptar, BotonCancelar);
    onHelp = [this] { kxBotonAyudaDireccionClick(); };

    // Editing starts on the new cost. The columns come from crearRejilla, and the current one is
    // left alone if the name is not found.
    if (const int c = kxDBGridUltimos->columnByName(QStringLiteral("PMCNuevo")); c >= 0)
        kxDBGridUltimos->setSelectedIndex(c);
    kxDBGridUltimos->setFocus();
}

void TFormActualizarCostosProductoVenta::BotonAceptarClick() {
    // A cost still being typed in the grid is stored first; one the field refuses keeps the user in its cell.
    if (!kxDBGridUltimos->commitEdit()) return;
    db::DataSet& p = productos_;
    // An edit still open on the row is posted, so that the loop below reads stored values.
    if (p.isEditing()) p.post();

    const QStringList& actualizar = SQLActualizarCostosProductoVenta::actualizarArticulo;
    // Read once, so the whole list is written under the same choice.
    const bool conEnvase = EnvaseAsociado->isChecked();
    // Each product is committed on its own: an error stops here, with the products before it written.
    for (p.first(); !p.eof(); p.next()) {
        // The costs go to the statement as the doubles the user sees (no single-precision rounding).
        const double nuevo = p.fieldByName(QStringLiteral("PMCNuevo")).asFloat();
        // The result comes from the list's values alone, not from the cost already stored in the
        // article, so accepting again after an error writes the same figures and does not add the
        // packaging twice.
        const double pmc = costes::PMCProducto(nuevo, p.fieldByName(QStringLiteral("PMCEnvase")).asFloat(),
                                               conEnvase, Parametros.Decimales);
        // PUC takes the typed cost as it is, while PMC takes the one from PMCProducto: with
        // PMCNuevo at 2.50, PUC gets 2.50 whether the packaging option is ticked or not.
        componentes_.Modulo.EjecutarYConfirmar(
            actualizar,
            {{QStringLiteral("PMC"), pmc},
             {QStringLiteral("PUC"), nuevo},
             {QStringLiteral("IdArticulo"), p.fieldByName(QStringLiteral("IdArticulo")).value()}});
    }
    // Reached once the whole list has been walked; an empty list writes nothing and closes as
    // accepted too. An exception in the loop skips this line, so the dialog is not closed as
    // accepted.
    accept();
}

// Shared by the help button and onHelp. Servicios is dereferenced here, so it must be set before
// the help can be opened.
void TFormActualizarCostosProductoVenta::kxBotonAyudaDireccionClick() {
    MostrarAyudaCostes(this, *componentes_.Modulo.Servicios);
}

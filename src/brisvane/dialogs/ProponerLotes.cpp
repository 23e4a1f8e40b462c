/*
 * Builds a modal view of a lot proposal in its constructor: a read-only table with a row for each
 * lot, a sentence on what stays uncovered, and the button row. The quantities and dates arrive
 * already worked out in the Propuesta and are turned into text once, so nothing is recalculated or
 * stored here. What the user decides leaves the dialog only as its result code.
 */
#include "ProponerLotes.h"

#include "kx/controls/kxButton.h"
#include "kx/controls/kxFilaBotones.h"
#include "sys/FloatMask.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Grouped thousands and two fixed decimals: 1234.5 reads 1.234,50 under a Spanish locale.
const QString kMascara = QStringLiteral("#,##0.00");

} // namespace

TFormProponerLotes::TFormProponerLotes(const asignacion::Propuesta& propuesta, const QString& unidad1,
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
    // The table takes its column count from this list, so the loop has to test the same flag
    // before filling cell 3: three columns with one unit, four with two.
    if (dosUnidades) columnas << unidad2;
    TablaLotes = new QTableWidget(int(propuesta.lotes.size()), int(columnas.size()), this);
    TablaLotes->setObjectName(QStringLiteral("TablaLotes"));
    TablaLotes->setHorizontalHeaderLabels(columnas);
    TablaLotes->verticalHeader()->hide();
    TablaLotes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TablaLotes->setSelectionMode(QAbstractItemView::NoSelection);
    TablaLotes->setFocusPolicy(Qt::NoFocus);
    TablaLotes->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    const sysx::FloatMask mascara(kMascara);
    const QLocale locale;
    for (int r = 0; r < int(propuesta.lotes.size()); ++r) {
        const asignacion::Propuesta::Lote& l = propuesta.lotes[size_t(r)];
        // The table takes ownership of each item passed to setItem, so the items are never deleted
        // here.
        const auto celda = [&](int c, const QString& texto, Qt::Alignment a) {
            auto* item = new QTableWidgetItem(texto);
            item->setTextAlignment(a | Qt::AlignVCenter);
            TablaLotes->setItem(r, c, item);
        };
        celda(0, l.lote.NombreLote, Qt::AlignLeft);
        // A lot without an expiry date gets an empty cell instead of an invalid date.
        celda(1,
              l.lote.FechaCaducidad.isValid()
                  ? l.lote.FechaCaducidad.date().toString(QStringLiteral("dd/MM/yyyy"))
                  : QString(),
              Qt::AlignHCenter);
        celda(2, mascara.format(l.cantidad1, locale), Qt::AlignRight);
        if (dosUnidades) celda(3, mascara.format(l.cantidad2, locale), Qt::AlignRight);
    }
    TablaLotes->resizeColumnsToContents();
    // Sizing to contents ignores the resize mode of each column, so the lot column is set to
    // stretch again and takes the width the others leave.
    TablaLotes->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);

    LabelResto = new QLabel(this);
    LabelResto->setObjectName(QStringLiteral("LabelResto"));
    LabelResto->setWordWrap(true);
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
    // Appended as a second line to whichever sentence was set above, so it must run after both
    // branches. With 3 expired lots the text ends in "Se han dejado fuera 3 lotes caducados.";
    // with none it stays as it was.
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
    // The stretch factor gives the table the extra height when the dialog grows.
    raiz->addWidget(TablaLotes, 1);
    raiz->addWidget(LabelResto);
    raiz->addLayout(fila.Fila);
    resize(520, 320);
}

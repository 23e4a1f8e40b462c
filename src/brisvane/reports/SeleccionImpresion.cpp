/*
 * Lets the user narrow a listing or a lot recall by articles, warehouses, lots, dates and open or
 * closed state, then runs it. The bounds chosen in the lookups go into one LimitesSeleccion shared
 * by the whole run, while the boxes, the dates and the state are read from the controls on
 * accepting. SentenciaSeleccion turns both into SQL conditions, bound parameters and a readable
 * description. The recall path collects lot ids with that statement; the listing path gives it to
 * the listing's own query and opens the preview. OpcionImpresion has to be set before exec(),
 * since showing and accepting both depend on it.
 */
#include "SeleccionImpresion.h"

#include "ListadoLotes.h"
#include "ListadosImpresion.h"
#include "RetiradaLotes.h"
#include "VistaPreviaListado.h"
#include "comun/Funciones.h"
#include "comun/Parametros.h"
#include "kx/controls/kxButton.h"
#include "kx/controls/kxDBDateTimePicker.h"
#include "kx/controls/kxDBEditLookupSrc.h"
#include "kx/controls/kxFilaBotones.h"
#include "kx/data/kxIBQuery.h"
#include "kx/data/kxRxMemoryData.h"
#include "schema/SeleccionImpresionSQL.h"
#include "sys/Memoria.h"
#include "ui/Colors.h"
#include "ui/Notices.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <memory>

namespace {

// Windows' info-tip background and button face, as the ranges show whether they apply.
constexpr unsigned kColorInfoTip = 0x00E1FFFF;
constexpr unsigned kColorBotones = 0x00F0F0F0;

// Reads a column of the row the lookup has resolved, not the text typed in it, so a bound is the
// code as the database spells it.
QString campoResultado(TkxDBEditLookup* l, const char* campo) {
    return l->DataSetResultado()->fieldByName(QString::fromLatin1(campo)).asString();
}

} // namespace

// The function-local static gives every dialog of the run the same object. Bounds therefore
// outlive the dialog that set them, and it is the "all" boxes that decide whether a statement uses
// them.
LimitesSeleccion& LimitesImpresion() {
    static LimitesSeleccion limites;
    return limites;
}

// The listings and the recall give their memory back once the selection, its data and every page shown are
// gone: a listing of a hundred thousand lots leaves hundreds of megabytes with the heap otherwise.
void AbrirSeleccionImpresion(int OpcionImpresion, const ConexionModulo& modulo, QWidget* parent) {
    // Declared before the dialog so that it is destroyed after it: locals go in reverse order, and
    // the dialog's memory must be free before it can be given back.
    const sysx::MemoriaDevueltaAlSalir devolver;
    auto dialogo = std::make_unique<TFormSeleccionImpresion>(modulo, parent);
    dialogo->OpcionImpresion = OpcionImpresion;
    dialogo->exec();
}

void AbrirSeleccionRetirada(const ConexionModulo& modulo, std::optional<int> idLote, QWidget* parent) {
    const sysx::MemoriaDevueltaAlSalir devolver;
    auto dialogo = std::make_unique<TFormSeleccionImpresion>(modulo, parent);
    dialogo->OpcionImpresion = kOpcionRetirada;
    dialogo->LotePreseleccionado = idLote;
    dialogo->setWindowTitle(QStringLiteral(" Selección de Impresión - Retirada de Lotes"));
    dialogo->exec();
}

// crearPie goes last: it lays out the groups that crearRangos and crearVer have made and chains
// their tab order, so those pointers must already be set.
TFormSeleccionImpresion::TFormSeleccionImpresion(const ConexionModulo& modulo, QWidget* parent)
    : ui::DialogBase(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      modulo_(modulo) {
    setObjectName(QStringLiteral("FormSeleccionImpresion"));
    setWindowTitle(QStringLiteral(" Selección de Impresión"));
    resize(560, 430);

    crearRangos();
    crearVer();
    crearPie();
}

// The four ranges: articles, warehouses and lots from their lookups, and the dates, each with its "all" box.
void TFormSeleccionImpresion::crearRangos() {
    // The second argument is the tag, 1 to 6, that ArticulosDesdeConfirmarCambios switches on: odd
    // for the lower bound and even for the upper one. A new lookup needs its own tag and a case
    // there.
    ArticulosDesde =
        crearLookup(QStringLiteral("ArticulosDesde"), 1, SQLSeleccionImpresion::articulos,
                    {QStringLiteral("CODIGO@18@Código"), QStringLiteral("NOMBRE@50@Artículo")}, true);
    // The upper lookup takes its SQL and columns from the lower one, so a change to the articles'
    // query or format reaches both ends of the range.
    ArticulosHasta = crearLookup(QStringLiteral("ArticulosHasta"), 2, ArticulosDesde->SQL(),
                                 ArticulosDesde->FormatoCampos(), true);
    AlmacenesDesde =
        crearLookup(QStringLiteral("AlmacenesDesde"), 3, SQLSeleccionImpresion::almacenes,
                    {QStringLiteral("CODIGO@4@Código"), QStringLiteral("NOMBRE@35@Almacén")}, true);
    AlmacenesHasta = crearLookup(QStringLiteral("AlmacenesHasta"), 4, AlmacenesDesde->SQL(),
                                 AlmacenesDesde->FormatoCampos(), true);
    const QStringList formatoLotes = {QStringLiteral("NUMEROLOTE@25@Lote"),
                                      QStringLiteral("FECHACADUCIDAD@12@Fecha Caducidad")};
    // The lots are not filtered by company group, so FormShow gives these two no
    // ValorGrupoEmpresas. What narrows them is the article range, through restringirLotes.
    LotesDesde =
        crearLookup(QStringLiteral("LotesDesde"), 5, SQLSeleccionImpresion::lotes, formatoLotes, false);
    LotesHasta =
        crearLookup(QStringLiteral("LotesHasta"), 6, SQLSeleccionImpresion::lotes, formatoLotes, false);

    FechasDesde = new TkxDBDateTimePicker(this);
    FechasDesde->setObjectName(QStringLiteral("FechasDesde"));
    FechasHasta = new TkxDBDateTimePicker(this);
    FechasHasta->setObjectName(QStringLiteral("FechasHasta"));
    for (TkxDBDateTimePicker* p : {FechasDesde, FechasHasta}) {
        p->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        p->setFixedWidth(130);
    }

    // One range group: its "all" box over two controls with their labels.
    const auto grupo = [this](const QString& titulo, const QString& todos, const QString& nombre,
                              QWidget* desde, QWidget* hasta, QCheckBox*& caja, int tag) {
        auto* g = new QGroupBox(titulo, this);
        // The group of "ArticulosTodos" is "GroupBoxArticulos", of "FechasTodas" "GroupBoxFechas".
        g->setObjectName(QStringLiteral("GroupBox") + nombre.chopped(5));
        // caja is a reference to the dialog's member, so this assignment is what fills
        // ArticulosTodos and its siblings. FormShow and the handlers depend on it.
        caja = new QCheckBox(todos, g);
        caja->setObjectName(nombre);
        auto* l = new QGridLayout(g);
        auto* etDesde = new QLabel(QStringLiteral("Desde"), g);
        auto* etHasta = new QLabel(QStringLiteral("Hasta"), g);
        // The controls were created as children of the dialog; from here the group box is their
        // parent and deletes them with itself.
        desde->setParent(g);
        hasta->setParent(g);
        l->addWidget(caja, 0, 0, 2, 1, Qt::AlignVCenter);
        l->addWidget(etDesde, 0, 1);
        l->addWidget(desde, 0, 2);
        l->addWidget(etHasta, 1, 1);
        l->addWidget(hasta, 1, 2);
        l->setColumnStretch(2, 1);
        l->setColumnMinimumWidth(0, 70);
        // Captures the tag by value and not caja, since the connection outlives this call and its
        // references. This tag is the group's, 1 to 4, not the lookups' 1 to 6.
        connect(caja, &QCheckBox::toggled, this, [this, tag] { ArticulosTodosClick(tag); });
        return g;
    };
    GroupBoxArticulos =
        grupo(QStringLiteral(" Artículos "), QStringLiteral("Todos"), QStringLiteral("ArticulosTodos"),
              ArticulosDesde, ArticulosHasta, ArticulosTodos, 1);
    GroupBoxAlmacenes =
        grupo(QStringLiteral(" Almacenes "), QStringLiteral("Todos"), QStringLiteral("AlmacenesTodos"),
              AlmacenesDesde, AlmacenesHasta, AlmacenesTodos, 2);
    GroupBoxLotes = grupo(QStringLiteral(" Lotes "), QStringLiteral("Todos"), QStringLiteral("LotesTodos"),
                          LotesDesde, LotesHasta, LotesTodos, 3);
    GroupBoxFechas = grupo(QStringLiteral(" Fechas "), QStringLiteral("Todas"), QStringLiteral("FechasTodas"),
                           FechasDesde, FechasHasta, FechasTodas, 4);
}

// Which lots: pending, closed or all.
void TFormSeleccionImpresion::crearVer() {
    // Sharing this group box as parent makes the three buttons exclusive. SentenciaSeleccion tests
    // the first two and takes neither of them as "all".
    RadioGroupVer = new QGroupBox(QStringLiteral(" Ver "), this);
    RadioGroupVer->setObjectName(QStringLiteral("RadioGroupVer"));
    VerPendientes = new QRadioButton(QStringLiteral("Pendientes"), RadioGroupVer);
    VerPendientes->setObjectName(QStringLiteral("VerPendientes"));
    VerCerrados = new QRadioButton(QStringLiteral("Cerrados"), RadioGroupVer);
    VerCerrados->setObjectName(QStringLiteral("VerCerrados"));
    VerTodos = new QRadioButton(QStringLiteral("Todos"), RadioGroupVer);
    VerTodos->setObjectName(QStringLiteral("VerTodos"));
    // The default for the listings; FormShow moves it to VerTodos for a recall.
    VerPendientes->setChecked(true);
    auto* ver = new QVBoxLayout(RadioGroupVer);
    for (QRadioButton* r : {VerPendientes, VerCerrados, VerTodos})
        ver->addWidget(r);
    ver->addStretch();
}

// Needs the four range groups and the state group to exist already. The dialog's layout is
// installed here, with the state group spanning the four rows of ranges.
void TFormSeleccionImpresion::crearPie() {
    const TkxFilaBotones botonera = kxCrearFilaBotones(this, QString(), QStringLiteral("kxButtonAceptar"),
                                                       QStringLiteral("kxButtonCancelar"));
    kxButtonAceptar = botonera.Aceptar;
    kxButtonCancelar = botonera.Cancelar;
    connect(kxButtonAceptar, &QPushButton::clicked, this, [this] { kxButtonAceptarClick(); });

    auto* rejilla = new QGridLayout;
    rejilla->addWidget(GroupBoxArticulos, 0, 0);
    rejilla->addWidget(GroupBoxAlmacenes, 1, 0);
    rejilla->addWidget(GroupBoxLotes, 2, 0);
    rejilla->addWidget(GroupBoxFechas, 3, 0);
    rejilla->addWidget(RadioGroupVer, 0, 1, 4, 1);
    rejilla->setColumnStretch(0, 1);
    auto* raiz = new QVBoxLayout(this);
    raiz->addLayout(rejilla);
    raiz->addLayout(botonera.Fila);

    // Each call puts its second widget right after its first, so the calls form one chain that
    // must be kept in order. Without it the focus would follow creation order, where the lookups
    // come before their boxes.
    setTabOrder(ArticulosTodos, ArticulosDesde);
    setTabOrder(ArticulosDesde, ArticulosHasta);
    setTabOrder(ArticulosHasta, AlmacenesTodos);
    setTabOrder(AlmacenesTodos, AlmacenesDesde);
    setTabOrder(AlmacenesDesde, AlmacenesHasta);
    setTabOrder(AlmacenesHasta, LotesTodos);
    setTabOrder(LotesTodos, LotesDesde);
    setTabOrder(LotesDesde, LotesHasta);
    setTabOrder(LotesHasta, FechasTodas);
    setTabOrder(FechasTodas, FechasDesde);
    setTabOrder(FechasDesde, FechasHasta);
}

// Builds one lookup on the module's database. The handler ignores the widget it is passed and
// identifies the field by the captured tag, so the tag must be unique among the lookups. porGrupo
// turns on the filter by company group, whose value FormShow supplies later.
TkxDBEditLookup* TFormSeleccionImpresion::crearLookup(const QString& nombre, int tag, const QStringList& sql,
                                                      const QStringList& formato, bool porGrupo) {
    auto* l = new TkxDBEditLookup(this);
    l->setObjectName(nombre);
    l->setDataBase(modulo_.IBDBRISVANE);
    l->setSQL(sql);
    l->setFormatoCampos(formato);
    l->setOpcionesBusqueda(porGrupo ? TConjuntoOpciones{TOpciones::Filtrar_por_Grupo_de_Empresas}
                                    : TConjuntoOpciones{});
    l->OnConfirmarCambios = [this, tag](TkxDBEditLookup*) { ArticulosDesdeConfirmarCambios(tag); };
    return l;
}

// Puts the dialog in its starting state: company group in the lookups, every box ticked, both
// dates at the present moment. The recall's changes come last, as the steps before them would undo
// a preselection.
void TFormSeleccionImpresion::FormShow() {
    const int grupo = Parametros.GrupoEmpresas;
    for (TkxDBEditLookup* l : {ArticulosDesde, ArticulosHasta, AlmacenesDesde, AlmacenesHasta})
        l->ValorGrupoEmpresas = grupo;
    // Checking a box that is already checked runs its handler all the same, so the controls start greyed.
    for (QCheckBox* c : {ArticulosTodos, LotesTodos, AlmacenesTodos, FechasTodas}) {
        // toggled is emitted just when the state changes, so a box already ticked would not run
        // its handler. Blocking the signal here and calling the handler for the four tags below
        // runs it once per group in either case.
        const QSignalBlocker b(c);
        c->setChecked(true);
    }
    const QDateTime ahora = QDateTime::currentDateTime();
    FechasDesde->setDateTime(ahora);
    FechasHasta->setDateTime(ahora);
    for (int tag = 1; tag <= 4; ++tag)
        ArticulosTodosClick(tag);
    if (OpcionImpresion == kOpcionRetirada) {
        // A suspect lot is recalled whether it is closed or not.
        VerTodos->setChecked(true);
        if (LotePreseleccionado) preseleccionar(*LotePreseleccionado);
    }
}

// Looks the lot up by id to get the article code and lot number that the lookups work with, then
// fills the lower lookups with them.
void TFormSeleccionImpresion::preseleccionar(int idLote) {
    const std::unique_ptr<TkxIBQuery> q = modulo_.Consulta(SQLSeleccionImpresion::loteElegido);
    q->params().byName(QStringLiteral("IdLote")).setAsInteger(idLote);
    q->open();
    if (q->eof()) return; // gone meanwhile: the selection starts from every lot
    // Both values are copied out before the query closes, since its current row goes with it.
    const QString articulo = q->fieldByName(QStringLiteral("CODIGO")).asString();
    const QString lote = q->fieldByName(QStringLiteral("NUMEROLOTE")).asString();
    // Unticking a box emits toggled, which enables and colours its lookups before they are loaded.
    q->close();
    // As a user would choose them: the article first, which narrows the lots to its own.
    ArticulosTodos->setChecked(false);
    ArticulosDesde->CargarDataSetResultadoSinVentana(articulo, true, false, false);
    LotesTodos->setChecked(false);
    LotesDesde->CargarDataSetResultadoSinVentana(lote, true, false, false);
    // Chosen already: the space bar recalls it (Enter moves on, as everywhere in the suite).
    kxButtonAceptar->setFocus();
}

// Changes the Base role alone, the background of entry fields, on a copy of the widget's palette,
// so its other colours stay. The constants hold blue in the high byte: 0x00E1FFFF is red FF, green
// FF, blue E1, a pale yellow.
void TFormSeleccionImpresion::colorear(QWidget* w, bool activo) {
    w->setEnabled(activo);
    QPalette p = w->palette();
    p.setColor(QPalette::Base, ui::colorFromBGR(activo ? kColorInfoTip : kColorBotones));
    w->setPalette(p);
}

// Brings one group's controls into line with its "all" box: ticked disables them, unticked enables
// them. It reads the state from the box, so it can be called directly as well as from the signal.
void TFormSeleccionImpresion::ArticulosTodosClick(int tag) {
    struct Grupo {
        QCheckBox* caja;
        QWidget* desde;
        QWidget* hasta;
    };
    // The order is the tag order: tag 3 picks grupos[2], the lots. Moving a row means changing the
    // tags given in crearRangos.
    const Grupo grupos[] = {{ArticulosTodos, ArticulosDesde, ArticulosHasta},
                            {AlmacenesTodos, AlmacenesDesde, AlmacenesHasta},
                            {LotesTodos, LotesDesde, LotesHasta},
                            {FechasTodas, FechasDesde, FechasHasta}};
    if (tag < 1 || tag > 4) return;
    const Grupo& g = grupos[tag - 1];
    const bool activo = !g.caja->isChecked();
    colorear(g.desde, activo);
    colorear(g.hasta, activo);
    // The lookups forget their texts; the bounds stay for the run.
    if (g.caja->isChecked() && tag != 4) {
        // The casts hold because rows 1 to 3 contain lookups. Row 4 has date pickers, which is why
        // the condition above leaves tag 4 out.
        static_cast<TkxDBEditLookup*>(g.desde)->clear();
        static_cast<TkxDBEditLookup*>(g.hasta)->clear();
    }
}

// Stores a confirmed choice in the shared bounds. Choosing a lower bound sets the upper one too,
// so a single choice means a single item: picking A10 gives A10 to A10, and picking A20 as upper
// bound afterwards gives A10 to A20. The lower one must therefore be chosen first.
void TFormSeleccionImpresion::ArticulosDesdeConfirmarCambios(int tag) {
    LimitesSeleccion& b = LimitesImpresion();
    switch (tag) {
    case 1:
        b.ArticuloDesde = b.ArticuloHasta = campoResultado(ArticulosDesde, "CODIGO");
        // Just shows the code in the other field; its bound was already set on the line before, so
        // the range does not wait for that lookup to confirm.
        ArticulosHasta->setText(b.ArticuloDesde);
        // Must follow the assignment, as it reads the article bounds from the shared object.
        restringirLotes();
        break;
    case 2:
        b.ArticuloHasta = campoResultado(ArticulosHasta, "CODIGO");
        restringirLotes();
        break;
    case 3:
        b.AlmacenDesde = b.AlmacenHasta = campoResultado(AlmacenesDesde, "CODIGO");
        AlmacenesHasta->setText(b.AlmacenDesde);
        break;
    case 4:
        b.AlmacenHasta = campoResultado(AlmacenesHasta, "CODIGO");
        break;
    case 5:
        b.LoteDesde = b.LoteHasta = campoResultado(LotesDesde, "NUMEROLOTE");
        LotesHasta->setText(b.LoteDesde);
        break;
    case 6:
        b.LoteHasta = campoResultado(LotesHasta, "NUMEROLOTE");
        break;
    default:
        break;
    }
}

// Limits both lot lookups to the lots of the article range. It starts from a fresh copy of the
// base SQL each time, so repeated calls replace the condition instead of piling up WHERE clauses.
// That base must have no WHERE of its own and must name the articles' table A.
void TFormSeleccionImpresion::restringirLotes() {
    const LimitesSeleccion& b = LimitesImpresion();
    QStringList sql = SQLSeleccionImpresion::lotes;
    sql << QStringLiteral("WHERE (A.CODIGO >= :ArticuloDesde) AND (A.CODIGO <= :ArticuloHasta)");
    db::Params p;
    p.add(QStringLiteral("ArticuloDesde")).setAsString(b.ArticuloDesde);
    p.add(QStringLiteral("ArticuloHasta")).setAsString(b.ArticuloHasta);
    for (TkxDBEditLookup* l : {LotesDesde, LotesHasta}) {
        l->setSQL(sql);
        l->setParametrosSQL(p);
    }
}

// Keeps the base up to and including its first line with WHERE, drops the rest and appends the
// chosen conditions and a fixed order. With WHERE on the third line, corte is 2 and mid(0, 3)
// keeps three lines. Conditions written on the WHERE line survive; those on later lines are lost.
// The base must use the aliases A, AL and L.
TFormSeleccionImpresion::Seleccion
TFormSeleccionImpresion::SentenciaSeleccion(const QStringList& base) const {
    Seleccion s;
    // Matches the word in capitals between blanks or line ends, so a longer name containing it
    // does not count. The first match wins, so no subquery with a WHERE may come on an earlier
    // line than the main one.
    static const QRegularExpression where(QStringLiteral("(^|\\s)WHERE(\\s|$)"));
    int corte = -1;
    for (int i = 0; i < base.size() && corte < 0; ++i)
        if (where.match(base[i]).hasMatch()) corte = i;
    s.baseCortada = corte >= 0;
    s.lineas = s.baseCortada ? base.mid(0, corte + 1) : base;

    const LimitesSeleccion& b = LimitesImpresion();
    QStringList partes;
    // Words one range for the heading: A10 to A10 reads "Artículos: A10", A10 to A20 reads
    // "Artículos: de A10 a A20", and two empty bounds read as all. The texts go to a single arg()
    // call, which does not expand a "%1" that happens to be inside a code.
    const auto describir = [&partes](const QString& que, bool todos, const QString& desde,
                                     const QString& hasta,
                                     const QString& todosTexto = QStringLiteral("todos")) {
        if (todos || (desde.isEmpty() && hasta.isEmpty()))
            partes << QStringLiteral("%1: %2").arg(que, todosTexto);
        else if (desde == hasta)
            partes << QStringLiteral("%1: %2").arg(que, desde);
        else if (hasta.isEmpty())
            partes << QStringLiteral("%1: desde %2").arg(que, desde);
        else if (desde.isEmpty())
            partes << QStringLiteral("%1: hasta %2").arg(que, hasta);
        else
            partes << QStringLiteral("%1: de %2 a %3").arg(que, desde, hasta);
    };
    describir(QStringLiteral("Artículos"), ArticulosTodos->isChecked(), b.ArticuloDesde, b.ArticuloHasta);
    describir(QStringLiteral("Almacenes"), AlmacenesTodos->isChecked(), b.AlmacenDesde, b.AlmacenHasta);
    describir(QStringLiteral("Lotes"), LotesTodos->isChecked(), b.LoteDesde, b.LoteHasta);
    const QString formatoFecha = QStringLiteral("dd/MM/yyyy");
    if (FechasTodas->isChecked())
        partes << QStringLiteral("Fechas: todas");
    else
        partes << QStringLiteral("Fechas: del %1 al %2")
                      .arg(FechasDesde->date().toString(formatoFecha),
                           FechasHasta->date().toString(formatoFecha));
    partes << (VerPendientes->isChecked() ? QStringLiteral("Pendientes")
               : VerCerrados->isChecked() ? QStringLiteral("Cerrados")
                                          : QStringLiteral("Pendientes y cerrados"));
    s.descripcion = partes.join(QStringLiteral(" · "));

    // Adds a condition and its parameter together, so ponerParametros finds a placeholder in the
    // SQL for each value. For the articles from A10 the line is "AND (A.CODIGO >=
    // :ArticuloDesde)", with ArticuloDesde bound to "A10". An empty bound leaves its side open.
    const auto rango = [&s](bool todos, const QString& columna, const QString& desde, const QString& hasta,
                            const QString& nombre) {
        if (todos) return;
        if (!desde.isEmpty()) {
            s.lineas << QStringLiteral("AND (%1 >= :%2Desde)").arg(columna, nombre);
            s.parametros.emplace_back(nombre + QStringLiteral("Desde"), desde);
        }
        if (!hasta.isEmpty()) {
            s.lineas << QStringLiteral("AND (%1 <= :%2Hasta)").arg(columna, nombre);
            s.parametros.emplace_back(nombre + QStringLiteral("Hasta"), hasta);
        }
    };
    rango(ArticulosTodos->isChecked(), QStringLiteral("A.CODIGO"), b.ArticuloDesde, b.ArticuloHasta,
          QStringLiteral("Articulo"));
    rango(AlmacenesTodos->isChecked(), QStringLiteral("AL.CODIGO"), b.AlmacenDesde, b.AlmacenHasta,
          QStringLiteral("Almacen"));
    rango(LotesTodos->isChecked(), QStringLiteral("L.NUMEROLOTE"), b.LoteDesde, b.LoteHasta,
          QStringLiteral("Lote"));
    if (!FechasTodas->isChecked()) {
        // The date column depends on the listing, so it comes from the option's entry. The dates
        // are written into the text itself and do not appear in s.parametros.
        const QString& campo = ListadoDeOpcion(OpcionImpresion).columnaFecha;
        s.lineas << QStringLiteral("AND (%1 >= \"%2\")").arg(campo, FechaSQL(FechasDesde->dateTime()));
        s.lineas << QStringLiteral("AND (%1 <= \"%2\")").arg(campo, FechaSQLFinDia(FechasHasta->dateTime()));
    }
    if (VerPendientes->isChecked())
        s.lineas << QStringLiteral("AND (L.LOTECERRADOSN = 0)");
    else if (VerCerrados->isChecked())
        s.lineas << QStringLiteral("AND (L.LOTECERRADOSN = 1)");
    // Comes last because the cut has dropped any order the base had. LotesSeleccionados depends on
    // these two columns too.
    s.lineas << QStringLiteral("ORDER BY A.CODIGO, L.NUMEROLOTE;");
    return s;
}

// When the company's record is not found, the name, the logo and conEmpresa keep their defaults
// and the listing still goes ahead.
listados::Membrete TFormSeleccionImpresion::membreteEmpresa() const {
    // The company from its own record: a listing with no lines still says whose it is.
    listados::Membrete m;
    const std::unique_ptr<TkxIBQuery> q = modulo_.Consulta(SQLSeleccionImpresion::empresa);
    q->params().byName(QStringLiteral("IdEmpresa")).setAsInteger(Parametros.IdEmpresa);
    q->open();
    if (!q->eof()) {
        m.conEmpresa = true;
        m.empresa = q->fieldByName(QStringLiteral("NOMBRE")).asString();
        m.logotipo = q->fieldByName(QStringLiteral("LOGOTIPO")).asBytes();
    }
    q->close();
    return m;
}

// The group and company parameters have different names from one listing to another, so the caller
// passes them. The statement has to be in the query already, since the values are bound by the
// names it contains.
void TFormSeleccionImpresion::ponerParametros(TkxIBQuery& q, const Seleccion& s, const QString& grupo,
                                              const QString& empresa) {
    q.params().byName(grupo).setAsInteger(Parametros.GrupoEmpresas);
    q.params().byName(empresa).setAsInteger(Parametros.IdEmpresa);
    for (const auto& [nombre, valor] : s.parametros)
        q.params().byName(nombre).setAsString(valor);
}

std::vector<int> TFormSeleccionImpresion::LotesSeleccionados() const {
    // The lot listing's selection over its lines, one row per lot.
    QStringList base = TFormListadoLotes::SQLBase();
    // indexOf compares whole lines, so the listing's SQL must keep this FROM on a line of its own,
    // spelled exactly like this. Everything before it, the listing's columns, is replaced.
    const qsizetype desde = base.indexOf(QStringLiteral("FROM LOTESALMACEN LA"));
    // DISTINCT folds the warehouse rows: a lot held in three warehouses yields one id. The code
    // and the number are selected, though not read, because a DISTINCT query can sort just by
    // columns it selects.
    base = QStringList{QStringLiteral("SELECT DISTINCT L.IDLOTES, A.CODIGO, L.NUMEROLOTE")} + base.mid(desde);
    const Seleccion s = SentenciaSeleccion(base);
    const std::unique_ptr<TkxIBQuery> q = modulo_.Consulta(s.lineas);
    ponerParametros(*q, s, QStringLiteral("IdGrupoEmpresas"), QStringLiteral("IdEmpresas"));
    std::vector<int> ids;
    for (q->open(); !q->eof(); q->next())
        ids.push_back(q->fieldByName(QStringLiteral("IDLOTES")).asInteger());
    q->close();
    return ids;
}

// Compares each field's text with its stored bound and stops at the first mismatch, leaving the
// focus there. Blanks around the text and letter case do not count, so "a10" agrees with A10,
// while "A1" against A10 is refused. Ticked groups and empty fields are skipped.
bool TFormSeleccionImpresion::rangosReconocidos() {
    // A code typed and left without being found would show one range while another one is used.
    const LimitesSeleccion& b = LimitesImpresion();
    struct Rango {
        QCheckBox* todos;
        TkxDBEditLookup* campo;
        // A reference is enough here: the bounds live in the static of LimitesImpresion, which
        // outlasts this table.
        const QString& limite;
        const char* que;
    };
    const Rango rangos[] = {{ArticulosTodos, ArticulosDesde, b.ArticuloDesde, "el artículo"},
                            {ArticulosTodos, ArticulosHasta, b.ArticuloHasta, "el artículo"},
                            {AlmacenesTodos, AlmacenesDesde, b.AlmacenDesde, "el almacén"},
                            {AlmacenesTodos, AlmacenesHasta, b.AlmacenHasta, "el almacén"},
                            {LotesTodos, LotesDesde, b.LoteDesde, "el lote"},
                            {LotesTodos, LotesHasta, b.LoteHasta, "el lote"}};
    for (const Rango& r : rangos) {
        const QString texto = r.campo->text().trimmed();
        if (r.todos->isChecked() || texto.isEmpty() || texto.compare(r.limite, Qt::CaseInsensitive) == 0)
            continue;
        ui::showWarning(QStringLiteral("No existe %1 \"%2\".").arg(QString::fromUtf8(r.que), texto));
        r.campo->setFocus();
        r.campo->selectAll();
        return false;
    }
    return true;
}

// Checks the ranges before either path, so that no statement is built from a bound that differs
// from the text shown. Each return before accept() leaves the dialog open with its choices intact.
void TFormSeleccionImpresion::kxButtonAceptarClick() {
    if (!rangosReconocidos()) return;
    if (OpcionImpresion == kOpcionRetirada) {
        const std::vector<int> ids = LotesSeleccionados();
        if (ids.empty()) {
            ui::showWarning(QStringLiteral("Ningún lote cumple la selección."));
            return; // the user widens it
        }
        // A function supplied by the module's services takes precedence over the built-in recall
        // window. The same choice is made for the preview below.
        if (modulo_.Servicios->mostrarRetirada)
            modulo_.Servicios->mostrarRetirada(modulo_, ids);
        else
            MostrarRetiradaLotes(modulo_, ids, QApplication::activeModalWidget());
        accept();
        return;
    }
    const ListadoImpresion& tipo = ListadoDeOpcion(OpcionImpresion);
    // The query and the report come as plain pointers and are not deleted here; this method just
    // closes, refills and reopens the query.
    const ListadoPreparado listado = tipo.preparar(modulo_);
    TkxIBQuery* q = listado.consulta;
    const report::Informe* informe = listado.informe;
    q->close();
    const Seleccion s = SentenciaSeleccion(tipo.sqlBase());
    listados::Membrete membrete = membreteEmpresa();
    // The heading carries the description of the same Seleccion that supplies the SQL, so the
    // printed ranges match the rows.
    membrete.seleccion = s.descripcion;
    listado.membrete(membrete);
    if (!s.baseCortada) ui::showWarning(QStringLiteral("Aviso: Imposible Inicializar la Selección"));
    // The order matters: the old cursor is closed above, then the new text goes in, then its
    // parameters, and the query opens last.
    q->setSQL(s.lineas);
    ponerParametros(*q, s, tipo.parametroGrupo, tipo.parametroEmpresa);
    q->open();
    // The report reads the query while the preview is up, so it is closed on leaving the method,
    // after accept() or if the preview throws.
    const auto cerrar = qScopeGuard([q] { q->close(); });
    if (modulo_.Servicios->mostrarVistaPrevia)
        modulo_.Servicios->mostrarVistaPrevia(*informe, *q);
    else
        MostrarVistaPrevia(*informe, *q, QApplication::activeModalWidget());
    accept();
}

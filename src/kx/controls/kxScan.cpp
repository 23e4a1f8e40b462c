/*
 * Runs a modal search over a designer-written SELECT: it takes the statement apart, adds a
 * condition for the typed text, and shows the rows in a grid where one can be picked. Inicializar
 * must run before the window is shown, because it fills the state that the first show event uses
 * for the first load. After that the function keys, the combo box, the tariff and automatic
 * searching while typing lead to MostrarDatos, which rebuilds the statement, fills the parameters
 * and opens the query. FTextoScan (the text) and FTipoOrdenacion (0 code, 1 name, 2 text anywhere)
 * steer each rebuild. Sorting by a column title takes a shorter path that only rewrites the ORDER
 * BY line.
 */
#include "kxScan.h"

#include "db/DataSource.h"
#include "db/IBDatabase.h"
#include "kx/data/kxAvisos.h"
#include "kx/data/kxIBQuery.h"
#include "kxConexionPerdida.h"
#include "kxDBGrid.h"
#include "ui/Colors.h"
#include "ui/InputBox.h"
#include "ui/RadioGroup.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Rethrows the stored exception only to learn its type. The flag lets callers put "Error NO base
// datos" in front of errors that are not fb::Error; the text itself comes from kxTextoError in
// both cases.
QString textoDe(std::exception_ptr e, bool* deBaseDatos) {
    try {
        std::rethrow_exception(e);
    } catch (const fb::Error&) {
        *deBaseDatos = true;
    } catch (...) {
        *deBaseDatos = false;
    }
    return kxTextoError(e);
}

void colorear(QWidget* w, unsigned bgr) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, ui::colorFromBGR(bgr));
    w->setPalette(p);
    // Without this a plain child widget does not paint its Window colour and the parent's
    // background shows through.
    w->setAutoFillBackground(true);
}

// Takes everything after the second "@", so a title may itself contain "@". "CODIGO@10@Código"
// gives "Código"; a line with fewer than two "@" gives an empty title.
QString tituloDeLinea(const QString& linea) {
    return linea.section(u'@', 2);
}

} // namespace

TkxScan::TkxScan(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Scan por Nombre"));
    // CustomizeWindowHint with only the title hint leaves the title bar without a close button, so
    // the user leaves through Aceptar, Cancelar, their keys or a double click on a row.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    colorear(this, 16572617);

    PanelSuperior = new QFrame(this);
    PanelSuperior->setFixedHeight(84);
    colorear(PanelSuperior, 15923703);
    LabelCadena = new QLabel(QStringLiteral("Cadena a Buscar"), PanelSuperior);
    LabelCadena->setGeometry(8, 4, 170, 16);
    wwIncrementalSearchScan = new QLineEdit(PanelSuperior);
    wwIncrementalSearchScan->setObjectName(QStringLiteral("wwIncrementalSearchScan"));
    wwIncrementalSearchScan->setGeometry(8, 22, 175, 24);
    wwIncrementalSearchScan->setToolTip(QStringLiteral("Posiciona palabra en la lista de abajo."));
    CheckBoxDescatalogados = new QCheckBox(QStringLiteral("Ver Descatalogados"), PanelSuperior);
    CheckBoxDescatalogados->setGeometry(8, 54, 140, 20);
    CheckBoxDescatalogados->hide();
    chkDesactivarAutoscan = new QCheckBox(QStringLiteral("Desactivar autoscan"), PanelSuperior);
    chkDesactivarAutoscan->setGeometry(150, 54, 150, 20);
    chkDesactivarAutoscan->setToolTip(
        QStringLiteral("Desactiva la búsqueda automática de la información al teclear para bsucar."));
    auto boton = [this] {
        auto* b = new QToolButton(PanelSuperior);
        b->setAutoRaise(true);
        // A click on a function button must not take the focus from the search box or the grid.
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    SBF2 = boton();
    SBF4 = boton();
    SBF5 = boton();
    LabelF2 = new QLabel(QStringLiteral("   F2\nCódigo"), PanelSuperior);
    LabelF4 = new QLabel(QStringLiteral("    F4\nNombre"), PanelSuperior);
    LabelF5 = new QLabel(QStringLiteral("  F5\nScan"), PanelSuperior);
    // The captions lie on top of the buttons; unless the mouse passes through them, a click on the
    // caption would never reach the button underneath.
    for (QLabel* l : {LabelF2, LabelF4, LabelF5})
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    RGTarifaVentas = new ui::RadioGroup(QStringLiteral(" Tarifa Ventas "), PanelSuperior);
    RGTarifaVentas->setItems({QStringLiteral("Defecto"), QStringLiteral("Cliente")});
    RGTarifaVentas->setItemIndex(0);
    RGTarifaVentas->setGeometry(596, 2, 152, 58);
    BevelOtrasBusquedas = new QFrame(PanelSuperior);
    BevelOtrasBusquedas->setFrameShape(QFrame::StyledPanel);
    BevelOtrasBusquedas->setGeometry(390, 4, 200, 50);
    LabelOtrasBusquedas = new QLabel(QStringLiteral("Otras Búsquedas por Scan"), BevelOtrasBusquedas);
    LabelOtrasBusquedas->setGeometry(6, 2, 200, 16);
    ComboBoxOtrasBusquedas = new QComboBox(BevelOtrasBusquedas);
    // Shows "Código", "Nombre" or "Scan por Nombre" besides the column titles it lists.
    ComboBoxOtrasBusquedas->setEditable(true);
    // The text is editable for the program only: setEditText can show a caption that is not in the
    // list, while the user can just choose an entry.
    ComboBoxOtrasBusquedas->lineEdit()->setReadOnly(true);
    ComboBoxOtrasBusquedas->setInsertPolicy(QComboBox::NoInsert);
    ComboBoxOtrasBusquedas->setGeometry(6, 20, 188, 24);
    LabelAlmacenStock = new QLabel(QStringLiteral("Almacén: "), PanelSuperior);
    LabelAlmacenStock->setGeometry(390, 62, 350, 16);

    kxQueryScan = new TkxIBQuery(this);
    kxQueryScan->setObjectName(QStringLiteral("kxQueryScan"));
    kxQueryScan->bufferChunks = 100;
    kxQueryScanCount = new TkxIBQuery(this);
    kxQueryScanCount->setObjectName(QStringLiteral("kxQueryScanCount"));
    kxQueryScanCount->unidirectional = true;
    dsqScan = new db::DataSource(this);

    kxDBGridScan = new TkxDBGrid(this);
    kxDBGridScan->setObjectName(QStringLiteral("kxDBGridScan"));
    kxDBGridScan->setOptions(ui::GridOption::RowSelect | ui::GridOption::Titles | ui::GridOption::Indicator |
                             ui::GridOption::ColumnResize | ui::GridOption::ColLines |
                             ui::GridOption::RowLines | ui::GridOption::Tabs | ui::GridOption::CancelOnExit |
                             ui::GridOption::WordWrap | ui::GridOption::EnterToTab);
    kxDBGridScan->setReadOnly(true);
    kxDBGridScan->setTitleButtons(true);
    kxDBGridScan->setRowHeightPercent(130);
    kxDBGridScan->setTitleColor(ui::colorFromBGR(12770274));
    kxDBGridScan->GuardarColumnas = false;
    kxDBGridScan->FiltrarRejillas = true;
    kxDBGridScan->EnterToTab = true;
    kxDBGridScan->MoveByRow = true;
    kxDBGridScan->setToolTip(QStringLiteral("Pulse Return o Doble-click\npara seleccionar elemento."));

    auto* inferior = new QFrame(this);
    colorear(inferior, 15923703);
    StaticTextNumeroRegistros = new QLabel(QStringLiteral("Nº Reg: "), inferior);
    StaticTextNumeroRegistros->setToolTip(QStringLiteral("Total de registros del scan."));
    StaticTextNumeroRegistros->setMinimumWidth(110);
    BotonF6 = new QPushButton(QStringLiteral("F6   Alta Rápida"), inferior);
    BotonF6->setFocusPolicy(Qt::NoFocus);
    BotonF6->hide();
    LabelComodin = new QLabel(
        QStringLiteral("El carácter comodín es % (similar a *)\nEjemplo: %Castellana%10%ofic"), inferior);
    BitBtnAceptar = new QPushButton(QStringLiteral("&Aceptar"), inferior);
    BitBtnAceptar->setToolTip(QStringLiteral("Acepta el valor de la lista."));
    BitBtnAceptar->setDefault(true);
    BitBtnAceptar->setFocusPolicy(Qt::NoFocus);
    BitBtnCancelar = new QPushButton(QStringLiteral("&Cancelar"), inferior);
    BitBtnCancelar->setToolTip(QStringLiteral("Sale del Scan sin efecto."));
    BitBtnCancelar->setFocusPolicy(Qt::NoFocus);
    auto* abajo = new QHBoxLayout(inferior);
    abajo->addWidget(StaticTextNumeroRegistros);
    abajo->addWidget(BotonF6);
    abajo->addWidget(LabelComodin);
    abajo->addStretch();
    abajo->addWidget(BitBtnAceptar);
    abajo->addWidget(BitBtnCancelar);

    auto* principal = new QVBoxLayout(this);
    principal->setContentsMargins(0, 0, 0, 0);
    principal->setSpacing(0);
    principal->addWidget(PanelSuperior);
    principal->addWidget(kxDBGridScan, 1);
    principal->addWidget(inferior);

    PopupMenuScan = new QMenu(this);
    OrdenarelCampoAscendente =
        PopupMenuScan->addAction(QStringLiteral("    Ordenar el Campo:  Ascendentemente"));
    PopupMenuScan->addSeparator();
    OrdenarelCampoDescendente =
        PopupMenuScan->addAction(QStringLiteral("    Ordenar el Campo:  Descendentemente"));

    connect(BitBtnAceptar, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(SBF2, &QToolButton::clicked, this, [this] {
        FTextoScan = wwIncrementalSearchScan->text();
        CambiarOrdenacion(0);
    });
    connect(SBF4, &QToolButton::clicked, this, [this] {
        FTextoScan = wwIncrementalSearchScan->text();
        CambiarOrdenacion(1);
    });
    connect(SBF5, &QToolButton::clicked, this, [this] {
        FTextoScan = wwIncrementalSearchScan->text();
        CambiarOrdenacion(2);
    });
    connect(BotonF6, &QPushButton::clicked, this, [this] { LanzarF6(); });
    connect(chkDesactivarAutoscan, &QCheckBox::clicked, this, [this] { chkDesactivarAutoscanClick(); });
    // QComboBox::activated comes only from a choice made by the user, so filling the list in
    // Inicializar and calling setEditText in FormShow start no search.
    connect(ComboBoxOtrasBusquedas, &QComboBox::activated, this,
            [this](int i) { ComboBoxOtrasBusquedasChange(i); });
    connect(wwIncrementalSearchScan, &QLineEdit::textChanged, this,
            [this](const QString& t) { wwIncrementalSearchScanChange(t); });
    connect(OrdenarelCampoAscendente, &QAction::triggered, this, [this] { Reordenar(false); });
    connect(OrdenarelCampoDescendente, &QAction::triggered, this, [this] { Reordenar(true); });
    RGTarifaVentas->onClick = [this] { RGTarifaVentasClick(); };
    // A double click goes through the button, so it takes the same way out as Aceptar and does
    // nothing if that button is disabled.
    kxDBGridScan->onDblClick = [this](ui::DataGrid&) { BitBtnAceptar->click(); };
    kxDBGridScan->onTitleButtonClick = [this](ui::DataGrid&, const QString& campo) {
        kxDBGridScanTitleButtonClick(campo);
    };

    // Key preview: the window's keys work wherever the focus is inside it.
    teclas_ = std::make_unique<ui::KeyPreview>(this, [this](QKeyEvent* k) { return teclaDeLaVentana(k); });
}

TkxScan::~TkxScan() {
    qApp->removeEventFilter(this);
    // The grid goes first: it must not read a query that is being destroyed.
    kxDBGridScan->setDataSource(nullptr);
}

// The first part of a format line is the name of the result field: "CODIGO@10@Código" gives
// "CODIGO".
QString TkxScan::CampoDeLinea(const QString& linea) {
    return linea.section(u'@', 0, 0).trimmed();
}

// ---- setting up
// ----------------------------------------------------------------------------------------------

void TkxScan::Inicializar(const TkxScanApertura& a) {
    // The ignored leading characters become "_" wildcards in front of the text.
    FNumero_Caract_Ignorar_Codigo = std::max(0, a.Caract_Ignorar_Codigo);
    FCaract_Ignorar_Codigo = QString(FNumero_Caract_Ignorar_Codigo, u'_');
    // With 2 ignored characters and the text "15" this becomes "__15", which finds codes that have
    // any two characters before the 15.
    FTextoScan = FCaract_Ignorar_Codigo + a.TextoScan;

    FCompras = a.Compras;
    FArticulos = a.Articulos;
    FClientes = a.Clientes;
    FRepetidos = a.Repetidos;
    FUsarEmpresa = a.UsarEmpresa;
    FUsarGrupoEmpresas = a.UsarGrupoEmpresas;
    FGrupoEmpresas = a.GrupoEmpresas;
    FVerGrande = a.VerGrande;
    FFunciona_como_Grande = a.Funcionamiento_Grande;
    FContarRegistros = a.ContarRegistros;
    FUsarDatosAuxiliares = a.UsarDatosAuxiliares;
    FCaptionVentana = a.CaptionVentana;
    // The lists are filled by appending below, so a second Inicializar on the same window would
    // otherwise keep the columns of the first.
    FFormatoCamposOriginal.clear();
    FFormatoCamposQuery.clear();
    FOrigenFormatoCamposQuery.clear();
    ComboBoxOtrasBusquedas->clear();
    Long = 0;

    for (const QString& linea : a.FormatoCampos) {
        FFormatoCamposOriginal << linea;
        const QString titulo = tituloDeLinea(linea);
        bool ok = false;
        // A width that is not a number adds nothing to Long; the column is still listed in the
        // grid and the combo box.
        const int ancho = linea.section(u'@', 1, 1).trimmed().toInt(&ok);
        if (ok) {
            // A title wider than its column widens the window instead.
            const int minimo = int(titulo.size()) + 1;
            // Long adds up column widths in characters. For the title "Nombre" minimo is 7: a
            // width of 10 adds 10, a width of 4 adds 7 + 5 = 12.
            Long += ancho >= minimo ? ancho : minimo + 5;
        }
        FFormatoCamposQuery << QString(linea).replace(u'@', u'\t');
        ComboBoxOtrasBusquedas->addItem(titulo);
    }
    Usar_OrigenFormatoCampos = !a.OrigenFormatoCampos.isEmpty();
    // Without origins from the caller the format lines stand in, but ComboBoxOtrasBusquedasChange
    // reads this list only when Usar_OrigenFormatoCampos is set.
    FOrigenFormatoCamposQuery = Usar_OrigenFormatoCampos ? a.OrigenFormatoCampos : FFormatoCamposQuery;

    kxQueryScan->setDatabase(a.DataBase);
    kxQueryScan->setTransaction(a.DataBase ? a.DataBase->defaultTransaction() : nullptr);

    // ORDER BY and GROUP BY are set aside so that ConstruirSQL can append conditions at the end of
    // the text and put the clauses back behind them. The whole line that contains the keyword is
    // removed, so each clause has to stand complete on a line of its own.
    QStringList lineas = kxlookup::quitarLinea(a.TextoSQL, QStringLiteral("ORDER "), &OrderBy, true);
    lineas = kxlookup::quitarLinea(lineas, QStringLiteral("GROUP "), &GroupBy, true);
    // FCampoScan is the base for each rebuild and is never extended. FTextoSQL holds the same text
    // for looking up which columns the statement mentions.
    FCampoScan = lineas.join(u'\n');
    FTextoSQL = FCampoScan;
    kxQueryScan->setSQL(FCampoScan);

    FParametrosQuery.clear();
    for (int i = 0; i < a.Parametros.count(); ++i)
        FParametrosQuery.add(a.Parametros[i].name(), db::ParamType::Input);
    FParametrosQuery.assignValues(a.Parametros);
    // The full statement is passed, with its ORDER BY and GROUP BY lines, so the chosen parameter
    // prefix is free in those too. If "KXPATRON0_" is already used, "KXPATRON1_" is tried next.
    FPatron = kxlookup::Patron(a.TextoSQL.join(u'\n'), a.Parametros);

    kxQueryScanCount->setDatabase(a.DataBase);
    kxQueryScanCount->setTransaction(a.DataBase ? a.DataBase->defaultTransaction() : nullptr);
    FTipoOrdenacion = a.TipoOrdenacion;
    TipoOrdenacion = a.TipoOrdenacion;

    // The statement is read line by line, one column to a line. "SELECT A.CODIGO,", "A.NOMBRE,",
    // "FROM ARTICULOS A" gives the table ARTICULOS, the alias A, the code column A.CODIGO and the
    // name column A.NOMBRE.
    const kxlookup::TablaAlias ta = kxlookup::tablaAlias(a.TextoSQL);
    FTabla = ta.tabla;
    FAbreviaturaTabla = ta.alias;
    FScanCampoCodigo = kxlookup::primeraColumna(a.TextoSQL);
    FScanCampoNombre = kxlookup::columnaNombre(a.TextoSQL);

    const QString t1 =
        FFormatoCamposOriginal.size() > 0 ? tituloDeLinea(FFormatoCamposOriginal.at(0)) : QString();
    const QString t2 =
        FFormatoCamposOriginal.size() > 1 ? tituloDeLinea(FFormatoCamposOriginal.at(1)) : QString();
    LabelF2->setText(QStringLiteral("   F2\n") + t1.left(7));
    LabelF4->setText(QStringLiteral("   F4\n") + t2.left(7));

    // Has to follow the assignments of FVerGrande, FFunciona_como_Grande and FTextoScan: it reads
    // all three and may move the text from FTextoScan to Auxtecleado.
    AjustarVentana();
    setWindowTitle(FCaptionVentana);
    if (a.ControlEnRejilla)
        kxDBGridScan->setFocus();
    else
        wwIncrementalSearchScan->setFocus();

    // Whether the tariff group is hidden or shown here also decides the window's minimum width
    // later, in FormShow.
    if (FUsarDatosAuxiliares) {
        FCodTarifa = a.CodTarifa;
        FCodTarifaCli = a.CodTarifaCli;
        LabelAlmacenStock->setText(QStringLiteral("Almacén: ") + a.CodAlmacen + u' ' + a.NombAlmacen);
        RGTarifaVentas->setItems({QStringLiteral("   Defecto ") + a.CodTarifa + u' ' + a.NombTarifa,
                                  QStringLiteral("   Cliente   ") + a.CodTarifaCli + u' ' + a.NombTarifaCli});
        RGTarifaVentas->setItemIndex(0);
        LabelAlmacenStock->show();
        RGTarifaVentas->show();
    } else {
        FCodTarifa.clear();
        FCodTarifaCli.clear();
        LabelAlmacenStock->hide();
        RGTarifaVentas->hide();
    }
}

void TkxScan::AjustarVentana() {
    BevelOtrasBusquedas->setVisible(FVerGrande);
    LabelComodin->setVisible(FVerGrande);
    // The small window lacks the other searches' panel: the function keys move left by the room it took.
    const int dx = FVerGrande ? 0 : -51;
    SBF2->setGeometry(241 + dx, 4, 44, 44);
    SBF4->setGeometry(291 + dx, 4, 44, 44);
    SBF5->setGeometry(341 + dx, 4, 44, 44);
    // A label as wide as its caption: a column title of seven characters ("Nombre", "Descrip") does not fit
    // the button's width.
    const auto etiqueta = [](QLabel* l, int x) {
        l->setGeometry(x, 8, std::max(44, l->sizeHint().width()), 32);
    };
    etiqueta(LabelF2, 249 + dx);
    etiqueta(LabelF4, 297 + dx);
    etiqueta(LabelF5, 353 + dx);
    // With FTextoScan empty the first pattern has nothing but wildcards. MostrarDatos puts the
    // text back from Auxtecleado once the rows are loaded.
    if (!FVerGrande && !FFunciona_como_Grande) {
        // The small window loads every row and positions on the text instead of filtering by it.
        Auxtecleado = FTextoScan;
        FTextoScan.clear();
    } else {
        // Text left from an earlier Inicializar would make MostrarDatos overwrite the text being
        // searched for.
        Auxtecleado.clear();
    }
    if (!FVerGrande) {
        PonerTextoBusqueda(QString());
    }
}

void TkxScan::PonerTextoBusqueda(const QString& texto) {
    // Text put in from code is no typing: the search must not run for it.
    FCambiandoTexto = true;
    // setText emits textChanged before it returns, so the flag around it covers exactly this one
    // change.
    wwIncrementalSearchScan->setText(texto);
    FCambiandoTexto = false;
}

// Turns characters into pixels, 6 for each, within limits. 50 characters give 300, which becomes
// 600, or 753 with the tariff group visible; 120 without the group give 720; 200 give 1200, cut to
// 1000.
int TkxScan::AnchoVentana(int Long, bool TarifaVisible) {
    int ancho = Long * 6;
    if (ancho < 753 && TarifaVisible)
        ancho = 753;
    else if (ancho < 450)
        ancho = 450;
    else if (ancho > 1000)
        ancho = 1000;
    return std::max(ancho, 600);
}

void TkxScan::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Show events come again whenever the window is hidden and shown. The first load runs once for
    // each window object, and the flag is set before FormShow so that a show event arriving during
    // the load cannot start it again.
    if (FMostrado) return;
    FMostrado = true;
    FormShow();
}

void TkxScan::FormShow() {
    // isHidden() tells whether Inicializar hid the group itself, whatever the visibility of its
    // parents at this moment.
    resize(AnchoVentana(Long, !RGTarifaVentas->isHidden()), height() < 400 ? 480 : height());

    BotonF6->hide();
    // Only articles and clients get the F6 button, and an article window takes precedence when
    // both are set. The F6 key does not depend on the button being visible.
    if (FArticulos) {
        CheckBoxDescatalogados->show();
        BotonF6->setText(FCompras ? QStringLiteral("F6   Alta Rápida") : QStringLiteral("F6   Ver Stocks"));
        BotonF6->show();
    } else if (FClientes) {
        CheckBoxDescatalogados->hide();
        BotonF6->setText(QStringLiteral("F6   Alta Rápida"));
        BotonF6->show();
    }

    const QString campo1 =
        FFormatoCamposOriginal.size() > 0 ? CampoDeLinea(FFormatoCamposOriginal.at(0)) : QString();
    const QString campo2 =
        FFormatoCamposOriginal.size() > 1 ? CampoDeLinea(FFormatoCamposOriginal.at(1)) : QString();
    // Two names are kept for one column: FCampoOrdenacion holds it as the statement writes it
    // (A.CODIGO), while FCampoBusqueda holds the result field (CODIGO) on which Posicionar
    // locates.
    switch (FTipoOrdenacion) {
    case 0:
        ComboBoxOtrasBusquedas->setEditText(QStringLiteral("Código"));
        setWindowTitle(FCaptionVentana + QStringLiteral(" Búsqueda por Código de ") + FTabla);
        FCampoOrdenacion = FScanCampoCodigo;
        FCampoBusqueda = campo1;
        break;
    case 1:
        ComboBoxOtrasBusquedas->setEditText(QStringLiteral("Nombre"));
        setWindowTitle(FCaptionVentana + QStringLiteral(" Búsqueda por Nombre de ") + FTabla);
        FCampoOrdenacion = FScanCampoNombre;
        FCampoBusqueda = campo2;
        break;
    default:
        ComboBoxOtrasBusquedas->setEditText(QStringLiteral("Scan por Nombre"));
        setWindowTitle(FCaptionVentana + QStringLiteral(" Scan por Nombre de ") + FTabla);
        FCampoOrdenacion = FScanCampoNombre;
        FCampoBusqueda = campo2;
        break;
    }

    // The flag marks the first load only. It lets MostrarDatos leave the query closed when a large
    // article or client window comes up without text; later searches open it even for an empty
    // text.
    FCargandoSN = true;
    MostrarDatos();
    FCargandoSN = false;
    // Comes after MostrarDatos because in the small window that call has just given FTextoScan its
    // text back.
    PonerTextoBusqueda(FTextoScan);
    // The window was placed before it took its width: centre it for the size it has now.
    CentrarEnPantalla();

    // Once the window has settled, the ignored "_" prefix stays out of the selection so that typing
    // replaces only the user's own part of the code.
    QTimer::singleShot(0, this, [this] {
        // With "__15" and 2 ignored characters the selection starts at position 2 and covers "15".
        // The length is held at 0 or more because a negative one would select backwards, into the
        // prefix.
        if (FNumero_Caract_Ignorar_Codigo > 0) {
            const int largo = int(wwIncrementalSearchScan->text().size());
            wwIncrementalSearchScan->setSelection(FNumero_Caract_Ignorar_Codigo,
                                                  std::max(0, largo - FNumero_Caract_Ignorar_Codigo));
        }
    });
}

void TkxScan::CentrarEnPantalla() {
    ui::centerOnScreen(this);
}

// ---- statements
// ----------------------------------------------------------------------------------------------

void TkxScan::ConstruirSQL() {
    // Starts from the untouched FCampoScan each time, not from the query's current text; otherwise
    // the conditions of one search would pile up on those of the one before. It writes both the
    // row query and the count, but opens neither.
    kxQueryScan->close();
    QStringList lineas = FCampoScan.split(u'\n');

    // The word goes directly before the code column, so a row limit stays in front of it as
    // Firebird demands: "SELECT FIRST 10 A.CODIGO" becomes "SELECT FIRST 10  DISTINCT A.CODIGO".
    if (!FRepetidos && !lineas.isEmpty() && !kxlookup::contiene(lineas.first(), QStringLiteral("DISTINCT"))) {
        // Looked for as written in the upper-cased line: a code column written in lower or mixed case gets
        // no DISTINCT.
        const int p = lineas.first().toUpper().indexOf(FScanCampoCodigo);
        if (p >= 0 && !FScanCampoCodigo.isEmpty()) lineas.first().insert(p, QStringLiteral(" DISTINCT "));
    }

    QString texto = lineas.join(u'\n');
    QStringList condiciones;
    static const QRegularExpression where(QStringLiteral("\\bWHERE\\s"),
                                          QRegularExpression::CaseInsensitiveOption);
    // The statement's own WHERE, up to the end of the text, becomes the first condition, and the
    // ones added below follow it with AND. This relies on Inicializar having taken GROUP BY and
    // ORDER BY away.
    const QRegularExpressionMatch m = where.match(texto);
    if (m.hasMatch()) {
        condiciones << texto.mid(m.capturedStart());
        texto.truncate(m.capturedStart());
    }
    // The first condition opens the WHERE and later ones continue it, so a statement with or
    // without its own WHERE comes out well formed.
    auto unir = [&condiciones](const QString& c) {
        condiciones << (condiciones.isEmpty() ? QStringLiteral("WHERE ") : QStringLiteral("AND ")) + c;
    };

    QString patron;
    // For the text "10" the code and name searches look for "10%", values that begin with it, and
    // the scan looks for "%10%". A "%" typed by the user stays a wildcard; an empty text leaves
    // only wildcards.
    switch (FTipoOrdenacion) {
    case 2:
        patron = u'%' + FTextoScan + u'%';
        break;
    default:
        patron = FTextoScan + u'%';
        break;
    }
    // Must come before the conditions are written, because their text contains the length of the
    // pattern: "10%" produces CAST(... AS VARCHAR(3)).
    FPatron.setPatron(patron);
    // SQL accepts no aggregate in a WHERE clause, so a statement whose code column is a MIN or MAX
    // gets no text condition at all, for the name searches either.
    if (!kxlookup::contiene(FScanCampoCodigo, QStringLiteral("MIN(")) &&
        !kxlookup::contiene(FScanCampoCodigo, QStringLiteral("MAX("))) {
        if (FTipoOrdenacion == 0) {
            QString c = FPatron.alternativas(FScanCampoCodigo);
            // The supplier reference is searched only when the statement mentions that column,
            // since naming it otherwise could make the statement invalid. The alias AP, or A in
            // the next case, is fixed and must exist in the statement.
            if (FCompras && kxlookup::contiene(FTextoSQL, QStringLiteral("REFERENCIA_PROVEEDOR")))
                c += QStringLiteral(" OR ") + FPatron.alternativas(QStringLiteral("AP.REFERENCIA_PROVEEDOR"));
            if (FCompras && kxlookup::contiene(FTextoSQL, QStringLiteral("REFERENCIAPROVEEDOR")))
                c += QStringLiteral(" OR ") + FPatron.alternativas(QStringLiteral("A.REFERENCIAPROVEEDOR"));
            // One pair of brackets holds all the alternatives. Without it the AND conditions that
            // follow would bind to the last OR only.
            unir(u'(' + c + u')');
        } else {
            unir(FPatron.condicion(FScanCampoNombre));
        }
    }
    if (FUsarEmpresa) unir(QStringLiteral("%1.Empresa = %2").arg(FAbreviaturaTabla).arg(FGrupoEmpresas));
    if (FUsarGrupoEmpresas)
        unir(QStringLiteral("%1.GrupoEmpresas = %2").arg(FAbreviaturaTabla).arg(FGrupoEmpresas));
    // The alias A is written out here, so an article statement has to give it to the table that
    // holds DESCATALOGADO.
    if (FArticulos && !CheckBoxDescatalogados->isChecked()) unir(QStringLiteral("A.DESCATALOGADO = 0"));

    static const QRegularExpression from(QStringLiteral("\\bFROM\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch f = from.match(texto);
    // The count replaces the column list and keeps the same tables and conditions, so it takes the
    // same parameters. GROUP BY is left out so that the result is a single row, and ORDER BY has
    // no use in a count.
    QString cuenta = QStringLiteral("SELECT COUNT(*) AS contador\n") +
                     (f.hasMatch() ? texto.mid(f.capturedStart()) : texto);
    if (!condiciones.isEmpty()) cuenta += u'\n' + condiciones.join(u'\n');
    kxQueryScanCount->close();
    kxQueryScanCount->setSQL(cuenta);

    QStringList resultado{texto};
    resultado << condiciones;
    if (!GroupBy.isEmpty()) resultado << GroupBy;
    // The designer's ORDER BY wins over the kind of search. One is written in either case, on the
    // last line, and Reordenar relies on finding it there.
    if (!OrderBy.isEmpty())
        resultado << OrderBy;
    else
        resultado << QStringLiteral("ORDER BY ") +
                         (FTipoOrdenacion == 0 ? FScanCampoCodigo : FScanCampoNombre);
    kxQueryScan->setSQL(resultado.join(u'\n'));
}

// Callers run this after a new statement has been set and before opening it. The pattern names
// cannot match any of the caller's, so neither step overwrites the values of the other.
void TkxScan::AsignarParametros(db::Params& destino) const {
    destino.assignValues(FParametrosQuery);
    FPatron.asignar(destino);
}

void TkxScan::MostrarDatos() {
    try {
        // False only on the first load of a large article or client window without text, where the
        // pattern would hold nothing but wildcards. The statement is still built and linked to the
        // grid, ready for the first real search.
        const bool abrir = !(FVerGrande && (FArticulos || FClientes) && FCargandoSN && FTextoScan.isEmpty());
        ConstruirSQL();
        // The count runs before the rows are opened and with the same values; if it fails, the
        // outer handler reports it and the rows are not opened.
        if (FContarRegistros && abrir) {
            AsignarParametros(kxQueryScanCount->params());
            kxQueryScanCount->open();
            StaticTextNumeroRegistros->setText(QStringLiteral("Nº Reg: ") +
                                               kxQueryScanCount->field(0).asString());
            kxQueryScanCount->close();
        } else {
            StaticTextNumeroRegistros->setText(QStringLiteral("Nº Reg: ¿?"));
        }
        if (dsqScan->dataSet() != kxQueryScan) dsqScan->setDataSet(kxQueryScan);
        if (kxDBGridScan->dataSource() != dsqScan) kxDBGridScan->setDataSource(dsqScan);
        AsignarParametros(kxQueryScan->params());
        if (abrir) {
            // A failed opening is reported with its own heading and ends the method, so no
            // formatting is tried on a query without rows.
            try {
                kxQueryScan->open();
            } catch (const std::exception&) {
                MostrarError(QStringLiteral("Error en SCAN: ") + kxTextoError(std::current_exception()),
                             kxDetallesError(std::current_exception()));
                return;
            }
        }
        FormatearCampos();

        QStringList tipos;
        for (int i = 0; i < kxQueryScan->fieldCount(); ++i) {
            db::Field& c = kxQueryScan->field(i);
            // The type alone decides the look: a SMALLINT is listed as a check box just like a
            // Boolean, even if the column holds a plain small number.
            switch (c.dataType()) {
            case db::FieldType::Boolean:
            case db::FieldType::SmallInt:
                tipos << c.fieldName() + QStringLiteral(";CheckBox;1;0");
                break;
            case db::FieldType::Date:
            case db::FieldType::DateTime:
                c.displayFormat = QStringLiteral("dd/mm/yyyy");
                break;
            default:
                if (c.isNumeric()) c.displayFormat = QStringLiteral("#,##0.##");
                break;
            }
        }
        kxDBGridScan->setControlType(tipos);

        // Holds the text of a small window that positions instead of filtering. It is not cleared
        // here, so each reload sends the cursor back to it; wwIncrementalSearchScanChange keeps it
        // up to date with the typing.
        if (!Auxtecleado.isEmpty()) {
            FTextoScan = Auxtecleado;
            PonerTextoBusqueda(Auxtecleado);
            Posicionar(Auxtecleado);
        }
    } catch (...) {
        // When this returns true the lost connection is taken as dealt with, and no second message
        // is shown.
        if (kxConexionPerdida(std::current_exception())) return;
        bool deBaseDatos = false;
        const QString t = textoDe(std::current_exception(), &deBaseDatos);
        MostrarError(deBaseDatos ? t : QStringLiteral("Error NO base datos: ") + t,
                     kxDetallesError(std::current_exception()));
    }
}

void TkxScan::MostrarError(const QString& Texto, const QString& Detalles) {
    kxAvisoError(QStringLiteral("Error en el Scan, detalles:\n") + Texto, Detalles);
    try {
        // The query is closed so that the grid is not left on the data of a failed search. This
        // runs inside the callers' exception handlers, hence the separate try.
        kxQueryScan->close();
    } catch (...) {
        // The error has just been told; closing is tidying after it.
    }
}

void TkxScan::FormatearCampos() {
    try {
        // If the grid refuses the column list the user is told and the origins below are not set.
        kxDBGridScan->setSelected(FFormatoCamposQuery);
    } catch (const std::exception&) {
        kxAvisarError(QStringLiteral("Error formateando Campos\n"));
        return;
    }
    // Each result column learns the expression it comes from, for the forms that search by it.
    for (QString linea : FTextoSQL.split(u'\n')) {
        if (linea.startsWith(QStringLiteral("SELECT "), Qt::CaseInsensitive)) linea = linea.mid(7);
        linea = linea.trimmed();
        if (linea.isEmpty()) continue;
        static const QRegularExpression corte(QStringLiteral("[,\\s]"));
        static const QRegularExpression finNombre(QStringLiteral("[,.\\s]"));
        // "SELECT A.CODIGO," yields the expression A.CODIGO and the name CODIGO. "S.EXISTENCIA AS
        // STOCK," yields S.EXISTENCIA and, through its alias, STOCK. Only the first column of a
        // line is read.
        const QString expresion = linea.section(corte, 0, 0);
        const QString corto = expresion.contains(u'.') ? expresion.section(u'.', 1) : expresion;
        QString nombre = corto.section(finNombre, 0, 0);
        const int as = linea.indexOf(QStringLiteral(" AS "), 0, Qt::CaseInsensitive);
        if (as >= 0) nombre = linea.mid(as + 4).trimmed().section(finNombre, 0, 0);
        // Lines such as FROM or WHERE also pass through here and drop out because their first word
        // matches no listed field.
        for (const QString& l : FFormatoCamposOriginal) {
            if (CampoDeLinea(l).compare(nombre, Qt::CaseInsensitive) != 0) continue;
            if (db::Field* c = kxQueryScan->findField(nombre)) c->origin = expresion;
            break;
        }
    }
}

// ---- searching
// -----------------------------------------------------------------------------------------------

void TkxScan::Posicionar(const QString& Texto) {
    // Works on the rows already loaded and asks for no new ones. FCampoBusqueda must name a field
    // of the result, so callers set it before calling.
    if (Texto.isEmpty() || !kxQueryScan->active() || !kxQueryScan->findField(FCampoBusqueda)) return;
    try {
        kxQueryScan->locate(FCampoBusqueda, Texto, db::LocateOptions{true, true});
    } catch (...) {
        // Positioning is a convenience: a text it cannot find leaves the cursor where it was.
    }
}

void TkxScan::CambiarOrdenacion(int Tipo) {
    const QString campo1 =
        FFormatoCamposOriginal.size() > 0 ? CampoDeLinea(FFormatoCamposOriginal.at(0)) : QString();
    const QString campo2 =
        FFormatoCamposOriginal.size() > 1 ? CampoDeLinea(FFormatoCamposOriginal.at(1)) : QString();
    // ConstruirSQL reads the type from this member, so it has to change before MostrarDatos runs
    // below.
    FTipoOrdenacion = Tipo;
    QString campo = campo2;
    if (Tipo == 1) {
        setWindowTitle(FCaptionVentana + QStringLiteral(" Búsqueda por Nombre de ") + FTabla);
        FCampoOrdenacion = FScanCampoNombre;
    } else if (Tipo == 2) {
        setWindowTitle(FCaptionVentana + QStringLiteral(" Scan por Nombre de ") + FTabla);
        FCampoOrdenacion = FScanCampoNombre;
    } else {
        setWindowTitle(FCaptionVentana + QStringLiteral(" Búsqueda por Código de ") + FTabla);
        FCampoOrdenacion = FScanCampoCodigo;
        campo = campo1;
    }
    // The search box has the last word on the text, whatever FTextoScan held when the method was
    // called.
    FTextoScan = wwIncrementalSearchScan->text();
    FCampoBusqueda = campo;
    Posicionar(FTextoScan);
    MostrarDatos();
    // The function keys also work from the grid; the focus goes back to the box so that typing can
    // continue.
    wwIncrementalSearchScan->setFocus();
}

void TkxScan::ComboBoxOtrasBusquedasChange(int Indice) {
    if (Indice < 0) return;
    QString campo;
    // An origin given by the caller is preferred because it can carry a table alias. A blank or
    // missing entry falls back to the field name of the format line.
    if (Usar_OrigenFormatoCampos && Indice < FOrigenFormatoCamposQuery.size() &&
        !FOrigenFormatoCamposQuery.at(Indice).trimmed().isEmpty())
        campo = FOrigenFormatoCamposQuery.at(Indice).trimmed();
    else if (Indice < FFormatoCamposOriginal.size())
        campo = CampoDeLinea(FFormatoCamposOriginal.at(Indice));
    if (campo.isEmpty()) return;
    // The result knows its fields without the alias: "A.NOMBRE" becomes "NOMBRE".
    FCampoBusqueda = campo.section(u'.', -1);
    const QString texto = ComboBoxOtrasBusquedas->itemText(Indice);
    if (Indice == 0) {
        FTipoOrdenacion = 0;
        setWindowTitle(FCaptionVentana + QStringLiteral(" Búsqueda por ") + texto);
    } else if (Indice == 1) {
        FTipoOrdenacion = 1;
        setWindowTitle(FCaptionVentana + QStringLiteral(" Búsqueda por ") + texto);
    } else {
        FTipoOrdenacion = 2;
        setWindowTitle(FCaptionVentana + QStringLiteral(" Scan por ") + texto);
        // Columns after the second ask for their own text and look for it anywhere in the column;
        // the first two reuse the text of the last search.
        FTextoScan = ui::InputBox(QStringLiteral("Scan por ") + texto.toUpper(),
                                  QStringLiteral("Cadena a Buscar"), QString(), this);
        PonerTextoBusqueda(FTextoScan);
    }
    // The statement needs a qualified column in case joined tables share the name: with the alias
    // A, "NOMBRE" becomes "A.NOMBRE", while "P.NOMBRE" stays as it is.
    const QString columna = campo.contains(u'.') ? campo : FAbreviaturaTabla + u'.' + campo;
    // Searches of type 1 and 2 filter by this member, so replacing it sends them to the chosen
    // column until another entry is chosen or Inicializar runs again.
    FScanCampoNombre = columna;
    FCampoOrdenacion = columna;
    // With an empty text the loaded rows stay as they are, but the column and type just set apply
    // to the next search.
    if (!FTextoScan.isEmpty()) {
        MostrarDatos();
        wwIncrementalSearchScan->setFocus();
    }
}

void TkxScan::wwIncrementalSearchScanChange(const QString& Texto) {
    if (FCambiandoTexto) return;
    Posicionar(Texto);
    if (!FVerGrande && !FFunciona_como_Grande) Auxtecleado = Texto;
    // From the fifth character on, each change runs a new query with the current kind of search;
    // shorter texts only move the cursor. Ignored "_" characters count too, so "__123" is enough.
    if (Texto.size() >= 5 && AutoScan) CambiarOrdenacion(FTipoOrdenacion);
}

void TkxScan::chkDesactivarAutoscanClick() {
    AutoScan = !chkDesactivarAutoscan->isChecked();
}

// ---- sorting
// -------------------------------------------------------------------------------------------------

void TkxScan::kxDBGridScanTitleButtonClick(const QString& Campo) {
    const int col = kxDBGridScan->columnByName(Campo);
    if (col >= 0) kxDBGridScan->setSelectedIndex(col);
    // Kept in a member because popup() returns at once: the sort runs later, when Reordenar is
    // called from the chosen menu entry.
    FieldName = Campo;
    OrdenarPorCampo = col >= 0 ? kxDBGridScan->column(col).title : Campo;
    if (OrdenarPorCampo.isEmpty()) OrdenarPorCampo = Campo;
    FormatearCampos();
    OrdenarelCampoAscendente->setText(QStringLiteral("Ordenar Ascendente por el Campo:   ") +
                                      OrdenarPorCampo);
    OrdenarelCampoDescendente->setText(QStringLiteral("Ordenar Descendente por el Campo:   ") +
                                       OrdenarPorCampo);
    PopupMenuScan->popup(QCursor::pos());
}

// Sorts by rewriting the current statement, so the filter stays. The order lasts until the next
// MostrarDatos, which builds the statement again from FCampoScan and OrderBy.
void TkxScan::Reordenar(bool Descendente) {
    if (FieldName.isEmpty()) {
        kxAvisos().mensaje(QStringLiteral("Error, Imposible Ordenar por este Campo"));
        return;
    }
    if (kxDBGridScan->dataSet() != kxQueryScan) return;
    // Only a column of the result can be sorted on: its name is then a plain identifier of the statement.
    if (!kxQueryScan->findField(FieldName)) {
        kxAvisos().mensaje(QStringLiteral("Error, Imposible Ordenar por este Campo"));
        return;
    }
    const QString sentido = Descendente ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
    try {
        kxQueryScan->disableControls();
        kxQueryScan->close();
        QStringList lineas = kxQueryScan->sql().split(u'\n');
        for (int i = int(lineas.size()) - 1; i >= 1; --i) {
            if (kxlookup::contiene(lineas.at(i), QStringLiteral("ORDER"))) {
                lineas[i] =
                    QStringLiteral("ORDER BY ") + QString(FieldName).replace(u',', sentido + u',') + sentido;
                break;
            }
        }
        kxQueryScan->setSQL(lineas.join(u'\n'));
        // The statement has just been replaced, so its parameters are filled again before it is
        // prepared.
        AsignarParametros(kxQueryScan->params());
        kxQueryScan->PrepararQuery();
        kxQueryScan->open();
        kxQueryScan->enableControls();
        FormatearCampos();
    } catch (...) {
        // The controls were disabled before the failure; they are enabled again before any message
        // or return, or the grid would stop following the query.
        kxQueryScan->enableControls();
        if (kxConexionPerdida(std::current_exception())) return;
        bool deBaseDatos = false;
        const QString t = textoDe(std::current_exception(), &deBaseDatos);
        MostrarError(deBaseDatos ? t : QStringLiteral("Error NO base datos: ") + t,
                     kxDetallesError(std::current_exception()));
    }
}

// ---- tariff and F6
// -------------------------------------------------------------------------------------------

void TkxScan::RGTarifaVentasClick() {
    if (!FUsarDatosAuxiliares) return;
    // The value is changed in FParametrosQuery, from which AsignarParametros copies on each
    // search, so the choice also holds for later ones. Option 1 is the client's tariff. A
    // statement without this parameter is just loaded again.
    if (db::Param* p = FParametrosQuery.find(QStringLiteral("ParCodigoTarifa")))
        p->setValue(RGTarifaVentas->itemIndex() == 1 ? FCodTarifaCli : FCodTarifa);
    MostrarDatos();
}

// Hands the form's handler the search box and the first column of the current row, or an empty
// code when the query is closed or has no rows.
void TkxScan::LanzarF6() {
    if (!FOnF6Click) return;
    QString codigo;
    if (kxQueryScan->active() && kxQueryScan->fieldCount() > 0 && !kxQueryScan->isEmpty())
        codigo = kxQueryScan->field(0).asString();
    FOnF6Click(wwIncrementalSearchScan, codigo);
}

// ---- keys
// ----------------------------------------------------------------------------------------------------

bool TkxScan::teclaDeLaVentana(QKeyEvent* k) {
    // Returning true means the window has dealt with the key; false lets it go on to the widget
    // that has the focus.
    if (!isVisible()) return false;
    const bool enCaja = QApplication::focusWidget() == wwIncrementalSearchScan;
    switch (k->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        FTextoScan = wwIncrementalSearchScan->text();
        // Goes through the button wherever the focus is, so Enter in the grid accepts the current
        // row too.
        BitBtnAceptar->click();
        return true;
    case Qt::Key_F2:
    case Qt::Key_F4:
    case Qt::Key_F5:
        FTextoScan = wwIncrementalSearchScan->text();
        CambiarOrdenacion(k->key() == Qt::Key_F2 ? 0 : k->key() == Qt::Key_F4 ? 1 : 2);
        return true;
    case Qt::Key_F6:
        FTextoScan = wwIncrementalSearchScan->text();
        LanzarF6();
        return true;
    case Qt::Key_Escape:
        reject();
        return true;
    case Qt::Key_Down:
        // From the search box Down enters the grid; once there, the key is left to the grid so
        // that it moves through the rows.
        if (!enCaja) break;
        kxDBGridScan->setFocus();
        return true;
    case Qt::Key_Backspace:
        // Correcting the text stops the automatic search until the check box is clicked again; the
        // box itself does not show this. The key is not consumed, so the character is still
        // deleted.
        if (enCaja) AutoScan = false;
        break;
    default:
        break;
    }
    return false;
}

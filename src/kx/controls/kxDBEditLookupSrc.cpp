/*
 * A line edit with a button that turns a typed code into a record of its own SQL statement.
 * Leaving the edit runs DoExit, ConfirmarValor and the windowless search, which copies the row
 * found into a memory table; the search window ends in the same copy and confirmation. Confirming
 * writes the text to the bound field and calls OnConfirmarCambios while the memory row is still
 * open. FDataSetCargado ties these steps together: it says that a loaded record stands for the
 * text, so that leaving does not search again. Contador_AutoScan counts the typed characters for
 * completion while typing.
 */
#include "kxDBEditLookupSrc.h"

#include "db/IBDatabase.h"
#include "fb/Error.h"
#include "kx/data/kxAvisos.h"
#include "kx/data/kxIBQuery.h"
#include "kx/data/kxRxMemoryData.h"
#include "kxConexionPerdida.h"
#include "kxGlifo.h"
#include "kxLookupSql.h"
#include "kxScan.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QToolButton>

namespace {

QPixmap glifo(const char* nombre) {
    return kxGlifoRecurso(QLatin1String(nombre));
}

// ConfirmarValor uses this to let an abort end the confirmation without a message.
bool esAbort(std::exception_ptr e) {
    try {
        std::rethrow_exception(e);
    } catch (const fb::Abort&) {
        return true;
    } catch (...) {
        return false;
    }
}

// A lost connection goes to the common handler first and gets no title; other errors are shown
// under titulo on a line of its own.
void aviso(const QString& titulo, std::exception_ptr e) {
    if (kxConexionPerdida(e)) return;
    kxAvisarError(titulo + u'\n', e);
}

// Runs f at the end of the scope, also when it is left by an exception.
template <class F> struct AlSalir {
    // f runs inside a destructor, so an exception leaving it would end the program; the guards
    // below catch their own errors where closing a query can fail.
    F f;
    ~AlSalir() { f(); }
};
// Lets the type be deduced from a lambda, whose own type has no name to write.
template <class F> AlSalir(F) -> AlSalir<F>;

// Longest text, in characters, that CargarResultado keeps in the memory row; it cuts both the
// field definition and the value to this.
constexpr int kLongitudMaximaTexto = 8190;

} // namespace

TkxDBEditLookup::TkxDBEditLookup(QWidget* parent) : QLineEdit(parent) {
    try {
        FQuery = std::make_unique<TkxIBQuery>();
        FDataSetResultado = std::make_unique<TkxRxMemoryData>();
        FBoton = new QToolButton(this);
        // If the button took the focus, a click would leave the edit and DoExit would confirm the
        // half-typed code before the search window opened.
        FBoton->setFocusPolicy(Qt::NoFocus);
        FBoton->setCursor(Qt::ArrowCursor);
        FBoton->setAutoRaise(false);
        CambiarGlifo();
        connect(FBoton, &QToolButton::clicked, this, [this] { BotonClick(); });
        // A record loaded (from the search window, say) stands for the text it put in the edit: once the
        // user types another code, leaving the edit looks that one up.
        connect(this, &QLineEdit::textEdited, this, [this] { FDataSetCargado = false; });
        FDataLink.onDataChange = [this] { DataChange(); };
        FDataLink.onUpdateData = [this] { UpdateData(); };
        resize(135, sizeHint().height());
        ColocarBoton();
    } catch (...) {
        aviso(QStringLiteral("Error en Create"), std::current_exception());
    }
}

TkxDBEditLookup::~TkxDBEditLookup() {
    try {
        if (FQuery && FQuery->active()) FQuery->close();
        if (FDataSetResultado && FDataSetResultado->active()) FDataSetResultado->close();
    } catch (...) {
        aviso(QStringLiteral("Error en Destroy"), std::current_exception());
    }
    // The link's callbacks capture this edit, so it is detached from its source before the members
    // are destroyed.
    FDataLink.setDataSource(nullptr);
}

// ---- properties
// --------------------------------------------------------------------------------------------

QStringList TkxDBEditLookup::SQL() const {
    try {
        const QString& s = FQuery->sql();
        // Splitting an empty string would give a list with one empty line, so an empty statement
        // is returned as an empty list.
        return s.isEmpty() ? QStringList() : s.split(u'\n');
    } catch (...) {
        aviso(QStringLiteral("Error en GetSQL"), std::current_exception());
        return {};
    }
}

void TkxDBEditLookup::setSQL(const QStringList& lineas) {
    try {
        const QString texto = lineas.join(u'\n');
        if (texto != FQuery->sql()) FQuery->setSQL(texto);
        // FParametrosSQL is the master copy of the values. It is copied into the query here and in
        // setParametrosSQL, so statement and parameters can be set in either order.
        FQuery->params().assignValues(FParametrosSQL);
    } catch (...) {
        aviso(QStringLiteral("Error en SetSQL"), std::current_exception());
    }
}

void TkxDBEditLookup::setParametrosSQL(const db::Params& p) {
    try {
        FParametrosSQL = p;
        FQuery->params().assignValues(FParametrosSQL);
    } catch (...) {
        aviso(QStringLiteral("Error en SetParams"), std::current_exception());
    }
}

// Gives a pointer into FParametrosSQL, not into the query: a value written through it reaches the
// query at the next assignValues, which each search does. Null when the lookup by name throws.
db::Param* TkxDBEditLookup::ParamByName(const QString& Valor) {
    try {
        return &FParametrosSQL.byName(Valor);
    } catch (...) {
        aviso(QStringLiteral("Error en ParamByName"), std::current_exception());
        return nullptr;
    }
}

void TkxDBEditLookup::setOpcionesBusqueda(TConjuntoOpciones o) {
    // Each pair contradicts itself; asking for both means asking for neither.
    auto par = [&o](TOpciones a, TOpciones b) {
        // Works on the by-value copy of the options. For example, asking for the company filter
        // and the group filter together leaves neither, and the search is then not limited by
        // company.
        if (o.contiene(a) && o.contiene(b)) {
            o.excluir(a);
            o.excluir(b);
        }
    };
    par(TOpciones::Es_Tabla_Articulos, TOpciones::Es_Tabla_Clientes);
    par(TOpciones::Filtrar_por_Grupo_de_Empresas, TOpciones::Filtrar_por_Empresa);
    FOpciones = o;
}

void TkxDBEditLookup::setFormatoCampos(const QStringList& l) {
    try {
        if (l.join(u'\n') != FFormatoCampos.join(u'\n')) FFormatoCampos = l;
    } catch (...) {
        aviso(QStringLiteral("Error en SetFormatoCampos"), std::current_exception());
    }
}

void TkxDBEditLookup::setOrigenFormatoCampos(const QStringList& l) {
    try {
        if (l.join(u'\n') != FOrigenFormatoCampos.join(u'\n')) FOrigenFormatoCampos = l;
    } catch (...) {
        aviso(QStringLiteral("Error en SetOrigenFormatoCampos"), std::current_exception());
    }
}

void TkxDBEditLookup::setDataSource(db::DataSource* s) {
    FDataLink.setDataSource(s);
    if (s) {
        // Freeing the data source clears the binding.
        connect(s, &QObject::destroyed, this, [this, s] {
            // The connection to an earlier source stays after the edit is bound to another one, so
            // the link is cleared just when the dying source is still the bound one.
            if (FDataLink.dataSource() == s) FDataLink.setDataSource(nullptr);
        });
    }
    DataChange();
}

void TkxDBEditLookup::setDataField(const QString& f) {
    FDataLink.fieldName = f;
    DataChange();
}

QString TkxDBEditLookup::TextButton() const {
    return FBoton->text();
}

void TkxDBEditLookup::setTextButton(const QString& t) {
    FBoton->setText(t);
    FBoton->setToolButtonStyle(t.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
}

void TkxDBEditLookup::setWidthButton(int w) {
    // Widths from 1 to 74 are taken; others are ignored and the present width stays.
    if (w <= 0 || w >= 75) return;
    FWidthButton = w;
    ColocarBoton();
}

void TkxDBEditLookup::setImageButton(const QPixmap& p) {
    FImagen = p;
    FBoton->setIcon(p);
}

bool TkxDBEditLookup::FlatButton() const {
    return FBoton->autoRaise();
}
void TkxDBEditLookup::setFlatButton(bool v) {
    FBoton->setAutoRaise(v);
}

void TkxDBEditLookup::setTransparentButton(bool v) {
    FTransparente = v;
    FBoton->setAttribute(Qt::WA_NoSystemBackground, v);
    FBoton->setAutoFillBackground(!v);
}

void TkxDBEditLookup::setVisibleButton(bool v) {
    FVisibleButton = v;
    // Replaces a width set earlier. A hidden button still counts as one pixel, so the text margin
    // shrinks to 1 + 2 = 3 and the text gets the room back.
    FWidthButton = v ? 16 : 1;
    FBoton->setVisible(v);
    ColocarBoton();
}

QFont TkxDBEditLookup::FontButton() const {
    return FBoton->font();
}
void TkxDBEditLookup::setFontButton(const QFont& f) {
    FBoton->setFont(f);
}

void TkxDBEditLookup::setSide(TSide s) {
    FSide = s;
    ColocarBoton();
}

// ---- geometry
// ----------------------------------------------------------------------------------------------

void TkxDBEditLookup::ColocarBoton() {
    // Places the button against the chosen side and keeps the text clear of it. In a framed edit
    // 135 wide with a 16 pixel button on the right, x is 135 - 0 - 16 = 119 and the right text
    // margin is 18; without a frame x is 118. It must run again after each change of size, side or
    // button width.
    if (!FBoton) return;
    const bool tresD = hasFrame();
    const int ancho = FWidthButton;
    const int x = FSide == TSide::sbRight ? width() - (tresD ? 0 : 1) - ancho : (tresD ? 0 : 1);
    const int y = tresD ? 0 : 1;
    const int alto = std::max(1, height() - (tresD ? 4 : 2));
    FBoton->setGeometry(x, y, ancho, alto);
    if (FSide == TSide::sbRight)
        setTextMargins(1, 0, ancho + 2, 0);
    else
        setTextMargins(ancho + 2, 0, 1, 0);
}

void TkxDBEditLookup::resizeEvent(QResizeEvent* e) {
    QLineEdit::resizeEvent(e);
    ColocarBoton();
}

void TkxDBEditLookup::changeEvent(QEvent* e) {
    QLineEdit::changeEvent(e);
    if (e->type() == QEvent::EnabledChange) {
        // The icon differs between enabled and disabled, so it is chosen again here; the
        // completion count starts from zero as well.
        CambiarGlifo();
        FBoton->setEnabled(isEnabled());
        Contador_AutoScan = 0;
        update();
    }
}

void TkxDBEditLookup::CambiarGlifo() {
    const QPixmap p = glifo(isEnabled() ? "ICONOBOTON" : "ICONOBOTONAPAGADO");
    if (p.isNull()) {
        // The icon already on the button stays when the resource is not found.
        kxAvisos().mensaje(QStringLiteral("Icono del boton inacesible"));
        return;
    }
    FImagen = p;
    FBoton->setIcon(p);
}

// ---- data link
// ---------------------------------------------------------------------------------------------

void TkxDBEditLookup::DataChange() {
    db::Field* f = FDataLink.field();
    if (!f) return;
    // While the user is in the edit and may change the field, the editable form is shown,
    // otherwise the formatted one. setText does not emit textEdited, so this leaves
    // FDataSetCargado as it was.
    setText(hasFocus() && FDataLink.canModify() ? f->text() : f->displayText());
}

void TkxDBEditLookup::UpdateData() {
    db::Field* f = FDataLink.field();
    // An empty edit is not written, so the field keeps its value.
    if (f && !text().isEmpty()) f->setText(text());
}

bool TkxDBEditLookup::ConexionLista() const {
    return FDataBase && FDataBase->connected();
}

// ---- searching
// ---------------------------------------------------------------------------------------------

void TkxDBEditLookup::CargarDataSetResultadoSinVentana(const QString& TextoBusqueda,
                                                       bool Ejecutar_ConfirmarCambios, bool Primero,
                                                       bool Ultimo) {
    // Searches by rewriting the lookup's own statement: the grouping and ordering lines come out,
    // a condition on the first column goes in, and the lines are put back after it. With CODIGO as
    // first column, no ORDER line and A1 as text, the pattern is A1% and the statement ends in
    // ORDER BY CODIGO. The result is told through FDataSetCargado.
    if (!ConexionLista()) return;
    const QString guardado = FQuery->sql();
    FDataSetCargado = false;
    // Runs on each way out from here on and leaves the query closed with its original statement.
    // The row found must therefore be copied to the memory table before the method ends.
    AlSalir restaurar{[this, &guardado] {
        try {
            FQuery->close();
            FQuery->setSQL(guardado);
            FQuery->params().assignValues(FParametrosSQL);
        } catch (...) {
            // A scope guard never throws; an error that brought us here is the one to tell.
        }
    }};
    try {
        FQuery->close();
        FQuery->setDatabase(FDataBase);
        FQuery->setTransaction(FDataBase->defaultTransaction());

        QStringList lineas = guardado.split(u'\n');
        const QString columna = kxlookup::primeraColumna(lineas);
        const QString alias = kxlookup::tablaAlias(lineas).alias;
        QString group, order;
        // SQL wants WHERE before GROUP BY and ORDER BY, so these lines are set aside until the
        // condition has been added at the end.
        lineas = kxlookup::quitarLinea(lineas, QStringLiteral("GROUP "), &group, false);
        lineas = kxlookup::quitarLinea(lineas, QStringLiteral("ORDER "), &order, false);
        if (order.isEmpty()) order = QStringLiteral("ORDER BY ") + columna;

        kxlookup::Patron patron(guardado, FParametrosSQL);
        QString texto = TextoBusqueda;
        patron.setPatron(texto + u'%');
        // An aggregate cannot stand in a WHERE clause. With such a first column neither the
        // pattern nor the company filter is added, and the locate below does the choosing.
        if (!kxlookup::contiene(columna, QStringLiteral("MIN(")) &&
            !kxlookup::contiene(columna, QStringLiteral("MAX("))) {
            // The word boundaries keep a longer name that merely contains WHERE from counting.
            // When the statement has a WHERE, the condition is joined to it with AND.
            static const QRegularExpression where(QStringLiteral("\\bWHERE\\b"),
                                                  QRegularExpression::CaseInsensitiveOption);
            QString cond =
                (lineas.join(u'\n').contains(where) ? QStringLiteral("AND ") : QStringLiteral("WHERE ")) +
                patron.condicion(columna);
            // ValorGrupoEmpresas serves both this filter and the next one; setOpcionesBusqueda
            // drops both options when they are asked for together.
            if (FOpciones.contiene(TOpciones::Filtrar_por_Empresa))
                cond += QStringLiteral(" AND %1.Empresa = %2").arg(alias).arg(ValorGrupoEmpresas);
            if (FOpciones.contiene(TOpciones::Filtrar_por_Grupo_de_Empresas))
                cond += QStringLiteral(" AND %1.GrupoEmpresas = %2").arg(alias).arg(ValorGrupoEmpresas);
            lineas << cond;
        }
        if (!group.isEmpty()) lineas << group;
        lineas << order;

        FQuery->setSQL(lineas.join(u'\n'));
        // The new text brings its own parameters, so the caller's values are copied in again
        // before the pattern gets its value.
        FQuery->params().assignValues(FParametrosSQL);
        patron.asignar(FQuery->params());
        FQuery->open();

        // Primero and Ultimo replace the searched text with the code of the first or last row, so
        // the locate below lands on that row. If both are set, the last row wins. An empty result
        // keeps the typed text.
        if (Primero) {
            FQuery->first();
            if (!FQuery->isEmpty()) texto = FQuery->field(0).asString();
        }
        if (Ultimo) {
            FQuery->last();
            if (!FQuery->isEmpty()) texto = FQuery->field(0).asString();
        }
        // The pattern also brings in longer codes: A1 fetches A10 too. The locate then picks the
        // row for the text; FParcial is set just for a completion step, where the beginning of a
        // code is enough.
        if (FQuery->fieldCount() > 0 &&
            FQuery->locate(FQuery->field(0).fieldName(), texto, db::LocateOptions{true, FParcial})) {
            CargarResultado(*FQuery);
            // The handler reads the record from the memory table, so the table is closed after the
            // call and the flag cleared with it.
            if (Ejecutar_ConfirmarCambios && FDataSetCargado) {
                if (OnConfirmarCambios) OnConfirmarCambios(this);
                FDataSetResultado->close();
                FDataSetCargado = false;
            }
        }
    } catch (...) {
        FDataSetCargado = false;
        if (kxConexionPerdida(std::current_exception())) return;
        kxAvisarError(QStringLiteral("Error al Cargar el DataSet Resultado \"Sin Ventana\":\n") +
                      objectName() + u'\n');
    }
}

void TkxDBEditLookup::CargarResultado(db::DataSet& Origen) {
    // Copies the current row of Origen into the one-row memory table and puts its first column in
    // the edit. The flag stays false until the row is posted, so a failed copy is not taken for a
    // record.
    FDataSetCargado = false;
    // A window closed with OK on an empty list has no row to give.
    if (!Origen.active() || Origen.isEmpty()) return;
    try {
        TkxRxMemoryData& r = *FDataSetResultado;
        r.close();
        r.emptyTable();
        r.copyStructure(Origen);
        bool cortar = false;
        // A text field longer than the limit is shortened in the definition first; its value is
        // cut to the same length when copied.
        for (db::FieldDef& d : r.fieldDefs) {
            if ((d.type == db::FieldType::String || d.type == db::FieldType::WideString) &&
                d.size > kLongitudMaximaTexto) {
                d.size = kLongitudMaximaTexto;
                cortar = true;
            }
        }
        if (cortar) {
            // The fields are made again from the shortened definitions when the table opens.
            const std::vector<db::FieldDef> defs = r.fieldDefs;
            r.clearFields();
            r.fieldDefs = defs;
        }
        try {
            r.open();
        } catch (const std::exception&) {
            kxAvisarError();
            return;
        }
        r.insert();
        for (int i = 0; i < Origen.fieldCount(); ++i) {
            const db::Field& src = Origen.field(i);
            // Fields are matched by name, and one without a counterpart in the memory table is
            // skipped.
            db::Field* dst = r.findField(src.fieldName());
            if (!dst) continue;
            QVariant v = src.value();
            if (dst->isText() && v.typeId() == QMetaType::QString &&
                v.toString().size() > kLongitudMaximaTexto)
                v = v.toString().left(kLongitudMaximaTexto);
            dst->setValue(v);
        }
        r.post();
        // Must be set before ConfirmarValor is called below, which would otherwise search for the
        // code again.
        FDataSetCargado = true;

        const QString codigo = r.field(0).asString();
        if (Vinculado()) {
            // A bound edit takes the new code once its dataset is in edit mode; if editing is not
            // granted, the former text stays.
            if (!FDataLink.editing()) FDataLink.edit();
            if (FDataLink.editing()) setText(codigo);
        } else {
            setText(codigo);
        }
        // A row from the edit's own query comes from the windowless search, whose caller decides
        // about confirming. Confirming here too would run OnConfirmarCambios twice on leaving the
        // edit, and at each key while completing. A row from the search window has no such caller.
        if (&Origen != FQuery.get()) ConfirmarValor();
    } catch (...) {
        FDataSetCargado = false;
    }
}

void TkxDBEditLookup::ConfirmarValor() {
    try {
        // A record already loaded is used as it is; otherwise the text is searched as typed, and
        // nothing found leaves the flag false.
        if (!FDataSetCargado) CargarDataSetResultadoSinVentana(text(), false, false, false);
        if (Vinculado()) {
            db::DataSet* ds = FDataLink.dataSet();
            db::Field* f = FDataLink.field();
            const bool editable =
                ds && (ds->state() == db::DataSetState::Edit || ds->state() == db::DataSetState::Insert ||
                       ds->state() == db::DataSetState::SetKey);
            // The text goes to the field even when no record was found, provided the dataset is
            // being edited and the field is not read-only. OnConfirmarCambios, in contrast, needs
            // a loaded record.
            if (editable && f && !f->readOnly) {
                FDataLink.modified();
                if (FDataLink.editing()) UpdateData();
            }
            if (FDataSetCargado && f && !f->readOnly && OnConfirmarCambios) OnConfirmarCambios(this);
        } else if (FDataSetCargado && OnConfirmarCambios) {
            OnConfirmarCambios(this);
        }
        // The memory row is gone after this, so a handler has to take what it needs during its
        // call. The flag stays set, which spares a second search when the edit is left.
        if (FDataSetResultado->active()) FDataSetResultado->close();
        if (FQuery->active()) FQuery->close();
    } catch (...) {
        // An abort ends the confirmation quietly; other errors are told.
        if (!esAbort(std::current_exception()))
            aviso(QStringLiteral("Error en ConfirmarCambios"), std::current_exception());
    }
}

// Completes the typed text and selects the added part, so the next key replaces it. With A typed
// and A10 found, the count is 1, the text becomes A10 and 10 is selected; typing 1 gives A1, the
// count goes to 2, and 0 is added and selected.
void TkxDBEditLookup::PasoAutoScan() {
    FParcial = true;
    AlSalir fin{[this] { FParcial = false; }};
    // Saved first because loading the record puts the whole code in the edit; the typed part is
    // put back below just as the user wrote it.
    const QString guardado = text();
    ++Contador_AutoScan;
    CargarDataSetResultadoSinVentana(guardado, false, false, false);
    if (!FDataSetCargado) return;
    const QString codigo = FDataSetResultado->field(0).asString();
    setText(guardado + codigo.mid(Contador_AutoScan));
    setSelection(Contador_AutoScan, int(text().size()) - Contador_AutoScan);
    // A completed code is a proposal, so leaving the edit must still search and confirm it.
    FDataSetCargado = false;
}

void TkxDBEditLookup::AbrirScan(int TipoBusqueda) {
    if (isReadOnly()) return;
    auto scan = std::make_unique<TkxScan>();
    // Declared after scan, so it runs before the window is destroyed, and after the chosen row has
    // been copied from the window's query.
    AlSalir fin{[&scan] {
        try {
            if (scan->kxQueryScan->active()) scan->kxQueryScan->close();
        } catch (...) {
            // The window is going; its query goes with it either way.
        }
    }};
    const auto o = [this](TOpciones x) { return FOpciones.contiene(x); };
    // TipoBusqueda goes in as the window's ordering: the button and F2 pass 0, F4 passes 1 and F5
    // passes 2.
    scan->Inicializar({.Compras = o(TOpciones::Es_Compras),
                       .Articulos = o(TOpciones::Es_Tabla_Articulos),
                       .Clientes = o(TOpciones::Es_Tabla_Clientes),
                       .Repetidos = o(TOpciones::Incluir_Valores_Repetidos),
                       .UsarEmpresa = o(TOpciones::Filtrar_por_Empresa),
                       .UsarGrupoEmpresas = o(TOpciones::Filtrar_por_Grupo_de_Empresas),
                       .GrupoEmpresas = ValorGrupoEmpresas,
                       .TipoOrdenacion = TipoBusqueda,
                       .TextoSQL = SQL(),
                       .FormatoCampos = FFormatoCampos,
                       .OrigenFormatoCampos = FOrigenFormatoCampos,
                       .TextoScan = text(),
                       .CaptionVentana = Caption_Ventana,
                       .DataBase = FDataBase,
                       .Parametros = FParametrosSQL,
                       .VerGrande = Ventana_Scan_Grande,
                       .Funcionamiento_Grande = Funcionamiento_Grande,
                       .ControlEnRejilla = Control_En_Rejilla,
                       .ContarRegistros = Contar_Registros_Seleccion,
                       .UsarDatosAuxiliares = o(TOpciones::Usar_Datos_Auxiliares),
                       .CodTarifa = Datos_Auxiliares.CodigoTarifaVentas(),
                       .NombTarifa = Datos_Auxiliares.NombreTarifaVentas(),
                       .CodTarifaCli = Datos_Auxiliares.CodigoTarifaCliente(),
                       .NombTarifaCli = Datos_Auxiliares.NombreTarifaCliente(),
                       .CodAlmacen = Datos_Auxiliares.CodigoAlmacen(),
                       .NombAlmacen = Datos_Auxiliares.NombreAlmacen(),
                       .Caract_Ignorar_Codigo = FCaracteresIgnorar});
    if (OnBotonF6Click) scan->FOnF6Click = OnBotonF6Click;
    // A grid closes the cell editors it made itself when the window takes the focus; such an edit may be
    // gone when the window returns.
    const QPointer<TkxDBEditLookup> vivo(this);
    const bool aceptado = scan->exec() == QDialog::Accepted;
    if (aceptado && vivo) CargarResultado(*scan->kxQueryScan);
}

void TkxDBEditLookup::BotonClick() {
    try {
        // Taking the focus first runs DoEnter, which clears the loaded flag and would otherwise do
        // so after the window had loaded a record.
        if (!hasFocus()) setFocus(Qt::MouseFocusReason);
        // Without a connection or a statement no window opens, but OnButtonClick is still called.
        if (ConexionLista() && !FQuery->sql().isEmpty()) AbrirScan(0);
        if (OnButtonClick) OnButtonClick(FBoton);
        setFocus(Qt::MouseFocusReason);
        FBoton->update();
    } catch (...) {
        // The click ends quietly whatever fails in it, as the maker's forms expect; the search window tells
        // its own errors.
    }
}

// ---- keys and focus
// ----------------------------------------------------------------------------------------

void TkxDBEditLookup::keyPressEvent(QKeyEvent* e) {
    const int key = e->key();
    // Without a connection and a statement these keys lose their lookup meaning and go on to the
    // general handling below.
    if (ConexionLista() && !FQuery->sql().isEmpty()) {
        switch (key) {
        // Moving the focus on brings focusOutEvent, and with it DoExit and the confirmation of the
        // code.
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            // Enter moves on like Tab, and is never typed.
            focusNextPrevChild(true);
            return;
        }
        case Qt::Key_Escape:
        case Qt::Key_Up:
        case Qt::Key_Down:
            if (QWidget* padre = parentWidget()) {
                // The focus leaves first, so the code is confirmed before the parent sees the key.
                // The key is posted, not sent: it is handled after this event ends, and Qt then
                // owns and deletes it.
                padre->setFocus(Qt::OtherFocusReason);
                QCoreApplication::postEvent(padre, new QKeyEvent(QEvent::KeyPress, key, e->modifiers()));
                return;
            }
            break;
        case Qt::Key_F2:
            AbrirScan(0);
            break;
        case Qt::Key_F4:
            AbrirScan(1);
            break;
        case Qt::Key_F5:
            AbrirScan(2);
            break;
        default:
            break;
        }
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // The Enter character itself is swallowed (no beep, no default button).
        kxTeclaAnulada(OnKeyDown, e);
        return;
    }
    // OnKeyDown can cancel a key, but Tab and Backtab are not offered to it.
    if (key != Qt::Key_Tab && key != Qt::Key_Backtab && kxTeclaAnulada(OnKeyDown, e)) return;
    QLineEdit::keyPressEvent(e);
}

void TkxDBEditLookup::keyReleaseEvent(QKeyEvent* e) {
    QLineEdit::keyReleaseEvent(e);
    // Completion works on release, when the character is already in the text. A held key sends
    // repeated releases, which would each count as a typed character.
    if (e->isAutoRepeat()) return;
    const int key = e->key();
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
        // Deleting completes nothing, or the removed part would come straight back. The count is
        // set to the caret instead: with A left of A10 it is 1, and the next key makes it 2.
        Contador_AutoScan = cursorPosition();
        return;
    }
    if (!AutoScan) return;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        DoExit();
        return;
    }
    const bool funcion = key >= Qt::Key_F1 && key <= Qt::Key_F12;
    // Keys that type nothing (modifiers alone, caret movement) would only count a character that is not
    // there and complete from the wrong place.
    static const QList<int> sinTexto{
        Qt::Key_Shift,   Qt::Key_Control, Qt::Key_Alt,      Qt::Key_Meta,   Qt::Key_AltGr,  Qt::Key_Tab,
        Qt::Key_Backtab, Qt::Key_Left,    Qt::Key_Right,    Qt::Key_Up,     Qt::Key_Down,   Qt::Key_Home,
        Qt::Key_End,     Qt::Key_PageUp,  Qt::Key_PageDown, Qt::Key_Escape, Qt::Key_Insert, Qt::Key_CapsLock};
    const bool modificador = sinTexto.contains(key);
    if (!funcion && !modificador) PasoAutoScan();
}

void TkxDBEditLookup::focusInEvent(QFocusEvent* e) {
    QLineEdit::focusInEvent(e);
    // Coming back from another window (the search window, a message) is no new entry into the edit.
    if (!FDentro) DoEnter();
}

void TkxDBEditLookup::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    // Another window taking over (the search window, a message box) does not leave the edit.
    if (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason) return;
    // FDentro is already false when DoExit has run from the Enter key, so the exit is not repeated
    // here.
    if (FDentro) DoExit();
}

void TkxDBEditLookup::DoEnter() {
    FDentro = true;
    // Completion carries on from the text already there: with A1 in the edit, typing 0 at its end
    // makes the count 3.
    Contador_AutoScan = int(text().size());
    // Even an unchanged code is therefore searched and confirmed again on leaving.
    FDataSetCargado = false;
    FEtiquetas.entrar(true);
    update();
    if (OnEnter) OnEnter();
}

void TkxDBEditLookup::DoExit() {
    // Cleared before confirming, so a focus change caused by a handler or a message does not run
    // the exit a second time.
    FDentro = false;
    Contador_AutoScan = 0;
    FEtiquetas.salir(true, true);
    // An empty edit is left without a search, and a record that the search window loaded has
    // already been confirmed. OnExit comes last, after the field has been written.
    if (!FDataSetCargado && !text().isEmpty()) ConfirmarValor();
    if (OnExit) OnExit();
}

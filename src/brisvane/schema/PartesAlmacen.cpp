#include "PartesAlmacen.h"

#include "PartesAlmacenSQL.h"
#include "comun/Parametros.h"
#include "fb/Error.h"
#include "kx/data/kxAvisos.h"
#include "kx/data/kxIBQuery.h"
#include "sys/Number.h"

#include <QDateTime>
#include <QScopeGuard>
#include <cmath>
#include <memory>
#include <optional>

namespace {

using db::DataSetState;

// The shared transaction control of each dataset, as the module's posting contract wants it.
struct Interruptores {
    bool control, onPost, onDelete, onScroll, auditoria;
};

TkxIBDataSet* crearTabla(ComponentesPartesAlmacen& p, const QString& nombre, Interruptores i) {
    auto* ds = p.Modulo.Crear<TkxIBDataSet>(nombre);
    ds->ControlTransacciones = i.control;
    ds->CommitOnPost = i.onPost;
    ds->CommitOnDelete = i.onDelete;
    ds->CommitOnScroll = i.onScroll;
    ds->ControlAuditoria = i.auditoria;
    return ds;
}

TkxIBStoredProc* procedimiento(ComponentesPartesAlmacen& p, const QString& nombre, const QString& proc) {
    auto* s = p.Modulo.Crear<TkxIBStoredProc>(nombre);
    s->setStoredProcName(proc);
    return s;
}

// A query that lives for one check only; it is closed and freed also when the check fails.
struct ConsultaTemporal {
    std::unique_ptr<TkxIBQuery> q;
    ConsultaTemporal(ComponentesPartesAlmacen& p, const QString& sql, bool unidireccional)
        : q(std::make_unique<TkxIBQuery>()) {
        q->setDatabase(p.Modulo.IBDBRISVANE);
        q->setTransaction(p.Modulo.IBTBRISVANE);
        q->unidirectional = unidireccional;
        q->setSQL(sql);
    }
    ~ConsultaTemporal() {
        try {
            q->close();
        } catch (...) {
            // A destructor has nobody to tell; the query goes with its owner either way.
        }
    }
    TkxIBQuery* operator->() const { return q.get(); }
};

// A refused record disappears without a word: the caller's post ends silently.
[[noreturn]] void descartar(db::DataSet& ds) {
    ds.cancel();
    throw fb::Abort();
}

db::Field& campo(db::DataSet* ds, const char* nombre) {
    return ds->fieldByName(QString::fromLatin1(nombre));
}

// The header as the line rules see it: only while it is open on a record.
bool hayCabecera(const ComponentesPartesAlmacen& p) {
    return p.tPartesAlmacen && p.tPartesAlmacen->active() && p.tPartesAlmacen->recNo() >= 0;
}

QVariant deCabecera(const ComponentesPartesAlmacen& p, const char* nombre) {
    return hayCabecera(p) ? campo(p.tPartesAlmacen, nombre).value() : QVariant();
}

struct DatosParte {
    QString tipo;
    int almacen = 0;
};

// Type and warehouse of the line's document. The header on screen answers when it is that
// document; a line opened on its own (lot assignment opens the lines without their header)
// asks the database, so that its stock check is never skipped by accident.
DatosParte parteDeLinea(ComponentesPartesAlmacen& p) {
    db::Field& parte = campo(p.tLineasPartesAlmacen, "PARTEALMACEN");
    if (hayCabecera(p) && !parte.isNull()) {
        const db::Field& idCabecera = campo(p.tPartesAlmacen, "IDPARTEALMACEN");
        if (!idCabecera.isNull() && idCabecera.asInteger() == parte.asInteger())
            return {campo(p.tPartesAlmacen, "TIPOMOVIMIENTO").asString().trimmed(),
                    campo(p.tPartesAlmacen, "ALMACEN").asInteger()};
    }
    if (parte.isNull()) return {};
    ConsultaTemporal q(p, TextoDatosParte(parte.asInteger()), true);
    q->open();
    if (q->isEmpty()) return {};
    return {q->fieldByName(QStringLiteral("TIPOMOVIMIENTO")).asString().trimmed(),
            q->fieldByName(QStringLiteral("ALMACEN")).asInteger()};
}

// Stock figures are differences of doubles; a request equal to the availability up to
// the last bits of the arithmetic must not be refused.
bool mayor(double pedido, double disponible) {
    return pedido - disponible > 1e-9 * std::max({1.0, std::fabs(pedido), std::fabs(disponible)});
}

// What the stored version of the line being edited already took out of this article's stock
// in this warehouse, in unit u; nothing for a line that is not stored there yet. The stock
// read includes it, so the line may have it again.
std::optional<double> retiradoPorLaLinea(ComponentesPartesAlmacen& p, int articulo, int almacen,
                                         const QString& u) {
    TkxIBDataSet* t = p.tLineasPartesAlmacen;
    const db::Field& id = campo(t, "IDLINEASPARTEALMACEN");
    if (t->state() != DataSetState::Edit || id.isNull()) return std::nullopt;
    ConsultaTemporal q(p, TextoLineaGuardada(id.asInteger()), true);
    q->open();
    if (q->isEmpty() || q->fieldByName(QStringLiteral("ARTICULO")).asInteger() != articulo ||
        q->fieldByName(QStringLiteral("ALMACEN")).asInteger() != almacen)
        return std::nullopt;
    return q->fieldByName(QStringLiteral("CANTIDADSTOCK") + u).asFloat();
}

// A new delivery-note line carries an id of its own before its insert procedure runs. Read
// with increment 0 the generator gives the newest line's id, which is taken: the procedure
// then draws another id that the record never learns, and the record's next edit rewrites
// that other line, usually of another note. A free id is kept by the procedure, so later
// edits and deletes reach this very line; ids a lagging generator hands out again are skipped.
void reservarIdLineaAlbaran(ComponentesPartesAlmacen& p) {
    TkxIBDataSet* t = p.tLineasAlbaranVenta;
    if (t->state() != DataSetState::Insert) return;
    db::Field& id = campo(t, "IDLINEASALBARANVENTA");
    const auto ocupado = [t](const QVariant& v) {
        return t->singleRow(QStringLiteral("SELECT COUNT(*) AS N FROM LINEASALBARANVENTA "
                                           "WHERE (IDLINEASALBARANVENTA = :ID)"),
                            {{QStringLiteral("ID"), v}})
                   .value(QStringLiteral("N"))
                   .toInt() > 0;
    };
    while (id.isNull() || ocupado(id.value()))
        id.setValue(
            t->singleRow(QStringLiteral("SELECT GEN_ID(GENIDLINEASALBARANVENTA, 1) AS ID FROM RDB$DATABASE"))
                .value(QStringLiteral("ID")));
}

bool enUnidades = false;

void enlazarCamposCabecera(ComponentesPartesAlmacen& p) {
    campo(p.tPartesAlmacen, "SERIEDOCUMENTO").onChange = [&p](db::Field&) {
        tPartesAlmacenSERIEDOCUMENTOChange(p);
    };
}

void enlazarCamposLineas(ComponentesPartesAlmacen& p) {
    campo(p.tLineasPartesAlmacen, "UNIDADES").onChange = [&p](db::Field&) {
        tLineasPartesAlmacenUNIDADESChange(p);
    };
    campo(p.tLineasPartesAlmacen, "ARTICULO").onChange = [&p](db::Field&) {
        tLineasPartesAlmacenARTICULOChange(p);
    };
}

void etiquetarLotes(ComponentesPartesAlmacen& p) {
    campo(p.tLotesLineaParteAlmacen, "CANTIDADPEDIDASTOCK1").setDisplayLabel(QStringLiteral("Unidades"));
    campo(p.tLotesLineaParteAlmacen, "FECHALOTE").setDisplayLabel(QStringLiteral("Caducidad"));
}

} // namespace

// ---- handlers -------------------------------------------------------------------

void tPartesAlmacenNewRecord(ComponentesPartesAlmacen& p) {
    TkxIBDataSet* t = p.tPartesAlmacen;
    const QDateTime ahora = QDateTime::currentDateTime();
    campo(t, "USUARIOALTA").setAsInteger(Parametros.IdUsuario);
    campo(t, "FECHAALTA").setAsDateTime(ahora);
    campo(t, "FECHAPARTE").setAsDateTime(ahora);
    campo(t, "EMPRESA").setAsInteger(Parametros.IdEmpresa);
    campo(t, "ALMACEN").setAsInteger(Parametros.IdAlmacen);
    // The warehouse's code and name come from the lot being closed, when the closing browser is there.
    if (const db::DataSet* cierres = p.tCierresLotes; cierres && cierres->active() && cierres->recNo() >= 0) {
        campo(t, "CODIGOALMACEN").setValue(cierres->fieldByName(QStringLiteral("CODIGOALMACEN")).value());
        campo(t, "NOMBREALMACEN").setValue(cierres->fieldByName(QStringLiteral("NOMBREALMACEN")).value());
    }
}

void tPartesAlmacenSERIEDOCUMENTOChange(ComponentesPartesAlmacen& p) {
    TkxIBDataSet* t = p.tPartesAlmacen;
    TkxIBStoredProc* s = p.sObtenerNumeroParteAlmacen;
    try {
        s->paramByName(QStringLiteral("ParEmpresa")).setValue(campo(t, "EMPRESA").value());
        s->paramByName(QStringLiteral("ParSerieDocumento")).setValue(campo(t, "SERIEDOCUMENTO").value());
        s->paramByName(QStringLiteral("ParActualizar")).setAsInteger(1);
        if (p.Modulo.IBTBRISVANE->inTransaction()) p.Modulo.IBTBRISVANE->commitRetaining();
        s->unprepare();
        s->Preparar();
        s->Ejecutar();
        const QVariant numero = s->paramByName(QStringLiteral("ParNumeroParte")).value();
        if (numero.isValid()) campo(t, "NUMERO").setValue(numero);
    } catch (const std::exception&) {
        kxAvisos().mensaje(QStringLiteral("Error al buscar número de Parte ... "));
    }
}

void tPartesAlmacenAfterOpen(ComponentesPartesAlmacen& p) {
    p.tLineasPartesAlmacen->close();
    p.tLineasPartesAlmacen->paramByName(QStringLiteral("IdParteAlmacen"))
        .setValue(campo(p.tPartesAlmacen, "IDPARTEALMACEN").value());
    p.tLineasPartesAlmacen->open();
}

void tLineasPartesAlmacenBeforeOpen(ComponentesPartesAlmacen& p) {
    // Without its header open the lines keep the document their caller asked for.
    if (p.tPartesAlmacen->active())
        p.tLineasPartesAlmacen->paramByName(QStringLiteral("IdParteAlmacen"))
            .setValue(deCabecera(p, "IDPARTEALMACEN"));
    p.tLineasPartesAlmacen->autoCalcFields = false;
}

void tLineasPartesAlmacenAfterOpen(ComponentesPartesAlmacen& p) {
    p.tLineasPartesAlmacen->autoCalcFields = true;
}

void tLineasPartesAlmacenNewRecord(ComponentesPartesAlmacen& p) {
    TkxIBDataSet* t = p.tLineasPartesAlmacen;
    campo(t, "ALMACEN").setValue(deCabecera(p, "ALMACEN"));
    campo(t, "PARTEALMACEN").setValue(deCabecera(p, "IDPARTEALMACEN"));
    campo(t, "FECHAPARTEALMACEN").setValue(deCabecera(p, "FECHAPARTE"));
    for (const char* n :
         {"CANTIDADSTOCK1", "CANTIDADSTOCK2", "LARGO", "ALTO", "ANCHO", "UNIDADES", "IMPORTEDESCUENTOS"})
        campo(t, n).setAsFloat(0);
    campo(t, "TIPODIMENSIONARTICULO").setAsString(QStringLiteral("A"));
    campo(t, "GASTO").setAsFloat(0);
    campo(t, "TipoMovimiento").setValue(deCabecera(p, "TIPOMOVIMIENTO"));
    campo(t, "REFERENCIALINEAS").setValue(deCabecera(p, "REFERENCIAPARTE"));
    campo(t, "NUMEROLINEA").clear();
}

void tLineasPartesAlmacenCalcFields(ComponentesPartesAlmacen& p) {
    TkxIBDataSet* t = p.tLineasPartesAlmacen;
    campo(t, "TipoMovimiento").setValue(deCabecera(p, "TIPOMOVIMIENTO"));
    const bool doble = campo(t, "DOBLESTOCK").asInteger() == 1;
    const double cantidad = campo(t, doble ? "CANTIDADSTOCK2" : "CANTIDADSTOCK1").asFloat();
    campo(t, "Total").setAsFloat(campo(t, "PRECIO").asFloat() * cantidad + campo(t, "GASTO").asFloat());
}

void tLineasPartesAlmacenUNIDADESChange(ComponentesPartesAlmacen& p) {
    TkxIBDataSet* t = p.tLineasPartesAlmacen;
    db::Field& unidades = campo(t, "UNIDADES");
    if (enUnidades || unidades.isNull() || t->state() == DataSetState::Insert) return;
    enUnidades = true;
    const auto fin = qScopeGuard([] { enUnidades = false; });
    db::Field& porCaja = campo(t, "UNIDADESCAJASARTICULO");
    if (!porCaja.isNull()) {
        campo(t, "CANTIDADSTOCK1").setAsFloat(unidades.asFloat() * porCaja.asFloat());
    } else {
        unidades.setAsFloat(0);
        campo(t, "CANTIDADSTOCK1").setAsFloat(0);
    }
}

void tLineasPartesAlmacenARTICULOChange(ComponentesPartesAlmacen& p) {
    TkxIBDataSet* t = p.tLineasPartesAlmacen;
    if (t->state() == DataSetState::Insert) return;
    kxAvisos().mensaje(QStringLiteral("No puede cambiar el Artículo de una línea dada de alta ..."));
    t->cancel();
}

QString TextoStockInsuficiente(double stockActual, double stockAsignado, double disponible) {
    const QString salto = QStringLiteral("\n\r");
    return QStringLiteral("    No existe Stock suficiente. Stock Almacen  =  ") +
           sysx::shortestText(stockActual) + salto +
           QStringLiteral("                                       Stock Reservado  =  ") +
           sysx::shortestText(stockAsignado) + salto +
           QStringLiteral("                                                                -------------- ") +
           salto + QStringLiteral("                                              Stock Total  =  ") +
           sysx::shortestText(disponible);
}

std::optional<StockSalida> LeerStockSalida(ComponentesPartesAlmacen& p, int articulo, int almacen,
                                           const db::Field* dobleLinea) {
    ConsultaTemporal q(p, TextoStockArticulo(articulo, almacen), false);
    q->open();
    if (q->fieldByName(QStringLiteral("AFECTASTOCK")).asInteger() != 1) return std::nullopt;
    // A line appended in this session has not read its article's columns yet; the
    // article's own setting then decides the unit.
    const bool doble =
        (!dobleLinea || dobleLinea->isNull() ? q->fieldByName(QStringLiteral("DOBLESTOCK")) : *dobleLinea)
            .asInteger() == 1;
    const QString u = doble ? QStringLiteral("2") : QStringLiteral("1");
    return StockSalida{doble, q->fieldByName(QStringLiteral("STOCKACTUAL") + u).asFloat(),
                       q->fieldByName(QStringLiteral("STOCKASIGNADO") + u).asFloat()};
}

std::optional<QString> FaltaStockSalida(ComponentesPartesAlmacen& p, int articulo, int almacen,
                                        double pedido1, double pedido2) {
    const std::optional<StockSalida> s = LeerStockSalida(p, articulo, almacen, nullptr);
    if (!s) return std::nullopt;
    const double pedido = s->doble ? pedido2 : pedido1;
    const double disponible = s->actual - s->asignado;
    if (pedido != 0 && mayor(pedido, disponible))
        return TextoStockInsuficiente(s->actual, s->asignado, disponible);
    return std::nullopt;
}

void tLineasPartesAlmacenBeforePost(ComponentesPartesAlmacen& p) {
    TkxIBDataSet* t = p.tLineasPartesAlmacen;
    db::Field& articulo = campo(t, "ARTICULO");
    if (articulo.isNull()) descartar(*t);
    const DatosParte parte = parteDeLinea(p);
    if (parte.tipo != u"S" && parte.tipo != u"SC" && parte.tipo != u"ST") return;

    const std::optional<StockSalida> s =
        LeerStockSalida(p, articulo.asInteger(), parte.almacen, &campo(t, "DOBLESTOCK"));
    if (!s) return;
    const QString u = s->doble ? QStringLiteral("2") : QStringLiteral("1");
    const std::optional<double> retirado = retiradoPorLaLinea(p, articulo.asInteger(), parte.almacen, u);
    // The figures shown are the stock as the line finds it, its own stored quantity given back.
    const double actual = s->actual + retirado.value_or(0);
    const double asignado = s->asignado;
    const double disponible = actual - asignado;
    const double pedido = t->fieldByName(QStringLiteral("CANTIDADSTOCK") + u).asFloat();
    // An edit that asks no more than the line already holds (lots, remarks, a lower quantity)
    // takes nothing new from the warehouse: it passes even when reservations made since have
    // driven the availability below the line's own quantity.
    const bool sinAumento = retirado && !mayor(pedido, *retirado);
    if (pedido != 0 && !sinAumento && mayor(pedido, disponible)) {
        kxAvisos().mensaje(TextoStockInsuficiente(actual, asignado, disponible));
        descartar(*t);
    }
}

void tLineasPartesAlmacenAfterDelete(ComponentesPartesAlmacen& p) {
    p.tLineasPartesAlmacen->EstadoModificado();
    p.tPartesAlmacen->EstadoModificado();
}

void tLotesLineaParteAlmacenNewRecord(ComponentesPartesAlmacen& p) {
    campo(p.tLotesLineaParteAlmacen, "CANTIDADPEDIDASTOCK1").setAsFloat(0);
    campo(p.tLotesLineaParteAlmacen, "CANTIDADPEDIDASTOCK2").setAsFloat(0);
}

void tLotesLineaParteAlmacenBeforePost(ComponentesPartesAlmacen& p) {
    ComprobarLoteLineaNuevo(p, *p.tLotesLineaParteAlmacen, QStringLiteral("LotesLineaParteAlmacen"),
                            QStringLiteral("LINEAPARTEALMACEN"));
}

void ComprobarLoteLineaNuevo(ComponentesPartesAlmacen& p, db::DataSet& t, const QString& tabla,
                             const QString& columna) {
    if (t.state() != DataSetState::Insert) return;
    db::Field& lote = t.fieldByName(QStringLiteral("LOTE"));
    db::Field& linea = t.fieldByName(columna);
    if (lote.isNull() || linea.isNull()) descartar(t);
    int repetidos = 0;
    {
        ConsultaTemporal q(p, TextoContarLoteLinea(lote.asInteger(), linea.asInteger(), tabla, columna),
                           true);
        q->open();
        repetidos = q->fieldByName(QStringLiteral("Contador")).asInteger();
    }
    if (repetidos > 0) descartar(t);
}

bool DobleStock(ComponentesPartesAlmacen& p, int Empresa, int Articulo) {
    TkxIBStoredProc* s = p.sDobleStock;
    try {
        s->paramByName(QStringLiteral("PARIDEMPRESA")).setAsInteger(Empresa);
        s->paramByName(QStringLiteral("PARIDARTICULO")).setAsInteger(Articulo);
        s->unprepare();
        s->Preparar();
        s->Ejecutar();
        return s->paramByName(QStringLiteral("PARDOBLESTOCKEMPRESA")).value().toInt() == 1 &&
               s->paramByName(QStringLiteral("PARDOBLESTOCKARTICULO")).value().toInt() == 1;
    } catch (const std::exception&) {
        return false;
    }
}

// ---- components ---------------------------------------------------------------

void CrearComponentesPartesAlmacen(ComponentesPartesAlmacen& p, const ConexionModulo& modulo) {
    p.Modulo = modulo;
    auto* cab = crearTabla(p, QStringLiteral("tPartesAlmacen"), {true, true, true, false, false});
    cab->setSelectSQL(SQLPartesAlmacen::select);
    cab->insertSQL = SQLPartesAlmacen::insert;
    cab->modifySQL = SQLPartesAlmacen::modify;
    cab->deleteSQL = SQLPartesAlmacen::remove;
    cab->generatorField = {QStringLiteral("IDPARTEALMACEN"), QStringLiteral("GENIDPARTEALMACEN"), 1,
                           db::GeneratorApplyEvent::OnNewRecord};
    p.tPartesAlmacen = cab;

    auto* lin = crearTabla(p, QStringLiteral("tLineasPartesAlmacen"), {true, true, true, false, true});
    lin->setSelectSQL(SQLLineasPartesAlmacen::select);
    lin->insertSQL = SQLLineasPartesAlmacen::insert;
    lin->modifySQL = SQLLineasPartesAlmacen::modify;
    lin->deleteSQL = SQLLineasPartesAlmacen::remove;
    lin->generatorField = {QStringLiteral("IDLINEASPARTEALMACEN"), QStringLiteral("GENIDLINEASPARTEALMACEN"),
                           1, db::GeneratorApplyEvent::OnNewRecord};
    lin->addField(QStringLiteral("TipoMovimiento"), db::FieldType::String, 20, db::FieldKind::Calculated);
    lin->addField(QStringLiteral("Total"), db::FieldType::Float, 0, db::FieldKind::Calculated);
    p.tLineasPartesAlmacen = lin;
    p.dsLineasPartesAlmacen = p.Modulo.CrearFuente(QStringLiteral("dsLineasPartesAlmacen"), lin);

    auto* lot = crearTabla(p, QStringLiteral("tLotesLineaParteAlmacen"), {true, true, true, true, false});
    lot->setSelectSQL(SQLLotesLineaParteAlmacen.select);
    lot->insertSQL = SQLLotesLineaParteAlmacen.insert;
    lot->modifySQL = SQLLotesLineaParteAlmacen.modify;
    lot->deleteSQL = SQLLotesLineaParteAlmacen.remove;
    lot->refreshSQL = SQLLotesLineaParteAlmacen.refresh;
    lot->forcedRefresh = true;
    p.tLotesLineaParteAlmacen = lot;
    p.dsLotesLineaParteAlmacen = p.Modulo.CrearFuente(QStringLiteral("dsLotesLineaParteAlmacen"), lot);

    auto* mov = crearTabla(p, QStringLiteral("tMovimientosAlmacen"), {false, false, false, false, false});
    mov->setSelectSQL(SQLMovimientosAlmacen::select);
    mov->insertSQL = SQLMovimientosAlmacen::insert;
    mov->modifySQL = SQLMovimientosAlmacen::modify;
    mov->deleteSQL = SQLMovimientosAlmacen::remove;
    mov->generatorField = {QStringLiteral("IDMOVIMIENTOSALMACEN"), QStringLiteral("GENIDMOVIMIENTOSALMACEN"),
                           1, db::GeneratorApplyEvent::OnNewRecord};
    p.tMovimientosAlmacen = mov;

    auto* alb = crearTabla(p, QStringLiteral("tLineasAlbaranVenta"), {true, true, false, false, false});
    alb->setSelectSQL(SQLLineasAlbaranVenta::select);
    alb->insertSQL = SQLLineasAlbaranVenta::insert;
    alb->modifySQL = SQLLineasAlbaranVenta::modify;
    alb->deleteSQL = SQLLineasAlbaranVenta::remove;
    // The rule reserves the id; the generator, never read with increment 0, stays as the
    // fallback should a dialog ever put its own handler in the rule's place.
    alb->generatorField = {QStringLiteral("IDLINEASALBARANVENTA"), QStringLiteral("GENIDLINEASALBARANVENTA"),
                           1, db::GeneratorApplyEvent::OnPost};
    alb->beforePost = [&p](db::DataSet&) { reservarIdLineaAlbaran(p); };
    p.tLineasAlbaranVenta = alb;
    p.dsLineasAlbaranVenta = p.Modulo.CrearFuente(QStringLiteral("dsLineasAlbaranVenta"), alb);

    p.sObtenerNumeroParteAlmacen = procedimiento(p, QStringLiteral("sObtenerNumeroParteAlmacen"),
                                                 QStringLiteral("PROBTENERNUMEROEPARTEALMACEN"));
    p.sDobleStock = procedimiento(p, QStringLiteral("sDobleStock"), QStringLiteral("PRDOBLESTOCK"));

    // The fields exist from the first open on; their handlers are bound again after every
    // open, which keeps them right even if a reopen had to build new fields.
    cab->onNewRecord = [&p](db::DataSet&) { tPartesAlmacenNewRecord(p); };
    cab->afterOpen = [&p](db::DataSet&) {
        enlazarCamposCabecera(p);
        tPartesAlmacenAfterOpen(p);
    };
    lin->beforeOpen = [&p](db::DataSet&) { tLineasPartesAlmacenBeforeOpen(p); };
    lin->afterOpen = [&p](db::DataSet&) {
        enlazarCamposLineas(p);
        tLineasPartesAlmacenAfterOpen(p);
    };
    lin->onNewRecord = [&p](db::DataSet&) { tLineasPartesAlmacenNewRecord(p); };
    lin->onCalcFields = [&p](db::DataSet&) { tLineasPartesAlmacenCalcFields(p); };
    lin->beforePost = [&p](db::DataSet&) { tLineasPartesAlmacenBeforePost(p); };
    lin->afterDelete = [&p](db::DataSet&) { tLineasPartesAlmacenAfterDelete(p); };
    lot->afterOpen = [&p](db::DataSet&) { etiquetarLotes(p); };
    lot->onNewRecord = [&p](db::DataSet&) { tLotesLineaParteAlmacenNewRecord(p); };
    lot->beforePost = [&p](db::DataSet&) { tLotesLineaParteAlmacenBeforePost(p); };
}

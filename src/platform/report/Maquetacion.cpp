#include "Maquetacion.h"

#include "BandaImpresa.h"
#include "Informe.h"
#include "PartirTexto.h"
#include "db/DataSet.h"
#include "sys/DateTimeMask.h"
#include "sys/FloatMask.h"
#include "sys/Mask.h"

#include <QLocale>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace report {

namespace {

// Reached only while the constructor compiles the definition, so an unsuitable report fails before
// a page exists or the dataset's controls are disabled.
[[noreturn]] void definicionErronea(const QString& texto) {
    throw std::invalid_argument(texto.toStdString());
}

bool esFecha(db::FieldType t) {
    return t == db::FieldType::Date || t == db::FieldType::DateTime || t == db::FieldType::Time;
}

// An element made ready for one dataset: fields found, masks parsed and the printed item prepared, so that
// printing a band only reads values and formats them.
struct Compilado {
    enum class Tipo { Etiqueta, Dato, Sistema, Suma, Expresion, Imagen, Linea, Rectangulo };
    Tipo tipo;
    const ElementoBanda* def = nullptr;
    TextoPagina texto; // band-relative; for fixed texts also the text itself
    const db::Field* campo = nullptr;
    bool textoDelCampo = false; // the field formats itself (no mask, or its own text hook)
    std::optional<sysx::FloatMask> mascaraNumero;
    std::optional<sysx::DateTimeMask> mascaraFecha;
    int suma = -1;
    DatoSistema::Tipo sistema = DatoSistema::Tipo::FechaHora;
    // In a group footer the dataset has already moved on to the next group: data elements print what they
    // held on the group's last record, kept here after every record.
    bool diferido = false;
    QString ultimoTexto;
    // The last blob read and its picture: a logo repeated on every page is decoded once.
    QByteArray bytes;
    QImage imagen;
    // Texts of no more characters than this surely fit their box (its width over the font's widest
    // letters); only longer ones are measured. -1: not worked out yet.
    int caracteresSeguros = -1;
};

struct BandaCompilada {
    const Banda* def = nullptr;
    TipoFila kind = TipoFila::Detalle;
    int ambito = 0; // 0: the whole report; i + 1: group i
    std::vector<Compilado> elementos;
    std::vector<SalidaElemento> salidas;
    bool conNumeroPagina = false;
    // The lines of each element's text this time, when it wraps (empty: one line as it is).
    std::vector<QStringList> lineas;
};

// The gap between two lines of one wrapped text, close to the font's own line spacing.
double pasoLinea(const QFont& f) {
    return f.pointSizeF() * 0.45;
}

struct Ambito {
    std::vector<double> sumas;
    int registros = 0;
    // The values of the informe's sumarUnaVezPor already counted here.
    QSet<QString> contados;
};

} // namespace

struct Maquetacion::Estado {
    const Informe& informe;
    db::DataSet& datos;
    QLocale locale;
    QDateTime momento;

    BandaCompilada cabeceraPagina, detalle, resumen;
    std::vector<BandaCompilada> cabecerasGrupo, piesGrupo;
    std::vector<const db::Field*> camposGrupo;
    std::vector<QVariant> valoresGrupo;
    bool gruposAbiertos = false;
    // Levels whose header has printed and whose footer has not, outermost first.
    size_t nivelesAbiertos = 0;
    bool repitiendo = false;
    // What each group's header printed for its group, to print it again as it was on the pages the group
    // goes on to (by then the current record may be the next group's first).
    std::vector<std::vector<SalidaElemento>> textosCabecera;

    std::vector<QString> nombresSuma;
    std::vector<const db::Field*> camposSuma;
    std::vector<Ambito> ambitos;
    const db::Field* claveSuma = nullptr;
    // The key of the detail printed last, and whether the current record repeats it.
    QString ultimaClave;
    bool claveRepetida = false, detalleImpreso = false;

    Documento doc;
    enum class Fase { Inicio, Registros, Fin } fase = Fase::Inicio;
    double y = 0, fondo = 0, izquierda = 0, ancho = 0;
    bool paginaConContenido = false;
    int terminadas = 0;
    bool controlesDesactivados = false;
    // Page-count texts, written once the count is known.
    struct Pendiente {
        // Indices, not pointers, because the page and item vectors still grow and may move their
        // contents. The compiled element can be held by address, since the bands no longer change
        // after the constructor.
        size_t pagina, item;
        const Compilado* elemento;
    };
    std::vector<Pendiente> totalesPendientes;
    std::vector<Maquetacion::TextoTardio> tardios;
    // Pages and rows handed over by entregarPaginas.
    int entregadas = 0;
    size_t filasEntregadas = 0;
    // The page count when told beforehand (a report written page by page, counted in a first pass).
    int totalConocido = -1;
    bool conTotalPaginas = false;

    Estado(const Informe& i, db::DataSet& d) : informe(i), datos(d) {}

    // Preparation
    const db::Field& campo(const QString& nombre) const;
    int ranuraSuma(const QString& nombre);
    BandaCompilada compilar(const Banda& banda, TipoFila kind, int ambito, bool pieGrupo);
    Compilado compilar(const ElementoBanda& e, bool pieGrupo);
    void prepararTexto(Compilado& c, const QRectF& rect, const Estilo& estilo) const;

    // Layout
    void paso();
    void empezar();
    void procesarRegistro();
    void terminar();
    void nuevaPagina();
    void abrirGrupos(size_t desde);
    void cerrarGrupos(size_t hasta);
    void repetirCabeceras();
    void imprimir(BandaCompilada& banda, bool calcularTextos = true);
    void calcular(BandaCompilada& banda, Compilado& c, SalidaElemento& s);
    double partirTextos(BandaCompilada& banda);
    QString textoDato(Compilado& c) const;
    const QImage* imagenDe(Compilado& c);
    QString numeroPagina(const Compilado& c, int numero) const;
    void recordarPies();
};

const db::Field& Maquetacion::Estado::campo(const QString& nombre) const {
    if (nombre.isEmpty())
        definicionErronea(QStringLiteral("Un elemento del informe no dice qué campo imprime"));
    const db::Field* f = datos.findField(nombre);
    if (!f)
        definicionErronea(QStringLiteral("El informe usa el campo %1, que no está en los datos %2")
                              .arg(nombre, datos.name())
                              .trimmed());
    return *f;
}

// Gives the field's slot in the totals, adding one the first time, so several elements summing the
// same field share it. New slots are possible only during compilation, as the constructor sizes
// the totals afterwards.
int Maquetacion::Estado::ranuraSuma(const QString& nombre) {
    const db::Field& f = campo(nombre);
    if (!f.isNumeric())
        definicionErronea(QStringLiteral("El informe suma el campo %1, que no es numérico").arg(nombre));
    for (size_t i = 0; i < camposSuma.size(); ++i)
        if (camposSuma[i] == &f) return int(i);
    camposSuma.push_back(&f);
    nombresSuma.push_back(f.fieldName());
    return int(camposSuma.size()) - 1;
}

// The rectangle stays relative to the band; imprimir() moves a copy to the page position. Text and
// kind are left to the caller.
void Maquetacion::Estado::prepararTexto(Compilado& c, const QRectF& rect, const Estilo& estilo) const {
    c.texto.rect = rect;
    c.texto.font = estilo.fuente;
    c.texto.color = estilo.color;
    c.texto.alignment = estilo.alineacion;
}

Compilado Maquetacion::Estado::compilar(const ElementoBanda& e, bool pieGrupo) {
    Compilado c;
    c.def = &e;
    if (const auto* x = std::get_if<Etiqueta>(&e)) {
        c.tipo = Compilado::Tipo::Etiqueta;
        prepararTexto(c, x->rect, x->estilo);
        c.texto.text = x->texto;
    } else if (const auto* x = std::get_if<TextoDato>(&e)) {
        c.tipo = Compilado::Tipo::Dato;
        prepararTexto(c, x->rect, x->estilo);
        const db::Field& f = campo(x->campo);
        c.campo = &f;
        c.diferido = pieGrupo;
        // Without a mask of its own the element prints what the field shows on screen.
        const QString& mascara = x->mascara.isEmpty() ? f.displayFormat : x->mascara;
        if (f.isNumeric()) {
            c.texto.kind = TextoPagina::Kind::Number;
            if (!mascara.isEmpty()) c.mascaraNumero.emplace(mascara);
        } else if (esFecha(f.dataType())) {
            c.texto.kind = TextoPagina::Kind::Date;
            if (!mascara.isEmpty()) c.mascaraFecha.emplace(mascara, locale);
        }
        c.textoDelCampo = (!c.mascaraNumero && !c.mascaraFecha) || (x->mascara.isEmpty() && f.onGetText);
    } else if (const auto* x = std::get_if<DatoSistema>(&e)) {
        c.tipo = Compilado::Tipo::Sistema;
        c.sistema = x->tipo;
        prepararTexto(c, x->rect, x->estilo);
        // The moment is the same on every page, so it is written once here.
        switch (x->tipo) {
        case DatoSistema::Tipo::FechaHora:
            c.texto.kind = TextoPagina::Kind::Date;
            c.texto.text = sysx::formatDateTime(x->mascara.isEmpty() ? QStringLiteral("c") : x->mascara,
                                                momento, locale);
            break;
        case DatoSistema::Tipo::Fecha:
            c.texto.kind = TextoPagina::Kind::Date;
            c.texto.text = sysx::formatDateTime(x->mascara.isEmpty() ? QStringLiteral("ddddd") : x->mascara,
                                                momento, locale);
            break;
        case DatoSistema::Tipo::Hora:
            c.texto.kind = TextoPagina::Kind::Date;
            c.texto.text = sysx::formatDateTime(
                x->mascara.isEmpty() ? sysx::longTimeFormat(locale) : x->mascara, momento, locale);
            break;
        case DatoSistema::Tipo::TotalPaginas:
            conTotalPaginas = true;
            [[fallthrough]];
        case DatoSistema::Tipo::NumeroPagina:
            if (!x->mascara.isEmpty()) c.mascaraNumero.emplace(x->mascara);
            break;
        }
    } else if (const auto* x = std::get_if<Suma>(&e)) {
        c.tipo = Compilado::Tipo::Suma;
        prepararTexto(c, x->rect, x->estilo);
        c.texto.kind = TextoPagina::Kind::Number;
        c.suma = ranuraSuma(x->campo);
        c.mascaraNumero.emplace(x->mascara);
    } else if (const auto* x = std::get_if<Expresion>(&e)) {
        c.tipo = Compilado::Tipo::Expresion;
        prepararTexto(c, x->rect, x->estilo);
        c.texto.kind = TextoPagina::Kind::Number;
        if (!x->valor) definicionErronea(QStringLiteral("Una expresión del informe no tiene cálculo"));
        for (const QString& n : x->campos)
            ranuraSuma(n);
        c.mascaraNumero.emplace(x->mascara);
    } else if (const auto* x = std::get_if<Imagen>(&e)) {
        c.tipo = Compilado::Tipo::Imagen;
        if (!x->campo.isEmpty()) {
            c.campo = &campo(x->campo);
            c.diferido = pieGrupo;
        }
        c.imagen = x->imagen;
    } else if (std::holds_alternative<Linea>(e)) {
        c.tipo = Compilado::Tipo::Linea;
    } else {
        c.tipo = Compilado::Tipo::Rectangulo;
    }
    return c;
}

BandaCompilada Maquetacion::Estado::compilar(const Banda& banda, TipoFila kind, int ambito, bool pieGrupo) {
    BandaCompilada b;
    b.def = &banda;
    b.kind = kind;
    b.ambito = ambito;
    b.elementos.reserve(banda.elementos.size());
    for (const ElementoBanda& e : banda.elementos) {
        b.elementos.push_back(compilar(e, pieGrupo));
        const Compilado& c = b.elementos.back();
        if (c.tipo == Compilado::Tipo::Sistema && c.sistema == DatoSistema::Tipo::NumeroPagina)
            b.conNumeroPagina = true;
    }
    b.salidas.resize(b.elementos.size());
    b.lineas.resize(b.elementos.size());
    return b;
}

Maquetacion::Maquetacion(const Informe& informe, db::DataSet& datos)
    : d_(std::make_unique<Estado>(informe, datos)) {
    Estado& d = *d_;
    if (!datos.active()) datos.open();
    d.momento = informe.momento.isValid() ? informe.momento : QDateTime::currentDateTime();
    const size_t niveles = informe.grupos.size();
    d.cabeceraPagina = d.compilar(informe.cabeceraPagina, TipoFila::CabeceraPagina, 0, false);
    for (size_t i = 0; i < niveles; ++i) {
        const Grupo& g = informe.grupos[i];
        d.camposGrupo.push_back(&d.campo(g.campo));
        d.cabecerasGrupo.push_back(d.compilar(g.cabecera, TipoFila::CabeceraGrupo, int(i) + 1, false));
        d.piesGrupo.push_back(d.compilar(g.pie, TipoFila::PieGrupo, int(i) + 1, true));
    }
    if (!informe.sumarUnaVezPor.isEmpty()) d.claveSuma = &d.campo(informe.sumarUnaVezPor);
    d.valoresGrupo.resize(niveles);
    d.textosCabecera.resize(niveles);
    d.detalle = d.compilar(informe.detalle, TipoFila::Detalle, int(niveles), false);
    d.resumen = d.compilar(informe.resumen, TipoFila::Resumen, 0, false);
    d.ambitos.resize(niveles + 1);
    for (Ambito& a : d.ambitos)
        a.sumas.assign(d.camposSuma.size(), 0.0);

    d.doc.title = informe.titulo;
    d.doc.pageSize = informe.tamanoPagina;
    d.doc.margins = informe.margenes;
    d.izquierda = informe.margenes.left();
    d.ancho = informe.tamanoPagina.width() - informe.margenes.left() - informe.margenes.right();
    d.fondo = informe.tamanoPagina.height() - informe.margenes.bottom();
}

// A layout dropped halfway still has to give the dataset its controls back; after terminar() the
// flag is already false.
Maquetacion::~Maquetacion() {
    if (d_->controlesDesactivados) d_->datos.enableControls();
}

bool Maquetacion::siguientePagina() {
    // The count is compared instead of looking for one event, since a step may finish no page or
    // several: a summary that overflows completes both the page it left and its own.
    const int antes = d_->terminadas;
    while (d_->fase != Estado::Fase::Fin && d_->terminadas == antes)
        d_->paso();
    return d_->terminadas > antes;
}

bool Maquetacion::terminada() const {
    return d_->fase == Estado::Fase::Fin;
}

int Maquetacion::paginasTerminadas() const {
    return d_->terminadas;
}

const Documento& Maquetacion::documento() const {
    return d_->doc;
}

Documento Maquetacion::tomarDocumento() {
    return std::move(d_->doc);
}

bool Maquetacion::conTotalPaginas() const {
    return d_->conTotalPaginas;
}

void Maquetacion::fijarTotalPaginas(int total) {
    d_->totalConocido = total;
}

void Maquetacion::entregarPaginas(const Receptor& recibir) {
    Estado& e = *d_;
    for (; e.entregadas < e.terminadas; ++e.entregadas) {
        std::vector<FilaDocumento> filas;
        for (; e.filasEntregadas < e.doc.rows.size() && e.doc.rows[e.filasEntregadas].page <= e.entregadas;
             ++e.filasEntregadas)
            filas.push_back(e.doc.rows[e.filasEntregadas]);
        auto& items = e.doc.pages[size_t(e.entregadas)].items;
        recibir(e.doc.pages[size_t(e.entregadas)], std::move(filas));
        std::vector<ElementoPagina>().swap(items);
    }
}

const std::vector<Maquetacion::TextoTardio>& Maquetacion::textosTardios() const {
    return d_->tardios;
}

// Does one unit of work: the start, one record, or the ending. The ending is a step of its own,
// reached when the dataset has no more records.
void Maquetacion::Estado::paso() {
    switch (fase) {
    case Fase::Inicio:
        empezar();
        break;
    case Fase::Registros:
        if (datos.eof()) {
            terminar();
        } else {
            procesarRegistro();
            // Moves on only after the record is printed and recordarPies() has kept its values;
            // the footers could not read them later.
            datos.next();
        }
        break;
    case Fase::Fin:
        break;
    }
}

void Maquetacion::Estado::empezar() {
    // Controls bound to the dataset would repaint on every record otherwise.
    datos.disableControls();
    controlesDesactivados = true;
    datos.first();
    // The page header may print data of the first record (a company logo), so it comes after first().
    nuevaPagina();
    fase = Fase::Registros;
}

void Maquetacion::Estado::procesarRegistro() {
    size_t cambio = camposGrupo.size();
    for (size_t i = 0; i < camposGrupo.size(); ++i) {
        if (!gruposAbiertos || camposGrupo[i]->value() != valoresGrupo[i]) {
            cambio = i;
            break;
        }
    }
    if (gruposAbiertos) cerrarGrupos(cambio);
    abrirGrupos(cambio);
    gruposAbiertos = true;

    const QString clave = claveSuma ? claveSuma->asString() : QString();
    claveRepetida = claveSuma && detalleImpreso && clave == ultimaClave;
    ultimaClave = clave;
    detalleImpreso = true;
    for (Ambito& a : ambitos) {
        if (claveSuma) {
            if (a.contados.contains(clave)) continue;
            a.contados.insert(clave);
        }
        for (size_t s = 0; s < camposSuma.size(); ++s)
            a.sumas[s] += camposSuma[s]->asFloat(); // NULL adds nothing
    }
    for (Ambito& a : ambitos)
        ++a.registros;

    imprimir(detalle);
    recordarPies();
}

// Runs after every record because the last one of a group is recognised only when the next record,
// already current by then, shows another value.
void Maquetacion::Estado::recordarPies() {
    for (BandaCompilada& pie : piesGrupo)
        for (Compilado& c : pie.elementos) {
            if (!c.diferido) continue;
            // Only data texts and field pictures are ever deferred, so the other branch is a
            // picture and its field is not null.
            if (c.tipo == Compilado::Tipo::Dato) {
                c.ultimoTexto = textoDato(c);
            } else {
                const QByteArray bytes = c.campo->asBytes();
                if (bytes != c.bytes) {
                    c.bytes = bytes;
                    c.imagen = bytes.isEmpty() ? QImage() : QImage::fromData(bytes);
                }
            }
        }
}

void Maquetacion::Estado::cerrarGrupos(size_t hasta) {
    for (size_t i = piesGrupo.size(); i-- > hasta;) {
        imprimir(piesGrupo[i]);
        nivelesAbiertos = std::min(nivelesAbiertos, i);
    }
}

void Maquetacion::Estado::repetirCabeceras() {
    if (repitiendo) return;
    repitiendo = true;
    for (size_t i = 0; i < nivelesAbiertos; ++i) {
        if (!informe.grupos[i].repetirCabecera) continue;
        cabecerasGrupo[i].salidas = textosCabecera[i];
        imprimir(cabecerasGrupo[i], false);
    }
    repitiendo = false;
}

void Maquetacion::Estado::abrirGrupos(size_t desde) {
    if (desde >= cabecerasGrupo.size()) return;
    // A group's heading is not left alone at the foot of a page: it moves on with its first record.
    double juntos = informe.detalle.presente() ? informe.detalle.alto : 0;
    for (size_t i = desde; i < cabecerasGrupo.size(); ++i)
        if (cabecerasGrupo[i].def->presente()) juntos += cabecerasGrupo[i].def->alto;
    nivelesAbiertos = std::min(nivelesAbiertos, desde);
    if (paginaConContenido && y + juntos > fondo) {
        nuevaPagina();
        repetirCabeceras();
    }
    for (size_t i = desde; i < cabecerasGrupo.size(); ++i) {
        valoresGrupo[i] = camposGrupo[i]->value();
        Ambito& a = ambitos[i + 1];
        std::fill(a.sumas.begin(), a.sumas.end(), 0.0);
        a.registros = 0;
        a.contados.clear();
        imprimir(cabecerasGrupo[i]);
        if (informe.grupos[i].repetirCabecera) textosCabecera[i] = cabecerasGrupo[i].salidas;
        nivelesAbiertos = i + 1;
    }
}

void Maquetacion::Estado::terminar() {
    if (gruposAbiertos) cerrarGrupos(0);
    imprimir(resumen);
    for (const Pendiente& p : totalesPendientes) {
        QString texto = numeroPagina(*p.elemento, int(doc.pages.size()));
        auto& items = doc.pages[p.pagina].items;
        if (p.item < items.size())
            std::get<TextoPagina>(items[p.item]).text = std::move(texto);
        else
            tardios.push_back({int(p.pagina), int(p.item), std::move(texto)});
    }
    ++terminadas;
    fase = Fase::Fin;
    controlesDesactivados = false;
    datos.enableControls();
}

void Maquetacion::Estado::nuevaPagina() {
    // Pages of one report hold about as many items each; growing from nothing would copy every item a few
    // times over.
    const size_t previos = doc.pages.empty() ? 0 : doc.pages.back().items.size();
    if (!doc.pages.empty()) ++terminadas;
    doc.pages.emplace_back();
    doc.pages.back().items.reserve(previos);
    // The position goes back to the top margin before the header prints, and the header itself
    // moves it down. The header cannot call back into this method, because imprimir() does not
    // break pages for that kind of band.
    y = informe.margenes.top();
    paginaConContenido = false;
    imprimir(cabeceraPagina);
}

QString Maquetacion::Estado::textoDato(Compilado& c) const {
    const db::Field& f = *c.campo;
    // Past this point one of the two masks exists, so when it is not the numeric one, mascaraFecha
    // can be dereferenced.
    if (c.textoDelCampo) return f.displayText();
    const QVariant v = f.value();
    // A null value prints as empty text instead of a formatted zero.
    if (!v.isValid()) return {};
    if (c.mascaraNumero)
        return c.mascaraNumero->format(v.typeId() == QMetaType::QString ? f.asFloat() : v.toDouble(), locale);
    // A bare date or time made into a local date-time would consult the time-zone rules on every record;
    // the mask reads only the calendar and clock fields, which UTC keeps as they are.
    if (v.typeId() == QMetaType::QDate)
        return c.mascaraFecha->format(QDateTime(v.toDate(), QTime(0, 0), Qt::UTC));
    // The mask formats a whole date-time, so a bare time is given a fixed date.
    if (v.typeId() == QMetaType::QTime)
        return c.mascaraFecha->format(QDateTime(QDate(1899, 12, 30), v.toTime(), Qt::UTC));
    return c.mascaraFecha->format(f.asDateTime());
}

// Decodes again only when the bytes differ from the last ones. A deferred picture is used as
// recordarPies() left it, since the dataset may already be on another group. Null means there is
// nothing to print.
const QImage* Maquetacion::Estado::imagenDe(Compilado& c) {
    if (c.campo && !c.diferido) {
        const QByteArray bytes = c.campo->asBytes();
        if (bytes != c.bytes) {
            c.bytes = bytes;
            c.imagen = bytes.isEmpty() ? QImage() : QImage::fromData(bytes);
        }
    }
    return c.imagen.isNull() ? nullptr : &c.imagen;
}

QString Maquetacion::Estado::numeroPagina(const Compilado& c, int numero) const {
    return c.mascaraNumero ? c.mascaraNumero->format(numero, locale) : QString::number(numero);
}

void Maquetacion::Estado::calcular(BandaCompilada& banda, Compilado& c, SalidaElemento& s) {
    s.visible = true;
    s.cambiado = false;
    s.esTexto = true;
    s.kind = c.texto.kind;
    switch (c.tipo) {
    case Compilado::Tipo::Etiqueta:
        s.texto = c.texto.text;
        break;
    case Compilado::Tipo::Dato:
        if (claveRepetida && banda.kind == TipoFila::Detalle && std::get<TextoDato>(*c.def).unaVezPorClave)
            s.texto.clear();
        else
            s.texto = c.diferido ? c.ultimoTexto : textoDato(c);
        break;
    case Compilado::Tipo::Sistema:
        if (c.sistema == DatoSistema::Tipo::NumeroPagina)
            s.texto = numeroPagina(c, int(doc.pages.size()));
        else if (c.sistema == DatoSistema::Tipo::TotalPaginas)
            s.texto =
                totalConocido >= 0 ? numeroPagina(c, totalConocido) : QString(); // else known at the end
        else
            s.texto = c.texto.text;
        break;
    case Compilado::Tipo::Suma:
        s.texto = c.mascaraNumero->format(ambitos[size_t(banda.ambito)].sumas[size_t(c.suma)], locale);
        break;
    case Compilado::Tipo::Expresion: {
        const Ambito& a = ambitos[size_t(banda.ambito)];
        const std::optional<double> v =
            std::get<Expresion>(*c.def).valor(Sumas(nombresSuma, a.sumas, a.registros));
        s.texto = v && std::isfinite(*v) ? c.mascaraNumero->format(*v, locale) : QString();
        break;
    }
    case Compilado::Tipo::Imagen:
    case Compilado::Tipo::Linea:
    case Compilado::Tipo::Rectangulo:
        s.esTexto = false;
        s.texto.clear();
        break;
    }
}

void Maquetacion::Estado::imprimir(BandaCompilada& banda, bool calcularTextos) {
    const Banda& def = *banda.def;
    if (!def.presente()) return;
    if (calcularTextos)
        for (size_t i = 0; i < banda.elementos.size(); ++i)
            calcular(banda, banda.elementos[i], banda.salidas[i]);
    if (def.antesDeImprimir) {
        BandaImpresa impresa(def.elementos, banda.salidas, int(doc.pages.size()), repitiendo);
        def.antesDeImprimir(impresa);
        if (!impresa.imprimir()) return;
    }
    const double alto = partirTextos(banda);
    // A band never splits; one taller than a whole page prints from the top and runs off its foot.
    if (banda.kind != TipoFila::CabeceraPagina && paginaConContenido && y + alto > fondo) {
        nuevaPagina();
        // The groups this band belongs to go on here: their headers say so before it. The band's own
        // texts were made already and stay as they are.
        if (!repitiendo) repetirCabeceras();
        if (banda.conNumeroPagina)
            for (size_t i = 0; i < banda.elementos.size(); ++i) {
                const Compilado& c = banda.elementos[i];
                if (c.tipo == Compilado::Tipo::Sistema && c.sistema == DatoSistema::Tipo::NumeroPagina &&
                    !banda.salidas[i].cambiado)
                    banda.salidas[i].texto = numeroPagina(c, int(doc.pages.size()));
            }
    }
    if (banda.kind != TipoFila::CabeceraPagina) paginaConContenido = true;

    const int fila = int(doc.rows.size());
    doc.rows.push_back(FilaDocumento{banda.kind, int(doc.pages.size()) - 1, repitiendo});
    std::vector<ElementoPagina>& items = doc.pages.back().items;
    const QPointF origen(izquierda, y);
    for (size_t i = 0; i < banda.elementos.size(); ++i) {
        SalidaElemento& s = banda.salidas[i];
        if (!s.visible) continue;
        Compilado& c = banda.elementos[i];
        switch (c.tipo) {
        case Compilado::Tipo::Linea: {
            const Linea& l = std::get<Linea>(*c.def);
            items.emplace_back(LineaPagina{l.linea.translated(origen), l.grosor, l.color, fila});
            break;
        }
        case Compilado::Tipo::Rectangulo: {
            const Rectangulo& r = std::get<Rectangulo>(*c.def);
            items.emplace_back(RectanguloPagina{r.rect.translated(origen), r.relleno, fila});
            break;
        }
        case Compilado::Tipo::Imagen:
            if (const QImage* img = imagenDe(c))
                items.emplace_back(
                    ImagenPagina{std::get<Imagen>(*c.def).rect.translated(origen), *img, fila});
            break;
        default: {
            if (c.tipo == Compilado::Tipo::Sistema && c.sistema == DatoSistema::Tipo::TotalPaginas &&
                !s.cambiado && totalConocido < 0)
                totalesPendientes.push_back(Pendiente{doc.pages.size() - 1, items.size(), &c});
            TextoPagina t = c.texto;
            t.rect.translate(origen);
            t.kind = s.kind;
            t.row = fila;
            if (const QStringList& lineas = banda.lineas[i]; !lineas.isEmpty()) {
                // A text too long for its box goes on under itself; the first line holds it whole for the
                // exports of data.
                const double paso = pasoLinea(t.font);
                for (qsizetype k = 0; k < lineas.size(); ++k) {
                    TextoPagina linea = t;
                    linea.rect.translate(0, double(k) * paso);
                    linea.text = lineas[k];
                    if (k == 0)
                        linea.textoCompleto = s.texto;
                    else
                        linea.lineaSeguida = true;
                    items.emplace_back(std::move(linea));
                }
                break;
            }
            // A group header's texts may be printed again on the pages its group goes on to.
            if (banda.kind == TipoFila::CabeceraGrupo)
                t.text = s.texto;
            else
                t.text = std::move(s.texto);
            // A figure or a date is never broken: one wider than its box prints smaller rather than over
            // the next column.
            if (t.kind != TextoPagina::Kind::Text) t.font = fuenteQueCabe(t.text, t.font, t.rect.width());
            items.emplace_back(std::move(t));
            break;
        }
        }
    }
    if (def.reglaInferior) {
        constexpr double kGrosor = 0.2;
        const double pie = y + alto - kGrosor / 2;
        items.emplace_back(
            LineaPagina{QLineF(izquierda, pie, izquierda + ancho, pie), kGrosor, Qt::black, fila});
    }
    y += alto;
}

double Maquetacion::Estado::partirTextos(BandaCompilada& banda) {
    const Banda& def = *banda.def;
    double alto = def.alto;
    for (size_t i = 0; i < banda.elementos.size(); ++i) {
        QStringList& lineas = banda.lineas[i];
        lineas.clear();
        // The page header is the report's own frame; figures and dates are never broken.
        if (banda.kind == TipoFila::CabeceraPagina) continue;
        const SalidaElemento& s = banda.salidas[i];
        Compilado& c = banda.elementos[i];
        if (!s.visible || !s.esTexto || s.kind != TextoPagina::Kind::Text || s.texto.isEmpty()) continue;
        if (c.caracteresSeguros < 0) {
            double ancho = 0;
            for (const char* letra : {"W", "M", "@", "%", "—"})
                ancho = std::max(ancho, anchoTexto(QString::fromUtf8(letra), c.texto.font));
            c.caracteresSeguros = ancho > 0 ? int(c.texto.rect.width() / ancho) : 0;
        }
        if (s.texto.size() <= c.caracteresSeguros && !s.texto.contains(u'\n')) continue;
        QStringList partido = partirTexto(s.texto, c.texto.font, c.texto.rect.width());
        if (partido.size() <= 1) continue;
        lineas = std::move(partido);
        alto = std::max(alto, c.texto.rect.bottom() + double(lineas.size() - 1) * pasoLinea(c.texto.font));
    }
    return alto;
}

} // namespace report

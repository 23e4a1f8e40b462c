/*
 * Holds the help text on how the new average costs are worked out and shows it in a quick help
 * window. MostrarAyudaCostes creates the window, has EscribirAyudaCostes fill it from the kAyuda
 * table, and then either hands it to the function set in the services or runs it as a modal
 * dialog. Filling is kept apart from showing, so the same text can be written into a window that
 * someone else owns.
 */
#include "AyudaCostes.h"

#include "comun/AyudaRapida.h"
#include "ui/Colors.h"

#include <QStringList>
#include <memory>

namespace {

// The headings of the help, in the suite's navy.
constexpr unsigned kAzulMarino = 0x800000;

// One paragraph per entry; the first of a heading is emphasised.
struct Parrafo {
    // Holds for the whole entry: each of its lines is written in navy with the emphasis flag, not
    // just the first.
    bool titulo;
    // One string per line of the window. The lines are broken and indented by hand, so rewording
    // one may mean moving words to the next.
    QStringList lineas;
};

// Shown in this order. The formulas are plain text, tied to no calculation, so a change in how
// costs are worked out has to be carried over here by hand.
const Parrafo kAyuda[] = {
    {true, {QStringLiteral("INTRODUCCIÓN")}},
    {false,
     {QStringLiteral("     Este proceso calcula el nuevo Precio Medio de Coste de los artículos implicados,"),
      QStringLiteral("     para realizar este cálculo se tendrán en cuenta los últimos Lotes Cerrados o"),
      QStringLiteral("     Fabricados, pudiendo elegir la cantidad de los últimos Lotes a tener en cuenta"),
      QStringLiteral("     para el cálculo.")}},
    {false,
     {QStringLiteral("     En el caso de existir Envases Asociados se podrá indicar, o no, si se quiere"),
      QStringLiteral("     incluir el Coste de dichos envases al Nuevo Precio Medio de Coste Final."),
      QStringLiteral("     Se podrán incluir los Costes independientes al Producto Fabricado o a los"),
      QStringLiteral("     Productos de Venta.")}},
    {false,
     {QStringLiteral(
          "     Una vez realizado el cálculo y Confirmados los cambios, se actualizarán los Precios"),
      QStringLiteral("     Medios de Coste del Producto Fabricado (a partir de ahora Materia Prima) y de"),
      QStringLiteral("     los productos de Venta que tengan indicada dicha Materia Prima.")}},
    {true, {QStringLiteral("Sobre el Cálculo del Nuevo P.M.C. de la Materia Prima.")}},
    {false, {QStringLiteral("     Nuevo P.M.C. =  S  Coste Lote / nº de líneas cargadas.")}},
    {false,
     {QStringLiteral("     Si se incluye el Coste del Envase:"),
      QStringLiteral("     Nuevo P.M.C. =  (S  Coste Lote / nº de líneas cargadas) + Coste del Envase."),
      QStringLiteral(
          "     * El precio de Coste del Envase será el Precio de Ultima Compra indicado en el Envase"),
      QStringLiteral("       asociado a la Materia Prima.")}},
    {true, {QStringLiteral("Sobre el Cálculo del Nuevo P.M.C. del Producto de Venta.")}},
    {false,
     {QStringLiteral("     Nuevo P.M.C. =  S  Coste Lote / nº de líneas cargadas."),
      QStringLiteral("     Si la Materia Prima trabaja con doble Stock y el Producto de Venta no, se tendrá"),
      QStringLiteral("     en cuenta la cantidad indicada en el campo Peso Unidad existente en la ficha del"),
      QStringLiteral("     Producto de Venta (siempre que no sea Cero), quedando de la siguiente manera:"),
      QStringLiteral("     Nuevo P.M.C. =  (S  Coste Lote / nº de líneas cargadas) * Peso."),
      QStringLiteral(
          "     En cualquier otro caso se aplicará solamente la fórmula sin tener en cuenta el Peso.")}},
    {false,
     {QStringLiteral("     Si se incluye el Coste del Envase:"),
      QStringLiteral("     Nuevo P.M.C. =  Nuevo P.M.C. + Coste del Envase."),
      QStringLiteral(
          "     * El precio de Coste del Envase será el Precio de Ultima Compra indicado en el Envase"),
      QStringLiteral(
          "       Asociado a cada uno de los Productos de Venta que tengan indicada la Materia Prima"),
      QStringLiteral("       en cuestión.")}},
};

} // namespace

// Appends to the window and clears nothing, so calling it twice on the same window repeats the
// text.
void EscribirAyudaCostes(TFormAyudaRapida& ayuda) {
    bool primero = true;
    for (const Parrafo& p : kAyuda) {
        // The blank line goes before each entry but the first, so the text neither starts nor ends
        // with one. The first heading adds one line; the paragraph after it adds five, a blank and
        // its four lines.
        if (!primero) ayuda.AgregarLinea(QString());
        primero = false;
        for (const QString& l : p.lineas) {
            if (p.titulo)
                ayuda.AgregarLinea(l, ui::colorFromBGR(kAzulMarino), true);
            else
                ayuda.AgregarLinea(l);
        }
    }
}

void MostrarAyudaCostes(QWidget* parent, const ServiciosModulo& servicios) {
    // The window has no owner: it is freed here, whoever opened it.
    auto ayuda = std::make_unique<TFormAyudaRapida>(parent);
    // The text goes in before the window is shown, so both ways of showing it below get it
    // complete.
    EscribirAyudaCostes(*ayuda);
    // When the services supply this function it replaces exec altogether. It gets a reference to a
    // window destroyed on return from here, so it must be done with it by then and must not keep
    // it. Without it, exec blocks until the user closes the help.
    if (servicios.mostrarVentanaAyudaCostes)
        servicios.mostrarVentanaAyudaCostes(*ayuda);
    else
        ayuda->exec();
}

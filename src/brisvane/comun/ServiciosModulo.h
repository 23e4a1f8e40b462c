#pragma once

#include <QDate>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QWidget;
class TFormActualizarCostos;
class TFormAyudaRapida;
struct ComponentesCierreLotes;
struct ConexionModulo;
struct DatosParteMerma;
struct SeleccionMermas;
enum class TemaAyuda : int;
namespace db {
class DataSet;
}
namespace report {
struct Documento;
struct Informe;
} // namespace report

// Every step of the module that a test replaces to watch what would be shown or opened instead of a real
// window, a browser or the clock, in one value. An empty member is the real step, run by the unit that owns
// it. Every connection of the module carries the program's value; a test replaces it whole with
// SustitucionServicios, which puts the one before back when it goes.
struct ServiciosModulo {
    // Start-up messages: a message box when there is a screen, and always standard error. The error's
    // Spanish text and, apart, the engine's or library's own.
    std::function<void(const QString& texto)> mostrarMensaje;
    std::function<void(const QString& texto, const QString& detalles)> mostrarError;

    // Help: a topic shown (the whole road below), the folder of the pages ("ayuda" beside the program) and
    // opening one page in the desktop's viewer (false when it cannot).
    std::function<void(TemaAyuda tema)> mostrarAyuda;
    std::function<QString()> carpetaAyuda;
    std::function<bool(const QString& fichero)> abrirPaginaAyuda;
    // The cost updates' quick-help window once filled (shown modally).
    std::function<void(TFormAyudaRapida&)> mostrarVentanaAyudaCostes;

    // What the closing browser opens: the listing selection of a menu tag, a lot's record, the recall
    // selection, the waste chart.
    std::function<void(int tag, const ConexionModulo&)> abrirListado;
    std::function<void(const ConexionModulo&, int idLote)> abrirExpediente;
    std::function<void(const ConexionModulo&, std::optional<int> idLote)> abrirRetirada;
    std::function<void(const ConexionModulo&, const SeleccionMermas&, const QString& articulo)> abrirGrafico;

    // The cost update's series selection for the write-off document, and its sale-product cost update.
    std::function<bool(DatosParteMerma&, ComponentesCierreLotes&)> seleccionarSerie;
    std::function<void(TFormActualizarCostos&)> actualizarProductosVenta;

    // The listing selection's preview and recall document; a chart's printed page.
    std::function<void(const report::Informe&, db::DataSet&)> mostrarVistaPrevia;
    std::function<void(const ConexionModulo&, const std::vector<int>& idLotes)> mostrarRetirada;
    std::function<void(report::Documento, QWidget* parent)> mostrarDocumento;

    // The day the lot assignment weighs expiry dates against.
    std::function<QDate()> hoy;

    // The program's value, the one every connection of the module carries unless told otherwise.
    static const ServiciosModulo& DelPrograma();
};

// Replaces the program's services whole for as long as it lives, then puts back the ones before. Made
// without a value, it starts from the ones in force, which the test then changes through it.
class SustitucionServicios {
public:
    SustitucionServicios();
    explicit SustitucionServicios(ServiciosModulo nuevos);
    ~SustitucionServicios();
    SustitucionServicios(const SustitucionServicios&) = delete;
    SustitucionServicios& operator=(const SustitucionServicios&) = delete;

    ServiciosModulo* operator->();

private:
    ServiciosModulo anteriores_;
};

#pragma once

#include "GraficoControl.h"
#include "comun/ConexionModulo.h"
#include "ui/DialogBase.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

class QLabel;
class TkxButton;

// The closed lots the browser's waste chart shows, after its "Ver": those manufactured in the year of its
// year edit ("Cerrados", as the list shows them), every one ("Todos"), or the last ones closed
// ("Pendientes", whose list has none).
struct SeleccionMermas {
    int idArticulo = 0;
    int ver = 0;
    int ejercicio = 0;
};
constexpr int kUltimosCerrados = 30;

// A closed lot with its waste, as the database holds it.
struct LoteMerma {
    int idLote = 0;
    QString numero;
    QDateTime fabricacion, cierre;
    double kilosFabricados = 0, kilosFinalesMerma = 0, kilosMermaEnvasado = 0;
    std::optional<double> porcentajeFinal, porcentajeEnvasado; // as stored (none when NULL)
};

// The lots of the selection in closing order, the first closed first, in one statement.
std::vector<LoteMerma> LeerLotesMerma(const ConexionModulo& modulo, const SeleccionMermas& s);
// Which lots those are, in words.
QString PeriodoMermas(const SeleccionMermas& s);
// The chart of their final waste (the stored percentage; from the kilos when none was stored), with the
// packaging waste as its second series. A lot with no kilos manufactured has no share to chart: it is left
// out and the page says how many were.
DatosGrafico DatosMermas(const std::vector<LoteMerma>& lotes, const QString& articulo, const QString& periodo,
                         int decimales);

// The window of the browser's waste chart. Esc and " &Cerrar" close it.
class TFormGraficoMermas : public ui::DialogBase {
    Q_OBJECT
public:
    explicit TFormGraficoMermas(QWidget* parent = nullptr);
    void setDatos(DatosGrafico datos);
    // The printed page's company and preview are the connection's.
    void Imprimible(const ConexionModulo& modulo);

protected:
    void firstShow() override;

private:
    QLabel* LabelTitulo;
    TGraficoControl* Grafico;
    TkxButton* kxButtonCerrar;
};

// Reads the selection and shows its chart, captioned with the article (read by its id when empty); returns
// when the window closes.
void MostrarGraficoMermas(const ConexionModulo& modulo, const SeleccionMermas& s, const QString& articulo,
                          QWidget* parent);

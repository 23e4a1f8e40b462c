#include "LotesArticuloVenta.h"

#include "app/Ayuda.h"

void CrearComponentesLotesVenta(ComponentesLotesVenta& p, const ConexionModulo& modulo) {
    p.Modulo = modulo;
    p.qEmpresas = modulo.Crear<TkxIBQuery>(QStringLiteral("qEmpresas"));
    p.qEmpresas->setSQL(
        {QStringLiteral("SELECT * FROM EMPRESAS"), QStringLiteral("WHERE (IDEMPRESAS = :IDEMPRESA)")});
}

std::function<void(int)> TFormLotesArticuloVenta::mostrarAyuda = [](int tema) { MostrarAyuda(tema); };

// Placeholder until the dialog lands.
void EjecutarLotesArticuloVenta(ComponentesLotesVenta&, bool) {}
TFormLotesArticuloVenta::TFormLotesArticuloVenta(ComponentesLotesVenta& componentes, QWidget* parent)
    : ui::DialogBase(parent), componentes_(componentes) {}
TFormLotesArticuloVenta::~TFormLotesArticuloVenta() = default;
void TFormLotesArticuloVenta::FormShow() {}
void TFormLotesArticuloVenta::done(int r) {
    ui::DialogBase::done(r);
}
void TFormLotesArticuloVenta::CargarValores(int, const QDateTime&, const QString&, int, int) {}

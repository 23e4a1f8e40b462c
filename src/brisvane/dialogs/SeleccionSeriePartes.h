#pragma once

#include "ComponentesCierreLotes.h"
#include "ui/DialogBase.h"

#include <QTime>

class QGridLayout;
class QPlainTextEdit;
class QLabel;
class TkxButton;
class TkxDBDateTimePicker;
class TkxDBEdit;
class TkxDBEditLookup;

// Shows the series selection for the write-off document on datos (read at start, written back by Aceptar and
// Cancelar); true when the user accepted with a series.
bool SeleccionarSerieParte(DatosParteMerma& datos, ComponentesCierreLotes& componentes);

// The series, date, reference and notes of the warehouse document that writes a closed lot's waste off.
class TFormSeleccionSeriePartes : public ui::DialogBase {
    Q_OBJECT
public:
    TFormSeleccionSeriePartes(DatosParteMerma& datos, ComponentesCierreLotes& componentes,
                              QWidget* parent = nullptr);

    // Cancelar, Esc and the close box alike.
    void reject() override;

private:
    // The parts of the window, made in this order by the constructor.
    void crearCabecera();
    QGridLayout* crearCampos(const ConexionModulo& modulo);
    void crearPie(QGridLayout* campos);
    void cargar();

    QLabel* PanelTitulo;
    QPlainTextEdit* MemoAyudaRapida;
    TkxDBEditLookup* kxDBEditLookupSerie;
    TkxDBDateTimePicker* kxDBDateTimePickerFecha;
    TkxDBEdit* kxDBEditReferencia;
    QPlainTextEdit* DBMemoNotasParte;
    TkxButton* BitBtnAceptar;
    TkxButton* BitBtnCancelar;

    void kxDBEditLookupSerieConfirmarCambios();
    void BitBtnAceptarClick();
    void BitBtnCancelarClick();

    DatosParteMerma& datos_;
    // The time of day the document takes, whatever date the user picks.
    QTime hora_;
};

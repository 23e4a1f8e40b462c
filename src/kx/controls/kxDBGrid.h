#pragma once

#include "ui/Grid.h"

#include <QStringList>
#include <set>

// The maker's data grid: Enter and Tab walk the columns for data entry, "." and "," type the decimal
// separator in float columns, the user's column layout can be kept in "Rejillas.ini" next to the program,
// and the columns can be switched between views of the designed list.
class TkxDBGrid : public ui::DataGrid {
    Q_OBJECT
public:
    explicit TkxDBGrid(QWidget* parent = nullptr);

    // Keep the column layout in the layout file (loaded on focus enter, saved on focus exit).
    bool GuardarColumnas = true;
    // Before loading, a stored layout whose number of columns differs from the grid's is overwritten.
    bool FiltrarRejillas = true;
    // Enter and Tab move from column to column.
    bool EnterToTab = true;
    // At the last (first) column Enter/Tab go on to the next (previous) row, and the row keys move rows.
    bool MoveByRow = true;

    // New title for the column of that field (exact, case-sensitive name); nothing when no column matches.
    void CambiarDisplayLabel(const QString& Columna, const QString& NuevoDisplayLabel);
    // Shows only the designed columns at the given 0-based positions (255 at most), in designed order.
    void CambioVisor(int Visor, const std::set<int>& Columnas);
    void CargarListaInicial();
    void GuardarListaColumnas();
    void CargarListaColumnas();
    void Comprobar_rejillas();

    int Visor() const { return FVisor; }
    const QStringList& ListaInicialColumnas() const { return FListaInicialColumnas; }

    // The layout file; empty means "Rejillas.ini" in the program's folder, or in the user's settings folder
    // when the program's cannot be written (sysx::ownFilePath).
    static void setLayoutFile(const QString& path);
    static QString layoutFile();

protected:
    void keyDown(QKeyEvent& event) override;
    void keyPress(QString& text) override;
    void columnEnter() override;
    void columnExit() override;
    void enterStep() override;
    void exitStep() override;

private:
    void useLayoutFile();

    int FVisor = 0;
    QStringList FListaInicialColumnas;
    bool PrimeraVez = true;
};

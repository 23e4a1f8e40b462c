#pragma once

namespace db {
class DataSet;
}
namespace report {
class Informe;
}
class QWidget;

// Lays the report out over its open dataset and shows it in the preview with this module's additions (the
// permissions and export file of "ListaDireccionesEMail.ini", the save dialog with its export types, "Enviar
// email" and the unattended export). Returns when the preview has closed.
void MostrarVistaPrevia(const report::Informe& informe, db::DataSet& datos, QWidget* parent = nullptr);

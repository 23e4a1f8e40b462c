// The floor for the start-up benchmark: the least a Qt Widgets program does to show one lot from a Firebird
// database (attach through the client, read the row, show a small dialog). Arguments: database, user,
// password, lot. Started by bench_startup with the same paint hook as the module.
#include "fb/Attachment.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "ui/FirstPaintProbe.h"

#include <QApplication>
#include <QDialog>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ui::installFirstPaintProbe(app);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 5) return 2;

    fb::ConnectParams conexion;
    conexion.user = args[2];
    conexion.password = args[3];
    fb::Attachment att = fb::Attachment::attach(args[1], conexion);
    fb::Transaction tr(att);
    tr.start();
    fb::Statement lote(tr,
                       QStringLiteral("SELECT NUMEROLOTE, FECHAFABRICACION, FECHACADUCIDAD, KILOSFABRICADOS, "
                                      "PERCHASFABRICADAS, PORCENTAJEMERMAENVASADO FROM LOTES "
                                      "WHERE IDLOTES = ?"));
    lote.execute(tr, {args[4].toInt()});
    if (!lote.fetch()) return 3;

    QDialog dialogo;
    dialogo.setWindowTitle(QStringLiteral("Lote"));
    auto* campos = new QFormLayout(&dialogo);
    for (int i = 0; i < int(lote.outputs().size()); ++i)
        campos->addRow(lote.outputs()[size_t(i)].name, new QLineEdit(lote.value(i).toString(), &dialogo));
    // Plain buttons: a button box's standard buttons would load the style's icon set, which the module's
    // dialog does not pay for either.
    auto* aceptar = new QPushButton(QStringLiteral("&Aceptar"), &dialogo);
    auto* cancelar = new QPushButton(QStringLiteral("&Cancelar"), &dialogo);
    QObject::connect(aceptar, &QPushButton::clicked, &dialogo, &QDialog::accept);
    QObject::connect(cancelar, &QPushButton::clicked, &dialogo, &QDialog::reject);
    campos->addRow(aceptar, cancelar);
    dialogo.exec();

    lote.close();
    tr.commit();
    att.detach();
    return 0;
}

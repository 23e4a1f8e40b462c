// The floor for the start-up benchmark: the least a Qt Widgets program does to show one lot from a Firebird
// database (attach through the client, read the row, show a small dialog). Arguments: database, user,
// password, lot. Started by bench_startup with the same paint hook as the module.
#include "fb/Attachment.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "ui/FirstPaintProbe.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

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
    auto* botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialogo);
    QObject::connect(botones, &QDialogButtonBox::accepted, &dialogo, &QDialog::accept);
    QObject::connect(botones, &QDialogButtonBox::rejected, &dialogo, &QDialog::reject);
    campos->addRow(botones);
    dialogo.exec();

    lote.close();
    tr.commit();
    att.detach();
    return 0;
}

#include "ModalDriver.h"

#include "ui/Notices.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

void esperarModal(std::function<bool(QWidget*)> espera, std::function<void(QWidget*)> accion, bool cerrar,
                  int intentos) {
    QTimer::singleShot(10, [espera, accion, cerrar, intentos] {
        QWidget* m = QApplication::activeModalWidget();
        if (!m || !m->isVisible() || (espera && !espera(m))) {
            if (intentos > 0) esperarModal(espera, accion, cerrar, intentos - 1);
            return;
        }
        accion(m);
        if (auto* d = qobject_cast<QDialog*>(m); cerrar && d && d->isVisible()) d->reject();
    });
}

void escribirFichero(QFileDialog* dialogo, const QString& fichero) {
    const QFileInfo info(fichero);
    dialogo->setDirectory(info.absolutePath());
    if (auto* nombre = dialogo->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        nombre->setText(info.fileName());
    else
        dialogo->selectFile(fichero);
}

struct ContestadorDeCajas::Reloj : QTimer {};

ContestadorDeCajas::ContestadorDeCajas() : reloj_(new Reloj) {
    reloj_->setInterval(20);
    QObject::connect(reloj_, &QTimer::timeout, [this] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            textos << box->text();
            box->buttons().constFirst()->click();
        }
    });
    reloj_->start();
}

ContestadorDeCajas::~ContestadorDeCajas() {
    delete reloj_;
}

QStringList contestandoCajas(const std::function<void()>& accion) {
    ContestadorDeCajas cajas;
    accion();
    return cajas.textos;
}

void reanudarTrasConexionPerdida() {
    ui::resetConnectionLoss();
    // The application's own loop clears the request to leave when it starts and when it ends.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

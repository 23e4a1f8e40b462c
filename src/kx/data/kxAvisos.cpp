#include "kxAvisos.h"

#include "fb/Error.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <cstdio>

namespace {

bool hayVentanas() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

void mensajePorDefecto(const QString& texto) {
    if (!hayVentanas()) {
        std::fprintf(stderr, "%s\n", texto.toLocal8Bit().constData());
        return;
    }
    QMessageBox::information(QApplication::activeWindow(), QApplication::applicationName(), texto);
}

bool preguntaPorDefecto(const QString& texto) {
    if (!hayVentanas()) {
        // Nobody can answer: the safe answer is No.
        std::fprintf(stderr, "%s [No]\n", texto.toLocal8Bit().constData());
        return false;
    }
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirmar"), texto,
                    QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Sí"));
    box.button(QMessageBox::No)->setText(QStringLiteral("No"));
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

KxAvisos porDefecto() {
    return KxAvisos{mensajePorDefecto, preguntaPorDefecto};
}

} // namespace

KxAvisos& kxAvisos() {
    static KxAvisos avisos = porDefecto();
    return avisos;
}

void kxRestaurarAvisos() {
    kxAvisos() = porDefecto();
}

QString kxTextoError(const std::exception& e) {
    if (const auto* fe = dynamic_cast<const fb::Error*>(&e)) return fe->message();
    return QString::fromUtf8(e.what());
}

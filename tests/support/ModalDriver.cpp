#include "ModalDriver.h"

#include "ui/Notices.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <vector>

namespace {

// What the test has said it expects: the claims still waiting for their window, the windows an action has
// been given, and how many box answerers are alive.
struct Reclamos {
    std::vector<std::shared_ptr<std::function<bool(QWidget*)>>> pendientes;
    std::vector<QPointer<QWidget>> atendidas;
    int contestadores = 0;

    bool esperada(QWidget* m) {
        std::erase_if(atendidas, [](const QPointer<QWidget>& w) { return w.isNull(); });
        if (std::ranges::any_of(atendidas, [m](const QPointer<QWidget>& w) { return w == m; })) return true;
        if (contestadores > 0 && qobject_cast<QMessageBox*>(m)) return true;
        return std::ranges::any_of(pendientes, [m](const auto& e) { return !*e || (*e)(m); });
    }
};

Reclamos& reclamos() {
    static Reclamos r;
    return r;
}

void quitarPendiente(const std::shared_ptr<std::function<bool(QWidget*)>>& e) {
    std::erase(reclamos().pendientes, e);
}

void esperarModalDesde(std::shared_ptr<std::function<bool(QWidget*)>> espera,
                       std::function<void(QWidget*)> accion, bool cerrar, int intentos) {
    QTimer::singleShot(10, [espera, accion, cerrar, intentos] {
        QWidget* m = QApplication::activeModalWidget();
        if (!m || !m->isVisible() || (*espera && !(*espera)(m))) {
            if (intentos > 0)
                esperarModalDesde(espera, accion, cerrar, intentos - 1);
            else
                quitarPendiente(espera);
            return;
        }
        quitarPendiente(espera);
        reclamos().atendidas.emplace_back(m);
        accion(m);
        if (auto* d = qobject_cast<QDialog*>(m); cerrar && d && d->isVisible()) d->reject();
    });
}

// Looks at the top modal window every few milliseconds; one that no claim, action or answerer expects and
// that is still up after a short grace is closed and fails the test that is running.
class Vigia : public QObject {
public:
    Vigia() {
        reloj_.setInterval(50);
        QObject::connect(&reloj_, &QTimer::timeout, this, [this] { mirar(); });
        reloj_.start();
    }

private:
    void mirar() {
        QWidget* m = QApplication::activeModalWidget();
        if (!m || !m->isVisible() || reclamos().esperada(m)) {
            vista_ = nullptr;
            return;
        }
        if (vista_ != m) {
            vista_ = m;
            desde_.start();
            return;
        }
        if (desde_.elapsed() < kGraciaMs) return;
        vista_ = nullptr;
        const QString que =
            QStringLiteral("a modal window no step of the test expects: %1 \"%2\" (%3)")
                .arg(QString::fromLatin1(m->metaObject()->className()), m->windowTitle(), m->objectName());
        if (auto* d = qobject_cast<QDialog*>(m))
            d->reject();
        else
            m->close();
        QTest::qFail(qPrintable(que), __FILE__, __LINE__);
    }

    // Long enough for a claim's tries and a test's own timers of zero to act first.
    static constexpr int kGraciaMs = 500;
    QTimer reloj_;
    QPointer<QWidget> vista_;
    QElapsedTimer desde_;
};

} // namespace

void esperarModal(std::function<bool(QWidget*)> espera, std::function<void(QWidget*)> accion, bool cerrar,
                  int intentos) {
    auto e = std::make_shared<std::function<bool(QWidget*)>>(std::move(espera));
    reclamos().pendientes.push_back(e);
    esperarModalDesde(std::move(e), std::move(accion), cerrar, intentos);
}

void vigilarModales() {
    static Vigia* vigia = new Vigia;
    Q_UNUSED(vigia);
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
    ++reclamos().contestadores;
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
    --reclamos().contestadores;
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

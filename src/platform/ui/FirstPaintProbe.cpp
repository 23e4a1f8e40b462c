#include "FirstPaintProbe.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFile>
#include <QPointer>
#include <QTimer>

namespace ui {

namespace {

class FirstPaintProbe : public QObject {
public:
    FirstPaintProbe(int fd, QObject* parent) : QObject(parent), fd_(fd) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || !watched->isWidgetType()) return false;
        QPointer<QDialog> dialog = qobject_cast<QDialog*>(static_cast<QWidget*>(watched)->window());
        if (!dialog) return false;
        qApp->removeEventFilter(this);
        // The paint event comes before the widget paints and the backing store goes to the window: a
        // zero timer runs once that flush is done. What the dialog does after its first frame (activation,
        // focus) is not counted.
        QTimer::singleShot(0, this, [this, dialog] {
            // A listener that went away changes nothing: the run still ends as a cancelled one.
            QFile f;
            if (f.open(fd_, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle))
                f.write("p", 1);
            if (dialog) dialog->reject();
        });
        return false;
    }

private:
    int fd_;
};

} // namespace

void installFirstPaintProbe(QApplication& app) {
    bool ok = false;
    const int fd = qEnvironmentVariableIntValue("BRISVANE_BENCH_PAINT_FD", &ok);
    if (!ok || fd < 0) return;
    app.installEventFilter(new FirstPaintProbe(fd, &app));
}

} // namespace ui

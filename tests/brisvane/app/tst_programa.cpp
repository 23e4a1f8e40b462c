// The program itself, started as the suite starts it (a separate process on a copy of the demo company):
// what other users of the machine can see of it and how it ends when the system asks it to.
#include "TestDb.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

namespace {

const QString kClave = QStringLiteral("clave-de-prueba-7391");

// The arguments of a running process as the process list shows them.
QStringList lineaDeOrdenes(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromLocal8Bit(f.readAll()).split(QChar(0));
}

} // namespace

class TestPrograma : public QObject {
    Q_OBJECT
    TestDb suite{TestDb::script(QStringLiteral("schema.sql")) + TestDb::script(QStringLiteral("demo.sql"))};
    QTemporaryDir dir;

    // Starts mode 2 (the lot-closing browser, which stays open) with the password as parameter 3.
    void arrancar(QProcess& p) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("BRISVANE_SETTINGS"), dir.filePath(QStringLiteral("registry.ini")));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(dir.path());
        p.start(QStringLiteral(BRISVANE_EXE),
                {suite.fresh(), QStringLiteral("SYSDBA"), kClave, QStringLiteral("2"), QStringLiteral("0"),
                 QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                 QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("1"),
                 QStringLiteral("1"), QStringLiteral("0")});
        QVERIFY(p.waitForStarted());
    }

private slots:
    // The password the suite must pass on the command line is gone from the process list while the dialog
    // is open. (ps and /proc/PID/cmdline showed it to every local user for the whole run.)
    void claveFueraDeLaListaDeProcesos() {
        QProcess p;
        arrancar(p);
        QElapsedTimer t;
        t.start();
        // Right after the fork the child still shows this test's line; then the program's, with the password.
        while (!lineaDeOrdenes(p.processId()).contains(QStringLiteral("SYSDBA")) && t.elapsed() < 10000)
            QTest::qWait(1);
        while (lineaDeOrdenes(p.processId()).contains(kClave) && t.elapsed() < 10000)
            QTest::qWait(5);
        const QStringList linea = lineaDeOrdenes(p.processId());
        QVERIFY2(!linea.isEmpty(), "the program ended before its dialog");
        QVERIFY2(!linea.join(u' ').contains(kClave), qPrintable(linea.join(u' ')));
        QVERIFY2(linea.contains(QStringLiteral("SYSDBA")),
                 qPrintable(linea.join(u'|'))); // the rest is left as it was
        // Still running: the dialog is open, and the password is not back.
        QTest::qWait(1500);
        QCOMPARE(p.state(), QProcess::Running);
        QVERIFY(!lineaDeOrdenes(p.processId()).join(u' ').contains(kClave));
        p.kill();
        p.waitForFinished();
    }

    // SIGTERM (a logout, a service manager, kill) ends a run with its dialog open within a second, with one
    // line on standard error and exit code 1. (The embedded engine's handler kept it alive.)
    void terminaConSigterm() {
        QProcess p;
        arrancar(p);
        QElapsedTimer t;
        t.start();
        while (lineaDeOrdenes(p.processId()).contains(kClave) && t.elapsed() < 10000)
            QTest::qWait(5);
        QTest::qWait(1000); // the dialog is open by now
        QCOMPARE(p.state(), QProcess::Running);
        p.readAllStandardError();
        t.restart();
        ::kill(pid_t(p.processId()), SIGTERM);
        QVERIFY(p.waitForFinished(1000));
        QVERIFY2(t.elapsed() < 1000, qPrintable(QString::number(t.elapsed())));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 1);
        const QStringList lineas =
            QString::fromLocal8Bit(p.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lineas,
                 (QStringList{QStringLiteral("brisvane: Terminado por el sistema (SIGTERM): lo que no "
                                             "estaba confirmado no se ha guardado.")}));
    }
};

QTEST_GUILESS_MAIN(TestPrograma)
#include "tst_programa.moc"

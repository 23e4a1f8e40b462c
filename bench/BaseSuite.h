#pragma once

#include "TestDb.h"
#include "comun/Parametros.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QTemporaryDir>
#include <functional>
#include <iostream>

// What the module's benchmarks over a suite database share: the database they build once for the run,
// the folder for the files they write, and the start of a run.
namespace banco {

inline QString& database() {
    static QString path;
    return path;
}

inline TestDb& testDb() {
    static TestDb db{TestDb::suiteSchema()};
    return db;
}

inline QTemporaryDir& carpeta() {
    static QTemporaryDir dir;
    return dir;
}

// Before the application object: the datasets and the reports need one, never a screen.
inline void sinPantalla() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Figures with two decimals (in Spanish unless told), output as it comes, and the run's database: a fresh
// copy of the suite's, filled by construir, with what that took.
inline void prepararBase(const std::function<void(const QString&)>& construir, const char* que,
                         bool espanol = true) {
    if (espanol) QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    Parametros.Decimales = 2;
    std::cout << std::unitbuf;
    QElapsedTimer reloj;
    reloj.start();
    database() = testDb().fresh();
    std::cout << "template copied: " << reloj.restart() << " ms\n";
    construir(database());
    std::cout << que << " built: " << reloj.restart() << " ms\n";
}

} // namespace banco

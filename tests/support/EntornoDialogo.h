#pragma once

#include "TestDb.h"
#include "comun/ServiciosModulo.h"
#include "kx/data/kxAvisos.h"

#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// What a dialog test stands on: the suite's database with the demo company (copied fresh by each case), a
// working folder of its own that is the current one and holds the suite's settings, the module's services
// replaced for the test class, and every message the module shows kept in `mensajes`, the details of an
// error after its text as the box's "Mostrar detalles..." shows them. A test class derives from it after
// QObject and calls capturarAvisos() first in its initTestCase.
struct EntornoDialogo {
    SustitucionServicios servicios;
    TestDb suite{TestDb::script(QStringLiteral("schema.sql")) + TestDb::script(QStringLiteral("demo.sql"))};
    QTemporaryDir cwd;
    QStringList mensajes;

    void capturarAvisos() {
        QDir::setCurrent(cwd.path());
        qputenv("BRISVANE_SETTINGS", cwd.filePath(QStringLiteral("registry.ini")).toLocal8Bit());
        servicios->mostrarMensaje = [this](const QString& t) { mensajes << t; };
        servicios->mostrarError = [this](const QString& t, const QString& d) {
            mensajes << (d.isEmpty() ? t : t + QStringLiteral("\n\n") + d);
        };
        kxAvisos().mensaje = [this](const QString& t) { mensajes << t; };
    }
    ~EntornoDialogo() { kxRestaurarAvisos(); }
};

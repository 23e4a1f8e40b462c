#pragma once

#include "ModalDriver.h"
#include "ui/Application.h"

#include <QtTest>

// The main of a test that works real dialogs: the program's own application object, so that an error raised
// by a dialog's handler is shown and the dialog goes on, as it does for the user, instead of unwinding
// through Qt's event loop. A modal window the test does not expect fails it at once (vigilarModales).
#define BRISVANE_UI_TEST_MAIN(TestObject)                                                                    \
    int main(int argc, char** argv) {                                                                        \
        ui::Application app(argc, argv);                                                                     \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                             \
        vigilarModales();                                                                                    \
        TestObject tc;                                                                                       \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&tc, argc, argv);                                                                \
    }

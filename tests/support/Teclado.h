#pragma once

#include <QLocale>
#include <QString>
#include <Qt>

class QWidget;

// The keyboard as the user works a dialog in the tests.

// A key at the focused control of the active window, as a desktop delivers it.
void tecla(int key, Qt::KeyboardModifiers mod = Qt::NoModifier);
// Alt with a letter: a button's mnemonic clicks it a moment later, as a desktop shows the press.
void alt(int key);
// The name of the control with the focus (a picker or a grid for their inner parts).
QString enfocado();
// Makes w the active window, so that keys go to it.
void activar(QWidget* w);
// A number as the suite writes it and the user reads it: "." turned into the locale's separator.
QString numeroLocal(const QString& numero, const QLocale& locale);

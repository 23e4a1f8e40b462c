#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

// A dialog's child of type T by its object name, as the user's window holds it (the dialog keeps its
// widgets and datasets to itself). One that is not there, or not a T, stops the test at once naming it: a
// control renamed in the dialog must not turn into a null pointer later in the case.
template <class T> T* hijo(const QObject* padre, const QString& nombre) {
    T* h = padre ? padre->findChild<T*>(nombre) : nullptr;
    if (!h)
        qFatal("%s has no child %s of the type the test expects",
               padre ? qPrintable(padre->objectName()) : "(null)", qPrintable(nombre));
    return h;
}
template <class T> T* hijo(const QObject* padre, const char* nombre) {
    return hijo<T>(padre, QString::fromLatin1(nombre));
}

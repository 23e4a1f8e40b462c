#include "kxDBEdit.h"

#include "db/Field.h"

#include <QKeyEvent>
#include <QLocale>

TkxDBEdit::TkxDBEdit(QWidget* parent) : TkxControlFoco(parent, {.restaurarEstiloEtiquetas = true}) {}

bool TkxDBEdit::esCampoFloat() const {
    const db::Field* f = field();
    return f && (f->dataType() == db::FieldType::Float || f->dataType() == db::FieldType::Currency);
}

// The decimal key of the keyboard must not matter: "." and "," both type the locale's separator, and a
// second separator is refused.
bool TkxDBEdit::teclaDecimal(QKeyEvent* event) {
    const QString t = event->text();
    if (!esCampoFloat() || t.size() != 1 || !t.at(0).isPrint() ||
        (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    const QChar separador = QLocale().decimalPoint().at(0);
    const QChar original = t.at(0);
    QChar c = original;
    const bool rechazada = !acceptsCharacter(c);
    // Outside a grid a rejected key is taken as a wish to type the decimals.
    if (rechazada && !kxDentroDeRejilla(this)) c = separador;
    if (c == QLatin1Char('.') || c == QLatin1Char(',')) c = separador;
    if (c == separador && text().contains(separador)) {
        event->accept();
        return true;
    }
    if (c == original) return false;
    QKeyEvent cambiada(QEvent::KeyPress, c == QLatin1Char(',') ? Qt::Key_Comma : Qt::Key_Period,
                       event->modifiers(), QString(c));
    ui::DBEdit::keyPressEvent(&cambiada);
    event->accept();
    return true;
}

void TkxDBEdit::keyPressEvent(QKeyEvent* event) {
    if (teclaDelFormulario(event) || teclaDecimal(event)) return;
    ui::DBEdit::keyPressEvent(event);
}

void TkxDBEdit::focusInEvent(QFocusEvent* event) {
    TkxControlFoco::focusInEvent(event);
    if (kxDentroDeRejilla(this)) selectAll();
}

/*
 * Asks the user for one line of text in a modal dialog. InputQuery builds and runs it and reports
 * acceptance; InputBox wraps that for callers who just want a string.
 */
#include "InputBox.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

// value is both the initial text and the result; it is written only on acceptance, so cancelling
// leaves it as it was.
bool InputQuery(const QString& caption, const QString& prompt, QString& value, QWidget* parent) {
    QDialog dialog(parent ? parent : QApplication::activeWindow());
    dialog.setWindowTitle(caption);
    // The widgets belong to the dialog, which is on the stack, so they are destroyed with it on
    // return.
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel(prompt, &dialog);
    auto* edit = new QLineEdit(value, &dialog);
    edit->setObjectName(QStringLiteral("edit"));
    label->setBuddy(edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Aceptar"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Cancelar"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(label);
    layout->addWidget(edit);
    layout->addWidget(buttons);
    dialog.setMinimumWidth(320);
    // With the initial text selected, typing replaces it.
    edit->selectAll();
    edit->setFocus();
    if (dialog.exec() != QDialog::Accepted) return false;
    value = edit->text();
    return true;
}

QString InputBox(const QString& caption, const QString& prompt, const QString& defaultValue,
                 QWidget* parent) {
    QString value = defaultValue;
    // Accepting an empty line returns empty text, not the default; only cancelling brings the
    // default back.
    return InputQuery(caption, prompt, value, parent) ? value : defaultValue;
}

} // namespace ui

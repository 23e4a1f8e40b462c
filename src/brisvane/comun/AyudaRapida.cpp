/*
 * Builds a help window in code, with a title, a read-only text and a close button, and manages the
 * blank line that frames the text. Callers add their lines with AgregarLinea, which leaves an
 * empty block at the end of the document. When the window is shown, that block is taken away and a
 * blank one is put at the top, so lines should be added before showing it.
 */
#include "AyudaRapida.h"

#include "kx/controls/kxBoton.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QShortcut>
#include <QTextBlock>
#include <QTextEdit>
#include <QVBoxLayout>

TFormAyudaRapida::TFormAyudaRapida(QWidget* parent) : ui::DialogBase(parent) {
    setObjectName(QStringLiteral("FormAyudaRapida"));
    setWindowTitle(QStringLiteral("  Pantalla de Ayuda"));
    resize(556, 745);

    PanelTitulo = new QLabel(QStringLiteral("Sobre el Cálculo del P.M.C."), this);
    PanelTitulo->setObjectName(QStringLiteral("PanelTitulo"));
    PanelTitulo->setAlignment(Qt::AlignCenter);
    PanelTitulo->setAutoFillBackground(true);
    PanelTitulo->setMinimumHeight(41);
    QPalette pt = PanelTitulo->palette();
    pt.setColor(QPalette::Window, Qt::gray);
    pt.setColor(QPalette::WindowText, Qt::white);
    PanelTitulo->setPalette(pt);
    QFont ft = PanelTitulo->font();
    ft.setPixelSize(19);
    PanelTitulo->setFont(ft);

    TextoAyuda = new QTextEdit(this);
    TextoAyuda->setObjectName(QStringLiteral("TextoAyuda"));
    TextoAyuda->setReadOnly(true);
    TextoAyuda->setFont(QFont(QStringLiteral("Verdana")));
    QPalette pa = TextoAyuda->palette();
    // Borrows the tooltip colours of the current palette, so the text follows the desktop's theme
    // instead of fixed colours.
    pa.setColor(QPalette::Base, pa.color(QPalette::ToolTipBase));
    pa.setColor(QPalette::Text, pa.color(QPalette::ToolTipText));
    TextoAyuda->setPalette(pa);

    auto* panelBoton = new QFrame(this);
    kxBotonCerrar = new TkxBoton(QStringLiteral("Cerrar"), panelBoton);
    kxBotonCerrar->setObjectName(QStringLiteral("kxBotonCerrar"));
    kxBotonCerrar->setFixedSize(100, 25);
    kxBotonCerrar->onClick = [this] { close(); };
    auto* filaBoton = new QHBoxLayout(panelBoton);
    filaBoton->addStretch();
    filaBoton->addWidget(kxBotonCerrar);

    auto* todo = new QVBoxLayout(this);
    todo->setContentsMargins(0, 0, 0, 0);
    todo->setSpacing(0);
    todo->addWidget(PanelTitulo);
    // The stretch factor gives the text the extra height when the window grows; the title and the
    // button row have none.
    todo->addWidget(TextoAyuda, 1);
    todo->addWidget(panelBoton);

    // The window sees Esc before any of its controls, wherever the focus is.
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    esc->setContext(Qt::WindowShortcut);
    connect(esc, &QShortcut::activated, this, &QDialog::close);
}

void TFormAyudaRapida::AgregarLinea(const QString& texto, const QColor& color, bool negrita, bool cursiva,
                                    bool subrayado) {
    // A separate cursor on the document puts the line at the end wherever the editor's own cursor
    // stands.
    QTextCursor c(TextoAyuda->document());
    c.movePosition(QTextCursor::End);
    // A fresh format with weight, italic and underline set explicitly keeps the style of the
    // previous line from carrying over.
    QTextCharFormat f;
    if (color.isValid()) f.setForeground(color);
    f.setFontWeight(negrita ? QFont::Bold : QFont::Normal);
    f.setFontItalic(cursiva);
    f.setFontUnderline(subrayado);
    // Every line ends with its line break, so the text always closes with an empty line.
    c.insertText(texto, f);
    c.insertBlock();
}

// Lines A and B arrive as the blocks A, B and an empty one, and leave as an empty one, A and B.
// With a single block there is no trailing break to remove, so only the insertion at the top
// happens.
void TFormAyudaRapida::subirLineaVacia() {
    QTextDocument* doc = TextoAyuda->document();
    QTextCursor c(doc);
    c.movePosition(QTextCursor::End);
    if (doc->blockCount() > 1 && c.block().text().isEmpty()) c.deletePreviousChar();
    c.movePosition(QTextCursor::Start);
    c.insertBlock();
    // Inserting the block pushed the cursor past it; going back to the start makes the window open
    // at the top of the text.
    c.movePosition(QTextCursor::Start);
    TextoAyuda->setTextCursor(c);
    TextoAyuda->ensureCursorVisible();
}

void TFormAyudaRapida::showEvent(QShowEvent* event) {
    subirLineaVacia();
    ui::DialogBase::showEvent(event);
}

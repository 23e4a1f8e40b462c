#pragma once

#include <QString>
#include <functional>

// The help page of a topic (1 to 4); empty for any other topic.
QString PaginaAyuda(int tema);

// Shows the help page of a topic from the help folder installed beside the program. The user's browser
// choice ("Navegador" under the suite's key) is read first and created with 0 when missing and the store
// can be written (an ordinary user cannot write the machine's store: nothing is written then). When the
// choice is not a number, or the page is not installed, or it cannot be opened, the user is told the help
// cannot be shown.
void MostrarAyuda(int tema);

// The folder of the help pages: "ayuda" beside the program.
extern std::function<QString()> CarpetaAyuda;
// Opens a page file in the desktop's viewer; false when it cannot. Replaceable so that a test sees the page
// instead of starting a browser.
extern std::function<bool(const QString& fichero)> AbrirPaginaAyuda;

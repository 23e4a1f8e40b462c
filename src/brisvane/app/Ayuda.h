#pragma once

#include <QString>

// The help page of a topic (1 to 4); empty for any other topic.
QString PaginaAyuda(int tema);

// Shows the help page of a topic from the program's folder. The user's browser choice ("Navegador" under the
// suite's key) is read first and created with 0 when missing; when that fails the user is told the help
// cannot be shown. A page file that is not installed opens nothing.
void MostrarAyuda(int tema);

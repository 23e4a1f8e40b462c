#pragma once

// The SQL-wait cursor of the data components. Showing it twice and restoring it
// once leaves the default cursor, as the components expect of a screen-wide
// cursor setting; both do nothing without a QGuiApplication.
void kxCursorEspera();
void kxCursorNormal();
bool kxCursorEnEspera();

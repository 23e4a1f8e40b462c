/*
 * Sorts an error by rethrowing it, since an exception_ptr cannot be asked for its type.
 */
#include "kxConexionPerdida.h"

#include "fb/Error.h"
#include "ui/Notices.h"

bool kxConexionPerdida(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const fb::ConnectionLost&) {
        ui::showException(error);
        return true;
    } catch (...) {
        return false;
    }
}

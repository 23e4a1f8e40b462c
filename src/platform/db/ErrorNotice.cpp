/*
 * Turns a caught exception into a kind, the sentence the user reads and a technical text.
 * describeError rethrows the exception and lets an ordered chain of catch clauses choose the
 * answer. A field error goes on to inputText, which words it by its kind and prints its limits
 * through number. The details carry the underlying message where the sentence hides it, and stay
 * empty for input errors, whose sentence already says what to correct.
 */
#include "ErrorNotice.h"

#include "DatabaseError.h"
#include "fb/Client.h"
#include "fb/Error.h"
#include "sys/ConversionError.h"
#include "sys/UserError.h"

#include <QLocale>
#include <limits>

namespace db {
namespace {

QString number(double v) {
    // Fifteen significant digits hide binary rounding: the sum 0.1 + 0.2 reads as 0.3, with the
    // locale's decimal sign, and not as 0.30000000000000004.
    return QLocale().toString(v, 'g', 15);
}

QString inputText(const FieldError& e) {
    using K = FieldError::Kind;
    switch (e.kind()) {
    case K::Required:
        return QStringLiteral("El campo \"%1\" es obligatorio: escriba un valor.").arg(e.label());
    case K::Conversion:
        // Both texts go into one arg call, so a "%2" typed by the user is shown as typed and is
        // not taken for the label's place.
        return e.text().isEmpty() ? QStringLiteral("El valor del campo \"%1\" no es válido.").arg(e.label())
                                  : QStringLiteral("\"%1\" no es un valor válido para el campo \"%2\".")
                                        .arg(e.text(), e.label());
    case K::Range:
        // A high limit this large counts as no upper limit. Low 0 then gives the sentence about
        // negative values and low 5 the one about values under 5, while limits 1 and 10 reach the
        // closing sentence that names both.
        if (e.high() >= std::numeric_limits<double>::max() / 2)
            return e.low() == 0
                       ? QStringLiteral("El campo \"%1\" no admite valores negativos.").arg(e.label())
                       : QStringLiteral("El valor del campo \"%1\" no puede ser menor que %2.")
                             .arg(e.label(), number(e.low()));
        return QStringLiteral("El valor del campo \"%1\" debe estar entre %2 y %3.")
            .arg(e.label(), number(e.low()), number(e.high()));
    case K::Characters:
        // When no single character can be pointed out, the general sentence below is used.
        if (const auto c = fb::unsupportedCharacter(e.text()))
            return QStringLiteral("El campo \"%1\" contiene el carácter \"%2\", que la base de datos no "
                                  "puede guardar. Escríbalo de otra forma.")
                .arg(e.label(), QString(*c));
        return QStringLiteral("El campo \"%1\" contiene caracteres que la base de datos no puede guardar.")
            .arg(e.label());
    }
    return e.message();
}

ErrorNotice notice(ErrorNotice::Kind kind, const QString& text, const QString& details = {}) {
    return ErrorNotice{kind, text, details};
}

} // namespace

ErrorNotice describeError(std::exception_ptr error) {
    using K = ErrorNotice::Kind;
    try {
        // The clauses are tried from top to bottom, so a derived class must stand above its base:
        // RecordChanged above LockConflict, FieldError above DatabaseError, and that above
        // fb::Error. With FieldError lower down, a mistyped number would be reported as a fault of
        // the program. The pointer must hold an exception, since rethrowing a null one is
        // undefined.
        std::rethrow_exception(error);
    } catch (const fb::Abort&) {
        return notice(K::Silent, {});
    } catch (const RecordChanged& e) {
        return notice(
            K::Conflict,
            QStringLiteral(
                "Otro usuario ha modificado este registro mientras usted lo editaba. Sus cambios no se "
                "han guardado, para no deshacer los del otro usuario."),
            e.message());
    } catch (const fb::LockConflict& e) {
        return notice(K::Conflict,
                      QStringLiteral("Otro usuario está modificando este registro en este momento. No se ha "
                                     "guardado nada; inténtelo de nuevo más tarde."),
                      e.message());
    } catch (const fb::ConnectionLost& e) {
        return notice(
            K::ConnectionLost,
            QStringLiteral("Se ha perdido la conexión con la base de datos. Los cambios pendientes no "
                           "se han guardado y el programa se cerrará."),
            e.message());
    } catch (const FieldError& e) {
        return notice(K::Input, inputText(e));
    } catch (const fb::UnsupportedText& e) {
        return notice(
            K::Input,
            QStringLiteral("El texto \"%1\" contiene el carácter \"%2\", que la base de datos no puede "
                           "guardar. Escríbalo de otra forma.")
                .arg(e.text(), QString(e.character())));
    } catch (const sysx::ConversionError& e) {
        // The message itself becomes the sentence, here and for UserError, so the code that throws
        // must word it for the user.
        return notice(K::Input, e.message());
    } catch (const sysx::UserError& e) {
        return notice(K::Input, e.message());
    } catch (const DatabaseError& e) {
        // The data layer's own refusals (a wrong state, a missing field or parameter) are faults of the
        // program, not of the user's data: the user is told so, in Spanish, with the text for support.
        return notice(K::Database,
                      QStringLiteral("El programa no ha podido realizar la operación con los datos. Los "
                                     "detalles son para el servicio técnico."),
                      e.message());
    } catch (const fb::Error& e) {
        return notice(K::Database, QStringLiteral("La base de datos no ha podido realizar la operación."),
                      e.message());
    } catch (const std::exception& e) {
        return notice(K::Unknown, QStringLiteral("Error desconocido"), QString::fromLocal8Bit(e.what()));
    } catch (...) {
        return notice(K::Unknown, QStringLiteral("Error desconocido"));
    }
}

} // namespace db

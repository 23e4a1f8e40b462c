/*
 * Opens, creates and ends database connections, and runs the few requests that need no prepared
 * statement. attach() and create() fill a parameter buffer, pass it to the client's provider and
 * wrap the interface they get back in an Attachment, whose att_ is its owner. The other methods
 * work through that handle, and guard() turns client exceptions into fb::Error throughout.
 */
#include "Attachment.h"

#include "Error.h"
#include "Transaction.h"

#include <ibase.h>

namespace fb {
namespace {

// Disposes of the parameter builder on every way out, including a client call that throws.
struct Dpb {
    Firebird::IXpbBuilder* b;
    ~Dpb() { b->dispose(); }
};

// Empty values are left out of the buffer rather than sent as empty strings.
void fill(Status& st, Firebird::IXpbBuilder* b, const ConnectParams& p) {
    if (!p.user.isEmpty()) b->insertString(&st, isc_dpb_user_name, p.user.toUtf8().constData());
    if (!p.password.isEmpty()) b->insertString(&st, isc_dpb_password, p.password.toUtf8().constData());
    if (!p.charset.isEmpty()) b->insertString(&st, isc_dpb_lc_ctype, p.charset.toLatin1().constData());
    if (!p.role.isEmpty()) b->insertString(&st, isc_dpb_sql_role_name, p.role.toUtf8().constData());
}

} // namespace

Attachment::~Attachment() {
    try {
        detach();
    } catch (...) {
        // A failed detach at destruction has nobody to report to; the handle is released below.
    }
}

Attachment& Attachment::operator=(Attachment&& o) noexcept {
    if (this != &o) {
        try {
            // Ends the current connection before its handle is replaced. If that throws, att_
            // still holds the interface and the move below releases it.
            detach();
        } catch (...) {
            // A move cannot throw; as at destruction, the old handle is released all the same.
        }
        att_ = std::move(o.att_);
    }
    return *this;
}

Attachment Attachment::attach(const QString& database, const ConnectParams& params) {
    return guard([&] {
        Status st;
        Dpb dpb{util()->getXpbBuilder(&st, Firebird::IXpbBuilder::DPB, nullptr, 0)};
        fill(st, dpb.b, params);
        Ref<Firebird::IProvider> prov(master()->getDispatcher());
        const QByteArray name = database.toLocal8Bit();
        auto* a =
            prov->attachDatabase(&st, name.constData(), dpb.b->getBufferLength(&st), dpb.b->getBuffer(&st));
        return Attachment(a);
    });
}

Attachment Attachment::create(const QString& database, const ConnectParams& params, int pageSize) {
    return guard([&] {
        Status st;
        Dpb dpb{util()->getXpbBuilder(&st, Firebird::IXpbBuilder::DPB, nullptr, 0)};
        fill(st, dpb.b, params);
        dpb.b->insertInt(&st, isc_dpb_page_size, pageSize);
        dpb.b->insertInt(&st, isc_dpb_sql_dialect, 1);
        // Forced writes are mentioned only to turn them off; otherwise the buffer says nothing
        // about them.
        if (!params.forcedWrites) dpb.b->insertInt(&st, isc_dpb_force_write, 0);
        // The charset serves twice: fill() sets it for this connection, and here it becomes the
        // new database's default.
        if (!params.charset.isEmpty())
            dpb.b->insertString(&st, isc_dpb_set_db_charset, params.charset.toLatin1().constData());
        Ref<Firebird::IProvider> prov(master()->getDispatcher());
        const QByteArray name = database.toLocal8Bit();
        auto* a =
            prov->createDatabase(&st, name.constData(), dpb.b->getBufferLength(&st), dpb.b->getBuffer(&st));
        return Attachment(a);
    });
}

// When the client's detach throws, att_.release() is skipped: isConnected() stays true and the
// reference is still dropped by Ref later.
void Attachment::detach() {
    if (!att_) return;
    guard([&] {
        Status st;
        att_->detach(&st);
        att_.release(); // a successful detach releases the interface
    });
}

void Attachment::dropDatabase() {
    if (!att_) return;
    guard([&] {
        Status st;
        att_->dropDatabase(&st);
        // Gives up the pointer without another release, since a successful drop has already
        // consumed the reference, as in detach().
        att_.release();
    });
}

void Attachment::ping() {
    // Without a connection this returns quietly, so a ping that does not throw proves a live one
    // only if isConnected() is true as well.
    if (!att_) return;
    guard([&] {
        Status st;
        att_->ping(&st);
    });
}

bool Attachment::readOnly() {
    if (!att_) return false;
    bool soloLectura = false;
    guard([&] {
        Status st;
        const unsigned char pedido[] = {isc_info_db_read_only, isc_info_end};
        unsigned char respuesta[16] = {};
        att_->getInfo(&st, sizeof pedido, pedido, sizeof respuesta, respuesta);
        // The reply is an item byte, a two-byte length with the low byte first, then the value.
        // After the item byte, 1, 0, 1 gives largo = 1 and a value of 1, hence true. A reply that
        // starts with another item leaves the result false.
        if (respuesta[0] != isc_info_db_read_only) return;
        const short largo = short(isc_portable_integer(respuesta + 1, 2));
        if (largo > 0 && largo <= 4) soloLectura = isc_portable_integer(respuesta + 3, largo) != 0;
    });
    return soloLectura;
}

void Attachment::executeImmediate(const QString& sql) {
    Transaction tr(*this);
    guard([&] {
        Status st;
        const QByteArray text = toConnection(sql);
        // Length 0 makes the client read the text up to its terminating zero, and the 1 is the SQL
        // dialect, the same as create() sets. A failure leaves through guard(), so the commit
        // below is not reached.
        att_->execute(&st, tr.handle(), 0, text.constData(), 1, nullptr, nullptr, nullptr, nullptr);
    });
    tr.commit();
}

} // namespace fb

#include "Error.h"

#include "Client.h"

#include <algorithm>
#include <ibase.h>

namespace fb {
namespace {
// A bound for a broken client that would always report a full buffer.
constexpr size_t kMaxStatusText = size_t(1) << 24;
} // namespace

Error::Error(const QString& message, long code, const QString& sqlState)
    : std::runtime_error(message.toStdString()), message_(message), code_(code), sqlState_(sqlState) {
    if (code) codes_.push_back(code);
}

bool Error::hasCode(long code) const {
    return std::find(codes_.begin(), codes_.end(), code) != codes_.end();
}

Error errorFromStatus(Firebird::IStatus* status) {
    const ISC_STATUS* v = status->getErrors();
    // The client only says how much it wrote, so a full buffer may be a cut message: grow and format again.
    // A message that fills the buffer exactly also comes without its terminating zero.
    std::vector<char> text(2048);
    unsigned written = 0;
    while ((written = util()->formatStatus(text.data(), unsigned(text.size()), status)) >= text.size() &&
           text.size() < kMaxStatusText)
        text.resize(text.size() * 2);
    char state[6] = {0};
    fb_sqlstate(state, v);

    std::vector<long> codes;
    QString sqlState = QString::fromLatin1(state);
    for (const ISC_STATUS* p = v; *p != isc_arg_end;) {
        const ISC_STATUS arg = *p++;
        if (arg == isc_arg_gds) {
            codes.push_back(static_cast<long>(*p++));
        } else if (arg == isc_arg_cstring) {
            p += 2;
        } else {
            ++p;
        }
    }
    Error e(QString::fromLatin1(text.data(), qsizetype(std::min<size_t>(written, text.size()))).trimmed(),
            codes.empty() ? 0 : codes.front(), sqlState);
    e.codes_ = std::move(codes);
    return e;
}

void throwStatus(Firebird::IStatus* status) {
    Error e = errorFromStatus(status);
    if (e.hasCode(isc_lock_conflict) || e.hasCode(isc_update_conflict) || e.hasCode(isc_deadlock))
        throw LockConflict(e);
    for (long code : {isc_network_error, isc_net_read_err, isc_net_write_err, isc_lost_db_connection,
                      isc_conn_lost, isc_shutdown, isc_att_shutdown, isc_bad_db_handle})
        if (e.hasCode(code)) throw ConnectionLost(e);
    throw e;
}

void throwError(const QString& message) {
    throw Error(message);
}

} // namespace fb

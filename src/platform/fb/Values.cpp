#include "Values.h"

#include "Client.h"
#include "Column.h"

#include <cmath>
#include <cstring>
#include <ctime>

namespace fb {
namespace {
constexpr qint64 kJulianOfDateZero = 2400001; // 17 November 1858, day 0 of ISC_DATE

// Copies the bytes instead of casting the pointer, since a value inside the message need not be
// aligned for T.
template <class T> T load(const unsigned char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

double scaled(qint64 v, int scale) {
    static const double pow10[] = {1,    1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                                   1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
    // Scales are negative powers of ten: 12345 with scale -2 gives s = 2 and 12345 / 100 = 123.45.
    // A scale outside the table goes through pow.
    const int s = -scale;
    return s >= 0 && s < 19 ? double(v) / pow10[s] : double(v) * std::pow(10.0, scale);
}
} // namespace

QDate toQDate(ISC_DATE d) {
    return QDate::fromJulianDay(qint64(d) + kJulianOfDateZero);
}
QTime toQTime(ISC_TIME t) {
    return QTime::fromMSecsSinceStartOfDay(int(t / 10));
}
// The engine's dates carry no zone: they are the machine's local time, and Qt turns each one into an instant
// through the C library. With TZ unset, glibc reads the zone file again (a stat of /etc/localtime) for
// every value, most of the time a dataset spends reading dates. Naming that same file in TZ, once, before
// the first value, gives the same zone without the re-reading; a TZ the user set is left as it is.
namespace {
void zonaLocalUnaVez() {
#if defined(Q_OS_UNIX)
    static const bool hecho = [] {
        if (!qEnvironmentVariableIsSet("TZ")) {
            qputenv("TZ", ":/etc/localtime");
            tzset();
        }
        return true;
    }();
    (void)hecho;
#endif
}
} // namespace

QDateTime toQDateTime(const ISC_TIMESTAMP& ts) {
    zonaLocalUnaVez();
    return QDateTime(toQDate(ts.timestamp_date), toQTime(ts.timestamp_time));
}
ISC_DATE fromQDate(const QDate& d) {
    return ISC_DATE(d.toJulianDay() - kJulianOfDateZero);
}
ISC_TIME fromQTime(const QTime& t) {
    return ISC_TIME(t.msecsSinceStartOfDay()) * 10;
}
ISC_TIMESTAMP fromQDateTime(const QDateTime& dt) {
    return ISC_TIMESTAMP{fromQDate(dt.date()), fromQTime(dt.time())};
}

bool isNull(const Column& c, const unsigned char* m) {
    return load<short>(m + c.nullOffset) != 0;
}

ISC_QUAD blobId(const Column& c, const unsigned char* m) {
    return load<ISC_QUAD>(m + c.offset);
}

QString decodeVarying(const unsigned char* p) {
    return fromConnection(reinterpret_cast<const char*>(p) + 2, load<unsigned short>(p));
}

QVariant decode(const Column& c, const unsigned char* m) {
    if (isNull(c, m)) return {};
    const unsigned char* p = m + c.offset;
    switch (c.kind) {
    case SqlKind::Text: {
        int len = int(c.length);
        const char* s = reinterpret_cast<const char*>(p);
        while (len > 0 && s[len - 1] == ' ')
            --len;
        return fromConnection(s, len);
    }
    case SqlKind::VarText:
        return decodeVarying(p);
    case SqlKind::Short:
        return c.scale ? QVariant(scaled(load<short>(p), c.scale)) : QVariant(int(load<short>(p)));
    case SqlKind::Long:
        return c.scale ? QVariant(scaled(load<ISC_LONG>(p), c.scale)) : QVariant(int(load<ISC_LONG>(p)));
    case SqlKind::Int64:
        return c.scale ? QVariant(scaled(load<ISC_INT64>(p), c.scale))
                       : QVariant(qlonglong(load<ISC_INT64>(p)));
    case SqlKind::Float:
        return double(load<float>(p));
    case SqlKind::Double:
        return load<double>(p);
    case SqlKind::Timestamp:
        return toQDateTime(load<ISC_TIMESTAMP>(p));
    case SqlKind::Date:
        return toQDate(load<ISC_DATE>(p));
    case SqlKind::Time:
        return toQTime(load<ISC_TIME>(p));
    case SqlKind::Boolean:
        return bool(*p);
    case SqlKind::Blob:
    case SqlKind::Null:
    case SqlKind::Other:
        break;
    }
    return {};
}

} // namespace fb

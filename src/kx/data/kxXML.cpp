/*
 * Writes a dataset as an XML data packet: first one FIELD element per field, then one ROW element
 * per record. kxGuardarXML drives both walks, textoTipo gives the type attributes, and textoValor
 * turns a value into text, passing plain text through textoLimpio. Every piece goes through
 * Escritor, which encodes it and throws fb::Error when the file cannot be created or written.
 */
#include "kxXML.h"

#include "db/DataSet.h"
#include "fb/Error.h"

#include <QFile>
#include <QScopeGuard>

namespace {

using db::FieldType;

// The result carries its own quotes because the caller writes fieldtype= bare and more attributes
// may follow: 30 gives "string" WIDTH="30".
QString anchura(int caracteres) {
    return QStringLiteral("\"string\" WIDTH=\"%1\"").arg(caracteres);
}

// Types the data-packet layout has no word for get the client-dataset words that XML
// readers of such packets know, so that the attribute always has a value.
QString textoTipo(const db::Field& f, kxFormatoXML formato) {
    QString t;
    switch (f.dataType()) {
    case FieldType::String:
        t = anchura(f.size());
        break;
    case FieldType::WideString:
        // A size of 20 stays WIDTH="20" for DataSet and becomes "string.uni" WIDTH="40" for the
        // other two formats.
        t = formato == kxFormatoXML::DataSet
                ? anchura(f.size())
                : QStringLiteral("\"string.uni\" WIDTH=\"%1\"").arg(f.size() * 2);
        break;
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Word:
        t = QStringLiteral("\"i4\"");
        break;
    case FieldType::LargeInt:
        t = QStringLiteral("\"i8\"");
        break;
    case FieldType::AutoInc:
        t = QStringLiteral("\"i4\" SUBTYPE=\"Autoinc\"");
        break;
    case FieldType::Boolean:
        t = QStringLiteral("\"boolean\"");
        break;
    case FieldType::Float:
    case FieldType::BCD:
        t = QStringLiteral("\"r8\"");
        break;
    case FieldType::Currency:
        t = QStringLiteral("\"r8\" SUBTYPE=\"Money\"");
        break;
    case FieldType::Date:
        t = QStringLiteral("\"date\"");
        break;
    case FieldType::Time:
        t = QStringLiteral("\"time\"");
        break;
    case FieldType::DateTime:
        t = QStringLiteral("\"datetime\"");
        break;
    case FieldType::Memo:
        t = QStringLiteral("\"bin.hex\" SUBTYPE=\"Text\"");
        break;
    case FieldType::Graphic:
        t = QStringLiteral("\"bin.hex\" SUBTYPE=\"Graphics\"");
        break;
    case FieldType::Blob:
        t = QStringLiteral("\"bin.hex\" SUBTYPE=\"Binary\"");
        break;
    case FieldType::Unknown:
        t = anchura(f.size());
        break;
    }
    if (f.required) t += QStringLiteral(" required=\"true\"");
    if (f.readOnly) t += QStringLiteral(" readonly=\"true\"");
    return t;
}

// The pairs are applied one after another, so a later pair also sees the text an earlier one put
// in.
void reemplazar(QString& s, std::initializer_list<std::pair<const char16_t*, const char16_t*>> pares) {
    for (const auto& [de, a] : pares)
        s.replace(QString::fromUtf16(de), QString::fromUtf16(a));
}

// Plain texts are simplified for the readers the packets were made for, which expect
// neither accented letters nor markup characters.
QString textoLimpio(QString s, kxFormatoXML formato) {
    // The ampersand must go first: a<b becomes a&lt;b, while the other order would escape the new
    // ampersand again and give a&amp;lt;b.
    reemplazar(s, {{u"&", u"&amp;"}, {u"<", u"&lt;"}});
    // Query keeps the double quote for now; its own list below turns it into a single one, which
    // cannot end the attribute either.
    if (formato != kxFormatoXML::Query) reemplazar(s, {{u"\"", u"&quot;"}});
    reemplazar(s, {{u"\u00B4", u"'"},
                   {u"`", u"'"},
                   {u"ñ", u"n"},
                   {u"Ñ", u"N"},
                   {u"á", u"a"},
                   {u"é", u"e"},
                   {u"í", u"i"},
                   {u"ó", u"o"},
                   {u"ú", u"u"},
                   {u"Á", u"A"},
                   {u"É", u"E"},
                   {u"Í", u"I"},
                   {u"Ó", u"O"},
                   {u"Ú", u"U"}});
    if (formato == kxFormatoXML::Query) {
        reemplazar(s, {{u"ª", u"a"}, {u"º", u"o"}, {u"\"", u"'"}, {u"Ç", u"C"}, {u"ç", u"c"}});
        return s;
    }
    // The numeric entities come after the ampersand step, so their own & stays as written. Each
    // line-break character becomes one space, so a CR LF pair gives two.
    reemplazar(s, {{u"ä", u"a"},
                   {u"ë", u"e"},
                   {u"ï", u"i"},
                   {u"ö", u"o"},
                   {u"ü", u"u"},
                   {u"ª", u"&#170;"},
                   {u"º", u"&#186;"},
                   {u"Ç", u"&#199;"},
                   {u"ç", u"&#231;"},
                   {u"\r", u" "},
                   {u"\n", u" "}});
    return s;
}

QString textoValor(const db::Field& f, kxFormatoXML formato) {
    // An empty result makes the caller leave the attribute out of the row.
    if (f.isNull()) return {};
    switch (f.dataType()) {
    case FieldType::Boolean:
        return f.asString().toUpper();
    case FieldType::Date:
        return f.asDateTime().date().toString(QStringLiteral("yyyyMMdd"));
    case FieldType::Time:
        return f.asDateTime().time().toString(QStringLiteral("HHmmss"));
    case FieldType::DateTime: {
        const QDateTime dt = f.asDateTime();
        QString s = dt.date().toString(QStringLiteral("yyyyMMdd"));
        // Midnight is written as the date alone. Otherwise the milliseconds follow the seconds
        // without a separator: 14:30:05.250 on 5 March 2024 gives 20240305T14:30:05250.
        if (dt.time() != QTime(0, 0)) s += dt.time().toString(QStringLiteral("'T'HH:mm:sszzz"));
        return s;
    }
    case FieldType::Blob:
    case FieldType::Graphic:
        // Two lower-case hex digits per byte: the bytes 10 and 255 give 0aff.
        return QString::fromLatin1(f.asBytes().toHex());
    default:
        return textoLimpio(f.asString(), formato);
    }
}

class Escritor {
public:
    explicit Escritor(const QString& fichero) : file_(fichero) {
        // Truncate empties an existing file at once, before any record has been read, so a later
        // error cannot bring the old content back.
        if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw fb::Error(
                QStringLiteral("No se puede crear el fichero \"%1\": %2").arg(fichero, file_.errorString()));
    }
    Escritor& operator<<(const QString& texto) {
        const QByteArray bytes = texto.toUtf8();
        // A write that takes fewer bytes than given counts as a failure too.
        if (file_.write(bytes) != bytes.size()) fallo();
        return *this;
    }
    void cerrar() {
        // QFile buffers its output, so a full disk may show up only here. The destructor would
        // close the file without reporting it, which is why the last step of a save must be
        // cerrar.
        if (!file_.flush()) fallo();
        file_.close();
    }

private:
    [[noreturn]] void fallo() const {
        throw fb::Error(QStringLiteral("No se puede escribir en el fichero \"%1\": %2")
                            .arg(file_.fileName(), file_.errorString()));
    }

    QFile file_;
};

} // namespace

void kxGuardarXML(db::DataSet& DataSet, const QString& Fichero, kxFormatoXML Formato) {
    Escritor out(Fichero);
    out << QStringLiteral("<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\">")
        << QStringLiteral("<METADATA><FIELDS>");
    for (int i = 0; i < DataSet.fieldCount(); ++i) {
        const db::Field& f = DataSet.field(i);
        out << QStringLiteral("<FIELD attrname=\"") << f.fieldName() << QStringLiteral("\" fieldtype=")
            << textoTipo(f, Formato) << QStringLiteral(">")
            << QStringLiteral("<PARAM Name=\"ORIGIN\" Value=\"") << f.origin
            << QStringLiteral("\" Roundtrip=\"True\" />") << QStringLiteral("</FIELD>");
    }
    out << QStringLiteral("</FIELDS>") << QStringLiteral("<PARAMS PRIMARY_KEY=\"1\">")
        << QStringLiteral("<PARAM Name=\"NO_RESET_CALL\" Value=\"TRUE\" Type=\"boolean\" />")
        << QStringLiteral("</PARAMS>") << QStringLiteral("</METADATA><ROWDATA>");
    {
        DataSet.disableControls();
        // Runs when the block is left, also through an exception, so the disable count stays
        // balanced.
        const auto reanudar = qScopeGuard([&DataSet] { DataSet.enableControls(); });
        const int actual = DataSet.recNo();
        // Moving to the first record ends a pending edit: a changed record is posted and an
        // unchanged one cancelled, so the rows come from stored records.
        DataSet.first();
        while (!DataSet.eof()) {
            QString fila = QStringLiteral("<ROW");
            for (int i = 0; i < DataSet.fieldCount(); ++i) {
                const db::Field& f = DataSet.field(i);
                const QString valor = textoValor(f, Formato);
                // Null and empty text both end up as a missing attribute.
                if (!valor.isEmpty()) fila += u' ' + f.fieldName() + QStringLiteral("=\"") + valor + u'"';
            }
            out << fila + QStringLiteral("/>");
            DataSet.next();
        }
        // A negative position means that there was no current record to go back to.
        if (actual >= 0) DataSet.setRecNo(actual);
    }
    out << QStringLiteral("</ROWDATA></DATAPACKET>");
    out.cerrar();
}

// Builds the demo company database: the suite's schema and the demo data from
// db/, and pictures for the company logo and the article photos (drawn here,
// so the demo carries no image files of unknown origin). The step "lotes" adds
// the lot module's demo data (db/demo_lotes.sql) to a database the module has
// already started on once.
#include "fb/Attachment.h"
#include "fb/Error.h"
#include "fb/Script.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <cstring>

namespace {

// Encodes the image in memory: the buffer writes straight into bytes, which is declared first so
// that it outlives the buffer.
QByteArray png(const QImage& img) {
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

// The emblem fills a square from 6 to 114 at the left; the texts start at x 126 and are 230 wide,
// so they end at 356 of 360.
QByteArray logo(const QString& company) {
    QImage img(360, 120, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so the background must be painted before anything else.
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 120);
    g.setColorAt(0, QColor(140, 24, 32));
    g.setColorAt(1, QColor(96, 12, 20));
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(6, 6, 108, 108), 18, 18);
    // A stylised ham on a board.
    QPainterPath ham;
    // The first curve goes over the top to the right, the second down and back to (60, 92);
    // closeSubpath adds the straight edge to the start.
    ham.moveTo(30, 80);
    ham.cubicTo(20, 40, 70, 22, 92, 40);
    ham.cubicTo(104, 52, 96, 84, 60, 92);
    ham.closeSubpath();
    p.setBrush(QColor(236, 200, 170));
    p.drawPath(ham);
    p.setBrush(QColor(250, 240, 228));
    p.drawEllipse(QPointF(84, 46), 8, 6);
    // The shapes were drawn without a pen, and text is drawn with the pen, so one is needed from
    // here on.
    p.setPen(QColor(120, 20, 30));
    QFont f(QStringLiteral("DejaVu Sans"), 20, QFont::Bold);
    p.setFont(f);
    p.drawText(QRectF(126, 14, 230, 60), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, company);
    // The painter keeps its own copy of the font, so the changed one has to be set again to take
    // effect.
    f.setPointSize(10);
    f.setBold(false);
    p.setFont(f);
    p.setPen(QColor(90, 90, 90));
    p.drawText(QRectF(126, 76, 230, 30), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Jamones y embutidos curados"));
    return png(img);
}

// The picture is chosen by words in the lower-cased name, and the first match wins: "Envase de
// chorizo" gets the sausage, not the package, because that test comes earlier. A name with none of
// the words is drawn as a ham.
QByteArray photo(const QString& name) {
    const QString n = name.toLower();
    QImage img(240, 180, QImage::Format_ARGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bg(0, 0, 0, 180);
    bg.setColorAt(0, QColor(246, 241, 232));
    bg.setColorAt(1, QColor(214, 200, 180));
    p.fillRect(img.rect(), bg);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(150, 110, 70));
    p.drawRoundedRect(QRectF(14, 130, 212, 22), 6, 6); // board
    QColor meat(178, 52, 48), fat(246, 232, 214);
    // The stem "salchich" matches both salchicha and salchichón.
    if (n.contains(QStringLiteral("chorizo")) || n.contains(QStringLiteral("salchich")) ||
        n.contains(QStringLiteral("longaniza"))) {
        const bool chorizo = n.contains(QStringLiteral("chorizo"));
        p.setBrush(chorizo ? QColor(160, 40, 30) : QColor(120, 60, 50));
        QPainterPath s;
        // Two arcs between the same ends form the curved sausage. Halfway, at x 120, the outer one
        // is at y 60 and the inner one at y 90, so it is 30 thick there.
        s.moveTo(30, 120);
        s.cubicTo(40, 40, 200, 40, 210, 120);
        s.cubicTo(200, 80, 40, 80, 30, 120);
        p.drawPath(s);
        p.setBrush(fat);
        // Specks of fat every 11 pixels, staggered in threes; those from 4 to 10 are raised by 12
        // to follow the arch. For i = 5 the centre is (105, 66): 88 - 10 - 12.
        for (int i = 0; i < 14; ++i)
            p.drawEllipse(QPointF(50 + i * 11, 88 - (i % 3) * 5 - (i > 3 && i < 11 ? 12 : 0)), 2.5, 2);
    } else if (n.contains(QStringLiteral("lomo"))) {
        p.setBrush(QColor(150, 40, 40));
        p.drawRoundedRect(QRectF(26, 78, 188, 48), 24, 24);
        p.setBrush(meat);
        // The cut end reaches x 216, two pixels past the body, and so covers its rounded corner.
        p.drawEllipse(QPointF(196, 102), 20, 22);
        p.setBrush(fat);
        p.drawEllipse(QPointF(196, 102), 8, 9);
    } else if (n.contains(QStringLiteral("envase")) || n.contains(QStringLiteral("bolsa")) ||
               n.contains(QStringLiteral("caja")) || n.contains(QStringLiteral("film")) ||
               n.contains(QStringLiteral("etiqueta"))) {
        p.setBrush(QColor(200, 210, 220, 220));
        p.drawRoundedRect(QRectF(50, 40, 140, 90), 8, 8);
        p.setBrush(QColor(140, 24, 32));
        p.drawRect(QRectF(50, 70, 140, 26));
        // White for the label: with the pen still off, no text would appear.
        p.setPen(Qt::white);
        p.setFont(QFont(QStringLiteral("DejaVu Sans"), 9, QFont::Bold));
        p.drawText(QRectF(50, 70, 140, 26), Qt::AlignCenter, QStringLiteral("ENVASE"));
    } else {
        // Hams and shoulders: a cured leg lying on the board, narrow end to the right with the
        // hock and the bone; a shoulder is shorter and rounder.
        const bool shoulder = n.contains(QStringLiteral("paleta"));
        // The narrow end lies at 28 + len + 8, which is 216 for a ham and 186 for a shoulder. The
        // hock and bone are placed from len too, so they move with it.
        const qreal len = shoulder ? 150 : 180;
        QPainterPath leg;
        leg.moveTo(28, 112);
        leg.cubicTo(18, 58, 70, 40, 120, 56);
        leg.cubicTo(28 + len * 0.75, 66, 28 + len, 84, 28 + len + 8, 92);
        leg.lineTo(28 + len + 8, 104);
        leg.cubicTo(28 + len * 0.7, 112, 90, 132, 28, 112);
        QLinearGradient rind(0, 50, 0, 130);
        rind.setColorAt(0, QColor(214, 168, 112));
        rind.setColorAt(0.55, QColor(176, 112, 62));
        rind.setColorAt(1, QColor(120, 72, 38));
        p.setBrush(rind);
        p.drawPath(leg);
        // The cut face: red meat with a rim of fat.
        p.setBrush(fat);
        // Drawn from the outside in: the meat's ellipse is inset by 4 at the sides and 5 above and
        // below, which leaves the rim.
        p.drawEllipse(QRectF(22, 70, 34, 46));
        p.setBrush(meat);
        p.drawEllipse(QRectF(26, 75, 26, 36));
        p.setBrush(QColor(150, 36, 36));
        p.drawEllipse(QRectF(32, 84, 12, 16));
        // Hock and bone end.
        p.setBrush(QColor(92, 58, 34));
        // Starts 4 pixels inside the leg's end so that no gap shows. With len 180 the bone beyond
        // it ends at x 237, still within the 240 of the image.
        p.drawRoundedRect(QRectF(28 + len + 4, 88, 18, 20), 5, 5);
        p.setBrush(QColor(236, 226, 206));
        p.drawEllipse(QPointF(28 + len + 24, 98), 5, 6);
    }
    // Every branch ends here, with its own pen or none, so the caption sets both pen and font
    // itself.
    p.setPen(QColor(60, 40, 30));
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    p.drawText(QRectF(8, 154, 224, 22), Qt::AlignCenter, name);
    return png(img);
}

// Gives every row of the select (id, name) the picture drawn from its name.
void setPicture(fb::Transaction& tr, const QString& select, const QString& update,
                QByteArray (*draw)(const QString&)) {
    fb::Statement rows(tr, select);
    rows.execute(tr);
    // All rows are collected and the select is closed before the first update, because the updates
    // change the very column the select filters on.
    std::vector<std::pair<int, QString>> found;
    while (rows.fetch())
        found.emplace_back(rows.value(0).toInt(), rows.value(1).toString());
    rows.close();
    // Prepared once and run for each row; the values go in the order of the markers, picture first
    // and id second.
    fb::Statement upd(tr, update);
    for (const auto& [id, name] : found)
        upd.execute(tr, {draw(name), id});
}

// Pictures for the companies and articles that have none.
void setPictures(fb::Transaction& tr) {
    // The NULL filter keeps pictures already stored, so a later run fills only the gaps.
    setPicture(tr, QStringLiteral("SELECT IDEMPRESAS, NOMBRE FROM EMPRESAS WHERE LOGOTIPO IS NULL"),
               QStringLiteral("UPDATE EMPRESAS SET LOGOTIPO = :LOGO WHERE IDEMPRESAS = :ID"), logo);
    setPicture(tr, QStringLiteral("SELECT IDARTICULOS, NOMBRE FROM ARTICULOS WHERE FOTO IS NULL"),
               QStringLiteral("UPDATE ARTICULOS SET FOTO = :FOTO WHERE IDARTICULOS = :ID"), photo);
}

// Tells whether the select gives at least one row; the values do not matter, and only one row is
// fetched.
bool exists(fb::Transaction& tr, const QString& sql) {
    fb::Statement st(tr, sql);
    st.execute(tr);
    const bool found = st.fetch();
    st.close();
    return found;
}

// The lot module's demo data, on a database the module has started on: all of
// it in one transaction, so a failure leaves the database as it was.
void addLotData(fb::Attachment& att, const QString& path, const QString& dir) {
    const QString file = dir + QStringLiteral("/demo_lotes.sql");
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw fb::Error(QStringLiteral("cannot read %1: %2").arg(file, f.errorString()));
    // The script is read and split before the transaction starts, so an unreadable file fails
    // before any statement has run.
    const QStringList statements = fb::splitScript(QString::fromUtf8(f.readAll()));

    fb::Transaction tr(att);
    // Both the table and the column are looked up in the system tables, where unquoted names are
    // kept in upper case.
    if (!exists(tr, QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'LOTESENVASADOS'")) ||
        !exists(tr, QStringLiteral("SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'LOTES' "
                                   "AND RDB$FIELD_NAME = 'LOTECERRADOSN'")))
        throw fb::Error(QStringLiteral("%1 lacks the lot module's tables and columns (LOTESENVASADOS, "
                                       "LOTES.LOTECERRADOSN): start brisvane on it once first")
                            .arg(path));
    // One row is enough to refuse.
    if (exists(tr, QStringLiteral("SELECT 1 FROM LOTESENVASADOS")))
        throw fb::Error(QStringLiteral("%1 already holds packaging runs: the lot demo data is not added twice")
                            .arg(path));
    for (const QString& sql : statements) {
        try {
            // The false leaves the text unparsed, so a ":NAME" inside a block stays that block's
            // variable.
            fb::Statement(tr, sql, false).execute(tr);
        } catch (const fb::Error& e) {
            // The first line, cut to 200 characters, is enough to find the statement in the
            // script. Throwing from here also skips the commit below.
            throw fb::Error(e.message() + QStringLiteral("\nin: ") + sql.section(u'\n', 0, 0).left(200));
        }
    }
    // Comes after the script so that articles it inserts without a photo get one, in the same
    // transaction.
    setPictures(tr);
    tr.commit();
}

} // namespace

int main(int argc, char** argv) {
    // Must be set before the application object is built, which is when Qt picks its platform;
    // offscreen needs no display. The object itself is needed for drawing text.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The count is checked first, so argv[3] is read only when it was given.
    const bool lotes = argc == 4 && std::strcmp(argv[3], "lotes") == 0;
    if (argc < 3 || argc > 4 || (argc == 4 && !lotes)) {
        std::fprintf(stderr, "usage: brisvane_demodb DATABASE DB_FOLDER\n"
                             "       brisvane_demodb DATABASE DB_FOLDER lotes\n"
                             "The first form creates DATABASE from DB_FOLDER/schema.sql and demo.sql; the second\n"
                             "adds DB_FOLDER/demo_lotes.sql to it once brisvane has started on it.\n");
        // 2 means wrong usage, 1 a failed run and 0 success.
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const QString dir = QString::fromLocal8Bit(argv[2]);
    fb::ConnectParams params;
    params.user = QStringLiteral("SYSDBA");
    if (lotes) {
        try {
            fb::Attachment att = fb::Attachment::attach(path, params);
            addLotData(att, path, dir);
            // The transaction lives inside addLotData and has ended by now, so nothing is open on
            // the attachment when it detaches.
            att.detach();
        } catch (const fb::Error& e) {
            // The database was there before: it is left as it was, never removed.
            std::fprintf(stderr, "brisvane_demodb: %s\n", e.message().toLocal8Bit().constData());
            return 1;
        }
        return 0;
    }
    try {
        fb::Attachment att = fb::Attachment::create(path, params);
        // The order matters: the demo data needs the tables of the schema, and the pictures need
        // the rows of the demo data.
        fb::runScriptFile(att, dir + QStringLiteral("/schema.sql"));
        fb::runScriptFile(att, dir + QStringLiteral("/demo.sql"));
        fb::Transaction tr(att);
        setPictures(tr);
        tr.commit();
        att.detach();
    } catch (const fb::Error& e) {
        std::fprintf(stderr, "brisvane_demodb: %s\n", e.message().toLocal8Bit().constData());
        QFile::remove(path);
        return 1;
    }
    return 0;
}

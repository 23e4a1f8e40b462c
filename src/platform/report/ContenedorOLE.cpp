/*
 * Wraps one stream of bytes in an OLE compound file. The sizes of all the parts are settled first,
 * because the header and the allocation table (FAT) hold sector numbers. The parts then follow in
 * a fixed order: header, stream, directory, FAT and, for large files, the DIFAT sectors that list
 * more of the FAT. Sector 0 comes right after the header.
 */
#include "ContenedorOLE.h"

#include <QtEndian>
#include <stdexcept>
#include <vector>

namespace report {

namespace {

constexpr quint32 kFreeSect = 0xFFFFFFFF;
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFatSect = 0xFFFFFFFD;
constexpr quint32 kDifSect = 0xFFFFFFFC;
constexpr quint32 kNoStream = 0xFFFFFFFF;
constexpr int kSector = 512;
constexpr int kIdsPerSector = kSector / 4;
constexpr int kDifatInHeader = 109;
constexpr int kMiniStreamCutoff = 4096;

void put16(QByteArray& b, int at, quint16 v) {
    qToLittleEndian(v, b.data() + at);
}
void put32(QByteArray& b, int at, quint32 v) {
    qToLittleEndian(v, b.data() + at);
}

QByteArray entrada(const QString& name, quint8 type, quint32 child, quint32 start, quint64 size) {
    QByteArray e(128, '\0');
    if (!name.isEmpty()) {
        // The name field has room for 32 UTF-16 units, the last one being the terminating zero.
        // "Root Entry" records (10 + 1) * 2 = 22 bytes.
        const QString n = name.left(31);
        for (int i = 0; i < n.size(); ++i)
            put16(e, 2 * i, n[i].unicode());
        put16(e, 64, quint16((n.size() + 1) * 2)); // length in bytes with the terminating zero
    }
    e[66] = char(type);
    e[67] = 1; // black: a tree of one node is trivially a valid red-black tree
    put32(e, 68, kNoStream);
    put32(e, 72, kNoStream);
    put32(e, 76, child);
    put32(e, 116, start);
    qToLittleEndian(size, e.data() + 120);
    return e;
}

} // namespace

QByteArray documentoCompuesto(const QString& streamName, QByteArray stream) {
    // Shorter streams would have to live in a mini stream with a table of its own. Padding with
    // zeros avoids that, but the recorded size then includes the padding: 100 bytes are stored as
    // 4096.
    if (stream.size() < kMiniStreamCutoff) stream.append(kMiniStreamCutoff - stream.size(), '\0');
    const quint32 streamSectors = quint32((stream.size() + kSector - 1) / kSector);
    constexpr quint32 dirSectors = 1;
    // The FAT maps every sector, its own included, and past 109 FAT sectors their list spills into
    // DIFAT sectors, which need mapping too: grow both until they cover everything.
    quint32 fatSectors = 1, difatSectors = 0;
    for (;;) {
        // With 200 stream sectors, one FAT sector maps 128 of the 202 needed; two map 256, enough
        // for 203.
        const quint64 total = quint64(streamSectors) + dirSectors + fatSectors + difatSectors;
        if (total <= quint64(fatSectors) * kIdsPerSector) break;
        ++fatSectors;
        // Rounds up: each DIFAT sector holds 127 FAT numbers and a link. FAT sectors 110 to 236
        // need one, and the 237th needs a second.
        difatSectors = fatSectors > kDifatInHeader
                           ? (fatSectors - kDifatInHeader + kIdsPerSector - 2) / (kIdsPerSector - 1)
                           : 0;
    }
    const quint32 dirStart = streamSectors;
    const quint32 fatStart = dirStart + dirSectors;
    const quint32 difatStart = fatStart + fatSectors;
    const quint64 totalSectors = quint64(difatStart) + difatSectors;
    // Numbers from this value up are markers in the table, so no sector may reach them.
    if (totalSectors >= kDifSect) throw std::length_error("compound document too large");

    QByteArray header(kSector, '\0');
    const uchar magic[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::copy(std::begin(magic), std::end(magic), header.begin());
    put16(header, 0x18, 0x003E); // minor version
    put16(header, 0x1A, 0x0003); // major version 3: 512-byte sectors
    put16(header, 0x1C, 0xFFFE); // little-endian
    put16(header, 0x1E, 9);      // sector size 2^9
    put16(header, 0x20, 6);      // mini sector size 2^6
    put32(header, 0x2C, fatSectors);
    put32(header, 0x30, dirStart);
    put32(header, 0x38, kMiniStreamCutoff);
    put32(header, 0x3C, kEndOfChain); // no mini FAT
    put32(header, 0x44, difatSectors ? difatStart : kEndOfChain);
    put32(header, 0x48, difatSectors);
    for (int i = 0; i < kDifatInHeader; ++i)
        put32(header, 0x4C + 4 * i, quint32(i) < fatSectors ? fatStart + quint32(i) : kFreeSect);

    // Slots beyond the last sector stay marked as free.
    std::vector<quint32> fat(size_t(fatSectors) * kIdsPerSector, kFreeSect);
    // Each slot names the next sector of the stream, so eight sectors give 0 to 1, 1 to 2 and so
    // on, with 7 ending the chain.
    for (quint32 s = 0; s < streamSectors; ++s)
        fat[s] = s + 1 < streamSectors ? s + 1 : kEndOfChain;
    fat[dirStart] = kEndOfChain;
    for (quint32 s = 0; s < fatSectors; ++s)
        fat[fatStart + s] = kFatSect;
    for (quint32 s = 0; s < difatSectors; ++s)
        fat[difatStart + s] = kDifSect;

    // Taken before the padding to whole sectors: 5000 bytes fill ten sectors, 5120 bytes, but the
    // directory says 5000.
    const quint64 streamSize = quint64(stream.size());
    QByteArray out = header;
    stream.append(int(streamSectors) * kSector - stream.size(), '\0');
    out += stream;
    // The root's child is entry 1, the stream below; its own chain is empty because there is no
    // mini stream.
    QByteArray dir = entrada(QStringLiteral("Root Entry"), 5, 1, kEndOfChain, 0);
    dir += entrada(streamName, 2, kNoStream, 0, streamSize);
    // A sector holds four entries of 128 bytes, so two unused ones complete it.
    while (dir.size() < kSector)
        dir += entrada(QString(), 0, kNoStream, 0, 0);
    out += dir;
    QByteArray fatBytes(int(fat.size()) * 4, '\0');
    for (size_t i = 0; i < fat.size(); ++i)
        put32(fatBytes, int(i) * 4, fat[i]);
    out += fatBytes;
    for (quint32 d = 0; d < difatSectors; ++d) {
        QByteArray sector(kSector, '\0');
        for (int i = 0; i < kIdsPerSector - 1; ++i) {
            // Continues after the 109 numbers in the header: the second DIFAT sector begins at FAT
            // sector 109 + 127 = 236.
            const quint32 fatIndex = kDifatInHeader + d * (kIdsPerSector - 1) + quint32(i);
            put32(sector, 4 * i, fatIndex < fatSectors ? fatStart + fatIndex : kFreeSect);
        }
        put32(sector, kSector - 4, d + 1 < difatSectors ? difatStart + d + 1 : kEndOfChain);
        out += sector;
    }
    return out;
}

} // namespace report

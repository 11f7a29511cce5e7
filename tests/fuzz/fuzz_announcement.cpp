// The announcement parser over arbitrary datagrams: a row only for 49 bytes
// or more, an address of four octets, a name of at most eight characters
// and a MAC text of the fixed shape (unless the name carries a line break).
#include "fuzz_check.h"
#include "link/announcement.h"

#include <QRegularExpression>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray datagram(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto row = wire::parseAnnouncement(datagram);
    FUZZ_CHECK(row.has_value() == (datagram.size() >= wire::kAnnouncementMinSize));
    if (!row)
        return 0;
    const QString expectedIp = wire::dottedAddress(data[3], data[4], data[5], data[6]);
    FUZZ_CHECK(row->ip == expectedIp, "%s", qPrintable(row->ip));
    const QStringList octets = row->ip.split(QLatin1Char('.'));
    FUZZ_CHECK(octets.size() == 4);
    for (const QString &o : octets) {
        bool ok = false;
        const int v = o.toInt(&ok);
        FUZZ_CHECK(ok && v >= 0 && v <= 255 && o == QString::number(v), "%s", qPrintable(row->ip));
    }
    FUZZ_CHECK(row->hostName.size() <= wire::kAnnouncementNameSize);
    FUZZ_CHECK(!row->hostName.contains(QChar(0)));
    // The fixed prefix and at most seven characters of a MAC text; a CR LF
    // in the name shifts which seven (the name and MAC travel as one text).
    FUZZ_CHECK(row->mac.startsWith(QLatin1String(wire::kMacPrefix)) && row->mac.size() <= 17, "%s",
               qPrintable(row->mac));
    if (!datagram.mid(wire::kAnnouncementNameAt, wire::kAnnouncementNameSize).contains("\r\n")) {
        static const QRegularExpression mac(QStringLiteral("^0A-1B-2C-3[0-9A-F]-[0-9A-F]{2}-[0-9A-F]{2}$"));
        FUZZ_CHECK(mac.match(row->mac).hasMatch(), "%s", qPrintable(row->mac));
    }
    return 0;
}

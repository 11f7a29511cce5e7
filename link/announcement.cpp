#include "link/announcement.h"

#include <QStringList>

namespace wire {

namespace {

QChar hexDigit(int digit)
{
    return QLatin1Char(digit < 10 ? char('0' + digit) : char('A' + digit - 10));
}

// A list cell shows its text up to the first zero character.
QString shownText(const QString &text)
{
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

} // namespace

QString dottedAddress(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    return QStringLiteral("%1.%2.%3.%4").arg(a).arg(b).arg(c).arg(d);
}

QString macText(const uint8_t mac[6])
{
    QString text;
    text.reserve(17);
    for (int i = 0; i < 6; ++i) {
        if (i > 0)
            text += QLatin1Char('-');
        text += hexDigit(mac[i] / 16);
        text += hexDigit(mac[i] % 16);
    }
    return text;
}

std::optional<DeviceRow> parseAnnouncement(const QByteArray &datagram)
{
    if (datagram.size() < kAnnouncementMinSize)
        return std::nullopt;
    const auto at = [&](qsizetype i) { return uint8_t(datagram[i]); };

    uint8_t mac[6];
    for (int i = 0; i < 6; ++i)
        mac[i] = at(kAnnouncementMacAt + i);

    // Name, CR LF and MAC text form one text that is split into lines again;
    // a CR LF inside the name therefore shifts what the MAC column shows.
    const QString joined = QString::fromLatin1(datagram.mid(kAnnouncementNameAt, kAnnouncementNameSize))
                           + QStringLiteral("\r\n") + macText(mac);
    const QStringList lines = joined.split(QStringLiteral("\r\n"));
    const QString nameLine = lines.value(0);
    const QString macLine = lines.value(1);

    DeviceRow row;
    row.ip = dottedAddress(at(kAnnouncementIpAt), at(kAnnouncementIpAt + 1), at(kAnnouncementIpAt + 2),
                           at(kAnnouncementIpAt + 3));
    row.hostName = shownText(nameLine);
    row.mac = shownText(QLatin1String(kMacPrefix) + macLine.mid(10, 7));
    return row;
}

} // namespace wire

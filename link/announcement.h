#pragma once
// The answer of an Ethernet module to the search datagram, turned into the
// row the device list shows: IP address, host name and MAC address.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace wire {

// Byte positions in the announcement.
inline constexpr qsizetype kAnnouncementIpAt = 3;     // 4 bytes, first octet first
inline constexpr qsizetype kAnnouncementMacAt = 34;   // 6 bytes, first byte first
inline constexpr qsizetype kAnnouncementNameAt = 41;  // 8 single-byte characters
inline constexpr qsizetype kAnnouncementNameSize = 8;
inline constexpr qsizetype kAnnouncementMinSize = 49;  // shorter ones carry no row

// Every MAC text shown begins with these ten characters, whatever the module
// sends; only the last seven characters of its own MAC text follow.
inline constexpr char kMacPrefix[] = "0A-1B-2C-3";

struct DeviceRow
{
    QString ip;        // "192.168.1.5"
    QString hostName;  // up to eight characters, ends at a zero byte
    QString mac;       // "0A-1B-2C-3" + last seven characters of the MAC text
    friend bool operator==(const DeviceRow &, const DeviceRow &) = default;
};

// Dotted decimal text, no leading zeros: "10.0.0.100".
QString dottedAddress(uint8_t a, uint8_t b, uint8_t c, uint8_t d);

// Six bytes as six upper-case hex pairs joined by "-": "00-0A-0B-3C-4D-5E".
QString macText(const uint8_t mac[6]);

// The row for one datagram; no row when it is shorter than 49 bytes.
std::optional<DeviceRow> parseAnnouncement(const QByteArray &datagram);

} // namespace wire

#include "link/announcement.h"

#include <gtest/gtest.h>

using namespace wire;

namespace {

QByteArray announcement(const char *ipHex, const char *macHex, const QByteArray &name,
                        qsizetype size = 60)
{
    QByteArray d(size, char(0x55));  // unexamined bytes hold filler
    const QByteArray ip = QByteArray::fromHex(ipHex);
    const QByteArray mac = QByteArray::fromHex(macHex);
    d.replace(kAnnouncementIpAt, 4, ip);
    d.replace(kAnnouncementMacAt, 6, mac);
    d.replace(kAnnouncementNameAt, 8, name.leftJustified(8, '\0', true));
    return d.left(size);
}

} // namespace

TEST(Announcement, RowsAsTheDeviceListShowsThem)
{
    const struct
    {
        QByteArray datagram;
        DeviceRow row;
    } cases[] = {
        {announcement("C0A80105", "000A0B3C4D5E", "METER"), {"192.168.1.5", "METER", "0A-1B-2C-3C-4D-5E"}},
        {announcement("0A000064", "0F0F0F0FA00F", "ABCDEFGH"), {"10.0.0.100", "ABCDEFGH", "0A-1B-2C-3F-A0-0F"}},
        {announcement("0A000005", "FFFFFFFFFFFF", "X"), {"10.0.0.5", "X", "0A-1B-2C-3F-FF-FF"}},
        {announcement("00000000", "000000000000", ""), {"0.0.0.0", "", "0A-1B-2C-30-00-00"}},
        {announcement("FFFFFFFF", "123456789ABC", "NAME", 49), {"255.255.255.255", "NAME", "0A-1B-2C-38-9A-BC"}},
        // a zero byte ends the name shown, whatever follows it
        {announcement("01020304", "000000000000", QByteArray("AB\0CD", 5)), {"1.2.3.4", "AB", "0A-1B-2C-30-00-00"}},
        // name bytes are single-byte characters
        {announcement("01020304", "000000000000", "\xC4rger"), {"1.2.3.4", QString::fromUtf8("\xC3\x84rger"), "0A-1B-2C-30-00-00"}},
    };
    for (const auto &c : cases) {
        const auto row = parseAnnouncement(c.datagram);
        ASSERT_TRUE(row) << c.row.ip.toStdString();
        EXPECT_EQ(row->ip, c.row.ip);
        EXPECT_EQ(row->hostName, c.row.hostName);
        EXPECT_EQ(row->mac, c.row.mac);
    }
}

TEST(Announcement, CrLfInsideTheNameSplitsTheLines)
{
    // The name and the MAC text are joined by CR LF and split again, so a
    // CR LF inside the name cuts the name and leaves its tail to the MAC column.
    const auto row = parseAnnouncement(announcement("01020304", "000A0B3C4D5E", "AB\r\nCDEFGHIJKLMN"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->hostName, "AB");
    EXPECT_EQ(row->mac, "0A-1B-2C-3");  // "CDEF" has no characters 11 to 17
}

TEST(Announcement, ShortDatagramsAddNoRow)
{
    for (qsizetype size : {0, 1, 7, 40, 48})
        EXPECT_EQ(parseAnnouncement(announcement("C0A80105", "000A0B3C4D5E", "METER", size)), std::nullopt)
            << size;
    EXPECT_TRUE(parseAnnouncement(QByteArray(49, 0)));
}

TEST(Announcement, TextHelpers)
{
    EXPECT_EQ(dottedAddress(10, 0, 0, 100), "10.0.0.100");
    EXPECT_EQ(dottedAddress(192, 168, 1, 5), "192.168.1.5");
    const uint8_t mac[6] = {0x00, 0x0A, 0x0B, 0x3C, 0x4D, 0x5E};
    EXPECT_EQ(macText(mac), "00-0A-0B-3C-4D-5E");
}

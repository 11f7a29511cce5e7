// Ethernet-module configuration: the block frame and entry checks on their
// own, then the search page's editor, UPDATE and the password dialogs on a
// real window with a fake socket.
#include "form1_fixture.h"

#include "netmodule/network_block.h"
#include "netmodule/password_dialogs.h"
#include "test_meter/discovery_responder.h"

#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

using namespace netmodule;

namespace {

// Expected frames are written as hex text; each pair of digits becomes one byte, so "1a3a" gives
// the two bytes 26 and 58.
QByteArray hex(const char *text) { return QByteArray::fromHex(text); }

// Builds a frame from small integers. Each value is cast to char and keeps its low eight bits, so
// 246 and 0xF6 give the same byte, and values above 127 compare equal with what fromHex produces.
QByteArray bytes(std::initializer_list<int> list)
{
    QByteArray b;
    for (int v : list)
        b.append(char(v));
    return b;
}

} // namespace

// ---- Pure ------------------------------------------------------------------

TEST(NetworkBlock, StartAddressPerTypeCode)
{
    // Type codes share block addresses in runs: 100 and 120 give 134, 140 and 180 give 170, 200 to
    // 240 give 6356, 260 and 280 give 6714. Codes 0, 60 and 300 have no block, and the table
    // writes their empty result as -1.
    const std::pair<int, int> cases[] = {{40, 80},    {80, 106},   {100, 134},  {120, 134},  {140, 170},
                                         {180, 170},  {200, 6356}, {220, 6356}, {240, 6356}, {260, 6714},
                                         {280, 6714}, {0, -1},     {60, -1},    {300, -1}};
    // The empty optional is mapped to -1 so one comparison covers both kinds of row; streaming the
    // code names the failing row.
    for (const auto &[code, address] : cases)
        EXPECT_EQ(networkBlockAddress(code) ? int(*networkBlockAddress(code)) : -1, address) << code;
}

TEST(NetworkBlock, WriteFrameOfTheBlock)
{
    // Fields in order: address, mask, gateway, port, host name; the octets reappear in the frame
    // in that same order.
    NetworkParameters p{{192, 168, 1, 100}, {255, 255, 255, 0}, {192, 168, 1, 1}, 502, "ABC"};
    const QByteArray frame = networkWriteFrame(6714, p);
    // The size is checked first so a frame of the wrong length fails with a plain size message
    // before the byte-wise comparison.
    ASSERT_EQ(frame.size(), kWriteFrameSize);
    // The expected list is 37 bytes. Byte 5 holds 31, the count of bytes after it; bytes 8 and 9
    // are 26 and 58, and 26 × 256 + 58 = 6714; then 12 registers and 24 data bytes. Port 502 is 1
    // × 256 + 246, and "ABC" is 65, 66, 67 padded with zeros to eight bytes.
    EXPECT_EQ(frame, bytes({0, 0, 0, 0, 0, 31, 1, 16, 26, 58, 0, 12, 24, 192, 168, 1, 100, 255, 255, 255, 0,
                            192, 168, 1, 1, 0, 0, 1, 246, 65, 66, 67, 0, 0, 0, 0, 0}));
    // A last octet of 0 and the largest port go into the frame; the builder writes them unchanged.
    p.ip[3] = 0;
    p.port = 65535;
    const QByteArray low = networkWriteFrame(80, p);
    // Start 80 is below 256, so its high byte is 0 and its low byte 80.
    EXPECT_EQ(low.mid(8, 2), bytes({0, 80}));
    // Byte 16 is the fourth address octet: 13 header bytes come first, so the octets sit at 13 to
    // 16.
    EXPECT_EQ(low[16], 0);
    // The port sits at bytes 27 and 28, after the twelve octets and two zero bytes; 65535 gives
    // 255, 255.
    EXPECT_EQ(low.mid(27, 2), bytes({255, 255}));
}

TEST(NetworkBlock, HostNameBytes)
{
    // Every result is exactly eight bytes: longer names are cut, shorter ones padded with zeros.
    // The two characters backslash and 0 end the name where they stand, while a backslash before
    // anything else is kept as a byte. A character up to 0xFF keeps its code (0xE9); 0x0141 comes
    // out as 0x41, its low byte.
    const struct { QString name; QByteArray expected; } cases[] = {
        {"ABCDEFGH", "ABCDEFGH"},
        {"ABCDEFGHIJKL", "ABCDEFGH"},
        {"AB", QByteArray("AB") + QByteArray(6, '\0')},
        {"", QByteArray(8, '\0')},
        {"AB\\0CD", QByteArray("AB") + QByteArray(6, '\0')},
        {"\\0", QByteArray(8, '\0')},
        {"A\\B0", QByteArray("A\\B0") + QByteArray(4, '\0')},
        {QString(QChar(0xE9)) + QChar(0x0141), bytes({0xE9, 0x41, 0, 0, 0, 0, 0, 0})},
    };
    for (const auto &c : cases)
        EXPECT_EQ(hostNameBytes(c.name), c.expected) << c.name.toStdString();
}

TEST(NetworkBlock, WriteEcho)
{
    // Both are twelve-byte echoes of function 16 (0x10) for 12 registers (0x000c); the first
    // starts at 0x1a3a, which is 6714, the second at 0x0050, which is 80.
    const QByteArray echo280 = hex("00000000000601101a3a000c");
    const QByteArray echo40 = hex("00000000000601100050000c");
    // The check takes a raw byte pointer and a length, as a reply comes off the socket, so the
    // QByteArray is reinterpreted as unsigned bytes.
    const auto is = [](const QByteArray &r, uint16_t start) {
        return isNetworkWriteEcho(reinterpret_cast<const uint8_t *>(r.constData()), int(r.size()), start);
    };
    EXPECT_TRUE(is(echo280, 6714));
    EXPECT_FALSE(is(echo280, 6356));
    EXPECT_TRUE(is(echo40, 80));
    // Below register 256 only byte 9 counts; above it, bytes 8 and 9.
    EXPECT_TRUE(is(hex("00000000000601100150000c"), 80));
    // 0x51 is 81, so byte 9 alone already differs from 80.
    EXPECT_FALSE(is(hex("00000000000601100051000c"), 80));
    // For 6714 both bytes count: 0x1b in byte 8 or 0x3b in byte 9 breaks the match.
    EXPECT_FALSE(is(hex("00000000000601101b3a000c"), 6714));
    EXPECT_FALSE(is(hex("00000000000601101a3b000c"), 6714));
    EXPECT_FALSE(is(hex("00000000000601031a3a000c"), 6714));   // a read, not an echo
    // A nine-byte reply with function 0x90, the exception form of function 16, is not taken as an
    // echo.
    EXPECT_FALSE(is(hex("000000000003019003"), 6714));
    // Cut to nine bytes, the echo loses its start and count fields and is rejected.
    EXPECT_FALSE(is(echo40.left(9), 80));
}

TEST(NetworkBlock, RangeCheckOfTheBoxes)
{
    using K = RangeVerdict::Kind;
    // Each row gives the box text, its range, the verdict and the text the box is cut back to. The
    // expected cut drops leading zeros and the last digit: 0256 becomes 25, and 2595 becomes 259
    // though 259 is still out of range. Under the last-octet range 0 is cut to 0 itself.
    // 2147483647 still parses and is cut; one more, 2147483648, is too large to parse.
    const struct { QString text; const BoxRange *range; K kind; QString replacement; } cases[] = {
        {"", &kOctetRange, K::Nothing, ""},
        {"255", &kOctetRange, K::Nothing, ""},
        {"0255", &kOctetRange, K::Nothing, ""},
        {"256", &kOctetRange, K::Shorten, "25"},
        {"0256", &kOctetRange, K::Shorten, "25"},
        {"2595", &kOctetRange, K::Shorten, "259"},
        {"0", &kOctetRange, K::Nothing, ""},
        {"0", &kLastIpOctetRange, K::Shorten, "0"},
        {"00", &kLastIpOctetRange, K::Shorten, "0"},
        {"1", &kLastIpOctetRange, K::Nothing, ""},
        {"254", &kLastIpOctetRange, K::Nothing, ""},
        {"255", &kLastIpOctetRange, K::Shorten, "25"},
        {"65535", &kPortRange, K::Nothing, ""},
        {"655351", &kPortRange, K::Shorten, "65535"},
        {"65536", &kPortRange, K::Shorten, "6553"},
        {"2147483647", &kPortRange, K::Shorten, "214748364"},
        {"2147483648", &kPortRange, K::TooLarge, ""},
        {"000000000000000000012", &kOctetRange, K::Nothing, ""},
        {"99999999999999999999", &kOctetRange, K::TooLarge, ""},
        {"12a", &kOctetRange, K::NotANumber, ""},
        {" 1", &kOctetRange, K::NotANumber, ""},
        {"-1", &kOctetRange, K::NotANumber, ""},
        {QString(QChar(0x0661)), &kOctetRange, K::NotANumber, ""},   // a digit, but not 0 to 9
    };
    // Kind and replacement are both compared for every row, so rows with Nothing, TooLarge or
    // NotANumber also require an empty replacement.
    for (const auto &c : cases) {
        const RangeVerdict v = checkBoxText(c.text, *c.range);
        EXPECT_EQ(v.kind, c.kind) << c.text.toStdString();
        EXPECT_EQ(v.replacement, c.replacement) << c.text.toStdString();
    }
    // These are the exact texts the window's warning boxes carry in the typed-entry test below.
    EXPECT_STREQ(kOctetRange.warning, "enter value in range of (0 to 255) only");
    EXPECT_STREQ(kLastIpOctetRange.warning, "enter value in range of (1 to 254) only");
    EXPECT_STREQ(kPortRange.warning, "enter value in range of (0 to 65535) only");
}

TEST(NetworkBlock, BoxValuesForTheFrame)
{
    // A number comes back only for digits within the range; leading zeros are allowed, so 007
    // gives 7.
    EXPECT_EQ(boxValue("0", kOctetRange), 0);
    EXPECT_EQ(boxValue("007", kOctetRange), 7);
    EXPECT_EQ(boxValue("65535", kPortRange), 65535);
    // Out of range, empty, not numeric or too long for the range: the optional stays empty.
    EXPECT_FALSE(boxValue("256", kOctetRange));
    EXPECT_FALSE(boxValue("", kOctetRange));
    EXPECT_FALSE(boxValue("1x", kOctetRange));
    EXPECT_FALSE(boxValue("99999999999", kPortRange));
}

TEST(NetworkBlock, PasswordCheck)
{
    using P = PasswordCheck;
    // The limit is on the value, not the digits typed: 00012 and 0000000 pass with five and seven
    // digits, while 10000 is the first value refused. A decimal point counts as not a number.
    const std::pair<QString, P> cases[] = {{"", P::Empty},          {"1234", P::Ok},       {"9999", P::Ok},
                                           {"00012", P::Ok},        {"0000000", P::Ok},    {"10000", P::TooLarge},
                                           {"12345", P::TooLarge},  {"12a", P::NotANumber}, {"1.5", P::NotANumber}};
    for (const auto &[text, verdict] : cases)
        EXPECT_EQ(checkPassword(text), verdict) << text.toStdString();
}

// ---- Window with fakes -------------------------------------------------------

namespace {

QByteArray announcement(std::array<uint8_t, 4> ip, const std::string &name)
{
    // Every module announced here carries the same hardware address; only the IP address and name
    // differ between calls. The bytes are copied into a QByteArray so they can be fed to the
    // socket.
    const auto a = testmeter::makeAnnouncement(ip, {0x00, 0x0A, 0x0B, 0x3C, 0x4D, 0x5E}, name);
    return QByteArray(reinterpret_cast<const char *>(a.data()), qsizetype(a.size()));
}

// The reply to the block read: 28 data bytes.
QByteArray blockReply(std::array<uint8_t, 12> octets, uint16_t port, const QByteArray &name)
{
    // The header ends in the byte count 0x1c, 28: twelve octets, two zero bytes, two port bytes
    // and twelve name bytes. The length 0x1f, 31, counts those 28 plus the unit, function and
    // count bytes.
    QByteArray r = hex("00000000001f01031c");
    for (uint8_t o : octets)
        r.append(char(o));
    r.append(char(0)).append(char(0));
    // The port goes high byte first: 502 gives 0x01, 0xF6.
    r.append(char(port >> 8)).append(char(port & 0xFF));
    // Cutting to 12 before padding keeps 12 - n.size() at zero or above, so a long name cannot
    // make the reply longer than 28 data bytes.
    QByteArray n = name.left(12);
    n.append(QByteArray(12 - n.size(), '\0'));
    return r + n;
}

// The four bytes are a big-endian IEEE 754 float: 3f800000 is 1.0 and 00000000 is 0.0, the two
// password settings most tests drive; 40000000 is 2, 3f000000 is 0.5, bf800000 is -1 and 7fc00000
// is a NaN.
QByteArray floatReply(const char *fourBytes) { return hex("000000000007010304") + hex(fourBytes); }

QByteArray echoOf(uint16_t start, uint16_t count)
{
    // Start and count go high byte first, so echoOf(6714, 12) ends in 1a 3a 00 0c.
    return hex("0000000000060110") + bytes({start >> 8, start & 0xFF, count >> 8, count & 0xFF});
}

} // namespace

// Tests on a real window whose socket is driven by hand: frames the window sends collect in
// socket.sent, datagrams in socket.datagrams, and socket.answer or socket.arrive feeds a reply
// back in.
class NetModule : public Form1Fixture
{
protected:
    // VQ 450 (or VQ 410) chosen, a search that lists one module, the module
    // chosen and its block read back.
    void chooseModule(int modelPosition = 1)
    {
        // Position 1 is the default; position 0 is the other model the password test loops over.
        chooseModel(modelPosition);
        form->selectTab(2);
        // Entering the search page sends exactly one broadcast; later tests count datagrams from
        // this one, so a second datagram marks a new search.
        ASSERT_EQ(socket.datagrams.size(), 1);
        socket.arrive(announcement({127, 0, 0, 1}, "MOD1"));
        ASSERT_EQ(form->ListView2->topLevelItemCount(), 1);
        // The default block read back equals expectedBlockWrite's values, so an UPDATE with
        // untouched boxes writes that exact frame.
        pickModule(0);
        // Messages and sent frames are cleared so each test counts from zero: socket.sent.size()
        // == 1 then means the UPDATE's password read alone.
        messages.messages.clear();
        socket.sent.clear();
    }

    // The module of the given row of the device list chosen and its block
    // read back.
    void pickModule(int row, const QByteArray &block = blockReply({192, 168, 1, 100, 255, 255, 255, 0, 192, 168, 1, 1},
                                                                   502, "ABC"))
    {
        // The click alone sends no read; the block read goes out at Timer6's tick, and the
        // assertion makes sure it did before the reply is given.
        form->ListView2_ItemClick(form->ListView2->topLevelItem(row));
        form->Timer6->fire();
        ASSERT_FALSE(socket.sent.isEmpty());
        // The reply comes after the read is out, so the read is the request it answers.
        socket.answer(block);
    }

    // UPDATE and the polling timer's tick that reads the password setting.
    void updateAndReadPassword()
    {
        // UPDATE only arms; the password setting is read at Timer1's tick, so both calls must come
        // in this order before any reply.
        form->update_Click();
        form->Timer1->fire();
    }

    QString lastMessage() const
    {
        // QList::last on an empty list is undefined, so an empty list gives an empty string
        // instead.
        return messages.messages.isEmpty() ? QString() : messages.messages.last().text;
    }

    QByteArray expectedBlockWrite(uint16_t start = 6714) const
    {
        // The same values as pickModule's default block, at 6714 unless another start is given.
        return networkWriteFrame(start, {{192, 168, 1, 100}, {255, 255, 255, 0}, {192, 168, 1, 1}, 502, "ABC"});
    }
};

TEST_F(NetModule, ChoosingAModuleReadsItsBlockIntoTheBoxes)
{
    chooseModel(1);
    form->selectTab(2);
    socket.arrive(announcement({127, 0, 0, 1}, "MOD1"));
    // Choosing a row puts the module's address in the host box; the page stays selected while
    // isTabAvailable(2) reports false.
    form->ListView2_ItemClick(form->ListView2->topLevelItem(0));
    EXPECT_EQ(form->txtHost->text(), "127.0.0.1");
    EXPECT_FALSE(form->isTabAvailable(2));
    EXPECT_EQ(form->selectedTab(), 2);
    EXPECT_TRUE(form->update->isEnabled());
    // The block read goes out only at Timer6's tick, not at the click.
    form->Timer6->fire();
    // 0x000e asks for 14 registers from 0x1a3a, 6714: the 28 data bytes blockReply carries.
    EXPECT_EQ(socket.sent.last(), hex("00000000000601031a3a000e"));
    // Port 0x01F6 is shown as 502, and the twelve-letter name shows in full.
    socket.answer(blockReply({10, 0, 0, 25, 255, 255, 0, 0, 10, 0, 0, 1}, 0x01F6, "ABCDEFGHIJKL"));
    const char *expected[12] = {"10", "0", "0", "25", "255", "255", "0", "0", "10", "0", "0", "1"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(form->ip_address_byte[i + 1]->text(), expected[i]);
        EXPECT_EQ(form->subnet_mask_byte[i + 1]->text(), expected[4 + i]);
        EXPECT_EQ(form->default_gateway_byte[i + 1]->text(), expected[8 + i]);
    }
    EXPECT_EQ(form->server_port->text(), "502");
    EXPECT_EQ(form->hostname->text(), "ABCDEFGHIJKL");   // longer than the keyboard may type
    EXPECT_EQ(form->transaction->text(), "Successful transaction");
    EXPECT_TRUE(messages.messages.isEmpty());
}

// A module that announces itself while the no-device dialog is up (the
// broadcast could not go out, or no answer came within ten seconds) hides
// the dialog and is listed.
TEST_F(NetModule, AnAnnouncementHidesTheNoDeviceDialogAndIsListed)
{
    // Two ways the dialog comes up: the broadcast send fails, or the wait for an answer runs out.
    struct Case { const char *name; bool broadcastFails; };
    for (const Case c : {Case{"broadcast not sent", true}, Case{"no answer in ten seconds", false}}) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh window so the first case's dialog and list cannot satisfy
        // the second.
        restart();
        chooseModel(1);
        socket.failSends = c.broadcastFails;
        form->selectTab(2);
        // Timer3 is fired only where it is armed; in both cases the dialog must be up afterwards.
        if (form->Timer3->isEnabled())
            form->Timer3->fire();
        ASSERT_TRUE(form->form6()->isVisible());
        ASSERT_EQ(form->form6()->windowTitle(), "DEVICE_STATUS");
        ASSERT_EQ(form->form6()->Label1->text(), "NO DEVICE CONNECTED");
        // One announcement is enough to hide the dialog and fill the first row with address and
        // name.
        socket.arrive(announcement({127, 0, 0, 1}, "MOD1"));
        EXPECT_FALSE(form->form6()->isVisible());
        ASSERT_EQ(form->ListView2->topLevelItemCount(), 1);
        EXPECT_EQ(form->ListView2->topLevelItem(0)->text(0), "127.0.0.1");
        EXPECT_EQ(form->ListView2->topLevelItem(0)->text(1), "MOD1");
    }
}

TEST_F(NetModule, ReadBackOfAnAddressEndingIn255IsShortenedWithAWarning)
{
    chooseModel(1);
    form->selectTab(2);
    socket.arrive(announcement({127, 0, 0, 1}, "MOD1"));
    form->ListView2_ItemClick(form->ListView2->topLevelItem(0));
    form->Timer6->fire();
    // The fourth octet 255 passes the general octet range but not the last-octet range of 1 to
    // 254, so it is cut to 25 with one warning; 255 in the mask raises none, and 65535 is within
    // the port range.
    socket.answer(blockReply({10, 0, 0, 255, 255, 255, 255, 0, 10, 0, 0, 1}, 65535, ""));
    EXPECT_EQ(form->ip_address_byte[4]->text(), "25");
    EXPECT_EQ(form->server_port->text(), "65535");
    EXPECT_EQ(form->hostname->text(), "");
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.messages[0].title, "Network Parameters");
    EXPECT_EQ(messages.messages[0].text, "enter value in range of (1 to 254) only");
}

TEST_F(NetModule, TypedEntryIsFilteredAndRangeChecked)
{
    QLineEdit *mask = form->subnet_mask_byte[1];
    // Typed key by key, 2 and 25 pass and 256 is cut back to 25 with one warning.
    QTest::keyClicks(mask, "256");
    EXPECT_EQ(mask->text(), "25");
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.messages[0].title, "Network Parameters");
    EXPECT_EQ(messages.messages[0].text, "enter value in range of (0 to 255) only");

    // A 9 between the second and third digit of 255: two warnings, 25 stays.
    messages.messages.clear();
    // With the cursor between 25 and 5, the 9 makes 2595: cut to 259, still over 255, cut again to
    // 25.
    mask->setText("255");
    mask->setCursorPosition(2);
    QTest::keyClicks(mask, "9");
    EXPECT_EQ(mask->text(), "25");
    EXPECT_EQ(messages.messages.size(), 2);

    messages.messages.clear();
    QLineEdit *last = form->ip_address_byte[4];
    // In the last-octet box 0 stays 0 but still raises the 1 to 254 warning, as the range table
    // expects.
    QTest::keyClicks(last, "0");
    EXPECT_EQ(last->text(), "0");
    EXPECT_EQ(lastMessage(), "enter value in range of (1 to 254) only");
    EXPECT_EQ(messages.messages.size(), 1);

    messages.messages.clear();
    // After 65535 the sixth digit makes 655355, cut back to 65535 with one warning.
    QTest::keyClicks(form->server_port, "655355");
    EXPECT_EQ(form->server_port->text(), "65535");
    EXPECT_EQ(lastMessage(), "enter value in range of (0 to 65535) only");

    // A letter or a blank is dropped with the numeric-only text; the next
    // digit empties the status box again.
    messages.messages.clear();
    QLineEdit *gateway = form->default_gateway_byte[2];
    // The letter and the blank are each dropped with a warning, two in all, and the status box
    // shows the same text.
    QTest::keyClicks(gateway, "1a ");
    EXPECT_EQ(gateway->text(), "1");
    EXPECT_EQ(form->transaction->text(), "enter value in numeric only (0 to 9)");
    EXPECT_EQ(messages.messages.size(), 2);
    EXPECT_EQ(lastMessage(), "enter value in numeric only (0 to 9)");
    // An accepted digit empties the status box again.
    QTest::keyClicks(gateway, "2");
    EXPECT_EQ(gateway->text(), "12");
    EXPECT_EQ(form->transaction->text(), "");
    // Deleting down to an empty box raises nothing: an empty text gets no warning in the range
    // table.
    QTest::keyClick(gateway, Qt::Key_Backspace);
    QTest::keyClick(gateway, Qt::Key_Backspace);
    EXPECT_EQ(gateway->text(), "");

    // Pasted text that is no number is cleared.
    messages.messages.clear();
    // Pasted text is refused as a whole: the box is emptied rather than cut back to the digit 1.
    gateway->insert("1x");
    EXPECT_EQ(gateway->text(), "");
    EXPECT_EQ(lastMessage(), "enter value in numeric only (0 to 9)");
}

TEST_F(NetModule, HostNameTakesEightCharactersFromTheKeyboard)
{
    // Typing stops after eight characters; the last two keys are dropped without a message.
    QTest::keyClicks(form->hostname, "ABCDEFGHIJ");
    EXPECT_EQ(form->hostname->text(), "ABCDEFGH");
    // setText is not held to eight; with twelve characters the box refuses typed keys, even after
    // one backspace leaves eleven.
    form->hostname->setText("ABCDEFGHIJKL");
    QTest::keyClicks(form->hostname, "M");
    EXPECT_EQ(form->hostname->text(), "ABCDEFGHIJKL");
    QTest::keyClick(form->hostname, Qt::Key_Backspace);
    EXPECT_EQ(form->hostname->text(), "ABCDEFGHIJK");
    QTest::keyClicks(form->hostname, "Z");
    EXPECT_EQ(form->hostname->text(), "ABCDEFGHIJK");
    // Pasted text is held to eight characters too.
    form->hostname->setText("ABC");
    // An insert that would make 3 + 8 = 11 characters is refused whole; 3 + 5 = 8 fits exactly.
    form->hostname->insert("DEFGHIJK");
    EXPECT_EQ(form->hostname->text(), "ABC");
    form->hostname->insert("DEFGH");
    EXPECT_EQ(form->hostname->text(), "ABCDEFGH");
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(NetModule, BlankCheck)
{
    // check_network_parameter returns true while any box is blank: with every box but the host
    // name filled it is still true, a single space in the host name makes it false, and one
    // emptied mask octet makes it true again.
    EXPECT_TRUE(form->check_network_parameter());
    for (auto *boxes : {&form->ip_address_byte, &form->subnet_mask_byte, &form->default_gateway_byte})
        for (int i = 1; i <= 4; ++i)
            (*boxes)[i]->setText("1");
    form->server_port->setText("502");
    EXPECT_TRUE(form->check_network_parameter());
    form->hostname->setText(" ");
    EXPECT_FALSE(form->check_network_parameter());
    form->subnet_mask_byte[3]->setText("");
    EXPECT_TRUE(form->check_network_parameter());
}

TEST_F(NetModule, UpdateWithABlankBoxSendsNothing)
{
    chooseModule();
    // An empty host name is enough for the blank message; the UPDATE stops before Timer1 is armed
    // or anything is sent.
    form->hostname->setText("");
    form->update_Click();
    EXPECT_EQ(lastMessage(), "Blank not allowed");
    EXPECT_EQ(messages.messages.last().title, "Network Parameters");
    EXPECT_TRUE(st().poll_3x_page);
    EXPECT_FALSE(st().update_pending);
    EXPECT_FALSE(form->Timer1->isEnabled());
    EXPECT_TRUE(socket.sent.isEmpty());
}

TEST_F(NetModule, PasswordSettingOneWritesTheBlockAndSearchesAgain)
{
    chooseModule();
    const int connectsBefore = socket.connects.size();
    form->update_Click();
    // UPDATE arms a 1100 ms watchdog, locks the editor frame and device list, and connects to the
    // module's address on the port box value, 502.
    EXPECT_EQ(form->Timer4->interval(), 1100);
    EXPECT_TRUE(form->Timer4->isEnabled());
    EXPECT_FALSE(form->network_parameter_window->isEnabled());
    EXPECT_FALSE(form->ListView2->isEnabled());
    EXPECT_TRUE(form->ip_address_byte[1]->isEnabled());   // outside the frame
    ASSERT_EQ(socket.connects.size(), connectsBefore + 1);
    EXPECT_EQ(socket.connects.last().host, QHostAddress(QHostAddress::LocalHost));
    EXPECT_EQ(socket.connects.last().port, 502);

    form->Timer1->fire();
    // Timer1 sends one read and stops, so a single tick gives a single password read.
    EXPECT_FALSE(form->Timer1->isEnabled());
    ASSERT_EQ(socket.sent.size(), 1);
    EXPECT_EQ(socket.sent[0], hex("000000000006010317960002"));   // the password setting, 6038

    // A setting of 1.0 writes the block straight away, without the password dialog, and unlocks
    // the editor.
    socket.answer(floatReply("3f800000"));
    ASSERT_EQ(socket.sent.size(), 2);
    EXPECT_EQ(socket.sent[1], expectedBlockWrite());
    EXPECT_FALSE(form->form3()->isVisible());
    EXPECT_TRUE(form->network_parameter_window->isEnabled());
    EXPECT_TRUE(form->ListView2->isEnabled());
    EXPECT_FALSE(st().update_pending);
    EXPECT_TRUE(st().network_write_pending);
    EXPECT_FALSE(form->Timer2->isEnabled());   // only the echo arms the restart

    const int closesBefore = socket.closes;
    // The status box is cleared first so its text afterwards can only come from the echo.
    form->transaction->setText("");
    // The echo of 12 registers at 6714 closes the line, writes the success text and arms a 150 ms
    // timer for the next search.
    socket.answer(echoOf(6714, 12));
    EXPECT_EQ(form->transaction->text(), "Successful transaction");
    EXPECT_TRUE(form->Timer2->isEnabled());
    EXPECT_EQ(form->Timer2->interval(), 150);
    EXPECT_GT(socket.closes, closesBefore);
    EXPECT_FALSE(st().network_write_pending);
    EXPECT_FALSE(st().search_restart_pending);

    // That tick sends the second broadcast, stops the timer and empties the host name box.
    form->Timer2->fire();
    EXPECT_EQ(socket.datagrams.size(), 2);
    EXPECT_TRUE(st().search_mode);
    EXPECT_FALSE(form->Timer2->isEnabled());
    EXPECT_EQ(form->hostname->text(), "");
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(NetModule, PasswordAskedWrittenAndAccepted)
{
    // VQ 410 and VQ 450 write the password to the setting UPDATE read.
    for (int model : {0, 1}) {
        SCOPED_TRACE(model);
        restart();
        chooseModule(model);
        updateAndReadPassword();
        // A setting of 0.0 asks for a password: the dialog names the module's address and the host
        // name read back, and the editor stays locked.
        socket.answer(floatReply("00000000"));
        Form3 *f3 = form->form3();
        ASSERT_TRUE(f3->isVisible());
        EXPECT_EQ(f3->windowTitle(), "Password_Authentication");
        EXPECT_EQ(f3->form3_ip_address->text(), "127.0.0.1");
        EXPECT_EQ(f3->form3_hostname->text(), "ABC");
        EXPECT_EQ(f3->form3_password->echoMode(), QLineEdit::Password);
        EXPECT_FALSE(form->network_parameter_window->isEnabled());

        // OK with an empty box leaves the dialog up with a message and sends nothing.
        f3->form3_password_ok_Click();
        EXPECT_EQ(lastMessage(), "ENTER PASSWORD BEFORE PRESS 'OK' button");
        EXPECT_EQ(messages.messages.last().title, "Password_Authentication");
        EXPECT_TRUE(f3->isVisible());

        QTest::keyClicks(f3->form3_password, "1234");
        const int sentBefore = socket.sent.size();
        // The password goes out as a float, 1234 as 1234.0, into the two registers of the setting
        // at 6038.
        f3->form3_password_ok_Click();
        EXPECT_FALSE(f3->isVisible());
        ASSERT_EQ(socket.sent.size(), sentBefore + 1);
        EXPECT_EQ(socket.sent.last(), hex("00000000000b01101796000204449a4000"));   // 1234.0 into 6038
        EXPECT_TRUE(st().password_check_network);
        EXPECT_EQ(form->Timer4->interval(), 1100);
        EXPECT_TRUE(form->Timer4->isEnabled());
        // No copy of the password stays behind.
        EXPECT_EQ(f3->form3_password->text(), "");
        EXPECT_EQ(form->enter_4x_value->text(), "");

        // The password echo at 6038 sends the block and unlocks the editor; the write stays
        // pending until the block's own echo.
        socket.answer(echoOf(6038, 2));
        EXPECT_EQ(socket.sent.last(), expectedBlockWrite());
        EXPECT_FALSE(st().password_check_network);
        EXPECT_TRUE(st().search_restart_pending);
        EXPECT_TRUE(form->network_parameter_window->isEnabled());
        EXPECT_TRUE(st().network_write_pending);   // the password echo is not the block's
        socket.answer(echoOf(6714, 12));
        EXPECT_FALSE(st().network_write_pending);
        EXPECT_TRUE(form->Timer2->isEnabled());
    }
}

TEST_F(NetModule, PasswordBoxKeysAndLength)
{
    chooseModule();
    updateAndReadPassword();
    socket.answer(floatReply("00000000"));
    Form3 *f3 = form->form3();
    form->error_in_scan->show();
    // The letter is dropped with a warning titled for the password dialog, and the scan-error
    // label is hidden as the key is handled.
    QTest::keyClicks(f3->form3_password, "1a");
    EXPECT_FALSE(form->error_in_scan->isVisible());
    EXPECT_EQ(f3->form3_password->text(), "1");
    EXPECT_EQ(messages.messages.last().title, "Password_Authentication");
    EXPECT_EQ(lastMessage(), "enter value in numeric only (0 to 9)");

    // 1 followed by 2345 makes 12345, over 9999 in checkPassword's terms, and the box is emptied
    // rather than cut.
    QTest::keyClicks(f3->form3_password, "2345");
    EXPECT_EQ(f3->form3_password->text(), "");
    EXPECT_EQ(lastMessage(), "Password should not be of more than 4 characters");

    // 00012 has five characters but the value 12, so it is kept and sent as 12.0.
    QTest::keyClicks(f3->form3_password, "00012");
    EXPECT_EQ(f3->form3_password->text(), "00012");
    f3->form3_password_ok_Click();
    EXPECT_EQ(socket.sent.last(), hex("00000000000b0110179600020441400000"));   // 12.0
}

TEST_F(NetModule, RefusedPasswordShowsAuthenticationFailed)
{
    chooseModule();
    updateAndReadPassword();
    socket.answer(floatReply("00000000"));
    QTest::keyClicks(form->form3()->form3_password, "7");
    form->form3()->form3_password_ok_Click();
    const int sentBefore = socket.sent.size();
    // Function 0x90 with code 3 refuses the password write: the failure notice comes up, no block
    // goes out and no message box is added.
    socket.answer(hex("000000000003019003"));
    Form4 *f4 = form->form4();
    ASSERT_TRUE(f4->isVisible());
    EXPECT_EQ(f4->windowTitle(), "Password Authentication info");
    EXPECT_EQ(f4->Label1->text(), "Authentication failed");
    EXPECT_EQ(socket.sent.size(), sentBefore);
    EXPECT_FALSE(st().password_check_network);
    EXPECT_TRUE(messages.messages.isEmpty());

    // OK: the password entry again, empty, still for the same module.
    f4->Command1_Click();
    // The notice's OK returns to the password entry, emptied, for the same module.
    EXPECT_FALSE(f4->isVisible());
    ASSERT_TRUE(form->form3()->isVisible());
    EXPECT_EQ(form->form3()->form3_password->text(), "");
    EXPECT_EQ(form->form3()->form3_ip_address->text(), "127.0.0.1");

    // A second refusal, then the close box: back to the search page in UDP.
    QTest::keyClicks(form->form3()->form3_password, "8");
    form->form3()->form3_password_ok_Click();
    // Code 2 ends the same way as code 3.
    socket.answer(hex("000000000003019002"));
    ASSERT_TRUE(f4->isVisible());
    // Closing the notice by its close box, unlike OK, turns the socket back to UDP and shows the
    // search page.
    f4->close();
    EXPECT_EQ(socket.protocol(), SocketControl::Protocol::Udp);
    EXPECT_TRUE(form->network_parameter_window->isEnabled());
    EXPECT_TRUE(form->ListView2->isEnabled());
    EXPECT_EQ(form->selectedTab(), 2);
}

TEST_F(NetModule, ClosingThePasswordEntryGivesTheEditorBack)
{
    chooseModule();
    updateAndReadPassword();
    socket.answer(floatReply("00000000"));
    const int sentBefore = socket.sent.size();
    // Closing the password entry sends nothing, unlocks the editor and list, and unloads the
    // dialog.
    form->form3()->close();
    EXPECT_TRUE(form->network_parameter_window->isEnabled());
    EXPECT_TRUE(form->ListView2->isEnabled());
    EXPECT_EQ(socket.sent.size(), sentBefore);
    EXPECT_FALSE(form->form3()->isLoaded());
}

TEST_F(NetModule, OtherPasswordValuesEndTheAttemptWithTheReason)
{
    // Any setting other than 0 and 1 ends the attempt with its value in the message; the NaN is
    // shown as 9999999999.
    const struct { const char *value; const char *shown; } cases[] = {
        {"40000000", "2"}, {"3f000000", "0.5"}, {"bf800000", "-1"},
        {"7fc00000", "9999999999"},   // not a number, shown as the pages show it
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        restart();
        chooseModule();
        updateAndReadPassword();
        socket.answer(floatReply(c.value));
        EXPECT_FALSE(st().update_pending);
        EXPECT_FALSE(form->form3()->isVisible());
        // Only the password read went out; nothing was written.
        EXPECT_EQ(socket.sent.size(), 1);   // nothing written
        ASSERT_EQ(messages.messages.size(), 1);
        EXPECT_EQ(messages.messages[0].title, "Password_Authentication");
        EXPECT_EQ(lastMessage(),
                  QStringLiteral("Unknown password setting %1: network parameters not written").arg(c.shown));
        // The editor and the device list are usable again: UPDATE can be
        // pressed once more.
        EXPECT_TRUE(form->network_parameter_window->isEnabled());
        EXPECT_TRUE(form->update->isEnabled());
        EXPECT_TRUE(form->ListView2->isEnabled());
        // The button is clicked as an operator would; the next tick reads the setting again with
        // the same frame.
        form->update->click();
        form->Timer1->fire();
        ASSERT_EQ(socket.sent.size(), 2);
        EXPECT_EQ(socket.sent[1], socket.sent[0]);   // the password setting's read again
    }
}

// The password dialog names the module its password goes to at every
// UPDATE: module A, written; then a new search and module B, whose UPDATE
// asks for the password again with B's address and name, an empty box,
// and the password then goes to B.
TEST_F(NetModule, ThePasswordEntryNamesTheModuleOfEachUpdate)
{
    chooseModule();
    updateAndReadPassword();
    socket.answer(floatReply("00000000"));
    Form3 *f3 = form->form3();
    ASSERT_TRUE(f3->isVisible());
    EXPECT_EQ(f3->form3_ip_address->text(), "127.0.0.1");
    EXPECT_EQ(f3->form3_hostname->text(), "ABC");
    QTest::keyClicks(f3->form3_password, "1234");
    f3->form3_password_ok_Click();
    // The echoes in order: 6038 lets the block go, 6714 ends the write and arms the search.
    socket.answer(echoOf(6038, 2));   // accepted: the block is written
    socket.answer(echoOf(6714, 12));
    ASSERT_TRUE(form->Timer2->isEnabled());
    form->Timer2->fire();             // the search after the write

    socket.arrive(announcement({127, 0, 0, 1}, "MOD1"));
    socket.arrive(announcement({127, 0, 0, 2}, "MOD2"));
    ASSERT_EQ(form->ListView2->topLevelItemCount(), 2);
    pickModule(1, blockReply({127, 0, 0, 2, 255, 0, 0, 0, 127, 0, 0, 1}, 502, "XYZ"));
    ASSERT_TRUE(form->update->isEnabled());
    updateAndReadPassword();
    socket.answer(floatReply("00000000"));
    ASSERT_TRUE(f3->isVisible());
    EXPECT_EQ(f3->form3_ip_address->text(), "127.0.0.2");
    EXPECT_EQ(f3->form3_hostname->text(), "XYZ");
    // The box starts empty, not with module A's 1234.
    EXPECT_EQ(f3->form3_password->text(), "");
    QTest::keyClicks(f3->form3_password, "4321");
    const qsizetype sent = socket.sent.size();
    f3->form3_password_ok_Click();
    ASSERT_EQ(socket.sent.size(), sent + 1);
    // The last connect went to B's address, so the password goes to B.
    EXPECT_EQ(socket.connects.last().host, QHostAddress(QStringLiteral("127.0.0.2")));
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(NetModule, NoAnswerEndsTheAttemptAndSearchesAgain)
{
    chooseModule();
    updateAndReadPassword();
    // The watchdog runs out before any answer: the error label shows, UPDATE is disabled, the
    // editor stays locked but the list is usable, and a new broadcast goes out.
    form->Timer4->fire();
    EXPECT_TRUE(form->error_in_scan->isVisible());
    EXPECT_EQ(form->error_in_scan->text(), "DEVICE DISCONNECTED");
    EXPECT_FALSE(form->update->isEnabled());
    EXPECT_FALSE(form->network_parameter_window->isEnabled());
    EXPECT_TRUE(form->ListView2->isEnabled());
    EXPECT_FALSE(st().update_pending);
    EXPECT_EQ(socket.datagrams.size(), 2);

    // A late answer to the password read changes nothing.
    socket.answer(floatReply("3f800000"));
    // Still only the password read: the late 1.0 writes no block.
    EXPECT_EQ(socket.sent.size(), 1);

    // The search page is still usable: a module chosen from the new search
    // can be updated again.
    socket.arrive(announcement({127, 0, 0, 1}, "MOD1"));
    ASSERT_EQ(form->ListView2->topLevelItemCount(), 1);
    // Choosing from the new search reads a block again and unlocks the editor and UPDATE.
    pickModule(0);
    EXPECT_TRUE(form->network_parameter_window->isEnabled());
    EXPECT_TRUE(form->update->isEnabled());
    const qsizetype sent = socket.sent.size();
    form->update->click();
    form->Timer1->fire();
    ASSERT_EQ(socket.sent.size(), sent + 1);
    EXPECT_EQ(socket.sent.last(), hex("000000000006010317960002"));   // the password setting again
}

TEST_F(NetModule, ExceptionToThePasswordReadIsReported)
{
    chooseModule();
    updateAndReadPassword();
    // Function 0x83 with code 2 answers the read; the message names code 02 and the attempt ends
    // with UPDATE usable.
    socket.answer(hex("000000000003018302"));
    EXPECT_EQ(messages.messages.last().title, "Exception");
    EXPECT_EQ(lastMessage(), "Exception : 02 Illegal Data Address");
    EXPECT_FALSE(st().update_pending);
    EXPECT_TRUE(form->update->isEnabled());
    EXPECT_TRUE(form->network_parameter_window->isEnabled());
    EXPECT_FALSE(form->form3()->isVisible());
}

TEST_F(NetModule, EchoAddressPerTypeCode)
{
    chooseModule();
    // Each row: the type code, the start the echo carries, and whether the echo ends the write by
    // closing the line. For codes up to 180 only the low byte counts: 0x0150 ends in 0x50, 80, and
    // 0xFFAA in 0xAA, 170, while 0x00AB is 171. 6356 is 0x18D4, so 0x19D4 differs in byte 8.
    const struct { int code; uint16_t echoed; bool closes; } cases[] = {
        {40, 80, true},   {80, 106, true},  {120, 134, true},  {180, 170, true},  {200, 6356, true},
        {240, 6356, true}, {260, 6714, true}, {280, 6714, true}, {40, 6714, false}, {280, 80, false},
        // Type codes 40 to 180 compare byte 9 alone, 200 to 280 bytes 8 and 9.
        {40, 0x0150, true}, {180, 0xFFAA, true}, {40, 81, false}, {140, 0x00AB, false},
        {260, 0x1B3A, false}, {200, 0x19D4, false}, {280, 0x1A3B, false},
    };
    // Each round writes the type code into meter_connected, which picks the start address the
    // block write and its echo check use, and a setting of 1.0 lets the block go out at once.
    for (const auto &c : cases) {
        // A block write of this type code, let through by the password setting.
        st().meter_connected = int16_t(c.code);
        updateAndReadPassword();
        socket.answer(floatReply("3f800000"));
        ASSERT_TRUE(st().network_write_pending) << c.code;
        const int closes = socket.closes;
        socket.answer(echoOf(c.echoed, 12));
        // A grown close count marks the echo as taken.
        EXPECT_EQ(socket.closes > closes, c.closes) << c.code << " " << c.echoed;
        EXPECT_EQ(st().network_write_pending, !c.closes) << c.code;
    }
}

TEST_F(NetModule, AWriteWithAnEmptiedBoxIsNotSent)
{
    chooseModule();
    updateAndReadPassword();
    socket.answer(floatReply("00000000"));
    // The box is emptied after the dialog opened; it is found blank only when the password echo
    // would send the block, so nothing goes out and the label shows the transmission error.
    form->ip_address_byte[2]->setText("");   // outside the frame, still editable
    QTest::keyClicks(form->form3()->form3_password, "1");
    form->form3()->form3_password_ok_Click();
    const int sentBefore = socket.sent.size();
    socket.answer(echoOf(6038, 2));
    EXPECT_EQ(socket.sent.size(), sentBefore);
    EXPECT_TRUE(form->error_in_scan->isVisible());
    EXPECT_EQ(form->error_in_scan->text(), "ERROR IN TRANSMISSION");
    EXPECT_FALSE(st().network_write_pending);
    EXPECT_FALSE(st().search_restart_pending);
}

TEST_F(NetModule, FailedPasswordSendAwaitsNoAnswer)
{
    chooseModule();
    updateAndReadPassword();
    socket.answer(floatReply("00000000"));
    QTest::keyClicks(form->form3()->form3_password, "5");
    // The password write's send is made to fail.
    socket.failSends = true;
    form->form3()->form3_password_ok_Click();
    // The failure is reported in a box titled for register writes; the password flag drops and the
    // window is back in search mode.
    EXPECT_EQ(lastMessage(), "DEVICE DISCONNECTED");
    EXPECT_EQ(messages.messages.last().title, "Read/Write (4x) Registers");
    EXPECT_FALSE(st().password_check_network);
    EXPECT_TRUE(st().search_mode);
}

TEST_F(NetModule, LeavingTheSearchPageEndsTheAttempt)
{
    chooseModule();
    updateAndReadPassword();
    socket.answer(floatReply("00000000"));
    ASSERT_TRUE(form->form3()->isVisible());
    // Both flags are set by hand so the tab change is seen to clear them along with the ones
    // UPDATE set.
    st().search_restart_pending = true;
    st().network_write_pending = true;
    // Leaving for tab 0 hides the password entry and clears every flag of the attempt.
    form->selectTab(0);
    EXPECT_FALSE(form->form3()->isVisible());
    EXPECT_FALSE(st().update_pending);
    EXPECT_FALSE(st().password_check_network);
    EXPECT_FALSE(st().search_restart_pending);
    EXPECT_FALSE(st().network_write_pending);
}

TEST_F(NetModule, ShutdownHidesTheDialogsWithoutTheirCloseSteps)
{
    chooseModule();
    updateAndReadPassword();
    socket.answer(floatReply("00000000"));
    QTest::keyClicks(form->form3()->form3_password, "7");
    form->form3()->form3_password_ok_Click();
    socket.answer(hex("000000000003019003"));
    ASSERT_TRUE(form->form4()->isVisible());
    const auto protocolBefore = socket.protocol();
    int cancel = 0;
    // Unloading hides both dialogs but the socket keeps its protocol, where closing the notice by
    // its close box would switch it to UDP.
    form->Form_Unload(cancel);
    EXPECT_FALSE(form->form4()->isVisible());
    EXPECT_FALSE(form->form3()->isVisible());
    EXPECT_EQ(socket.protocol(), protocolBefore);
}

TEST_F(NetModule, FactoryDefaultChangesNothing)
{
    chooseModule();
    const QString before = form->ip_address_byte[1]->text();
    // The button keeps its label, the boxes keep the values read back, nothing is sent and no box
    // comes up.
    form->Command5->click();
    EXPECT_EQ(form->Command5->text(), "FACTORY DEFAULT SETTING");
    EXPECT_EQ(form->ip_address_byte[1]->text(), before);
    EXPECT_TRUE(socket.sent.isEmpty());
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(NetModule, PortZeroIsRefusedBeforeAnythingIsSent)
{
    chooseModule();
    const int connects = socket.connects.size();
    // Port 0, with or without a leading zero, is refused at UPDATE with the range warning.
    for (const char *port : {"0", "00"}) {
        form->server_port->setText(QString::fromLatin1(port));
        messages.messages.clear();
        form->update_Click();
        ASSERT_EQ(messages.messages.size(), 1) << port;
        EXPECT_EQ(messages.messages[0].title, "Network Parameters");
        EXPECT_EQ(lastMessage(), "enter value in range of (0 to 65535) only");
        EXPECT_FALSE(st().update_pending);
        // Timer1 is fired anyway to show that no read and no connect follow the refusal.
        form->Timer1->fire();
        EXPECT_TRUE(socket.sent.isEmpty()) << port;
        EXPECT_EQ(socket.connects.size(), connects);
    }
    // An address ending in 0 stays a valid host on wider masks.
    form->server_port->setText("502");
    // A last octet of 0 passes at UPDATE, though typed it draws the 1 to 254 warning; the password
    // read goes out.
    form->ip_address_byte[4]->setText("0");
    form->update_Click();
    form->Timer1->fire();
    EXPECT_EQ(socket.sent.size(), 1);
}

TEST_F(NetModule, EveryUpdateEndsVisiblyAndWritesOnlyAfterItsOwnPasswordStep)
{
    // Writes a transaction identifier into the first two bytes, high byte first, so a reply can be
    // aimed at one request.
    const auto withTid = [](QByteArray reply, uint16_t tid) {
        reply[0] = char(tid >> 8);
        reply[1] = char(tid & 0xFF);
        return reply;
    };

    // An exception code outside 1 to 5 ends the attempt like the others; the
    // read's late value then writes nothing.
    chooseModule();
    updateAndReadPassword();
    // The password read's identifier, kept for the late answer below.
    const uint16_t read = socket.transactions.last();
    // Exception code 0x0B is shown bare, as "Exception : 0B", with no text after it.
    socket.answer(hex("00000000000301830B"));
    ASSERT_FALSE(messages.messages.isEmpty());
    EXPECT_EQ(messages.messages.last().title, "Exception");
    EXPECT_EQ(lastMessage(), "Exception : 0B");
    EXPECT_FALSE(st().update_pending);
    EXPECT_TRUE(form->update->isEnabled());
    EXPECT_TRUE(form->network_parameter_window->isEnabled());
    // The late 1.0 carries the read's own identifier but arrives after the attempt ended, and the
    // next tick sends nothing either.
    socket.arrive(withTid(floatReply("3f800000"), read));
    form->Timer1->fire();
    EXPECT_EQ(socket.sent.size(), 1) << "no block write without the password step";

    // The block write's echo never comes: the watchdog ends the UPDATE and
    // a late echo closes nothing.
    restart();
    chooseModule();
    updateAndReadPassword();
    socket.answer(floatReply("3f800000"));
    ASSERT_EQ(socket.sent.size(), 2);
    // The block write's identifier, so the late echo below answers exactly it.
    const uint16_t write = socket.transactions.last();
    EXPECT_TRUE(form->Timer4->isEnabled());
    EXPECT_EQ(form->Timer4->interval(), 1100);
    // The watchdog runs out with the block write unanswered and ends the write.
    form->Timer4->fire();
    EXPECT_EQ(form->error_in_scan->text(), "DEVICE DISCONNECTED");
    EXPECT_FALSE(st().network_write_pending);
    const int closes = socket.closes;
    // The echo, though it answers the write, comes after the watchdog and closes nothing.
    socket.arrive(withTid(echoOf(6714, 12), write));
    EXPECT_EQ(socket.closes, closes);

    // With a password: an echo of the password register that answers
    // another request sends no block; the password write's own echo does.
    restart();
    chooseModule();
    updateAndReadPassword();
    socket.answer(floatReply("00000000"));
    QTest::keyClicks(form->form3()->form3_password, "1234");
    form->form3()->form3_password_ok_Click();
    ASSERT_EQ(socket.sent.size(), 2);
    const uint16_t passwordWrite = socket.transactions.last();
    // An echo of 6038 with the identifier just before the password write's is ignored.
    socket.arrive(withTid(echoOf(6038, 2), uint16_t(passwordWrite - 1)));
    EXPECT_EQ(socket.sent.size(), 2);
    // The echo given by socket.answer is taken as the password write's own and sends the block.
    socket.answer(echoOf(6038, 2));
    ASSERT_EQ(socket.sent.size(), 3);
    EXPECT_EQ(socket.sent.last(), expectedBlockWrite());
}

// Each password step of UPDATE takes only the answer to its own request. A
// module chosen anew reads its block after a short timer; here that read is
// the request awaited while a step waits, and its answer (with the
// identifier the read went out with) comes to the step's handler. The block
// it carries starts with the bytes of the value 1, the password setting that
// lets the block be written without asking for a password.
TEST_F(NetModule, APasswordStepIgnoresTheAnswerToAnotherRequest)
{
    // The boxes are filled by hand because the block read here is answered only after UPDATE, and
    // UPDATE refuses blank boxes.
    const auto typeBoxes = [this] {
        const char *octets[12] = {"192", "168", "1", "100", "255", "255", "255", "0", "192", "168", "1", "1"};
        for (int i = 0; i < 4; ++i) {
            form->ip_address_byte[i + 1]->setText(octets[i]);
            form->subnet_mask_byte[i + 1]->setText(octets[4 + i]);
            form->default_gateway_byte[i + 1]->setText(octets[8 + i]);
        }
        form->server_port->setText("502");
        form->hostname->setText("ABC");
    };
    // The answer to the block read, last sent, in the read's own function.
    const auto answerBlockRead = [this] {
        // The octets 63, 128, 0, 0 are the bytes of 1.0, the setting that would let the block go
        // out if this reply were taken as the password value.
        QByteArray answer = blockReply({63, 128, 0, 0, 255, 255, 0, 0, 63, 128, 0, 1}, 502, "ABC");
        // The function byte is copied from the last frame sent, so the reply matches that
        // request's function.
        answer[7] = socket.sent.last()[7];
        socket.answer(answer);
    };
    const auto clickModule = [&] {
        chooseModel(1);
        form->selectTab(2);
        socket.arrive(announcement({127, 0, 0, 1}, "MOD1"));
        form->ListView2_ItemClick(form->ListView2->topLevelItem(0));
        // The block read is left armed but not sent, so each part decides when it goes relative to
        // UPDATE.
        ASSERT_TRUE(form->Timer6->isEnabled());
        typeBoxes();
        messages.messages.clear();
    };

    // The block read is out when UPDATE is pressed; its answer comes before
    // the tick that reads the password setting, and is no password value.
    clickModule();
    // The block read is out before UPDATE; its reply arrives before Timer1's tick.
    form->Timer6->fire();
    ASSERT_EQ(socket.sent.size(), 1);
    form->update_Click();
    answerBlockRead();
    EXPECT_EQ(socket.sent.size(), 1) << "no block write before the password setting is read";
    EXPECT_FALSE(form->form3()->isVisible());
    // The UPDATE still waits: the tick reads the password setting, 6038.
    form->Timer1->fire();
    // Timer1 then sends the password read: bytes 8 to 11 are 0x1796, which is 6038, and 2
    // registers.
    ASSERT_EQ(socket.sent.size(), 2);
    EXPECT_EQ(socket.sent[1].mid(8), hex("17960002"));

    // The password write is out when the block read goes; the read's answer
    // is no answer to the password.
    restart();
    clickModule();
    updateAndReadPassword();
    ASSERT_EQ(socket.sent.size(), 1);
    socket.answer(floatReply("00000000"));
    QTest::keyClicks(form->form3()->form3_password, "1234");
    form->form3()->form3_password_ok_Click();
    ASSERT_EQ(socket.sent.size(), 2);
    // The block read goes out after the password write, and its reply comes while the password
    // step waits.
    form->Timer6->fire();
    ASSERT_EQ(socket.sent.size(), 3);
    answerBlockRead();
    // The block read's reply brings neither the failure notice nor the block write.
    EXPECT_FALSE(form->form4()->isVisible()) << "no \"Authentication failed\" for another answer";
    EXPECT_EQ(socket.sent.size(), 3) << "no block write without the password's own echo";
    EXPECT_TRUE(messages.messages.isEmpty());
}

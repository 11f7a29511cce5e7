// The settings panel of tab 0 on a real window with a fake socket: what goes
// on the wire for reads, writes and the two-step counter writes, and what the
// panel shows.
#include "form1_fixture.h"

#include <QRadioButton>
#include <QTest>

namespace {

// QByteArray::fromHex skips characters that are not hex digits, so frames can be written with
// spaces between their fields.
QByteArray hex(const char *text) { return QByteArray::fromHex(text); }

// The meter's answers.
QByteArray readReply(const char *data4) { return hex("000000000007 01 03 04") + hex(data4); }
// Builds a write-multiple-registers echo (function 0x10): a header with transaction 0, length 6
// and unit 1, then the register address split into high and low bytes and a count of 2. For
// example, writeEcho(800) ends in 03 20 00 02.
QByteArray writeEcho(uint16_t address)
{
    QByteArray r = hex("000000000006 01 10");
    r.append(char(address >> 8)).append(char(address & 0xFF)).append(hex("0002"));
    return r;
}
// Builds an exception answer, whose header length is 3: unit 1, the function with its high bit set
// (16 becomes 0x90), then the exception code.
QByteArray exceptionReply(uint8_t function, uint8_t code)
{
    QByteArray r = hex("000000000003 01");
    r.append(char(function | 0x80)).append(char(code));
    return r;
}

// The texts the transaction box is compared with. kIllegalValue is the text shown for exception
// code 03, which the panel also shows when a counter value is over its limit.
const QString kSuccess = QStringLiteral("Successful transaction");
const QString kNumericOnly = QStringLiteral("enter value in numeric only (0 to 9)");
const QString kIllegalValue = QStringLiteral("Exception : 03 Illegal Data Value");

} // namespace

// Drives tab 0 through the same controls and slots an operator uses. The fake socket's sent list
// then holds only the frames those actions produce, and answer() feeds a reply back to the panel.
class SettingsPanel : public Form1Fixture
{
protected:
    // A model's list on tab 0, with the host box filled and nothing sent yet.
    void useModel(int typeCode)
    {
        // The type code goes straight into the shared state, then tab 0 is dispatched so the list
        // is rebuilt for that model. Clearing sent drops anything the dispatch put out.
        st().meter_connected = int16_t(typeCode);
        form->txtHost->setText(QStringLiteral("127.0.0.1"));
        form->SSTab1_Click(0);
        socket.sent.clear();
    }
    // Changing the index runs the list's change handler. For a counter, that handler sends the
    // limit read at once.
    void choose(int position) { form->Combo1->setCurrentIndex(position); }
    void write(const QString &value)
    {
        // Write mode is checked, the value is filled in and SEND is pressed, in the order an
        // operator would follow.
        form->write_select->setChecked(true);
        form->enter_4x_value->setText(value);
        form->SEND_Click();
    }
    // Chooses a counter and answers its limit read with this value.
    void chooseCounter(int position, const char *limitAsFloat)
    {
        choose(position);
        // A counter sends exactly one read for its limit when chosen. Answering it with the given
        // float sets the limit before any write.
        ASSERT_EQ(socket.sent.size(), 1);
        socket.answer(readReply(limitAsFloat));
        socket.sent.clear();
    }
    // The panel reports success, refusals and exceptions in this box.
    QString status() const { return form->transaction->text(); }
};

TEST_F(SettingsPanel, EveryDispatchRefillsTheListWithNoChoice)
{
    // Each case gives a type code, the list size it must yield and the first and last names. Codes
    // 0 and 250 yield an empty list.
    struct Case { int typeCode; int size; const char *first; const char *last; };
    const Case cases[] = {
        {280, 292, "System Type", "No of Interruption"},
        {260, 103, "System Type", "Active Tariff"},
        {0, 0, nullptr, nullptr},
        {250, 0, nullptr, nullptr},
    };
    for (const Case &c : cases) {
        useModel(c.typeCode);
        // A second dispatch must refill the list, not append to it: for code 280 the count stays
        // 292 rather than 584.
        form->SSTab1_Click(0);   // a second dispatch doesn't add to the list
        ASSERT_EQ(form->Combo1->count(), c.size) << c.typeCode;
        EXPECT_EQ(form->Combo1->currentIndex(), -1);
        // With no entry chosen, the box still reads "Select Parameter".
        EXPECT_EQ(form->Combo1->currentText(), "Select Parameter");
        if (c.first) {
            EXPECT_EQ(form->Combo1->itemText(0), c.first);
            EXPECT_EQ(form->Combo1->itemText(c.size - 1), c.last);
        }
        // Filling the list must not count as a choice, or a limit read would go out.
        EXPECT_TRUE(socket.sent.isEmpty()) << "filling the list chooses nothing";
    }
    useModel(280);
    // Names are compared exactly, including a trailing space and a doubled space.
    EXPECT_EQ(form->Combo1->itemText(152), "Start Date of Load Profile Datalog ");
    EXPECT_EQ(form->Combo1->itemText(164), "Sys  Active Energy Export on time");
}

// Before a model is chosen the list offers nothing; OK in the model dialog
// fills it with that model's list at once, so a setting picked by its name
// on the page shown first (no tab change) is the setting written: a float
// setting in one frame, a counter in two steps after its limit read, which
// makes the line that page has not made yet.
TEST_F(SettingsPanel, ASettingPickedByNameOnTheFirstPageIsTheOneWritten)
{
    struct Case
    {
        int listPosition;      // in the model dialog
        const char *model;
        int size;              // the model's list
        const char *setting;
        const char *limitRead; // a counter's, answered with eight digits
        const char *write;     // of 7; a counter's second step after it
        const char *secondStep;
    };
    // The first case is a float setting written in one frame. The second is a counter: register
    // 6022 (0x1786) is read for its limit, then 1 is written to register 800 (0x0320), and after
    // the echo 7 is written.
    const Case cases[] = {
        {1, "VQ 450", 292, "PT primary", nullptr, "0000000000 0B 01 10 1774 0002 04 40E00000", nullptr},
        {1, "VQ 450", 292, "Sys Active Energy Export", "000000000006 0103 1786 0002",
         "0000000000 0B 01 10 0322 0002 04 00000001", "0000000000 0B 01 10 0322 0002 04 00000007"},
        {0, "VQ 410", 103, "Node address", nullptr, "0000000000 0B 01 10 17A2 0002 04 40E00000", nullptr},
        {0, "VQ 410", 103, "Enter Energy Start Count", nullptr, "0000000000 0B 01 10 1792 0002 04 40E00000",
         nullptr},
    };
    // A write's echo is the request's first 12 bytes (7 header bytes, function, address and
    // count), with the length field at offset 4 changed to 6.
    const auto echo = [this] { socket.answer(socket.sent.back().left(12).replace(4, 2, hex("0006"))); };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.setting);
        // A fresh window has no model, so each case goes through the model dialog.
        restart();
        EXPECT_EQ(form->Combo1->count(), 0) << "no model, no list";
        chooseModel(c.listPosition);
        form->txtHost->setText(QStringLiteral("127.0.0.1"));
        // No tab change happens; the setting is picked on the page shown first.
        ASSERT_EQ(form->selectedTab(), 0);
        EXPECT_EQ(form->Combo1->count(), c.size);
        EXPECT_EQ(form->Combo1->currentIndex(), -1);
        EXPECT_EQ(form->Combo1->currentText(), "Select Parameter");

        // Finding the setting by name keeps each case valid whatever its position in the list.
        const int position = form->Combo1->findText(QString::fromLatin1(c.setting));
        ASSERT_GE(position, 0) << "not offered";
        form->Combo1->setCurrentIndex(position);
        if (c.limitRead) {
            ASSERT_EQ(socket.sent.size(), 1);
            EXPECT_EQ(socket.sent[0], hex(c.limitRead));
            // 41000000 is the float 8.0, that is 8 digits, so the written 7 is within the limit.
            socket.answer(readReply("41000000"));
            socket.sent.clear();
        }
        EXPECT_TRUE(socket.sent.isEmpty());
        // A float setting carries 7 as 40E00000; a counter carries the integer 00000007 in its
        // second step.
        write(QStringLiteral("7"));
        ASSERT_EQ(socket.sent.size(), 1);
        EXPECT_EQ(socket.sent[0], hex(c.write));
        echo();
        if (c.secondStep) {
            ASSERT_EQ(socket.sent.size(), 2);
            EXPECT_EQ(socket.sent[1], hex(c.secondStep));
            echo();
        }
        // Success is shown only after the last echo of the write.
        EXPECT_EQ(status(), kSuccess);
        EXPECT_TRUE(messages.messages.isEmpty());
    }
}

TEST_F(SettingsPanel, ReadOfASettingShowsItsValue)
{
    useModel(280);
    choose(15);
    EXPECT_TRUE(socket.sent.isEmpty());
    form->SEND_Click();
    ASSERT_EQ(socket.sent.size(), 1);
    // Position 15 of the 280 list reads register 6038 (0x1796) as two registers.
    EXPECT_EQ(socket.sent[0], hex("000000000006 0103 1796 0002"));
    EXPECT_EQ(st().address_4x, 6038);
    EXPECT_TRUE(form->Timer4->isEnabled());
    // Timer4 is the reply watchdog, started with each request at 1300 ms.
    EXPECT_EQ(form->Timer4->interval(), 1300);

    // 41200000 is the float 10.0, which the value box shows as "10".
    socket.answer(readReply("41200000"));
    EXPECT_EQ(form->enter_4x_value->text(), "10");
    EXPECT_EQ(status(), kSuccess);
    EXPECT_FALSE(st().read_holding);
    EXPECT_FALSE(form->Timer4->isEnabled());
    // A finished read sends nothing more.
    EXPECT_EQ(socket.sent.size(), 1);
}

TEST_F(SettingsPanel, FloatWritesSendOneFrameOfSeventeenBytes)
{
    struct Case { int typeCode; int position; const char *value; const char *frame; };
    // Each frame is 17 bytes: a header with length 11 (0x0B), unit 1, function 0x10, the address,
    // 2 registers, a byte count of 4, then the value as a big-endian float. For example, 230.5 is
    // 43668000 and 1.5 is 3FC00000.
    const Case cases[] = {
        {280, 7, "2", "0000000000 0B 01 10 1784 0002 04 40000000"},
        {280, 1, "230.5", "0000000000 0B 01 10 1774 0002 04 43668000"},
        {280, 152, "0", "0000000000 0B 01 10 1964 0002 04 00000000"},
        {100, 42, "1.5", "0000000000 0B 01 10 0096 0002 04 3FC00000"},
    };
    for (const Case &c : cases) {
        useModel(c.typeCode);
        choose(c.position);
        write(QString::fromLatin1(c.value));
        ASSERT_EQ(socket.sent.size(), 1) << c.typeCode << "/" << c.position;
        EXPECT_EQ(socket.sent[0], hex(c.frame)) << c.typeCode << "/" << c.position;
        // A float write ends with neither the write flag nor the step flag raised.
        EXPECT_FALSE(st().write_4x_data);
        EXPECT_FALSE(st().long_write_step1);
        socket.answer(socket.sent[0].left(12).replace(4, 2, hex("0006")));   // the echo
        EXPECT_EQ(status(), kSuccess);
    }
}

TEST_F(SettingsPanel, CounterWriteGoesInTwoStepsWithinTheStartCountLimit)
{
    useModel(200);
    // Position 92 of model 200 is a counter. Choosing it forces write mode, disables read and
    // sends the digit-count read of register 6038.
    form->Combo1->setCurrentIndex(92);
    EXPECT_FALSE(form->read_select->isEnabled());
    EXPECT_TRUE(form->write_select->isChecked());
    ASSERT_EQ(socket.sent.size(), 1);
    EXPECT_EQ(socket.sent[0], hex("000000000006 0103 1796 0002"));   // digit count, 6038
    socket.answer(readReply("41000000"));                             // 8 digits
    EXPECT_EQ(st().energy_digits, 8);
    // The limit read sets the limit without touching the status box.
    EXPECT_EQ(status(), "");                                          // silent
    socket.sent.clear();

    write(QStringLiteral("99999"));
    ASSERT_EQ(socket.sent.size(), 1);
    // The first step always writes 1 to register 800, whatever the value. long_write_step1 marks
    // that a second step is owed.
    EXPECT_EQ(socket.sent[0], hex("0000000000 0B 01 10 0320 0002 04 00000001"));
    EXPECT_TRUE(st().long_write_step1);
    // 8 digits give 99999999 as the largest value allowed.
    EXPECT_EQ(st().start_count_limit, 99999999);

    // Only the echo of register 800 sends the second step, which carries 99999 as 0001869F.
    socket.answer(writeEcho(800));
    ASSERT_EQ(socket.sent.size(), 2);
    EXPECT_EQ(socket.sent[1], hex("0000000000 0B 01 10 0320 0002 04 00 01 86 9F"));
    EXPECT_FALSE(st().long_write_step1);
    EXPECT_EQ(status(), "") << "the counter holds 1 until the second echo";
    // The watchdog stays on until the second echo arrives.
    EXPECT_TRUE(form->Timer4->isEnabled());

    socket.answer(writeEcho(800));
    EXPECT_EQ(status(), kSuccess);
    EXPECT_EQ(socket.sent.size(), 2);
    EXPECT_FALSE(st().read_holding);
    EXPECT_FALSE(form->Timer4->isEnabled());
}

TEST_F(SettingsPanel, CounterValuesAboveTheirLimitOrNotWholeAreRefused)
{
    struct Case { int typeCode; int position; const char *limit; const char *value; const char *text; };
    // The limit comes from the read. At position 92, 8 digits allow 99999999 and 0 digits allow
    // only 0. At position 97 the read selects an output mode: mode 3 allows 99 and mode 1 allows
    // 99999999. A value past 32 bits is refused as illegal too. "12.0" counts as whole, while
    // "12.5", "-5" and "1.2.3" get the numeric-only text.
    const Case cases[] = {
        {200, 92, "41000000", "99999999", nullptr},     // 8 digits
        {200, 92, "41000000", "100000000", "illegal"},
        {200, 92, "41000000", "4294967296000", "illegal"},
        {200, 97, "40400000", "99", nullptr},           // output mode 3
        {200, 97, "40400000", "100", "illegal"},
        {200, 97, "3F800000", "99999999", nullptr},     // output mode 1
        {200, 97, "3F800000", "100000000", "illegal"},
        {200, 92, "00000000", "0", nullptr},            // no digits: only 0
        {200, 92, "00000000", "1", "illegal"},
        {200, 92, "41000000", "12.0", nullptr},
        {200, 92, "41000000", "12.5", "numeric"},
        {200, 92, "41000000", "-5", "numeric"},
        {200, 92, "41000000", "1.2.3", "numeric"},
    };
    for (const Case &c : cases) {
        useModel(c.typeCode);
        chooseCounter(c.position, c.limit);
        write(QString::fromLatin1(c.value));
        const std::string at = std::string(c.value) + " at " + std::to_string(c.position);
        // An accepted value sends exactly the first step. A refused one sends nothing, raises no
        // flag and starts no watchdog.
        if (!c.text) {
            EXPECT_EQ(socket.sent.size(), 1) << at;
            EXPECT_TRUE(st().long_write_step1) << at;
        } else {
            EXPECT_TRUE(socket.sent.isEmpty()) << at;
            EXPECT_EQ(status(), std::string(c.text) == "illegal" ? kIllegalValue : kNumericOnly) << at;
            EXPECT_FALSE(st().long_write_step1) << at;
            EXPECT_FALSE(st().write_4x_data) << at;
            EXPECT_FALSE(form->Timer4->isEnabled()) << at;
        }
        // Tab 0 is dispatched again so the next case starts from a refilled list with no choice.
        form->SSTab1_Click(0);
    }
}

TEST_F(SettingsPanel, VQ450CountersTakeTheirLimitsFromDigitCountAndEnergyUnit)
{
    useModel(280);
    // Position 152 is a float setting: nothing is read, both modes stay enabled and read stays
    // checked.
    choose(152);
    EXPECT_TRUE(socket.sent.isEmpty());
    EXPECT_TRUE(form->read_select->isChecked());
    EXPECT_TRUE(form->read_select->isEnabled());
    EXPECT_TRUE(form->write_select->isEnabled());

    // A start count: the digit count, register 6022.
    choose(153);
    EXPECT_TRUE(form->write_select->isChecked());
    EXPECT_FALSE(form->read_select->isEnabled());
    ASSERT_EQ(socket.sent.size(), 1);
    EXPECT_EQ(socket.sent[0], hex("000000000006 0103 1786 0002"));
    // 40A00000 is 5.0, that is 5 digits, so 100000 is refused and 99999 goes out.
    socket.answer(readReply("40A00000"));   // 5 digits
    EXPECT_EQ(st().energy_digits, 5);
    socket.sent.clear();
    write(QStringLiteral("100000"));
    EXPECT_EQ(status(), kIllegalValue);
    write(QStringLiteral("99999"));
    ASSERT_EQ(socket.sent.size(), 1);
    EXPECT_EQ(socket.sent[0], hex("0000000000 0B 01 10 0320 0002 04 00000001"));

    // An overflow count: the energy unit, register 6020, selects the range.
    useModel(280);
    // Position 158 reads the energy unit at register 6020 (0x1784) instead. Output mode 2 sets the
    // digit count to 5, so the same 99999 limit holds.
    choose(158);
    ASSERT_EQ(socket.sent.size(), 1);
    EXPECT_EQ(socket.sent[0], hex("000000000006 0103 1784 0002"));
    socket.answer(readReply("40000000"));   // 2: up to 99999
    EXPECT_EQ(st().energy_output_mode, 2);
    EXPECT_EQ(st().energy_digits, 5);
    socket.sent.clear();
    write(QStringLiteral("100000"));
    EXPECT_EQ(status(), kIllegalValue);
    write(QStringLiteral("99999"));
    ASSERT_EQ(socket.sent.size(), 1);
    // This counter's register is 812 (0x032C), so its echo is writeEcho(812).
    EXPECT_EQ(socket.sent[0], hex("0000000000 0B 01 10 032C 0002 04 00000001"));
    socket.answer(writeEcho(812));
    ASSERT_EQ(socket.sent.size(), 2);
    EXPECT_EQ(socket.sent[1], hex("0000000000 0B 01 10 032C 0002 04 0001869F"));

    // The last counter of the list is held to the same range.
    useModel(280);
    // Position 291, the last of the 292 entries, also reads register 6020.
    choose(291);
    EXPECT_EQ(socket.sent[0], hex("000000000006 0103 1784 0002"));
}

TEST_F(SettingsPanel, SecondStepWritesWhatTheFirstChecked)
{
    useModel(200);
    chooseCounter(92, "41000000");
    write(QStringLiteral("99999"));
    ASSERT_EQ(socket.sent.size(), 1);

    // The panel shows another choice and value by the time the echo comes.
    {
        // The blocker stops the index change from reaching the change handler, so no limit read
        // goes out and only what the panel shows changes.
        const QSignalBlocker block(form->Combo1);
        form->Combo1->setCurrentIndex(3);
    }
    form->enter_4x_value->setText(QStringLiteral("12"));
    socket.answer(writeEcho(800));
    ASSERT_EQ(socket.sent.size(), 2);
    // The second step carries the 99999 checked in the first step, not the 12 now in the box.
    EXPECT_EQ(socket.sent[1], hex("0000000000 0B 01 10 0320 0002 04 0001869F"));
}

TEST_F(SettingsPanel, OnlyTheEchoOfTheFirstStepStartsTheSecond)
{
    useModel(200);
    chooseCounter(92, "41000000");

    // A read's reply is no answer to the write: dropped, the write still waits.
    write(QStringLiteral("7"));
    ASSERT_EQ(socket.sent.size(), 1);
    // A function-03 reply arrives while the write waits; it is ignored and the step flag and
    // watchdog stay as they were.
    socket.answer(readReply("41200000"));
    EXPECT_EQ(socket.sent.size(), 1);
    EXPECT_TRUE(st().long_write_step1);
    EXPECT_TRUE(form->Timer4->isEnabled());
    socket.answer(writeEcho(800));
    ASSERT_EQ(socket.sent.size(), 2);
    EXPECT_EQ(socket.sent[1], hex("0000000000 0B 01 10 0320 0002 04 00000007"));

    // An answer that echoes another register or count ends the write there.
    for (const QByteArray &wrong : {writeEcho(802), hex("000000000006 01 10 0320 0004")}) {
        socket.sent.clear();
        // The status is cleared so that an earlier success cannot pass the check.
        form->transaction->setText(QString());
        write(QStringLiteral("7"));
        ASSERT_EQ(socket.sent.size(), 1);
        socket.answer(wrong);
        EXPECT_EQ(socket.sent.size(), 1);
        EXPECT_FALSE(st().long_write_step1);
        EXPECT_NE(status(), kSuccess);
    }
}

TEST_F(SettingsPanel, ExceptionTimeOutOrNewSendEndsTheLongWrite)
{
    enum class End { Exception, TimeOut, NewSend };
    for (End end : {End::Exception, End::TimeOut, End::NewSend}) {
        useModel(200);
        chooseCounter(92, "41000000");
        write(QStringLiteral("5"));
        ASSERT_TRUE(st().long_write_step1);
        messages.messages.clear();
        switch (end) {
        case End::Exception:
            // An exception to function 16 with code 02 ends the write and shows the
            // illegal-address text.
            socket.answer(exceptionReply(16, 2));
            EXPECT_EQ(status(), "Exception : 02 Illegal Data Address");
            break;
        case End::TimeOut:
            // fire() runs the watchdog's timeout at once, as if the 1300 ms had passed.
            form->Timer4->fire();
            ASSERT_EQ(messages.messages.size(), 1);
            EXPECT_EQ(messages.messages[0].title, "Read/Write (4x) Registers");
            EXPECT_EQ(messages.messages[0].text, "DEVICE DISCONNECTED");
            break;
        case End::NewSend:
            // Position 1 is a float setting, so SEND with read mode puts out one more frame.
            choose(1);            // a read of another setting
            form->SEND_Click();
            EXPECT_EQ(socket.sent.size(), 2);
            break;
        }
        EXPECT_FALSE(st().long_write_step1);
        const auto sent = socket.sent.size();
        // With read_holding set again, an echo of register 800 would still be handled; the check
        // is that it no longer sends a second step.
        st().read_holding = true;   // as a later request of the panel sets it
        socket.answer(writeEcho(800));
        EXPECT_EQ(socket.sent.size(), sent) << "a late echo starts nothing";
    }
}

TEST_F(SettingsPanel, FailureOfTheSecondStepIsShownAsSuch)
{
    // An exception to the second step.
    useModel(200);
    chooseCounter(92, "41000000");
    write(QStringLiteral("5"));
    socket.answer(writeEcho(800));
    ASSERT_EQ(socket.sent.size(), 2);
    // Code 04 shows the slave device failure text, which ends in a space.
    socket.answer(exceptionReply(16, 4));
    EXPECT_EQ(status(), "Exception : 04 Slave Device Failure ");

    // No echo of the second step.
    useModel(200);
    chooseCounter(92, "41000000");
    write(QStringLiteral("5"));
    socket.answer(writeEcho(800));
    messages.messages.clear();
    form->Timer4->fire();
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.messages[0].text, "DEVICE DISCONNECTED");
    EXPECT_NE(status(), kSuccess);
}

TEST_F(SettingsPanel, ValueThatIsNoDecimalNumberIsRefusedAtSend)
{
    // The last entry joins "1" to many zeros into one literal. A sign, an exponent, a leading
    // space or a lone dot are all refused.
    const char *values[] = {"1.2.3", "12a", "-1", "+1", "1e5", " 1", ".", "1" "000000000000000000000000000000000000000"};
    useModel(280);
    choose(1);
    for (const char *v : values) {
        write(QString::fromLatin1(v));
        EXPECT_EQ(status(), kNumericOnly) << v;
        EXPECT_TRUE(socket.sent.isEmpty()) << v;
    }
    // ".5" is taken as 0.5, whose float 3F000000 fills the last four bytes of the frame.
    write(QStringLiteral(".5"));
    ASSERT_EQ(socket.sent.size(), 1);
    EXPECT_EQ(socket.sent[0].right(4), hex("3F000000"));
}

TEST_F(SettingsPanel, PanelRefusalsAreShownInTheStatusBox)
{
    useModel(280);
    // "1.2.3" is no IPv4 address: SEND shows INVALID IPADDRESS, starts no watchdog and leaves
    // read_holding set.
    form->txtHost->setText(QStringLiteral("1.2.3"));
    choose(15);
    form->SEND_Click();
    EXPECT_EQ(status(), "INVALID IPADDRESS");
    EXPECT_FALSE(form->Timer4->isEnabled());
    EXPECT_TRUE(st().read_holding);

    form->txtHost->setText(QStringLiteral("127.0.0.1"));
    // Dispatching tab 0 clears the choice, so SEND then asks for a parameter.
    form->SSTab1_Click(0);
    form->SEND_Click();
    EXPECT_EQ(status(), "Select parameter Before Send");

    choose(7);
    // An empty value is refused before anything is sent, though the connection stays up.
    write(QString());
    EXPECT_EQ(status(), "Before Send Enter 4x Value");
    EXPECT_TRUE(form->connection_established());
    EXPECT_TRUE(socket.sent.isEmpty());
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(SettingsPanel, ChoosingASettingWithoutHostAsksForOne)
{
    st().meter_connected = 280;
    form->SSTab1_Click(0);
    // Combo1 is enabled by hand, as a tab 0 dispatch with no host leaves it disabled.
    form->Combo1->setEnabled(true);
    choose(3);
    EXPECT_EQ(status(), "Enter IP address before SEND");
    EXPECT_FALSE(form->SEND->isEnabled());
    // Without a host, choosing a setting opens no connection.
    EXPECT_TRUE(socket.connects.isEmpty());
}

TEST_F(SettingsPanel, ReadOnlySettingAndModesFollowTheChoice)
{
    useModel(200);
    form->write_select->setChecked(true);
    // Choosing a read-only setting forces read mode, disables write and locks the value box.
    choose(40);   // "RTC Day of the week"
    EXPECT_TRUE(form->read_select->isChecked());
    EXPECT_FALSE(form->write_select->isEnabled());
    EXPECT_TRUE(form->enter_4x_value->isReadOnly());
    choose(39);
    EXPECT_TRUE(form->write_select->isEnabled());
    choose(97);
    // QList::value gives an empty array when nothing was sent, so a missing limit read fails the
    // comparison instead of reading past the end.
    EXPECT_EQ(socket.sent.value(0), hex("000000000006 0103 1774 0002"));   // "Energy Output", 6004
    EXPECT_FALSE(form->enter_4x_value->isReadOnly());
    EXPECT_TRUE(st().write_4x_data);

    form->enter_4x_value->setText(QStringLiteral("5"));
    form->transaction->setText(QStringLiteral("old"));
    // Choosing another counter clears the old value and status and sends that counter's own limit
    // read.
    choose(96);
    EXPECT_EQ(form->enter_4x_value->text(), "");
    EXPECT_EQ(status(), "");
    EXPECT_EQ(socket.sent.value(1), hex("000000000006 0103 1796 0002"));
}

TEST_F(SettingsPanel, KeyFilterLetsDigitsAndDotsThroughInWriteMode)
{
    useModel(280);
    choose(1);
    form->write_select->setChecked(true);
    // In write mode, letters and the minus sign are dropped, while digits and dots pass, a second
    // dot included. The full check of the value happens at SEND.
    QTest::keyClicks(form->enter_4x_value, QStringLiteral("1a.-5."));
    EXPECT_EQ(form->enter_4x_value->text(), "1.5.");
    form->transaction->setText(QString());
    QTest::keyClick(form->enter_4x_value, Qt::Key_A);
    EXPECT_EQ(status(), kNumericOnly);
    // Backspace leaves the numeric-only text in place; only an accepted digit clears it.
    QTest::keyClick(form->enter_4x_value, Qt::Key_Backspace);
    EXPECT_EQ(form->enter_4x_value->text(), "1.5");
    EXPECT_EQ(status(), kNumericOnly);
    QTest::keyClick(form->enter_4x_value, Qt::Key_2);
    EXPECT_EQ(status(), "");

    // Once a write has gone, the filter waits for write mode to be chosen again.
    form->SEND_Click();
    // SEND clears write_4x_data, after which the filter lets any key through.
    EXPECT_FALSE(st().write_4x_data);
    form->enter_4x_value->setText(QString());
    QTest::keyClicks(form->enter_4x_value, QStringLiteral("x"));
    EXPECT_EQ(form->enter_4x_value->text(), "x");
}

TEST_F(SettingsPanel, RequestsWithoutAReplyReportTheLostDevice)
{
    for (bool asWrite : {false, true}) {
        useModel(280);
        choose(7);
        // The status is preset to success, so the test can see the timeout change the state.
        form->transaction->setText(QStringLiteral("Successful transaction"));
        if (asWrite)
            write(QStringLiteral("3"));
        else
            form->SEND_Click();
        ASSERT_EQ(socket.sent.size(), 1);
        ASSERT_TRUE(form->Timer4->isEnabled()) << asWrite;
        EXPECT_EQ(form->Timer4->interval(), 1300);
        messages.messages.clear();
        form->Timer4->fire();
        ASSERT_EQ(messages.messages.size(), 1) << asWrite;
        EXPECT_EQ(messages.messages[0].title, "Read/Write (4x) Registers");
        EXPECT_EQ(messages.messages[0].text, "DEVICE DISCONNECTED");
        // A timeout also clears the choice in the list.
        EXPECT_EQ(form->Combo1->currentIndex(), -1);
    }
}

TEST_F(SettingsPanel, FailedWriteReportsOnceAndSendsNothingMore)
{
    useModel(280);
    choose(7);
    // The state of a write is set up by hand. failSends makes the fake socket fail every send.
    form->enter_4x_value->setReadOnly(false);
    form->write_select->setChecked(true);
    form->enter_4x_value->setText(QStringLiteral("2"));
    st().read_4x_pending = true;
    socket.failSends = true;
    const int closes = socket.closes;
    form->SEND_Click();
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.messages[0].title, "Read/Write (4x) Registers");
    EXPECT_EQ(messages.messages[0].text, "DEVICE DISCONNECTED");
    // A failed send closes the socket, shows one box and starts no watchdog.
    EXPECT_GT(socket.closes, closes);
    EXPECT_FALSE(form->Timer4->isEnabled());
    EXPECT_EQ(form->Combo1->currentIndex(), -1);
    EXPECT_FALSE(st().write_4x_data);
}

TEST_F(SettingsPanel, PasswordPositionReadForTheUpdate)
{
    useModel(280);
    st().read_holding = true;
    st().read_4x_pending = true;
    // write_4x takes a list position as text. Position 15 reads register 6038, two registers long.
    form->write_4x(QStringLiteral("15"));
    ASSERT_EQ(socket.sent.size(), 1);
    EXPECT_EQ(socket.sent[0], hex("000000000006 0103 1796 0002"));
    EXPECT_EQ(st().length, 2);
    // "-1" keeps the address of the last lookup.
    st().read_4x_pending = true;
    // With "-1", the register of the previous lookup is read again.
    form->write_4x(QStringLiteral("-1"));
    EXPECT_EQ(socket.sent.value(1), hex("000000000006 0103 1796 0002"));
}

TEST_F(SettingsPanel, RepliesArrivingTogetherAreAllHandled)
{
    useModel(200);
    form->Combo1->setCurrentIndex(92);
    socket.answer(readReply("41000000"));
    socket.sent.clear();
    write(QStringLiteral("99999"));
    ASSERT_EQ(socket.sent.size(), 1);
    // Both echoes in one arrival: the first one's handler sends the second
    // step, and the second echo must still be handled.
    QByteArray second = writeEcho(800);
    // The second step goes out with the next transaction identifier; only its low byte is set
    // here.
    second[1] = char(socket.transactions.last() + 1);   // the second step's identifier
    // Both echoes come in one arrival, so the reply loop must go on after the first one's handler
    // sends the second step.
    socket.answer(writeEcho(800) + second);
    EXPECT_EQ(socket.sent.size(), 2);
    EXPECT_EQ(status(), kSuccess);
}

TEST_F(SettingsPanel, ALateAnswerIsNeverShownAsTheNextSettingsValue)
{
    useModel(280);
    choose(15);
    form->SEND_Click();
    // The identifier of the read that times out is kept so its late answer can be stamped with it.
    const uint16_t first = socket.transactions.last();
    form->Timer4->fire();   // no answer in time
    messages.messages.clear();
    choose(7);
    form->SEND_Click();
    ASSERT_EQ(socket.sent.size(), 2);
    form->transaction->setText(QString());

    // The first read's answer comes now, then the second's.
    QByteArray late = readReply("447A0000");   // 1000
    // Stamping the late reply with the timed-out read's identifier, rather than 0, makes it match
    // no request now out.
    late[0] = char(first >> 8);
    late[1] = char(first & 0xFF);
    socket.arrive(late);
    // The late answer of 1000 changes neither box and leaves the second read's watchdog running.
    EXPECT_EQ(form->enter_4x_value->text(), "");
    EXPECT_EQ(status(), "");
    EXPECT_TRUE(form->Timer4->isEnabled());
    // 40400000 is 3.0, the answer to the read still out.
    socket.answer(readReply("40400000"));
    EXPECT_EQ(form->enter_4x_value->text(), "3");
    EXPECT_EQ(status(), kSuccess);
    EXPECT_TRUE(messages.messages.isEmpty());
}

// A key typed into the value box while a request of the panel is out, the
// refused one that shows the numeric-only text and the digit that clears
// it, leaves that request's watchdog running: no answer still ends in
// "DEVICE DISCONNECTED".
TEST_F(SettingsPanel, KeysInTheValueBoxLeaveTheWatchdogOfARequestStillOut)
{
    for (bool asWrite : {false, true}) {
        SCOPED_TRACE(asWrite ? "a write out" : "a read out");
        useModel(280);
        choose(7);
        if (asWrite)
            write(QStringLiteral("3"));
        else
            form->SEND_Click();
        ASSERT_EQ(socket.sent.size(), 1);
        ASSERT_TRUE(form->Timer4->isEnabled());
        // The operator turns to the next value to write.
        form->read_select->setChecked(true);
        form->write_select->setChecked(true);

        QTest::keyClick(form->enter_4x_value, Qt::Key_A);
        EXPECT_EQ(status(), kNumericOnly);
        // A refused key must not stop the watchdog.
        EXPECT_TRUE(form->Timer4->isEnabled());
        QTest::keyClick(form->enter_4x_value, Qt::Key_5);
        EXPECT_EQ(status(), "");
        EXPECT_EQ(form->enter_4x_value->text(), "5");
        EXPECT_TRUE(form->Timer4->isEnabled());

        messages.messages.clear();
        form->Timer4->fire();
        EXPECT_EQ(messages.messages.size(), 1);
        for (const auto &m : messages.messages) {
            EXPECT_EQ(m.title, "Read/Write (4x) Registers");
            EXPECT_EQ(m.text, "DEVICE DISCONNECTED");
        }
    }
}

// The user-assignable register editor of type codes 260/280: the parameter
// type catalogues on their own, then the slot page of a real window with a
// fake socket and manual timers.
#include "form1_fixture.h"

#include "slots/para_type_catalogues.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QTest>
#include <set>

using namespace slot_editor;

namespace {

// QByteArray::fromHex skips characters that are not hex digits, so a space inside a literal (as in
// writeEcho's and the short reply's) only groups bytes for the reader and adds nothing to the
// frame.
QByteArray hex(const char *text) { return QByteArray::fromHex(text); }

// ---- Catalogues ------------------------------------------------------------

TEST(ParaTypeCatalogues, NamesCountsAndEnds)
{
    // One row per catalogue: its index, the name shown in the type list, the entry count, and the
    // texts of its first and last entries.
    struct Case { int type; const char *name; int count; const char *first; const char *last; };
    // Six rows, types 0 to 5, which covers every catalogue the type list offers.
    const Case cases[] = {
        {0, "Normal 3x parameter", 143, "Voltage L1 (Voltage L12 for 3P3W) - 0x0000",
         "Digital Input 4 Status - 0x0EB4"},
        {1, "Harmonics Parameter", 378, "VR Harmonic-1 - 0x0906", "IB Harmonic-63 - 0x0BF8"},
        {2, "Energy Long Parameter", 138, "Sys Active Energy Export - 0x0322", "No of Interruption - 0x0458"},
        {3, "Max/min/Old 3x parameter", 154, "Max Voltage L1 - 0x0640", "Old Sys current Max demand - 0x0D92"},
        {4, "Tariff Float Parameter", 96, "Tariff1 Source1  Energy Count - 0x0FA0",
         "Tariff8 Source6 Energy OVF Count  - 0x105E"},
        {5, "Tariff Long Parameter", 96, "Tariff1 Source1  Energy Count - 0x0514",
         "Tariff8 Source6 Energy OVF Count  - 0x05D2"},
    };
    // The names table, the built list and kCatalogueSize are checked against the same count, so a
    // catalogue that grows in one place but not the others fails here.
    for (const Case &c : cases) {
        const QStringList &cat = para_type_catalogue(c.type);
        EXPECT_STREQ(para_type_names[c.type], c.name);
        ASSERT_EQ(cat.size(), c.count) << c.type;
        EXPECT_EQ(kCatalogueSize[c.type], c.count);
        EXPECT_EQ(cat.first(), c.first);
        EXPECT_EQ(cat.last(), c.last);
    }
    // Indexes just outside 0..5 give an empty list rather than failing, which is what lets the
    // fill code below be called with -1 or 6.
    EXPECT_TRUE(para_type_catalogue(-1).isEmpty());
    EXPECT_TRUE(para_type_catalogue(6).isEmpty());
}

// Spot checks at the seams of each catalogue. In type 1 the entries alternate voltage and current
// per harmonic, so position 2n-2 is VR Harmonic-n and 2n-1 is IR Harmonic-n (18 is VR-10, 19 is
// IR-10); each phase takes 126 positions, so VY starts at 126 and VB at 252. Type 4 runs twelve
// entries per tariff (six counts, six overflow counts), so Tariff2 starts at 12 and Tariff3 at 24.
TEST(ParaTypeCatalogues, EntriesAtPositions)
{
    struct Case { int type; int position; const char *text; };
    const Case cases[] = {
        {0, 40, "VAh - 0x0050"},
        {0, 41, "kw imp demand - 0x0054"},
        {0, 55, "Wh export  Overflow count - 0x0070"},
        {0, 70, "Wh export  depending on update rate - 0x0092"},
        {0, 110, "Phase indicate (0:Normal,1:Reverse,2:absent,3:error) - 0x00F2"},
        {0, 125, "RTC Complete time (HH.MM 24 hour format) - 0x0114"},
        {0, 126, "Relay1 Output Status - 0x0E74"},
        {0, 134, "Health Status of 3 Phase Load  - 0x0E94"},
        {1, 1, "IR Harmonic-1 - 0x0908"},
        {1, 2, "VR Harmonic-2 - 0x090A"},
        {1, 18, "VR Harmonic-10 - 0x092A"},
        {1, 19, "IR Harmonic-10 - 0x092C"},
        {1, 125, "IR Harmonic-63 - 0x0A00"},
        {1, 126, "VY Harmonic-1 - 0x0A02"},
        {1, 251, "IY Harmonic-63 - 0x0AFC"},
        {1, 252, "VB Harmonic-1 - 0x0AFE"},
        {2, 10, "Sys  Active Energy Export on time - 0x033A"},
        {2, 94, "Total Active Energy L1 Update On Time - 0x03F8"},
        {3, 79, "Min Sys Freq - 0x06E2"},
        {3, 80, "Old Energy Unit"},
        {3, 81, "Old Active Energy Import"},
        {3, 82, "Old Active Energy Export"},
        {3, 83, "Old Reactive Energy Capacitive"},
        {3, 84, "Old Reactive Energy Inductive - 0x0CEC"},
        {3, 147, "Old No. of interrupts - 0x0D7E"},
        {4, 5, "Tariff1 Source6  Energy Count - 0x0FAA"},
        {4, 6, "Tariff1 Source1 Energy OVF Count - 0x0FAC"},
        {4, 11, "Tariff1 Source6 Energy OVF Count - 0x0FB6"},
        {4, 12, "Tariff2 Source1  Energy Count - 0x0FB8"},
        {4, 23, "Tariff2 Source6 Energy OVF Count - 0x0FCE"},
        {4, 24, "Tariff3 Source1  Energy Count  - 0x0FD0"},
        {5, 24, "Tariff3 Source1  Energy Count  - 0x0544"},
    };
    // at() is used so a position past the end stops the test instead of reading beyond the list.
    for (const Case &c : cases)
        EXPECT_EQ(para_type_catalogue(c.type).at(c.position), c.text) << c.type << "/" << c.position;
}

// Checks every entry of every catalogue against the text form, the address rules and the reverse
// lookup from address to type.
TEST(ParaTypeCatalogues, TextsAndAddressesFollowTheRules)
{
    // Name, " - 0x" or "  - 0x", and four upper-case digits.
    const QRegularExpression itemForm(QStringLiteral("^.*[^ ]  ?- 0x[0-9A-F]{4}$"));
    // Shared across all catalogues, so an address may appear only once in the whole set, not just
    // once per list.
    std::set<int> seen;
    // kParaTypeCount bounds the loop, so a catalogue added to the count is checked without
    // touching this test.
    for (int type = 0; type < kParaTypeCount; ++type) {
        const QStringList &cat = para_type_catalogue(type);
        // Starts below zero so the first address, which can be 0x0000, passes the strictly-greater
        // check; it is not reset over the four skipped entries, so position 84 must lie above
        // position 79.
        int previous = -1;
        for (int p = 0; p < cat.size(); ++p) {
            const QString &text = cat[p];
            // Positions 80 to 83 of the min/max/old catalogue are the four texts that name no
            // register; they must carry no "0x" and give no address.
            if (type == 3 && p >= 80 && p <= 83) {
                EXPECT_FALSE(text.contains(QLatin1String("0x"))) << text.toStdString();
                EXPECT_FALSE(itemAddress(text).has_value());
                continue;
            }
            EXPECT_TRUE(itemForm.match(text).hasMatch()) << text.toStdString();
            const auto address = itemAddress(text);
            ASSERT_TRUE(address.has_value()) << text.toStdString();
            // Every slot register address is even.
            EXPECT_EQ(*address % 2, 0) << text.toStdString();
            EXPECT_GT(int(*address), previous) << text.toStdString();
            previous = *address;
            EXPECT_TRUE(seen.insert(*address).second) << "twice: " << text.toStdString();
            // The reverse lookup must send each listed address back to the catalogue that holds
            // it.
            EXPECT_EQ(paraTypeOfAddress(int16_t(*address)), type) << text.toStdString();
        }
    }
    // The rule-built catalogues differ only in their addresses.
    for (int p = 0; p < 96; ++p)
        EXPECT_EQ(para_type_catalogue(4)[p].chopped(4), para_type_catalogue(5)[p].chopped(4));
}

// Each catalogue is split into runs of consecutive positions; a step of 0 checks only a run's
// ends, a step of 2 also checks every neighbouring pair. For type 1: 0x0906 (2310) plus 2 times
// 377 gives 3064, which is 0x0BF8, the last entry.
TEST(ParaTypeCatalogues, AddressBlocksOfEachCatalogue)
{
    // (type, first position, count, first address, last address, step)
    struct Block { int type, from, count, first, last, step; };
    // Type 0 is two runs (126 + 17 = 143 entries) with a jump from 0x0114 to 0x0E74; type 3 is 80
    // entries, the four texts without address at 80 to 83, then 70 more from 84.
    const Block blocks[] = {
        {0, 0, 126, 0x0000, 0x0114, 0}, {0, 126, 17, 0x0E74, 0x0EB4, 0}, {1, 0, 378, 0x0906, 0x0BF8, 2},
        {2, 0, 138, 0x0322, 0x0458, 0}, {3, 0, 80, 0x0640, 0x06E2, 0},   {3, 84, 70, 0x0CEC, 0x0D92, 0},
        {4, 0, 96, 0x0FA0, 0x105E, 2},  {5, 0, 96, 0x0514, 0x05D2, 2},
    };
    // itemAddress returns an optional, compared here straight against the expected number.
    for (const Block &b : blocks) {
        const QStringList &cat = para_type_catalogue(b.type);
        EXPECT_EQ(itemAddress(cat[b.from]), b.first) << b.type;
        EXPECT_EQ(itemAddress(cat[b.from + b.count - 1]), b.last) << b.type;
        // Only runs with a fixed step have their inner gaps checked.
        if (b.step)
            for (int i = 1; i < b.count; ++i)
                EXPECT_EQ(*itemAddress(cat[b.from + i]) - *itemAddress(cat[b.from + i - 1]), b.step);
    }
}

// Each pair is an address and the type expected for it. The first address past a run's end (3065,
// 3475, 4191, 1491) and addresses outside every run, including negative and extreme int16 values,
// come out as type 0, the same as the normal catalogue.
TEST(ParaTypeCatalogues, TypeOfAddress)
{
    const std::pair<int, int> cases[] = {
        {276, 0},  {277, 0},  {799, 0},  {800, 2},  {3064, 1}, {3065, 0}, {3376, 3}, {3474, 3},
        {3475, 0}, {4190, 4}, {4191, 0}, {1300, 5}, {1491, 0}, {-1, 0},   {3699, 0}, {3700, 0},
        {1112, 2}, {1600, 3}, {1762, 3}, {2310, 1}, {32767, 0}, {-32768, 0},
    };
    // The cast to int16_t matches the type the lookup takes, so 32767 and -32768 test its ends.
    for (const auto &[address, type] : cases)
        EXPECT_EQ(paraTypeOfAddress(int16_t(address)), type) << address;
}

// The position of the entry with an address inside one catalogue, or -1. Address 800 (0x0320) is
// classed as type 2 by the lookup above yet has no entry, since the catalogue begins at 0x0322;
// 0x0052 falls between positions 40 (0x0050) and 41 (0x0054).
TEST(ParaTypeCatalogues, EntryWithAddress)
{
    struct Case { int type; int address; int position; };
    const Case cases[] = {
        {0, 0, 0},     {3, 3474, 153}, {3, 3454, 147}, {3, 3300, -1}, {2, 800, -1},
        {2, 1016, 94}, {1, 0x092A, 18}, {0, 0x0052, -1}, {-1, 0, -1},  {6, 0, -1},
    };
    // Types -1 and 6 give -1 as well, since their catalogues are empty.
    for (const Case &c : cases)
        EXPECT_EQ(catalogueEntryWithAddress(c.type, int16_t(c.address)), c.position) << c.type << "/" << c.address;
}

// The four digits after " - 0x" are read in either case; text after a space that follows them is
// ignored, while fewer digits, a non-hex digit or a fifth digit give no address.
TEST(ParaTypeCatalogues, AddressInAText)
{
    const std::pair<const char *, int> cases[] = {
        {"Frequency - 0x0046", 0x46},
        {"Select Parameter  - 0x0000", 0},
        {"Parameter Not Set - 0x0000", 0},
        {"x - 0x0d92", 0x0D92},
        {"x - 0x0012 0x34", 0x12},
        {"a 0x12 b 0x34", -1},
        {"Select Parameter", -1},
        {"Old Energy Unit", -1},
        {"", -1},
        {"bad - 0x", -1},
        {"bad - 0x12G4", -1},
        {"long - 0x12345", -1},
    };
    // Each text is turned into a QString from Latin-1 before parsing, as the other tests do.
    for (const auto &[text, address] : cases) {
        const auto got = itemAddress(QString::fromLatin1(text));
        // A negative expectation stands for no address at all.
        if (address < 0)
            EXPECT_FALSE(got.has_value()) << text;
        else
            EXPECT_EQ(got, std::optional<uint16_t>(uint16_t(address))) << text;
    }
}

// The register where a model's slot block begins, per type code.
TEST(ParaTypeCatalogues, BlockStart)
{
    // Both models of the slot dialog share the block at 10000, the start of every READ and WRITE
    // frame below.
    for (int code : {260, 280})
        EXPECT_EQ(slotBlockStart(code), 10000);
    // Type codes 200, 220 and 240 share 9500, used by BlockStartByTypeCode.
    for (int code : {200, 220, 240})
        EXPECT_EQ(slotBlockStart(code), 9500);
    // The remaining listed codes all start at 512.
    for (int code : {0, 40, 80, 100, 120, 140, 180})
        EXPECT_EQ(slotBlockStart(code), 512);
}

// ---- The slot page ---------------------------------------------------------

// Reply to the READ of 18 registers at 10000.
QByteArray readReply(const std::array<uint16_t, 18> &registers)
{
    // Header with transaction 0, protocol 0, length 0x0027 (39: unit, function, byte count and 36
    // data bytes), unit 1, function 3 and byte count 0x24 (36, two per register); nine bytes plus
    // 36 make the 45-byte reply counted by ReadFillsEverySlotFromTheMapping.
    QByteArray r = hex("000000000027010324");
    // Registers go big-endian, high byte first, as in the frames the tool sends.
    for (uint16_t v : registers) {
        r.append(char(v >> 8));
        r.append(char(v & 0xFF));
    }
    return r;
}

QByteArray writeEcho(uint16_t start)
{
    // A function-16 echo: length 6, unit 1, function 0x10, start address, quantity 6. Bytes 8 and
    // 9 are left zero in the literal and set below.
    QByteArray r = hex("00000000000601100000 0006");
    // Bytes 8 and 9 hold the start register, high byte first.
    r[8] = char(start >> 8);
    r[9] = char(start & 0xFF);
    return r;
}

// A function-16 frame as WRITE sends it.
QByteArray writeFrame(uint16_t start, std::initializer_list<uint16_t> registers)
{
    // Twelve header bytes, then the byte count and data are appended. The length field is 7 + 2n
    // (unit, function, start, quantity, byte count, data), so six registers give 0x13, as in the
    // literal WriteSendsEighteenSlotsInThreeFrames compares with.
    QByteArray r = hex("000000000000011000000000");
    // Only the low byte of the length is set; with at most six registers it never passes 255.
    r[5] = char(7 + 2 * registers.size());
    r[8] = char(start >> 8);
    r[9] = char(start & 0xFF);
    // Quantity low byte; its high byte, r[10], stays zero.
    r[11] = char(registers.size());
    // The byte count follows the 12-byte header, making a six-register frame 25 bytes long.
    r.append(char(2 * registers.size()));
    for (uint16_t v : registers) {
        r.append(char(v >> 8));
        r.append(char(v & 0xFF));
    }
    return r;
}

} // namespace

// Fixture for the slot page of a real window; typeCode decides which model onSlotPage chooses in
// the dialog.
class Slots : public Form1Fixture
{
protected:
    // The model of typeCode chosen in the dialog, the host typed and the
    // slot page shown.
    void onSlotPage()
    {
        // Model index 0 for type code 260, 1 for anything else.
        chooseModel(typeCode == 260 ? 0 : 1);
        form->txtHost->setText("127.0.0.1");
        form->selectTab(3);
        // Cleared so each test counts only the frames its own steps send.
        socket.sent.clear();
    }

    // CONNECT on the slot page, the first tick's READ answered.
    void readMapping(const std::array<uint16_t, 18> &registers)
    {
        // The first Timer1 tick after CONNECT on the slot page sends the mapping READ.
        onSlotPage();
        form->cmdConnect_Click();
        form->Timer1->fire();
        ASSERT_EQ(socket.sent.size(), 1);
        // Transaction 0, length 6, unit 1, function 3, start 0x2710 (10000), count 0x0012 (18
        // registers).
        ASSERT_EQ(socket.sent[0], hex("000000000006010327100012"));
        // Cleared before the answer, so a frame the answer triggers would be the first one a test
        // sees.
        socket.sent.clear();
        socket.answer(readReply(registers));
    }

    QComboBox *parameters(int k) { return form->slotParameterList(k); }
    QComboBox *types(int k) { return form->slotTypeList(k); }

    // The key code is always X; the line edit inserts the event's text, so c is what lands in the
    // field. The list must be editable, as its lineEdit() is used directly.
    void typeInto(QComboBox *list, QChar c)
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(list->lineEdit(), &press);
    }

    // onSlotPage reads this, so a test must change it before calling onSlotPage.
    int typeCode = 280;   // VQ 450
};

// Both models of the dialog, VQ 410 (260) and VQ 450 (280), share the slot
// page: its lists, READ and WRITE.
class SlotsOfEitherModel : public Slots, public ::testing::WithParamInterface<int>
{
protected:
    // The parameter is available in the constructor, so typeCode is fixed before any test body
    // reaches onSlotPage.
    SlotsOfEitherModel() { typeCode = GetParam(); }
};

// The generator names the instances after their type codes, 260 and 280.
INSTANTIATE_TEST_SUITE_P(TypeCodes, SlotsOfEitherModel, ::testing::Values(260, 280),
                         [](const ::testing::TestParamInfo<int> &info) { return std::to_string(info.param); });

// combo_assig_parameter has two modes chosen by assg_match_mode: fill puts a whole catalogue in
// the list with nothing chosen; match empties the list and only shows the entry whose address is
// assg_read_address.
TEST_F(Slots, FillAndMatchAParameterList)
{
    onSlotPage();
    QComboBox *list = parameters(5);
    // Fill mode.
    st().assg_match_mode = false;
    form->combo_assig_parameter(list, 1);
    ASSERT_EQ(list->count(), 378);
    EXPECT_EQ(list->itemText(0), "VR Harmonic-1 - 0x0906");
    EXPECT_EQ(list->itemText(377), "IB Harmonic-63 - 0x0BF8");
    // After a fill no entry is chosen and the field is empty.
    EXPECT_EQ(list->currentIndex(), -1);
    EXPECT_EQ(list->currentText(), "");
    // Out-of-range types leave the list empty.
    for (int type : {-1, 6}) {
        form->combo_assig_parameter(list, int16_t(type));
        EXPECT_EQ(list->count(), 0);
    }

    // Expected shown text per type and address; an address the catalogue lacks, or a type outside
    // it (7), shows an empty field.
    struct Match { int type; int address; const char *shown; };
    const Match matches[] = {
        {0, 0, "Voltage L1 (Voltage L12 for 3P3W) - 0x0000"},
        {3, 3474, "Old Sys current Max demand - 0x0D92"},
        {3, 3454, "Old No. of interrupts - 0x0D7E"},
        {3, 3300, ""},
        {2, 800, ""},
        {2, 1016, "Total Active Energy L1 Update On Time - 0x03F8"},
        {7, 0, ""},
    };
    for (const Match &m : matches) {
        st().assg_match_mode = false;
        // Entries and a typed text are put in first, so each case proves match mode removes both.
        form->combo_assig_parameter(list, 1);   // entries to lose
        list->setEditText("text to lose");
        st().assg_match_mode = true;
        // The address as READ would have decoded it from the meter's register.
        st().assg_read_address = int16_t(m.address);
        form->combo_assig_parameter(list, int16_t(m.type));
        // Match mode keeps no entries: only the field's text carries the result.
        EXPECT_EQ(list->count(), 0);
        EXPECT_EQ(list->currentText(), m.shown) << m.type << "/" << m.address;
    }
    // 3376 lies in the min/max/old range (3376 to 3474 in TypeOfAddress), so the type lookup gives
    // 3.
    EXPECT_EQ(form->User_type_cobo_gen(3376), 3);
}

// reset_parameter_combos clears each slot's choice and shows the prompt, but keeps the entries,
// the chosen type and the value box.
TEST_F(Slots, ResetKeepsEntriesAndTheTypeChoice)
{
    onSlotPage();
    // Slot 5 is given an enabled, ticked box, a type, an entry and a value, so the reset has
    // something of each to clear or keep.
    form->Check[5]->setEnabled(true);
    st().assg_config_read = true;
    form->Check[5]->setChecked(true);
    types(5)->setCurrentIndex(1);
    parameters(5)->setCurrentIndex(4);
    form->slotValueBox(5)->setText("12.5");
    // Reset runs over all 20 slots, not only the ticked one.
    form->reset_parameter_combos();
    EXPECT_EQ(parameters(5)->currentIndex(), -1);
    EXPECT_EQ(parameters(5)->count(), 378);
    EXPECT_EQ(types(5)->currentIndex(), 1);
    EXPECT_EQ(form->slotValueBox(5)->text(), "12.5");
    // Every slot shows the prompt afterwards, including those never touched.
    for (int k = 1; k <= 20; ++k)
        EXPECT_EQ(parameters(k)->currentText(), "Select Parameter") << k;
}

// READ checks the host before anything else: an empty host and an address with an octet of 300
// each give one message and send nothing.
TEST_F(Slots, ReadChecksTheHostFirst)
{
    chooseModel(1);
    form->selectTab(3);
    // A typed text in slot 2 shows that a stopped READ leaves the lists as they were.
    parameters(2)->setEditText("kept");
    struct Case { const char *host; const char *message; };
    const Case cases[] = {{"", "Enter IP Address before pressing 'READ' "},
                          {"127.0.0.300", "INVALID IPADDRESS "}};
    // Messages are cleared per case so each check counts only that case's message.
    for (const Case &c : cases) {
        messages.messages.clear();
        form->txtHost->setText(c.host);
        form->read_Click();
        ASSERT_EQ(messages.messages.size(), 1);
        EXPECT_EQ(messages.messages[0].title, "User Assignable Registers");
        EXPECT_EQ(messages.messages[0].text, c.message);
    }
    EXPECT_TRUE(socket.sent.isEmpty());
    EXPECT_EQ(parameters(2)->currentText(), "kept");
    EXPECT_FALSE(st().read_process_done);
}

// One mapping register from each catalogue, including the first entry of the second normal run
// (0x0E74) and the last old max/min entry (0x0D92); a zero register reads back as not set.
TEST_P(SlotsOfEitherModel, ReadFillsEverySlotFromTheMapping)
{
    std::array<uint16_t, 18> regs{};
    regs[1] = 0x0006;    // slot 2
    regs[4] = 0x0906;    // slot 5
    regs[6] = 0x03F8;    // slot 7
    regs[8] = 0x0FA0;    // slot 9
    regs[10] = 0x0D92;   // slot 11
    regs[12] = 0x0514;   // slot 13
    regs[16] = 0x0E74;   // slot 17; slot 18 stays 0
    // readMapping answers the READ, so every check below sees the decoded reply.
    readMapping(regs);
    EXPECT_TRUE(st().read_process_done);
    EXPECT_TRUE(st().assg_read_requested);
    EXPECT_FALSE(st().assg_read_pending);
    EXPECT_TRUE(st().combo_refill_gate);
    EXPECT_TRUE(st().assg_config_read);
    EXPECT_EQ(st().assg_byte_count, 40);

    // Type -1 means no type is chosen: a register of 0 leaves the type list empty.
    struct Slot { int k; int type; const char *shown; };
    // Slots 19 and 20 lie past the 18 registers read, yet show the harmonic entries at 0x092A and
    // 0x092C.
    const Slot expected[] = {
        {1, -1, "Parameter Not Set - 0x0000"},
        {2, 0, "Current L1 - 0x0006"},
        {5, 1, "VR Harmonic-1 - 0x0906"},
        {7, 2, "Total Active Energy L1 Update On Time - 0x03F8"},
        {9, 4, "Tariff1 Source1  Energy Count - 0x0FA0"},
        {11, 3, "Old Sys current Max demand - 0x0D92"},
        {13, 5, "Tariff1 Source1  Energy Count - 0x0514"},
        {17, 0, "Relay1 Output Status - 0x0E74"},
        {18, -1, "Parameter Not Set - 0x0000"},
        {19, 1, "VR Harmonic-10 - 0x092A"},
        {20, 1, "IR Harmonic-10 - 0x092C"},
    };
    // Each slot is shown by match mode, so a slot with a type holds no entries, only the matched
    // text.
    for (const Slot &s : expected) {
        EXPECT_EQ(types(s.k)->currentIndex(), s.type) << s.k;
        EXPECT_EQ(parameters(s.k)->currentText(), s.shown) << s.k;
        if (s.type >= 0)
            EXPECT_EQ(parameters(s.k)->count(), 0) << s.k;
    }
    // After the READ all 20 slots are ticked and their lists open for editing.
    for (int k = 1; k <= 20; ++k) {
        EXPECT_TRUE(form->Check[k]->isChecked()) << k;
        EXPECT_TRUE(parameters(k)->isEnabled()) << k;
        EXPECT_TRUE(types(k)->isEnabled()) << k;
    }
    // The reply is left as it came; nothing past it is touched.
    EXPECT_EQ(st().receive_count, 45);
    // A successful READ raises no message.
    EXPECT_TRUE(messages.messages.isEmpty());

    // The next tick polls the slot values and locks the page again.
    form->Timer1->fire();
    // The poll after the READ asks for the slot values: start 0x1450 (5200), count 0x0024 (36
    // registers, two per slot for 18 slots).
    ASSERT_EQ(socket.sent.size(), 1);
    EXPECT_EQ(socket.sent[0], hex("000000000006010314500024"));
    // Sending the poll locks the lists, READ and the tick boxes.
    EXPECT_FALSE(parameters(2)->isEnabled());
    EXPECT_FALSE(form->read->isEnabled());
    EXPECT_FALSE(form->Check[1]->isEnabled());
}

// An all-zero mapping marks slots 1 to 18 as not set but keeps a type chosen before.
TEST_F(Slots, ReadOfAnEmptyMapping)
{
    onSlotPage();
    // A type chosen earlier stays chosen in a slot read back as not set.
    QSignalBlocker block(types(4));
    // Set with signals blocked, so the type list's handler does not refill slot 4 before the READ.
    types(4)->setCurrentIndex(2);
    block.unblock();
    form->cmdConnect_Click();
    form->Timer1->fire();
    // readReply({}) sends 18 zero registers.
    socket.answer(readReply({}));
    for (int k = 1; k <= 18; ++k) {
        EXPECT_TRUE(form->Check[k]->isChecked());
        EXPECT_EQ(parameters(k)->currentText(), "Parameter Not Set - 0x0000") << k;
        EXPECT_TRUE(parameters(k)->isEnabled());
        EXPECT_TRUE(types(k)->isEnabled());
    }
    // The not-set text replaces the entry but slot 4's earlier type stays; slot 1 had none and
    // keeps none.
    EXPECT_EQ(types(4)->currentIndex(), 2);
    EXPECT_EQ(types(1)->currentIndex(), -1);
    EXPECT_EQ(st().assg_byte_count, 40);
    EXPECT_TRUE(st().assg_config_read);   // by slots 19 and 20
}

// An exception reply (function 0x83) and a reply carrying one register instead of 18 both leave
// every slot unticked with its prompt.
TEST_F(Slots, ReadAnsweredWithAnExceptionOrAShortReplyChangesNoSlot)
{
    // Each reply gets a fresh window, so no state from the first case reaches the second.
    for (const QByteArray &reply : {hex("000000000003018302"), hex("00000000000501030200 06")}) {
        restart();
        onSlotPage();
        form->cmdConnect_Click();
        form->Timer1->fire();
        socket.answer(reply);   // the short one is dropped; the watchdog ends the wait
        // Timer4 firing ends the wait for the dropped reply.
        form->Timer4->fire();
        for (int k = 1; k <= 20; ++k) {
            EXPECT_FALSE(form->Check[k]->isChecked()) << k;
            EXPECT_EQ(parameters(k)->currentText(), "Select Parameter") << k;
        }
        EXPECT_FALSE(st().combo_refill_gate);
        EXPECT_FALSE(st().assg_read_pending);
        // Neither reply sets the byte count.
        EXPECT_EQ(st().assg_byte_count, 0);
    }
}

// As an int16_t, 0x8006 is negative, which the type lookup puts in type 0; the normal catalogue
// has no such entry, so slot 3 is ticked with an empty field and no entries.
TEST_F(Slots, RegisterAbove7FFFIsAnUnknownAddress)
{
    std::array<uint16_t, 18> regs{};
    regs[2] = 0x8006;
    readMapping(regs);
    EXPECT_TRUE(form->Check[3]->isChecked());
    EXPECT_EQ(types(3)->currentIndex(), 0);
    EXPECT_EQ(parameters(3)->currentText(), "");
    EXPECT_EQ(parameters(3)->count(), 0);
}

// A second READ after DISCONNECT sends the same request and decodes the same slots.
TEST_P(SlotsOfEitherModel, ReadAgainGivesTheSameSlots)
{
    std::array<uint16_t, 18> regs{};
    regs[0] = 0x0046;
    regs[5] = 0x0322;
    readMapping(regs);
    // The second click on the connect button disconnects, which frees READ.
    form->cmdConnect_Click();   // DISCONNECT
    ASSERT_EQ(form->cmdConnect->text(), "CONNECT");
    // The button's click signal reaches the same READ path the handler tests call directly.
    form->read->click();
    ASSERT_EQ(socket.sent.size(), 1);
    EXPECT_EQ(socket.sent[0], hex("000000000006010327100012"));
    socket.answer(readReply(regs));
    // Register 0x0046 is Frequency, position 35 of the normal catalogue, the entry the WRITE tests
    // pick.
    EXPECT_EQ(parameters(1)->currentText(), "Frequency - 0x0046");
    EXPECT_EQ(parameters(6)->currentText(), "Sys Active Energy Export - 0x0322");
    EXPECT_EQ(types(6)->currentIndex(), 2);
    EXPECT_EQ(parameters(2)->currentText(), "Parameter Not Set - 0x0000");
}

// With another type code set, READ asks for 20 registers at 0 and neither marks a READ as done nor
// waits for an answer, so the reply is not decoded into slots.
TEST_F(Slots, ReadForAnotherTypeCodeIsNotDecoded)
{
    onSlotPage();
    st().meter_connected = 120;
    form->read_Click();
    ASSERT_EQ(socket.sent.size(), 1);
    // Start 0, count 0x14 (20), not the 18 registers at 10000.
    EXPECT_EQ(socket.sent[0], hex("000000000006010300000014"));
    EXPECT_FALSE(st().read_process_done);
    EXPECT_FALSE(st().assg_read_pending);
    // The reply is sent anyway and no slot gets ticked.
    socket.answer(readReply({}));
    EXPECT_FALSE(form->Check[1]->isChecked());
}

// ---- WRITE -----------------------------------------------------------------

TEST_P(SlotsOfEitherModel, WriteSendsEighteenSlotsInThreeFrames)
{
    // Slot k reads back register 2(k-1), so slot 1 gets 0 (not set) and slot 2 gets 0x0002.
    std::array<uint16_t, 18> regs{};
    for (int i = 0; i < 18; ++i)
        regs[i] = uint16_t(2 * i);   // slot 1 reads back as not set
    readMapping(regs);
    EXPECT_EQ(parameters(2)->currentText(), "Voltage L2 (Voltage L23 for 3P3W) - 0x0002");
    // WRITE is enabled only once polling has stopped.
    form->cmdConnect_Click();   // DISCONNECT: WRITE can be pressed
    form->write1->click();
    ASSERT_EQ(socket.sent.size(), 1);
    // Length 0x13 (19), function 0x10, start 0x2710, six registers, byte count 0x0C (12), then
    // slots 1 to 6; the same frame follows from writeFrame.
    EXPECT_EQ(socket.sent[0], hex("0000000000130110271000060C00000002000400060008000A"));
    EXPECT_EQ(socket.sent[0], writeFrame(10000, {0, 2, 4, 6, 8, 10}));
    // Pending stays set while frames remain to be sent.
    EXPECT_TRUE(st().assg_write_pending);

    // Each echo sends the next frame: 10006 after 10000, 10012 after 10006.
    socket.answer(writeEcho(10000));
    ASSERT_EQ(socket.sent.size(), 2);
    EXPECT_EQ(socket.sent[1], writeFrame(10006, {12, 14, 16, 18, 20, 22}));
    socket.answer(writeEcho(10006));
    ASSERT_EQ(socket.sent.size(), 3);
    EXPECT_EQ(socket.sent[2], writeFrame(10012, {24, 26, 28, 30, 32, 34}));
    // Pending clears as the third frame goes out, before its echo, and every slot mark is back to
    // 0.
    EXPECT_FALSE(st().assg_write_pending);
    for (int k = 1; k <= 20; ++k)
        EXPECT_EQ(st().assg_slot_marks[k], 0);

    // The third echo sends nothing more, so slots 19 and 20 keep what the meter had.
    socket.answer(writeEcho(10012));
    EXPECT_EQ(socket.sent.size(), 3);   // slots 19 and 20 are not written
    // A new press starts again at 10000, with the same frame.
    form->write1->click();
    ASSERT_EQ(socket.sent.size(), 4);
    EXPECT_EQ(socket.sent[3], writeFrame(10000, {0, 2, 4, 6, 8, 10}));
    EXPECT_TRUE(messages.messages.isEmpty());
}

// Fixture for WRITE without a READ: the state READ would leave is set by hand.
class SlotWrite : public Slots
{
protected:
    // Slots ticked by hand with the lists' texts given, as after a READ
    // that found something set.
    void tick(const std::vector<std::pair<int, const char *>> &ticks, int typeCode = 280)
    {
        // The flags are set as after a READ that found a mapping, so WRITE's checks for a prior
        // READ pass.
        onSlotPage();
        // typeCode picks the block start and the way each slot's address is taken.
        st().meter_connected = int16_t(typeCode);
        st().read_process_done = true;
        st().assg_read_requested = true;
        st().assg_config_read = true;
        for (const auto &[k, text] : ticks) {
            form->Check[k]->setChecked(true);
            // The edit text is what WRITE parses for each ticked slot's register address.
            parameters(k)->setEditText(QString::fromLatin1(text));
        }
        // Set after the ticks, as ticking a box can itself change the byte count.
        st().assg_byte_count = 40;
    }
};

// Slots 1 to 8: the first frame holds 1 to 6, the second 7 and 8 padded with zeros for the
// unticked 9 to 12.
TEST_F(SlotWrite, EightSlotsTakeTwoFramesAndTheSequenceEnds)
{
    tick({{1, "a - 0x0001"}, {2, "b - 0x0002"}, {3, "c - 0x0003"}, {4, "d - 0x0004"},
          {5, "e - 0x0005"}, {6, "f - 0x0006"}, {7, "g - 0x0007"}, {8, "h - 0x0008"}});
    form->write1_Click();
    socket.answer(writeEcho(10000));
    ASSERT_EQ(socket.sent.size(), 2);
    EXPECT_EQ(socket.sent[0], writeFrame(10000, {1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(socket.sent[1], writeFrame(10006, {7, 8, 0, 0, 0, 0}));
    // Nothing is left for a third frame: none is sent, the sequence ends.
    socket.answer(writeEcho(10006));
    EXPECT_EQ(socket.sent.size(), 2);
    EXPECT_FALSE(st().assg_write_pending);
    // The next press restarts at slot 1.
    form->write1_Click();
    ASSERT_EQ(socket.sent.size(), 3);
    EXPECT_EQ(socket.sent[2], writeFrame(10000, {1, 2, 3, 4, 5, 6}));
}

// Each slot keeps its own register: unticked slots 3, 5 and 6 go as zeros. The second frame starts
// at the first ticked slot after the first frame, slot 8, so at 10000 + 7 = 10007.
TEST_F(SlotWrite, EveryAddressGoesIntoItsOwnSlotsRegister)
{
    tick({{1, "a - 0x0011"}, {2, "b - 0x0022"}, {4, "d - 0x0044"}, {8, "h - 0x0088"}});
    form->write1_Click();
    socket.answer(writeEcho(10000));
    ASSERT_EQ(socket.sent.size(), 2);
    EXPECT_EQ(socket.sent[0], writeFrame(10000, {0x11, 0x22, 0, 0x44, 0, 0}));
    EXPECT_EQ(socket.sent[1], writeFrame(10007, {0x88, 0, 0, 0, 0, 0}));
}

// A frame starting at slot 17 has room for only four registers before the 20-slot block ends: 17,
// 18, 19 (unticked, 0) and 20, at 10016.
TEST_F(SlotWrite, AFrameNeverReachesPastTheBlock)
{
    tick({{17, "a - 0x0906"}, {18, "b - 0x0908"}, {20, "c - 0x090A"}});
    form->write1_Click();
    ASSERT_EQ(socket.sent.size(), 1);
    EXPECT_EQ(socket.sent[0], writeFrame(10016, {0x0906, 0x0908, 0, 0x090A}));
}

// A bad slot anywhere in the sequence must stop WRITE before its first frame, not partway through.
TEST_F(SlotWrite, ASlotWithoutAddressAnywhereInTheSequenceStopsItBeforeItsFirstFrame)
{
    // Slots 1 to 18 ticked, one of them without a register address: in the
    // first, the second or the third frame of the sequence.
    const auto eighteen = [](int bad, const char *badText, const char *otherText) {
        std::vector<std::pair<int, const char *>> ticks;
        for (int k = 1; k <= 18; ++k)
            ticks.push_back({k, k == bad ? badText : otherText});
        return ticks;
    };
    // The check shared by all cases: no frame out, one message, nothing pending.
    const auto expectNothingSent = [this](const std::string &what) {
        EXPECT_TRUE(socket.sent.isEmpty()) << what;
        ASSERT_EQ(messages.messages.size(), 1) << what;
        EXPECT_EQ(messages.messages[0].text, "Select Parameters  before pressing 'WRITE' ") << what;
        EXPECT_FALSE(st().assg_write_pending) << what;
    };
    // Slots 2, 9 and 15 fall in the frames that start at slots 1, 7 and 13.
    for (int bad : {2, 9, 15}) {
        // A text without address, the prompt, an empty field and a malformed address are each
        // refused.
        for (const char *text : {"Old Energy Unit", "Select Parameter", "", "x - 0xZZ"}) {
            // A fresh window per case, so messages and sent frames start empty.
            restart();
            tick(eighteen(bad, text, "a - 0x0002"));
            form->write1_Click();
            expectNothingSent("slot " + std::to_string(bad) + " \"" + text + "\"");
        }
        // The type codes with fixed lists: a ticked slot with no entry
        // chosen sends nothing either (it would map the slot to the first
        // register).
        for (int typeCode : {40, 100, 120, 140, 200, 220, 240}) {
            // For these codes the other slots choose the list's first entry; only the bad slot has
            // no entry and no choice.
            restart();
            tick(eighteen(bad, "", ""), typeCode);
            for (int k = 1; k <= 18; ++k) {
                // The bad slot's list stays empty, with no entry chosen.
                if (k == bad)
                    continue;
                parameters(k)->addItem("first");
                parameters(k)->setCurrentIndex(0);
            }
            form->write1_Click();
            expectNothingSent("slot " + std::to_string(bad) + " type code " + std::to_string(typeCode));
        }
    }
}

TEST_F(SlotWrite, BlockStartByTypeCode)
{
    // 200: slots 1 to 12 ticked, each on the list's first entry (register
    // 30001, address 0): the second frame starts at 9506.
    tick({{1, ""}, {2, ""}, {3, ""}, {4, ""}, {5, ""}, {6, ""},
          {7, ""}, {8, ""}, {9, ""}, {10, ""}, {11, ""}, {12, ""}}, 200);
    for (int k = 1; k <= 12; ++k) {
        parameters(k)->addItem("first");
        parameters(k)->setCurrentIndex(0);
    }
    form->write1_Click();
    socket.answer(writeEcho(9500));
    ASSERT_EQ(socket.sent.size(), 2);
    // 0x251C is 9500.
    EXPECT_EQ(socket.sent[0].mid(8, 2), hex("251C"));
    // Slots 7 to 12 each map to address 0, so the second frame at 9506 carries six zeros.
    EXPECT_EQ(socket.sent[1], writeFrame(9506, {0, 0, 0, 0, 0, 0}));

    // 40: a frame whose first slot is 13 starts at 512 + 12.
    restart();
    tick({{13, ""}}, 40);
    parameters(13)->addItem("first");
    parameters(13)->setCurrentIndex(0);
    form->write1_Click();
    ASSERT_EQ(socket.sent.size(), 1);
    // 0x020C is 524, that is 512 + 12.
    EXPECT_EQ(socket.sent[0].mid(8, 2), hex("020C"));
}

// Each case sets the host, the READ flags and the byte count; WRITE answers with one message under
// the dialog's title and sends nothing. An invalid host is reported first, whatever the other
// settings.
TEST_F(SlotWrite, MessagesBeforeAnythingIsSent)
{
    struct Case { const char *host; bool read; int byteCount; const char *message; };
    const Case cases[] = {
        {"1.2.3", false, 40, "INVALID IPADDRESS "},
        {"1.2.3", true, 0, "INVALID IPADDRESS "},
        {"127.0.0.1", false, 0, "Please do read before write opration "},
        {"127.0.0.1", true, 0, "Select Parameters  before pressing 'WRITE' "},
        {"", false, 0, "Enter IP Address before pressing 'WRITE' "},
    };
    for (const Case &c : cases) {
        restart();
        chooseModel(1);
        form->txtHost->setText(QString::fromLatin1(c.host));
        // Both flags follow c.read, as a READ sets them together.
        st().read_process_done = c.read;
        st().assg_read_requested = c.read;
        // The byte count is set last, after the flags, as tick() does.
        st().assg_byte_count = uint8_t(c.byteCount);
        form->write1_Click();
        ASSERT_EQ(messages.messages.size(), 1) << c.message;
        EXPECT_EQ(messages.messages[0].title, "User Assignable Registers");
        EXPECT_EQ(messages.messages[0].text, c.message);
        EXPECT_TRUE(socket.sent.isEmpty());
        EXPECT_FALSE(st().assg_write_pending);
    }
}

// With the READ state and a byte count of 40 set, an empty host does not stop WRITE: it goes on to
// send, and with the socket closed reports the device as disconnected.
TEST_F(SlotWrite, EmptyHostWithAByteCountStillSends)
{
    tick({{1, "a - 0x0002"}});
    form->txtHost->setText("");
    // Closing the fake socket makes the send fail.
    socket.close();
    form->write1_Click();
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.messages[0].text, "DEVICE DISCONNECTED");
    EXPECT_EQ(messages.messages[0].title, "User Assignable Registers");
    EXPECT_TRUE(st().assg_write_pending);   // the next press goes on
}

// Every check passes but no slot is ticked, so WRITE refuses with the selection message.
TEST_F(SlotWrite, NoTickedSlotSendsNothing)
{
    tick({});
    form->write1_Click();
    EXPECT_TRUE(socket.sent.isEmpty());
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.messages[0].text, "Select Parameters  before pressing 'WRITE' ");
    EXPECT_FALSE(st().assg_write_pending);
}

// ---- Tick boxes ------------------------------------------------------------

TEST_F(Slots, TickOpensAndUntickClosesTheSlotsLists)
{
    // No model yet: the boxes can be ticked.
    for (int k : {1, 7, 20}) {
        // A fresh window per slot, so only one box is ever ticked.
        restart();
        form->Check[k]->setChecked(true);
        EXPECT_TRUE(parameters(k)->isEnabled()) << k;
        EXPECT_TRUE(types(k)->isEnabled()) << k;
        // Only slot 1's tick sets the byte count to 40; slots 7 and 20 leave it at 0.
        EXPECT_EQ(st().assg_byte_count, k == 1 ? 40 : 0);
        form->Check[k]->setChecked(false);
        EXPECT_FALSE(parameters(k)->isEnabled()) << k;
        EXPECT_FALSE(types(k)->isEnabled()) << k;
        // Unticking closes only the slot's own lists; no other slot's list has been opened.
        for (int other = 1; other <= 20; ++other)
            if (other != k)
                EXPECT_FALSE(parameters(other)->isEnabled()) << other;
        EXPECT_TRUE(messages.messages.isEmpty());
    }
}

// Before a READ a tick is refused while another slot's open list has no choice: the box is
// unticked, its lists are closed and its type list is reset.
TEST_F(Slots, BeforeReadATickWaitsForTheOpenListsChoice)
{
    form->Check[3]->setChecked(true);
    // The entry gives the type list a choice the refusal can clear.
    types(8)->addItem("t");
    {
        // Chosen with signals blocked, so the type handler runs only when the refusal resets the
        // list.
        QSignalBlocker block(types(8));
        types(8)->setCurrentIndex(0);
    }
    form->Check[8]->setChecked(true);
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.messages[0].title, "User Assignable Registers");
    EXPECT_EQ(messages.messages[0].text, "Select previous parameter before selecting next paramater");
    EXPECT_FALSE(form->Check[8]->isChecked());
    EXPECT_FALSE(parameters(8)->isEnabled());
    EXPECT_FALSE(types(8)->isEnabled());
    EXPECT_EQ(parameters(8)->currentIndex(), -1);
    EXPECT_EQ(types(8)->currentIndex(), -1);
    EXPECT_EQ(types(8)->currentText(), "Select Parameter Type 0x0000");
    // Resetting the type list runs its handler, which writes "0000" into the value box.
    EXPECT_EQ(form->slotValueBox(8)->text(), "0000");   // the type list's handler ran
    EXPECT_TRUE(form->Check[3]->isChecked());
    EXPECT_TRUE(parameters(3)->isEnabled());
    EXPECT_EQ(st().assg_byte_count, 0);

    // Once slot 3 has a choice, ticking slot 8 opens its lists with no new message.
    parameters(3)->addItem("p");
    parameters(3)->setCurrentIndex(0);
    form->Check[8]->setChecked(true);
    EXPECT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(parameters(8)->isEnabled());
}

// Before a READ, any open list without a choice refuses a tick, here slot 20's for slot 1.
TEST_F(Slots, BeforeReadAnOpenListOfAnySlotBlocksATick)
{
    parameters(20)->setEnabled(true);
    form->Check[1]->setChecked(true);
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_FALSE(form->Check[1]->isChecked());
    EXPECT_FALSE(parameters(1)->isEnabled());
    EXPECT_EQ(st().assg_byte_count, 0);

    // A slot's own open list without a choice blocks its own tick.
    restart();
    // Slot 6's own list is already open with no choice, and that alone refuses its tick.
    parameters(6)->setEnabled(true);
    form->Check[6]->setChecked(true);
    EXPECT_EQ(messages.messages.size(), 1);
    EXPECT_FALSE(form->Check[6]->isChecked());
}

// After a READ that read nothing back (assg_config_read still false), ticking changes only the
// box: no list opens or closes and no message is raised.
TEST_F(Slots, AfterReadWithNothingReadBackOnlyTheBoxChanges)
{
    parameters(4)->setEnabled(true);   // open, no choice
    st().read_process_done = true;
    form->Check[9]->setChecked(true);
    EXPECT_TRUE(form->Check[9]->isChecked());
    EXPECT_FALSE(parameters(9)->isEnabled());
    form->Check[4]->setChecked(true);
    form->Check[4]->setChecked(false);
    EXPECT_TRUE(parameters(4)->isEnabled());
    EXPECT_TRUE(messages.messages.isEmpty());

    // With the mapping read, ticking opens a slot's lists and unticking closes them, one slot at a
    // time.
    st().assg_config_read = true;
    form->Check[9]->setChecked(false);
    form->Check[9]->setChecked(true);
    EXPECT_TRUE(parameters(9)->isEnabled());
    EXPECT_TRUE(types(9)->isEnabled());
    form->Check[4]->setChecked(true);
    form->Check[4]->setChecked(false);
    EXPECT_FALSE(parameters(4)->isEnabled());
    EXPECT_FALSE(types(4)->isEnabled());
    EXPECT_TRUE(parameters(9)->isEnabled());
}

// check_parameter_selected is true when every enabled parameter list has a choice; disabled lists
// are ignored.
TEST_F(Slots, ParameterChoiceCheck)
{
    // With all lists disabled there is nothing to check.
    EXPECT_TRUE(form->check_parameter_selected());   // all disabled
    for (int k = 1; k <= 20; ++k) {
        parameters(k)->setEnabled(true);
        parameters(k)->addItem("x");
        parameters(k)->setCurrentIndex(0);
    }
    EXPECT_TRUE(form->check_parameter_selected());
    for (int k = 1; k <= 19; ++k)
        parameters(k)->setEnabled(false);
    // One enabled list without a choice is enough to fail.
    parameters(20)->setCurrentIndex(-1);
    EXPECT_FALSE(form->check_parameter_selected());
}

// ---- Type picks and parameter-list edits ----------------------------------

TEST_F(Slots, ATypePickRefillsItsOwnSlot)
{
    // Every value box holds "v", so the boxes a pick resets can be told apart.
    onSlotPage();
    for (int k = 1; k <= 20; ++k)
        form->slotValueBox(k)->setText("v");
    // A type pick fills only its own slot: 378 harmonics, no choice, the prompt, and "0000" in the
    // value box, while the next slot keeps its box and stays empty.
    for (int k = 1; k <= 20; ++k) {
        types(k)->setCurrentIndex(1);
        EXPECT_EQ(parameters(k)->count(), 378) << k;
        EXPECT_EQ(parameters(k)->currentIndex(), -1);
        EXPECT_EQ(parameters(k)->currentText(), "Select Parameter  - 0x0000");
        EXPECT_EQ(form->slotValueBox(k)->text(), "0000");
        if (k < 20) {
            EXPECT_EQ(form->slotValueBox(k + 1)->text(), "v");
            EXPECT_EQ(parameters(k + 1)->count(), 0);
        }
    }
    // Not connected, so the caption stays CONNECT.
    EXPECT_EQ(form->cmdConnect->text(), "CONNECT");

    // No type chosen: an empty list with the prompt.
    types(3)->setCurrentIndex(-1);
    // An index of -1 empties the list and shows the prompt.
    EXPECT_EQ(parameters(3)->count(), 0);
    EXPECT_EQ(parameters(3)->currentText(), "Select Parameter  - 0x0000");
}

// A type change marked as made by READ while not polling leaves the list, its text and the value
// box alone.
TEST_F(Slots, ASelectionSetByReadWithPollingStoppedChangesNothing)
{
    onSlotPage();
    form->slotValueBox(2)->setText("7");
    st().para_type_by_read = true;
    types(2)->setCurrentIndex(3);
    EXPECT_EQ(parameters(2)->count(), 0);
    EXPECT_EQ(parameters(2)->currentText(), "Select Parameter");
    EXPECT_EQ(form->slotValueBox(2)->text(), "7");
}

// Before the first READ a type pick or typing into a list refills it without stopping the poll.
TEST_F(Slots, BeforeTheFirstReadAPickLetsPollingRun)
{
    onSlotPage();
    form->cmdConnect_Click();
    ASSERT_EQ(form->cmdConnect->text(), "DISCONNECT");
    types(6)->setCurrentIndex(2);
    EXPECT_EQ(form->cmdConnect->text(), "DISCONNECT");
    // Type 2, Energy Long, fills 138 entries.
    EXPECT_EQ(parameters(6)->count(), 138);
    // Typing goes only into an enabled list.
    parameters(6)->setEnabled(true);
    typeInto(parameters(6), u'a');
    EXPECT_EQ(form->cmdConnect->text(), "DISCONNECT");
}

// After a READ a type pick while polling stops the poll, refills the slot with its type's 138
// entries, leaves the field empty and resets the value box.
TEST_F(Slots, APickWhilePollingAfterReadStopsPolling)
{
    std::array<uint16_t, 18> regs{};
    regs[2] = 0x0046;
    readMapping(regs);
    ASSERT_EQ(form->cmdConnect->text(), "DISCONNECT");
    form->slotValueBox(3)->setText("50");
    types(3)->setCurrentIndex(2);
    EXPECT_EQ(form->cmdConnect->text(), "CONNECT");
    // The poll is stopped whether the timer or the connection flag ends it.
    EXPECT_FALSE(form->Timer1->isEnabled() && st().connection_status);
    EXPECT_EQ(types(3)->currentIndex(), 2);
    EXPECT_EQ(parameters(3)->count(), 138);
    EXPECT_EQ(parameters(3)->currentText(), "");
    EXPECT_EQ(form->slotValueBox(3)->text(), "0000");
}

// A type change marked as made by READ while polling after an earlier READ stops the poll and
// undoes the change: no type chosen, the one entry kept, the prompt shown and the value box left
// alone.
TEST_F(Slots, ASelectionByReadWhilePollingAfterAnEarlierReadStopsPolling)
{
    onSlotPage();
    form->cmdConnect_Click();
    st().combo_refill_gate = true;
    // One entry with none chosen, set with signals blocked so no handler runs.
    parameters(4)->addItem("kept");
    {
        QSignalBlocker block(parameters(4));
        parameters(4)->setCurrentIndex(-1);
    }
    form->slotValueBox(4)->setText("9");
    // The flag is set only around the change, as READ would.
    st().para_type_by_read = true;
    types(4)->setCurrentIndex(5);
    st().para_type_by_read = false;
    EXPECT_EQ(form->cmdConnect->text(), "CONNECT");
    EXPECT_EQ(types(4)->count(), 6);
    EXPECT_EQ(types(4)->currentIndex(), -1);
    EXPECT_EQ(parameters(4)->currentText(), "Select Parameter  - 0x0000");
    EXPECT_EQ(parameters(4)->count(), 1);
    EXPECT_EQ(form->slotValueBox(4)->text(), "9");
    EXPECT_FALSE(st().assg_match_mode);
}

// Only the caption "DISCONNECT" exactly counts as polling: other cases, trailing spaces and an
// accelerator mark do not, so picks and typing leave the caption and refill normally.
TEST_F(Slots, OnlyTheExactCaptionCountsAsPolling)
{
    onSlotPage();
    st().combo_refill_gate = true;
    parameters(5)->setEnabled(true);
    for (const char *caption : {"Disconnect", "DISCONNECT ", "&CONNECT", "CONNECT"}) {
        form->cmdConnect->setText(QString::fromLatin1(caption));
        // Going through -1 to 0 makes the pick change the index each round.
        types(5)->setCurrentIndex(-1);
        types(5)->setCurrentIndex(0);
        typeInto(parameters(5), u'x');
        EXPECT_EQ(form->cmdConnect->text(), caption);
        EXPECT_EQ(types(5)->currentIndex(), 0);
        EXPECT_EQ(parameters(5)->count(), 143);
    }
}

// Typing into a slot's list while polling after a READ stops the poll and refills only that slot
// with its type's 138 entries, leaving the field empty and no value box touched.
TEST_F(Slots, TypingIntoAParameterListWhilePollingAfterRead)
{
    std::array<uint16_t, 18> regs{};
    regs[6] = 0x0322;   // slot 7: "Energy Long Parameter"
    readMapping(regs);
    ASSERT_EQ(types(7)->currentIndex(), 2);
    form->slotValueBox(7)->setText("11");
    form->slotValueBox(8)->setText("12");
    // Slot 8's text is kept to prove the refill stays in slot 7.
    const QString slot8 = parameters(8)->currentText();
    typeInto(parameters(7), u'q');
    EXPECT_EQ(form->cmdConnect->text(), "CONNECT");
    EXPECT_EQ(parameters(7)->count(), 138);
    EXPECT_EQ(parameters(7)->currentIndex(), -1);
    EXPECT_EQ(parameters(7)->currentText(), "");
    EXPECT_EQ(parameters(8)->currentText(), slot8);
    EXPECT_EQ(form->slotValueBox(7)->text(), "11");
    EXPECT_EQ(form->slotValueBox(8)->text(), "12");
}

// With no type chosen, typing still stops the poll but the list stays empty.
TEST_F(Slots, TypingWithNoTypeChosenLeavesTheListEmpty)
{
    readMapping({});
    ASSERT_EQ(types(2)->currentIndex(), -1);
    typeInto(parameters(2), u'q');
    EXPECT_EQ(form->cmdConnect->text(), "CONNECT");
    EXPECT_EQ(parameters(2)->count(), 0);
}

// DISCONNECT after the poll opens READ, WRITE and every list, while the tick boxes stay locked,
// still ticked.
TEST_F(Slots, DisconnectOnTheSlotPageUnlocksListsButNotBoxes)
{
    readMapping({});
    form->Timer1->fire();   // the poll locks the page
    form->cmdConnect_Click();
    EXPECT_TRUE(form->read->isEnabled());
    EXPECT_TRUE(form->write1->isEnabled());
    for (int k = 1; k <= 20; ++k) {
        EXPECT_TRUE(parameters(k)->isEnabled());
        EXPECT_TRUE(types(k)->isEnabled());
        EXPECT_FALSE(form->Check[k]->isEnabled());
        EXPECT_TRUE(form->Check[k]->isChecked());
    }
}

// Choosing the type already shown refills the slot; activated is emitted by hand since the index
// does not change.
TEST_F(Slots, ChoosingTheShownTypeAgainRefillsTheSlot)
{
    onSlotPage();
    types(3)->setCurrentIndex(1);   // Harmonics Parameter
    ASSERT_EQ(parameters(3)->count(), 378);
    parameters(3)->setCurrentIndex(7);
    // Events the window posted run first, as they would before any input.
    QCoreApplication::processEvents();
    // The operator picks "Harmonics Parameter" again: no change of index.
    emit types(3)->activated(1);
    EXPECT_EQ(parameters(3)->currentIndex(), -1);
    EXPECT_EQ(parameters(3)->count(), 378);
    // A changed selection refills the slot with the new type's list.
    types(3)->setCurrentIndex(2);
    emit types(3)->activated(2);
    // A changed type refills with that type's whole catalogue.
    EXPECT_EQ(parameters(3)->count(), slot_editor::para_type_catalogue(2).size());
}

// The slot mapping is no value: a READ answered after a read of values was
// forgotten (by a tab change, or by DISCONNECT) writes no value box.
TEST_F(Slots, ReadAfterAForgottenReadTouchesNoValueBox)
{
    std::array<uint16_t, 18> regs{};
    for (std::size_t i = 0; i < regs.size(); ++i)
        regs[i] = uint16_t(0x0906 + 2 * i);   // addresses that read as tiny floats
    // A snapshot of all 20 value boxes' texts.
    const auto valueBoxes = [&] {
        QStringList texts;
        for (int k = 1; k <= 20; ++k)
            texts << form->slotValueBox(k)->text();
        return texts;
    };
    // Each pass forgets a read of values a different way, then checks that the mapping READ's
    // reply writes no value box.
    for (const bool byDisconnect : {false, true}) {
        SCOPED_TRACE(byDisconnect ? "slot values forgotten by DISCONNECT" : "3x poll forgotten by a tab change");
        restart();
        if (byDisconnect) {
            // The poll for slot values is out unanswered when DISCONNECT comes.
            readMapping(regs);
            form->Timer1->fire();   // the slot values are asked for
            ASSERT_EQ(socket.sent.size(), 1);
            form->cmdConnect_Click();
        } else {
            // On tab 1, after CONNECT, Timer5's request gets an exception reply and Timer1 sends
            // the 3x read; the tab change then forgets it.
            chooseModel(1);
            form->txtHost->setText("127.0.0.1");
            form->selectTab(1);
            form->cmdConnect_Click();
            form->Timer5->fire();
            socket.answer(hex("000000000003018303"));
            form->Timer1->fire();   // a 3x read of 40 registers is out
            ASSERT_EQ(socket.sent.size(), 2);
            form->selectTab(3);
        }
        // Taken before READ, so any change the reply makes shows up.
        const QStringList before = valueBoxes();
        socket.sent.clear();
        form->read_Click();
        ASSERT_EQ(socket.sent.size(), 1);
        ASSERT_EQ(socket.sent[0], hex("000000000006010327100012"));
        socket.answer(readReply(regs));
        // The mapping is decoded; the value boxes must stay as in the snapshot.
        EXPECT_EQ(parameters(1)->currentText(), "VR Harmonic-1 - 0x0906");
        EXPECT_EQ(valueBoxes(), before);
    }
}

// A value box shows the longest values a slot can hold whole, from their
// first character, and every box lies inside the page on the screen the
// window takes (1280 by 800 here).
TEST_F(Slots, ValueBoxesShowWholeValues)
{
    onSlotPage();
    form->show();
    // Each box's rectangle, mapped into the tab widget, must lie inside the page.
    for (int k = 1; k <= 20; ++k) {
        const QLineEdit *box = form->slotValueBox(k);
        const QRect onPage(box->mapTo(form->SSTab1, QPoint(0, 0)), box->size());
        EXPECT_TRUE(form->SSTab1->rect().contains(onPage)) << "slot " << k << "'s box lies outside the page";
    }
    // A negative float in E notation at each end of the float range, the lowest 32-bit integer and
    // a ten-digit count.
    for (const char *value : {"-8.888888E-38", "-3.402823E+38", "-2147483648", "9999999999"}) {
        // Slots 1, 10, 11 and 20.
        for (int k : {1, 10, 11, 20}) {
            QLineEdit *box = form->slotValueBox(k);
            box->setText(QString::fromLatin1(value));
            // grab() lays the box out and paints it, so its scrolling matches what the operator
            // sees.
            box->grab();   // laid out and scrolled as the operator sees it
            // A point 4 pixels into the content maps to cursor position 0 only if the text starts
            // at the left edge, unscrolled.
            EXPECT_EQ(box->cursorPositionAt(QPoint(box->contentsRect().left() + 4, box->height() / 2)), 0)
                << value << " in slot " << k << " is cut at the front";
        }
    }
}

// ---- What a list shows -----------------------------------------------------

namespace {

// Whether a list's field shows its text from the first letter, as the
// operator sees it: the field as painted is compared, pixel by pixel, with
// a field of the same size, font and state that holds only the text's first
// letters (they fit, so they show from the start), over the part of the
// field those letters cover but the last.
testing::AssertionResult showsTextFromItsStart(QComboBox *list)
{
    // A blinking cursor would differ between the two pictures.
    if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus();   // no text cursor in the picture
    QLineEdit *field = list->lineEdit();
    const QString text = field->text();
    const QImage shown = field->grab().toImage();

    const QFontMetrics metrics(field->font());
    qsizetype letters = 0;
    // Counts the leading letters that fit in a third of the field; in a 300-pixel field, letters
    // are added while their width stays under 100.
    while (letters < text.size() && metrics.horizontalAdvance(text.left(letters + 1)) < field->width() / 3)
        ++letters;
    // With fewer than two letters no columns would be left to compare.
    if (letters < 2)
        return testing::AssertionFailure() << "too short to tell: \"" << text.toStdString() << "\"";
    // Parented to the list, so it takes the same font and palette; without a frame, like the
    // combo's own field.
    QLineEdit start(list);
    start.setFrame(false);
    start.setGeometry(field->geometry());
    start.setText(text.left(letters));
    const QImage reference = start.grab().toImage();

    // The compared columns end where the last letter starts, so only letters drawn whole in both
    // pictures are compared.
    const int covered = field->contentsRect().left() + metrics.horizontalAdvance(text.left(letters - 1));
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < covered; ++x)
            if (shown.pixel(x, y) != reference.pixel(x, y))
                return testing::AssertionFailure() << list->objectName().toStdString() << " does not show \""
                                                   << text.toStdString() << "\" from its first letter";
    // Every compared pixel matched, so the field shows its text from the first letter.
    return testing::AssertionSuccess();
}

// The operator opens the list's drop-down and clicks the entry in row.
void chooseFromDropDown(QComboBox *list, int row)
{
    // The popup is shown and the row scrolled into view, so its rectangle is on screen for the
    // click.
    list->showPopup();
    QAbstractItemView *entries = list->view();
    const QModelIndex entry = list->model()->index(row, list->modelColumn());
    entries->scrollTo(entry);
    // A click at the entry's centre chooses it and closes the popup.
    QTest::mouseClick(entries->viewport(), Qt::LeftButton, Qt::NoModifier, entries->visualRect(entry).center());
}

} // namespace

// The texts a READ puts into the type and parameter lists show from their
// first letters, however long they are.
TEST_F(Slots, ListsFilledByReadShowTheirTextsFromTheStart)
{
    // One mapped slot per catalogue, with long texts, so the fields must be scrolled to show them
    // whole.
    std::array<uint16_t, 18> regs{};
    regs[1] = 0x0002;    // slot 2: Voltage L2 (Voltage L23 for 3P3W)
    regs[4] = 0x0906;    // slot 5: a harmonic
    regs[6] = 0x03F8;    // slot 7: an energy
    regs[8] = 0x0FA0;    // slot 9: a tariff float
    regs[10] = 0x0D92;   // slot 11: an old max/min
    regs[12] = 0x0514;   // slot 13: a tariff long
    readMapping(regs);
    form->show();
    // Counts texts wider than their fields, so the test shows it covers texts that cannot fit.
    int longerThanTheirFields = 0;
    for (int k = 1; k <= 20; ++k) {
        for (QComboBox *list : {types(k), parameters(k)}) {
            // A slot read back as not set has an empty type list, with nothing to compare.
            if (list->currentText().isEmpty())
                continue;
            EXPECT_TRUE(showsTextFromItsStart(list)) << "slot " << k;
            const QLineEdit *field = list->lineEdit();
            // Wider than the content area means the field would need to scroll to show the text
            // whole.
            if (field->fontMetrics().horizontalAdvance(field->text()) > field->contentsRect().width())
                ++longerThanTheirFields;
        }
    }
    // At least six texts did not fit, so the start check above covered real overflow.
    EXPECT_GE(longerThanTheirFields, 6);
}

// An entry the operator chooses from a drop-down shows from its first
// letter, also when it is the entry already shown and the field had been
// scrolled to its end.
TEST_F(Slots, AnEntryChosenFromTheDropDownShowsFromItsFirstLetter)
{
    // With assg_config_read set, ticking slot 3 opens its lists.
    onSlotPage();
    form->show();
    st().assg_config_read = true;
    form->Check[3]->setChecked(true);
    ASSERT_TRUE(types(3)->isEnabled());

    // Choosing the first type fills slot 3's parameter list with the normal catalogue.
    chooseFromDropDown(types(3), 0);
    ASSERT_EQ(types(3)->currentText(), "Normal 3x parameter");
    EXPECT_TRUE(showsTextFromItsStart(types(3)));

    const struct
    {
        const char *how;
        int row;
        // When set, End is pressed first, so the field no longer shows its start.
        bool fieldAtItsEnd;   // the operator had sent the field to its end first
    } choices[] = {
        {"a new entry", 0, false},
        {"the entry already shown", 0, true},
        {"another entry", 1, true},
    };
    for (const auto &c : choices) {
        SCOPED_TRACE(c.how);
        QComboBox *list = parameters(3);
        if (c.fieldAtItsEnd) {
            QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
            QCoreApplication::sendEvent(list->lineEdit(), &end);
            // Confirms End moved the view, so the choice afterwards has to bring the start back.
            ASSERT_FALSE(showsTextFromItsStart(list));
        }
        // Covers a new entry, the one already shown and another one.
        chooseFromDropDown(list, c.row);
        // The click closed the popup.
        EXPECT_FALSE(list->view()->isVisible());
        ASSERT_EQ(list->currentIndex(), c.row);
        EXPECT_EQ(list->currentText(), slot_editor::para_type_catalogue(0).at(c.row));
        EXPECT_TRUE(showsTextFromItsStart(list));
    }
}

// Typing goes where the cursor is, letter after letter, in a list whose
// text the tool had set.
TEST_F(Slots, TypingIntoAListPutsTheLettersInTheOrderTyped)
{
    // Slot 4 is ticked and given type 0, so its list is open and holds a text the tool set.
    onSlotPage();
    st().assg_config_read = true;
    form->Check[4]->setChecked(true);
    types(4)->setCurrentIndex(0);
    QComboBox *list = parameters(4);
    ASSERT_TRUE(list->isEnabled());
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
    // End puts the cursor after the tool's text.
    QCoreApplication::sendEvent(list->lineEdit(), &end);
    const QString before = list->currentText();
    // Each letter goes in by its own key event.
    for (QChar c : QStringLiteral("xyz"))
        typeInto(list, c);
    EXPECT_EQ(list->currentText().toStdString(), (before + "xyz").toStdString());
    // The cursor ends after the three typed letters.
    EXPECT_EQ(list->lineEdit()->cursorPosition(), before.size() + 3);
}

// The slot page against the test meter: READ of the mapping, the polled slot
// values, and WRITE as the meter receives it.
#include "e2e_fixture.h"

#include <QCheckBox>
#include <QPushButton>

#include <algorithm>

using testmeter::Space;

namespace {

std::vector<uint8_t> bytes(std::initializer_list<int> list)
{
    std::vector<uint8_t> v;
    for (int b : list)
        v.push_back(uint8_t(b));
    return v;
}

// Registers of a slot value as the meter serves it to the slot poll: the
// four bytes least significant first.
std::vector<uint16_t> slotValueWords(uint32_t bits)
{
    const uint8_t b0 = bits & 0xFF, b1 = (bits >> 8) & 0xFF, b2 = (bits >> 16) & 0xFF, b3 = bits >> 24;
    return {uint16_t(b0 << 8 | b1), uint16_t(b2 << 8 | b3)};
}

} // namespace

TEST_F(EndToEnd, SlotMappingIsReadPolledAndWrittenBack)
{
    std::vector<uint16_t> mapping(18, 0);
    mapping[1] = 0x0006;   // slot 2: Current L1
    mapping[2] = 0x0322;   // slot 3: a long energy counter
    mapping[4] = 0x0906;   // slot 5: VR Harmonic-1
    meter.setRegisters(Space::Holding, 10000, mapping);
    meter.setRegisters(Space::Holding, 5200 + 2, slotValueWords(0x43668000));   // 230.5
    meter.setRegisters(Space::Holding, 5200 + 4, slotValueWords(123456));

    form->selectTab(3);
    form->cmdConnect_Click();
    ASSERT_TRUE(waitFor([&] { return form->st.combo_refill_gate; }));
    ASSERT_GE(meter.frameCount(), 1u);
    EXPECT_EQ(requests()[0], bytes({0, 0, 0, 0, 0, 6, 1, 3, 0x27, 0x10, 0, 0x12}));
    EXPECT_EQ(form->slotParameterList(1)->currentText(), "Parameter Not Set - 0x0000");
    EXPECT_EQ(form->slotParameterList(2)->currentText(), "Current L1 - 0x0006");
    EXPECT_EQ(form->slotParameterList(3)->currentText(), "Sys Active Energy Export - 0x0322");
    EXPECT_EQ(form->slotTypeList(5)->currentText(), "Harmonics Parameter");
    EXPECT_EQ(form->slotParameterList(5)->currentText(), "VR Harmonic-1 - 0x0906");
    for (int k = 1; k <= 20; ++k)
        EXPECT_TRUE(form->Check[k]->isChecked()) << k;

    // The slot values: a float and, for the energy counter, an integer.
    EXPECT_TRUE(waitFor([&] {
        return form->slotValueBox(2)->text() == "230.5" && form->slotValueBox(3)->text() == "123456";
    })) << form->slotValueBox(2)->text().toStdString() << " " << form->slotValueBox(3)->text().toStdString();

    // DISCONNECT, a new parameter for slot 4, WRITE. A poll may still be on
    // its way to the meter; what the tool sends from now on carries a later
    // transaction identifier. The meter answers the last poll before WRITE.
    form->cmdConnect_Click();
    ASSERT_EQ(form->cmdConnect->text(), "CONNECT");
    const int lastPolled = form->st.last_transaction;
    const auto sentSinceDisconnect = [&] {
        std::vector<std::vector<uint8_t>> sent;
        for (const auto &f : meter.frames())
            if (testmeter::transactionOf(f) > lastPolled)
                sent.push_back(f);
        return sent;
    };
    ASSERT_TRUE(waitFor([&] {
        const auto sent = meter.replies();
        return std::any_of(sent.begin(), sent.end(),
                           [&](const std::vector<uint8_t> &r) { return testmeter::transactionOf(r) == lastPolled; });
    })) << "the last poll, " << lastPolled << ", was not answered";
    form->slotTypeList(4)->setCurrentIndex(0);
    form->slotParameterList(4)->setCurrentIndex(35);
    ASSERT_EQ(form->slotParameterList(4)->currentText(), "Frequency - 0x0046");
    const auto slots19And20 = meter.registersAt(Space::Holding, 10018, 2);
    form->write1->click();
    ASSERT_TRUE(waitFor([&] { return sentSinceDisconnect().size() >= 3 && !form->st.assg_write_pending; }));
    pump(100);   // nothing more goes out
    const auto frames = sentSinceDisconnect();
    ASSERT_EQ(frames.size(), 3u);
    const int starts[3] = {10000, 10006, 10012};
    for (int f = 0; f < 3; ++f) {
        ASSERT_EQ(frames[f].size(), 25u);
        EXPECT_EQ(frames[f][7], 0x10);
        EXPECT_EQ(frames[f][8] << 8 | frames[f][9], starts[f]);
    }
    std::vector<uint16_t> written = mapping;
    written[3] = 0x0046;
    EXPECT_EQ(meter.registersAt(Space::Holding, 10000, 18), written);
    EXPECT_EQ(meter.registersAt(Space::Holding, 10018, 2), slots19And20);   // not written
    EXPECT_TRUE(messages.messages.isEmpty());
}

// WRITE as the meter receives it, for either model of the dialog: a ticked
// slot whose list names no register, in the first, second or third frame of
// the sequence, stops the whole sequence before its first frame; with that
// slot put right the same click writes all three frames.
class SlotWriteEndToEnd : public EndToEnd, public ::testing::WithParamInterface<std::tuple<int, int>>
{
protected:
    void SetUp() override { startTool(typeCode()); }

    int typeCode() const { return std::get<0>(GetParam()); }
    int slotWithoutParameter() const { return std::get<1>(GetParam()); }

    // The operator picks a parameter type (also the one shown, which
    // refills the list) and an entry of its list. What the window posted
    // before runs first, as it does before any input reaches the window.
    QString pick(int slot, int type, int position)
    {
        QCoreApplication::processEvents();
        QComboBox *types = form->slotTypeList(slot);
        QComboBox *parameters = form->slotParameterList(slot);
        types->setCurrentIndex(type);
        emit types->activated(type);
        parameters->setCurrentIndex(position);
        emit parameters->activated(position);
        return parameters->currentText();
    }

    // The function-16 frames the meter received after the request with
    // transaction identifier `after`.
    std::vector<std::vector<uint8_t>> writesAfter(int after) const
    {
        std::vector<std::vector<uint8_t>> writes;
        for (const auto &f : meter.frames())
            if (f.size() > 7 && f[7] == 0x10 && testmeter::transactionOf(f) > after)
                writes.push_back(f);
        return writes;
    }

    // READ, and its answer shown. The meter takes the requests of one line
    // in the order they were sent, so once it has answered this read it
    // holds every frame the tool sent before it.
    void readBack()
    {
        ASSERT_TRUE(form->read->isEnabled());
        form->read->click();
        const int id = form->st.last_transaction;
        ASSERT_TRUE(form->st.assg_read_pending);
        ASSERT_TRUE(waitFor([&] { return !form->st.assg_read_pending; })) << "READ " << id << " was not answered";
    }
};

TEST_P(SlotWriteEndToEnd, ASlotWithoutParameterAnywhereStopsTheSequenceBeforeItsFirstFrame)
{
    const int bad = slotWithoutParameter();
    const QString frequency = QStringLiteral("Frequency - 0x0046");
    // The meter's mapping: slot k on the register at 2k.
    std::vector<uint16_t> mapping(18);
    for (int k = 1; k <= 18; ++k)
        mapping[k - 1] = uint16_t(2 * k);
    meter.setRegisters(Space::Holding, 10000, mapping);
    const auto block = meter.registersAt(Space::Holding, 10000, 20);

    form->selectTab(3);
    form->cmdConnect_Click();
    ASSERT_TRUE(waitFor([&] { return form->st.combo_refill_gate; }));
    for (int k = 1; k <= 20; ++k)
        ASSERT_TRUE(form->Check[k]->isChecked()) << k;
    // DISCONNECT, and the last poll answered, so that only the replies to
    // WRITE's own frames move its sequence on.
    form->cmdConnect_Click();
    ASSERT_EQ(form->cmdConnect->text(), "CONNECT");
    const int lastPolled = form->st.last_transaction;
    ASSERT_TRUE(waitFor([&] {
        const auto sent = meter.replies();
        return std::any_of(sent.begin(), sent.end(),
                           [&](const std::vector<uint8_t> &r) { return testmeter::transactionOf(r) == lastPolled; });
    })) << "the last poll, " << lastPolled << ", was not answered";

    // A new parameter in each frame, and the slot without one: an entry of
    // the min/max/old list that names no register.
    for (int k : {2, 8, 14})
        ASSERT_EQ(pick(k, 0, 35), frequency);
    ASSERT_EQ(pick(bad, 3, 80), "Old Energy Unit");
    ASSERT_TRUE(messages.messages.isEmpty());

    const int beforeWrite = form->st.last_transaction;
    form->write1->click();
    EXPECT_EQ(messages.messages.size(), 1);
    if (!messages.messages.isEmpty()) {
        EXPECT_EQ(messages.messages[0].title, "User Assignable Registers");
        EXPECT_EQ(messages.messages[0].text, "Select Parameters  before pressing 'WRITE' ");
    }
    EXPECT_FALSE(form->st.assg_write_pending);
    readBack();
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(writesAfter(beforeWrite).empty()) << writesAfter(beforeWrite).size() << " frames written";
    EXPECT_EQ(meter.registersAt(Space::Holding, 10000, 20), block);
    EXPECT_EQ(form->slotParameterList(2)->currentText(), "Voltage L3 (Voltage L31 for 3P3W) - 0x0004");

    // The slot put right: one click writes slots 1 to 18 in three frames.
    for (int k : {2, 8, 14, bad})
        ASSERT_EQ(pick(k, 0, 35), frequency);
    const int beforeSecondWrite = form->st.last_transaction;
    form->write1->click();
    ASSERT_TRUE(waitFor([&] { return !form->st.assg_write_pending; }));
    readBack();
    if (HasFatalFailure())
        return;
    const auto frames = writesAfter(beforeSecondWrite);
    ASSERT_EQ(frames.size(), 3u);
    const int starts[3] = {10000, 10006, 10012};
    for (int f = 0; f < 3; ++f) {
        ASSERT_EQ(frames[f].size(), 25u);
        EXPECT_EQ(frames[f][8] << 8 | frames[f][9], starts[f]);
    }
    auto written = block;
    for (int k : {2, 8, 14, bad})
        written[k - 1] = 0x0046;
    EXPECT_EQ(meter.registersAt(Space::Holding, 10000, 20), written);   // slots 19 and 20 as they were
    for (int k : {2, 8, 14, bad})
        EXPECT_EQ(form->slotParameterList(k)->currentText(), frequency) << k;
    EXPECT_EQ(messages.messages.size(), 1);
}

INSTANTIATE_TEST_SUITE_P(ModelsAndFrames, SlotWriteEndToEnd,
                         ::testing::Combine(::testing::Values(260, 280), ::testing::Values(3, 9, 15)),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>> &info) {
                             return "type" + std::to_string(std::get<0>(info.param)) + "_slot" +
                                    std::to_string(std::get<1>(info.param));
                         });

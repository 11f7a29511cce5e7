// Settings read and written against the test meter, frames as it receives them.
#include "e2e_fixture.h"

#include <QPushButton>
#include <QRadioButton>

#include <cctype>

using testmeter::Space;

namespace {
std::vector<uint8_t> hexBytes(const char *text)
{
    const QByteArray b = QByteArray::fromHex(text);
    return std::vector<uint8_t>(b.begin(), b.end());
}
} // namespace

class SettingsEndToEnd : public EndToEnd
{
protected:
    // The settings tab, connected. The meter answers at once, and the panel
    // waits for each answer however long the machine takes to hand it over:
    // its watchdog runs out only where a test says so.
    void onSettingsTab()
    {
        holdWatchdog();
        form->selectTab(1);
        form->selectTab(0);
        ASSERT_TRUE(waitFor([&] { return socket.state() == SocketControl::State::Connected; }));
        meter.clearFrames();
    }
    std::vector<uint8_t> lastFrame() const { return requests().back(); }
};

TEST_F(SettingsEndToEnd, ReadAndWriteOneSetting)
{
    meter.setFloat(Space::Holding, 6038, 10.0f);
    onSettingsTab();
    form->Combo1->setCurrentIndex(15);
    form->SEND_Click();
    ASSERT_TRUE(waitFor([&] { return form->enter_4x_value->text() == "10"; }));
    EXPECT_EQ(form->transaction->text(), "Successful transaction");
    EXPECT_EQ(lastFrame(), hexBytes("000000000006010317960002"));

    form->Combo1->setCurrentIndex(7);
    form->write_select->setChecked(true);
    form->enter_4x_value->setText("2");
    form->SEND_Click();
    ASSERT_TRUE(waitFor([&] { return meter.frameCount() >= 2; }));
    EXPECT_EQ(lastFrame(), hexBytes("00000000000B0110178400020440000000"));
    EXPECT_TRUE(waitFor([&] { return form->transaction->text() == "Successful transaction"; }));
    EXPECT_EQ(meter.floatAt(Space::Holding, 6020), 2.0f);

    form->Combo1->setCurrentIndex(1);
    form->write_select->setChecked(true);
    form->enter_4x_value->setText("230.5");
    form->SEND_Click();
    ASSERT_TRUE(waitFor([&] { return meter.frameCount() >= 3; }));
    const std::vector<uint8_t> frame = lastFrame();
    EXPECT_EQ(std::vector<uint8_t>(frame.end() - 4, frame.end()), hexBytes("43668000"));
    EXPECT_TRUE(waitFor([&] { return meter.floatAt(Space::Holding, 6004) == 230.5f; }));
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(SettingsEndToEnd, EnergyCounterInTwoSteps)
{
    meter.setFloat(Space::Holding, 6022, 8.0f);   // eight energy digits
    onSettingsTab();
    form->Combo1->setCurrentIndex(153);
    ASSERT_TRUE(waitFor([&] { return form->st.energy_digits == 8; }));
    form->enter_4x_value->setText("99999");
    form->SEND_Click();
    ASSERT_TRUE(waitFor([&] { return form->transaction->text() == "Successful transaction"; }));
    const auto frames = requests();
    ASSERT_EQ(frames.size(), 3u);   // limit read, first step, second step
    EXPECT_EQ(frames[1], hexBytes("00000000000B0110032000020400000001"));
    EXPECT_EQ(frames[2], hexBytes("00000000000B01100320000204" "0001869F"));
    EXPECT_EQ(meter.int32At(Space::Holding, 800), 99999);
}

// The meter never answers: the panel's watchdog, on its own clock, gives
// the read up.
TEST_F(SettingsEndToEnd, AReadWithoutAnswerReportsTheLostDevice)
{
    meter.setSilent(true);
    onSettingsTab();
    form->Timer4->setManual(false);
    form->Combo1->setCurrentIndex(15);
    form->SEND_Click();
    ASSERT_TRUE(waitFor([&] { return !messages.messages.isEmpty(); }));
    EXPECT_EQ(messages.messages[0].title, "Read/Write (4x) Registers");
    EXPECT_EQ(messages.messages[0].text, "DEVICE DISCONNECTED");
}

// The operator's first steps: the model chosen, host and port typed, and on
// the page shown first (no tab change) a setting picked from the list by its
// name and written. The meter gets the write at that setting's own register,
// for each model: a float setting in one frame, and VQ 450's energy counter
// in two steps after its limit read (VQ 410's list holds no counter).
struct FirstPageWrite
{
    int typeCode;
    const char *setting;
    int address;
    bool counter;
};

class FirstPageSettingsEndToEnd : public EndToEnd, public ::testing::WithParamInterface<FirstPageWrite>
{
protected:
    void SetUp() override
    {
        startTool(GetParam().typeCode);
        if (form)
            holdWatchdog();
    }
};

TEST_P(FirstPageSettingsEndToEnd, APickedSettingIsWrittenAtItsOwnRegister)
{
    const FirstPageWrite &c = GetParam();
    ASSERT_EQ(form->selectedTab(), 0);
    meter.setFloat(Space::Holding, 6022, 8.0f);   // eight energy digits
    const int position = form->Combo1->findText(QString::fromLatin1(c.setting));
    ASSERT_GE(position, 0) << c.setting << " is not offered";
    form->Combo1->setCurrentIndex(position);
    if (c.counter)
        ASSERT_TRUE(waitFor([&] { return form->st.energy_digits == 8; }));
    form->write_select->setChecked(true);
    form->enter_4x_value->setText(QStringLiteral("7"));
    form->SEND_Click();
    ASSERT_TRUE(waitFor([&] { return form->transaction->text() == "Successful transaction"; }))
        << form->transaction->text().toStdString();

    std::vector<std::vector<uint8_t>> writes;
    for (const auto &frame : requests())
        if (frame.size() > 7 && frame[7] == 16)
            writes.push_back(frame);
    ASSERT_EQ(writes.size(), c.counter ? 2u : 1u);
    for (const auto &frame : writes)
        EXPECT_EQ((frame[8] << 8) | frame[9], c.address);
    if (c.counter)
        EXPECT_EQ(meter.int32At(Space::Holding, c.address), 7);
    else
        EXPECT_EQ(meter.floatAt(Space::Holding, c.address), 7.0f);
    EXPECT_TRUE(messages.messages.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Models, FirstPageSettingsEndToEnd,
    ::testing::Values(FirstPageWrite{280, "PT primary", 6004, false},
                      FirstPageWrite{280, "Sys Active Energy Export", 802, true},
                      FirstPageWrite{260, "Node address", 6050, false},
                      FirstPageWrite{260, "Enter Energy Start Count", 6034, false}),
    [](const ::testing::TestParamInfo<FirstPageWrite> &info) {
        std::string name = std::string(info.param.typeCode == 280 ? "VQ450_" : "VQ410_") + info.param.setting;
        for (char &ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

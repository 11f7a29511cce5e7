// Ethernet-module configuration end to end: the search answered by the
// discovery responder, the module's block read from the test meter, UPDATE
// through the password gate and the block write as the meter receives it.
// Everything on 127.0.0.1.
#include "e2e_fixture.h"

#include "netmodule/password_dialogs.h"
#include "test_meter/discovery_responder.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using testmeter::Space;

namespace {

using Frame = std::vector<uint8_t>;

Frame frameOf(std::initializer_list<int> list)
{
    Frame f;
    for (int b : list)
        f.push_back(uint8_t(b));
    return f;
}

} // namespace

class NetModuleEndToEnd : public EndToEnd
{
protected:
    void SetUp() override
    {
        EndToEnd::SetUp();
        if (HasFatalFailure())
            return;   // the failed start says why
        const int udpPort = responder.start(0);
        ASSERT_GT(udpPort, 0);
        responder.addAnnouncement(
            testmeter::makeAnnouncement({127, 0, 0, 1}, {0x00, 0x0A, 0x0B, 0x3C, 0x4D, 0x5E}, "MOD1"));
        form->discovery_port = quint16(udpPort);
        // The 1100 ms watchdogs of this flow run in real time where they run
        // on their own: only for a module that never answers. Where the
        // module answers, the watchdog is held (holdWatchdog()), so that no
        // busy machine lets it run out before an answer is taken.
        form->Timer4->setTimeScale(1.0);
        // The module's block: 192.168.1.100, 255.255.255.0, 192.168.1.1,
        // port 502, host name ABC.
        meter.setRegisters(Space::Holding, 6714,
                           {0xC0A8, 0x0164, 0xFFFF, 0xFF00, 0xC0A8, 0x0101, 0, 0x01F6, 0x4142, 0x4300, 0, 0, 0, 0});
    }

    // Search, list the module, choose it and wait for its block.
    void searchAndChoose()
    {
        form->selectTab(2);
        ASSERT_TRUE(waitFor([&] { return form->ListView2->topLevelItemCount() == 1; }));
        QTreeWidgetItem *row = form->ListView2->topLevelItem(0);
        ASSERT_EQ(row->text(0), "127.0.0.1");
        EXPECT_EQ(row->text(1), "MOD1");
        form->ListView2_ItemClick(row);
        ASSERT_TRUE(waitFor([&] { return form->hostname->text() == "ABC"; }));
        EXPECT_EQ(form->ip_address_byte[1]->text(), "192");
        EXPECT_EQ(form->ip_address_byte[4]->text(), "100");
        EXPECT_EQ(form->subnet_mask_byte[4]->text(), "0");
        EXPECT_EQ(form->default_gateway_byte[4]->text(), "1");
        EXPECT_EQ(form->server_port->text(), "502");
        EXPECT_TRUE(form->update->isEnabled());
    }

    // Function-16 frames the meter received at the block's address.
    std::vector<Frame> blockWrites() const
    {
        std::vector<Frame> writes;
        for (const Frame &f : requests())
            if (f.size() > 9 && f[7] == 16 && f[8] == 0x1A && f[9] == 0x3A)
                writes.push_back(f);
        return writes;
    }

    testmeter::DiscoveryResponder responder;
};

TEST_F(NetModuleEndToEnd, PasswordSettingOneLetsTheEditedBlockThrough)
{
    holdWatchdog();
    meter.setFloat(Space::Holding, 6038, 1.0f);
    searchAndChoose();
    form->ip_address_byte[4]->clear();
    QTest::keyClicks(form->ip_address_byte[4], "50");
    form->hostname->clear();
    QTest::keyClicks(form->hostname, "NEWNAME");
    meter.clearFrames();

    form->update_Click();
    ASSERT_TRUE(waitFor([&] { return !blockWrites().empty(); }));
    const std::vector<Frame> writes = blockWrites();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0], frameOf({0, 0, 0, 0, 0, 31, 1, 16, 26, 58, 0, 12, 24, 192, 168, 1, 50, 255, 255, 255, 0,
                                  192, 168, 1, 1, 0, 0, 1, 246, 'N', 'E', 'W', 'N', 'A', 'M', 'E', 0}));
    // The password setting was read first, with function 3.
    const auto frames = requests();
    ASSERT_GE(frames.size(), 2u);
    EXPECT_EQ(frames[0], frameOf({0, 0, 0, 0, 0, 6, 1, 3, 0x17, 0x96, 0, 2}));
    EXPECT_FALSE(form->form3()->isVisible());

    // The meter holds the new block; the echo brings success and a new search.
    EXPECT_EQ(meter.registersAt(Space::Holding, 6714, 12),
              (std::vector<uint16_t>{0xC0A8, 0x0132, 0xFFFF, 0xFF00, 0xC0A8, 0x0101, 0, 0x01F6, 0x4E45, 0x574E,
                                     0x414D, 0x4500}));
    ASSERT_TRUE(waitFor([&] { return responder.searchesAnswered() == 2; }));
    EXPECT_TRUE(waitFor([&] { return form->ListView2->topLevelItemCount() == 1; }));
    EXPECT_EQ(form->transaction->text(), "Successful transaction");
    EXPECT_TRUE(form->st.search_mode);
    EXPECT_FALSE(form->st.network_write_pending);
    EXPECT_FALSE(form->error_in_scan->isVisible());
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(NetModuleEndToEnd, PasswordAskedThenTheBlockWritten)
{
    holdWatchdog();
    meter.setFloat(Space::Holding, 6038, 0.0f);
    searchAndChoose();
    meter.clearFrames();
    form->update_Click();
    ASSERT_TRUE(waitFor([&] { return form->form3()->isVisible(); }));
    EXPECT_EQ(form->form3()->form3_ip_address->text(), "127.0.0.1");
    EXPECT_EQ(form->form3()->form3_hostname->text(), "ABC");
    QTest::keyClicks(form->form3()->form3_password, "4321");
    form->form3()->form3_password_ok_Click();

    ASSERT_TRUE(waitFor([&] { return !blockWrites().empty(); }));
    EXPECT_EQ(meter.floatAt(Space::Holding, 6038), 4321.0f);
    const auto frames = requests();
    ASSERT_GE(frames.size(), 3u);
    EXPECT_EQ(frames[1], frameOf({0, 0, 0, 0, 0, 11, 1, 16, 0x17, 0x96, 0, 2, 4, 0x45, 0x87, 0x08, 0x00}));
    EXPECT_EQ(blockWrites()[0].size(), 37u);
    ASSERT_TRUE(waitFor([&] { return responder.searchesAnswered() == 2; }));
    EXPECT_FALSE(form->form4()->isVisible());
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(NetModuleEndToEnd, RefusedPasswordWritesNothing)
{
    holdWatchdog();
    meter.setFloat(Space::Holding, 6038, 0.0f);
    meter.setException(16, 6038, 2, 3);
    searchAndChoose();
    form->update_Click();
    ASSERT_TRUE(waitFor([&] { return form->form3()->isVisible(); }));
    QTest::keyClicks(form->form3()->form3_password, "1");
    form->form3()->form3_password_ok_Click();
    ASSERT_TRUE(waitFor([&] { return form->form4()->isVisible(); }));
    EXPECT_EQ(form->form4()->Label1->text(), "Authentication failed");
    pump(200);   // nothing is written meanwhile
    EXPECT_TRUE(blockWrites().empty());
    EXPECT_FALSE(form->error_in_scan->isVisible());   // the attempt waits for the operator
    EXPECT_TRUE(messages.messages.isEmpty());

    // Closing the notice goes back to the search page.
    form->form4()->close();
    EXPECT_EQ(form->sockMain->protocol(), SocketControl::Protocol::Udp);
    EXPECT_EQ(form->selectedTab(), 2);
    EXPECT_TRUE(form->network_parameter_window->isEnabled());
}

TEST_F(NetModuleEndToEnd, SilentModuleEndsTheAttemptWithANewSearch)
{
    holdWatchdog();   // while the module still answers
    searchAndChoose();
    meter.setSilent(true);
    form->Timer4->setManual(false);   // it runs out on its own, nothing being answered
    form->update_Click();
    ASSERT_TRUE(waitFor([&] { return form->error_in_scan->isVisible(); }));
    EXPECT_EQ(form->error_in_scan->text(), "DEVICE DISCONNECTED");
    EXPECT_FALSE(form->update->isEnabled());
    EXPECT_TRUE(waitFor([&] { return responder.searchesAnswered() == 2; }));
    EXPECT_TRUE(blockWrites().empty());
}

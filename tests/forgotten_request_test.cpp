// A request given up by a tab change leaves nothing of itself behind: the
// next page's reads are that page's own. Real window, fake socket, timers
// fired by hand.
#include "form1_fixture.h"

#include <QPushButton>

namespace {

struct Read
{
    int function = 0;
    int start = 0;
    int count = 0;
};

Read readOf(const QByteArray &frame)
{
    if (frame.size() < 12)
        return {};
    return {uint8_t(frame[7]), (uint8_t(frame[8]) << 8) | uint8_t(frame[9]),
            (uint8_t(frame[10]) << 8) | uint8_t(frame[11])};
}

QByteArray exceptionReply(uint8_t function, uint8_t code)
{
    QByteArray r = QByteArray::fromHex("00000000000301");
    r.append(char(function + 0x80));
    r.append(char(code));
    return r;
}

} // namespace

class ForgottenRequest : public Form1Fixture
{
protected:
    void SetUp() override
    {
        Form1Fixture::SetUp();
        chooseModel(1);
        form->txtHost->setText("127.0.0.1");
    }

    Read lastRead() const { return socket.sent.isEmpty() ? Read{} : readOf(socket.sent.last()); }
};

// The polling timer still runs from an earlier page when CONNECT is pressed
// and may tick before the first read goes out; a first read that a tab
// change gave up must not make that tick's page read a holding read.
TEST_F(ForgottenRequest, AFirstReadGivenUpByATabChangeLeavesThePageReadsInputReads)
{
    struct Case { int firstTab; int pageTab; int pageStart; };
    const Case cases[] = {
        {5, 7, 1300},   // the energy page starts the polling timer on entry
        {5, 1, 0},
        {4, 5, 800},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("tabs " + std::to_string(c.firstTab) + " then " + std::to_string(c.pageTab));
        form->selectTab(0);
        // A page that runs the polling timer, polled once.
        form->selectTab(c.firstTab);
        form->cmdConnect_Click();
        form->Timer5->fire();
        ASSERT_EQ(lastRead().function, 3);
        ASSERT_EQ(lastRead().count, 0);
        socket.answer(exceptionReply(3, 3));
        ASSERT_TRUE(form->Timer1->isEnabled());

        // Another page: CONNECT, and its first read goes out unanswered.
        form->selectTab(c.pageTab == 1 ? 7 : 1);
        form->cmdConnect_Click();
        form->Timer5->fire();
        ASSERT_EQ(lastRead().function, 3);
        ASSERT_EQ(lastRead().count, 0);

        // The page under test: the polling timer ticks before the first read.
        form->selectTab(c.pageTab);
        form->cmdConnect_Click();
        ASSERT_EQ(form->cmdConnect->text(), "DISCONNECT");
        ASSERT_TRUE(form->Timer1->isEnabled());
        const qsizetype before = socket.sent.size();
        form->Timer1->fire();
        ASSERT_GT(socket.sent.size(), before);
        EXPECT_EQ(lastRead().function, 4);
        EXPECT_EQ(lastRead().start, c.pageStart);
        EXPECT_GT(lastRead().count, 0);
        form->cmdConnect_Click();   // DISCONNECT
    }
}

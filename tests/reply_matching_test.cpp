// One reply, one request: late, stray and mismatched answers on a real
// window with a fake socket and manual timers, and the operator sequences
// that used to leave polling stopped or the window locked.
#include "log_test_support.h"

#include "pages/page_layout.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QRadioButton>
#include <QTest>

using namespace logtest;

namespace {

QByteArray hex(const char *text) { return QByteArray::fromHex(text); }

QByteArray withTransaction(QByteArray frame, uint16_t tid)
{
    frame[0] = char(tid >> 8);
    frame[1] = char(tid & 0xFF);
    return frame;
}

// Twenty values of 999.5: a value no page request of these tests asks for.
constexpr float kStray = 999.5f;
QByteArray strayReply(uint8_t function = 4, int values = 20)
{
    return readReply(function, std::vector<float>(size_t(values), kStray));
}

// Every cell text of every list of the window.
QStringList allCells(const Form1 &form)
{
    QStringList cells;
    for (const QTreeWidget *list : form.findChildren<QTreeWidget *>()) {
        for (int row = 1; row <= list->topLevelItemCount(); ++row)
            for (int column = 1; column <= list->columnCount(); ++column)
                cells << cellText(list, row, column);
    }
    return cells;
}

bool showsStrayValue(const Form1 &form) { return allCells(form).contains(QStringLiteral("999.5")); }

} // namespace

class ReplyMatching : public LogFixture
{
protected:
    uint16_t lastTid() const { return socket.transactions.last(); }

    // Nothing the operator sees changed since `before`: no cell, no notice,
    // no log row, and (unless its wait has ended) the request is still
    // awaited.
    struct Seen
    {
        QStringList cells;
        QString notice, status;
        double logRow;
        int step;
    };
    Seen seen() const
    {
        return {allCells(*form), form->ipaddress_check_for_3x->text(), form->transaction->text(),
                form->st.log_row, form->st.poll_step};
    }
    void expectUnchanged(const Seen &before, const char *what, bool stillAwaited = true)
    {
        const Seen now = seen();
        EXPECT_EQ(now.cells, before.cells) << what;
        EXPECT_EQ(now.notice, before.notice) << what;
        EXPECT_EQ(now.status, before.status) << what;
        EXPECT_EQ(now.logRow, before.logRow) << what;
        EXPECT_EQ(now.step, before.step) << what;
        if (stillAwaited)
            EXPECT_TRUE(form->Timer4->isEnabled()) << what << ": the watchdog still waits";
    }

    // On each polled page a poll goes out and stays unanswered; giveUp ends
    // the wait for it, and its answer comes after that, before anything
    // else happens; afterwards, when given, is called once per page.
    void lateAnswerChangesNothing(const char *what, const std::function<void()> &giveUp,
                                  const std::function<void(int tab)> &afterwards = {})
    {
        for (int tab : {1, 4, 5, 6, 7}) {
            SCOPED_TRACE(testing::Message() << what << " on tab " << tab);
            restart();
            connectOnTab(0, tab);
            const auto q = nextRequest();
            ASSERT_TRUE(q);
            const uint16_t out = lastTid();
            giveUp();
            const Seen before = seen();
            socket.arrive(withTransaction(strayReply(q->function, q->count / 2), out));
            expectUnchanged(before, what, false);
            EXPECT_TRUE(messages.messages.isEmpty());
            if (afterwards)
                afterwards(tab);
        }
    }
};

TEST_F(ReplyMatching, RequestsCountTheirTransactionIdentifiersUp)
{
    connectOnTab(1);
    const auto q1 = nextRequest();
    ASSERT_TRUE(q1);
    const uint16_t first = lastTid();
    answer(*q1);
    nextRequest();
    EXPECT_EQ(lastTid(), uint16_t(first + 1));
    // Every byte but the identifier is as before: unit 1, function 4.
    EXPECT_EQ(socket.wire.last().mid(2), socket.sent.last().mid(2));
    EXPECT_EQ(socket.sent.last().left(2), hex("0000"));
}

TEST_F(ReplyMatching, RepliesToAnotherRequestAreDropped)
{
    connectOnTab(1);
    const auto q = nextRequest();
    ASSERT_TRUE(q);
    ASSERT_EQ(q->count, 40);
    const uint16_t tid = lastTid();
    const QByteArray good = withTransaction(strayReply(), tid);

    struct Case { const char *what; QByteArray reply; };
    QByteArray otherUnit = good;
    otherUnit[6] = 2;
    QByteArray holdingRead = good;
    holdingRead[7] = 3;
    // Right identifier, unit, function and byte count, but a header that
    // frames no reply, or a length that doesn't count the bytes after it.
    const auto withHeader = [&](int protocol, int length) {
        QByteArray r = good;
        r[2] = char(protocol >> 8);
        r[3] = char(protocol & 0xFF);
        r[4] = char(length >> 8);
        r[5] = char(length & 0xFF);
        return r;
    };
    QByteArray padded = withHeader(0, 84);
    padded.append(char(0));
    QByteArray paddedException = withTransaction(exceptionReply(4, 2), tid);
    paddedException[5] = 4;
    paddedException.append(char(0));
    const Case cases[] = {
        {"an earlier identifier", withTransaction(strayReply(), uint16_t(tid - 1))},
        {"a later identifier", withTransaction(strayReply(), uint16_t(tid + 1))},
        {"another unit", otherUnit},
        {"another function", holdingRead},
        {"19 values for 20 asked", withTransaction(strayReply(4, 19), tid)},
        {"21 values for 20 asked", withTransaction(strayReply(4, 21), tid)},
        {"an exception to another function", withTransaction(exceptionReply(3, 2), tid)},
        {"an exception from another unit", withTransaction(hex("00000000000302840B"), tid)},
        {"protocol 1", withHeader(1, 83)},
        {"length 0", withHeader(0, 0)},
        {"length 1", withHeader(0, 1)},
        {"length 65535", withHeader(0, 65535)},
        {"a byte past the values", padded},
        {"a byte past the exception code", paddedException},
    };
    for (const Case &c : cases) {
        const Seen before = seen();
        socket.arrive(c.reply);
        expectUnchanged(before, c.what);
    }
    // The answer itself still counts, after all of that, also glued behind
    // a whole frame of another protocol in the same arrival: that frame is
    // set aside by its length, and the answer framed after it.
    socket.arrive(withHeader(1, 83) + withTransaction(readReply(4, std::vector<float>(20, 230.5f)), tid));
    EXPECT_EQ(st().poll_step, 2);
    EXPECT_EQ(cellText(form->ListView1, 20, 2), "230.5");
    EXPECT_FALSE(showsStrayValue(*form));
}

// An answer glued behind a frame of another protocol is taken, whatever that
// frame's length: as long as an answer, or of 6 or 7 bytes (length 0 or 1,
// too short to carry a function).
TEST_F(ReplyMatching, AnAnswerBehindAForeignFrameOfAnyLengthIsTaken)
{
    connectOnTab(1);
    const QByteArray foreign[] = {
        hex("000000010053010450") + QByteArray(80, char(0xEE)),
        hex("000000010000"),
        hex("00000001000101"),
    };
    for (const QByteArray &frame : foreign) {
        const auto q = nextRequest();
        ASSERT_TRUE(q);
        const int step = st().poll_step;
        const qsizetype shown = allCells(*form).count(QStringLiteral("230.5"));
        const QByteArray answer = readReply(4, std::vector<float>(size_t(q->count / 2), 230.5f));
        socket.arrive(frame + withTransaction(answer, lastTid()));
        EXPECT_EQ(allCells(*form).count(QStringLiteral("230.5")), shown + q->count / 2)
            << "behind a " << frame.size() << "-byte frame";
        EXPECT_EQ(st().poll_step, step + 1) << "behind a " << frame.size() << "-byte frame";
        EXPECT_FALSE(form->Timer4->isEnabled()) << "behind a " << frame.size() << "-byte frame";
    }
    EXPECT_FALSE(showsStrayValue(*form));
    EXPECT_EQ(form->ipaddress_check_for_3x->text(), "");
}

TEST_F(ReplyMatching, AMeterThatRecoversAfterTheWatchdogFillsOnlyItsOwnRows)
{
    connectOnTab(1);
    // Step 1 goes unanswered; the watchdog moves on to step 2.
    ASSERT_TRUE(nextRequest());
    const uint16_t late = lastTid();
    form->Timer4->fire();
    const auto q2 = nextRequest();
    ASSERT_TRUE(q2);
    EXPECT_EQ(q2->start, 40);
    const Seen before = seen();

    // The meter now answers all at once, two stale answers first: 3 × 89
    // bytes in one arrival, more than one reply may hold.
    QByteArray current = readReply(4, std::vector<float>(20, 230.5f));
    current = withTransaction(current, lastTid());
    socket.arrive(withTransaction(strayReply(), late));
    expectUnchanged(before, "the stale answer alone");
    socket.arrive(withTransaction(strayReply(), late) + withTransaction(strayReply(), uint16_t(late - 1)) + current);
    EXPECT_FALSE(showsStrayValue(*form));
    EXPECT_EQ(cellText(form->ListView1, 21, 2), "230.5");
    EXPECT_EQ(cellText(form->ListView1, 1, 2), "") << "step 1's rows got no value";
    EXPECT_EQ(st().poll_step, 3);
    EXPECT_EQ(st().log_row, before.logRow + 20);
    for (int r = int(before.logRow) + 1; r <= int(st().log_row); ++r)
        EXPECT_EQ(inspectCell(*st().xl_sheet, "B" + QString::number(r))->number, 230.5) << r;
    // And polling goes on.
    const auto q3 = nextRequest();
    ASSERT_TRUE(q3);
    EXPECT_EQ(q3->start, 80);
}

TEST_F(ReplyMatching, ATabChangeForgetsTheRequestThatIsOut)
{
    connectOnTab(1);
    for (int tab : {6, 7, 4, 5, 3, 0, 2}) {
        SCOPED_TRACE(tab);
        form->selectTab(1);
        form->cmdConnect_Click();
        if (form->cmdConnect->text() == QLatin1String("CONNECT"))
            form->cmdConnect_Click();
        answerFirstRead();
        ASSERT_TRUE(nextRequest());
        const uint16_t out = lastTid();
        form->selectTab(tab);
        const double logRow = st().log_row;
        socket.arrive(withTransaction(strayReply(), out));
        EXPECT_FALSE(showsStrayValue(*form));
        EXPECT_EQ(st().log_row, logRow);
        EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.value(0).text.toStdString();
        messages.messages.clear();
    }
}

TEST_F(ReplyMatching, ReconnectWhileAPollIsUnansweredStartsPollingAgain)
{
    connectOnTab(1);
    ASSERT_TRUE(nextRequest());
    const uint16_t unanswered = lastTid();
    form->cmdConnect_Click();   // DISCONNECT
    EXPECT_FALSE(form->Timer1->isEnabled());
    form->cmdConnect_Click();   // CONNECT
    EXPECT_EQ(form->cmdConnect->text(), "DISCONNECT");
    const qsizetype before = socket.sent.size();
    form->Timer5->fire();
    ASSERT_EQ(socket.sent.size(), before + 1) << "the first read goes out";
    EXPECT_EQ(socket.sent.last(), hex("000000000006010300000000"));
    // The old poll's answer arrives late and is no answer to the first read.
    socket.arrive(withTransaction(strayReply(), unanswered));
    EXPECT_FALSE(form->Timer1->isEnabled());
    socket.answer(exceptionReply(3, 3));
    EXPECT_TRUE(form->Timer1->isEnabled());
    const auto q = nextRequest();
    ASSERT_TRUE(q);
    EXPECT_EQ(q->start, 0);
    answer(*q);
    EXPECT_FALSE(showsStrayValue(*form));
    EXPECT_EQ(st().poll_step, 2);
}

TEST_F(ReplyMatching, AKeyFilterWarningLeavesTheWatchdogRunning)
{
    connectOnTab(1);
    ASSERT_TRUE(nextRequest());
    ASSERT_TRUE(form->Timer4->isEnabled());
    for (QWidget *box : {static_cast<QWidget *>(form->txtHost), static_cast<QWidget *>(form->txtPort)}) {
        QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QCoreApplication::sendEvent(box, &letter);
        EXPECT_EQ(form->transaction->text(), "enter value in numeric only (0 to 9)");
        EXPECT_TRUE(form->Timer4->isEnabled());
    }
    // The lost reply is still noticed, and polling goes on.
    form->Timer4->fire();
    EXPECT_EQ(form->ipaddress_check_for_3x->text(), "        DEVICE DISCONNECTED");
    const auto q = nextRequest();
    ASSERT_TRUE(q);
    EXPECT_EQ(q->start, 40);
}

TEST_F(ReplyMatching, UnknownExceptionCodesAreShownAndLogged)
{
    connectOnTab(1);
    // A known code first, so that an older text could linger.
    ASSERT_TRUE(nextRequest());
    socket.answer(exceptionReply(4, 3));
    EXPECT_EQ(form->ipaddress_check_for_3x->text(), "Exception : 03 Illegal Data Value");
    ASSERT_TRUE(nextRequest());
    const double row = st().log_row;
    socket.answer(exceptionReply(4, 0x0B));
    EXPECT_EQ(form->ipaddress_check_for_3x->text(), "Exception : 0B");
    ASSERT_GT(st().log_row, row);
    bool logged = false;
    for (int r = int(row) + 1; r <= int(st().log_row); ++r)
        for (const char *column : {"A", "B"})
            logged = logged || inspectCell(*st().xl_sheet, column + QString::number(r))->text == "Exception : 0B";
    EXPECT_TRUE(logged);

    // The settings tab shows it in its status box.
    form->selectTab(0);
    form->Combo1->setCurrentIndex(15);
    form->SEND_Click();
    socket.answer(exceptionReply(3, 0xFF));
    EXPECT_EQ(form->transaction->text(), "Exception : FF");

    // The slot tab in a box.
    messages.messages.clear();
    form->selectTab(3);
    form->read_Click();
    socket.answer(exceptionReply(3, 0x0B));
    ASSERT_FALSE(messages.messages.isEmpty());
    for (const auto &m : messages.messages) {
        EXPECT_EQ(m.title, "Exception");
        EXPECT_EQ(m.text, "Exception : 0B");
    }
}

TEST_F(ReplyMatching, MappedDataModeShowsNoValueOfNormalMode)
{
    connectOnTab(1, 1);
    nextValue = 100;
    pollCycle();
    ASSERT_EQ(cellText(form->ListView1, 1, 2), "100");
    form->mapped_data->setChecked(true);
    for (int row = 1; row <= form->ListView1->topLevelItemCount(); ++row)
        for (int column : {2, 6, 10})
            EXPECT_EQ(cellText(form->ListView1, row, column), "") << row << "," << column;

    form->Timer1->setEnabled(true);
    form->Timer1->fire();
    ASSERT_EQ(socket.sent.last(), hex("000000000006010404000028"));
    socket.answer(readReply(4, std::vector<float>(20, 1.0f)));
    int dashes = 0;
    for (int row = 1; row <= form->ListView1->topLevelItemCount(); ++row) {
        for (int column : {2, 6, 10}) {
            const QString value = cellText(form->ListView1, row, column);
            if (value.isEmpty())
                continue;
            dashes += value == "-";
            EXPECT_FALSE(cellText(form->ListView1, row, column - 1).isEmpty())
                << "a value beside no parameter at " << row << "," << column;
        }
    }
    EXPECT_GT(dashes, 100);
    for (int row = 54; row <= 60; ++row)
        EXPECT_EQ(cellText(form->ListView1, row, 10), "") << row;
}

TEST_F(ReplyMatching, ARefusedCloseLetsTheOperatorTypeALocation)
{
    chooseModel(1);
    form->txtHost->setText(QStringLiteral("127.0.0.1"));
    form->excel_address->setText(QString());
    form->selectTab(1);
    form->cmdConnect_Click();
    form->cmdConnect_Click();   // DISCONNECT
    form->excel_address->setText(QString());
    int cancel = 0;
    form->Form_Unload(cancel);
    ASSERT_EQ(cancel, 1);
    EXPECT_EQ(form->ipaddress_check_for_3x->text(), "Before DISCONNECT Enter Location to store data");
    EXPECT_FALSE(form->excel_address->isReadOnly());
    // What the operator types lands in the box, and the window then closes.
    form->excel_address->setFocus();
    form->excel_address->setCursorPosition(form->excel_address->text().size());
    QTest::keyClicks(form->excel_address, "mine.xlsx");
    EXPECT_EQ(form->excel_address->text(), form->bareLogFolder() + "mine.xlsx");
    cancel = 0;
    form->Form_Unload(cancel);
    EXPECT_EQ(cancel, 0);
}

TEST_F(ReplyMatching, ConnectInTheSecondOfASaveKeepsTheSavedLog)
{
    connectOnTab(1, 0);
    pollCycle();
    const QString first = form->excel_address->text();
    form->selectTab(0);   // saves the first log
    ASSERT_EQ(savedWorkbooks(), QStringList{first});
    const qint64 size = QFileInfo(first).size();

    form->selectTab(1);   // same second on the clock
    form->cmdConnect_Click();
    const QString second = form->excel_address->text();
    EXPECT_NE(second, first);
    answerFirstRead();
    pollCycle();
    closeTool();
    EXPECT_EQ(savedWorkbooks().size(), 2);
    EXPECT_EQ(QFileInfo(first).size(), size);
    EXPECT_EQ(readCell(sheetOf(first), "B182").value.toInt(), 173);
}

// The watchdog of a polled page gives the poll up: its answer, late but
// before the next tick, fills no cell, logs no row and moves no step; the
// next tick reads the page's next step.
TEST_F(ReplyMatching, AnAnswerAfterThePollsWatchdogIsDroppedOnEveryPolledPage)
{
    lateAnswerChangesNothing("the watchdog", [this] {
        ASSERT_TRUE(form->Timer4->isEnabled());
        form->Timer4->fire();
        ASSERT_FALSE(form->Timer4->isEnabled());
    }, [this](int tab) {
        // Polling goes on; on the 3x page with the step after the lost one.
        const auto q = nextRequest();
        ASSERT_TRUE(q);
        if (tab == 1)
            EXPECT_EQ(q->start, 40);
    });
}

// DISCONNECT gives up the poll that is out: its answer, arriving next, is
// shown and logged nowhere.
TEST_F(ReplyMatching, AnAnswerAfterDisconnectIsDroppedOnEveryPolledPage)
{
    lateAnswerChangesNothing("DISCONNECT", [this] {
        form->cmdConnect_Click();
        ASSERT_EQ(form->cmdConnect->text(), "CONNECT");
    });
}

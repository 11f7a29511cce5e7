// The real tool against a meter that answers late: after a stall that ends
// in a burst of every held answer, after a delay shorter or longer than the
// tool's wait, and while the operator changes tabs with a request out. No
// cell, status text or log row may ever hold what another register holds,
// and polling goes on once the meter is back to normal.
#include "e2e_fixture.h"

#include "memory_only_spreadsheet.h"
#include "platform/spreadsheet_inspect.h"
#include "virtual_timers.h"

#include <QThread>

#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <set>
#include <sstream>

using meter_link::PolledPage;
using testmeter::Space;

namespace {

// The tariff page of type codes 260/280 reads its counters from 1300 on;
// the 3x page's eighth step reads 3700 to 3739.
constexpr int kExceptionStart = 3700, kExceptionCount = 40;
const QString kIllegalAddress = QStringLiteral("Exception : 02 Illegal Data Address");

bool isErrorText(const QString &text)
{
    return text == QLatin1String("TIMEOUT ENCOUNTERED") || text == QLatin1String("DEVICE DISCONNECTED");
}

} // namespace

class LateAnswers : public EndToEnd
{
protected:
    void SetUp() override {}   // each test starts the tool with its type code and speed

    // The polling pages in a hundredth of their time: 1.5 ms ticks. The
    // reply watchdog (13 s on the 3x page, 10 s on the tariff page) runs out
    // only when the test says: whether an answer comes in time or late is
    // the test's to decide, never a race between the meter's clock and the
    // window's on a busy machine.
    void startFast(int typeCode)
    {
        timeScale = 0.01;
        typeCode_ = typeCode;
        startTool(typeCode);
        if (form)
            holdWatchdog();
    }

    // The settings panel at a tenth of its time; its watchdog, too, runs
    // out only when the test says.
    void startForSettings(int typeCode)
    {
        timeScale = 0.1;
        typeCode_ = typeCode;
        startTool(typeCode);
        if (form)
            holdWatchdog();
    }

    struct Watched
    {
        QTreeWidget *list;
        PolledPage page;
        // The texts each value cell may show: that of the register it shows
        // (on a page's last row, of any register its overflowing block ends on).
        std::map<std::pair<int, int>, std::set<std::string>> cells;
        std::set<std::pair<int, int>> exceptionCells;   // cells of the refused block
    };

    // Checks every write into the value cells of the page as it happens.
    void watchPage(QTreeWidget *list, PolledPage page)
    {
        Watched w{list, page, {}, {}};
        const int limit = meter_link::pageRowLimit(page, typeCode_);
        for (const meter_link::PollStep &s : meter_link::pollTable(page, typeCode_)) {
            if (s.endOfCycle)
                continue;
            for (int v = 0; v < s.valueCount(); ++v) {
                const std::pair<int, int> cell{std::min(s.firstRow + v, limit), s.column};
                const int address = s.start + 2 * v;
                w.cells[cell].insert(testmeter::expectedTextAt(address));
                if (exceptionBlock_ && address >= kExceptionStart && address < kExceptionStart + kExceptionCount)
                    w.exceptionCells.insert(cell);
            }
        }
        ASSERT_FALSE(w.cells.empty());
        watched_.push_back(std::move(w));
        const std::size_t index = watched_.size() - 1;
        QObject::connect(list, &QTreeWidget::itemChanged, form.get(), [this, index](QTreeWidgetItem *item, int column) {
            const Watched &w = watched_[index];
            const int row = w.list->indexOfTopLevelItem(item) + 1;
            const auto it = w.cells.find({row, column});
            if (it == w.cells.end())
                return;
            const QString text = item->text(column);
            if (text.isEmpty())
                return;
            ++cellValuesSeen_;
            if (!it->second.count(text.toStdString()))
                misplaced_.push_back("cell " + std::to_string(row) + "/" + std::to_string(column) + " of "
                                     + w.list->objectName().toStdString() + " showed " + text.toStdString()
                                     + " on tab " + std::to_string(form->selectedTab()) + ", last requests"
                                     + lastRequests());
        });
    }

    // The last three requests the meter received: (transaction) function
    // start count.
    std::string lastRequests() const
    {
        const auto frames = meter.frames();
        std::string out;
        for (std::size_t k = frames.size() >= 3 ? frames.size() - 3 : 0; k < frames.size(); ++k) {
            const auto &f = frames[k];
            if (f.size() >= 12)
                out += " (" + std::to_string(f[0] * 256 + f[1]) + ") " + std::to_string(f[7]) + " "
                       + std::to_string(f[8] * 256 + f[9]) + " " + std::to_string(f[10] * 256 + f[11]);
        }
        return out;
    }

    // The last request the meter received is a page read (the first read
    // after CONNECT reads no registers) whose answer has not gone out, so
    // the tool, which handles nothing between this look and the test's next
    // step, has not had it. (The answers are taken first: one that goes out
    // after them counts as not gone out, which it still is for the tool.)
    bool aPageReadAwaitsItsAnswer() const
    {
        const auto sent = meter.replies();
        const auto frames = meter.frames();
        if (frames.empty() || frames.back().size() < 12 || frames.back()[7] != 4 || frames.back()[11] == 0)
            return false;
        const int id = testmeter::transactionOf(frames.back());
        return std::none_of(sent.begin(), sent.end(),
                            [&](const std::vector<uint8_t> &r) { return testmeter::transactionOf(r) == id; });
    }

    // The 3x page refuses the block at 3700 with exception 2 from now on.
    // The status box of the polling pages may show that exception only as
    // the answer to a read of that block: when it does, the read last sent
    // (the request answered) is one. (The first read after CONNECT asks for
    // no registers and is refused with exception 3.)
    void refuseOneBlock()
    {
        exceptionBlock_ = true;
        meter.setException(4, kExceptionStart, kExceptionCount, 2);
        QObject::connect(form->ipaddress_check_for_3x, &QLineEdit::textChanged, form.get(), [this](const QString &text) {
            if (!text.startsWith(QLatin1String("Exception")))
                return;
            const auto frames = meter.frames();
            if (frames.empty() || frames.back().size() < 12)
                return misplaced_.push_back("status box showed '" + text.toStdString() + "' before any read");
            const auto &last = frames.back();
            const int function = last[7], start = (last[8] << 8) | last[9], count = (last[10] << 8) | last[11];
            const bool refused = function == 4 && start == kExceptionStart && text == kIllegalAddress;
            const bool firstRead = function == 3 && count == 0 && text == QLatin1String("Exception : 03 Illegal Data Value");
            if (refused)
                ++exceptionsShown_;
            if (!refused && !firstRead)
                misplaced_.push_back("status box showed '" + text.toStdString() + "', last requests" + lastRequests());
        });
    }

    // Keeps every worksheet the log writes, to read them all at the end.
    void keepLogSheet()
    {
        const auto &sheet = form->st.xl_sheet;
        if (sheet && std::find(sheets_.begin(), sheets_.end(), sheet) == sheets_.end())
            sheets_.push_back(sheet);
    }

    // Runs the event loop until pred holds or the time is up (by default
    // the ceiling of a wait for what must happen), checking the log's
    // worksheet as it goes.
    bool runUntil(const std::function<bool()> &pred, int timeoutMs = kMustHappenWithinMs)
    {
        return waitFor([&] {
            keepLogSheet();
            return pred();
        }, timeoutMs);
    }

    void run(int ms) { runUntil([] { return false; }, ms); }

    // Bytes the meter sent since its records were last cleared.
    qint64 bytesSent() const
    {
        qint64 sent = 0;
        for (const auto &r : meter.replies())
            sent += qint64(r.size());
        return sent;
    }

    // Until the meter has answered every request it received and the tool
    // has read every byte it sent, on a line that never dropped.
    void waitForEveryAnswer()
    {
        EXPECT_TRUE(runUntil([&] {
            return meter.frameCount() <= meter.replies().size() && socket.bytesRead() - bytesReadBefore_ >= bytesSent();
        }));
    }

    // The meter's records cleared once the tool has read every answer so
    // far: waitForEveryAnswer() counts on from here.
    void clearMeterRecords()
    {
        waitForEveryAnswer();
        bytesReadBefore_ = socket.bytesRead();
        meter.clearFrames();
    }

    void connectOn(int tab)
    {
        form->selectTab(tab);
        form->cmdConnect_Click();
        keepLogSheet();
        ASSERT_EQ(form->cmdConnect->text(), "DISCONNECT");
    }

    const Watched &watched(QTreeWidget *list) const
    {
        return *std::find_if(watched_.begin(), watched_.end(), [&](const Watched &w) { return w.list == list; });
    }

    // Empties every value cell of the page, so that what fills it next is seen.
    void emptyCells(QTreeWidget *list)
    {
        for (const auto &[cell, texts] : watched(list).cells)
            setCell(list, cell.first, cell.second, QString());
    }

    // Value cells of the page that do not show their own register's value;
    // the refused block's cells only need to be empty.
    std::vector<std::string> unfilled(QTreeWidget *list) const
    {
        std::vector<std::string> out;
        for (const auto &[cell, texts] : watched(list).cells) {
            const std::string text = cellText(list, cell.first, cell.second).toStdString();
            const bool refused = watched(list).exceptionCells.count(cell) > 0;
            if (refused ? !text.empty() : !texts.count(text))
                out.push_back(std::to_string(cell.first) + "/" + std::to_string(cell.second) + ": '" + text + "'");
        }
        return out;
    }

    // Three times: the meter holds its answers until it holds three
    // requests (the tool kept sending, its watchdog giving up each held one
    // in turn), then sends them all at once while the last is awaited.
    void stallThenBurstThrice()
    {
        for (int round = 0; round < 3; ++round) {
            const std::size_t before = meter.bursts().size();
            meter.stallThenBurst(kStallEndedByTheTestMs);
            for (std::size_t held = 1; held <= 3; ++held) {
                ASSERT_TRUE(runUntil([&] { return meter.stallRequests() >= held; }))
                    << "requests stopped coming during the stall";
                if (held < 3)
                    watchdogRunsOut();
            }
            meter.endStall();
            ASSERT_TRUE(runUntil([&] { return meter.bursts().size() > before; }));
            EXPECT_EQ(meter.bursts().back(), 3u);
            waitForEveryAnswer();
        }
    }

    // The tool gives up the page read it awaits, which the meter holds in a
    // stall; the held answer then goes out, and the tool sends its next
    // read before it can read that answer (nothing reaches the window
    // between the two, and a tick at the cycle's end sends none, so the
    // timer ticks until a read is out). The late answer arrives while that
    // read is awaited.
    void giveUpTheHeldReadAndSendTheNext()
    {
        ASSERT_TRUE(runUntil([&] { return meter.stallRequests() >= 1; }));
        watchdogRunsOut();
        meter.endStall();
        for (int tick = 0; tick < 4 && !form->st.outstanding_request; ++tick)
            form->Timer1->fire();
        ASSERT_TRUE(form->st.outstanding_request.has_value()) << "no read went out after the one given up";
    }

    // Polling goes on: new requests reach the meter and the page fills with
    // each register in its own cell.
    void expectPollingGoesOn(QTreeWidget *list)
    {
        EXPECT_EQ(form->cmdConnect->text(), "DISCONNECT");
        meter.clearMisbehaviour();
        if (exceptionBlock_)
            meter.setException(4, kExceptionStart, kExceptionCount, 2);
        emptyCells(list);
        const std::size_t before = meter.frameCount();
        EXPECT_TRUE(runUntil([&] { return meter.frameCount() > before + 5; }));
        EXPECT_TRUE(runUntil([&] { return unfilled(list).empty(); }))
            << unfilled(list).size() << " cells not filled, first " << unfilled(list).front();
    }

    // Calls row(number, A, B) for each row of the worksheet from `from` on
    // that holds something, until 50 blank rows come in a row.
    static void forEachLogRow(const Worksheet &sheet, int from,
                              const std::function<void(int, const SheetCell &, const SheetCell &)> &row)
    {
        for (int r = from, blanks = 0; blanks < 50; ++r) {
            const auto a = inspectCell(sheet, QStringLiteral("A%1").arg(r));
            const auto b = inspectCell(sheet, QStringLiteral("B%1").arg(r));
            if (!a || !b)
                return;
            if (a->kind == SheetCell::Kind::Empty && b->kind == SheetCell::Kind::Empty) {
                ++blanks;
                continue;
            }
            blanks = 0;
            row(r, *a, *b);
        }
    }

    // Every row of every worksheet the log wrote whose name is a value cell's
    // name holds that cell's value, a time-out text, or (for the refused
    // block only) the exception. Returns the number of value rows read.
    int checkLogRows()
    {
        keepLogSheet();
        std::map<QString, std::set<std::string>> values;
        std::set<QString> refusedNames;
        for (const Watched &w : watched_) {
            for (const auto &[cell, texts] : w.cells) {
                const QString name = cellText(w.list, cell.first, cell.second - 1);
                values[name].insert(texts.begin(), texts.end());
                if (w.exceptionCells.count(cell))
                    refusedNames.insert(name);
            }
        }
        int valueRows = 0;
        for (const auto &sheet : sheets_) {
            forEachLogRow(*sheet, 1, [&](int row, const SheetCell &a, const SheetCell &b) {
                const auto it = values.find(a.text);
                if (a.kind != SheetCell::Kind::Text || a.text.isEmpty() || it == values.end())
                    return;
                bool ok = false;
                std::string shown;
                if (b.kind == SheetCell::Kind::Number) {
                    ++valueRows;
                    shown = QString::number(b.number, 'g', 15).toStdString();
                    ok = std::any_of(it->second.begin(), it->second.end(), [&](const std::string &t) {
                        return QString::fromStdString(t).toDouble() == b.number;
                    });
                } else if (b.kind == SheetCell::Kind::Text && !b.text.isEmpty()) {
                    shown = b.text.toStdString();
                    if (b.text.startsWith(QLatin1String("Exception")))
                        ok = b.text == kIllegalAddress && refusedNames.count(a.text);
                    else
                        ok = isErrorText(b.text) || it->second.count(shown);
                    if (it->second.count(shown))
                        ++valueRows;
                } else {
                    ok = b.kind == SheetCell::Kind::Empty || b.kind == SheetCell::Kind::Text;
                }
                if (!ok)
                    misplaced_.push_back("log row " + std::to_string(row) + " '" + a.text.toStdString()
                                         + "' held " + shown);
            });
        }
        return valueRows;
    }

    void expectNothingMisplaced()
    {
        // How many of each kind (cells, status box, log rows, panel), and
        // the first few of each.
        std::map<std::string, std::vector<std::string>> byKind;
        for (const std::string &m : misplaced_)
            byKind[m.substr(0, m.find(' '))].push_back(m);
        std::ostringstream text;
        for (const auto &[kind, list] : byKind) {
            text << "\n" << list.size() << " in " << kind << ":";
            for (std::size_t i = 0; i < std::min<std::size_t>(list.size(), 3); ++i)
                text << "\n  " << list[i];
        }
        EXPECT_TRUE(misplaced_.empty()) << misplaced_.size() << " misplaced values" << text.str();
    }

    // Longer than any test waits: the test ends the stall itself.
    static constexpr int kStallEndedByTheTestMs = 600000;

    int typeCode_ = 280;
    qint64 bytesReadBefore_ = 0;   // by the tool, before the meter's records were last cleared
    bool exceptionBlock_ = false;
    std::vector<Watched> watched_;
    std::vector<std::shared_ptr<Worksheet>> sheets_;
    std::vector<std::string> misplaced_;
    int cellValuesSeen_ = 0;
    int exceptionsShown_ = 0;
};

// ---- Polling pages ---------------------------------------------------------------

class LateAnswersOnPages : public LateAnswers, public ::testing::WithParamInterface<int>
{
};

// A meter that stalls past the 3x page's watchdog and then answers every
// request it held at once: only the answer to the request still awaited
// is taken.
TEST_P(LateAnswersOnPages, StallThenBurstOnTheThreeXPage)
{
    startFast(GetParam());
    if (HasFatalFailure())
        return;
    refuseOneBlock();
    form->selectTab(1);
    watchPage(form->ListView1, PolledPage::Page3x);
    connectOn(1);
    ASSERT_TRUE(runUntil([&] { return unfilled(form->ListView1).empty(); }));

    ASSERT_NO_FATAL_FAILURE(stallThenBurstThrice());
    const std::size_t frames = meter.frameCount();
    expectPollingGoesOn(form->ListView1);
    EXPECT_GT(meter.frameCount(), frames);
    EXPECT_GT(checkLogRows(), 100);
    EXPECT_GT(cellValuesSeen_, 100);
    EXPECT_GT(exceptionsShown_, 0);
    expectNothingMisplaced();
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(LateAnswers, StallThenBurstOnTheTariffPage)
{
    startFast(280);
    if (HasFatalFailure())
        return;
    form->selectTab(7);
    watchPage(form->ListView6, PolledPage::Tariff);
    connectOn(7);
    ASSERT_TRUE(runUntil([&] { return unfilled(form->ListView6).empty(); }));

    ASSERT_NO_FATAL_FAILURE(stallThenBurstThrice());
    expectPollingGoesOn(form->ListView6);
    EXPECT_GT(checkLogRows(), 50);
    expectNothingMisplaced();
}

// Answers late by more than the watchdog: the meter holds each answer
// until the watchdog has given its read up, and it comes while the next
// read is awaited; it must be dropped. Late by less: all are taken.
TEST_F(LateAnswers, DelaysLongerAndShorterThanTheWatchdog)
{
    struct Case { int tab; PolledPage page; int delayMs; };   // 0: held past the watchdog
    const Case cases[] = {
        {1, PolledPage::Page3x, 0},
        {1, PolledPage::Page3x, 40},    // the watchdog: 130 ms at this speed
        {7, PolledPage::Tariff, 0},
        {7, PolledPage::Tariff, 30},    // the watchdog: 100 ms at this speed
    };
    startFast(280);
    if (HasFatalFailure())
        return;
    refuseOneBlock();
    form->selectTab(7);
    form->selectTab(1);
    watchPage(form->ListView1, PolledPage::Page3x);
    watchPage(form->ListView6, PolledPage::Tariff);
    for (const Case &c : cases) {
        SCOPED_TRACE("tab " + std::to_string(c.tab) + ", delay " + std::to_string(c.delayMs));
        QTreeWidget *list = watched_[c.tab == 1 ? 0 : 1].list;
        connectOn(c.tab);
        if (c.delayMs == 0) {
            for (int late = 0; late < 5; ++late) {
                meter.stallThenBurst(kStallEndedByTheTestMs);
                ASSERT_NO_FATAL_FAILURE(giveUpTheHeldReadAndSendTheNext());
            }
        } else {
            // Nothing is lost: the page fills under the delay, which is
            // shorter than the watchdog each read is given.
            meter.setReplyDelayMs(c.delayMs);
            ASSERT_TRUE(runUntil([&] { return form->st.outstanding_request && !form->st.first_read_pending; }));
            EXPECT_GT(form->Timer4->interval() * timeScale, c.delayMs);
            emptyCells(list);
            EXPECT_TRUE(runUntil([&] { return unfilled(list).empty(); })) << unfilled(list).size();
        }
        expectPollingGoesOn(list);
        form->cmdConnect_Click();   // DISCONNECT
    }
    EXPECT_GT(checkLogRows(), 100);
    expectNothingMisplaced();
}

// The operator changes tabs while the meter answers in 40 ms: every other
// change leaves a page read out, its answer still to come; the others come
// soon after CONNECT. The answer belongs to the page that was left and is
// never shown on the new one.
TEST_P(LateAnswersOnPages, TabChangesWhileARequestIsOut)
{
    startFast(GetParam());
    if (HasFatalFailure())
        return;
    form->selectTab(5);
    form->selectTab(7);
    form->selectTab(1);
    watchPage(form->ListView1, PolledPage::Page3x);
    watchPage(form->ListView6, PolledPage::Tariff);
    watchPage(form->ListView4, PolledPage::Energy);
    meter.setReplyDelayMs(40);
    const int tabs[] = {1, 7, 5};
    const int changes = GetParam() == 280 ? 40 : 20;   // the other code more briefly
    for (int i = 0; i < changes; ++i) {
        if (i % 2)
            ASSERT_TRUE(runUntil([&] { return aPageReadAwaitsItsAnswer(); }))
                << "no page read went out on tab " << form->selectedTab();
        // An answer to the page left may come before CONNECT is pressed on
        // the new one, or after.
        form->selectTab(tabs[i % 3]);
        run(15);
        connectOn(tabs[i % 3]);
        if (i % 2)
            run(25);
    }
    connectOn(5);
    expectPollingGoesOn(form->ListView4);
    connectOn(7);
    expectPollingGoesOn(form->ListView6);
    EXPECT_GT(checkLogRows(), 0);
    EXPECT_GT(cellValuesSeen_, 100);
    expectNothingMisplaced();
}

INSTANTIATE_TEST_SUITE_P(TypeCodes, LateAnswersOnPages, ::testing::Values(280, 260),
                         [](const ::testing::TestParamInfo<int> &info) { return std::to_string(info.param); });

// ---- Outages ------------------------------------------------------------------------

// The meter stops listening and drops the line for a while, then listens
// again on the same port. The window's timers run on a simulated clock, so
// minutes of outage pass in moments; between ticks the event loop delivers
// what a tick sent and what came back.
class MeterOutages : public LateAnswers
{
protected:
    void startWithSimulatedTime(int typeCode)
    {
        env.manualTimers = true;
        env.spreadsheet = &MemoryOnlySpreadsheet::create;   // hours of log, kept in memory
        typeCode_ = typeCode;
        startTool(typeCode);
        if (HasFatalFailure())
            return;
        time_.watch(windowTimers(*form));
    }

    // The event loop's turn after a tick: a connect under way ends (taken or
    // refused), and an answer the meter owes arrives and is handled.
    void settle()
    {
        keepLogSheet();
        QElapsedTimer t;
        t.start();
        for (;;) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            const auto state = socket.state();
            const bool connecting = state == SocketControl::State::Connecting;
            const bool answerDue = answering_ && state == SocketControl::State::Connected &&
                                   form->st.outstanding_request.has_value();
            if (!connecting && !answerDue)
                return;
            if (HasFailure())
                return;   // said once; the rest of the walk need not wait
            if (t.elapsed() > kMustHappenWithinMs) {
                ADD_FAILURE() << "the line did not settle: " << (connecting ? "still connecting" : "no answer");
                return;
            }
            QThread::usleep(50);
        }
    }

    bool advanceUntil(qint64 ms, const std::function<bool()> &until)
    {
        return time_.advance(ms, [this] { settle(); }, until);
    }

    bool stepWithinCycle() const
    {
        const int step = form->st.poll_step;
        return step >= 1 && step <= int(meter_link::pollTable(page_, typeCode_).size());
    }

    // Where the log goes on from: its worksheet and the next row.
    struct LogMark
    {
        std::shared_ptr<Worksheet> sheet;
        int row;
    };
    LogMark logMark() const { return {form->st.xl_sheet, int(form->st.log_row) + 1}; }

    // The texts of the value column written since the mark, across a change
    // of worksheet or workbook.
    QStringList logTextsSince(const LogMark &mark) const
    {
        if (!mark.sheet || mark.sheet == form->st.xl_sheet)
            return logTextsFrom(*form, mark.row);
        QStringList texts;
        forEachLogRow(*mark.sheet, mark.row, [&](int, const SheetCell &, const SheetCell &b) {
            if (b.kind == SheetCell::Kind::Text && !b.text.isEmpty())
                texts << b.text;
        });
        return texts + logTextsFrom(*form, 1);
    }

    // An outage of the given length that begins as the request of `step`
    // is due. With lost, that request reaches the meter, which drops the
    // line without answering it; else the line is down before it goes.
    void outage(int step, qint64 lengthMs, bool lost)
    {
        ASSERT_TRUE(advanceUntil(20000, [&] { return !form->st.data_recieve && form->st.poll_step == step; }))
            << "step " << step << " never came";
        // The outage is recorded once, as the loss of the request it cost:
        // this step's, or at the cycle's end step the first step's.
        const meter_link::PollStep *due = meter_link::pollStepAt(page_, typeCode_, step);
        ASSERT_TRUE(due);
        if (due->endOfCycle)
            due = meter_link::pollStepAt(page_, typeCode_, 1);
        const LogMark mark = logMark();
        answering_ = false;
        if (lost) {
            meter.setSilent(true);
            const std::size_t before = meter.frameCount();
            ASSERT_TRUE(advanceUntil(1000, [&] { return form->st.data_recieve; }));
            ASSERT_TRUE(meter.waitForFrames(before + 1, kMustHappenWithinMs));
        }
        meter.setOutage(true);
        meter.setSilent(false);
        bool inCycle = true;
        advanceUntil(lengthMs, [&] { inCycle = inCycle && stepWithinCycle(); return !inCycle; });
        ASSERT_TRUE(inCycle) << "step " << int(form->st.poll_step) << " during an outage from step " << step;
        meter.setOutage(false);
        ASSERT_TRUE(meter.waitForListening(kMustHappenWithinMs));
        answering_ = true;

        const qint64 back = time_.now();
        const std::size_t before = meter.frameCount();
        EXPECT_TRUE(advanceUntil(13000, [&] { return meter.frameCount() > before; }))
            << "no request within 13 s of the meter listening again after " << lengthMs << " ms of outage from step "
            << step << (lost ? " (its request lost)" : "");
        longestWait_ = std::max(longestWait_, time_.now() - back);
        emptyCells(list_);
        EXPECT_TRUE(advanceUntil(20000, [&] { return unfilled(list_).empty(); }))
            << unfilled(list_).size() << " cells unfilled after the outage from step " << step;
        const QStringList texts = logTextsSince(mark);
        EXPECT_EQ(texts.count(QStringLiteral("DEVICE DISCONNECTED")), due->valueCount())
            << "the outage from step " << step << " was not recorded once";
        EXPECT_EQ(texts.count(QStringLiteral("TIMEOUT ENCOUNTERED")), 0) << "after the outage from step " << step;
    }

    void walkOutages(int typeCode, int tab, QTreeWidget *const Form1::*list, PolledPage page)
    {
        startWithSimulatedTime(typeCode);
        if (HasFatalFailure())
            return;
        page_ = page;
        list_ = form.get()->*list;
        form->selectTab(tab);
        watchPage(list_, page);
        connectOn(tab);
        ASSERT_TRUE(advanceUntil(20000, [&] { return unfilled(list_).empty(); })) << "the page never filled";
        const int steps = int(meter_link::pollTable(page, typeCode).size());
        for (int seconds = 1; seconds <= 120 && !HasFailure(); ++seconds)
            outage(1 + (seconds - 1) % steps, 1000 * seconds + (seconds * 37) % 150, seconds % 2 == 0);
        EXPECT_EQ(form->cmdConnect->text(), "DISCONNECT");
        EXPECT_TRUE(messages.messages.isEmpty());
        EXPECT_GT(checkLogRows(), 1000);
        EXPECT_GT(cellValuesSeen_, 1000);
        expectNothingMisplaced();
        RecordProperty("longest wait ms", int(longestWait_));
    }

    VirtualTimers time_{&clock};
    PolledPage page_ = PolledPage::Page3x;
    QTreeWidget *list_ = nullptr;
    bool answering_ = true;
    qint64 longestWait_ = 0;
};

// Outages of 1 to 120 seconds (and a fraction, so that they end at every
// point of a tick), each beginning at the next step of the cycle, its
// request lost with the line or not yet sent: polling comes back within
// one watchdog period of the meter listening again, with no operator
// action, and every cell and log row holds its own register's value.
TEST_F(MeterOutages, ThreeXPageOf280) { walkOutages(280, 1, &Form1::ListView1, PolledPage::Page3x); }
TEST_F(MeterOutages, ThreeXPageOf260) { walkOutages(260, 1, &Form1::ListView1, PolledPage::Page3x); }
TEST_F(MeterOutages, TariffPageOf280) { walkOutages(280, 7, &Form1::ListView6, PolledPage::Tariff); }

// ---- Answers cut by a lost line, and frames of another protocol ---------------------

// The meter sends the first bytes of an answer and then resets or closes
// the line. What arrived of it is never part of a reply read on the next
// line: no cell and no log row ever holds a value of the cut answer or of
// another register, the cut request is recorded once ("DEVICE
// DISCONNECTED" for each of its values, no time-out), and the next request
// goes out on a new line and is answered whole.
class CutAnswers : public LateAnswers
{
protected:
    struct Page
    {
        int tab;
        QTreeWidget *Form1::*list;
        PolledPage page;
        std::vector<int> cuts;   // bytes of the answer that go out
    };

    // The tool at a tenth of its time, its watchdog held: a cut request is
    // recorded through its lost line, never through a watchdog that a busy
    // machine let run out.
    void startOn(const Page &p)
    {
        timeScale = 0.1;
        typeCode_ = 280;
        startTool(280);
        if (HasFatalFailure())
            return;
        holdWatchdog();
        list_ = form.get()->*p.list;
        watchPage(list_, p.page);
        connectOn(p.tab);
        ASSERT_TRUE(runUntil([&] { return unfilled(list_).empty(); })) << "the page never filled";
    }

    // The next answer cut after `bytes`, the line ended; back when the
    // meter has answered a request on a new line. The meter says which
    // answer it cut: an answer to a request already on its way when the cut
    // was armed may go out whole before it.
    void cut(int bytes, testmeter::LineEnd end)
    {
        SCOPED_TRACE(testing::Message() << "cut after " << bytes << " bytes, then "
                                        << (end == testmeter::LineEnd::Reset ? "reset" : "closed"));
        keepLogSheet();
        const int row = int(form->st.log_row) + 1;
        const std::size_t cutsBefore = meter.cuts().size();
        meter.cutNextAnswer(bytes, end);
        std::vector<testmeter::TestMeter::Cut> cuts;
        ASSERT_TRUE(runUntil([&] {
            cuts = meter.cuts();
            return cuts.size() > cutsBefore && meter.replies().size() > cuts[cutsBefore].replyIndex + 1;
        })) << "no answer cut, or none after it on a new line";
        const testmeter::TestMeter::Cut &made = cuts[cutsBefore];
        ASSERT_EQ(made.sent.size(), std::min(made.wholeSize, std::size_t(bytes)));
        const QStringList texts = logTextsFrom(*form, row);
        EXPECT_EQ(texts.count(QStringLiteral("TIMEOUT ENCOUNTERED")), 0);
        const int recorded = int(texts.count(QStringLiteral("DEVICE DISCONNECTED")));
        // A shorter answer went out whole: the line lost after it costs the
        // request due next, recorded as its failed send.
        if (made.sent.size() == made.wholeSize) {
            EXPECT_GT(recorded, 0);
            return;
        }
        // One record, of the request whose answer was cut.
        const auto frames = meter.frames();
        const auto asked = std::find_if(frames.rbegin(), frames.rend(), [&](const std::vector<uint8_t> &f) {
            return f.size() >= 12 && testmeter::transactionOf(f) == made.transaction;
        });
        ASSERT_NE(asked, frames.rend()) << "no request " << made.transaction;
        EXPECT_EQ(recorded, ((*asked)[10] << 8 | (*asked)[11]) / 2);
        ++cutsRecorded_;
    }

    QTreeWidget *list_ = nullptr;
    int cutsRecorded_ = 0;
};

class CutAnswersOnPages : public CutAnswers, public ::testing::WithParamInterface<int>
{
};

TEST_P(CutAnswersOnPages, ACutAnswerNeverReachesThePageOrTheLog)
{
    // Each page's answers, cut inside their header, at its end, inside the
    // first value and farther on; the 3x page's 89-byte answer at every byte.
    std::vector<int> everyByte;
    for (int n = 1; n <= 88; ++n)
        everyByte.push_back(n);
    const std::map<int, Page> pages = {
        {1, {1, &Form1::ListView1, PolledPage::Page3x, everyByte}},
        {4, {4, &Form1::ListView3, PolledPage::Harmonics, {1, 7, 8, 9, 12, 40, 68}}},
        {5, {5, &Form1::ListView4, PolledPage::Energy, {1, 7, 8, 9, 12, 40}}},
        {6, {6, &Form1::ListView5, PolledPage::MaxMinOld, {1, 7, 8, 9, 12, 40, 68}}},
        {7, {7, &Form1::ListView6, PolledPage::Tariff, {1, 7, 8, 9, 12, 40}}},
    };
    const Page &p = pages.at(GetParam());
    startOn(p);
    if (HasFailure())
        return;   // no page to cut answers on
    for (std::size_t i = 0; i < p.cuts.size() && !HasFailure(); ++i) {
        for (const auto end : {testmeter::LineEnd::Reset, testmeter::LineEnd::Close}) {
            if (p.page == PolledPage::Page3x && (end == testmeter::LineEnd::Reset) != (i % 2 == 0))
                continue;   // every byte of the 3x answer, by each end in turn
            cut(p.cuts[i], end);
        }
    }
    EXPECT_EQ(form->cmdConnect->text(), "DISCONNECT");
    EXPECT_TRUE(messages.messages.isEmpty());
    expectPollingGoesOn(list_);
    EXPECT_GT(checkLogRows(), 100);
    expectNothingMisplaced();
    RecordProperty("cuts recorded", cutsRecorded_);
}

INSTANTIATE_TEST_SUITE_P(Tabs, CutAnswersOnPages, ::testing::Values(1, 4, 5, 6, 7),
                         [](const ::testing::TestParamInfo<int> &info) { return "Tab" + std::to_string(info.param); });

// A whole frame of another protocol glued in front of every answer, in the
// same write: each answer is taken all the same, at once, and nothing of the
// foreign frame is shown or logged.
TEST_F(CutAnswers, AForeignFrameInFrontOfEachAnswerCostsNothing)
{
    startOn({1, &Form1::ListView1, PolledPage::Page3x, {}});
    if (HasFailure())
        return;
    keepLogSheet();
    const int row = int(form->st.log_row) + 1;
    meter.setForeignFrameBefore(true);
    emptyCells(list_);
    const std::size_t before = meter.frameCount();
    ASSERT_TRUE(runUntil([&] { return meter.frameCount() > before + 30; }));
    EXPECT_TRUE(unfilled(list_).empty()) << unfilled(list_).size() << " cells not filled";
    const QStringList texts = logTextsFrom(*form, row);
    EXPECT_EQ(texts.count(QStringLiteral("TIMEOUT ENCOUNTERED")), 0);
    EXPECT_EQ(texts.count(QStringLiteral("DEVICE DISCONNECTED")), 0);
    EXPECT_EQ(form->ipaddress_check_for_3x->text(), "");
    EXPECT_GT(checkLogRows(), 300);
    expectNothingMisplaced();
}

// ---- Settings tab ------------------------------------------------------------------

class LateAnswersOnSettings : public LateAnswers
{
protected:
    // Two settings of the read list and the holding registers they read.
    struct Setting { int index; int address; };
    static constexpr Setting kFirst{15, 6038}, kSecond{7, 6020};

    void onSettingsTab()
    {
        startForSettings(280);
        if (HasFatalFailure())
            return;
        form->selectTab(1);
        form->selectTab(0);
        ASSERT_TRUE(waitFor([&] { return socket.state() == SocketControl::State::Connected; }));
        // Whenever the panel says the transaction succeeded, the value box
        // shows the setting that was read last.
        QObject::connect(form->transaction, &QLineEdit::textChanged, form.get(), [this](const QString &text) {
            // A refusal is shown only as the answer to the refused setting.
            if (text.startsWith(QLatin1String("Exception"))) {
                ++refusalsShown_;
                if (text != kIllegalAddress || lastRead_ != refusedAddress_)
                    misplaced_.push_back("panel showed '" + text.toStdString() + "' for the setting at "
                                         + std::to_string(lastRead_));
                return;
            }
            if (text != QLatin1String("Successful transaction"))
                return;
            ++successes_;
            const std::string want = testmeter::floatText(testmeter::expectedHoldingFloatAt(lastRead_));
            const std::string shown = form->enter_4x_value->text().toStdString();
            if (shown != want)
                misplaced_.push_back("value box showed " + shown + " for the setting at "
                                     + std::to_string(lastRead_) + " (" + want + ")");
        });
        clearMeterRecords();
    }

    // Chooses the setting and presses SEND; the read goes out.
    void readSetting(const Setting &s)
    {
        {
            const QSignalBlocker block(form->Combo1);
            form->Combo1->setCurrentIndex(-1);
        }
        form->Combo1->setCurrentIndex(s.index);
        ASSERT_TRUE(form->read_select->isChecked());
        lastRead_ = s.address;
        const std::size_t before = meter.frameCount();
        form->SEND_Click();
        ASSERT_TRUE(runUntil([&] { return meter.frameCount() > before; }));
        const auto sent = meter.frames().back();
        ASSERT_EQ((sent[8] << 8) | sent[9], s.address);
    }

    // SEND ends with a success or with the lost-device message.
    bool waitForTheEnd(std::size_t messagesBefore, int successesBefore)
    {
        return runUntil([&] {
            return successes_ > successesBefore || messages.messages.size() > qsizetype(messagesBefore);
        });
    }

    // A read slower than the watchdog: the meter holds its answer until the
    // watchdog has given the read up. The answer held for the read before,
    // given up too, goes out just before this read is sent, once the meter
    // has let it go, and the window can take it in only after the send: it
    // arrives while this read is awaited.
    void readGivenUp(const Setting &s)
    {
        if (answerHeld_) {
            const std::size_t bursts = meter.bursts().size();
            meter.endStall();
            ASSERT_TRUE(meter.waitForBursts(bursts + 1, kMustHappenWithinMs));
        }
        meter.stallThenBurst(kStallEndedByTheTestMs);
        answerHeld_ = true;
        const std::size_t shown = messages.messages.size();
        const int before = successes_;
        readSetting(s);
        ASSERT_TRUE(runUntil([&] { return meter.stallRequests() >= 1; }));
        EXPECT_EQ(successes_, before) << "the held answer was taken";
        watchdogRunsOut();
        ASSERT_TRUE(waitForTheEnd(shown, successes_));
        EXPECT_EQ(messages.messages.size(), qsizetype(shown) + 1);
    }

    // The last held answer goes out, with no read awaited, and the tool
    // reads it.
    void letTheLastHeldAnswerGo()
    {
        if (answerHeld_)
            meter.endStall();
        answerHeld_ = false;
        waitForEveryAnswer();
    }

    bool answerHeld_ = false;

    // The meter refuses reads of this setting with exception 2.
    void refuse(const Setting &s)
    {
        refusedAddress_ = s.address;
        meter.setException(3, s.address, 2, 2);
    }

    int lastRead_ = 0;
    int successes_ = 0;
    int refusedAddress_ = -1;
    int refusalsShown_ = 0;
};

TEST_F(LateAnswersOnSettings, ALateAnswerIsNeverTheNextSettingsValue)
{
    onSettingsTab();
    if (HasFatalFailure())
        return;
    // A meter faster than the watchdog (130 ms at this speed): each read
    // shows its own value.
    meter.setReplyDelayMs(20);
    for (const Setting &s : {kFirst, kSecond, kFirst}) {
        const int before = successes_;
        readSetting(s);
        ASSERT_TRUE(waitForTheEnd(messages.messages.size(), before));
        EXPECT_EQ(successes_, before + 1);
        EXPECT_EQ(form->enter_4x_value->text().toStdString(),
                  testmeter::floatText(testmeter::expectedHoldingFloatAt(s.address)));
    }
    EXPECT_TRUE(messages.messages.isEmpty());

    // Slower than the watchdog: each read is given up, and its answer
    // comes while a later setting's read is awaited.
    meter.setReplyDelayMs(0);
    for (int i = 0; i < 4; ++i)
        ASSERT_NO_FATAL_FAILURE(readGivenUp(i % 2 ? kSecond : kFirst));
    EXPECT_EQ(messages.messages.size(), 4);
    EXPECT_EQ(messages.messages.back().text, "DEVICE DISCONNECTED");
    EXPECT_EQ(meter.bursts().size(), 3u);

    // A late refusal of one setting comes while the next is awaited.
    refuse(kSecond);
    for (const Setting &s : {kSecond, kFirst})
        ASSERT_NO_FATAL_FAILURE(readGivenUp(s));
    EXPECT_EQ(messages.messages.size(), 6);
    letTheLastHeldAnswerGo();   // the last late answer too
    EXPECT_EQ(meter.bursts().size(), 6u);
    EXPECT_EQ(refusalsShown_, 0);

    // Back to a prompt meter: the refusal is shown for its own setting, and
    // the next read shows its own value.
    readSetting(kSecond);
    ASSERT_TRUE(runUntil([&] { return refusalsShown_ > 0; }));
    EXPECT_EQ(form->transaction->text(), kIllegalAddress);
    meter.clearMisbehaviour();
    const int before = successes_;
    readSetting(kSecond);
    ASSERT_TRUE(waitForTheEnd(messages.messages.size(), before));
    EXPECT_EQ(form->transaction->text(), "Successful transaction");
    EXPECT_EQ(form->enter_4x_value->text().toStdString(),
              testmeter::floatText(testmeter::expectedHoldingFloatAt(kSecond.address)));
    EXPECT_GT(successes_, 3);
    expectNothingMisplaced();
}

TEST_F(LateAnswersOnSettings, AStallThenABurstOfEveryHeldRead)
{
    onSettingsTab();
    if (HasFatalFailure())
        return;
    meter.stallThenBurst(kStallEndedByTheTestMs);
    // The operator reads one setting, then another, each read given up in
    // turn by the watchdog, and reads the other again: the meter answers
    // all three at once while the last is awaited, the burst beginning with
    // the first setting's value.
    for (const Setting &s : {kSecond, kFirst}) {
        const std::size_t shown = messages.messages.size();
        const int before = successes_;
        readSetting(s);
        watchdogRunsOut();
        ASSERT_TRUE(waitForTheEnd(shown, before));
        EXPECT_EQ(successes_, before);
    }
    {
        const std::size_t shown = messages.messages.size();
        const int before = successes_;
        readSetting(kFirst);
        EXPECT_EQ(meter.stallRequests(), 3u);
        meter.endStall();
        ASSERT_TRUE(waitForTheEnd(shown, before));
        EXPECT_EQ(successes_, before + 1) << "the awaited read's own answer was not taken";
    }
    ASSERT_TRUE(meter.waitForBursts(1, kMustHappenWithinMs));
    EXPECT_EQ(meter.bursts(), std::vector<std::size_t>{3});
    waitForEveryAnswer();

    const int before = successes_;
    readSetting(kFirst);
    ASSERT_TRUE(waitForTheEnd(messages.messages.size(), before));
    EXPECT_EQ(form->enter_4x_value->text().toStdString(),
              testmeter::floatText(testmeter::expectedHoldingFloatAt(kFirst.address)));
    expectNothingMisplaced();
}

// Long random operator sequences on a real main window with the fake socket,
// manual timers and a set clock, against a simulated meter whose every value
// tells the register it was read from. After each step the window must still
// show only values of their own registers, keep polling while it says
// "DISCONNECT", keep every saved log, and send the module's network block only
// straight after its password step.
#include "app/dialogs.h"
#include "app/form1.h"
#include "link/codecs.h"
#include "link/placement_tables.h"
#include "link/poll_tables.h"
#include "netmodule/password_dialogs.h"
#include "offscreen_environment.h"
#include "pages/page_layout.h"
#include "platform/clock.h"
#include "platform/fake_socket.h"
#include "platform/message_sink.h"
#include "test_meter/discovery_responder.h"
#include "test_meter/test_meter.h"
#include "virtual_timers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <atomic>
#include <numeric>
#include <random>
#include <set>
#include <sstream>

using meter_link::PolledPage;

namespace {

// ---- Saved workbooks ---------------------------------------------------------

// Remembers which workbook each saved file holds: a file saved by one
// workbook must never be replaced by another one.
struct SaveTracker
{
    // Saves run on the log's worker thread.
    std::mutex m;
    std::map<QString, int> owner;   // path -> workbook number
    std::vector<std::string> faults;
    std::atomic<int> books = 0;

    void saved(int book, const QString &path)
    {
        std::lock_guard lock(m);
        const auto it = owner.find(path);
        if (it != owner.end() && it->second != book)
            faults.push_back("log " + path.toStdString() + " of workbook " + std::to_string(it->second) +
                             " was replaced by workbook " + std::to_string(book));
        owner[path] = book;
    }
    void reset()
    {
        std::lock_guard lock(m);
        owner.clear();
        faults.clear();
        books = 0;
    }
};

// A frozen copy remembers which workbook it came from.
class TrackedFrozenBook : public FrozenWorkbook
{
public:
    TrackedFrozenBook(std::shared_ptr<const FrozenWorkbook> inner, SaveTracker *tracker, int id)
        : inner_(std::move(inner)), tracker_(tracker), id_(id) {}
    bool saveAs(const QString &path, QString *error) const override
    {
        const bool ok = inner_->saveAs(path, error);
        if (ok)
            tracker_->saved(id_, path);
        return ok;
    }

private:
    std::shared_ptr<const FrozenWorkbook> inner_;
    SaveTracker *tracker_;
    int id_;
};

class TrackedBook : public Workbook
{
public:
    TrackedBook(std::shared_ptr<Workbook> inner, SaveTracker *tracker)
        : inner_(std::move(inner)), tracker_(tracker), id_(++tracker->books) {}
    std::shared_ptr<Worksheet> worksheet(int index) override { return inner_->worksheet(index); }
    std::shared_ptr<Worksheet> addWorksheet() override { return inner_->addWorksheet(); }
    bool saveAs(const QString &path, QString *error) override { return freeze()->saveAs(path, error); }
    std::shared_ptr<const FrozenWorkbook> freeze() override
    {
        auto frozen = inner_->freeze();
        return frozen ? std::make_shared<TrackedFrozenBook>(std::move(frozen), tracker_, id_) : nullptr;
    }

private:
    std::shared_ptr<Workbook> inner_;
    SaveTracker *tracker_;
    int id_;
};

class TrackedApp : public SpreadsheetApp
{
public:
    explicit TrackedApp(SaveTracker *tracker) : inner_(createXlsxSpreadsheetApp()), tracker_(tracker) {}
    std::shared_ptr<Workbook> addWorkbook() override
    {
        auto book = inner_->addWorkbook();
        return book ? std::make_shared<TrackedBook>(book, tracker_) : nullptr;
    }
    void quit() override { inner_->quit(); }

private:
    std::shared_ptr<SpreadsheetApp> inner_;
    SaveTracker *tracker_;
};

// ---- The simulated meter -----------------------------------------------------

uint16_t wordAt(const QByteArray &b, int i) { return uint16_t(uint8_t(b[i]) << 8 | uint8_t(b[i + 1])); }

constexpr int kPasswordRegister = 6038;
constexpr int kNetworkBlock = 6714;
constexpr int kNetworkBlockRegisters = 14;
constexpr int kFixedRead = 1024;

// Each input value is that of its own register (testmeter's fill); the slot
// values (holding 5200 on, four bytes reversed) carry the value of the
// register each slot is mapped to; the slot map at holding 10000 and the
// network block take writes; other holding values are address + 0.25, the
// password setting 0 or 1.
struct SimMeter
{
    std::array<uint16_t, 20> mapping{};
    std::array<uint8_t, 2 * kNetworkBlockRegisters> block{};
    float passwordSetting = 1;
    bool passwordAccepted = true;

    SimMeter()
    {
        for (int k = 0; k < 20; ++k)
            mapping[k] = uint16_t(2 * k);
        const uint8_t init[16] = {127, 0, 0, 1, 255, 0, 0, 0, 127, 0, 0, 1, 0, 0, 0x01, 0xF6};
        std::memcpy(block.data(), init, sizeof init);
        std::memcpy(block.data() + 16, "MOD1", 4);
    }

    static uint32_t valueBits(int a)
    {
        return testmeter::isIntAddress(a) ? uint32_t(testmeter::expectedIntAt(a))
                                          : std::bit_cast<uint32_t>(testmeter::expectedFloatAt(a));
    }

    uint16_t inputWord(int r) const
    {
        const int a = r & ~1;
        const uint32_t bits = valueBits(a);
        return (r & 1) ? uint16_t(bits & 0xFFFF) : uint16_t(bits >> 16);
    }

    uint16_t holdingWord(int r) const
    {
        if (r >= testmeter::kSlotMapStart && r < testmeter::kSlotMapStart + 20)
            return mapping[r - testmeter::kSlotMapStart];
        if (r >= testmeter::kSlotValueStart && r < testmeter::kSlotValueStart + 40) {
            const uint32_t bits = valueBits(mapping[(r - testmeter::kSlotValueStart) / 2]);
            return (r & 1) ? uint16_t(((bits >> 16) & 0xFF) << 8 | (bits >> 24))
                           : uint16_t((bits & 0xFF) << 8 | ((bits >> 8) & 0xFF));
        }
        if (r >= kNetworkBlock && r < kNetworkBlock + kNetworkBlockRegisters) {
            const int i = 2 * (r - kNetworkBlock);
            return uint16_t(block[i] << 8 | block[i + 1]);
        }
        const int a = r & ~1;
        const uint32_t bits = std::bit_cast<uint32_t>(a == kPasswordRegister ? passwordSetting
                                                                            : testmeter::expectedHoldingFloatAt(a));
        return (r & 1) ? uint16_t(bits & 0xFFFF) : uint16_t(bits >> 16);
    }

    // A holding value as the settings page shows it.
    QString holdingText(int a) const
    {
        const uint32_t bits = uint32_t(holdingWord(a)) << 16 | holdingWord(a + 1);
        return QString::fromStdString(testmeter::floatText(std::bit_cast<float>(bits)));
    }

    static QByteArray exception(const QByteArray &request, uint8_t code)
    {
        QByteArray r = request.left(2);
        r.append(QByteArray::fromHex("00000003"));
        r.append(request[6]);
        r.append(char(uint8_t(request[7]) | 0x80));
        r.append(char(code));
        return r;
    }

    // The reply to a request as it went on the wire.
    QByteArray reply(const QByteArray &request)
    {
        if (request.size() < 12)
            return {};
        const uint8_t function = uint8_t(request[7]);
        const int start = wordAt(request, 8);
        const int count = wordAt(request, 10);
        if (function == 3 || function == 4) {
            if (count == 0 || count > 125)
                return exception(request, 3);
            QByteArray r = request.left(4);
            const int length = 3 + 2 * count;
            r.append(char(length >> 8)).append(char(length & 0xFF));
            r.append(request[6]).append(char(function)).append(char(2 * count));
            for (int i = 0; i < count; ++i) {
                const uint16_t w = function == 4 ? inputWord(start + i) : holdingWord(start + i);
                r.append(char(w >> 8)).append(char(w & 0xFF));
            }
            return r;
        }
        if (function == 16) {
            if (start == kPasswordRegister && !passwordAccepted)
                return exception(request, 3);
            for (int i = 0; i < count && 13 + 2 * i + 1 < request.size(); ++i) {
                const int reg = start + i;
                const uint16_t w = wordAt(request, 13 + 2 * i);
                if (reg >= testmeter::kSlotMapStart && reg < testmeter::kSlotMapStart + 20) {
                    mapping[reg - testmeter::kSlotMapStart] = w;
                } else if (reg >= kNetworkBlock && reg < kNetworkBlock + kNetworkBlockRegisters) {
                    block[2 * (reg - kNetworkBlock)] = uint8_t(w >> 8);
                    block[2 * (reg - kNetworkBlock) + 1] = uint8_t(w & 0xFF);
                }
            }
            QByteArray r = request.left(4);
            r.append(QByteArray::fromHex("0006"));
            r.append(request.mid(6, 6));
            return r;
        }
        return exception(request, 1);
    }
};

// A value cell of a page and the text it may show.
struct CellRule
{
    int row;
    int column;
    int address;   // -1: no register is polled into it
    QString text;  // the register's value as the page shows it
};

// Every cell of the value columns of a page's poll table: the polled ones
// with their register, the others with none. A block that runs past the
// page's last row keeps overwriting that row.
std::vector<CellRule> cellRules(PolledPage page, int typeCode, int rows)
{
    const int limit = meter_link::pageRowLimit(page, typeCode);
    std::map<std::pair<int, int>, int> shown;
    std::set<int> columns;
    for (const meter_link::PollStep &s : meter_link::pollTable(page, typeCode)) {
        if (s.endOfCycle)
            continue;
        columns.insert(s.column);
        for (int v = 0; v < s.count / 2; ++v)
            shown[{std::min(s.firstRow + v, limit), s.column}] = s.start + 2 * v;
    }
    std::vector<CellRule> rules;
    for (int column : columns)
        for (int row = 1; row <= rows; ++row) {
            const auto it = shown.find({row, column});
            if (it == shown.end())
                rules.push_back({row, column, -1, {}});
            else
                rules.push_back({row, column, it->second,
                                 QString::fromStdString(testmeter::expectedTextAt(it->second))});
        }
    return rules;
}


// What a request on the wire asked for.
struct WireRequest
{
    int connection = 0;     // the line it went out on
    uint8_t function = 0;
    int start = 0;
    bool replied = false;   // the meter answered it
    bool answered = false;  // ...with a normal reply
    float valueSent = -1;   // password setting value in the answer to its read
};

} // namespace

class OperatorSequence : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(logDir.isValid());
        useOffscreen(env, socket, messages, clock, logDir.path() + QStringLiteral("/"));
        env.manualTimers = true;
        env.spreadsheet = [this] { return std::make_shared<TrackedApp>(&saves); };
    }

    void TearDown() override
    {
        if (form)
            form->excel_address->setText(logDir.filePath(QStringLiteral("end.xlsx")));
        form.reset();
    }

    // A new run of the tool: the model chosen, host and port typed.
    void startTool()
    {
        form.reset();
        socket.close();
        socket.failSends = false;
        socket.connectEnd = FakeSocket::ConnectEnd::Up;
        form = openOffscreenWindow(env);
        chooseMeter(*form, typeCode, QStringLiteral("502"));
        time.watch(windowTimers(*form));
        rules.clear();
    }

    // ---- Time ------------------------------------------------------------

    // Runs the window's timers for ms of simulated time, each ticking at its
    // interval from when its period began. With answering on, the meter
    // answers every request as soon as it goes out.
    void advance(qint64 ms, bool answering)
    {
        if (!form)
            return;
        time.advance(ms, [&] {
            socket.settle();   // a connect the meter refuses ends at the loop's next turn
            if (answering && form)
                answerLatest();
        });
        now = time.now();
    }

    // ---- The meter -------------------------------------------------------

    // The line as it is now: every connect (after a close) or drop starts a
    // new one, and a request of an earlier line is never answered; while the
    // socket is closed nothing is answered at all.
    int lineId() const { return int(socket.connects.size()) + drops; }

    // Picks up requests sent since the last look.
    void collectRequests()
    {
        while (int(requests.size()) < socket.wire.size()) {
            const QByteArray &f = socket.wire[int(requests.size())];
            WireRequest r;
            r.connection = lineId();
            r.function = f.size() > 7 ? uint8_t(f[7]) : 0;
            r.start = f.size() > 9 ? wordAt(f, 8) : -1;
            requests.push_back(r);
            checkNetworkWrite(int(requests.size()) - 1);
        }
    }

    // The meter listens on 127.0.0.1, port 502; a line to anywhere else
    // gets no answers.
    bool lineUp() const
    {
        return socket.state() == SocketControl::State::Connected && socket.protocol() == SocketControl::Protocol::Tcp &&
               !socket.connects.isEmpty() && socket.connects.last().host == QHostAddress(QHostAddress::LocalHost) &&
               socket.connects.last().port == 502;
    }
    bool boxesNameTheMeter() const
    {
        return form->txtHost->text() == QLatin1String("127.0.0.1") && form->txtPort->text().toUInt() == 502;
    }

    // The meter's answer to request i (an exception with the code given),
    // arriving in one piece after the bytes `before`; false when it can't
    // answer it (answered already, or its line is gone).
    bool answer(int i, int exceptionCode = 0, bool again = false, const QByteArray &before = {})
    {
        WireRequest &r = requests[i];
        if (r.connection != lineId() || !lineUp() || (r.replied && !again))
            return false;
        const QByteArray &request = socket.wire[i];
        const QByteArray reply =
            exceptionCode ? SimMeter::exception(request, uint8_t(exceptionCode)) : meter.reply(request);
        if (reply.size() < 9)
            return false;
        r.replied = true;
        r.answered = uint8_t(reply[7]) < 0x80;
        if (r.start == kPasswordRegister)
            ++covered[r.function == 3 ? "password settings read" : "passwords written"];
        if (r.answered && r.function == 3 && r.start == kPasswordRegister && reply.size() >= 13)
            r.valueSent = std::bit_cast<float>(uint32_t(uint8_t(reply[9])) << 24 | uint32_t(uint8_t(reply[10])) << 16 |
                                               uint32_t(uint8_t(reply[11])) << 8 | uint32_t(uint8_t(reply[12])));
        socket.arrive(before + reply);
        collectRequests();
        return true;
    }

    // Answers the newest request; its answer may bring further requests,
    // which are answered too.
    void answerLatest()
    {
        collectRequests();
        for (int guard = 0; guard < 20 && !requests.empty(); ++guard)
            if (!answer(int(requests.size()) - 1))
                break;
    }

    // ---- Invariants ------------------------------------------------------

    void fail(const std::string &what) { if (failure.empty()) failure = what; }

    void checkNetworkWrite(int i)
    {
        const WireRequest &w = requests[i];
        if (w.function != 16 || w.start != kNetworkBlock)
            return;
        const auto isPasswordStep = [&](int j) {
            if (j < 0 || j <= lastUpdateWire)
                return false;
            const WireRequest &p = requests[j];
            if (p.start != kPasswordRegister || !p.answered)
                return false;
            return (p.function == 3 && p.valueSent == 1.0f) || p.function == 16;
        };
        ++covered["network writes"];
        if (!isPasswordStep(i - 1))
            fail("network write without its password step just before it in the same UPDATE");
    }

    const std::vector<CellRule> &rulesFor(PolledPage page)
    {
        auto it = rules.find(page);
        if (it == rules.end())
            it = rules.emplace(page, cellRules(page, typeCode, form->pageList(page)->topLevelItemCount())).first;
        return it->second;
    }

    void checkCells()
    {
        // "Mapped data" shows the first value of the fixed read (register
        // 1024, taken as a float) at the cell of register 0.
        const uint32_t first = SimMeter::valueBits(kFixedRead);
        const QString mappedFirst = wire::valueText(
            wire::IEEE32toDouble(uint8_t(first >> 24), uint8_t(first >> 16), uint8_t(first >> 8), uint8_t(first)));
        for (PolledPage page : {PolledPage::Page3x, PolledPage::Energy, PolledPage::MaxMinOld, PolledPage::Tariff,
                                PolledPage::Harmonics}) {
            QTreeWidget *list = form->pageList(page);
            if (list->topLevelItemCount() == 0)
                continue;
            for (const CellRule &c : rulesFor(page)) {
                const QString text = cellText(list, c.row, c.column);
                if (text.isEmpty() || text == QLatin1String("-") || (c.address >= 0 && text == c.text))
                    continue;
                if (page == PolledPage::Page3x && c.address == 0 && text == mappedFirst)
                    continue;
                std::ostringstream s;
                s << "page " << int(page) << " row " << c.row << " column " << c.column << " shows \""
                  << text.toStdString() << "\"; its register " << c.address << " holds \"" << c.text.toStdString()
                  << "\"";
                fail(s.str());
                return;
            }
        }
    }

    void checkSavedLogs()
    {
        form->wait_for_log_saves();
        std::lock_guard lock(saves.m);
        for (const std::string &f : saves.faults)
            fail(f);
        for (const auto &[path, book] : saves.owner)
            if (!QFileInfo::exists(path))
                fail("saved log " + path.toStdString() + " disappeared");
    }

    // Everything the operator sees that a stale reply must leave alone.
    QStringList snapshot() const
    {
        QStringList s;
        for (QTreeWidget *list : {form->ListView1, form->ListView3, form->ListView4, form->ListView5, form->ListView6})
            for (int row = 0; row < list->topLevelItemCount(); ++row)
                for (int column : {2, 6, 10})
                    s << list->topLevelItem(row)->text(column);
        for (int k = 1; k <= 20; ++k)
            s << form->slotValueBox(k)->text();
        s << form->transaction->text() << form->ipaddress_check_for_3x->text() << form->enter_4x_value->text()
          << form->cmdConnect->text() << QString::number(messages.messages.size())
          << QString::number(socket.wire.size());
        return s;
    }

    bool pollingTab(int tab) const { return tab == 1 || (tab >= 3 && tab <= 7); }

    // While the button reads "DISCONNECT" on a polling tab, a meter that
    // answers gets requests within two watchdog periods.
    void checkPollingGoesOn()
    {
        if (form->cmdConnect->text() != QLatin1String("DISCONNECT") ||
            !pollingTab(form->selectedTab()) || !boxesNameTheMeter())
            return;
        const int before = int(socket.wire.size());
        ++covered["polling checks"];
        const qint64 window = 2 * std::max(13000, form->Timer4->interval()) + 1000;
        const qint64 started = now;
        while (now - started < window && int(socket.wire.size()) - before < 3)
            advance(500, true);
        if (form->cmdConnect->text() != QLatin1String("DISCONNECT"))
            return;
        if (int(socket.wire.size()) - before < 3)
            fail("polling stopped with the button reading DISCONNECT on tab " +
                 std::to_string(form->selectedTab()) + " " + windowState());
    }

    // The window's inner state, to help whoever replays a failing seed.
    std::string windowState() const
    {
        const Form1State &st = form->st;
        std::ostringstream s;
        s << "(timers 1:" << form->Timer1->isEnabled() << " 4:" << form->Timer4->isEnabled() << " 5:"
          << form->Timer5->isEnabled() << "; awaiting a reply " << st.data_recieve << ", first read "
          << st.first_read_pending << ", request out " << st.outstanding_request.has_value() << "; line "
          << lineUp() << "; mapped " << form->mapped_data->isChecked() << "; flags 3x " << st.poll_3x_page
          << " energy " << st.poll_energy_page << " min/max " << st.poll_max_min_old_page << " tariff "
          << st.poll_tariff_page << " harmonics " << st.poll_harmonics_page << " slots "
          << st.poll_user_assignable_page << "; step " << int(st.poll_step) << "; host \""
          << form->txtHost->text().toStdString() << "\" port \"" << form->txtPort->text().toStdString()
          << "\"; connection_established " << form->connection_established() << ")";
        return s.str();
    }

    // ---- Operator and meter actions --------------------------------------

    void typeInto(QLineEdit *box, const QString &text, bool replace)
    {
        if (!box->isEnabled() || box->isReadOnly())
            return;
        if (replace) {
            box->selectAll();
            QTest::keyClick(box, Qt::Key_Backspace);
        }
        QTest::keyClicks(box, text);
    }

    template <class T> T pick(std::initializer_list<T> items)
    {
        return *(items.begin() + std::uniform_int_distribution<int>(0, int(items.size()) - 1)(random));
    }
    int below(int n) { return n <= 0 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(random); }

    std::string step()
    {
        collectRequests();
        const int tab = form->selectedTab();
        const int roll = below(mix.back());
        const auto upTo = [&](int category) { return roll < mix[category]; };
        std::ostringstream a;

        if (upTo(0)) {   // the meter answers the newest request
            a << "meter answers";
            collectRequests();
            if (!requests.empty()) {
                // A settings value shown on this answer is the value of the
                // register this request read.
                const int last = int(requests.size()) - 1;
                const QString before = form->enter_4x_value->text();
                if (answer(last)) {
                    const QString shown = form->enter_4x_value->text();
                    const WireRequest &r = requests[last];
                    if (shown != before && !shown.isEmpty() &&
                        !(r.function == 3 && shown == meter.holdingText(r.start)))
                        fail("the settings value box shows \"" + shown.toStdString() +
                             "\" for a read of register " + std::to_string(r.start));
                }
            }
            answerLatest();
        } else if (upTo(1)) {
            const int code = pick({1, 2, 3, 4, 5, 0x0B, 0x0A, 0xFF});
            a << "meter exception " << code;
            if (!requests.empty())
                answer(int(requests.size()) - 1, code);
        } else if (upTo(2)) {
            a << "meter silent past the watchdog";
            advance(std::max(form->Timer4->interval(), 1100) + 10, false);
        } else if (upTo(3)) {
            a << "line dropped";
            socket.dropLine();
            ++drops;
        } else if (upTo(4)) {
            // Answers to earlier requests of this line, held up or sent
            // twice, arrive with their own (old) transaction identifiers.
            a << "late burst";
            collectRequests();
            std::vector<int> stale;
            for (int i = int(requests.size()) - 2; i >= 0 && stale.size() < 6; --i)
                if (requests[i].connection == lineId())
                    stale.insert(stale.begin(), i);
            const QStringList before = snapshot();
            for (int i : stale)
                answer(i, 0, true);
            a << " of " << stale.size();
            if (!stale.empty())
                ++covered["late bursts"];
            if (!stale.empty() && snapshot() != before)
                fail("a late answer to an earlier request changed what the window shows");
            if (below(2) == 0 && !requests.empty() && requests.back().connection == lineId() && lineUp()) {
                // A reply with the newest request's identifier that still
                // doesn't answer it.
                QByteArray reply = meter.reply(socket.wire[int(requests.size()) - 1]);
                int how = below(3);
                if (how == 2 && reply.size() >= 9 && uint8_t(reply[7]) != 3 && uint8_t(reply[7]) != 4)
                    how = 0;   // no byte count to get wrong
                a << ", a reply that does not fit (" << how << ")";
                if (reply.size() >= 9) {
                    if (how == 0) {
                        reply[6] = char(2);   // another unit
                    } else if (how == 1) {
                        reply[7] = char(uint8_t(reply[7]) == 4 ? 3 : uint8_t(reply[7]) == 3 ? 4 : 6);
                    } else {
                        reply[8] = char(uint8_t(reply[8]) + 2);   // a byte count not asked for
                        reply.append(QByteArray(2, '\x41'));
                        const int length = int(reply.size()) - 6;
                        reply[4] = char(length >> 8);
                        reply[5] = char(length & 0xFF);
                    }
                    socket.arrive(reply);
                    ++covered["replies that don't fit"];
                    if (snapshot() != before)
                        fail("a reply that does not answer the request changed what the window shows");
                }
            }
        } else if (upTo(5)) {
            if (below(8) == 0) {
                // The clock moves on while no timer ticks (a busy machine):
                // the log's half-hour and hour rotations come due.
                const int minutes = pick({29, 30, 31, 60});
                a << "the clock jumps " << minutes << " minutes";
                clock.advanceSeconds(60 * minutes);
                ++covered["clock jumps"];
            } else {
                const int ms = pick({150, 300, 1000, 3000});
                a << "time passes " << ms << " ms";
                advance(ms, false);
            }
        } else if (upTo(6)) {
            // The search page a little more often: its road is long.
            const int t = below(10) < 2 ? 2 : below(8);
            if (form->isTabAvailable(t)) {
                a << "tab " << t;
                form->selectTab(t);
            }
        } else if (upTo(7)) {
            a << "CONNECT button (" << form->cmdConnect->text().toStdString() << ")";
            form->cmdConnect->click();
        } else if (upTo(8)) {
            if (tab == 1) {
                const bool mapped = below(2) == 0;
                a << (mapped ? "Mapped data" : "Normal data");
                (mapped ? form->mapped_data : form->normal_data)->click();
                ++covered[mapped ? "mapped mode" : "normal mode"];
            }
        } else if (upTo(9)) {
            const int k = below(6);
            a << "host keys " << k;
            if (k <= 2)
                typeInto(form->txtHost, QStringLiteral("127.0.0.1"), true);
            else if (k == 3)
                QTest::keyClick(form->txtHost, Qt::Key_Backspace);
            else
                typeInto(form->txtHost, QString(QChar(pick({'1', '.', 'x'}))), false);
        } else if (upTo(10)) {
            const int k = below(4);
            a << "port keys " << k;
            if (k <= 1)
                typeInto(form->txtPort, QStringLiteral("502"), true);
            else if (k == 2)
                QTest::keyClick(form->txtPort, Qt::Key_Backspace);
            else
                typeInto(form->txtPort, QStringLiteral("0"), false);
        } else if (upTo(11)) {
            const int k = below(3);
            a << "location keys " << k;
            if (k == 0)
                typeInto(form->excel_address, QString(), true);
            else if (k == 1)
                typeInto(form->excel_address, logDir.filePath(QStringLiteral("typed%1.xlsx").arg(++typedNames)), true);
            else
                typeInto(form->excel_address, form->bareLogFolder(), true);
        } else if (upTo(12)) {
            a << "close request";
            int cancel = 0;
            form->Form_Unload(cancel);
            a << (cancel ? " refused" : " accepted");
            ++covered[cancel ? "closes refused" : "closes accepted"];
            if (!cancel) {
                checkSavedLogs();
                startTool();
            }
        } else if (tab == 0 && upTo(13)) {
            const int k = below(6);
            a << "settings " << k;
            if (k == 0 && form->Combo1->isEnabled() && form->Combo1->count() > 0) {
                const int i = below(std::min(form->Combo1->count(), 40));
                a << " choose " << i;
                form->Combo1->setCurrentIndex(i);
            } else if (k == 1) {
                form->SEND->click();
            } else if (k == 2) {
                typeInto(form->enter_4x_value, QString(QChar(pick({'1', '5', '.', '-', 'a'}))), false);
            } else if (k == 3) {
                typeInto(form->enter_4x_value, QStringLiteral("12"), true);
            } else if (k == 4 && form->write_select->isEnabled()) {
                form->write_select->click();
            } else if (form->read_select->isEnabled()) {
                form->read_select->click();
            }
        } else if (tab == 3 && upTo(13)) {
            const int k = below(6);
            const int slot = 1 + below(20);
            a << "slots " << k << " slot " << slot;
            if (k == 0) {
                form->read->click();
            } else if (k == 1) {
                form->write1->click();
            } else if (k == 2 && form->Check[slot]->isEnabled()) {
                form->Check[slot]->click();
            } else if (k == 3 && form->slotTypeList(slot)->isEnabled() && form->slotTypeList(slot)->count() > 0) {
                form->slotTypeList(slot)->setCurrentIndex(below(form->slotTypeList(slot)->count()));
            } else if (form->slotParameterList(slot)->isEnabled() && form->slotParameterList(slot)->count() > 0) {
                form->slotParameterList(slot)->setCurrentIndex(below(form->slotParameterList(slot)->count()));
            }
        } else if (tab == 2 && upTo(14)) {
            // Mostly the next step of choosing a module and updating it.
            int k = below(9);
            if (below(2) == 0) {
                if (form->form3()->isVisible())
                    k = 3;
                else if (form->form4()->isVisible())
                    k = 4;
                else if (form->ListView2->topLevelItemCount() == 0)
                    k = 0;
                else if (!form->update->isEnabled())
                    k = 1;
                else if (form->hostname->text().isEmpty())
                    k = 9;
                else
                    k = 2;
            }
            a << "search page " << k;
            if (k == 0 && socket.protocol() == SocketControl::Protocol::Udp && !socket.datagrams.isEmpty()) {
                const auto d = testmeter::makeAnnouncement({127, 0, 0, 1}, {0, 0x0A, 0x0B, 0x3C, 0x4D, 0x5E}, "MOD1");
                socket.arrive(QByteArray(reinterpret_cast<const char *>(d.data()), qsizetype(d.size())));
            } else if (k == 1 && form->ListView2->topLevelItemCount() > 0 && form->ListView2->isEnabled()) {
                form->ListView2_ItemClick(form->ListView2->topLevelItem(0));
                ++covered["modules chosen"];
            } else if (k == 2 && form->update->isEnabled()) {
                collectRequests();
                lastUpdateWire = int(requests.size()) - 1;
                form->update->click();
                ++covered["UPDATE presses"];
            } else if (k == 3 && form->form3()->isVisible()) {
                typeInto(form->form3()->form3_password, QStringLiteral("1234"), true);
                form->form3()->form3_password_ok->click();
                ++covered["passwords given"];
            } else if (k == 4 && form->form4()->isVisible()) {
                form->form4()->Command1->click();
            } else if (k == 5) {
                meter.passwordSetting = below(2) ? 1.0f : 0.0f;
                meter.passwordAccepted = below(2);
            } else if (k == 6) {
                std::array<QLineEdit *, 13> boxes{};
                for (int i = 1; i <= 4; ++i) {
                    boxes[i - 1] = form->ip_address_byte[i];
                    boxes[3 + i] = form->subnet_mask_byte[i];
                    boxes[7 + i] = form->default_gateway_byte[i];
                }
                boxes[12] = form->server_port;
                QLineEdit *box = boxes[below(13)];
                typeInto(box, QString(QChar(pick({'0', '1', '7', 'x'}))), below(2) == 0);
            } else if (k == 7) {
                typeInto(form->hostname, QStringLiteral("MOD"), below(2) == 0);
            } else if (k == 8) {
                form->Command7->click();
            } else {
                a << ", ticks with the module answering";
                advance(150, true);
            }
        } else if (roll >= mix[15] && upTo(16)) {
            // The meter drops the line, if there is one, and refuses every
            // connect for a while; then it listens again.
            const int seconds = pick({2, 5, 14, 30, 61, 120});
            a << "meter refuses connections for " << seconds << " s";
            const bool wasUp = socket.protocol() == SocketControl::Protocol::Tcp &&
                               socket.state() == SocketControl::State::Connected;
            if (socket.protocol() == SocketControl::Protocol::Tcp && socket.state() != SocketControl::State::Closed) {
                socket.dropLine();
                ++drops;
            }
            // Polling on a polled page rides it out: no box, no change of
            // tab, the button still reading DISCONNECT. (A CONNECT whose
            // first read finds no line is told so, as the press that met
            // no meter; that read goes out 50 ms after the press.)
            const bool polling = form->cmdConnect->text() == QLatin1String("DISCONNECT") && pollingTab(tab) &&
                                 boxesNameTheMeter() && !form->Timer5->isEnabled();
            // A line that was up, lost while a page the log keeps is
            // polled, leaves its record there.
            const auto sheet = form->st.xl_sheet;
            const int row = int(form->st.log_row);
            const bool recorded = polling && wasUp && tab != 3 && sheet && !form->st.log_closed &&
                                  !form->st.first_read_pending && form->Timer1->isEnabled();
            const int boxes = int(messages.messages.size());
            socket.connectEnd = FakeSocket::ConnectEnd::RefusedLater;
            advance(1000 * seconds, false);
            socket.connectEnd = FakeSocket::ConnectEnd::Up;
            socket.settle();
            ++covered["outages"];
            if (recorded && form->st.xl_sheet == sheet) {
                if (!logTextsFrom(*form, row + 1).contains(QStringLiteral("DEVICE DISCONNECTED")))
                    fail("an outage of " + std::to_string(seconds) + " s on tab " + std::to_string(tab) +
                         " left no DEVICE DISCONNECTED row " + windowState());
                ++covered["outages recorded"];
            }
            if (polling && (form->selectedTab() != tab || int(messages.messages.size()) != boxes ||
                            form->cmdConnect->text() != QLatin1String("DISCONNECT")))
                fail("an outage of " + std::to_string(seconds) + " s ended polling on tab " + std::to_string(tab) +
                     (int(messages.messages.size()) != boxes
                          ? " with the box \"" + messages.messages.last().text.toStdString() + "\""
                          : std::string()) +
                     " " + windowState());
            checkPollingGoesOn();
        } else if (roll >= mix[15] && upTo(17)) {
            // Two answers held up on the way arrive glued before the one
            // awaited: that one is taken all the same.
            a << "stacked replies";
            collectRequests();
            if (!requests.empty() && requests.back().replied)
                advance(150, false);   // a tick: the next request goes out
            collectRequests();
            std::vector<int> stale;
            for (int i = int(requests.size()) - 2; i >= 0 && stale.size() < 2; --i)
                if (requests[i].connection == lineId())
                    stale.insert(stale.begin(), i);
            const int last = int(requests.size()) - 1;
            if (stale.size() == 2 && !requests[last].replied && requests[last].connection == lineId() && lineUp()) {
                QByteArray late;
                for (int i : stale)
                    late += meter.reply(socket.wire[i]);
                const auto awaited = wire::requestKey(socket.wire[last]);
                const bool wasOut = awaited && form->st.outstanding_request == awaited;
                if (answer(last, 0, false, late)) {
                    ++covered["stacked replies"];
                    if (wasOut && form->st.outstanding_request == awaited)
                        fail("the awaited answer, stacked behind two late ones, was not taken");
                }
            }
        } else {
            const int ms = pick({150, 150, 600});
            a << "ticks " << ms << " ms, meter answering";
            advance(ms, true);
        }
        return a.str();
    }

    // Runs one seeded sequence; a failure names the seed, the step and the
    // actions that led to it. A varied run weighs the kinds of action
    // differently for each seed (drawn apart from the actions themselves).
    void run(int code, unsigned seed, int steps, bool varied = false, bool outages = false)
    {
        typeCode = code;
        random.seed(seed);
        // Upper bounds of the kinds of action on a roll: meter answers,
        // exception, silence, dropped line, late burst, time, tab change,
        // CONNECT, data mode, host, port, location, close, the actions of
        // the settings and slot pages, those of the search page, ticks
        // with the meter answering; with outages, connects refused for a
        // while and answers stacked behind late ones.
        std::array<int, 18> weights{20, 4, 4, 2, 5, 8, 5, 10, 3, 2, 1, 2, 1, 23, 5, 5, 0, 0};
        if (outages) {
            weights[16] = 2;
            weights[17] = 3;
        }
        if (varied) {
            std::mt19937 scale(seed * 7919u + 17u);
            for (int &w : weights)
                if (w)
                    w = std::max(1, int(w * std::uniform_real_distribution<double>(0.2, 3.0)(scale)));
        }
        std::partial_sum(weights.begin(), weights.end(), mix.begin());
        meter = SimMeter();
        startTool();
        std::deque<std::string> trace;
        for (int i = 1; i <= steps; ++i) {
            trace.push_back(step());
            if (form->cmdConnect->text() == QLatin1String("DISCONNECT") && pollingTab(form->selectedTab()))
                ++covered["steps polling"];
            if (trace.size() > 40)
                trace.pop_front();
            collectRequests();
            checkCells();
            if (i % 25 == 0)
                checkSavedLogs();
            if (below(10) == 0) {
                checkPollingGoesOn();
                trace.push_back("(meter answering for up to two watchdog periods)");
            }
            if (!failure.empty()) {
                std::ostringstream s;
                s << "type code " << code << " seed " << seed << " step " << i << ": " << failure
                  << "\nlast actions:";
                for (const std::string &t : trace)
                    s << "\n  " << t;
                s << "\nlast requests:";
                for (int w = std::max(0, int(socket.wire.size()) - 8); w < socket.wire.size(); ++w)
                    s << "\n  " << socket.wire[w].toHex().toStdString();
                ADD_FAILURE() << s.str();
                return;
            }
        }
        checkSavedLogs();
        if (!failure.empty())
            ADD_FAILURE() << "type code " << code << " seed " << seed << " at the end: " << failure;
        covered["requests"] = int(requests.size());
        covered["socket closes"] = socket.closes;
        covered["socket connects"] = int(socket.connects.size());
        {
            std::lock_guard lock(saves.m);
            covered["saved logs"] = int(saves.owner.size());
        }
        covered["message boxes"] = int(messages.messages.size());
        std::ostringstream s;
        for (const auto &[what, count] : covered)
            s << " " << what << " " << count << ";";
        std::printf("type code %d seed %u:%s\n", code, seed, s.str().c_str());
    }

    FakeSocket socket;
    RecordingMessageSink messages;
    ManualClock clock{QDateTime(QDate(2024, 3, 1), QTime(9, 0, 0))};
    QTemporaryDir logDir;
    Form1Environment env;
    std::unique_ptr<Form1> form;
    SaveTracker saves;

    int typeCode = 280;
    std::mt19937 random;
    std::array<int, 18> mix{};   // cumulative weights of the kinds of action
    SimMeter meter;
    std::vector<WireRequest> requests;
    int drops = 0;
    int lastUpdateWire = -1;
    int typedNames = 0;
    VirtualTimers time{&clock};
    qint64 now = 0;
    std::map<PolledPage, std::vector<CellRule>> rules;
    std::string failure;
    // How much of the road a run covered, printed at its end.
    std::map<std::string, int> covered;
};

TEST_F(OperatorSequence, TypeCode280Seed1) { run(280, 1, 2000); }
TEST_F(OperatorSequence, TypeCode280Seed2) { run(280, 2, 2000); }
TEST_F(OperatorSequence, TypeCode280Seed3) { run(280, 3, 2000); }
TEST_F(OperatorSequence, TypeCode260Seed11) { run(260, 11, 2000); }
TEST_F(OperatorSequence, TypeCode260Seed12) { run(260, 12, 2000); }
TEST_F(OperatorSequence, TypeCode260Seed13) { run(260, 13, 2000); }
// Seeds that found a fault of the tool, kept as fixed cases: an answer
// placed after a refused close (225), a page step sent as a holding read
// after a slot READ ended in an exception (55).
TEST_F(OperatorSequence, TypeCode260Seed225) { run(260, 225, 2000); }
TEST_F(OperatorSequence, TypeCode280Seed225) { run(280, 225, 2000); }
TEST_F(OperatorSequence, TypeCode260Seed55) { run(260, 55, 2000); }
TEST_F(OperatorSequence, TypeCode280Seed55) { run(280, 55, 2000); }
// A varied mix that takes the module update road often, password dialog
// included: it fails when the block goes out without its password step.
TEST_F(OperatorSequence, TypeCode260VariedSeed36) { run(260, 36, 2000, true); }
TEST_F(OperatorSequence, TypeCode280VariedSeed36) { run(280, 36, 2000, true); }
// A varied mix that found polling left waiting for good after CONNECT was
// pressed with an unusable host.
TEST_F(OperatorSequence, TypeCode260VariedSeed150) { run(260, 150, 2000, true); }
TEST_F(OperatorSequence, TypeCode280VariedSeed150) { run(280, 150, 2000, true); }

// The meter refusing connects for seconds to minutes, and answers stacked
// behind late ones: polling rides out every outage and comes back by itself.
TEST_F(OperatorSequence, TypeCode280OutagesSeed1) { run(280, 1, 2000, false, true); }
TEST_F(OperatorSequence, TypeCode280OutagesSeed2) { run(280, 2, 2000, false, true); }
TEST_F(OperatorSequence, TypeCode260OutagesSeed11) { run(260, 11, 2000, false, true); }
TEST_F(OperatorSequence, TypeCode260OutagesVariedSeed7) { run(260, 7, 2000, true, true); }

// Replays or explores seeds: run with --gtest_also_run_disabled_tests and
// OPSEQ_TYPE (260 or 280), OPSEQ_SEEDS ("first-last" or one seed) and
// OPSEQ_STEPS set; OPSEQ_VARIED set for varied runs, OPSEQ_OUTAGES for runs
// with outages and stacked replies.
TEST_F(OperatorSequence, DISABLED_Seeds)
{
    const char *type = std::getenv("OPSEQ_TYPE");
    const char *seeds = std::getenv("OPSEQ_SEEDS");
    const char *steps = std::getenv("OPSEQ_STEPS");
    const int code = type ? std::atoi(type) : 280;
    unsigned first = 1, last = 1;
    if (seeds && std::sscanf(seeds, "%u-%u", &first, &last) < 2)
        last = first;
    for (unsigned seed = first; seed <= last; ++seed) {
        form.reset();
        failure.clear();
        saves.reset();
        requests.clear();
        covered.clear();
        socket.wire.clear();
        socket.sent.clear();
        socket.transactions.clear();
        socket.connects.clear();
        socket.datagrams.clear();
        messages.messages.clear();
        drops = 0;
        lastUpdateWire = -1;
        typedNames = 0;
        socket.connectEnd = FakeSocket::ConnectEnd::Up;
        run(code, seed, steps ? std::atoi(steps) : 2000, std::getenv("OPSEQ_VARIED") != nullptr,
            std::getenv("OPSEQ_OUTAGES") != nullptr);
    }
}

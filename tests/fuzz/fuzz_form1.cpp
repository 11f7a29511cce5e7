// A real main window, offscreen, with the fake socket, manual timers, a set
// clock and an in-memory log, driven by the fuzzer's bytes: the first bytes
// choose the type code, the tab, the data mode and the request that is
// outstanding; the rest is a program of timer ticks, tab changes, button
// presses, replies (whole, cut at any point, stale, exceptions, garbage)
// and datagrams. After every step the target checks what the operator and
// the meter would see:
//   - the device list holds at most 255 rows;
//   - the gathered TCP bytes stay within one reply's cap;
//   - every connect goes to the IPv4 address typed in the host box and to
//     the port typed in the port box (plain digits worth 1 to 65535); a
//     CONNECT press with anything else there connects nothing and shows
//     "INVALID PORT";
//   - no value cell, slot box, settings value box or log row shows a value
//     that a reply to another request carried.
// For the last one every value the harness's meter sends encodes the
// transaction identifier of the request it answers, so a value seen in a
// cell names the request it came from.
#include "app/dialogs.h"
#include "app/form1.h"
#include "fuzz_check.h"
#include "link/codecs.h"
#include "link/frames.h"
#include "pages/page_layout.h"
#include "platform/clock.h"
#include "platform/fake_socket.h"
#include "platform/message_sink.h"
#include "platform/spreadsheet.h"
#include "tests/offscreen_environment.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTreeWidget>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <memory>

namespace {

// FUZZ_TRACE=1 in the environment prints every request, reply and delivery.
bool tracing()
{
    static const bool on = qEnvironmentVariableIsSet("FUZZ_TRACE");
    return on;
}

// ---- Input reader -----------------------------------------------------------

class Input
{
public:
    Input(const uint8_t *data, size_t size) : data_(data), size_(size) {}
    bool done() const { return pos_ >= size_; }
    uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    QByteArray bytes(size_t n)
    {
        n = std::min(n, size_ - std::min(pos_, size_));
        QByteArray b(reinterpret_cast<const char *>(data_ + pos_), qsizetype(n));
        pos_ += n;
        return b;
    }

private:
    const uint8_t *data_;
    size_t size_;
    size_t pos_ = 0;
};

// ---- A log that only remembers what was written, and when -----------------

struct LogWrite
{
    QString address;
    QString text;
};
std::vector<LogWrite> g_logWrites;

class MemorySheet : public Worksheet
{
public:
    void setText(const QString &addr, const QString &text) override { g_logWrites.push_back({addr, text}); }
    void setNumber(const QString &addr, double value) override
    {
        g_logWrites.push_back({addr, wire::valueText(value)});
    }
    void setDate(const QString &, const QDate &) override {}
    void setTime(const QString &, const QTime &) override {}
    void setBold(const QString &) override {}
    void setFontSize(const QString &, int) override {}
};

class MemoryBook : public Workbook
{
public:
    MemoryBook() { sheets_.push_back(std::make_shared<MemorySheet>()); }
    std::shared_ptr<Worksheet> worksheet(int index) override
    {
        return index >= 1 && index <= int(sheets_.size()) ? sheets_[size_t(index - 1)] : nullptr;
    }
    std::shared_ptr<Worksheet> addWorksheet() override
    {
        sheets_.push_back(std::make_shared<MemorySheet>());
        return sheets_.back();
    }
    bool saveAs(const QString &, QString *) override { return true; }
    std::shared_ptr<const FrozenWorkbook> freeze() override { return std::make_shared<NothingToSave>(); }

private:
    // The log's saves go nowhere: only what the window shows is checked.
    struct NothingToSave : FrozenWorkbook
    {
        bool saveAs(const QString &, QString *) const override { return true; }
    };
    std::vector<std::shared_ptr<Worksheet>> sheets_;
};

class MemoryApp : public SpreadsheetApp
{
public:
    std::shared_ptr<Workbook> addWorkbook() override
    {
        return quit_ ? nullptr : std::make_shared<MemoryBook>();
    }
    void quit() override { quit_ = true; }

private:
    bool quit_ = false;
};

// ---- Helpers ------------------------------------------------------------------

uint16_t transactionOf(const QByteArray &frame)
{
    return frame.size() >= 2 ? uint16_t(uint8_t(frame[0]) << 8 | uint8_t(frame[1])) : 0;
}

// The strict dotted form: four groups of one or more ASCII digits, each at
// most 255.
std::optional<QHostAddress> dottedQuad(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return std::nullopt;
    quint32 ip = 0;
    for (const QString &p : parts) {
        if (p.isEmpty())
            return std::nullopt;
        int v = 0;
        for (const QChar c : p) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
            v = std::min(1000, v * 10 + (c.unicode() - '0'));
        }
        if (v > 255)
            return std::nullopt;
        ip = ip << 8 | quint32(v);
    }
    return QHostAddress(ip);
}

// The port box as the tool reads it: nothing but ASCII digits (leading
// zeros too), worth 1 to 65535. Anything else is no port at all.
std::optional<quint16> portNumber(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    uint v = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        v = v * 10 + uint(c.unicode() - '0');
        if (v > 65535)
            return std::nullopt;
    }
    if (v == 0)
        return std::nullopt;
    return quint16(v);
}

QByteArray announcement(const QByteArray &ip4, const QByteArray &name, size_t size)
{
    QByteArray a(qsizetype(std::max<size_t>(size, 49)), '\0');
    for (int i = 0; i < 4 && i < ip4.size(); ++i)
        a[3 + i] = ip4[i];
    for (int i = 0; i < 8 && i < name.size(); ++i)
        a[41 + i] = name[i];
    return a;
}

// ---- The harness ----------------------------------------------------------------

class Harness
{
public:
    explicit Harness(Input &in) : in_(in)
    {
        useOffscreen(env_, socket_, messages_, clock_, QStringLiteral("/nonexistent-meterlink-fuzz/"));
        env_.manualTimers = true;
        env_.spreadsheet = [] { return std::make_shared<MemoryApp>(); };
        form_ = openOffscreenWindow(env_);
    }

    void run()
    {
        setUp();
        checkAll(false);
        int steps = 0;
        while (!in_.done() && steps++ < 400) {
            step();
            checkAll(false);
        }
    }

private:
    // ---- Set-up chosen by the first bytes --------------------------------
    void setUp()
    {
        const uint8_t model = in_.byte();
        const int tab = in_.byte() % 8;
        const uint8_t mode = in_.byte();
        const uint8_t request = in_.byte();

        form_->form7()->Combo22->setCurrentIndex(model & 1);   // 260 or 280
        form_->form7()->Command1_Click();
        form_->txtHost->setText(QStringLiteral("127.0.0.1"));
        if (mode & 1)
            form_->mapped_data->setChecked(true);
        else
            form_->normal_data->setChecked(true);

        act([&] {
            switch (request % 8) {
            case 0:   // the first read after CONNECT
                form_->selectTab(tab);
                form_->cmdConnect_Click();
                fireIfEnabled(form_->Timer5);
                break;
            case 1:   // a page read of the polling timer
                form_->selectTab(tab);
                form_->cmdConnect_Click();
                fireIfEnabled(form_->Timer5);
                answerLast(Reply::Exception, 3);
                deliverAll();
                fireIfEnabled(form_->Timer1);
                break;
            case 2:   // a setting's read
            case 3:   // a setting's write
                form_->selectTab(0);
                form_->Combo1->setCurrentIndex(in_.byte() % std::max(1, form_->Combo1->count()));
                if (request % 8 == 3) {
                    form_->write_select->setChecked(true);
                    form_->enter_4x_value->setText(QString::number(in_.byte()));
                } else {
                    form_->read_select->setChecked(true);
                }
                form_->SEND_Click();
                break;
            case 4:   // READ of the slot mapping
                form_->selectTab(3);
                form_->read_Click();
                break;
            case 5:   // the slot page's polling
                form_->selectTab(3);
                form_->st.read_process_done = true;
                for (int k = 1; k <= 20; ++k)
                    form_->Check[k]->setChecked((in_.byte() & 1) != 0);
                form_->cmdConnect_Click();
                fireIfEnabled(form_->Timer1);
                break;
            case 6:   // a module chosen on the search page: its block read
            case 7:   // ... then UPDATE
                form_->selectTab(2);
                datagram(announcement(QByteArray("\x7f\x00\x00\x01", 4), "MOD1", 64));
                if (form_->ListView2->topLevelItemCount() > 0) {
                    form_->ListView2_ItemClick(form_->ListView2->topLevelItem(0));
                    fireIfEnabled(form_->Timer6);
                }
                if (request % 8 == 7) {
                    answerLast(Reply::Values, 0);
                    deliverAll();
                    form_->update_Click();
                    fireIfEnabled(form_->Timer1);
                }
                break;
            }
        });
    }

    // ---- One step of the program ------------------------------------------
    void step()
    {
        const uint8_t op = in_.byte();
        if (tracing())
            std::fprintf(stderr, "step %d\n", op % 12);
        switch (op % 12) {
        case 0:
            act([&] { fireIfEnabled(form_->Timer1); });
            break;
        case 1:
            act([&] {
                // The watchdog's expiry forgets what was sent before it.
                const qsizetype sent = socket_.wire.size();
                if (fireIfEnabled(form_->Timer4))
                    wireAtReset_ = std::max(wireAtReset_, sent);
            });
            break;
        case 2: {
            const int tab = in_.byte() % 8;
            act([&] {
                // Only a tab that really changes forgets the awaited reply.
                const int before = form_->selectedTab();
                const qsizetype sent = socket_.wire.size();
                form_->selectTab(tab);
                if (form_->selectedTab() != before)
                    wireAtReset_ = std::max(wireAtReset_, sent);
            });
            break;
        }
        case 3: {   // the meter answers: the last request or an earlier one
            const uint8_t how = in_.byte();
            const uint8_t extra = in_.byte();
            const int back = (how >> 4) & 3;
            queueReply(Reply(how % 4), extra, back);
            break;
        }
        case 4:
        case 5: {   // some of the queued bytes arrive
            const size_t n = size_t(in_.byte()) + 1;
            act([&] { deliver(n); });
            break;
        }
        case 6: {   // bytes that answer nothing, or a datagram of any bytes
            const size_t n = in_.byte();
            const QByteArray junk = in_.bytes(n);
            act([&] {
                if (socket_.protocol() == SocketControl::Protocol::Udp) {
                    datagram(junk);
                } else {
                    garbageInGather_ = true;
                    socket_.arrive(junk);
                }
            });
            break;
        }
        case 7: {
            const uint8_t which = in_.byte();
            act([&] {
                VbTimer *timers[] = {form_->Timer2, form_->Timer3, form_->Timer5, form_->Timer6, form_->Timer7};
                fireIfEnabled(timers[which % 5]);
            });
            break;
        }
        case 8: {
            const uint8_t which = in_.byte();
            act([&] { press(which); });
            break;
        }
        case 9: {   // announcements, many of them at once
            const uint8_t copies = in_.byte();
            const QByteArray ip = in_.bytes(4);
            const QByteArray name = in_.bytes(in_.byte() % 9);
            const size_t size = 49 + in_.byte() % 32;
            act([&] {
                const bool udp = socket_.protocol() == SocketControl::Protocol::Udp;
                for (int i = 0; i <= copies; ++i) {
                    if (udp)
                        datagram(announcement(ip, name, size));
                }
            });
            break;
        }
        case 10: {   // the operator types into the host or port box
            const uint8_t which = in_.byte();
            const QByteArray text = in_.bytes(in_.byte() % 20);
            act([&] {
                static const char *hosts[] = {"127.0.0.1", "127.0.0.300", "127.1.2.3", "", "1.2.3", "0127.000.0.01"};
                static const char *ports[] = {"502", "0", "65535", "65536", "", "99999999999", "1"};
                switch (which % 4) {
                case 0: form_->txtHost->setText(QString::fromLatin1(hosts[(which >> 2) % 6])); break;
                case 1: form_->txtPort->setText(QString::fromLatin1(ports[(which >> 2) % 7])); break;
                case 2: form_->txtHost->setText(QString::fromLatin1(text)); break;
                case 3: form_->txtPort->setText(QString::fromLatin1(text)); break;
                }
            });
            break;
        }
        case 11:
            act([&] { socket_.dropLine(); });
            break;
        }
    }

    void press(uint8_t which)
    {
        switch (which % 11) {
        case 0: {
            // CONNECT and DISCONNECT forget the awaited reply once the host
            // passes the address check.
            const bool hostOk = form_->ipaddress_value_check();
            if (hostOk)
                forgetAnswerable();
            const qsizetype connects = socket_.connects.size();
            form_->cmdConnect_Click();
            // With a usable host and no port in the box the press connects
            // nothing and says why.
            if (hostOk && !portNumber(form_->txtPort->text())) {
                FUZZ_CHECK(socket_.connects.size() == connects, "connect with \"%s\" in the port box",
                           qPrintable(form_->txtPort->text()));
                FUZZ_CHECK(form_->ipaddress_check_for_3x->text() == QLatin1String("INVALID PORT"),
                           "\"%s\" in the port box, the status reads \"%s\"", qPrintable(form_->txtPort->text()),
                           qPrintable(form_->ipaddress_check_for_3x->text()));
            }
            break;
        }
        case 1: form_->SEND_Click(); break;
        case 2: form_->read_Click(); break;
        case 3: form_->write1_Click(); break;
        case 4: form_->update_Click(); break;
        case 5: form_->mapped_data->setChecked(true); break;
        case 6: form_->normal_data->setChecked(true); break;
        case 7:
            if (form_->ListView2->topLevelItemCount() > 0)
                form_->ListView2_ItemClick(form_->ListView2->topLevelItem((which >> 4) % form_->ListView2->topLevelItemCount()));
            break;
        case 8: form_->Command7_Click(); break;
        case 9: form_->Combo1->setCurrentIndex((which >> 4) % std::max(1, form_->Combo1->count())); break;
        case 10:
            // Every slot ticked, as after READ (the tick boxes then take
            // ticks with the lists still open).
            form_->st.read_process_done = true;
            for (int k = 1; k <= 20; ++k)
                form_->Check[k]->setChecked(true);
            break;
        }
    }

    static bool fireIfEnabled(VbTimer *timer)
    {
        if (!timer->isEnabled())
            return false;
        timer->fire();
        return true;
    }

    // ---- The meter side -------------------------------------------------------
    enum class Reply { Values, Exception, Echo, Short };

    // A request that went out, as the meter reads it.
    struct Request
    {
        uint16_t transaction = 0;
        uint8_t function = 0;
        uint16_t start = 0;
        uint16_t count = 0;
    };

    std::optional<Request> sentRequest(int back) const
    {
        const int index = int(socket_.wire.size()) - 1 - back;
        if (index < 0)
            return std::nullopt;
        const QByteArray &f = socket_.wire[index];
        if (f.size() < 12)
            return std::nullopt;
        Request r;
        r.transaction = transactionOf(f);
        r.function = uint8_t(f[7]);
        r.start = uint16_t(uint8_t(f[8]) << 8 | uint8_t(f[9]));
        r.count = uint16_t(uint8_t(f[10]) << 8 | uint8_t(f[11]));
        return r;
    }

    // The value the meter sends as value `i` of its answer to the request
    // with this transaction identifier: a whole number that names both,
    // sent as a single or as a 32-bit integer.
    static wire::Bytes4 taggedValue(uint16_t transaction, int i, bool asLong)
    {
        const int32_t n = 1000000 + int32_t(transaction & 0x3FFF) * 64 + (i & 63);
        uint32_t bits;
        if (asLong) {
            bits = uint32_t(n);
        } else {
            const float f = float(n);
            std::memcpy(&bits, &f, 4);
        }
        return {uint8_t(bits >> 24), uint8_t(bits >> 16), uint8_t(bits >> 8), uint8_t(bits)};
    }

    void remember(const wire::Bytes4 &b, uint16_t transaction)
    {
        const wire::Bytes4 r = wire::reversed(b);
        for (const QString &t : {wire::valueText(wire::IEEE32toDouble(b)), wire::longText(wire::Longtostring(b)),
                                 wire::valueText(wire::IEEE32toDouble(r)), wire::longText(wire::Longtostring(r))})
            carriedBy_[t].insert(transaction);
    }

    void queueReply(Reply kind, uint8_t extra, int back)
    {
        const auto request = sentRequest(back);
        // Only a connected meter answers.
        if (!request || socket_.state() != SocketControl::State::Connected)
            return;
        QByteArray pdu;
        pdu.append(char(wire::kUnitId));
        switch (kind) {
        case Reply::Values:
        case Reply::Short: {
            int registers = request->function == 3 || request->function == 4 ? request->count : 2;
            if (kind == Reply::Short)
                registers = std::max(0, registers - 2 * (1 + extra % 4));
            registers = std::min(registers, 124);
            pdu.append(char(request->function == 16 ? 3 : request->function));
            pdu.append(char(2 * registers));
            for (int i = 0; 4 * i < 2 * registers; ++i) {
                const wire::Bytes4 v = taggedValue(request->transaction, i, extra & 0x80);
                remember(v, request->transaction);
                for (int k = 0; k < 4 && 4 * i + k < 2 * registers; ++k)
                    pdu.append(char(v[k]));
            }
            break;
        }
        case Reply::Exception:
            pdu.append(char(request->function | 0x80));
            pdu.append(char(extra % 8));
            break;
        case Reply::Echo:
            pdu.append(char(request->function));
            pdu.append(char(request->start >> 8));
            pdu.append(char(request->start & 0xFF));
            pdu.append(char(request->count >> 8));
            pdu.append(char(request->count & 0xFF));
            break;
        }
        QByteArray frame;
        frame.append(char(request->transaction >> 8));
        frame.append(char(request->transaction & 0xFF));
        frame.append('\0');
        frame.append('\0');
        frame.append(char(pdu.size() >> 8));
        frame.append(char(pdu.size() & 0xFF));
        frame.append(pdu);
        queue_.push_back(frame);
        if (tracing())
            std::fprintf(stderr, "meter queues %s\n", frame.toHex(' ').constData());
    }

    void answerLast(Reply kind, uint8_t extra) { queueReply(kind, extra, 0); }

    void deliverAll()
    {
        while (!queue_.empty())
            deliver(4096);
    }

    // Hands over up to n bytes of the queued replies, in order. The replies
    // cut into chunks still arrive whole and in order, so the tool's framing
    // sees nothing but whole replies unless it dropped bytes itself.
    void deliver(size_t n)
    {
        if (socket_.protocol() == SocketControl::Protocol::Udp ||
            socket_.state() != SocketControl::State::Connected) {
            // Replies queued on a line that is gone never arrive.
            queue_.clear();
            partialSent_ = 0;
            return;
        }
        QByteArray chunk;
        while (n > 0 && !queue_.empty()) {
            QByteArray &front = queue_.front();
            const size_t take = std::min(n, size_t(front.size()) - partialSent_);
            chunk += front.mid(qsizetype(partialSent_), qsizetype(take));
            partialSent_ += take;
            n -= take;
            if (partialSent_ == size_t(front.size())) {
                queue_.pop_front();
                partialSent_ = 0;
            }
        }
        if (chunk.isEmpty())
            return;
        // Values are judged only where every byte in the gather came from
        // whole replies of the meter, in order.
        const bool aligned = !garbageInGather_ && size_t(form_->st.rx_gather.size()) == alignedGather_;
        if (tracing())
            std::fprintf(stderr, "arrive %s%s\n", chunk.toHex(' ').constData(), aligned ? "" : " (unchecked)");
        if (!aligned) {
            garbageInGather_ = true;
            socket_.arrive(chunk);
            return;
        }
        QSet<uint16_t> allowed;
        if (socket_.wire.size() > wireAtReset_)
            allowed.insert(transactionOf(socket_.wire.last()));
        const std::vector<QString> before = shownValues();
        g_logWrites.clear();
        socket_.arrive(chunk);
        const std::vector<QString> after = shownValues();
        for (size_t i = 0; i < after.size(); ++i)
            if (i >= before.size() || before[i] != after[i])
                checkShown(placeName(i), after[i], allowed);
        for (const LogWrite &w : g_logWrites)
            checkShown(QStringLiteral("log cell ") + w.address, w.text, allowed);
        g_logWrites.clear();
        alignedGather_ = partialSent_;
    }

    void datagram(const QByteArray &bytes)
    {
        if (socket_.protocol() == SocketControl::Protocol::Udp)
            socket_.arrive(bytes);
    }

    // From now on no request sent so far may be answered.
    void forgetAnswerable() { wireAtReset_ = socket_.wire.size(); }

    // ---- Checks ---------------------------------------------------------------

    // Every text a value can be shown in, in a fixed order of places.
    std::vector<QString> shownValues() const
    {
        std::vector<QString> shown;
        shown.reserve(4096);
        for (const QTreeWidget *list : {form_->ListView1, form_->ListView3, form_->ListView4, form_->ListView5,
                                        form_->ListView6}) {
            for (int row = 0; row < list->topLevelItemCount(); ++row) {
                const QTreeWidgetItem *item = list->topLevelItem(row);
                for (int column = 0; column < item->columnCount(); ++column)
                    shown.push_back(item->text(column));
            }
            shown.emplace_back();   // a list's end
        }
        for (int k = 1; k <= 20; ++k)
            shown.push_back(form_->slotValueBox(k)->text());
        shown.push_back(form_->enter_4x_value->text());
        return shown;
    }

    // The name of place i of shownValues(), for reports.
    QString placeName(size_t i) const
    {
        const QTreeWidget *lists[] = {form_->ListView1, form_->ListView3, form_->ListView4, form_->ListView5,
                                      form_->ListView6};
        const char *names[] = {"ListView1", "ListView3", "ListView4", "ListView5", "ListView6"};
        size_t at = 0;
        for (int l = 0; l < 5; ++l) {
            for (int row = 0; row < lists[l]->topLevelItemCount(); ++row) {
                const int columns = lists[l]->topLevelItem(row)->columnCount();
                if (i < at + size_t(columns))
                    return QStringLiteral("%1 row %2 column %3").arg(names[l]).arg(row + 1).arg(i - at);
                at += size_t(columns);
            }
            ++at;
        }
        if (i < at + 20)
            return QStringLiteral("slot %1 value box").arg(i - at + 1);
        return QStringLiteral("the setting's value box");
    }

    void checkShown(const QString &place, const QString &text, const QSet<uint16_t> &allowed) const
    {
        const auto carried = carriedBy_.constFind(text);
        if (carried == carriedBy_.cend())
            return;
        for (const uint16_t t : *carried)
            if (allowed.contains(t))
                return;
        FUZZ_CHECK(false, "%s shows %s, carried by a reply to transaction %u; answerable: %s", qPrintable(place),
                   qPrintable(text), unsigned(*carried->cbegin()),
                   allowed.isEmpty() ? "none" : qPrintable(QString::number(*allowed.cbegin())));
    }

    // Runs one action of the program and checks what it changed.
    template <typename Action>
    void act(Action action)
    {
        const qsizetype connectsBefore = socket_.connects.size();
        const qsizetype wireBefore = socket_.wire.size();
        const QString hostBefore = form_->txtHost->text();
        const QString portBefore = form_->txtPort->text();
        action();
        if (tracing())
            for (qsizetype i = wireBefore; i < socket_.wire.size(); ++i)
                std::fprintf(stderr, "tool sends %s\n", socket_.wire[i].toHex(' ').constData());

        // Connects go to the typed IPv4 address and a usable port.
        for (qsizetype i = connectsBefore; i < socket_.connects.size(); ++i) {
            const FakeSocket::Connect &c = socket_.connects[i];
            FUZZ_CHECK(c.host.protocol() == QAbstractSocket::IPv4Protocol, "%s", qPrintable(c.host.toString()));
            FUZZ_CHECK(c.port >= 1, "port %u", unsigned(c.port));
            const auto typed = dottedQuad(form_->txtHost->text());
            const auto typedBefore = dottedQuad(hostBefore);
            FUZZ_CHECK((typed && *typed == c.host) || (typedBefore && *typedBefore == c.host),
                       "connect to %s with \"%s\" in the host box", qPrintable(c.host.toString()),
                       qPrintable(form_->txtHost->text()));
            const auto port = portNumber(form_->txtPort->text());
            const auto portTyped = portNumber(portBefore);
            FUZZ_CHECK((port && *port == c.port) || (portTyped && *portTyped == c.port),
                       "connect to port %u with \"%s\" in the port box", unsigned(c.port),
                       qPrintable(form_->txtPort->text()));
        }

        if (form_->st.rx_gather.isEmpty())
            garbageInGather_ = false;
        alignedGather_ = partialSent_;
        if (socket_.connects.size() > connectsBefore || socket_.state() != SocketControl::State::Connected) {
            // A new connection: the meter's unsent answers went with the old one.
            queue_.clear();
            partialSent_ = 0;
            alignedGather_ = 0;
        }
    }

    void checkAll(bool)
    {
        FUZZ_CHECK(form_->ListView2->topLevelItemCount() <= 255, "%d rows", form_->ListView2->topLevelItemCount());
        FUZZ_CHECK(form_->st.rx_gather.size() <= wire::kMaxReplySize, "%lld bytes gathered",
                   (long long)form_->st.rx_gather.size());
    }

    Input &in_;
    FakeSocket socket_;
    RecordingMessageSink messages_;
    ManualClock clock_{QDateTime(QDate(2024, 3, 1), QTime(9, 0, 0))};
    Form1Environment env_;
    std::unique_ptr<Form1> form_;

    std::deque<QByteArray> queue_;          // replies not yet (wholly) handed over
    size_t partialSent_ = 0;                // bytes of the first one already handed over
    size_t alignedGather_ = 0;              // what the tool holds when nothing but whole replies came
    bool garbageInGather_ = false;
    qsizetype wireAtReset_ = 0;             // requests sent before this are answered by nothing
    QHash<QString, QSet<uint16_t>> carriedBy_;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_form1";
    static char *argv[] = {name, nullptr};
    new QApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Input in(data, size);
    {
        Harness harness(in);
        harness.run();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}

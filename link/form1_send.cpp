// Requests to the meter: send_query with its recovery, the polling timer,
// the reply watchdog and the first read after CONNECT.
#include "app/dialogs.h"
#include "app/form1.h"
#include "link/frames.h"
#include "link/poll_tables.h"

#include <QGroupBox>
#include <QLabel>
#include <QTreeWidget>
#include <QLineEdit>
#include <QPushButton>

namespace {
const QString kDisconnectedNotice = QStringLiteral("        DEVICE DISCONNECTED");
}

bool Form1::sendFrame(const QByteArray &frame)
{
    // Bytes of an earlier reply that never completed belong to no request;
    // a request sent while replies are being handed out keeps the replies
    // that arrived with them.
    if (replyDepth_ == 0)
        st.rx_gather.clear();
    // Every request gets its own transaction identifier, and only its
    // reply is taken from now on.
    QByteArray request = frame;
    st.last_transaction = uint16_t(st.last_transaction + 1);
    wire::setTransaction(request, st.last_transaction);
    st.outstanding_request = wire::requestKey(request);
    if (sockMain->send(request))
        return true;
    st.outstanding_request.reset();
    return false;
}

void Form1::drop_awaited_reply()
{
    // A reply that comes after this belongs to no request.
    st.outstanding_request.reset();
    st.assg_read_pending = false;
    st.rx_gather.clear();
    // A write whose echo can no longer be taken can't start its second step.
    st.long_write_step1 = false;
    long_write_step2_sent = false;
}

void Form1::forget_outstanding_request()
{
    drop_awaited_reply();
    st.data_recieve = false;
    // Its count goes with it: the next reply is not read against it.
    st.length = 0;
    st.first_read_pending = false;
    // The holding read of a forgotten first read (or slot block read) must
    // not turn the next page read into a holding read.
    st.use_holding_query = false;
    Timer4->setEnabled(false);
}

void Form1::send_query(int start, int count)
{
    if (st.search_mode) {
        sockMain->setProtocol(SocketControl::Protocol::Udp);
        const bool sent = sockMain->sendDatagram(wire::discoveryDatagram(), discovery_host, discovery_port);
        if (!sent) {
            form6_->show();
            return;
        }
        Timer3->setInterval(10000);
        Timer3->setEnabled(true);
        return;
    }

    QByteArray frame;
    if (st.use_holding_query) {
        frame = wire::holdingReadRequest(st.meter_connected, uint16_t(start), uint8_t(count));
    } else {
        frame = wire::readRequest(st.read_holding ? wire::kReadHoldingRegisters : wire::kReadInputRegisters,
                                  uint16_t(start), uint8_t(count));
        arm_watchdog(Timer4->interval());
    }
    // On a line found lost the request due goes nowhere: it is the record
    // of the loss, as its failed send.
    if (!recordingLoss_ && sendFrame(frame)) {
        st.send_failed = false;
        return;
    }
    recoverFromFailedSend(false);
}

void Form1::recoverFromFailedSend(bool fixedRead)
{
    const int tab = selectedTab();
    if (fixedRead || recordingLoss_ || tab == 1 || tab == 2) {
        record_lost_request(recordingLoss_);
        return;
    }
    // A request refused on a line that is up, off the 3x and search pages.
    firstReadAnswered();
    enter_4x_value->setText(QString());
    Timer4->setEnabled(false);
    messages().show(QStringLiteral("Read/Write (4x) Registers"), QStringLiteral("DEVICE DISCONNECTED"));
    closeLine();
    enter_4x_value->setText(QString());
    SSTab1_Click(0);
}

void Form1::record_lost_request(bool pagePoll)
{
    const int tab = selectedTab();
    // A first read that is lost costs no page step and writes no error rows.
    const bool firstRead = firstReadAnswered();
    // The notice: on the 3x page for any lost read, and on every polled
    // page for a poll of its own, as the watchdog shows it there.
    if (tab == 1 || (pagePoll && tab >= 3)) {
        ipaddress_check_for_3x->show();
        ipaddress_check_for_3x->setText(kDisconnectedNotice);
    }
    st.send_failed = true;
    Timer3->setEnabled(false);
    // The request is counted here, rows and step: no watchdog may count it
    // again later, and no reply to it is taken.
    Timer4->setEnabled(false);
    drop_awaited_reply();
    sockMain->close();
    st.poll_error = true;
    // The log writes the rows of a page it logs (the 3x page, harmonics,
    // energy, min/max/old, tariffs) and none elsewhere.
    if (!firstRead && !st.log_closed)
        log_to_excel();
    st.data_recieve = false;
    // The loss is on record once a page step has paid for it; connects
    // that come to nothing after that add nothing until the line has come
    // up again or a new polling period begins.
    if (!firstRead) {
        advance_poll_step();
        line_.lossRecorded();
    }
    openLine();
}

void Form1::openLine()
{
    // A new line starts with nothing gathered, in TCP mode whatever a
    // search left; a connect the boxes can't make leaves no earlier line.
    sockMain->setProtocol(SocketControl::Protocol::Tcp);
    const bool accepted = connectToHostBoxes();
    if (!accepted)
        sockMain->close();
    line_.connectStarted(accepted, meter_link::MeterLine::seen(*sockMain));
    connectWatchdog->setEnabled(false);
    if (line_.state() == meter_link::MeterLine::State::Connecting) {
        connectWatchdog->setInterval(lineWatchdogMs());
        connectWatchdog->setEnabled(true);
    }
}

void Form1::closeLine()
{
    sockMain->close();
    line_.closed();
    connectWatchdog->setEnabled(false);
}

void Form1::observeLine()
{
    line_.observe(meter_link::MeterLine::seen(*sockMain));
    if (line_.state() != meter_link::MeterLine::State::Connecting)
        connectWatchdog->setEnabled(false);
}

int Form1::lineWatchdogMs() const
{
    return meter_link::pollTiming(meter_link::pollTimerBranch(pageFlags())).watchdogMs;
}

void Form1::connectWatchdog_Timer()
{
    connectWatchdog->setEnabled(false);
    observeLine();
    if (line_.state() != meter_link::MeterLine::State::Connecting)
        return;
    line_.connectTimedOut();
    sockMain->close();
}

void Form1::reconnectIfNeeded()
{
    observeLine();
    using State = meter_link::MeterLine::State;
    if (line_.state() == State::Down || line_.state() == State::Lost)
        openLine();
}

meter_link::MeterLine::Verdict Form1::pollLineVerdict()
{
    observeLine();
    if (line_.wantsConnect())
        openLine();
    return line_.verdict();
}

bool Form1::pollLineReady(bool fixedRead)
{
    using Verdict = meter_link::MeterLine::Verdict;
    const Verdict verdict = pollLineVerdict();
    if (verdict == Verdict::Wait)
        return false;
    if (verdict == Verdict::RecordLoss && st.data_recieve) {
        // The request out is the one the line cost.
        record_lost_request(!fixedRead);
        return false;
    }
    if (st.data_recieve)
        return false;
    recordingLoss_ = verdict == Verdict::RecordLoss;
    return true;
}

void Form1::Timer1_Timer()
{
    using meter_link::PolledPage;
    const auto branch = meter_link::pollTimerBranch(pageFlags());
    const auto timing = meter_link::pollTiming(branch);
    if (branch) {
        Timer1->setInterval(timing.tickMs);
        if (st.connection_status && st.poll_enabled)
            pollTick(*branch, timing.watchdogMs);
        if (*branch == PolledPage::Page3x && st.update_pending) {
            Timer1->setEnabled(false);
            const char *index = nullptr;
            switch (st.meter_connected) {
            case 40: case 80: case 140: case 180: index = "33"; break;
            case 100: case 120: index = "30"; break;
            case 200: index = "27"; break;
            case 220: case 240: index = "29"; break;
            case 260: case 280: index = "15"; break;
            default: break;
            }
            if (index) {
                write_4x(QString::fromLatin1(index));
                st.password_read_request = st.outstanding_request;
            }
        }
        return;
    }

    // No page polled: the fixed read, whatever the gate.
    Timer1->setInterval(timing.tickMs);
    if (!pollLineReady(true))
        return;
    st.data_recieve = true;
    st.use_holding_query = false;
    st.length = wire::kFixedReadCount;
    arm_watchdog(timing.watchdogMs);
    if (recordingLoss_ || !sendFrame(wire::fixedReadRequest(st.meter_connected)))
        recoverFromFailedSend(true);
    recordingLoss_ = false;
}

void Form1::pollTick(meter_link::PolledPage page, int watchdogMs)
{
    using meter_link::PolledPage;
    if (!pollLineReady(false))
        return;
    if (page == PolledPage::UserAssignable && !st.read_process_done) {
        // The mapping's read is awaited like any poll, so that the next
        // tick's poll doesn't take its place.
        read_slot_mapping(false);
        st.data_recieve = st.outstanding_request.has_value();
    } else if (page == PolledPage::UserAssignable) {
        st.data_recieve = true;
        diable_ALL_Combo_display_para_type();
        user_assi_auto_polling();
    } else {
        st.data_recieve = true;
        poll_page(page);
    }
    recordingLoss_ = false;
    // Only a request that is out is guarded; the end of a cycle and a
    // failed send leave none.
    if (st.data_recieve)
        arm_watchdog(watchdogMs);
}

void Form1::Timer4_Timer()
{
    const int tab = selectedTab();
    drop_awaited_reply();
    if (tab == 2) {
        st.update_pending = false;
        Timer4->setEnabled(false);
        ListView2->setEnabled(true);
        update->setEnabled(false);
        st.password_check_network = false;
        network_parameter_window->setEnabled(false);
        Command7_Click();
        // Shown after the new search has started, which hides the box.
        error_in_scan->show();
        error_in_scan->setText(QStringLiteral("DEVICE DISCONNECTED"));
    } else if (tab == 0) {
        Timer4->setEnabled(false);
        messages().show(QStringLiteral("Read/Write (4x) Registers"), QStringLiteral("DEVICE DISCONNECTED"));
        enter_4x_value->setText(QString());
        SSTab1_Click(0);
    } else {
        Timer4->setEnabled(false);
        ipaddress_check_for_3x->show();
        ipaddress_check_for_3x->setText(kDisconnectedNotice);
        if (firstReadAnswered())
            return;   // no page step was lost
        st.poll_error = true;
        if (tab != 3 && !st.log_closed)
            log_to_excel();
        st.data_recieve = false;
        advance_poll_step();
    }
}

void Form1::arm_watchdog(int intervalMs)
{
    Timer4->setEnabled(false);
    Timer4->setInterval(intervalMs);
    Timer4->setEnabled(true);
}

void Form1::Timer5_Timer()
{
    // The first read goes out once per press; a tick that finds a request
    // out only stops the timer, whether or not the reply has come.
    if (st.data_recieve) {
        Timer5->setEnabled(false);
        return;
    }
    // It waits for its line as a poll does: none goes on a connect still
    // under way. The timer ticks on until the connect has ended.
    const auto verdict = pollLineVerdict();
    if (line_.state() == meter_link::MeterLine::State::Connecting)
        return;
    Timer5->setEnabled(false);
    if (verdict != meter_link::MeterLine::Verdict::Send) {
        firstReadLost();
    } else {
        st.data_recieve = true;
        st.use_holding_query = true;
        st.first_read_pending = true;
        send_query(0, 0);
    }
    st.start_poll_on_reply = true;
    st.display_column = 2;
    // The first read is guarded like a poll.
    if (st.data_recieve)
        arm_watchdog(13000);
}

void Form1::firstReadLost()
{
    if (selectedTab() == 1) {
        ipaddress_check_for_3x->show();
        ipaddress_check_for_3x->setText(kDisconnectedNotice);
    }
    st.send_failed = true;
    st.use_holding_query = false;
    st.data_recieve = false;
    // The page steps that follow record the loss, once per polling period.
    if (cmdConnect->text() == QLatin1String("DISCONNECT"))
        Timer1->setEnabled(true);
}

// Ends the wait for the first read after CONNECT, whether its reply came,
// its send failed or its watchdog ran out: the page reads take over, and
// their own watchdog and send recovery deal with a meter that is not there.
// Returns whether a first read was waiting.
bool Form1::firstReadAnswered()
{
    if (!st.first_read_pending)
        return false;
    st.first_read_pending = false;
    st.use_holding_query = false;
    st.data_recieve = false;
    if (cmdConnect->text() == QLatin1String("DISCONNECT"))
        Timer1->setEnabled(true);
    return true;
}

void Form1::heartbeat()
{
    QPalette p = Label3->palette();
    if (st.blink_state || st.send_failed) {
        p.setColor(QPalette::Window, QColor(255, 255, 255));
        st.blink_state = false;
    } else {
        p.setColor(QPalette::Window, QColor(255, 128, 0));
        st.blink_state = true;
    }
    Label3->setPalette(p);
}

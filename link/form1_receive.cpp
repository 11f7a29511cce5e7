// Replies from the meter and datagrams from the Ethernet modules: reception,
// placement of page values, exception reports, the settings and network
// hand-shakes, and the mapped data mode of the 3x page.
#include "app/dialogs.h"
#include "app/form1.h"
#include "link/announcement.h"
#include "link/frames.h"
#include "link/placement_tables.h"
#include "pages/page_layout.h"
#include "settings/settings_catalogue.h"

#include <QComboBox>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <cmath>

namespace {

QString exceptionText(uint8_t code)
{
    switch (code) {
    case 1: return QStringLiteral("Exception : 01 Illegal Function");
    case 2: return QStringLiteral("Exception : 02 Illegal Data Address");
    case 3: return QStringLiteral("Exception : 03 Illegal Data Value");
    case 4: return QStringLiteral("Exception : 04 Slave Device Failure ");
    case 5: return QStringLiteral("Exception : 05 Slave Device Busy");
    default: return wire::exceptionCodeText(code);
    }
}

} // namespace

void Form1::sockMain_DataArrival()
{
    if (sockMain->protocol() == SocketControl::Protocol::Udp) {
        while (sockMain->hasPendingData())
            handleDatagram(sockMain->readAll());
        return;
    }
    st.rx_gather += sockMain->readAll();
    // Whole replies only, each framed by its own header; what belongs to a
    // later reply waits for its bytes. A reply to anything but the request
    // awaited (a late answer after a time-out or a tab change, a stray
    // frame) is dropped unseen.
    while (const auto reply = wire::takeReply(st.rx_gather)) {
        if (!st.outstanding_request || !wire::answers(*st.outstanding_request, *reply))
            continue;
        answered_request_ = *st.outstanding_request;
        st.outstanding_request.reset();
        ++replyDepth_;
        handleReply(*reply);
        --replyDepth_;
    }
}

void Form1::handleDatagram(const QByteArray &datagram)
{
    Timer4->setEnabled(false);
    st.poll_error = false;
    st.udp_reply_text = QString::fromLatin1(datagram);
    line_.closed();
    Timer3->setEnabled(false);
    form6_->hide();
    if (!st.search_mode)
        return;
    const auto row = wire::parseAnnouncement(datagram);
    if (!row || ListView2->topLevelItemCount() >= 255)
        return;
    auto *item = new QTreeWidgetItem;
    item->setText(0, row->ip);
    item->setText(1, row->hostName);
    item->setText(2, row->mac);
    // The next row, also when a search start left the count behind.
    ListView2->insertTopLevelItem(std::min<int>(st.devices_found, ListView2->topLevelItemCount()), item);
    st.device_lines = QStringList{row->hostName, row->mac};
    st.text_reply_pending = false;
    if (st.devices_found < 255)
        st.devices_found = uint8_t(st.devices_found + 1);
}

void Form1::handleReply(const QByteArray &reply)
{
    // Every log row of this reply carries one moment, asked once.
    const LogMoment moment(this, true);
    Timer4->setEnabled(false);
    st.poll_error = false;
    st.data_recieve = false;
    st.receive_count = int(std::min<qsizetype>(reply.size(), qsizetype(st.receive_buffer.size())));
    std::copy_n(reply.constBegin(), st.receive_count, st.receive_buffer.begin());
    const uint8_t function = st.receive_count > 7 ? st.receive_buffer[7] : 0;

    st.response_byte_count = uint8_t(st.length * 2);
    st.response_cursor = 0;
    // Mapped values are placed from one reply alone: what an earlier reply
    // left collected (the answer to another request) is never completed.
    st.mapped_count = 0;
    wire::ReplyCursor cursor(reply.left(st.receive_count), st.response_byte_count);

    if (st.assg_read_pending) {
        User_assg_add_gen(st.receive_buffer.data(), st.receive_count);
        st.assg_read_pending = false;
        // The mapping is no slot's value: whatever count a read before it
        // left, no value box is written from this reply.
        st.length = 0;
    } else {
        placeReply();
    }

    // The answer to the first read after CONNECT is no page step.
    if (st.poll_reply_pending && !st.first_read_pending && cmdConnect->text() == QLatin1String("DISCONNECT")
        && Timer1->isEnabled()) {
        if (st.poll_3x_page)
            advance_poll_step();
        if (st.poll_user_assignable_page || st.poll_harmonics_page)
            advance_poll_step();
        if (st.poll_energy_page || st.poll_tariff_page || st.poll_max_min_old_page)
            advance_poll_step();
    }

    if (!st.search_mode && function < 128 && st.read_net_params_pending) {
        st.read_net_params_pending = false;
        if (selectedTab() == 2)
            networkReadBack();
    }

    // The reply to the first read after CONNECT, whatever it carries, hands
    // over to the page reads and starts the polling timer.
    firstReadAnswered();

    if (function < 128) {
        while (st.length > 0) {
            if (st.use_holding_query && st.start_poll_on_reply) {
                st.use_holding_query = false;
                if (cmdConnect->text() == QLatin1String("DISCONNECT"))
                    Timer1->setEnabled(true);
                cursor.takeValue();
            } else {
                const auto bytes = cursor.takeValue();
                if (!bytes)
                    break;   // only bytes of this reply are decoded
                if (st.poll_energy_page || st.poll_tariff_page)
                    st.decoded_long = wire::Longtostring(*bytes);
                else
                    st.decoded_double = wire::IEEE32toDouble(*bytes);
                writePageValue(*bytes);
            }
            st.response_cursor = cursor.position();
            if (st.read_holding) {
                st.mapped_count = 0;
                settingsValueStep();
            }
            st.length = uint8_t(st.length >= 2 ? st.length - 2 : 0);
        }
        st.length = 0;
        st.use_holding_query = false;
    } else if (st.limit_read_pending) {
        // A limit read that ends in an exception stores nothing.
        st.limit_read_pending = false;
        st.skip_success_message = false;
    }

    const bool answersHoldingRequest = st.read_holding;
    if (st.read_holding)
        holdingReplyStep(function);

    if (st.poll_reply_pending) {
        if (function > 128) {
            ipaddress_check_for_3x->show();
            report_modbus_exception();
        } else {
            ipaddress_check_for_3x->hide();
            if (!ipaddress_check_for_3x->text().isEmpty())   // the usual case costs nothing
                ipaddress_check_for_3x->setText(QString());
        }
        st.poll_reply_pending = false;
    }

    // Each step of UPDATE acts only on the answer to its own request: the
    // password register's value, the password write's echo, the block
    // write's echo.
    const auto answers = [this](const std::optional<wire::RequestKey> &request) {
        return request && *request == answered_request_;
    };
    if (st.update_pending && answers(st.password_read_request) && answersHoldingRequest &&
        function == wire::kReadHoldingRegisters)
        update_step();
    if (st.password_check_network && answers(st.password_write_request))
        password_answer_step(function);
    if (st.network_write_pending && answers(st.network_write_request))
        network_echo_step(function);
    if (st.mapped_count == 20)
        placeMappedValues();

    if (selectedTab() == 3 && function > 128)
        report_modbus_exception();
    if (st.assg_write_pending)
        write1_Click();
}

void Form1::writePageValue(const wire::Bytes4 &)
{
    using meter_link::PolledPage;
    const auto page = meter_link::valueWritePage(pageFlags(), st.poll_reply_pending);
    if (!page) {
        collectMappedValue();
        return;
    }
    if (*page == PolledPage::UserAssignable) {
        writeSlotValues();
        return;
    }
    const bool asLong = *page == PolledPage::Energy || *page == PolledPage::Tariff;
    const QString text = asLong ? wire::longText(st.decoded_long) : wire::valueText(st.decoded_double);
    if (setCell(pageList(*page), st.display_row, st.display_column, text) && !st.log_closed)
        log_to_excel();
    st.display_row = meter_link::advanceRow(st.display_row, meter_link::pageRowLimit(*page, st.meter_connected));
}

void Form1::writeSlotValues()
{
    // The slot read carries slots 1 to 18; the boxes of 19 and 20 keep
    // their text.
    for (int k = 1; k <= 18; ++k) {
        if (!Check[k]->isChecked())
            continue;
        const int first = 9 + 4 * (k - 1);
        if (first + 4 > st.receive_count)
            break;
        const wire::Bytes4 b{st.receive_buffer[first + 3], st.receive_buffer[first + 2],
                             st.receive_buffer[first + 1], st.receive_buffer[first]};
        const QString text = st.user_value_kind[k] == 2 ? wire::longText(wire::Longtostring(b))
                                                        : wire::valueText(wire::IEEE32toDouble(b));
        slotValueBox(k)->setText(text);
    }
}

void Form1::report_modbus_exception()
{
    const uint8_t code = st.receive_count > 8 ? st.receive_buffer[8] : 0;
    const QString text = exceptionText(code);
    if (selectedTab() == 3 || st.read_holding) {
        if (!text.isEmpty()) {
            if (code == 3 && st.password_check_network) {
                st.password_check_network = false;
            } else if (selectedTab() == 0) {
                transaction->setText(text);
            } else {
                messages().show(QStringLiteral("Exception"), text);
                st.update_pending = false;
                update->setEnabled(true);
                network_parameter_window->setEnabled(true);
            }
        }
    }
    if (st.poll_reply_pending) {
        log_exception_to_excel();
        if (!text.isEmpty())
            ipaddress_check_for_3x->setText(text);
    }
}

void Form1::settingsValueStep()
{
    if (st.write_4x_data) {
        if (st.limit_read_pending) {
            storeLimit();
            st.limit_read_pending = false;
        }
        enter_4x_value->setText(QString());
    } else if (st.limit_read_pending) {
        st.limit_read_pending = false;
        storeLimit();
    } else {
        enter_4x_value->setText(wire::valueText(st.decoded_double));
    }
}

void Form1::storeLimit()
{
    // A limit the meter can't mean (outside 0 to 255, or no number) keeps
    // the old one. The value goes where the limit read chosen with the
    // setting said it would.
    const auto value = settings::limitByte(st.decoded_double);
    if (!value)
        return;
    if (limit_fills_output_mode)
        st.energy_output_mode = *value;
    else
        st.energy_digits = *value;
}

void Form1::holdingReplyStep(uint8_t function)
{
    // A long write stays with the settings until the echo of its second
    // step: only that echo shows success, and only the echo of the first
    // step (same register, two registers) sends the second.
    const bool longWriteOpen = st.long_write_step1 || long_write_step2_sent;
    bool secondStepStarted = false;
    bool secondStepEchoed = false;
    if (st.long_write_step1 && function == wire::kWriteMultipleRegisters &&
        isSettingWriteEcho(long_write_kept.wireAddress)) {
        st.long_write_step1 = false;
        st.long_write_step2 = true;
        st.write_4x_data = true;
        write_4x(QString::number(Combo1->currentIndex()));
        st.long_write_step2 = false;
        secondStepStarted = true;
    } else if (long_write_step2_sent && function == wire::kWriteMultipleRegisters &&
               isSettingWriteEcho(long_write_kept.wireAddress)) {
        long_write_step2_sent = false;
        secondStepEchoed = true;
    } else if (longWriteOpen) {
        // The meter answered the step with something that doesn't echo it:
        // the write ends here, with no second step and no success.
        st.long_write_step1 = false;
        long_write_step2_sent = false;
    }
    if (function < 128) {
        if (secondStepStarted) {
            // the echo of the second step brings the text
        } else if (secondStepEchoed) {
            transaction->setText(QStringLiteral("Successful transaction"));
        } else if (st.skip_success_message) {
            st.skip_success_message = false;
        } else if (!longWriteOpen) {
            transaction->setText(QStringLiteral("Successful transaction"));
        }
        if (st.search_restart_pending) {
            Timer2->setInterval(150);
            Timer2->setEnabled(true);
            st.search_restart_pending = false;
        }
    }
    if (function > 128) {
        st.long_write_step1 = false;
        long_write_step2_sent = false;
        report_modbus_exception();
        st.search_restart_pending = false;
    }
    st.read_holding = st.long_write_step1 || long_write_step2_sent;
}

void Form1::networkReadBack()
{
    const auto byte = [this](int dataIndex) -> int {
        const int pos = 9 + dataIndex;
        return pos < st.receive_count ? st.receive_buffer[pos] : -1;
    };
    if (byte(27) < 0)
        return;   // a block that did not arrive whole is not shown
    st.network_read_index = 0;
    for (auto *boxes : {&ip_address_byte, &subnet_mask_byte, &default_gateway_byte})
        for (int i = 1; i <= 4; ++i)
            (*boxes)[i]->setText(QString::number(byte(st.network_read_index++)));
    server_port->setText(QString::number(256 * byte(14) + byte(15)));
    QByteArray name;
    for (int i = 16; i <= 27 && byte(i) != 0; ++i)
        name.append(char(byte(i)));
    hostname->setText(QString::fromLatin1(name));
}

void Form1::collectMappedValue()
{
    st.mapped_values[st.mapped_count] = st.decoded_double;
    if (st.mapped_count < 20)
        st.mapped_count = uint8_t(st.mapped_count + 1);
}

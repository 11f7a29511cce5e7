// CONNECT / DISCONNECT, the host and port boxes and the address check.
#include "app/form1.h"

#include <QLabel>
#include <QLineEdit>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTabWidget>

namespace {

// Plain decimal digits (leading zeros allowed, as many as typed) reading at
// most `max`; blanks, signs, control characters and other scripts' digits
// are not digits here.
std::optional<uint> parseDecimal(QStringView text, uint max)
{
    if (text.isEmpty())
        return std::nullopt;
    uint value = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + uint(c.unicode() - u'0');
        if (value > max)
            return std::nullopt;
    }
    return value;
}

// The four parts of a dotted IPv4 text, each 0..255. Anything else is no
// address.
std::optional<QHostAddress> parseHostAddress(const QString &text)
{
    const QStringList parts = text.split(u'.');
    if (parts.size() != 4)
        return std::nullopt;
    quint32 address = 0;
    for (const QString &part : parts) {
        const auto value = parseDecimal(part, 255);
        if (!value)
            return std::nullopt;
        address = (address << 8) | *value;
    }
    return QHostAddress(address);
}

// A port reads 1 to 65535.
std::optional<quint16> parsePort(const QString &text)
{
    const auto value = parseDecimal(text, 65535);
    if (!value || *value == 0)
        return std::nullopt;
    return quint16(*value);
}

} // namespace

bool Form1::ipaddress_value_check()
{
    if (txtHost->text().isEmpty()) {
        if (selectedTab() == 1) {
            ipaddress_check_for_3x->show();
            ipaddress_check_for_3x->setText(QStringLiteral("Enter IpAddress Before Connect"));
            cmdConnect->setEnabled(false);
        }
        return false;
    }
    st.octets = txtHost->text().split(u'.');
    return parseHostAddress(txtHost->text()).has_value();
}

bool Form1::connectToHostBoxes()
{
    // A new line starts with nothing gathered: bytes of the one before
    // never join a reply read on this one.
    st.rx_gather.clear();
    const auto host = parseHostAddress(txtHost->text());
    const auto port = parsePort(txtPort->text());
    if (!host || !port)
        return false;
    sockMain->setProtocol(SocketControl::Protocol::Tcp);
    return sockMain->connectTo(*host, *port);
}

bool Form1::port_value_check() const
{
    return parsePort(txtPort->text()).has_value();
}

void Form1::cmdConnect_Click()
{
    st.ipaddress_check = ipaddress_value_check() ? 255 : 0;
    // A port that can't be connected to is refused like a host that can't.
    const bool portOk = port_value_check();
    if (st.ipaddress_check == 0 || !portOk) {
        const int tab = selectedTab();
        if (tab == 0 || (tab >= 2 && tab <= 5))
            selectTab(1);
        ipaddress_check_for_3x->show();
        ipaddress_check_for_3x->setText(st.ipaddress_check == 0 ? QStringLiteral("INVALID IPADDRESS")
                                                                : QStringLiteral("INVALID PORT"));
        // The watchdog goes off, so the wait for a request still out ends
        // here as at its expiry: polling that goes on (the button may still
        // read "DISCONNECT") is not left waiting for good.
        firstReadAnswered();
        forget_outstanding_request();
        return;
    }
    if (selectedTab() != 3) {
        Timer5->setEnabled(true);
        st.display_row = 1;
        st.display_column = 2;
    }
    reconnectIfNeeded();
    st.update_pending = false;
    if (selectedTab() == 2 || selectedTab() == 0)
        selectTab(1);
    ipaddress_check_for_3x->hide();
    st.connection_made = true;
    if (selectedTab() != 3) {
        excel_address->show();
        excel_label->show();
        if (!st.log_location_edited)
            excel_address->setText(log_file_name());
    }

    // A new polling period, or its end: no reply still due from before is
    // taken, and the first read (or the slot page's polling) starts afresh.
    forget_outstanding_request();

    if (!st.connection_status) {
        if (selectedTab() != 3 && st.log_create_pending) {
            open_excel_log();
            st.log_create_pending = false;
        }
        if (selectedTab() != 3) {
            if (st.close_log_on_connect)
                closing_timing();
            st.logging_active = true;
            st.log_started = 255;
        }
        st.poll_step = 1;
        // A new polling period: a line it finds lost is recorded once more.
        line_.newPollingPeriod();
        st.connection_status = true;
        cmdConnect->setText(QStringLiteral("DISCONNECT"));
        if (selectedTab() == 3)
            diable_ALL_Combo_display_para_type();
        st.poll_enabled = true;
        st.poll_reply_pending = true;
        if (selectedTab() != 3) {
            connection_start_timing();
            excel_address->setReadOnly(true);
            st.log_start_time = clock().now();
        }
    } else {
        ipaddress_check_for_3x->hide();
        if (selectedTab() != 3) {
            st.logging_active = false;
            st.log_started = 255;
            closing_timing();
        }
        Timer1->setEnabled(false);
        st.poll_step = 0;
        st.poll_reply_pending = false;
        st.connection_status = false;
        st.poll_enabled = false;
        if (selectedTab() == 3)
            Enaable_ALL_Combo_display_para_type();
        cmdConnect->setText(QStringLiteral("CONNECT"));
    }
    if (selectedTab() == 3)
        Timer1->setEnabled(true);
}

void Form1::txtHost_Change()
{
    Combo1->setEnabled(true);
    Frame2->setEnabled(true);
    Frame1->setEnabled(true);
    enter_4x_value->setText(QString());
    // The line closed below loses a request still out; only its watchdog
    // ends the wait for it, so clearing the status leaves that running.
    showStatusKeepingWatchdog(QString());
    ipaddress_check_for_3x->hide();
    const bool empty = txtHost->text().isEmpty();
    if (!empty && connection_established())
        closeLine();
    if (selectedTab() == 0 && empty) {
        transaction->setText(QStringLiteral("Enter IpAddress Before Connect"));
        SEND->setEnabled(false);
        return;
    }
    if (selectedTab() == 1) {
        ipaddress_check_for_3x->hide();
        st.query_number = 1;
        st.logging_active = false;
        st.log_started = 0;
        st.close_log_on_connect = true;
        Timer1->setEnabled(false);
        st.poll_step = 1;
        st.poll_reply_pending = false;
        st.connection_status = false;
        st.poll_enabled = false;
        cmdConnect->setText(QStringLiteral("CONNECT"));
        closeLine();
    }
    SEND->setEnabled(true);
    cmdConnect->setEnabled(true);
}

void Form1::txtPort_Change()
{
    if (!txtPort->text().isEmpty() && connection_established())
        closeLine();
}

void Form1::transaction_Change()
{
    if (!statusKeepsWatchdog_)
        Timer4->setEnabled(false);
}

void Form1::showStatusKeepingWatchdog(const QString &text)
{
    // A text that is no reply's (a key filter's word, the host edit's
    // clearing) leaves the watchdog of a request still awaited running;
    // only the texts of replies end it.
    statusKeepsWatchdog_ = true;
    transaction->setText(text);
    statusKeepsWatchdog_ = false;
}

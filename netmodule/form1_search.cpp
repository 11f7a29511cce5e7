// The search page: the device list and the search timers.
#include "app/form1.h"

#include "app/dialogs.h"
#include "link/frames.h"
#include "netmodule/network_block.h"
#include "netmodule/password_dialogs.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

void Form1::device_list_columns()
{
    const float width = float(ListView2->width());
    ListView2->setColumnCount(3);
    ListView2->setHeaderLabels({QStringLiteral("Ipaddress"), QStringLiteral("Hostname"),
                                QStringLiteral("Mac Address")});
    ListView2->setColumnWidth(0, int(width / 4));
    ListView2->setColumnWidth(1, int(width / 3));
    ListView2->setColumnWidth(2, int(width));
}

void Form1::clearNetworkBoxes()
{
    hostname->setText(QString());
    server_port->setText(QString());
    for (auto *boxes : {&ip_address_byte, &subnet_mask_byte, &default_gateway_byte})
        for (int i = 1; i <= 4; ++i)
            (*boxes)[i]->setText(QString());
}

// The editor boxes and the whole-address texts of the network read-back.
void Form1::clearNetworkEditor()
{
    subnet_mask->setText(QString());
    ip_address->setText(QString());
    default_gateway->setText(QString());
    clearNetworkBoxes();
}

void Form1::Command7_Click()
{
    error_in_scan->hide();
    ListView2->setEnabled(true);
    form6_->hide();
    clearNetworkEditor();
    st.search_mode = false;
    st.text_reply_pending = false;
    st.devices_found = 0;
    end_network_flow();
    SSTab1_Click(2);
}

// The search start of Timer2's tick on the settings and search tabs: the
// restart after a network-parameter write.
void Form1::search_start_by_timer()
{
    st.devices_found = 0;
    error_in_scan->hide();
    ListView2->clear();
    network_parameter_window->setEnabled(true);
    ListView2->setEnabled(true);
    st.search_mode = true;
    Timer2->setEnabled(false);
    clearNetworkBoxes();
    end_network_flow();
    sockMain->close();
    send_query(0, 0);
}

void Form1::ListView2_ItemClick(QTreeWidgetItem *item)
{
    if (selectedTab() != 2 || !item)
        return;
    // A module chosen now ends whatever was under way with the last one.
    end_network_flow();
    txtHost->setText(item->text(0));
    // The module is reached on the port in the port box: one that can't be
    // connected to is named here, and the search stays as it is.
    if (!port_value_check()) {
        error_in_scan->show();
        error_in_scan->setText(QStringLiteral("INVALID PORT"));
        return;
    }
    st.read_net_params_pending = true;
    st.read_holding = true;
    error_in_scan->hide();
    st.search_mode = false;
    st.text_reply_pending = false;
    // A new connection to the chosen module closes the search page.
    const bool connects =
        sockMain->protocol() == SocketControl::Protocol::Udp || !connection_established();
    reconnectIfNeeded();
    if (connects)
        setTabAvailable(2, false);
    Timer6->setInterval(10);
    Timer6->setEnabled(true);
    clearNetworkEditor();
    // The editor takes the chosen module, also after an UPDATE that got no
    // answer left it switched off: UPDATE can be pressed again.
    network_parameter_window->setEnabled(true);
    update->setEnabled(true);
    ip_address->setText(item->text(0));
}

void Form1::Timer2_Timer()
{
    const int tab = selectedTab();
    if (tab == 0 || tab == 2) {
        search_start_by_timer();
        return;
    }
    log_rollover_tick();
}

void Form1::Timer3_Timer()
{
    st.rotation_guard = false;
    Timer3->setEnabled(false);
    if (selectedTab() == 2)
        form6_->show();
}

void Form1::Timer6_Timer()
{
    Timer6->setEnabled(false);
    st.length = 0;
    if (const auto address = netmodule::networkBlockAddress(st.meter_connected))
        send_query(*address, netmodule::kBlockReadCount);
}

bool Form1::write_network_parameters()
{
    st.read_holding = true;
    // The boxes hold checked numbers; one that does not (emptied while the
    // password was asked for) stops the write before anything goes out.
    netmodule::NetworkParameters p;
    bool usable = true;
    const auto octets = [&](const std::array<QLineEdit *, 5> &boxes, std::array<uint8_t, 4> &into) {
        for (int i = 1; i <= 4; ++i) {
            const auto v = netmodule::boxValue(boxes[i]->text(), netmodule::kOctetRange);
            usable = usable && v.has_value();
            into[i - 1] = uint8_t(v.value_or(0));
        }
    };
    octets(ip_address_byte, p.ip);
    octets(subnet_mask_byte, p.mask);
    octets(default_gateway_byte, p.gateway);
    const auto port = netmodule::boxValue(server_port->text(), netmodule::kPortRange);
    usable = usable && port.has_value();
    p.port = uint16_t(port.value_or(0));
    p.hostName = hostname->text();
    const auto start = netmodule::networkBlockAddress(st.meter_connected);

    if (!usable || !start || !sendFrame(netmodule::networkWriteFrame(*start, p))) {
        st.read_holding = false;
        error_in_scan->show();
        error_in_scan->setText(QStringLiteral("ERROR IN TRANSMISSION"));
        return false;
    }
    st.network_write_pending = true;
    st.network_write_request = st.outstanding_request;
    // An echo that never comes ends the UPDATE like a lost password read.
    Timer4->setInterval(netmodule::kUpdateWatchdogMs);
    Timer4->setEnabled(true);
    return true;
}

void Form1::show_password_window()
{
    if (!form3_->isLoaded())
        form3_->Form_Load();
    form3_->show();
    form3_->raise();
}

void Form1::show_authentication_failed()
{
    form4_->show();
    form4_->raise();
}

void Form1::hide_authentication_failed() { form4_->hide(); }

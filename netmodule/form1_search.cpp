// The search page: the device list and the search timers.
#include "app/form1.h"

#include "app/dialogs.h"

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

void Form1::Command7_Click()
{
    error_in_scan->hide();
    ListView2->setEnabled(true);
    form6_->hide();
    clearNetworkBoxes();
    subnet_mask->setText(QString());
    ip_address->setText(QString());
    default_gateway->setText(QString());
    st.search_mode = false;
    st.text_reply_pending = false;
    st.devices_found = 0;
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
    st.network_write_pending = false;
    sockMain->close();
    send_query(0, 0);
}

void Form1::ListView2_ItemClick(QTreeWidgetItem *item)
{
    if (selectedTab() != 2 || !item)
        return;
    st.read_net_params_pending = true;
    st.read_holding = true;
    txtHost->setText(item->text(0));
    error_in_scan->hide();
    st.search_mode = false;
    st.text_reply_pending = false;
    if (sockMain->protocol() == SocketControl::Protocol::Udp) {
        sockMain->close();
        sockMain->setProtocol(SocketControl::Protocol::Tcp);
        st.connection_established = false;
    }
    if (!st.connection_established) {
        connectToHostBoxes();
        st.connection_established = true;
        setTabAvailable(2, false);
    }
    Timer6->setInterval(10);
    Timer6->setEnabled(true);
    clearNetworkBoxes();
    subnet_mask->setText(QString());
    ip_address->setText(QString());
    default_gateway->setText(QString());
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
    int address = -1;
    switch (st.meter_connected) {
    case 40: address = 80; break;
    case 80: address = 106; break;
    case 100: case 120: address = 134; break;
    case 140: case 180: address = 170; break;
    case 200: case 220: case 240: address = 6356; break;
    case 260: case 280: address = 6714; break;
    default: break;
    }
    if (address >= 0)
        send_query(address, 14);
}

void Form1::write_network_parameters() {}
void Form1::show_password_window() {}
void Form1::show_authentication_failed() {}
void Form1::hide_authentication_failed() {}

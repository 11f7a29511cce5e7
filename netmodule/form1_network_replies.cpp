// The answers of an Ethernet module during UPDATE and the network write.
#include "app/form1.h"
#include "link/codecs.h"
#include "link/frames.h"
#include "netmodule/network_block.h"

#include <QGroupBox>
#include <QPushButton>
#include <QTreeWidget>

#include <optional>

void Form1::update_step()
{
    // The password setting's value, from this reply's own bytes; a reply
    // without a whole value ends the attempt like any other value.
    std::optional<double> value;
    if (st.receive_count >= 13 && st.receive_buffer[8] >= 4)
        value = wire::IEEE32toDouble(st.receive_buffer[9], st.receive_buffer[10], st.receive_buffer[11],
                                     st.receive_buffer[12]);
    if (value == 0.0) {
        show_password_window();
        password_check->hide();
    }
    if (value == 1.0) {
        const bool sent = write_network_parameters();
        network_parameter_window->setEnabled(true);
        ListView2->setEnabled(true);
        st.search_restart_pending = sent;
    }
    st.update_pending = false;
    if (value == 0.0 || value == 1.0)
        return;
    // A setting that neither asks for the password nor lets the write go
    // ahead: nothing is written, and the editor and the device list come
    // back so that the operator can choose a module or try again.
    update->setEnabled(true);
    network_parameter_window->setEnabled(true);
    ListView2->setEnabled(true);
    messages().show(QString::fromLatin1(netmodule::kPasswordTitle),
                    netmodule::unknownPasswordSettingText(value ? wire::valueText(*value) : QString()));
}

void Form1::password_answer_step(uint8_t function)
{
    if (function == wire::kWriteMultipleRegisters) {
        st.search_restart_pending = write_network_parameters();
        hide_authentication_failed();
        network_parameter_window->setEnabled(true);
        ListView2->setEnabled(true);
    } else {
        show_authentication_failed();
        password_check->hide();
    }
    st.password_check_network = false;
}

void Form1::network_echo_step(uint8_t function)
{
    // A refused write has been shown as an exception; nothing more of it is
    // awaited.
    if (function > 128) {
        st.network_write_pending = false;
        return;
    }
    const auto start = netmodule::networkBlockAddress(st.meter_connected);
    if (start && netmodule::isNetworkWriteEcho(st.receive_buffer.data(), st.receive_count, *start)) {
        sockMain->close();
        st.network_write_pending = false;
    }
}

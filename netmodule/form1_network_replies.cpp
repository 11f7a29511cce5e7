// The answers of an Ethernet module during UPDATE and the network write.
#include "app/dialogs.h"
#include "app/form1.h"
#include "link/frames.h"

#include <QGroupBox>
#include <QTreeWidget>

namespace {
int networkBlockAddress(int typeCode)
{
    switch (typeCode) {
    case 40: return 80;
    case 80: return 106;
    case 100: case 120: return 134;
    case 140: case 180: return 170;
    case 200: case 220: case 240: return 6356;
    case 260: case 280: return 6714;
    default: return -1;
    }
}
} // namespace

void Form1::update_step()
{
    if (st.decoded_double == 0) {
        show_password_window();
        password_check->hide();
    }
    if (st.decoded_double == 1) {
        write_network_parameters();
        network_parameter_window->setEnabled(true);
        ListView2->setEnabled(true);
        st.search_restart_pending = true;
    }
    st.update_pending = false;
}

void Form1::password_answer_step(uint8_t function)
{
    if (function == wire::kWriteMultipleRegisters) {
        write_network_parameters();
        st.search_restart_pending = true;
        hide_authentication_failed();
        network_parameter_window->setEnabled(true);
        ListView2->setEnabled(true);
    } else {
        show_authentication_failed();
        password_check->hide();
    }
    st.password_check_network = false;
}

void Form1::network_echo_step()
{
    if (st.receive_count < 10)
        return;
    const int echoed = 256 * st.receive_buffer[8] + st.receive_buffer[9];
    if (echoed == networkBlockAddress(st.meter_connected)) {
        sockMain->close();
        st.network_write_pending = false;
    }
}

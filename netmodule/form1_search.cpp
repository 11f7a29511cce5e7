// The search page: the device list and the search timers.
#include "app/form1.h"

#include "app/dialogs.h"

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

void Form1::Command7_Click() {}

void Form1::Timer2_Timer()
{
    const int tab = selectedTab();
    if (tab == 0 || tab == 2) {
        search_restart_tick();
        return;
    }
    log_rollover_tick();
}

void Form1::search_restart_tick() {}

void Form1::Timer3_Timer()
{
    st.rotation_guard = false;
    Timer3->setEnabled(false);
    if (selectedTab() == 2)
        form6_->show();
}

void Form1::Timer6_Timer() { Timer6->setEnabled(false); }

void Form1::write_network_parameters() {}
void Form1::show_password_window() {}
void Form1::show_authentication_failed() {}
void Form1::hide_authentication_failed() {}

// The slot editor's list set-up and its enabling around polling.
#include "app/form1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {
const char *const para_type_names[6] = {"Normal 3x parameter",      "Harmonics Parameter",
                                        "Energy Long Parameter",    "Max/min/Old 3x parameter",
                                        "Tariff Float Parameter",   "Tariff Long Parameter"};
}

void Form1::All_Combo_disable()
{
    for (int k = 1; k <= 20; ++k)
        slotTypeList(k)->hide();
}

void Form1::All_Combo_display_para_type()
{
    for (int k = 1; k <= 20; ++k) {
        slotTypeList(k)->setEnabled(false);
        Check[k]->setEnabled(false);
    }
    for (int k = 1; k <= 20; ++k) {
        QComboBox *list = slotTypeList(k);
        const QSignalBlocker block(list);
        const QString shown = list->currentText();
        list->clear();
        for (const char *name : para_type_names)
            list->addItem(QString::fromLatin1(name));
        list->setCurrentIndex(-1);
        list->setEditText(shown);
    }
}

void Form1::reset_parameter_combos()
{
    for (int k = 1; k <= 20; ++k) {
        QComboBox *list = slotParameterList(k);
        const QSignalBlocker block(list);
        list->setCurrentIndex(-1);
        list->setEditText(QStringLiteral("Select Parameter"));
    }
}

void Form1::diable_ALL_Combo_display_para_type()
{
    read->setEnabled(false);
    write1->setEnabled(false);
    for (int k = 1; k <= 20; ++k) {
        Check[k]->setEnabled(false);
        slotParameterList(k)->setEnabled(false);
        slotTypeList(k)->setEnabled(false);
    }
}

void Form1::Enaable_ALL_Combo_display_para_type()
{
    read->setEnabled(true);
    write1->setEnabled(true);
    for (int k = 1; k <= 20; ++k) {
        slotParameterList(k)->setEnabled(true);
        slotTypeList(k)->setEnabled(true);
    }
}

void Form1::read_Click()
{
    st.ipaddress_check = ipaddress_value_check() ? 255 : 0;
    if (txtHost->text().isEmpty()) {
        messages().show(QStringLiteral("User Assignable Registers"),
                        QStringLiteral("Enter IP Address before pressing 'READ' "));
        return;
    }
    if (st.ipaddress_check == 0) {
        messages().show(QStringLiteral("User Assignable Registers"), QStringLiteral("INVALID IPADDRESS "));
        return;
    }
    reset_parameter_combos();
    st.search_mode = false;
    st.use_holding_query = true;
    if (st.meter_connected == 260 || st.meter_connected == 280) {
        send_query(10000, 18);
        st.assg_read_pending = true;
        st.read_process_done = true;
        st.assg_read_requested = true;
    } else {
        send_query(0, 0);
    }
}

void Form1::write1_Click() {}

void Form1::User_assg_add_gen(const uint8_t *, int) {}

// The slot editor's list set-up, its enabling around polling, and READ of
// the slot mapping with the decoder of its reply.
#include "app/form1.h"
#include "slots/para_type_catalogues.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using slot_editor::para_type_names;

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
        list->clear();   // the shown text goes with the entries
        for (const char *name : para_type_names)
            list->addItem(QString::fromLatin1(name));
        list->setCurrentIndex(-1);
        list->setEditText(QString());
    }
}

void Form1::reset_parameter_combos()
{
    for (int k = 1; k <= 20; ++k)
        promptSlotParameterList(k, QStringLiteral("Select Parameter"));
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

void Form1::read_Click() { read_slot_mapping(true); }

void Form1::read_slot_mapping(bool pressed)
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
    // READ refuses a port that can't be connected to as it refuses the
    // host. Polling, which would ask again at every tick, meets it as a
    // failed send instead.
    if (pressed && !port_value_check()) {
        messages().show(QStringLiteral("User Assignable Registers"), QStringLiteral("INVALID PORT"));
        return;
    }
    reset_parameter_combos();
    st.search_mode = false;
    st.use_holding_query = true;
    if (st.meter_connected == 260 || st.meter_connected == 280) {
        send_query(10000, 18);
        // The polling's read on a line found lost is only the record of the
        // loss: the mapping is read when the line is back.
        if (!pressed && !st.outstanding_request)
            return;
        st.start_poll_on_reply = true;
        st.assg_read_pending = true;
        st.read_process_done = true;
        st.assg_read_requested = true;
    } else {
        send_query(0, 0);
        st.start_poll_on_reply = true;
    }
}

// The reply to READ: 18 registers of the slot block, one per slot, each the
// wire address of the slot's parameter or 0 for a slot not set. Slots 19
// and 20 are not read; they always get the harmonics entries 0x092A and
// 0x092C. Only a whole normal answer to the 18-register read is applied:
// an exception, a short reply or the answer to another request leaves the
// slots as READ left them.
void Form1::User_assg_add_gen(const uint8_t *adress, int size)
{
    constexpr int kRegistersRead = 18;
    constexpr int kReplySize = 9 + 2 * kRegistersRead;
    if (!adress || size < kReplySize || adress[7] != 3 || adress[8] != 2 * kRegistersRead)
        return;
    std::array<int16_t, 21> reg{};
    for (int k = 1; k <= kRegistersRead; ++k) {
        const int high = 9 + 2 * (k - 1);
        reg[k] = int16_t(uint16_t(adress[high] << 8 | adress[high + 1]));
    }
    reg[19] = 0x092A;
    reg[20] = 0x092C;

    for (int k = 1; k <= 20; ++k) {
        QComboBox *parameters = slotParameterList(k);
        QComboBox *types = slotTypeList(k);
        if (reg[k] == 0) {
            if (k == 1)
                st.assg_byte_count = 40;
            setSlotParameterText(k, QStringLiteral("Parameter Not Set - 0x0000"));
            Check[k]->setChecked(true);
            parameters->setEnabled(true);
            types->setEnabled(true);
            continue;
        }
        st.assg_config_read = true;
        Check[k]->setChecked(true);
        const int16_t type = User_type_cobo_gen(reg[k]);
        st.assg_match_mode = true;
        st.assg_read_address = reg[k];
        st.para_type_by_read = true;
        if (type < types->count())
            types->setCurrentIndex(type);
        st.para_type_by_read = false;
        combo_assig_parameter(parameters, type);
    }
    st.combo_refill_gate = true;
}

// The settings panel of tab 0: the settings list with its limit read, the
// read/write options, the value box's key filter, SEND, and the read or
// write of one setting with the two-step write of the energy counters.
#include "app/form1.h"
#include "settings/setting_frames.h"
#include "settings/setting_values.h"
#include "settings/settings_catalogue.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

const QString kPanelTitle = QStringLiteral("Read/Write (4x) Registers");
const QString kIllegalValueText = QStringLiteral("Exception : 03 Illegal Data Value");

// The panel's watchdog for a request of the SEND button.
constexpr int kSendWatchdogMs = 1300;

// Chooses an option by code and runs its handler also when the option was
// chosen already (setChecked then raises nothing).
void chooseOption(QRadioButton *option, Form1 *form, void (Form1::*handler)())
{
    if (option->isChecked())
        (form->*handler)();
    else
        option->setChecked(true);
}

} // namespace

void Form1::load_4x_parameters()
{
    const QSignalBlocker block(Combo1);
    Combo1->clear();
    for (const settings::SettingEntry &entry : settings::settingsList(st.meter_connected))
        Combo1->addItem(QString::fromLatin1(entry.text.data(), qsizetype(entry.text.size())));
    Combo1->setCurrentIndex(-1);
}

// The model dialog's OK: the settings list is the chosen model's at once,
// with nothing chosen and its prompt kept, so the page shown first never
// offers a setting of another model (whose position would name another
// register of this one).
void Form1::settings_list_for_chosen_model()
{
    const QString prompt = Combo1->currentText();
    load_4x_parameters();
    const QSignalBlocker block(Combo1);
    Combo1->setEditText(prompt);
}

void Form1::read_select_Click()
{
    enter_4x_value->setReadOnly(true);
    st.read_4x_pending = true;
    st.write_4x_data = false;
    enter_4x_value->setText(QString());
}

void Form1::write_select_Click()
{
    st.read_4x_pending = false;
    enter_4x_value->setReadOnly(false);
    st.write_4x_data = true;
    enter_4x_value->setText(QString());
}

void Form1::Combo1_Click()
{
    const int t = st.meter_connected;
    const int p = Combo1->currentIndex();

    if (const auto limit = settings::limitRead(t, p)) {
        // The limit is read on the port in the box; one that can't be
        // connected to is refused before anything goes out, and the counter
        // is not left chosen for a write without its limit.
        if (!txtHost->text().isEmpty() && !port_value_check()) {
            {
                const QSignalBlocker block(Combo1);
                Combo1->setCurrentIndex(-1);
            }
            Combo1->setEditText(QStringLiteral("Select Parameter"));
            enter_4x_value->setText(QString());
            transaction->setText(QStringLiteral("INVALID PORT"));
            Timer4->setEnabled(false);
            return;
        }
        // An energy counter: written only, within the limit the meter holds.
        read_select->setEnabled(false);
        chooseOption(write_select, this, &Form1::write_select_Click);
        st.read_holding = true;
        st.length = 2;
        // The limit needs a line. On the page shown first after the model is
        // chosen none has been made yet (the host box was empty when the
        // page was entered): it is made here, as below for any other choice,
        // and the read waits for its connect.
        if (!connection_established() && !txtHost->text().isEmpty())
            openLine();
        send_query(limit->address, 2);
        // A failed send has run the dispatcher, which took the choice away.
        if (Combo1->currentIndex() != p)
            return;
        st.limit_read_pending = true;
        st.skip_success_message = true;
        limit_fills_output_mode = limit->target == settings::LimitTarget::EnergyOutputMode;
    } else {
        read_select->setEnabled(true);
        chooseOption(read_select, this, &Form1::read_select_Click);
    }

    write_select->setEnabled(!settings::isWriteLocked(t, p));
    enter_4x_value->setText(QString());
    transaction->setText(QString());

    if (connection_established()) {
        SEND->setEnabled(true);
    } else if (txtHost->text().isEmpty()) {
        transaction->setText(QStringLiteral("Enter IP address before SEND"));
        SEND->setEnabled(false);
    } else {
        openLine();
        SEND->setEnabled(true);
    }
}

void Form1::enter_4x_value_KeyPress(int &KeyAscii)
{
    if (!st.write_4x_data)
        return;
    if (KeyAscii >= '0' && KeyAscii <= '9') {
        showStatusKeepingWatchdog(QString());
    } else if (KeyAscii == 8 || KeyAscii == '.') {
        // accepted as it is
    } else {
        KeyAscii = 0;
        showStatusKeepingWatchdog(QString::fromLatin1(settings::kNumericOnlyText));
    }
}

void Form1::SEND_Click()
{
    Timer4->setInterval(kSendWatchdogMs);
    Timer4->setEnabled(true);
    st.read_holding = true;
    // A new request ends any long write still waiting for an echo.
    st.long_write_step1 = false;
    long_write_step2_sent = false;
    transaction->setText(QString());

    st.ipaddress_check = ipaddress_value_check() ? 255 : 0;
    if (st.ipaddress_check == 0) {
        transaction->show();
        transaction->setText(QStringLiteral("INVALID IPADDRESS"));
        Timer4->setEnabled(false);
        return;
    }
    // A port that can't be connected to is refused as the host is: nothing
    // goes out, not even on a line still up from an earlier port.
    if (!port_value_check()) {
        transaction->show();
        transaction->setText(QStringLiteral("INVALID PORT"));
        Timer4->setEnabled(false);
        return;
    }

    if (read_select->isChecked()) {
        st.write_4x_data = false;
        st.read_holding = true;
        st.read_4x_pending = true;
    }
    if (write_select->isChecked()) {
        st.read_4x_pending = false;
        st.read_holding = true;
        st.write_4x_data = true;
    }

    // A text typed over the list that is not its chosen entry is no choice.
    int position = Combo1->currentIndex();
    if (position >= 0 && Combo1->currentText() != Combo1->itemText(position))
        position = -1;
    if (position < 0) {
        transaction->setText(QStringLiteral("Select parameter Before Send"));
        return;
    }

    if (!connection_established())
        openLine();

    if (write_select->isChecked()) {
        if (enter_4x_value->text().isEmpty()) {
            transaction->setText(QStringLiteral("Before Send Enter 4x Value"));
            return;
        }
        write_4x(QString::number(position));
    } else {
        write_4x(QString::number(position));
    }
}

void Form1::DoubleToIEEE32(double dValue)
{
    const settings::DataBytes b = settings::DoubleToIEEE32(dValue);
    st.I1 = b[0];
    st.I2 = b[1];
    st.I3 = b[2];
    st.I4 = b[3];
}

void Form1::longTobyte(int32_t dValue)
{
    const settings::DataBytes b = settings::longTobyte(dValue);
    st.I1 = b[0];
    st.I2 = b[1];
    st.I3 = b[2];
    st.I4 = b[3];
}

bool Form1::isSettingWriteEcho(uint16_t wireAddress) const
{
    if (st.receive_count < 12)
        return false;
    const auto &r = st.receive_buffer;
    return r[7] == 16 && r[8] == (wireAddress >> 8) && r[9] == (wireAddress & 0xFF) && r[10] == 0 &&
           r[11] == 2;
}

void Form1::settingsSendFailed()
{
    enter_4x_value->setText(QString());
    Timer4->setEnabled(false);
    messages().show(kPanelTitle, QStringLiteral("DEVICE DISCONNECTED"));
    closeLine();
    SSTab1_Click(0);
}

void Form1::write_4x(const QString &parameter_4x)
{
    const int t = st.meter_connected;
    bool numeric = false;
    const int position = parameter_4x.toInt(&numeric);

    // The second step of a long write goes to the register of the first,
    // whatever is chosen now.
    std::optional<uint16_t> wireAddress;
    if (st.long_write_step2) {
        st.address_4x = long_write_kept.address;
        wireAddress = long_write_kept.wireAddress;
    } else {
        if (numeric) {
            if (const auto address = settings::settingAddress(t, position))
                st.address_4x = int16_t(*address);
        }
        wireAddress = settings::settingWireAddress(t, uint16_t(st.address_4x));
    }

    if (!wireAddress) {
        // An address the request of this type code can't carry: nothing
        // goes out, and nothing is waited for.
        st.write_4x_data = false;
        Timer4->setEnabled(false);
        return;
    }

    // Hands one write frame to the socket; a write on the settings tab is
    // watched like a read.
    const auto sendWrite = [this, &wireAddress](const settings::DataBytes &data) {
        const settings::SettingWriteFrame frame = settings::setting_write_frame(*wireAddress, data);
        if (!sendFrame(QByteArray(reinterpret_cast<const char *>(frame.data()), qsizetype(frame.size())))) {
            settingsSendFailed();
            return false;
        }
        if (selectedTab() == 0)
            Timer4->setEnabled(true);
        return true;
    };
    const auto dataBytes = [this] { return settings::DataBytes{st.I1, st.I2, st.I3, st.I4}; };
    const auto refuse = [this](const QString &text) { transaction->setText(text); };

    if (st.write_4x_data) {
        st.write_4x_data = false;

        if (st.long_write_step2) {
            st.long_value = long_write_kept.value;
            longTobyte(long_write_kept.value);
            if (sendWrite(dataBytes()))
                long_write_step2_sent = true;
            return;
        }

        const QString text = enter_4x_value->text();
        if (!settings::isLongValued(t, numeric ? position : -1)) {
            const auto value = settings::parseFloatSetting(text);
            if (!value) {
                refuse(QString::fromLatin1(settings::kNumericOnlyText));
                return;
            }
            DoubleToIEEE32(*value);
            sendWrite(dataBytes());
            return;
        }

        st.overflow_count_limit = settings::overflowCountLimit(st.energy_output_mode, st.overflow_count_limit);
        st.start_count_limit = settings::startCountLimit(st.energy_digits);
        const auto count = settings::parseLongSetting(text);
        if (!count) {
            refuse(QString::fromLatin1(settings::kNumericOnlyText));
            return;
        }
        const int32_t limit =
            settings::countLimitFor(uint16_t(st.address_4x), st.start_count_limit, st.overflow_count_limit);
        if (*count > limit) {
            refuse(kIllegalValueText);
            return;
        }
        st.long_value = int32_t(*count);
        // First step: 1 into the counter; its echo sends the value itself.
        if (sendWrite(settings::kLongWriteFirstStep)) {
            long_write_kept = {st.address_4x, *wireAddress, st.long_value};
            long_write_step2_sent = false;
            st.long_write_step1 = true;
        }
        return;
    }

    if (st.read_4x_pending) {
        st.read_4x_pending = false;
        st.length = 2;
        send_query(*wireAddress, 2);
    }
}

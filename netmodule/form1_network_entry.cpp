// The network-parameter editor of the search page: the key filter and range
// check of the numeric boxes, the host-name limit, the blank check, UPDATE,
// and the end of a module transaction when the search page is left.
#include "app/form1.h"
#include "platform/key_filter.h"
#include "netmodule/network_block.h"
#include "netmodule/password_dialogs.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

constexpr int kHostNameKeyboardLimit = 8;

QString text(const char *latin1) { return QString::fromLatin1(latin1); }

// Hands the character keys of the numeric boxes to their key handler.
class NetworkBoxKeys : public QObject
{
public:
    explicit NetworkBoxKeys(Form1 *form) : QObject(form), form_(form) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *box = qobject_cast<QLineEdit *>(watched);
        if (!box || event->type() != QEvent::KeyPress)
            return false;
        // A pasted text meets the change check instead.
        const auto typed = filteredKeyAscii(static_cast<QKeyEvent *>(event));
        if (!typed)
            return false;
        int keyAscii = *typed;
        form_->network_box_KeyPress(box, keyAscii);
        return keyAscii == 0;
    }

private:
    Form1 *form_;
};

// The host-name box takes at most eight characters from the keyboard (typed
// or pasted); a longer name written by the program stays and can be
// shortened, but not lengthened by the operator.
class HostNameLimit : public QObject
{
public:
    explicit HostNameLimit(QLineEdit *box) : QObject(box), box_(box)
    {
        // An operator's edit raises textEdited before textChanged, so the
        // text kept here is still the one before the edit.
        connect(box, &QLineEdit::textEdited, this, [this](const QString &edited) {
            if (edited.size() > kHostNameKeyboardLimit && edited.size() > kept_.size())
                box_->setText(kept_);
        });
        connect(box, &QLineEdit::textChanged, this, [this] { kept_ = box_->text(); });
    }

private:
    QLineEdit *box_;
    QString kept_;
};

} // namespace

void Form1::wireSearchPage()
{
    // Connected before the tab dispatcher, so that the page left is still
    // known here.
    connect(SSTab1, &QTabWidget::currentChanged, this, [this](int index) {
        if (!tabGuard_ && lastTab_ == 2 && index != 2)
            search_page_left();
    });
    connect(update, &QPushButton::clicked, this, [this] { update_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });

    auto *keys = new NetworkBoxKeys(this);
    for (auto *boxes : {&ip_address_byte, &subnet_mask_byte, &default_gateway_byte})
        for (int i = 1; i <= 4; ++i) {
            QLineEdit *box = (*boxes)[i];
            box->installEventFilter(keys);
            connect(box, &QLineEdit::textChanged, this, [this, box] { network_box_Change(box); });
        }
    server_port->installEventFilter(keys);
    connect(server_port, &QLineEdit::textChanged, this, [this] { network_box_Change(server_port); });

    new HostNameLimit(hostname);
}

void Form1::Command5_Click()
{
    // FACTORY DEFAULT SETTING has no function.
}

bool Form1::check_network_parameter() const
{
    for (const auto *boxes : {&ip_address_byte, &subnet_mask_byte, &default_gateway_byte})
        for (int i = 1; i <= 4; ++i)
            if ((*boxes)[i]->text().isEmpty())
                return true;
    return server_port->text().isEmpty() || hostname->text().isEmpty();
}

void Form1::network_box_KeyPress(QLineEdit *, int &KeyAscii)
{
    if (KeyAscii >= '0' && KeyAscii <= '9') {
        showStatusKeepingWatchdog(QString());
    } else if (KeyAscii == 8) {
        // accepted as it is
    } else {
        KeyAscii = 0;
        showStatusKeepingWatchdog(text(netmodule::kNumericOnlyText));
        messages().show(text(netmodule::kNetworkTitle), text(netmodule::kNumericOnlyText));
    }
}

void Form1::network_box_Change(QLineEdit *box)
{
    const netmodule::BoxRange &range = box == ip_address_byte[4] ? netmodule::kLastIpOctetRange
                                       : box == server_port      ? netmodule::kPortRange
                                                                 : netmodule::kOctetRange;
    const netmodule::RangeVerdict verdict = netmodule::checkBoxText(box->text(), range);
    switch (verdict.kind) {
    case netmodule::RangeVerdict::Nothing:
        return;
    case netmodule::RangeVerdict::Shorten:
        // The shorter text is checked again (nested) before this warning.
        box->setText(verdict.replacement);
        messages().show(text(netmodule::kNetworkTitle), text(range.warning));
        return;
    case netmodule::RangeVerdict::NotANumber:
        box->setText(QString());
        messages().show(text(netmodule::kNetworkTitle), text(netmodule::kNumericOnlyText));
        return;
    case netmodule::RangeVerdict::TooLarge:
        box->setText(QString());
        messages().show(text(netmodule::kNetworkTitle), text(range.warning));
        return;
    }
}

void Form1::update_Click()
{
    st.poll_3x_page = true;
    if (check_network_parameter()) {
        messages().show(text(netmodule::kNetworkTitle), text(netmodule::kBlankText));
        return;
    }
    // A port the module can't serve on would make it unreachable.
    if (!netmodule::boxValue(server_port->text(), netmodule::kPortRange)) {
        messages().show(text(netmodule::kNetworkTitle), text(netmodule::kPortRange.warning));
        return;
    }
    // The module is reached on the port in the port box; one that can't be
    // connected to is refused before anything is under way, and the editor
    // stays usable.
    if (!txtHost->text().isEmpty() && !port_value_check()) {
        error_in_scan->show();
        error_in_scan->setText(QStringLiteral("INVALID PORT"));
        return;
    }
    // A new attempt: nothing of an earlier one is still awaited.
    st.password_check_network = false;
    st.network_write_pending = false;
    st.password_read_request.reset();
    st.password_write_request.reset();
    st.network_write_request.reset();
    st.search_restart_pending = false;
    st.read_net_params_pending = false;

    Timer4->setInterval(netmodule::kUpdateWatchdogMs);
    Timer4->setEnabled(true);
    st.search_mode = false;
    password_check->hide();
    // The password dialog names the module this UPDATE goes to, whichever
    // module an earlier UPDATE asked for, and its password box is empty.
    form3_->Form_Load();

    closeLine();
    openLine();   // a host it can't use gives a failed send
    st.read_holding = true;
    st.read_4x_pending = true;
    // The password setting is read, whatever mode the settings page is in.
    st.write_4x_data = false;
    st.update_pending = true;
    st.search_mode = false;

    network_parameter_window->setEnabled(false);
    ListView2->setEnabled(false);
    Timer1->setEnabled(true);
}

void Form1::end_network_flow()
{
    st.update_pending = false;
    st.password_check_network = false;
    st.network_write_pending = false;
    st.password_read_request.reset();
    st.password_write_request.reset();
    st.network_write_request.reset();
    st.search_restart_pending = false;
    hide_network_dialogs();
}

void Form1::search_page_left() { end_network_flow(); }

void Form1::hide_network_dialogs()
{
    if (form3_) {
        form3_->form3_password->clear();
        form3_->hide();
    }
    if (form4_)
        form4_->hide();
}

/*
 * Runs the module-password dialog (Form3) and the authentication-failed notice (Form4), both
 * working on the main window's state. Form3 lets only digits and backspace reach the password box,
 * checks pasted text on every change and, on OK, starts the UPDATE watchdog, writes the password
 * through the main window's settings write and, when the TCP connection still stands, marks the
 * password answer as awaited. Form4's OK goes back to Form3 with an empty box; closing Form4 drops
 * the socket to UDP and returns to the search tab.
 */
#include "netmodule/password_dialogs.h"
#include "platform/key_filter.h"

#include "app/form1.h"
#include "netmodule/network_block.h"
#include "settings/settings_catalogue.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Boxes sit at x 120 and captions at x 15 on the same y, so each caption lines up with its box.
QLineEdit *box(QWidget *parent, const QString &name, int y)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setGeometry(120, y, 160, 24);
    return e;
}

void caption(QWidget *parent, const QString &text, int y)
{
    auto *l = new QLabel(text, parent);
    l->setGeometry(15, y, 100, 24);
}

} // namespace

Form3::Form3(Form1 *main) : QDialog(main), main_(main)
{
    setWindowTitle(QStringLiteral("Password_Authentication"));
    setModal(false);
    setFixedSize(300, 170);
    caption(this, QStringLiteral("Ip Address :"), 15);
    form3_ip_address = box(this, QStringLiteral("form3_ip_address"), 15);
    // Address and host name are only shown; Form_Load fills them from the main window.
    form3_ip_address->setReadOnly(true);
    caption(this, QStringLiteral("Hostname :"), 50);
    form3_hostname = box(this, QStringLiteral("form3_hostname"), 50);
    form3_hostname->setReadOnly(true);
    caption(this, QStringLiteral("Password :"), 85);
    form3_password = box(this, QStringLiteral("form3_password"), 85);
    form3_password->setEchoMode(QLineEdit::Password);
    form3_password->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));   // "*"
    form3_password_ok = new QPushButton(QStringLiteral("OK"), this);
    form3_password_ok->setObjectName(QStringLiteral("form3_password_ok"));
    form3_password_ok->setGeometry(110, 125, 80, 28);

    // The filter sees each key before the line edit does, so a refused key never reaches the box.
    form3_password->installEventFilter(this);
    connect(form3_password, &QLineEdit::textChanged, this, [this] { form3_password_Change(); });
    connect(form3_password_ok, &QPushButton::clicked, this, [this] { form3_password_ok_Click(); });
}

void Form3::Form_Load()
{
    // Set so that show_password_window and clearPassword don't load again over a loaded dialog.
    loaded_ = true;
    form3_password->clear();
    form3_hostname->setText(main_->hostname->text());
    form3_ip_address->setText(main_->txtHost->text());
}

void Form3::Form_Unload()
{
    loaded_ = false;
    form3_password->clear();
    main_->network_parameter_window->setEnabled(true);
    main_->ListView2->setEnabled(true);
}

void Form3::clearPassword()
{
    // Loading first fills the address and host name when the dialog was closed before.
    if (!loaded_)
        Form_Load();
    form3_password->clear();
}

void Form3::closeEvent(QCloseEvent *event)
{
    // Unloading on close makes the next show_password_window load again with the current host name
    // and address.
    Form_Unload();
    event->accept();
}

// Routing Escape through close makes it run closeEvent and so Form_Unload, instead of only hiding
// the dialog.
void Form3::reject()
{
    // Escape behaves like the close box.
    close();
}

bool Form3::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == form3_password && event->type() == QEvent::KeyPress) {
        const auto typed = filteredKeyAscii(static_cast<QKeyEvent *>(event));
        // A key that filteredKeyAscii gives no value for goes on to the box untouched.
        if (!typed)
            return false;
        int keyAscii = *typed;
        form3_password_KeyPress(keyAscii);
        // The key is swallowed only when the KeyPress step set it to 0: 'a' becomes 0 and is
        // dropped, '5' passes.
        return keyAscii == 0;
    }
    return QDialog::eventFilter(watched, event);
}

void Form3::form3_password_KeyPress(int &KeyAscii)
{
    main_->error_in_scan->hide();
    // 8 is backspace, so a wrong digit can still be erased.
    if ((KeyAscii >= '0' && KeyAscii <= '9') || KeyAscii == 8)
        return;
    KeyAscii = 0;
    main_->messages().show(QString::fromLatin1(netmodule::kPasswordTitle),
                           QString::fromLatin1(netmodule::kNumericOnlyText));
}

void Form3::form3_password_Change()
{
    switch (netmodule::checkPassword(form3_password->text())) {
    case netmodule::PasswordCheck::Empty:
    case netmodule::PasswordCheck::Ok:
        return;
    case netmodule::PasswordCheck::TooLarge:
        main_->messages().show(QString::fromLatin1(netmodule::kPasswordTitle),
                               QString::fromLatin1(netmodule::kPasswordTooLongText));
        break;
    case netmodule::PasswordCheck::NotANumber:   // pasted
        main_->messages().show(QString::fromLatin1(netmodule::kPasswordTitle),
                               QString::fromLatin1(netmodule::kNumericOnlyText));
        break;
    }
    // Clearing raises textChanged again with an empty text, which stops at the Empty case without
    // a second warning.
    form3_password->clear();
}

void Form3::form3_password_ok_Click()
{
    Form1State &st = main_->st;
    // An empty box fails here too, since only Ok goes on.
    if (netmodule::checkPassword(form3_password->text()) != netmodule::PasswordCheck::Ok) {
        form3_password->clear();
        main_->messages().show(QString::fromLatin1(netmodule::kPasswordTitle),
                               QString::fromLatin1(netmodule::kEnterPasswordText));
        return;
    }
    // The watchdog runs from before the send, so a write that gets no answer still ends the
    // UPDATE.
    main_->Timer4->setInterval(netmodule::kUpdateWatchdogMs);
    main_->Timer4->setEnabled(true);
    hide();

    // The password goes to the same setting that UPDATE read, through the
    // settings write; it is held only for that call.
    const auto index = settings::passwordSettingIndex(st.meter_connected);
    // The box is emptied before the write, so the typed password stays only in this local and, for
    // the write_4x call, in enter_4x_value.
    QString password = form3_password->text();
    form3_password->clear();
    if (!index) {
        main_->error_in_scan->show();
        main_->error_in_scan->setText(QStringLiteral("ERROR IN TRANSMISSION"));
        return;
    }
    st.write_4x_data = true;
    // enter_4x_value holds the password only during write_4x and is emptied right after it.
    main_->enter_4x_value->setText(password);
    password.clear();
    main_->write_4x(QString::number(*index));
    main_->enter_4x_value->setText(QString());
    st.I1 = st.I2 = st.I3 = st.I4 = 0;
    st.write_4x_data = false;

    // A failed send has closed the socket and started a new search; then
    // no answer is awaited.
    const bool sent = main_->connection_established() && !st.search_mode &&
                      main_->sockMain->protocol() == SocketControl::Protocol::Tcp;
    // No flag is set when the connection dropped, the search restarted or the socket is UDP, so no
    // password answer is waited for then.
    if (sent) {
        st.password_check_network = true;
        st.password_write_request = st.outstanding_request;
    }
}

Form4::Form4(Form1 *main) : QDialog(main), main_(main)
{
    setWindowTitle(QStringLiteral("Password Authentication info"));
    setModal(false);
    setFixedSize(260, 110);
    Label1 = new QLabel(QStringLiteral("Authentication failed"), this);
    Label1->setGeometry(50, 15, 180, 24);
    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(90, 60, 80, 28);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
}

void Form4::Command1_Click()
{
    hide();
    // clearPassword loads a closed dialog first, so it comes back with address and host name
    // filled.
    main_->form3()->clearPassword();
    main_->form3()->show();
}

void Form4::Form_Unload()
{
    // The socket is closed before switching it to UDP, and the search tab is selected before the
    // main window is shown.
    main_->sockMain->close();
    main_->sockMain->setProtocol(SocketControl::Protocol::Udp);
    main_->network_parameter_window->setEnabled(true);
    main_->ListView2->setEnabled(true);
    main_->selectTab(2);
    main_->show();
}

void Form4::closeEvent(QCloseEvent *event)
{
    // The close is accepted before the unload steps run.
    event->accept();
    Form_Unload();
}

void Form4::reject()
{
    close();
}

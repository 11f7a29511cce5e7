/*
 * Dialogs around the main window. Form7 asks which meter model is connected, sets the main
 * window's type code and switches the harmonics tabs. Form2 is a TCP listener that keeps one peer,
 * logs connections and received text, and sends typed text. Form5 ends the lost connection and
 * reconnects, and Form6 reports that no device answered. Form7 can exist before its main window:
 * an OK pressed before attach is stored as okWaiting_ for the main window's load to take.
 */
#include "app/dialogs.h"

#include "app/form1.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>

// Form7 has no Qt parent, so it stands apart from the main window, whose destructor deletes it;
// main may stay null until attach.
Form7::Form7(Form1 *main) : QDialog(nullptr), main_(main)
{
    setWindowTitle(QStringLiteral("Select meter"));
    setFixedSize(300, 110);
    Combo22 = new QComboBox(this);
    Combo22->setObjectName(QStringLiteral("Combo22"));
    Combo22->setEditable(true);
    showListTextFromItsStart(Combo22);
    Combo22->setInsertPolicy(QComboBox::NoInsert);
    Combo22->setGeometry(20, 20, 260, 26);
    Combo22->setEditText(QStringLiteral("Select The Connected Meter"));
    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(110, 65, 80, 28);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
}

void Form7::attach(Form1 *main)
{
    main_ = main;
}

void Form7::Form_Load()
{
    loaded_ = true;
    load_meter_connected();
}

void Form7::load_meter_connected()
{
    // Blocking signals keeps the filling from reporting index changes. Index -1 with an edit text
    // shows a prompt that is not an entry.
    const QSignalBlocker block(Combo22);
    Combo22->addItem(QStringLiteral("VQ 410"));
    Combo22->addItem(QStringLiteral("VQ 450"));
    Combo22->setCurrentIndex(-1);
    Combo22->setEditText(QStringLiteral("Select The Connected Meter"));
}

void Form7::Command1_Click()
{
    if (!main_) {
        // The main window's load runs first; the press is taken then.
        okWaiting_ = true;
        return;
    }
    // A typed text that is not one of the entries counts as no selection.
    int position = Combo22->currentIndex();
    // Example: entry 1 "VQ 450" is current but the field reads "VQ 45", so position becomes -1 and
    // nothing is chosen.
    if (position >= 0 && Combo22->currentText() != Combo22->itemText(position))
        position = -1;
    // Indexed by list position. Only two entries are added, so only positions 0 and 1 are reached,
    // giving type codes 260 and 280.
    static const int codes[] = {260, 280, 100, 120, 140, 180, 200, 260, 260, 280, 280};
    if (position >= 0 && position < int(std::size(codes))) {
        confirmed_ = true;
        hide();
        main_->show();
        main_->st.meter_connected = int16_t(codes[position]);
        main_->settings_list_for_chosen_model();
    }
    // This runs even when nothing valid was chosen, using the type code already stored. Codes 200
    // to 280 in steps of 20 enable tabs 4 and 5; for example, 140 disables them.
    const int t = main_->st.meter_connected;
    const bool withHarmonics = t == 200 || t == 220 || t == 240 || t == 260 || t == 280;
    main_->setTabAvailable(4, withHarmonics);
    main_->setTabAvailable(5, withHarmonics);
}

void Form7::closeEvent(QCloseEvent *event)
{
    // The close is always accepted. Only a close without a confirmed model emits abandoned, and an
    // OK that succeeded only hides the dialog.
    event->accept();
    if (!confirmed_)
        emit abandoned();
}

void Form7::reject()
{
    // Escape behaves like the window frame's close.
    close();
}

Form2::Form2(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setWindowTitle(QStringLiteral("Form2"));
    resize(420, 300);
    auto *portLabel = new QLabel(QStringLiteral("Port:"), this);
    portLabel->setGeometry(10, 10, 40, 24);
    txtPort = new QLineEdit(QStringLiteral("12345"), this);
    txtPort->setGeometry(55, 10, 80, 24);
    cmdListen = new QPushButton(QStringLiteral("&Listen"), this);
    cmdListen->setGeometry(145, 8, 80, 28);
    txtStatus = new QPlainTextEdit(QStringLiteral("txtStatus"), this);
    txtStatus->setGeometry(10, 45, 400, 180);
    txtStatus->setReadOnly(true);
    txtSend = new QLineEdit(QStringLiteral("txtSend"), this);
    txtSend->setGeometry(10, 235, 300, 24);
    cmdSend = new QPushButton(QStringLiteral("&Send"), this);
    cmdSend->setGeometry(320, 233, 90, 28);
    server_ = new QTcpServer(this);
    connect(cmdListen, &QPushButton::clicked, this, [this] { cmdListen_Click(); });
    connect(cmdSend, &QPushButton::clicked, this, [this] { cmdSend_Click(); });
    connect(server_, &QTcpServer::newConnection, this, [this] { sockMain_ConnectionRequest(); });
    Form_Load();
}

void Form2::Form_Load() { txtStatus->clear(); }

void Form2::appendStatus(const QString &line)
{
    txtStatus->moveCursor(QTextCursor::End);
    txtStatus->insertPlainText(line + QStringLiteral("\r\n"));
}

void Form2::cmdListen_Click()
{
    bool ok = false;
    // Example: "70000" parses with ok true but exceeds 65535, so it is refused. Closing first
    // means each Listen replaces the previous listening port.
    const uint port = txtPort->text().toUInt(&ok);
    server_->close();
    // A bad or busy port is reported in the status box.
    if (!ok || port > 65535 || !server_->listen(QHostAddress::AnyIPv4, quint16(port)))
        appendStatus(QStringLiteral("Cannot listen on port ") + txtPort->text());
}

// 0 means not listening.
quint16 Form2::listeningPort() const { return server_->isListening() ? server_->serverPort() : 0; }

void Form2::sockMain_ConnectionRequest()
{
    QTcpSocket *next = server_->nextPendingConnection();
    if (!next)
        return;
    // Only one peer is kept: a newer connection aborts the current one. deleteLater avoids
    // deleting a socket that may still be inside one of its own signals.
    if (peer_) {
        peer_->abort();
        peer_->deleteLater();
    }
    peer_ = next;
    connect(peer_, &QTcpSocket::readyRead, this, [this] { sockMain_DataArrival(); });
    appendStatus(QStringLiteral("Accepted connection from: ") + peer_->peerAddress().toString());
}

void Form2::sockMain_DataArrival()
{
    // Each batch of bytes read is shown as its own Latin-1 line.
    if (peer_)
        appendStatus(QString::fromLatin1(peer_->readAll()));
}

void Form2::cmdSend_Click()
{
    if (peer_ && peer_->state() == QAbstractSocket::ConnectedState)
        peer_->write(txtSend->text().toLatin1());
    else
        appendStatus(QStringLiteral("Not connected"));
}

Form5::Form5(Form1 *main) : QDialog(main), main_(main)
{
    setWindowTitle(QStringLiteral("Form5"));
    setFixedSize(260, 110);
    auto *l = new QLabel(QStringLiteral("   Network disconnected"), this);
    l->setGeometry(20, 15, 220, 24);
    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setGeometry(90, 60, 80, 28);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
}

void Form5::Command1_Click()
{
    // The closing timing is taken and the line closed before CONNECT runs again, so the reconnect
    // starts from a closed line with both flags cleared.
    Form1State &st = main_->st;
    main_->closing_timing();
    st.connection_status = false;
    st.data_recieve = false;
    main_->closeLine();
    hide();
    main_->cmdConnect_Click();
}

Form6::Form6(Form1 *main) : QDialog(main)
{
    setWindowTitle(QStringLiteral("DEVICE_STATUS"));
    setFixedSize(260, 110);
    setModal(false);
    // The dialog is modeless, so the main window stays usable while it shows, and OK only hides
    // it.
    Label1 = new QLabel(QStringLiteral("NO DEVICE CONNECTED"), this);
    Label1->setGeometry(40, 15, 200, 24);
    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setGeometry(90, 60, 80, 28);
    connect(Command1, &QPushButton::clicked, this, &QDialog::hide);
}

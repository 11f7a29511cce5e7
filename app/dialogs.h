#pragma once
// The small windows around the main window.
#include <QDialog>
#include <QWidget>

#include <utility>

class Form1;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTcpServer;
class QTcpSocket;

// "Select meter": asks which meter model is connected.
class Form7 : public QDialog
{
    Q_OBJECT
public:
    // main may come later (attach): the tool shows the dialog before the
    // main window is built.
    explicit Form7(Form1 *main);
    void attach(Form1 *main);
    bool loaded() const { return loaded_; }
    // True once, when OK was pressed before the main window was attached.
    bool takeWaitingOk() { return std::exchange(okWaiting_, false); }
    void Form_Load();
    void load_meter_connected();
    void Command1_Click();

    QComboBox *Combo22 = nullptr;
    QPushButton *Command1 = nullptr;

signals:
    // Closed through its window frame without a model: the tool ends.
    void abandoned();

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    Form1 *main_;
    bool confirmed_ = false;
    bool loaded_ = false;
    bool okWaiting_ = false;   // OK pressed before the main window was there
};

// A stand-alone TCP listener that shows accepted connections and received
// text, and sends typed text. Nothing in the tool opens it.
class Form2 : public QWidget
{
    Q_OBJECT
public:
    explicit Form2(QWidget *parent = nullptr);
    void Form_Load();
    void cmdListen_Click();
    void cmdSend_Click();
    quint16 listeningPort() const;

    QLineEdit *txtPort = nullptr;
    QPushButton *cmdListen = nullptr;
    QPlainTextEdit *txtStatus = nullptr;
    QLineEdit *txtSend = nullptr;
    QPushButton *cmdSend = nullptr;

private:
    void sockMain_ConnectionRequest();
    void sockMain_DataArrival();
    void appendStatus(const QString &line);
    QTcpServer *server_ = nullptr;
    QTcpSocket *peer_ = nullptr;
};

// "Network disconnected": its OK reconnects and starts a new polling period.
class Form5 : public QDialog
{
    Q_OBJECT
public:
    explicit Form5(Form1 *main);
    void Command1_Click();
    QPushButton *Command1 = nullptr;

private:
    Form1 *main_;
};

// "DEVICE_STATUS": no Ethernet module answered the search.
class Form6 : public QDialog
{
    Q_OBJECT
public:
    explicit Form6(Form1 *main);
    QLabel *Label1 = nullptr;
    QPushButton *Command1 = nullptr;
};

#pragma once
// The two dialogs of the module password: the password entry
// ("Password_Authentication") and the refusal notice ("Password
// Authentication info"). Both are modeless; the main window owns them.
#include <QDialog>

class Form1;
class QLabel;
class QLineEdit;
class QPushButton;

class Form3 : public QDialog
{
    Q_OBJECT
public:
    explicit Form3(Form1 *main);

    // Load step: empties the password and copies the module's host name and
    // address from the main window.
    void Form_Load();
    // Close box: the network frame and the device list come back.
    void Form_Unload();
    void form3_password_KeyPress(int &KeyAscii);
    void form3_password_Change();
    void form3_password_ok_Click();

    // Empties the password box, loading the dialog first when it is not.
    void clearPassword();
    bool isLoaded() const { return loaded_; }

    QLineEdit *form3_ip_address = nullptr;
    QLineEdit *form3_hostname = nullptr;
    QLineEdit *form3_password = nullptr;   // shows "*" for every character
    QPushButton *form3_password_ok = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Form1 *main_;
    bool loaded_ = false;
};

class Form4 : public QDialog
{
    Q_OBJECT
public:
    explicit Form4(Form1 *main);

    // OK: back to the password entry with an empty box.
    void Command1_Click();
    // Close box: back to the search page with the socket in UDP mode.
    void Form_Unload();

    QLabel *Label1 = nullptr;
    QPushButton *Command1 = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    Form1 *main_;
};

// The yardstick of the tool's start-up: a bare Qt Widgets program that shows
// one dialog with one combo box. It prints "painted" once the dialog has
// been painted and ends at once (poll_bench times it from its start).
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace {

class Dialog : public QDialog
{
public:
    Dialog()
    {
        setWindowTitle(QStringLiteral("Select"));
        setFixedSize(300, 110);
        auto *combo = new QComboBox(this);
        combo->setEditable(true);
        combo->setGeometry(20, 20, 260, 26);
        combo->addItem(QStringLiteral("one"));
        combo->addItem(QStringLiteral("two"));
        auto *ok = new QPushButton(QStringLiteral("OK"), this);
        ok->setGeometry(110, 65, 80, 28);
    }

protected:
    bool event(QEvent *e) override
    {
        const bool r = QDialog::event(e);
        if (e->type() == QEvent::Paint && !painted_) {
            painted_ = true;
            QTimer::singleShot(0, [] {
                std::printf("painted\n");
                std::fflush(stdout);
                _exit(0);
            });
        }
        return r;
    }

private:
    bool painted_ = false;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Dialog d;
    d.show();
    return app.exec();
}

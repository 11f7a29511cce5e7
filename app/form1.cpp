// Window design of the main window: every control with its design caption,
// text and start state, and the wiring of control events to handlers.
#include "app/form1.h"

#include "app/dialogs.h"
#include "excel_log/log_saver.h"
#include "platform/key_filter.h"
#include "netmodule/password_dialogs.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include <memory>
#include <utility>

void showListTextFromItsStart(QComboBox *list)
{
    QLineEdit *field = list->lineEdit();
    // A text put there ends with the cursor after its last letter, and the
    // field scrolls to show the cursor: the cursor goes to the first letter
    // instead. An edit of the operator's is announced (textEdited) before
    // its change, and is left as it is.
    auto typed = std::make_shared<bool>(false);
    QObject::connect(field, &QLineEdit::textEdited, field, [typed] { *typed = true; });
    QObject::connect(field, &QLineEdit::textChanged, field, [field, typed] {
        if (!std::exchange(*typed, false))
            field->home(false);
    });
    // Choosing the entry already shown changes no text.
    QObject::connect(list, &QComboBox::activated, field, [field] { field->home(false); });
}

namespace {

QLabel *label(QWidget *parent, const QString &text, int x, int y, int w = 90, int h = 22)
{
    auto *l = new QLabel(text, parent);
    l->setGeometry(x, y, w, h);
    return l;
}

QLineEdit *textBox(QWidget *parent, const QString &name, int x, int y, int w, int h = 22)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setGeometry(x, y, w, h);
    return e;
}

QPushButton *button(QWidget *parent, const QString &name, const QString &caption, int x, int y,
                    int w = 120, int h = 26)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setGeometry(x, y, w, h);
    return b;
}

// A combo box that is filled by code: no item is chosen until someone
// chooses one, and its text field can show a prompt that is not an item.
QComboBox *comboBox(QWidget *parent, const QString &name, const QString &text, int x, int y, int w)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    showListTextFromItsStart(c);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setGeometry(x, y, w, 24);
    c->setCurrentIndex(-1);
    c->setEditText(text);
    return c;
}

} // namespace

Form1::Form1(const Form1Environment &env, QWidget *parent)
    : QMainWindow(parent), env_(env), log_saver_(std::make_unique<excel_log::LogSaver>()),
      messages_(env.messages), clock_(env.clock)
{
    setWindowTitle(QStringLiteral("MFM_DK KARVO Ver-10.01Z"));
    sockMain = env.socket;
    sockMain->setParent(nullptr);

    auto *central = new QWidget(this);
    setCentralWidget(central);
    buildTopBar(central);

    SSTab1 = new QTabWidget(central);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->setGeometry(5, 40, 1000, 640);
    const char *captions[8] = {" Read/Write (4x) Register", "Read Only (3x) Register", "Search Device",
                               "Us Assignable  Register",   "Individual Harmonics",    " Energy in Long Format",
                               "  Min / Max / Old",         "Tariff Parameter"};
    // Each page scrolls where its controls reach past the space the tab
    // gives it (a small screen); where they fit, it shows as it is.
    QWidget *pages[8];
    for (int i = 0; i < 8; ++i) {
        pages[i] = new QWidget;
        auto *view = new QScrollArea;
        view->setObjectName(QStringLiteral("page%1").arg(i));
        view->setFrameShape(QFrame::NoFrame);
        view->setWidgetResizable(true);
        view->setWidget(pages[i]);
        // Neither the view nor the page paints a background of its own: the
        // tab's pane shows through them, as behind a page placed in the tab.
        view->viewport()->setAutoFillBackground(false);
        pages[i]->setAutoFillBackground(false);
        SSTab1->addTab(view, QString::fromLatin1(captions[i]));
    }
    buildSettingsPage(pages[0]);
    build3xPage(pages[1]);
    buildSearchPage(pages[2]);
    buildSlotPage(pages[3]);
    ListView3 = makeListView(pages[4]);
    ListView3->setObjectName(QStringLiteral("ListView3"));
    ListView4 = makeListView(pages[5]);
    ListView4->setObjectName(QStringLiteral("ListView4"));
    ListView5 = makeListView(pages[6]);
    ListView5->setObjectName(QStringLiteral("ListView5"));
    ListView6 = makeListView(pages[7]);
    ListView6->setObjectName(QStringLiteral("ListView6"));
    SSTab1->setCurrentIndex(3);   // the design leaves tab 3 selected
    lastTab_ = 3;

    // Timers, all off, with their design intervals.
    Timer1 = new VbTimer(100, this);
    Timer2 = new VbTimer(150, this);
    Timer3 = new VbTimer(1100, this);
    Timer4 = new VbTimer(13000, this);
    Timer5 = new VbTimer(50, this);
    Timer6 = new VbTimer(10, this);
    Timer7 = new VbTimer(36000, this);
    connectWatchdog = new VbTimer(13000, this);
    for (VbTimer *t : {Timer1, Timer2, Timer3, Timer4, Timer5, Timer6, Timer7, connectWatchdog}) {
        t->setManual(env.manualTimers);
        t->setTimeScale(env.timeScale);
    }

    form2_ = new Form2(this);
    form5_ = new Form5(this);
    form6_ = new Form6(this);
    form7_ = env.modelDialog ? env.modelDialog : new Form7(this);
    form7_->attach(this);
    form3_ = new Form3(this);
    form4_ = new Form4(this);

    wireHandlers();
}

Form1::~Form1()
{
    delete form2_;
    delete form5_;
    delete form6_;
    delete form7_;
    delete form3_;
    delete form4_;
}

void Form1::buildTopBar(QWidget *central)
{
    label(central, QStringLiteral(" IP Address"), 5, 8, 70);
    txtHost = textBox(central, QStringLiteral("txtHost"), 78, 8, 120);
    label(central, QStringLiteral(" Port "), 205, 8, 40);
    txtPort = textBox(central, QStringLiteral("txtPort"), 245, 8, 60);
    txtPort->setText(QStringLiteral("502"));
    cmdConnect = button(central, QStringLiteral("cmdConnect"), QStringLiteral("&CONNECT"), 315, 6, 120);
    Label3 = label(central, QString(), 445, 8, 22, 22);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setAutoFillBackground(true);
    excel_label = label(central, QStringLiteral("Location:"), 480, 8, 60);
    excel_label->setObjectName(QStringLiteral("excel_label"));
    excel_address = textBox(central, QStringLiteral("excel_address"), 545, 8, 330);
    excel_label->hide();
    excel_address->hide();
    label(central, QStringLiteral("Meter Type"), 885, 8, 75);
    txtmtr = textBox(central, QStringLiteral("txtmtr"), 960, 8, 130);
    txtmtr->setText(QStringLiteral("Text1"));
}

void Form1::buildSettingsPage(QWidget *page)
{
    Combo1 = comboBox(page, QStringLiteral("Combo1"), QStringLiteral("   SELECT PARAMETER"), 20, 20, 420);
    Frame2 = new QGroupBox(page);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setGeometry(20, 60, 420, 50);
    read_select = new QRadioButton(QStringLiteral("Read 4x data"), Frame2);
    read_select->setObjectName(QStringLiteral("read_select"));
    read_select->setGeometry(10, 15, 150, 24);
    write_select = new QRadioButton(QStringLiteral("Write 4x data"), Frame2);
    write_select->setObjectName(QStringLiteral("write_select"));
    write_select->setGeometry(200, 15, 150, 24);
    Frame1 = new QGroupBox(page);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(20, 120, 420, 90);
    label(Frame1, QStringLiteral("Parameter"), 10, 12, 100);
    label(Frame1, QStringLiteral("Value"), 10, 50, 100);
    enter_4x_value = textBox(Frame1, QStringLiteral("enter_4x_value"), 120, 50, 160);
    SEND = button(Frame1, QStringLiteral("SEND"), QStringLiteral("SEND"), 290, 48, 110);
    transaction = textBox(page, QStringLiteral("transaction"), 20, 225, 420);
    transaction->setReadOnly(true);
}

QTreeWidget *Form1::makeListView(QWidget *page)
{
    auto *lv = new QTreeWidget(page);
    lv->setRootIsDecorated(false);
    lv->setUniformRowHeights(true);
    lv->setItemsExpandable(false);
    lv->setColumnCount(0);
    lv->setHeaderHidden(false);
    lv->header()->setStretchLastSection(false);
    lv->setGeometry(5, 5, 900, 480);
    return lv;
}

void Form1::build3xPage(QWidget *page)
{
    ListView1 = makeListView(page);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->move(5, 35);
    normal_data = new QRadioButton(QStringLiteral("Normal data"), page);
    normal_data->setObjectName(QStringLiteral("normal_data"));
    normal_data->setGeometry(10, 5, 120, 24);
    mapped_data = new QRadioButton(QStringLiteral("Mapped data"), page);
    mapped_data->setObjectName(QStringLiteral("mapped_data"));
    mapped_data->setGeometry(140, 5, 120, 24);
    ipaddress_check_for_3x = textBox(page, QStringLiteral("ipaddress_check_for_3x"), 280, 5, 420);
    ipaddress_check_for_3x->setReadOnly(true);
}

void Form1::buildSearchPage(QWidget *page)
{
    ListView2 = makeListView(page);
    ListView2->setObjectName(QStringLiteral("ListView2"));
    ListView2->setGeometry(10, 10, 520, 300);
    Command7 = button(page, QStringLiteral("Command7"), QStringLiteral("SEARCH DEVICES"), 10, 320, 160);
    error_in_scan = textBox(page, QStringLiteral("error_in_scan"), 180, 322, 350);
    error_in_scan->setReadOnly(true);
    error_in_scan->hide();

    network_parameter_window = new QGroupBox(QStringLiteral("Internet Protocol (TCP/IP) properties"), page);
    network_parameter_window->setObjectName(QStringLiteral("network_parameter_window"));
    network_parameter_window->setGeometry(550, 10, 420, 260);
    QWidget *f = network_parameter_window;
    label(f, QStringLiteral("IP Address :"), 10, 30, 120);
    label(f, QStringLiteral("Subnet mask :"), 10, 65, 120);
    label(f, QStringLiteral("Default gateway :"), 10, 100, 120);
    label(f, QStringLiteral("Hostname :"), 10, 135, 120);
    label(f, QStringLiteral("Server port :"), 10, 170, 120);
    for (int i = 1; i <= 4; ++i) {
        const int x = 140 + (i - 1) * 55;
        // The address octets lie on the page over the frame's first row.
        ip_address_byte[i] = textBox(page, QStringLiteral("ip_address_byte_%1").arg(i), 550 + x, 10 + 30, 45);
        subnet_mask_byte[i] = textBox(f, QStringLiteral("subnet_mask_byte_%1").arg(i), x, 65, 45);
        default_gateway_byte[i] = textBox(f, QStringLiteral("default_gateway_byte_%1").arg(i), x, 100, 45);
    }
    // At most 8 characters from the keyboard (wireSearchPage); the
    // read-back may put a longer name there.
    hostname = textBox(f, QStringLiteral("hostname"), 140, 135, 200);
    server_port = textBox(f, QStringLiteral("server_port"), 140, 170, 100);
    update = button(f, QStringLiteral("update"), QStringLiteral("UPDATE"), 10, 215, 120);
    Command5 = button(f, QStringLiteral("Command5"), QStringLiteral("FACTORY DEFAULT SETTING"), 150, 215, 220);
    // Whole-address boxes the network read-back fills; not shown.
    ip_address = textBox(page, QStringLiteral("ip_address"), 550, 280, 130);
    subnet_mask = textBox(page, QStringLiteral("subnet_mask"), 690, 280, 130);
    default_gateway = textBox(page, QStringLiteral("default_gateway"), 830, 280, 130);

    password_check = new QGroupBox(page);
    password_check->setObjectName(QStringLiteral("password_check"));
    password_check->setGeometry(550, 320, 300, 60);
    password_enter = textBox(password_check, QStringLiteral("password_enter"), 10, 20, 150);
    ok = button(password_check, QStringLiteral("ok"), QStringLiteral("OK"), 170, 18, 80);
    password_check->hide();
}

void Form1::buildSlotPage(QWidget *page)
{
    Frame3 = new QGroupBox(page);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    // A value box shows the longest value a slot can hold whole: a negative
    // float with its exponent (a 32-bit count is shorter). Two columns of
    // slots fit the page of a 1280-pixel screen.
    const int valueWidth = Frame3->fontMetrics().horizontalAdvance(QStringLiteral("-8.888888E-38")) + 20;
    const int slotWidth = 495 + valueWidth + 10;
    Frame3->setGeometry(5, 5, 10 + 2 * slotWidth, 420);
    for (int k = 1; k <= 20; ++k) {
        const int x = k <= 10 ? 10 : 10 + slotWidth;
        const int y = 15 + ((k - 1) % 10) * 34;
        Check[k] = new QCheckBox(Frame3);
        Check[k]->setObjectName(QStringLiteral("Check%1").arg(k));
        Check[k]->setGeometry(x, y, 20, 24);
        const int labelNo = k + 15;
        Label[labelNo] = label(Frame3, k == 19 ? QStringLiteral("Register19") : QStringLiteral("Register %1").arg(k),
                               x + 22, y, 80, 24);
        Label[labelNo]->setObjectName(QStringLiteral("Label%1").arg(labelNo));
        Combo[k + 1] = comboBox(Frame3, QStringLiteral("Combo%1").arg(k + 1), QStringLiteral("Select Parameter"),
                                x + 105, y, 230);
        Combo[k + 1]->setEnabled(false);
        Combo[k + 21] = comboBox(Frame3, QStringLiteral("Combo%1").arg(k + 21), QStringLiteral("Select  Para Type"),
                                 x + 340, y, 150);
        const int textNo = k <= 2 ? k : k + 1;
        Text[textNo] = textBox(Frame3, QStringLiteral("Text%1").arg(textNo), x + 495, y, valueWidth, 24);
    }
    read = button(Frame3, QStringLiteral("read"), QStringLiteral("READ"), 10, 370, 120);
    write1 = button(Frame3, QStringLiteral("write1"), QStringLiteral("WRITE"), 140, 370, 120);
    Combo[1] = Combo1;
}

QLineEdit *Form1::slotValueBox(int slot) const
{
    if (slot < 1 || slot > 20)
        return nullptr;
    return Text[slot <= 2 ? slot : slot + 1];
}

void Form1::wireHandlers()
{
    wireSearchPage();   // first: it watches the search page being left
    connect(SSTab1, &QTabWidget::currentChanged, this, [this](int) {
        if (tabGuard_)
            return;
        const int previous = lastTab_;
        lastTab_ = SSTab1->currentIndex();
        SSTab1_Click(previous);
    });
    connect(normal_data, &QRadioButton::toggled, this, [this](bool on) { if (on) normal_data_Click(); });
    connect(mapped_data, &QRadioButton::toggled, this, [this](bool on) { if (on) mapped_data_Click(); });
    connect(read_select, &QRadioButton::toggled, this, [this](bool on) { if (on) read_select_Click(); });
    connect(write_select, &QRadioButton::toggled, this, [this](bool on) { if (on) write_select_Click(); });
    connect(excel_address, &QLineEdit::textChanged, this, [this] { excel_address_Change(); });
    connect(txtHost, &QLineEdit::textChanged, this, [this] { txtHost_Change(); });
    connect(txtPort, &QLineEdit::textChanged, this, [this] { txtPort_Change(); });
    connect(transaction, &QLineEdit::textChanged, this, [this] { transaction_Change(); });
    connect(cmdConnect, &QPushButton::clicked, this, [this] { cmdConnect_Click(); });
    connect(SEND, &QPushButton::clicked, this, [this] { SEND_Click(); });
    connect(Combo1, &QComboBox::currentIndexChanged, this, [this](int) { Combo1_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(ListView2, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { ListView2_ItemClick(item); });
    connect(read, &QPushButton::clicked, this, [this] { read_Click(); });
    connect(write1, &QPushButton::clicked, this, [this] { write1_Click(); });
    // Slot controls: a tick box's value, a type list's selection and the
    // text typed into a parameter list. Code that writes a parameter list's
    // text runs its Change handler itself (setSlotParameterText).
    for (int k = 1; k <= 20; ++k) {
        connect(Check[k], &QCheckBox::toggled, this, [this, k] { Check_Click(k); });
        // A changed selection, by code or by the operator, runs the type
        // list's handler; so does the operator choosing the entry already
        // shown (the list reports that as an activation without a change).
        connect(slotTypeList(k), &QComboBox::currentIndexChanged, this, [this, k] {
            typeListChanged_[k] = true;
            QTimer::singleShot(0, this, [this, k] { typeListChanged_[k] = false; });
            Combo_Click(k + 21);
        });
        connect(slotTypeList(k), &QComboBox::activated, this, [this, k] {
            if (!typeListChanged_[k])
                Combo_Click(k + 21);
        });
        connect(slotParameterList(k)->lineEdit(), &QLineEdit::textEdited, this, [this, k] { Combo_Change(k + 1); });
    }

    connect(Timer1, &VbTimer::tick, this, [this] { Timer1_Timer(); });
    connect(Timer2, &VbTimer::tick, this, [this] { Timer2_Timer(); });
    connect(Timer3, &VbTimer::tick, this, [this] { Timer3_Timer(); });
    connect(Timer4, &VbTimer::tick, this, [this] { Timer4_Timer(); });
    connect(Timer5, &VbTimer::tick, this, [this] { Timer5_Timer(); });
    connect(Timer6, &VbTimer::tick, this, [this] { Timer6_Timer(); });
    connect(connectWatchdog, &VbTimer::tick, this, [this] { connectWatchdog_Timer(); });

    connect(sockMain, &SocketControl::dataArrival, this, [this] { sockMain_DataArrival(); });

    // Key filters of the host and port boxes.
    txtHost->installEventFilter(this);
    txtPort->installEventFilter(this);
    enter_4x_value->installEventFilter(this);
}

bool Form1::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched == enter_4x_value) {
        const auto typed = filteredKeyAscii(static_cast<QKeyEvent *>(event));
        if (!typed)
            return false;
        int keyAscii = *typed;
        enter_4x_value_KeyPress(keyAscii);
        return keyAscii == 0;
    }
    if (event->type() == QEvent::KeyPress && (watched == txtHost || watched == txtPort)) {
        const auto typed = filteredKeyAscii(static_cast<QKeyEvent *>(event));
        if (!typed || *typed == 8)
            return false;
        const QChar c(*typed);
        const bool pass = (c >= u'0' && c <= u'9') || (watched == txtHost && c == u'.');
        if (!pass) {
            showStatusKeepingWatchdog(QStringLiteral("enter value in numeric only (0 to 9)"));
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void Form1::closeEvent(QCloseEvent *event)
{
    int cancel = 0;
    Form_Unload(cancel);
    if (cancel)
        event->ignore();
    else
        event->accept();
}

int Form1::selectedTab() const { return SSTab1->currentIndex(); }

void Form1::selectTab(int tab) { SSTab1->setCurrentIndex(tab); }

void Form1::setTabAvailable(int tab, bool available)
{
    // Making the shown tab unavailable must not move the selection.
    const int current = SSTab1->currentIndex();
    tabGuard_ = true;
    // Only the tab is switched: the page of a shown tab stays usable (the
    // search page is switched off while a module is configured on it).
    SSTab1->tabBar()->setTabEnabled(tab, available);
    if (SSTab1->currentIndex() != current)
        SSTab1->setCurrentIndex(current);
    tabGuard_ = false;
}

bool Form1::isTabAvailable(int tab) const { return SSTab1->isTabEnabled(tab); }

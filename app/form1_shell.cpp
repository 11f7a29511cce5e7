// Start-up, the tab dispatcher with its entry blocks, the data-mode options
// of the 3x page, and shutdown.
#include "app/dialogs.h"
#include "app/form1.h"
#include "pages/page_layout.h"
#include "platform/screen.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

// Gives the model caption for a meter type code. Any code not listed gives an empty string, which
// the callers take to mean "no known model"; for example, 260 gives "VQ 410" and 0 gives "".
QString modelName(int typeCode)
{
    switch (typeCode) {
    case 40: return QStringLiteral("HN LED");
    case 80: return QStringLiteral("HN LCD");
    case 100: return QStringLiteral("DK 7XX");
    case 120: return QStringLiteral("DK 8XX");
    case 140: return QStringLiteral("HN LED VER > 30.xx");
    case 180: return QStringLiteral("HN LCD VER > 30.xx");
    case 200: return QStringLiteral("VQ 420/30");
    case 220: return QStringLiteral("HQ LED");
    case 240: return QStringLiteral("HQ LCD");
    case 260: return QStringLiteral("VQ 410");
    case 280: return QStringLiteral("VQ 450");
    default: return {};
    }
}

} // namespace

// The four HN codes get a shorter caption without the "HN" prefix, so 40 gives "LED" where
// modelName gives "HN LED". Every other code falls through to modelName, so an unknown code still
// gives empty text.
QString Form1::meterModelText() const
{
    switch (st.meter_connected) {
    case 40: return QStringLiteral("LED");
    case 80: return QStringLiteral("LCD");
    case 140: return QStringLiteral("LED version > 30.xx");
    case 180: return QStringLiteral("LCD version > 30.xx");
    default: return modelName(st.meter_connected);
    }
}

QString Form1::bareLogFolder() const { return env_.logFolder; }

void Form1::applyScreenSize()
{
    // A size set in env_.screen overrides the real screen; an empty size means none was set.
    const QSize screen = env_.screen.isEmpty() ? primaryScreenSize() : env_.screen;
    resize(screen);
    // Sizes are fractions of the screen. On 1920x1080 the tab becomes 1897x931 and each list view
    // 1842x837, since the int casts truncate.
    SSTab1->resize(int(screen.width() / 1.012), int(screen.height() / 1.16));
    for (QTreeWidget *lv : {ListView1, ListView3, ListView4})
        lv->resize(int(screen.width() / 1.042), int(screen.height() / 1.29));
    // This runs after the resizes because the tab's new size changes how far the controls reach
    // past it.
    fitPagesToControls();
}

// A page is as large as the controls on it reach, shown or hidden, so that
// its view scrolls exactly where they reach past the tab.
void Form1::fitPagesToControls()
{
    for (int i = 0; i < SSTab1->count(); ++i) {
        // Tabs whose widget is not a QScrollArea, or whose scroll area holds no page, are left
        // alone.
        auto *view = qobject_cast<QScrollArea *>(SSTab1->widget(i));
        QWidget *page = view ? view->widget() : nullptr;
        if (!page)
            continue;
        QRect reach;
        // Only direct children count, and child windows are skipped because their geometry is not
        // a place on the page.
        for (const QWidget *control : page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (!control->isWindow())
                reach |= control->geometry();
        // QRect::right() is x + width - 1, hence the +1. A page with no controls keeps the null
        // rect, whose right() is -1, so its minimum becomes 0x0.
        page->setMinimumSize(reach.right() + 1, reach.bottom() + 1);
    }
}

void Form1::Form_Load()
{
    // A type code of 0 means no meter has been chosen yet, so this window is hidden and form7_ is
    // brought up instead.
    if (st.meter_connected == 0) {
        hide();
        // The tool's start-up may have shown and loaded the dialog already.
        form7_->show();
        if (!form7_->loaded())
            form7_->Form_Load();
    }
    applyScreenSize();
    normal_data->setChecked(true);
    normal_data->hide();
    mapped_data->hide();
    // SSTab1_Click builds the type's pages while this flag is set and clears it only once every
    // page has been built.
    st.pages_pending = true;
    selectTab(0);
    // The caption starts as a single space and is replaced only when the type code names a known
    // model.
    txtmtr->setText(QStringLiteral(" "));
    if (!modelName(st.meter_connected).isEmpty())
        txtmtr->setText(modelName(st.meter_connected));
    device_list_columns();
    // The log begins at row 1 of sheet 1; it is only marked to be created here, not created.
    st.log_row = 1;
    st.sheet_number = 1;
    st.log_create_pending = true;
    excel_address->show();
    excel_label->show();
    read_select->setChecked(true);
    // By default the holding (4x) registers are read.
    st.read_4x_pending = true;
    st.read_holding = true;
    cmdConnect->setEnabled(false);
    password_check->hide();
    ipaddress_check_for_3x->hide();
    st.query_number = 1;
    // Without a host address, sending and choosing a parameter stay disabled until one is entered.
    if (txtHost->text().isEmpty()) {
        transaction->setText(QStringLiteral("Enter IpAddress Before Connect"));
        SEND->setEnabled(false);
        Combo1->setEnabled(false);
    }
    // An OK pressed in the dialog while this window was being built.
    if (form7_->takeWaitingOk())
        form7_->Command1_Click();
}

// Each tab change drops any reply still due, reloads the 4x parameters, builds the pages if they
// are still pending, and loads the type's user-assignable registers. It then sets the poll flags
// and controls of the tab now shown. The tab is read through selectedTab, so the argument is
// unused.
void Form1::SSTab1_Click(int /*previousTab*/)
{
    // A reply still due belongs to the page that was left.
    forget_outstanding_request();
    load_4x_parameters();

    const int t = st.meter_connected;
    if (st.pages_pending) {
        bool built = true;
        if (t == 260 || t == 280) {
            // A page that fails leaves the build pending for the next change.
            built = load_3x_VQ440_50();
            // Each loader is called before "&& built", so a failing page never stops the later
            // ones from being built; built ends true only if all of them succeeded.
            built = load_3x_MAX_MIN_OLD_VQ450() && built;
            built = Harmonics_VQ440_50() && built;
            built = Harmonics_VQ440_50_1() && built;
            built = load_long_energy_VQ450() && built;
            built = Tariff_VQ440_50() && built;
        } else if (t == 40 || t == 80) {
            built = load_3x();
        } else if (t == 100) {
            built = load_3x_1();
        } else if (t == 120) {
            built = load_3x_2();
        } else if (t == 140 || t == 180) {
            built = load_3x_New_HN();
        } else if (t == 200 || t == 220 || t == 240) {
            built = load_3x_VQ4XX();
            built = load_Ind_Har() && built;
            built = load_long_energy() && built;
        } else {
            // A type code without pages: they stay pending.
            built = false;
        }
        if (built)
            st.pages_pending = false;
    }

    // Types 260 and 280 set the display parameter type of their combos instead and are the only
    // types that skip All_Combo_disable.
    switch (t) {
    case 40: case 80:
        load_user_assignable_register();
        All_Combo_disable();
        break;
    case 100:
        load_user_assignable_register_1();
        All_Combo_disable();
        break;
    case 120:
        load_user_assignable_register_2();
        load_user_assignable_register_3();
        All_Combo_disable();
        break;
    case 140: case 180:
        load_user_assignable_register_NewHN();
        All_Combo_disable();
        break;
    case 200: case 220: case 240:
        load_user_assignable_register_VQ4XX_1();
        load_user_assignable_register_VQ4XX_2();
        All_Combo_disable();
        break;
    case 260: case 280:
        All_Combo_display_para_type();
        break;
    default:
        break;
    }

    const QString model = meterModelText();
    // An unknown type leaves the caption as it was.
    if (!model.isEmpty())
        txtmtr->setText(model);

    // Chooses which page the timer polls. Arguments go energy, max/min, tariff, harmonics, 3x,
    // user-assignable, and start_poll_on_reply is always cleared.
    const auto setFlags = [this](bool energy, bool maxMin, bool tariff, bool harmonics, bool threeX,
                                 bool slotPage) {
        st.poll_energy_page = energy;
        st.poll_max_min_old_page = maxMin;
        st.poll_tariff_page = tariff;
        st.poll_harmonics_page = harmonics;
        st.poll_3x_page = threeX;
        st.start_poll_on_reply = false;
        st.poll_user_assignable_page = slotPage;
    };

    // Tabs 4 and 5 are checked apart from the chain below. Tab 4 polls harmonics and tab 5 energy,
    // and both start Timer1 with a reply marked pending.
    if (selectedTab() == 4) {
        normal_data->hide();
        mapped_data->hide();
        setFlags(false, false, false, true, false, false);
        Timer1->setEnabled(true);
        st.poll_reply_pending = true;
        stopPollingCaption();
        reconnectIfNeeded();
        pageEntryTail(4);
    }
    if (selectedTab() == 5) {
        normal_data->hide();
        mapped_data->hide();
        setFlags(true, false, false, false, false, false);
        Timer1->setEnabled(true);
        st.poll_reply_pending = true;
        stopPollingCaption();
        reconnectIfNeeded();
        pageEntryTail(5);
    }

    const int tab = selectedTab();
    if (tab == 1) {
        stopPollingCaption();
        normal_data->show();
        mapped_data->show();
        // When "Mapped data" is checked, the flags it set stay as they are, so the mapped reads go
        // on.
        if (!mapped_data->isChecked())
            setFlags(false, false, false, false, true, false);
        reconnectIfNeeded();
        pageEntryTail(1);
    } else if (tab == 0) {
        stopPollingCaption();
        normal_data->hide();
        mapped_data->hide();
        setFlags(false, false, false, false, false, false);
        {
            // The blocker keeps clearing the selection from reaching Combo1's handlers; the
            // placeholder text is set after it ends.
            const QSignalBlocker block(Combo1);
            Combo1->setCurrentIndex(-1);
        }
        Combo1->setEditText(QStringLiteral("Select Parameter"));
        Timer1->setEnabled(false);
        st.mapped_count = 0;
        st.mapped_cell_index = 70;
        Timer4->setEnabled(false);
        st.poll_step = 0;
        // The line is closed before the protocol is switched back to TCP, so the UDP socket does
        // not stay open under the new setting.
        if (sockMain->protocol() == SocketControl::Protocol::Udp) {
            closeLine();
            sockMain->setProtocol(SocketControl::Protocol::Tcp);
        }
        logCloseAndUnlock();
        enter_4x_value->setText(QString());
        Timer2->setEnabled(false);
        if (txtHost->text().isEmpty()) {
            transaction->setText(QStringLiteral("Enter IpAddress Before 'READ/WRITE' 4x Register"));
            SEND->setEnabled(false);
            Combo1->setEnabled(false);
            Frame2->setEnabled(false);
            Frame1->setEnabled(false);
        } else {
            transaction->setText(QString());
            SEND->setEnabled(true);
        }
        // The line is opened only when a host is given and no connection exists yet.
        if (!txtHost->text().isEmpty() && !connection_established())
            openLine();
        networkBoxReset();
        network_parameter_window->setEnabled(true);
        ListView2->setEnabled(true);
        password_check->hide();
        st.devices_found = 0;
        st.search_mode = false;
        stopPollingCaption();
        st.poll_reply_pending = false;
        Combo1->show();
        st.search_mode = false;
        st.text_reply_pending = false;
    } else if (tab == 2) {
        // Tab 2 searches for devices. The host is cleared, every poll flag and timer is stopped,
        // the line is closed and the device list emptied; then, with search_mode set,
        // send_query(0, 0) goes out.
        txtHost->setText(QString());
        normal_data->hide();
        mapped_data->hide();
        st.poll_energy_page = st.poll_max_min_old_page = st.poll_tariff_page = false;
        st.poll_harmonics_page = st.poll_3x_page = st.start_poll_on_reply = false;
        Timer1->setEnabled(false);
        st.mapped_count = 0;
        st.mapped_cell_index = 70;
        st.poll_user_assignable_page = false;
        Timer4->setEnabled(false);
        error_in_scan->hide();
        logCloseAndUnlock();
        Timer2->setEnabled(false);
        closeLine();
        update->setEnabled(false);
        st.poll_step = 0;
        cmdConnect->setEnabled(true);
        ListView2->clear();
        st.connection_status = false;
        cmdConnect->setText(QStringLiteral("CONNECT"));
        st.search_mode = true;
        send_query(0, 0);
        st.poll_reply_pending = false;
        st.read_holding = false;
        ip_address->hide();
        subnet_mask->hide();
        default_gateway->hide();
        password_check->hide();
    } else if (tab == 6 || tab == 7 || (tab == 3 && (t == 260 || t == 280))) {
        stopPollingCaption();
        normal_data->hide();
        mapped_data->hide();
        setFlags(false, tab == 6, tab == 7, false, false, tab == 3);
        reconnectIfNeeded();
        pageEntryTail(tab);
    } else if (tab == 3) {
        networkBoxReset();
        normal_data->hide();
        mapped_data->hide();
        st.connection_status = false;
        cmdConnect->setEnabled(true);
        setFlags(false, false, true, false, false, true);
        reset_parameter_combos();
        cmdConnect->setText(QStringLiteral("CONNECT"));
        st.connection_status = false;
        Timer1->setEnabled(false);
        st.mapped_count = 0;
        st.mapped_cell_index = 70;
        st.devices_found = 0;
        logCloseAndUnlock();
        reconnectIfNeeded();
    }
}

// Only the button caption and the connection flag are reset; no timer is stopped here.
void Form1::stopPollingCaption()
{
    cmdConnect->setText(QStringLiteral("CONNECT"));
    st.connection_status = false;
    cmdConnect->setEnabled(true);
}

// The common end of entering a polled page: poll_step becomes 1 with a reply pending, and
// holding-register reads and the search are switched off. On tab 3, excel_label is hidden and
// ListView2 keeps its enabled state.
void Form1::pageEntryTail(int tab)
{
    ipaddress_check_for_3x->hide();
    Timer4->setEnabled(false);
    st.data_recieve = false;
    excel_address->show();
    excel_label->setVisible(tab != 3);
    st.text_reply_pending = false;
    st.search_mode = false;
    st.poll_reply_pending = true;
    st.read_holding = false;
    Combo1->hide();
    st.poll_step = 1;
    cmdConnect->setEnabled(true);
    network_parameter_window->setEnabled(true);
    if (tab != 3)
        ListView2->setEnabled(true);
    networkBoxReset();
    st.devices_found = 0;
    st.search_mode = false;
    password_check->hide();
}

void Form1::networkBoxReset()
{
    enter_4x_value->setText(QString());
    clearNetworkEditor();
}

void Form1::logCloseAndUnlock()
{
    // The log is closed only if one is open, but the location box is always made editable again.
    if (st.logging_active)
        close_excel_log();
    excel_address->setReadOnly(false);
}

// Exactly one flag, the 3x page, is left on, and Timer1 is started at step 1.
void Form1::normal_data_Click()
{
    forget_read_of_other_mode();
    st.poll_3x_page = true;
    st.poll_harmonics_page = false;
    st.poll_energy_page = false;
    // A flag that "Mapped data" left set for the page shown before would
    // have the timer read that page while its values go into this one.
    st.poll_max_min_old_page = false;
    st.poll_tariff_page = false;
    st.poll_user_assignable_page = false;
    st.start_poll_on_reply = false;
    st.poll_step = 1;
    Timer1->setEnabled(true);
}

void Form1::mapped_data_Click()
{
    // The check result is stored as 255 or 0 before the empty-host return, so it is updated even
    // when nothing else happens.
    st.ipaddress_check = ipaddress_value_check() ? 255 : 0;
    if (txtHost->text().isEmpty())
        return;
    if (st.ipaddress_check == 0) {
        messages().show(QStringLiteral("Read Only (3x) Register"), QStringLiteral("INVALID IPADDRESS "));
        return;
    }
    // A port that can't be connected to is refused as CONNECT refuses it,
    // before the page is cleared for values that could never come.
    if (!port_value_check()) {
        messages().show(QStringLiteral("Read Only (3x) Register"), QStringLiteral("INVALID PORT"));
        return;
    }
    forget_read_of_other_mode();
    st.start_poll_on_reply = true;
    st.poll_3x_page = false;
    // The values of "Normal data" go; the mapped ones take their places.
    for (int row = 1; row <= ListView1->topLevelItemCount(); ++row)
        for (int column : {2, 6, 10})
            setCell(ListView1, row, column, QString());
    // Polling starts from the reply to this read, since start_poll_on_reply is set and Timer1 is
    // not started here.
    reconnectIfNeeded();
}

void Form1::forget_read_of_other_mode()
{
    // A page read still out when the data mode changes was asked for the
    // other mode's cells: its reply belongs to no request now. The first
    // read after CONNECT is no page read; it is still awaited, since its
    // reply starts the polling.
    if (!st.first_read_pending)
        forget_outstanding_request();
}

void Form1::excel_address_Change()
{
    // Marks the location as edited by the user and hides the warning that Form_Unload shows.
    st.log_location_edited = true;
    ipaddress_check_for_3x->hide();
}

// The caller's cancel decides whether the close goes ahead. A close is refused when a connection
// was made and no log location was given, that is, when the box is empty or holds only the bare
// folder.
void Form1::Form_Unload(int &cancel)
{
    const QString location = excel_address->text();
    const bool missing = location == bareLogFolder() || location.isEmpty();
    if (missing && st.connection_made) {
        // The refusal ends the polling as DISCONNECT does: an answer still
        // due is no longer taken.
        forget_outstanding_request();
        Timer1->setEnabled(false);
        st.poll_step = 0;
        st.poll_reply_pending = false;
        st.connection_status = false;
        cmdConnect->setText(QStringLiteral("CONNECT"));
        cancel = 1;
        // The box is put back to the bare folder, so the user is offered the folder to place the
        // file in.
        excel_address->setText(bareLogFolder());
        // The refusal asks for a location: the box takes one.
        excel_address->setReadOnly(false);
        selectTab(1);
        ipaddress_check_for_3x->setEnabled(true);
        ipaddress_check_for_3x->show();
        ipaddress_check_for_3x->setText(QStringLiteral("Before DISCONNECT Enter Location to store data"));
        show();
    } else {
        // The close goes ahead: polling ends first, so that no request goes
        // out and no answer is taken while the log is finished and saved
        // (a box may be up meanwhile), and the stop time written is the
        // last moment of polling.
        for (VbTimer *t : {Timer1, Timer2, Timer3, Timer4, Timer5, connectWatchdog})
            t->setEnabled(false);
        forget_outstanding_request();
        if (!missing)
            save_log_at_shutdown();
    }
    form2_->close();
    form5_->hide();
    form6_->hide();
    hide_network_dialogs();
    // The second stop covers the refusal path, where only Timer1 was turned off above.
    for (VbTimer *t : {Timer1, Timer2, Timer3, Timer4, Timer5, connectWatchdog})
        t->setEnabled(false);
    // unloaded is emitted at most once, and only when the close was not cancelled.
    if (!cancel && !unloaded_) {
        unloaded_ = true;
        emit unloaded();
    }
}

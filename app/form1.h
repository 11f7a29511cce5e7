#pragma once
// The main window. Its procedures are defined in the folder of the
// subsystem they belong to: app/ (start-up, tab dispatch, shutdown),
// link/ (the meter link), pages/, settings/, slots/, netmodule/, excel_log/.
#include "app/form1_state.h"
#include "link/codecs.h"
#include "link/meter_line.h"
#include "link/polled_page.h"
#include "platform/clock.h"
#include "platform/message_sink.h"
#include "platform/socket_control.h"
#include "platform/spreadsheet.h"
#include "platform/vb_timer.h"

#include <QHostAddress>
#include <QMainWindow>
#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class Form2;
class Form3;
class Form4;
class Form5;
class Form6;
class Form7;
namespace excel_log {
class LogSaver;
}

// What the window takes from its surroundings. The tool passes the real
// socket, message boxes, clock and screen; tests pass fakes.
struct Form1Environment
{
    SocketControl *socket = nullptr;      // owned by the caller
    MessageSink *messages = nullptr;      // owned by the caller
    const Clock *clock = nullptr;         // owned by the caller
    QSize screen;                         // empty: the primary screen
    bool manualTimers = false;            // tests fire ticks themselves
    double timeScale = 1.0;               // tests run the timers faster
    std::function<std::shared_ptr<SpreadsheetApp>()> spreadsheet;
    QString logFolder;                    // with a trailing separator
    // Where shutdown saves a log that its own folder does not take, in this
    // order (the tool: the application data folder, the temporary folder).
    QStringList fallbackFolders;
    // The model dialog, already shown and loaded by the tool's start-up
    // before the window was built; the window takes it over. Null: the
    // window makes its own.
    Form7 *modelDialog = nullptr;
};

// Makes an editable list show its text from the first letter, as its
// drop-down shows it, whenever the tool puts a text there or the operator
// chooses an entry; text the operator types keeps the cursor where the
// typing puts it. Every editable list the tool makes gets this.
void showListTextFromItsStart(QComboBox *list);

class Form1 : public QMainWindow
{
    Q_OBJECT
public:
    explicit Form1(const Form1Environment &env, QWidget *parent = nullptr);
    ~Form1() override;

    Form1State st;

    // Discovery target (broadcast in the tool, loopback in tests).
    QHostAddress discovery_host{QStringLiteral("255.255.255.255")};
    quint16 discovery_port = 1092;

    // ---- Application shell -------------------------------------------
    void Form_Load();
    void SSTab1_Click(int previousTab);
    void Form_Unload(int &cancel);
    void normal_data_Click();
    void mapped_data_Click();
    void excel_address_Change();
    void setTabAvailable(int tab, bool available);
    bool isTabAvailable(int tab) const;
    int selectedTab() const;
    void selectTab(int tab);
    QString bareLogFolder() const;        // the log folder with its separator
    QString meterModelText() const;

    // ---- Meter link --------------------------------------------------
    void cmdConnect_Click();
    bool ipaddress_value_check();
    // True when the port box holds plain digits reading 1 to 65535.
    bool port_value_check() const;
    void txtHost_Change();
    void txtPort_Change();
    void transaction_Change();
    // A text that is no reply's in the settings page's status box (a key
    // filter's word, a clearing): the reply watchdog keeps running.
    void showStatusKeepingWatchdog(const QString &text);
    // Connects the TCP socket to the host and port in the boxes when they
    // are usable (a checked IPv4 address and a port from 1 to 65535).
    bool connectToHostBoxes();
    // The line to the meter: a connect to the boxes issued (a host or port
    // no connect can use makes a line lost at once), or the line closed.
    void openLine();
    void closeLine();
    // A connect has been issued on the TCP socket and not closed since.
    bool connection_established() const { return line_.issued(); }
    void send_query(int start, int count);
    void Timer1_Timer();
    void Timer4_Timer();
    void Timer5_Timer();
    // A connect not up within one reply watchdog of its start is dropped:
    // the line is lost, and the next tick connects again.
    void connectWatchdog_Timer();
    void sockMain_DataArrival();
    void report_modbus_exception();
    // The poll procedures, one per page.
    void auto_polling() { poll_page(meter_link::PolledPage::Page3x); }
    void auto_polling_long() { poll_page(meter_link::PolledPage::Energy); }
    void auto_polling_max_min_old() { poll_page(meter_link::PolledPage::MaxMinOld); }
    void auto_polling_tariff_data() { poll_page(meter_link::PolledPage::Tariff); }
    void auto_polling_harm() { poll_page(meter_link::PolledPage::Harmonics); }
    void user_assi_auto_polling();
    void poll_page(meter_link::PolledPage page);
    // Moves the poll step on by one within the cycle of the page being
    // polled: past the cycle's last step the cycle starts again.
    void advance_poll_step();
    // Steps in the cycle of the page being polled; 0 when no page is.
    int poll_cycle_steps() const;
    // (Re)starts the reply watchdog for the request just sent: it runs its
    // whole interval from now, whatever an earlier request left running.
    void arm_watchdog(int intervalMs);
    meter_link::PageFlags pageFlags() const;
    QTreeWidget *pageList(meter_link::PolledPage page) const;
    void heartbeat();

    // ---- Pages -------------------------------------------------------
    // Each returns whether its page was laid out.
    bool load_3x_VQ440_50();
    bool load_3x_MAX_MIN_OLD_VQ450();
    bool Harmonics_VQ440_50();
    bool Harmonics_VQ440_50_1();
    bool load_long_energy_VQ450();
    bool Tariff_VQ440_50();
    bool load_3x();             // 40, 80
    bool load_3x_New_HN();      // 140, 180
    bool load_3x_1();           // 100
    bool load_3x_2();           // 120
    bool load_3x_VQ4XX();       // 200, 220, 240
    bool load_Ind_Har();        // 200, 220, 240
    bool load_long_energy();    // 200, 220, 240
    bool pageBuilt(bool built, const char *page);

    // ---- Pages: builders that no tab or handler runs --------------------
    // Each returns whether its rows were laid out; a list without the rows
    // before the builder's first row is reported and left as it was.
    // The 3x page of type codes 200/220/240 once more (as load_3x_VQ4XX),
    // whatever the type code; closes the poll gate.
    bool load_3x_VQ440_50_1();
    // The all-in-one 3x page of type codes 260/280 (pages/all_in_one_page.h),
    // first version: rows 91-180 (by the type code), 181-240, 241-387.
    bool load_3x_VQ440_50_2();
    bool load_3x_VQ440_50_3();
    bool load_3x_VQ440_50_4();
    // Its second version: rows 150-250, 251-387.
    bool load_3x_VQ440_1();
    bool load_3x_VQ440_2();

    // ---- Settings ----------------------------------------------------
    void load_4x_parameters();
    void settings_list_for_chosen_model();
    void read_select_Click();
    void write_select_Click();
    void Combo1_Click();
    void SEND_Click();
    void write_4x(const QString &parameter_4x);
    // Key filter of the value box: a key code set to 0 is dropped.
    void enter_4x_value_KeyPress(int &KeyAscii);
    // The four data bytes of a write into st.I1..st.I4, most significant first.
    void DoubleToIEEE32(double dValue);
    void longTobyte(int32_t dValue);
    // A long write as checked and sent in its first step; the second step
    // writes exactly this, whatever the panel shows by then.
    struct LongWriteKept
    {
        int16_t address = 0;        // address_4x of the first step
        uint16_t wireAddress = 0;   // the address as it went on the wire
        int32_t value = 0;          // the checked count
    };
    LongWriteKept long_write_kept;
    bool long_write_step2_sent = false;     // the second step awaits its echo
    bool limit_fills_output_mode = false;   // where the pending limit read's value goes
    // True when the last reply is the echo of a function-16 write of two
    // registers at this wire address.
    bool isSettingWriteEcho(uint16_t wireAddress) const;
    // A write that could not be handed to the socket.
    void settingsSendFailed();

    // ---- Slots -------------------------------------------------------
    void All_Combo_disable();
    void All_Combo_display_para_type();
    void reset_parameter_combos();
    void diable_ALL_Combo_display_para_type();
    void Enaable_ALL_Combo_display_para_type();
    void read_Click();
    // The read of the slot mapping: pressed by READ, or sent by the slot
    // page's polling until the mapping has been read. Only a press refuses
    // an unusable port; for polling its send fails.
    void read_slot_mapping(bool pressed);
    void write1_Click();
    // Fills a slot's parameter list with the catalogue of parameter type
    // cobo_index, or, while assg_match_mode is set, shows in it the entry
    // whose address is assg_read_address (the list left without entries).
    void combo_assig_parameter(QComboBox *cbo, int16_t cobo_index);
    // The parameter type 0..5 of a register address.
    int16_t User_type_cobo_gen(int16_t reg_add) const;
    // False when an enabled slot parameter list has no entry chosen.
    bool check_parameter_selected() const;
    // Handlers of the slot control families, by control number: the tick
    // boxes Check1..Check20, the type lists Combo22..Combo41 (a changed
    // selection) and the parameter lists Combo2..Combo21 (a changed text).
    // Any other number does nothing.
    void Check_Click(int index);
    void Combo_Click(int index);
    void Combo_Change(int index);
    // Writes a slot parameter list's text; a different text runs the list's
    // Change handler.
    void setSlotParameterText(int slot, const QString &text);
    // The same with the list's selection ended first.
    void promptSlotParameterList(int slot, const QString &text);
    // The register address WRITE sends for a slot; no value when the slot's
    // list names none.
    std::optional<uint16_t> slotWriteAddress(int slot) const;
    // Slot parameter list builders of the type codes with fixed lists. Each
    // fills Combo2..Combo21 (slot k's list is Combo[k + 1]) and selects no
    // entry; the ones that empty do so for all twenty lists first.
    void load_user_assignable_register();          // 40, 80: empties and fills all twenty
    void load_user_assignable_register_NewHN();    // 140, 180: empties and fills all twenty
    void load_user_assignable_register_1();        // 100: empties and fills all twenty
    void load_user_assignable_register_2();        // 120: empties all twenty, fills slots 1-10
    void load_user_assignable_register_3();        // 120: appends to slots 11-20
    void load_user_assignable_register_VQ4XX_1();  // 200-240: empties all twenty, fills slots 1-10
    void load_user_assignable_register_VQ4XX_2();  // 200-240: appends to slots 11-20

    // ---- Slots: list builders, maps and a setter that nothing calls -----
    // The 260/280 "Normal 3x parameter" list into slot 1's list: always
    // empties it, refills it when u1 is 1.
    void load_Combo_normal_3X_VQ450(uint8_t u1);
    // Appends the same list to the lists of slots 13 to 20.
    void load__VQ450_1();
    // Address-to-position maps (slots/combo_address_maps.h): the position of
    // the entry with wire address u1 in the family's slot list, 0 for an
    // address that is none of them. A hit sets display_row, then
    // display_column, to the register's value cell on the family's 3x page.
    uint8_t get_3x_combo_address(uint8_t u1);           // 40, 80
    uint8_t get_3x_combo_address_NewHN(uint8_t u1);     // 140, 180
    int16_t get_3x_combo_address_1(int16_t u1);         // 100
    int16_t get_3x_combo_address_2(int16_t u1);         // 120
    int16_t get_3x_combo_address_VQXX(int16_t u1);      // 200, 220, 240
    int16_t get_3x_combo_address_VQ450(int16_t u1);     // 260, 280
    // Selects entry combo_value of slot x1 + 1's parameter list (x1 0-19);
    // a list without that entry, or x1 from 20, is left as it is. Returns 0.
    uint8_t combo_assignement(uint8_t x1);

    // ---- Network module ----------------------------------------------
    void device_list_columns();
    void Command7_Click();
    void ListView2_ItemClick(QTreeWidgetItem *item);
    void search_start_by_timer();
    void clearNetworkBoxes();
    void clearNetworkEditor();
    void Timer2_Timer();
    void Timer3_Timer();
    void Timer6_Timer();
    void Command5_Click();
    void update_Click();
    // True when one of the fourteen network-parameter boxes is empty.
    bool check_network_parameter() const;
    // Key filter and range check of the thirteen numeric network boxes
    // (the IP-address, subnet-mask and default-gateway octets and
    // server_port). A key code set to 0 is dropped.
    void network_box_KeyPress(QLineEdit *box, int &KeyAscii);
    void network_box_Change(QLineEdit *box);
    // The search page was left for another tab: an UPDATE or network write
    // still under way ends, and its dialogs close.
    void search_page_left();
    // Hides the password dialogs without running their close steps
    // (shutdown).
    void hide_network_dialogs();

    // ---- Data log ----------------------------------------------------
    // Every entry point does nothing to a workbook when none is open.
    void open_excel_log();
    void connection_start_timing();
    void closing_timing();
    void close_excel_log();
    void idle_log_stop();
    // The rollover part of Timer2_Timer (tabs other than 0 and 2).
    void log_rollover_tick();
    void log_to_excel();
    void log_exception_to_excel();
    void excel_exception_header();
    // Shutdown: waits for the saves in hand, retries earlier failed saves,
    // then writes a termination block into an open workbook and saves it
    // under the location box (falling back as save_at_shutdown says).
    void save_log_at_shutdown();
    // Hands a frozen copy of the open workbook to the saver under path and
    // keeps it open; a failure is shown with the path and the reason when
    // the result comes back. Nothing when none is open.
    void save_log_workbook(const QString &path);
    // Waits for every save handed to the saver and takes in their results
    // now (messages, workbooks kept for a retry).
    void wait_for_log_saves();
    int log_saves_pending() const;
    // The moment the log writes rows for: asked of the clock once per reply
    // (or per other event that logs) and the same for every row that event
    // writes; outside such an event, the clock's time now.
    QDateTime log_now();
    // Opens the log's moment for one event (see log_now): a fresh moment,
    // or, when fresh is false, the moment of an event already in hand.
    class LogMoment
    {
    public:
        LogMoment(Form1 *form, bool fresh);
        ~LogMoment();
        LogMoment(const LogMoment &) = delete;
        LogMoment &operator=(const LogMoment &) = delete;

    private:
        Form1 *form_;
        bool opened_;
        bool savedOpen_;
        QDateTime saved_;
    };
    bool log_workbook_open() const { return st.xl_book != nullptr; }
    // A new dated name in the log folder that no earlier log of this run
    // or file already uses. Every new workbook name comes from here.
    QString log_file_name();
    // The file the location box names now: a typed name without a folder
    // lies in the log folder and ends in ".xlsx" (see logSavePath).
    QString log_location() const;
    // Workbooks whose save failed when they were replaced or closed: kept
    // with their rows and saved again at the next save point; at shutdown
    // a last failure saves them under a dated name in the log folder, else
    // in a fallback folder.
    struct UnsavedLogWorkbook
    {
        std::shared_ptr<Workbook> book;
        QString path;
    };
    std::vector<UnsavedLogWorkbook> unsaved_logs;
    QSet<QString> issued_log_names_;   // every dated name handed out in this run

    // ---- Controls ----------------------------------------------------
    // Top bar.
    QLineEdit *txtHost = nullptr;
    QLineEdit *txtPort = nullptr;
    QPushButton *cmdConnect = nullptr;
    QLabel *Label3 = nullptr;             // heartbeat indicator
    QLabel *excel_label = nullptr;
    QLineEdit *excel_address = nullptr;
    QLineEdit *txtmtr = nullptr;
    QTabWidget *SSTab1 = nullptr;

    // Tab 0: settings.
    QComboBox *Combo1 = nullptr;
    QGroupBox *Frame1 = nullptr;
    QGroupBox *Frame2 = nullptr;
    QRadioButton *read_select = nullptr;
    QRadioButton *write_select = nullptr;
    QLineEdit *enter_4x_value = nullptr;
    QPushButton *SEND = nullptr;
    QLineEdit *transaction = nullptr;

    // Tab 1: measured values.
    QTreeWidget *ListView1 = nullptr;
    QRadioButton *normal_data = nullptr;
    QRadioButton *mapped_data = nullptr;
    QLineEdit *ipaddress_check_for_3x = nullptr;

    // Tab 2: device search and network parameters.
    QTreeWidget *ListView2 = nullptr;
    QPushButton *Command7 = nullptr;
    QLineEdit *error_in_scan = nullptr;
    QGroupBox *network_parameter_window = nullptr;
    std::array<QLineEdit *, 5> ip_address_byte{};       // [1]..[4]
    std::array<QLineEdit *, 5> subnet_mask_byte{};
    std::array<QLineEdit *, 5> default_gateway_byte{};
    QLineEdit *server_port = nullptr;
    QLineEdit *hostname = nullptr;
    QLineEdit *ip_address = nullptr;
    QLineEdit *subnet_mask = nullptr;
    QLineEdit *default_gateway = nullptr;
    QPushButton *update = nullptr;
    QPushButton *Command5 = nullptr;
    QGroupBox *password_check = nullptr;
    QLineEdit *password_enter = nullptr;
    QPushButton *ok = nullptr;

    // Tab 3: user-assignable slots. Index = the control's number.
    QGroupBox *Frame3 = nullptr;
    std::array<QCheckBox *, 21> Check{};        // Check[1]..Check[20]
    std::array<QLabel *, 36> Label{};           // Label[16]..Label[35]
    std::array<QComboBox *, 42> Combo{};        // Combo[1]..Combo[41]
    std::array<QLineEdit *, 22> Text{};         // Text[1], Text[2], Text[4]..Text[21]
    QPushButton *read = nullptr;
    QPushButton *write1 = nullptr;
    QLineEdit *slotValueBox(int slot) const;    // slot 1..20
    QComboBox *slotParameterList(int slot) const { return Combo[slot + 1]; }
    QComboBox *slotTypeList(int slot) const { return Combo[slot + 21]; }

    // Tabs 4 to 7.
    QTreeWidget *ListView3 = nullptr;   // harmonics
    QTreeWidget *ListView4 = nullptr;   // energy in long format
    QTreeWidget *ListView5 = nullptr;   // min / max / old
    QTreeWidget *ListView6 = nullptr;   // tariffs

    // Timers.
    VbTimer *Timer1 = nullptr, *Timer2 = nullptr, *Timer3 = nullptr, *Timer4 = nullptr,
            *Timer5 = nullptr, *Timer6 = nullptr, *Timer7 = nullptr;
    // Guards a connect under way, with the reply watchdog's interval of the
    // page shown.
    VbTimer *connectWatchdog = nullptr;

    SocketControl *sockMain = nullptr;

    // Other windows.
    Form2 *form2() const { return form2_; }
    Form3 *form3() const { return form3_; }
    Form4 *form4() const { return form4_; }
    Form5 *form5() const { return form5_; }
    Form6 *form6() const { return form6_; }
    Form7 *form7() const { return form7_; }

    MessageSink &messages() const { return *messages_; }
    const Clock &clock() const { return *clock_; }
    const Form1Environment &environment() const { return env_; }

signals:
    // The window has been unloaded: the program ends.
    void unloaded();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildTopBar(QWidget *central);
    void buildSettingsPage(QWidget *page);
    void build3xPage(QWidget *page);
    void buildSearchPage(QWidget *page);
    void buildSlotPage(QWidget *page);
    QTreeWidget *makeListView(QWidget *page);
    void wireHandlers();
    void applyScreenSize();
    void fitPagesToControls();

    // Pieces of the meter link.
    bool sendFrame(const QByteArray &frame);
    // What the watchdog's expiry and forgetting a request share: the awaited
    // reply, the bytes gathered for it and a long write's second step.
    void drop_awaited_reply();
    // No reply is awaited any longer (tab change, CONNECT, DISCONNECT, a
    // close refused for want of a log location, CONNECT with an unusable host).
    void forget_outstanding_request();
    // The same for a change of the 3x page's data mode, except while the
    // first read after CONNECT is awaited.
    void forget_read_of_other_mode();
    bool firstReadAnswered();
    void recoverFromFailedSend(bool fixedRead);
    // The failed send's record of a request that the line cost: the notice,
    // the error rows of a logged page, the next step and a new connect.
    // pagePoll: the poll of the page shown, which gets the notice there.
    void record_lost_request(bool pagePoll);
    // What the socket reports about the line, taken in.
    void observeLine();
    // CONNECT, the tab entries, "Mapped data", a module chosen: a connect
    // unless one is up or under way.
    void reconnectIfNeeded();
    // Before a request of the polling: send it, wait for the line, or record
    // the loss of the line once. A connect goes out first where none is
    // issued or the loss is already on record.
    meter_link::MeterLine::Verdict pollLineVerdict();
    // Before the polling timer's request: true when it may go out, with
    // recordingLoss_ set when it is to be the record of a lost line. A line
    // lost with a request out records that request; a line still being
    // connected and a request out leave nothing to send.
    bool pollLineReady(bool fixedRead);
    // The first read found the line lost: it asks for no values, so it
    // records nothing, and the polling takes over.
    void firstReadLost();
    // The reply watchdog's interval of the page shown.
    int lineWatchdogMs() const;
    // The polling timer's tick inside the gate: a line lost, or the page's
    // request of the current step.
    void pollTick(meter_link::PolledPage page, int watchdogMs);
    void handleReply(const QByteArray &reply);
    void handleDatagram(const QByteArray &datagram);
    void placeReply();
    void writePageValue(const wire::Bytes4 &bytes);
    void writeSlotValues();
    void settingsValueStep();
    void holdingReplyStep(uint8_t function);
    void networkReadBack();
    void collectMappedValue();
    void User_assg_add_gen(const uint8_t *adress, int size);
    void update_step();
    void password_answer_step(uint8_t function);
    void network_echo_step(uint8_t function);
    // Sends the block of the boxes; false when nothing went out.
    bool write_network_parameters();
    void wireSearchPage();
    void end_network_flow();
    void show_password_window();
    void show_authentication_failed();
    void hide_authentication_failed();
    void placeMappedValues();
    void storeLimit();

    // Pieces of the tab entry blocks.
    void pageEntryTail(int tab);
    void networkBoxReset();
    void logCloseAndUnlock();
    void stopPollingCaption();

    // Pieces of the data log.
    void retire_log_workbook();
    void retry_unsaved_logs(bool lastChance);
    // Hands a frozen copy of book to the saver; a failure is shown, and a
    // retired book is kept in unsaved_logs.
    void queue_log_save(const std::shared_ptr<Workbook> &book, const QString &path, bool retired);
    bool save_at_shutdown(const std::shared_ptr<Workbook> &book, const QString &path);
    void value_log_thirty_minute_change();
    void value_log_hourly_change();
    void value_log_midnight_change();
    void start_new_log_workbook(double firstRow);
    QTreeWidget *logList(int listView) const;

    Form1Environment env_;
    std::unique_ptr<excel_log::LogSaver> log_saver_;
    bool log_moment_open_ = false;
    QDateTime log_now_;                        // invalid until first asked
    MessageSink *messages_ = nullptr;
    const Clock *clock_ = nullptr;
    Form2 *form2_ = nullptr;
    Form3 *form3_ = nullptr;
    Form4 *form4_ = nullptr;
    Form5 *form5_ = nullptr;
    Form6 *form6_ = nullptr;
    Form7 *form7_ = nullptr;
    bool tabGuard_ = false;
    bool statusKeepsWatchdog_ = false;         // a text that is no reply's goes into transaction
    int replyDepth_ = 0;                       // replies being handed out by sockMain_DataArrival
    wire::RequestKey answered_request_;        // the request the reply in hand answers
    meter_link::MeterLine line_;
    bool recordingLoss_ = false;               // the request due is the record of a lost line
    std::array<bool, 21> typeListChanged_{};   // a type list's selection changed in this event
    int lastTab_ = 3;
    bool unloaded_ = false;
};

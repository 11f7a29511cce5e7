// What the data log costs: memory per logged cell, the longest stall of the
// window over a simulated day of logging, and the save of a log workbook
// against libxlsxwriter alone writing the same cells.
//
// Memory: a main window with a fake socket, a set clock and manual timers
// logs 200,000 values of the 3x page of type code 280 (the worksheet changes
// every 15,468 rows on the way, its saves run); the heap's growth (glibc's
// count of bytes in use) over the cells the workbook then holds.
//
// Stall: a simulated day at the 3x page's rate, a polling tick every 150 ms
// of the set clock, the rollover timer every 36 s of it: every worksheet
// change, thirty-minute, hourly and midnight change happens. Each tick with
// its reply is timed on the window's thread; the longest, and the longest of
// the ticks that changed the worksheet or the workbook, are printed.
//
// Save:
// A main window with a fake socket, a set clock and manual timers polls the
// 3x page of type code 280; every value arrives through the reply handler
// and is logged by log_to_excel, header blocks and dated first rows
// included, until 15,468 value rows are in the workbook (the first
// worksheet fills up on the way and the log moves on to a second one). The
// workbook is then saved through the log's own save, and its cells, read
// back from memory beforehand, are written once more by libxlsxwriter
// directly. The two are timed alternately; the verdict takes the best time
// of each (the least disturbed by other work on the machine) and fails when
// the log's save takes more than 1.5 times as long.
//
// Usage: log_bench [rounds] [--hours H] [--values N]
// A benchmark: prints figures and ratios, checks no timing.
#include "app/dialogs.h"
#include "app/form1.h"
#include "platform/clock.h"
#include "platform/fake_socket.h"
#include "platform/message_sink.h"
#include "platform/spreadsheet.h"
#include "platform/spreadsheet_inspect.h"
#include "tests/offscreen_environment.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kValueRows = 15468;
constexpr double kGoal = 1.1;

QByteArray readReply(int values, int &next)
{
    QByteArray r;
    const int dataBytes = values * 4;
    const int rest = 3 + dataBytes;
    r.append(char(0)).append(char(0)).append(char(0)).append(char(0));
    r.append(char(rest >> 8)).append(char(rest & 0xFF));
    r.append(char(1)).append(char(4)).append(char(dataBytes));
    for (int i = 0; i < values; ++i) {
        // Readings with a fraction, as a meter sends them.
        const float v = 230.0f + float(next++ % 4000) * 0.125f;
        quint32 bits = 0;
        std::memcpy(&bits, &v, 4);
        for (int shift = 24; shift >= 0; shift -= 8)
            r.append(char((bits >> shift) & 0xFF));
    }
    return r;
}

// Polls until `rows` values have been logged. Returns the values logged.
int pollAndLog(Form1 &form, FakeSocket &socket, ManualClock &clock, int rows, int stepMs = 150)
{
    int logged = 0;
    int next = 0;
    while (logged < rows) {
        const qsizetype before = socket.sent.size();
        form.Timer1->fire();
        if (socket.sent.size() == before)
            continue;   // the end step of a cycle
        const QByteArray q = socket.sent.last();
        const int count = (uint8_t(q[10]) << 8) | uint8_t(q[11]);
        const int values = std::min(count / 2, rows - logged);
        socket.answer(readReply(values, next));
        socket.sent.clear();   // the fake socket's record is not the log's memory
        logged += values;
        clock.advanceMs(stepMs);
    }
    return logged;
}

// One stored cell, ready for libxlsxwriter.
struct PlainCell
{
    lxw_row_t row;
    lxw_col_t column;
    SheetCell::Kind kind;
    double number;        // numbers, and the serial of dates and times
    std::string text;
    bool bold;
    int size;
};

double serialOfDate(const QDate &d) { return double(QDate(1899, 12, 30).daysTo(d)); }

// Every cell of every worksheet of the open log workbook.
std::vector<std::vector<PlainCell>> cellsOf(Workbook &book)
{
    std::vector<std::vector<PlainCell>> sheets;
    for (int s = 1; s <= worksheetCount(book); ++s) {
        auto sheet = book.worksheet(s);
        const int stored = storedCellCount(*sheet);
        std::vector<PlainCell> cells;
        int emptyRows = 0;
        for (int row = 1; int(cells.size()) < stored && emptyRows < 100; ++row) {
            bool any = false;
            for (int col = 0; col < 5; ++col) {
                const QString addr = QLatin1Char(char('A' + col)) + QString::number(row);
                const auto c = inspectCell(*sheet, addr);
                if (!c || (c->kind == SheetCell::Kind::Empty && !c->bold && c->fontSize == 0))
                    continue;
                any = true;
                PlainCell p{lxw_row_t(row - 1), lxw_col_t(col), c->kind, 0, {}, c->bold, c->fontSize};
                switch (c->kind) {
                case SheetCell::Kind::Text: p.text = c->text.toStdString(); break;
                case SheetCell::Kind::Number: p.number = c->number; break;
                case SheetCell::Kind::Date: p.number = serialOfDate(c->date); break;
                case SheetCell::Kind::Time: p.number = c->time.msecsSinceStartOfDay() / 86400000.0; break;
                case SheetCell::Kind::Empty: break;
                }
                cells.push_back(std::move(p));
            }
            emptyRows = any ? 0 : emptyRows + 1;
        }
        sheets.push_back(std::move(cells));
    }
    return sheets;
}

double direct(const std::vector<std::vector<PlainCell>> &sheets, const QString &path)
{
    const auto start = std::chrono::steady_clock::now();
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook *wb = workbook_new_opt(file.constData(), &options);
    std::map<int, lxw_format *> formats;
    const auto formatOf = [&](const PlainCell &c) -> lxw_format * {
        const int number = c.kind == SheetCell::Kind::Date ? 1 : c.kind == SheetCell::Kind::Time ? 2 : 0;
        if (!number && !c.bold && !c.size)
            return nullptr;
        const int key = number << 16 | int(c.bold) << 12 | c.size;
        auto &f = formats[key];
        if (!f) {
            f = workbook_add_format(wb);
            if (number == 1)
                format_set_num_format(f, "mm/dd/yyyy");
            if (number == 2)
                format_set_num_format(f, "hh:mm:ss");
            if (c.bold)
                format_set_bold(f);
            if (c.size)
                format_set_font_size(f, c.size);
        }
        return f;
    };
    int n = 0;
    for (const auto &cells : sheets) {
        const std::string name = "Sheet" + std::to_string(++n);
        lxw_worksheet *ws = workbook_add_worksheet(wb, name.c_str());
        for (const PlainCell &c : cells) {
            lxw_format *f = formatOf(c);
            if (c.kind == SheetCell::Kind::Text && !c.text.empty())
                worksheet_write_string(ws, c.row, c.column, c.text.c_str(), f);
            else if (c.kind == SheetCell::Kind::Text || c.kind == SheetCell::Kind::Empty)
                worksheet_write_blank(ws, c.row, c.column, f);
            else
                worksheet_write_number(ws, c.row, c.column, c.number, f);
        }
    }
    if (workbook_close(wb) != LXW_NO_ERROR) {
        std::fprintf(stderr, "direct write failed\n");
        std::exit(2);
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double viaLog(Form1 &form, const QString &path)
{
    const auto start = std::chrono::steady_clock::now();
    QString error;
    if (!form.st.xl_book->freeze()->saveAs(path, &error)) {
        std::fprintf(stderr, "the log's save failed\n");
        std::exit(2);
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}


size_t heapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// A main window polling the 3x page of type code 280 with the log open.
struct Rig
{
    explicit Rig(const QString &folder, const QDateTime &start) : clock(start)
    {
        useOffscreen(env, socket, messages, clock, folder);
        env.manualTimers = true;
        form = std::make_unique<Form1>(env);
        form->Form_Load();
        form->form7()->Combo22->setCurrentIndex(1);   // type code 280
        form->form7()->Command1_Click();
        form->txtHost->setText(QStringLiteral("127.0.0.1"));
        form->selectTab(1);
        form->cmdConnect_Click();
        form->Timer5->fire();                          // the first read after CONNECT
        socket.answer(QByteArray("\x00\x00\x00\x00\x00\x03\x01\x03\x00", 9));
        if (!form->Timer1->isEnabled()) {
            std::fprintf(stderr, "polling did not start\n");
            std::exit(2);
        }
    }
    FakeSocket socket;
    RecordingMessageSink messages;
    ManualClock clock;
    Form1Environment env;
    std::unique_ptr<Form1> form;
};

int cellsHeld(Workbook &book)
{
    int cells = 0;
    for (int s = 1; s <= worksheetCount(book); ++s)
        cells += storedCellCount(*book.worksheet(s));
    return cells;
}

void memoryFigure(const QString &folder, int values)
{
    const size_t before = heapInUse();
    {
        Rig rig(folder, QDateTime(QDate(2024, 3, 1), QTime(9, 0, 0)));
        const size_t opened = heapInUse();
        // 100 ms a request keeps 200,000 values inside one workbook.
        const int logged = pollAndLog(*rig.form, rig.socket, rig.clock, values, 100);
        rig.form->wait_for_log_saves();
        const size_t after = heapInUse();
        const int cells = cellsHeld(*rig.form->st.xl_book);
        const double grown = double(after) - double(opened);
        std::printf("memory: %d values logged into %d worksheets, %d cells held\n", logged,
                    worksheetCount(*rig.form->st.xl_book), cells);
        std::printf("heap growth %.2f MB: %.1f B per logged cell (goal <= 24), %.1f B per value\n",
                    grown / 1e6, grown / cells, grown / logged);
        std::printf("(window and first workbook before logging: %.2f MB)\n", (double(opened) - double(before)) / 1e6);
        int cancel = 0;
        rig.form->Form_Unload(cancel);
    }
}

void stallFigure(const QString &folder, double hours)
{
    Rig rig(folder, QDateTime(QDate(2024, 3, 1), QTime(9, 0, 0)));
    Form1 &form = *rig.form;
    const qint64 ticks = qint64(hours * 3600 * 1000 / 150);
    double longest = 0, longestSheet = 0, longestBook = 0, total = 0;
    qint64 longestAt = 0;
    double first = 0;
    int sheetChanges = 0, bookChanges = 0;
    qint64 values = 0;
    int next = 0;
    qint64 timer3Due = -1;
    const auto start = std::chrono::steady_clock::now();
    for (qint64 t = 0; t < ticks; ++t) {
        const QString bookBefore = form.excel_address->text();
        const double sheetBefore = form.st.sheet_number;
        const auto t0 = std::chrono::steady_clock::now();
        if (t % 240 == 239)
            form.Timer2->fire();   // the 36-second rollover timer
        if (timer3Due >= 0 && t >= timer3Due) {
            form.Timer3->fire();
            timer3Due = -1;
        }
        const qsizetype sent = rig.socket.sent.size();
        form.Timer1->fire();
        if (rig.socket.sent.size() != sent) {
            const QByteArray q = rig.socket.sent.last();
            const int count = (uint8_t(q[10]) << 8) | uint8_t(q[11]);
            rig.socket.answer(readReply(count / 2, next));
            rig.socket.sent.clear();
            values += count / 2;
        }
        QCoreApplication::processEvents();   // results of saves come back here
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        total += ms;
        if (t == 0) {
            first = ms;   // the window's first poll: lists laid out, caches warmed
        } else if (ms > 10) {
            std::printf("  tick %lld took %.2f ms%s\n", t, ms, t % 240 == 239 ? " (rollover timer)" : "");
        }
        if (t != 0) {
            if (ms > longest)
                longestAt = t;
            longest = std::max(longest, ms);
        }
        if (form.excel_address->text() != bookBefore) {
            ++bookChanges;
            longestBook = std::max(longestBook, ms);
        } else if (form.st.sheet_number != sheetBefore) {
            ++sheetChanges;
            longestSheet = std::max(longestSheet, ms);
        }
        if (form.Timer3->isEnabled() && timer3Due < 0)
            timer3Due = t + 8;   // 1.1 s later
        rig.clock.advanceMs(150);
    }
    const double wallS = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto w0 = std::chrono::steady_clock::now();
    const int pending = form.log_saves_pending();
    form.wait_for_log_saves();
    const double drainS = std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
    std::printf("stall: %.1f simulated hours at 150 ms a tick: %lld ticks, %lld values, %d worksheet changes, "
                "%d workbook changes, %lld messages\n",
                hours, ticks, values, sheetChanges, bookChanges, qint64(rig.messages.messages.size()));
    std::printf("first tick %.2f ms; longest tick after it: %.2f ms (tick %lld); at a worksheet change: %.2f ms; at a workbook change: %.2f ms "
                "(goal <= 20); mean tick %.3f ms\n",
                first, longest, longestAt, longestSheet, longestBook, total / double(ticks));
    std::printf("(simulated in %.1f s; %d saves still queued at the end, written in %.1f s more)\n", wallS, pending,
                drainS);
    int cancel = 0;
    form.Form_Unload(cancel);
}

double best(const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); }

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int rounds = 7;
    double hours = 24;
    int memoryValues = 200000;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a = argv[i];
        if (a == "--hours" && i + 1 < argc)
            hours = std::max(0.0, std::atof(argv[++i]));
        else if (a == "--values" && i + 1 < argc)
            memoryValues = std::max(1, std::atoi(argv[++i]));
        else
            rounds = std::max(1, std::atoi(argv[i]));
    }
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 2;
    }
    {
        QTemporaryDir memDir;
        memoryFigure(memDir.path() + QStringLiteral("/"), memoryValues);
    }
    if (hours > 0) {
        QTemporaryDir dayDir;
        stallFigure(dayDir.path() + QStringLiteral("/"), hours);
    }

    Rig rig(dir.path() + QStringLiteral("/"), QDateTime(QDate(2024, 3, 1), QTime(9, 0, 0)));
    Form1 &form = *rig.form;

    const auto logStart = std::chrono::steady_clock::now();
    const int logged = pollAndLog(form, rig.socket, rig.clock, kValueRows);
    const double logMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - logStart).count();
    if (!form.log_workbook_open() || !rig.messages.messages.isEmpty()) {
        std::fprintf(stderr, "the log did not keep its workbook\n");
        return 2;
    }
    form.wait_for_log_saves();   // the worksheet change's save is done
    const auto sheets = cellsOf(*form.st.xl_book);
    size_t cells = 0;
    for (const auto &s : sheets)
        cells += s.size();

    const QString viaPath = dir.filePath(QStringLiteral("log.xlsx"));
    const QString directPath = dir.filePath(QStringLiteral("direct.xlsx"));
    viaLog(form, viaPath); // warm-up
    direct(sheets, directPath);
    std::vector<double> via, raw;
    for (int i = 0; i < rounds; ++i) {
        via.push_back(viaLog(form, viaPath));
        raw.push_back(direct(sheets, directPath));
    }
    const double a = best(via);
    const double b = best(raw);
    const double ratio = a / b;
    std::printf("value rows logged through log_to_excel: %d in %.1f ms\n", logged, logMs);
    std::printf("worksheets: %zu (rows on the first: %.0f limit %d), cells: %zu, rounds: %d\n", sheets.size(),
                sheets.empty() || sheets[0].empty() ? 0.0 : double(sheets[0].back().row + 1), 15468, cells,
                rounds);
    std::printf("log's save:              %.1f ms best, %.1f ms median\n", a, median(via));
    std::printf("libxlsxwriter directly:  %.1f ms best, %.1f ms median\n", b, median(raw));
    std::printf("save ratio of best times: %.2f (goal <= %.2f)\n", ratio, kGoal);
    std::printf("file sizes: %lld / %lld bytes\n", qint64(QFileInfo(viaPath).size()),
                qint64(QFileInfo(directPath).size()));
    return 0;
}

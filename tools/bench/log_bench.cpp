// Times the save of a log workbook written by the data log itself against
// libxlsxwriter alone writing the same cells.
//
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
// Usage: log_bench [rounds]
#include "app/dialogs.h"
#include "app/form1.h"
#include "platform/clock.h"
#include "platform/fake_socket.h"
#include "platform/message_sink.h"
#include "platform/spreadsheet.h"
#include "platform/spreadsheet_inspect.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kValueRows = 15468;
constexpr double kLimit = 1.5;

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
int pollAndLog(Form1 &form, FakeSocket &socket, ManualClock &clock, int rows)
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
        logged += values;
        clock.advanceMs(150);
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
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 2;
    }

    FakeSocket socket;
    RecordingMessageSink messages;
    ManualClock clock(QDateTime(QDate(2024, 3, 1), QTime(9, 0, 0)));
    Form1Environment env;
    env.socket = &socket;
    env.messages = &messages;
    env.clock = &clock;
    env.screen = QSize(1280, 800);
    env.manualTimers = true;
    env.spreadsheet = &createXlsxSpreadsheetApp;
    env.logFolder = dir.path() + QStringLiteral("/");
    Form1 form(env);
    form.Form_Load();
    form.form7()->Combo22->setCurrentIndex(1);   // type code 280
    form.form7()->Command1_Click();
    form.txtHost->setText(QStringLiteral("127.0.0.1"));
    form.selectTab(1);
    form.cmdConnect_Click();
    form.Timer5->fire();                          // the first read after CONNECT
    socket.answer(QByteArray("\x00\x00\x00\x00\x00\x03\x01\x03\x00", 9));
    if (!form.Timer1->isEnabled()) {
        std::fprintf(stderr, "polling did not start\n");
        return 2;
    }

    const auto logStart = std::chrono::steady_clock::now();
    const int logged = pollAndLog(form, socket, clock, kValueRows);
    const double logMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - logStart).count();
    if (!form.log_workbook_open() || !messages.messages.isEmpty()) {
        std::fprintf(stderr, "the log did not keep its workbook\n");
        return 2;
    }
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
    std::printf("ratio of best times: %.2f (limit %.2f) %s\n", ratio, kLimit, ratio <= kLimit ? "PASS" : "FAIL");
    std::printf("file sizes: %lld / %lld bytes\n", qint64(QFileInfo(viaPath).size()),
                qint64(QFileInfo(directPath).size()));
    return ratio <= kLimit ? 0 : 1;
}

// Times a log-sized worksheet written through the Worksheet interface and
// saved, against the same cells written with libxlsxwriter directly.
// Usage: log_bench [rounds]. The two are run alternately; the verdict takes
// the best time of each (the least disturbed by other work on the machine)
// and exits non-zero when the interface takes more than 1.5 times as long as
// the direct writer.
#include "platform/spreadsheet.h"

#include <QDate>
#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <QTime>

#include <xlsxwriter.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 15468;
constexpr int kCycle = 69;        // values in one poll cycle
constexpr double kLimit = 1.5;

struct Row
{
    QString addrA, addrB, addrC, addrD;
    QString name;
    QString text; // value as text when not a number
    double number = 0;
    bool isNumber = true;
    bool bold = false; // first row of a cycle: bold, size 12
    QDate date;
    QTime time;
    // The same for the direct writer.
    std::string nameUtf8, textUtf8;
    double dateSerial = 0, timeSerial = 0;
};

std::vector<Row> makeRows()
{
    QStringList names;
    for (int i = 0; i < kCycle; ++i)
        names << QStringLiteral("Parameter %1 of the page").arg(i + 1);
    const QDate day0(1899, 12, 30);
    std::vector<Row> rows(kRows);
    QTime t(8, 0, 0);
    for (int i = 0; i < kRows; ++i) {
        Row &r = rows[size_t(i)];
        const QString n = QString::number(i + 1);
        r.addrA = QLatin1Char('A') + n;
        r.addrB = QLatin1Char('B') + n;
        r.addrC = QLatin1Char('C') + n;
        r.addrD = QLatin1Char('D') + n;
        r.name = names[i % kCycle];
        r.isNumber = i % 9 != 4;
        r.number = 230.0 + (i % 1000) * 0.125;
        r.text = QStringLiteral("TIMEOUT ENCOUNTERED");
        r.bold = i % kCycle == 0;
        r.date = QDate(2024, 3, 1).addDays(i / 5000);
        t = t.addMSecs(250);
        r.time = QTime(t.hour(), t.minute(), t.second());
        r.nameUtf8 = r.name.toStdString();
        r.textUtf8 = r.text.toStdString();
        r.dateSerial = double(day0.daysTo(r.date));
        r.timeSerial = r.time.msecsSinceStartOfDay() / 86400000.0;
    }
    return rows;
}

double throughInterface(const std::vector<Row> &rows, const QString &path)
{
    const auto start = std::chrono::steady_clock::now();
    auto app = createXlsxSpreadsheetApp();
    auto book = app->addWorkbook();
    auto sheet = book->worksheet(1);
    for (const Row &r : rows) {
        if (r.bold) {
            for (const QString *a : {&r.addrA, &r.addrB, &r.addrC, &r.addrD}) {
                sheet->setBold(*a);
                sheet->setFontSize(*a, 12);
            }
        }
        sheet->setText(r.addrA, r.name);
        if (r.isNumber)
            sheet->setNumber(r.addrB, r.number);
        else
            sheet->setText(r.addrB, r.text);
        sheet->setDate(r.addrC, r.date);
        sheet->setTime(r.addrD, r.time);
    }
    QString error;
    if (!book->saveAs(path, &error)) {
        std::fprintf(stderr, "save failed: %s\n", qPrintable(error));
        std::exit(2);
    }
    sheet.reset();
    book.reset();
    app->quit();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double direct(const std::vector<Row> &rows, const QString &path)
{
    const auto start = std::chrono::steady_clock::now();
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook *wb = workbook_new_opt(file.constData(), &options);
    lxw_worksheet *ws = workbook_add_worksheet(wb, "Sheet1");
    lxw_format *date = workbook_add_format(wb);
    format_set_num_format(date, "mm/dd/yyyy");
    lxw_format *time = workbook_add_format(wb);
    format_set_num_format(time, "hh:mm:ss");
    lxw_format *bold = workbook_add_format(wb);
    format_set_bold(bold);
    format_set_font_size(bold, 12);
    lxw_format *boldDate = workbook_add_format(wb);
    format_set_bold(boldDate);
    format_set_font_size(boldDate, 12);
    format_set_num_format(boldDate, "mm/dd/yyyy");
    lxw_format *boldTime = workbook_add_format(wb);
    format_set_bold(boldTime);
    format_set_font_size(boldTime, 12);
    format_set_num_format(boldTime, "hh:mm:ss");
    lxw_row_t row = 0;
    for (const Row &r : rows) {
        lxw_format *plain = r.bold ? bold : nullptr;
        worksheet_write_string(ws, row, 0, r.nameUtf8.c_str(), plain);
        if (r.isNumber)
            worksheet_write_number(ws, row, 1, r.number, plain);
        else
            worksheet_write_string(ws, row, 1, r.textUtf8.c_str(), plain);
        worksheet_write_number(ws, row, 2, r.dateSerial, r.bold ? boldDate : date);
        worksheet_write_number(ws, row, 3, r.timeSerial, r.bold ? boldTime : time);
        ++row;
    }
    if (workbook_close(wb) != LXW_NO_ERROR) {
        std::fprintf(stderr, "direct write failed\n");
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
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 2;
    }
    const std::vector<Row> rows = makeRows();
    const QString viaPath = dir.filePath(QStringLiteral("interface.xlsx"));
    const QString directPath = dir.filePath(QStringLiteral("direct.xlsx"));

    throughInterface(rows, viaPath); // warm-up
    direct(rows, directPath);
    std::vector<double> via, raw;
    for (int i = 0; i < rounds; ++i) {
        via.push_back(throughInterface(rows, viaPath));
        raw.push_back(direct(rows, directPath));
    }
    const double a = best(via);
    const double b = best(raw);
    const double ratio = a / b;
    std::printf("rows: %d, rounds: %d\n", kRows, rounds);
    std::printf("worksheet interface + saveAs: %.1f ms best, %.1f ms median\n", a, median(via));
    std::printf("libxlsxwriter directly:       %.1f ms best, %.1f ms median\n", b, median(raw));
    std::printf("ratio of best times: %.2f (limit %.2f) %s\n", ratio, kLimit,
                ratio <= kLimit ? "PASS" : "FAIL");
    std::printf("file sizes: %lld / %lld bytes\n", qint64(QFileInfo(viaPath).size()),
                qint64(QFileInfo(directPath).size()));
    return ratio <= kLimit ? 0 : 1;
}

#include "platform/spreadsheet.h"
#include "platform/spreadsheet_inspect.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <system_error>
#include <vector>

namespace {

constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;
constexpr int kMaxTextLength = 32767; // characters a cell can hold
constexpr int kMaxFontSize = 409;

// How the saved file shows date and time cells.
constexpr const char *kDateFormat = "mm/dd/yyyy";
constexpr const char *kTimeFormat = "hh:mm:ss";

// Setting constant_memory streams every row to disk as it is written, so a
// save holds no second copy of the cells; rows are written in order anyway.
constexpr bool kConstantMemory = true;

enum class Kind : quint8 { Empty, Text, Number, Date, Time };

struct Cell
{
    quint16 column = 0; // 0-based
    Kind kind = Kind::Empty;
    bool bold = false;
    quint16 fontSize = 0; // 0: default
    double number = 0;    // Number; the serial day number of Date and Time
    QString text;         // Text
};

// Day numbers as the workbook counts them: 1 is 1900-01-01, and 60 is the
// 29 February 1900 that the format has always counted, so from 1900-03-01
// on the number is the days since 1899-12-30.
const qint64 kDayZero = QDate(1899, 12, 30).toJulianDay();
const QDate kFirstDate(1900, 1, 1);
const QDate kLastDate(9999, 12, 31);
const QDate kLeapGap(1900, 3, 1);

double serialOfDate(const QDate &d)
{
    qint64 days = d.toJulianDay() - kDayZero;
    if (d < kLeapGap)
        --days;
    return double(days);
}

QDate dateOfSerial(double serial)
{
    qint64 days = qint64(serial);
    if (days < 60)
        ++days;
    return QDate::fromJulianDay(kDayZero + days);
}

constexpr double kMsPerDay = 86400000.0;

class XlsxWorksheet final : public Worksheet
{
public:
    using Rows = std::map<quint32, std::vector<Cell>>; // 0-based row -> cells by column

    void setText(const QString &addr, const QString &text) override
    {
        if (Cell *c = cellAt(addr)) {
            c->kind = Kind::Text;
            c->number = 0;
            if (text.size() > kMaxTextLength) {
                qsizetype n = kMaxTextLength;
                if (text.at(n - 1).isHighSurrogate())
                    --n;
                c->text = text.left(n);
            } else {
                c->text = text;
            }
        }
    }

    void setNumber(const QString &addr, double value) override
    {
        if (!std::isfinite(value)) {
            setText(addr, std::isnan(value) ? QStringLiteral("NaN")
                          : value > 0       ? QStringLiteral("Infinity")
                                            : QStringLiteral("-Infinity"));
            return;
        }
        if (Cell *c = cellAt(addr))
            setValue(c, Kind::Number, value);
    }

    void setDate(const QString &addr, const QDate &date) override
    {
        if (!date.isValid() || date < kFirstDate || date > kLastDate)
            return;
        if (Cell *c = cellAt(addr))
            setValue(c, Kind::Date, serialOfDate(date));
    }

    void setTime(const QString &addr, const QTime &time) override
    {
        if (!time.isValid())
            return;
        if (Cell *c = cellAt(addr))
            setValue(c, Kind::Time, time.msecsSinceStartOfDay() / kMsPerDay);
    }

    void setBold(const QString &addr) override
    {
        if (Cell *c = cellAt(addr))
            c->bold = true;
    }

    void setFontSize(const QString &addr, int points) override
    {
        if (points < 1 || points > kMaxFontSize)
            return;
        if (Cell *c = cellAt(addr))
            c->fontSize = quint16(points);
    }

    const Rows &rows() const { return rows_; }

    const Cell *find(int row, int column) const
    {
        auto r = rows_.find(quint32(row - 1));
        if (r == rows_.end())
            return nullptr;
        for (const Cell &c : r->second)
            if (c.column == column - 1)
                return &c;
        return nullptr;
    }

    int cellCount() const
    {
        size_t n = 0;
        for (const auto &[row, cells] : rows_)
            n += cells.size();
        return int(n);
    }

private:
    static void setValue(Cell *c, Kind kind, double number)
    {
        c->kind = kind;
        c->number = number;
        c->text.clear();
    }

    // The cell at addr, made when missing; nullptr for an invalid address.
    // The log writes row after row, left to right, so the common case is an
    // append at the end of the last row or a new row after it.
    Cell *cellAt(const QString &addr)
    {
        int row = 0;
        int column = 0;
        if (!parseCellAddress(addr, &row, &column))
            return nullptr;
        const auto r = quint32(row - 1);
        const auto col = quint16(column - 1);

        if (!haveLast_ || last_->first != r) {
            if (rows_.empty() || r > rows_.rbegin()->first)
                last_ = rows_.emplace_hint(rows_.end(), r, std::vector<Cell>{});
            else
                last_ = rows_.try_emplace(r).first;
            haveLast_ = true;
        }
        std::vector<Cell> &cells = last_->second;
        if (cells.empty() || col > cells.back().column) {
            cells.emplace_back().column = col;
            return &cells.back();
        }
        auto it = std::lower_bound(cells.begin(), cells.end(), col,
                                   [](const Cell &c, quint16 k) { return c.column < k; });
        if (it == cells.end() || it->column != col) {
            it = cells.insert(it, Cell{});
            it->column = col;
        }
        return &*it;
    }

    Rows rows_;
    Rows::iterator last_;
    bool haveLast_ = false;
};

// Formats of one save, one per distinct look, made on first use.
class FormatCache
{
public:
    explicit FormatCache(lxw_workbook *wb) : wb_(wb) {}

    lxw_format *get(const Cell &c)
    {
        const int numberKind = c.kind == Kind::Date ? 1 : c.kind == Kind::Time ? 2 : 0;
        if (numberKind == 0 && !c.bold && c.fontSize == 0)
            return nullptr;
        const quint32 key = quint32(numberKind) << 24 | quint32(c.bold) << 16 | c.fontSize;
        auto it = formats_.find(key);
        if (it != formats_.end())
            return it->second;
        lxw_format *f = workbook_add_format(wb_);
        if (f) {
            if (numberKind == 1)
                format_set_num_format(f, kDateFormat);
            else if (numberKind == 2)
                format_set_num_format(f, kTimeFormat);
            if (c.bold)
                format_set_bold(f);
            if (c.fontSize)
                format_set_font_size(f, c.fontSize);
        }
        formats_.emplace(key, f);
        return f;
    }

private:
    lxw_workbook *wb_;
    std::map<quint32, lxw_format *> formats_;
};

class XlsxWorkbook final : public Workbook
{
public:
    XlsxWorkbook() { sheets_.push_back(std::make_shared<XlsxWorksheet>()); }

    std::shared_ptr<Worksheet> worksheet(int index) override
    {
        if (index < 1 || index > int(sheets_.size()))
            return nullptr;
        return sheets_[size_t(index - 1)];
    }

    std::shared_ptr<Worksheet> addWorksheet() override
    {
        sheets_.push_back(std::make_shared<XlsxWorksheet>());
        return sheets_.back();
    }

    bool saveAs(const QString &path, QString *error) override
    {
        QString reason;
        const bool ok = save(path, &reason);
        if (!ok && error)
            *error = reason;
        return ok;
    }

    int sheetCount() const { return int(sheets_.size()); }

private:
    bool save(const QString &path, QString *reason)
    {
        if (path.isEmpty()) {
            *reason = QStringLiteral("No file name was given to save the workbook under.");
            return false;
        }
        const QFileInfo target(path);
        const QString targetPath = target.absoluteFilePath();
        const QString folder = target.absolutePath();
        const QFileInfo folderInfo(folder);
        if (!folderInfo.exists()) {
            *reason = QStringLiteral("Cannot save %1: the folder %2 does not exist.")
                          .arg(targetPath, folder);
            return false;
        }
        if (!folderInfo.isDir()) {
            *reason = QStringLiteral("Cannot save %1: %2 is not a folder.").arg(targetPath, folder);
            return false;
        }
        if (target.isDir()) {
            *reason = QStringLiteral("Cannot save %1: a folder of that name exists.").arg(targetPath);
            return false;
        }

        // Written beside the target, then renamed over it in one step.
        QTemporaryFile temp(folder + QStringLiteral("/.~workbook-XXXXXX.tmp"));
        if (!temp.open()) {
            *reason = QStringLiteral("Cannot save %1: cannot create a file in the folder %2 (%3).")
                          .arg(targetPath, folder, temp.errorString());
            return false;
        }
        temp.close();
        const QString tempPath = temp.fileName();

        if (!writeWorkbook(tempPath, targetPath, reason))
            return false; // temp removes itself

        QFile::setPermissions(tempPath, target.exists()
                                            ? QFile::permissions(targetPath)
                                            : QFile::ReadOwner | QFile::WriteOwner
                                                  | QFile::ReadGroup | QFile::ReadOther);
        std::error_code ec;
        std::filesystem::rename(std::filesystem::path(tempPath.toStdU16String()),
                                std::filesystem::path(targetPath.toStdU16String()), ec);
        if (ec) {
            *reason = QStringLiteral("Cannot save %1: the file cannot be replaced (%2).")
                          .arg(targetPath, QString::fromStdString(ec.message()));
            return false;
        }
        temp.setAutoRemove(false);
        return true;
    }

    bool writeWorkbook(const QString &file, const QString &targetPath, QString *reason)
    {
        lxw_workbook_options options{};
        options.constant_memory = kConstantMemory ? LXW_TRUE : LXW_FALSE;
        options.tmpdir = nullptr;
        options.use_zip64 = LXW_FALSE;
        const QByteArray fileName = QFile::encodeName(file);
        lxw_workbook *wb = workbook_new_opt(fileName.constData(), &options);
        if (!wb) {
            *reason = QStringLiteral("Cannot save %1: out of memory.").arg(targetPath);
            return false;
        }
        FormatCache formats(wb);
        bool ok = true;
        for (size_t i = 0; i < sheets_.size() && ok; ++i) {
            const QByteArray name = "Sheet" + QByteArray::number(qulonglong(i + 1));
            lxw_worksheet *ws = workbook_add_worksheet(wb, name.constData());
            if (!ws) {
                ok = false;
                break;
            }
            ok = writeSheet(ws, *sheets_[i], formats);
        }
        const lxw_error closed = workbook_close(wb); // frees wb in every case
        if (!ok) {
            *reason = QStringLiteral("Cannot save %1: the workbook could not be assembled "
                                     "(no room for temporary files?).")
                          .arg(targetPath);
            return false;
        }
        if (closed != LXW_NO_ERROR) {
            *reason = QStringLiteral("Cannot save %1: %2.")
                          .arg(targetPath, QString::fromUtf8(lxw_strerror(closed)));
            return false;
        }
        return true;
    }

    static bool writeSheet(lxw_worksheet *ws, const XlsxWorksheet &sheet, FormatCache &formats)
    {
        for (const auto &[row, cells] : sheet.rows()) {
            for (const Cell &c : cells) {
                lxw_format *f = formats.get(c);
                lxw_error e = LXW_NO_ERROR;
                switch (c.kind) {
                case Kind::Text:
                    if (c.text.isEmpty())
                        e = f ? worksheet_write_blank(ws, row, c.column, f) : LXW_NO_ERROR;
                    else
                        e = worksheet_write_string(ws, row, c.column, c.text.toUtf8().constData(), f);
                    break;
                case Kind::Number:
                case Kind::Date:
                case Kind::Time:
                    e = worksheet_write_number(ws, row, c.column, c.number, f);
                    break;
                case Kind::Empty:
                    if (f)
                        e = worksheet_write_blank(ws, row, c.column, f);
                    break;
                }
                if (e == LXW_ERROR_MEMORY_MALLOC_FAILED || e == LXW_ERROR_CREATING_TMPFILE)
                    return false;
            }
        }
        return true;
    }

    std::vector<std::shared_ptr<XlsxWorksheet>> sheets_;
};

class XlsxSpreadsheetApp final : public SpreadsheetApp
{
public:
    std::shared_ptr<Workbook> addWorkbook() override
    {
        if (ended_)
            return nullptr;
        return std::make_shared<XlsxWorkbook>();
    }

    void quit() override { ended_ = true; }

private:
    bool ended_ = false;
};

} // namespace

std::shared_ptr<SpreadsheetApp> createXlsxSpreadsheetApp()
{
    return std::make_shared<XlsxSpreadsheetApp>();
}

bool parseCellAddress(const QString &addr, int *row, int *column)
{
    const qsizetype n = addr.size();
    const QChar *p = addr.constData();
    qsizetype i = 0;
    int col = 0;
    for (; i < n && i < 4; ++i) {
        const char16_t u = p[i].unicode();
        if (u >= u'A' && u <= u'Z')
            col = col * 26 + (u - u'A' + 1);
        else if (u >= u'a' && u <= u'z')
            col = col * 26 + (u - u'a' + 1);
        else
            break;
    }
    if (i == 0 || i > 3 || col > kMaxColumns)
        return false;
    const qsizetype digitsStart = i;
    int r = 0;
    for (; i < n; ++i) {
        const char16_t u = p[i].unicode();
        if (u < u'0' || u > u'9')
            return false;
        r = r * 10 + (u - u'0');
        if (r > kMaxRows)
            return false;
    }
    if (i == digitsStart || r < 1)
        return false;
    if (row)
        *row = r;
    if (column)
        *column = col;
    return true;
}

std::optional<SheetCell> inspectCell(const Worksheet &sheet, const QString &addr)
{
    const auto *s = dynamic_cast<const XlsxWorksheet *>(&sheet);
    int row = 0;
    int column = 0;
    if (!s || !parseCellAddress(addr, &row, &column))
        return std::nullopt;
    SheetCell out;
    const Cell *c = s->find(row, column);
    if (!c)
        return out;
    out.bold = c->bold;
    out.fontSize = c->fontSize;
    switch (c->kind) {
    case Kind::Empty:
        break;
    case Kind::Text:
        out.kind = SheetCell::Kind::Text;
        out.text = c->text;
        break;
    case Kind::Number:
        out.kind = SheetCell::Kind::Number;
        out.number = c->number;
        break;
    case Kind::Date:
        out.kind = SheetCell::Kind::Date;
        out.date = dateOfSerial(c->number);
        break;
    case Kind::Time:
        out.kind = SheetCell::Kind::Time;
        out.time = QTime::fromMSecsSinceStartOfDay(int(std::llround(c->number * kMsPerDay)));
        break;
    }
    return out;
}

int worksheetCount(const Workbook &book)
{
    const auto *b = dynamic_cast<const XlsxWorkbook *>(&book);
    return b ? b->sheetCount() : -1;
}

int storedCellCount(const Worksheet &sheet)
{
    const auto *s = dynamic_cast<const XlsxWorksheet *>(&sheet);
    return s ? s->cellCount() : -1;
}

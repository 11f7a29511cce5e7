#include "platform/spreadsheet.h"
#include "platform/spreadsheet_inspect.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <dlfcn.h>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>
#endif

#include <array>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <system_error>
#include <type_traits>
#include <vector>

namespace {

// libxlsxwriter (and the zip and crypto libraries it brings) is loaded at
// the first save, not at start-up: the model dialog does not wait for it.
struct XlsxApi
{
    decltype(&::workbook_add_format) workbook_add_format = nullptr;
    decltype(&::format_set_num_format) format_set_num_format = nullptr;
    decltype(&::format_set_bold) format_set_bold = nullptr;
    decltype(&::format_set_font_size) format_set_font_size = nullptr;
    decltype(&::workbook_new_opt) workbook_new_opt = nullptr;
    decltype(&::workbook_add_worksheet) workbook_add_worksheet = nullptr;
    decltype(&::workbook_close) workbook_close = nullptr;
    decltype(&::lxw_strerror) lxw_strerror = nullptr;
    decltype(&::worksheet_write_blank) worksheet_write_blank = nullptr;
    decltype(&::worksheet_write_string) worksheet_write_string = nullptr;
    decltype(&::worksheet_write_number) worksheet_write_number = nullptr;
    QString error; // why the library could not be used; empty when loaded
};

const XlsxApi &xlsx()
{
    static const XlsxApi api = [] {
        XlsxApi a;
        void *lib = dlopen(METERLINK_XLSXWRITER_SONAME, RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            a.error = QString::fromLocal8Bit(dlerror());
            return a;
        }
        const auto take = [&](auto &fn, const char *name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
            if (!fn && a.error.isEmpty())
                a.error = QStringLiteral("%1 lacks %2").arg(QString::fromLatin1(METERLINK_XLSXWRITER_SONAME),
                                                            QString::fromLatin1(name));
        };
        take(a.workbook_add_format, "workbook_add_format");
        take(a.format_set_num_format, "format_set_num_format");
        take(a.format_set_bold, "format_set_bold");
        take(a.format_set_font_size, "format_set_font_size");
        take(a.workbook_new_opt, "workbook_new_opt");
        take(a.workbook_add_worksheet, "workbook_add_worksheet");
        take(a.workbook_close, "workbook_close");
        take(a.lxw_strerror, "lxw_strerror");
        take(a.worksheet_write_blank, "worksheet_write_blank");
        take(a.worksheet_write_string, "worksheet_write_string");
        take(a.worksheet_write_number, "worksheet_write_number");
        return a;
    }();
    return api;
}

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

// One cell in 12 bytes: the value (a double, or the number of a text in the
// worksheet's table) and its column, kind and style packed into one word.
struct Cell
{
    quint32 lo = 0;
    quint32 hi = 0;
    // column 0..16383 (14 bits), kind (3 bits), bold (1 bit), size 0..409 (9 bits)
    quint32 meta = 0;

    quint16 column() const { return quint16(meta & 0x3FFF); }
    Kind kind() const { return Kind((meta >> 14) & 0x7); }
    bool bold() const { return (meta >> 17) & 1; }
    quint16 fontSize() const { return quint16((meta >> 18) & 0x1FF); }
    void setColumn(quint16 c) { meta = (meta & ~0x3FFFu) | c; }
    void setKind(Kind k) { meta = (meta & ~(0x7u << 14)) | (quint32(k) << 14); }
    void setBold() { meta |= 1u << 17; }
    void setFontSize(quint16 s) { meta = (meta & ~(0x1FFu << 18)) | (quint32(s) << 18); }
    // The style bits alone, for the format of a save.
    quint32 look() const { return meta >> 14; }

    double number() const
    {
        const quint64 bits = quint64(hi) << 32 | lo;
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    void setNumber(double d)
    {
        quint64 bits;
        std::memcpy(&bits, &d, sizeof d);
        lo = quint32(bits);
        hi = quint32(bits >> 32);
    }
    quint32 textId() const { return lo; }
    void setTextId(quint32 id) { lo = id; hi = 0; }
};
static_assert(sizeof(Cell) == 12);

// Where a row's cells lie in the worksheet's cell store: count cells from
// first on, by column.
struct RowRef
{
    quint32 first = 0;
    quint32 count = 0;
};

// An array that grows in blocks of N elements, each block shared between
// the copies of the array until one of them changes it. A block never
// written (a gap of rows) is not allocated.
template <typename T, size_t N>
class BlockArray
{
public:
    size_t size() const { return size_; }

    const T &at(size_t i) const
    {
        static const T none{};
        const auto &b = blocks_[i / N];
        return b ? (*b)[i % N] : none;
    }

    // The element for writing: its block is made, or copied when another
    // copy of the array still shares it.
    T &mut(size_t i)
    {
        auto &b = blocks_[i / N];
        if (!b) {
            b = std::make_shared<Block>();
        } else if (b.use_count() > 1) {
            b = std::make_shared<Block>(*b);
        } else {
            // The other holders have let go; their reads came first.
            std::atomic_thread_fence(std::memory_order_acquire);
        }
        return (*b)[i % N];
    }

    void resize(size_t n)
    {
        if (n > size_) {
            size_ = n;
            blocks_.resize((n + N - 1) / N);
        }
    }

    T &push_back(const T &v)
    {
        resize(size_ + 1);
        T &slot = mut(size_ - 1);
        slot = v;
        return slot;
    }

private:
    using Block = std::array<T, N>;
    std::vector<std::shared_ptr<Block>> blocks_;
    size_t size_ = 0;
};

// A text of the worksheet's table, with the bytes a save writes.
struct TextEntry
{
    QString text;
    QByteArray utf8;
};

// The cells of a worksheet. Copying it is cheap (the blocks and the text
// table are shared); a frozen copy is what a save writes.
struct SheetData
{
    BlockArray<Cell, 2048> cells;      // rows' cells, each row's by column
    BlockArray<RowRef, 4096> rows;     // 0-based row -> its cells
    std::shared_ptr<const std::vector<TextEntry>> texts =
        std::make_shared<const std::vector<TextEntry>>();
    size_t liveCells = 0;

    const Cell *find(quint32 row, quint16 column) const
    {
        if (row >= rows.size())
            return nullptr;
        const RowRef ref = rows.at(row);
        for (quint32 i = 0; i < ref.count; ++i) {
            const Cell &c = cells.at(ref.first + i);
            if (c.column() == column)
                return &c;
        }
        return nullptr;
    }
    const QString &text(quint32 id) const { return (*texts)[id].text; }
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
    // By address: the cell's numbers, then as by numbers.
    void setText(const QString &addr, const QString &text) override
    {
        int row = 0;
        int column = 0;
        if (parseCellAddress(addr, &row, &column))
            setTextAt(row, column, text);
    }

    void setNumber(const QString &addr, double value) override
    {
        int row = 0;
        int column = 0;
        if (parseCellAddress(addr, &row, &column))
            setNumberAt(row, column, value);
    }

    void setTextAt(int row, int column, const QString &text) override
    {
        Cell *c = cellAt(row, column);
        if (!c)
            return;
        quint32 id;
        if (text.size() > kMaxTextLength) {
            qsizetype n = kMaxTextLength;
            if (text.at(n - 1).isHighSurrogate())
                --n;
            id = textId(text.left(n));
        } else {
            id = textId(text);
        }
        c->setKind(Kind::Text);
        c->setTextId(id);
    }

    void setNumberAt(int row, int column, double value) override
    {
        if (!std::isfinite(value))
            setTextAt(row, column, std::isnan(value) ? QStringLiteral("NaN")
                                   : value > 0       ? QStringLiteral("Infinity")
                                                     : QStringLiteral("-Infinity"));
        else if (Cell *c = cellAt(row, column))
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
            c->setBold();
    }

    void setFontSize(const QString &addr, int points) override
    {
        if (points < 1 || points > kMaxFontSize)
            return;
        if (Cell *c = cellAt(addr))
            c->setFontSize(quint16(points));
    }

    const SheetData &data() const { return data_; }

private:
    static void setValue(Cell *c, Kind kind, double number)
    {
        c->setKind(kind);
        c->setNumber(number);
    }

    // The number of text in the table, added when new.
    quint32 textId(const QString &text)
    {
        auto it = textIds_.constFind(text);
        if (it != textIds_.cend())
            return *it;
        // A save may still be reading the table: a new text goes into a copy.
        std::shared_ptr<std::vector<TextEntry>> texts;
        if (data_.texts.use_count() > 1) {
            texts = std::make_shared<std::vector<TextEntry>>(*data_.texts);
        } else {
            std::atomic_thread_fence(std::memory_order_acquire);
            texts = std::const_pointer_cast<std::vector<TextEntry>>(data_.texts);
        }
        const auto id = quint32(texts->size());
        texts->push_back({text, text.toUtf8()});
        data_.texts = std::move(texts);
        textIds_.insert(text, id);
        return id;
    }

    // The cell at addr, made when missing; nullptr for an invalid address.
    // The log writes row after row, left to right, so the common case is an
    // append at the end of the last row or a new row after it. A row that
    // gets a cell while others follow it in the store moves to the end.
    Cell *cellAt(const QString &addr)
    {
        int row = 0;
        int column = 0;
        if (!parseCellAddress(addr, &row, &column))
            return nullptr;
        return cellAt(row, column);
    }

    Cell *cellAt(int row, int column)
    {
        if (row < 1 || row > kMaxRows || column < 1 || column > kMaxColumns)
            return nullptr;
        const auto r = quint32(row - 1);
        const auto col = quint16(column - 1);
        auto &cells = data_.cells;
        data_.rows.resize(size_t(r) + 1);
        RowRef ref = data_.rows.at(r);

        for (quint32 i = 0; i < ref.count; ++i) {
            const Cell &c = cells.at(ref.first + i);
            if (c.column() == col)
                return &cells.mut(ref.first + i);
            if (c.column() > col)
                break;
        }

        Cell fresh;
        fresh.setColumn(col);
        if (ref.count == 0) {
            ref.first = quint32(cells.size());
        } else if (ref.first + ref.count != cells.size()) {
            // Not the last row of the store: move it to the end.
            const quint32 from = ref.first;
            ref.first = quint32(cells.size());
            for (quint32 i = 0; i < ref.count; ++i)
                cells.push_back(Cell(cells.at(from + i)));
        }
        cells.push_back(fresh);
        ref.count += 1;
        // Into column order.
        size_t at = ref.first + ref.count - 1;
        while (at > ref.first && cells.at(at - 1).column() > col) {
            cells.mut(at) = cells.at(at - 1);
            --at;
        }
        Cell &slot = cells.mut(at);
        slot = fresh;
        data_.rows.mut(r) = ref;
        data_.liveCells += 1;
        return &slot;
    }

    SheetData data_;
    QHash<QString, quint32> textIds_;
};

// Formats of one save, one per distinct look, made on first use.
class FormatCache
{
public:
    explicit FormatCache(lxw_workbook *wb) : wb_(wb) {}

    lxw_format *get(const Cell &c)
    {
        const quint32 key = c.look();
        if (key == quint32(Kind::Text) || key == quint32(Kind::Number) || key == quint32(Kind::Empty))
            return nullptr;   // no number format, not bold, default size
        if (key == lastKey_)
            return last_;
        auto it = formats_.find(key);
        if (it == formats_.end()) {
            const Kind kind = c.kind();
            lxw_format *f = xlsx().workbook_add_format(wb_);
            if (f) {
                if (kind == Kind::Date)
                    xlsx().format_set_num_format(f, kDateFormat);
                else if (kind == Kind::Time)
                    xlsx().format_set_num_format(f, kTimeFormat);
                if (c.bold())
                    xlsx().format_set_bold(f);
                if (c.fontSize())
                    xlsx().format_set_font_size(f, c.fontSize());
            }
            it = formats_.emplace(key, f).first;
        }
        lastKey_ = key;
        last_ = it->second;
        return last_;
    }

private:
    lxw_workbook *wb_;
    std::map<quint32, lxw_format *> formats_;
    quint32 lastKey_ = ~0u;
    lxw_format *last_ = nullptr;
};

// The reason of a failed file operation as the system gave it.
QString systemReason(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

std::atomic<FileSyncCall> fileSyncOverride{nullptr};

// Puts what was written to a file, or the entries of a folder, on the disk:
// until then a power cut can leave a renamed file empty or half written.
// 0, or the system's error number.
int syncToDisk(const QString &path)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const FileSyncCall call = fileSyncOverride.load();
    const int synced = call ? call(fd) : ::fsync(fd);
    const int err = synced == 0 ? 0 : (errno ? errno : EIO);
    ::close(fd);
    return err;
#else
    Q_UNUSED(path);
    return 0;
#endif
}

class FrozenXlsxWorkbook final : public FrozenWorkbook
{
public:
    explicit FrozenXlsxWorkbook(std::vector<SheetData> sheets) : sheets_(std::move(sheets)) {}

    bool saveAs(const QString &path, QString *error) const override
    {
        QString reason;
        const bool ok = save(path, &reason);
        if (!ok && error)
            *error = reason;
        return ok;
    }

private:
    bool save(const QString &path, QString *reason) const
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
        // The new file is on the disk before it takes the target's name, so
        // the name never stands for a file that a power cut could leave
        // empty; the earlier file stays until then.
        if (const int err = syncToDisk(tempPath)) {
            *reason = QStringLiteral("Cannot save %1: %2.").arg(targetPath, systemReason(err));
            return false;
        }
        std::error_code ec;
        std::filesystem::rename(std::filesystem::path(tempPath.toStdU16String()),
                                std::filesystem::path(targetPath.toStdU16String()), ec);
        if (ec) {
            *reason = QStringLiteral("Cannot save %1: the file cannot be replaced (%2).")
                          .arg(targetPath, QString::fromStdString(ec.message()));
            return false;
        }
        temp.setAutoRemove(false);
        // And the rename itself is on the disk before the save is done.
        if (const int err = syncToDisk(folder)) {
            *reason = QStringLiteral("Cannot save %1: the folder %2 cannot be written to the disk (%3).")
                          .arg(targetPath, folder, systemReason(err));
            return false;
        }
        return true;
    }

    bool writeWorkbook(const QString &file, const QString &targetPath, QString *reason) const
    {
        if (!xlsx().error.isEmpty()) {
            *reason = QStringLiteral("Cannot save %1: %2.").arg(targetPath, xlsx().error);
            return false;
        }
        lxw_workbook_options options{};
        options.constant_memory = kConstantMemory ? LXW_TRUE : LXW_FALSE;
        options.tmpdir = nullptr;
        options.use_zip64 = LXW_FALSE;
        const QByteArray fileName = QFile::encodeName(file);
        lxw_workbook *wb = xlsx().workbook_new_opt(fileName.constData(), &options);
        if (!wb) {
            *reason = QStringLiteral("Cannot save %1: out of memory.").arg(targetPath);
            return false;
        }
        FormatCache formats(wb);
        bool ok = true;
        int sheetErrno = 0;
        for (size_t i = 0; i < sheets_.size() && ok; ++i) {
            const QByteArray name = "Sheet" + QByteArray::number(qulonglong(i + 1));
            lxw_worksheet *ws = xlsx().workbook_add_worksheet(wb, name.constData());
            if (!ws) {
                ok = false;
                break;
            }
            errno = 0;
            ok = writeSheet(ws, sheets_[i], formats);
            sheetErrno = errno;
        }
        // The zip container reports a failed write as its own error code;
        // the reason is the one the system gave for the write.
        errno = 0;
        const lxw_error closed = xlsx().workbook_close(wb); // frees wb in every case
        const int closeErrno = errno;
        if (!ok) {
            *reason = sheetErrno ? QStringLiteral("Cannot save %1: %2.").arg(targetPath, systemReason(sheetErrno))
                                 : QStringLiteral("Cannot save %1: the workbook could not be assembled "
                                                  "(no room for temporary files?).")
                                       .arg(targetPath);
            return false;
        }
        if (closed != LXW_NO_ERROR) {
            const bool fileError = closed == LXW_ERROR_ZIP_FILE_OPERATION || closed == LXW_ERROR_ZIP_FILE_ADD
                                   || closed == LXW_ERROR_ZIP_CLOSE || closed == LXW_ERROR_CREATING_XLSX_FILE
                                   || closed == LXW_ERROR_CREATING_TMPFILE;
            const int err = fileError ? (closeErrno ? closeErrno : noRoomErrno(file)) : 0;
            *reason = QStringLiteral("Cannot save %1: %2.")
                          .arg(targetPath, err ? systemReason(err) : QString::fromUtf8(xlsx().lxw_strerror(closed)));
            return false;
        }
        return true;
    }

    // ENOSPC when the file system of file has no room left, else 0.
    static int noRoomErrno(const QString &file)
    {
#ifdef Q_OS_UNIX
        struct statvfs fs {};
        if (statvfs(QFile::encodeName(QFileInfo(file).absolutePath()).constData(), &fs) == 0) {
            if (fs.f_flag & ST_RDONLY)
                return EROFS;
            if (fs.f_bavail == 0)
                return ENOSPC;
        }
#else
        Q_UNUSED(file);
#endif
        return 0;
    }

    static bool writeSheet(lxw_worksheet *ws, const SheetData &sheet, FormatCache &formats)
    {
        const auto &texts = *sheet.texts;
        for (size_t row = 0; row < sheet.rows.size(); ++row) {
            const RowRef ref = sheet.rows.at(row);
            for (quint32 i = 0; i < ref.count; ++i) {
                const Cell &c = sheet.cells.at(ref.first + i);
                lxw_format *f = formats.get(c);
                lxw_error e = LXW_NO_ERROR;
                const auto r = lxw_row_t(row);
                const lxw_col_t col = c.column();
                switch (c.kind()) {
                case Kind::Text: {
                    const QByteArray &utf8 = texts[c.textId()].utf8;
                    if (utf8.isEmpty())
                        e = f ? xlsx().worksheet_write_blank(ws, r, col, f) : LXW_NO_ERROR;
                    else
                        e = xlsx().worksheet_write_string(ws, r, col, utf8.constData(), f);
                    break;
                }
                case Kind::Number:
                case Kind::Date:
                case Kind::Time:
                    e = xlsx().worksheet_write_number(ws, r, col, c.number(), f);
                    break;
                case Kind::Empty:
                    if (f)
                        e = xlsx().worksheet_write_blank(ws, r, col, f);
                    break;
                }
                if (e == LXW_ERROR_MEMORY_MALLOC_FAILED || e == LXW_ERROR_CREATING_TMPFILE)
                    return false;
            }
        }
        return true;
    }

    std::vector<SheetData> sheets_;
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

    bool saveAs(const QString &path, QString *error) override { return freeze()->saveAs(path, error); }

    std::shared_ptr<const FrozenWorkbook> freeze() override
    {
        std::vector<SheetData> copies;
        copies.reserve(sheets_.size());
        for (const auto &s : sheets_)
            copies.push_back(s->data());
        return std::make_shared<FrozenXlsxWorkbook>(std::move(copies));
    }

    int sheetCount() const { return int(sheets_.size()); }

private:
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

QString Worksheet::addressOf(int row, int column)
{
    if (row < 1 || row > kMaxRows || column < 1 || column > kMaxColumns)
        return {};
    QString letters;
    for (int c = column; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row);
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
    const SheetData &data = s->data();
    const Cell *c = data.find(quint32(row - 1), quint16(column - 1));
    if (!c)
        return out;
    out.bold = c->bold();
    out.fontSize = c->fontSize();
    switch (c->kind()) {
    case Kind::Empty:
        break;
    case Kind::Text:
        out.kind = SheetCell::Kind::Text;
        out.text = data.text(c->textId());
        break;
    case Kind::Number:
        out.kind = SheetCell::Kind::Number;
        out.number = c->number();
        break;
    case Kind::Date:
        out.kind = SheetCell::Kind::Date;
        out.date = dateOfSerial(c->number());
        break;
    case Kind::Time:
        out.kind = SheetCell::Kind::Time;
        out.time = QTime::fromMSecsSinceStartOfDay(int(std::llround(c->number() * kMsPerDay)));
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
    return s ? int(s->data().liveCells) : -1;
}

void setFileSyncCall(FileSyncCall call)
{
    fileSyncOverride.store(call);
}

#pragma once
// Window tests of the data log: a real main window polling a page through
// the fake socket, and the saved workbooks read back with openpyxl.
#include "form1_fixture.h"
#include "platform/spreadsheet_inspect.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QTreeWidget>

#include <cstring>
#include <functional>
#include <optional>

// Readable failure messages for the Qt values compared in these tests.
static inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
static inline void PrintTo(const QJsonValue &v, std::ostream *os)
{
    *os << QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact).toStdString();
}

namespace logtest {

// A Modbus/TCP read reply (function 3 or 4) carrying the given floats.
inline QByteArray readReply(uint8_t function, const std::vector<float> &values)
{
    QByteArray r;
    const int dataBytes = int(values.size()) * 4;
    const int rest = 3 + dataBytes;
    r.append(char(0)).append(char(0)).append(char(0)).append(char(0));
    r.append(char(rest >> 8)).append(char(rest & 0xFF));
    r.append(char(1)).append(char(function)).append(char(dataBytes));
    for (float v : values) {
        quint32 bits = 0;
        std::memcpy(&bits, &v, 4);
        for (int shift = 24; shift >= 0; shift -= 8)
            r.append(char((bits >> shift) & 0xFF));
    }
    return r;
}

inline QByteArray exceptionReply(uint8_t function, uint8_t code)
{
    QByteArray r("\x00\x00\x00\x00\x00\x03\x01", 7);
    r.append(char(function | 0x80)).append(char(code));
    return r;
}

struct Request
{
    uint8_t function = 0;
    int start = 0;
    int count = 0;
};

inline Request parseRequest(const QByteArray &frame)
{
    Request q;
    if (frame.size() >= 12) {
        q.function = uint8_t(frame[7]);
        q.start = (uint8_t(frame[8]) << 8) | uint8_t(frame[9]);
        q.count = (uint8_t(frame[10]) << 8) | uint8_t(frame[11]);
    }
    return q;
}

// Runs python with openpyxl on a script that prints JSON.
inline QJsonValue runReader(const char *script, const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(PYTHON3_WITH_OPENPYXL), QStringList{QStringLiteral("-c"), QString::fromUtf8(script)} + args);
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        ADD_FAILURE() << "reader failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    const QJsonDocument doc = QJsonDocument::fromJson(p.readAllStandardOutput());
    return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
}

// Every cell of every sheet of one file:
// {"titles": [...], "sheets": [{"A1": [type, value, bold, size]}]}.
inline const char *kReadCells = R"(
import sys, json, datetime, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
out = {"titles": [ws.title for ws in wb.worksheets], "sheets": []}
for ws in wb.worksheets:
    cells = {}
    for (r, c), cell in sorted(ws._cells.items()):
        v = cell.value
        if v is None: t = "empty"
        elif isinstance(v, datetime.datetime): t, v = "date", v.date().isoformat()
        elif isinstance(v, datetime.time): t, v = "time", v.isoformat()
        elif isinstance(v, (int, float)): t = "number"
        else: t = "text"
        cells[cell.coordinate] = [t, v, bool(cell.font.b), cell.font.sz]
    out["sheets"].append(cells)
print(json.dumps(out))
)";

// Columns A to E of every row of every sheet of several files, values only:
// {"file": [[row, row, ...] per sheet]}; dates and times as ISO texts.
inline const char *kReadRows = R"(
import sys, json, datetime, openpyxl
out = {}
for f in sys.argv[1:]:
    wb = openpyxl.load_workbook(f, read_only=True)
    sheets = []
    for ws in wb.worksheets:
        rows = []
        for row in ws.iter_rows(min_col=1, max_col=5, values_only=True):
            vals = []
            for v in row:
                if isinstance(v, datetime.datetime): v = v.date().isoformat()
                elif isinstance(v, datetime.time): v = v.isoformat()
                vals.append(v)
            rows.append(vals)
        sheets.append(rows)
    out[f] = sheets
print(json.dumps(out))
)";

// One cell as read back: type ("text", "number", "date", "time", "empty"
// or "" when the cell is absent), value, bold, size.
struct ReadCell
{
    QString type;
    QJsonValue value;
    bool bold = false;
    double size = 0;
};

inline ReadCell readCell(const QJsonObject &sheet, const QString &addr)
{
    const QJsonArray c = sheet.value(addr).toArray();
    if (c.size() != 4)
        return {};
    return {c[0].toString(), c[1], c[2].toBool(), c[3].toDouble()};
}

class LogFixture : public Form1Fixture
{
protected:
    // Chooses the model (0: type code 260, 1: 280), types the log's
    // location when one is given, enters the host, shows the 3x page and
    // presses CONNECT; the first read is answered so that the polling timer
    // runs.
    void connectOnTab(int model = 0, int tab = 1, const QString &location = {})
    {
        chooseModel(model);
        if (!location.isEmpty())
            form->excel_address->setText(location);
        form->txtHost->setText(QStringLiteral("127.0.0.1"));
        form->selectTab(tab);
        form->cmdConnect_Click();
        answerFirstRead();
    }

    void answerFirstRead()
    {
        const qsizetype before = socket.sent.size();
        form->Timer5->fire();
        if (socket.sent.size() > before)
            socket.answer(readReply(3, {}));
    }

    // One tick of the polling timer; the request it sent, if any.
    std::optional<Request> nextRequest()
    {
        const qsizetype before = socket.sent.size();
        form->Timer1->fire();
        if (socket.sent.size() == before)
            return std::nullopt;
        return parseRequest(socket.sent.last());
    }

    // Answers a request with count / 2 values, numbered on from nextValue.
    void answer(const Request &q)
    {
        std::vector<float> values;
        for (int i = 0; i < q.count / 2; ++i)
            values.push_back(float(nextValue++));
        socket.answer(readReply(q.function, values));
    }

    // Polls one whole cycle of the page: every step sent and answered,
    // afterEach called after each answer, stepSeconds on the clock per step.
    // Returns the values answered.
    int pollCycle(int stepSeconds = 0, const std::function<void()> &afterEach = {})
    {
        int values = 0;
        for (int guard = 0; guard < 64; ++guard) {
            const auto q = nextRequest();
            if (!q) {
                if (st().poll_step == 1)
                    return values;
                continue;
            }
            answer(*q);
            values += q->count / 2;
            if (afterEach)
                afterEach();
            clock.advanceSeconds(stepSeconds);
        }
        ADD_FAILURE() << "the poll cycle did not end";
        return values;
    }

    QString logPath(const QString &name) const { return logDir.filePath(name); }

    // The workbooks on disk once the saves handed over have ended.
    QStringList savedWorkbooks()
    {
        form->wait_for_log_saves();
        QStringList files;
        for (const QString &f : QDir(logDir.path()).entryList({QStringLiteral("*.xlsx")}, QDir::Files, QDir::Name))
            files << logDir.filePath(f);
        return files;
    }

    QJsonObject readCells(const QString &file)
    {
        form->wait_for_log_saves();
        return runReader(kReadCells, {file}).toObject();
    }

    // Columns A to E of every row of the files (kReadRows), once the saves
    // handed over have ended.
    QJsonObject readRows(const QStringList &files)
    {
        form->wait_for_log_saves();
        return runReader(kReadRows, files).toObject();
    }

    QJsonObject sheetOf(const QString &file, int index = 0)
    {
        return readCells(file).value(QStringLiteral("sheets")).toArray().at(index).toObject();
    }

    void closeTool()
    {
        int cancel = 0;
        form->Form_Unload(cancel);
        ASSERT_EQ(cancel, 0);
    }

    void restart() override
    {
        nextValue = 1;
        Form1Fixture::restart();
    }

    int nextValue = 1;
};

} // namespace logtest

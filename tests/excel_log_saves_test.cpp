// The data log's saves run on a worker thread: the window goes on polling
// and logging while a workbook is written, workbooks reach the disk in the
// order they were closed, a failed save loses nothing, and shutdown waits
// for a save in progress.
#include "log_test_support.h"

#include <QFile>
#include "platform/spreadsheet_inspect.h"
#include <QThread>

#include <atomic>
#include <map>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace logtest;

namespace {

// Holds every save at its start until released, and records which file each
// save wrote and on which thread; while failing is set every save fails.
// saved lists the files that reached the disk, in order.
struct SaveGate
{
    std::mutex mutex;
    std::condition_variable changed;
    bool held = true;
    std::atomic<bool> failing = false;
    std::vector<QString> files;
    std::vector<std::thread::id> threads;
    QStringList saved;

    void enter(const QString &path)
    {
        std::unique_lock lock(mutex);
        files.push_back(QFileInfo(path).fileName());
        threads.push_back(std::this_thread::get_id());
        changed.notify_all();
        changed.wait(lock, [this] { return !held; });
    }
    void waitStarted(size_t n)
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return files.size() >= n; });
    }
    void release()
    {
        std::lock_guard lock(mutex);
        held = false;
        changed.notify_all();
    }
    size_t started()
    {
        std::lock_guard lock(mutex);
        return files.size();
    }
    void reached(const QString &path)
    {
        std::lock_guard lock(mutex);
        saved << QFileInfo(path).fileName();
    }
};

class GatedFrozen final : public FrozenWorkbook
{
public:
    GatedFrozen(std::shared_ptr<const FrozenWorkbook> inner, SaveGate *gate) : inner_(std::move(inner)), gate_(gate) {}
    bool saveAs(const QString &path, QString *error) const override
    {
        gate_->enter(path);
        if (gate_->failing) {
            if (error)
                *error = path + QStringLiteral(": refused");
            return false;
        }
        if (!inner_->saveAs(path, error))
            return false;
        gate_->reached(path);
        return true;
    }

private:
    std::shared_ptr<const FrozenWorkbook> inner_;
    SaveGate *gate_;
};

class GatedBook final : public Workbook
{
public:
    GatedBook(std::shared_ptr<Workbook> inner, SaveGate *gate) : inner_(std::move(inner)), gate_(gate) {}
    std::shared_ptr<Worksheet> worksheet(int index) override { return inner_->worksheet(index); }
    std::shared_ptr<Worksheet> addWorksheet() override { return inner_->addWorksheet(); }
    bool saveAs(const QString &path, QString *error) override { return freeze()->saveAs(path, error); }
    std::shared_ptr<const FrozenWorkbook> freeze() override
    {
        return std::make_shared<GatedFrozen>(inner_->freeze(), gate_);
    }

private:
    std::shared_ptr<Workbook> inner_;
    SaveGate *gate_;
};

class GatedApp final : public SpreadsheetApp
{
public:
    explicit GatedApp(SaveGate *gate) : gate_(gate) {}
    std::shared_ptr<Workbook> addWorkbook() override
    {
        auto book = inner_->addWorkbook();
        return book ? std::make_shared<GatedBook>(std::move(book), gate_) : nullptr;
    }
    void quit() override { inner_->quit(); }

private:
    std::shared_ptr<SpreadsheetApp> inner_ = createXlsxSpreadsheetApp();
    SaveGate *gate_;
};

std::vector<int> oneTo(int n)
{
    std::vector<int> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        v[size_t(i)] = i + 1;
    return v;
}

class DataLogSaves : public LogFixture
{
protected:
    void useGate()
    {
        env.spreadsheet = [this] { return std::make_shared<GatedApp>(&gate); };
        form = std::make_unique<Form1>(env);
        form->Form_Load();
    }

    ~DataLogSaves() override
    {
        gate.release();   // a failed assertion leaves no save waiting
        if (form)
            form->wait_for_log_saves();
    }

    // Shuts the tool down while the gate holds a save; another thread lets
    // the save go as the shutdown begins.
    void closeToolWhileASaveIsHeld()
    {
        std::atomic<bool> closing = false;
        std::thread releaser([&] {
            while (!closing)
                std::this_thread::yield();
            gate.release();
        });
        closing = true;
        closeTool();
        releaser.join();
    }

    // The value column of every row of every sheet of each file, in sheet
    // and row order, once the saves handed over have ended.
    std::map<QString, std::vector<int>> valuesByFile(const QStringList &files)
    {
        std::map<QString, std::vector<int>> out;
        const QJsonObject all = readRows(files);
        for (const QString &file : files) {
            std::vector<int> &values = out[file];
            for (const QJsonValue &sheet : all.value(file).toArray()) {
                for (const QJsonValue &rowValue : sheet.toArray()) {
                    const QJsonArray row = rowValue.toArray();
                    const QString a = row.at(0).toString();
                    if (row.at(1).isDouble() && a != "Query" && a != "response ")
                        values.push_back(row.at(1).toInt());
                }
            }
        }
        return out;
    }

    // The same, the files one after another.
    std::vector<int> loggedValues(const QStringList &files)
    {
        const auto byFile = valuesByFile(files);
        std::vector<int> values;
        for (const QString &file : files)
            values.insert(values.end(), byFile.at(file).begin(), byFile.at(file).end());
        return values;
    }

    SaveGate gate;
};

} // namespace

TEST_F(DataLogSaves, TheWindowLogsOnWhileSavesRunInTheOrderClosed)
{
    useGate();
    connectOnTab(0);
    int polled = pollCycle();
    QStringList closed;
    for (int change = 1; change <= 3; ++change) {
        closed << QFileInfo(form->excel_address->text()).fileName();
        clock.set(QDateTime(QDate(2024, 3, 1), QTime(9, 0)).addSecs(1800 * change));
        polled += pollCycle();   // the thirty-minute change comes at its first value
        form->Timer3->fire();
        if (change == 1)
            gate.waitStarted(1);
    }
    // The first save is held on the worker; the window went on logging and
    // the later workbooks wait behind it.
    EXPECT_EQ(gate.started(), 1u);
    EXPECT_EQ(form->log_saves_pending(), 3);
    EXPECT_TRUE(messages.messages.isEmpty());
    EXPECT_EQ(nextValue - 1, polled);

    gate.release();
    form->wait_for_log_saves();
    ASSERT_EQ(gate.files.size(), 3u);
    EXPECT_EQ(QStringList(gate.files.begin(), gate.files.end()), closed);
    for (const auto &id : gate.threads)
        EXPECT_NE(id, std::this_thread::get_id());
    EXPECT_EQ(form->log_saves_pending(), 0);
    closeTool();
    const QStringList files = savedWorkbooks();
    ASSERT_EQ(files.size(), 4);
    EXPECT_EQ(loggedValues(files), oneTo(polled));
}

TEST_F(DataLogSaves, AShutdownDuringASaveLeavesBothWorkbooksComplete)
{
    useGate();
    connectOnTab(0);
    int polled = pollCycle();
    polled += pollCycle();
    const QString first = form->excel_address->text();
    clock.set(QDateTime(QDate(2024, 3, 1), QTime(9, 30)));
    polled += pollCycle();
    form->Timer3->fire();
    polled += pollCycle();
    const QString second = form->excel_address->text();
    ASSERT_NE(first, second);
    gate.waitStarted(1);   // the first workbook's save is under way

    closeToolWhileASaveIsHeld();   // waits for the save in progress, then saves the open one

    EXPECT_EQ(QStringList(gate.files.begin(), gate.files.end()),
              (QStringList{QFileInfo(first).fileName(), QFileInfo(second).fileName()}));
    EXPECT_TRUE(messages.messages.isEmpty());
    ASSERT_EQ(savedWorkbooks(), (QStringList{first, second}));
    EXPECT_EQ(loggedValues({first, second}), oneTo(polled));
    const QJsonObject last = sheetOf(second);
    bool stopped = false;
    for (auto it = last.begin(); it != last.end(); ++it)
        stopped = stopped || it.value().toArray().at(1) == QJsonValue("Connection Termination Timing");
    EXPECT_TRUE(stopped);
}

// A day of polling the 3x page, a value cycle every six minutes: thirty-
// minute, hourly and midnight changes. At noon the log folder is replaced by
// a file, so the workbook closed then cannot be saved; the folder comes back
// before the next change, whose save point saves it. Every value is in one
// saved workbook, in the order it was polled.
TEST_F(DataLogSaves, ADayWithAFailedSaveKeepsEveryValueInOrder)
{
    const QDateTime start(QDate(2024, 3, 1), QTime(9, 0, 0));
    clock.set(start);
    connectOnTab(0);
    const QString folder = logDir.path();
    const QString away = folder + "-away";
    int polled = 0;
    bool failed = false;
    for (int cycle = 0; cycle <= 24 * 10; ++cycle) {
        clock.set(start.addSecs(360 * cycle));
        if (cycle % 10 == 5) {
            for (int tick = 0; tick < 100; ++tick)
                form->Timer2->fire();
        }
        const QTime now = clock.now().time();
        if (now == QTime(12, 0)) {
            form->wait_for_log_saves();
            ASSERT_TRUE(QDir().rename(folder, away));
            QFile blocker(folder);
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        }
        polled += pollCycle(1);
        form->Timer3->fire();
        if (now == QTime(12, 0)) {
            form->wait_for_log_saves();
            failed = !form->unsaved_logs.empty();
            ASSERT_TRUE(QFile::remove(folder));
            ASSERT_TRUE(QDir().rename(away, folder));
        }
    }
    EXPECT_TRUE(failed);
    closeTool();
    EXPECT_TRUE(form->unsaved_logs.empty());
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.messages[0].text.contains("is not a folder")) << messages.messages[0].text.toStdString();

    QStringList files = savedWorkbooks();
    EXPECT_EQ(files.size(), 1 + 48 + 24 + 1);
    EXPECT_GE(CountedSyncs::count(), 2 * files.size());   // each file, then its folder
    // Workbooks in the order of their first value (two changes can fall in
    // one second and share its dated name).
    const auto byFile = valuesByFile(files);
    std::map<int, QString> byFirst;
    for (const auto &[f, v] : byFile) {
        ASSERT_FALSE(v.empty()) << f.toStdString();
        byFirst[v.front()] = f;
    }
    std::vector<int> all;
    for (const auto &[first, f] : byFirst)
        all.insert(all.end(), byFile.at(f).begin(), byFile.at(f).end());
    EXPECT_EQ(polled, 241 * 173);
    EXPECT_EQ(all, oneTo(polled));
}

// A save that fails while shutdown waits for it is retried there and falls
// back to a dated name in the log folder: shutdown takes in the result of
// the save in progress before it ends.
TEST_F(DataLogSaves, ASaveFailingDuringShutdownStillFallsBack)
{
    useGate();
    const QString typed = logDir.filePath("gone/mine.xlsx");
    connectOnTab(0, 1, typed);
    int polled = pollCycle();
    clock.set(QDateTime(QDate(2024, 3, 1), QTime(9, 30)));
    polled += pollCycle();   // thirty-minute change: the typed workbook goes to the saver
    form->Timer3->fire();
    const QString second = form->excel_address->text();
    gate.waitStarted(1);
    clock.set(QDateTime(QDate(2024, 3, 1), QTime(9, 40)));

    closeToolWhileASaveIsHeld();

    const QString fallback = logPath("03.01.2024_09.40.00.xlsx");
    EXPECT_TRUE(QFileInfo::exists(fallback));
    EXPECT_TRUE(QFileInfo::exists(second));
    ASSERT_EQ(messages.messages.size(), 2);
    EXPECT_TRUE(messages.messages[0].text.contains(typed));
    EXPECT_TRUE(messages.messages[1].text.contains(fallback));
    EXPECT_EQ(loggedValues({fallback, second}), oneTo(polled));
}

// At shutdown a workbook that its folder does not take (the log folder
// replaced by a file) goes, under its dated name, to the first fallback
// folder that takes it, and the box says where; only when none does, the
// box says that the rows are lost.
TEST_F(DataLogSaves, ShutdownFallsBackToTheUsersOwnFolders)
{
    QTemporaryDir spare;
    ASSERT_TRUE(spare.isValid());
    const QString appData = spare.filePath("appdata");
    const QString temp = spare.filePath("temp");
    QFile plain(spare.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString broken = spare.filePath("plain/sub");   // a file on the way
    struct Case
    {
        const char *name;
        QStringList folders;
        QString savedIn;   // empty: nowhere
    };
    const Case cases[] = {
        {"application data folder", {appData, temp}, appData},
        {"temporary folder", {broken, temp}, temp},
        {"nowhere", {broken, broken + "2"}, QString()},
    };
    int round = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        messages.messages.clear();
        env.fallbackFolders = c.folders;
        env.logFolder = spare.filePath(QStringLiteral("log%1/").arg(++round));
        ASSERT_TRUE(QDir().mkpath(env.logFolder));
        form = std::make_unique<Form1>(env);
        form->Form_Load();
        socket.sent.clear();
        nextValue = 1;
        clock.set(QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
        connectOnTab(0);
        const int polled = pollCycle();
        const QString name = QFileInfo(form->excel_address->text()).fileName();
        // The log folder is replaced by a file.
        ASSERT_TRUE(QDir(env.logFolder).removeRecursively());
        QFile blocker(QDir::cleanPath(env.logFolder));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        closeTool();
        ASSERT_EQ(messages.messages.size(), 1);
        const QString text = messages.messages[0].text;
        EXPECT_TRUE(text.contains("is not a folder")) << text.toStdString();
        if (c.savedIn.isEmpty()) {
            EXPECT_TRUE(text.contains("rows are lost")) << text.toStdString();
        } else {
            const QString where = QDir(c.savedIn).filePath(name);
            EXPECT_TRUE(text.contains(where)) << text.toStdString();
            EXPECT_FALSE(text.contains("lost")) << text.toStdString();
            EXPECT_EQ(loggedValues({where}), oneTo(polled));
        }
    }
}

// A name typed without a folder is the log's own: when the log folder won't
// take it at shutdown (a folder stands at its place), the workbook keeps
// that name in the fallback folder, whatever the case of its ".xlsx".
TEST_F(DataLogSaves, ATypedNameIsKeptInTheFallbackFolder)
{
    struct Case
    {
        const char *typed;
        const char *saved;
    };
    const Case cases[] = {
        {"LOG.XLSX", "LOG.XLSX"},
        {"Log.Xlsx", "Log.Xlsx"},
        {"mine.xlsx", "mine.xlsx"},
        {"v1.2", "v1.2.xlsx"},
    };
    QTemporaryDir spare;
    ASSERT_TRUE(spare.isValid());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        const QString fallback = spare.filePath(QString::fromLatin1(c.typed));
        env.fallbackFolders = {fallback};
        restart();
        connectOnTab(0, 1, QString::fromLatin1(c.typed));
        const int polled = pollCycle();
        ASSERT_TRUE(QDir(logDir.path()).mkdir(QString::fromLatin1(c.saved)));

        closeTool();
        const QString where = QDir(fallback).filePath(QString::fromLatin1(c.saved));
        ASSERT_EQ(messages.messages.size(), 1);
        EXPECT_TRUE(messages.messages[0].text.contains(where + " instead")) << messages.messages[0].text.toStdString();
        EXPECT_EQ(QDir(fallback).entryList(QDir::Files), QStringList{QString::fromLatin1(c.saved)});
        EXPECT_EQ(loggedValues({where}), oneTo(polled));
    }
}

// Workbooks whose saves failed are kept and saved again oldest first, in the
// order the log closed them: at the next save point, before the workbook
// closed there, and at shutdown, before the open one.
TEST_F(DataLogSaves, KeptWorkbooksReachTheDiskInTheOrderClosed)
{
    const QDateTime start(QDate(2024, 3, 1), QTime(9, 0));
    for (bool atShutdown : {false, true}) {
        SCOPED_TRACE(atShutdown ? "at shutdown" : "at the next save point");
        restart();
        useGate();
        gate.release();
        clock.set(start);
        connectOnTab(0);
        pollCycle();

        // Two thirty-minute changes whose saves fail.
        gate.failing = true;
        QStringList closed;
        for (int change = 1; change <= 2; ++change) {
            closed << QFileInfo(form->excel_address->text()).fileName();
            clock.set(start.addSecs(1800 * change));
            pollCycle();
            form->Timer3->fire();
            form->wait_for_log_saves();
        }
        ASSERT_EQ(form->unsaved_logs.size(), 2u);
        gate.failing = false;
        gate.saved.clear();

        closed << QFileInfo(form->excel_address->text()).fileName();
        if (atShutdown) {
            closeTool();
        } else {
            clock.set(start.addSecs(1800 * 3));
            pollCycle();
            form->Timer3->fire();
            form->wait_for_log_saves();
        }
        EXPECT_EQ(gate.saved, closed);
        EXPECT_TRUE(form->unsaved_logs.empty());
    }
}

#ifdef Q_OS_UNIX
// A workbook that cannot be put on the disk is reported with the system's
// reason and kept, as one that cannot be written is, and the next save
// point saves it with every row.
TEST_F(DataLogSaves, AWorkbookThatCannotReachTheDiskIsKeptForTheNextTry)
{
    connectOnTab(0);
    const int polled = pollCycle();
    const QString file = form->excel_address->text();
    setFileSyncCall([](int) { errno = EIO; return -1; });
    form->selectTab(0);   // closes and saves the log
    form->wait_for_log_saves();
    CountedSyncs::putInPlace();
    const int syncsBefore = CountedSyncs::count();
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.messages[0].text.contains(file)) << messages.messages[0].text.toStdString();
    EXPECT_TRUE(messages.messages[0].text.contains(QString::fromLocal8Bit(std::strerror(EIO))))
        << messages.messages[0].text.toStdString();
    EXPECT_EQ(form->unsaved_logs.size(), 1u);
    EXPECT_FALSE(QFileInfo::exists(file));

    closeTool();
    EXPECT_TRUE(form->unsaved_logs.empty());
    EXPECT_EQ(savedWorkbooks(), QStringList{file});
    EXPECT_GT(CountedSyncs::count(), syncsBefore);
    EXPECT_EQ(loggedValues({file}), oneTo(polled));
}
#endif

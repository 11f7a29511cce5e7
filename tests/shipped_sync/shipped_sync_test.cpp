// The sync that the tool ships, seen where it reaches the system. This
// program is linked with --wrap=fsync: every call of fsync made by the
// tool's code lands in __wrap_fsync below, which notes what it was given
// and passes it on to the system's fsync. No stand-in for the sync is put in
// place here, so the saves run exactly as in the tool; a default sync that
// stopped calling fsync, for the saved file or for its folder, fails them.
// A program of its own, so that no other test's saves, nor any stand-in
// they put in place, come into it.
#include "excel_log/log_saver.h"
#include "platform/spreadsheet.h"
#include "platform/spreadsheet_inspect.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace {

ino_t inodeOf(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// One call of fsync: a file (its inode and size) or a folder (its inode,
// and the inode the saved file's name stood for at that moment), and what
// the system answered.
struct Synced
{
    bool folder = false;
    ino_t inode = 0;
    off_t size = 0;
    ino_t targetInode = 0;
    int result = -1;
};

std::mutex syncedMutex;
std::vector<Synced> synced;   // the log's saves call from the saver's thread
QString syncedTarget;         // the file the saves go to

std::vector<Synced> takeSynced()
{
    const std::lock_guard lock(syncedMutex);
    return std::exchange(synced, {});
}

} // namespace

extern "C" int __real_fsync(int fd);

extern "C" int __wrap_fsync(int fd)
{
    Synced call;
    struct stat st {};
    if (::fstat(fd, &st) == 0) {
        call.folder = S_ISDIR(st.st_mode);
        call.inode = st.st_ino;
        call.size = call.folder ? 0 : st.st_size;
    }
    const std::lock_guard lock(syncedMutex);
    if (call.folder)
        call.targetInode = inodeOf(syncedTarget);
    call.result = __real_fsync(fd);
    synced.push_back(call);
    return call.result;
}

namespace {

// Both ways the tool saves a workbook: the workbook's own save (the last
// save at shutdown, the application-data fallback) and the log's saver
// thread, which saves frozen copies while logging goes on.
struct SaveWay
{
    const char *name;
    std::function<bool(Workbook &, const QString &, QString *)> save;
};

const SaveWay kSaveWays[] = {
    {"the workbook's own save",
     [](Workbook &book, const QString &path, QString *error) { return book.saveAs(path, error); }},
    {"the log's saver thread",
     [](Workbook &book, const QString &path, QString *error) {
         excel_log::LogSaver saver;
         bool ok = false;
         saver.save(book.freeze(), path, [&](bool done, const QString &why) {
             ok = done;
             *error = why;
         });
         saver.finish();   // the saver's own word that the save has ended
         return ok;
     }},
};

// A first save, and one over the earlier file, the way given.
void expectSavesSyncedBySystem(const SaveWay &way)
{
    SCOPED_TRACE(way.name);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("log.xlsx"));
    syncedTarget = file;
    auto book = createXlsxSpreadsheetApp()->addWorkbook();
    book->worksheet(1)->setText(QStringLiteral("A1"), QStringLiteral("on the disk"));
    for (int save = 1; save <= 2; ++save) {
        SCOPED_TRACE(save);
        takeSynced();
        QString error;
        ASSERT_TRUE(way.save(*book, file, &error)) << error.toStdString();
        const auto calls = takeSynced();
        ASSERT_EQ(calls.size(), 2u) << "fsync calls of one save";
        EXPECT_FALSE(calls[0].folder);
        EXPECT_EQ(calls[0].inode, inodeOf(file)) << "the saved file was not synced";
        EXPECT_EQ(calls[0].size, QFileInfo(file).size());
        EXPECT_EQ(calls[0].result, 0);
        EXPECT_TRUE(calls[1].folder);
        EXPECT_EQ(calls[1].inode, inodeOf(dir.path())) << "the folder was not synced";
        EXPECT_EQ(calls[1].targetInode, calls[0].inode) << "the folder was synced before the rename";
        EXPECT_EQ(calls[1].result, 0);
    }
}

TEST(ShippedSync, ASaveSyncsItsFileAndThenItsFolderThroughTheSystemsFsync)
{
    setFileSyncCall(nullptr);   // the tool's own sync
    for (const SaveWay &way : kSaveWays)
        expectSavesSyncedBySystem(way);
}

} // namespace

int main(int argc, char **argv)
{
    // The log's saver hands its results back through an event loop.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

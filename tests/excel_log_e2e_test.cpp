// A simulated day of polling the 3x page with the data log running: the
// clock moves ten minutes a poll cycle, the rollover timer makes an hourly
// change due once an hour, and the day passes midnight. Every workbook is
// read back at the end.
#include "log_test_support.h"

#include <QSet>

#include <map>

using namespace logtest;

using DataLogDay = LogFixture;

TEST_F(DataLogDay, EveryValueLandsInExactlyOneSavedWorkbook)
{
    const QDateTime start(QDate(2024, 3, 1), QTime(9, 0, 0));
    clock.set(start);
    connectOnTab(0);

    std::vector<std::weak_ptr<Workbook>> books;
    const auto noteBook = [&] {
        if (books.empty() || books.back().lock() != st().xl_book)
            books.push_back(st().xl_book);
    };
    noteBook();
    int polled = 0;
    size_t mostCells = 0;
    for (int cycle = 0; cycle <= 24 * 6; ++cycle) {
        clock.set(start.addSecs(600 * cycle));
        if (cycle % 6 == 3) {
            for (int tick = 0; tick < 100; ++tick)
                form->Timer2->fire();
        }
        // The workbook changes happen inside the cycle; note each one.
        polled += pollCycle(1, noteBook);
        form->Timer3->fire();   // the guard ends 1.1 s after a change
        // Only the open workbook holds cells: every replaced one was saved
        // and let go once its save ended.
        form->wait_for_log_saves();
        int alive = 0;
        for (const auto &b : books)
            alive += b.expired() ? 0 : 1;
        ASSERT_EQ(alive, 1) << "cycle " << cycle;
        ASSERT_TRUE(form->unsaved_logs.empty());
        mostCells = std::max(mostCells, size_t(storedCellCount(*st().xl_sheet)));
    }
    EXPECT_EQ(polled, 145 * 173);
    EXPECT_EQ(nextValue - 1, polled);
    // A workbook holds at most about half an hour of rows.
    EXPECT_LT(mostCells, 4u * 3 * 6 * 180);
    closeTool();
    EXPECT_TRUE(messages.messages.isEmpty());

    const QStringList files = savedWorkbooks();
    // Every workbook seen between replies, and the one that the midnight
    // change replaced within the reply that opened it.
    EXPECT_EQ(files.size(), qsizetype(books.size()) + 1);
    // Thirty-minute changes every half hour, the hourly change once an hour,
    // the midnight change once (in the same second as a thirty-minute one,
    // so under a name of its own).
    EXPECT_EQ(files.size(), 1 + 48 + 24 + 1);
    EXPECT_GE(CountedSyncs::count(), 2 * files.size());   // each file, then its folder
    EXPECT_TRUE(files.contains(logPath("03.02.2024_00.00.00.xlsx")));
    EXPECT_TRUE(files.contains(logPath("03.02.2024_00.00.00_2.xlsx")));

    const QJsonObject all = readRows(files);
    ASSERT_EQ(all.size(), files.size());
    std::vector<int> seen(size_t(polled) + 1, 0);
    int valueRows = 0;
    int headerBlocks = 0;
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        const QJsonArray sheets = all.value(file).toArray();
        ASSERT_FALSE(sheets.isEmpty());
        for (const QJsonValue &sheet : sheets) {
            for (const QJsonValue &rowValue : sheet.toArray()) {
                const QJsonArray row = rowValue.toArray();
                const QString a = row.at(0).toString();
                if (a == "Query")
                    ++headerBlocks;
                if (!row.at(1).isDouble() || a == "Query" || a == "response ")
                    continue;
                const int v = row.at(1).toInt();
                ASSERT_GE(v, 1);
                ASSERT_LE(v, polled);
                ++seen[size_t(v)];
                ++valueRows;
                EXPECT_FALSE(a.isEmpty()) << v;
            }
        }
    }
    EXPECT_EQ(valueRows, polled);
    for (int v = 1; v <= polled; ++v)
        ASSERT_EQ(seen[size_t(v)], 1) << "value " << v;
    EXPECT_EQ(headerBlocks, 145);
}

// The data log asks the clock once per reply, and the rows, the dated names
// and the workbook changes follow the local time across the hour, midnight
// and the daylight-saving changes (time zone Europe/Berlin).
#include "log_test_support.h"

#include <cstdlib>
#include <ctime>

using namespace logtest;

namespace {

// The set clock, counting how often it is asked.
class CountingClock : public Clock
{
public:
    QDateTime now() const override
    {
        ++asked;
        return inner.now();
    }
    ManualClock inner;
    mutable int asked = 0;
};

class DataLogClock : public LogFixture
{
protected:
    void SetUp() override
    {
        const char *tz = std::getenv("TZ");
        hadTz_ = tz != nullptr;
        if (tz)
            oldTz_ = tz;
        qputenv("TZ", "Europe/Berlin");
        tzset();
        LogFixture::SetUp();
        env.clock = &counting;
        form = std::make_unique<Form1>(env);
        form->Form_Load();
    }

    void TearDown() override
    {
        form.reset();
        if (hadTz_)
            qputenv("TZ", oldTz_);
        else
            qunsetenv("TZ");
        tzset();
    }

    // Local time in Berlin from a UTC time: no doubt about the hour that a
    // change to winter time repeats.
    static QDateTime berlin(const QDateTime &utc) { return utc.toLocalTime(); }

    // Polls one cycle with the clock one second on per reply; the dates and
    // times of the cycle's first row as the workbook got them.
    void cycle() { pollCycle(0); }

    void setClock(const QDateTime &t) { counting.inner.set(t); }

    // Date and time cells of the rows whose A cell is name in the sheet of
    // the saved file, in row order: "yyyy-MM-dd hh:mm:ss".
    QStringList stampsOf(const QString &file)
    {
        QStringList out;
        const QJsonObject sheet = sheetOf(file);
        for (int row = 1; row < 4000; ++row) {
            const ReadCell a = readCell(sheet, QStringLiteral("A%1").arg(row));
            if (a.value.toString() != QLatin1String("Voltage L1 (Voltage L12 for 3P3W)"))
                continue;
            out << readCell(sheet, QStringLiteral("C%1").arg(row)).value.toString() + QLatin1Char(' ')
                       + readCell(sheet, QStringLiteral("D%1").arg(row)).value.toString();
        }
        return out;
    }

    CountingClock counting;
    bool hadTz_ = false;
    QByteArray oldTz_;
};

} // namespace

TEST_F(DataLogClock, AReplyAsksTheClockOnce)
{
    setClock(QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
    connectOnTab(0);
    for (int guard = 0; guard < 64; ++guard) {
        const auto q = nextRequest();
        if (!q) {
            if (st().poll_step == 1)
                break;
            continue;
        }
        const int before = counting.asked;
        answer(*q);   // a reply of up to dozens of values
        EXPECT_LE(counting.asked - before, 1) << "reply for " << q->start;
    }
    EXPECT_GT(nextValue, 100);
}

// Each case: where the clock starts, how far it moves per cycle, how many
// cycles; the first-row stamps expected and the workbook names the log
// changed to on the way.
TEST_F(DataLogClock, RowsAndChangesFollowTheLocalTime)
{
    struct Case
    {
        const char *name;
        QDateTime start;   // local time
        int stepSeconds;
        int cycles;
        QStringList stamps;   // the first workbook's stamps
        QStringList names;    // the names the location box showed, in order
    };
    const Case cases[] = {
        {"across the hour", QDateTime(QDate(2024, 3, 1), QTime(9, 59, 58)), 1, 4,
         {"2024-03-01 09:59:58", "2024-03-01 09:59:59", "2024-03-01 10:00:00", "2024-03-01 10:00:01"},
         {"03.01.2024_09.59.58.xlsx"}},
        {"across midnight", QDateTime(QDate(2024, 3, 1), QTime(23, 59, 58)), 1, 4,
         {"2024-03-01 23:59:58", "2024-03-01 23:59:59", "2024-03-02 00:00:00"},
         {"03.01.2024_23.59.58.xlsx", "03.02.2024_00.00.00.xlsx"}},
        // 02:00 CET is 03:00 CEST.
        {"into summer time", berlin(QDateTime(QDate(2024, 3, 31), QTime(0, 59, 58), Qt::UTC)), 1, 4,
         {"2024-03-31 01:59:58", "2024-03-31 01:59:59", "2024-03-31 03:00:00", "2024-03-31 03:00:01"},
         {"03.31.2024_01.59.58.xlsx"}},
        // 03:00 CEST is 02:00 CET: the hour from 02:00 comes twice.
        {"into winter time", berlin(QDateTime(QDate(2024, 10, 27), QTime(0, 59, 58), Qt::UTC)), 1, 4,
         {"2024-10-27 02:59:58", "2024-10-27 02:59:59", "2024-10-27 02:00:00", "2024-10-27 02:00:01"},
         {"10.27.2024_02.59.58.xlsx"}},
        // Thirty minutes of elapsed time: 01:45 CET + 30 min = 03:15 CEST.
        {"thirty minutes into summer time", berlin(QDateTime(QDate(2024, 3, 31), QTime(0, 45), Qt::UTC)), 300, 8,
         {"2024-03-31 01:45:00", "2024-03-31 01:50:00", "2024-03-31 01:55:00", "2024-03-31 03:00:00",
          "2024-03-31 03:05:00", "2024-03-31 03:10:00"},
         {"03.31.2024_01.45.00.xlsx", "03.31.2024_03.15.00.xlsx"}},
        // 02:40 CEST + 30 min = 02:10 CET.
        {"thirty minutes into winter time", berlin(QDateTime(QDate(2024, 10, 27), QTime(0, 40), Qt::UTC)), 300, 8,
         {"2024-10-27 02:40:00", "2024-10-27 02:45:00", "2024-10-27 02:50:00", "2024-10-27 02:55:00",
          "2024-10-27 02:00:00", "2024-10-27 02:05:00"},
         {"10.27.2024_02.40.00.xlsx", "10.27.2024_02.10.00.xlsx"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.start.isValid());
        form = std::make_unique<Form1>(env);
        form->Form_Load();
        socket.sent.clear();
        nextValue = 1;
        setClock(c.start);
        connectOnTab(0);
        QStringList names{QFileInfo(form->excel_address->text()).fileName()};
        for (int i = 0; i < c.cycles; ++i) {
            cycle();
            form->Timer3->fire();
            const QString name = QFileInfo(form->excel_address->text()).fileName();
            if (name != names.last())
                names << name;
            counting.inner.advanceSeconds(c.stepSeconds);
        }
        EXPECT_EQ(names, c.names);
        const QString first = logPath(c.names.first());
        closeTool();
        EXPECT_EQ(stampsOf(first), c.stamps);
        for (const QString &f : savedWorkbooks())
            QFile::remove(f);
    }
}

// ---- The computer's clock -------------------------------------------------------

namespace {

qint64 g_utcMs = 0;
qint64 settableUtc() { return g_utcMs; }

// Runs body with TZ set to zone, then puts the old zone back.
template <typename Body>
void inZone(const char *zone, Body body)
{
    const char *old = std::getenv("TZ");
    const QByteArray saved = old ? QByteArray(old) : QByteArray();
    qputenv("TZ", zone);
    tzset();
    body();
    if (old)
        qputenv("TZ", saved);
    else
        qunsetenv("TZ");
    tzset();
}

} // namespace

TEST(SystemClockTime, ShowsTheLocalTimeAcrossEveryChangeOfOffsetOrClock)
{
    // Walks the clock over the spring and autumn changes, local midnight and
    // the hour in several zones, second by second around each change and
    // with the clock set back and forward; every reading must be the local
    // date and time of that instant.
    const auto utc = [](int y, int mo, int d, int h, int mi) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC).toMSecsSinceEpoch();
    };
    struct Zone
    {
        const char *name;
        std::vector<qint64> changes;   // instants around which to walk
    };
    const Zone zones[] = {
        {"Europe/Berlin", {utc(2026, 3, 29, 1, 0), utc(2026, 10, 25, 1, 0), utc(2026, 12, 31, 23, 0)}},
        {"America/St_Johns", {utc(2026, 3, 8, 5, 30), utc(2026, 11, 1, 4, 30), utc(2026, 6, 1, 2, 30)}},
        {"Asia/Kathmandu", {utc(2026, 6, 1, 18, 15)}},
        {"Australia/Lord_Howe", {utc(2026, 4, 4, 15, 0), utc(2026, 10, 3, 15, 30)}},
    };
    for (const Zone &z : zones) {
        inZone(z.name, [&] {
            const SystemClock clock(&settableUtc);
            const auto check = [&](qint64 ms) {
                g_utcMs = ms;
                const QDateTime got = clock.now();
                const QDateTime want = QDateTime::fromMSecsSinceEpoch(ms);
                ASSERT_EQ(got.toMSecsSinceEpoch(), ms) << z.name;
                ASSERT_EQ(got.date(), want.date()) << z.name << " at UTC " << ms;
                ASSERT_EQ(got.time(), want.time()) << z.name << " at UTC " << ms;
            };
            for (qint64 change : z.changes) {
                for (qint64 s = -90; s <= 90; ++s)
                    check(change + s * 1000 + 250);
                check(change - 3600 * 1000);           // set back an hour
                check(change + 86400LL * 1000 * 40);   // forward forty days
                check(change - 1);                     // and back before the change
                check(change);
            }
        });
    }
    // A change of the computer's zone shows within a minute.
    g_utcMs = utc(2026, 7, 1, 12, 0) + 10 * 1000;
    inZone("Europe/Berlin", [&] {
        const SystemClock clock(&settableUtc);
        EXPECT_EQ(clock.now().time(), QTime(14, 0, 10));
        qputenv("TZ", "Asia/Kathmandu");
        g_utcMs += 60 * 1000;
        EXPECT_EQ(clock.now().time(), QTime(17, 46, 10));
    });
}

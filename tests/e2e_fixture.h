#pragma once
// The real tool against the test meter on 127.0.0.1: real sockets, real
// timers, the real event loop.
#include "app/dialogs.h"
#include "app/form1.h"
#include "counted_syncs.h"
#include "link/placement_tables.h"
#include "offscreen_environment.h"
#include "link/poll_tables.h"
#include "pages/page_layout.h"
#include "platform/clock.h"
#include "platform/message_sink.h"
#include "platform/socket_control.h"
#include "port_lease.h"
#include "test_meter/test_meter.h"
#include "waits.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <functional>
#include <map>
#include <gtest/gtest.h>
#include <memory>

// The real socket, counting the bytes the tool has read from it: a test
// can wait until the tool has taken in every answer the meter sent.
class CountingSocketControl : public QtSocketControl
{
public:
    QByteArray readAll() override
    {
        const QByteArray bytes = QtSocketControl::readAll();
        bytesRead_ += bytes.size();
        return bytes;
    }
    qint64 bytesRead() const { return bytesRead_; }

private:
    qint64 bytesRead_ = 0;
};

class EndToEnd : public ::testing::Test
{
protected:
    void SetUp() override { startTool(280); }

    // The meter on a port of this test's own, and the tool started on it.
    // When either fails the test has failed, and a test that called this
    // from its body returns on HasFatalFailure().
    void startTool(int typeCode)
    {
        ASSERT_TRUE(logDir.isValid());
        ASSERT_TRUE(portLease.startMeter(meter, typeCode, meterPort));
        useOffscreen(env, socket, messages, clock, logDir.path() + QStringLiteral("/"));
        env.timeScale = timeScale;
        form = openOffscreenWindow(env);
        chooseMeter(*form, typeCode, QString::number(meterPort));
    }

    void TearDown() override
    {
        if (form)
            form->excel_address->setText(logDir.filePath(QStringLiteral("end.xlsx")));
        form.reset();
        meter.stop();
        expectOneToolOnTheLine();
    }

    // The tool numbers its requests upwards, so the requests the meter
    // received (those the test left it) must come in rising order: any
    // other client would show as a second run of numbers among them.
    void expectOneToolOnTheLine() const
    {
        const auto frames = meter.frames();
        for (std::size_t i = 1; i < frames.size(); ++i) {
            if (frames[i - 1].size() < 2 || frames[i].size() < 2)
                continue;
            const int before = testmeter::transactionOf(frames[i - 1]);
            const int id = testmeter::transactionOf(frames[i]);
            const int step = (id - before + 65536) % 65536;
            if (step == 0 || step > 32767) {
                ADD_FAILURE() << "request " << id << " after " << before << ": the meter on port " << meterPort
                              << " heard another client";
                return;
            }
        }
    }

    // A wait for something that must happen (waits.h).
    static bool waitFor(const std::function<bool()> &pred, int timeoutMs = kMustHappenWithinMs)
    {
        return runEventsUntil(pred, timeoutMs);
    }

    // A fixed pause: only for a test that checks that nothing happens in it.

    static void pump(int ms) { waitFor([] { return false; }, ms); }

    // The requests as the meter received them, each with its transaction
    // identifier left at 0, so that they compare with their fixed layouts.
    std::vector<std::vector<uint8_t>> requests() const
    {
        auto frames = meter.frames();
        for (auto &f : frames)
            if (f.size() >= 2)
                f[0] = f[1] = 0;
        return frames;
    }

    // Every cell that the page's poll table fills, with the register it
    // shows: (row, value column, wire address).
    struct PolledCell { int row; int column; int address; };
    // A block that runs past the page's last row keeps overwriting that row.
    std::vector<PolledCell> polledCells(meter_link::PolledPage page, int typeCode) const
    {
        const int limit = meter_link::pageRowLimit(page, typeCode);
        std::map<std::pair<int, int>, int> shown;
        for (const meter_link::PollStep &s : meter_link::pollTable(page, typeCode)) {
            if (s.endOfCycle)
                continue;
            for (int v = 0; v < s.count / 2; ++v)
                shown[{std::min(s.firstRow + v, limit), s.column}] = s.start + 2 * v;
        }
        std::vector<PolledCell> cells;
        for (const auto &[cell, address] : shown)
            cells.push_back({cell.first, cell.second, address});
        return cells;
    }

    // Cells of the list that don't yet show what the meter holds.
    std::vector<PolledCell> wrongCells(const QTreeWidget *list, meter_link::PolledPage page, int typeCode) const
    {
        std::vector<PolledCell> wrong;
        for (const PolledCell &c : polledCells(page, typeCode))
            if (cellText(list, c.row, c.column).toStdString() != testmeter::expectedTextAt(c.address))
                wrong.push_back(c);
        return wrong;
    }

    // The reply watchdog ticks only when the test fires it (watchdogRunsOut):
    // a test whose verdict needs each answer taken in time, or each held one
    // given up, makes that order itself instead of racing the meter's
    // answers against the watchdog's clock, which a busy machine can turn.
    void holdWatchdog() { form->Timer4->setManual(true); }
    // The tool gives up the request it awaits, as when the watchdog runs out.
    void watchdogRunsOut() { form->Timer4->fire(); }

    // 0.1: 150 ms ticks in 15 ms, the 13 s watchdog in 1.3 s. A fixture may
    // set another scale before startTool().
    double timeScale = 0.1;
    CountedSyncs syncs;    // these tests are not about the saves' durability
    PortLease portLease;   // outlives the meter
    testmeter::TestMeter meter;
    int meterPort = 0;
    CountingSocketControl socket;
    RecordingMessageSink messages;
    ManualClock clock{QDateTime(QDate(2024, 3, 1), QTime(9, 0, 0))};
    QTemporaryDir logDir;
    Form1Environment env;
    std::unique_ptr<Form1> form;
};

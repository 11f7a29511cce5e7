// The data log: the log workbook and its blocks, the value log of the
// measured-value pages with its worksheet and workbook changes, the
// exception log, the hourly rollover and the saves.
//
// Saving. A workbook is saved under the file the location box names at the
// moment of the save (a typed name without a folder lies in the log folder
// and ends in ".xlsx"), from a frozen copy, by the log saver's worker thread:
// the window goes on polling and logging while the file is written, and
// workbooks reach the disk in the order the log handed them over. When a
// save fails the operator is told the path and the reason (on the window's
// thread, when the result comes back); the workbook keeps its rows: the open
// one stays open, and one that was being replaced or closed is kept in
// unsaved_logs and saved again at the next save point. Shutdown waits for
// the saves in hand, tries a last time and then falls back to a dated name
// in the log folder, then in the folders of environment().fallbackFolders.
#include "app/form1.h"
#include "excel_log/log_rows.h"
#include "excel_log/log_saver.h"
#include "excel_log/log_tables.h"
#include "pages/page_layout.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QTreeWidget>

#include <algorithm>

using namespace excel_log;

namespace {

const QString kLogTitle = QStringLiteral("Data Log");

bool hasRow(const QTreeWidget *list, int row)
{
    return list && row >= 1 && row <= list->topLevelItemCount();
}

// Two off a register count, never below 0 (an odd count ends the rows).
uint8_t countDown(uint8_t length) { return uint8_t(length >= 2 ? length - 2 : 0); }

} // namespace

QTreeWidget *Form1::logList(int listView) const
{
    switch (listView) {
    case 1: return ListView1;
    case 3: return ListView3;
    case 4: return ListView4;
    case 5: return ListView5;
    case 6: return ListView6;
    default: return nullptr;
    }
}

QString Form1::log_file_name()
{
    const QString current = log_location();
    const QString name = freeLogFileName(bareLogFolder(), log_now(), [&](const QString &name) {
        if (name == current || issued_log_names_.contains(name) || QFileInfo::exists(name))
            return true;
        if (log_saver_->pendingPaths().contains(name))
            return true;
        return std::any_of(unsaved_logs.begin(), unsaved_logs.end(),
                           [&](const UnsavedLogWorkbook &u) { return u.path == name; });
    });
    issued_log_names_.insert(name);
    return name;
}

QString Form1::log_location() const { return logSavePath(excel_address->text(), bareLogFolder()); }

Form1::LogMoment::LogMoment(Form1 *form, bool fresh)
    : form_(form), opened_(fresh || !form->log_moment_open_), savedOpen_(form->log_moment_open_),
      saved_(form->log_now_)
{
    if (opened_) {
        form_->log_now_ = QDateTime();
        form_->log_moment_open_ = true;
    }
}

Form1::LogMoment::~LogMoment()
{
    if (!opened_)
        return;
    // A moment opened inside another (a reply handled in a message box's
    // event loop) gives the outer one back its time.
    form_->log_now_ = saved_;
    form_->log_moment_open_ = savedOpen_;
}

QDateTime Form1::log_now()
{
    if (!log_moment_open_)
        return clock().now();
    if (!log_now_.isValid())
        log_now_ = clock().now();
    return log_now_;
}

// ---- Workbook --------------------------------------------------------------

void Form1::open_excel_log()
{
    // A workbook still held here would be lost; it is kept for a later save
    // under the name the location box shows now.
    if (st.xl_book)
        unsaved_logs.push_back({st.xl_book, log_location()});
    st.xl_sheet.reset();
    st.xl_book.reset();
    if (st.xl_app)
        st.xl_app->quit();
    st.xl_app = env_.spreadsheet ? env_.spreadsheet() : nullptr;
    if (st.xl_app) {
        st.xl_book = st.xl_app->addWorkbook();
        if (st.xl_book)
            st.xl_sheet = st.xl_book->worksheet(int(st.sheet_number));
        if (!st.xl_sheet) {
            st.xl_book.reset();
            st.xl_app.reset();
        }
    }
    Timer2->setInterval(kRolloverTickMs);
    Timer2->setEnabled(true);
    st.query_number = 1;
    st.log_closed = false;
    // The folder may exist already or be impossible to make; the workbook
    // is open either way.
    const QString folder = QDir::cleanPath(bareLogFolder());
    if (!folder.isEmpty() && !QFileInfo(folder).isFile())
        QDir().mkpath(folder);
}

void Form1::connection_start_timing()
{
    if (st.xl_sheet)
        writeStartBlock(*st.xl_sheet, st.log_row, log_now());
}

void Form1::closing_timing()
{
    if (!st.xl_sheet)
        return;
    writeTerminationBlock(*st.xl_sheet, st.log_row, log_now());
    st.log_row += 1;
}

void Form1::save_log_workbook(const QString &path)
{
    if (st.xl_book)
        queue_log_save(st.xl_book, path, false);
}

void Form1::queue_log_save(const std::shared_ptr<Workbook> &book, const QString &path, bool retired)
{
    log_saver_->save(book->freeze(), path, [this, book, path, retired](bool ok, const QString &error) {
        if (ok)
            return;
        if (retired)
            unsaved_logs.push_back({book, path});
        messages().show(kLogTitle, QStringLiteral("%1\nThe log is kept with all its rows and saved again "
                                                  "at the next save point.")
                                       .arg(error));
    });
}

void Form1::wait_for_log_saves() { log_saver_->finish(); }

int Form1::log_saves_pending() const { return log_saver_->pending(); }

void Form1::retry_unsaved_logs(bool lastChance)
{
    if (!lastChance) {
        // Handed to the saver, oldest first; one that fails again comes back.
        std::vector<UnsavedLogWorkbook> retries;
        retries.swap(unsaved_logs);
        for (const UnsavedLogWorkbook &u : retries) {
            log_saver_->save(u.book->freeze(), u.path, [this, u](bool ok, const QString &) {
                if (!ok)
                    unsaved_logs.push_back(u);
            });
        }
        return;
    }
    for (auto it = unsaved_logs.begin(); it != unsaved_logs.end();) {
        QString error;
        if (it->book->saveAs(it->path, &error) || save_at_shutdown(it->book, it->path)) {
            it = unsaved_logs.erase(it);
        } else {
            ++it;
        }
    }
}

// Saves the workbook that replaced or closed logs leave behind, or the open
// one at shutdown: under path, else under its dated name in the log folder,
// else under that name in the first fallback folder that takes it.
bool Form1::save_at_shutdown(const std::shared_ptr<Workbook> &book, const QString &path)
{
    QString error;
    if (book->saveAs(path, &error))
        return true;
    const QString folder = bareLogFolder();
    const QFileInfo pathInfo(path);
    const bool inLogFolder = !folder.isEmpty()
                             && QDir::cleanPath(QFileInfo(folder).absoluteFilePath())
                                    == QDir::cleanPath(pathInfo.absolutePath());
    // A dated log keeps its name; any other gets a new dated name.
    const QString name = inLogFolder && pathInfo.fileName().endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive)
                             ? pathInfo.fileName()
                             : QFileInfo(log_file_name()).fileName();
    QStringList reasons{error};
    QStringList targets;
    if (!inLogFolder)
        targets << folder + name;
    for (const QString &other : env_.fallbackFolders) {
        if (other.isEmpty())
            continue;
        QDir().mkpath(other);
        const QString stem = name.chopped(5);   // ".xlsx"
        QString target = QDir(other).filePath(name);
        for (int n = 2; QFileInfo::exists(target); ++n)
            target = QDir(other).filePath(stem + QLatin1Char('_') + QString::number(n) + QStringLiteral(".xlsx"));
        targets << target;
    }
    for (const QString &target : targets) {
        QString targetError;
        if (book->saveAs(target, &targetError)) {
            messages().show(kLogTitle, QStringLiteral("%1\nThe log was saved as %2 instead.").arg(error, target));
            return true;
        }
        reasons << targetError;
    }
    messages().show(kLogTitle, QStringLiteral("%1\nThe log could not be saved; its rows are lost.")
                                   .arg(reasons.join(QLatin1Char('\n'))));
    return false;
}

// Hands the open workbook to the saver under the location box and lets go
// of it and of the application; a workbook whose save fails is kept for
// later.
void Form1::retire_log_workbook()
{
    st.xl_sheet.reset();
    retry_unsaved_logs(false);
    if (st.xl_book) {
        queue_log_save(st.xl_book, log_location(), true);
        st.xl_book.reset();
    }
    if (st.xl_app)
        st.xl_app->quit();
    st.xl_app.reset();
}

void Form1::close_excel_log()
{
    closing_timing();
    retire_log_workbook();
    st.log_closed = true;
    st.log_create_pending = true;
    st.log_location_edited = false;
    st.logging_active = false;
    st.log_started = 0;
    st.sheet_number = 1;
    st.log_row = 1;
}

void Form1::idle_log_stop()
{
    Timer2->setEnabled(false);
    st.rotation_due = false;
    retire_log_workbook();
    st.log_row = 1;
    st.sheet_number = 1;
    st.query_number = 1;
    st.log_location_edited = false;
    st.log_create_pending = true;
    st.log_closed = true;
    st.logging_active = false;
    st.log_started = 0;
}

void Form1::save_log_at_shutdown()
{
    // Saves in hand end first; those that failed join the retries.
    log_saver_->finish();
    retry_unsaved_logs(true);
    if (!st.xl_book)
        return;
    // Whatever ended the last polling period (DISCONNECT, a host change),
    // the open workbook gets its stop time and is saved.
    if (st.xl_sheet)
        writeTerminationBlock(*st.xl_sheet, st.log_row, log_now());
    if (!save_at_shutdown(st.xl_book, log_location()))
        return;   // nothing more can be done; the tool ends
    st.xl_sheet.reset();
    st.xl_book.reset();
    if (st.xl_app)
        st.xl_app->quit();
    st.xl_app.reset();
}

void Form1::start_new_log_workbook(double firstRow)
{
    excel_address->setText(log_file_name());
    st.sheet_number = 1;
    st.log_row = firstRow;
    open_excel_log();
}

void Form1::log_rollover_tick()
{
    if (!st.xl_book)
        return;
    st.rotation_ticks = uint8_t(st.rotation_ticks + 1);
    if (st.rotation_ticks < kRolloverTicks)
        return;
    st.rotation_ticks = 0;
    st.rotation_due = true;
    const bool atLastMarker = hasRow(ListView1, st.display_row)
                              && cellText(ListView1, st.display_row, st.display_column - 1)
                                     == QLatin1String(kRolloverMarker);
    if (atLastMarker) {
        retire_log_workbook();
        start_new_log_workbook(1);
        st.rotation_guard = true;
        Timer3->setInterval(kRolloverGuardMs);
        Timer3->setEnabled(true);
    } else if (!st.connection_status) {
        idle_log_stop();
    }
}

// ---- Value log -------------------------------------------------------------

void Form1::value_log_thirty_minute_change()
{
    Timer1->setEnabled(false);
    closing_timing();
    retire_log_workbook();
    excel_address->setReadOnly(false);
    excel_address->setText(log_file_name());
    st.log_start_time = log_now();
    st.sheet_number = 1;
    open_excel_log();
    excel_address->setReadOnly(true);
    st.log_row = 0;
    connection_start_timing();
    Timer1->setEnabled(true);
}

void Form1::value_log_hourly_change()
{
    st.rotation_due = false;
    Timer2->setEnabled(true);
    retire_log_workbook();
    start_new_log_workbook(1);
    st.rotation_guard = true;
    Timer3->setInterval(kValueLogGuardMs);
    Timer3->setEnabled(true);
}

void Form1::value_log_midnight_change()
{
    retire_log_workbook();
    start_new_log_workbook(0);
    st.rotation_guard = true;
    Timer3->setInterval(kValueLogGuardMs);
    Timer3->setEnabled(true);
}

void Form1::log_to_excel()
{
    const LogMoment moment(this, false);
    const auto page = valueLogPage(selectedTab(), st.meter_connected);
    if (!page || !st.xl_sheet)
        return;
    QTreeWidget *list = logList(page->listView);
    const auto nameCell = [&] { return cellText(list, st.display_row, st.display_column - 1); };
    const auto isFirst = [&] { return nameCell() == QLatin1String(page->firstMarker); };

    // Thirty minutes after the period began (exactly 30 minute boundaries).
    if (st.log_start_time.isValid()) {
        const qint64 minutes = minuteBoundariesBetween(st.log_start_time, log_now());
        st.log_minutes = int16_t(std::clamp<qint64>(minutes, INT16_MIN, INT16_MAX));
        if (minutes == kWorkbookMinutes)
            value_log_thirty_minute_change();
    }
    if (!st.xl_sheet)
        return;

    // A full worksheet moves on at the first value of a cycle.
    if (st.log_row > kSheetRowLimit && isFirst()) {
        retry_unsaved_logs(false);
        save_log_workbook(log_location());   // the full sheet changes no more
        if (auto sheet = st.xl_book->addWorksheet()) {
            st.sheet_number += 1;
            st.xl_sheet = std::move(sheet);
            st.log_row = 0;
        }
    }

    Worksheet &sheet = *st.xl_sheet;
    // The row's name, read once: nothing below moves the row before the
    // value is written (the time-out rows read their own).
    const QString name = nameCell();
    const bool first = name == QLatin1String(page->firstMarker);
    if (first) {
        writeHeaderBlock(sheet, st.log_row, txtHost->text(), txtPort->text(), st.query_number);
        writeColumnTitleRow(sheet, st.log_row);
        st.query_number = int16_t(st.query_number + 1);
    }

    const auto writeValueRow = [&] {
        st.log_row += 1;
        const int row = int(st.log_row);
        sheet.setTextAt(row, 1, name);
        writeValueText(sheet, row, 2, cellText(list, st.display_row, st.display_column));
        if (first)
            writeDateAndTime(sheet, st.log_row, log_now());
    };

    if (st.poll_error) {
        const QString text = st.send_failed ? QStringLiteral("DEVICE DISCONNECTED")
                                            : QStringLiteral("TIMEOUT ENCOUNTERED");
        while (st.length > 0) {
            st.log_row += 1;
            if (hasRow(list, st.display_row))
                sheet.setText(cellAddress('A', st.log_row), nameCell());
            sheet.setText(cellAddress('B', st.log_row), text);
            st.length = countDown(st.length);
            if (isFirst())
                writeDateAndTime(sheet, st.log_row, log_now());
            if (st.display_row < page->lastRow)
                st.display_row = uint8_t(st.display_row + 1);
        }
    } else if (page->valueRows && page->lastMarker && name == QLatin1String(page->lastMarker) && st.rotation_due) {
        writeValueRow();
        value_log_hourly_change();
    } else if (page->valueRows) {
        ipaddress_check_for_3x->hide();
        writeValueRow();
    }

    // Midnight starts a new workbook, once.
    if (st.rotation_guard || !st.xl_sheet)
        return;
    const QTime now = log_now().time();
    if (now.hour() == 0 && now.minute() == 0 && now.second() == 0)
        value_log_midnight_change();
}

// ---- Exception log ---------------------------------------------------------

void Form1::excel_exception_header()
{
    if (!st.xl_sheet)
        return;
    writeStartBlock(*st.xl_sheet, st.log_row, log_now());
    writeHeaderBlock(*st.xl_sheet, st.log_row, txtHost->text(), txtPort->text(), st.query_number);
    st.query_number = int16_t(st.query_number + 1);
}

void Form1::log_exception_to_excel()
{
    const LogMoment moment(this, false);
    const uint8_t code = st.receive_count > 8 ? st.receive_buffer[8] : 0;
    const QString text = exceptionLogText(code);
    if (text.isEmpty())
        return;
    // A refused first request of a cycle (busy, failing device) is asked
    // again at the next poll, whether or not a log is open.
    const bool summary = (code == 4 || code == 5) && st.poll_step == 2;
    if (summary)
        st.poll_step = 1;
    if (!st.xl_sheet)
        return;
    if (st.log_row == 1)
        excel_exception_header();
    Worksheet &sheet = *st.xl_sheet;

    if (summary) {
        writeHeaderBlock(sheet, st.log_row, txtHost->text(), txtPort->text(), st.query_number);
        st.query_number = int16_t(st.query_number + 1);
        st.log_row += 1;
        sheet.setText(cellAddress('A', st.log_row), text);
        st.log_row += 1;
        sheet.setText(cellAddress('A', st.log_row), QString());
        sheet.setText(cellAddress('B', st.log_row), QString());
        return;
    }

    const auto page = exceptionLogPage(selectedTab());
    QTreeWidget *list = page ? logList(page->listView) : nullptr;
    const bool dated = code == 1 || code == 2;
    const bool advance = st.meter_connected == 260 || st.meter_connected == 280;
    while (st.length > 0) {
        st.log_row += 1;
        const bool named = hasRow(list, st.display_row);
        const QString name = named ? cellText(list, st.display_row, st.display_column - 1) : QString();
        if (named)
            sheet.setText(cellAddress('A', st.log_row), name);
        sheet.setText(cellAddress('B', st.log_row), text);
        st.length = countDown(st.length);
        if (dated && named && name == QLatin1String(page->firstMarker))
            writeDateAndTime(sheet, st.log_row, log_now());
        if (advance && st.display_row < kExceptionRowLimit)
            st.display_row = uint8_t(st.display_row + 1);
    }
}

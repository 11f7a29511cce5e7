// The data log: workbook, timing blocks and saving.
#include "app/form1.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

void Form1::open_excel_log()
{
    if (env_.spreadsheet)
        st.xl_app = env_.spreadsheet();
    if (st.xl_app) {
        st.xl_book = st.xl_app->addWorkbook();
        st.xl_sheet = st.xl_book ? st.xl_book->worksheet(int(st.sheet_number)) : nullptr;
    }
    Timer2->setInterval(36000);
    Timer2->setEnabled(true);
    st.query_number = 1;
    st.log_closed = false;
    QDir().mkpath(bareLogFolder());
}

void Form1::connection_start_timing() {}

void Form1::closing_timing()
{
    if (!st.xl_sheet)
        return;
    const QDateTime now = clock().now();
    const auto row = [this] { return QString::number(qint64(st.log_row)); };
    st.log_row += 1;
    st.xl_sheet->setText(QStringLiteral("A") + row(), QString());
    st.xl_sheet->setText(QStringLiteral("B") + row(), QString());
    st.log_row += 1;
    st.xl_sheet->setBold(QStringLiteral("A") + row());
    st.xl_sheet->setText(QStringLiteral("A") + row(), QStringLiteral("Connection Termination Timing"));
    st.log_row += 1;
    st.xl_sheet->setBold(QStringLiteral("A") + row());
    st.xl_sheet->setText(QStringLiteral("A") + row(), QStringLiteral("Stop Date:"));
    st.xl_sheet->setBold(QStringLiteral("B") + row());
    st.xl_sheet->setDate(QStringLiteral("B") + row(), now.date());
    st.log_row += 1;
    st.xl_sheet->setBold(QStringLiteral("A") + row());
    st.xl_sheet->setText(QStringLiteral("A") + row(), QStringLiteral("Stop Time:"));
    st.xl_sheet->setBold(QStringLiteral("B") + row());
    st.xl_sheet->setTime(QStringLiteral("B") + row(), now.time());
    st.log_row += 1;
    st.xl_sheet->setText(QStringLiteral("A") + row(), QString());
    st.xl_sheet->setText(QStringLiteral("B") + row(), QString());
}

bool Form1::save_log_workbook(const QString &path)
{
    if (!st.xl_book)
        return false;
    QString error;
    if (st.xl_book->saveAs(path, &error))
        return true;
    messages().show(QStringLiteral("Read Only (3x) Register"),
                    QStringLiteral("The log could not be saved as %1: %2").arg(path, error));
    return false;
}

void Form1::close_excel_log()
{
    closing_timing();
    st.xl_sheet.reset();
    if (st.xl_book && save_log_workbook(excel_address->text())) {
        st.xl_book.reset();
        if (st.xl_app)
            st.xl_app->quit();
        st.xl_app.reset();
    }
    st.log_closed = true;
    st.log_create_pending = true;
    st.log_location_edited = false;
    st.logging_active = false;
    st.log_started = 0;
    st.sheet_number = 1;
    st.log_row = 1;
}

void Form1::log_to_excel() {}

void Form1::log_exception_to_excel() {}

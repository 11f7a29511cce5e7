/*
 * Shows a message as a modal warning box, waiting for Ok.
 */
#include "platform/message_sink.h"

#include <QMessageBox>

void DialogMessageSink::show(const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, parent_);
    box.exec();
}

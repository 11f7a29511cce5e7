#pragma once
// Message boxes: one call with a title and a text, always with the
// exclamation icon. The tool shows a modal box; tests record the calls.
#include <QString>
#include <QVector>

class QWidget;

class MessageSink
{
public:
    virtual ~MessageSink() = default;
    virtual void show(const QString &title, const QString &text) = 0;
};

class DialogMessageSink : public MessageSink
{
public:
    explicit DialogMessageSink(QWidget *parent = nullptr) : parent_(parent) {}
    void setParent(QWidget *parent) { parent_ = parent; }
    void show(const QString &title, const QString &text) override;

private:
    QWidget *parent_;
};

class RecordingMessageSink : public MessageSink
{
public:
    struct Message { QString title; QString text; };
    void show(const QString &title, const QString &text) override { messages.push_back({title, text}); }
    QVector<Message> messages;
};

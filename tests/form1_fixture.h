#pragma once
// A real main window, offscreen, with a fake socket, recorded message boxes,
// a set clock and timers that tick only when a test fires them.
#include "app/dialogs.h"
#include "counted_syncs.h"
#include "memory_only_spreadsheet.h"
#include "app/form1.h"
#include "offscreen_environment.h"
#include "platform/clock.h"
#include "platform/fake_socket.h"
#include "platform/message_sink.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class Form1Fixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(logDir.isValid());
        useOffscreen(env, socket, messages, clock, logDir.path() + QStringLiteral("/"));
        env.manualTimers = true;
        socket.clock = &clock;   // the time a connect taken late goes by
        form = openOffscreenWindow(env);
    }

    // The window again, its workbooks kept in memory: for hours of simulated
    // logging, whose saves would only cost time.
    void reopenWithWorkbooksInMemory()
    {
        form.reset();
        env.spreadsheet = &MemoryOnlySpreadsheet::create;
        form = openOffscreenWindow(env);
    }

    // Chooses a model in the dialog and confirms it.
    void chooseModel(int listPosition)
    {
        form->form7()->Combo22->setCurrentIndex(listPosition);
        form->form7()->Command1_Click();
    }

    Form1State &st() { return form->st; }

    // A fresh window and a fresh fake socket, for tests that loop over cases.
    virtual void restart()
    {
        form.reset();
        socket.close();
        socket.setProtocol(SocketControl::Protocol::Tcp);
        socket.sent.clear();
        socket.transactions.clear();
        socket.wire.clear();
        socket.datagrams.clear();
        socket.connects.clear();
        socket.failSends = false;
        socket.listeningPort.reset();
        socket.connectEnd = FakeSocket::ConnectEnd::Up;
        socket.connectDelayMs = 0;
        socket.lostSends = 0;
        messages.messages.clear();
        SetUp();
    }

    // The windows save workbooks (the data log's tests a day's worth of
    // them), but these tests are not about whether the saves reach the
    // disk: a busy disk costs them nothing. Made first, so the real sync
    // call is back only once the window and its saves are gone.
    CountedSyncs syncs;
    FakeSocket socket;
    RecordingMessageSink messages;
    ManualClock clock{QDateTime(QDate(2024, 3, 1), QTime(9, 0, 0))};
    QTemporaryDir logDir;
    Form1Environment env;
    std::unique_ptr<Form1> form;
};

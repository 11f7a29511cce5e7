// Every operator action that would reach the meter refuses a port it can't
// connect to, each where it refuses an unusable host (or, on the search
// page, in the page's status box), on a real window with a fake socket.
#include "form1_fixture.h"

#include "pages/page_layout.h"
#include "test_meter/discovery_responder.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QTreeWidget>
#include <functional>

namespace {

QByteArray hex(const char *text) { return QByteArray::fromHex(text); }

QByteArray announcement()
{
    const auto a = testmeter::makeAnnouncement({127, 0, 0, 1}, {0x00, 0x0A, 0x0B, 0x3C, 0x4D, 0x5E}, "MOD1");
    return QByteArray(reinterpret_cast<const char *>(a.data()), qsizetype(a.size()));
}

// A module's network block: 192.168.1.100/24, gateway .1, port 502, "ABC".
QByteArray blockReply()
{
    return hex("00000000001f01031c") + hex("c0a80164 ffffff00 c0a80101 0000 01f6") + QByteArray("ABC") +
           QByteArray(9, '\0');
}

// The slot block: slot 1 not set, slot 2 mapped to register 0x0002.
QByteArray mappingReply() { return hex("000000000027010324 0000 0002") + QByteArray(32, '\0'); }

// A standard answer to the first read after CONNECT, a read of 0 registers.
QByteArray firstReadReply() { return hex("0000000000030183" "03"); }

// The answer to the read `request` asked for: its registers, each pair a
// value of 230.5.
QByteArray readReplyTo(const QByteArray &request)
{
    const int registers = (uint8_t(request[10]) << 8) | uint8_t(request[11]);
    const QByteArray data = hex("43668000").repeated(registers / 2);
    QByteArray r = hex("0000000000");
    r.append(char(data.size() + 3)).append(char(1)).append(request[7]).append(char(data.size()));
    return r + data;
}

const char *const kBadPorts[] = {"0", "", "65536", "5x02"};

} // namespace

class PortRefusal : public Form1Fixture
{
protected:
    enum class Shown { SettingsStatus, SlotBox, ThreeXBox, SearchStatus };

    struct Path
    {
        const char *name;
        bool onVq410;                    // the model offers this action
        std::function<void()> prepare;   // made ready on port 502
        std::function<void()> press;
        Shown shown;
    };

    // The actions, each made ready as an operator would before typing
    // another port.
    std::vector<Path> paths()
    {
        const auto counterPosition = [this] {
            return form->Combo1->findText(QStringLiteral("Sys Active Energy Import"));
        };
        return {
            {"settings SEND", true,
             [this] {
                 form->SSTab1_Click(0);
                 form->Combo1->setCurrentIndex(0);
                 ASSERT_EQ(form->Combo1->currentText(), "System Type");
             },
             [this] { form->SEND_Click(); }, Shown::SettingsStatus},
            // Only the VQ 450's list has the energy counters.
            {"counter chosen in the settings list", false,
             [this, counterPosition] {
                 form->SSTab1_Click(0);
                 ASSERT_GE(counterPosition(), 0);
             },
             [this, counterPosition] { form->Combo1->setCurrentIndex(counterPosition()); },
             Shown::SettingsStatus},
            {"slot READ", true, [this] { form->selectTab(3); }, [this] { form->read_Click(); },
             Shown::SlotBox},
            {"slot WRITE", true,
             [this] {
                 form->selectTab(3);
                 form->read_Click();
                 socket.answer(mappingReply());
                 ASSERT_TRUE(form->Check[2]->isChecked());
             },
             [this] { form->write1_Click(); }, Shown::SlotBox},
            {"module chosen in the device list", true,
             [this] {
                 form->selectTab(2);
                 socket.arrive(announcement());
                 ASSERT_EQ(form->ListView2->topLevelItemCount(), 1);
             },
             [this] { form->ListView2_ItemClick(form->ListView2->topLevelItem(0)); }, Shown::SearchStatus},
            {"UPDATE", true,
             [this] {
                 form->selectTab(2);
                 socket.arrive(announcement());
                 form->ListView2_ItemClick(form->ListView2->topLevelItem(0));
                 form->Timer6->fire();
                 socket.answer(blockReply());
                 ASSERT_EQ(form->server_port->text(), "502");
             },
             [this] { form->update_Click(); }, Shown::SearchStatus},
            // The 3x page read once and left with DISCONNECT: its values
            // stay until "Mapped data" clears them for its own.
            {"Mapped data", true,
             [this] {
                 form->selectTab(1);
                 form->cmdConnect_Click();
                 form->Timer5->fire();
                 socket.answer(firstReadReply());
                 form->Timer1->fire();
                 ASSERT_FALSE(socket.sent.isEmpty());
                 socket.answer(readReplyTo(socket.sent.last()));
                 ASSERT_FALSE(cellText(form->ListView1, 1, 2).isEmpty());
                 form->cmdConnect_Click();
                 ASSERT_EQ(form->cmdConnect->text(), "CONNECT");
             },
             [this] { form->mapped_data->click(); }, Shown::ThreeXBox},
        };
    }

    // The path made ready with the model of the dialog's position, then the
    // host and port typed and the action taken.
    void take(const Path &path, int model, const QString &host, const QString &port)
    {
        restart();
        chooseModel(model);
        form->txtHost->setText(QStringLiteral("127.0.0.1"));
        path.prepare();
        socket.sent.clear();
        socket.connects.clear();
        socket.datagrams.clear();
        messages.messages.clear();
        form->txtHost->setText(host);
        form->txtPort->setText(port);
        valuesBefore = pageValues();
        path.press();
        // Nothing waits to go out later either.
        for (VbTimer *timer : {form->Timer1, form->Timer6})
            if (timer->isEnabled())
                timer->fire();
    }

    // The text the operator is shown, and that it is the only one.
    QString shownText(Shown shown) const
    {
        switch (shown) {
        case Shown::SettingsStatus:
            return messages.messages.isEmpty() ? form->transaction->text() : QStringLiteral("(message box)");
        case Shown::SlotBox:
        case Shown::ThreeXBox: {
            const char *title = shown == Shown::SlotBox ? "User Assignable Registers" : "Read Only (3x) Register";
            if (messages.messages.size() != 1 || messages.messages[0].title != title)
                return QStringLiteral("(%1 message boxes)").arg(messages.messages.size());
            return messages.messages[0].text;
        }
        case Shown::SearchStatus:
            if (!messages.messages.isEmpty())
                return QStringLiteral("(message box)");
            return form->error_in_scan->isVisible() ? form->error_in_scan->text() : QString();
        }
        return {};
    }

    // The values the 3x page shows, row by row, each with its cell.
    std::string pageValues() const
    {
        QStringList shown;
        for (int row = 1; row <= form->ListView1->topLevelItemCount(); ++row)
            for (int column : {2, 6, 10})
                if (const QString text = cellText(form->ListView1, row, column); !text.isEmpty())
                    shown << QStringLiteral("R%1C%2 %3").arg(row).arg(column).arg(text);
        return shown.join(QStringLiteral(", ")).toStdString();
    }

    std::string valuesBefore;   // the 3x page's values as the action was taken
};

// A port that is not plain digits reading 1 to 65535 is named, and nothing
// is connected, sent, waited for or cleared, also where a line from the
// earlier port is still up (an emptied port box leaves it open).
TEST_F(PortRefusal, EveryActionThatWouldReachTheMeterRefusesAnUnusablePort)
{
    for (const Path &path : paths()) {
        for (int model : {0, 1}) {
            if (model == 0 && !path.onVq410)
                continue;
            for (const char *port : kBadPorts) {
                SCOPED_TRACE(std::string(path.name) + (model == 0 ? ", VQ 410" : ", VQ 450") + ", port \"" + port +
                             "\"");
                take(path, model, QStringLiteral("127.0.0.1"), QString::fromLatin1(port));
                EXPECT_EQ(shownText(path.shown).toStdString(), "INVALID PORT");
                EXPECT_TRUE(socket.sent.isEmpty());
                EXPECT_TRUE(socket.connects.isEmpty());
                EXPECT_TRUE(socket.datagrams.isEmpty());
                EXPECT_FALSE(form->Timer4->isEnabled());
                EXPECT_EQ(pageValues(), valuesBefore);
            }
        }
    }
}

// The host is checked first: an unusable or empty host keeps its own
// message whatever the port.
TEST_F(PortRefusal, TheHostIsNamedBeforeThePort)
{
    struct Case { const char *path; const char *host; const char *text; };
    const Case cases[] = {
        {"settings SEND", "1.2.3", "INVALID IPADDRESS"},
        {"settings SEND", "", "INVALID IPADDRESS"},
        {"slot READ", "1.2.3", "INVALID IPADDRESS "},
        {"slot READ", "", "Enter IP Address before pressing 'READ' "},
        {"slot WRITE", "1.2.3", "INVALID IPADDRESS "},
    };
    const std::vector<Path> all = paths();
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.path) + ", host \"" + c.host + "\"");
        const auto path =
            std::find_if(all.begin(), all.end(), [&](const Path &p) { return p.name == std::string(c.path); });
        ASSERT_NE(path, all.end());
        take(*path, 1, QString::fromLatin1(c.host), QStringLiteral("0"));
        EXPECT_EQ(shownText(path->shown).toStdString(), c.text);
        EXPECT_TRUE(socket.sent.isEmpty());
    }
}

// The slot page's polling reads the mapping as READ does, but a port typed
// after CONNECT meets it as a lost line: the notice, no box, nothing sent,
// and polling goes on; the mapping's read goes out once a usable port is
// typed.
TEST_F(PortRefusal, SlotPollingMeetsAnUnusablePortAsALostLine)
{
    for (int model : {0, 1}) {
        SCOPED_TRACE(model == 0 ? "VQ 410" : "VQ 450");
        restart();
        chooseModel(model);
        form->txtHost->setText(QStringLiteral("127.0.0.1"));
        form->selectTab(3);
        form->cmdConnect_Click();
        ASSERT_EQ(form->cmdConnect->text(), "DISCONNECT");
        form->txtPort->setText(QStringLiteral("0"));
        for (int tick = 0; tick < 3; ++tick)
            form->Timer1->fire();
        EXPECT_TRUE(messages.messages.isEmpty());
        EXPECT_EQ(form->cmdConnect->text(), "DISCONNECT");
        EXPECT_EQ(form->ipaddress_check_for_3x->text(), "        DEVICE DISCONNECTED");
        EXPECT_TRUE(socket.sent.isEmpty());

        form->txtPort->setText(QStringLiteral("502"));
        for (int tick = 0; tick < 3 && socket.sent.isEmpty(); ++tick)
            form->Timer1->fire();
        ASSERT_EQ(socket.sent.size(), 1);
        EXPECT_EQ(socket.sent[0], QByteArray::fromHex("000000000006010327100012"));
        EXPECT_TRUE(messages.messages.isEmpty());
    }
}

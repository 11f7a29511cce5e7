// What polling costs, and how soon the tool shows its first dialog.
//
// Polling: the real main window, offscreen (or on whatever display
// QT_QPA_PLATFORM and DISPLAY give it), with the real socket, polls the 3x
// page of type code 280 at its own timer ticks against the test meter (run
// as a child process, so that its work is not counted here), with the data
// log on. It does so twice over, once per way the meter serves its values
// (--values, default both):
//   constant  every read gets the same values, so no cell changes and the
//             window repaints next to nothing;
//   changing  every read gets values that differ from the previous read
//             (test_meter --changing), so every cell polled changes and is
//             repainted, as with a live meter.
// Each mode polls for --seconds (default 60), in windows of --window seconds
// (default 20); the windows of the two modes alternate, the tool switching
// meters by DISCONNECT, a new port and CONNECT between them. For every window
// it prints the process's CPU time over the wall time and the CPU time per
// request sent. Beside each window a bare Qt program (this one, --bare-child)
// polls a meter of its own at the same tick and reads the replies, doing
// nothing else: what any Qt program polling at this rate costs on the
// machine at that moment. The figures are the medians over the windows: the
// tool's CPU microseconds per request in each mode, the bare loop's over all
// windows (one baseline for both modes), and their ratios.
//
// Start-up: the tool's own start-up (runTool) and the bare dialog program
// built beside this one are started --starts times each (default 5),
// alternately; each prints "painted" once its dialog has been painted. The
// time from the start of the process to that line is taken; the ratio of
// the medians is the figure.
//
// Usage: poll_bench [--seconds N] [--window N] [--values changing|constant|both]
//                   [--starts N] [--no-poll] [--no-startup]
// A short run: poll_bench --no-startup --seconds 5 --window 5
// POLL_BENCH_PAINTS=1 in the environment also counts the paint events of
// each mode's windows per widget.
// A benchmark: prints figures and ratios, checks no timing.
#include "app/dialogs.h"
#include "app/form1.h"
#include "app/startup.h"
#include "platform/clock.h"
#include "platform/message_sink.h"
#include "platform/socket_control.h"
#include "platform/spreadsheet.h"
#include "tests/offscreen_environment.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <map>
#include <optional>
#include <vector>

namespace {

double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

class CountingSocket : public QtSocketControl
{
public:
    bool send(const QByteArray &bytes) override
    {
        ++sent;
        return QtSocketControl::send(bytes);
    }
    qint64 sent = 0;
};

// Messages a benchmark must not stop for.
class PrintingSink : public MessageSink
{
public:
    void show(const QString &title, const QString &text) override
    {
        std::fprintf(stderr, "[%s] %s\n", qPrintable(title), qPrintable(text));
    }
};

// Counts paint events per widget, to see what a steady poll repaints.
class PaintCounter : public QObject
{
public:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Paint) {
            auto *w = static_cast<QWidget *>(o);
            QString key = QString::fromLatin1(o->metaObject()->className()) + QLatin1Char(' ') + o->objectName();
            if (o->objectName().isEmpty() && w->parentWidget())
                key += QStringLiteral(" in ") + w->parentWidget()->objectName() + QLatin1Char('/')
                       + QString::fromLatin1(w->parentWidget()->metaObject()->className());
            counts[key] += 1;
        }
        return false;
    }
    std::map<QString, int> counts;
};

int freePort()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

void runFor(double seconds)
{
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
}

// A child process kept out of the event loop of the window under
// measurement (a QProcess would add its pipes and process descriptor to
// every poll the window's thread makes): spawned directly, its output read
// only when asked for, blocking.
class Child
{
public:
    Child() = default;
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;
    ~Child() { stop(); }

    // stdout goes to a pipe when captured, else to /dev/null; stderr is ours.
    bool start(const QString &program, const QStringList &args, bool captureOutput)
    {
        std::vector<QByteArray> argBytes{QFile::encodeName(program)};
        for (const QString &a : args)
            argBytes.push_back(a.toLocal8Bit());
        std::vector<char *> argv;
        for (QByteArray &a : argBytes)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        int fds[2] = {-1, -1};
        if (captureOutput) {
            if (::pipe2(fds, O_CLOEXEC) != 0)
                return false;
            posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        } else {
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        }
        const int rc = posix_spawn(&pid_, argBytes.front().constData(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (captureOutput) {
            ::close(fds[1]);
            out_ = fds[0];
        }
        if (rc != 0)
            pid_ = -1;
        return rc == 0;
    }

    // Reads the child's output until it holds text or the child closes it.
    bool readUntil(const char *text, int timeoutMs)
    {
        QElapsedTimer t;
        t.start();
        while (!output_.contains(text)) {
            pollfd p{out_, POLLIN, 0};
            const int left = int(timeoutMs - t.elapsed());
            if (out_ < 0 || left <= 0 || ::poll(&p, 1, left) <= 0)
                return false;
            char buf[512];
            const ssize_t n = ::read(out_, buf, sizeof buf);
            if (n <= 0)
                return output_.contains(text);
            output_.append(buf, n);
        }
        return true;
    }

    // Reads until the child closes its output.
    void readToEnd(int timeoutMs)
    {
        QElapsedTimer t;
        t.start();
        for (;;) {
            pollfd p{out_, POLLIN, 0};
            const int left = int(timeoutMs - t.elapsed());
            if (out_ < 0 || left <= 0 || ::poll(&p, 1, left) <= 0)
                return;
            char buf[512];
            const ssize_t n = ::read(out_, buf, sizeof buf);
            if (n <= 0)
                return;
            output_.append(buf, n);
        }
    }

    const QByteArray &output() const { return output_; }

    void wait()
    {
        if (pid_ > 0)
            ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

    void stop()
    {
        if (pid_ > 0)
            ::kill(pid_, SIGTERM);
        wait();
        if (out_ >= 0)
            ::close(out_);
        out_ = -1;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    QByteArray output_;
};

// The least a Qt program must do to poll the same meter at the same tick:
// a timer, one request out, its reply read, nothing shown or logged. Run as
// a child beside each window of the tool, so that both see the same machine;
// prints "ready" when polling, then its CPU time and wall time.
int barePollChild(int port, double seconds)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(port));
    if (!socket.waitForConnected(3000))
        return 2;
    bool waiting = false;
    quint16 transaction = 0;
    qint64 replies = 0;
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] {
        socket.readAll();
        waiting = false;
        ++replies;
    });
    QTimer tick;
    tick.setInterval(150);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (waiting)
            return;
        ++transaction;
        const char request[12] = {char(transaction >> 8), char(transaction), 0, 0, 0, 6, 1, 4, 0, 0, 0, 40};
        socket.write(request, sizeof request);
        waiting = true;
    });
    tick.start();
    runFor(1);
    std::printf("ready\n");
    std::fflush(stdout);
    const double cpu0 = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    const qint64 replies0 = replies;
    runFor(seconds);
    std::printf("bare %.6f %.6f %lld\n", cpuSeconds() - cpu0, wall.nsecsElapsed() / 1e9,
                static_cast<long long>(replies - replies0));
    std::fflush(stdout);
    return 0;
}

struct BareFigure
{
    double cpu = 0;
    double wall = 0;
    long long replies = 0;
};

class BareLoop
{
public:
    bool start(int port, double seconds)
    {
        return child_.start(QCoreApplication::applicationFilePath(),
                            {QStringLiteral("--bare-child"), QString::number(port), QString::number(seconds)}, true)
               && child_.readUntil("ready\n", 5000);
    }
    std::optional<BareFigure> finish()
    {
        child_.readToEnd(10000);
        child_.wait();
        const QByteArray &out = child_.output();
        BareFigure f;
        const int at = out.indexOf("bare ");
        if (at < 0 || std::sscanf(out.constData() + at, "bare %lf %lf %lld", &f.cpu, &f.wall, &f.replies) != 3)
            return std::nullopt;
        return f;
    }

private:
    Child child_;
};

// A test meter of type code 280 as a child process, its values changing at
// every read or not; its port, 0 when it did not start.
int startMeter(Child &meter, bool changing)
{
    const QString meterPath = QCoreApplication::applicationDirPath() + QStringLiteral("/test_meter");
    if (!QFileInfo::exists(meterPath)) {
        std::fprintf(stderr, "no test meter at %s\n", qPrintable(meterPath));
        return 0;
    }
    const int port = freePort();
    QStringList args{QStringLiteral("--port"), QString::number(port), QStringLiteral("--type"), QStringLiteral("280"),
                     QStringLiteral("--quiet")};
    if (changing)
        args << QStringLiteral("--changing");
    if (!meter.start(meterPath, args, false)) {
        std::fprintf(stderr, "the test meter did not start\n");
        return 0;
    }
    // Until it listens.
    for (int i = 0; i < 200; ++i) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, quint16(port));
        if (probe.waitForConnected(50))
            break;
        QThread::msleep(10);
    }
    return port;
}

// One way the meter serves its values, with what was measured under it.
struct ValueMode
{
    const char *name;
    bool changing = false;
    int port = 0;
    std::vector<double> cpuShare;    // tool: CPU time / wall time, per window
    std::vector<double> usPerRequest;// tool: CPU microseconds per request sent, per window
    double requests = 0;             // requests sent in its windows
    double wall = 0;                 // wall time of its windows
    std::map<QString, int> paints;   // paint events per widget in its windows
};

void printPaints(const ValueMode &mode)
{
    for (const auto &[k, n] : mode.paints)
        std::printf("  paints (%s values): %6d %s\n", mode.name, n, qPrintable(k));
}

// values: which value modes are measured, "constant", "changing" or "both".
// Both modes poll the same page with the same window; their windows
// alternate (constant, changing, changing, constant, ...), switching the
// tool by DISCONNECT, a new port and CONNECT, so that both see the machine
// alike. A bare loop runs beside every window; the median over all of them
// is the baseline both modes are set against.
int pollBench(double seconds, double window, const QByteArray &values)
{
    std::vector<ValueMode> modes;
    if (values != "changing")
        modes.push_back({"constant", false});
    if (values != "constant")
        modes.push_back({"changing", true});

    // One meter per value mode for the tool, one for the bare loop beside it.
    Child meters[2], bareMeter;
    for (std::size_t i = 0; i < modes.size(); ++i) {
        modes[i].port = startMeter(meters[i], modes[i].changing);
        if (!modes[i].port)
            return 2;
    }
    const int barePort = startMeter(bareMeter, false);
    if (!barePort)
        return 2;

    QTemporaryDir dir;
    CountingSocket socket;
    PrintingSink messages;
    SystemClock clock;
    Form1Environment env;
    useOffscreen(env, socket, messages, clock, dir.path() + QStringLiteral("/"));
    Form1 form(env);
    form.Form_Load();
    form.form7()->Combo22->setCurrentIndex(1);   // type code 280
    form.form7()->Command1_Click();
    form.txtHost->setText(QStringLiteral("127.0.0.1"));
    form.txtPort->setText(QString::number(modes.front().port));
    form.selectTab(1);
    // As the operator does: a click on CONNECT, which takes the focus.
    QTest::mouseClick(form.cmdConnect, Qt::LeftButton);
    runFor(2);   // connected, first read answered, polling under way
    if (!form.log_workbook_open() || socket.sent < 3) {
        std::fprintf(stderr, "polling with the log did not start (%lld requests)\n", socket.sent);
        return 2;
    }
    std::size_t connectedTo = 0;   // the mode whose meter the tool polls

    {
        int n = 0;
        for (VbTimer *t : {form.Timer1, form.Timer2, form.Timer3, form.Timer4, form.Timer5, form.Timer6, form.Timer7}) {
            ++n;
            if (t->isEnabled())
                std::printf("  Timer%d on, every %d ms\n", n, t->interval());
        }
    }
    const bool countPaints = qEnvironmentVariableIsSet("POLL_BENCH_PAINTS");
    PaintCounter paints;
    std::vector<double> bareShare, bareUsPerReply;

    // Window lengths of one mode: --seconds cut into --window pieces.
    std::vector<double> spans;
    for (double done = 0; done < seconds - 1e-9; done += window)
        spans.push_back(std::min(window, seconds - done));

    for (std::size_t w = 0; w < spans.size(); ++w) {
        for (std::size_t j = 0; j < modes.size(); ++j) {
            // Every other round the other mode goes first: one switch a round.
            const std::size_t i = w % 2 ? modes.size() - 1 - j : j;
            ValueMode &mode = modes[i];
            if (i != connectedTo) {
                QTest::mouseClick(form.cmdConnect, Qt::LeftButton);   // DISCONNECT
                form.txtPort->setText(QString::number(mode.port));
                QTest::mouseClick(form.cmdConnect, Qt::LeftButton);   // CONNECT
                runFor(2);
                connectedTo = i;
                if (form.cmdConnect->text() != QStringLiteral("DISCONNECT") || !form.log_workbook_open()) {
                    std::fprintf(stderr, "polling did not start again on the %s values' meter\n", mode.name);
                    return 2;
                }
            }
            const double span = spans[w];
            BareLoop bare;
            const bool bareRuns = bare.start(barePort, span);
            if (countPaints)
                qApp->installEventFilter(&paints);
            const qint64 sent0 = socket.sent;
            const double cpu0 = cpuSeconds();
            QElapsedTimer wall;
            wall.start();
            runFor(span);
            const double t = wall.nsecsElapsed() / 1e9;
            const double c = cpuSeconds() - cpu0;
            const qint64 sent = socket.sent - sent0;
            if (countPaints) {
                qApp->removeEventFilter(&paints);
                for (const auto &[k, n] : paints.counts)
                    mode.paints[k] += n;
                paints.counts.clear();
            }
            mode.cpuShare.push_back(c / t);
            mode.requests += double(sent);
            mode.wall += t;
            std::printf("  %s values, window %.0f s: CPU %.3f s over %.3f s wall = %.3f %%", mode.name, span, c, t,
                        100 * c / t);
            if (sent > 0) {
                mode.usPerRequest.push_back(1e6 * c / double(sent));
                std::printf(", %lld requests, %.0f us each", static_cast<long long>(sent), 1e6 * c / double(sent));
            }
            const auto b = bareRuns ? bare.finish() : std::nullopt;
            if (b && b->wall > 0) {
                bareShare.push_back(b->cpu / b->wall);
                std::printf("; bare loop beside it: %.3f %%", 100 * b->cpu / b->wall);
                if (b->replies > 0) {
                    bareUsPerReply.push_back(1e6 * b->cpu / double(b->replies));
                    std::printf(", %lld replies, %.0f us each", b->replies, 1e6 * b->cpu / double(b->replies));
                }
            }
            std::printf("\n");
        }
    }

    const double bareUs = median(bareUsPerReply);
    std::printf("polling 3x page, type code 280, data log on, against the test meter: %zu window(s) of at most "
                "%.0f s per value mode\n",
                spans.size(), window);
    if (!bareUsPerReply.empty())
        std::printf("bare Qt polling loop at the same tick, beside every window: %.0f us CPU per request, %.3f %% "
                    "CPU (medians of %zu windows)\n",
                    bareUs, 100 * median(bareShare), bareUsPerReply.size());
    std::printf("  %-16s %18s %14s %14s %12s\n", "values", "tool us/request", "bare us/req", "tool / bare",
                "requests/s");
    for (const ValueMode &mode : modes) {
        const double us = median(mode.usPerRequest);
        const QByteArray ratio = bareUs > 0 ? QByteArray::number(us / bareUs, 'f', 2) + " x" : "-";
        std::printf("  %-16s %18.0f %14.0f %14s %12.2f\n", mode.name, us, bareUs, ratio.constData(),
                    mode.wall > 0 ? mode.requests / mode.wall : 0.0);
    }
    for (const ValueMode &mode : modes) {
        const double share = median(mode.cpuShare);
        const QByteArray against =
            bareShare.empty() ? "" : "; against the bare loop: " + QByteArray::number(share / median(bareShare), 'f', 2) + " x";
        std::printf("%s values: CPU time / wall time %.3f %% (median of %zu windows; goal <= 0.5 %%)%s\n", mode.name,
                    100 * share, mode.cpuShare.size(), against.constData());
    }
    if (modes.size() == 2 && median(modes[0].usPerRequest) > 0)
        std::printf("changing values against constant ones: %.2f x CPU per request\n",
                    median(modes[1].usPerRequest) / median(modes[0].usPerRequest));
    std::printf("workbook: %s\n", qPrintable(form.excel_address->text()));
    for (const ValueMode &mode : modes)
        printPaints(mode);
    form.cmdConnect_Click();   // DISCONNECT
    int cancel = 0;
    form.Form_Unload(cancel);
    for (Child &m : meters)
        m.stop();
    bareMeter.stop();
    return 0;
}

// Milliseconds from the start of program until it prints "painted".
double timeToPaint(const QString &program, const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    QByteArray out;
    while (!out.contains("painted")) {
        if (!p.waitForReadyRead(10000))
            break;
        out += p.readAllStandardOutput();
    }
    const double ms = t.nsecsElapsed() / 1e6;
    p.waitForFinished(3000);
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished();
    }
    return out.contains("painted") ? ms : -1;
}

int startupBench(int starts)
{
    const QString self = QCoreApplication::applicationFilePath();
    const QString bare = QCoreApplication::applicationDirPath() + QStringLiteral("/bare_dialog");
    std::vector<double> tool, plain;
    timeToPaint(self, {QStringLiteral("--startup-child")});   // warm the caches
    timeToPaint(bare, {});
    for (int i = 0; i < starts; ++i) {
        tool.push_back(timeToPaint(self, {QStringLiteral("--startup-child")}));
        plain.push_back(timeToPaint(bare, {}));
        std::printf("  start %d: tool %.1f ms, bare dialog %.1f ms\n", i + 1, tool.back(), plain.back());
    }
    const double a = median(tool);
    const double b = median(plain);
    std::printf("start-up to the painted model dialog: %.1f ms; bare dialog program: %.1f ms (medians of %d)\n", a,
                b, starts);
    std::printf("start-up ratio: %.2f x (goal <= 1.2 x)\n", a / b);
    return 0;
}

int usage()
{
    std::fprintf(stderr, "usage: poll_bench [--seconds N] [--window N] [--values changing|constant|both] "
                         "[--starts N] [--no-poll] [--no-startup]\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    bool child = false;
    for (int i = 1; i < argc; ++i)
        child = child || std::strcmp(argv[i], "--startup-child") == 0;
    if (argc == 4 && std::strcmp(argv[1], "--bare-child") == 0) {
        QApplication app(argc, argv);
        return barePollChild(std::atoi(argv[2]), std::atof(argv[3]));
    }
    if (child) {
        // The tool's start-up as the tool runs it, up to the painted dialog.
        QApplication app(argc, argv);
        return runTool(app, [] {
            std::printf("painted\n");
            std::fflush(stdout);
            _exit(0);
        });
    }

    QApplication app(argc, argv);
    double seconds = 60;
    double window = 20;
    QByteArray values = "both";
    int starts = 5;
    bool poll = true;
    bool startup = true;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a = argv[i];
        const auto value = [&] { return i + 1 < argc ? std::atof(argv[++i]) : 0.0; };
        if (a == "--seconds")
            seconds = std::max(1.0, value());
        else if (a == "--window")
            window = std::max(1.0, value());
        else if (a == "--starts")
            starts = std::max(1, int(value()));
        else if (a == "--no-poll")
            poll = false;
        else if (a == "--no-startup")
            startup = false;
        else if (a == "--values" && i + 1 < argc)
            values = argv[++i];
        else
            return usage();
    }
    if (values != "both" && values != "constant" && values != "changing")
        return usage();
    int rc = 0;
    if (startup)
        rc = startupBench(starts);
    if (poll && rc == 0)
        rc = pollBench(seconds, window, values);
    return rc;
}

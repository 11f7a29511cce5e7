#pragma once
// Test meter: a Modbus/TCP server on 127.0.0.1 that stands in for a power
// meter. It runs in its own thread, serves one client at a time (a new
// connection replaces the current one, so the tool's reconnects always get
// through), answers functions 3, 4 and 16 for unit id 1 through libmodbus
// from a 65536-register map of each kind (every other function gets an
// illegal function exception; requests for another unit id get no answer;
// a header whose length field is not 2..254 closes the line), and misbehaves on request: exception replies,
// silence, dropped connections, delayed or split replies, a stall that
// ends in a burst of every held answer, outages (the port refuses every
// connect for a while, then listens again), stacked late replies (each
// answer glued behind copies of earlier ones), a cut answer that ends the
// line (the first bytes of an answer, then a reset or an orderly close) and
// a foreign frame (protocol identifier 1, the answer's header and 0xEE data)
// glued in front of each answer. It keeps reading requests while
// answers wait, so a waiting answer never holds up the next request. Every
// request it receives is recorded byte for byte (MBAP header included).
//
// Default register contents, chosen so that every 32-bit value shows the
// address it was read from (two registers per value, high word first, each
// register high byte first, values at even addresses):
//   input registers:   a float  expectedFloatAt(a)        = a + 0.5
//                      except the integer blocks (isIntAddress(a): wire
//                      addresses 800..1119, the long energy counters, and
//                      1300..1501, the tariff counters as far as the tariff
//                      page reads them), which hold expectedIntAt(a) =
//                      a * 100000 + a, and at 1018 the value -2
//                      (bytes FF FF FF FE) so a negative count is seen too.
//   holding registers: a float  expectedHoldingFloatAt(a) = a + 0.25
// Both type codes 260 and 280 get this fill; the type code is kept for the
// caller (typeCode()) and for the program's banner.
//
// Changing values (setChangingValues(true), off by default): every answer to
// a read of function 3 or 4 shows each 32-bit value as it is stored, moved
// by the number of times that value was read before, in the way its codec
// allows, so every read of a value differs from the previous read of it:
//   integers (the integer blocks of the input space): + n, wrapping
//   floats (everything else, also the byte-reversed slot values at 5200):
//          + 0.1 * (n mod 100), so a float wanders up by tenths and falls
//          back to its stored value after 9.9; a float that holds no number
//          (NaN, infinities) stays as it is
//   the slot mapping at 10000 (parameter numbers, not readings) never moves.
// The stored registers are not touched: registerAt() and the other getters
// still give the stored values, and the first read of a value gives them
// too. Values are counted as pairs at even addresses; a read that holds only
// one register of a pair still counts that pair.

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

typedef struct _modbus modbus_t;
typedef struct _modbus_mapping_t modbus_mapping_t;

namespace testmeter {

enum class Space { Input, Holding };
// How a cut answer ends its line (TestMeter::cutNextAnswer).
enum class LineEnd {
    Reset, // aborted: the client sees a connection reset
    Close, // closed in order: the client reads end-of-file
};

inline constexpr int kSlotCount = 20, kSlotMapStart = 10000, kSlotValueStart = 5200;
inline constexpr int kAnyFunction = 0;   // rule matches every function code
inline constexpr int kAllAddresses = -1; // rule count: matches every address
inline constexpr int kUnitId = 1;
inline constexpr int kMaxStackedReplies = 64; // most late answers before one answer

// --- default fill -----------------------------------------------------------
bool isIntAddress(int addr);           // input space: 32-bit integer block?
float expectedFloatAt(int addr);       // input float at even addr: addr + 0.5
float expectedHoldingFloatAt(int addr);// holding float at even addr: addr + 0.25
std::int32_t expectedIntAt(int addr);  // input integer: addr*100000+addr, 1018 -> -2
// The text a page shows for the default input value at even wire address
// addr: the integer's digits in the integer blocks, else the float's text
// (at most seven significant digits, e.g. "3700.5").
std::string expectedTextAt(int addr);
// Seven significant digits, trailing zeros dropped ("230.5", "0.1").
std::string floatText(float value);
// The transaction identifier of a Modbus/TCP frame (request or answer), -1
// for a frame too short to carry one.
int transactionOf(const std::vector<std::uint8_t> &frame);

// Two registers of a 32-bit value, high word first.
std::array<std::uint16_t, 2> wordsOfFloat(float value);
std::array<std::uint16_t, 2> wordsOfInt32(std::int32_t value);

class TestMeter {
public:
    TestMeter();
    ~TestMeter(); // stops
    TestMeter(const TestMeter &) = delete;
    TestMeter &operator=(const TestMeter &) = delete;

    // Listens on 127.0.0.1:port (0 = a free port) and starts serving.
    // Fills the registers for typeCode. Returns the bound port, or -1 when
    // the port cannot be bound or the meter is already running.
    int start(int port = 0, int typeCode = 280);
    void stop(); // closes the sockets and joins the thread; safe to repeat
    bool isRunning() const;
    int port() const; // bound port, 0 when not running
    int typeCode() const;

    // --- registers (thread-safe, callable while running) --------------------
    void resetRegisters(); // back to the default fill
    void setRegister(Space space, int addr, std::uint16_t value);
    void setRegisters(Space space, int addr, const std::vector<std::uint16_t> &values);
    void setFloat(Space space, int addr, float value);        // addr, addr+1
    void setInt32(Space space, int addr, std::int32_t value); // addr, addr+1
    std::uint16_t registerAt(Space space, int addr) const;
    std::vector<std::uint16_t> registersAt(Space space, int addr, int count) const;
    float floatAt(Space space, int addr) const;
    std::int32_t int32At(Space space, int addr) const;
    // Values that change at every read (see the top of this file). Turning it
    // on or off keeps the read counts; resetRegisters() and start() clear them.
    void setChangingValues(bool on);
    bool changingValues() const;

    // --- misbehaviour (thread-safe, callable while running) -----------------
    // A rule matches a request when its function matches (kAnyFunction = all)
    // and the request's register range [start, start+max(count,1)) overlaps
    // [firstAddr, firstAddr+count) (count kAllAddresses = every address).
    // Requests of functions without an address range match only rules with
    // kAllAddresses. Precedence: drop, silence, exception, normal answer.
    void setException(int function, int firstAddr, int count, int code);
    void setSilent(bool on);                                 // every request
    void setSilent(int function, int firstAddr, int count);  // matching ones
    void dropConnectionOnNextRequest();                      // one shot
    void dropConnectionOn(int function, int firstAddr, int count); // every match
    // Each answer goes out ms after its request arrived. Requests are read
    // and recorded meanwhile, and answers leave in the order their requests
    // came, so with a delay longer than the client's wait several requests
    // are out at once and their answers arrive late, one by one.
    void setReplyDelayMs(int ms);
    void setSplitReply(int firstPartBytes);// send replies in two pieces, 0 = off
    // A stall that ends in a burst: the next request that arrives begins a
    // stall of ms. Until it ends nothing is sent; requests are read, recorded
    // and answered into a queue (any delay or split is then ignored). When
    // the stall ends, every queued answer goes out at once, in request order,
    // in one write. A line that closes drops its queue and ends the stall.
    // A stall holds only the requests that arrive before its end: one that
    // arrives when the end is due goes out behind the burst.
    void stallThenBurst(int ms);
    bool stalling() const;                 // a stall is armed or under way
    // Requests received since the stall under way began, the one that began
    // it included; 0 when none is under way (one whose end endStall() asked
    // for is over for the caller).
    std::size_t stallRequests() const;
    // The stall under way ends now, in its burst, as when its time is up,
    // and the call returns once the burst has gone out (or the line is
    // gone): whatever is asked afterwards (bursts(), stallRequests(), a
    // stall armed next) sees the stall over. Nothing happens when none is
    // under way. A test that must know what a burst holds arms a long stall
    // and ends it on an event it waits for.
    void endStall();
    // Number of answers in each burst sent so far, oldest first.
    std::vector<std::size_t> bursts() const;
    bool waitForBursts(std::size_t n, int timeoutMs) const; // bursts().size() >= n
    // A read of 0 registers (the tool's first read after connecting) gets
    // the standard answer, exception 3 (illegal data value), unless this is
    // on: then a normal reply with byte count 0.
    void setAnswerZeroCountReads(bool on);
    // Stacked late replies: every answer goes out in one write behind
    // byte-for-byte copies of the last n answers sent on this line (fewer
    // while there are fewer), oldest first, each with its own earlier
    // transaction identifier, so the client reads stale frames glued before
    // the one it awaits. 0 = off; n is capped at kMaxStackedReplies. Every
    // answer and exception sent counts, also while this is off; a new line
    // starts with none. A delayed answer is stacked when it goes out; a
    // split cuts the whole stacked write; a stall's burst goes out as it is
    // (it glues answers already), and its answers then count as sent.
    void setStackedLateReplies(int n);
    // One shot: the next answer that goes out (normal or exception) is cut
    // after its first `bytes` bytes, which go out in one write, and then the
    // line ends: Reset aborts it (SO_LINGER on with 0 s, then close, so the
    // client sees a connection reset), Close closes it in order (the client
    // reads end-of-file, even with requests still unread). With bytes at or
    // past the answer's size the whole answer goes out and then the line ends
    // the same way; 0 sends nothing of it. The cut takes the whole write as
    // it would have gone out: a foreign frame and stacked copies included,
    // any split ignored; armed during a stall, it cuts the stall's burst. It
    // stays armed until a write goes out, also across lines. replies()
    // records the bytes that left as one entry, and cuts() the cut itself.
    // The next connection is served as usual, with nothing of the cut line
    // held or stacked.
    void cutNextAnswer(int bytes, LineEnd end);
    // A cut made, as the meter made it: which answer it took and what left.
    struct Cut {
        int transaction;                // the answer's identifier: the last frame of the write
        std::vector<std::uint8_t> sent; // the bytes that left
        std::size_t wholeSize;          // the write as it would have gone out
        std::size_t replyIndex;         // its entry in replies()
    };
    std::vector<Cut> cuts() const;      // oldest first; clearFrames() clears them
    // Every answer goes out in one write behind a foreign frame: a complete
    // Modbus/TCP frame with protocol identifier 1 (so no client may take it
    // as an answer), the answer's own transaction identifier, unit and
    // function, the answer's length field, and every byte after the
    // function code 0xEE, so that a client that took it would show wrong
    // values. Off by default. With stacking on the write holds the foreign
    // frame, then the stacked copies, then the answer; a split cuts the
    // whole write; a stall's burst goes out as it is. replies() records the
    // foreign frame and then the answer, as two entries. The foreign frame
    // is not an answer: stacking never sends it again.
    void setForeignFrameBefore(bool on);
    // Rules, silence, drops, delay, split, stacking, the foreign frame, a
    // cut not yet made and a stall not yet begun; not registers, not an
    // outage. A stall under way still ends in its burst.
    void clearMisbehaviour();

    // --- outage (thread-safe, callable while running) -----------------------
    // An outage closes the current client and the listening socket, so every
    // connect to port() is refused at once; when it ends the meter listens
    // again on the same port. Requests and replies are recorded as ever,
    // connectionsAccepted() counts on, and the misbehaviour settings stay.
    // setOutage(true) and outageFor() return once the port is closed,
    // setOutage(false) once it listens again (a bind that fails is retried
    // every 50 ms; waitForListening() tells when it took). A stopped meter
    // ignores these calls; stop() ends an outage.
    void setOutage(bool on);
    void outageFor(int ms); // an outage now that ends by itself after ms
    bool inOutage() const;
    bool waitForListening(int timeoutMs) const; // the port accepts connects

    // --- observation ---------------------------------------------------------
    std::vector<std::vector<std::uint8_t>> frames() const;  // requests as received
    std::size_t frameCount() const;
    bool waitForFrames(std::size_t n, int timeoutMs) const; // frameCount() >= n
    void clearFrames(); // also clears replies(), bursts() and cuts()
    std::vector<std::vector<std::uint8_t>> takeFrames(); // frames() and clear them, atomically
    // Bytes sent back, one frame per entry in the order they went on the
    // wire: a stacked write adds its late copies, then the awaited answer; a
    // foreign frame comes first; a cut write is one entry of what left.
    std::vector<std::vector<std::uint8_t>> replies() const;
    int connectionsAccepted() const;
    bool waitForConnections(int n, int timeoutMs) const;
    bool clientConnected() const;
    void disconnectClient(); // closes the current client now (returns when done)

private:
    struct Rule {
        int function;
        int first;
        int count;
        int code; // exception code; unused for silence and drops
    };
    enum class Action { Reply, Silent, Drop };
    using Clock = std::chrono::steady_clock;
    struct PendingReply {
        std::vector<std::uint8_t> bytes;
        Clock::time_point due;
        int split; // bytes in the first write, 0 = all in one
    };

    void run();
    void closeClient();
    void readClient();
    void processBuffer();
    void handleFrame(const std::vector<std::uint8_t> &frame);
    bool matches(const Rule &rule, const std::vector<std::uint8_t> &frame) const;
    std::vector<std::uint8_t> buildReply(const std::vector<std::uint8_t> &frame, int exceptionCode);
    void sendDue();
    bool stallDue(Clock::time_point now) const; // the stall under way is to end
    void burstHeld(); // ends the stall under way: every answer it held goes out
    bool sendReply(const PendingReply &reply);
    // One write of frames glued together: its bytes, and whether a cut took it.
    struct Write {
        std::vector<std::uint8_t> bytes;
        bool cut = false;
        LineEnd end = LineEnd::Close;
    };
    Write takeWrite(const std::vector<std::vector<std::uint8_t>> &frames); // m_ held; records it
    bool sendWrite(const Write &write, int split);
    void endLine(LineEnd end);
    int msUntilNextSend() const; // -1: nothing waits
    void askForOutage(bool on, int endsAfterMs); // -1: no end; waits for the server
    void applyOutage();
    int msUntilOutageChange() const; // -1: nothing to do
    void rememberAnswer(const std::vector<std::uint8_t> &answer);
    bool sleepInterruptible(int ms);
    void wake();
    void fillDefaults();
    void changeReadValues(std::vector<std::uint8_t> &reply, const std::vector<std::uint8_t> &frame);
    std::uint16_t *table(Space space) const;

    mutable std::mutex m_;
    mutable std::condition_variable cv_;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    bool running_ = false;
    int port_ = 0;
    int typeCode_ = 0;

    modbus_t *ctx_ = nullptr;
    modbus_mapping_t *map_ = nullptr;
    int listenFd_ = -1;
    int clientFd_ = -1;
    int wakeRead_ = -1, wakeWrite_ = -1;
    int pairServer_ = -1, pairReader_ = -1; // libmodbus writes replies here
    std::vector<std::uint8_t> rx_;

    std::vector<Rule> exceptions_, silences_, drops_;
    bool silentAll_ = false;
    bool dropNext_ = false;
    int delayMs_ = 0;
    int splitBytes_ = 0;
    bool answerZeroCount_ = false;
    bool changing_ = false;
    // Reads so far of each 32-bit value (pair at even address a: index a / 2),
    // input space first; counted only while values change.
    std::vector<std::uint32_t> readCounts_;
    bool disconnectRequested_ = false;
    bool clientConnected_ = false;
    int stallArmedMs_ = 0;   // the next request begins a stall of this long
    std::size_t stallRequests_ = 0; // received since the stall under way began
    bool stallEndAsked_ = false;    // endStall() while one is under way
    std::uint64_t stallsBegun_ = 0; // stalls begun so far: tells one stall from the next

    // Server thread only: answers waiting to go out, and when the stall under
    // way ends. (Whether one is under way, stallActive_, changes under m_.)
    std::deque<PendingReply> pending_;
    bool stallActive_ = false;
    Clock::time_point stallEnd_{};

    std::vector<std::vector<std::uint8_t>> frames_;
    std::vector<std::vector<std::uint8_t>> replies_;
    std::vector<std::size_t> bursts_;
    std::vector<Cut> cuts_;
    int accepted_ = 0;

    // Outage: the state asked for (under m_), and whether the port listens.
    bool outage_ = false;
    bool outageTimed_ = false; // ends by itself at outageEnd_
    Clock::time_point outageEnd_{};
    bool listening_ = false;
    Clock::time_point relistenRetry_{}; // server thread only

    // Stacked late replies (under m_), and the answers sent on this line,
    // newest last (server thread only).
    int stackedReplies_ = 0;
    std::deque<std::vector<std::uint8_t>> recentAnswers_;

    // A cut armed for the next write, and the foreign frame (under m_).
    bool cutArmed_ = false;
    int cutBytes_ = 0;
    LineEnd cutEnd_ = LineEnd::Close;
    bool foreignFrame_ = false;
};

} // namespace testmeter

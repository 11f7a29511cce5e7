#pragma once
// Poll request tables: the numbered steps in which the polling timer reads a
// page. A page poll procedure of Form1 is a thin loop over these:
//
//   poll_reply_pending = true;
//   const PollStep *s = pollStepAt(PolledPage::Page3x, meter_connected, poll_step);
//   if (!s) return;                                   // no entry: nothing at all
//   if (s->endOfCycle) { heartbeat(); poll_step = 1; data_recieve = false; return; }
//   display_column = s->column; display_row = s->firstRow;
//   starting_address = s->start; length = s->count;
//   send_query(starting_address, length);
//   if (s->heartbeat) heartbeat();
//
// The slot values of the user-assignable page are not read in steps; their
// single request is described by the slot poll constants below.
#include "link/polled_page.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <span>

namespace meter_link {

struct PollStep {
    std::uint8_t column = 0;    // value column 2, 6 or 10 (0 on the end step)
    std::uint8_t firstRow = 0;  // 1-based list row of the reply's first value
    std::int16_t start = 0;     // wire address of the first register (label - 30001)
    std::uint8_t count = 0;     // registers read; two per value, so count / 2 rows
    bool heartbeat = false;     // blink Label3 after the send (on the end step: blink)
    // The end step sends nothing: it blinks Label3, sets poll_step back to 1
    // and clears data_recieve so the next tick starts the cycle again.
    bool endOfCycle = false;

    constexpr int valueCount() const { return count / 2; }
    constexpr int lastRow() const { return firstRow + valueCount() - 1; }
};

// A request step: read `count` input registers from `start` into `column`
// from `firstRow` on.
constexpr PollStep request(std::uint8_t column, std::uint8_t firstRow, std::int16_t start,
                           std::uint8_t count, bool heartbeat = false)
{
    return PollStep{column, firstRow, start, count, heartbeat, false};
}

// The end step of a cycle. Every cycle's end step blinks the heartbeat.
constexpr PollStep endStep()
{
    return PollStep{0, 0, 0, 0, true, true};
}

// The whole table of `page` for type code `typeCode`, end step included;
// steps are numbered from 1, so step n is element n - 1. Empty where the
// page has no table for the code: the 3x page for codes other than 80 and
// below, 100, 120, 140, 180, 200, 220, 240, 260 and 280, and always for
// PolledPage::UserAssignable.
std::span<const PollStep> pollTable(PolledPage page, int typeCode);

// Step `step` of that table, or nullptr when the table has no such step
// (0, one past the end step, or an empty table): such a step does nothing.
const PollStep *pollStepAt(PolledPage page, int typeCode, int step);

// ---- Heartbeat (Label3) -------------------------------------------------

// Back colours of Label3 as 0xRRGGBB.
inline constexpr std::uint32_t kHeartbeatWhite = 0xFFFFFF;
inline constexpr std::uint32_t kHeartbeatOrange = 0xFF8000;

struct HeartbeatResult {
    std::uint32_t colour;  // new back colour of Label3
    bool blinkState;       // new value of blink_state
};

// One blink: white (and blink_state False) after an orange blink or while
// the last send failed, orange (blink_state True) otherwise.
constexpr HeartbeatResult heartbeat(bool blinkState, bool sendFailed)
{
    if (blinkState || sendFailed)
        return {kHeartbeatWhite, false};
    return {kHeartbeatOrange, true};
}

// ---- Slot values of the user-assignable page (user_assi_auto_polling) ----

// One function-3 read of 36 registers from 5200 carries the values of slots
// 1 to 18 in slot order. The stored register count (`length`) is 2, not 36,
// because the reply handler decodes all slots in one pass of its value loop.
// After its send the procedure blinks Label3 and sets poll_step to 1 and
// data_recieve False, so it never keeps a request outstanding.
inline constexpr std::int16_t kSlotPollStart = 5200;
inline constexpr std::uint8_t kSlotPollCount = 36;
inline constexpr std::uint8_t kSlotPollStoredLength = 2;
inline constexpr int kSlotPollSlots = 18;  // slots whose address is parsed
inline constexpr int kSlotCount = 20;

// user_value_kind codes
inline constexpr std::uint8_t kSlotValueFloat = 1;
inline constexpr std::uint8_t kSlotValueLong = 2;

// Kind of a slot's value by the register it is mapped to: 32-bit integer for
// the long energy counters (802 to 1014) and the tariff counters (1300 to
// 1490), bounds included; float otherwise.
constexpr std::uint8_t slotValueKind(int address)
{
    return ((address >= 802 && address <= 1014) || (address >= 1300 && address <= 1490))
               ? kSlotValueLong
               : kSlotValueFloat;
}

// Register address written in a slot parameter list text such as
// "Frequency - 0x0046": the hexadecimal digits that follow the first "0x",
// up to the next "0x". A text with no "0x" or no digits after it gives 0
// (the placeholder address). More than four digits keep the low sixteen bits.
std::int16_t slotAddressFromText(const QString &text);

// ---- Polling timer (Timer1_Timer) ----------------------------------------

// The branch a tick of the polling timer takes: the first poll flag set, in
// the order energy, harmonics, min/max/old, slots, tariff, 3x; nullopt when
// no flag is set (the fixed read).
std::optional<PolledPage> pollTimerBranch(const PageFlags &flags);

struct PollTiming {
    int tickMs;      // Timer1 interval set on every tick of the branch
    int watchdogMs;  // Timer4 interval armed with each request
};

// Intervals of a branch; nullopt stands for the fixed-read branch.
PollTiming pollTiming(std::optional<PolledPage> branch);

} // namespace meter_link

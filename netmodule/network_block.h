#pragma once
// The network-parameter block of an Ethernet module and what the search page
// checks before it writes the block back: the block's start address per type
// code, the function-16 write of its first twelve registers, the range check
// of the numeric boxes and the check of a typed module password. No widgets.
#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace netmodule {

// Fourteen holding registers: IP address, subnet mask, default gateway (two
// registers each), one unused register, the server port and six registers
// of host name. The write covers the first twelve (eight host-name bytes).
inline constexpr uint8_t kBlockReadCount = 14;
inline constexpr uint8_t kBlockWriteCount = 12;
inline constexpr int kHostNameWriteBytes = 8;
inline constexpr qsizetype kWriteFrameSize = 37;

// Protocol address of register 0 of the block: 80 (type code 40), 106 (80),
// 134 (100, 120), 170 (140, 180), 6356 (200, 220, 240), 6714 (260, 280);
// nothing for any other code, which has no block.
std::optional<uint16_t> networkBlockAddress(int typeCode);

// What the boxes hold, as numbers.
struct NetworkParameters
{
    std::array<uint8_t, 4> ip{};
    std::array<uint8_t, 4> mask{};
    std::array<uint8_t, 4> gateway{};
    uint16_t port = 0;
    QString hostName;
};

// The eight host-name bytes: the name up to the first backslash-zero pair
// (the two characters, not a NUL), one byte per character (the low byte of
// its UTF-16 code unit), cut at eight, zero bytes after a shorter name.
QByteArray hostNameBytes(const QString &hostName);

// The 24 data bytes of the write: 12 octets, 0 0, port high and low, host name.
QByteArray networkWriteData(const NetworkParameters &p);

// The 37-byte function-16 write of the block at `start`.
QByteArray networkWriteFrame(uint16_t start, const NetworkParameters &p);

// True when a function-16 reply echoes the write of the block at `start`:
// the blocks of type codes 40 to 180 (below register 256) are recognised by
// the low byte of the echoed address (byte 9) alone, those of 200 to 280 by
// both bytes (8 and 9).
bool isNetworkWriteEcho(const uint8_t *reply, int size, uint16_t start);

// ---- Entry checks of the numeric boxes ---------------------------------

struct BoxRange
{
    int low;
    int high;
    const char *warning;
};
inline constexpr BoxRange kOctetRange{0, 255, "enter value in range of (0 to 255) only"};
inline constexpr BoxRange kLastIpOctetRange{1, 254, "enter value in range of (1 to 254) only"};
// Port 0 can't be served on: it is out of range, with the warning that
// every out-of-range port gets.
inline constexpr BoxRange kPortRange{1, 65535, "enter value in range of (0 to 65535) only"};

inline constexpr const char *kNetworkTitle = "Network Parameters";
// How long each request of UPDATE (the password setting's read, the
// password's write, the block's write) waits for its answer.
inline constexpr int kUpdateWatchdogMs = 1100;
inline constexpr const char *kNumericOnlyText = "enter value in numeric only (0 to 9)";
inline constexpr const char *kBlankText = "Blank not allowed";

// What the change check of a box does with its text.
struct RangeVerdict
{
    enum Kind {
        Nothing,      // empty or in range: the text stays
        Shorten,      // out of range: replace by `replacement`, warn with the range
        NotANumber,   // not made of digits (pasted): clear, warn "numeric only"
        TooLarge,     // digits beyond a 32-bit number (pasted): clear, warn with the range
    };
    Kind kind = Nothing;
    QString replacement;
};

// An out-of-range number loses its last digit and its leading zeros
// (integer division by ten): "256" -> "25", "0256" -> "25", "0" -> "0".
RangeVerdict checkBoxText(const QString &text, const BoxRange &range);

// The value of a box's text when the frame is built: digits only, within
// the range; nothing otherwise.
std::optional<int> boxValue(const QString &text, const BoxRange &range);

// ---- The module password -------------------------------------------------

inline constexpr const char *kPasswordTitle = "Password_Authentication";
inline constexpr const char *kPasswordTooLongText = "Password should not be of more than 4 characters";
inline constexpr const char *kEnterPasswordText = "ENTER PASSWORD BEFORE PRESS 'OK' button";
inline constexpr int kMaxPassword = 9999;

// The refusal of an UPDATE whose password setting reads neither 0 (the
// password is asked for) nor 1 (the write goes ahead), naming the value read
// when there is one.
QString unknownPasswordSettingText(const QString &value);

enum class PasswordCheck { Empty, Ok, TooLarge, NotANumber };

// "00012" is Ok (value 12); "10000" is TooLarge; anything but digits is
// NotANumber.
PasswordCheck checkPassword(const QString &text);

} // namespace netmodule

// WRITE of the slot mapping: the ticked slots' parameter addresses go to the
// meter's user-assignable block in function-16 frames of up to six
// registers, three frames to a sequence. The reply handler presses WRITE
// again after every reply while a sequence is pending. A sequence starts
// only when every slot it will write names its register, so the meter never
// keeps half of a new mapping.
#include "app/form1.h"
#include "link/address_tables.h"
#include "link/frames.h"
#include "slots/para_type_catalogues.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <vector>

namespace {

const QString kTitle = QStringLiteral("User Assignable Registers");
const QString kSelectParameters = QStringLiteral("Select Parameters  before pressing 'WRITE' ");

constexpr int kFrameRegisters = 6;
constexpr int kFramesInSequence = 3;
constexpr int kSlots = 20;

using SlotMarks = std::array<uint8_t, kSlots + 1>;

// The slots the next frame of a sequence takes: the ticked slots that no
// earlier frame of it took (marks), in slot order, from the first of them
// to the last register the frame covers, while the sequence has bytesLeft.
std::vector<int> slotsOfNextFrame(const std::array<QCheckBox *, kSlots + 1> &boxes, const SlotMarks &marks,
                                  uint8_t bytesLeft)
{
    std::vector<int> taken;
    int frameBytes = 2 * kFrameRegisters;
    for (int k = 1; k <= kSlots; ++k) {
        if (frameBytes == 0 || bytesLeft == 0)
            break;
        if (!taken.empty() && k >= taken.front() + kFrameRegisters)
            break;
        if (marks[k] != 0 || !boxes[k]->isChecked())
            continue;
        taken.push_back(k);
        bytesLeft = uint8_t(bytesLeft - 2);
        frameBytes -= 2;
    }
    return taken;
}

} // namespace

std::optional<uint16_t> Form1::slotWriteAddress(int slot) const
{
    using namespace meter_link;
    const QComboBox *list = slotParameterList(slot);
    const int position = list->currentIndex();
    // No choice means no position to look up, and no address to send.
    const auto asByte = [position](RegisterCell (*lookup)(std::uint8_t)) -> std::optional<uint16_t> {
        if (position < 0 || position > 255)
            return std::nullopt;
        return uint16_t(lookup(std::uint8_t(position)).address);
    };
    const auto asWord = [position](RegisterCell (*lookup)(std::int16_t)) -> std::optional<uint16_t> {
        if (position < 0)
            return std::nullopt;
        return uint16_t(lookup(std::int16_t(position)).address);
    };
    switch (st.meter_connected) {
    case 260:
    case 280:
        return slot_editor::itemAddress(list->currentText());
    case 40:
    case 80:
        return asByte(get_3x_register_address);
    case 140:
    case 180:
        return asByte(get_3x_register_address_NewHN);
    case 100:
        return asWord(get_3x_register_address_1);
    case 120:
        return asWord(get_3x_register_address_2);
    case 200:
    case 220:
    case 240:
        return asWord(get_3x_register_address_VQXX);
    default:
        return uint16_t(0);
    }
}

void Form1::write1_Click()
{
    st.ipaddress_check = ipaddress_value_check() ? 255 : 0;
    const bool hostEmpty = txtHost->text().isEmpty();
    if (!hostEmpty && st.ipaddress_check == 0) {
        messages().show(kTitle, QStringLiteral("INVALID IPADDRESS "));
        return;
    }
    // A port that can't be connected to is refused as the host is, also
    // while a line from an earlier port is still up.
    if (!hostEmpty && !port_value_check()) {
        messages().show(kTitle, QStringLiteral("INVALID PORT"));
        return;
    }
    if (st.assg_byte_count == 0) {
        if (hostEmpty)
            messages().show(kTitle, QStringLiteral("Enter IP Address before pressing 'WRITE' "));
        else if (!st.read_process_done && !st.assg_read_requested)
            messages().show(kTitle, QStringLiteral("Please do read before write opration "));
        else
            messages().show(kTitle, kSelectParameters);
        return;
    }

    // A slot without a register address: this press sends nothing and the
    // sequence is given up.
    const auto refuse = [this] {
        st.assg_write_pending = false;
        st.assg_frames_left = 2;
        st.assg_slot_marks = {};
        messages().show(kTitle, kSelectParameters);
    };

    // The step of the sequence this press makes.
    const bool newSequence = !st.assg_write_pending;
    if (newSequence) {
        // Every slot the whole sequence will write needs its address before
        // the first frame goes out: one found missing at a later frame
        // would leave the meter with only part of the new mapping.
        SlotMarks taken{};
        uint8_t left = st.assg_byte_count;
        for (int frame = 0; frame < kFramesInSequence; ++frame) {
            for (int k : slotsOfNextFrame(Check, taken, left)) {
                if (!slotWriteAddress(k)) {
                    refuse();
                    return;
                }
                taken[k] = 1;
                left = uint8_t(left - 2);
            }
        }
    }
    uint8_t framesLeft = 2;
    bool pendingAfter = false;
    uint8_t bytesLeft = st.assg_bytes_left;
    auto marks = st.assg_slot_marks;
    if (newSequence) {
        framesLeft = 4;
        pendingAfter = true;
        bytesLeft = st.assg_byte_count;
        marks = {};
    } else if (st.assg_frames_left == 4) {
        framesLeft = 3;
        pendingAfter = true;
    }
    uint8_t frameBytes = 12;

    // The frame covers six registers from its first slot; each taken slot
    // goes into its own register, registers of slots not taken hold 0.
    int first = 0;
    std::array<uint16_t, kFrameRegisters> registers{};
    for (int k : slotsOfNextFrame(Check, marks, bytesLeft)) {
        // Checked again at every frame: a list may change between frames.
        const auto address = slotWriteAddress(k);
        if (!address) {
            refuse();
            return;
        }
        if (first == 0)
            first = k;
        marks[k] = 1;
        bytesLeft = uint8_t(bytesLeft - 2);
        frameBytes = uint8_t(frameBytes - 2);
        registers[k - first] = *address;
    }

    if (first == 0) {
        // No ticked slot is left for this frame, nor for any later one: the
        // sequence ends without sending (a frame of zeros would wipe slots).
        if (newSequence) {
            messages().show(kTitle, kSelectParameters);
            return;
        }
        st.assg_write_pending = false;
        st.assg_frames_left = 2;
        st.assg_slot_marks = {};
        return;
    }

    st.assg_frames_left = framesLeft;
    st.assg_write_pending = pendingAfter;
    st.assg_bytes_left = bytesLeft;
    st.assg_frame_bytes = frameBytes;
    st.assg_slot_marks = marks;
    st.assg_first_in_frame = false;

    // Registers past the block's last one are not written.
    const int count = std::min(kFrameRegisters, kSlots - first + 1);
    QByteArray data;
    for (int i = 0; i < count; ++i) {
        data.append(char(registers[i] >> 8));
        data.append(char(registers[i] & 0xFF));
    }
    const uint16_t start = uint16_t(slot_editor::slotBlockStart(st.meter_connected) + first - 1);
    if (!sendFrame(wire::writeMultipleRequest(start, data))) {
        messages().show(kTitle, QStringLiteral("DEVICE DISCONNECTED"));
        return;
    }
    st.assg_byte_count = 40;
    if (!st.assg_write_pending)
        st.assg_slot_marks = {};
}

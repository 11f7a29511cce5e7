#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets (corpus/<target>/).

Each seed is one whole, valid message of a kind the tool meets: replies to
each request it sends, exception replies, write echoes, announcements, and
for the window target short programs that drive each kind of request and
answer it. Run again after changing a seed; the files are committed.
"""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(bytes(data))


def reply(tid, function, data):
    pdu = bytes([1, function]) + data
    return struct.pack(">HHH", tid, 0, len(pdu)) + pdu


def read_reply(tid, function, values):
    data = b"".join(values)
    return reply(tid, function, bytes([len(data)]) + data)


def f32(x):
    return struct.pack(">f", x)


def exception(tid, function, code):
    return reply(tid, function | 0x80, bytes([code]))


def echo(tid, start, count):
    return reply(tid, 16, struct.pack(">HH", start, count))


# ---- Reply framing and the reply cursor: byte count asked, then the bytes.
write("frames", "read_3x_40_registers", [80] + list(read_reply(1, 4, [f32(230.5)] * 20)))
write("frames", "read_setting_2_registers", [4] + list(read_reply(2, 3, [f32(10.0)])))
write("frames", "read_slot_mapping", [36] + list(read_reply(3, 3, [struct.pack(">HH", 2 * i, 0x0E74)
                                                                   for i in range(9)])))
write("frames", "read_network_block", [28] + list(read_reply(4, 3, [bytes([192, 168, 1, 100]),
                                                                    bytes([255, 255, 255, 0]),
                                                                    bytes([192, 168, 1, 1]),
                                                                    bytes([0, 0, 1, 246]),
                                                                    b"ABCD", b"EFGH", b"\0\0\0\0"])))
write("frames", "read_slot_values", [72] + list(read_reply(5, 3, [struct.pack("<f", 230.5)] * 18)))
write("frames", "write_echo", [0] + list(echo(6, 0x1774, 2)))
write("frames", "exception_read", [80] + list(exception(7, 4, 2)))
write("frames", "exception_write", [0] + list(exception(8, 16, 4)))
write("frames", "two_replies", [8] + list(read_reply(9, 4, [f32(1.0)] * 2) + read_reply(10, 4, [f32(2.0)] * 2)))
write("frames", "half_reply", [80] + list(read_reply(11, 4, [f32(230.5)] * 20)[:30]))
# Read as a recipe (kind, size, payload ...): three 40-register answers that
# the line glues past 260 bytes, then a header of another protocol and a
# short answer after it.
write("frames", "late_answers_glued", [80] + [0, 80] + [1] * 80 + [1, 80] + [2] * 80 + [2, 80] + [3] * 80
      + [6, 10] + [4] * 10 + [3, 4] + [5] * 4)

# ---- Value codecs: four value bytes, a shift count, then more bytes.
for name, value in [("float_230_5", f32(230.5)), ("float_one", f32(1.0)), ("float_nan", b"\x7f\xc0\0\0"),
                    ("float_minus_inf", b"\xff\x80\0\0"), ("long_minus_one", b"\xff\xff\xff\xff"),
                    ("long_12345678", struct.pack(">i", 12345678))]:
    write("codecs", name, list(value) + [8] + list(value))

# ---- Announcements.
def announcement(ip, name, size=64):
    a = bytearray(size)
    a[3:7] = bytes(ip)
    a[34:40] = bytes([0x00, 0x0A, 0x0B, 0x3C, 0x4D, 0x5E])
    a[41:41 + len(name)] = name
    return a


write("announcement", "module_64_bytes", announcement([127, 0, 0, 1], b"MOD1"))
write("announcement", "module_49_bytes", announcement([10, 0, 0, 100], b"ABCDEFGH", 49))
write("announcement", "short_48_bytes", announcement([10, 0, 0, 100], b"ABCDEFGH", 49)[:48])

# ---- Network block: start address, then the reply bytes (also read as texts).
write("network_block", "echo_260_280", list(struct.pack(">H", 6714)) + list(echo(0, 6714, 12)))
write("network_block", "echo_40", list(struct.pack(">H", 80)) + list(echo(0, 80, 12)))
write("network_block", "digits", list(struct.pack(">H", 6714)) + list(b"0256"))

# ---- Slot mapping: the 18 registers of the mapping as they arrive.
write("slot_mapping", "mapping_mixed", list(b"".join(struct.pack(">H", a) for a in
                                                     [0, 2, 0x0E74, 0x0906, 0x092A, 0x0320, 0x0640, 0x0CE4,
                                                      0x0FA0, 0x0514, 0x0114, 0x0EB4, 0x8000, 0xFFFF, 4, 6,
                                                      0x092C, 8])))
write("slot_mapping", "mapping_empty", [0] * 36)
write("slot_mapping", "parameter_text", list(b"Voltage 0x0000"))

# ---- The window: set-up bytes (model, tab, data mode, request), then steps.
# Steps: 0 poll tick, 1 watchdog, 2 tab t, 3 queue reply (how, extra),
# 4 deliver n+1 bytes, 6 junk (n, bytes), 7 other timer, 8 press, 9
# announcements (copies, ip[4], name length, name, size), 10 typing, 11 drop.
VALUES, EXCEPTION, ECHO, SHORT = 0, 1, 2, 3
LONG = 0x80


def answer(how=VALUES, extra=0, cut=()):
    steps = [3, how, extra]
    for n in cut:
        steps += [4, n - 1]
    return steps + [4, 255, 4, 255]


def poll_cycles(count, extra=0, cut=()):
    steps = []
    for _ in range(count):
        steps += [0] + answer(VALUES, extra, cut)
    return steps


for tab in range(8):
    for model in (0, 1):
        extra = LONG if tab in (5, 7) else 0
        write("form1", f"poll_tab{tab}_model{model}", [model, tab, 0, 1] + answer(VALUES, extra) +
              poll_cycles(4, extra))
write("form1", "poll_cut_replies", [1, 1, 0, 1] + answer(VALUES, 0, (3, 10, 40)) + poll_cycles(3, 0, (7, 8)))
write("form1", "poll_mapped", [1, 1, 1, 1] + answer() + poll_cycles(3))
write("form1", "first_read", [1, 1, 0, 0] + answer(EXCEPTION, 3) + poll_cycles(2))
write("form1", "poll_exception", [1, 1, 0, 1] + answer(EXCEPTION, 1) + [0] + answer(EXCEPTION, 2))
write("form1", "poll_stale_reply", [1, 1, 0, 1] + [1, 0] + answer(VALUES | 0x10) + answer())
write("form1", "poll_reply_after_tab_change", [1, 1, 0, 1] + [2, 6, 2, 1, 0] + answer(VALUES | 0x10) + answer())
write("form1", "poll_reply_cut_by_watchdog", [1, 1, 0, 1, 3, 0, 0, 4, 20, 1, 0, 4, 255] + answer())
write("form1", "poll_watchdog", [1, 1, 0, 1, 1, 0] + answer() + [2, 6, 0] + answer())
write("form1", "setting_read", [1, 0, 0, 2, 15] + answer())
write("form1", "setting_write", [1, 0, 0, 3, 7, 2] + answer(ECHO))
write("form1", "slot_read", [1, 3, 0, 4] + answer() + [8, 3] + answer(ECHO))
write("form1", "slot_poll", [1, 3, 0, 5] + [1] * 20 + answer() + poll_cycles(2))
write("form1", "slot_poll_after_3x_page", [1, 1, 0, 1] + answer() + [2, 3, 8, 10, 8, 0, 0] + answer() + [0] +
      answer())
write("form1", "module_block_read", [1, 2, 0, 6] + answer())
write("form1", "module_update", [1, 2, 0, 7] + answer() + answer(ECHO) + [7, 0])
write("form1", "search_many_modules", [1, 1, 0, 0] + [2, 2] + [9, 255, 127, 0, 0, 1, 4] + list(b"MOD1") + [15] +
      [9, 10, 127, 0, 0, 2, 0, 0])
write("form1", "typing_host_and_port", [1, 1, 0, 1, 10, 2, 9] + list(b"127.0.0.9") + [10, 3, 4] +
      list(b"1502") + [8, 0, 8, 0] + answer())
write("form1", "port_out_of_range_then_reconnect", [1, 1, 0, 1, 10, 3, 5] + list(b"70000") + [11, 8, 0, 0] +
      [10, 1, 8, 0, 0] + answer())
write("form1", "port_with_leading_zeros", [1, 1, 0, 1, 10, 3, 13] + list(b"0000000000502") + [8, 0] + answer())
write("form1", "junk_and_drop", [1, 1, 0, 1, 6, 12] + list(range(12)) + [11, 0] + answer())

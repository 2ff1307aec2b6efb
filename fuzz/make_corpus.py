#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 the trovik developers
#
# SPDX-License-Identifier: MIT

"""Writes the fuzzer's seed corpus: small dumps of the shapes worth starting
from, each behind the four steering bytes (see conversion_fuzzer.cpp)."""
import os
import struct
import sys

SEP = b"dsl" + bytes(13)
HEADER = bytes(range(128))


def frame(ether_type, length_field, payload):
    return (bytes(6) + bytes([0, 4, 14, 0, 0, 2]) + struct.pack(">HBBHH", ether_type, 0x11, 0,
            0x2a01, length_field) + payload)


def packet(frame_bytes):
    padded = frame_bytes + bytes(-len(frame_bytes) % 16)
    return padded + SEP


def ppp(protocol, packet):
    """A session frame of a PPP packet, the PPPoE length field its size."""
    payload = struct.pack(">H", protocol) + packet
    return frame(0x8864, len(payload), payload)


def discovery(code, tags):
    payload = b"".join(struct.pack(">HH", t, len(v)) + v for t, v in tags)
    return (bytes(6) + bytes([0, 4, 14, 0, 0, 2]) + struct.pack(">HBBHH", 0x8863, 0x11, code,
            0x2a01, len(payload)) + payload)


def control(code, data, identifier=1):
    """LCP, IPCP, PAP or CHAP: code, identifier, length, data."""
    return struct.pack(">BBH", code, identifier, 4 + len(data)) + data


def counted(value):
    return bytes([len(value)]) + value


def ipv4(protocol, transport):
    return (struct.pack(">BBHHHBBH", 0x45, 0, 20 + len(transport), 0x1234, 0x4000, 64, protocol,
            0) + bytes([198, 51, 100, 7, 192, 0, 2, 53]) + transport)


def ipv6(next_header, source_id, destination_id, transport):
    """An IPv6 header between link-local addresses of the interface
    identifiers given, then `transport`, its checksum left as zeros."""
    link_local = bytes([0xfe, 0x80]) + bytes(6)
    return (struct.pack(">IHBB", 0x60000000, len(transport), next_header, 64) + link_local +
            source_id + link_local + destination_id + transport)


ROUTER_ID = bytes([0x02, 0x04, 0x0e, 0xff, 0xfe, 0x00, 0x00, 0x02])
RANDOM_ID = bytes([0x3c, 0x5f, 0x11, 0x9a, 0x20, 0xb4, 0x7e, 0x01])


def steer(fault=0, chunk=0, at=0):
    return bytes([fault | chunk << 2]) + struct.pack("<I", at)[:3]


valid = packet(frame(0x8864, 40, bytes(range(40))))
seeds = {
    "empty": b"",
    "short-header": HEADER[:100],
    "header-only": HEADER,
    "separator-only-packets": HEADER + SEP + SEP + SEP,
    "near-separator": HEADER + b"dsl" + bytes(12) + b"\x01" + SEP,
    "misaligned-separator": HEADER + bytes(8) + SEP + bytes(8) + SEP,
    "valid-garbage-valid": HEADER + valid + packet(bytes(40)) + valid,
    "oversized-packet": HEADER + packet(frame(0x8864, 100, bytes(32800))) + valid,
    "record-past-its-blocks": HEADER + packet(frame(0x8864, 200, bytes(40))) + packet(b"\x88" * 16),
    "record-past-the-buffer": HEADER + packet(frame(0x8864, 40000, bytes(40))),
    "tail": HEADER + valid + bytes(16 * 3) + b"\x01\x02\x03",
    # A bring-up's packets, for the report and the copy to send.
    "discovery-tags": HEADER + packet(discovery(0x09, [(0x0101, b"")])) +
    packet(discovery(0x07, [(0x0102, b"FRA-BRAS-07"), (0x0101, b"")])) +
    packet(discovery(0x65, [(0x0101, b"")])) +
    packet(discovery(0xa7, [(0x0203, b"Administratively disconnected")])),
    "pap-login": HEADER + packet(ppp(0xc021, control(1, bytes([3, 4, 0xc0, 0x23])))) +
    packet(ppp(0xc023, control(1, counted(b"anna@example.net") + counted(b"Tr0ub4dor&3")))) +
    packet(ppp(0xc023, control(3, counted(b"Authentication failure")))),
    "chap-login": HEADER + packet(ppp(0xc021, control(1, bytes([3, 5, 0xc2, 0x23, 5])))) +
    packet(ppp(0xc223, control(1, counted(bytes(range(16))) + b"FRA-BRAS-07"))) +
    packet(ppp(0xc223, control(2, counted(bytes(range(1, 17))) + b"anna@example.net"))) +
    packet(ppp(0xc223, control(3, b"Welcome"))),
    "ipcp-and-traffic": HEADER +
    packet(ppp(0x8021, control(2, bytes([3, 6, 198, 51, 100, 7, 129, 6, 192, 0, 2, 53])))) +
    packet(ppp(0x0021, ipv4(17, struct.pack(">HHHH", 40000, 53, 8 + 12, 0) + b"mail.example"))) +
    packet(ppp(0x0021, ipv4(6, bytes(12) + bytes([0x50]) + bytes(7) + b"GET / HTTP/1.1"))) +
    packet(ppp(0xc021, control(5, b"Session-Timeout reached"))),
    # IPv6CP's interface identifiers, one made from the router's Ethernet
    # address and one random, then IPv6 between them; an EAP login.
    "ipv6cp-and-traffic": HEADER +
    packet(ppp(0x8057, control(1, bytes([1, 10]) + ROUTER_ID))) +
    packet(ppp(0x8057, control(3, bytes([1, 10]) + RANDOM_ID))) +
    packet(ppp(0x0057, ipv6(17, ROUTER_ID, RANDOM_ID, struct.pack(">HHHH", 1, 53, 12, 0x1234) +
                            b"data"))) +
    packet(ppp(0x0057, ipv6(58, RANDOM_ID, ROUTER_ID, bytes([129, 0, 0x56, 0x78, 0, 1, 0, 1])))),
    "eap-login": HEADER + packet(ppp(0xc227, control(2, bytes([1]) + b"anna@example.net"))) +
    packet(ppp(0xc227, control(1, bytes([4, 16]) + bytes(range(16)) + b"FRA-BRAS-07"))) +
    packet(ppp(0xc227, control(2, bytes([4, 16]) + bytes(range(1, 17)) + b"anna@example.net"))),
    # Lengths that claim more than the packet holds; a compressed protocol field.
    "ppp-lengths-past-the-packet": HEADER +
    packet(ppp(0xc023, control(1, counted(b"anna") + bytes([40]) + b"Tr0u"))) +
    packet(ppp(0xc223, control(2, bytes([16, 0x5e, 0x11])))) +
    packet(ppp(0xc021, control(1, bytes([3, 4, 0xc0, 0x23, 1, 9, 5])))) +
    packet(frame(0x8864, 1 + 28, b"\x21" + ipv4(17, bytes(8)))),
}
# Seeds for the pcap and pcapng readers, which read the same input. They
# go into a folder of their own: the checks that take every seed of the
# corpus for a dump (the page's, the Wireshark reader's) would read these
# as the capture files they are.
capture_seeds = {}
PCAP = struct.pack("<IHHiIII", 0xa1b2c3d4, 2, 4, 0, 0, 65535, 1)
capture_seeds["pcap-records"] = (PCAP + struct.pack("<IIII", 1, 2, 6, 60) + bytes(range(6)) +
                         struct.pack("<IIII", 3, 4, 40000, 40000) + bytes(40000))


def block(order, kind, body):
    body += bytes(-len(body) % 4)
    return struct.pack(order + "II", kind, len(body) + 12) + body + struct.pack(order + "I",
                                                                                 len(body) + 12)


def section(order):
    return (block(order, 0x0a0d0d0a, struct.pack(order + "IHHq", 0x1a2b3c4d, 1, 0, -1)) +
            block(order, 1, struct.pack(order + "HHI", 1, 0, 64) +
                  struct.pack(order + "HHB", 9, 1, 0x8a) + bytes(3) + bytes(4)))


capture_seeds["pcapng-sections"] = (
    section("<") + block("<", 6, struct.pack("<IIIII", 0, 0, 1025, 4, 4) + b"abcd") +
    block("<", 3, struct.pack("<I", 100) + bytes(64)) + block("<", 0x0bad, bytes(8)) +
    section(">") + block(">", 2, struct.pack(">HHIIII", 0, 0, 0, 7, 2, 2) + b"ef"))


def option(order, code, value):
    return struct.pack(order + "HH", code, len(value)) + value + bytes(-len(value) % 4)


# What the copy keeps of a section (if_tsresol, if_tsoffset, if_fcslen,
# epb_flags) beside what it leaves out: comments, the machine's and the
# interface's names and addresses, a filter, host names, keys, custom and
# statistics blocks.
END = bytes(4)
capture_seeds["pcapng-options"] = (
    block("<", 0x0a0d0d0a, struct.pack("<IHHq", 0x1a2b3c4d, 1, 0, -1) +
          option("<", 1, b"note") + option("<", 3, b"Laptop OS") + END) +
    block("<", 1, struct.pack("<HHI", 1, 0, 0) + option("<", 2, b"eth0") +
          option("<", 6, bytes(6)) + option("<", 9, b"\x09") + option("<", 13, b"\x04") +
          option("<", 14, struct.pack("<q", 3600)) + option("<", 11, b"\x00pppoes") + END) +
    block("<", 4, struct.pack("<HH", 1, 6) + bytes([192, 0, 2, 1]) + b"h\0" + bytes(2) + END) +
    block("<", 10, struct.pack("<II", 0x544c534b, 4) + b"keys") +
    block("<", 6, struct.pack("<IIIII", 0, 1, 2, 4, 60) + b"abcd" + option("<", 2, struct.pack(
        "<I", 1)) + option("<", 1, b"seen") + option("<", 2988, b"\0\0\0\0x") + END) +
    block("<", 5, struct.pack("<III", 0, 0, 0) + END))
faults = {
    "short-output": steer(1, 0, 100),
    "read-error": steer(2, 3, 200),
    "close-fails": steer(3, 1, 0),
}

out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "corpus")
os.makedirs(out, exist_ok=True)
for name, dump in seeds.items():
    with open(os.path.join(out, name), "wb") as f:
        f.write(steer() + dump)
for name, prefix in faults.items():
    with open(os.path.join(out, "valid-garbage-valid-" + name), "wb") as f:
        f.write(prefix + seeds["valid-garbage-valid"])
captures_out = out + "-captures"
os.makedirs(captures_out, exist_ok=True)
for name, capture in capture_seeds.items():
    with open(os.path.join(captures_out, name), "wb") as f:
        f.write(steer() + capture)

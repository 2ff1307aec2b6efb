#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 the trovik developers
#
# SPDX-License-Identifier: MIT

"""Holds trovik-share's report and copy against tshark's dissection of the
exact capture (tests/share.sh runs it once per dump).

    share_oracle.py facts CAPTURE REPORT_JSON VERDICT
        the report's facts are what tshark reads in CAPTURE
    share_oracle.py copy CAPTURE COPY keep|hide
        COPY's dissection is CAPTURE's, field for field, but for the login's
        secrets and the content cut from the user's traffic

Prints one line per fault and exits 1 if there was any."""
import json
import subprocess
import sys
import xml.etree.ElementTree as ET
from collections import Counter

faults = []


def fault(text):
    faults.append(text)


class Field:
    """One element of tshark's PDML: a protocol or a field. `anchor` is the
    place it speaks of: its own bytes, or for an expert note's parts the
    note's place (they stand at 0 themselves)."""

    def __init__(self, element, anchor):
        self.name = element.get("name", "")
        self.pos = int(element.get("pos", "0"))
        self.size = int(element.get("size", "0"))
        self.show = element.get("show", "")
        self.value = element.get("value", "")
        self.anchor = anchor or (self.pos, self.size)

    def key(self):
        return (self.name, self.pos, self.size, self.show, self.value)

    def end(self):
        return self.pos + self.size

    def bytes(self):
        return bytes.fromhex(self.value)


def elements(element, anchor, into):
    if element.tag in ("proto", "field") and element.get("pos") is not None:
        field = Field(element, anchor)
        into.append(field)
        if field.name == "_ws.expert":
            anchor = (field.pos, field.size)
    for child in element:
        elements(child, anchor, into)


def dissect(path):
    """Every frame of PATH as the list of its elements, in document order.
    An element with no place of its own (a payload's wrapper) is left out;
    its parts are there."""
    pdml = subprocess.run(["tshark", "-r", path, "-T", "pdml"], check=True,
                          capture_output=True).stdout
    frames = []
    for packet in ET.fromstring(pdml).iter("packet"):
        frame = []
        elements(packet, None, frame)
        frames.append(frame)
    return frames


def first(frame, name):
    return next((f for f in frame if f.name == name), None)


def number(frame, name):
    f = first(frame, name)
    return int(f.show, 0) if f is not None else None


def text(field):
    return field.bytes().decode("utf-8") if field is not None else None


def ipv4(field):
    return ".".join(str(b) for b in field.bytes())


# The end that answers the router's calls: the PADO's sender.
def server_address(frames):
    for frame in frames:
        if number(frame, "pppoe.code") == 0x07:
            return first(frame, "eth.src").show
    return None


def check_facts(capture, report_path, verdict):
    frames = dissect(capture)
    with open(report_path, encoding="utf-8") as f:
        report = json.load(f)
    server = server_address(frames)

    def expect(what, got, want):
        if got != want:
            fault(f"{what}: the report says {got!r}, tshark shows {want!r}")

    expect("verdict", report["verdict"], verdict)
    expect("records", report["records"], len(frames))

    auth, message, user = "none", None, None
    address, dns = None, []
    ac_names, errors = [], []
    terminate, terminated_by = None, None
    acks = {}
    traffic = 0
    for frame in frames:
        protocol = number(frame, "ppp.protocol")
        code = number(frame, "pppoe.code")
        src = first(frame, "eth.src").show
        side = "server" if src == server else "router"
        if number(frame, "pap.code") in (2, 3):
            auth = "accepted" if number(frame, "pap.code") == 2 else "rejected"
            message = text(first(frame, "pap.message"))
        if number(frame, "chap.code") in (3, 4):
            auth = "accepted" if number(frame, "chap.code") == 3 else "rejected"
            message = text(first(frame, "chap.message"))
        if number(frame, "pap.code") == 1:
            user = text(first(frame, "pap.peer_id"))
        if number(frame, "chap.code") == 2:
            user = text(first(frame, "chap.name"))
        if code in (0x07, 0x65):
            ac_names += [text(f) for f in frame if f.name == "pppoed.tags.ac_name"]
        for tag, name in (("pppoed.tags.service_name_error", "Service-Name-Error"),
                          ("pppoed.tags.generic_error", "Generic-Error")):
            errors += [{"tag": name, "text": text(f)} for f in frame if f.name == tag]
        if code == 0xa7:
            terminate = text(first(frame, "pppoed.tags.generic_error"))
            terminated_by = side
        if protocol == 0xc021 and number(frame, "ppp.code") == 5:
            # tshark 4.0 names the data ppp.data, later ones lcp.data.
            data = first(frame, "ppp.data") or first(frame, "lcp.data")
            terminate = text(data) or ""
            terminated_by = side
        if protocol in (0x8021, 0x8057) and number(frame, "ppp.code") == 2:
            acks.setdefault(protocol, set()).add(side)
            if protocol == 0x8021 and side == "server":
                address = ipv4(first(frame, "ipcp.opt.ip_address"))
                dns = [ipv4(f) for name in ("ipcp.opt.pri_dns_address", "ipcp.opt.sec_dns_address")
                       for f in frame if f.name == name][:2]
        if protocol in (0x0021, 0x0057):
            traffic += 1

    expect("login", report["auth"], auth)
    expect("the server's message on the login", report["auth_message"], message)
    expect("user name", report["user_name"], user)
    expect("address", report["address"], address)
    expect("name servers", report["dns"], dns)
    expect("access concentrators", report["ac_names"], list(dict.fromkeys(ac_names)))
    expect("discovery errors", report["discovery_errors"], errors)
    expect("ended", report["terminated"], terminated_by is not None)
    expect("why it ended", report["terminate_text"], terminate)
    if terminated_by is not None:
        expect("who ended it", report["terminated_by"], terminated_by)
    expect("IPCP up", report["ipcp_up"], len(acks.get(0x8021, ())) == 2)
    expect("IPv6CP up", report["ipv6cp_up"], len(acks.get(0x8057, ())) == 2)
    expect("traffic packets", report["traffic_packets"], traffic)


# The byte ranges the copy may change in a frame: the password and the CHAP
# response's value, and the user name unless it is kept.
def secret_fields(frame, keep):
    names = set()
    if number(frame, "pap.code") == 1:
        names |= {"pap.password"} | (set() if keep else {"pap.peer_id"})
    if number(frame, "chap.code") == 2:
        names |= {"chap.value"} | (set() if keep else {"chap.name"})
    return [f for f in frame if f.name in names]


def overlaps(field, spans):
    return any(field.pos < s.end() and s.pos < field.end() for s in spans if s.size > 0)


# What tshark says of a frame as a whole: its captured length, and with it
# the list of protocols, the frame's own line and the short-frame notes.
def about_the_frame(field):
    return (field.name in ("frame", "geninfo", "caplen", "frame.cap_len", "frame.protocols",
                           "num", "len", "timestamp") or field.name.startswith("_ws."))


# Where the user's own traffic in a session frame ends its headers, as
# tshark takes them apart: the IP header, then a TCP, UDP, ICMP or ICMPv6
# header; None for a frame of no such traffic.
def headers_end(frame):
    if first(frame, "pppoes") is None:
        return None
    ip = first(frame, "ip") or first(frame, "ipv6")
    if ip is None:
        return None
    for name, size in (("tcp", number(frame, "tcp.hdr_len")), ("udp", 8), ("icmp", 8),
                       ("icmpv6", 8)):
        transport = first(frame, name)
        if transport is not None:
            return transport.pos + size
    return ip.pos + (number(frame, "ip.hdr_len") if ip.name == "ip" else 40)


def check_copy_frame(n, kept, sent, keep, secrets_seen):
    length = number(kept, "frame.len")
    captured = number(sent, "frame.cap_len")
    where = f"frame {n}"
    end = headers_end(kept)
    wanted = length if end is None else min(end, length)
    if captured != wanted:
        fault(f"{where}: the copy keeps {captured} of its {length} bytes, not {wanted}")
    if number(sent, "frame.len") != length:
        fault(f"{where}: the copy's original length is {number(sent, 'frame.len')}, not {length}")
    cut = captured < length
    secrets = secret_fields(kept, keep)

    def beyond_the_cut(field):
        # An element the cut reaches into; one of no size that stands at the
        # cut belongs to the content past it (a DNS answer's request link).
        at, size = field.anchor
        return cut and (at + size > captured or (size == 0 and at >= captured))

    def unverified(field):
        # A checksum over content the copy no longer has cannot be verified.
        return cut and field.name.endswith(".checksum.status")

    sent_left = Counter(f.key() for f in sent)
    for field in kept:
        if sent_left[field.key()] > 0:
            sent_left[field.key()] -= 1
        elif not (beyond_the_cut(field) or unverified(field) or overlaps(field, secrets) or
                  about_the_frame(field)):
            fault(f"{where}: the copy lost or changed {field.name} at {field.pos}: {field.show!r}")
    originals = {(f.name, f.pos) for f in kept if beyond_the_cut(f)}
    for field in sent:
        if sent_left[field.key()] == 0:
            continue
        sent_left[field.key()] -= 1
        if overlaps(field, secrets) or about_the_frame(field):
            continue
        if unverified(field) and field.show == "2":
            continue
        # The same element as the capture's, ending where the copy ends.
        if (field.name, field.pos) in originals and field.end() == captured:
            continue
        fault(f"{where}: the copy has a field the capture has not: {field.name} at {field.pos}: "
              f"{field.show!r}")

    for original in secrets:
        copied = [f for f in sent if f.name == original.name and f.pos == original.pos]
        if len(copied) != 1 or copied[0].size != original.size:
            fault(f"{where}: {original.name} is not where the capture has it, or not as long")
            continue
        old, new = original.bytes(), copied[0].bytes()
        secrets_seen.append((original.name, old))
        hidden = {"pap.password": b"*", "pap.peer_id": b"*", "chap.value": b"\0",
                  "chap.name": b"*"}[original.name] * len(old)
        if new != hidden:
            fault(f"{where}: {original.name} in the copy is {new!r}, not {hidden!r}")
        if set(new) & set(old):
            fault(f"{where}: {original.name} in the copy keeps bytes of the original")
    if keep:
        for name in ("pap.peer_id", "chap.name"):
            for original in (f for f in kept if f.name == name):
                if original.key() not in {f.key() for f in sent}:
                    fault(f"{where}: {name} was not kept")


def check_copy(capture, copy, keep):
    kept_frames = dissect(capture)
    sent_frames = dissect(copy)
    if len(kept_frames) != len(sent_frames):
        fault(f"the copy has {len(sent_frames)} frames, the capture {len(kept_frames)}")
        return
    secrets = []
    for n, (kept, sent) in enumerate(zip(kept_frames, sent_frames), 1):
        check_copy_frame(n, kept, sent, keep, secrets)
    # Nowhere in the file either, in any frame tshark may not have dissected.
    with open(copy, "rb") as f:
        whole = f.read()
    for name, secret in secrets:
        if len(secret) >= 4 and secret in whole:
            fault(f"the copy holds the original {name} {secret!r}")


def main():
    if len(sys.argv) == 5 and sys.argv[1] == "facts":
        check_facts(sys.argv[2], sys.argv[3], sys.argv[4])
    elif len(sys.argv) == 5 and sys.argv[1] == "copy" and sys.argv[4] in ("keep", "hide"):
        check_copy(sys.argv[2], sys.argv[3], sys.argv[4] == "keep")
    else:
        sys.exit(__doc__)
    for line in faults:
        print(line)
    sys.exit(1 if faults else 0)


main()

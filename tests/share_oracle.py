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
        secrets, the content cut from the user's traffic, and the stations'
        addresses, each replaced by one of its own throughout the copy

Prints one line per fault and exits 1 if there was any."""
import ipaddress
import json
import re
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
# and EAP-MD5 responses' values, and the user name (an EAP identity too)
# unless it is kept.
def secret_fields(frame, keep):
    names = set()
    if number(frame, "pap.code") == 1:
        names |= {"pap.password"} | (set() if keep else {"pap.peer_id"})
    if number(frame, "chap.code") == 2:
        names |= {"chap.value"} | (set() if keep else {"chap.name"})
    if number(frame, "eap.code") == 2:
        names |= {"eap.md5.value"} | (set() if keep else {"eap.identity", "eap.md5.extra_data"})
    return [f for f in frame if f.name in names]


HIDDEN = {"pap.password": b"*", "pap.peer_id": b"*", "chap.value": b"\0", "chap.name": b"*",
          "eap.identity": b"*", "eap.md5.value": b"\0", "eap.md5.extra_data": b"*"}


def is_station(mac):
    return mac[0] & 1 == 0


def eui64(mac):
    return bytes([mac[0] ^ 2, mac[1], mac[2], 0xff, 0xfe, mac[3], mac[4], mac[5]])


def mac_of(interface_id):
    """The station's Ethernet address an interface identifier is made from,
    or None."""
    if interface_id[3:5] != b"\xff\xfe" or interface_id[0] & 1:
        return None
    return bytes([interface_id[0] ^ 2]) + interface_id[1:3] + interface_id[5:8]


def colons(data):
    return ":".join(f"{b:02x}" for b in data)


class Replacements:
    """What the copy replaced, learnt from the copy as it goes and held to
    its rules: each original has one replacement throughout the copy, and
    each replacement one original."""

    def __init__(self):
        self.macs, self.mac_originals = {}, {}
        self.ids, self.id_originals = {}, {}

    def pair(self, what, forward, backward, old, new):
        if forward.setdefault(old, new) != new:
            fault(f"{what}: {old.hex()} is {new.hex()} here, {forward[old].hex()} before")
        if backward.setdefault(new, old) != old:
            fault(f"{what}: {new.hex()} replaces {old.hex()} here, {backward[new].hex()} before")

    def mac(self, where, old, new):
        if not is_station(old):
            if new != old:
                fault(f"{where}: the group address {colons(old)} became {colons(new)}")
            return
        if new[:3] != old[:3]:
            fault(f"{where}: {colons(old)} became {colons(new)}, of another maker")
        if new[3:] == old[3:]:
            fault(f"{where}: {colons(old)} is not replaced")
        self.pair(where, self.macs, self.mac_originals, old, new)

    def interface_id(self, where, old, new, numbered_only):
        """An interface identifier: in IPv6CP, or an IPv6 address's
        (`numbered_only`: a number only where IPv6CP gave it one)."""
        mac = mac_of(old)
        if mac is not None:
            replaced = mac_of(new)
            if replaced is None or new[:5] != old[:5]:
                fault(f"{where}: {colons(old)}, made from {colons(mac)}, became {colons(new)}, "
                      "made from no address of that maker")
                return
            self.mac(where, mac, replaced)
        elif old == bytes(8) or (numbered_only and old not in self.ids):
            if new != old:
                fault(f"{where}: the interface identifier {colons(old)} became {colons(new)}")
        else:
            if new == old or new == bytes(8) or mac_of(new) is not None:
                fault(f"{where}: the interface identifier {colons(old)} became {colons(new)}")
            self.pair(where, self.ids, self.id_originals, old, new)


# The places a frame holds an address the copy replaces, as tshark finds
# them: each its kind and its field. An IPv6 address only in the header of
# the user's traffic, not in what follows it.
def address_places(frame):
    places = [("mac", f) for f in frame if f.name in ("eth.dst", "eth.src")]
    places += [("id", f) for f in frame if f.name == "ipv6cp.interface_identifier"]
    protocol = number(frame, "ppp.protocol")
    ip = first(frame, "ipv6")
    if first(frame, "pppoes") is not None and protocol == 0x57 and ip is not None:
        places += [("ipv6", f) for f in frame if f.name in ("ipv6.src", "ipv6.dst") and
                   f.pos in (ip.pos + 8, ip.pos + 24)]
    return places


def replaced_addresses(where, kept, sent, replacements):
    """Checks each address the copy's frame has where the capture's has one,
    and gives the texts and byte strings that changed, old and new."""
    changes = []
    for kind, original in address_places(kept):
        copied = next((f for f in sent if f.name == original.name and f.pos == original.pos), None)
        if copied is None or copied.size != original.size:
            fault(f"{where}: {original.name} is not where the capture has it, or not as long")
            continue
        old, new = original.bytes(), copied.bytes()
        place = f"{where}, {original.name} at {original.pos}"
        if kind == "mac":
            replacements.mac(place, old, new)
            texts = [(old.hex(), new.hex()), (colons(old), colons(new)),
                     ("_" + colons(old[3:]), "_" + colons(new[3:]))]
        elif kind == "id":
            replacements.interface_id(place, old, new, False)
            texts = [(old.hex(), new.hex()), (colons(old), colons(new))]
        else:
            if new[:8] != old[:8]:
                fault(f"{place}: the prefix of {original.show} changed")
            replacements.interface_id(place, old[8:], new[8:], True)
            texts = [(old.hex(), new.hex()), (old[8:].hex(), new[8:].hex()),
                     (str(ipaddress.IPv6Address(old)), str(ipaddress.IPv6Address(new)))]
            if mac_of(old[8:]) is not None and mac_of(new[8:]) is not None:
                texts += [(colons(mac_of(old[8:])), colons(mac_of(new[8:])))]
        changes += [(original, old_text, new_text) for old_text, new_text in texts
                    if old_text != new_text]
    return changes


def substituted(field, changes, anywhere):
    """The field as the copy must show it: each changed address in its value
    and its text replaced, all at once; those of the places it overlaps, or
    `anywhere` in the frame (tshark gives a few derived fields the place of
    the other address)."""
    table = {}
    for place, old, new in changes:
        if anywhere or overlaps(field, [place]):
            table.setdefault(old, new)
    if not table:
        return field.key()
    pattern = re.compile("|".join(re.escape(old) for old in sorted(table, key=len, reverse=True)))
    value = pattern.sub(lambda m: table[m.group(0)], field.value)
    show = pattern.sub(lambda m: table[m.group(0)], field.show)
    return (field.name, field.pos, field.size, show, value)


# Checksums over an IPv6 header's addresses, which the copy makes again
# where it replaced one, and the sums tshark works out over them; tshark
# checks them (as told to), and the copy's must check out wherever the
# capture's do.
CHECKSUMS = tuple(f"{protocol}.{name}" for protocol in ("tcp", "udp", "icmpv6")
                  for name in ("checksum", "checksum_calculated"))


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


def check_copy_frame(n, kept, sent, keep, secrets_seen, replacements):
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
        return cut and field.name.endswith((".checksum.status", ".checksum_calculated"))

    changes = replaced_addresses(where, kept, sent, replacements)
    readdressed = any(place.name.startswith("ipv6.") for place, _, _ in changes)
    sent_left = Counter(f.key() for f in sent)

    def replaced(field):
        # The field with the copy's addresses in place of the capture's.
        for anywhere in (False, True):
            want = substituted(field, changes, anywhere)
            if want != field.key() and sent_left[want] > 0:
                sent_left[want] -= 1
                return True
        if readdressed and field.name in CHECKSUMS:
            remade = next((f.key() for f in sent if f.name == field.name and f.pos == field.pos and
                           sent_left[f.key()] > 0), None)
            if remade is not None:
                sent_left[remade] -= 1
                return True
        return False

    for field in kept:
        if sent_left[field.key()] > 0:
            sent_left[field.key()] -= 1
        elif not (replaced(field) or beyond_the_cut(field) or unverified(field) or
                  overlaps(field, secrets) or about_the_frame(field)):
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
        hidden = HIDDEN[original.name] * len(old)
        if new != hidden:
            fault(f"{where}: {original.name} in the copy is {new!r}, not {hidden!r}")
        if set(new) & set(old):
            fault(f"{where}: {original.name} in the copy keeps bytes of the original")
    if keep:
        for name in ("pap.peer_id", "chap.name", "eap.identity", "eap.md5.extra_data"):
            for original in (f for f in kept if f.name == name):
                if original.key() not in {f.key() for f in sent}:
                    fault(f"{where}: {name} was not kept")


def dissect_checking_checksums(path):
    """As dissect, with tshark checking the TCP and UDP checksums too."""
    pdml = subprocess.run(["tshark", "-r", path, "-o", "tcp.check_checksum:TRUE",
                           "-o", "udp.check_checksum:TRUE", "-T", "pdml"], check=True,
                          capture_output=True).stdout
    frames = []
    for packet in ET.fromstring(pdml).iter("packet"):
        frame = []
        elements(packet, None, frame)
        frames.append(frame)
    return frames


def check_copy(capture, copy, keep):
    kept_frames = dissect_checking_checksums(capture)
    sent_frames = dissect_checking_checksums(copy)
    if len(kept_frames) != len(sent_frames):
        fault(f"the copy has {len(sent_frames)} frames, the capture {len(kept_frames)}")
        return
    secrets = []
    replacements = Replacements()
    for n, (kept, sent) in enumerate(zip(kept_frames, sent_frames), 1):
        check_copy_frame(n, kept, sent, keep, secrets, replacements)
    # Nowhere in the file either, in any frame tshark may not have dissected.
    with open(copy, "rb") as f:
        whole = f.read()
    for name, secret in secrets:
        if len(secret) >= 4 and secret in whole:
            fault(f"the copy holds the original {name} {secret!r}")
    # Nor any station's address, or the interface identifier made from it.
    for mac in replacements.macs:
        for held in (mac, eui64(mac)):
            if held in whole:
                fault(f"the copy holds the station's address {colons(mac)}, as {held.hex()}")
    for interface_id in replacements.ids:
        if interface_id in whole:
            fault(f"the copy holds the interface identifier {colons(interface_id)}")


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

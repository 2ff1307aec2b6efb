#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 the trovik developers
#
# SPDX-License-Identifier: MIT

"""Holds trovik-share's report and copy against tshark's dissection of the
exact capture (tests/share.sh runs it once per dump).

    share_oracle.py facts CAPTURE REPORT_JSON VERDICT ATTEMPTS
        the report's facts, of the whole capture and of each dial-in
        attempt, are what tshark reads in CAPTURE; its verdict is VERDICT,
        and its attempts are those ATTEMPTS lists, as `make_dump fixtures`
        writes them, with the facts each was made to show
    share_oracle.py copy CAPTURE COPY keep|hide
        COPY's dissection is CAPTURE's, field for field, but for the login's
        secrets, the content cut from the user's traffic, and the stations'
        addresses, each replaced by one of its own throughout the copy

Prints one line per fault and exits 1 if there was any."""
import ipaddress
import json
import os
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


def dissect(path, *options):
    """Every frame of PATH as the list of its elements, in document order,
    tshark given OPTIONS. An element with no place of its own (a payload's
    wrapper) is left out; its parts are there."""
    pdml = subprocess.run(["tshark", "-r", path, *options, "-T", "pdml"], check=True,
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


# What the report's facts are checked against: each record read from
# tshark's dissection alone, then split into dial-in attempts and each
# attempt's verdict decided by the rules the report follows, in a reading
# of their own, plain and written apart from the report's code.

PADI, PADO, PADR, PADS, PADT = 0x09, 0x07, 0x19, 0x65, 0xa7
LCP, PAP, CHAP, EAP, IPCP, IPV6CP = 0xc021, 0xc023, 0xc223, 0xc227, 0x8021, 0x8057
TRAFFIC = (0x0021, 0x0057)
CONFIGURE_REQUEST, CONFIGURE_ACK, CONFIGURE_NAK, CONFIGURE_REJECT = 1, 2, 3, 4
TERMINATE_REQUEST, PROTOCOL_REJECT, ECHO_REQUEST, ECHO_REPLY = 5, 8, 9, 10
# RFC 1661: a Configure-Request without the MRU option stands for 1500.
DEFAULT_MRU = 1500
# A router that has sent three echo requests without an answer has lost
# its line.
ECHO_LIMIT = 3
# However many attempts a capture holds, the report keeps the first and the
# last hundred whole.
KEPT = 100
ERROR_TAGS = (("pppoed.tags.service_name_error", "Service-Name-Error"),
              ("pppoed.tags.ac_system_error", "AC-System-Error"),
              ("pppoed.tags.generic_error", "Generic-Error"))
# The login an Authentication-Protocol option asks for (RFC 1334, RFC 1994,
# RFC 2433, RFC 2759, RFC 3748), CHAP's by its algorithm.
CHAP_ALGORITHMS = {5: "chap_md5", 0x80: "ms_chap", 0x81: "ms_chap_v2"}
LOGIN_OF_PROTOCOL = {PAP: "pap", CHAP: "chap_md5", EAP: "eap"}


def raw(frame, name):
    field = first(frame, name)
    return field.bytes() if field is not None else None


class Record:
    """One record's facts, as tshark dissects it."""

    def __init__(self, n, frame):
        self.n = n
        source = first(frame, "eth.src")
        self.src = source.show if source is not None else None
        self.malformed = first(frame, "_ws.malformed") is not None
        self.discovery = first(frame, "pppoed") is not None
        self.session = number(frame, "pppoe.session_id")
        self.protocol = number(frame, "ppp.protocol") if first(frame, "pppoes") else None
        self.code = number(frame, "pppoe.code") if self.discovery else None
        self.frame = frame
        if self.discovery:
            self.ac_name = text(first(frame, "pppoed.tags.ac_name"))
            self.errors = [{"tag": tag, "text": text(f)} for name, tag in ERROR_TAGS
                           for f in frame if f.name == name]
            self.error_data = next((f.bytes() for name, _ in ERROR_TAGS for f in frame
                                    if f.name == name), None)
            self.max_payload = first(frame, "pppoed.tags.max_payload") is not None
            # RFC 2516, 5.1 to 5.3: a PADI's, PADO's and PADR's session is 0.
            self.broken = self.malformed or (self.code in (PADI, PADO, PADR) and self.session != 0)
        else:
            self.broken = self.malformed
        self.control = number(frame, "ppp.code") if self.protocol in (LCP, IPCP, IPV6CP) else None

    def configure_request(self):
        return self.protocol == LCP and self.control == CONFIGURE_REQUEST

    def login_name(self):
        """The user name a login packet carries: PAP's Peer-ID, CHAP's
        Response's name, EAP's Response/Identity."""
        if self.protocol == PAP and number(self.frame, "pap.code") == 1:
            return text(first(self.frame, "pap.peer_id"))
        if self.protocol == CHAP and number(self.frame, "chap.code") == 2:
            return text(first(self.frame, "chap.name"))
        if (self.protocol == EAP and number(self.frame, "eap.code") == 2 and
                number(self.frame, "eap.type") == 1):
            return text(first(self.frame, "eap.identity"))
        return None

    def login_sent(self):
        return ((self.protocol == PAP and number(self.frame, "pap.code") == 1) or
                (self.protocol == CHAP and number(self.frame, "chap.code") == 2) or
                (self.protocol == EAP and number(self.frame, "eap.code") == 2))


class Ends:
    """Which end sent a record: the router is the one that calls and logs
    in, the server the one that offers and asks for the login; the other
    end of either is the other."""

    def __init__(self, records):
        self.router, self.server = set(), set()
        for r in records:
            sent_by_router = ((r.discovery and r.code in (PADI, PADR) and not r.broken) or
                              r.login_sent())
            sent_by_server = ((r.discovery and r.code in (PADO, PADS)) or
                              (r.protocol == PAP and number(r.frame, "pap.code") in (2, 3)) or
                              (r.protocol == CHAP and number(r.frame, "chap.code") in (1, 3, 4)) or
                              (r.protocol == EAP and number(r.frame, "eap.code") in (1, 3, 4)))
            if sent_by_router:
                self.router.add(r.src)
            if sent_by_server:
                self.server.add(r.src)

    def of(self, address):
        if address in self.router:
            return "router"
        if address in self.server:
            return "server"
        if self.router:
            return "server"
        if self.server:
            return "router"
        return None


def is_text(data):
    try:
        words = data.decode("utf-8")
    except UnicodeDecodeError:
        return False
    return not any(ord(c) < 0x20 or 0x7f <= ord(c) < 0xa0 for c in words)


class Attempt:
    def __init__(self, began_before):
        self.records = []
        self.began_before = began_before
        self.session = None
        self.only_calls = True
        self.calls = self.offers = 0
        self.ac_name = None
        self.errors = []
        self.discovery = False
        self.session_confirmed = False
        self.max_asked = self.max_answered = False
        self.ppp = False
        self.acks = {LCP: set(), IPCP: set(), IPV6CP: set()}
        self.mru = {"router": None, "server": None}
        self.asked = None
        self.login_protocol = None
        self.refused = self.refused_nak = self.login_after_refusal = False
        self.outcomes = []
        self.user_name = None
        self.address, self.dns, self.dns_rejected = None, [], False
        self.ipv6cp_tried = self.ipv6cp_refused = False
        self.prefix, self.advertisement = None, False
        self.ended, self.ended_by, self.end_data = False, None, None
        self.echo_requests = self.echo_unanswered = 0
        self.echo_answered = False
        self.traffic = 0

    def end(self, record, ends, data):
        self.ended = True
        self.ended_by = ends.of(record.src)
        self.end_data = data

    def take(self, r, ends):
        self.records.append(r.n)
        if r.discovery:
            self.take_discovery(r, ends)
        else:
            self.take_session(r, ends)

    def take_discovery(self, r, ends):
        if r.code in (PADI, PADO, PADR, PADS):
            self.discovery = True
        if r.code != PADI:
            self.only_calls = False
        for error in r.errors:
            if error not in self.errors:
                self.errors.append(error)
        if r.code == PADI:
            self.calls += 1
        if r.code in (PADI, PADR) and r.max_payload:
            self.max_asked = True
        if r.code in (PADO, PADS) and r.max_payload:
            self.max_answered = True
        if r.code == PADO:
            self.offers += 1
            if self.ac_name is None:
                self.ac_name = r.ac_name
        if r.code == PADS and r.session != 0:
            self.session_confirmed = True

    def take_session(self, r, ends):
        self.only_calls = False
        self.ppp = True
        frame, side = r.frame, ends.of(r.src)
        if r.protocol in TRAFFIC:
            self.traffic += 1
            if number(frame, "icmpv6.type") == 134:
                self.advertisement = True
            prefix = first(frame, "dhcpv6.iaprefix.pref_addr")
            if number(frame, "dhcpv6.msgtype") == 7 and prefix is not None:
                self.prefix = (f"{ipaddress.IPv6Address(prefix.show)}/"
                               f"{number(frame, 'dhcpv6.iaprefix.pref_len')}")
            return
        if r.protocol in LOGIN_OF_PROTOCOL:
            self.take_login(r)
            return
        if r.protocol == IPV6CP:
            self.ipv6cp_tried = True
        code = r.control
        if code == CONFIGURE_ACK:
            self.acks[r.protocol].add(r.src)
        if r.protocol == LCP:
            self.take_lcp(r, code, side)
        if r.protocol == IPCP and side == "server":
            if code == CONFIGURE_ACK and first(frame, "ipcp.opt.ip_address") is not None:
                self.address = ipv4(first(frame, "ipcp.opt.ip_address"))
                self.dns = [ipv4(f) for name in ("ipcp.opt.pri_dns_address",
                                                 "ipcp.opt.sec_dns_address")
                            for f in frame if f.name == name][:2]
            if code == CONFIGURE_REJECT and any(
                    f.name in ("ipcp.opt.pri_dns_address", "ipcp.opt.sec_dns_address")
                    for f in frame):
                self.dns_rejected = True

    def take_lcp(self, r, code, side):
        frame = r.frame
        if code == CONFIGURE_ACK and side is not None:
            # An end's MRU is in the other end's acknowledgement of it.
            mru = number(frame, "lcp.opt.mru")
            self.mru["router" if side == "server" else "server"] = mru or DEFAULT_MRU
        auth = number(frame, "lcp.opt.auth_protocol")
        if auth is not None and code in (CONFIGURE_REQUEST, CONFIGURE_ACK):
            if auth == CHAP:
                self.asked = CHAP_ALGORITHMS.get(number(frame, "lcp.opt.algorithm"), "other")
            else:
                self.asked = LOGIN_OF_PROTOCOL.get(auth, "other")
        if auth is not None and code in (CONFIGURE_NAK, CONFIGURE_REJECT) and side == "router":
            self.refused = True
            self.refused_nak = code == CONFIGURE_NAK
            self.login_after_refusal = False
        if code == PROTOCOL_REJECT and number(frame, "lcp.rej_proto") == IPV6CP:
            self.ipv6cp_refused = True
        if code == ECHO_REQUEST:
            self.echo_requests += 1
            self.echo_unanswered += 1
        if code == ECHO_REPLY:
            self.echo_unanswered = 0
            self.echo_answered = True

    def take_login(self, r):
        frame = r.frame
        if self.login_protocol is None:
            self.login_protocol = LOGIN_OF_PROTOCOL[r.protocol]
        if r.login_sent():
            self.login_after_refusal = True
        self.user_name = r.login_name() or self.user_name
        if r.protocol == PAP and number(frame, "pap.code") in (2, 3):
            self.outcomes.append((number(frame, "pap.code") == 2,
                                  text(first(frame, "pap.message"))))
        if r.protocol == CHAP and number(frame, "chap.code") in (3, 4):
            self.outcomes.append((number(frame, "chap.code") == 3,
                                  text(first(frame, "chap.message"))))
        if r.protocol == EAP and number(frame, "eap.code") in (3, 4):
            self.outcomes.append((number(frame, "eap.code") == 3, None))

    def verdict(self):
        auth = self.auth()
        connected = (self.address is not None or self.ipv6cp() == "up" or self.traffic > 0 or
                     (self.began_before and self.echo_answered))
        echo_lost = self.echo_unanswered >= ECHO_LIMIT
        if auth == "rejected" and self.traffic == 0:
            return "login_rejected"
        if self.refused and not self.login_after_refusal:
            return "auth_refused"
        if connected:
            return "echo_unanswered" if echo_lost else "ended" if self.ended else "connected"
        if self.calls > 0 and self.offers == 0:
            return "no_answer"
        if self.offers > 0 and not self.session_confirmed and not self.ppp:
            return "no_session"
        if self.ended:
            return "ended"
        if echo_lost:
            return "echo_unanswered"
        if self.session_confirmed or self.ppp:
            return "incomplete"
        return "no_bring_up"

    def auth(self):
        if not self.outcomes:
            return "none"
        return "accepted" if self.outcomes[-1][0] else "rejected"

    def ipv6cp(self):
        if len(self.acks[IPV6CP]) == 2:
            return "up"
        if self.ipv6cp_refused:
            return "refused"
        return "tried" if self.ipv6cp_tried else None

    def auth_error(self, advice):
        protocol = self.asked or self.login_protocol
        if protocol not in ("ms_chap", "ms_chap_v2") or self.auth() != "rejected":
            return None
        # RFC 2433 and RFC 2759, 6: the Failure's message begins E=, a
        # decimal error code.
        match = re.match(r"E=(\d+)", self.outcomes[-1][1] or "")
        if match is None:
            return None
        code = int(match.group(1))
        return {"code": code, "text": advice.errors.get(code)}

    def facts(self, advice):
        """The attempt as the report's JSON holds it."""
        verdict = self.verdict()
        end_reason = end_binary = None
        if self.end_data:
            if is_text(self.end_data):
                end_reason = self.end_data.decode("utf-8")
            else:
                end_binary = len(self.end_data)
        cause, next_step = advice.of(verdict, self)
        return {
            "first_record": min(self.records), "last_record": max(self.records),
            "verdict": verdict, "cause": cause, "next_step": next_step,
            "began_before_capture": self.began_before,
            "calls": self.calls,
            # The call an offer answers is the last before it.
            "unanswered_calls": self.calls - 1 if self.offers and self.calls else self.calls,
            "ac_name": self.ac_name, "discovery_errors": self.errors[:2],
            "session_confirmed": self.session_confirmed,
            "auth_protocol": self.asked or self.login_protocol,
            "auth_refused": self.refused, "auth": self.auth(),
            "auth_failures": sum(1 for accepted, _ in self.outcomes if not accepted),
            "auth_message": self.outcomes[-1][1] if self.outcomes else None,
            "auth_error": self.auth_error(advice), "user_name": self.user_name,
            "lcp_up": len(self.acks[LCP]) == 2, "mru": self.mru,
            "max_payload_tag": (self.max_asked and self.max_answered) if self.discovery else None,
            "address": self.address, "dns": self.dns, "dns_rejected": self.dns_rejected,
            "ipv6cp": self.ipv6cp(), "ipv6_prefix": self.prefix,
            "router_advertisement": self.advertisement,
            "ended": self.ended, "ended_by": self.ended_by,
            "end_reason": end_reason, "end_reason_binary": end_binary,
            "echo_requests": self.echo_requests, "echo_unanswered": self.echo_unanswered,
            "traffic_packets": self.traffic,
            # Not in the JSON, for the report's keys of the last attempt.
            "ipcp_up": len(self.acks[IPCP]) == 2,
        }


def split_attempts(records, ends):
    """The attempts in capture order. Calls with no offer between are one
    attempt's; any other call begins one, as does LCP's Configure-Request in
    a session no attempt has or after its attempt ended, and at the capture's
    start anything of a session. A record belongs to the attempt of its
    session, a late one too, which neither ends nor splits the current."""
    attempts, owner = [], {}
    current = None

    def begin(began_before):
        attempts.append(Attempt(began_before))
        return attempts[-1]

    for r in records:
        if r.discovery:
            if r.broken:
                continue
            if r.code == PADI:
                if current is None or not current.only_calls:
                    current = begin(False)
                current.take(r, ends)
            elif r.code in (PADO, PADR, PADS):
                if current is None or current.ended:
                    current = begin(False)
                current.take(r, ends)
                if r.code == PADS and r.session != 0:
                    current.session = r.session
                    owner[r.session] = current
            elif r.code == PADT and r.session in owner:
                attempt = owner[r.session]
                attempt.take(r, ends)
                if attempt is current and not attempt.ended:
                    attempt.end(r, ends, r.error_data)
            continue
        if r.protocol is None:
            continue
        attempt = owner.get(r.session)
        if attempt is not None and attempt is current and attempt.ended and r.configure_request():
            attempt = None
        if attempt is None:
            if (current is not None and not current.ended and current.session is None and
                    current.discovery):
                attempt = current
            else:
                attempt = current = begin(not attempts and not r.configure_request())
            attempt.session = r.session
            owner[r.session] = attempt
        attempt.take(r, ends)
        if (attempt is current and not attempt.ended and r.protocol == LCP and
                r.control == TERMINATE_REQUEST):
            # tshark 4.0 names the data ppp.data, later ones lcp.data.
            data = raw(r.frame, "ppp.data") or raw(r.frame, "lcp.data") or b""
            attempt.end(r, ends, data)
    return attempts


def literal(source):
    """The C string of adjacent literals, escapes read."""
    return "".join(bytes(part, "utf-8").decode("unicode_escape")
                   for part in re.findall(r'"((?:[^"\\]|\\.)*)"', source))


# A text marked for translation: gettext_noop( and adjacent literals.
MARKED = r'gettext_noop\(((?:\s*"(?:[^"\\]|\\.)*")+)\s*\)'


def marked_texts(source):
    return [literal(t) for t in re.findall(MARKED, source)]


class Advice:
    """The English texts the report gives, read from where the report takes
    them: the advice for each verdict, some in variants (auth_refused: Nak,
    then Reject; ended: by the router, the server, neither end known), and
    the MS-CHAP error codes' meaning."""

    def __init__(self, path):
        with open(path, encoding="utf-8") as f:
            source = f.read()
        head, _, rest = source.partition("Advice advice_for(")
        no_attempt = marked_texts(head.partition("advice_for_no_attempt()")[2])
        self.no_attempt = tuple(no_attempt[:2])
        body, _, errors = rest.partition("ms_chap_error_text(")
        self.advice = {}
        for verdict, part in re.findall(r"case Verdict::(\w+):(.*?)(?=case Verdict::|$)", body,
                                        re.S):
            found = marked_texts(part)
            self.advice[verdict] = [tuple(found[i:i + 2]) for i in range(0, len(found), 2)]
        values = dict(re.findall(r"constexpr int (\w+) = (\d+);", source))
        self.errors = {int(values[name]): literal(words) for name, words in
                       re.findall(r"case (\w+):\s*return " + MARKED, errors)}

    def of(self, verdict, attempt):
        variants = self.advice.get(verdict)
        if not variants:
            return self.no_attempt
        if verdict == "auth_refused":
            return variants[0 if attempt.refused_nak else 1]
        if verdict == "ended":
            return variants[{"router": 0, "server": 1}.get(attempt.ended_by, 2)]
        return variants[0]


def expected_attempts(listed):
    """The attempts a fixture was made to show (ppp_fixtures::Fixture)."""
    out = []
    for item in [] if listed in ("", "-") else listed.split(";"):
        count = 1
        repeated = re.fullmatch(r"(.*)\*(\d+)", item)
        if repeated:
            item, count = repeated.group(1), int(repeated.group(2))
        verdict, *facts = item.split(",")
        want = {"verdict": verdict}
        want.update(fact.split("=", 1) for fact in facts)
        out += [want] * count
    return out


MISSING = object()


def reach(facts, key):
    for part in key.split("."):
        facts = facts.get(part, MISSING) if isinstance(facts, dict) else MISSING
    return facts


def shown(value):
    if value is MISSING:
        return "(missing)"
    return value if isinstance(value, str) else json.dumps(value, separators=(",", ":"))


# Each attempt's keys the report must hold as the oracle reads them.
ATTEMPT_KEYS = ("first_record", "last_record", "verdict", "cause", "next_step",
                "began_before_capture", "calls", "unanswered_calls", "ac_name", "discovery_errors",
                "session_confirmed", "auth_protocol", "auth_refused", "auth", "auth_failures",
                "auth_message", "auth_error", "user_name", "lcp_up", "mru", "max_payload_tag",
                "address", "dns", "dns_rejected", "ipv6cp", "ipv6_prefix", "router_advertisement",
                "ended", "ended_by", "end_reason", "end_reason_binary", "echo_requests",
                "echo_unanswered", "traffic_packets")


def check_attempt(where, got, want, expected):
    for key in ATTEMPT_KEYS:
        if reach(got, key) != want[key]:
            fault(f"{where}, {key}: the report says {shown(reach(got, key))}, "
                  f"tshark shows {shown(want[key])}")
    evidence = got.get("evidence", MISSING)
    if not isinstance(evidence, list) or (not evidence and want["verdict"] != "no_bring_up"):
        fault(f"{where}: no records the verdict rests on: {shown(evidence)}")
    elif any(not want["first_record"] <= n <= want["last_record"] for n in evidence):
        fault(f"{where}: the verdict rests on records {evidence}, outside the attempt's "
              f"{want['first_record']} to {want['last_record']}")
    for key, value in expected.items():
        if shown(reach(got, key)) != value:
            fault(f"{where}, {key}: the dump was made to show {value}, the report says "
                  f"{shown(reach(got, key))}")


def check_facts(capture, report_path, verdict, attempts_listed):
    frames = dissect(capture)
    with open(report_path, encoding="utf-8") as f:
        report = json.load(f)
    advice = Advice(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src",
                                 "share", "report_causes.cpp"))
    records = [Record(n, frame) for n, frame in enumerate(frames, 1)]
    ends = Ends(records)
    found = split_attempts(records, ends)
    attempts = [a.facts(advice) for a in found]
    expected = expected_attempts(attempts_listed)

    def expect(what, got, want):
        if got != want:
            fault(f"{what}: the report says {got!r}, tshark shows {want!r}")

    expect("the report's version, its first key", next(iter(report), None), "report_version")
    expect("the report's version", report.get("report_version"), 2)
    expect("records", report.get("records"), len(frames))
    expect("attempts", report.get("attempt_count"), len(attempts))
    left_out = max(0, len(attempts) - 2 * KEPT)
    expect("attempts left out", report.get("attempts_left_out"), left_out)
    kept = attempts if left_out == 0 else attempts[:KEPT] + attempts[-KEPT:]
    numbers = (list(range(1, len(attempts) + 1)) if left_out == 0 else
               list(range(1, KEPT + 1)) + list(range(len(attempts) - KEPT + 1, len(attempts) + 1)))
    got_attempts = report.get("attempts")
    if not isinstance(got_attempts, list) or len(got_attempts) != len(kept):
        fault(f"attempts kept: the report has {shown(got_attempts)}, tshark shows {len(kept)} "
              f"attempts to keep")
        got_attempts = []
    # The dump shows what it was made to show, as tshark reads it.
    if len(expected) != len(attempts):
        fault(f"the dump was made to show {len(expected)} attempts, tshark shows "
              f"{len(attempts)}: {[a['verdict'] for a in attempts]}")
    for n, (want, made) in enumerate(zip(attempts, expected), 1):
        for key, value in made.items():
            if shown(reach(want, key)) != value:
                fault(f"attempt {n}, {key}: the dump was made to show {value}, tshark shows "
                      f"{shown(reach(want, key))}")
    for n, got, want in zip(numbers, got_attempts, kept):
        check_attempt(f"attempt {n}", got, want,
                      expected[n - 1] if len(expected) == len(attempts) else {})

    last = attempts[-1] if attempts else None
    got_last = got_attempts[-1] if got_attempts else {}
    expect("verdict", report.get("verdict"), verdict)
    expect("verdict, the last attempt's", report.get("verdict"),
           last["verdict"] if last else "no_bring_up")
    expect("why, the last attempt's", (report.get("cause"), report.get("next_step")),
           (last["cause"], last["next_step"]) if last else advice.no_attempt)
    expect("evidence, the last attempt's", report.get("evidence"), got_last.get("evidence", []))

    # The last attempt's, under the keys the report had before it told
    # attempts apart.
    expect("session confirmed", report.get("session_confirmed"),
           bool(last and last["session_confirmed"]))
    expect("LCP up", report.get("lcp_up"), bool(last and last["lcp_up"]))
    expect("login", report.get("auth"), last["auth"] if last else "none")
    expect("the server's message on the login", report.get("auth_message"),
           last["auth_message"] if last else None)
    expect("address", report.get("address"), last["address"] if last else None)
    expect("name servers", report.get("dns"), last["dns"] if last else [])
    expect("IPCP up", report.get("ipcp_up"), bool(last and last["ipcp_up"]))
    expect("IPv6CP up", report.get("ipv6cp_up"), bool(last and last["ipv6cp"] == "up"))
    expect("ended", report.get("terminated"), bool(last and last["ended"]))
    if last and last["ended"]:
        expect("who ended it", report.get("terminated_by"), last["ended_by"] or "unknown")
        if last["end_reason_binary"] is None:
            expect("why it ended", report.get("terminate_text"), last["end_reason"])
    expect("echo requests unanswered at the end", report.get("echo_unanswered"),
           last["echo_unanswered"] if last else 0)
    # auth_asked keeps the words it had before MS-CHAP and EAP were told
    # apart: pap, chap (MD5), other, none.
    asked = last["auth_protocol"] if last else None
    expect("login asked", report.get("auth_asked"),
           asked if asked == "pap" else "chap" if asked == "chap_md5" else
           "other" if asked else "none")

    # The whole capture's.
    user, ac_names, errors, traffic, malformed = None, [], [], 0, 0
    for r in records:
        user = r.login_name() or user
        if r.discovery and r.code in (PADO, PADS) and r.ac_name is not None:
            ac_names.append(r.ac_name)
        if r.discovery:
            errors += [e for e in r.errors if e not in errors]
        traffic += r.protocol in TRAFFIC
        malformed += r.broken
    expect("user name", report.get("user_name"), user)
    expect("access concentrators", report.get("ac_names"), list(dict.fromkeys(ac_names))[:4])
    expect("discovery errors", report.get("discovery_errors"), errors[:4])
    expect("traffic packets", report.get("traffic_packets"), traffic)
    expect("malformed", report.get("malformed"), malformed)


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
        # Bytes the original had as the hiding byte itself (MS-CHAPv2's
        # reserved zeros, RFC 2759, 4) are no secret kept.
        if set(new) & (set(old) - set(hidden)):
            fault(f"{where}: {original.name} in the copy keeps bytes of the original")
    if keep:
        for name in ("pap.peer_id", "chap.name", "eap.identity", "eap.md5.extra_data"):
            for original in (f for f in kept if f.name == name):
                if original.key() not in {f.key() for f in sent}:
                    fault(f"{where}: {name} was not kept")


def dissect_checking_checksums(path):
    """As dissect, with tshark checking the TCP and UDP checksums too."""
    return dissect(path, "-o", "tcp.check_checksum:TRUE", "-o", "udp.check_checksum:TRUE")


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
    if len(sys.argv) == 6 and sys.argv[1] == "facts":
        check_facts(sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5])
    elif len(sys.argv) == 5 and sys.argv[1] == "copy" and sys.argv[4] in ("keep", "hide"):
        check_copy(sys.argv[2], sys.argv[3], sys.argv[4] == "keep")
    else:
        sys.exit(__doc__)
    for line in faults:
        print(line)
    sys.exit(1 if faults else 0)


main()

-- SPDX-FileCopyrightText: 2026 the trovik developers
--
-- SPDX-License-Identifier: MIT

-- The reader is also handed out on its own; the licence goes with it.
--
-- MIT License
--
-- Copyright (c) 2026 the trovik developers
--
-- Permission is hereby granted, free of charge, to any person obtaining a copy
-- of this software and associated documentation files (the "Software"), to deal
-- in the Software without restriction, including without limitation the rights
-- to use, copy, modify, merge, publish, distribute, sublicense, and/or sell
-- copies of the Software, and to permit persons to whom the Software is
-- furnished to do so, subject to the following conditions:
--
-- The above copyright notice and this permission notice shall be included in all
-- copies or substantial portions of the Software.
--
-- THE SOFTWARE IS PROVIDED "AS IS", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR
-- IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY,
-- FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT. IN NO EVENT SHALL THE
-- AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER
-- LIABILITY, WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING FROM,
-- OUT OF OR IN CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER DEALINGS IN THE
-- SOFTWARE.

-- trovik.lua: Wireshark and tshark open AVM capture dumps directly, giving
-- exactly the records that `trovik infile outfile` writes for the same dump.
--
-- A dump is a 128-byte header that is never examined, then 16-byte blocks. A
-- packet is the run of blocks up to and including a separator block ("dsl"
-- and 13 zero bytes) on the block grid; whatever follows the last separator
-- block is no packet. trovik gathers every packet into one 32 KiB buffer that
-- it never clears, so a record longer than its packet carries what the dump
-- header or earlier, longer packets left there (zeros where nothing was ever
-- read). Frame N is packet N; a packet that fails the frame check, is longer
-- than the buffer or asks for a record longer than the buffer is an empty
-- frame whose comment is trovik's own line for it.
--
-- For Wireshark 4.0 and later. Put it in a Lua plugins folder (Help -> About
-- Wireshark -> Folders names them).

local HEADER = 128
local BLOCK = 16
local BUFFER = 32768 -- trovik's packet buffer, 2,048 blocks
local SEPARATOR = "dsl" .. string.rep("\0", 13)

-- Dumps are read in pieces of this size: large enough that the calls into
-- Wireshark a piece cost nothing beside its packets, small enough to stay in
-- the processor's cache and to leave Lua little garbage to collect (at 4 MiB
-- the first pass took twice as long and tshark's peak memory grew by 50 MiB).
local PIECE = 256 * 1024

-- Where a record needs what earlier packets left in the buffer, or its packet
-- number for the comment, reading it again replays the packets from the
-- last checkpoint before it. A checkpoint is kept only for a stretch of this
-- many bytes that holds such a record.
local STRETCH = 4 * 1024 * 1024

-- A file named *.avm is a dump, whatever its first packets are: trovik
-- converts any file, and a double-click hands Wireshark a file by its name.
-- A file named otherwise is taken for a dump only where a separator block
-- lies on the block grid within its first MiB. The separator's 16 bytes on a
-- 16-byte grid turn up in no other format's files by chance, and Wireshark
-- asks this reader only about files no other reader claimed, so the read of
-- a MiB costs nothing a user would notice. A dump whose first packet runs
-- further than that is broken at its start, and is read when named *.avm.
local RECOGNISE = HEADER + 1024 * 1024

-- The frame's bytes the conversion reads, from its first byte on: the
-- EtherType's high byte, the PPPoE version and type, the PPPoE length field
-- (bytes 18 and 19, big-endian) that counts the payload after the headers.
local ETHERTYPE_HIGH = 12
local LENGTH_LOW = 19
local PPPOE_ETHERTYPE_HIGH = 0x88
local PPPOE_VERSION_TYPE = 0x11
local ETHERNET_AND_PPPOE_HEADERS = 14 + 6

local ZEROS = -1 -- the source of buffer bytes that no read has reached

local find, byte, sub, rep, format = string.find, string.byte, string.sub, string.rep, string.format

-- The buffer's layout: which file bytes it holds at which of its offsets.
-- Entry i covers offsets from ends[i + 1] (0 for the top) up to ends[i] and
-- holds there the bytes of the packet (or dump header) that starts at file
-- offset starts[i], at the same offsets. Ends grow towards the bottom; the
-- bottom entry is the zeros nothing has overwritten yet.
local function new_layout()
  return { ends = { BUFFER, HEADER }, starts = { ZEROS, 0 }, n = 2 }
end

local function copy_layout(layout)
  local ends, starts = {}, {}
  for i = 1, layout.n do
    ends[i], starts[i] = layout.ends[i], layout.starts[i]
  end
  return { ends = ends, starts = starts, n = layout.n }
end

-- A packet of `length` bytes at file offset `start` has been stored at the
-- buffer's front; only its first BUFFER bytes fit.
local function store(layout, start, length)
  if length > BUFFER then length = BUFFER end
  local ends, n = layout.ends, layout.n
  while n > 0 and ends[n] <= length do n = n - 1 end
  n = n + 1
  ends[n], layout.starts[n] = length, start
  layout.n = n
end

local function read_exactly(file, offset, length)
  file:seek("set", offset)
  local bytes = file:read(length)
  if not bytes or #bytes ~= length then
    error(format("could not read %d bytes at offset %d of the dump", length, offset))
  end
  return bytes
end

-- The buffer's bytes from offset `from` up to `to`, read again from the file.
local function buffer_bytes(layout, file, from, to)
  local parts, low = {}, 0
  local ends, starts = layout.ends, layout.starts
  for i = layout.n, 1, -1 do
    local high = ends[i]
    local a, b = math.max(low, from), math.min(high, to)
    if a < b then
      if starts[i] == ZEROS then
        parts[#parts + 1] = rep("\0", b - a)
      else
        parts[#parts + 1] = read_exactly(file, starts[i] + a, b - a)
      end
    end
    low = high
    if low >= to then break end
  end
  return table.concat(parts)
end

-- The record length trovik writes for the packet whose bytes `held` holds
-- from index `at` on, or nil where it writes an empty record. `at` is nil for
-- a packet longer than the buffer. The frame check reads bytes 12 and 14, the
-- length field bytes 18 and 19. A packet holds at least its separator block,
-- whose bytes 12 and 14 fail the check, so the length field is read only of
-- a packet of two blocks or more, within which it lies.
local function record_length(held, at)
  if not at then return nil end
  local ether_type_high, _, version_type, _, _, _, length_high, length_low =
    byte(held, at + ETHERTYPE_HIGH, at + LENGTH_LOW)
  if ether_type_high ~= PPPOE_ETHERTYPE_HIGH and version_type ~= PPPOE_VERSION_TYPE then
    return nil
  end
  local record = length_high * 256 + length_low + ETHERNET_AND_PPPOE_HEADERS
  if record > BUFFER then return nil end
  return record
end

-- The first separator block on the block grid in `bytes` from index `init`
-- on, `bytes` holding the file from offset `offset`; the separator's bytes
-- off the grid are data.
local function separator_on_grid(bytes, init, offset)
  local s = find(bytes, SEPARATOR, init, true)
  while s and (offset + s - 1 - HEADER) % BLOCK ~= 0 do
    s = find(bytes, SEPARATOR, s + 1, true)
  end
  return s
end

-- A window on the dump for finding packets: `held` holds the file's bytes
-- from offset `base` on. One serves the first pass and one the re-reads, so
-- that reading packets in order reads every byte once.
local function new_scanner()
  return { held = "", base = HEADER }
end

-- The packet that starts at file offset `start`, which is on the block grid:
-- its length, and the index in scanner.held of its first byte, or nil for a
-- packet longer than the buffer, whose bytes are not kept. Nil and nil at the
-- end of the dump, where no separator follows; nil and the error's text if a
-- read fails.
local function packet_at(scanner, file, start)
  local held, base = scanner.held, scanner.base
  if start < base or start > base + #held then
    held, base = "", start
  end
  local from = start
  while true do
    local s = separator_on_grid(held, from - base + 1, base)
    if s then
      scanner.held, scanner.base = held, base
      local length = base + s - 1 + BLOCK - start
      if length > BUFFER then return length, nil end
      return length, start - base + 1
    end
    -- Look on from the block not yet held whole. The packet is kept while it
    -- may still fit the buffer; beyond that only its length matters.
    local stop = base + #held
    from = stop - (stop - HEADER) % BLOCK
    local keep = (from - start <= BUFFER) and start or from
    file:seek("set", stop)
    local piece, message = file:read(PIECE)
    if not piece then
      scanner.held, scanner.base = "", stop
      return nil, message
    end
    held = sub(held, keep - base + 1) .. piece
    base = keep
  end
end

local GARBAGE = "Garbage input. Have to invalidate output packet %d"
local NO_TIME = NSTime(0, 0)
local PRESENT = wtap_presence_flags.TS + wtap_presence_flags.CAP_LEN

-- Whether the record of a packet needs more than the packet's own bytes: the
-- buffer's layout before it, or its number for the comment.
local function needs_history(record, length)
  return not record or record > length
end

-- Sets the frame to the record trovik writes for the packet of `length`
-- bytes at file offset `start`, which `held` holds from index `at` on (at is
-- nil for a packet longer than the buffer). `count` packets precede it, and
-- `layout` is the buffer's before it; both are used only where
-- needs_history() says so.
--
-- The record's type is left as Wireshark starts every record, a packet.
local function set_frame(frame, file, held, at, length, record, layout, count)
  frame.flags = PRESENT
  frame.time = NO_TIME
  if not record then
    frame.data = ""
    frame.comment = format(GARBAGE, count + 1)
  elseif record <= length then
    frame.data = sub(held, at, at + record - 1)
  else
    frame.data = sub(held, at, at + length - 1) .. buffer_bytes(layout, file, length, record)
  end
end

-- The buffer's layout and the packet count before the packet at `target`,
-- replayed from the last checkpoint before it, or from where the last replay
-- stopped if that lies between them.
local function replay(state, file, target)
  local checkpoints = state.checkpoints
  local low, high = 1, #checkpoints
  while low < high do
    local middle = math.floor((low + high + 1) / 2)
    if checkpoints[middle].start <= target then low = middle else high = middle - 1 end
  end
  local checkpoint = checkpoints[low]
  if not checkpoint or checkpoint.start > target then
    error(format("no checkpoint before offset %d of the dump", target))
  end
  local cursor = state.cursor
  if not cursor or cursor.start > target or cursor.start < checkpoint.start then
    cursor = { start = checkpoint.start, count = checkpoint.count,
               layout = copy_layout(checkpoint.layout) }
    state.cursor = cursor
  end
  local scanner = state.random
  while cursor.start < target do
    local length, message = packet_at(scanner, file, cursor.start)
    if not length then
      error(message or format("the dump ends before offset %d: it has changed", target))
    end
    store(cursor.layout, cursor.start, length)
    cursor.count = cursor.count + 1
    cursor.start = cursor.start + length
  end
  if cursor.start ~= target then
    error(format("no packet starts at offset %d of the dump: it has changed", target))
  end
  return cursor.layout, cursor.count
end

-- Wireshark never tells a reader the file's name, but the order in which it
-- asks its heuristic readers does: first those whose extensions match the
-- name, then those with none, then the rest. The probe has no extensions and
-- claims nothing: it sees every file before the reader, except a file named
-- *.avm, which the reader sees first. It keeps the first bytes of the last
-- file it saw, so that the reader knows that file again; a file the probe saw
-- but another reader then claimed is not mistaken for the next one.
local KNOW_AGAIN = 1024
local probed -- the first bytes of the file the probe saw last

local probe = FileHandler.new("AVM capture dump, by its content", "avm_content",
  "Tells the AVM capture dump reader whether a file is named *.avm", "r")

probe.read_open = function(file, capture)
  probed = file:read(KNOW_AGAIN) or ""
  return false
end
-- Wireshark registers no reader without these; having claimed nothing, the
-- probe is never asked for a frame.
probe.read = function() return false end
probe.seek_read = function() return false end

local handler = FileHandler.new("AVM capture dump", "avm",
  "AVM DSL capture dump, read as trovik converts it", "r")
handler.extensions = "avm"

handler.read_open = function(file, capture)
  local named = true
  if probed then
    named = (file:read(KNOW_AGAIN) or "") ~= probed
    probed = nil
    file:seek("set", 0)
  end
  if not named then
    local head = file:read(RECOGNISE)
    if not head or not separator_on_grid(head, HEADER + 1, 0) then return false end
  end
  capture.encap = wtap_encaps.ETHERNET
  capture.time_precision = wtap_tsprecs.USEC
  capture.snapshot_length = 65535
  capture.private_table = {
    scanner = new_scanner(), -- the first pass
    next = HEADER, -- where its next packet starts
    count = 0, -- packets it has read
    layout = new_layout(),
    checkpoints = {},
    mark = HEADER, -- where the next stretch begins
    stamped = false, -- whether the first pass has set a frame's time and flags
    random = new_scanner(), -- the re-reads
  }
  file:seek("set", HEADER)
  return true
end

handler.read = function(file, capture, frame)
  local state = capture.private_table
  local start, scanner = state.next, state.scanner
  -- Nearly always the next separator is in what the scanner holds.
  local held, base = scanner.held, scanner.base
  local at = start - base + 1
  local s = find(held, SEPARATOR, at, true)
  local length
  if s and (s - at) % BLOCK == 0 and s - at < BUFFER then
    length = s + BLOCK - at
  else
    -- At the end, or on a failed read, false; Wireshark tells one from the
    -- other by the file's error.
    length, at = packet_at(scanner, file, start)
    if not length then return false end
    held = scanner.held
  end
  if start >= state.mark then
    state.pending = { start = start, count = state.count, layout = copy_layout(state.layout) }
    state.mark = start - (start - HEADER) % STRETCH + STRETCH
  end
  local count = state.count
  local record = record_length(held, at)
  if record and record <= length then
    -- Wireshark reads a pass's frames into one record and sets only its
    -- encapsulation, precision, comments and section anew each time, so the
    -- time and flags of the pass's first frame stand for the rest. Setting
    -- them is a call into Wireshark a frame: a tenth of the reader's time.
    if not state.stamped then
      frame.flags = PRESENT
      frame.time = NO_TIME
      state.stamped = true
    end
    frame.data = sub(held, at, at + record - 1)
  else
    if state.pending then
      state.checkpoints[#state.checkpoints + 1] = state.pending
      state.pending = nil
    end
    set_frame(frame, file, held, at, length, record, state.layout, count)
  end
  store(state.layout, start, length)
  state.count = count + 1
  state.next = start + length
  return start
end

handler.seek_read = function(file, capture, frame, offset)
  local state = capture.private_table
  local scanner = state.random
  local length, at = packet_at(scanner, file, offset)
  if not length then
    error(at or format("no packet at offset %d of the dump: it has changed", offset))
  end
  local record = record_length(scanner.held, at)
  local layout, count
  if needs_history(record, length) then
    layout, count = replay(state, file, offset)
    length, at = packet_at(scanner, file, offset)
  end
  set_frame(frame, file, scanner.held, at, length, record, layout, count)
  return true
end

handler.seq_read_close = function(file, capture)
  local state = capture.private_table
  state.scanner, state.pending = nil, nil
end

-- The probe first: a file with no extension at all goes to the heuristic
-- readers in the order they were registered.
register_filehandler(probe)
register_filehandler(handler)

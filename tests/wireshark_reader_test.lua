-- SPDX-FileCopyrightText: 2026 the trovik developers
--
-- SPDX-License-Identifier: MIT

-- Drives the Wireshark reader outside Wireshark, through the calls Wireshark
-- makes, so that it can be asked what Wireshark's own front ends rarely ask:
-- frames read again in any order, reads that fail, and the memory a dump of
-- many invalidated packets costs. trovik's output for each dump is the
-- oracle.
--
--   lua5.2 wireshark_reader_test.lua READER DUMP PCAP [DUMP PCAP ...]
--
-- Besides the pairs given, it builds a dump of a million invalidated packets
-- itself, in a scratch file.

local reader_path = arg[1]
local failures, checks = 0, 0

local function check(ok, what)
  checks = checks + 1
  if not ok then
    failures = failures + 1
    print("FAIL: " .. what)
  end
end

-- What the reader needs of Wireshark's Lua API, played plainly.
local handler
FileHandler = { new = function(_, short_name) return { short_name = short_name } end }
function register_filehandler(h)
  if h.short_name == "avm" then handler = h end
end
function NSTime(secs, nsecs) return { secs = secs, nsecs = nsecs } end
wtap_presence_flags = { TS = 1, CAP_LEN = 2 }
wtap_rec_types = { PACKET = 0 }
wtap_encaps = { ETHERNET = 1 }
wtap_tsprecs = { USEC = 6 }
dofile(reader_path)
assert(handler, "the reader registered no file handler")

-- A File over a real file; reads from `fail_from` on fail as an I/O error does.
local function open_file(path, fail_from)
  local f = assert(io.open(path, "rb"))
  local file = {}
  function file:seek(whence, offset) return f:seek(whence or "cur", offset or 0) end
  function file:read(n)
    local at = f:seek()
    if fail_from and at >= fail_from then return nil, "Input/output error", 5 end
    if fail_from and at + n > fail_from then n = fail_from - at end
    return f:read(n)
  end
  function file:close() f:close() end
  return file
end

local function u32(s, at)
  local a, b, c, d = s:byte(at, at + 3)
  return a + b * 256 + c * 65536 + d * 16777216
end

-- The records of trovik's output, as strings.
local function records_of(pcap_path)
  local f = assert(io.open(pcap_path, "rb"))
  local pcap = f:read("*a")
  f:close()
  local records, at = {}, 25
  while at <= #pcap do
    local length = u32(pcap, at + 8)
    records[#records + 1] = pcap:sub(at + 16, at + 15 + length)
    at = at + 16 + length
  end
  return records
end

local function expected_comment(records, n)
  if #records[n] == 0 then
    return "Garbage input. Have to invalidate output packet " .. n
  end
end

local function same_frame(frame, records, n, how)
  check(frame.data == records[n], how .. ": frame " .. n .. " differs from trovik's record")
  check(frame.comment == expected_comment(records, n), how .. ": frame " .. n .. " has comment "
    .. tostring(frame.comment))
  check(frame.time and frame.time.secs == 0 and frame.time.nsecs == 0,
    how .. ": frame " .. n .. " is not at time 0")
end

-- Opens the dump and reads it front to back; gives the capture and each
-- frame's offset.
local function first_pass(dump_path)
  local file = open_file(dump_path)
  local capture = {}
  if not handler.read_open(file, capture) then
    file:close()
    return nil
  end
  -- As Wireshark does, the whole pass reads into one record, whose comments
  -- and data are new for each frame and whose other fields stand.
  local frames, offsets = {}, {}
  local record = {}
  while true do
    record.comment, record.data = nil, nil
    local offset = handler.read(file, capture, record)
    if not offset then break end
    frames[#frames + 1] = { data = record.data, comment = record.comment, time = record.time }
    offsets[#offsets + 1] = offset
  end
  handler.seq_read_close(file, capture)
  file:close()
  return capture, frames, offsets
end

local function shuffled(n, seed)
  local order = {}
  for i = 1, n do order[i] = i end
  for i = n, 2, -1 do
    seed = (seed * 1103515245 + 12345) % 2147483648
    local j = seed % i + 1
    order[i], order[j] = order[j], order[i]
  end
  return order
end

-- Every frame read again, in order, backwards, at random, and each twice in
-- a row, gives trovik's record.
local function check_dump(dump_path, pcap_path)
  local records = records_of(pcap_path)
  local capture, frames, offsets = first_pass(dump_path)
  check(capture ~= nil, dump_path .. " is not recognised")
  if not capture then return end
  check(#frames == #records, dump_path .. ": " .. #frames .. " frames, trovik wrote " .. #records)
  for n, frame in ipairs(frames) do same_frame(frame, records, n, dump_path .. ", first pass") end

  local random_file = open_file(dump_path)
  local orders = { forward = {}, backward = {}, random = shuffled(#frames, 7) }
  for i = 1, #frames do
    orders.forward[i], orders.backward[i] = i, #frames + 1 - i
  end
  for name, order in pairs(orders) do
    for _, n in ipairs(order) do
      for _ = 1, name == "random" and 2 or 1 do
        local frame = {}
        check(handler.seek_read(random_file, capture, frame, offsets[n]) == true,
          dump_path .. ": re-reading frame " .. n .. " failed")
        same_frame(frame, records, n, dump_path .. ", re-read " .. name)
      end
    end
  end
  random_file:close()
end

-- A read that fails is an error, never a shorter dump: the first pass
-- stops with false (Wireshark reports the file's error), and a re-read
-- raises one.
local function check_failed_reads(dump_path)
  local size = assert(io.open(dump_path, "rb")):seek("end")
  local file = open_file(dump_path, math.floor(size / 2))
  local capture = {}
  check(handler.read_open(file, capture), dump_path .. " is not recognised")
  local frames = 0
  while handler.read(file, capture, {}) do frames = frames + 1 end
  check(frames > 0, "the first pass read nothing before the failure")
  file:close()

  local capture_ok, _, offsets = first_pass(dump_path)
  local failing = open_file(dump_path, 0)
  local ok = pcall(handler.seek_read, failing, capture_ok, {}, offsets[#offsets])
  check(not ok, "a re-read whose read fails did not raise an error")
  failing:close()
end

-- A million separator blocks, each a packet of its own and invalidated: the
-- re-reads' memory must not grow with them.
local function check_memory(scratch)
  local f = assert(io.open(scratch, "wb"))
  f:write(string.rep("h", 128))
  local separators = string.rep("dsl" .. string.rep("\0", 13), 4096)
  for _ = 1, 244 do f:write(separators) end
  f:close()
  collectgarbage()
  local before = collectgarbage("count")
  local capture, frames, offsets = first_pass(scratch)
  local count = #frames
  local last = offsets[count]
  frames, offsets = nil, nil
  collectgarbage()
  local kib = collectgarbage("count") - before
  check(count == 244 * 4096, "the scratch dump gave " .. count .. " frames")
  check(kib < 1024, string.format("reading %d invalidated packets keeps %.0f KiB", count, kib))
  local file = open_file(scratch)
  local frame = {}
  handler.seek_read(file, capture, frame, last)
  file:close()
  check(frame.comment == "Garbage input. Have to invalidate output packet " .. count,
    "the last of the scratch dump's frames reads again as " .. tostring(frame.comment))
  os.remove(scratch)
end

local pairs_given = {}
for i = 2, #arg, 2 do pairs_given[#pairs_given + 1] = { arg[i], arg[i + 1] } end
for _, pair in ipairs(pairs_given) do check_dump(pair[1], pair[2]) end
check_failed_reads(pairs_given[#pairs_given][1])
check_memory(os.tmpname())

print(string.format("%d passed, %d failed", checks - failures, failures))
os.exit(failures == 0 and 0 or 1)

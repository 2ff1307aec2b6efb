-- SPDX-FileCopyrightText: 2026 the trovik developers
--
-- SPDX-License-Identifier: MIT

-- The floor of any Lua file reader, for the benchmark: hands Wireshark
-- TROVIK_FRAMES frames of one constant 60-byte Ethernet frame, reading
-- nothing, with the timestamp and presence flags set as a reader must. What
-- it costs beyond Wireshark's own pcap reader is the price of a call into
-- Lua a frame, which no reader written in Lua avoids.
local frames = tonumber(os.getenv("TROVIK_FRAMES") or "0")
local data = string.rep("\0", 12) .. "\136\100\17\0\0\1\0\40" .. string.rep("\0", 40)
local no_time = NSTime(0, 0)
local present = wtap_presence_flags.TS + wtap_presence_flags.CAP_LEN

local handler = FileHandler.new("Constant frames", "trovik_constant", "benchmark floor", "r")
handler.read_open = function(file, capture)
  if file:read(8) ~= "CONSTANT" then return false end
  capture.encap = wtap_encaps.ETHERNET
  capture.private_table = { read = 0 }
  return true
end
handler.read = function(file, capture, frame)
  local state = capture.private_table
  if state.read == frames then return false end
  state.read = state.read + 1
  frame.flags = present
  frame.time = no_time
  frame.data = data
  return state.read
end
handler.seek_read = function(file, capture, frame, offset)
  frame.flags = present
  frame.time = no_time
  frame.data = data
  return true
end
register_filehandler(handler)

-- SPDX-FileCopyrightText: 2026 the trovik developers
--
-- SPDX-License-Identifier: MIT

-- A pandoc filter that makes the readme for Windows users from the
-- repository's Markdown, which stays the one source of what it says:
--
--   pandoc -f gfm -t plain --eol=crlf --lua-filter=readme.lua -M version=X README.md doc/windows.md
--
-- It keeps only what stands between <!-- for windows: begin --> and
-- <!-- for windows: end -->, in the order given, under a title; headings
-- become underlined lines and pictures go, as a text file has neither. The
-- output starts with a byte order mark: without one, Notepad before
-- Windows 10 reads UTF-8 as the ANSI code page and shows "—" as "â€”".

local function underlined(text, rule)
  return pandoc.RawBlock('plain', text .. '\n' .. string.rep(rule, utf8.len(text)) .. '\n')
end

local function text_block(block)
  if block.t == 'Header' then
    return underlined(pandoc.utils.stringify(block.content), block.level <= 2 and '=' or '-')
  end
  return pandoc.walk_block(block, {
    Image = function() return {} end,
  })
end

function Pandoc(doc)
  local title = 'trovik ' .. pandoc.utils.stringify(doc.meta.version or '') .. ' for Windows'
  local blocks = { pandoc.RawBlock('plain', '\xEF\xBB\xBF' .. title .. '\n' .. string.rep('=', utf8.len(title))) }
  local keep = false
  for _, block in ipairs(doc.blocks) do
    if block.t == 'RawBlock' and block.format == 'html' and block.text:match('^<!%-%- for windows: begin %-%->') then
      keep = true
    elseif block.t == 'RawBlock' and block.format == 'html' and block.text:match('^<!%-%- for windows: end %-%->') then
      keep = false
    elseif keep then
      local kept = text_block(block)
      -- A paragraph that was only a picture leaves nothing.
      if not (kept.t == 'Para' and #kept.content == 0) then
        table.insert(blocks, kept)
      end
    end
  end
  return pandoc.Pandoc(blocks, doc.meta)
end

// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

// Stands in for Wireshark.exe in the installer's test. Registered under
// Wireshark's ProgID as Wireshark's installer registers Wireshark, it writes
// the arguments it was started with, one a line in UTF-8, to args.txt beside
// itself: what a double-click on a dump hands to Wireshark.
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/console.hpp"

int main(int argc, char** argv) {
  wchar_t self[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
  if (length == 0 || length == MAX_PATH) return 1;
  std::wstring path(self, length);
  path.resize(path.find_last_of(L'\\') + 1);
  path += L"args.txt";
  FILE* out = _wfopen(path.c_str(), L"wb");
  if (out == nullptr) return 1;
  const std::vector<std::string> arguments = trovik::command_line_arguments(argc, argv);
  bool written = true;
  for (size_t i = 1; i < arguments.size(); ++i) {
    written = written && std::fputs(arguments[i].c_str(), out) >= 0 && std::fputc('\n', out) != EOF;
  }
  return std::fclose(out) == 0 && written ? 0 : 1;
}

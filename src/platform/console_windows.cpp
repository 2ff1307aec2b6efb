// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

// Arguments and standard output on Windows.
#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>

#include <cstdio>
#include <cstring>

#include "platform/console.hpp"
#include "platform/utf8.hpp"

namespace trovik {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows text is UTF-16");

std::vector<std::string> command_line_arguments(int /*argc*/, char** /*argv*/) {
  std::vector<std::string> arguments;
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return arguments;
  for (int i = 0; i < count; ++i) {
    arguments.push_back(
        utf16_to_utf8(reinterpret_cast<const char16_t*>(wide[i]), std::wcslen(wide[i])));
  }
  LocalFree(wide);
  return arguments;
}

namespace {

// A standard handle if it is a console, else null. What it is does not
// change during a run, so it is asked once per stream.
HANDLE console_of(DWORD which) {
  HANDLE output = GetStdHandle(which);
  DWORD mode = 0;
  if (output == nullptr || output == INVALID_HANDLE_VALUE || !GetConsoleMode(output, &mode)) {
    return nullptr;
  }
  return output;
}

// A console shows bytes through its code page, which is seldom UTF-8; it
// gets UTF-16 instead, which it shows as the characters they are.
void write_to(HANDLE console, std::FILE* stream, const char* text, std::size_t n) {
  std::u16string wide;
  if (console != nullptr && utf8_to_utf16(text, n, wide)) {
    std::fflush(stream);
    DWORD written = 0;
    WriteConsoleW(console, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return;
  }
  std::fwrite(text, 1, n, stream);
}

}  // namespace

void StandardOutput::write(const char* text, std::size_t n) {
  static const HANDLE console = console_of(STD_OUTPUT_HANDLE);
  write_to(console, stdout, text, n);
}

void StandardError::write(const char* text, std::size_t n) {
  static const HANDLE console = console_of(STD_ERROR_HANDLE);
  write_to(console, stderr, text, n);
}

}  // namespace trovik

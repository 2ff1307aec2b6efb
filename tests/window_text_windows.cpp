// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

// Reads a message window of another program's, as its user would, for
// trovik-open's test: waits for a dialog with the title given, writes its
// icon's kind and its texts to OUT in UTF-8, and presses its OK.
//
//   window_text TITLE OUT          icon: information|warning|error|other,
//                                  then every text of the dialog
//   window_text --list OUT         the title of every visible window
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "platform/console.hpp"
#include "platform/utf8.hpp"

namespace {

// As long as a slow Wine may take to start a program and show its window;
// the wait ends as soon as the window is there.
constexpr int kTries = 1200;
constexpr DWORD kPause = 100;  // milliseconds

std::string narrow(const std::wstring& text) {
  return trovik::utf16_to_utf8(reinterpret_cast<const char16_t*>(text.data()), text.size());
}

std::wstring wide(const std::string& text) {
  std::u16string utf16;
  trovik::utf8_to_utf16(text.data(), text.size(), utf16);
  return std::wstring(utf16.begin(), utf16.end());
}

std::wstring text_of(HWND window) {
  const int length = GetWindowTextLengthW(window);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int got = GetWindowTextW(window, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(got < 0 ? 0 : got));
  return text;
}

std::wstring class_of(HWND window) {
  wchar_t name[256];
  const int length = GetClassNameW(window, name, 256);
  return std::wstring(name, static_cast<std::size_t>(length < 0 ? 0 : length));
}

struct Search {
  std::wstring title;
  HWND found = nullptr;
};

BOOL CALLBACK find_dialog(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<Search*>(data);
  if (IsWindowVisible(window) && class_of(window) == L"#32770" &&
      text_of(window) == search->title) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

BOOL CALLBACK list_window(HWND window, LPARAM data) {
  auto* titles = reinterpret_cast<std::vector<std::wstring>*>(data);
  if (IsWindowVisible(window)) titles->push_back(text_of(window));
  return TRUE;
}

struct Controls {
  std::vector<HWND> statics;
  HWND ok = nullptr;
};

BOOL CALLBACK each_control(HWND control, LPARAM data) {
  auto* controls = reinterpret_cast<Controls*>(data);
  const std::wstring name = class_of(control);
  if (name == L"Static") controls->statics.push_back(control);
  if (name == L"Button" && GetDlgCtrlID(control) == IDOK) controls->ok = control;
  return TRUE;
}

// The system's icons, by their numbers: IDI_INFORMATION, IDI_WARNING and
// IDI_ERROR, which windows.h gives as wide names only with UNICODE defined.
struct SystemIcon {
  WORD id;
  const char* kind;
};
constexpr SystemIcon kIcons[] = {{32516, "information"}, {32515, "warning"}, {32513, "error"}};

std::string icon_kind(HWND control) {
  const auto icon = reinterpret_cast<HICON>(SendMessageW(control, STM_GETICON, 0, 0));
  for (const SystemIcon& system : kIcons) {
    if (icon == LoadIconW(nullptr, MAKEINTRESOURCEW(system.id))) return system.kind;
  }
  return "other";
}

bool write_file(const std::string& path, const std::string& text) {
  FILE* out = _wfopen(wide(path).c_str(), L"wb");
  if (out == nullptr) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  return std::fclose(out) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments = trovik::command_line_arguments(argc, argv);
  if (arguments.size() != 3) return 2;
  if (arguments[1] == "--list") {
    std::vector<std::wstring> titles;
    EnumWindows(list_window, reinterpret_cast<LPARAM>(&titles));
    std::string text;
    for (const std::wstring& title : titles) text += narrow(title) + "\n";
    return write_file(arguments[2], text) ? 0 : 1;
  }
  Search search;
  search.title = wide(arguments[1]);
  for (int i = 0; i < kTries && search.found == nullptr; ++i) {
    EnumWindows(find_dialog, reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr) Sleep(kPause);
  }
  if (search.found == nullptr) return 1;
  Controls controls;
  EnumChildWindows(search.found, each_control, reinterpret_cast<LPARAM>(&controls));
  std::string kind = "none";
  std::string text;
  for (HWND control : controls.statics) {
    if ((GetWindowLongW(control, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
      kind = icon_kind(control);
    } else {
      const std::wstring words = text_of(control);
      if (!words.empty()) text += narrow(words) + "\n";
    }
  }
  const bool written = write_file(arguments[2], "icon: " + kind + "\n" + text);
  if (controls.ok == nullptr) return 1;
  PostMessageW(search.found, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
               reinterpret_cast<LPARAM>(controls.ok));
  return written ? 0 : 1;
}

// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

// trovik-open DUMP...: trovik in Explorer's "Open with", for a user with a
// dump and no command line, and perhaps no Wireshark. Each dump becomes its
// capture beside it, the user reads the outcome in their display language,
// and the capture opens in their program for captures, or, with none, its
// folder opens with it selected. A capture file (pcap or pcapng) gets only
// its copy to send beside it, and the outcome. A window program, so that no
// console comes up; trovik.exe stays the command-line tool.
#include <windows.h>

// trovik's own headers before objbase.h, which makes `interface` a macro
// that a record's field of that name would meet; windows.h, lean
// (WIN32_LEAN_AND_MEAN), includes no objbase.h.
#include "convert/conversion.hpp"
#include "desktop/open_dump.hpp"
#include "desktop/open_texts.hpp"
#include "platform/console.hpp"
#include "platform/utf8.hpp"
// after windows.h, which they need, and after trovik's own
#include <knownfolders.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <cwchar>
#include <string>
#include <vector>

namespace {

constexpr const wchar_t* kTitle = L"trovik";
constexpr const wchar_t* kCaptureEnding = L".pcap";
// Beside the program, for a start with no dump, as the desktop's launcher
// opens it.
constexpr const wchar_t* kPage = L"convert.html";
constexpr const wchar_t* kLog = L"last-run.log";

std::wstring wide(const std::string& text) {
  std::u16string utf16;
  if (!trovik::utf8_to_utf16(text.data(), text.size(), utf16)) return std::wstring();
  return std::wstring(utf16.begin(), utf16.end());
}

std::string narrow(const wchar_t* text) {
  return trovik::utf16_to_utf8(reinterpret_cast<const char16_t*>(text), std::wcslen(text));
}

// What Windows says of an error, in the user's language.
std::string system_message(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  if (length == 0 || text == nullptr) return "Windows error " + std::to_string(error);
  std::string message = narrow(text);
  LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
  return message;
}

// The user's display language as a locale name, "fr-FR".
std::string user_locale() {
  wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
  if (LCIDToLocaleName(MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT), name,
                       LOCALE_NAME_MAX_LENGTH, 0) == 0) {
    return std::string();
  }
  return narrow(name);
}

std::wstring full_path(const std::wstring& path) {
  const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return path;
  std::wstring full(needed, L'\0');
  const DWORD length = GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
  if (length == 0 || length >= needed) return path;
  full.resize(length);
  return full;
}

// Starts `file` with `parameters` as the shell does. False with the error.
bool shell_open(const wchar_t* file, const wchar_t* parameters, DWORD& error) {
  SHELLEXECUTEINFOW info = {};
  info.cbSize = sizeof info;
  // Done before it returns, as the program ends soon after; errors come
  // back here rather than in a window of the shell's.
  info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
  info.lpVerb = L"open";
  info.lpFile = file;
  info.lpParameters = parameters;
  info.nShow = SW_SHOWNORMAL;
  if (ShellExecuteExW(&info)) return true;
  error = GetLastError();
  return false;
}

// The program the shell opens capture files with; empty where there is none.
std::wstring capture_program() {
  wchar_t program[MAX_PATH];
  DWORD size = MAX_PATH;
  if (FAILED(AssocQueryStringW(ASSOCF_INIT_IGNOREUNKNOWN, ASSOCSTR_EXECUTABLE, kCaptureEnding,
                               L"open", program, &size))) {
    return std::wstring();
  }
  return program;
}

class WindowsDesktop final : public trovik::Desktop {
 public:
  explicit WindowsDesktop(const trovik::Catalog& catalog) : catalog_(catalog) {}

  void tell(const trovik::Told& told) override {
    UINT icon = MB_ICONINFORMATION;
    if (told.level == trovik::Level::warning) icon = MB_ICONWARNING;
    if (told.level == trovik::Level::error) icon = MB_ICONERROR;
    MessageBoxW(nullptr, wide(trovik::shown_text(catalog_, told)).c_str(), kTitle,
                MB_OK | icon | MB_SETFOREGROUND);
  }

  bool open(const std::string& path, std::string& why) override {
    const std::wstring capture = full_path(wide(path));
    DWORD error = 0;
    if (!capture_program().empty()) {
      if (shell_open(capture.c_str(), nullptr, error)) return true;
      why = system_message(error);
      return false;
    }
    // No program for captures: the folder, with the capture selected.
    PIDLIST_ABSOLUTE item = ILCreateFromPathW(capture.c_str());
    if (item != nullptr) {
      const HRESULT shown = SHOpenFolderAndSelectItems(item, 0, nullptr, 0);
      ILFree(item);
      if (SUCCEEDED(shown)) return true;
    }
    const std::wstring select = L"/select,\"" + capture + L"\"";
    if (shell_open(L"explorer.exe", select.c_str(), error)) return true;
    why = system_message(error);
    return false;
  }

  // The program's file name without its ending, "Wireshark", as the user
  // knows it from its icon and its window.
  std::string capture_application() override {
    std::wstring program = capture_program();
    program = program.substr(program.find_last_of(L"\\/") + 1);
    const std::size_t ending = program.rfind(L'.');
    if (ending != std::wstring::npos && ending > 0) program.resize(ending);
    return narrow(program.c_str());
  }

  // In the user's local application data, trovik\last-run.log: a file of
  // trovik's own, not beside anything of the user's. The run's first dump
  // starts it afresh, the others are added.
  std::string keep_lines(const std::string& name, const std::string& lines) override {
    wchar_t* local = nullptr;
    std::wstring folder;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_CREATE, nullptr, &local))) {
      folder = std::wstring(local) + L"\\trovik";
    }
    CoTaskMemFree(local);
    if (folder.empty()) return std::string();
    if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
      return std::string();
    }
    const std::wstring log = folder + L"\\" + kLog;
    const HANDLE file =
        CreateFileW(log.c_str(), kept_ ? FILE_APPEND_DATA : GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                    kept_ ? OPEN_ALWAYS : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::string();
    std::string text = name + ":\r\n";
    for (const char c : lines) {
      if (c == '\n') text += '\r';
      text += c;
    }
    DWORD written = 0;
    const bool whole = write_all(file, text, written);
    CloseHandle(file);
    if (!whole) return std::string();
    kept_ = true;
    return narrow(log.c_str());
  }

  std::string elsewhere() override {
    std::string folder;
    for (const KNOWNFOLDERID& id : {FOLDERID_Documents, FOLDERID_Profile}) {
      wchar_t* path = nullptr;
      if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path)))
        folder = narrow(path);
      CoTaskMemFree(path);
      if (!folder.empty()) break;
    }
    return folder;
  }

 private:
  static bool write_all(HANDLE file, const std::string& text, DWORD& written) {
    return WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
           written == text.size();
  }

  const trovik::Catalog& catalog_;
  bool kept_ = false;
};

// The trovik page beside the program.
int open_page() {
  wchar_t self[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
  if (length == 0 || length == MAX_PATH) return trovik::kExitFailure;
  std::wstring page(self, length);
  page.resize(page.find_last_of(L'\\') + 1);
  page += kPage;
  DWORD error = 0;
  return shell_open(page.c_str(), nullptr, error) ? trovik::kExitSuccess : trovik::kExitFailure;
}

}  // namespace

int WINAPI WinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, LPSTR /*command_line*/,
                   int /*show*/) {
  // The shell's calls want COM, in a single-threaded apartment.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  const std::vector<std::string> arguments = trovik::command_line_arguments(0, nullptr);
  int status = trovik::kExitSuccess;
  if (arguments.size() < 2) {
    status = open_page();
  } else {
    const trovik::Catalog catalog(
        trovik::find_language(trovik::kLanguages, trovik::kLanguageCount, user_locale()));
    trovik::FileFolder folder;
    WindowsDesktop desktop(catalog);
    for (std::size_t i = 1; i < arguments.size(); ++i) {
      if (!trovik::open_dump(arguments[i], folder, desktop, catalog)) status = trovik::kExitFailure;
    }
  }
  if (SUCCEEDED(com)) CoUninitialize();
  return status;
}

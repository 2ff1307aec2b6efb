// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

// How a UTF-8 path is handed to the Windows file calls, for every backing
// that opens, makes or removes files there.
#pragma once

#include <windows.h>

#include <cstring>
#include <string>

#include "platform/utf8.hpp"

namespace trovik {
// Each backing keeps its own copy, as a function of its own file, so that
// moving it here changed no program's bytes.
namespace {  // NOLINT(cert-dcl59-cpp,google-build-namespaces)

// The name CreateFileW is to get for a UTF-8 path. The Win32 layer refuses
// names whose full path reaches MAX_PATH characters; those go as the full
// path behind \\?\, which lifts that limit. Shorter names go exactly as
// given, so that device names such as NUL keep their meaning.
bool system_name(const char* path, std::wstring& name) {
  std::u16string wide;
  if (!utf8_to_utf16(path, std::strlen(path), wide) || wide.empty()) return false;
  name.assign(wide.begin(), wide.end());
  if (name.rfind(L"\\\\?\\", 0) == 0) return true;
  DWORD needed = GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return false;
  std::wstring full(needed, L'\0');
  DWORD length = GetFullPathNameW(name.c_str(), needed, full.data(), nullptr);
  if (length == 0 || length >= needed) return false;
  full.resize(length);
  if (full.size() < MAX_PATH || full.rfind(L"\\\\.\\", 0) == 0) return true;
  if (full.rfind(L"\\\\", 0) == 0) {
    name = L"\\\\?\\UNC\\" + full.substr(2);  // \\server\share\...
  } else {
    name = L"\\\\?\\" + full;
  }
  return true;
}

}  // namespace
}  // namespace trovik

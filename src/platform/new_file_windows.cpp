// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

// New files and their removal on Windows.
#include <windows.h>

#include <string>

#include "platform/file_stream.hpp"
#include "platform/system_name_windows.hpp"

namespace trovik {

const char* const kPathSeparators = "\\/";

NewFileResult create_new_file(const char* path) {
  std::wstring name;
  if (!system_name(path, name)) return NewFileResult::failed;
  HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    // A folder by that name, or a file in a folder that may not be written,
    // is refused with another error than ERROR_FILE_EXISTS; it is there all
    // the same.
    const DWORD error = GetLastError();
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ||
                   GetFileAttributesW(name.c_str()) != INVALID_FILE_ATTRIBUTES
               ? NewFileResult::exists
               : NewFileResult::failed;
  }
  if (!CloseHandle(file)) {
    DeleteFileW(name.c_str());
    return NewFileResult::failed;
  }
  return NewFileResult::created;
}

bool remove_file(const char* path) {
  std::wstring name;
  return system_name(path, name) && DeleteFileW(name.c_str()) != 0;
}

}  // namespace trovik

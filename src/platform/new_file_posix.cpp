// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

// New files and their removal on POSIX.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_stream.hpp"

namespace trovik {

const char* const kPathSeparators = "/";

NewFileResult create_new_file(const char* path) {
  int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    // A read-only file system may say so rather than EEXIST; a name that is
    // there is taken all the same.
    struct stat st;
    return errno == EEXIST || ::lstat(path, &st) == 0 ? NewFileResult::exists
                                                      : NewFileResult::failed;
  }
  if (::close(fd) != 0) {
    ::unlink(path);
    return NewFileResult::failed;
  }
  return NewFileResult::created;
}

bool remove_file(const char* path) { return ::unlink(path) == 0; }

}  // namespace trovik

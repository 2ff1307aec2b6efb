// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

// Preloaded into a program under test (LD_PRELOAD), makes every read of one
// file fail with EIO from a given offset on, as a failing disk does, so that
// what the program does with a read error can be seen:
//
//   FAIL_READS_PATH=dump.avm FAIL_READS_AT=5242880 LD_PRELOAD=libfail_reads.so tshark ...
//
// The file is known by its device and inode, whatever name the program opens
// it by.
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

using ReadFunction = ssize_t (*)(int, void*, size_t);

bool is_failing_file(int fd) {
  const char* path = std::getenv("FAIL_READS_PATH");
  struct stat wanted {};
  struct stat actual {};
  return path != nullptr && stat(path, &wanted) == 0 && fstat(fd, &actual) == 0 &&
         wanted.st_dev == actual.st_dev && wanted.st_ino == actual.st_ino;
}

}  // namespace

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name): the C library names them
extern "C" ssize_t read(int fd, void* buffer, size_t n) {
  static auto real = reinterpret_cast<ReadFunction>(dlsym(RTLD_NEXT, "read"));
  if (is_failing_file(fd)) {
    const char* at = std::getenv("FAIL_READS_AT");
    off_t from = at != nullptr ? static_cast<off_t>(std::strtoll(at, nullptr, 10)) : 0;
    off_t position = lseek(fd, 0, SEEK_CUR);
    if (position >= from) {
      errno = EIO;
      return -1;
    }
    if (position + static_cast<off_t>(n) > from) n = static_cast<size_t>(from - position);
  }
  return real(fd, buffer, n);
}

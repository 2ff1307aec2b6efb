// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

#include <cstdio>

#include "platform/console.hpp"

namespace trovik {

std::vector<std::string> command_line_arguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

void StandardOutput::write(const char* text, std::size_t n) { std::fwrite(text, 1, n, stdout); }

void StandardError::write(const char* text, std::size_t n) { std::fwrite(text, 1, n, stderr); }

}  // namespace trovik

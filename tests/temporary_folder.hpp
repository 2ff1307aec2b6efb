// SPDX-FileCopyrightText: 2026 the trovik developers
//
// SPDX-License-Identifier: MIT

// A test's own folder of real files, under the system's temporary folder and
// removed after the test, with its files written and read whole.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace trovik {

class TemporaryFolderTest : public ::testing::Test {
 protected:
  using Bytes = std::vector<std::uint8_t>;

  // `prefix` names the folder, so that one left by a crash says whose it is.
  explicit TemporaryFolderTest(std::string prefix) : prefix_(std::move(prefix)) {}

  void SetUp() override {
    auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    dir_ = std::filesystem::temp_directory_path() / (prefix_ + std::to_string(stamp));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  // The path of `name` inside the folder, in UTF-8 as the program's paths are.
  std::string path(const std::string& name) const {
    return (dir_ / std::filesystem::u8path(name)).u8string();
  }
  void write(const std::string& name, const Bytes& bytes) const {
    std::ofstream(std::filesystem::u8path(path(name)), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  Bytes read(const std::string& name) const {
    std::ifstream in(std::filesystem::u8path(path(name)), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  std::filesystem::path dir_;

 private:
  std::string prefix_;
};

}  // namespace trovik

// Test support for the file layer: a fixture with a private temporary
// directory that ZEVOTMP names (for any test whose session makes scratch
// files), one that adds a fresh file layer and an error capture, and
// helpers that describe a file in the info record.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cfloat>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/blocks/file_blocks.h"
#include "engine/kernel/error_report.h"
#include "engine/files/file_handles.h"
#include "engine/files/file_names.h"
#include "frontend/scripted_front_end.h"
#include "zevo/files.h"
#include "zevo/session.h"

namespace zevo::testing {

// A private temporary directory DIR for each test, removed with all in it
// afterwards; while the test runs ZEVOTMP names DIR, or its folder
// SUBFOLDER when one is given, so that the session's scratch files go there.
// A fixture with a SetUp of its own calls this one first, in
// ASSERT_NO_FATAL_FAILURE.
class ScratchDirectoryTest : public ::testing::Test {
 protected:
  explicit ScratchDirectoryTest(std::string subfolder = "") : subfolder_(std::move(subfolder)) {}

  void SetUp() override {
    char pattern[] = "/tmp/zevo-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    const std::string scratch = subfolder_.empty() ? dir : path(subfolder_);
    std::filesystem::create_directory(scratch);
    setenv("ZEVOTMP", scratch.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("ZEVOTMP");
    std::filesystem::remove_all(dir);
  }

  std::string path(std::string_view leaf) const { return dir + "/" + std::string(leaf); }

  std::string dir;

 private:
  std::string subfolder_;
};

// The file layer started afresh in a scratch directory whose folder
// "scratch" holds the session's scratch files, apart from the test's own.
class FileLayerTest : public ScratchDirectoryTest {
 protected:
  FileLayerTest() : ScratchDirectoryTest("scratch") {}

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ScratchDirectoryTest::SetUp());
    start_layer();
  }
  void TearDown() override {
    FCLALL();
    files::fail_file_memory_after(-1);
    ScratchDirectoryTest::TearDown();
  }
  void start_layer() {
    double sysmis = -DBL_MAX;
    std::uint8_t attach = 1;
    CIOINI(&sysmis, &attach, nullptr);
  }

  // Describes a file in the info record: everything cleared but what is given.
  static void describe(std::string_view file, std::int32_t kind = 0, std::int32_t mode = 0,
                       std::int32_t lrecl = 0, std::int32_t scratch = 0, std::int32_t asa = 0,
                       std::string_view std_name = "", std::string_view recfm = "") {
    std::int32_t words = CMNIO.NWORDS;
    std::memset(reinterpret_cast<char*>(&CMNIO) + 4, 0, static_cast<std::size_t>(words) * 4);
    CMNIO.KIND = kind;
    CMNIO.MODE = mode;
    CMNIO.LRECL = lrecl;
    CMNIO.SCRTCH = scratch;
    CMNIO.ASA = asa;
    blocks::set_text(CMNIO.STDNAM, std_name);
    blocks::set_text(CMNIO.RECFM, recfm);
    blocks::set_text(CMNIO.FNAME, file);
  }

  // Defines NAME on the lowest free handle; returns the handle.
  static std::int32_t define(std::string_view name) {
    char field[8];
    std::memset(field, ' ', 8);
    std::memcpy(field, name.data(), std::min<std::size_t>(8, name.size()));
    std::int32_t handle = 0, flag = -1, rc = -1;
    FDEFIN2(&handle, field, &flag, &rc);
    EXPECT_EQ(rc, 0) << name;
    return handle;
  }

  // Defines and opens a file of KIND in OPEN_MODE.
  std::int32_t open_file(std::string_view name, std::string_view file, std::int32_t kind,
                         std::int32_t open_mode, std::int32_t mode = 0, std::int32_t lrecl = 0) {
    describe(file, kind, mode, lrecl);
    std::int32_t handle = define(name);
    std::int32_t rc = -1;
    FOPEN2(&handle, &open_mode, &rc);
    EXPECT_EQ(rc, 0) << name;
    return handle;
  }

  // Defines NAME as a virtual record file (kind 3, in scratch) on the
  // lowest free handle, stores the handle in HANDLE and opens the file for
  // writing, as start-up does for the label and macro files. A fatal
  // failure when the file does not open: callers that cannot go on without
  // it wrap the call in ASSERT_NO_FATAL_FAILURE.
  static void open_virtual_file(std::string_view name, std::int32_t& handle) {
    describe("", 3, 0, 0, 1);
    handle = define(name);
    std::int32_t mode = 2, rc = -1;
    FOPEN2(&handle, &mode, &rc);
    ASSERT_EQ(rc, 0) << name;
  }

  static std::string contents(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void write_contents(const std::string& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  std::vector<std::int32_t> numbers() const {
    std::vector<std::int32_t> out;
    for (const auto& e : capture.errors) out.push_back(e.number);
    return out;
  }

  kernel::ErrorCapture capture;
};

// Runs BODY once inside a session of FE, from the first get of the job loop,
// and then ends the session.
inline void inside_session(frontend::ScriptedFrontEnd& fe, const std::function<void()>& body) {
  bool done = false;
  fe.on_get = [&](std::int32_t) {
    if (!done) {
      done = true;
      body();
      // The body has used the session; the job must not go on reading.
      MSEXIT(nullptr);
    }
  };
  fe.run();
  ASSERT_TRUE(done);
}

}  // namespace zevo::testing

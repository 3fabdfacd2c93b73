// The channel through its C interface: requests and their identifiers, the
// hold bracket, data chunks in memory and in the unlinked file, dictionary 1
// from the engine's reports, the settings file and the private directory.
#include "platform/zevolink/zevolink.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

// Plays both sides of the channel in one process: the link_ functions act as the editor, the
// zevo::link functions as the front end, and the tests compare what went in with what comes out.
// Both sides work on state shared by the whole process, so the fixture resets it before and after
// each test. Dictionary tests feed hand-built reports and query the result. The settings and
// directory tests steer the library through environment variables, set before the calls that
// depend on them.
class Channel : public ::testing::Test {
 protected:
  void SetUp() override { zevo::link::reset(); }
  void TearDown() override { zevo::link::reset(); }

  // The engine's variable report of NAME at case position ENTRY.
  static std::vector<std::uint8_t> report(const char* name, std::int32_t entry, int width,
                                          const char* label = "") {
    // The fixed part is 56 bytes: the dictionary number at 0, the name from 1, the width in one
    // byte at 10 and the position at 12. A name of up to eight characters stays NUL-terminated by
    // the zero fill.
    std::vector<std::uint8_t> d(56, 0);
    d[0] = 1;
    std::memcpy(&d[1], name, std::strlen(name));
    d[10] = static_cast<std::uint8_t>(width);
    std::memcpy(&d[12], &entry, 4);
    d[16] = 5;
    d[17] = 8;
    d[18] = 2;
    // The label's length must fit this one byte; its text follows the fixed part and ends with a
    // NUL. The 13 characters of "A long string" make a report of 56 + 13 + 1 = 70 bytes.
    d[55] = static_cast<std::uint8_t>(std::strlen(label));
    for (const char* p = label; *p; ++p) d.push_back(static_cast<std::uint8_t>(*p));
    d.push_back(0);
    return d;
  }
  static void add(const char* name, std::int32_t entry, int width, const char* label = "") {
    const auto d = report(name, entry, width, label);
    zevo::link::dictionary_record(1, d.data(), d.size(), false);
  }
};

TEST_F(Channel, RequestLinesWaitWhileHeldAndCarryTheirIdentifier) {
  std::int16_t status = 1;
  const std::int32_t handle = link_open_request(&status);
  EXPECT_EQ(status, 0);
  link_hold_begin();
  link_hold_begin();
  std::int32_t id = 0;
  EXPECT_EQ(link_put_line(handle, "RENAME VARIABLES (A=B).", &id, 0), 0);
  EXPECT_EQ(link_put_line(handle, "_CHECKPOINT.", &id, 1), 0);
  EXPECT_EQ(id, 1);
  zevo::link::QueuedLine line;
  EXPECT_FALSE(zevo::link::take_line(line));
  link_hold_end();
  EXPECT_FALSE(zevo::link::take_line(line)) << "the bracket nests";
  link_hold_end();
  ASSERT_TRUE(zevo::link::take_line(line));
  EXPECT_EQ(line.text, "RENAME VARIABLES (A=B).");
  EXPECT_EQ(line.request, 1);
  EXPECT_FALSE(line.last);
  ASSERT_TRUE(zevo::link::take_line(line));
  EXPECT_TRUE(line.last);
  EXPECT_FALSE(zevo::link::take_line(line));
  // The next batch of the same request gets an identifier of its own.
  EXPECT_EQ(link_put_line(handle, "_CHECKPOINT.", &id, 1), 0);
  EXPECT_EQ(id, 2);
  EXPECT_EQ(link_close_request(handle), 0);
  EXPECT_NE(link_close_request(handle), 0);
  EXPECT_EQ(link_put_line(handle, "X.", &id, 1), 1);
  link_hold_end();  // an end without a begin is harmless
  EXPECT_FALSE(zevo::link::held());
}

TEST_F(Channel, SubmittedCommandsAreOneRequestEach) {
  EXPECT_NE(link_submit_command("SAVE OUTFILE='a.sav'\n  /COMPRESSED."), 0);
  EXPECT_EQ(link_submit_command(""), 0);
  // The LF splits the text into two lines of one request; only the second is marked last, and its
  // leading blanks are kept.
  zevo::link::QueuedLine a, b;
  ASSERT_TRUE(zevo::link::take_line(a));
  ASSERT_TRUE(zevo::link::take_line(b));
  EXPECT_EQ(a.request, b.request);
  EXPECT_FALSE(a.last);
  EXPECT_TRUE(b.last);
  EXPECT_EQ(b.text, "  /COMPRESSED.");
}

TEST_F(Channel, DataChunksComeBackInOrderFromMemoryAndTheFile) {
  ASSERT_EQ(link_data_begin(4), 0);
  const std::int32_t type = 28, flags = 0, extra = -1;
  std::vector<std::uint8_t> chunk(2000);
  const int chunks = 1200;  // 2.4 MB: past what memory keeps
  for (int i = 0; i < chunks; ++i) {
    // Size and fill both change from chunk to chunk, so a lost or swapped one shows: chunk 300 has
    // 1300 bytes of value 44 (300 mod 256).
    std::fill(chunk.begin(), chunk.end(), static_cast<std::uint8_t>(i));
    const std::int32_t bytes = 1000 + i % 1000;
    ASSERT_EQ(link_put_data(&type, &flags, &bytes, chunk.data(), &extra), 0) << i;
  }
  const std::int32_t too_big = 2001;
  // The buffer holds only 2000 bytes, so the length must be refused before anything is copied. The
  // refused put must also leave no chunk behind, or the take after the loop would succeed.
  EXPECT_EQ(link_put_data(&type, &flags, &too_big, chunk.data(), &extra), 2);
  std::vector<std::uint8_t> got;
  for (int i = 0; i < chunks; ++i) {
    ASSERT_TRUE(zevo::link::take_data(got)) << i;
    ASSERT_EQ(got.size(), static_cast<std::size_t>(1000 + i % 1000)) << i;
    ASSERT_EQ(got.front(), static_cast<std::uint8_t>(i)) << i;
  }
  EXPECT_FALSE(zevo::link::take_data(got));
  zevo::link::data_refused();
  const std::int32_t one = 1;
  EXPECT_EQ(link_put_data(&type, &flags, &one, chunk.data(), &extra), 11);
  link_data_end();
}

TEST_F(Channel, TakesBetweenPutsReadTheSpilledChunksInOrder) {
  ASSERT_EQ(link_data_begin(4), 0);
  const std::int32_t type = 28, flags = 0, extra = -1;
  std::vector<std::uint8_t> chunk(2000);
  // Both counters run on across the rounds, so a chunk's number gives its expected size and fill.
  // The backlog after each round is 1500, then 500, then 0 chunks.
  int put = 0, taken = 0;
  std::vector<std::uint8_t> got;
  // Several pieces of the file, with reads before the last piece is full.
  for (const auto& [puts, takes] : {std::pair{3000, 1500}, std::pair{1000, 2000}, std::pair{700, 1200}}) {
    for (int i = 0; i < puts; ++i, ++put) {
      // Chunk 300 is 301 bytes of value 52 (2100 mod 256). Sizes run from 1 to the full 2000 and
      // start again at chunk 2000.
      std::fill(chunk.begin(), chunk.end(), static_cast<std::uint8_t>(put * 7));
      const std::int32_t bytes = 1 + put % 2000;
      ASSERT_EQ(link_put_data(&type, &flags, &bytes, chunk.data(), &extra), 0) << put;
    }
    for (int i = 0; i < takes; ++i, ++taken) {
      ASSERT_TRUE(zevo::link::take_data(got)) << taken;
      ASSERT_EQ(got.size(), static_cast<std::size_t>(1 + taken % 2000)) << taken;
      ASSERT_EQ(got.back(), static_cast<std::uint8_t>(taken * 7)) << taken;
    }
  }
  EXPECT_FALSE(zevo::link::take_data(got));
  link_data_end();
}

TEST_F(Channel, DictionaryOneIsKeptFromTheReports) {
  add("A", 1, 0);
  // Twenty bytes of string take three 8-byte case positions, 2 to 4, which is why Z is reported at
  // 5.
  add("LONGSTR", 2, 20, "A long string");
  add("Z", 5, 8);
  EXPECT_EQ(link_dict_count(1, 0), 3);
  EXPECT_EQ(link_dict_count(1, 1), 0);
  EXPECT_EQ(link_dict_count(2, 0), 0);
  EXPECT_EQ(link_find_variable(1, "longstr"), 2);
  EXPECT_EQ(link_find_variable(1, "LONG"), 0);
  EXPECT_EQ(link_find_variable(1, ""), 0);
  const std::uint8_t* r = link_variable_record(1, 2);
  ASSERT_NE(r, nullptr);
  EXPECT_STREQ(reinterpret_cast<const char*>(r + LINK_REC_NAME), "LONGSTR");
  // The type code follows the width: 1 for width 0, 2 for width 8 and 3 for width 20.
  EXPECT_EQ(r[LINK_REC_TYPE], 3);
  EXPECT_EQ(link_variable_record(1, 1)[LINK_REC_TYPE], 1);
  EXPECT_EQ(link_variable_record(1, 3)[LINK_REC_TYPE], 2);
  std::int32_t label_at = 0;
  // The label field holds an offset from the start of the record, not a pointer. It lies at byte
  // 58, which is not 4-byte aligned, so it is copied out.
  std::memcpy(&label_at, r + LINK_REC_LABEL, 4);
  EXPECT_STREQ(reinterpret_cast<const char*>(r + label_at), "A long string");
  std::int16_t width = -1;
  std::int32_t position = 0;
  EXPECT_NE(link_variable_width(1, 2, &width), 0);
  EXPECT_EQ(width, 20);
  EXPECT_NE(link_variable_position(1, 3, &position), 0);
  EXPECT_EQ(position, 5);
  // The identifier looked up here is the case position: 5 belongs to variable number 3.
  EXPECT_EQ(link_variable_by_id(1, 5), 3);
  EXPECT_EQ(link_variable_record(1, 4), nullptr);
  EXPECT_EQ(link_variable_width(1, 0, &width), 0);
  // Deleting the string (case positions 2 to 4) moves Z up to position 2.
  zevo::link::dictionary_delete(1, 2, 4);
  EXPECT_EQ(link_dict_count(1, 0), 2);
  EXPECT_EQ(link_find_variable(1, "Z"), 2);
  EXPECT_NE(link_variable_position(1, 2, &position), 0);
  EXPECT_EQ(position, 2);
  // Reports of other dictionaries are not kept.
  auto other = report("B", 1, 0);
  other[0] = 2;
  zevo::link::dictionary_record(2, other.data(), other.size(), false);
  EXPECT_EQ(link_dict_count(1, 0), 2);
  zevo::link::dictionary_void(1);
  EXPECT_EQ(link_dict_count(1, 0), 0);
}

TEST_F(Channel, SettingsLiveInTheUsersConfigurationFile) {
  const std::string home = ::testing::TempDir() + "zevolink-settings-" + std::to_string(::getpid());
  std::filesystem::remove_all(home);
  ASSERT_EQ(setenv("XDG_CONFIG_HOME", home.c_str(), 1), 0);
  EXPECT_EQ(link_get_int_setting(100, 112, 1), 1);
  EXPECT_EQ(link_set_int_setting(100, 112, 0), 0);
  EXPECT_NE(link_set_string_setting(100, 167, "DejaVu Sans"), 0);
  char face[8];
  EXPECT_NE(link_get_string_setting(100, 167, face, sizeof face, ""), 0);
  EXPECT_STREQ(face, "DejaVu ") << "cut to the buffer";
  std::ifstream file(home + "/zevo/settings");
  std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // The file is read while the session goes on, so each set must have reached it at once, as a
  // line of section, key and value.
  EXPECT_NE(all.find("100 112 0\n"), std::string::npos);
  EXPECT_NE(all.find("100 167 DejaVu Sans\n"), std::string::npos);
  EXPECT_EQ(link_get_int_setting(100, 112, 1), 0);
  EXPECT_EQ(link_get_named_int(100, "FdmDebug", 0), 0);
}

TEST_F(Channel, ThePrivateDirectoryHasNoLengthLimitAndIsOurs) {
  // A temporary directory far longer than 63 characters.
  const std::string base = ::testing::TempDir() + std::string(120, 'd');
  std::filesystem::create_directories(base);
  ASSERT_EQ(setenv("ZEVOTMP", base.c_str(), 1), 0);
  // The directory is made on first use and then kept, so one made earlier must go before ZEVOTMP
  // can take effect.
  zevo::link::remove_temp_dir();
  char dir[8];
  const std::int32_t length = link_temp_dir(dir, sizeof dir);
  ASSERT_GT(length, 120);
  // The full length came back although only seven characters fitted; one more byte is needed for
  // the NUL.
  std::vector<char> whole(static_cast<std::size_t>(length) + 1);
  EXPECT_EQ(link_temp_dir(whole.data(), static_cast<std::int32_t>(whole.size())), length);
  struct stat s {};
  ASSERT_EQ(stat(whole.data(), &s), 0);
  EXPECT_EQ(s.st_mode & 0777, 0700u);
  zevo::link::remove_temp_dir();
  EXPECT_NE(stat(whole.data(), &s), 0);
  unsetenv("ZEVOTMP");
  char program[4096];
  EXPECT_GT(link_program_dir(program, sizeof program), 0);
}

}  // namespace

// Text records through the exported routines: line ends, tabs, Ctrl-Z,
// MODE=BINARY segments, image records, the console line with ASA control,
// and reading the standard input from the front end.
#include "engine/files/file_layer_test_support.h"
#include "engine/files/text_records.h"
#include "zevo/frontend_link.h"

namespace zevo::testing {
namespace {

std::string read_line(std::int32_t handle, std::int32_t len, bool* eof_out = nullptr) {
  std::string buf(static_cast<std::size_t>(len), '?');
  std::uint8_t eof = 0;
  FCGMN(&handle, buf.data(), &len, &eof);
  if (eof_out) *eof_out = eof != 0;
  return buf;
}

TEST_F(FileLayerTest, TextLinesReadWithEitherLineEnd) {
  write_contents(path("in.txt"), std::string("ab\r\ncd\n\tx\0y\nEND\x1a", 16));
  std::int32_t handle = open_file("IN", path("in.txt"), 1, 1);
  EXPECT_EQ(read_line(handle, 4), "ab  ");
  EXPECT_EQ(read_line(handle, 1), "c") << "characters beyond LEN are dropped";
  EXPECT_EQ(read_line(handle, 8), "    xy  ") << "zero bytes dropped, tab to 4";
  bool eof = true;
  EXPECT_EQ(read_line(handle, 4, &eof), "END ");
  EXPECT_FALSE(eof);
  read_line(handle, 4, &eof);
  EXPECT_TRUE(eof);
}

TEST_F(FileLayerTest, ALastLineOfOnlyCtrlZIsTheEnd) {
  write_contents(path("z.txt"), "A\n\x1a");
  std::int32_t handle = open_file("Z", path("z.txt"), 1, 1);
  bool eof = false;
  read_line(handle, 2, &eof);
  EXPECT_FALSE(eof);
  read_line(handle, 2, &eof);
  EXPECT_TRUE(eof);
}

TEST_F(FileLayerTest, WrittenLinesEndWithLfAndReadBack) {
  std::int32_t handle = open_file("OUT", path("out.txt"), 1, 2);
  for (std::string_view line : {"one", "", "three"}) {
    std::int32_t len = static_cast<std::int32_t>(line.size());
    FCPMN(&handle, line.data(), &len);
  }
  FICLOS(&handle);
  EXPECT_EQ(contents(path("out.txt")), "one\n\nthree\n");
  EXPECT_EQ(read_line(handle, 5), "one  ");
  EXPECT_EQ(read_line(handle, 5), "     ");
  EXPECT_EQ(read_line(handle, 5), "three");
  FCBSP(&handle);
  EXPECT_EQ(read_line(handle, 5), "three") << "backspace rereads the last line";
  EXPECT_TRUE(capture.errors.empty());
}

// Stepping back over each line in turn, whether the line lies whole in the
// stream's buffer or crosses the end of it (the first 4096 bytes), whether
// it ends in LF, CR LF or the end of the file: the line reads again the
// same, and the next read goes on after it.
TEST_F(FileLayerTest, BackspaceOverEveryLineRereadsIt) {
  std::vector<std::string> lines;
  std::string bytes;
  for (int k = 0; bytes.size() < 9000; ++k) {
    std::string line = std::to_string(k) + std::string(static_cast<std::size_t>(k * 37 % 700), 'x');
    bytes += line + (k % 3 == 0 ? "\r\n" : "\n");
    lines.push_back(line);
  }
  lines.emplace_back("last");
  bytes += "last";
  write_contents(path("back.txt"), bytes);
  std::int32_t handle = open_file("BACK", path("back.txt"), 1, 1);
  for (const std::string& line : lines) {
    const std::string first = read_line(handle, 800);
    EXPECT_EQ(first.substr(0, line.size()), line);
    FCBSP(&handle);
    EXPECT_EQ(read_line(handle, 800), first) << line.substr(0, 8);
  }
  bool eof = false;
  read_line(handle, 4, &eof);
  EXPECT_TRUE(eof);
  EXPECT_TRUE(capture.errors.empty());
}

// Text files are UTF-8: each line is decoded into the engine's CP1252
// before it is fitted to the record, so that columns count characters, and
// written lines are encoded again. ZEVO_FILE_ENCODING=cp1252 keeps the bytes
// of files written in the code page as they stand.
TEST_F(FileLayerTest, TextFilesAreUtf8AndColumnsCountCharacters) {
  struct Case {
    const char* what;
    std::string bytes;
    std::int32_t len;
    std::string decoded;  // the record read from a UTF-8 file
    std::string kept;     // the record read with the bytes kept
  };
  // A sequence that spans the end of the stream's 4096-byte buffer.
  const std::string long_run(4095, 'a');
  const Case cases[] = {
      {"two-byte letters", "H\xC3\xA9l\xC3\xA8ne 12\n", 10, "H\xE9l\xE8ne 12 ",
       "H\xC3\xA9l\xC3\xA8ne 1"},
      {"a three-byte euro sign", "\xE2\x82\xAC" "5\n", 3, "\x80" "5 ", "\xE2\x82\xAC"},
      {"a tab after a letter counts one column for it", "\xC3\xA9\tx\n", 6, "\xE9   x ",
       "\xC3\xA9  x "},
      {"a character CP1252 lacks", "\xE4\xB8\xAD!\n", 3, "?! ", "\xE4\xB8\xAD"},
      {"a broken sequence keeps its bytes", "\xC3(\n", 3, "\xC3( ", "\xC3( "},
      {"CR LF after a letter", "\xC3\xA9\r\n", 2, "\xE9 ", "\xC3\xA9"},
      {"a sequence cut by the end of the file", "a\xC3", 3, "a\xC3 ", "a\xC3 "},
      {"a letter in the last bytes of a longer line", "abcdefghijklmnopq\xC3\xA9\n", 18,
       "abcdefghijklmnopq\xE9", "abcdefghijklmnopq\xC3"},
      {"a tab in the last bytes of a longer line", "abcdefghijklmnopqr\tz\n", 22,
       "abcdefghijklmnopqr  z ", "abcdefghijklmnopqr  z "},
      {"a sequence across the stream's buffer", long_run + "\xC3\xA9z\n", 4098,
       long_run + "\xE9z ", long_run + "\xC3\xA9z"},
  };
  for (bool kept : {false, true}) {
    if (kept) setenv(std::string(files::kFileEncodingVariable).c_str(), "CP1252", 1);
    start_layer();
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (kept ? ", bytes kept" : ", UTF-8"));
      write_contents(path("in.txt"), c.bytes);
      std::int32_t handle = open_file("IN", path("in.txt"), 1, 1);
      EXPECT_EQ(read_line(handle, c.len), kept ? c.kept : c.decoded);
      FUNDEF(&handle);
    }

    std::int32_t handle = open_file("OUT", path("out.txt"), 1, 2);
    std::string line = "caf\xE9 \x80 " + std::string(200, '\xE8');
    std::int32_t len = static_cast<std::int32_t>(line.size());
    FCPMN(&handle, line.data(), &len);
    FICLOS(&handle);
    std::string encoded = "caf\xC3\xA9 \xE2\x82\xAC ";
    for (int i = 0; i < 200; ++i) encoded += "\xC3\xA8";
    EXPECT_EQ(contents(path("out.txt")), (kept ? line : encoded) + "\n");
    EXPECT_EQ(read_line(handle, len), line) << "the line reads back as it was written";
    FUNDEF(&handle);
    unsetenv(std::string(files::kFileEncodingVariable).c_str());
  }
  start_layer();
  EXPECT_TRUE(capture.errors.empty());
}

// The readers of records skip what lies after the length the file layer
// reports as filled, so every byte after it must be a blank: through tabs,
// CR LF, zero bytes, Ctrl-Z, lines cut to the record and a reread.
TEST_F(FileLayerTest, ARecordIsBlankAfterItsFilledLength) {
  write_contents(path("f.txt"), std::string("12 34  \r\n\tx\n\nabcdefghij\na\0b\t\nlast\x1a", 34));
  std::int32_t handle = open_file("F", path("f.txt"), 1, 1);
  const struct {
    std::int32_t len;
    std::string record;
  } cases[] = {{10, "12 34     "}, {6, "    x "}, {4, "    "}, {5, "abcde"}, {8, "ab      "}, {6, "last  "}};
  for (const auto& c : cases) {
    const std::string record = read_line(handle, c.len);
    EXPECT_EQ(record, c.record);
    const std::int32_t filled = files::text_record_filled(handle);
    ASSERT_GE(filled, 0) << c.record;
    EXPECT_LE(filled, c.len) << c.record;
    EXPECT_EQ(record.find_first_not_of(' ', static_cast<std::size_t>(filled)), std::string::npos) << c.record;
  }
  FCBSP(&handle);
  EXPECT_EQ(read_line(handle, 6), "last  ");
  EXPECT_EQ(files::text_record_filled(handle), 4) << "the reread record reports its own length";
  EXPECT_EQ(files::text_record_filled(998), -1) << "no file";
}

TEST_F(FileLayerTest, BinaryModeRecordIsWrittenAsSegments) {
  std::string record(300, '\0');
  for (std::size_t i = 0; i < record.size(); ++i) record[i] = static_cast<char>('a' + i % 26);
  std::int32_t handle = open_file("SEG", path("seg.bin"), 1, 2, 2);
  std::int32_t len = 300;
  FCPMN(&handle, record.data(), &len);
  FICLOS(&handle);
  std::string bytes = contents(path("seg.bin"));
  std::string want = "K";
  want += '\x81' + record.substr(0, 128) + '\x81';
  want += '\x81' + record.substr(128, 128) + '\x81';
  want += '\x2c' + record.substr(256, 44) + '\x2c';
  want += '\x82';
  EXPECT_EQ(bytes, want);

  EXPECT_EQ(read_line(handle, 200), record.substr(0, 200)) << "the rest of the record is skipped";
  bool eof = false;
  read_line(handle, 10, &eof);
  EXPECT_TRUE(eof);
  EXPECT_TRUE(capture.errors.empty());
}

TEST_F(FileLayerTest, BrokenSegmentsAreAnErrorNotAReadPastTheBuffer) {
  const std::string broken[] = {
      std::string("X"),                        // no start byte
      std::string("K\x05" "ab", 4),            // segment cut short
      std::string("K\x03" "abc\x04", 6),       // trailing byte differs
      std::string("K\x00", 2),                 // length 0
      std::string("K\x81") + std::string(128, 'a') + "\x83",
  };
  for (const std::string& bytes : broken) {
    write_contents(path("bad.bin"), bytes);
    std::int32_t handle = open_file("BAD", path("bad.bin"), 1, 1, 2);
    capture.errors.clear();
    read_line(handle, 300);
    EXPECT_EQ(numbers(), std::vector<std::int32_t>{1211}) << bytes.size();
    FUNDEF(&handle);
  }
}

TEST_F(FileLayerTest, ImageModeAndImageRecords) {
  std::int32_t handle = open_file("IMG", path("img.txt"), 1, 2, 4, 16);
  std::int32_t len = 10;
  FCPMN(&handle, "0123456789", &len);
  FICLOS(&handle);
  EXPECT_EQ(contents(path("img.txt")), "0123456789      ");

  write_contents(path("rec.bin"), std::string("\x41\xff\x00\x07", 4));
  std::int32_t image = open_file("REC", path("rec.bin"), 13, 1, 0, 4);
  std::int32_t out[3] = {-1, -1, -1};
  std::int32_t n = 3, size = 4;
  std::uint8_t eof = 1;
  F8GMV(&image, out, &n, &size, &eof);
  EXPECT_FALSE(eof);
  EXPECT_EQ(out[0], 65);
  EXPECT_EQ(out[1], 255);
  EXPECT_EQ(out[2], 0);
  F8GMV(&image, out, &n, &size, &eof);
  EXPECT_TRUE(eof);
  n = 5;
  F8GMV(&image, out, &n, &size, &eof);
  EXPECT_EQ(numbers(), std::vector<std::int32_t>{1248});
}

TEST_F(FileLayerTest, Records360ChecksEveryDescriptor) {
  auto be16 = [](int n) { return std::string{static_cast<char>(n >> 8), static_cast<char>(n & 255)}; };
  std::string good = be16(4 + 4 + 3 + 4 + 2) + std::string(2, '\0') + be16(7) + std::string("\0\0", 2) + "abc" +
                     be16(6) + std::string("\0\0", 2) + "de";
  struct Case {
    std::string bytes;
    std::vector<std::int32_t> errors;
  } cases[] = {
      {good, {}},
      {be16(7) + std::string(2, '\0'), {1283}},
      {be16(20) + std::string(2, '\0') + be16(40) + std::string(2, '\0'), {1287}},
      {be16(20) + std::string(2, '\0') + be16(10) + std::string(2, '\0') + "ab", {1280}},
      {be16(20) + "\0", {1282}},
  };
  for (const Case& c : cases) {
    write_contents(path("v.dat"), c.bytes);
    describe(path("v.dat"), 1, 5, 0, 0, 0, "", "V ");
    std::int32_t handle = define("V360");
    std::int32_t mode = 1, rc = -1;
    FOPEN2(&handle, &mode, &rc);
    ASSERT_EQ(rc, 0);
    capture.errors.clear();
    bool at_end = false;
    std::string first = read_line(handle, 4, &at_end);
    EXPECT_EQ(numbers(), c.errors) << c.bytes.size();
    // A fault of the file's data is a warning: the read ends as at the end of
    // the file and the session goes on.
    for (const auto& e : capture.errors) EXPECT_EQ(e.level, 2) << e.number;
    if (!c.errors.empty()) {
      EXPECT_TRUE(at_end) << c.bytes.size();
    }
    if (c.errors.empty()) {
      EXPECT_EQ(first, "abc ");
      EXPECT_EQ(read_line(handle, 4), "de  ");
      bool eof = false;
      read_line(handle, 4, &eof);
      EXPECT_TRUE(eof);
    }
    FUNDEF(&handle);
  }
}

TEST_F(FileLayerTest, ConsoleLineWithAsaControl) {
  frontend::ScriptedFrontEnd fe;
  std::vector<std::string> before_flush;
  inside_session(fe, [&] {
    start_layer();
    describe("", 1, 1, 0, 0, 1, "stdout");
    std::int32_t handle = define("OUT");
    std::int32_t mode = 2, rc = -1;
    FOPEN2(&handle, &mode, &rc);
    ASSERT_EQ(rc, 0);
    auto put = [&](std::string_view text) {
      std::int32_t len = static_cast<std::int32_t>(text.size());
      FCPMN(&handle, text.data(), &len);
    };
    std::size_t start = fe.of_type(IPCT_CONSOLE).size();
    put(" ABC");
    put("+ X");
    EXPECT_EQ(std::string_view(files::file_layer().console.text.data(),
                               files::file_layer().console.length),
              "AXC");
    put("0D");
    for (std::size_t i = start; i < fe.of_type(IPCT_CONSOLE).size(); ++i)
      before_flush.emplace_back(fe.of_type(IPCT_CONSOLE)[i].text());
    FCFLSH(&handle);
    auto all = fe.of_type(IPCT_CONSOLE);
    std::vector<std::string> after;
    for (std::size_t i = start + before_flush.size(); i < all.size(); ++i)
      after.emplace_back(all[i].text());
    EXPECT_EQ(after, (std::vector<std::string>{" ", "D"}));
  });
  EXPECT_EQ(before_flush, std::vector<std::string>{"AXC"});
  EXPECT_TRUE(capture.errors.empty());
}

TEST_F(FileLayerTest, StandardInputPollsWhileTheAnswerIsNoneYet) {
  frontend::ScriptedFrontEnd fe;
  std::string line;
  std::vector<std::int32_t> gets;
  inside_session(fe, [&] {
    start_layer();
    fe.queue_answer(IPCT_LINE, {3, {}});
    fe.queue_answer(IPCT_LINE, {3, {}});
    fe.queue_line("ab\tc\tX");
    describe("", 1, 1, 0, 0, 0, "stdin");
    std::int32_t handle = define("IN");
    std::int32_t mode = 1, rc = -1;
    FOPEN2(&handle, &mode, &rc);
    ASSERT_EQ(rc, 0);
    std::size_t first_get = fe.gets.size();
    line = read_line(handle, 12);
    gets.assign(fe.gets.begin() + static_cast<std::ptrdiff_t>(first_get), fe.gets.end());
  });
  // "ab", tab to 4, "c" at 4, tab at 5 to 8, "X" at 8.
  EXPECT_EQ(line, "ab  c   X   ");
  // Every poll asks for a stop request, then for interrupt requests.
  EXPECT_EQ(gets, (std::vector<std::int32_t>{IPCT_STOP, IPCT_ATTN, IPCT_LINE, IPCT_STOP, IPCT_ATTN,
                                             IPCT_LINE, IPCT_STOP, IPCT_ATTN, IPCT_LINE}));
}

TEST_F(FileLayerTest, TabAtPositionSixExpandsToTwoBlanks) {
  write_contents(path("tab.txt"), "abcdef\tg\n");
  std::int32_t handle = open_file("TAB", path("tab.txt"), 1, 1);
  EXPECT_EQ(read_line(handle, 10), "abcdef  g ");
}

}  // namespace
}  // namespace zevo::testing

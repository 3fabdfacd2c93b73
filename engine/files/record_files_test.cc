// Direct-access, virtual record and pseudo files through the exported
// routines.
#include "engine/files/file_layer_test_support.h"
#include "zevo/frontend_link.h"

namespace zevo::testing {
namespace {

// Drives the exported routines through pointer arguments and checks the returned values, the data
// and the error numbers collected. Argument variables are reused from call to call, so a count or
// position stays in force until it is changed, and steps cannot be reordered freely. The
// direct-access and virtual tests load data and read it back; the pseudo file tests cover a
// scripted front end feeding chunks, and the results of definitions.
TEST_F(FileLayerTest, DirectAccessRecordsPadAndReadBack) {
  std::int32_t handle = open_file("DA", path("da.bin"), 4, 2, 0, 512);
  std::string record(512, 'r');
  std::int32_t count = 512, size = 1, recno = 0;
  FDLOAD(&handle, record.data(), &count, &size, &recno);
  EXPECT_EQ(recno, 1);
  count = 10;
  FDLOAD(&handle, "0123456789", &count, &size, &recno);
  EXPECT_EQ(recno, 2);
  FICLOS(&handle);
  // Two records of 512 bytes: the second holds 10 characters and 502 zero bytes of padding.
  EXPECT_EQ(contents(path("da.bin")), record + "0123456789" + std::string(502, '\0'));

  describe(path("da.bin"), 5, 0, 512);
  std::int32_t mode = 1, rc = -1;
  FOPEN2(&handle, &mode, &rc);
  ASSERT_EQ(rc, 0);
  std::vector<char> buf(600, '?');
  // Asks for 600 bytes of a 512-byte record, so the last 88 of the buffer must come back as zeros
  // rather than '?'.
  std::int32_t len = 600, one = 1;
  recno = 1;
  std::uint8_t eof = 1;
  FDREAD(&handle, buf.data(), &len, &one, &recno, &eof);
  EXPECT_FALSE(eof);
  EXPECT_EQ(std::string(buf.begin(), buf.begin() + 512), record);
  EXPECT_EQ(std::string(buf.begin() + 512, buf.end()), std::string(88, '\0'));
  recno = 3;
  FDREAD(&handle, buf.data(), &len, &one, &recno, &eof);
  EXPECT_TRUE(eof) << "the record after the last";
  recno = 0;
  FDREAD(&handle, buf.data(), &len, &one, &recno, &eof);
  EXPECT_TRUE(eof) << "no record 0";
  count = 513;
  recno = 1;
  FDUPDT(&handle, record.data(), &count, &size, &recno);
  // Only the oversized update of 513 bytes is reported; the reads of records 3 and 0 set eof
  // without an error.
  EXPECT_EQ(numbers(), std::vector<std::int32_t>{1245});
}

TEST_F(FileLayerTest, VirtualPiecesAreAddressedByPosition) {
  describe("", 3, 0, 0, 1);
  std::int32_t handle = define("VIRT");
  std::int32_t mode = 2, rc = -1;
  FOPEN2(&handle, &mode, &rc);
  ASSERT_EQ(rc, 0);
  char buf[20];
  std::int32_t count = 1, size = 4;
  FVRDXN(&handle, buf, &count, &size);
  EXPECT_EQ(numbers(), std::vector<std::int32_t>{1217}) << "a read straight after opening";
  // Cleared so that the last check sees only the number of the final read.
  capture.errors.clear();
  FOPEN2(&handle, &mode, &rc);

  std::int32_t pos = 0;
  count = 12;
  size = 1;
  FVLODN(&handle, "first piece.", &count, &size, &pos);
  EXPECT_EQ(pos, 1);
  count = 20;
  FVLODN(&handle, "the second piece....", &count, &size, &pos);
  EXPECT_EQ(pos, 13);
  std::int32_t at = 13;
  FVPNT(&handle, &at);
  FVRDXN(&handle, buf, &count, &size);
  EXPECT_EQ(std::string(buf, 20), "the second piece....");
  // Cutting at position 13 keeps bytes 1 to 12, so the next piece starts at 13 again.
  EXPECT_EQ(FVLSET(&handle, &at), 12);
  count = 3;
  FVLODN(&handle, "new", &count, &size, &pos);
  EXPECT_EQ(pos, 13);
  at = 1;
  FVPNT(&handle, &at);
  // Spans two pieces, 12 + 3 bytes: reads go by position and length, not by piece.
  count = 15;
  FVRDXN(&handle, buf, &count, &size);
  EXPECT_EQ(std::string(buf, 15), "first piece.new");
  count = 1;
  FVRDXN(&handle, buf, &count, &size);
  EXPECT_EQ(numbers(), std::vector<std::int32_t>{1235});
}

TEST_F(FileLayerTest, PseudoFileDeliversChunksAndAsksOnce) {
  frontend::ScriptedFrontEnd fe;
  std::vector<double> got(300, 0.0);
  // Each flag starts at the opposite of its expected value, so a call that leaves it alone fails
  // the test.
  std::uint8_t eof_first = 1, eof_second = 0;
  inside_session(fe, [&] {
    start_layer();
    std::vector<std::uint8_t> a(2000), b(400);
    for (std::size_t i = 0; i < 250; ++i) {
      double v = static_cast<double>(i);
      std::memcpy(a.data() + 8 * i, &v, 8);
    }
    for (std::size_t i = 0; i < 50; ++i) {
      double v = 250.0 + static_cast<double>(i);
      std::memcpy(b.data() + 8 * i, &v, 8);
    }
    fe.queue_answer(IPCT_DATA, {0, a});
    fe.queue_answer(IPCT_DATA, {3, {}});  // none yet: keeps waiting
    fe.queue_answer(IPCT_DATA, {0, b});
    std::int32_t kind = 2, open_mode = 1, direction = 1, reserved = 0, handle = 0, rc = -1;
    FPSUDO(&kind, &open_mode, &direction, "        ", &reserved, &handle, &rc);
    // A failed assertion leaves only the lambda; the checks after the session still run.
    ASSERT_EQ(rc, 0);
    // 300 doubles are 2400 bytes: 2000 from the first chunk and 400 from the second.
    std::int32_t count = 300, size = 8;
    std::uint8_t no = 0;
    FBREAD(&handle, got.data(), &count, &size, &no, &eof_first);
    double one;
    count = 1;
    FBREAD(&handle, &one, &count, &size, &no, &eof_second);
  });
  EXPECT_FALSE(eof_first);
  for (std::size_t i = 0; i < 300; ++i) ASSERT_EQ(got[i], static_cast<double>(i));
  EXPECT_TRUE(eof_second) << "no further chunk: the end of the data";
  EXPECT_EQ(fe.of_type(IPCT_DATAREQ).size(), 1u);
  EXPECT_TRUE(fe.of_type(IPCT_DATAREQ)[0].data.empty());
  EXPECT_TRUE(capture.errors.empty());
}

TEST_F(FileLayerTest, PseudoFileDefinitionResults) {
  describe(path("x"));
  std::int32_t used = define("USED");
  // The first case passes handle 0 so that the direction check, which comes after the handle
  // checks, is reached.
  struct Case {
    const char* what;
    std::int32_t handle, direction, rc, handle_after;
  } cases[] = {
      {"direction 3", 0, 3, 1262, 0},
      {"handle in use", used, 1, 1221, 0},
      {"handle outside", 1000, 1, 1220, 0},
      {"given free handle", 17, 2, 0, 17},
  };
  for (const Case& c : cases) {
    std::int32_t kind = 2, open_mode = 1, direction = c.direction, reserved = 0;
    std::int32_t handle = c.handle, rc = -1;
    FPSUDO(&kind, &open_mode, &direction, "        ", &reserved, &handle, &rc);
    EXPECT_EQ(rc, c.rc) << c.what;
    EXPECT_EQ(handle, c.handle_after) << c.what;
  }
  char name[8];
  std::int32_t seventeen = 17;
  FINFO2(&seventeen, name);
  // "psudo17" has seven characters and the field eight, blank-padded with no terminator, hence the
  // explicit length.
  EXPECT_EQ(std::string(name, 8), "psudo17 ");
  std::int32_t lowest = 0;
  FINFO(&lowest, "USED    ");
  EXPECT_EQ(lowest, used) << "the handle in use kept its file";
}

}  // namespace
}  // namespace zevo::testing

// Binary records and the compressed case stream through the exported
// routines: the codes written, the bits read back, the end of the data, and
// files cut short or damaged.
#include <cmath>

#include "engine/files/compressed_cases.h"
#include "engine/files/file_layer_test_support.h"
#include "platform/win/global_memory.h"

namespace zevo::testing {
namespace {

// Runs the exported file routines over small files and checks both the bytes on disk and the items
// read back, compared as bit patterns because == cannot tell -0.0 from 0.0. The usual path is
// FBWRTR, then FICLOS, which flushes the last block, then FBREAD on the same handle, mostly
// without another open. The tests of damaged data write the file bytes themselves and open them
// for reading. The fixture's capture gathers the faults, so those tests clear it after the open
// and before the read they judge.
std::uint64_t bits(double v) { return files::compression::bits_of(v); }

class CompressedTest : public FileLayerTest {
 protected:
  // The handle returned is closed but still defined, so read_values can take it as it is and
  // starts at the first item. Callers that only want the file's bytes ignore it.
  std::int32_t write_values(const std::vector<double>& values, std::string_view file = "c.bin") {
    std::int32_t handle = open_file("CMP", path(file), 2, 2);
    std::int32_t count = static_cast<std::int32_t>(values.size()), size = 8;
    std::uint8_t compress = 1;
    EXPECT_EQ(FBWRTR(&handle, values.data(), &count, &size, &compress), 0);
    FICLOS(&handle);
    return handle;
  }
  // OUT's size is the request, so a caller sizes it first. False stands for the plain end of the
  // data and for a failed read alike; capture.errors tells the two apart.
  bool read_values(std::int32_t handle, std::vector<double>& out) {
    std::int32_t count = static_cast<std::int32_t>(out.size()), size = 8;
    std::uint8_t compress = 1, eof = 0;
    FBREAD(&handle, out.data(), &count, &size, &compress, &eof);
    return eof == 0;
  }
};

TEST_F(CompressedTest, CodesOfTheValuesAndTheirRawValues) {
  const double sysmis = -DBL_MAX;
  // Values on both sides of each limit of code_of: 151 gives 251 but 152 would give 252, the end
  // code, so it goes raw; -99 gives 1 but -100 would give 0, the padding code. -0.0 has a nonzero
  // bit pattern with an exponent below the range, so it is raw where +0.0 is 100.
  std::vector<double> values = {0.0, -0.0, 151, 152, -99, -100, 0.5, sysmis};
  std::int32_t handle = write_values(values);
  std::string file = contents(path("c.bin"));
  // Eight codes fill the control block and four of them are raw: 8 + 32 = 40 bytes.
  ASSERT_EQ(file.size(), 8u + 4 * 8u) << "one full group, no end code";
  const std::uint8_t want[8] = {100, 253, 251, 253, 1, 253, 253, 255};
  EXPECT_EQ(std::memcmp(file.data(), want, 8), 0);
  const double raws[4] = {-0.0, 152, -100, 0.5};
  EXPECT_EQ(std::memcmp(file.data() + 8, raws, 32), 0) << "raw values follow their block";

  std::vector<double> back(8, 1.0);
  ASSERT_TRUE(read_values(handle, back));
  for (std::size_t i = 0; i < values.size(); ++i) EXPECT_EQ(bits(back[i]), bits(values[i])) << i;
  // The 7.0 is a marker: it shows whether a read at the end touches the caller's buffer.
  std::vector<double> one(1, 7.0);
  EXPECT_FALSE(read_values(handle, one)) << "past the last case";
  EXPECT_EQ(one[0], 7.0) << "nothing stored at the end";
  EXPECT_TRUE(capture.errors.empty());
}

TEST_F(CompressedTest, APartGroupEndsWithTheEndCode) {
  // Nine items spill one into a second group. The eight 3.0 take code 103 and no raw bytes; 2.5
  // has a fraction, so the second block holds 253, then 252, followed by one raw item: 8 + 8 + 8
  // bytes.
  std::vector<double> values(9, 3.0);
  values[8] = 2.5;
  std::int32_t handle = write_values(values);
  std::string file = contents(path("c.bin"));
  ASSERT_EQ(file.size(), 8u + 8u + 8u);
  EXPECT_EQ(static_cast<std::uint8_t>(file[8]), 253);
  EXPECT_EQ(static_cast<std::uint8_t>(file[9]), 252);
  std::vector<double> back(9);
  ASSERT_TRUE(read_values(handle, back));
  EXPECT_EQ(back[8], 2.5);
  // The end code must stop the reader here, as the block still has unused codes after it.
  std::vector<double> more(1);
  EXPECT_FALSE(read_values(handle, more));
}

TEST_F(CompressedTest, RandomValuesReadBackBitForBit) {
  std::vector<double> values;
  // A fixed seed and a wrapping unsigned generator give the same values on every run, so a failing
  // index can be reproduced. The top two bits pick the kind of value.
  std::uint64_t state = 12345;
  for (int i = 0; i < 5000; ++i) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    switch (state >> 62) {
      // The range -200..199 reaches past -99..151 at both ends, so this case yields coded integers
      // as well as raw ones.
      case 0: values.push_back(static_cast<double>(static_cast<int>(state >> 40) % 400 - 200)); break;
      // A 53-bit integer fits a double exactly, so scaling it loses nothing. With top bits 01 the
      // result lies in 2048..4096, beyond what a code can hold, and is stored raw.
      case 1: values.push_back(std::ldexp(static_cast<double>(state >> 11), -40)); break;
      case 2: values.push_back(-DBL_MAX); break;
      default: {
        double blanks;
        std::memcpy(&blanks, "        ", 8);
        values.push_back(blanks);
      }
    }
  }
  std::int32_t handle = write_values(values);
  std::vector<double> back(values.size());
  ASSERT_TRUE(read_values(handle, back));
  for (std::size_t i = 0; i < values.size(); ++i) ASSERT_EQ(bits(back[i]), bits(values[i])) << i;
}

// Values of every code class, enough for several block buffers.
std::vector<double> mixed_values(int n, std::uint64_t seed) {
  // The top three bits choose among eight cases: three for integers -120..179, two for large raw
  // values, one for missing and two for blanks. Equal seeds give equal sequences.
  std::vector<double> values;
  std::uint64_t state = seed;
  double blanks;
  std::memcpy(&blanks, "        ", 8);
  for (int i = 0; i < n; ++i) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    switch (state >> 61) {
      case 0: case 1: case 2: values.push_back(static_cast<double>(static_cast<int>(state >> 40) % 300 - 120)); break;
      case 3: case 4: values.push_back(std::ldexp(static_cast<double>(state >> 11), -40)); break;
      case 5: values.push_back(-DBL_MAX); break;
      default: values.push_back(blanks);
    }
  }
  return values;
}

TEST_F(CompressedTest, ReadsInPiecesGiveTheSameItemsOnEveryPath) {
  // Written in three runs with padded blocks between them, so that padding
  // codes turn up inside the stream, and an end code after the last; then
  // read back in requests of many
  // sizes: on a plain file, and with a type map of strings only or a file
  // missing value that no item holds (the same items through the per-code
  // path).
  std::vector<double> values = mixed_values(6000, 777);
  std::int32_t handle = open_file("PCS", path("p.bin"), 2, 2);
  std::int32_t size = 8, none = 0;
  std::uint8_t yes = 1, no = 0;
  // Start and length of each run; none is a multiple of eight. 1003 leaves three codes in its last
  // block and so five of padding, 2990 leaves six and two of padding, and 2007 leaves seven, with
  // the eighth place free for the end code.
  const std::int32_t runs[3][2] = {{0, 1003}, {1003, 2990}, {3993, 2007}};
  for (const auto& run : runs) {
    std::int32_t count = run[1];
    FBWRTR(&handle, values.data() + run[0], &count, &size, &yes);
    // A raw write of no items still closes the pending control block. It is left out after the
    // last run, where the close has to put the end code instead.
    if (run[0] + count < 6000) FBWRTR(&handle, values.data(), &none, &size, &no);  // pads the block
  }
  FICLOS(&handle);
  ASSERT_TRUE(capture.errors.empty());

  enum Setting { kPlain, kStringTypeMap, kOtherMissing };
  for (Setting setting : {kPlain, kStringTypeMap, kOtherMissing}) {
    // Sizes below, at and just above a group of eight make requests start and stop inside a
    // control block; 1000 and 6000 cover long runs in one call.
    for (std::int32_t piece : {1, 3, 5, 8, 9, 13, 100, 1000, 6000}) {
      std::int32_t mode = 1, rc = 0;
      FOPEN2(&handle, &mode, &rc);
      ASSERT_EQ(rc, 0);
      if (setting == kStringTypeMap) {
        // Type 1 marks a string, which is not byte-reversed, so the map is switched on yet changes
        // no item. Its length of 7 keeps it out of step with the groups of eight codes.
        std::vector<std::int32_t> types(7, 1);
        std::int32_t n = 7;
        ASSERT_EQ(FSetTp(&handle, &n, types.data()), 0);
      }
      if (setting == kOtherMissing) {
        // The generated values are blanks, -DBL_MAX or below 5121 in magnitude, so 1e300 matches
        // none of them.
        double other = 1e300;
        FSETSM(&handle, &other);
      }
      std::vector<double> back(values.size(), 0.0);
      std::size_t at = 0;
      std::uint8_t eof = 0;
      while (at < back.size()) {
        // The last request is cut to what remains; asking for more would end the data inside the
        // request, which is a fault and not a plain end.
        std::int32_t count = static_cast<std::int32_t>(std::min<std::size_t>(piece, back.size() - at));
        FBREAD(&handle, back.data() + at, &count, &size, &yes, &eof);
        ASSERT_FALSE(eof) << setting << " " << piece << " at " << at;
        at += static_cast<std::size_t>(count);
      }
      for (std::size_t i = 0; i < values.size(); ++i)
        ASSERT_EQ(bits(back[i]), bits(values[i])) << setting << " " << piece << " item " << i;
      // One more item meets the end code after the seventh item of the last group: EOF is set and
      // the marker stays.
      double after = 7.0;
      std::int32_t one = 1;
      FBREAD(&handle, &after, &one, &size, &yes, &eof);
      EXPECT_TRUE(eof) << setting << " " << piece;
      EXPECT_EQ(after, 7.0);
      // The handle is dropped and the file defined anew, so the next round does not start with
      // this round's type map or missing value. The new handle may have another number, hence the
      // assignment.
      FUNDEF(&handle);
      describe(path("p.bin"), 2);
      handle = define("PCS");
    }
  }
  EXPECT_TRUE(capture.errors.empty());
}

TEST_F(CompressedTest, AStreamCutAnywhereIsAnErrorNotACrash) {
  // 25 full groups, no end code: every cut inside the stream leaves a
  // control block or a raw item short, or ends the data inside the request.
  std::vector<double> values = mixed_values(200, 4242);
  write_values(values, "whole.bin");
  std::string whole = contents(path("whole.bin"));
  for (std::size_t cut = 0; cut < whole.size(); cut += 3) {
    write_contents(path("cut.bin"), whole.substr(0, cut));
    std::int32_t handle = open_file("CUT", path("cut.bin"), 2, 1);
    capture.errors.clear();
    std::vector<double> out(values.size());
    EXPECT_FALSE(read_values(handle, out)) << cut;
    // An empty file is an ordinary end of data, so no fault is expected; with even a few bytes
    // present, the 200 items asked for cannot be met.
    if (cut == 0) {
      EXPECT_TRUE(capture.errors.empty());
    } else {
      ASSERT_EQ(capture.errors.size(), 1u) << cut;
      std::int32_t number = capture.errors[0].number;
      // 1236 is a raw item cut short or absent; 1237 is a control block cut short, or data that
      // ends before the request is filled.
      EXPECT_TRUE(number == 1236 || number == 1237) << cut << ": " << number;
    }
    FUNDEF(&handle);
  }
}

TEST_F(CompressedTest, DamagedStreamsAreErrorsNotCrashes) {
  // Every value has a fraction, so all eight are raw and the whole file is 8 + 64 = 72 bytes,
  // which fixes what each cut below removes.
  std::vector<double> values = {0.5, 1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5};
  write_values(values, "whole.bin");
  std::string whole = contents(path("whole.bin"));
  // The explicit length keeps the zero bytes, at which a plain literal would stop.
  std::string ended = std::string("\x64\x64\xfc\0\0\0\0\0", 8);  // 0, 0, end of data
  struct Case {
    std::string bytes;
    std::int32_t count;
    std::vector<std::int32_t> errors;
  } cases[] = {
      {"", 1, {}},                           // empty: the end
      {whole.substr(0, 5), 1, {1237}},       // control block cut short
      {whole.substr(0, 12), 1, {1236}},      // raw value cut short
      {whole.substr(0, 24), 3, {1236}},      // the third raw value is missing
      {ended, 3, {1237}},                    // the data ends inside the request
  };
  for (const Case& c : cases) {
    write_contents(path("cut.bin"), c.bytes);
    std::int32_t handle = open_file("CUT", path("cut.bin"), 2, 1);
    capture.errors.clear();
    std::vector<double> out(static_cast<std::size_t>(c.count));
    bool got = read_values(handle, out);
    EXPECT_FALSE(got) << c.bytes.size();
    EXPECT_EQ(numbers(), c.errors) << c.bytes.size();
    FUNDEF(&handle);
  }
}

TEST_F(CompressedTest, BiasChangesWhatCodesReadAs) {
  std::string file(8, '\0');
  // An item is its code less the bias: 121 - 120 = 1.0, where the usual 100 would give 21.
  file[0] = 121;
  file[1] = static_cast<char>(252);
  write_contents(path("b.bin"), file);
  std::int32_t handle = open_file("BIAS", path("b.bin"), 2, 1);
  double bias = 120;
  FSETBS(&handle, &bias);
  std::vector<double> out(1);
  ASSERT_TRUE(read_values(handle, out));
  EXPECT_EQ(out[0], 1.0);
}

TEST_F(CompressedTest, RawWriteAfterCompressedPadsTheBlock) {
  std::int32_t handle = open_file("MIX", path("m.bin"), 2, 2);
  double three[3] = {1, 2, 3};
  std::int32_t count = 3, size = 8;
  std::uint8_t yes = 1, no = 0;
  FBWRTR(&handle, three, &count, &size, &yes);
  std::int32_t raw = 0x01020304;
  count = 1;
  size = 4;
  FBWRTR(&handle, &raw, &count, &size, &no);
  FICLOS(&handle);
  std::string file = contents(path("m.bin"));
  ASSERT_EQ(file.size(), 12u);
  // 1, 2 and 3 become 101, 102 and 103, then five padding codes fill the block before the four raw
  // bytes. No end code follows, as the close finds no group pending.
  EXPECT_EQ(file.substr(0, 8), std::string("\x65\x66\x67\0\0\0\0\0", 8));

  std::vector<double> back(3);
  ASSERT_TRUE(read_values(handle, back));
  std::int32_t got = 0;
  // Starts at 1 so that the check below shows the call clearing it. The raw read has to pass over
  // the five padding codes left in the block.
  std::uint8_t eof = 1;
  FBREAD(&handle, &got, &count, &size, &no, &eof);
  EXPECT_FALSE(eof);
  EXPECT_EQ(got, raw);
  EXPECT_TRUE(capture.errors.empty());
}

TEST_F(CompressedTest, TypeMapReversesNumericItemsOnly) {
  double items[4] = {1.0, 2.0, 3.0, 4.0};
  std::int32_t handle = open_file("TM", path("t.bin"), 2, 2);
  std::int32_t count = 4, size = 8;
  std::uint8_t no = 0, eof = 0;
  FBWRTR(&handle, items, &count, &size, &no);
  FICLOS(&handle);
  std::int32_t mode = 1, rc = 0;
  FOPEN2(&handle, &mode, &rc);
  // The two types repeat over the four items: the first and third are numeric and reversed, the
  // second and fourth are strings and left alone.
  std::int32_t types[2] = {0, 1}, n = 2;
  EXPECT_EQ(FSetTp(&handle, &n, types), 0);
  double back[4];
  FBREAD(&handle, back, &count, &size, &no, &eof);
  auto reversed = [](double v) {
    std::uint8_t b[8];
    std::memcpy(b, &v, 8);
    std::reverse(b, b + 8);
    std::memcpy(&v, b, 8);
    return v;
  };
  EXPECT_EQ(bits(back[0]), bits(reversed(1.0)));
  EXPECT_EQ(back[1], 2.0);
  EXPECT_EQ(bits(back[2]), bits(reversed(3.0)));
  EXPECT_EQ(back[3], 4.0);
}

TEST_F(CompressedTest, NoteAndPointReturnToACase) {
  std::vector<double> values(20);
  for (int i = 0; i < 20; ++i) values[static_cast<std::size_t>(i)] = i + 0.25;
  std::int32_t handle = open_file("NP", path("np.bin"), 2, 2);
  std::int32_t count = 20, size = 8;
  std::uint8_t no = 0, eof = 0;
  FBWRTR(&handle, values.data(), &count, &size, &no);
  FICLOS(&handle);
  double item;
  count = 1;
  for (int i = 0; i < 5; ++i) FBREAD(&handle, &item, &count, &size, &no, &eof);
  std::int32_t pos = -1;
  FBNOTE(&handle, &pos);
  // Five items of 8 bytes. The position counts what the caller has taken, not how far the block
  // buffer has read ahead.
  EXPECT_EQ(pos, 40);
  FBREAD(&handle, &item, &count, &size, &no, &eof);
  EXPECT_EQ(item, 5.25);
  FBPNT(&handle, &pos);
  FBREAD(&handle, &item, &count, &size, &no, &eof);
  EXPECT_EQ(item, 5.25);
  // The file holds 20 x 8 = 160 bytes, so 1000 lies past its end.
  std::int32_t beyond = 1000;
  FBPNT(&handle, &beyond);
  EXPECT_EQ(numbers(), std::vector<std::int32_t>{1209});
}

// Under an allocation ceiling too low for the large block buffer, a binary
// file still opens for writing and reading, through a small one, and its
// cases (several small buffers of them) read back whole.
TEST_F(CompressedTest, AFileWorksThroughASmallBufferWhereTheLargeOneIsRefused) {
  constexpr std::size_t kCeiling = 64 * 1024;
  std::size_t refused = 0;
  // The hook answers with the size to grant, and 0 refuses the request.
  win::set_global_alloc_hook([&](std::size_t requested) -> std::size_t {
    if (requested <= kCeiling) return requested;
    ++refused;
    return 0;
  });
  const std::vector<double> values = mixed_values(3000, 99);
  std::int32_t handle = write_values(values, "small.bin");
  std::vector<double> back(values.size());
  EXPECT_TRUE(read_values(handle, back));
  // Removed before the ASSERT below, which can leave the test early: the hook refers to a local
  // counter and must not outlive it.
  win::set_global_alloc_hook({});
  EXPECT_GT(refused, 0u) << "the large buffer was asked for";
  for (std::size_t i = 0; i < values.size(); ++i) ASSERT_EQ(bits(back[i]), bits(values[i])) << i;
  EXPECT_TRUE(capture.errors.empty());
}

}  // namespace
}  // namespace zevo::testing

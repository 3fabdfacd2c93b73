// The reader of compressed case records: control blocks of eight one-byte
// codes, the raw 8-byte values of a block's raw codes right after it. It
// decodes or skips values, remembers and restores positions in the stream,
// and caches the file position so that runs of reads do not seek.
#include <cstring>

#include "dataeditor/manager/data_manager.h"

namespace zevo::grid::manager {

// Decodes one case at a time from a stream that cmp_stream_init must set up first. Decoding and
// skipping take codes from the held block and call cmp_read_block once its eight are used up;
// every byte comes through cmp_read, which carries out the seeks cmp_seek has only noted.
// cmp_position and cmp_restore save and regain a place between codes. The two values here are
// shared by all streams, so the latest cmp_stream_init sets them for every one.
std::uint64_t cmp_sysmis = 0;
std::uint64_t cmp_blanks = 0;

namespace {

constexpr std::uint64_t kEightBlanks = 0x2020202020202020ull;

std::uint64_t bits(double v) {
  std::uint64_t b;
  std::memcpy(&b, &v, 8);
  return b;
}

// Entry c is c - 100, kept as its high 32 bits with zeros below (exact for
// integers).
struct ValueTable {
  std::uint64_t v[256];
  ValueTable() {
    for (int c = 0; c < 256; ++c) v[c] = bits(static_cast<double>(c - 100)) & 0xFFFFFFFF00000000ull;
  }
};
const ValueTable kValues;

}  // namespace

// An absolute seek only notes its target, so a failure shows up later, as a count of 0 from
// cmp_read.
int cmp_seek(CaseStream& s, std::int64_t offset, int origin) {
  if (origin == 0)
    s.logical = offset;
  else if (origin == 1 && s.logical >= 0)
    s.logical += offset;
  else if (origin != 1)
    s.logical = -1;
  if (s.logical >= 0) return 0;
  const int r = fseeko(s.file, offset, origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : SEEK_END);
  s.physical = s.logical = ftello(s.file);
  return r;
}

std::int64_t cmp_tell(CaseStream& s) {
  if (s.logical < 0) s.physical = s.logical = ftello(s.file);
  return s.logical;
}

std::size_t cmp_read(CaseStream& s, void* buffer, std::size_t size, std::size_t count) {
  if (s.logical >= 0 && s.physical != s.logical) {
    if (fseeko(s.file, s.logical, SEEK_SET) != 0) {
      s.physical = s.logical = -1;
      return 0;
    }
    s.physical = s.logical;
  }
  const std::size_t got = std::fread(buffer, size, count, s.file);
  // A short read may have consumed part of an item, so the position is asked for instead of
  // computed from the count.
  if (got < count || s.logical < 0)
    s.logical = ftello(s.file);
  else
    s.logical += static_cast<std::int64_t>(got * size);
  s.physical = s.logical;
  return got;
}

int cmp_stream_init(std::FILE* file, std::int64_t data_start, std::uint64_t sysmis, CaseStream& s, int layout) {
  s = CaseStream{};
  s.file = file;
  s.data_start = data_start;
  // With next_code at 8 this puts cmp_position one before the first code: for data starting at
  // 200, 192 + 8 - 1 = 199.
  s.block_offset = data_start - 8;
  s.layout = layout;
  cmp_sysmis = sysmis;
  cmp_blanks = kEightBlanks;
  return cmp_seek(s, data_start, 0);
}

int cmp_read_block(CaseStream& s) {
  s.block_offset = cmp_tell(s);
  if (cmp_read(s, s.block, 8, 1) != 1) {
    s.next_code = 8;
    return std::feof(s.file) ? 1 : 2;
  }
  s.next_code = 0;
  return 0;
}

namespace {

int raw_status(CaseStream& s) { return std::feof(s.file) ? 1 : 2; }

}  // namespace

int cmp_case_decode(CaseStream& s, std::uint64_t* out, std::int64_t count) {
  std::uint64_t* p = out;
  std::uint64_t* const end = out + count;
  int status = 0;
  while (p < end && status == 0) {
    if (s.next_code > 7 && (status = cmp_read_block(s)) != 0) break;
    const int code = s.block[s.next_code++];
    if (s.layout == 0) {
      switch (code) {
        // Padding fills no word: continue passes over the ++p below.
        case 0: continue;
        case 252: status = 1; continue;
        case 253:
          if (cmp_read(s, p, 8, 1) != 1) status = raw_status(s);
          break;
        case 254: *p = cmp_blanks; break;
        case 255: *p = cmp_sysmis; break;
        default: *p = kValues.v[code]; break;
      }
    } else {
      if (code == 1) {
        if (cmp_read(s, p, 8, 1) != 1) status = raw_status(s);
      } else if (code == 2) {
        status = 1;
        continue;
      } else if (code <= 5) {
        *p = cmp_sysmis;
      } else {
        *p = kValues.v[code - 5];
      }
    }
    ++p;
  }
  // The end is clean only before the first value. A raw value cut short has already advanced p, so
  // it too counts as ending inside the case.
  if (status == 1 && p > out) status = 2;
  return status;
}

int cmp_case_skip(CaseStream& s, std::int64_t count) {
  std::int64_t passed = 0;
  int status = 0;
  const int raw = s.layout == 0 ? 253 : 1, stop = s.layout == 0 ? 252 : 2;
  while (passed < count && status == 0) {
    if (s.next_code > 7 && (status = cmp_read_block(s)) != 0) break;
    const int code = s.block[s.next_code++];
    if (code == 0 && s.layout == 0) continue;
    if (code == stop) {
      status = 1;
      continue;
    }
    if (code == raw) {
      std::uint64_t scratch;
      // The raw value must be read past, or the next block would be taken from the wrong offset.
      if (cmp_read(s, &scratch, 8, 1) != 1) status = raw_status(s);
    }
    ++passed;
  }
  return status;
}

// Names the last code consumed: three codes into a block at 200 gives 202.
std::int64_t cmp_position(const CaseStream& s) { return s.block_offset + s.next_code - 1; }

int cmp_restore(CaseStream& s, std::int64_t p) {
  if (p == cmp_position(s)) return 0;
  if (p < s.data_start) {
    cmp_seek(s, s.data_start, 0);
    s.next_code = 8;
    s.block_offset = s.data_start - 8;
    return 0;
  }
  // Blocks and raw values are both 8 bytes long, so each block starts a multiple of 8 from
  // data_start. With data at 200, 202 gives e = 2 and block 200; passing codes 0 to 2 makes
  // cmp_position 202 again.
  const std::int64_t e = (p - s.data_start) % 8;
  s.next_code = 8;
  if (cmp_seek(s, p - e, 0) != 0) return 3;
  // Re-reads the block and passes its codes up to the one at P; padding
  // counts here, as positions are codes, not values.
  if (cmp_read_block(s) != 0) return 2;
  for (std::int64_t k = 0; k <= e; ++k) {
    const int code = s.block[s.next_code++];
    if (code == (s.layout == 0 ? 253 : 1)) {
      std::uint64_t scratch;
      if (cmp_read(s, &scratch, 8, 1) != 1) return raw_status(s);
    }
  }
  return 0;
}

int cmp_code_of(std::uint64_t v) {
  if (v == cmp_sysmis) return 255;
  if (v == cmp_blanks) return 254;
  if ((v & 0xFFFFFFFFull) != 0) return 253;
  const std::uint32_t high = static_cast<std::uint32_t>(v >> 32);
  const std::uint32_t exponent = high & 0x7FF00000u;
  // Only magnitudes from 1 to below 256 go on, which keeps NaN and huge values from the integer
  // cast. Negative zero stays raw and so keeps its sign.
  if (v != 0 && (exponent < 0x3FF00000u || exponent > 0x40600000u)) return 253;
  double d;
  std::memcpy(&d, &v, 8);
  const auto i = static_cast<std::int64_t>(d);
  if (i < -99 || i > 151) return 253;
  // Fractions fail here: 2.5 truncates to 2, whose bits differ, while 5 passes and becomes code
  // 105.
  if (bits(static_cast<double>(i)) != v) return 253;
  return static_cast<int>(i + 100);
}

const std::uint64_t* cmp_code_values() { return kValues.v; }

// For 253 this returns the table's 153, not the raw value, which the caller must fetch itself.
std::uint64_t cmp_code_value(int code) {
  if (code == 255) return cmp_sysmis;
  if (code == 254) return cmp_blanks;
  return kValues.v[code & 0xFF];
}

int fdm_status_of(int reader_status) { return reader_status == 0 ? 0 : reader_status == 2 ? 1 : 2; }

}  // namespace zevo::grid::manager

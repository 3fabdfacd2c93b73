// Record routines of the earlier personal-computer product's files. Its
// compressed stream is a control block of eight one-byte codes followed by
// the raw 8-byte values its code-1 entries call for; every case starts with
// three system values, dropped here. String values are converted from the
// OEM code page and the product's system-missing value becomes the engine's.
#include "engine/files/earlier_product_records.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "engine/files/compressed_cases.h"
#include "engine/files/file_handles.h"
#include "platform/win/code_pages.h"

namespace zevo::files {

namespace {

constexpr std::uint8_t kEarlierRaw = 1;
constexpr std::uint8_t kEarlierEnd = 2;
constexpr std::uint8_t kEarlierDate = 3;
constexpr int kSystemValues = 3;

// The value of every code but 1 (raw) and 2 (the end): 0, 4 and 5 the
// product's missing value, 3 the session date text, 6..255 the numbers
// -99..150.
struct CodeValues {
  std::array<std::uint64_t, 256> bits{};
  bool made = false;
};

// What the decoding of one request needs: the block, the code values with
// the session's date text, the engine's missing value.
struct Stream {
  FileInfoBlock& block;
  const std::uint64_t* values;
  std::uint64_t sysmis;

  explicit Stream(FileInfoBlock& b) : block(b) {
    static CodeValues table;
    const FileLayerState& layer = file_layer();
    std::uint64_t date;
    if (layer.date.size() >= 8) {
      std::memcpy(&date, layer.date.data(), 8);
    } else {
      char text[8];
      std::memset(text, ' ', 8);
      std::memcpy(text, layer.date.data(), layer.date.size());
      std::memcpy(&date, text, 8);
    }
    if (!table.made || table.bits[kEarlierDate] != date) {
      table.bits[0] = table.bits[4] = table.bits[5] = kEarlierSysmisBits;
      table.bits[kEarlierDate] = date;
      for (int code = 6; code < 256; ++code) table.bits[code] = compression::bits_of(code - 105);
      table.made = true;
    }
    values = table.bits.data();
    std::memcpy(&sysmis, &layer.sysmis, 8);
  }
};

// How a run of values ended.
enum class Run { kDone, kEnd };

// One value of the stream, one code at a time, into OUT: reads a new control
// block when the last is used up. Reading, a raw value cut short is fatal
// 1240; skipping, it is the end. False at the end.
bool decode_one(Stream& stream, std::uint8_t* out, bool skipping) {
  FileInfoBlock& block = stream.block;
  if (block.code_index >= 8) {
    int error = 0;
    const std::size_t got = source_read(block, block.code_block.data(), 8, error);
    if (error) fail_platform(skipping ? "PcDiscard key" : "PcCmpRead keys", "StreamRead", error, &block);
    block.code_index = 0;
    block.raw_count = 0;
    if (got < 8) {
      block.code_index = 8;
      return false;
    }
  }
  const std::uint8_t code = block.code_block[block.code_index++];
  std::uint64_t value = stream.values[code];
  if (code == kEarlierRaw) {
    int error = 0;
    const std::size_t got = source_read(block, &value, 8, error);
    if (error) fail_platform(skipping ? "PcDiscard OBS" : "PcCmpRead OBS", "StreamRead", error, &block);
    if (got < 8) {
      if (!skipping) fail(1240, "PcCmpRead", &block);
      return false;
    }
  } else if (code == kEarlierEnd) {
    block.code_index = 8;
    return false;
  }
  std::memcpy(out, &value, 8);
  return true;
}

// Decodes COUNT values of the compressed stream, of which the first SKIPPED
// are dropped (a raw value cut short there is the end, not a fault) and the
// others go to OUT; DONE gets the values taken, dropped ones included. Runs
// of codes whose raw values lie in the block buffer are decoded a control
// block at a time (whole groups while at least 8 values are wanted); the
// rest, a code at a time.
Run decode(Stream& stream, std::uint8_t* out, std::int32_t count, std::int32_t skipped, std::int32_t& done) {
  using namespace compression;
  constexpr std::size_t kGroup = 9 * 8;  // a control block and 8 raw values
  FileInfoBlock& block = stream.block;
  const std::uint64_t* values = stream.values;
  std::uint8_t scratch[16 * 8];
  // Where value K goes: dropped values go round the scratch buffer.
  auto into = [&](std::int32_t k) {
    return k < skipped ? scratch + 8 * static_cast<std::size_t>(k % 8)
                       : out + 8 * static_cast<std::size_t>(k - skipped);
  };
  done = 0;
  if (block.is_pseudo() || block.buffer.empty()) {
    for (; done < count; ++done)
      if (!decode_one(stream, into(done), done < skipped)) return Run::kEnd;
    return Run::kDone;
  }
  // The cursor and the control block are kept in locals: stores through
  // OUT could otherwise alias them.
  const std::uint8_t* buf = block.buffer.data();
  std::size_t cur = block.buf_cur, end = block.buf_end;
  int index = block.code_index;
  std::uint64_t word = code_word(block.code_block.data());
  auto save = [&] {
    block.buf_cur = cur;
    block.code_index = static_cast<std::int16_t>(index);
    store_code_word(block.code_block.data(), word);
  };
  while (done < count) {
    if (index >= 8) {
      while (count - done >= 8 && done >= skipped && end - cur >= kGroup) {
        const std::uint64_t next = code_word(buf + cur);
        if (code_lanes(next, kEarlierEnd) != 0) break;
        cur += 8 + decode_codes(next, 0, 8, kEarlierRaw, buf + cur + 8, values, into(done));
        done += 8;
      }
      if (done == count) break;
      if (end - cur >= 8) {
        word = code_word(buf + cur);
        cur += 8;
        index = 0;
        block.raw_count = 0;
      }
    }
    if (index < 8) {
      // The codes left in the control block, up to the request's end and
      // not across the end of the dropped values.
      const std::int32_t wanted = done < skipped ? skipped - done : count - done;
      const int n = static_cast<int>(std::min<std::int32_t>(8 - index, wanted));
      const std::uint64_t lanes = lane_range(index, n);
      if ((code_lanes(word, kEarlierEnd) & lanes) == 0 && end - cur >= 8 * static_cast<std::size_t>(n)) {
        if (done < skipped) {
          // Dropped values: only their raw values are stepped over.
          cur += 8 * static_cast<std::size_t>((((code_lanes(word, kEarlierRaw) >> 7) & lanes) * kLanes) >> 56);
        } else {
          cur += decode_codes(word, index, n, kEarlierRaw, buf + cur, values, into(done));
        }
        index += n;
        done += n;
        continue;
      }
    }
    save();
    const bool more = decode_one(stream, into(done), done < skipped);
    buf = block.buffer.data();
    cur = block.buf_cur;
    end = block.buf_end;
    index = block.code_index;
    word = code_word(block.code_block.data());
    if (!more) return Run::kEnd;
    ++done;
  }
  save();
  return Run::kDone;
}

// Reads COUNT values of SIZE bytes to OUT; false at the end of the data.
bool read_values(Stream& stream, std::uint8_t* out, std::int32_t count, std::int32_t size, bool compress) {
  FileInfoBlock& block = stream.block;
  if (count <= 0) return true;
  if (compress) {
    if (size != 8) fail(1203, "PcStrRead", &block);
    std::int32_t done = 0;
    if (decode(stream, out, count, 0, done) == Run::kDone) return true;
    if (done > 0) fail(1241, "PcCmpRead", &block);
    return false;
  }
  if (size <= 0) return true;
  const std::size_t bytes = static_cast<std::size_t>(count) * static_cast<std::size_t>(size);
  int error = 0;
  std::size_t got;
  if (block.buf_end - block.buf_cur >= bytes && !block.is_pseudo()) {
    std::memcpy(out, block.buffer.data() + block.buf_cur, bytes);
    block.buf_cur += bytes;
    got = bytes;
  } else {
    got = source_read(block, out, bytes, error);
  }
  if (error) fail_platform("PcStrRead", "StreamRead", error, &block);
  if (got == bytes) return true;
  if (got / static_cast<std::size_t>(size) > 0) fail(1242, "PcStrRead", &block);
  return false;
}

// Skips COUNT values; false when the end was met (compressed only).
bool skip_values(Stream& stream, std::int32_t count, std::int32_t size, bool compress) {
  FileInfoBlock& block = stream.block;
  if (count <= 0) return true;
  if (compress) {
    std::int32_t done = 0;
    return decode(stream, nullptr, count, count, done) == Run::kDone;
  }
  int error = 0;
  source_read(block, nullptr, static_cast<std::size_t>(count) * static_cast<std::size_t>(std::max(size, 0)),
              error);
  if (error) fail_platform("PcDiscard uncomp", "StreamRead", error, &block);
  return true;
}

// The length map walked along the values of one case: which variable the
// value at a position belongs to and where that variable's values start.
class LengthWalk {
 public:
  explicit LengthWalk(const Stream& stream)
      : map_(stream.block.pc_lengths.data()), entries_(stream.block.pc_lengths.size() / 2), sysmis_(stream.sysmis) {}
  bool active() const { return entries_ > 0; }

  // Converts the values FIRST .. FIRST + COUNT - 1 of the case (0-based, no
  // system values), held at OUT, and moves the walk past them; with OUT null
  // (values skipped) it only moves.
  void convert(std::uint8_t* out, std::int64_t first, std::int64_t count) {
    const std::int64_t end = first + count;
    while (entry_ < entries_ && start_ < end) {
      std::int16_t length = length_at(entry_);
      if (out && length <= 0 && start_ >= first) {
        // A run of numeric variables, one value each, without branches.
        std::uint8_t* at = out + 8 * (start_ - first);
        for (; entry_ < entries_ && start_ < end && length_at(entry_) <= 0; ++entry_, ++start_, at += 8) {
          std::uint64_t bits;
          std::memcpy(&bits, at, 8);
          bits = bits == kEarlierSysmisBits ? sysmis_ : bits;
          std::memcpy(at, &bits, 8);
        }
        continue;
      }
      const std::int64_t span = length > 0 ? (length + 7) / 8 : 1;
      if (start_ + span > first) {
        if (!out) {
          // skipped values are only walked over
        } else if (length > 0) {
          const std::int64_t from = std::max(8 * start_, 8 * first);
          const std::int64_t to = std::min(8 * start_ + length, 8 * end);
          if (to > from)
            win::cp437_to_cp1252(reinterpret_cast<char*>(out + (from - 8 * first)),
                                 static_cast<std::size_t>(to - from));
        } else if (start_ >= first) {
          std::uint8_t* at = out + 8 * (start_ - first);
          std::uint64_t bits;
          std::memcpy(&bits, at, 8);
          if (bits == kEarlierSysmisBits) std::memcpy(at, &sysmis_, 8);
        }
      }
      if (start_ + span > end) return;  // the variable goes on in the next piece
      start_ += span;
      ++entry_;
    }
  }

 private:
  std::int16_t length_at(std::size_t entry) const {
    std::int16_t length;
    std::memcpy(&length, map_ + 2 * entry, 2);
    return length;
  }
  const std::uint8_t* map_;
  std::size_t entries_;
  std::uint64_t sysmis_;
  std::size_t entry_ = 0;
  std::int64_t start_ = 0;  // the value where the variable at entry_ starts
};

// Steps 1 and 2 of every case read: a read after positioning starts at a
// block boundary; the system values are dropped. False at the end.
bool start_case(Stream& stream, std::int32_t size, bool compress) {
  FileInfoBlock& block = stream.block;
  if (block.state != kReading && block.state != kAtEnd) block.code_index = 8;
  return skip_values(stream, kSystemValues, size, compress);
}

// Converts COUNT values of SIZE bytes at OUT, the values from FIRST on of
// the case, by the length map.
inline void convert_values(const Stream& stream, std::uint8_t* out, std::int64_t first, std::int32_t count,
                           std::int32_t size) {
  const FileInfoBlock& block = stream.block;
  const std::int64_t entries = static_cast<std::int64_t>(block.pc_lengths.size() / 2);
  if (block.pc_numbers_only && size == 8 && first + count <= entries) {
    // Numbers only, one value each: a plain loop the compiler can vectorise.
    for (std::int32_t k = 0; k < count; ++k) {
      std::uint64_t bits;
      std::memcpy(&bits, out + 8 * static_cast<std::size_t>(k), 8);
      bits = bits == kEarlierSysmisBits ? stream.sysmis : bits;
      std::memcpy(out + 8 * static_cast<std::size_t>(k), &bits, 8);
    }
    return;
  }
  LengthWalk walk(stream);
  if (count > 0 && walk.active()) {
    // The map counts 8-byte values; values of another size are not walked
    // beyond the bytes read.
    walk.convert(nullptr, 0, first);
    walk.convert(out, first, std::int64_t{count} * std::max(size, 0) / 8);
  }
}

// Reads COUNT values of SIZE bytes to OUT, the values from FIRST on of the
// case, and converts them by the length map; false at the end.
bool read_converted(Stream& stream, std::uint8_t* out, std::int64_t first, std::int32_t count,
                    std::int32_t size, bool compress) {
  if (!read_values(stream, out, count, size, compress)) return false;
  convert_values(stream, out, first, count, size);
  return true;
}

// FPCRD's steps 1-4 for a compressed case: its system values and values
// decoded in one run; false at the end.
bool read_compressed_case(Stream& stream, std::uint8_t* out, std::int32_t count) {
  FileInfoBlock& block = stream.block;
  if (block.state != kReading && block.state != kAtEnd) block.code_index = 8;
  std::int32_t done = 0;
  if (decode(stream, out, kSystemValues + std::max(count, 0), kSystemValues, done) == Run::kEnd) {
    if (done > kSystemValues) fail(1241, "PcCmpRead", &block);
    return false;
  }
  convert_values(stream, out, 0, count, 8);
  return true;
}

}  // namespace


std::int32_t read_earlier_raw(std::int32_t handle, void* buf, std::int32_t count, std::int32_t size,
                              bool& eof) {
  eof = false;
  FileInfoBlock& block = fisetup(handle, kBinary);
  check_state(block, tables::kBinaryRead, "FPcRin");
  if (count <= 0 || size <= 0) return 0;
  const std::size_t bytes = static_cast<std::size_t>(count) * static_cast<std::size_t>(size);
  int error = 0;
  const std::size_t got = source_read(block, buf, bytes, error);
  if (error) fail_platform("FPcRin", "StreamRead", error, &block);
  // A raw record ends any control block: the next case read starts afresh.
  block.code_index = 8;
  block.state = kReading;
  if (got == bytes) return count;
  if (got > 0) fail(1275, "FPcRin", &block);
  eof = true;
  block.state = kAtEnd;
  return 0;
}

std::int32_t set_earlier_lengths(std::int32_t handle, std::span<const std::int32_t> lengths) {
  FileInfoBlock& block = fisetup(handle, kBinary);
  check_state(block, tables::kSetTypes, "FPcStp");
  block.pc_lengths.reset();
  block.pc_numbers_only = false;
  if (lengths.empty()) return 0;
  if (!block.pc_lengths.allocate(2 * lengths.size())) return 1274;
  bool numbers_only = true;
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    const auto low = static_cast<std::int16_t>(static_cast<std::uint32_t>(lengths[i]) & 0xFFFF);
    std::memcpy(block.pc_lengths.data() + 2 * i, &low, 2);
    numbers_only = numbers_only && low <= 0;
  }
  block.pc_numbers_only = numbers_only;
  return 0;
}

std::int32_t read_earlier_case(std::int32_t handle, void* buf, std::int32_t count, std::int32_t size,
                               bool compress, bool& eof) {
  eof = false;
  FileInfoBlock& block = fisetup(handle, kBinary);
  check_state(block, tables::kBinaryRead, "FPcRd");
  if (int code = injected_record_fault(RecordCall::kRead, handle)) fail_platform("FPcRd", "StreamRead", code, &block);
  Stream stream(block);
  auto* out = static_cast<std::uint8_t*>(buf);
  if (compress && size == 8)
    eof = !read_compressed_case(stream, out, count);
  else
    eof = !start_case(stream, size, compress) || !read_converted(stream, out, 0, count, size, compress);
  block.state = eof ? kAtEnd : kReading;
  return block.state;
}

std::int32_t read_earlier_rest_reported(std::int32_t handle, void* buf, std::int32_t first, std::int32_t count,
                                        bool compress, bool& eof) {
  return reported_read(
      [&] {
        eof = false;
        FileInfoBlock& block = fisetup(handle, kBinary);
        check_state(block, tables::kBinaryRead, "FPcRd");
        if (int code = injected_record_fault(RecordCall::kRead, handle))
          fail_platform("FPcRd", "StreamRead", code, &block);
        Stream stream(block);
        eof = !read_converted(stream, static_cast<std::uint8_t*>(buf), first, count, 8, compress);
        block.state = eof ? kAtEnd : kReading;
      },
      eof);
}

std::int32_t read_earlier_case_reported(std::int32_t handle, void* buf, std::int32_t count,
                                        std::int32_t size, bool compress, bool& eof) {
  return reported_read([&] { read_earlier_case(handle, buf, count, size, compress, eof); }, eof);
}

std::int32_t read_earlier_partial(std::int32_t handle, void* buf, std::span<const std::int32_t> triples,
                                  std::int32_t size, bool compress, bool& eof) {
  eof = false;
  FileInfoBlock& block = fisetup(handle, kBinary);
  check_state(block, tables::kBinaryRead, "FPcPRd");
  if (int code = injected_record_fault(RecordCall::kRead, handle)) fail_platform("FPcPRd", "StreamRead", code, &block);
  auto* out = static_cast<std::uint8_t*>(buf);
  Stream stream(block);
  LengthWalk walk(stream);
  const std::size_t n = triples.size() / 3;
  eof = !start_case(stream, size, compress);
  std::int64_t position = 0, total = 0;
  for (std::size_t t = 0; t < n && !eof; ++t) {
    const std::int32_t first = triples[3 * t], count = triples[3 * t + 1], skip = triples[3 * t + 2];
    if (first < 1 || size < 0) fail(1243, "FPcPRd", &block);
    std::uint8_t* at = out + static_cast<std::size_t>(first - 1) * static_cast<std::size_t>(size);
    bool got = read_values(stream, at, count, size, compress);
    if (got) {
      if (count > 0) {
        total += count;
        if (walk.active() && size == 8) walk.convert(at, position, count);
        position += count;
      }
      got = skip_values(stream, skip, size, compress);
      if (got && skip > 0) {
        if (walk.active() && size == 8) walk.convert(nullptr, position, skip);
        position += skip;
      }
    }
    if (!got) {
      eof = true;
      if (t > 0 && t + 1 < n && total > 0) fail(1243, "FPcPRd", &block);
    }
  }
  block.state = eof ? kAtEnd : kReading;
  return block.state;
}

std::int32_t read_earlier_partial_reported(std::int32_t handle, void* buf, std::span<const std::int32_t> triples,
                                           std::int32_t size, bool compress, bool& eof) {
  return reported_read([&] { read_earlier_partial(handle, buf, triples, size, compress, eof); }, eof);
}

std::int32_t note_earlier(std::int32_t handle) {
  FileInfoBlock& block = fisetup(handle, kBinary);
  check_state(block, tables::kBinaryRead, "FPcNote");
  return static_cast<std::int32_t>(block.buf_pos + static_cast<std::int64_t>(block.buf_cur));
}

void point_earlier(std::int32_t handle, std::int32_t pos) {
  FileInfoBlock& block = fisetup(handle, kBinary);
  check_state(block, tables::kBinaryPoint, "FPcSet");
  if (int code = block_point(block, pos)) fail_platform("FPcSet", "StreamSeek", code, &block);
  block.state = kPositioned;
  block.code_index = 9;
}

}  // namespace zevo::files

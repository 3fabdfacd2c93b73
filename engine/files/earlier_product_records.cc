// Record routines of the earlier personal-computer product's files. Its
// compressed stream is a control block of eight one-byte codes followed by
// the raw 8-byte values its code-1 entries call for; every case starts with
// three system values, dropped here. String values are converted from the
// OEM code page and the product's system-missing value becomes the engine's.
#include "engine/files/earlier_product_records.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/files/file_handles.h"
#include "platform/win/code_pages.h"

namespace zevo::files {

namespace {

constexpr std::uint8_t kEarlierRaw = 1;
constexpr std::uint8_t kEarlierEnd = 2;
constexpr std::uint8_t kEarlierDate = 3;
constexpr int kSystemValues = 3;

std::uint64_t bits_of(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, 8);
  return bits;
}

// The value of every code that stands for a value by itself: 0, 4 and 5 the
// product's missing value, 6..255 the numbers -99..150. Codes 1, 2 and 3 are
// decided in the decoder.
struct CodeValues {
  std::array<std::uint64_t, 256> bits{};
  CodeValues() {
    bits[0] = bits[4] = bits[5] = kEarlierSysmisBits;
    for (int code = 6; code < 256; ++code) bits[code] = bits_of(code - 105);
  }
};
const CodeValues kCodeValues;

std::uint64_t date_bits(const FileLayerState& layer) {
  char text[8];
  std::memset(text, ' ', 8);
  std::memcpy(text, layer.date.data(), std::min<std::size_t>(layer.date.size(), 8));
  std::uint64_t bits;
  std::memcpy(&bits, text, 8);
  return bits;
}

// How a run of values ended.
enum class Run { kDone, kEnd };

// Decodes COUNT values of the compressed stream into OUT (null: skips them).
// Reading, a raw value cut short is fatal 1240; skipping, it is the end.
// DONE gets the values taken.
Run decode(FileInfoBlock& block, std::uint8_t* out, std::int32_t count, std::int32_t& done) {
  const FileLayerState& layer = file_layer();
  done = 0;
  while (done < count) {
    if (block.code_index >= 8) {
      int error = 0;
      std::size_t got;
      if (block.buf_end - block.buf_cur >= 8 && !block.is_pseudo()) {
        std::memcpy(block.code_block.data(), block.buffer.data() + block.buf_cur, 8);
        block.buf_cur += 8;
        got = 8;
      } else {
        got = source_read(block, block.code_block.data(), 8, error);
      }
      if (error) fail_platform(out ? "PcCmpRead keys" : "PcDiscard key", "StreamRead", error, &block);
      block.code_index = 0;
      block.raw_count = 0;
      if (got < 8) {
        block.code_index = 8;
        return Run::kEnd;
      }
    }
    const std::uint8_t code = block.code_block[block.code_index++];
    std::uint64_t value;
    if (code == kEarlierRaw) {
      int error = 0;
      std::size_t got;
      if (block.buf_end - block.buf_cur >= 8 && !block.is_pseudo()) {
        if (out) std::memcpy(&value, block.buffer.data() + block.buf_cur, 8);
        block.buf_cur += 8;
        got = 8;
      } else {
        got = source_read(block, out ? &value : nullptr, 8, error);
      }
      if (error) fail_platform(out ? "PcCmpRead OBS" : "PcDiscard OBS", "StreamRead", error, &block);
      if (got < 8) {
        if (out) fail(1240, "PcCmpRead", &block);
        return Run::kEnd;
      }
    } else if (code == kEarlierEnd) {
      block.code_index = 8;
      return Run::kEnd;
    } else if (code == kEarlierDate) {
      value = date_bits(layer);
    } else {
      value = kCodeValues.bits[code];
    }
    if (out) std::memcpy(out + 8 * static_cast<std::size_t>(done), &value, 8);
    ++done;
  }
  return Run::kDone;
}

// Reads COUNT values of SIZE bytes to OUT; false at the end of the data.
bool read_values(FileInfoBlock& block, std::uint8_t* out, std::int32_t count, std::int32_t size,
                 bool compress) {
  if (count <= 0) return true;
  if (compress) {
    if (size != 8) fail(1203, "PcStrRead", &block);
    std::int32_t done = 0;
    if (decode(block, out, count, done) == Run::kDone) return true;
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
bool skip_values(FileInfoBlock& block, std::int32_t count, std::int32_t size, bool compress) {
  if (count <= 0) return true;
  if (compress) {
    std::int32_t done = 0;
    return decode(block, nullptr, count, done) == Run::kDone;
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
  explicit LengthWalk(const FileInfoBlock& block)
      : map_(block.pc_lengths.data()), entries_(block.pc_lengths.size() / 2) {}
  bool active() const { return entries_ > 0; }

  // Converts the values FIRST .. FIRST + COUNT - 1 of the case (0-based, no
  // system values), held at OUT, and moves the walk past them; with OUT null
  // (values skipped) it only moves.
  void convert(std::uint8_t* out, std::int64_t first, std::int64_t count) {
    const std::int64_t end = first + count;
    while (entry_ < entries_ && start_ < end) {
      std::int16_t length;
      std::memcpy(&length, map_ + 2 * entry_, 2);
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
          if (bits == kEarlierSysmisBits) std::memcpy(at, &file_layer().sysmis, 8);
        }
      }
      if (start_ + span > end) return;  // the variable goes on in the next piece
      start_ += span;
      ++entry_;
    }
  }

 private:
  const std::uint8_t* map_;
  std::size_t entries_;
  std::size_t entry_ = 0;
  std::int64_t start_ = 0;  // the value where the variable at entry_ starts
};

// Steps 1 and 2 of every case read: a read after positioning starts at a
// block boundary; the system values are dropped. False at the end.
bool start_case(FileInfoBlock& block, std::int32_t size, bool compress) {
  if (block.state != kReading && block.state != kAtEnd) block.code_index = 8;
  return skip_values(block, kSystemValues, size, compress);
}

// Reads COUNT values of SIZE bytes to OUT, the values from FIRST on of the
// case, and converts them by the length map; false at the end.
bool read_converted(FileInfoBlock& block, std::uint8_t* out, std::int64_t first, std::int32_t count,
                    std::int32_t size, bool compress) {
  if (!read_values(block, out, count, size, compress)) return false;
  LengthWalk walk(block);
  if (count > 0 && walk.active()) {
    // The map counts 8-byte values; values of another size are not walked
    // beyond the bytes read.
    walk.convert(nullptr, 0, first);
    walk.convert(out, first, std::int64_t{count} * std::max(size, 0) / 8);
  }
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
  if (lengths.empty()) return 0;
  if (!block.pc_lengths.allocate(2 * lengths.size())) return 1274;
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    const auto low = static_cast<std::int16_t>(static_cast<std::uint32_t>(lengths[i]) & 0xFFFF);
    std::memcpy(block.pc_lengths.data() + 2 * i, &low, 2);
  }
  return 0;
}

std::int32_t read_earlier_case(std::int32_t handle, void* buf, std::int32_t count, std::int32_t size,
                               bool compress, bool& eof) {
  eof = false;
  FileInfoBlock& block = fisetup(handle, kBinary);
  check_state(block, tables::kBinaryRead, "FPcRd");
  eof = !start_case(block, size, compress) ||
        !read_converted(block, static_cast<std::uint8_t*>(buf), 0, count, size, compress);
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
        eof = !read_converted(block, static_cast<std::uint8_t*>(buf), first, count, 8, compress);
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
  auto* out = static_cast<std::uint8_t*>(buf);
  LengthWalk walk(block);
  const std::size_t n = triples.size() / 3;
  eof = !start_case(block, size, compress);
  std::int64_t position = 0, total = 0;
  for (std::size_t t = 0; t < n && !eof; ++t) {
    const std::int32_t first = triples[3 * t], count = triples[3 * t + 1], skip = triples[3 * t + 2];
    if (first < 1 || size < 0) fail(1243, "FPcPRd", &block);
    std::uint8_t* at = out + static_cast<std::size_t>(first - 1) * static_cast<std::size_t>(size);
    bool got = read_values(block, at, count, size, compress);
    if (got) {
      if (count > 0) {
        total += count;
        if (walk.active() && size == 8) walk.convert(at, position, count);
        position += count;
      }
      got = skip_values(block, skip, size, compress);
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

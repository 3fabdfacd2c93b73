// Text records of character files (kind 1) and image files (kind 13): lines
// read with LF or CR LF ends and written with LF, ASA carriage control, the
// segmented records of MODE=BINARY, fixed, image and 360 records, and the
// console line through which the standard streams reach the front end.
#include "engine/files/text_records.h"

#include <cerrno>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "platform/win/code_pages.h"
#include "zevo/frontend_link.h"
#include "zevo/session.h"

namespace zevo::files {
namespace {

constexpr std::int32_t kMaxRecordLength = 2147483645;
constexpr int kSegmentFull = 129;
constexpr int kSegmentEnd = 130;
constexpr int kFileStart = 75;  // 'K'
constexpr char kCtrlZ = 26;

// glibc's flag for a stream reading from its push-back area (libio's
// _IO_IN_BACKUP, not in the public headers): its read pointers are not the
// file's buffer then.
constexpr int kStreamInBackup = 0x100;

// Serial numbers of the text lines read, never reused in the process.
std::uint64_t line_serials = 0;

// Whether the last line read from BLOCK's stream (its start known by its
// length) is still whole in the stream's buffer.
bool line_in_buffer(FileInfoBlock& block) {
  std::FILE* stream = block.stream;
  return stream && block.line_bytes >= 0 && !std::feof(stream) && (stream->_flags & kStreamInBackup) == 0 &&
         stream->_IO_read_ptr - stream->_IO_read_base >= block.line_bytes;
}

void send_console(std::string_view text) {
  std::int32_t type = IPCT_CONSOLE;
  std::int32_t flags = 0;
  auto length = static_cast<std::int32_t>(text.size());
  std::int32_t extra = -1;
  IPCPUT(&type, &flags, &length, text.data(), &extra);
}

// Copies LINE into OUT with tabs expanded to the next multiple of 4; the
// rest of OUT is blanks.
void copy_expanding_tabs(std::string_view line, std::span<std::uint8_t> out) {
  std::size_t at = 0;
  for (char c : line) {
    if (at >= out.size()) break;
    if (c == '\t') {
      std::size_t stop = std::min(out.size(), (at / 4 + 1) * 4);
      while (at < stop) out[at++] = ' ';
    } else {
      out[at++] = static_cast<std::uint8_t>(c);
    }
  }
  if (at < out.size()) std::memset(out.data() + at, ' ', out.size() - at);
}

bool read_console_line(std::span<std::uint8_t> out) {
  flush_console();
  std::array<std::uint8_t, 2000> line;
  std::int32_t length = 0;
  std::int32_t result;
  do {
    ATNCHK(nullptr);  // the session's interrupt poll
    std::int32_t type = IPCT_LINE;
    std::int32_t extra = -1;
    length = 0;
    result = IPCGET(&type, &length, line.data(), &extra);
  } while (result == 3);
  // A front end with no line to give has reached the end of its input; a
  // blank line instead would keep the reader asking for ever.
  if (result != 0) {
    copy_expanding_tabs({}, out);
    return true;
  }
  length = std::clamp<std::int32_t>(length, 0, 2000);
  copy_expanding_tabs(std::string_view(reinterpret_cast<char*>(line.data()), length), out);
  return false;
}

// Where the characters of a line go: tabs to the next multiple of 4,
// characters beyond OUT dropped.
struct LineOut {
  std::span<std::uint8_t> out;
  std::size_t at = 0;

  void put(char c) {
    if (c == '\t') {
      std::size_t stop = std::min(out.size(), (at / 4 + 1) * 4);
      while (at < stop) out[at++] = ' ';
    } else if (at < out.size()) {
      out[at++] = static_cast<std::uint8_t>(c);
    }
  }
};

// Whether the N bytes at P hold a byte that the fast copy of a line cannot
// take as it stands: CR, tab, zero, and with DECODE a byte outside ASCII.
// This runs over every line of every text file: sixteen bytes at a time.
bool has_special_byte(const char* p, std::size_t n, bool decode) {
#ifdef __SSE2__
  if (n >= 16) {
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i tab = _mm_set1_epi8('\t');
    const __m128i zero = _mm_setzero_si128();
    // A byte's top bit marks it in the mask: a byte equal to CR, tab or
    // zero gives all ones, and with DECODE any byte keeps its own.
    const __m128i own = decode ? _mm_set1_epi8(static_cast<char>(0x80)) : zero;
    auto block = [&](const char* at) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
      const __m128i hits = _mm_or_si128(
          _mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, tab)),
          _mm_or_si128(_mm_cmpeq_epi8(v, zero), _mm_and_si128(v, own)));
      return _mm_movemask_epi8(hits) != 0;
    };
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
      if (block(p + i)) return true;
    }
    // The last bytes in one block that overlaps the ones already seen.
    return i < n && block(p + n - 16);
  }
#endif
  for (std::size_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(p[i]);
    if (c == '\r' || c == '\t' || c == 0 || (decode && c >= 0x80)) return true;
  }
  return false;
}

// Whether any byte of TEXT is outside ASCII.
bool has_high_byte(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  }
  return false;
}

// Whether BLOCK's text is UTF-8: the standard streams and the listing on
// standard output are the console's, which is UTF-8 whatever code page the
// files are kept in.
bool utf8_text(const FileInfoBlock& block) {
  return file_layer().utf8_text || block.is_standard() || block.on_console;
}

// One line of a text stream: CR and zero bytes dropped, UTF-8 decoded into
// CP1252 (unless the files are kept in the code page), tabs expanded,
// characters beyond OUT read and dropped. True at the end of the file.
bool read_stream_line(FileInfoBlock& block, std::span<std::uint8_t> out) {
  std::FILE* stream = block.stream;
  const bool decode = utf8_text(block);
  win::Utf8Decoder decoder;
  LineOut line{out};
  auto put = [&](char c) { line.put(c); };
  auto take = [&](char ch) {
    if (ch == '\r' || ch == 0) return;
    if (decode) {
      decoder.feed(static_cast<unsigned char>(ch), put);
    } else {
      line.put(ch);
    }
  };
  bool any = false;
  bool ended_by_eof = false;
  std::int64_t taken = 0;
  int c;
  // The engine is single-threaded: the stream is read without its lock.
  while (true) {
    // Runs of ordinary characters are taken straight from the stream's
    // buffer (glibc's read pointers); the rest goes character by character.
    char* p = stream->_IO_read_ptr;
    char* e = stream->_IO_read_end;
    if (p < e) {
      auto* nl = static_cast<char*>(std::memchr(p, '\n', static_cast<std::size_t>(e - p)));
      std::size_t run = static_cast<std::size_t>((nl ? nl : e) - p);
      // The CR of a CR LF end is dropped here; other CR, zero bytes, tabs
      // and the bytes of UTF-8 sequences take the character-by-character path.
      std::size_t body = nl && run > 0 && p[run - 1] == '\r' ? run - 1 : run;
      bool special = (decode && decoder.pending()) || has_special_byte(p, body, decode);
      if (!special) {
        std::size_t keep = std::min(body, out.size() - std::min(line.at, out.size()));
        std::memcpy(out.data() + line.at, p, keep);
        line.at += keep;
      } else {
        for (std::size_t i = 0; i < run; ++i) take(p[i]);
      }
      taken += static_cast<std::int64_t>(run);
      any = any || run > 0;
      stream->_IO_read_ptr = p + run;
      if (nl) {
        stream->_IO_read_ptr += 1;
        ++taken;
        any = true;
        break;
      }
      continue;
    }
    c = getc_unlocked(stream);
    if (c == EOF) {
      ended_by_eof = true;
      break;
    }
    any = true;
    ++taken;
    if (c == '\n') break;
    take(static_cast<char>(c));
  }
  decoder.finish(put);
  bool error = ended_by_eof && std::ferror(stream);
  std::size_t at = line.at;

  block.line_pos = 0;
  block.line_bytes = taken;
  block.record_filled = 0;
  if (!any) {
    if (error) fail_platform("FcGMv (getc)", "", errno, &block);
    std::memset(out.data(), ' ', out.size());
    return true;
  }
  if (ended_by_eof && at > 0 && out[at - 1] == kCtrlZ) {
    --at;
    if (at == 0) {
      std::memset(out.data(), ' ', out.size());
      return true;
    }
  }
  if (at < out.size()) std::memset(out.data() + at, ' ', out.size() - at);
  block.record_filled = static_cast<std::int32_t>(std::min(at, out.size()));
  return false;
}

std::size_t read_bytes(FileInfoBlock& block, void* dest, std::size_t n) {
  return std::fread(dest, 1, n, block.stream);
}

// Skips N bytes of the stream by reading them; the bytes skipped.
std::size_t skip_bytes(FileInfoBlock& block, std::size_t n) {
  std::uint8_t scratch[512];
  std::size_t done = 0;
  while (done < n) {
    std::size_t got = read_bytes(block, scratch, std::min(n - done, sizeof scratch));
    done += got;
    if (got == 0) break;
  }
  return done;
}

// Reads a piece of PIECE bytes, keeping what fits at OUT[*AT]; false when
// the file ended early.
bool read_piece(FileInfoBlock& block, std::size_t piece, std::span<std::uint8_t> out,
                std::size_t& at) {
  std::size_t keep = std::min(piece, out.size() - at);
  std::size_t got = read_bytes(block, out.data() + at, keep);
  at += got;
  if (got < keep) return false;
  return skip_bytes(block, piece - keep) == piece - keep;
}

int big_endian16(const std::uint8_t* p) { return (p[0] << 8) | p[1]; }

// A record of a 360 file; true at the end of the file.
bool read_360_record(FileInfoBlock& block, std::span<std::uint8_t> out) {
  std::size_t at = 0;
  // A record cut short, or descriptors that make no sense, are faults of
  // the file's data: reported, the read ends there. A stream error is fatal.
  auto data_fault = [&](int plain, int stream_error) {
    if (std::ferror(block.stream)) fail(stream_error, "FcGMN", &block);
    fail_data(plain, "FcGMN", &block);
  };
  if (block.rec_form == kRecF) {
    std::size_t keep = std::min<std::size_t>(block.lrecl, out.size());
    std::size_t got = read_bytes(block, out.data(), keep);
    if (got == 0 && keep > 0) {
      if (std::ferror(block.stream)) data_fault(1280, 1279);
      return true;
    }
    at = got;
    if (got < keep || skip_bytes(block, block.lrecl - keep) != block.lrecl - keep)
      data_fault(1280, 1279);
  } else {
    bool first = true;
    bool more = true;
    while (more) {
      std::uint8_t descriptor[4];
      if (block.block_left == 0) {
        std::size_t got = read_bytes(block, descriptor, 4);
        if (got == 0 && first && !std::ferror(block.stream)) {
          std::memset(out.data(), ' ', out.size());
          return true;
        }
        if (got < 4) data_fault(1282, 1281);
        int length = big_endian16(descriptor);
        if (length <= 7) fail_data(1283, "FcGMN", &block);
        block.block_left = length - 4;
      }
      if (block.block_left < 4) fail_data(1284, "FcGMN", &block);
      if (read_bytes(block, descriptor, 4) < 4) data_fault(1286, 1285);
      int length = big_endian16(descriptor);
      // A record may not reach beyond the block that holds it.
      if (length <= 3 || length > block.block_left) fail_data(1287, "FcGMN", &block);
      block.block_left -= length;
      if (!read_piece(block, static_cast<std::size_t>(length - 4), out, at)) data_fault(1280, 1279);
      more = block.rec_form == kRecVS && (descriptor[2] & 1) != 0;
      first = false;
    }
  }
  if (at < out.size()) std::memset(out.data() + at, ' ', out.size() - at);
  return false;
}

// A MODE=BINARY record: segments of at most 128 bytes. True at the end.
bool read_segmented(FileInfoBlock& block, std::span<std::uint8_t> out) {
  auto broken = [&] { fail(1211, "BinRead", &block); };
  auto next = [&]() -> int {
    int c = std::fgetc(block.stream);
    if (c == EOF && std::ferror(block.stream)) fail_platform("BinRead (FREAD)", "", errno, &block);
    return c;
  };
  if (block.state == kOpen) {
    int start = next();
    if (start == EOF) return true;
    if (start != kFileStart) broken();
  }
  std::size_t at = 0;
  while (true) {
    int c = next();
    if (c == EOF) broken();
    if (c == kSegmentEnd) {
      if (at == 0) return true;
      broken();
    }
    if (c < 1 || c > kSegmentFull) broken();
    std::size_t length = c == kSegmentFull ? 128 : static_cast<std::size_t>(c);
    if (!read_piece(block, length, out, at)) broken();
    if (next() != c) broken();
    if (c != kSegmentFull) break;
  }
  if (at < out.size()) std::memset(out.data() + at, 0, out.size() - at);
  return false;
}

bool read_binary_mode(FileInfoBlock& block, std::span<std::uint8_t> out) {
  if (out.size() > static_cast<std::size_t>(kMaxRecordLength)) fail(1200, "BinRead", &block);
  switch (block.mode) {
    case kModeBinary:
      return read_segmented(block, out);
    case kModeMultipunch: {
      std::size_t lrecl = static_cast<std::size_t>(block.lrecl);
      std::size_t want = std::min(out.size(), lrecl);
      std::size_t got = read_bytes(block, out.data(), want);
      bool whole = got == want && skip_bytes(block, lrecl - want) == lrecl - want;
      if (!whole) {
        if (std::ferror(block.stream)) fail_platform("BinRead (FREAD)", "", errno, &block);
        return true;
      }
      return false;
    }
    case kModeImage: {
      std::size_t got = read_bytes(block, out.data(), out.size());
      if (got < out.size()) {
        if (std::ferror(block.stream)) fail_platform("BinRead (FREAD)", "", errno, &block);
        return true;
      }
      return false;
    }
    default:
      fail(1201, "BinRead", &block);
  }
}

void write_or_fail(FileInfoBlock& block, const void* data, std::size_t n, std::string_view routine) {
  if (n > 0 && std::fwrite(data, 1, n, block.stream) != n) fail_platform(routine, "", errno, &block);
}

// The characters of a line of a text file, in UTF-8 unless the files are
// kept in the code page; a line of plain ASCII goes out as it is.
void write_text(FileInfoBlock& block, std::string_view text, std::string_view routine) {
  if (!utf8_text(block) || !has_high_byte(text)) {
    write_or_fail(block, text.data(), text.size(), routine);
    return;
  }
  char bytes[3 * 128];
  std::size_t n = 0;
  for (char c : text) {
    n += win::cp1252_char_to_utf8(static_cast<unsigned char>(c), bytes + n);
    if (n > sizeof bytes - 3) {
      write_or_fail(block, bytes, n, routine);
      n = 0;
    }
  }
  write_or_fail(block, bytes, n, routine);
}

// The ASA control sequence before a line written to a file (LF line ends).
std::string_view asa_prefix(const FileInfoBlock& block, std::string_view text) {
  bool after_write = block.state == kWriting;
  if (after_write) {
    if (text.empty()) return "\n";
    switch (text[0]) {
      case ' ': return "\n";
      case '0': return "\n\n";
      case '-': return "\n\n\n";
      case '1': return "\n\n\f";
      case '+': return block.last_length > 0 ? "\r" : "";
      default: return "\n";
    }
  }
  if (text.empty()) return "";
  if (text[0] == '0') return "\n";
  if (text[0] == '-') return "\n\n";
  return "";
}

void write_segmented(FileInfoBlock& block, std::string_view text) {
  if (block.state == kOpen) {
    std::uint8_t start = kFileStart;
    write_or_fail(block, &start, 1, "BinWrite (FWRITE)");
  }
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t left = text.size() - at;
    std::uint8_t c = left > 128 ? kSegmentFull : static_cast<std::uint8_t>(left);
    std::size_t length = left > 128 ? 128 : left;
    write_or_fail(block, &c, 1, "BinWrite (FWRITE)");
    write_or_fail(block, text.data() + at, length, "BinWrite (FWRITE)");
    write_or_fail(block, &c, 1, "BinWrite (FWRITE)");
    at += length;
  }
}

}  // namespace

void flush_console() {
  FileLayerState& layer = file_layer();
  ConsoleLine& console = layer.console;
  if (console.pending > 0 || console.length > 0) {
    for (std::int32_t i = 1; i < console.pending; ++i) send_console(" ");
    send_console(console.length == 0 ? std::string_view(" ")
                                     : std::string_view(console.text.data(), console.length));
  }
  console.length = 0;
  console.pending = 0;
  YIELDQQ();
  layer.call_counter = 0;
}

void console_write(FileInfoBlock& block, std::string_view text) {
  ConsoleLine& console = file_layer().console;
  int advance = 1;
  bool new_page = false;
  if (block.asa && !text.empty()) {
    char c = text[0];
    text.remove_prefix(1);
    switch (c) {
      case '&': advance = -1; break;
      case '+': advance = 0; break;
      case '-': advance = 3; break;
      case '0': advance = 2; break;
      case '1':
        new_page = true;
        advance = block.state == kWriting ? 3 : 0;
        break;
      default: advance = 1;
    }
  }
  text = text.substr(0, 2000);
  auto put = [&](std::size_t at, char c) { console.text[at] = c == 0 ? ' ' : c; };
  if (advance != 0 || new_page) {
    if (advance > 0 || new_page) flush_console();
    if (new_page && console.length < 2000) console.text[console.length++] = '\f';
    for (char c : text) {
      if (console.length >= 2000) break;
      put(console.length++, c);
    }
    if (advance > 0) console.pending += advance;
  } else {
    std::size_t i = 0;
    for (; i < text.size(); ++i) {
      if (i < static_cast<std::size_t>(console.length)) {
        if (text[i] == ' ') continue;
        put(i, text[i]);
      } else {
        put(i, text[i]);
      }
    }
    console.length = std::max<std::int32_t>(console.length, static_cast<std::int32_t>(i));
  }
}

std::int32_t read_text_record(std::int32_t handle, std::span<std::uint8_t> out, bool& eof) {
  FileInfoBlock& block = fisetup(handle, kCharacter);
  check_state(block, tables::kTextRead, "FcGMv");
  bool is_stdin = block.std_name == "stdin";
  block.line_bytes = -1;
  block.record_filled = -1;
  block.block_left_saved = block.block_left;
  if (block.mode == kModeCharacter || block.mode == 0) {
    block.line_pos = -1;
    eof = is_stdin ? read_console_line(out) : read_stream_line(block, out);
    if (!is_stdin && !eof) block.line_serial = ++line_serials;
  } else {
    block.line_pos = std::ftell(block.stream);
    eof = block.mode == kMode360 ? read_360_record(block, out) : read_binary_mode(block, out);
  }
  block.state = eof ? kAtEnd : kReading;
  return block.state;
}

std::int32_t text_record_filled(std::int32_t handle) {
  if (handle < 1 || handle > kMaxHandle) return -1;
  const FileInfoBlock* block = file_layer().handles[handle].get();
  return block ? block->record_filled : -1;
}

std::uint64_t text_line_serial(std::int32_t handle) {
  if (handle < 1 || handle > kMaxHandle) return 0;
  const FileInfoBlock* block = file_layer().handles[handle].get();
  return block ? block->line_serial : 0;
}

bool text_line_readable_again(std::int32_t handle, std::uint64_t serial) {
  if (handle < 1 || handle > kMaxHandle || serial == 0) return false;
  FileInfoBlock* block = file_layer().handles[handle].get();
  if (!block || block->line_serial != serial || block->state != kReading || block->line_pos < 0) return false;
  // Where the line is no longer whole in the buffer, the step back seeks to
  // its start, which a regular file always allows.
  return line_in_buffer(*block) || (block->regular_file && block->line_bytes >= 0);
}

std::int32_t read_stream_bytes(std::int32_t handle, std::span<std::uint8_t> out) {
  FileInfoBlock& block = fisetup(handle, kCharacter);
  check_state(block, tables::kTextRead, "FcGStm");
  std::size_t got = out.empty() ? 0 : std::fread(out.data(), 1, out.size(), block.stream);
  if (got == 0 && !out.empty() && std::ferror(block.stream))
    fail_platform("F8GStr", "", errno, &block);
  block.state = got > 0 ? kReading : kAtEnd;
  return static_cast<std::int32_t>(got);
}

void write_text_record(std::int32_t handle, std::string_view text) {
  FileInfoBlock& block = fisetup(handle, kCharacter);
  check_state(block, tables::kWrite, "FcPMv");
  if (text.size() > static_cast<std::size_t>(block.lrecl)) fail(1246, "FcPMv", &block);
  if (block.mode == kModeCharacter || block.mode == 0) {
    if (block.std_name == "stdout" || block.std_name == "stderr") {
      console_write(block, text);
    } else if (!block.asa) {
      write_text(block, text, "FcPMv (FWRITE)");
      write_or_fail(block, "\n", 1, "FcPMv (fputs)");
      block.last_length = static_cast<std::int32_t>(text.size());
    } else {
      std::string_view prefix = asa_prefix(block, text);
      write_or_fail(block, prefix.data(), prefix.size(), "FcPMv (fputs)");
      std::string_view rest = text.empty() ? text : text.substr(1);
      write_text(block, rest, "FcPMv (FWRITE)");
      block.last_length = static_cast<std::int32_t>(rest.size());
    }
  } else {
    if (text.size() > static_cast<std::size_t>(kMaxRecordLength)) fail(1200, "BinWrite", &block);
    switch (block.mode) {
      case kModeBinary:
        write_segmented(block, text);
        break;
      case kModeMultipunch:
        fail(1207, "BinWrite", &block);
      case kModeImage: {
        write_or_fail(block, text.data(), text.size(), "BinWrite (FWRITE)");
        static const char blanks[33] = "                                ";
        std::size_t left = static_cast<std::size_t>(block.lrecl) - text.size();
        while (left > 0) {
          std::size_t piece = std::min<std::size_t>(left, 32);
          write_or_fail(block, blanks, piece, "BinWrite (FWRITE)");
          left -= piece;
        }
        break;
      }
      case kMode360:
        fail(1290, "FcPMN", &block);
      default:
        fail(1201, "BinWrite", &block);
    }
    block.last_length = static_cast<std::int32_t>(text.size());
  }
  block.state = kWriting;
  block.trunc_pending = true;
}

std::int32_t write_text_record_reported(std::int32_t handle, std::string_view text) {
  return reported_write([&] { write_text_record(handle, text); });
}

void flush_text_file(std::int32_t handle) {
  FileInfoBlock& block = fisetup(handle, kCharacter);
  if (block.state != kWriting) return;
  if (block.std_name == "stdout" || block.std_name == "stderr") {
    flush_console();
  } else if (block.stream) {
    if (int code = commit_stream(block.stream)) fail_platform("FcFlsh", "", code, &block);
  }
}

void backspace_text(std::int32_t handle) {
  FileInfoBlock& block = fisetup(handle, kCharacter);
  check_state(block, tables::kBackspace, "FcBsp");
  if (block.line_pos < 0) fail(1210, "FcBsp", &block);
  std::FILE* stream = block.stream;
  // A line still whole in the stream's buffer is stepped back over there:
  // a record loop that backs up over every record it tests would otherwise
  // pay a seek and a refill of the buffer for each.
  if (line_in_buffer(block)) {
    stream->_IO_read_ptr -= block.line_bytes;
  } else {
    std::int64_t start = block.line_pos;
    if (block.line_bytes >= 0) start = std::ftell(stream) - block.line_bytes;
    if (start < 0 || std::fseek(stream, static_cast<long>(start), SEEK_SET) != 0)
      fail_platform("FcBsp", "", errno, &block);
  }
  block.block_left = block.block_left_saved;
  block.state = kReading;
}

namespace {
std::uint8_t* image_buffer(std::size_t size) {
  FileBytes& buffer = file_layer().image_buffer;
  if (buffer.size() < size && !buffer.allocate(size)) fail(1206, "getbuf");
  return buffer.data();
}
}  // namespace

std::int32_t read_image_record(std::int32_t handle, std::span<std::int32_t> out, std::int32_t size,
                               bool& eof) {
  FileInfoBlock& block = fisetup(handle, kImage);
  if (size != 4) fail(1247, "F8GMv", &block);
  if (out.size() > static_cast<std::size_t>(block.lrecl)) fail(1248, "F8GMv", &block);
  check_state(block, tables::kTextRead, "F8GMv");
  std::size_t lrecl = static_cast<std::size_t>(block.lrecl);
  std::uint8_t* record = image_buffer(lrecl);
  std::size_t got = std::fread(record, 1, lrecl, block.stream);
  eof = got < lrecl;
  if (eof && got == 0 && std::ferror(block.stream)) fail_platform("F8GMv", "", errno, &block);
  if (!eof)
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = record[i];
  block.state = eof ? kAtEnd : kReading;
  return block.state;
}

void write_image_record(std::int32_t handle, std::span<const std::int32_t> in, std::int32_t size) {
  FileInfoBlock& block = fisetup(handle, kImage);
  if (size != 4) fail(1249, "F8PMv", &block);
  if (in.size() > static_cast<std::size_t>(block.lrecl)) fail(1250, "F8PMv", &block);
  check_state(block, tables::kWrite, "F8PMv");
  std::size_t lrecl = static_cast<std::size_t>(block.lrecl);
  std::uint8_t* record = image_buffer(lrecl);
  std::memset(record, 0, lrecl);
  for (std::size_t i = 0; i < in.size(); ++i) record[i] = static_cast<std::uint8_t>(in[i] & 0xFF);
  if (std::fwrite(record, 1, lrecl, block.stream) != lrecl)
    fail_platform("F8PMv", "", errno, &block);
  block.state = kWriting;
  block.trunc_pending = true;
}

}  // namespace zevo::files

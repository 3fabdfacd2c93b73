// The two files of the data manager: the engine's work file, read in place
// and never written (fixed-length records, or compressed ones through the
// case index), and the editor's own temporary case file, which takes every
// changed case as a packed record appended at its end.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <new>
#include <string>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "dataeditor/editor_instance.h"
#include "dataeditor/manager/data_manager.h"
#include "platform/toolkit/toolkit.h"
#include "platform/zevohub/zevohub.h"

namespace zevo::grid::manager {

bool CaseBuffer::grow(std::int32_t n) {
  if (n <= capacity()) return true;
  try {
    memory.resize(static_cast<std::size_t>(n));
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

namespace {

std::int32_t read32(const std::uint8_t* p) {
  std::int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

}  // namespace

std::int64_t fdm_file_size(std::FILE* file) {
  // Measured apart from the stream, whose buffer a seek would fill.
  struct stat st {};
  return file && fstat(fileno(file), &st) == 0 ? static_cast<std::int64_t>(st.st_size) : 0;
}

bool parse_work_file(const std::uint8_t* data, std::size_t size, WorkFileDescription& out) {
  if (data == nullptr || size < 29) return false;
  out.data_start = read32(data);
  out.words_per_case = read32(data + 4);
  out.spare = read32(data + 8);
  out.case_count = read32(data + 12);
  out.compressed = read32(data + 16);
  // The engine sends a 32-bit flag here; its low 16 bits are the layout.
  out.layout = static_cast<std::int16_t>(read32(data + 20) & 0xFFFF);
  const std::int32_t length = read32(data + 24) & 0xFFFF;
  if (length <= 0 || static_cast<std::size_t>(length) > size - 29) return false;
  out.name.assign(reinterpret_cast<const char*>(data + 29), static_cast<std::size_t>(length));
  return true;
}

// ---- source data file -----------------------------------------------------

SourceFile::~SourceFile() {
  index_.reset();
  if (file_) std::fclose(file_);
}

std::unique_ptr<SourceFile> SourceFile::open(const WorkFileDescription* d, int& status) {
  status = 0;
  if (d == nullptr || d->name.empty() || d->words_per_case < 0) {
    status = kBadState;
    return nullptr;
  }
  // Opened by the name as given: file names are case-sensitive here.
  std::FILE* f = std::fopen(d->name.c_str(), "rb");
  if (!f) {
    status = kCannotOpen;
    return nullptr;
  }
  std::setvbuf(f, nullptr, _IOFBF, 4096);
  auto s = std::unique_ptr<SourceFile>(new SourceFile);
  s->file_ = f;
  s->file_size_ = fdm_file_size(f);
  s->description_ = *d;
  s->data_start_ = d->data_start;
  s->words_ = d->words_per_case;
  s->spare_ = d->spare;
  s->count_ = d->case_count;
  s->layout_ = d->layout;
  if (d->compressed == 1) {
    s->index_ = CaseIndex::open(f, d->data_start, d->case_count, d->words_per_case, d->layout, s->file_size_);
    if (!s->index_) {
      status = kNoMemory;
      return nullptr;
    }
  }
  return s;
}

std::int32_t SourceFile::readable_words() const {
  const std::int64_t room = data_start_ < 0 ? 0 : file_size_ - data_start_;
  const std::int64_t need = index_ ? words_ : 8 * (static_cast<std::int64_t>(words_) + (layout_ ? 3 : 0));
  return room >= need ? words_ : 0;
}

std::int64_t SourceFile::case_count(int& status) {
  status = 0;
  // A case of no words is nothing a file holds, whatever count it is given.
  if (words_ == 0) return count_ = 0;
  if (count_ >= 0) return count_;
  std::int64_t n = 0;
  if (index_) {
    n = index_->case_count(status);
  } else {
    position_ = -1;
    if (fseeko(file_, 0, SEEK_END) != 0) {
      status = kReadError;
      return 0;
    }
    const std::int64_t size = ftello(file_);
    const std::int64_t record = 8 * (static_cast<std::int64_t>(words_) + (layout_ ? 3 : 0));
    n = size > data_start_ ? (size - data_start_) / record : 0;
  }
  if (status == 0) count_ = n;
  return n;
}

namespace {

int read_words(std::FILE* f, CaseBuffer& b, std::int32_t count, std::uint64_t* into) {
  for (std::int32_t done = 0; done < count;) {
    const std::int32_t piece = std::min<std::int32_t>(4096, count - done);
    if (std::fread(into + done, 8, static_cast<std::size_t>(piece), f) != static_cast<std::size_t>(piece))
      return kReadError;
    done += piece;
  }
  b.changed = false;
  return 0;
}

}  // namespace

int SourceFile::read_case(CaseBuffer& b, std::int64_t n) {
  int status = 0;
  if (!file_) {
    status = kBadState;
  } else if (index_) {
    status = index_->read_case(b, n);
  } else {
    int count_status = 0;
    const std::int64_t count = case_count(count_status);
    if (count_status != 0 || n < 1 || n > count) {
      status = kBadState;
    } else if (const std::int64_t r = 8 * static_cast<std::int64_t>(words_) + (layout_ ? 24 : 0),
               offset = data_start_ + (n - 1) * r;
               offset < 0 || (offset > file_size_ - r && offset > (file_size_ = fdm_file_size(file_)) - r)) {
      // A case the file does not hold (a count beyond its end): no room is
      // made for it.
      status = kReadError;
    } else if (!b.grow(words_)) {
      status = kNoMemory;
    } else {
      if (offset != position_) {
        if (fseeko(file_, offset, SEEK_SET) != 0) status = kReadError;
        position_ = offset;
      }
      std::uint64_t extra[3];
      if (status == 0 && layout_ && std::fread(extra, 8, 3, file_) != 3) status = kReadError;
      if (status == 0) status = read_words(file_, b, words_, b.memory.data());
      b.words = words_;
      position_ = status == 0 ? offset + r : -1;
    }
  }
  b.case_number = static_cast<std::int32_t>(n);
  b.sequence = 0;
  return status;
}

int SourceFile::read_field(std::int64_t first, std::int64_t count, std::int32_t position, std::int32_t length,
                           std::uint8_t* out) {
  int count_status = 0;
  const std::int64_t cases = case_count(count_status);
  if (!file_ || index_ || layout_ != 0 || count_status != 0 || first < 1 || count < 0 || first + count - 1 > cases ||
      position < 1 || length <= 0 || static_cast<std::int64_t>(position - 1) * 8 + length > 8 * std::int64_t{words_})
    return kBadState;
  const std::int64_t r = 8 * static_cast<std::int64_t>(words_);
  // Cases the file does not hold (a count beyond its end) are a damaged
  // file, as their read would find; no block is made for them.
  auto held = [&] { return (first - 1 + count) <= (file_size_ - data_start_) / r; };
  if (data_start_ < 0 || (!held() && (file_size_ = fdm_file_size(file_), !held()))) return kReadError;
  const std::int64_t skip = 8 * static_cast<std::int64_t>(position - 1);
  const std::int64_t per_block = std::max<std::int64_t>(1, (std::int64_t{1} << 18) / r);
  const std::int64_t block_size = std::min(count, per_block) * r;
  if (block_size > field_block_size_) {
    field_block_.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(block_size)]);
    field_block_size_ = field_block_ ? block_size : 0;
    if (!field_block_) return kNoMemory;
  }
  std::uint8_t* const block = field_block_.get();
  const std::int64_t offset = data_start_ + (first - 1) * r;
  if (offset != position_ && fseeko(file_, offset, SEEK_SET) != 0) {
    position_ = -1;
    return kReadError;
  }
  position_ = offset;
  for (std::int64_t done = 0; done < count;) {
    const std::int64_t piece = std::min(per_block, count - done);
    if (std::fread(block, static_cast<std::size_t>(r), static_cast<std::size_t>(piece), file_) !=
        static_cast<std::size_t>(piece)) {
      position_ = -1;
      return kReadError;
    }
    const std::uint8_t* from = block + skip;
    if (length == 8) {
      for (std::int64_t i = 0; i < piece; ++i, from += r, out += 8) std::memcpy(out, from, 8);
    } else {
      for (std::int64_t i = 0; i < piece; ++i, from += r, out += length)
        std::memcpy(out, from, static_cast<std::size_t>(length));
    }
    done += piece;
    position_ += piece * r;
  }
  return 0;
}

// ---- temporary case file --------------------------------------------------

TempCaseFile::~TempCaseFile() {
  if (file_) std::fclose(file_);
}

std::unique_ptr<TempCaseFile> TempCaseFile::open(const std::string& directory) {
  if (directory.empty()) return nullptr;
  std::string pattern = directory;
  if (pattern.back() != '/') pattern += '/';
  pattern += "zevofdm.XXXXXX";
  const int fd = mkstemp(pattern.data());
  if (fd < 0) return nullptr;
  // Nobody else reaches the file: it has no name from here on and goes
  // with its descriptor.
  unlink(pattern.c_str());
  std::FILE* f = fdopen(fd, "w+b");
  if (!f) {
    close(fd);
    return nullptr;
  }
  return over(f, directory);
}

std::unique_ptr<TempCaseFile> TempCaseFile::over(std::FILE* f, const std::string& directory) {
  std::setvbuf(f, nullptr, _IOFBF, 1 << 16);
  auto t = std::unique_ptr<TempCaseFile>(new TempCaseFile);
  t->file_ = f;
  t->directory_ = directory;
  return t;
}

namespace {

int write_status() { return errno == ENOSPC ? kDiskFull : kReadError; }

}  // namespace

std::vector<std::uint8_t> tmp_pack_bytes(const std::uint64_t* words, std::int32_t count) {
  std::vector<std::uint8_t> out;
  std::uint8_t codes[15];
  std::uint64_t raws[15];
  int nc = 0, nr = 0;
  auto put = [&] {
    if (nc == 0 && nr == 0) return;
    out.push_back(static_cast<std::uint8_t>(nc * 16 + nr));
    out.insert(out.end(), codes, codes + nc);
    const auto* r = reinterpret_cast<const std::uint8_t*>(raws);
    out.insert(out.end(), r, r + 8 * nr);
    nc = nr = 0;
  };
  for (std::int32_t i = 0; i < count; ++i) {
    const int c = cmp_code_of(words[i]);
    if (c == 253) {
      if (nr == 15) put();
      raws[nr++] = words[i];
    } else {
      if (nc == 15 || nr > 0) put();
      codes[nc++] = static_cast<std::uint8_t>(c);
    }
  }
  put();
  return out;
}

int TempCaseFile::pack(const CaseBuffer& b, std::int64_t& bytes) {
  const std::vector<std::uint8_t> packed = tmp_pack_bytes(b.memory.data(), b.words);
  if (!packed.empty() && std::fwrite(packed.data(), packed.size(), 1, file_) != 1) return write_status();
  bytes += static_cast<std::int64_t>(packed.size());
  return 0;
}

int TempCaseFile::write_case(CaseBuffer& b, std::int64_t& position) {
  for (;;) {
    int status = 0;
    std::int64_t bytes = 0;
    errno = 0;
    at_ = -1;
    block_bytes_ = 0;
    if (fseeko(file_, end_, SEEK_SET) != 0) {
      status = write_status();
    } else {
      position = end_;
      const std::int32_t words = b.words;
      const auto sequence = static_cast<std::int16_t>(b.sequence);
      if (std::fwrite(&words, 4, 1, file_) != 1 || std::fwrite(&sequence, 2, 1, file_) != 1)
        status = write_status();
      else
        status = pack(b, bytes);
      if (status == 0 && std::fflush(file_) != 0) status = write_status();
    }
    if (status == 0) {
      end_ += bytes + 6;
      b.changed = false;
      return 0;
    }
    std::clearerr(file_);
    if (status != kDiskFull || !tmp_disk_full_box(directory_, 0)) return status;
  }
}

namespace {

constexpr std::int64_t kPassBlock = 1 << 18;
constexpr std::int64_t kSingleBlock = 1 << 12;

}  // namespace

// Makes the bytes from POSITION on (NEED of them, or as many as the file
// has) lie in the block; returns how many from POSITION it holds.
std::int64_t TempCaseFile::fill(std::int64_t position, std::int64_t need) {
  if (position >= block_at_ && position + need <= block_at_ + block_bytes_) return block_at_ + block_bytes_ - position;
  // A pass in order takes a large block; a jump only what it needs. A
  // record in order may start a little after the last one's bytes: the room
  // reserved for its growth lies between them.
  const bool in_order = at_ >= 0 && position >= at_ && position - at_ < kSingleBlock;
  const std::int64_t size = std::max(need, in_order ? kPassBlock : kSingleBlock);
  block_bytes_ = 0;
  if (static_cast<std::int64_t>(block_.size()) < size) {
    try {
      block_.resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
      return -1;
    }
  }
  if (fseeko(file_, position, SEEK_SET) != 0) return 0;
  block_at_ = position;
  block_bytes_ = static_cast<std::int64_t>(std::fread(block_.data(), 1, static_cast<std::size_t>(size), file_));
  std::clearerr(file_);
  return block_bytes_;
}

int TempCaseFile::read_case(CaseBuffer& b, std::int64_t position) {
  std::int64_t held = fill(position, 6);
  if (held < 0) return kNoMemory;
  const std::uint8_t* q = block_.data() + (position - block_at_);
  std::int32_t words = 0;
  // Until the record is read, where the last one ended stays known only to
  // the fills of this one, which read on in large blocks from there.
  int status = 0;
  if (held < 4 || (std::memcpy(&words, q, 4), words < 0))
    status = kReadError;
  else if (!b.grow(words))
    status = kNoMemory;
  else if (held < 6)
    status = kReadError;
  if (status != 0) {
    at_ = -1;
    return status;
  }
  // A packed case takes at most 9 bytes a value (a header and a raw value).
  held = fill(position, 6 + 9 * static_cast<std::int64_t>(words));
  at_ = -1;
  if (held < 6) return held < 0 ? kNoMemory : kReadError;
  q = block_.data() + (position - block_at_);
  const std::uint8_t* const end = q + held;
  std::int16_t sequence = 0;
  std::memcpy(&sequence, q + 4, 2);
  b.sequence = sequence;
  b.words = words;
  q += 6;
  // The codes are decoded straight into the case.
  const std::uint64_t* values = cmp_code_values();
  const std::uint64_t sysmis = cmp_sysmis, blanks = cmp_blanks;
  std::uint64_t* p = b.memory.data();
  for (std::int32_t left = words; left > 0;) {
    if (q >= end) return kReadError;
    const int nc = *q >> 4, nr = *q & 15;
    const std::int64_t size = nc + 8 * nr;
    if (size == 0 || nc + nr > left) return kBadState;
    if (end - (q + 1) < size) return kReadError;
    ++q;
    for (int i = 0; i < nc; ++i) {
      const int c = q[i];
      p[i] = c == 255 ? sysmis : c == 254 ? blanks : values[c];
    }
    p += nc;
    std::memcpy(p, q + nc, 8 * static_cast<std::size_t>(nr));
    p += nr;
    q += size;
    left -= nc + nr;
  }
  b.changed = false;
  at_ = block_at_ + (q - block_.data());
  return 0;
}

bool TempCaseFile::reserve(const CaseBuffer& b, std::int64_t n) {
  if (n <= 0) return true;
  const std::int64_t bytes = (8 * static_cast<std::int64_t>(b.words) + 6) * n;
  at_ = -1;
  block_bytes_ = 0;
  for (;;) {
    errno = 0;
    if (fseeko(file_, end_ + bytes - 1, SEEK_SET) == 0 && std::fputc('x', file_) != EOF && std::fflush(file_) == 0)
      return true;
    const bool full = errno == ENOSPC;
    std::clearerr(file_);
    if (!full || !tmp_disk_full_box(directory_, bytes)) return false;
  }
}

bool tmp_disk_full_box(const std::string& directory, std::int64_t bytes) {
  char form[512] = {};
  const int number = bytes == 0 ? 2530 : 2534;
  if (hub_load_string(number, form, sizeof form) == 0) std::snprintf(form, sizeof form, "%s", "The disk of %1 is full.");
  // The string names the directory as %1 and the bytes wanted as %2.
  std::string text = form;
  if (auto at = text.find("%1"); at != std::string::npos) text.replace(at, 2, directory);
  if (auto at = text.find("%2"); at != std::string::npos) text.replace(at, 2, std::to_string(bytes));
  // No input reaches the editor while the box is up; the windows repaint
  // after it.
  EditorInstance* e = instance();
  const std::int16_t mode = e ? e->mode : 0;
  if (e) e->mode = -1;
  // Giving up is the first answer, so that a box nobody answers ends it.
  const bool retry = _XVT_ASK("Cancel", "Retry", nullptr, text.c_str()) == 1;
  if ((e = instance()) != nullptr) {
    e->mode = mode;
    for (TK_WINDOW w : {e->main_window, e->edit_line.window, e->column_header.window, e->row_header.window,
                        e->cells.window})
      if (w) tk_invalidate_rect(w, nullptr);
  }
  return retry;
}

}  // namespace zevo::grid::manager

// Reading and writing the template file. The whole file is built in memory
// and written to a temporary file that replaces the old one by rename, so a
// crash or a full disk never leaves a file of invalid templates behind.
#include "dataeditor/dialogs/template_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "dataeditor/dialogs/variable_checks.h"
#include "platform/zevohub/zevohub.h"
#include "platform/zevolink/zevolink.h"

namespace zevo::grid::dialogs {
namespace {

// KNOWN tells a path already looked up, even one found to be empty, from one not yet asked for.
// KEPT_ASIDE describes the latest tpl_read only.
struct FileState {
  std::string path;
  bool known = false;
  bool kept_aside = false;
};

FileState& file_state() {
  static FileState state;
  return state;
}

constexpr char kMagic[8] = {'T', 'E', 'M', 'P', 'L', 'A', 'T', 'E'};
// Twelve characters and a closing NUL.
constexpr std::size_t kNameField = 13;
// Offsets inside the template block.
constexpr std::size_t kClassAt = 141, kSubclassAt = 145, kWidthAt = 149, kDecimalsAt = 153,
                      kLabelCountAt = 157, kMissingCodeAt = 169, kColumnWidthAt = 185,
                      kAlignmentAt = 189;
// A record has to be smaller than this when written and when read. As each label takes at least
// two bytes, its label count then also fits the 16 bits that decode_record keeps.
constexpr std::size_t kRecordLimit = 65536;

// Low byte first on any machine: 300 is stored as 44, 1, 0, 0. Going byte by byte also matters
// because block offsets such as 141 are not aligned for a direct 32-bit access.
void put32(std::uint8_t* at, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(u >> (8 * i));
}
std::int32_t get32(const std::uint8_t* at) {
  std::uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(at[i]) << (8 * i);
  return static_cast<std::int32_t>(u);
}
std::int16_t get16(const std::uint8_t* at) {
  return static_cast<std::int16_t>(at[0] | (at[1] << 8));
}

void put_name(std::uint8_t* at, const std::string& name) {
  std::memset(at, 0, kNameField);
  std::memcpy(at, name.data(), std::min(name.size(), kNameField - 1));
}
// Looks at 12 bytes at most, so a damaged name without a NUL gives 12 characters instead of
// running on into the block.
std::string get_name(const std::uint8_t* at) {
  const void* end = std::memchr(at, 0, kNameField - 1);
  const std::size_t n = end ? static_cast<const std::uint8_t*>(end) - at : kNameField - 1;
  return std::string(reinterpret_cast<const char*>(at), n);
}

void put_text(std::vector<std::uint8_t>& out, const std::string& text) {
  // A text holds no NUL of its own: the file ends each text with one.
  const std::size_t n = std::min(text.size(), std::strlen(text.c_str()));
  out.insert(out.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n));
  out.push_back(0);
}

// One template's record: the block, then the texts.
std::vector<std::uint8_t> encode_record(const VariableDefinition& t) {
  std::vector<std::uint8_t> r(kTplBlockSize, 0);
  put_name(r.data(), t.name);
  put32(&r[kClassAt], t.type.type_class);
  put32(&r[kSubclassAt], t.type.subclass);
  put32(&r[kWidthAt], t.type.width);
  put32(&r[kDecimalsAt], t.type.decimals);
  put32(&r[kLabelCountAt], static_cast<std::int32_t>(t.values.size()));
  put32(&r[kMissingCodeAt], t.missing_code);
  put32(&r[kColumnWidthAt], t.column_width);
  put32(&r[kAlignmentAt], t.alignment);
  // The texts have no index, so their order is the format: the missing-value texts first, then
  // value and label in pairs. decode_record has to take them in the same order.
  for (const std::string& m : t.missing) put_text(r, m);
  for (std::size_t i = 0; i < t.values.size(); ++i) {
    put_text(r, t.values[i]);
    put_text(r, i < t.labels.size() ? t.labels[i] : std::string());
  }
  return r;
}

// The next NUL-terminated text of REC from AT; false when it runs past the end.
bool take_text(const std::uint8_t* rec, std::size_t size, std::size_t& at, std::string& text) {
  if (at >= size) return false;
  const void* end = std::memchr(rec + at, 0, size - at);
  if (!end) return false;
  const std::size_t n = static_cast<const std::uint8_t*>(end) - (rec + at);
  text.assign(reinterpret_cast<const char*>(rec + at), n);
  at += n + 1;
  return true;
}

// True when T is a template the dialogs could have made: a type the Type
// dialog accepts, a missing-value mode, a column width of 1 to 256 and an
// alignment. Anything else is damage: applied, it would reach the grid and
// the engine's commands as widths no variable or column can have.
bool plausible(const VariableDefinition& t) {
  const TypeSpec& y = t.type;
  if (y.type_class < 0 || y.type_class > kClassOther) return false;
  // check_type writes its result into its last argument, so it gets a scratch copy and the
  // template stays as it was read.
  TypeSpec checked = y;
  if (check_type(y.type_class, {y.width, y.decimals, y.subclass}, checked).message != 0) return false;
  if (y.width < 1 || y.width > 255 || y.decimals < 0 || y.decimals > 16) return false;
  if (y.type_class == kClassDate && (y.subclass < 0 || y.subclass >= kDateFormats)) return false;
  if (y.type_class == kClassDollar && (y.subclass < -1 || y.subclass >= kDollarPresets)) return false;
  if (y.type_class == kClassCurrency && (y.subclass < 0 || y.subclass >= kCurrencies)) return false;
  // Leaves -3, -2 and 0 to 3, the codes the Missing Values dialog can show.
  const std::int32_t m = t.missing_code;
  if (m < -3 || m > 3 || m == -1) return false;
  return t.column_width >= 1 && t.column_width <= 256 && t.alignment >= 0 && t.alignment <= 2;
}

int decode_record(const std::uint8_t* rec, std::size_t size, VariableDefinition& t) {
  if (size < kTplBlockSize) return kTplReadError;
  t = VariableDefinition{};
  t.name = get_name(rec);
  t.type = {get32(rec + kClassAt), get32(rec + kSubclassAt), get32(rec + kWidthAt),
            get32(rec + kDecimalsAt)};
  const std::int32_t n = get32(rec + kLabelCountAt) & 0xffff;
  t.missing_code = get32(rec + kMissingCodeAt);
  t.column_width = get32(rec + kColumnWidthAt);
  t.alignment = get32(rec + kAlignmentAt);
  std::size_t at = kTplBlockSize;
  for (std::string& m : t.missing)
    if (!take_text(rec, size, at, m)) return kTplReadError;
  // Each label takes at least two bytes: a count beyond that is damage.
  if (static_cast<std::size_t>(n) * 2 > size - at) return kTplReadError;
  t.values.resize(static_cast<std::size_t>(n));
  t.labels.resize(static_cast<std::size_t>(n));
  for (std::int32_t i = 0; i < n; ++i)
    if (!take_text(rec, size, at, t.values[i]) || !take_text(rec, size, at, t.labels[i]))
      return kTplReadError;
  return plausible(t) ? kTplOk : kTplReadError;
}

bool read_file(const std::string& path, std::vector<std::uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// One write may take only part of the data, so the loop goes on from where it stopped. An
// interrupted call is repeated; any other error, or no progress at all, ends it.
bool write_all(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Writes BYTES to a temporary file beside PATH and renames it over PATH.
int replace_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  if (path.empty()) return kTplCannotOpen;
  std::error_code ignored;
  // A failure here can be ignored, because mkstemp then fails in the missing directory and reports
  // it.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  std::string temporary = path + ".XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return kTplCannotOpen;
  ::fchmod(fd, 0644);
  bool ok = write_all(fd, bytes.data(), bytes.size());
  // The data must be on disk before the rename makes it the real file. The calls stand left of "&&
  // ok" so that the descriptor is closed even after an earlier failure.
  ok = ::fsync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  if (ok) ok = std::rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(temporary.c_str());
    return kTplWriteError;
  }
  return kTplOk;
}

}  // namespace

VariableDefinition default_template() {
  VariableDefinition t;
  t.name = "DEFAULT";
  return t;
}

const std::string& tpl_path() {
  FileState& s = file_state();
  if (!s.known) {
    const std::string dir = link::config_dir();
    s.path = dir.empty() ? std::string() : dir + "/ZEVO.TPL";
    s.known = true;
  }
  return s.path;
}

// Also clears the KNOWN flag, so the next tpl_read looks the path up afresh and tries the
// installation again.
void tpl_forget_path() { file_state() = FileState{}; }

bool tpl_kept_aside() { return file_state().kept_aside; }

// Copies the template file from the program's directory, but only when the user has none, so an
// existing file is never overwritten. Each failure is silent: tpl_read then falls back to the
// default template.
void tpl_install() {
  const std::string& path = tpl_path();
  if (path.empty() || hub_file_exists(path.c_str())) return;
  char dir[4096];
  const std::int32_t n = link_program_dir(dir, sizeof dir);
  if (n < 0 || n >= static_cast<std::int32_t>(sizeof dir)) return;
  std::vector<std::uint8_t> bytes;
  if (!read_file(std::string(dir) + "/ZEVO.TPL", bytes)) return;
  replace_file(path, bytes);
}

int tpl_encode(const std::vector<VariableDefinition>& list, std::vector<std::uint8_t>& bytes) {
  // Header and directory are reserved as zeros first, which puts the first record right after the
  // last entry and leaves the skip mark at entry + 24 clear.
  bytes.assign(kTplHeaderSize + kTplEntrySize * list.size(), 0);
  std::memcpy(bytes.data(), kMagic, sizeof kMagic);
  put32(&bytes[8], static_cast<std::int32_t>(list.size()));
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::vector<std::uint8_t> record = encode_record(list[i]);
    if (record.size() >= kRecordLimit) return kTplWriteError;
    // Fetched anew in each round, as the insert below may move the buffer. The position is the
    // buffer's size before that insert, counted from the start of the file.
    std::uint8_t* entry = &bytes[kTplHeaderSize + kTplEntrySize * i];
    put_name(entry, list[i].name);
    put32(entry + 16, static_cast<std::int32_t>(bytes.size()));
    put32(entry + 20, static_cast<std::int32_t>(record.size()));
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  return kTplOk;
}

// All or nothing: one bad record empties the list and fails the read, while entries with a nonzero
// mark at + 24 are passed over.
int tpl_decode(const std::vector<std::uint8_t>& bytes, std::vector<VariableDefinition>& list) {
  list.clear();
  if (bytes.size() < kTplHeaderSize) return kTplReadError;
  const std::int32_t count = get32(&bytes[8]);
  if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0 || count < 0) return kTplNotTemplates;
  const std::size_t entries = static_cast<std::size_t>(count);
  // Dividing the space left avoids a multiplication by an unchecked count, which could overflow.
  if (entries > (bytes.size() - kTplHeaderSize) / kTplEntrySize) return kTplReadError;
  for (std::size_t i = 0; i < entries; ++i) {
    const std::uint8_t* entry = &bytes[kTplHeaderSize + kTplEntrySize * i];
    if (get16(entry + 24) != 0) continue;
    const auto position = static_cast<std::uint32_t>(get32(entry + 16));
    const auto length = static_cast<std::uint32_t>(get32(entry + 20));
    // Negative numbers become huge as unsigned and fail here. The position is tested before the
    // subtraction, which could otherwise wrap: in a file of 1000 bytes, position 900 allows a
    // length of 100 but not 101.
    if (length >= kRecordLimit || position > bytes.size() || length > bytes.size() - position) {
      list.clear();
      return kTplReadError;
    }
    VariableDefinition t;
    if (decode_record(&bytes[position], length, t) != kTplOk) {
      list.clear();
      return kTplReadError;
    }
    list.push_back(std::move(t));
  }
  return kTplOk;
}

// Leaves at least the default template in LIST unless memory runs out, yet still returns the
// result of the read, so a caller can get a usable list together with an error code.
int tpl_read(std::vector<VariableDefinition>& list) {
  list.clear();
  FileState& s = file_state();
  s.kept_aside = false;
  // Has to come before tpl_path, which sets KNOWN; the installation is thus tried once per path
  // lookup and not at every read.
  if (!s.known) tpl_install();
  const std::string& path = tpl_path();
  std::vector<std::uint8_t> bytes;
  int result = kTplCannotOpen;
  try {
    if (!path.empty() && read_file(path, bytes)) result = tpl_decode(bytes, list);
  } catch (const std::bad_alloc&) {
    list.clear();
    return kTplNoMemory;
  }
  if (!list.empty()) return result;
  list.push_back(default_template());
  if (result == kTplReadError || result == kTplNotTemplates) {
    // Keep the damaged or foreign file's bytes: the user may want them.
    s.kept_aside = std::rename(path.c_str(), (path + ".bad").c_str()) == 0;
    // If the rename failed, the damaged file is still in place, and writing now would destroy the
    // bytes meant to be kept.
    if (s.kept_aside) tpl_write(list);
  } else {
    tpl_write(list);
  }
  return result;
}

int tpl_write(const std::vector<VariableDefinition>& list) {
  std::vector<std::uint8_t> bytes;
  try {
    if (tpl_encode(list, bytes) != kTplOk) return kTplWriteError;
  } catch (const std::bad_alloc&) {
    return kTplNoMemory;
  }
  return replace_file(tpl_path(), bytes);
}

}  // namespace zevo::grid::dialogs

// The channel between the data editor and the engine: requests of lines,
// the hold bracket, data chunks, dictionary 1, settings, the directories
// and the status pane. Everything runs on the front end's one thread.
#include "platform/zevolink/zevolink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace zevo::link {

// Holds what the data editor hands to the engine until the engine's side takes it, all in one
// Channel object. Lines enter through link_put_line and leave through take_line in order, unless a
// hold is open; data chunks do the same through link_put_data and take_data, moving from memory to
// a file when they grow large. Dictionary reports build the variable records that the lookups
// read. Settings load on first use and are written after a change, in a directory chosen from
// XDG_CONFIG_HOME, then HOME, or nowhere when neither is set.
std::string config_dir() {
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) return std::string(x) + "/zevo";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.config/zevo";
  return {};
}

namespace {

struct Request {
  // The number of the batch being filled; 0 means that the next line starts a new batch.
  std::int32_t id = 0;
  bool lines = false;
};

struct Channel {
  // Starts at 1 because handle 0 tells the caller that the open failed.
  std::int32_t next_handle = 1;
  std::int32_t next_id = 1;
  std::map<std::int32_t, Request> open;
  std::deque<QueuedLine> lines;
  // Nesting depth of the hold brackets; lines are given out only at 0.
  int hold = 0;
  // Chunks for the engine's reads: in memory up to kMemoryBytes, then in
  // an unlinked file of the private directory, read back in order.
  std::deque<std::vector<std::uint8_t>> data;
  std::size_t data_bytes = 0;
  // The file's descriptor, -1 while there is none.
  int spill = -1;
  off_t spill_read = 0, spill_written = 0;
  // The file is written and read in large pieces: chunks wait in OUT until
  // it holds a piece (OUT starts at file offset FLUSHED), and reads take a
  // piece into IN (starting at file offset IN_AT).
  std::vector<std::uint8_t> spill_out, spill_in;
  off_t spill_flushed = 0, spill_in_at = 0;
  std::size_t spilled = 0;  // chunks in the file not read yet
  bool data_refused = false;
  bool interrupt = false;
  bool fail_open = false;  // tests: the next open finds no request
  // Dictionary 1: one shared record (with its label behind it) a variable.
  std::vector<std::vector<std::uint8_t>> variables;
  std::function<void(std::int32_t, const std::string&)> status_sink;
  std::string status;
  std::string program_dir;
  std::string temp_dir;
  // Set once the file has been looked for, found or not, so it is read at most once.
  bool settings_read = false;
  bool settings_in_memory = false;
  std::map<std::string, std::string> settings;
};

Channel& channel() {
  static Channel c;
  return c;
}


// Lowest byte first, whatever the machine's own order: the bytes 2C 01 00 00 give 300. The shifts
// are done unsigned so that a negative value does not overflow on the way.
std::int32_t read_int32(const std::uint8_t* p) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | p[i];
  return static_cast<std::int32_t>(v);
}

void write_int32(std::uint8_t* p, std::int32_t value) {
  auto v = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

constexpr std::size_t kMemoryBytes = 1 << 20;

// Leaves the data side as if nothing had been sent. Closing the descriptor is also what frees the
// file's space, since its name was removed when it was made.
void drop_data() {
  Channel& c = channel();
  c.data.clear();
  c.data_bytes = 0;
  if (c.spill >= 0) close(c.spill);
  c.spill = -1;
  c.spill_read = c.spill_written = 0;
  c.spilled = 0;
  c.spill_out.clear();
  c.spill_in.clear();
  c.spill_flushed = c.spill_in_at = 0;
}

constexpr std::size_t kSpillPiece = 1 << 20;

bool flush_spill() {
  Channel& c = channel();
  if (c.spill_out.empty()) return true;
  const auto n = static_cast<ssize_t>(c.spill_out.size());
  // A short write counts as a failure. The bytes then stay in spill_out and the offset does not
  // move, so another try would write the same place again.
  if (pwrite(c.spill, c.spill_out.data(), c.spill_out.size(), c.spill_flushed) != n) return false;
  c.spill_flushed += n;
  c.spill_out.clear();
  return true;
}

// The N bytes of the spill file at offset AT, in the read piece (taken
// from the file when it does not hold them); null when they cannot be read.
const std::uint8_t* spilled_bytes(off_t at, std::size_t n) {
  Channel& c = channel();
  // The bytes wanted may still be waiting in spill_out; they have to reach the file before pread
  // can find them.
  if (at + static_cast<off_t>(n) > c.spill_flushed && !flush_spill()) return nullptr;
  if (at < c.spill_in_at || at + static_cast<off_t>(n) > c.spill_in_at + static_cast<off_t>(c.spill_in.size())) {
    // Takes a whole piece even for a 4-byte length, so that many small chunks cost one read. The
    // file may end sooner, and the vector is then cut to what came.
    c.spill_in.resize(std::max(kSpillPiece, n));
    const ssize_t got = pread(c.spill, c.spill_in.data(), c.spill_in.size(), at);
    if (got < static_cast<ssize_t>(n)) {
      c.spill_in.clear();
      return nullptr;
    }
    c.spill_in.resize(static_cast<std::size_t>(got));
    c.spill_in_at = at;
  }
  // Points into spill_in and holds only until the next call, which may refill that vector.
  return c.spill_in.data() + (at - c.spill_in_at);
}

// Appends one chunk (a 32-bit length, then the bytes) to the spill file.
bool spill_chunk(const std::uint8_t* p, std::int32_t n) {
  Channel& c = channel();
  if (c.spill < 0) {
    char dir[4096];
    const std::int32_t length = link_temp_dir(dir, sizeof dir);
    // link_temp_dir answers the full length even when it had to cut the path, so a length that
    // does not fit means an unusable path.
    if (length < 0 || length >= static_cast<std::int32_t>(sizeof dir)) return false;
    std::string pattern = std::string(dir) + "/data-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    c.spill = mkstemp(name.data());
    if (c.spill < 0) return false;
    // The open descriptor keeps the file alive without its name, so nothing is left behind in the
    // directory if the process dies.
    unlink(name.data());
  }
  std::uint8_t head[4];
  write_int32(head, n);
  c.spill_out.insert(c.spill_out.end(), head, head + 4);
  if (n > 0) c.spill_out.insert(c.spill_out.end(), p, p + n);
  c.spill_written += 4 + n;
  ++c.spilled;
  // Below a full piece nothing is written yet and the chunk simply waits in spill_out.
  return c.spill_out.size() < kSpillPiece || flush_spill();
}

// Folds the letters a to z only; other bytes compare as they are.
int fold(int c) { return c >= 'a' && c <= 'z' ? c - 32 : c; }

bool same_name(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (fold(static_cast<unsigned char>(*a)) != fold(static_cast<unsigned char>(*b))) return false;
  // Both must have ended here, so "AGE" does not match "AGE2".
  return *a == *b;
}

// Settings: one "SECTION KEY VALUE" a line; the key may be a number or a name.
std::string settings_file() {
  const std::string dir = config_dir();
  return dir.empty() ? std::string() : dir + "/settings";
}

void read_settings() {
  Channel& c = channel();
  if (c.settings_read) return;
  // Set before the reading, so a missing file or a missing directory leaves the settings empty and
  // is not tried again.
  c.settings_read = true;
  std::ifstream in(settings_file());
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string section, key, value;
    if (!(words >> section >> key)) continue;
    // The rest of the line is the value, inner blanks included; blanks ahead of it are dropped. A
    // line with only a section and a key stores an empty value.
    std::getline(words >> std::ws, value);
    c.settings[section + " " + key] = value;
  }
}

bool write_settings() {
  if (channel().settings_in_memory) return true;
  const std::string file = settings_file();
  if (file.empty()) return false;
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ignored);
  // Written beside the real file so that the rename stays on one file system and replaces the old
  // settings in one step. The inner block closes the stream first, which pushes out text still
  // buffered.
  const std::string temporary = file + ".new";
  {
    std::ofstream out(temporary, std::ios::trunc);
    for (const auto& [key, value] : channel().settings) out << key << ' ' << value << '\n';
    if (!out) return false;
  }
  return std::rename(temporary.c_str(), file.c_str()) == 0;
}

const std::string* setting(const std::string& key) {
  read_settings();
  auto found = channel().settings.find(key);
  return found == channel().settings.end() ? nullptr : &found->second;
}

// The same form that read_settings builds from a line: section 3 and key 12 give "3 12".
std::string key_of(std::int32_t section, std::int32_t key) {
  return std::to_string(section) + " " + std::to_string(key);
}

// Cuts the text to the buffer and always answers its full length. A result of size or more
// therefore tells the caller that the copy was cut.
std::int32_t copy_out(const std::string& text, char* buffer, std::int32_t size) {
  if (buffer && size > 0) {
    const std::size_t n = std::min(text.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
  }
  return static_cast<std::int32_t>(text.size());
}

void remove_at_exit() { remove_temp_dir(); }

}  // namespace

// Under a hold the lines stay queued and this answers false, while lines_queued still answers
// true.
bool take_line(QueuedLine& line) {
  Channel& c = channel();
  if (c.hold > 0 || c.lines.empty()) return false;
  line = std::move(c.lines.front());
  c.lines.pop_front();
  return true;
}
bool held() { return channel().hold > 0; }
bool lines_queued() { return !channel().lines.empty(); }

bool take_data(std::vector<std::uint8_t>& chunk) {
  Channel& c = channel();
  // Memory comes first: chunks go to the file only after those in memory, and none are added to
  // memory while the file holds unread ones.
  if (!c.data.empty()) {
    // Counted before the move, which leaves the vector at the front without its bytes.
    c.data_bytes -= c.data.front().size();
    chunk = std::move(c.data.front());
    c.data.pop_front();
    return true;
  }
  if (c.spilled == 0) return false;
  const std::uint8_t* head = spilled_bytes(c.spill_read, 4);
  if (!head) return false;
  // The length is taken out now because the next spilled_bytes call may overwrite the piece that
  // head points into.
  const std::int32_t n = read_int32(head);
  // The bytes are copied once, straight from the read piece.
  const std::uint8_t* bytes = n > 0 ? spilled_bytes(c.spill_read + 4, static_cast<std::size_t>(n)) : head;
  if (!bytes) return false;
  chunk.assign(bytes, bytes + n);
  c.spill_read += 4 + n;
  if (--c.spilled == 0) {
    c.spill_read = c.spill_written = c.spill_flushed = c.spill_in_at = 0;
    c.spill_in.clear();
  }
  return true;
}
// Chunks still waiting are dropped, and link_put_data answers 11 from here until link_data_begin
// or reset clears the mark.
void data_refused() {
  channel().data_refused = true;
  drop_data();
}
// Reading the mark also clears it, so one interrupt is seen once however often it was raised
// before.
bool take_interrupt() { return std::exchange(channel().interrupt, false); }

void dictionary_void(std::int32_t dict) {
  if (dict == 1) channel().variables.clear();
}

void dictionary_record(std::int32_t dict, const std::uint8_t* p, std::size_t size, bool change) {
  // The engine's layout: 0 dictionary, 1 name (8, zero-filled), 10 width,
  // 11 pending, 12 entry, 16 print, 19 write, 22 missing code, 23 three
  // doubles, 47 label count, 51 label position, 55 label length, 56 label.
  if (dict != 1 || p == nullptr || size < 56 || p[0] != 1) return;
  // The label is cut to what the report really carries: with a size of 60 and a label length of
  // 10, only 4 bytes are copied.
  const std::size_t label_length = std::min<std::size_t>(p[55], size - 56);
  // The extra byte stays zero and ends the label, which is copied without a terminator.
  std::vector<std::uint8_t> r(LINK_REC_SIZE + label_length + 1, 0);
  std::memcpy(&r[LINK_REC_NAME], p + 1, 8);
  const int width = p[10];
  // Width 0 is type 1, widths 1 to 8 are type 2, and longer ones type 3.
  r[LINK_REC_TYPE] = width == 0 ? 1 : width <= 8 ? 2 : 3;
  r[LINK_REC_WIDTH] = static_cast<std::uint8_t>(width);
  const std::int32_t entry = read_int32(p + 12);
  write_int32(&r[LINK_REC_POSITION], entry);
  std::memcpy(&r[LINK_REC_PRINT], p + 16, 3);
  std::memcpy(&r[LINK_REC_WRITE], p + 19, 3);
  r[LINK_REC_MISSING_CODE] = p[22];
  std::memcpy(&r[LINK_REC_MISSING], p + 23, 24);
  // The label sits behind the record; byte 58 holds its offset (0: none).
  if (label_length > 0) {
    write_int32(&r[LINK_REC_LABEL], LINK_REC_SIZE);
    std::memcpy(&r[LINK_REC_SIZE], p + 56, label_length);
  }
  std::memcpy(&r[LINK_REC_LABEL_COUNT], p + 47, 4);
  std::memcpy(&r[LINK_REC_LABEL_POSITION], p + 51, 4);
  auto& vars = channel().variables;
  // A change replaces the record at the same case position. When none stands there, it falls
  // through and is inserted like a new one.
  if (change) {
    for (auto& v : vars) {
      if (read_int32(&v[LINK_REC_POSITION]) == entry) {
        v = std::move(r);
        return;
      }
    }
  }
  // A new variable goes in at its position: the variables from there on move
  // back by its words (an insert in the middle of the dictionary).
  const std::int32_t words = width == 0 ? 1 : (width + 7) / 8;
  auto at = vars.end();
  for (auto it = vars.begin(); it != vars.end(); ++it) {
    const std::int32_t position = read_int32(&(*it)[LINK_REC_POSITION]);
    if (position < entry) continue;
    // Keeps the first variable at or past the new position as the place to insert. With positions
    // 1, 2, 3 and a width-12 variable entering at 2, the old ones move to 4 and 5 and the new
    // record goes between 1 and 4.
    if (at == vars.end()) at = it;
    // A position no case reaches stops at the highest rather than overflow.
    write_int32(&(*it)[LINK_REC_POSITION],
                static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{position} + words, INT32_MAX)));
  }
  vars.insert(at, std::move(r));
}

void dictionary_delete(std::int32_t dict, std::int32_t first, std::int32_t last) {
  if (dict != 1) return;
  auto& vars = channel().variables;
  // The report names case positions; the later variables move up.
  std::int32_t removed_words = 0;
  std::vector<std::vector<std::uint8_t>> kept;
  for (auto& v : vars) {
    const std::int32_t position = read_int32(&v[LINK_REC_POSITION]);
    if (position >= first && position <= last) {
      const int width = v[LINK_REC_WIDTH];
      removed_words += width == 0 ? 1 : (width + 7) / 8;
      continue;
    }
    // With positions 1, 2 and 4, where the second has width 12, deleting 2 to 2 removes 2 words
    // and moves 4 to 2.
    if (position > last) write_int32(&v[LINK_REC_POSITION], position - removed_words);
    kept.push_back(std::move(v));
  }
  vars = std::move(kept);
}

void set_status_sink(std::function<void(std::int32_t, const std::string&)> sink) {
  channel().status_sink = std::move(sink);
}

// Marking the settings as read keeps the user's file from being loaded, and write_settings then
// reports success without touching the disk.
void keep_settings_in_memory() {
  channel().settings_in_memory = true;
  channel().settings_read = true;
}

void put_setting(std::int32_t section, const std::string& key, const std::string& value) {
  read_settings();
  // The key may be a name here; link_get_named_int builds its key the same way and finds it.
  channel().settings[std::to_string(section) + " " + key] = value;
  write_settings();
}

void set_program_dir(std::string dir) { channel().program_dir = std::move(dir); }

void remove_temp_dir() {
  Channel& c = channel();
  if (c.temp_dir.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(c.temp_dir, ignored);
  // An empty path makes the next link_temp_dir call create a new directory.
  c.temp_dir.clear();
}

void fail_next_open_request() { channel().fail_open = true; }

// Clears the traffic and the dictionary and starts the numbers at 1 again. Settings, both
// directories and the status sink stay as they were.
void reset() {
  Channel& c = channel();
  c.fail_open = false;
  c.open.clear();
  c.lines.clear();
  c.hold = 0;
  drop_data();
  c.data_refused = false;
  c.interrupt = false;
  c.variables.clear();
  c.status.clear();
  c.next_id = c.next_handle = 1;
}

}  // namespace zevo::link

using zevo::link::channel;

extern "C" {

int32_t link_open_request(int16_t* status) {
  auto& c = channel();
  // The mark is cleared as it is read, so one open fails and the next succeeds.
  if (std::exchange(c.fail_open, false)) {
    if (status) *status = 1;
    return 0;
  }
  const std::int32_t handle = c.next_handle++;
  c.open[handle] = {};
  if (status) *status = 0;
  return handle;
}

int32_t link_put_line(int32_t handle, const char* line, int32_t* id, int16_t last) {
  auto& c = channel();
  auto found = c.open.find(handle);
  if (found == c.open.end()) return 1;
  if (line == nullptr) return 2;
  zevo::link::Request& r = found->second;
  if (r.id == 0) r.id = c.next_id++;
  r.lines = true;
  c.lines.push_back({line, r.id, last != 0});
  if (id) *id = r.id;
  // A last line ends the batch: the next line of this handle starts another.
  if (last) r.id = 0;
  return 0;
}

int32_t link_submit_line(int32_t handle, const char* line, int32_t* id) {
  auto& c = channel();
  auto found = c.open.find(handle);
  if (found == c.open.end() || line == nullptr) return 2;
  // A batch begun with link_put_line is still open; a single line sent now would become its end,
  // so it is refused.
  if (found->second.id != 0) return 1;
  return link_put_line(handle, line, id, 1);
}

// Lines already queued stay in the queue, as they do not refer back to the handle. Closing an
// unknown handle, or the same one twice, answers 1.
int32_t link_close_request(int32_t handle) { return channel().open.erase(handle) == 1 ? 0 : 1; }

void link_hold_begin(void) { ++channel().hold; }
void link_hold_end(void) {
  // An end without a begin is ignored, so the depth cannot fall below zero and upset a later
  // bracket.
  if (channel().hold > 0) --channel().hold;
}

int32_t link_submit_command(const char* text) {
  if (text == nullptr || *text == '\0') return 0;
  std::int16_t status = 0;
  const std::int32_t handle = link_open_request(&status);
  std::vector<std::string> lines;
  std::string all(text);
  // "A\r\n\r\nB" becomes the lines "A" and "B": a carriage return at a line's end goes, and empty
  // lines are skipped. After the last line, end is the text's size, so the step past it ends the
  // loop.
  for (std::size_t at = 0; at <= all.size();) {
    std::size_t end = all.find('\n', at);
    if (end == std::string::npos) end = all.size();
    std::string line = all.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
    at = end + 1;
  }
  std::int32_t id = 0;
  for (std::size_t i = 0; i < lines.size(); ++i)
    link_put_line(handle, lines[i].c_str(), &id, i + 1 == lines.size() ? 1 : 0);
  link_close_request(handle);
  return lines.empty() ? 0 : 1;
}

int32_t link_data_begin(int32_t /*kind*/) {
  channel().data_refused = false;
  // Chunks left from an earlier transfer are thrown away, so a new one has to begin only after the
  // old one has been taken.
  zevo::link::drop_data();
  return 0;
}

int32_t link_put_data(const int32_t* type, const int32_t* /*flags*/, const int32_t* bytes,
                      const void* buffer, const int32_t* /*extra*/) {
  // A chunk may be empty, and then needs no buffer, but may not exceed 2000 bytes.
  if (!type || !bytes || *bytes < 0 || *bytes > 2000 || (*bytes > 0 && !buffer)) return 2;
  if (channel().data_refused) return 11;
  const auto* p = static_cast<const std::uint8_t*>(buffer);
  auto& c = channel();
  // Once one chunk went to the file the rest follow it, to keep the order.
  if (c.spilled > 0 || c.data_bytes + static_cast<std::size_t>(*bytes) > zevo::link::kMemoryBytes)
    return zevo::link::spill_chunk(p, *bytes) ? 0 : 4;
  c.data.emplace_back(p, p + *bytes);
  c.data_bytes += static_cast<std::size_t>(*bytes);
  return 0;
}

int32_t link_data_end(void) { return 0; }

void link_interrupt(int32_t /*zero*/, int32_t /*type*/) { channel().interrupt = true; }

int32_t link_dict_count(int32_t dict, int32_t which) {
  if (dict != 1 || which != 0) return 0;
  return static_cast<int32_t>(channel().variables.size());
}

int32_t link_find_variable(int32_t dict, const char* name) {
  if (dict != 1 || name == nullptr || *name == '\0') return 0;
  const auto& vars = channel().variables;
  for (std::size_t i = 0; i < vars.size(); ++i)
    if (zevo::link::same_name(reinterpret_cast<const char*>(&vars[i][LINK_REC_NAME]), name))
      return static_cast<int32_t>(i + 1);
  return 0;
}

// Numbers start at 1. The pointer leads into the stored record, so it must not be used after that
// variable is replaced or deleted or the dictionary is emptied.
const uint8_t* link_variable_record(int32_t dict, int32_t number) {
  const auto& vars = channel().variables;
  if (dict != 1 || number < 1 || number > static_cast<int32_t>(vars.size())) return nullptr;
  return vars[static_cast<std::size_t>(number - 1)].data();
}

int32_t link_variable_width(int32_t dict, int32_t number, int16_t* width) {
  const uint8_t* r = link_variable_record(dict, number);
  if (!r) return 0;
  if (width) *width = r[LINK_REC_WIDTH];
  return 1;
}

int32_t link_variable_position(int32_t dict, int32_t number, int32_t* position) {
  const uint8_t* r = link_variable_record(dict, number);
  if (!r) return 0;
  if (position) *position = zevo::link::read_int32(r + LINK_REC_POSITION);
  return 1;
}

int32_t link_variable_by_id(int32_t dict, int32_t id) {
  // Date and USE tables name variables by case position.
  const auto& vars = channel().variables;
  if (dict != 1) return 0;
  for (std::size_t i = 0; i < vars.size(); ++i)
    if (zevo::link::read_int32(&vars[i][LINK_REC_POSITION]) == id) return static_cast<int32_t>(i + 1);
  return 0;
}

int16_t link_get_int_setting(int32_t section, int32_t key, int16_t fallback) {
  const std::string* value = zevo::link::setting(zevo::link::key_of(section, key));
  if (!value) return fallback;
  char* end = nullptr;
  const long v = std::strtol(value->c_str(), &end, 10);
  // Text with no leading number gives the fallback, while "12 pt" gives 12.
  return end == value->c_str() ? fallback : static_cast<int16_t>(v);
}

int16_t link_set_int_setting(int32_t section, int32_t key, int16_t value) {
  zevo::link::read_settings();
  channel().settings[zevo::link::key_of(section, key)] = std::to_string(value);
  zevo::link::write_settings();
  return value;
}

int32_t link_get_string_setting(int32_t section, int32_t key, char* buffer, int32_t size,
                                const char* fallback) {
  const std::string* value = zevo::link::setting(zevo::link::key_of(section, key));
  zevo::link::copy_out(value ? *value : std::string(fallback ? fallback : ""), buffer, size);
  // Tells a stored value from the fallback, since the buffer is filled in both cases.
  return value ? 1 : 0;
}

int32_t link_set_string_setting(int32_t section, int32_t key, const char* value) {
  zevo::link::read_settings();
  auto& s = channel().settings;
  // A null value removes the setting, so later reads get their fallback again.
  if (value == nullptr)
    s.erase(zevo::link::key_of(section, key));
  else
    s[zevo::link::key_of(section, key)] = value;
  return zevo::link::write_settings() ? 1 : 0;
}

int16_t link_get_named_int(int32_t section, const char* name, int16_t fallback) {
  if (!name) return fallback;
  const std::string* value = zevo::link::setting(std::to_string(section) + " " + name);
  return value ? static_cast<int16_t>(std::atoi(value->c_str())) : fallback;
}

int32_t link_setting_key_name(int32_t key, char* buffer, int32_t size) {
  return zevo::link::copy_out(std::to_string(key), buffer, size);
}

int32_t link_program_dir(char* buffer, int32_t size) {
  auto& c = channel();
  // Looked up once and kept; a directory given through set_program_dir is used as it is.
  if (c.program_dir.empty()) {
    std::error_code failed;
    auto self = std::filesystem::read_symlink("/proc/self/exe", failed);
    if (failed) return -1;
    c.program_dir = self.parent_path().string();
  }
  return zevo::link::copy_out(c.program_dir, buffer, size);
}

int32_t link_temp_dir(char* buffer, int32_t size) {
  auto& c = channel();
  if (c.temp_dir.empty()) {
    std::string base = "/tmp";
    // The first of these that is set and not empty decides where the directory goes; /tmp is the
    // last resort.
    for (const char* name : {"ZEVOTMP", "ZEVOTEMP", "TMP", "TEMP"}) {
      if (const char* v = std::getenv(name); v && *v) {
        base = v;
        break;
      }
    }
    std::string pattern = base + "/zevoedit-XXXXXX";
    // mkdtemp writes the chosen name over the X letters, so it needs a writable copy ending in
    // zero.
    std::vector<char> text(pattern.begin(), pattern.end());
    text.push_back('\0');
    if (!mkdtemp(text.data())) return -1;  // made with mode 0700
    c.temp_dir = text.data();
    static bool registered = false;
    // Registered once, even if the directory is removed and made again. The channel was built
    // before this point, so at exit the handler runs before the channel is destroyed.
    if (!registered) std::atexit(zevo::link::remove_at_exit);
    registered = true;
  }
  return zevo::link::copy_out(c.temp_dir, buffer, size);
}

void link_status_text(int32_t /*pane*/, const char* text) { channel().status = text ? text : ""; }

// Passes on the text last stored by link_status_text, which shows nothing by itself. Without a
// sink the text is just kept.
void link_status_update(void) {
  auto& c = channel();
  if (c.status_sink) c.status_sink(238, c.status);
}

}  // extern "C"

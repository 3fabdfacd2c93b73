// The stand-in merge procedure MTCFIL of ZEVOWFIL.DLL: MATCH FILES (mode 0),
// ADD FILES (1) and UPDATE (2). It reads each input file's dictionary,
// builds the new active file's dictionary (the first file's variables, each
// later file's new ones, then the IN, FIRST and LAST variables), describes
// the files in CMNMFL and CMNMFB, and places one merge operation, filled by
// the engine's table fillers, as the new file's input program. The next
// data pass runs it. FILE=* reads the active file as its pending
// transformations leave it: they run first. Used by tests and examples only.
#include <stdint.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "engine/blocks/casepass_blocks.h"
#include "engine/blocks/command_blocks.h"
#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "zevo/casepass.h"
#include "zevo/dictionary.h"
#include "zevo/errors.h"
#include "zevo/export.h"
#include "zevo/files.h"
#include "zevo/parsing.h"
#include "zevo/system_files.h"
#include "zevo/transform.h"
#include "platform/proclibs/command_tokens.h"

using zevo::proclibs::at_end;
using zevo::proclibs::is_name;
using zevo::proclibs::is_special;
using zevo::proclibs::report;
using zevo::proclibs::token;
using zevo::proclibs::Tokens;

namespace {

constexpr int32_t kSubcommandExpected = 3015;
constexpr int32_t kFileExpected = 5101, kTooManyFiles = 5102, kByMissing = 5103, kTypeDiffers = 5104,
                  kTableOnlyInMatch = 5105, kNoFirstLastInUpdate = 5106, kNameInUse = 5107,
                  kNameExpected = 5108, kByNeeded = 5109, kNoRoom = 5112;
constexpr int32_t kNoActiveFile = 541;
constexpr int32_t kFileInUse = 33;
constexpr int32_t kStructureOpen = 4095, kRepeatOpen = 4097;
constexpr int32_t kEqualsCode = 3, kAsteriskCode = 10, kSlashCode = 11;
constexpr int32_t kMatch = 0, kAdd = 1, kUpdate = 2;
constexpr int32_t kMfaf = 92, kMfby = 93, kAfby = 124, kBlnk = 88;
constexpr int32_t kKeyedHeader = 6, kKeyedRecord = 16, kUnkeyedHeader = 3, kUnkeyedRecord = 12;

// A name token that is WORD or abbreviates it to at least three characters.
bool is_keyword(std::string_view word) {
  const std::string_view t = token();
  if (!is_name() || t.size() > word.size() || word.substr(0, t.size()) != t) return false;
  return t.size() >= 3 || t.size() == word.size();
}

std::string padded(std::string_view name) {
  std::string s(name.substr(0, 8));
  s.resize(8, ' ');
  return s;
}

// Error scan, or a job whose errors refuse every pass.
bool passes_refused() { return CMNGLB.NOPASS || CMNGLB.SYNCHK; }

// Transformations or a data definition that no pass has read yet.
bool program_pending() {
  return CMNOBV.FSTBLK[zevo::blocks::kMainSection - 1] != 0 ||
         CMNOBV.FSTBLK[zevo::blocks::kEndCaseSection - 1] != 0 || CMNSYS.TRDICH ||
         (CMNSYS.DATDEF && !CMNSYS.WRKFIL);
}

// Whether the command names the active file (FILE=* or TABLE=*); the
// tokens are read again from the first afterwards.
bool names_active_file(Tokens& in) {
  bool after_file = false, found = false;
  for (in.next(); !at_end() && !found; in.next()) {
    if (after_file && is_special(kAsteriskCode)) found = true;
    if (!is_special(kEqualsCode)) after_file = is_keyword("FILE") || is_keyword("TABLE");
  }
  int32_t first = 1;
  SSETPT(in.w, &in.s, &first);
  return found;
}

// The active file's pending transformations (or unread data definition)
// run now, in a pass of their own that writes the work file, as a
// procedure's would; the merge then reads the cases that pass left.
void run_pending_program(int32_t* w) {
  TRFINL(w);
  TRRDIC(w);
  uint8_t due = 1;
  TRENDP(w, &due);
}

// Makes dictionary HANDLE the active one.
void use_dictionary(int32_t* w, int32_t handle) {
  CMNDIC.HANDLE = handle;
  DICGNV(w);
}

struct Input {
  int32_t dictionary = 0;
  int32_t handle = 0;
  int32_t cases = -1;
  int32_t entries = 0;
  bool table = false;
  bool compressed = false;
  bool active = false;
  bool outside = false;          // the active file read in place from an outside file
  bool earlier = false;          // a file of the earlier product, read by its own reader
  std::string in;                // the IN variable's name, empty for none
  int32_t in_position = 0;
  std::vector<int32_t> target;   // per entry of the file: its position in the new dictionary
};

class Merge {
 public:
  Merge(int32_t* w, int32_t mode) : w_(w), mode_(mode), old_(CMNDIC.HANDLE) {}
  ~Merge() {
    if (placed_) return;
    if (std::uncaught_exceptions() == 0) {
      let_go();
      return;
    }
    // Left for a recovery frame (a stop, an interrupt in the pass run
    // first): the workspace, and the dictionaries in it, are the frame's
    // now. Only the files opened here are let go, so that none stays in use.
    for (Input& file : inputs_) {
      if (file.handle == 0 || file.active) continue;
      try {
        FICLOS(&file.handle);
      } catch (...) {
        // Already closed with the session's other files.
      }
    }
  }
  void run();

 private:
  bool parse(Tokens& in);
  bool open_input(Tokens& in, bool table);
  bool build_dictionary();
  bool add_entries(Input& file);
  bool add_numeric(const std::string& name, int32_t& position);
  bool check_by();
  void take_over_outside_input();
  void start_new_file();
  void emit_blanks();
  bool emit_operation();
  void describe_keyed(std::vector<int32_t>& src);
  void describe_unkeyed(std::vector<int32_t>& src);
  void let_go();

  int32_t* w_;
  int32_t mode_;
  int32_t old_;
  int32_t dictionary_ = 0;
  bool placed_ = false;
  std::vector<Input> inputs_;
  std::vector<std::string> by_;
  std::vector<int32_t> by_position_;  // in the new dictionary
  std::string first_, last_;
  int32_t first_position_ = 0, last_position_ = 0;
  std::vector<int32_t> widths_;       // per entry of the new dictionary: 0 number, -1 continuation, else width
};

// The dictionaries read and the files opened, when the command fails.
void Merge::let_go() {
  for (Input& file : inputs_) {
    if (file.dictionary != 0 && !file.active) {
      use_dictionary(w_, file.dictionary);
      int32_t none = 0;
      DICTRU(&none, w_);
    }
    if (file.handle != 0 && !file.active && !placed_) FICLOS(&file.handle);
  }
  if (dictionary_ != 0 && !placed_) {
    use_dictionary(w_, dictionary_);
    int32_t none = 0;
    DICTRU(&none, w_);
  }
  use_dictionary(w_, placed_ ? dictionary_ : old_);
  inputs_.clear();
}

bool Merge::open_input(Tokens& in, bool table) {
  if (table && mode_ != kMatch) {
    report(kTableOnlyInMatch, 3);
    return false;
  }
  if (inputs_.size() >= static_cast<size_t>(zevo::blocks::kMergeFiles)) {
    report(kTooManyFiles, 3);
    return false;
  }
  in.next();
  if (is_special(kEqualsCode)) in.next();
  Input file;
  file.table = table;
  if (is_special(kAsteriskCode)) {
    // The active file, read from its work file as it stands: the pass run
    // before the command was parsed has left it so, unless no pass can run
    // (error scan), when nothing is read.
    if (old_ == 0 || (!CMNSYS.WRKFIL && !passes_refused())) {
      report(kNoActiveFile, 1);
      return false;
    }
    // The active file has one read position: named twice it would be read
    // from two places at once.
    if (std::any_of(inputs_.begin(), inputs_.end(), [](const Input& f) { return f.active; })) {
      report(kFileInUse, 3);
      return false;
    }
    file.active = true;
    file.dictionary = old_;
    file.handle = CMNSYS.INHDL;
    file.cases = CMNSYS.NCASES;
    file.compressed = static_cast<bool>(CMNSYS.CMPWRK);
    file.earlier = static_cast<bool>(CMNSYS.PCFILE);
    file.outside = CMNSYS.EXTPOS != 0;
  } else {
    uint8_t fail = 0;
    DICNEW(w_, &fail);
    if (fail) {
      use_dictionary(w_, old_);
      report(18, 1);
      return false;
    }
    uint8_t newset = 0, issys = 0, failed = 0;
    int32_t spare = 0;
    // The reader sets the weight from the file's header, read or not; the
    // merged file has no weight of an input, and the working file keeps
    // its own until the merge is placed.
    const int32_t weight = CMNGLB.WGTVAR;
    FIVISF(w_, &newset, &spare, &issys, &failed);
    CMNGLB.WGTVAR = weight;
    file.dictionary = CMNDIC.HANDLE;
    if (!failed) {
      file.handle = CMNFIL.HANDLE;
      file.cases = CMNFIL.NCASES;
      file.compressed = static_cast<bool>(CMNFIL.COMPRS);
      // A file that is not a system file was read by the earlier product's
      // reader, which refuses any other file.
      file.earlier = !issys;
    }
    CMNFIL.HANDLE = 0;
    inputs_.push_back(file);
    use_dictionary(w_, old_);
    if (failed) return false;
    in.next();
    return true;
  }
  inputs_.push_back(file);
  in.next();
  return true;
}

// A variable name after "KEYWORD =": into NAME.
bool name_value(Tokens& in, std::string& name) {
  in.next();
  if (is_special(kEqualsCode)) in.next();
  if (!is_name()) {
    report(kNameExpected, 3);
    return false;
  }
  name = padded(token());
  in.next();
  return true;
}

bool Merge::parse(Tokens& in) {
  in.next();
  if (!is_keyword("FILE")) {
    report(kFileExpected, 3);
    return false;
  }
  while (!at_end()) {
    if (is_special(kSlashCode)) {
      in.next();
    } else if (is_keyword("FILE") || is_keyword("TABLE")) {
      if (!open_input(in, is_keyword("TABLE"))) return false;
    } else if (is_keyword("IN")) {
      if (!name_value(in, inputs_.back().in)) return false;
    } else if (is_keyword("BY")) {
      for (in.next(); is_name(); in.next()) by_.push_back(padded(token()));
      if (by_.empty()) {
        report(kNameExpected, 3);
        return false;
      }
    } else if (is_keyword("FIRST") || is_keyword("LAST")) {
      if (mode_ == kUpdate) {
        report(kNoFirstLastInUpdate, 3);
        return false;
      }
      if (!name_value(in, is_keyword("FIRST") ? first_ : last_)) return false;
    } else {
      report(kSubcommandExpected, 3);
      return false;
    }
  }
  const bool tables = std::any_of(inputs_.begin(), inputs_.end(), [](const Input& f) { return f.table; });
  if (by_.empty() && (mode_ == kUpdate || tables)) {
    report(kByNeeded, 2);
    return false;
  }
  return true;
}

// Appends FILE's variables that the new dictionary does not hold yet and
// maps every entry of the file to its place there.
bool Merge::add_entries(Input& file) {
  use_dictionary(w_, file.dictionary);
  file.entries = CMNDIC.NENTRY;
  file.target.assign(static_cast<size_t>(file.entries), 0);
  for (int32_t e = 1; e <= file.entries;) {
    use_dictionary(w_, file.dictionary);
    DICGET(&e, w_);
    const int32_t width = CMNDIC.WIDTH;
    const int32_t slots = width > 0 ? (width + 7) / 8 : 1;
    const std::string name(CMADIC.NAME, 8);
    use_dictionary(w_, dictionary_);
    int32_t found = 0;
    if (CMNDIC.NENTRY > 0) DICSCH(&found, name.data(), 8, w_);
    if (found != 0) {
      if (widths_[static_cast<size_t>(found - 1)] != std::max(width, 0)) {
        report(kTypeDiffers, 2);
        return false;
      }
      for (int32_t k = 0; k < slots && e + k <= file.entries; ++k)
        file.target[static_cast<size_t>(e - 1 + k)] = found + k;
      e += slots;
      continue;
    }
    for (int32_t k = 0; k < slots && e <= file.entries; ++k, ++e) {
      use_dictionary(w_, file.dictionary);
      DICGET(&e, w_);
      // The labels stay behind: the label file they are kept on is emptied
      // with the old active file.
      CMNDIC.VRLPOS = CMNDIC.VLSNUM = 0;
      use_dictionary(w_, dictionary_);
      int32_t at = 0, expected = 0, err = 0;
      DICPT2(&at, &expected, &err, w_);
      if (err != 0) {
        report(err, 1);
        return false;
      }
      DICGNV(w_);
      widths_.push_back(k == 0 ? std::max(width, 0) : -1);
      file.target[static_cast<size_t>(e - 1)] = CMNDIC.NENTRY;
    }
  }
  return true;
}

// A new F1.0 variable NAME at the end of the new dictionary.
bool Merge::add_numeric(const std::string& name, int32_t& position) {
  use_dictionary(w_, dictionary_);
  int32_t found = 0;
  DICSCH(&found, name.data(), 8, w_);
  if (found != 0) {
    report(kNameInUse, 2);
    return false;
  }
  std::memcpy(CMADIC.NAME, name.data(), 8);
  const int32_t format = (CMNSYS.DEFFMT[0] << 16) | (1 << 8);
  CMNDIC.PRTFMT = CMNDIC.WRTFMT = format;
  CMNDIC.WIDTH = CMNDIC.MISCOD = CMNDIC.VRLPOS = CMNDIC.VLSNUM = 0;
  for (double& value : CMNDIC.MISVAL) value = 0;
  int32_t at = 0, expected = 0, err = 0;
  DICPT2(&at, &expected, &err, w_);
  if (err != 0) {
    report(err, 1);
    return false;
  }
  DICGNV(w_);
  widths_.push_back(0);
  position = CMNDIC.NENTRY;
  return true;
}

bool Merge::build_dictionary() {
  uint8_t fail = 0;
  DICNEW(w_, &fail);
  if (fail) {
    use_dictionary(w_, old_);
    report(18, 1);
    return false;
  }
  dictionary_ = CMNDIC.HANDLE;
  for (Input& file : inputs_)
    if (!add_entries(file)) return false;
  for (Input& file : inputs_)
    if (!file.in.empty() && !add_numeric(file.in, file.in_position)) return false;
  if (!first_.empty() && !add_numeric(first_, first_position_)) return false;
  if (!last_.empty() && !add_numeric(last_, last_position_)) return false;
  return check_by();
}

// Every BY variable is on every input file.
bool Merge::check_by() {
  use_dictionary(w_, dictionary_);
  for (const std::string& name : by_) {
    int32_t found = 0;
    DICSCH(&found, name.data(), 8, w_);
    const bool everywhere =
        found != 0 && std::all_of(inputs_.begin(), inputs_.end(), [&](const Input& f) {
          return std::find(f.target.begin(), f.target.end(), found) != f.target.end();
        });
    if (!everywhere) {
      report(kByMissing, 2);
      return false;
    }
    by_position_.push_back(found);
  }
  return true;
}

// Appends CELLS to SRC; returns their position (from 1) and sets LENGTH.
int32_t append(std::vector<int32_t>& src, const std::vector<int32_t>& cells, int32_t& length) {
  const auto at = static_cast<int32_t>(src.size()) + 1;
  src.insert(src.end(), cells.begin(), cells.end());
  length = static_cast<int32_t>(cells.size());
  return at;
}

// Triples (FIRST, COUNT, 0) for the runs of consecutive PLACES.
std::vector<int32_t> runs(const std::vector<int32_t>& places) {
  std::vector<int32_t> out;
  for (size_t i = 0; i < places.size();) {
    size_t j = i + 1;
    while (j < places.size() && places[j] == places[j - 1] + 1) ++j;
    out.insert(out.end(), {places[i], static_cast<int32_t>(j - i), 0});
    i = j;
  }
  return out;
}

// Keyed lists: each file's record buffer holds the BY values first, then the
// file's other entries in file order; the read list fills the buffer from
// the case record, the projection list moves the buffer into the case.
void Merge::describe_keyed(std::vector<int32_t>& src) {
  std::vector<int32_t> types;
  for (const int32_t position : by_position_) types.push_back(widths_[static_cast<size_t>(position - 1)]);
  int32_t ignored = 0;
  CMNMFB.KEYPOS = append(src, types, ignored);
  for (size_t i = 0; i < inputs_.size(); ++i) {
    const Input& file = inputs_[i];
    std::vector<int32_t> order;  // new-dictionary positions in buffer order
    for (const int32_t position : by_position_) {
      const int32_t slots = std::max(1, (widths_[static_cast<size_t>(position - 1)] + 7) / 8);
      for (int32_t k = 0; k < slots; ++k) order.push_back(position + k);
    }
    const size_t keys = order.size();
    for (const int32_t t : file.target)
      if (std::find(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(keys), t) ==
          order.begin() + static_cast<std::ptrdiff_t>(keys))
        order.push_back(t);
    std::vector<int32_t> places;  // buffer place of each entry of the file
    for (const int32_t t : file.target)
      places.push_back(static_cast<int32_t>(std::find(order.begin(), order.end(), t) - order.begin()) + 1);
    CMNMFB.REDPOS[i] = append(src, runs(places), CMNMFB.REDLEN[i]);
    CMNMFB.PRJPOS[i] = append(src, runs(order), CMNMFB.PRJLEN[i]);
    CMNMFB.BUFCEL[i] = file.entries;
  }
}

// Unkeyed lists: the read list fills the case vector straight from the
// case record.
void Merge::describe_unkeyed(std::vector<int32_t>& src) {
  for (size_t i = 0; i < inputs_.size(); ++i) {
    CMNMFB.REDPOS[i] = append(src, runs(inputs_[i].target), CMNMFB.REDLEN[i]);
    CMNMFB.PRJPOS[i] = CMNMFB.PRJLEN[i] = 0;
    CMNMFB.BUFCEL[i] = inputs_[i].entries;
  }
}

// An active file read in place from an outside file (GET FILE) would be
// closed with the old active file, and its cases then read from the start
// of the file, header and all. The merge takes that file over as one of
// its own inputs instead: it is put at its first case, and the engine's
// work file becomes the active input again without the file being let go.
// The file is then closed with the merge's other input files.
void Merge::take_over_outside_input() {
  if (std::none_of(inputs_.begin(), inputs_.end(), [](const Input& f) { return f.outside; })) return;
  WFIREW();
  // The work file is not the old file's input any more: nothing rewinds
  // it, which a work file no pass has written yet could not be.
  CMNSYS.WRKFIL.set(false);
  CMNSYS.INHDL = CMNSYS.SPRHDL;
  CMNSYS.EXTPOS = 0;
  CMNSYS.PCFILE.set(false);
  CMNSYS.CMPWRK.set(false);
}

void Merge::start_new_file() {
  const bool outside = std::any_of(inputs_.begin(), inputs_.end(), [](const Input& f) { return f.outside; });
  take_over_outside_input();
  // The input dictionaries are not needed any more; the active file's goes
  // with the old file.
  for (Input& file : inputs_) {
    if (file.active) continue;
    use_dictionary(w_, file.dictionary);
    int32_t none = 0;
    DICTRU(&none, w_);
    file.dictionary = 0;
  }
  use_dictionary(w_, old_);
  // The old file stays to be returned to when the merge's pass is given
  // up, unless the merge took its input over.
  if (outside)
    TRNEWF(w_);
  else
    TRNEWK(w_);
  use_dictionary(w_, dictionary_);
  for (Input& file : inputs_) file.dictionary = 0;
  CMNSYS.DATDEF.set(true);
  CMNSYS.TRDICH.set(true);
  CMNOBV.NVINPT = 0;
  // The merge area begins after the scratch variables defined so far.
  CMNOBV.MRGTOP = 0;
  if (CMNOBV.AREA[1] != 0) {
    use_dictionary(w_, CMNOBV.AREA[1]);
    CMNOBV.MRGTOP = CMNDIC.NENTRY;
    use_dictionary(w_, dictionary_);
  }
}

// New strings start blank in the pass and in every case.
void Merge::emit_blanks() {
  const int32_t saved = CMNTPM.CURSEC;
  for (const int32_t section : {zevo::blocks::kPassInitSection, zevo::blocks::kInitListSection}) {
    CMNTPM.CURSEC = section;
    for (size_t e = 0; e < widths_.size(); ++e) {
      if (widths_[e] <= 0) continue;
      const auto first = static_cast<int32_t>(e) + 1;
      CMNTLC.NXTOPC = kBlnk;
      CMNTLC.NXTOPR[0] = 1;
      CMNTLC.NXTOPR[1] = first;
      CMNTLC.NXTOPR[2] = first + (widths_[e] + 7) / 8 - 1;
      TRGENO(w_);
    }
  }
  CMNTPM.CURSEC = saved;
}

bool Merge::emit_operation() {
  const auto n = static_cast<int32_t>(inputs_.size());
  CMNMFL = zevo::blocks::CmnMfl{};
  CMNMFB = zevo::blocks::CmnMfb{};
  CMNMFL.FIRST = first_position_;
  CMNMFL.LAST = last_position_;
  for (int32_t i = 0; i < n; ++i) {
    const Input& file = inputs_[static_cast<size_t>(i)];
    if (!file.table) ++CMNMFL.NFILES;
    CMNMFL.HANDLE[i] = file.handle;
    CMNMFL.INVAR[i] = file.in_position;
    CMNMFL.NCASES[i] = file.cases;
    CMNMFL.TABLE[i] = file.table ? 1 : 0;
    CMNMFL.PARTL[i] = file.compressed ? 1 : 0;
    CMNMFL.WORKF[i] = file.active && !file.outside ? 1 : 0;
  }
  const bool keyed = !by_.empty();
  CMNMFB.NBY = static_cast<int32_t>(by_.size());
  std::vector<int32_t> src;
  if (keyed)
    describe_keyed(src);
  else
    describe_unkeyed(src);
  for (int32_t i = 0; i < n; ++i)
    if (inputs_[static_cast<size_t>(i)].earlier) CMNMFB.PCCELL[i] = std::max(1, CMNMFB.BUFCEL[i]);
  int32_t update_position = 0, update_length = 0;
  if (mode_ == kUpdate) {
    std::vector<int32_t> types;
    for (const int32_t width : widths_) types.push_back(std::max(width, 0));
    update_position = append(src, types, update_length);
  }
  const int32_t offset = keyed ? 4 + kKeyedHeader + kKeyedRecord * n : 4 + kUnkeyedHeader + kUnkeyedRecord * n;
  int32_t room = static_cast<int32_t>(src.size());
  const int32_t length = offset + room;
  CMNTPM.CURSEC = zevo::blocks::kMainSection;
  CMNTLC.NXTOPC = !keyed ? kMfaf : mode_ == kMatch ? kMfby : kAfby;
  CMNTLC.NXTOPR[0] = length;
  TRGENO(w_);
  if (CMNTLC.LSTPOS == 0) {
    report(kNoRoom, 1);
    return false;
  }
  int32_t* op = w_ + CMNTLC.LSTPOS - 1;
  op[2] = n;
  op[3] = offset;
  int32_t files = n;
  if (!keyed) {
    int32_t add = mode_ == kAdd ? 1 : 0;
    MFOUM2(src.data(), &files, op + 4, op + 4 + kUnkeyedHeader, &room, op + offset, &add);
  } else if (mode_ == kUpdate) {
    MFUOT2(src.data(), &room, &files, op + 4, op + 4 + kKeyedHeader, op + offset, &update_position,
           &update_length);
  } else {
    MFOUB2(src.data(), &room, &files, op + 4, op + 4 + kKeyedHeader, op + offset);
  }
  return true;
}

void Merge::run() {
  {
    Tokens in(w_);
    if (!in.s) return;
    if (old_ != 0 && !passes_refused() && program_pending() && names_active_file(in)) {
      // The pending transformations run as a procedure's do: not while a
      // control structure or DO REPEAT is open.
      int32_t open = 0;
      TRCHKE(w_, &open);
      if (open == kStructureOpen || open == kRepeatOpen) {
        report(open, 2);
        return;
      }
      run_pending_program(w_);
      old_ = CMNDIC.HANDLE;
    }
    if (!parse(in)) return;
  }
  if (!build_dictionary()) return;
  start_new_file();
  placed_ = true;
  emit_blanks();
  if (!emit_operation()) {
    // Nothing can read the new file: it stays empty.
    CMNSYS.DATDEF.set(false);
  }
  use_dictionary(w_, dictionary_);
}

}  // namespace

extern "C" ZEVO_API void MTCFIL(int32_t* w, int32_t* mode) { Merge(w, *mode).run(); }

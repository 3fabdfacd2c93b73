// The start-up driver: start values, the fixed logical files, the
// message-text file and its installation record, the interactive switches
// and the start-up steps of the other subsystems; see startup_driver.h.
#include "zevo/system_files.h"
#include "engine/session/startup_driver.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <initializer_list>
#include <cstring>
#include <optional>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/file_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/locale_block.h"
#include "engine/blocks/timeseries_blocks.h"
#include "engine/command/settings.h"
#include "engine/kernel/error_report.h"
#include "engine/files/file_names.h"
#include "engine/kernel/job_clock.h"
#include "engine/kernel/scanner_token.h"
#include "engine/session/kernel_block_defaults.h"
#include "engine/kernel/listing_display.h"
#include "engine/kernel/message_file_layout.h"
#include "engine/kernel/message_payloads.h"
#include "engine/kernel/message_text.h"
#include "engine/files/record_files.h"
#include "engine/kernel/session_record.h"
#include "engine/session/startup_seams.h"
#include "engine/session/version_check.h"
#include "platform/win/profile.h"
#include "zevo/dictionary.h"
#include "zevo/errors.h"
#include "zevo/parsing.h"
#include "zevo/notices.h"
#include "zevo/session.h"
#include "zevo/files.h"
#include "zevo/frontend_link.h"
#include "zevo/listing.h"
#include "zevo/transform.h"
#include "zevo/charts.h"
#include "zevo/timeseries.h"

namespace zevo::session {

using kernel::fatal;
using kernel::notify;
namespace {

namespace install = kernel::message_file::install;
using blocks::set_text;

constexpr std::int32_t kCharacterKind = 1;
constexpr std::int32_t kVirtualKind = 3;
constexpr std::int32_t kDirectKind = 5;
constexpr std::int32_t kBinaryKind = 2;

// Describes a file in the info record: everything cleared but what is given.
struct FileDescription {
  std::string_view file = {};  // the file name, or empty
  std::string_view standard_stream = {};
  std::int32_t kind = 0;
  std::int32_t lrecl = 0;
  bool scratch = false;
  bool asa = false;
};

void describe(const FileDescription& d) {
  const std::int32_t words = std::clamp(CMNIO.NWORDS, 0, blocks::kInfoRecordWords);
  std::memset(reinterpret_cast<char*>(&CMNIO) + 4, 0, static_cast<std::size_t>(words) * 4);
  CMNIO.KIND = d.kind;
  CMNIO.LRECL = d.lrecl;
  CMNIO.SCRTCH = d.scratch ? 1 : 2;
  CMNIO.ASA = d.asa ? 1 : 2;
  set_text(CMNIO.STDNAM, d.standard_stream);
  blocks::blank(CMNIO.RECFM);
  set_text(CMNIO.FNAME, d.file.substr(0, std::min<std::size_t>(d.file.size(), sizeof CMNIO.FNAME)));
}

// Defines logical file NAME (FDEFIN: a failure is fatal); returns its handle.
std::int32_t define(std::string_view name, const FileDescription& d) {
  describe(d);
  char field[8];
  std::memset(field, ' ', sizeof field);
  std::memcpy(field, name.data(), std::min(name.size(), sizeof field));
  std::int32_t handle = 0;
  std::int32_t flag = 0;
  FDEFIN(&handle, field, &flag);
  return handle;
}

bool open(std::int32_t handle, std::int32_t mode) {
  std::int32_t rc = 0;
  FOPEN2(&handle, &mode, &rc);
  return rc == 0;
}

bool exists(std::int32_t handle) {
  std::uint8_t found = 0;
  FVERFY(&handle, &found);
  return found != 0;
}

// The file name of HANDLE as the file layer holds it.
std::string file_name_of(std::int32_t handle) {
  char name[8];
  FINFO2(&handle, name);
  return std::string(files::trim_field(std::string_view(CMNIO.FNAME, sizeof CMNIO.FNAME)));
}

std::int32_t record_int(std::span<const std::uint8_t> record, int offset) {
  if (offset < 0 || static_cast<std::size_t>(offset) + 4 > record.size()) return 0;
  std::uint32_t u = 0;
  for (int i = 3; i >= 0; --i) u = (u << 8) | record[static_cast<std::size_t>(offset + i)];
  return static_cast<std::int32_t>(u);
}

bool record_flag(std::span<const std::uint8_t> record, int offset) {
  return record_int(record, offset) == 1;
}

std::string_view record_text(std::span<const std::uint8_t> record, int offset, std::size_t n) {
  if (offset < 0 || static_cast<std::size_t>(offset) + n > record.size()) return {};
  return {reinterpret_cast<const char*>(record.data()) + offset, n};
}

template <std::size_t N>
void copy_text(char (&field)[N], std::string_view text) {
  std::memset(field, ' ', N);
  std::memcpy(field, text.data(), std::min(N, text.size()));
}

template <std::size_t N>
void copy_text(std::array<char, N>& field, std::string_view text) {
  field.fill(' ');
  std::memcpy(field.data(), text.data(), std::min(N, text.size()));
}

// The listing lines (after page control for PAGE_LINES lines; the first
// line advances two, the others one) and the front end's text when the
// message-text file cannot be used; then the job ends.
[[noreturn]] void message_file_failed(std::int32_t page_lines,
                                      std::initializer_list<std::string_view> lines,
                                      std::string_view syserr) {
  kernel::page_check(2, page_lines);
  std::int32_t carriage = 2;
  for (std::string_view line : lines) {
    kernel::display_line(2, carriage, line);
    carriage = 1;
  }
  if (CMNSYS.ATTACH) notify(IPCT_SYSERR, std::span(reinterpret_cast<const std::uint8_t*>(syserr.data()), syserr.size()));
  CMNSYS.ERRCNT = 1;
  CMNGLB.NOPASS.set(true);
  CMNGLB.JOBERR = 5;
  kernel::finish_job();
}

[[noreturn]] void message_file_missing() {
  message_file_failed(
      8,
      {"The ZEVO error message text file cannot be accessed.",
       "The ZEVO session cannot proceed without this file.",
       "There are several possible causes for this problem:",
       "1.  The file (ZEVO.ERR) was never installed.",
       "2.  The file and ZEVOMAIN.EXE are in different directories.",
       "3.  The file has been inadvertently erased or damaged.", ""},
      "The ZEVO processor cannot be started.  The error text file (ZEVO.ERR) cannot be "
      "accessed.  ZEVO is exiting.");
}

[[noreturn]] void message_file_incompatible(std::int32_t version) {
  const std::string sentence = "The error file (ZEVO.ERR) is version " + version_text(version) +
                               " and is incompatible with ZEVO.";
  std::string syserr = "The ZEVO processor cannot be started.  " + sentence + "  ZEVO is exiting.";
  syserr.push_back('\0');
  message_file_failed(3, {sentence, ""}, syserr);
}

// The directory of the engine library.
std::string engine_directory() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&find_message_file), &info) == 0 || !info.dli_fname) return {};
  std::string_view path = info.dli_fname;
  return std::string(path.substr(0, files::root_name_offset(path)));
}

void open_message_file() {
  const std::string path = find_message_file();
  if (path.empty()) message_file_missing();
  const std::int32_t handle =
      define("msgtxt", {.file = path, .kind = kDirectKind, .lrecl = 4 * CMNERR.RECLEN});
  if (!exists(handle) || !open(handle, files::kRead)) message_file_missing();
  kernel::MessageFileHeader header = kernel::attach_message_file(handle);
  if (header.status == kernel::MessageFileStatus::kUnreadable) message_file_missing();
  if (header.status == kernel::MessageFileStatus::kIncompatible) message_file_incompatible(header.version);
  apply_installation_record(header.bytes);
}

// The default journal: zevo.jnl in the directory that holds the session's
// private directory (the label file's), so that it outlives the session.
// The journal's default home is the label file's directory, the session's
// private directory: a shared temporary directory would let another user
// plant a link under the fixed name and have the journal written through it.
// That directory goes at shutdown, so a journal to keep is named with option j.
std::string default_journal(std::string_view label_file) {
  return std::string(label_file.substr(0, files::root_name_offset(label_file))) + "zevo.jnl";
}

}  // namespace

std::string find_message_file() {
  const std::optional<std::string> named = files::environment_value(kMessageFileVariable);
  const std::string name = named ? *named : std::string(kMessageFileName);
  char path[files::kMaxPath];
  std::int32_t no_list = 0;
  auto name_length = static_cast<std::int32_t>(name.size());
  auto path_length = static_cast<std::int32_t>(sizeof path);
  if (FNAMEX("", &no_list, name.data(), &name_length, path, &path_length) == 0) {
    return std::string(files::trim_field(std::string_view(path, sizeof path)));
  }
  if (named) return {};
  const std::string beside_engine = engine_directory() + name;
  if (auto found = files::search_file("", beside_engine, files::kMaxPath)) return *found;
  return {};
}

std::string program_directory() {
  char path[files::kMaxPath];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return {};
  const std::string_view program(path, static_cast<std::size_t>(n));
  return std::string(program.substr(0, files::root_name_offset(program)));
}

void include_profile(std::int32_t* w, std::string_view name) {
  kernel::set_current_token(kernel::kTokenString, name);
  // The profile is looked for beside the front-end program only: never in the
  // current directory, so a file left there does not run as commands.
  const std::string directory = program_directory();
  if (directory.empty()) return;
  const std::string path = directory + std::string(name);
  if (access(path.c_str(), F_OK) != 0) return;
  std::int32_t handle = define("PROFILE", {.file = path, .kind = kCharacterKind});
  std::int32_t rc = 0;
  std::int32_t mode = files::kRead;
  FOPEN2(&handle, &mode, &rc);
  if (rc != 0) {
    std::int32_t level = -4;
    FIOER1(&handle, &rc, &level);
    return;
  }
  std::uint8_t no_echo = 1;
  std::int32_t err = 0;
  INCPSH(w, &handle, &no_echo, &err);
  if (err != 0) {
    kernel::report_error(err, 3, -4);
    FICLOS(&handle);
  }
}

void include_startup_profile(std::int32_t* w) { include_profile(w, kProfileName); }

std::string listing_name_for(std::string_view command_file) {
  const std::size_t last_dir = command_file.find_last_of("/\\:");
  const std::size_t dot = command_file.rfind('.');
  std::string name(command_file);
  if (dot != std::string_view::npos && (last_dir == std::string_view::npos || dot > last_dir)) {
    name.resize(dot);
  }
  return name + ".lst";
}

std::int32_t decimal_character() {
  const std::string value = win::get_profile_string("Intl", "sDecimal", ".", 2);
  return value.empty() ? ' ' : static_cast<std::uint8_t>(value[0]);
}

void set_start_values() {
  set_kernel_block_start_values();
  const kernel::DateTimeTexts now = kernel::date_and_time_texts();
  std::memcpy(CMAGLB.DATE, now.date.data(), sizeof CMAGLB.DATE);

  const std::int32_t decimal = decimal_character();
  if (decimal == '.') {
    CMNLOC = {'.', ',', ','};
  } else {
    CMNLOC = {',', '.', ';'};
  }
  seam::start_pending_blocks(static_cast<char>(CMNLOC.DECPT));
  blocks::blank(CMNBOX.BOX);
  CMNNPI = {.CPI = 10.0, .LPI = 6.0};
  CMNMAC = {};
  command::start_currency_formats();
  IPCMCH(CMNGLB.SYSMIS, CMNMCH.HIGHST, CMNMCH.LOWEST);
  // The TSET defaults are applied once per run of the program, by the
  // first TGINIT.
  CMNTIM.TSET_READY = 0;
  CMXTIM.OPEN_MODEL_FILE = 0;
}

void set_interactive_switches() {
  std::int32_t handle = CMNSYS.INUNIT;
  bool interactive = false;
  if (handle >= 1 && handle <= 999) {
    char name[8];
    FINFO2(&handle, name);
    interactive = CMNIO.STDFLG == 1;
  }
  CMNSYS.TERMIN.set(interactive);
  const bool on = interactive || static_cast<bool>(CMNSYS.ATTACH);
  CMNGLB.EDMODE.set(on);
  CMNGLB.UNDO.set(on);
  CMNGLB.JRNON.set(on);
  CMNGLB.INTACT.set(on);
  CMNGLB.IACT2.set(on);
}

void apply_installation_record(std::span<const std::uint8_t> r) {
  seam::PendingStartState& pending = seam::pending_start_state();
  CMNSYS.INSTA = record_int(r, install::kInstA);
  CMNSYS.INSTB = record_int(r, install::kInstB);
  CMNGLB.LOWCAS.set(record_flag(r, install::kLowerCase));
  CMNSYS.CMPSET.set(record_flag(r, install::kCompress));
  const std::int32_t page = record_int(r, install::kPageLength);
  if (page == install::kNoPaging) {
    CMNGLB.PAGLEN = install::kNoPaging;
  } else if (page - 6 >= 1) {
    CMNGLB.PAGLEN = page - 6;
  }  // a page of no lines would leave no room for a heading: the default stays
  pending.input_format = record_flag(r, install::kInputFormat);
  CMNSYS.INSTC.set(record_flag(r, install::kInstC));
  const std::int32_t width =
      record_int(r, CMNGLB.INTACT ? install::kInteractiveWidth : install::kBatchWidth);
  CMNGLB.PAGWID = std::clamp(width, 80, 255);
  const std::string_view box = record_text(r, install::kBoxCharacters, 11);
  copy_text(CMNBOX.BOX, box);
  copy_text(CMAINS.TEXT4, box);
  copy_text(CMAINS.TEXT2, record_text(r, install::kInstallText2, 30));
  copy_text(CMAINS.TEXT1, record_text(r, install::kInstallText1, 16));
  copy_text(CMAINS.TEXT3, record_text(r, install::kInstallText3, 12));
  CMNSYS.ERRLIM = record_int(r, install::kErrorLimit);
  CMNSYS.WRNLIM = record_int(r, install::kWarningLimit);
  CMNSYS.INSTD = record_int(r, install::kInstD);
  copy_text(CMNCTB.TB1, record_text(r, install::kTableText1, 11));
  copy_text(CMNCTB.TB2, record_text(r, install::kTableText2, 11));
  copy_text(CMNCTB.TBFONT, record_text(r, install::kTableText3, 4));
  CMNSYS.INSTE.set(record_flag(r, install::kInstE));
  pending.source_word = record_int(r, install::kSourceWord);
  pending.source_switch = record_flag(r, install::kSourceSwitch);
  for (int i = 1; i <= install::kCurrencyFormats; ++i) {
    const int base = install::kCurrencyStride * (i - 1);
    command::install_currency_format(i, record_text(r, install::kCurrencyText + base, 16),
                                     record_int(r, install::kCurrencyLength + base));
  }
  CMNGLB.INSTW1 = record_int(r, install::kSettingWord1);
  CMNGLB.INSTW2 = record_int(r, install::kSettingWord2);
  CMNNPI.CPI = record_int(r, install::kNumericSetting1) / 1000.0;
  CMNNPI.LPI = record_int(r, install::kNumericSetting2) / 1000.0;

  CMNINS.PAGLEN = CMNGLB.PAGLEN;
  CMNINS.PAGWID = CMNGLB.PAGWID;
  CMNINS.INSTC = CMNSYS.INSTC;
  CMNINS.CMPSET = CMNSYS.CMPSET;
  CMNINS.INFMT.set(pending.input_format);
  CMNINS.LOWCAS = CMNGLB.LOWCAS;
  CMNINS.ERRLIM = CMNSYS.ERRLIM;
  CMNINS.WRNLIM = CMNSYS.WRNLIM;
  CMNINS.INSTD = CMNSYS.INSTD;
  CMNINS.INSTE = CMNSYS.INSTE;
}

void define_fixed_files() {
  kernel::SessionRecord& s = kernel::session();
  const bool attached = static_cast<bool>(CMNSYS.ATTACH);
  std::uint8_t attach = attached ? 1 : 0;
  CIOINI(&CMNGLB.SYSMIS, &attach, nullptr);
  FSCRUB();

  // A batch job run from the console writes its listing to the standard
  // output; the error stream would repeat its lines there.
  const bool listing_to_standard_output =
      !attached && s.options.command_file && s.options.listing_to_standard_output;

  CMNGLB.LSTHDL = define("iolp", {.scratch = true});
  if (attached || listing_to_standard_output) {
    CMNSYS.ERRUNT = -1;
  } else {
    CMNSYS.ERRUNT = define("stderr", {.standard_stream = "stderr", .kind = kCharacterKind, .asa = true});
    if (!open(CMNSYS.ERRUNT, files::kWrite)) CMNSYS.ERRUNT = -1;
  }

  // Command input.
  bool input_available = true;
  std::string command_file;
  if (!attached && s.options.command_file) {
    command_file = *s.options.command_file;
    while (!command_file.empty() && command_file.back() == ' ') command_file.pop_back();
    if (!files::check_name(command_file).exists && command_file.size() <= 251 &&
        files::check_name(command_file + ".zvc").exists) {
      command_file += ".zvc";
    }
    CMNSYS.INUNIT = define("inline", {.file = command_file, .kind = kCharacterKind});
    input_available = exists(CMNSYS.INUNIT) && open(CMNSYS.INUNIT, files::kRead);
  } else {
    CMNSYS.INUNIT = define("inline", {.standard_stream = "stdin", .kind = kCharacterKind});
    open(CMNSYS.INUNIT, files::kRead);
  }

  // Listing.
  if (listing_to_standard_output) {
    CMNSYS.LSTUNT = files::define_standard_output_listing();
  } else {
    if (!attached && !command_file.empty()) {
      CMNSYS.LSTUNT = define(
          "stdout", {.file = listing_name_for(command_file), .kind = kCharacterKind, .asa = true});
    } else {
      CMNSYS.LSTUNT =
          define("stdout", {.standard_stream = "stdout", .kind = kCharacterKind, .asa = true});
    }
    if (!open(CMNSYS.LSTUNT, files::kWrite)) CMNSYS.LSTUNT = -1;
  }

  set_interactive_switches();

  for (std::int32_t& unit : CMNSYS.OUTUNT) unit = -1;
  const std::int32_t attached_units[4] = {-3, -3, -1, -1};
  const std::int32_t terminal_units[4] = {-4, -4, -3, -3};
  const std::int32_t batch_units[4] = {-3, -4, -3, -3};
  const std::int32_t* units = !CMNGLB.INTACT ? batch_units : attached ? attached_units : terminal_units;
  std::copy(units, units + 4, CMNSYS.OUTUNT);
  XCPOPN();

  open_message_file();

  CMNGLB.LABFIL = define("labels", {.kind = kVirtualKind, .scratch = true});
  open(CMNGLB.LABFIL, files::kWrite);
  // The front end is told the name of the label file (kind 1).
  std::int32_t label_file_kind = 1;
  IPCWRK(&label_file_kind);

  CMNSYS.OUTHDL = define("data 1", {.scratch = true});
  CMNSYS.INHDL = define("data 2", {.scratch = true});
  CMNSYS.SPRHDL = CMNSYS.INHDL;
  CMNSYS.SCRW1 = define("da wrk1", {.scratch = true});
  {
    std::int32_t kind = kBinaryKind, mode = files::kRead, direction = 1, reserved = 0, handle = 0, rc = 0;
    char name[8] = {'p', 'r', 'o', 'c', 'w', 'r', 'k', ' '};
    FPSUDO(&kind, &mode, &direction, name, &reserved, &handle, &rc);
    if (rc != 0 || handle == 0) {
      kernel::report_error(9024, 1, 3);
    } else {
      CMNGLB.AUXWRK = handle;
      CMNSYS.PSEHDL = handle;
    }
  }
  // The closed transformation program, written before each data pass.
  CMNGLB.PRGHDL = define("program", {.kind = kVirtualKind, .scratch = true});
  open(CMNGLB.PRGHDL, files::kWrite);

  // Journal.
  seam::PendingStartState& pending = seam::pending_start_state();
  const std::string journal = s.options.journal_file
                                  ? std::string(files::trim_field(*s.options.journal_file))
                                  : default_journal(file_name_of(CMNGLB.LABFIL));
  pending.journal_handle = define("iojourn", {.file = journal, .kind = kCharacterKind});
  pending.journal_on = false;
  if (CMNGLB.JRNON && s.options.journal_on) {
    if (open(pending.journal_handle, s.options.append_journal ? files::kAppend : files::kWrite)) {
      pending.journal_on = true;
    } else {
      kernel::report_error(108, 1, 2);
    }
  }

  pending.macro_handle = define("macro", {.kind = kVirtualKind, .scratch = true});
  CMNMAC.MACFIL = pending.macro_handle;
  if (!open(pending.macro_handle, files::kWrite)) kernel::report_error(109, 1, -4);

  CMNGLB.SCRW2 = define("da wrk2", {.scratch = true});
  std::string store;
  if (s.options.variable_sets) {
    store = std::string(files::trim_field(*s.options.variable_sets));
  } else {
    FTNAME();
    store = std::string(files::trim_field(std::string_view(CMNIO.FNAME, sizeof CMNIO.FNAME)));
  }
  std::int32_t store_length = static_cast<std::int32_t>(store.size());
  if (std::int32_t rc = VSSOPN(&store_length, store.data()); rc != 0) {
    kernel::report_error(rc, 1, 2);
    std::string line = ">";
    line += store.substr(0, 77);
    kernel::display_line(2, 1, line);
  }

  if (!input_available) kernel::report_error(9022, 1, 5);
  if (CMNSYS.LSTUNT == -1) kernel::report_error(9023, 1, 5);
  if (attached && CMNSYS.CALLER < 60000) kernel::report_error(9021, 1, 2);
}

void start_plot_symbols() {
  const std::int32_t switches[6] = {1, 0, 1, 0, 1, 0};
  std::copy(switches, switches + 6, CMNSQC.SWITCH);
  CMNSQC.FLAG.set(false);
  std::memcpy(CMASQC.BOX, CMNBOX.BOX, sizeof CMASQC.BOX);
  std::memcpy(CMASQC.SYMBOL, "-.X*|*", sizeof CMASQC.SYMBOL);
}

std::int32_t start_session(std::byte* area) {
  set_start_values();
  kernel::start_job_clock();
  DIINIT();
  FILINI();
  define_fixed_files();
  SSINIT();
  // The journal that the files step opened becomes the command source's.
  CMNSTK.JRNFIL = seam::pending_start_state().journal_handle;
  CMNSTK.JRNSTA = seam::pending_start_state().journal_on ? 1 : 0;
  TRINIT(reinterpret_cast<std::int32_t*>(area));
  start_plot_symbols();
  XYINIT(reinterpret_cast<std::int32_t*>(area));
  if (CMNGLB.INTACT) ATNSET();
  SSCONC(reinterpret_cast<std::int32_t*>(area));
  const std::int32_t label_file = CMNGLB.LABFIL;
  TGINIT(reinterpret_cast<std::int32_t*>(area));
  // The model file is opened only by a later TGINIT, which a time-series
  // procedure runs.
  CMXTIM.OPEN_MODEL_FILE = 1;
  return label_file;
}

}  // namespace zevo::session

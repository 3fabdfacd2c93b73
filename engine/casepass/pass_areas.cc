// Pass areas and program loading (see pass_areas.h). Every operand the
// executor reads is made absolute here, once per procedure, so that the
// executor adds no bases at run time.
#include "engine/casepass/pass_areas.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/blocks/casepass_blocks.h"
#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/file_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/casepass/pass_area_seams.h"
#include "engine/casepass/program_listing.h"
#include "engine/casepass/run_time_messages.h"
#include "engine/files/file_handles.h"
#include "engine/kernel/job_clock.h"
#include "engine/memory/workspace.h"
#include "engine/transform/operations.h"
#include "zevo/transform.h"
#include "zevo/casepass.h"
#include "zevo/conversion.h"
#include "zevo/dictionary.h"
#include "zevo/errors.h"
#include "zevo/files.h"
#include "zevo/listing.h"
#include "zevo/output.h"
#include "zevo/workspace.h"

namespace zevo::casepass {
namespace {

using transform::code;
using transform::Op;

constexpr int kNumericPool = 15;
constexpr int kStringPool = 13;
constexpr std::int32_t kSystemVariables = 8;
constexpr std::int32_t kSecondsPerDay = 86400;
constexpr std::int32_t kDatetimeCode = 22;

// The workspace W with the allocator's calling convention.
class Memory : public memory::Workspace {
 public:
  explicit Memory(std::int32_t* w) : memory::Workspace(w), w_(w) {}
  std::int32_t* w() const { return w_; }
  // COUNT elements of UNIT bytes, all or nothing; 0 when they are not there.
  std::int32_t take(std::int32_t unit, std::int32_t count) const {
    std::int32_t index = 0;
    if (QNOMEM(&index, &unit, &count, &unit, w_) != 0) return 0;
    return index;
  }
  void give_back(std::int32_t& index, std::int32_t unit, std::int32_t count) const {
    if (index > 0 && count > 0) FREMEM(&index, &unit, &unit, &count, w_);
    index = 0;
  }
  // Byte POS of the workspace, from 1.
  std::byte* bytes(std::int64_t pos) const { return reinterpret_cast<std::byte*>(w_) + (pos - 1); }

 private:
  std::int32_t* w_;
};

// Operand count of an opcode; 0 outside the table.
std::int32_t count_of(std::int32_t opcode) {
  return opcode >= 1 && opcode <= blocks::kOperationCodes ? CMNTOP.COUNT[opcode - 1] : 0;
}

// Ops whose whole length is in operand 1 (lists produced by outside libraries).
bool skips_by_length(std::int32_t opcode) {
  return opcode == code(Op::GETF) || opcode == code(Op::MFAF) || opcode == code(Op::MFBY) || opcode == code(Op::AFBY) ||
         opcode == code(Op::XSAV);
}

// Walks the operations of a loaded section, calling VISIT(position, opcode);
// LEAV is entered so that its items are visited as operations. Returns
// false after reporting 4002 for a damaged count.
// REPORT false walks quietly: a section already reported damaged at its
// relocation is not reported again.
template <typename Visit>
bool walk_section(Memory& m, std::int32_t block, std::int32_t length, Visit visit, bool report = true) {
  const std::int64_t end = static_cast<std::int64_t>(block) + length;
  for (std::int64_t pc = block; pc < end;) {
    const std::int32_t opcode = m.cell(pc);
    const std::int32_t count = opcode == code(Op::LEAV) ? 1 : count_of(opcode);
    const bool counted_list = (opcode >= 137 && opcode <= 168) || (opcode >= 202 && opcode <= 210);
    if (counted_list && count < -2) {
      if (report) run_time_error(kDamagedProgram);
      return false;
    }
    visit(pc, opcode);
    // An opcode that does not exist is stepped over as one cell; running it
    // is the executor's error 528.
    std::int32_t step = count + 1;
    if (skips_by_length(opcode) || (count < 0 && count >= -2)) step = m.cell(pc + 1);
    if (count < -2 && !counted_list) step = 1;
    if (step <= 0) {
      if (report) run_time_error(kDamagedProgram);
      return false;
    }
    pc += step;
  }
  return true;
}

void allocation_failed(std::int32_t& rc) { rc = 1; }

// Reads section K (cells used - 1 units of UNIT bytes) into a new block.
std::int32_t read_section(Memory& m, int k, std::int32_t unit) {
  std::int32_t n = CMNOBV.LABCNT[k - 1] - 1;
  if (n <= 0) return 0;
  const std::int32_t index = m.take(unit, n);
  if (index == 0) return 0;
  std::int32_t handle = CMNGLB.PRGHDL, pos = CMNOBV.FILPOS[k - 1];
  FVPNT(&handle, &pos);
  std::byte* to = unit == 8 ? m.bytes((static_cast<std::int64_t>(index) - 1) * 8 + 1)
                            : m.bytes((static_cast<std::int64_t>(index) - 1) * 4 + 1);
  FVRDXN(&handle, to, &n, &unit);
  return index;
}

// Loads program section K with its value stack (one cell of head room, so
// that the push that reaches the limit stays inside the stack and the next
// operation's check reports it).
bool load_section(Memory& m, int k, std::int32_t* model_set) {
  if (CMNOBV.FILPOS[k - 1] == 0) return true;
  const std::int32_t block = read_section(m, k, 4);
  if (block == 0) return false;
  CMNOBV.FSTBLK[k - 1] = block;
  const std::int32_t length = CMNOBV.LABCNT[k - 1] - 1;
  if (model_set != nullptr) collect_model_variables(m.w(), block, length, model_set);
  relocate_section(m.w(), block, length, k);
  const std::int32_t stack = m.take(8, CMNOBV.MAXSTK + 1);
  if (stack == 0) return false;
  CMNOBV.CURBLK[k - 1] = stack;
  return true;
}

// LAG's first values: the lag area, and every buffer a LAGV or LAGS of the
// program writes, start as system-missing values (blanks for a string
// buffer, whose slot width is the length of the LDDS loading the variable
// just before the LAGS), never as what the workspace held before.
void initialise_lag_buffers(Memory& m) {
  // Value cell K lies inside the workspace's usable cells.
  auto usable = [&](std::int64_t k) { return m.holds(2 * k - 1, 2); };
  for (std::int64_t k = CMNOBV.LAGPOS; k < std::int64_t{CMNOBV.LAGPOS} + CMNOBV.NLAG; ++k) {
    m.set_real(k, CMNGLB.SYSMIS);
  }
  for (int s = 1; s <= 12; ++s) {
    if (CMNOBV.FSTBLK[s - 1] == 0) continue;
    std::int32_t loaded_width = 0;
    walk_section(m, CMNOBV.FSTBLK[s - 1], CMNOBV.LABCNT[s - 1] - 1, [&](std::int64_t pc, std::int32_t opcode) {
      const std::int64_t first = m.cell(pc + 2), depth = m.cell(pc + 3);
      if (opcode == code(Op::LAGV)) {
        for (std::int64_t k = first; k < first + depth && usable(k); ++k) m.set_real(k, CMNGLB.SYSMIS);
      } else if (opcode == code(Op::LAGS)) {
        const std::int64_t cells = depth * std::max<std::int64_t>(1, (loaded_width + 7) / 8);
        for (std::int64_t k = first; k < first + cells && usable(k); ++k) {
          std::memcpy(m.bytes((k - 1) * 8 + 1), CMNMCH.BLANK8, 8);
        }
      }
      loaded_width = opcode == code(Op::LDDS) ? m.cell(pc + 3) : 0;
    }, false);
  }
}

// The record buffers of the input and output slots, blank-filled; every
// slot but the first (which the input program's own reader opens) is opened
// here, an output file for writing (which empties it).
void open_input_slots(Memory& m, std::int32_t& rc) {
  for (int j = 1; j <= blocks::kInputSlots; ++j) {
    const std::int32_t handle = CMNOBV.FHANDL[j - 1];
    if (handle == 0) continue;
    if (j != 1 && handle > 0) {
      std::memset(reinterpret_cast<char*>(&CMNIO) + 4, 0, static_cast<std::size_t>(CMNIO.NWORDS) * 4);
      CMNIO.KIND = CMNOBV.FKIND[j - 1];
      if (CMNOBV.FRECLN[j - 1] > 0) CMNIO.LRECL = CMNOBV.FRECLN[j - 1];
      if (CMNOBV.FMODE[j - 1] == 1 || CMNOBV.FMODE[j - 1] == 3) CMNIO.ASA = 1;
      // WRITE writes plain lines; PRINT files carry carriage control.
      if (CMNOBV.FOUTCM[j - 1] == 2) CMNIO.ASA = -1;
      std::int32_t h = handle, mode = blocks::file_open_mode(CMNOBV.FACCES[j - 1]);
      // An output file is written aside and put in place when the pass
      // that writes it ends whole.
      if (mode == files::kWrite) files::write_text_aside(h);
      FIOPEN(&h, &mode);
      std::array<char, 8> name{};
      FINFO2(&h, name.data());
      if (CMNOBV.FRECLN[j - 1] <= 0) CMNOBV.FRECLN[j - 1] = CMNIO.LRECL;
    }
    const std::int32_t cells = (CMNOBV.FRECLN[j - 1] + 3) / 4;
    if (cells <= 0) continue;
    CMNOBV.FBUF[j - 1] = m.take(4, cells);
    if (CMNOBV.FBUF[j - 1] == 0) {
      allocation_failed(rc);
      continue;
    }
    std::memset(m.bytes((static_cast<std::int64_t>(CMNOBV.FBUF[j - 1]) - 1) * 4 + 1), ' ',
                static_cast<std::size_t>(cells) * 4);
  }
}

// The output record of PRINT and WRITE and the fixed-field format it is
// written with: "(nnnA4,Ammm)": the full 4-character words, then the last.
void lay_out_output_record(Memory& m, std::int32_t& rc) {
  const std::int32_t bytes = CMNGLB.PAGWID + 1;
  const std::int32_t cells = (bytes + 3) / 4;
  CMNOBV.OUTBUF = m.take(4, cells);
  if (CMNOBV.OUTBUF == 0) {
    allocation_failed(rc);
    return;
  }
  CMNOBV.OUTLEN = bytes;
  std::memset(m.bytes((static_cast<std::int64_t>(CMNOBV.OUTBUF) - 1) * 4 + 1), ' ',
              static_cast<std::size_t>(cells) * 4);
  blocks::set_text(CMNOBV.OUTFMT, "(   A   ,A   )");
  const std::int32_t last = (bytes - 1) % 4 + 1, full = (bytes - last) / 4, four = 4;
  const std::int32_t size = 16, width = 3;
  std::uint8_t overflow = 0;
  std::int32_t at = 2;
  ENCDIC(&full, CMNOBV.OUTFMT, &size, &at, &width, &overflow);
  at = 6;
  ENCDIC(&four, CMNOBV.OUTFMT, &size, &at, &width, &overflow);
  at = 11;
  ENCDIC(&last, CMNOBV.OUTFMT, &size, &at, &width, &overflow);
}

// The SET CODE listing of constant pool K as loaded.
void list_pool(Memory& m, int k) {
  list_constant_pool(m.w(), reinterpret_cast<const double*>(m.w()), CMNOBV.FSTBLK[k - 1], CMNOBV.LABCNT[k - 1] - 1, k);
}

// The SET CODE listing's block of the model program's variables.
void list_model_variables(Memory& m) {
  const std::int32_t unit = 1, none = 0, three = 3, one = 1, two = 2;
  const std::int32_t heading = 25, line = 11;
  DSPLST(&unit, &three, "Model Program Variables..", heading, &heading);
  DSPLST(&unit, &one, "", 0, &none);
  for (std::int32_t i = 0; i < CMNOBV.NMODVR; ++i) {
    std::int32_t variable = m.cell(CMNOBV.MODVAR + i);
    DICGET(&variable, m.w());
    std::array<char, 11> text{};
    std::fill(text.begin(), text.end(), ' ');
    std::memcpy(text.data() + 3, CMADIC.NAME, 8);
    DSPLST(&unit, &one, text.data(), line, &line);
  }
  DSPLST(&unit, &two, "", 0, &none);
}

}  // namespace

std::int32_t lay_out_pass_areas(std::int32_t* w) {
  Memory m(w);
  DICGNV(w);
  const std::int32_t slots = CMNDIC.NENTRY + CMNGLB.NEXTRA;
  CMNGLB.CASVEC = 0;
  if (slots != 0) {
    CMNGLB.CASVEC = m.take(8, slots);
    if (CMNGLB.CASVEC == 0) return 1;
  }
  CMNOBV.AREA[0] = CMNGLB.CASVEC;
  CMNOBV.AREA[1] = 0;
  if (CMNOBV.NSCRAR != 0) {
    CMNOBV.AREA[1] = m.take(8, CMNOBV.NSCRAR);
    if (CMNOBV.AREA[1] == 0) return 1;
  }
  CMNOBV.AREA[2] = m.take(8, kSystemVariables);
  if (CMNOBV.AREA[2] == 0) return 1;
  set_system_variables(w);
  if (load_program(w) != 0) return 1;
  if (CMNOBV.NAUX != 0) {
    CMNOBV.AUXPOS = m.take(4, CMNOBV.NAUX);
    if (CMNOBV.AUXPOS == 0) return 1;
  }
  if (CMNOBV.NLAG != 0) {
    CMNOBV.LAGPOS = m.take(8, CMNOBV.NLAG);
    if (CMNOBV.LAGPOS == 0) return 1;
  }
  initialise_lag_buffers(m);
  const std::int32_t save = CMNSYS.NVPC - CMNSYS.RECLEN;
  if (CMNOBV.TEMPON && save > 0) {
    CMNOBV.TMPSAV = m.take(8, save);
    if (CMNOBV.TMPSAV == 0) return 1;
    CMNOBV.NTMPSV = save;
  }
  return 0;
}

bool work_file_outgrows_case(std::int32_t* w) {
  if (CMNGLB.SYNCHK || CMNGLB.NOPASS || !CMNSYS.WRKFIL) return false;
  DICGNV(w);
  return CMNSYS.RECLEN > CMNDIC.NENTRY;
}

void set_system_variables(std::int32_t* w) {
  Memory m(w);
  const std::int64_t base = CMNOBV.AREA[2];
  // $TIME reads the clock's date and time as a date-time text. The clock's
  // date shows the year in two digits, which the reader would take as
  // 19yy; the text read carries the full year of the same reading instead,
  // so that $TIME and $JDATE are the true date and time.
  const kernel::DateTimeTexts clock = kernel::date_and_time_texts();
  std::array<char, 20> now;  // "dd Mon yyyy hh:mm:ss"
  std::fill(now.begin(), now.end(), ' ');
  std::memcpy(now.data(), clock.date.data(), 7);
  std::int32_t year = clock.year, at = 8, four = 4, size = static_cast<std::int32_t>(now.size());
  std::uint8_t overflow = 0;
  ENCDIC(&year, now.data(), &size, &at, &four, &overflow);
  std::memcpy(now.data() + 12, clock.time.data(), 8);
  std::int32_t type = kDatetimeCode, width = size, decimals = 0, ierr = 0;
  double time = CMNGLB.SYSMIS;
  OBICV(now.data(), &type, &width, &decimals, &time, &ierr);
  if (ierr != 0) time = CMNGLB.SYSMIS;
  m.set_real(base, 0.0);
  m.set_real(base + 1, CMNGLB.SYSMIS);
  m.set_real(base + 2, static_cast<double>(CMNGLB.PAGLEN) + 6.0);
  m.set_real(base + 3, static_cast<double>(CMNGLB.PAGWID));
  m.set_real(base + 4, time == CMNGLB.SYSMIS ? time : static_cast<double>(static_cast<std::int64_t>(time / kSecondsPerDay)));
  m.set_real(base + 5, time);
  std::byte* date = m.bytes((base + 6 - 1) * 8 + 1);
  std::memset(date, ' ', 16);
  std::memcpy(date, clock.date.data(), 9);
}

std::int32_t load_program(std::int32_t* w) {
  Memory m(w);
  std::int32_t rc = 0;
  const bool listing = CMNOBV.CODE1 || CMNOBV.CODE2;
  if (listing) {
    const std::int32_t zero = 0;
    LINECT(&zero);
  }
  // Constants first: the sections are relocated against their pools.
  if (CMNOBV.FILPOS[kNumericPool - 1] != 0) {
    CMNOBV.FSTBLK[kNumericPool - 1] = read_section(m, kNumericPool, 8);
    if (CMNOBV.FSTBLK[kNumericPool - 1] == 0) allocation_failed(rc);
    else if (listing) list_pool(m, kNumericPool);
  }
  if (CMNOBV.FILPOS[kStringPool - 1] != 0) {
    CMNOBV.FSTBLK[kStringPool - 1] = read_section(m, kStringPool, 4);
    if (CMNOBV.FSTBLK[kStringPool - 1] == 0) allocation_failed(rc);
    else if (listing) list_pool(m, kStringPool);
  }
  if (CMNOBV.MAXGRP != 0) {
    CMNOBV.GRPPOS = m.take(4, 2 * CMNOBV.MAXGRP);
    if (CMNOBV.GRPPOS == 0) allocation_failed(rc);
  }
  if (CMNOBV.MAXTMP != 0) {
    CMNOBV.STRIDX = m.take(4, 64 * CMNOBV.MAXTMP);
    if (CMNOBV.STRIDX == 0) {
      allocation_failed(rc);
    } else {
      CMNOBV.STRPOS = 4 * (CMNOBV.STRIDX - 1) + 1;
    }
  }
  DICGNV(w);
  std::int32_t set = 0;
  std::int32_t dictionary_slots = CMNDIC.NENTRY;
  if (dictionary_slots > 0 && (CMNOBV.FILPOS[7] != 0 || CMNOBV.FILPOS[9] != 0 || CMNOBV.FILPOS[10] != 0)) {
    std::int32_t pool = 0;
    set = XSTNEW(w, &pool, &dictionary_slots);
    if (set != 0) XSTCLR(w + set - 1, &dictionary_slots);
  }
  for (int k = 8; k <= 12; ++k) {
    const bool model = set != 0 && (k == 8 || k == 10 || k == 11);
    if (!load_section(m, k, model ? w + set - 1 : nullptr)) allocation_failed(rc);
  }
  CMNOBV.NMODVR = 0;
  if (set != 0) {
    const std::int32_t members = XSTSIZ(w + set - 1);
    if (members > 0) {
      CMNOBV.MODVAR = m.take(4, members);
      if (CMNOBV.MODVAR == 0) {
        allocation_failed(rc);
      } else {
        XST2VS(w + set - 1, w + CMNOBV.MODVAR - 1);
        CMNOBV.NMODVR = members;
      }
    }
    std::int32_t pool = 0;
    XSTDSP(w, &pool, &set);
  }
  open_input_slots(m, rc);
  if (CMNOBV.LSTOUT) lay_out_output_record(m, rc);
  for (int k = 1; k <= 7; ++k) {
    if (!load_section(m, k, nullptr)) allocation_failed(rc);
  }
  if (listing && CMNOBV.NMODVR > 0) list_model_variables(m);
  return rc;
}

namespace {

void relocate_operands(std::int32_t* w, std::int32_t block, std::int32_t length) {
  Memory m(w);
  const std::int32_t S = block;
  const std::int32_t N = CMNOBV.FSTBLK[kNumericPool - 1];
  const std::int32_t T = CMNOBV.FSTBLK[kStringPool - 1];
  auto area = [](std::int32_t a) { return a >= 1 && a <= 3 ? CMNOBV.AREA[a - 1] : 0; };
  // The operation table's load column says what each operand is; see
  // engine/transform/operations.h for its letters.
  walk_section(m, block, length, [&](std::int64_t pc, std::int32_t opcode) {
    const std::string_view load = transform::operation(opcode).load;
    auto p = [&](std::int64_t k) { return m.cell(pc + k); };
    auto relocate = [&](std::int64_t k, char kind, std::size_t column) {
      switch (kind) {
        case 'L': m.set_cell(pc + k, p(k) + S - 1); break;
        case 'V': m.set_cell(pc + k, p(k) + area(1) - 1); break;
        case 'N': m.set_cell(pc + k, p(k) + N - 1); break;
        case 'S': m.set_cell(pc + k, p(k) + T - 1); break;
        case 'B': m.set_cell(pc + k, (p(k) + T - 1) * 4 + 1); break;
        case 'P': m.set_cell(pc + k, p(k) + static_cast<std::int32_t>(pc)); break;
        case 'c': {
          // The area is the nearest 'r' to the left, else the one to the right.
          std::size_t r = load.rfind('r', column);
          if (r == std::string_view::npos) r = load.find('r', column);
          if (r != std::string_view::npos) m.set_cell(pc + k, p(k) + area(p(static_cast<std::int64_t>(r) + 1)) - 1);
          break;
        }
        case 'D': m.set_cell(pc + k, (p(k + 1) + area(p(k)) - 2) * 8 + 1); break;
        case 'E': m.set_cell(pc + k, (p(1) + area(p(k)) - 2) * 8 + 1); break;
        case 'M': m.set_cell(pc + k, p(k - 1) + area(p(k - 2)) - 1); break;
        default: break;  // '-' unchanged, 'r' an area number, '>' stepped over whole
      }
    };
    for (std::size_t i = 0; i < load.size(); ++i) {
      if (load[i] == '*' && i + 1 < load.size()) {
        // Every further cell up to the length in P1.
        for (std::int64_t k = static_cast<std::int64_t>(i) + 1; k < p(1); ++k) relocate(k, load[i + 1], i + 1);
        break;
      }
      relocate(static_cast<std::int64_t>(i) + 1, load[i], i);
    }
  });
}

}  // namespace

void relocate_section(std::int32_t* w, std::int32_t block, std::int32_t length, std::int32_t section) {
  // SET CODE PSEUDO lists the section as stored, MACHINE as relocated.
  if (CMNOBV.CODE2) list_program_section(w, block, length, section);
  relocate_operands(w, block, length);
  if (CMNOBV.CODE1) list_program_section(w, block, length, section);
}

void collect_model_variables(std::int32_t* w, std::int32_t block, std::int32_t length, std::int32_t* set) {
  Memory m(w);
  const std::int32_t size = XSTLEN(set);
  auto add = [&](std::int32_t first, std::int32_t last) {
    std::uint8_t on = 1;
    for (std::int32_t v = std::max(first, 1); v <= std::min(last, size); ++v) XSTSET(set, &v, &on);
  };
  walk_section(m, block, length, [&](std::int64_t pc, std::int32_t opcode) {
    auto p = [&](int k) { return m.cell(pc + k); };
    switch (opcode) {
      case code(Op::LDDV): case code(Op::LDDM): case code(Op::SNGD): case code(Op::CNSV): case code(Op::DYST): case code(Op::COUN):
        if (p(1) == 1) add(p(2), p(2));
        break;
      case code(Op::LDDS):
        if (p(1) == 1) add(p(2), p(2));
        break;
      case code(Op::SUBS): case code(Op::LDSA):
        if (p(4) == 1) add(p(1), p(1) + p(3) - 1);
        break;
      case code(Op::RNGD): case code(Op::CNMV):
        if (p(1) == 1) add(p(2), p(3));
        break;
      case code(Op::SNGV):
        add(p(1), p(1));
        break;
      case code(Op::RNGV):
        add(p(1), p(2));
        break;
      case code(Op::RCSN): case code(Op::RCSC):
        if (p(1) == 1) add(p(2), p(2));
        if (p(3) == 1) add(p(4), p(4));
        break;
      case code(Op::CLCN): case code(Op::CLCL):
        if (p(2) == 1) add(p(3), p(3));
        break;
      default:
        break;
    }
  }, false);  // relocation reports a damaged section
}

void free_merge_areas(std::int32_t*) {}

void free_pass_areas(std::int32_t* w, bool keep_program, bool keep_areas) {
  Memory m(w);
  const int last = keep_program ? 7 : blocks::kProgramSections;
  for (int k = 1; k <= last; ++k) {
    if (keep_program && (k == 1 || k == 5)) continue;
    const std::int32_t used = CMNOBV.LABCNT[k - 1] - 1;
    if (CMNOBV.FSTBLK[k - 1] != 0) m.give_back(CMNOBV.FSTBLK[k - 1], k == kNumericPool ? 8 : 4, used);
    if (k <= 12 && CMNOBV.CURBLK[k - 1] != 0) m.give_back(CMNOBV.CURBLK[k - 1], 8, CMNOBV.MAXSTK + 1);
    CMNOBV.SAVSTK[k - 1] = 0;
    CMNOBV.CURBLK[k - 1] = 0;
    CMNOBV.FSTBLK[k - 1] = 0;
    CMNOBV.FILPOS[k - 1] = 0;
    CMNOBV.RESUME[k - 1] = 0;
    CMNOBV.LABCNT[k - 1] = 1;
  }
  m.give_back(CMNOBV.TMPSAV, 8, CMNOBV.NTMPSV);
  CMNOBV.NTMPSV = 0;
  if (!keep_program) {
    TRREFL(w);
    for (int j = 0; j < blocks::kInputSlots; ++j) {
      m.give_back(CMNOBV.FBUF[j], 4, (CMNOBV.FRECLN[j] + 3) / 4);
    }
    m.give_back(CMNOBV.OUTBUF, 4, (CMNOBV.OUTLEN + 3) / 4);
    CMNOBV.OUTLEN = 0;
    m.give_back(CMNOBV.GRPPOS, 4, 2 * CMNOBV.MAXGRP);
    CMNOBV.MAXGRP = 0;
    m.give_back(CMNOBV.STRIDX, 4, 64 * CMNOBV.MAXTMP);
    CMNOBV.STRPOS = 0;
    CMNOBV.MAXTMP = 0;
    m.give_back(CMNOBV.AUXPOS, 4, CMNOBV.NAUX);
    CMNOBV.NAUX = 0;
    m.give_back(CMNOBV.LAGPOS, 8, CMNOBV.NLAG);
    CMNOBV.NLAG = 0;
    free_merge_areas(w);
  }
  if (!keep_program && !keep_areas) {
    m.give_back(CMNGLB.CASVEC, 8, CMNDIC.NENTRY + CMNGLB.NEXTRA);
    CMNGLB.CASVEC = seam::dictionary_index();
    CMNOBV.AREA[0] = CMNGLB.CASVEC;
    m.give_back(CMNOBV.AREA[1], 8, CMNOBV.NSCRAR);
    CMNOBV.NSCRAR = 0;
    m.give_back(CMNOBV.AREA[2], 8, kSystemVariables);
    m.give_back(CMNOBV.MODVAR, 4, CMNOBV.NMODVR);
    CMNOBV.NMODVR = 0;
  }
}

bool reads_or_ends_input(std::int32_t* w, std::int32_t section) {
  if (section < 1 || section > blocks::kProgramSections || CMNOBV.FSTBLK[section - 1] == 0) return false;
  constexpr Op kInputOps[] = {Op::READ, Op::RDNE, Op::RDEN, Op::RDKY, Op::RDRR, Op::FREE, Op::LIST,
                              Op::GETF, Op::MFAF, Op::MFBY, Op::AFBY, Op::ENDF};
  Memory m(w);
  bool found = false;
  walk_section(
      m, CMNOBV.FSTBLK[section - 1], CMNOBV.LABCNT[section - 1] - 1,
      [&](std::int64_t, std::int32_t opcode) {
        for (const Op op : kInputOps) found = found || opcode == code(op);
      },
      false);
  return found;
}

namespace {

// Loads, stores, arithmetic, comparisons, jumps, selection and resets: a run
// of these touches no file but the listing (with a run-time warning).
bool works_on_the_workspace(std::int32_t opcode) {
  constexpr Op kWorkspaceOps[] = {Op::LT,   Op::GT,   Op::EQ,   Op::LE,   Op::GE,   Op::NE,   Op::NOT,  Op::ADD,
                                  Op::SUB,  Op::MULT, Op::DIV,  Op::EXPN, Op::ASGN, Op::AND,  Op::OR,   Op::UNMI,
                                  Op::NOOP, Op::END,  Op::GOTO, Op::CNGO, Op::LDCN, Op::SELC, Op::LGCL, Op::LEAV,
                                  Op::SNGV, Op::RNGV, Op::CARD, Op::TRGT, Op::LDDV, Op::LDDA, Op::LDDM, Op::LDDS,
                                  Op::LDLA, Op::SLT,  Op::SGT,  Op::SEQ,  Op::SLE,  Op::SGE,  Op::SNE,  Op::ASGS};
  return std::any_of(std::begin(kWorkspaceOps), std::end(kWorkspaceOps),
                     [opcode](Op op) { return opcode == code(op); });
}

}  // namespace

bool keeps_to_the_workspace(std::int32_t* w, std::int32_t section) {
  if (section < 1 || section > blocks::kProgramSections || CMNOBV.FSTBLK[section - 1] == 0) return false;
  Memory m(w);
  bool only = true;
  const bool walked = walk_section(
      m, CMNOBV.FSTBLK[section - 1], CMNOBV.LABCNT[section - 1] - 1,
      [&](std::int64_t, std::int32_t opcode) { only = only && works_on_the_workspace(opcode); }, false);
  return walked && only;
}

bool rereads_one_record_for_ever(std::int32_t* w, std::int32_t section) {
  if (section < 1 || section > blocks::kProgramSections || CMNOBV.FSTBLK[section - 1] == 0) return false;
  // The record operations of the section in their order: a read (READ,
  // RDNE) or a reread (RERD) of a slot.
  struct RecordOperation {
    std::int32_t slot;
    bool reread;
  };
  std::vector<RecordOperation> in_order;
  bool only_records = true;
  Memory m(w);
  const bool walked = walk_section(
      m, CMNOBV.FSTBLK[section - 1], CMNOBV.LABCNT[section - 1] - 1,
      [&](std::int64_t pc, std::int32_t opcode) {
        const auto is = [opcode](Op op) { return opcode == code(op); };
        if (is(Op::READ) || is(Op::RDNE) || is(Op::RERD)) {
          in_order.push_back({m.cell(pc + 1), is(Op::RERD)});
        } else if (!(is(Op::SETC) || is(Op::ENDC) || is(Op::CONV) || is(Op::CBCV) || is(Op::SNGD) ||
                     is(Op::RNGD) || is(Op::DYST) || is(Op::FUNC) ||
                     (works_on_the_workspace(opcode) && !is(Op::GOTO) && !is(Op::CNGO) && !is(Op::SELC)) ||
                     (opcode >= code(Op::LFPR) && transform::operation(opcode).valid()))) {
          only_records = false;
        }
      },
      false);
  if (!walked || !only_records) return false;
  // Every read must take a reread pending from the slot's operation before
  // it, counting round from the section's end to its start.
  bool reads = false;
  for (std::size_t i = 0; i < in_order.size(); ++i) {
    if (in_order[i].reread) continue;
    reads = true;
    bool pending = false;
    for (std::size_t k = 1; k <= in_order.size(); ++k) {
      const RecordOperation& before = in_order[(i + in_order.size() - k) % in_order.size()];
      if (before.slot != in_order[i].slot) continue;
      pending = before.reread;
      break;
    }
    if (!pending) return false;
  }
  return reads;
}

}  // namespace zevo::casepass

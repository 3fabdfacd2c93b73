// The saved-settings table and the PRESERVE save stack. One table lists every
// setting PRESERVE saves, in the order it copies them, with the bytes of the
// live field, whether it is kept with the character values, and how RESTORE
// announces a change; MCSSET and MCRSET both walk it.
#include "engine/command/preserved_settings.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <vector>

#include "engine/blocks/chart_blocks.h"
#include "engine/blocks/command_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/locale_block.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/command/settings.h"
#include "engine/kernel/error_report.h"
#include "zevo/listing.h"

namespace zevo::command {
namespace {

using Field = std::span<std::byte> (*)();

template <typename T>
std::span<std::byte> bytes_of(T& field) {
  return {reinterpret_cast<std::byte*>(&field), sizeof field};
}
// A one-byte switch.
std::span<std::byte> switch_of(blocks::Logical& field) {
  return {reinterpret_cast<std::byte*>(&field.first), 1};
}

// A part of a setting that the front end shows: BYTES bytes from OFFSET of
// the field, announced with notice CODE when RESTORE changes them.
struct Shown {
  std::int32_t offset;
  std::int32_t bytes;
  std::int32_t code;
};

struct SavedSetting {
  Field field;
  std::int32_t width;      // slot width in bytes
  bool character;          // kept with the character values (CMAMCR)
  std::array<Shown, 5> shown{};  // code 0 ends the list
};

constexpr SavedSetting unshown(Field f, std::int32_t width, bool character = false) {
  return {f, width, character, {}};
}
constexpr SavedSetting whole(Field f, std::int32_t width, std::int32_t code, bool character = false) {
  return {f, width, character, {{{0, width, code}}}};
}
// Five equal parts announced with codes 3 to 7 (CCA to CCE).
constexpr SavedSetting currencies(Field f, std::int32_t width) {
  const std::int32_t part = width / 5;
  return {f, width, false, {{{0, part, 3}, {part, part, 4}, {2 * part, part, 5}, {3 * part, part, 6},
                             {4 * part, part, 7}}}};
}

// A field as the table holds it: its bytes and its width.
#define ZEVO_FIELD(field) +[]() -> std::span<std::byte> { return bytes_of(field); }, std::int32_t{sizeof(field)}
// A one-byte switch.
#define ZEVO_SWITCH(field) +[]() -> std::span<std::byte> { return switch_of(field); }, 1

// The settings in the order PRESERVE copies them. The CODE setting's two
// switches are two rows; DECIMAL keeps the whole locale triple, which SET
// DECIMAL sets together.
constexpr SavedSetting kSettings[] = {
    unshown(ZEVO_FIELD(CMNGLB.SYSCPY)),                 // BLANKS
    unshown(ZEVO_FIELD(CMNSYS.INSTA)),                  // BLKSIZE
    whole(ZEVO_FIELD(CMNGLB.INSTW1), 1),                // BLOCK
    whole(ZEVO_FIELD(CMNBOX.BOX), 2, true),             // BOX
    unshown(ZEVO_FIELD(CMNSYS.INSTB)),                  // BUFNO
    unshown(ZEVO_SWITCH(CMNGLB.LOWCAS)),                // CASE
    currencies(ZEVO_FIELD(CMNSYS.CURTXT)),              // CCA..CCE as written
    currencies(ZEVO_FIELD(CMNSYS.CURFMT)),              // CCA..CCE parsed
    unshown(ZEVO_SWITCH(CMNOBV.CODE1)),                 // CODE
    unshown(ZEVO_SWITCH(CMNOBV.CODE2)),
    unshown(ZEVO_SWITCH(CMNSYS.CMPSET)),                // COMPRESS
    unshown(ZEVO_FIELD(CMNNPI.CPI)),                    // CPI
    unshown(ZEVO_FIELD(CMNLOC)),                        // DECIMAL
    unshown(ZEVO_SWITCH(CMNSYS.ABORT)),                 // DUMP
    unshown(ZEVO_FIELD(CMNSTK.TERMCH)),                 // ENDCMD
    {ZEVO_FIELD(CMNSYS.OUTUNT), false, {{{4, 4, 10}, {8, 4, 19}, {12, 4, 20}}}},  // output classes
    whole(ZEVO_FIELD(CMNSYS.DEFFMT), 11),               // FORMAT
    whole(ZEVO_FIELD(CMNGLB.HEADNG), 12),               // HEADER
    whole(ZEVO_SWITCH(CMNHIR.HIGHRS), 13),              // HIGHRES
    whole(ZEVO_FIELD(CMNGLB.INSTW2), 14),               // HISTOGRAM
    whole(ZEVO_FIELD(CMNSTK.JRNSTA), 15),               // JOURNAL
    whole(ZEVO_FIELD(CMNGLB.PAGLEN), 16),               // LENGTH
    whole(ZEVO_FIELD(CMNHIR.LOWRES), 17),               // LOWRES
    unshown(ZEVO_FIELD(CMNNPI.LPI)),                    // LPI
    unshown(ZEVO_SWITCH(CMNMAC.MCODE)),                 // MCODE
    unshown(ZEVO_FIELD(CMNMCS.MITER)),                  // MITERATE
    unshown(ZEVO_FIELD(CMNMCS.MNEST)),                  // MNEST
    unshown(ZEVO_SWITCH(CMNSYS.MPRINT)),                // MPRINT
    unshown(ZEVO_FIELD(CMNSYS.ERRLIM)),                 // MXERRS
    unshown(ZEVO_FIELD(CMNSYS.INSTD)),                  // MXLOOPS
    unshown(ZEVO_FIELD(CMNSYS.WRNLIM)),                 // MXWARNS
    unshown(ZEVO_SWITCH(CMNSTK.NULEND)),                // NULLINE
    unshown(ZEVO_SWITCH(CMNSTK.SEQNUM)),                // NUMBERED
    unshown(ZEVO_SWITCH(CMNSYS.INSTC)),                 // SCOMPRESSION
    unshown(ZEVO_FIELD(CMNCTB.SCRTAB), true),           // SCRIPTTAB
    unshown(ZEVO_FIELD(CMNOBV.SEED)),                   // SEED
    unshown(ZEVO_FIELD(CMNCTB.TBFONT), true),           // TBFONTS
    unshown(ZEVO_FIELD(CMNCTB.TB1), true),              // TB1
    unshown(ZEVO_FIELD(CMNCTB.TB2), true),              // TB2
    unshown(ZEVO_FIELD(CMNCTB.TRFTAB), true),           // TROFFTAB
    unshown(ZEVO_SWITCH(CMNSYS.NOWARN)),                // UNDEFINED
    whole(ZEVO_FIELD(CMNGLB.PAGWID), 22),               // WIDTH
    unshown(ZEVO_SWITCH(CMNSYS.INSTE)),                 // XSORT
};

#undef ZEVO_FIELD
#undef ZEVO_SWITCH

// The order RESTORE announces the changed settings in.
constexpr std::array<std::int32_t, 18> kNoticeOrder = {1, 2, 3, 4, 5, 6, 7, 20, 10, 19, 11, 12, 13, 14, 15, 16, 17, 22};

template <typename T>
bool is_field(std::span<std::byte> bytes, T& field) {
  return bytes.data() == reinterpret_cast<std::byte*>(&field);
}

// The slot of ROW on LEVEL (1..5).
std::span<std::byte> slot(std::size_t row, std::int32_t level) {
  std::int32_t at = 0;
  for (std::size_t r = 0; r < row; ++r)
    if (kSettings[r].character == kSettings[row].character) at += kSettings[r].width;
  std::byte* base = kSettings[row].character
                        ? reinterpret_cast<std::byte*>(CMAMCR.LEVEL[level - 1])
                        : reinterpret_cast<std::byte*>(CMNMCR.LEVEL[level - 1]);
  return {base + at, static_cast<std::size_t>(kSettings[row].width)};
}

constexpr bool slots_fit() {
  std::int32_t numeric = 0, character = 0;
  for (const SavedSetting& s : kSettings) (s.character ? character : numeric) += s.width;
  return numeric <= blocks::kPreservedNumericBytes && character <= blocks::kPreservedCharacterBytes;
}

static_assert(slots_fit(), "the saved settings must fit the levels of CMNMCR and CMAMCR");

// Copies the live field into or out of SLOT (no more bytes than it has).
void copy_field(std::span<std::byte> field, std::span<std::byte> slot_bytes, bool to_slot) {
  const std::size_t n = std::min(field.size(), slot_bytes.size());
  if (to_slot) std::memcpy(slot_bytes.data(), field.data(), n);
  else std::memcpy(field.data(), slot_bytes.data(), n);
}

// RESTORE of the page length: the page keeps its lines already written.
void restore_page_length(std::int32_t saved) {
  CMNSYS.LINLFT += saved - CMNGLB.PAGLEN;
  CMNGLB.PAGLEN = saved;
  const std::int32_t listing = 1, eject = -1;
  if (DSPLRM(&listing) <= 0) DSPLCK(&listing, &eject);
  CMNGLB.LINREM = DSPLRM(&listing);
}

}  // namespace

bool save_settings() {
  static_assert(sizeof kSettings / sizeof kSettings[0] == 43);
  if (CMNMCS.PRSDEP >= blocks::kPreserveLevels) return false;
  const std::int32_t level = std::max(CMNMCS.PRSDEP, 0) + 1;
  for (std::size_t row = 0; row < std::size(kSettings); ++row)
    copy_field(kSettings[row].field(), slot(row, level), true);
  CMNMCS.PRSDEP = level;
  return true;
}

void restore_saved_settings() {
  if (CMNMCS.PRSDEP < 1) {
    kernel::report_error(234, 1, 2);
    return;
  }
  const std::int32_t level = std::min(CMNMCS.PRSDEP, blocks::kPreserveLevels);
  std::vector<std::int32_t> changed;
  bool units_changed = false;
  for (std::size_t row = 0; row < std::size(kSettings); ++row) {
    const SavedSetting& s = kSettings[row];
    const std::span<std::byte> field = s.field();
    const std::span<std::byte> saved = slot(row, level);
    for (const Shown& part : s.shown) {
      if (part.code == 0) break;
      const auto offset = static_cast<std::size_t>(part.offset);
      const auto bytes = static_cast<std::size_t>(part.bytes);
      if (offset + bytes <= field.size() &&
          std::memcmp(field.data() + offset, saved.data() + offset, bytes) != 0)
        changed.push_back(part.code);
    }
    if (is_field(field, CMNSYS.OUTUNT))
      units_changed = std::memcmp(field.data(), saved.data(), std::min(field.size(), saved.size())) != 0;
    if (is_field(field, CMNGLB.PAGLEN)) {
      std::int32_t length = 0;
      std::memcpy(&length, saved.data(), sizeof length);
      if (length != CMNGLB.PAGLEN) restore_page_length(length);
      continue;
    }
    copy_field(field, saved, false);
  }
  if (units_changed) {
    const std::int32_t echo_unit = 4, listing = -3;
    CMNSTK.ECHOIN.set(QDSPL(&echo_unit, &listing) != 0);
  }
  for (std::int32_t code : kNoticeOrder)
    if (std::find(changed.begin(), changed.end(), code) != changed.end()) send_setting_notice(code);
  CMNMCS.PRSDEP = level - 1;
}

}  // namespace zevo::command

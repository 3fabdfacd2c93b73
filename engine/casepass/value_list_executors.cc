// The COUNT and RECODE executors (see value_list_executors.h). Both walk the
// items behind their head operation by the operand counts of CMNTOP; the
// values they test are read from the case vector or the scratch area, the
// constants from the numeric pool, the literals from the string pool (a
// length cell, then the text). Nothing here allocates: they run per case.
#include "engine/casepass/value_list_executors.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/transform/operations.h"
#include "engine/transform/single_images.h"
#include "zevo/conversion.h"
#include "zevo/dictionary.h"
#include "zevo/errors.h"
#include "zevo/output.h"

namespace zevo::casepass {
namespace {

using transform::code;
using transform::Op;

constexpr std::int32_t kDamagedProgram = 4002;
constexpr std::int32_t kFormatF = 5;
constexpr std::int32_t kLongestConversion = 40;

// The workspace by program position (cells), value position (8-byte
// values) and text position (bytes), all counted from 1.
struct View {
  std::byte* ws;

  std::int32_t cell(std::int64_t p) const {
    std::int32_t v;
    std::memcpy(&v, ws + (p - 1) * 4, sizeof v);
    return v;
  }
  double value(std::int64_t k) const {
    double v;
    std::memcpy(&v, ws + (k - 1) * 8, sizeof v);
    return v;
  }
  void set_value(std::int64_t k, double v) const { std::memcpy(ws + (k - 1) * 8, &v, sizeof v); }
  // The text of the 8-byte slot K.
  std::byte* slot_text(std::int64_t k) const { return ws + (k - 1) * 8; }
  // A string literal at cell L: its length cell, then its characters.
  std::int32_t literal_length(std::int64_t l) const { return cell(l); }
  const std::byte* literal_text(std::int64_t l) const { return ws + l * 4; }
  // The cells of the operation at P, opcode included.
  std::int32_t size(std::int64_t p) const {
    const std::int32_t opcode = cell(p);
    return opcode >= 1 && opcode <= blocks::kOperationCodes ? std::max(CMNTOP.COUNT[opcode - 1], 0) + 1 : 1;
  }
};

// Cells of the value items, opcode included, from the one table of
// operations (the counts CMNTOP holds too); the hot loops step by these.
constexpr std::int32_t cells_of(Op op) { return transform::operation(code(op)).count + 1; }
constexpr std::int32_t kSngc = cells_of(Op::SNGC), kRngc = cells_of(Op::RNGC), kMiss = cells_of(Op::MISS),
                       kElse = cells_of(Op::ELSE), kSngl = cells_of(Op::SNGL), kCnvr = cells_of(Op::CNVR);

bool damaged() {
  std::int32_t number = kDamagedProgram, kind = 1, level = 5;
  ERROR(&number, &kind, &level);
  return false;
}

bool all_blank(const std::byte* text, std::int32_t n) {
  for (std::int32_t i = 0; i < n; ++i)
    if (text[i] != std::byte{' '}) return false;
  return true;
}

// Texts A and B are equal over the shorter length and the longer one's
// remainder is blank.
bool padded_equal(const std::byte* a, std::int32_t an, const std::byte* b, std::int32_t bn) {
  const std::int32_t n = std::min(an, bn);
  if (std::memcmp(a, b, static_cast<std::size_t>(n)) != 0) return false;
  return an > n ? all_blank(a + n, an - n) : all_blank(b + n, bn - n);
}

// Copies N bytes of SOURCE into TARGET of WIDTH bytes, cut or blank-filled.
void put_text(std::byte* target, std::int32_t width, const std::byte* source, std::int32_t n) {
  n = std::clamp(n, 0, width);
  std::memmove(target, source, static_cast<std::size_t>(n));
  std::memset(target + n, ' ', static_cast<std::size_t>(width - n));
}

// User-missing for the variable of the case vector at value position SLOT.
bool user_missing(const View& v, double x, std::int64_t slot) {
  std::int32_t variable = static_cast<std::int32_t>(slot - CMNOBV.AREA[0] + 1);
  std::uint8_t sysonly = 0;
  return QAMISS(&x, &variable, &sysonly, reinterpret_cast<std::int32_t*>(v.ws)) != 0;
}

// COUNT: whether numeric X of a variable of AREA at SLOT is in the value
// items from FIRST up to END. Sets BAD for an unknown item.
bool count_numeric(const View& v, double x, std::int32_t area, std::int64_t slot, std::int32_t first,
                   std::int32_t end, bool& bad) {
  const double sysmis = CMNGLB.SYSMIS;
  for (std::int32_t item = first; item < end;) {
    const std::int32_t opcode = v.cell(item);
    if (opcode == code(Op::SNGC)) {
      if (x == v.value(v.cell(item + 1))) return true;
      item += kSngc;
    } else if (opcode == code(Op::RNGC)) {
      if (v.value(v.cell(item + 1)) <= x && x <= v.value(v.cell(item + 2))) return true;
      item += kRngc;
    } else if (opcode == code(Op::MISS)) {
      if (x == sysmis || (area == 1 && user_missing(v, x, slot))) return true;
      item += kMiss;
    } else {
      bad = true;
      return false;
    }
  }
  return false;
}

bool count_string(const View& v, const std::byte* text, std::int32_t width, std::int32_t first, std::int32_t end,
                  bool& bad) {
  for (std::int32_t item = first; item < end; item += kSngl) {
    if (v.cell(item) != code(Op::SNGL)) {
      bad = true;
      return false;
    }
    const std::int32_t literal = v.cell(item + 1);
    if (padded_equal(text, width, v.literal_text(literal), v.literal_length(literal))) return true;
  }
  return false;
}

}  // namespace

bool OBCOUN(std::int32_t* cells, void* /*data*/, std::int32_t* pc) {
  const View v{reinterpret_cast<std::byte*>(cells)};
  std::int32_t at = *pc;
  if (v.cell(at) != code(Op::COUN)) return damaged();
  const std::int32_t target = v.cell(at + 2), groups = v.cell(at + 3);
  std::int32_t count = 0;
  bool bad = false;
  at += v.size(at);
  for (std::int32_t g = 0; g < groups && !bad; ++g) {
    if (v.cell(at) != code(Op::CTHD)) return damaged();
    const std::int32_t values = v.cell(at + 1), end = v.cell(at + 2);
    for (std::int32_t item = at + v.size(at); item < values && !bad; item += v.size(item)) {
      const std::int32_t opcode = v.cell(item), area = v.cell(item + 1);
      if (opcode == code(Op::SNGD)) {
        const std::int32_t slot = v.cell(item + 2);
        count += count_numeric(v, v.value(slot), area, slot, values, end, bad);
      } else if (opcode == code(Op::RNGD)) {
        for (std::int32_t slot = v.cell(item + 2); slot <= v.cell(item + 3) && !bad; ++slot)
          count += count_numeric(v, v.value(slot), area, slot, values, end, bad);
      } else if (opcode == code(Op::DYST)) {
        count += count_string(v, v.slot_text(v.cell(item + 2)), v.cell(item + 3), values, end, bad);
      } else {
        bad = true;
      }
    }
    at = end;
  }
  if (bad) return damaged();
  v.set_value(target, static_cast<double>(count));
  *pc = at;
  return true;
}

bool OBRECD(std::int32_t* cells, void* /*data*/, std::int32_t* pc, std::int32_t* count) {
  const View v{reinterpret_cast<std::byte*>(cells)};
  const std::int32_t head = *pc;
  const std::int32_t sources = v.cell(head + 1), last = v.cell(head + 3);
  const std::int32_t item_size = v.size(head + v.size(head));
  const std::int32_t groups = head + v.size(head) + sources * item_size;
  const double sysmis = CMNGLB.SYSMIS;
  for (std::int32_t k = 0; k < sources; ++k) {
    const std::int32_t item = head + v.size(head) + k * item_size;
    const bool numeric = v.cell(item) == code(Op::RCSN);
    if (!numeric && v.cell(item) != code(Op::RCSC)) return damaged();
    const std::int32_t area = v.cell(item + 1), source = v.cell(item + 2), target = v.cell(item + 4);
    const std::int32_t source_width = v.cell(item + 5), target_width = v.cell(item + 6);
    const double x = numeric ? v.value(source) : 0.0;
    std::byte* const text = v.slot_text(source);
    double converted = 0;
    // The first item that matches picks its group's output item.
    std::int32_t output = 0;
    for (std::int32_t group = groups; group < last && output == 0;) {
      if (v.cell(group) != code(Op::CTHD)) return damaged();
      const std::int32_t first = v.cell(group + 1), out = v.cell(group + 2);
      // CONVERT is the one item of its specification and its own output.
      const std::int32_t stop = v.cell(first) == code(Op::CNVR) ? out + 1 : out;
      for (std::int32_t value = first; value < stop && output == 0;) {
        const std::int32_t opcode = v.cell(value);
        bool match = false;
        if (opcode == code(Op::SNGC)) {
          match = numeric && x == v.value(v.cell(value + 1));
          value += kSngc;
        } else if (opcode == code(Op::RNGC)) {
          match = numeric && v.value(v.cell(value + 1)) <= x && x <= v.value(v.cell(value + 2));
          value += kRngc;
        } else if (opcode == code(Op::MISS)) {
          if (numeric && x == sysmis) {
            match = true;
          } else if (area == 1 && (numeric || source_width <= 8)) {
            match = user_missing(v, numeric ? x : v.value(source), source);
          }
          value += kMiss;
        } else if (opcode == code(Op::ELSE)) {
          match = true;
          value += kElse;
        } else if (opcode == code(Op::SNGL)) {
          const std::int32_t literal = v.cell(value + 1);
          match = !numeric && padded_equal(text, source_width, v.literal_text(literal), v.literal_length(literal));
          value += kSngl;
        } else if (opcode == code(Op::CNVR)) {
          std::int32_t type = kFormatF, width = std::min(kLongestConversion, source_width), decimals = 0, ierr = 0;
          OBICV(reinterpret_cast<const char*>(text), &type, &width, &decimals, &converted, &ierr);
          match = ierr == 0;
          value += kCnvr;
        } else {
          return damaged();
        }
        if (match) output = out;
      }
      group = out + v.size(out);
    }
    if (output == 0) continue;
    const std::int32_t opcode = v.cell(output);
    if (opcode == code(Op::SNGC)) {
      v.set_value(target, v.value(v.cell(output + 1)));
    } else if (opcode == code(Op::COPY)) {
      if (numeric)
        v.set_value(target, x);
      else
        put_text(v.slot_text(target), target_width, text, source_width);
    } else if (opcode == code(Op::SNGL)) {
      const std::int32_t literal = v.cell(output + 1);
      put_text(v.slot_text(target), target_width, v.literal_text(literal), v.literal_length(literal));
    } else if (opcode == code(Op::CNVR)) {
      v.set_value(target, converted);
    } else {
      return damaged();
    }
  }
  *pc = last;
  *count = v.size(last) - 1;
  return true;
}

void OBREFM(std::int32_t* cells, void* /*data*/, const std::int32_t* op, std::int32_t* pc, std::int32_t* /*a*/,
            std::int32_t* /*b*/, std::uint8_t* fail) {
  const View v{reinterpret_cast<std::byte*>(cells)};
  *fail = 0;
  const auto refuse = [&] {
    *fail = 1;
    const std::int32_t lines = 2;
    LINECT(&lines);
    damaged();
  };
  std::int32_t at = *pc;
  const std::int32_t direction = v.cell(at + 1), items = v.cell(at + 2);
  if (*op != code(Op::REFM) || v.cell(at) != code(Op::REFM) || (direction != 0 && direction != 1))
    return refuse();
  const bool alpha = direction == 1;
  const Op single = alpha ? Op::CNSV : Op::SNGD, run = alpha ? Op::CNMV : Op::RNGD;
  const double sysmis = CMNGLB.SYSMIS;
  at += v.size(at);
  for (std::int32_t k = 0; k < items; ++k) {
    const std::int32_t opcode = v.cell(at);
    if (opcode != code(single) && opcode != code(run)) return refuse();
    const std::int32_t first = v.cell(at + 2), last = opcode == code(run) ? v.cell(at + 3) : first;
    for (std::int32_t slot = first; slot <= last; ++slot) {
      auto* bytes = reinterpret_cast<unsigned char*>(v.slot_text(slot));
      if (alpha) {
        transform::to_single_image(v.value(slot), sysmis, bytes);
      } else {
        v.set_value(slot, transform::from_single_image(bytes, sysmis));
      }
    }
    at += v.size(at);
  }
  *pc = at;
}

}  // namespace zevo::casepass

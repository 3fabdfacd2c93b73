// The dictionary change log: variable insertions, deletions and retypings
// are not applied to the cases when they happen; each case carries the
// number of entries applied to it and the rest are replayed when it loads.
#include <algorithm>
#include <cstring>
#include <string>

#include "dataeditor/manager/data_manager.h"

namespace zevo::grid::manager {
namespace {

OutputConversion output_conversion = nullptr;
InputConversion input_conversion = nullptr;

std::int32_t words_of(int width) { return width > 0 ? (width + 7) / 8 : 1; }

}  // namespace

void set_conversions(OutputConversion output, InputConversion input) {
  output_conversion = output;
  input_conversion = input;
}

OutputConversion conversion_out() { return output_conversion; }
InputConversion conversion_in() { return input_conversion; }

int fdm_buffer_read(const CaseBuffer& b, std::int32_t position, std::int32_t length, void* out) {
  if (position < 1 || position > b.words || length <= 0 ||
      static_cast<std::int64_t>(position - 1) * 8 + length > static_cast<std::int64_t>(b.words) * 8)
    return kBadState;
  const std::uint8_t* from = reinterpret_cast<const std::uint8_t*>(b.memory.data()) + (position - 1) * 8;
  // A word, the usual length, is one move; a copy of any length through
  // memcpy would take a string instruction.
  if (length == 8)
    std::memcpy(out, from, 8);
  else
    std::memcpy(out, from, static_cast<std::size_t>(length));
  return 0;
}

int fdm_buffer_write(CaseBuffer& b, std::int32_t position, std::int32_t length, const void* in) {
  if (position < 1 || position > b.words || length <= 0 ||
      static_cast<std::int64_t>(position - 1) * 8 + length > static_cast<std::int64_t>(b.words) * 8)
    return kBadState;
  std::uint8_t* to = reinterpret_cast<std::uint8_t*>(b.memory.data()) + (position - 1) * 8;
  if (length == 8)
    std::memcpy(to, in, 8);
  else
    std::memcpy(to, in, static_cast<std::size_t>(length));
  return 0;
}

int log_shift(CaseBuffer& b, std::int32_t p, std::int32_t d) {
  if (d == 0) return 0;
  std::uint64_t* w = b.memory.data();
  if (d < 0) {
    const std::int32_t removed = std::min(-d, b.words - p + 1);
    if (p < 1 || removed <= 0) return kBadState;
    std::memmove(w + p - 1, w + p - 1 + removed, 8 * static_cast<std::size_t>(b.words - (p - 1) - removed));
    b.words -= removed;
    return 0;
  }
  if (p < 1 || p > b.words + 1) return kBadState;
  if (!b.grow(b.words + d)) return kNoMemory;
  w = b.memory.data();
  std::memmove(w + p - 1 + d, w + p - 1, 8 * static_cast<std::size_t>(b.words - (p - 1)));
  b.words += d;
  return 0;
}

int log_replay(CaseBuffer& b, const ChangeLog& log) {
  // Most cases load with nothing to replay.
  if (b.sequence >= static_cast<std::int32_t>(log.size())) return 0;
  int status = 0;
  double sysmis = fdm_sysmis;
  static const std::string blanks(2048, ' ');
  while (status == 0 && b.sequence < static_cast<std::int32_t>(log.size())) {
    const ChangeEntry& e = log[static_cast<std::size_t>(b.sequence)];
    const std::int32_t w8 = ((e.new_width + 7) / 8) * 8;
    switch (e.kind) {
      case 1:
        status = log_shift(b, e.position, e.delta);
        if (status == 0)
          status = e.new_width > 0 ? fdm_buffer_write(b, e.position, w8, blanks.data())
                                   : fdm_buffer_write(b, e.position, 8, &sysmis);
        break;
      case 2:
        status = log_shift(b, e.position, e.delta);
        break;
      case 3: {
        double value = 0;
        status = fdm_buffer_read(b, e.position, 8, &value);
        if (status == 0) status = log_shift(b, e.position, e.delta);
        // The text in whole words: at most 32 of them for a string of 255.
        char text[256];
        if (w8 > static_cast<std::int32_t>(sizeof text)) {
          status = kBadState;
          break;
        }
        if (w8 == 8)
          std::memcpy(text, "        ", 8);
        else
          std::memset(text, ' ', static_cast<std::size_t>(w8));
        if (status == 0 && std::memcmp(&value, &sysmis, 8) != 0 && output_conversion) {
          // A string narrower than the format takes the number written in
          // its own width (decimals given up first, as in any narrow
          // field): the format's text cut from the left would make 30.00
          // in F8.2 the text "   3" of a string of 4.
          std::int32_t type = e.format_type, width = std::min(e.format_width, e.new_width),
                       decimals = e.format_decimals, ierr = 0;
          // The conversion writes the field's width and no terminator.
          char out[257];
          const std::size_t limit = static_cast<std::size_t>(std::clamp(width, 0, 255));
          // Zeros past the field (two fixed stores for the usual widths).
          std::memset(out, 0, 16);
          if (limit + 1 > 16) std::memset(out + 16, 0, limit + 1 - 16);
          output_conversion(&value, &type, &width, &decimals, out, 255, &ierr);
          if (ierr == 0) {
            const std::size_t n = strnlen(out, limit);
            std::memcpy(text, out, n);
          }
        }
        if (status == 0) status = fdm_buffer_write(b, e.position, w8, text);
        break;
      }
      case 4: {
        std::string text(static_cast<std::size_t>(e.old_width), ' ');
        status = fdm_buffer_read(b, e.position, e.old_width, text.data());
        if (status == 0) status = log_shift(b, e.position, e.delta);
        double value = sysmis;
        if (status == 0 && input_conversion) {
          std::int32_t type = e.format_type, width = e.old_width, decimals = 0, ierr = 0;
          input_conversion(text.c_str(), &type, &width, &decimals, &value, &ierr);
          if (ierr != 0) value = sysmis;
        }
        if (status == 0) status = fdm_buffer_write(b, e.position, 8, &value);
        break;
      }
      case 5: {
        std::string text(static_cast<std::size_t>(std::max(w8, e.old_width)), ' ');
        status = fdm_buffer_read(b, e.position, e.old_width, text.data());
        if (status == 0) status = log_shift(b, e.position, e.delta);
        // Blanks past the new width up to the whole words.
        for (std::size_t i = static_cast<std::size_t>(std::min(e.new_width, e.old_width)); i < text.size(); ++i)
          text[i] = ' ';
        if (status == 0) status = fdm_buffer_write(b, e.position, w8, text.data());
        break;
      }
      default:
        break;
    }
    if (status == 0) ++b.sequence;
  }
  return status;
}

namespace {

int append(DataView* view, const ChangeEntry& e) {
  if (view == nullptr) return kBadState;
  try {
    view->log.push_back(e);
  } catch (const std::bad_alloc&) {
    return kNoMemory;
  }
  const int status = fdm_flush_and_forget(view);
  fdm_mark_modified(view);
  return status;
}

}  // namespace

int fdm_log_insert_variable(DataView* view, std::int32_t position, int width) {
  ChangeEntry e;
  e.kind = 1;
  e.position = position;
  e.delta = words_of(width);
  e.new_width = width;
  return append(view, e);
}

int fdm_log_change_type(DataView* view, std::int32_t position, int old_width, int new_width, int format_type,
                        int format_width, int format_decimals) {
  ChangeEntry e;
  e.position = position;
  e.old_width = old_width;
  e.new_width = new_width;
  e.delta = words_of(new_width) - words_of(old_width);
  if (old_width > 0 && new_width > 0) {
    e.kind = 5;
  } else {
    e.kind = old_width > 0 ? 4 : 3;
    e.format_type = format_type;
    e.format_width = format_width;
    e.format_decimals = format_decimals;
  }
  return append(view, e);
}

int fdm_log_delete_variables(DataView* view, std::int32_t first, std::int32_t last) {
  ChangeEntry e;
  e.kind = 2;
  e.position = first;
  e.delta = first - last - 1;
  return append(view, e);
}

}  // namespace zevo::grid::manager

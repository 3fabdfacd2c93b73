// Exported entry points of the message-text readers (zevo/messages.h); the
// readers themselves are in message_text.cc.
#include <algorithm>
#include <string_view>

#include "engine/blocks/kernel_blocks.h"
#include "engine/kernel/message_text.h"
#include "zevo/messages.h"

namespace kernel = zevo::kernel;

namespace {

// A positive maximum is cut to the room in the text argument, so 100 with a text_size of 72 gives
// 72 and the readers cannot write past it. Zero or a negative value passes through: fill_template
// then stores nothing and only counts the length.
std::int32_t field_length(const int32_t* maxlen, int32_t text_size) {
  return *maxlen > 0 ? std::min(*maxlen, std::max(text_size, 0)) : *maxlen;
}

// With no argument array or no positive length, the length becomes 0 but the count stays, so
// placeholders are replaced by nothing instead of being printed as they stand.
kernel::TemplateArguments arguments(const char* args, int32_t args_size, const int16_t* arglen,
                                    const int16_t* nargs) {
  kernel::TemplateArguments a{args, *arglen, *nargs};
  if (a.length <= 0 || args == nullptr) {
    a.length = 0;
  } else {
    // Only whole arguments inside the array count: 50 characters at length 16 give 3.
    a.count = std::min(a.count, std::max(args_size, 0) / a.length);
  }
  return a;
}

}  // namespace

extern "C" {

// The buffer must hold CMNERR.RECLEN words. After a message is found it holds the record where the
// text starts, ready for ERRMV.
ZEVO_API void ERRLOC(const int32_t* number, int32_t* buffer, int32_t* textpos, int32_t* nlines,
                     uint8_t* found, uint8_t* ioerr) {
  kernel::MessageLocation location = kernel::locate_message(*number, buffer);
  *textpos = location.text_offset;
  *nlines = location.lines;
  *found = location.found ? 1 : 0;
  *ioerr = location.io_error ? 1 : 0;
}

ZEVO_API void ERRMV(int32_t* buffer, int32_t* w, int32_t* rec, char* text, int32_t text_size,
                    const int32_t* nwords, const int32_t* nchars, uint8_t* ioerr) {
  // Only the characters stored are limited to the text; all nwords words are still passed over, so
  // w and rec advance in full.
  const std::int32_t keep = std::clamp(*nchars, 0, std::max(text_size, 0));
  *ioerr = kernel::move_message_words(buffer, *w, *rec, text, *nwords, keep) ? 0 : 1;
}

ZEVO_API void GETTXT(const int32_t* number, char* text, int32_t text_size, const int32_t* maxlen,
                     int32_t* len, uint8_t* found) {
  kernel::MessageTextResult result =
      kernel::message_text(*number, text, field_length(maxlen, text_size));
  *len = result.length;
  *found = result.found ? 1 : 0;
}

ZEVO_API int32_t GETTXM(const char* src, int32_t src_size, const int16_t* srclen,
                        const char* args, int32_t args_size, const int16_t* arglen,
                        const int16_t* nargs, char* text, int32_t text_size,
                        const int32_t* maxlen, int32_t* len) {
  // A source length beyond the field is cut to it, and a negative one gives an empty template.
  const auto source_length = static_cast<std::size_t>(std::clamp<int32_t>(*srclen, 0, src_size));
  *len = kernel::fill_template(std::string_view(src, source_length),
                               arguments(args, args_size, arglen, nargs), text,
                               field_length(maxlen, text_size));
  return *len;
}

// Unlike GETTXT, this goes through the session's cached template, so repeating a number with new
// arguments needs no second file read.
ZEVO_API void GETTXS(const int32_t* number, const char* args, int32_t args_size,
                     const int16_t* arglen, const int16_t* nargs, char* text, int32_t text_size,
                     const int32_t* maxlen, int32_t* len) {
  *len = kernel::cached_message(*number, arguments(args, args_size, arglen, nargs), text,
                                field_length(maxlen, text_size));
}

}  // extern "C"

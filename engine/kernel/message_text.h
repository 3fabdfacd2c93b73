// The readers of the message-text file: find a message by number, read its
// text words, give it as one line, fill a template's placeholders, and the
// one-message cache in front of both. The file's layout is in
// message_file_layout.h; its state (handle, group count, index offset,
// record length) is the block CMNERR. ERROR and the chart writer read their
// texts through these.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace zevo::kernel {

// What GETTXT gives for a number the file does not define.
inline constexpr std::string_view kUndefinedMessage = "Undefined message.";

struct MessageLocation {
  std::int32_t text_offset = 0;  // word offset of the first line
  std::int32_t lines = 0;
  bool found = false;     // the entry exists and every read succeeded
  bool io_error = false;  // a read failed, or an offset points outside the file
};

// ERRLOC. RECORD_BUFFER holds CMNERR.RECLEN words; on return it holds the
// record of the text's first word when the message was found.
MessageLocation locate_message(std::int32_t number, std::int32_t* record_buffer);

// ERRMV: the NWORDS words after word WORD of record RECORD (held in
// RECORD_BUFFER), reading the next record when WORD reaches the record
// length; their characters go to TEXT, at most NCHARS of them. WORD and
// RECORD advance. False when a read failed.
bool move_message_words(std::int32_t* record_buffer, std::int32_t& word, std::int32_t& record,
                        char* text, std::int64_t nwords, std::int32_t nchars);

struct MessageTextResult {
  std::int32_t length = 0;
  bool found = false;
};

// GETTXT: message NUMBER as one line in TEXT(1..MAXLEN), its lines joined
// by one blank, blank-filled.
MessageTextResult message_text(std::int32_t number, char* text, std::int32_t maxlen);

// Arguments of a template: NARGS texts of ARGLEN characters each, one after
// the other.
struct TemplateArguments {
  const char* texts = nullptr;
  std::int32_t length = 0;
  std::int32_t count = 0;
};

// GETTXM: fills TEMPLATE's placeholders into TEXT(1..MAXLEN); returns LEN.
std::int32_t fill_template(std::string_view source, TemplateArguments args, char* text,
                           std::int32_t maxlen);

// GETTXS: message NUMBER through the session's one-message cache, then
// fill_template. LEN 0 and a blank TEXT when the message is undefined.
std::int32_t cached_message(std::int32_t number, TemplateArguments args, char* text,
                            std::int32_t maxlen);

enum class MessageFileStatus {
  kUsable,
  kUnreadable,    // cut short, or its index offset or group count impossible
  kIncompatible,  // a version below the lowest, or one needing a newer engine
};

struct MessageFileHeader {
  MessageFileStatus status = MessageFileStatus::kUnreadable;
  std::int32_t version = 0;
  // The header record as bytes: the installation record lies in it.
  std::array<std::uint8_t, 4 * 112> bytes{};
};

// Reads the header of the message-text file open on HANDLE and checks it.
// A readable header sets CMNSYS.MSGVER; a usable one also CMNERR (handle,
// group count, index offset) and CMNHLP.
MessageFileHeader attach_message_file(std::int32_t handle);

}  // namespace zevo::kernel

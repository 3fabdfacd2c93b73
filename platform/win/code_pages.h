// The engine holds text in the ANSI code page (CP1252); terminals and files
// outside speak UTF-8. The front end converts at its boundary with these, and
// the file layer converts the lines of text files as it reads and writes
// them (a character at a time, without allocating).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zevo::win {

// Every CP1252 byte has a UTF-8 form; the five codes CP1252 leaves undefined
// map to the C1 control characters of the same value.
std::string cp1252_to_utf8(std::string_view text);

// Characters without a CP1252 code become REPLACEMENT; bytes that are no
// UTF-8 stay as they are.
std::string utf8_to_cp1252(std::string_view text, char replacement = '?');

// The UTF-8 form of the CP1252 character BYTE in OUT; its length (1 to 3).
std::size_t cp1252_char_to_utf8(unsigned char byte, char out[3]);

// The CP1252 code of code point CP, or -1 when CP1252 has none.
int cp1252_code(char32_t cp);

// Text of the earlier product's files is in the OEM code page CP437. Each
// character CP1252 also has maps to it; the line and block graphics become
// '|', '-', '+' or '#', and the Greek and mathematical signs '?'.
unsigned char cp437_to_cp1252(unsigned char byte);
// Converts the N bytes at TEXT in place.
void cp437_to_cp1252(char* text, std::size_t n);

// UTF-8 decoded a byte at a time into CP1252 characters. A character that
// CP1252 lacks becomes the replacement. Bytes that are no UTF-8 (a file
// written in the code page, a binary field) are taken as the CP1252 bytes
// they are, so nothing read is lost: a byte that breaks a sequence gives
// back the bytes taken so far unchanged and is then read afresh.
// utf8_to_cp1252 is this decoder run over a whole text.
class Utf8Decoder {
 public:
  explicit Utf8Decoder(char replacement = '?') : replacement_(replacement) {}

  // True while a sequence has begun and is not complete.
  bool pending() const { return taken_ > 0; }

  // Feeds BYTE; EMIT(char) receives each character completed.
  template <class Emit>
  void feed(unsigned char byte, Emit&& emit) {
    if (taken_ > 0) {
      if ((byte & 0xC0) == 0x80) {
        bytes_[taken_] = static_cast<char>(byte);
        code_ = (code_ << 6) | (byte & 0x3F);
        if (++taken_ <= expected_) return;
        taken_ = 0;
        const int code = cp1252_code(code_);
        emit(code < 0 ? replacement_ : static_cast<char>(code));
        return;
      }
      finish(emit);
    }
    if (byte < 0x80) {
      emit(static_cast<char>(byte));
      return;
    }
    expected_ = (byte & 0xE0) == 0xC0 ? 1 : (byte & 0xF0) == 0xE0 ? 2 : (byte & 0xF8) == 0xF0 ? 3 : 0;
    if (expected_ == 0) {
      emit(static_cast<char>(byte));
      return;
    }
    bytes_[0] = static_cast<char>(byte);
    code_ = byte & (0x3F >> expected_);
    taken_ = 1;
  }

  // Ends the text: the bytes of a sequence left open are given back as they are.
  template <class Emit>
  void finish(Emit&& emit) {
    for (int i = 0; i < taken_; ++i) emit(bytes_[i]);
    taken_ = 0;
  }

 private:
  char replacement_;
  int expected_ = 0;  // continuation bytes the sequence needs
  int taken_ = 0;     // bytes of the sequence taken, 0 when none is open
  char32_t code_ = 0;
  char bytes_[4] = {};
};

}  // namespace zevo::win

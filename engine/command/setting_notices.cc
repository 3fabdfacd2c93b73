// The setting notices: the custom currency formats (IPCT_CURRENCY, always
// sent) and, while the front end is attached and SET _PFILE is on, the SET
// options its profile keeps (the setting callback, then IPCT_SETTING).
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/locale_block.h"
#include "engine/command/settings.h"
#include "engine/kernel/listing_display.h"
#include "zevo/frontend_link.h"
#include "zevo/output.h"

namespace zevo::command {
namespace {

// Tells the front end about settings through two message types. A currency format goes straight
// out through put_message, whatever the profile switch says. An option notice starts in
// send_setting_notice, which builds key and value from the named blocks and passes them to
// offer_setting; that one asks the IPCTXT callback first and sends the key as a message only when
// the callback accepts. Some of the text helpers, minimal_digits and hex_literal among them, also
// serve SHOW, so a change to their output shows there too.
constexpr std::int32_t kOptionCode = 250;
constexpr std::int32_t kSecondCode = 251;
constexpr std::int32_t kJournalFileCode = 100;
constexpr std::size_t kLongestText = 255;
constexpr std::size_t kLongestCurrency = 16;

// IPCPUT takes its arguments by address, hence the local copies. RESULT receives its return value;
// the currency notice drops it, offer_setting passes it on.
void put_message(std::int32_t type, const std::uint8_t* data, std::size_t size, std::int32_t& result) {
  std::int32_t t = type, flags = 0, length = static_cast<std::int32_t>(size), extra = -1;
  result = IPCPUT(&t, &flags, &length, data, &extra);
}

}  // namespace

std::string minimal_digits(std::int32_t value) {
  // Twelve characters hold the longest value, -2147483648 with its 11. A negative length from the
  // encoder counts as empty text.
  char text[12];
  const std::int32_t size = sizeof text, pos = 1;
  std::int32_t len = 0;
  ENCODL(&value, text, &size, &pos, &len);
  return std::string(text, static_cast<std::size_t>(std::max(len, 0)));
}

bool same_first_three(std::string_view word, std::string_view entry) {
  // A word shorter than three characters is compared as if padded with blanks, so CC matches only
  // an entry CC and not CCA, while WID matches WIDTH.
  for (std::size_t i = 0; i < 3; ++i) {
    const char a = i < word.size() ? word[i] : ' ';
    const char b = i < entry.size() ? entry[i] : ' ';
    if (a != b) return false;
  }
  return true;
}

void send_currency_notice(std::int32_t k, std::string_view text) {
  text = text.substr(0, std::min(text.size(), kLongestCurrency));
  // One byte of format number, one byte of length, then the text: format 1 with "-,$,," gives 1, 5
  // and five characters, 7 bytes in all.
  std::array<std::uint8_t, 2 + kLongestCurrency> payload{};
  payload[0] = static_cast<std::uint8_t>(k);
  payload[1] = static_cast<std::uint8_t>(text.size());
  std::copy(text.begin(), text.end(), payload.begin() + 2);
  std::int32_t result = 0;
  put_message(IPCT_CURRENCY, payload.data(), 2 + text.size(), result);
}

std::int32_t offer_setting(std::int32_t kind, std::string_view key, std::string_view value) {
  if (key.size() > kLongestText || value.size() > kLongestText || kind < 1 || kind > 3) return 1;
  const std::string key_text(key), value_text(value);  // each ended by a zero byte
  std::int16_t code = static_cast<std::int16_t>(kind == 1 ? kOptionCode : kind == 2 ? kSecondCode : kJournalFileCode);
  // The callback comes first and a zero answer ends the offer, so a front end that declines never
  // gets the message.
  if (IPCTXT(&code, key_text.c_str(), value_text.c_str()) == 0) return 1;
  std::string payload(8 + key.size(), '\0');
  const std::int32_t words[2] = {code, static_cast<std::int32_t>(key.size())};
  // The code and the key length go out as two 32-bit words, lowest byte first, on any machine.
  // WIDTH gives 250, 5 and five letters, 13 bytes; the value itself is not in the message.
  for (int i = 0; i < 8; ++i)
    payload[static_cast<std::size_t>(i)] = static_cast<char>(static_cast<std::uint32_t>(words[i / 4]) >> (8 * (i % 4)));
  std::copy(key.begin(), key.end(), payload.begin() + 8);
  std::int32_t result = 0;
  put_message(IPCT_SETTING, reinterpret_cast<const std::uint8_t*>(payload.data()), payload.size(), result);
  return result;
}

std::string_view route_text(std::int32_t route) {
  switch (route < 0 ? -route : route) {
    case 1: return "OFF";
    case 2: return "TERMINAL";
    case 3: return "LISTING";
    case 4: return "ON";
    default: return "";
  }
}

std::string hex_literal(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out = "X'";
  for (char c : bytes) {
    // Without the unsigned conversion a byte from 0x80 up could be negative, and the shift would
    // index outside the digits.
    const auto b = static_cast<unsigned char>(c);
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  out += '\'';
  return out;
}

std::string quoted(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    out += c;
    if (c == '\'') out += c;
  }
  out += '\'';
  return out;
}

void send_setting_notice(std::int32_t code) {
  if (!CMNSYS.ATTACH || !CMNSYS.PFILE) return;
  // The texts are the profile's: numbers with a period whatever SET DECIMAL says.
  const std::int32_t decimal_point = CMNLOC.DECPT;
  // The block is shared, so the old character must be put back on every path: no case may return
  // from the switch.
  CMNLOC.DECPT = '.';
  std::string key, value;
  auto one_byte = [](std::int32_t character) { return hex_literal(std::string(1, static_cast<char>(character))); };
  switch (code) {
    case 1: key = "BLOCK"; value = one_byte(CMNGLB.INSTW1); break;
    case 2: key = "BOX"; value = hex_literal(std::string_view(CMNBOX.BOX, sizeof CMNBOX.BOX)); break;
    case 3: case 4: case 5: case 6: case 7:
      // Code 3 is CCA and format 1, code 7 is CCE and format 5.
      key = std::string("CC") + static_cast<char>('A' + code - 3);
      value = quoted(currency_specification(code - 2));
      break;
    case 10: key = "ERRORS"; value = route_text(CMNSYS.OUTUNT[1]); break;
    case 11:
      key = "FORMAT";
      value = "F" + minimal_digits(CMNSYS.DEFFMT[1]) + "." + minimal_digits(CMNSYS.DEFFMT[2]);
      break;
    case 12:
      key = "HEADER";
      value = CMNGLB.HEADNG == 0 ? "OFF" : CMNGLB.HEADNG == 2 ? "BLANK" : "ON";
      break;
    case 14: key = "HISTOGRAM"; value = one_byte(CMNGLB.INSTW2); break;
    case 15: key = "JOURNAL"; value = CMNSTK.JRNSTA > 0 ? "ON" : "OFF"; break;
    case 16:
      key = "LENGTH";
      value = CMNGLB.PAGLEN == kernel::kUnpagedLength ? "NONE" : minimal_digits(CMNGLB.PAGLEN + 6);
      break;
    case 19: key = "MESSAGES"; value = route_text(CMNSYS.OUTUNT[2]); break;
    case 20: key = "PRINTBACK"; value = route_text(CMNSYS.OUTUNT[3]); break;
    case 22: key = "WIDTH"; value = minimal_digits(CMNGLB.PAGWID); break;
    default: break;
  }
  // A code without a case leaves the key empty, and nothing is offered.
  if (!key.empty()) offer_setting(1, key, value);
  CMNLOC.DECPT = decimal_point;
}

}  // namespace zevo::command

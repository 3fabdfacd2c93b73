// Variable labels: stored by appending to the label file, fetched by
// positioning at the record and reading as much of the text as is asked for.
#include "engine/dictionary/variable_labels.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/dictionary/dictionary_store.h"
#include "engine/kernel/text_utilities.h"
#include "zevo/files.h"

namespace zevo::dict {

namespace {

// Texts go to the file in pieces of at most this many characters.
constexpr std::int32_t kPieceCharacters = 120;

std::int32_t words_for(std::int32_t characters) { return (characters + 3) / 4; }

}  // namespace

std::int32_t store_variable_label(const char* text, std::int32_t len, bool whole_words) {
  if (len <= 0) return 0;
  const std::int32_t n = std::min(len, kLongestVariableLabel);
  std::int32_t handle = CMNGLB.LABFIL, one = 1, four = 4, pos = 0, ignored = 0;
  FVLODN(&handle, &n, &one, &four, &pos);
  if (whole_words) {
    std::int32_t words = words_for(n);
    FVLODN(&handle, text, &words, &four, &ignored);
  } else {
    std::array<char, kPieceCharacters> piece;
    for (std::int32_t done = 0; done < n; done += kPieceCharacters) {
      const std::int32_t k = std::min(kPieceCharacters, n - done);
      std::int32_t words = words_for(k);
      std::fill_n(piece.begin() + 4 * (words - 1), 4, ' ');
      std::memcpy(piece.data(), text + done, static_cast<std::size_t>(k));
      FVLODN(&handle, piece.data(), &words, &four, &ignored);
    }
  }
  CMNPDE.DICCHG = 1;
  return pos;
}

std::int32_t fetch_variable_label(std::span<char> buf) {
  std::fill(buf.begin(), buf.end(), ' ');
  if (CMNDIC.VRLPOS == 0) return -1;
  std::int32_t handle = CMNGLB.LABFIL, at = CMNDIC.VRLPOS, one = 1, four = 4, len = -1;
  FVPNT(&handle, &at);
  FVRDXN(&handle, &len, &one, &four);
  if (len < 0 || len > kLongestVariableLabel) fatal(436);
  const auto m = static_cast<std::int32_t>(std::min<std::size_t>(static_cast<std::size_t>(len), buf.size()));
  if (m > 0) {
    std::array<char, kLongestVariableLabel + 3> text;
    std::int32_t words = words_for(m);
    FVRDXN(&handle, text.data(), &words, &four);
    std::memcpy(buf.data(), text.data(), static_cast<std::size_t>(m));
    if (!CMNGLB.LOWCAS) kernel::upper_case(buf.data(), 1, m);
  }
  return len;
}

}  // namespace zevo::dict

// Decoding a fuzzer input into a job, and bounding the counts it asks for.
//
// A generated job may ask for work that grows with a number it gives. Such a
// job is slow, not endless, and must not be reported as a pass without end,
// so the harness rewrites those numbers before the engine sees the text:
// - DUMP's passes (each pass reads the whole active file again): on every
//   line with a word that starts with "DU" (the shortest form of the command
//   word) and on the lines that continue it, up to a line whose first 80
//   columns (all the engine reads of a command line) end with a period, or
//   a blank line, every number above kLargestDumpPasses becomes that bound. A number is what the tokenizer reads as one: digits, a
//   point, digits, an exponent. Lines that are not DUMP's may be bounded
//   too, which costs nothing.
// - The workspace: only the sizes of decode_fuzz_input's table, never a
//   size from the text.
// The other counts of the commands built so far (columns, RECORDS=, format
// repetitions, LAG's lag, variable lists) claim workspace or record room for
// what they ask, so the engine's own limits bound them; they stay as
// generated, so that the fuzzer tries those limits too.
#include "tests/fuzz/fuzz_input.h"

#include <cstdlib>

namespace zevo::fuzz {
namespace {

constexpr const char* kWorkspaces[] = {"", "-s32k", "-s64k", "-s1m"};

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// True when a word starting with "DU" begins somewhere in LINE.
bool names_dump(std::string_view line) {
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    if (i > 0 && (is_letter(line[i - 1]) || is_digit(line[i - 1]))) continue;
    if (upper(line[i]) == 'D' && upper(line[i + 1]) == 'U') return true;
  }
  return false;
}

// The length of the number that starts at AT in LINE, 0 when none does.
std::size_t number_length(std::string_view line, std::size_t at) {
  std::size_t i = at;
  std::size_t digits = 0;
  while (i < line.size() && is_digit(line[i])) ++i, ++digits;
  if (i < line.size() && line[i] == '.') {
    ++i;
    while (i < line.size() && is_digit(line[i])) ++i, ++digits;
  }
  if (digits == 0) return 0;
  if (i < line.size() && (line[i] == 'E' || line[i] == 'e')) {
    std::size_t j = i + 1;
    if (j < line.size() && (line[j] == '+' || line[j] == '-')) ++j;
    const std::size_t exponent = j;
    while (j < line.size() && is_digit(line[j])) ++j;
    if (j > exponent) i = j;
  }
  return i - at;
}

std::string bounded_numbers(std::string_view line, double largest, std::string_view bound) {
  std::string out;
  out.reserve(line.size());
  for (std::size_t i = 0; i < line.size();) {
    const std::size_t n = number_length(line, i);
    if (n == 0) {
      out += line[i++];
      continue;
    }
    const std::string number(line.substr(i, n));
    if (std::strtod(number.c_str(), nullptr) > largest) {
      // A point that ends the number may be the command's terminator too.
      out += bound;
      if (number.back() == '.') out += '.';
    } else {
      out += number;
    }
    i += n;
  }
  return out;
}

// The columns of a command line the engine reads; a terminator beyond them
// is cut off with the rest, and the command goes on on the next line.
constexpr std::size_t kCommandLineWidth = 80;

std::string_view trimmed_right(std::string_view line) {
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) {
    line.remove_suffix(1);
  }
  return line;
}

}  // namespace

std::uint8_t mode_byte(bool batch) { return batch ? 0 : 1; }

FuzzJob decode_fuzz_input(std::span<const std::uint8_t> input) {
  FuzzJob job;
  if (input.empty()) return job;
  job.batch = (input[0] & 1) == 0;
  job.options = kWorkspaces[(input[0] >> 1) & 3];
  job.text = bound_counts(
      std::string_view(reinterpret_cast<const char*>(input.data()) + 1, input.size() - 1));
  return job;
}

std::string bound_counts(std::string_view text) {
  const std::string bound = std::to_string(static_cast<int>(kLargestDumpPasses));
  std::string out;
  out.reserve(text.size());
  bool in_dump = false;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    const std::string_view rest = trimmed_right(line.substr(0, kCommandLineWidth));
    if (names_dump(line)) in_dump = true;
    out += in_dump ? bounded_numbers(line, kLargestDumpPasses, bound) : std::string(line);
    if (rest.empty() || rest.back() == '.') in_dump = false;
    if (end == std::string_view::npos) break;
    out += '\n';
    text.remove_prefix(end + 1);
  }
  return out;
}

}  // namespace zevo::fuzz

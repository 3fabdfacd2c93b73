// Every message number the engine can raise has a text in the catalogue (an
// undefined number prints "The message is undefined."). The sources under
// engine/ and platform/ (tests left out) are scanned for the numbers they
// hand to the error reporter, after comments and string literals are
// blanked. Two forms are recognised:
//
//  1. A call of a reporter of kReporters, qualified or not, with the message
//     number at the argument position given there: ERROR and FIOER1, the
//     kernel's report_error and report_file_error, and the wrappers the
//     subsystems put around them (fail, catastrophic, report_compile_error,
//     fail_at_token, run_time_warning, note_error ...). The argument is
//     followed when it is
//       - an integer literal;
//       - a named constant kName, from its "kName = literal" in the same
//         file, else in any scanned file;
//       - a choice "c ? a : b" of those (nested choices too);
//       - a local variable (also passed as &name): each "name = ..." before
//         the call within the same function whose value is one of the above
//         (ERROR(&number, ...) after "std::int32_t number =
//         kListRecordEnded, kind = 1, level = 2;").
//     Any other argument (a wrapper's own parameter, a field, a status
//     computed elsewhere) is not followed: the wrapper's callers are
//     scanned in its place, and statuses come from form 2. 0 is no message.
//  2. Status sources of kStatusRanges: folders and files whose routines
//     return message numbers to callers that report them (the conversions'
//     error codes, the file layer's return codes, the tokenizer's token
//     errors, the compilers' and the dictionary's own wrappers): every
//     decimal integer literal there within the range given is a message
//     number, whatever carries it (return 1123;, out.error = 4357,
//     fatal(406), a named constant's definition).
//
// A wrapper or a status source that the tables do not name is not seen: a
// new one goes into its table. Not scanned: the refusals in the command
// table's state transitions (100 and up), and statuses outside the ranges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "messages/message_catalogue.h"

namespace zevo::messages {
namespace {

// A reporter and the argument (from 0) that holds the message number.
struct Reporter {
  std::string_view name;
  std::size_t argument;
};

constexpr Reporter kReporters[] = {
    {"ERROR", 0},                 // the exported reporter (by pointer)
    {"FIOER1", 1},                // a file's input/output failure
    {"report_error", 0},          // the kernel's ERROR
    {"report_file_error", 1},     // the kernel's FIOER1
    {"TREROR", 0},                // the compiler's exported reporter
    {"report_compile_error", 0},  // the compiler's reporter
    {"report", 0},                // compiler services, expressions, missing values
    {"report_here", 0},           // assignments: at the current token
    {"fail_at_token", 0},         // compilers: report and fail
    {"fail", 0},                  // the file layer's failure, the writers' refusals
    {"catastrophic", 0},          // workspace and pool damage
    {"skip_and_report", 0},       // the procedure-library loader
    {"print_and_end", 1},         // math errors
    {"run_time_error", 0},        // the case pass's errors
    {"run_time_warning", 0},      // the case pass's warnings
    {"warn", 0},                  // the function evaluator
    {"with_warning", 0},          // the executor's warning exits
    {"missing_with", 0},          // the function evaluator: missing and a warning
    {"report_field_error", 0},    // the field readers
    {"report_field_contents", 0}, // NUMBER's conversion failures
    {"note_error", 1},            // the tokenizer's first error of a token
};

// Every decimal literal from LOWEST to HIGHEST in the sources under PREFIX
// (a folder ending in "/" or a file) is a message number.
struct StatusRange {
  std::string_view prefix;
  std::int32_t lowest;
  std::int32_t highest;
};

constexpr StatusRange kStatusRanges[] = {
    {"engine/command/tokenizer.cc", 200, 249},          // token errors (255 is a length)
    {"engine/session/command_dispatch.cc", 100, 199},    // refusals of a command
    {"engine/session/command_dispatch.cc", 3000, 3999},  // refusals of a command
    {"engine/files/", 1200, 1299},                      // the file layer's return codes
    {"engine/kernel/numeric_helpers.h", 600, 699},      // the day count's invalid date
    {"engine/dictionary/", 400, 499},                   // the dictionary's statuses and fatal()
    {"engine/casepass/", 500, 599},                     // data pass and executor statuses
    {"engine/casepass/", 1001, 1199},                   // format checks and conversion codes
    {"engine/casepass/distribution_functions.cc", 5000, 5085},  // CDF., IDF., RV., NCDF.
    {"engine/transform/", 4000, 4999},                  // the compilers' statuses and checks
    {"engine/command/list_parsers.cc", 700, 999},       // the list readers' messages
    {"engine/command/keyword_parsers.cc", 400, 799},    // the subcommand readers' messages
    {"engine/command/keyword_parsers.cc", 2900, 2999},  // STATOP's messages
    {"engine/command/display_command.cc", 3400, 3499},  // DISPLAY's messages
};

struct SourceFile {
  std::string path;  // relative to the source root, "/" separated
  std::string text;
};

bool is_identifier_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// TEXT with comments, string and character literals blanked (line ends
// kept, so that offsets keep their line numbers).
std::string code_only(std::string_view text) {
  std::string out(text);
  auto blank = [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to && i < out.size(); ++i)
      if (out[i] != '\n') out[i] = ' ';
  };
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    if (c == '/' && next == '/') {
      const std::size_t end = std::min(text.find('\n', i), text.size());
      blank(i, end);
      i = end;
    } else if (c == '/' && next == '*') {
      const std::size_t close = text.find("*/", i + 2);
      const std::size_t end = close == std::string_view::npos ? text.size() : close + 2;
      blank(i, end);
      i = end;
    } else if (c == 'R' && next == '"' && (i == 0 || !is_identifier_char(text[i - 1]))) {
      const std::size_t open = text.find('(', i + 2);
      const std::string close = ")" + std::string(text.substr(i + 2, open - i - 2)) + "\"";
      const std::size_t at = open == std::string_view::npos ? open : text.find(close, open);
      const std::size_t end = at == std::string_view::npos ? text.size() : at + close.size();
      blank(i, end);
      i = end;
    } else if (c == '"' || (c == '\'' && (i == 0 || !std::isxdigit(static_cast<unsigned char>(text[i - 1]))))) {
      std::size_t j = i + 1;
      while (j < text.size() && text[j] != c && text[j] != '\n') j += text[j] == '\\' ? 2 : 1;
      const std::size_t end = std::min(j + 1, text.size());
      blank(i, end);
      i = end;
    } else {
      ++i;
    }
  }
  return out;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// A decimal integer literal (digits, no leading zero but for 0 itself, an
// optional u/l suffix).
std::optional<std::int32_t> integer_literal(std::string_view s) {
  s = trim(s);
  while (!s.empty() && (s.back() == 'u' || s.back() == 'U' || s.back() == 'l' || s.back() == 'L')) s.remove_suffix(1);
  if (s.empty() || s.size() > 9 || (s.size() > 1 && s[0] == '0')) return std::nullopt;
  if (!std::all_of(s.begin(), s.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
    return std::nullopt;
  return static_cast<std::int32_t>(std::stol(std::string(s)));
}

bool is_identifier(std::string_view s) {
  return !s.empty() && !std::isdigit(static_cast<unsigned char>(s[0])) &&
         std::all_of(s.begin(), s.end(), is_identifier_char);
}

bool is_constant_name(std::string_view s) {
  return is_identifier(s) && s.size() > 1 && s[0] == 'k' && std::isupper(static_cast<unsigned char>(s[1]));
}

// The arguments of the call whose "(" is at OPEN, split at the top-level
// commas; END receives the offset after the ")".
std::vector<std::string_view> call_arguments(std::string_view code, std::size_t open, std::size_t& end) {
  std::vector<std::string_view> args;
  int depth = 0;
  std::size_t start = open + 1;
  for (std::size_t i = open; i < code.size(); ++i) {
    const char c = code[i];
    if (c == '(' || c == '[' || c == '{') {
      ++depth;
    } else if (c == ')' || c == ']' || c == '}') {
      if (--depth == 0) {
        args.push_back(code.substr(start, i - start));
        end = i + 1;
        return args;
      }
    } else if (c == ',' && depth == 1) {
      args.push_back(code.substr(start, i - start));
      start = i + 1;
    }
  }
  end = code.size();
  return {};
}

// The "?" and its ":" of a top-level choice in S, when S is one.
bool split_choice(std::string_view s, std::string_view& when_true, std::string_view& when_false) {
  int depth = 0, choices = 0;
  std::size_t question = std::string_view::npos;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '(' || c == '[' || c == '{') ++depth;
    if (c == ')' || c == ']' || c == '}') --depth;
    if (depth != 0) continue;
    if (c == '?') {
      if (question == std::string_view::npos) question = i;
      ++choices;
    } else if (c == ':' && question != std::string_view::npos) {
      const bool scope = (i + 1 < s.size() && s[i + 1] == ':') || (i > 0 && s[i - 1] == ':');
      if (scope) continue;
      if (--choices == 0) {
        when_true = s.substr(question + 1, i - question - 1);
        when_false = s.substr(i + 1);
        return true;
      }
    }
  }
  return false;
}

class Scanner {
 public:
  explicit Scanner(const std::vector<SourceFile>& files) : files_(files) {
    for (const SourceFile& f : files_) code_.push_back(code_only(f.text));
    for (std::size_t n = 0; n < files_.size(); ++n) collect_constants(n);
  }

  // Message number -> "path:line" of each place that raises it.
  std::map<std::int32_t, std::vector<std::string>> raised() {
    found_.clear();
    for (std::size_t n = 0; n < files_.size(); ++n) {
      scan_calls(n);
      scan_status_ranges(n);
    }
    return found_;
  }

 private:
  void collect_constants(std::size_t n) {
    const std::string& code = code_[n];
    for (std::size_t i = 0; i + 1 < code.size(); ++i) {
      if (code[i] != 'k' || (i > 0 && is_identifier_char(code[i - 1]))) continue;
      std::size_t j = i;
      while (j < code.size() && is_identifier_char(code[j])) ++j;
      const std::string_view name(code.data() + i, j - i);
      if (!is_constant_name(name)) continue;
      std::size_t k = j;
      while (k < code.size() && code[k] == ' ') ++k;
      if (k + 1 >= code.size() || code[k] != '=' || code[k + 1] == '=') continue;
      std::size_t e = k + 1;
      while (e < code.size() && code[e] != ';' && code[e] != ',' && code[e] != '}' && code[e] != '\n') ++e;
      if (const auto v = integer_literal(std::string_view(code).substr(k + 1, e - k - 1))) {
        local_constants_[n][std::string(name)].insert(*v);
        constants_[std::string(name)].insert(*v);
      }
      i = j;
    }
  }

  // The values EXPR can be: literals, constants and choices of them.
  std::set<std::int32_t> values_of(std::string_view expr, std::size_t n) const {
    expr = trim(expr);
    while (expr.size() >= 2 && expr.front() == '(' && expr.back() == ')') expr = trim(expr.substr(1, expr.size() - 2));
    std::string_view a, b;
    if (split_choice(expr, a, b)) {
      std::set<std::int32_t> both = values_of(a, n);
      both.merge(values_of(b, n));
      return both;
    }
    if (const auto v = integer_literal(expr)) return {*v};
    const std::size_t scope = expr.rfind("::");
    const std::string_view last = scope == std::string_view::npos ? expr : expr.substr(scope + 2);
    if (!is_constant_name(last)) return {};
    const auto local = local_constants_.find(n);
    if (local != local_constants_.end()) {
      const auto it = local->second.find(std::string(last));
      if (it != local->second.end()) return it->second;
    }
    const auto it = constants_.find(std::string(last));
    return it == constants_.end() ? std::set<std::int32_t>{} : it->second;
  }

  // The values of local NAME at CALL: those of its assignments before the
  // call since the end of the previous function (a "}" in column 1).
  std::set<std::int32_t> local_values(std::string_view name, std::size_t n, std::size_t call) const {
    const std::string_view code(code_[n]);
    const std::size_t brace = code.rfind("\n}", call);
    const std::size_t from = brace == std::string_view::npos ? 0 : brace;
    std::set<std::int32_t> values;
    for (std::size_t at = code.rfind(name, call); at != std::string_view::npos && at >= from && at > 0;
         at = code.rfind(name, at - 1)) {
      if (is_identifier_char(code[at - 1]) || code[at - 1] == '.' || code[at - 1] == '>') continue;
      std::size_t k = at + name.size();
      if (k < code.size() && is_identifier_char(code[k])) continue;
      while (k < code.size() && code[k] == ' ') ++k;
      if (k + 1 >= code.size() || code[k] != '=' || code[k + 1] == '=') continue;
      int depth = 0;
      std::size_t e = k + 1;
      for (; e < code.size(); ++e) {
        const char c = code[e];
        if (c == '(' || c == '[' || c == '{') ++depth;
        if (c == ')' || c == ']' || c == '}') {
          if (depth == 0) break;
          --depth;
        }
        if (depth == 0 && (c == ',' || c == ';')) break;
      }
      values.merge(values_of(code.substr(k + 1, e - k - 1), n));
    }
    return values;
  }

  void note(std::int32_t number, std::size_t n, std::size_t offset) {
    if (number == 0) return;
    const std::string& code = code_[n];
    const auto line = 1 + std::count(code.begin(), code.begin() + static_cast<std::ptrdiff_t>(offset), '\n');
    found_[number].push_back(files_[n].path + ":" + std::to_string(line));
  }

  void scan_calls(std::size_t n) {
    const std::string_view code(code_[n]);
    for (std::size_t i = 0; i < code.size();) {
      if (!is_identifier_char(code[i]) || (i > 0 && is_identifier_char(code[i - 1]))) {
        ++i;
        continue;
      }
      std::size_t j = i;
      while (j < code.size() && is_identifier_char(code[j])) ++j;
      const std::string_view name = code.substr(i, j - i);
      std::size_t open = j;
      while (open < code.size() && std::isspace(static_cast<unsigned char>(code[open]))) ++open;
      const auto reporter = std::find_if(std::begin(kReporters), std::end(kReporters),
                                         [&](const Reporter& r) { return r.name == name; });
      if (reporter == std::end(kReporters) || open >= code.size() || code[open] != '(') {
        i = j;
        continue;
      }
      std::size_t end = open;
      const std::vector<std::string_view> args = call_arguments(code, open, end);
      if (reporter->argument < args.size()) {
        std::string_view arg = trim(args[reporter->argument]);
        std::set<std::int32_t> values = values_of(arg, n);
        if (values.empty()) {
          if (!arg.empty() && arg.front() == '&') arg = trim(arg.substr(1));
          if (is_identifier(arg) && !is_constant_name(arg)) values = local_values(arg, n, i);
        }
        for (std::int32_t v : values) note(v, n, i);
      }
      i = j;
    }
  }

  void scan_status_ranges(std::size_t n) {
    const std::string& path = files_[n].path;
    std::vector<const StatusRange*> ranges;
    for (const StatusRange& r : kStatusRanges) {
      if (path.compare(0, r.prefix.size(), r.prefix) == 0) ranges.push_back(&r);
    }
    if (ranges.empty()) return;
    const std::string_view code(code_[n]);
    for (std::size_t i = 0; i < code.size();) {
      const bool starts = std::isdigit(static_cast<unsigned char>(code[i])) &&
                          (i == 0 || (!is_identifier_char(code[i - 1]) && code[i - 1] != '.'));
      if (!starts) {
        ++i;
        continue;
      }
      std::size_t j = i;
      while (j < code.size() && (is_identifier_char(code[j]) || code[j] == '.' || code[j] == '\'')) ++j;
      if (const auto v = integer_literal(code.substr(i, j - i))) {
        for (const StatusRange* r : ranges) {
          if (*v >= r->lowest && *v <= r->highest) {
            note(*v, n, i);
            break;
          }
        }
      }
      i = j;
    }
  }

  const std::vector<SourceFile>& files_;
  std::vector<std::string> code_;
  std::map<std::string, std::set<std::int32_t>> constants_;
  std::map<std::size_t, std::map<std::string, std::set<std::int32_t>>> local_constants_;
  std::map<std::int32_t, std::vector<std::string>> found_;
};

std::set<std::int32_t> numbers_in(const std::vector<SourceFile>& files) {
  std::set<std::int32_t> out;
  for (const auto& [number, places] : Scanner(files).raised()) out.insert(number);
  return out;
}

std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The engine's and the platform stand-ins' sources, without the tests.
std::vector<SourceFile> engine_sources() {
  const std::filesystem::path root = ZEVO_SOURCE_ROOT;
  std::vector<SourceFile> files;
  for (const char* folder : {"engine", "platform"}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
      if (!entry.is_regular_file()) continue;
      const std::string name = entry.path().filename().string();
      const std::string ext = entry.path().extension().string();
      if (ext != ".cc" && ext != ".h") continue;
      if (name.find("_test.") != std::string::npos || name.find("_test_support.") != std::string::npos) continue;
      files.push_back({std::filesystem::relative(entry.path(), root).generic_string(), read_file(entry.path())});
    }
  }
  std::sort(files.begin(), files.end(), [](const SourceFile& a, const SourceFile& b) { return a.path < b.path; });
  return files;
}

TEST(RaisedMessages, ScannerRecognisesEachForm) {
  struct Case {
    const char* what;
    std::vector<SourceFile> files;
    std::set<std::int32_t> numbers;
  };
  const Case cases[] = {
      {"a literal, qualified or not",
       {{"engine/x.cc", "kernel::report_error(209, 1, 2);\nfail(1230, \"FInfo2\");"}},
       {209, 1230}},
      {"the argument position of the reporter",
       {{"engine/x.cc", "note_error(error, 212);\nFIOER1(&h, &rc, &level);"}},
       {212}},
      {"a named constant of the file",
       {{"engine/x.cc", "constexpr std::int32_t kBad = 4590;\nfail_at_token(kBad);"}},
       {4590}},
      {"a named constant of another file",
       {{"engine/a.h", "inline constexpr std::int32_t kBadSection = 526;"},
        {"engine/b.cc", "run_time_error(kBadSection);"}},
       {526}},
      {"a choice, nested", {{"engine/x.cc", "report(a ? 4321 : b ? 4306 : kNone);\nconstexpr int kNone = 4307;"}},
       {4321, 4306, 4307}},
      {"a local passed by address",
       {{"engine/x.cc",
         "constexpr std::int32_t kEnded = 522;\n"
         "void f() {\n  std::int32_t number = kEnded, kind = 1, level = 2;\n  ERROR(&number, &kind, &level);\n}\n"}},
       {522}},
      {"a local's assignments before the call",
       {{"engine/x.cc", "void f() {\n  int rc = 18;\n  if (x) rc = 1208;\n  report_error(rc, 1, 3);\n  rc = 5;\n}\n"}},
       {18, 1208}},
      {"not a local of the previous function",
       {{"engine/x.cc", "void f() {\n  int rc = 18;\n}\nvoid g(int rc) {\n  report_error(rc, 1, 3);\n}\n"}}, {}},
      {"a wrapper's own parameter is not followed",
       {{"engine/x.cc", "void catastrophic(std::int32_t number) { report_error(number, 1, 5); }"}}, {}},
      {"comments, strings and 0 are no messages",
       {{"engine/x.cc",
         "// report_error(9999, 1, 2);\n/* fail(9998, \"x\"); */\nputs(\"report_error(9997, 1, 2)\");\n"
         "report_error(number ? *number : 0, 1, 3);"}},
       {}},
      {"other calls and comparisons are not reporters",
       {{"engine/x.cc", "reported(4000);\nif (number == 4001) send(4002);\nerror_of(4003);"}}, {}},
      {"literals in a status source's range, in any form",
       {{"engine/casepass/x.cc",
         "if (m >= 10) return fail(1123);\nstd::array<char, 1000> a;\nerror = 1140; // 1141\n"}},
       {1123, 1140}},
      {"the same literals outside a status source", {{"engine/output/x.cc", "return 1123;\nerror = 1140;"}}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(numbers_in(c.files), c.numbers) << c.what;
  }
}

TEST(RaisedMessages, EveryRaisedNumberIsInTheCatalogue) {
  const ParseResult parsed = parse_catalogue(read_file(ZEVO_CATALOGUE));
  ASSERT_TRUE(parsed.errors.empty()) << parsed.errors.front();
  const std::vector<SourceFile> files = engine_sources();
  const std::map<std::int32_t, std::vector<std::string>> raised = Scanner(files).raised();
  // The scan sees each form in the real sources: a literal (journal line
  // cut), a constant (library missing), a local passed by address (command
  // not stored) and a status source (packed value too long).
  for (std::int32_t known : {209, 9100, 6, 1123}) EXPECT_TRUE(raised.count(known)) << known;
  for (const auto& [number, places] : raised) {
    EXPECT_TRUE(parsed.catalogue.count(number))
        << "message " << number << " has no text in the catalogue; raised at " << places.front()
        << (places.size() > 1 ? " and " + std::to_string(places.size() - 1) + " more" : "");
  }
}

}  // namespace
}  // namespace zevo::messages

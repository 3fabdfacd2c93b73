// N OF CASES, SPLIT FILE, WEIGHT, FILTER, SAMPLE and TEMPORARY. Each
// setting has a current copy, which the next data pass uses, and a
// permanent one, the committed word that the active-file state puts back
// after every procedure; under TEMPORARY (and, for WEIGHT and FILTER, a
// model program) only the current copy changes. SAMPLE compiles a random
// selection test; TEMPORARY saves the dictionary and sends later
// transformations to the Temporary section.
#include "engine/transform/case_selection.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/timeseries_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/command/list_parsers.h"
#include "engine/kernel/error_report.h"
#include "engine/kernel/message_payloads.h"
#include "engine/kernel/time_series_hooks.h"
#include "engine/transform/compile_errors.h"
#include "engine/transform/compiler_services.h"
#include "engine/transform/program_sections.h"
#include "engine/transform/section_state.h"
#include "engine/transform/stream_tokens.h"
#include "engine/transform/variables.h"
#include "zevo/casepass.h"
#include "zevo/dictionary.h"
#include "zevo/frontend_link.h"
#include "zevo/notices.h"
#include "zevo/text.h"

namespace zevo::transform {
namespace {

constexpr std::int32_t kAllKinds = 3;  // PRVRLT mode: numeric and string variables
constexpr std::int32_t kLimitTwice = 4210;
constexpr std::int32_t kBadLimit = 4212;
constexpr std::int32_t kTextAfterLimit = 4214;

constexpr std::int32_t kSampleNeedsNumber = 4230;
constexpr std::int32_t kProportionOutside = 4231;
constexpr std::int32_t kSampleNeedsFrom = 4232;
constexpr std::int32_t kSampleNotIntegers = 4233;
constexpr std::int32_t kSampleMoreThanFrom = 4234;
constexpr std::int32_t kSampleNotPositive = 4235;
constexpr std::int32_t kFromNotPositive = 4236;
constexpr std::int32_t kTextAfterSample = 4237;

constexpr std::int32_t kTemporaryInStructure = 4425;
constexpr std::int32_t kTextAfterTemporary = 4426;
constexpr std::int32_t kTemporaryWithoutVariables = 4427;

constexpr std::int32_t kSplitWithoutBy = 4755;
constexpr std::int32_t kSplitWithoutVariables = 4756;
constexpr std::int32_t kSplitTooManyPlaces = 4757;
constexpr std::int32_t kSplitBadList = 4758;
constexpr std::int32_t kSplitInModelProgram = 4759;
constexpr std::int32_t kSplitWithoutDictionary = 4760;

constexpr std::int32_t kUsePeriodOff = 4878;
constexpr std::int32_t kUsePeriodOffFlagged = 4879;

constexpr std::int32_t kByCode = 34;
constexpr std::int32_t kUniformFunction = 39;
constexpr std::int32_t kSplitPlaces = 8;
constexpr double kLargestCount = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kInsideInputProgram = 2;  // program state of CMNSYS

// The messages of TRBYOF: the base number plus 1 to 7 of WEIGHT (4790) and
// FILTER (4870).
struct ByOffMessages {
  std::int32_t not_ordinary, not_found, nothing_given, bad_start, no_variable, text_after, string_variable;
};
constexpr ByOffMessages kWeightMessages{4791, 4792, 4793, 4794, 4795, 4796, 4797};
constexpr ByOffMessages kFilterMessages{4871, 4872, 4873, 4874, 4875, 4876, 4877};

bool failed() { return CMNTPM.CMDERR != 0; }
bool interactive() { return static_cast<bool>(CMNGLB.EDMODE); }
bool permanent_settings_follow() { return !CMNOBV.TEMPON && !CMNOBV.MODLON; }

// The current token is a name whose first three letters are WORD's.
bool at_keyword(const char* word) {
  return at_name() && QABEQL(CMASYM.TEXT, sizeof CMASYM.TEXT, word, static_cast<std::int32_t>(std::strlen(word))) != 0;
}

// The current token as a whole number within 1..int32 range.
bool whole_number_from_one(std::int32_t& out) { return whole_number(out, 1); }

// Reports NUMBER at the current token; the variable of a failed lookup.
std::int32_t refuse(std::int32_t number) {
  fail_at_token(number);
  return 0;
}

// The program needs NEED more value-stack cells than the depth compiled
// so far.
void reserve_stack(std::int32_t need) {
  if (CMNTPM.STKDEP + need > CMNOBV.MAXSTK) CMNOBV.MAXSTK += need;
}

std::int32_t constant(Workspace w, double value) { return numeric_constant(w, value); }

// The lookup of TRBYOF's variable: an ordinary numeric variable of the
// active dictionary; 0 after a report.
std::int32_t setting_variable(Workspace w, const ByOffMessages& messages) {
  const std::string_view name = token_text();
  if (area_of(name) != kDictionaryArea) return refuse(messages.not_ordinary);
  std::int32_t n = CMNDIC.HANDLE != 0 ? find_variable(w, name) : 0;
  if (n == 0) return refuse(messages.not_found);
  DICGET(&n, cells(w));
  if (CMNDIC.WIDTH != 0) return refuse(messages.string_variable);
  return n;
}

// TRBYOF: an optional BY and a variable, or OFF; the variable's entry, 0
// for OFF, for nothing (a warning) and after a failure.
std::int32_t read_by_or_off(Workspace w, std::int32_t stream, const ByOffMessages& messages) {
  enum class State { kStart, kAfterBy, kAfterVariable };
  State state = State::kStart;
  std::int32_t variable = 0;
  for (;;) {
    next_token(w, stream);
    const bool by = at_reserved(kByCode);
    const bool off = at_name() && token_text() == "OFF";
    const bool name = at_name() && CMNSYM.LENGTH <= 8;
    switch (state) {
      case State::kStart:
        if (by) {
          state = State::kAfterBy;
        } else if (off) {
          state = State::kAfterVariable;
        } else if (name) {
          variable = setting_variable(w, messages);
          if (variable == 0) return 0;
          state = State::kAfterVariable;
        } else if (at_end()) {
          report_compile_error(messages.nothing_given, 3, 2);
          return 0;
        } else {
          return refuse(messages.bad_start);
        }
        break;
      case State::kAfterBy:
        // After BY even OFF is a variable's name.
        if (by || !name) return refuse(messages.no_variable);
        variable = setting_variable(w, messages);
        if (variable == 0) return 0;
        state = State::kAfterVariable;
        break;
      case State::kAfterVariable:
        if (!at_end()) return refuse(messages.text_after);
        return variable;
    }
  }
}

// The split places of the variables read: a string wider than 8 takes one
// place for each 8 characters, its continuation entries in order. False
// when they need more than 8 places.
bool split_places(Workspace w, std::span<const std::int32_t> variables, std::array<std::int32_t, kSplitPlaces>& places,
                  std::int32_t& count) {
  count = 0;
  for (std::int32_t n : variables) {
    DICGET(&n, cells(w));
    const std::int32_t span = CMNDIC.WIDTH > 8 ? (CMNDIC.WIDTH + 7) / 8 : 1;
    for (std::int32_t k = 0; k < span; ++k, ++count)
      if (count < kSplitPlaces) places[static_cast<std::size_t>(count)] = n + k;
  }
  return count <= kSplitPlaces;
}

void store_split(const std::array<std::int32_t, kSplitPlaces>& places, std::int32_t count) {
  CMNGLB.NSPLIT = count;
  std::fill(std::begin(CMNGLB.SPLVAR), std::end(CMNGLB.SPLVAR), 0);
  std::copy_n(places.begin(), count, CMNGLB.SPLVAR);
  if (CMNOBV.TEMPON) return;
  CMNGLB.NSPLCM = CMNGLB.NSPLIT;
  std::copy(std::begin(CMNGLB.SPLVAR), std::end(CMNGLB.SPLVAR), CMNGLB.SPLCOM);
}

// SPLIT FILE's list: BY and the variables, OFF, or nothing.
void read_split_list(Workspace w, std::int32_t stream) {
  next_token(w, stream);
  std::array<std::int32_t, kSplitPlaces> places{};
  if (at_keyword("OFF") || at_end()) {
    if (at_end()) report_compile_error(kSplitWithoutVariables, 3, 2);
    store_split(places, 0);
    return;
  }
  if (at_reserved(kByCode))
    next_token(w, stream);
  else
    report_compile_error(kSplitWithoutBy, 3, 2);
  if (CMNDIC.HANDLE == 0) {
    // Without a dictionary no name can be found: the list is passed over.
    while (!at_end()) next_token(w, stream);
    report_compile_error(kSplitWithoutDictionary, 2, 3);
    return;
  }
  std::array<std::int32_t, kSplitPlaces> variables{};
  std::int32_t count = 0;
  const command::TokenSource source{cells(w), stream, false};
  const bool failed =
      command::read_variable_list(source, kAllKinds, {}, variables.data(), kSplitPlaces, count).error;
  if (failed || count > kSplitPlaces) {
    report_compile_error(kSplitBadList, 3, 3);
    return;
  }
  std::int32_t used = 0;
  if (!split_places(w, std::span(variables).first(static_cast<std::size_t>(count)), places, used)) {
    report_compile_error(kSplitTooManyPlaces, 3, 3);
    return;
  }
  store_split(places, used);
}

// SAMPLE N FROM M: K cases still to take and R still to look at, set in
// Pass Init; a case of the first M is kept when a uniform deviate is at
// most K / R, which takes exactly N of them, every subset equally likely.
void emit_sample_of(Workspace w, std::int32_t n, std::int32_t m) {
  const std::int32_t k =
      expression::new_scratch_variables(cells(w), 2, CMNSYS.DEFFMT[0], CMNSYS.DEFFMT[1], CMNSYS.DEFFMT[2]);
  if (k == 0) return;
  const std::int32_t r = k + 1;
  reserve_stack(4);
  {
    SectionVisit init(blocks::kPassInitSection);
    emit(w, Op::LDDA, {kScratchArea, k});
    emit(w, Op::LDCN, {constant(w, n)});
    emit(w, Op::ASGN);
    emit(w, Op::LDDA, {kScratchArea, r});
    emit(w, Op::LDCN, {constant(w, m)});
    emit(w, Op::ASGN);
  }
  const std::int32_t zero = constant(w, 0), one = constant(w, 1);
  // Only the first M cases are candidates.
  emit(w, Op::LDDV, {kScratchArea, r});
  emit(w, Op::LDCN, {zero});
  emit(w, Op::GT);
  emit(w, Op::LGCL);
  emit(w, Op::SELC);
  // u <= K / R, then R := R - 1 for every candidate.
  emit(w, Op::LDCN, {one});
  emit(w, Op::FUNC, {kUniformFunction, 1, 0});
  emit(w, Op::LDDV, {kScratchArea, k});
  emit(w, Op::LDDV, {kScratchArea, r});
  emit(w, Op::DIV);
  emit(w, Op::LE);
  emit(w, Op::LGCL);
  emit(w, Op::LDDA, {kScratchArea, r});
  emit(w, Op::LDDV, {kScratchArea, r});
  emit(w, Op::LDCN, {one});
  emit(w, Op::SUB);
  emit(w, Op::ASGN);
  emit(w, Op::SELC);
  // K := K - 1 for a kept case.
  emit(w, Op::LDDA, {kScratchArea, k});
  emit(w, Op::LDDV, {kScratchArea, k});
  emit(w, Op::LDCN, {one});
  emit(w, Op::SUB);
  emit(w, Op::ASGN);
}

}  // namespace

void compile_n_of_cases(Workspace w, std::int32_t stream, std::int32_t) {
  const bool temporary = static_cast<bool>(CMNOBV.TEMPON);
  if (temporary ? CMNOBV.NCSTMP : CMNOBV.NCSPRM) report_compile_error(kLimitTwice, 2, 3);
  next_token(w, stream);
  bool read = true;
  std::int32_t limit = 0;
  if (at_keyword("UNKNOWN")) {
    limit = -1;
  } else if (!whole_number_from_one(limit)) {
    read = fail_at_token(kBadLimit);
  }
  next_token(w, stream);
  if (!at_end()) fail_at_token(kTextAfterLimit);
  if (failed() && interactive()) return;
  (temporary ? CMNOBV.NCSTMP : CMNOBV.NCSPRM) = 1;
  if (!read) return;
  (temporary ? CMNOBV.TMPNCS : CMNGLB.NCASLM) = limit;
}

void compile_split_file(Workspace w, std::int32_t stream, std::int32_t) {
  if (CMNOBV.MODLON)
    report_compile_error(kSplitInModelProgram, 2, 3);
  else
    read_split_list(w, stream);
  IPCSPL(&CMNGLB.NSPLIT, CMNGLB.SPLVAR);
}

void compile_weight(Workspace w, std::int32_t stream, std::int32_t) {
  const std::int32_t weight = read_by_or_off(w, stream, kWeightMessages);
  if (failed()) return;
  CMNGLB.WGTVAR = weight;
  if (permanent_settings_follow()) {
    if (weight != CMNGLB.WGTCOM) {
      std::int32_t changed = 1;
      IPCSAV(&changed);
    }
    CMNGLB.WGTCOM = weight;
  }
  IPCWGT(&CMNGLB.WGTVAR);
}

void compile_filter(Workspace w, std::int32_t stream, std::int32_t) {
  const std::int32_t filter = read_by_or_off(w, stream, kFilterMessages);
  if (failed()) return;
  CMNOBV.PASFLT = filter;
  if (permanent_settings_follow()) {
    CMNOBV.PRMFLT = filter;
    IPCFLT();
  }
  if ((CMNTIM.USE_START_SET || CMNTIM.USE_END_SET) && filter != 0) {
    kernel::report_error(CMNTIM.USE_ONE_PASS ? kUsePeriodOffFlagged : kUsePeriodOff, 1, 2);
    kernel::use_period_off();
  }
}

void compile_sample(Workspace w, std::int32_t stream, std::int32_t) {
  next_token(w, stream);
  if (!at_number()) return void(refuse(kSampleNeedsNumber));
  const double first = CMNSYM.VALUE;
  next_token(w, stream);
  if (at_end()) {
    if (!(first >= 0 && first <= 1)) return void(refuse(kProportionOutside));
    // A case passes when a uniform deviate is at most the proportion.
    reserve_stack(2);
    emit(w, Op::LDCN, {constant(w, 1)});
    emit(w, Op::FUNC, {kUniformFunction, 1, 0});
    emit(w, Op::LDCN, {constant(w, first)});
    emit(w, Op::LE);
    emit(w, Op::LGCL);
    emit(w, Op::SELC);
    send_sample_notice(1, first, 0, 0);
    return;
  }
  if (!at_keyword("FROM")) return void(refuse(kSampleNeedsFrom));
  next_token(w, stream);
  if (!at_number()) return void(refuse(kSampleNeedsNumber));
  const double from = CMNSYM.VALUE;
  // Whole numbers beyond the int32 range cannot be counted to either.
  const auto whole = [](double v) { return QDINT(&v) != 0 && std::abs(v) <= kLargestCount; };
  if (!whole(first) || !whole(from)) return void(refuse(kSampleNotIntegers));
  if (first <= 0) return void(refuse(kSampleNotPositive));
  if (from <= 0) return void(refuse(kFromNotPositive));
  if (first > from) return void(refuse(kSampleMoreThanFrom));
  next_token(w, stream);
  if (!at_end()) return void(refuse(kTextAfterSample));
  const auto n = static_cast<std::int32_t>(first), m = static_cast<std::int32_t>(from);
  emit_sample_of(w, n, m);
  if (!failed()) send_sample_notice(2, 0.0, n, m);
}

void compile_temporary(Workspace w, std::int32_t stream, std::int32_t) {
  next_token(w, stream);
  if (!at_end()) fail_at_token(kTextAfterTemporary);
  const std::int32_t entries = area_entries(w, kDictionaryArea);
  if (CMNTPM.CSTOP != 0 || CMNSYS.PSTATE == kInsideInputProgram || CMNOBV.TEMPON)
    report_compile_error(kTemporaryInStructure, 2, 3);
  else if (entries == 0)
    report_compile_error(kTemporaryWithoutVariables, 2, 3);
  if (failed() && interactive()) return;
  keep_dictionary_copy(w);
  CMNOBV.TEMPON.set(true);
  CMNTPM.CURSEC = blocks::kTemporarySection;
}

void keep_dictionary_copy(Workspace w) {
  if (CMNTPM.DICCPY != 0) return;
  // The permanent part of a case: the entries the dictionary has now.
  // Closing the program leaves this count alone while the copy is held.
  const std::int32_t entries = area_entries(w, kDictionaryArea);
  CMNOBV.NSCRCP = area_entries(w, kScratchArea);
  CMNSYS.NVLAST = entries;
  if (entries > 0) {
    std::int32_t position = 0;
    DICSAV(&position, cells(w));
    CMNTPM.DICCPY = position;
  }
}

void send_sample_notice(std::int32_t kind, double proportion, std::int32_t n, std::int32_t m) {
  if (kind == 1) n = m = 0;
  if (kind == 2) proportion = 0.0;
  kernel::send_message(IPCT_SAMPLE, kernel::sample(kind, n, m, proportion));
}

}  // namespace zevo::transform

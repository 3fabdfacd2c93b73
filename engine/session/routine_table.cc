// The routine table and its look-up.
#include "engine/session/routine_table.h"

#include <array>

namespace zevo::session {
namespace {

using K = CallingKind;

// FXSVXQ, GETXLT and GETODB are reached by other libraries
// through MSDLLLD while a procedure runs: keep index 2 protects the running
// procedure's library in entry 1.
constexpr std::array<RoutineRow, 95> kRoutines = {{
    {"AGGRGT", "agg", 60001, K::kWorkspace, 1},
    {"ALSCAL", "als", 60001, K::kWorkspace, 1},
    {"ANACOR", "ldn", 60001, K::kWorkspace, 1},
    {"ANOVA", "ano", 60001, K::kWorkspace, 1},
    {"ARECTL", "ari", 60001, K::kWorkspace, 1},
    {"ARICTL", "ari", 60001, K::kWorkspace, 1},
    {"AUTORC", "arc", 60001, K::kWorkspaceAndMode, 1},
    {"BRKDWN", "brk", 60001, K::kWorkspace, 1},
    {"CASEPL", "tsp", 60001, K::kWorkspace, 1},
    {"CDENTR", "cde", 60001, K::kWorkspace, 1},
    {"CJOINT", "mar", 60001, K::kWorkspace, 1},
    {"CLUSTR", "clu", 60002, K::kWorkspace, 1},
    {"CNLR", "nlr", 60001, K::kWorkspace, 1},
    {"COXREG", "cox", 60001, K::kWorkspace, 1},
    {"TCREAT", "tst", 60001, K::kWorkspace, 1},
    {"CRSTAB", "crs", 60001, K::kWorkspace, 1},
    {"DATCTL", "tst", 60001, K::kWorkspace, 1},
    {"DSCRMN", "dsc", 60001, K::kWorkspace, 1},
    {"EDACTL", "eda", 60002, K::kWorkspace, 1},
    {"EXPORT", "fil", 60002, K::kWorkspace, 1},
    {"EXSMOO", "exs", 60001, K::kWorkspace, 1},
    {"EXTRAP", "ext", 60001, K::kWorkspace, 1},
    {"FACTOR", "fac", 60001, K::kWorkspace, 1},
    {"FITCTL", "fit", 60001, K::kWorkspace, 1},
    {"FLIP", "fli", 60001, K::kWorkspaceAndMode, 1},
    {"FREQ", "fre", 60001, K::kWorkspace, 1},
    {"GETFIL", "fil", 60002, K::kWorkspace, 1},
    {"GRAPH", "gra", 60001, K::kWorkspace, 1},
    {"HOMALS", "ldn", 60001, K::kWorkspace, 1},
    {"IMPORT", "fil", 60002, K::kWorkspace, 1},
    {"IPFCTL", "hil", 60001, K::kWorkspace, 1},
    {"KMCNTL", "km", 60001, K::kWorkspace, 1},
    {"KMEANQ", "kme", 60001, K::kWorkspace, 1},
    {"LIST", "lis", 60001, K::kWorkspace, 1},
    {"LOGLIN", "log", 60001, K::kWorkspace, 1},
    {"LRCTL", "lgr", 60001, K::kWorkspace, 1},
    {"LSLCTL", "lsl", 60001, K::kWorkspace, 1},
    {"MANOVA", "man", 60001, K::kWorkspaceAndMode, 1},
    {"MATRIX", "mtc", 60001, K::kWorkspace, 1},
    {"MCNVRT", "mco", 60001, K::kWorkspace, 1},
    {"MODELN", "tsu", 60001, K::kWorkspace, 1},
    {"MTCFIL", "fil", 60002, K::kWorkspaceAndMode, 1},
    {"MTXDTA", "mdt", 60001, K::kWorkspace, 1},
    {"MRESP", "mre", 60001, K::kWorkspace, 1},
    {"NEWREG", "reg", 60002, K::kWorkspace, 1},
    {"NLR", "nlr", 60001, K::kWorkspace, 1},
    {"NPPLOT", "tsp", 60001, K::kWorkspace, 1},
    {"NPTEST", "npt", 60001, K::kWorkspaceAndMode, 1},
    {"ONEWAY", "one", 60001, K::kWorkspace, 1},
    {"ORTCTL", "mar", 60001, K::kWorkspace, 1},
    {"OVERAL", "ldn", 60001, K::kWorkspace, 1},
    {"PARTL", "par", 60001, K::kWorkspace, 1},
    {"PBTCTL", "pro", 60001, K::kWorkspace, 1},
    {"PCDCTL", "mar", 60001, K::kWorkspace, 1},
    {"PEARSN", "pea", 60001, K::kWorkspace, 1},
    {"PLTCTL", "plo", 60001, K::kWorkspace, 1},
    {"PREDIC", "tst", 60001, K::kWorkspace, 1},
    {"PRINCL", "ldn", 60001, K::kWorkspace, 1},
    {"PRLCTL", "prl", 60001, K::kWorkspace, 1},
    {"PROX", "prx", 60002, K::kWorkspace, 1},
    {"RANK", "rnk", 60001, K::kWorkspace, 1},
    {"RDMODL", "tsu", 60001, K::kWorkspace, 1},
    {"RELIAB", "rel", 60001, K::kWorkspace, 1},
    {"RENAMV", "fil", 60002, K::kWorkspace, 1},
    {"REPORT", "rep", 60001, K::kWorkspace, 1},
    {"SAVE", "fil", 60002, K::kWorkspace, 1},
    {"SEASON", "sea", 60001, K::kWorkspace, 1},
    {"SORTCA", "sor", 60001, K::kWorkspace, 1},
    {"SPCHRT", "gct", 60001, K::kWorkspace, 1},
    {"SPCTRA", "spc", 60001, K::kWorkspace, 1},
    {"SPLCTL", "spl", 60001, K::kWorkspace, 1},
    {"SPRMAN", "spr", 60001, K::kWorkspaceAndMode, 1},
    {"SRSURV", "sur", 60001, K::kWorkspace, 1},
    {"SVMODL", "tsu", 60001, K::kWorkspace, 1},
    {"SYSFIL", "sfi", 60001, K::kWorkspace, 1},
    {"TBUILD", "tbu", 60002, K::kWorkspace, 1},
    {"TDISPL", "tsu", 60001, K::kWorkspace, 1},
    {"TRDOFF", "mar", 60001, K::kWorkspace, 1},
    {"TSACF", "acf", 60001, K::kWorkspace, 1},
    {"TSET", "tst", 60001, K::kWorkspace, 1},
    {"TSCCF", "acf", 60001, K::kWorkspace, 1},
    {"TSHOW", "tst", 60001, K::kWorkspace, 1},
    {"TSLS", "tsl", 60001, K::kWorkspace, 1},
    {"TSPACF", "acf", 60001, K::kWorkspace, 1},
    {"TSPLOT", "tsp", 60001, K::kWorkspace, 1},
    {"TSRACF", "acf", 60001, K::kWorkspace, 1},
    {"TTEST", "tte", 60001, K::kWorkspace, 1},
    {"USCODE", "use", 60001, K::kWorkspaceAndMode, 1},
    {"USECTL", "tst", 60001, K::kWorkspace, 1},
    {"VERIFY", "tst", 60001, K::kWorkspace, 1},
    {"WLSCTL", "wls", 60001, K::kWorkspace, 1},
    {"X11CTL", "x11", 60001, K::kWorkspace, 1},
    {"FXSVXQ", "fxl", 60002, K::kNoArguments, 2},
    {"GETXLT", "fxl", 60002, K::kNoArguments, 2},
    {"GETODB", "odb", 60002, K::kNoArguments, 2},
}};

}  // namespace

// The span views the constant table itself, so it costs no copy and stays valid for the whole run.
// Rows come in the order written above, which is not fully alphabetical: TCREAT stands between
// COXREG and CRSTAB, and the three kNoArguments rows close the table.
std::span<const RoutineRow> routine_table() { return kRoutines; }

// Scans the table from the top and returns the address of the matching row inside it, so the
// caller must not free the pointer, and two look-ups of one name give the same address. The rows
// are not sorted by name, so a binary search here would miss some of them.
const RoutineRow* find_routine(std::string_view name) {
  for (const RoutineRow& row : kRoutines) {
    // The comparison covers length and case: "FREQ" finds its row, while "freq" or "FREQ" padded
    // with blanks does not. If a name were entered twice, the earlier row would win and the later
    // one could not be reached through this function.
    if (row.name == name) return &row;
  }
  // An empty name also ends here, since no row has one. Test for nullptr before handing the result
  // to library_name, which takes a reference.
  return nullptr;
}

// Builds the file name from the suffix alone, so routines that share a suffix share a library:
// GETFIL and SAVE both give "ZEVOWFIL.DLL". The result therefore identifies a library, not a
// routine.
std::string library_name(const RoutineRow& row) {
  std::string name = "ZEVOW";
  // Only a to z are shifted, whatever the locale; other characters pass unchanged, so "x11"
  // becomes "X11" and X11CTL gives "ZEVOWX11.DLL". The arithmetic is done in int, for example 'g'
  // as 103 - 97 + 65 = 71, which is 'G', and the cast brings it back to a char before it is
  // appended.
  for (char c : row.suffix) name += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return name + ".DLL";
}

}  // namespace zevo::session

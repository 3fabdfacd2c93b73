// The command table's rows and the routine table, and the node form of the
// command table that the dispatcher walks. The node form is built once from
// the rows: first words in full, later words by their first three letters,
// each later word numbered by the first word of the list that shares them.
#include "engine/session/command_table.h"

#include <algorithm>
#include <cctype>

namespace zevo::session {
namespace {

using K = CommandKind;

// The four transitions belong to program states 1 to 4, from left to right. Zero keeps the state,
// a positive value becomes the new state, a negative one starts a new active file with its
// absolute value as the state, and a value from kFirstRefusal up is the error that refuses the
// command. GET, with {-3, 101, -3, -3}, is refused with 101 in state 2 and otherwise leads to
// state 3. A 0 also skips the dispatcher's checks before a procedure that reads the active file.
constexpr CommandRow kRows[] = {
    // Utility commands: run by the dispatcher itself.
    {"_CHECKPO", K::kUtility, 46, {0, 0, 0, 0}},
    {"_DEDATA", K::kUtility, 41, {0, 0, 0, 0}},
    {"_DIC_MOD", K::kUtility, 40, {3, 105, 0, 3}},
    {"_DLL LOA", K::kUtility, 38, {0, 0, 0, 0}},
    {"_ECHO", K::kUtility, 39, {0, 0, 0, 0}},
    {"_FINISH", K::kUtility, 47, {0, 0, 0, 0}},
    {"_SET", K::kUtility, 17, {0, 0, 0, 0}},
    {"APPLY DIC", K::kUtility, 44, {100, 0, 0, 0}},
    {"ASSIGN BLA", K::kUtility, 1, {0, 0, 0, 0}},
    {"BARCHART", K::kUtility, 34, {0, 0, 0, 0}},
    {"BOX JEN", K::kUtility, 37, {0, 0, 0, 0}},
    {"BOX-JENK", K::kUtility, 37, {0, 0, 0, 0}},
    {"BOXJENKI", K::kUtility, 37, {0, 0, 0, 0}},
    {"CLEAR TRA", K::kUtility, 26, {105, 4, 4, 0}},
    {"COMMENT", K::kUtility, 29, {0, 0, 0, 0}},
    {"DEBUG", K::kUtility, 19, {0, 0, 0, 0}},
    {"DISPLAY", K::kUtility, 20, {0, 0, 0, 0}},
    {"DLL LOA", K::kUtility, 38, {0, 0, 0, 0}},
    {"DOCUMENT", K::kUtility, 2, {100, 0, 0, 0}},
    {"DROP DOC", K::kUtility, 28, {100, 0, 0, 0}},
    {"ECHO", K::kUtility, 39, {0, 0, 0, 0}},
    {"EDIT", K::kUtility, 3, {0, 0, 0, 0}},
    {"END DAT", K::kUtility, 4, {0, 0, 0, 0}},
    {"ERASE", K::kUtility, 45, {0, 0, 0, 0}},
    {"FILE HAN", K::kUtility, 24, {0, 0, 0, 0}},
    {"FILE LAB", K::kUtility, 5, {0, 0, 0, 0}},
    {"FINISH", K::kUtility, 6, {0, 0, 0, 0}},
    {"GET BMD", K::kUtility, 37, {0, 0, 0, 0}},
    {"GET DAT", K::kUtility, 37, {0, 0, 0, 0}},
    {"GET OSI", K::kUtility, 37, {0, 0, 0, 0}},
    {"GET SCS", K::kUtility, 37, {0, 0, 0, 0}},
    {"GRAPHICS OUT", K::kUtility, 25, {0, 0, 0, 0}},
    {"HELP", K::kUtility, 30, {0, 0, 0, 0}},
    {"HOST", K::kUtility, 37, {0, 0, 0, 0}},
    {"INCLUDE", K::kUtility, 27, {0, 0, 0, 0}},
    {"INFO", K::kUtility, 37, {0, 0, 0, 0}},
    {"INPUT MAT", K::kUtility, 11, {0, 0, 0, 0}},
    {"LINECHAR", K::kUtility, 35, {0, 0, 0, 0}},
    {"NEW FIL", K::kUtility, 23, {-1, -1, -1, -1}},
    {"NUMBERED", K::kUtility, 7, {0, 0, 0, 0}},
    {"PAGESIZE", K::kUtility, 8, {0, 0, 0, 0}},
    {"PIECHART", K::kUtility, 36, {0, 0, 0, 0}},
    {"PRESERVE", K::kUtility, 32, {0, 0, 0, 0}},
    {"PRINT BAC", K::kUtility, 9, {0, 0, 0, 0}},
    {"PROCEDUR OUT", K::kUtility, 12, {0, 0, 0, 0}},
    {"RAW OUT", K::kUtility, 10, {0, 0, 0, 0}},
    {"RESTORE", K::kUtility, 33, {0, 0, 0, 0}},
    {"RUN NAM", K::kUtility, 13, {0, 0, 0, 0}},
    {"SAVE SCS", K::kUtility, 37, {0, 0, 0, 0}},
    {"SCATTERG", K::kUtility, 31, {0, 0, 0, 0}},
    {"SCATTERP", K::kUtility, 31, {0, 0, 0, 0}},
    {"SET", K::kUtility, 17, {0, 0, 0, 0}},
    {"SHOW", K::kUtility, 18, {0, 0, 0, 0}},
    {"SUBTITLE", K::kUtility, 16, {0, 0, 0, 0}},
    {"TASK NAM", K::kUtility, 14, {0, 0, 0, 0}},
    {"TITLE", K::kUtility, 15, {0, 0, 0, 0}},
    {"UNNUMBER", K::kUtility, 21, {0, 0, 0, 0}},
    // Transformation commands: compiled by the transformation compiler.
    {"_CLEAR MOD PRO", K::kTransformation, 2, {105, 105, 0, 105}},
    {"_CLEAR TIM PRO", K::kTransformation, 2, {105, 105, 0, 105}},
    {"_COMPUTE", K::kTransformation, 48, {100, 0, 0, 3}},
    {"_IF", K::kTransformation, 40, {100, 0, 0, 3}},
    {"_LOGICAL", K::kTransformation, 29, {100, 0, 0, 3}},
    {"_MODEL PAR", K::kTransformation, 53, {105, 105, 0, 3}},
    {"_MODEL PRO", K::kTransformation, 53, {105, 105, 0, 3}},
    {"_TIME PRO", K::kTransformation, 56, {105, 105, 0, 3}},
    {"ADD VAL LAB", K::kTransformation, 50, {100, 0, 0, 3}},
    {"BREAK", K::kTransformation, 3, {100, 0, 0, 3}},
    {"CLEAR MOD PRO", K::kTransformation, 2, {105, 105, 0, 105}},
    {"CLEAR TIM PRO", K::kTransformation, 2, {105, 105, 0, 105}},
    {"COMPUTE", K::kTransformation, 4, {100, 0, 0, 3}},
    {"CONSTRAI", K::kTransformation, 55, {105, 105, 0, 3}},
    {"CONSTRAI FUN", K::kTransformation, 55, {105, 105, 0, 3}},
    {"COUNT", K::kTransformation, 5, {100, 0, 0, 3}},
    {"DATA LIS", K::kTransformation, 6, {-3, 0, -3, -3}},
    {"DERIVATI", K::kTransformation, 54, {105, 105, 0, 3}},
    {"DO IF", K::kTransformation, 7, {100, 0, 0, 3}},
    {"DO REP", K::kTransformation, 8, {100, 0, 0, 3}},
    {"ELSE", K::kTransformation, 9, {100, 0, 0, 3}},
    {"ELSE IF", K::kTransformation, 10, {100, 0, 0, 3}},
    {"END CAS", K::kTransformation, 11, {104, 0, 104, 104}},
    {"END FIL", K::kTransformation, 42, {104, 0, 104, 104}},
    {"END FIL TYP", K::kTransformation, 38, {104, 3, 104, 104}},
    {"END IF", K::kTransformation, 12, {100, 0, 0, 3}},
    {"END INP PRO", K::kTransformation, 1, {104, 3, 104, 104}},
    {"END LOO", K::kTransformation, 13, {100, 0, 0, 3}},
    {"END REP", K::kTransformation, 14, {100, 0, 0, 3}},
    {"FILE TYP", K::kTransformation, 15, {-2, 101, -2, -2}},
    {"FILTER", K::kTransformation, 17, {100, 0, 0, 3}},
    {"FORMATS", K::kTransformation, 39, {100, 0, 0, 3}},
    {"IF", K::kTransformation, 16, {100, 0, 0, 3}},
    {"INPUT PRO", K::kTransformation, 49, {-2, 101, -2, -2}},
    {"KEYED DAT LIS", K::kTransformation, 52, {100, 0, 0, 3}},
    {"LEAVE", K::kTransformation, 18, {100, 0, 0, 3}},
    {"LOOP", K::kTransformation, 20, {100, 0, 0, 3}},
    {"MISSING VAL", K::kTransformation, 21, {100, 0, 0, 3}},
    {"MODEL PAR", K::kTransformation, 53, {105, 105, 0, 3}},
    {"MODEL PRO", K::kTransformation, 53, {105, 105, 0, 3}},
    {"N", K::kTransformation, 22, {100, 0, 0, 3}},
    {"N OF CAS", K::kTransformation, 22, {100, 0, 0, 3}},
    {"NUMERIC", K::kTransformation, 41, {100, 0, 0, 3}},
    {"POINT", K::kTransformation, 51, {104, 0, 104, 104}},
    {"PRINT", K::kTransformation, 23, {100, 0, 0, 3}},
    {"PRINT EJE", K::kTransformation, 43, {100, 0, 0, 3}},
    {"PRINT FOR", K::kTransformation, 24, {100, 0, 0, 3}},
    {"PRINT SPA", K::kTransformation, 44, {100, 0, 0, 3}},
    {"RECODE", K::kTransformation, 25, {100, 0, 0, 3}},
    {"RECORD TYP", K::kTransformation, 19, {104, 0, 104, 104}},
    {"REFORMAT", K::kTransformation, 46, {105, 105, 0, 3}},
    {"REPEATIN DAT", K::kTransformation, 26, {104, 0, 104, 104}},
    {"REREAD", K::kTransformation, 27, {104, 0, 104, 104}},
    {"SAMPLE", K::kTransformation, 28, {105, 105, 0, 3}},
    {"SELECT IF", K::kTransformation, 30, {105, 105, 0, 3}},
    {"SPLIT FIL", K::kTransformation, 37, {100, 0, 0, 3}},
    {"STRING", K::kTransformation, 36, {100, 0, 0, 3}},
    {"TEMPORAR", K::kTransformation, 31, {105, 105, 0, 3}},
    {"TIME PRO", K::kTransformation, 56, {105, 105, 0, 3}},
    {"VALUE LAB", K::kTransformation, 33, {100, 0, 0, 3}},
    {"VARIABLE LAB", K::kTransformation, 32, {100, 0, 0, 3}},
    {"VECTOR", K::kTransformation, 34, {100, 0, 0, 3}},
    {"WEIGHT", K::kTransformation, 35, {100, 0, 0, 3}},
    {"WRITE", K::kTransformation, 45, {100, 0, 0, 3}},
    {"WRITE FOR", K::kTransformation, 47, {100, 0, 0, 3}},
    // Procedures: run by the job loop (negative code: reads the active file).
    {"_TSET", K::kProcedure, 79, {0, 0, 0, 0}},
    {"ACF", K::kProcedure, -85, {105, 105, 4, 0}},
    {"ADD FIL", K::kProcedure, 1, {3, 101, 0, 3}},
    {"AGGREGAT", K::kProcedure, -20, {105, 105, 4, 0}},
    {"ALSCAL", K::kProcedure, -57, {105, 105, 4, 0}},
    {"ANACOR", K::kProcedure, -102, {105, 105, 4, 0}},
    {"ANOVA", K::kProcedure, -17, {105, 105, 4, 0}},
    {"AREG", K::kProcedure, -62, {105, 105, 4, 0}},
    {"ARIMA", K::kProcedure, -63, {105, 105, 4, 0}},
    {"AUTORECO", K::kProcedure, -61, {105, 105, 4, 0}},
    {"BEGIN DAT", K::kProcedure, -32, {105, 105, 4, 0}},
    {"BEGIN/", K::kProcedure, -32, {105, 105, 4, 0}},
    {"BREAKDOW", K::kProcedure, -11, {105, 105, 4, 0}},
    {"CASEPLOT", K::kProcedure, -64, {105, 105, 4, 0}},
    {"CCF", K::kProcedure, -65, {105, 105, 4, 0}},
    {"CLUSTER", K::kProcedure, -52, {105, 105, 4, 0}},
    {"CNLR", K::kProcedure, -93, {105, 105, 4, 0}},
    {"CONDESCR", K::kProcedure, -18, {105, 105, 4, 0}},
    {"CONJOINT", K::kProcedure, 104, {4, 101, 4, 0}},
    {"CORRELAT", K::kProcedure, -16, {105, 105, 4, 0}},
    {"COXREG", K::kProcedure, -112, {105, 105, 4, 0}},
    {"COX REG", K::kProcedure, -112, {105, 105, 4, 0}},
    {"CREATE", K::kProcedure, -75, {105, 105, 4, 0}},
    {"CROSSTAB", K::kProcedure, -10, {105, 105, 4, 0}},
    {"CURVEFIT", K::kProcedure, -68, {105, 105, 4, 0}},
    {"DATE", K::kProcedure, -66, {105, 105, 4, 0}},
    {"DEFINE", K::kProcedure, 94, {0, 0, 0, 0}},
    {"DESCRIPT", K::kProcedure, -18, {105, 105, 4, 0}},
    {"DEVPRC", K::kProcedure, -120, {105, 105, 4, 0}},
    {"DISCRIMI", K::kProcedure, -15, {105, 105, 4, 0}},
    {"DSCRIMIN", K::kProcedure, -15, {105, 105, 4, 0}},
    {"DUMP", K::kProcedure, -13, {105, 105, 4, 0}},
    {"EXECUTE", K::kProcedure, -31, {105, 105, 4, 0}},
    {"EXAMINE", K::kProcedure, -97, {105, 105, 4, 0}},
    {"EXPORT", K::kProcedure, -43, {105, 105, 4, 0}},
    {"EXSMOOTH", K::kProcedure, -67, {105, 105, 4, 0}},
    {"FACTOR", K::kProcedure, -21, {105, 105, 4, 0}},
    {"FIT", K::kProcedure, -69, {105, 105, 4, 0}},
    {"FLIP", K::kProcedure, -111, {105, 105, 4, 0}},
    {"FREQUENC", K::kProcedure, -9, {105, 105, 4, 0}},
    {"GET", K::kProcedure, 2, {-3, 101, -3, -3}},
    {"GRAPH", K::kProcedure, -101, {105, 105, 4, 0}},
    {"HILOGLIN", K::kProcedure, -47, {105, 105, 4, 0}},
    {"HOMALS", K::kProcedure, -98, {105, 105, 4, 0}},
    {"IMPORT", K::kProcedure, 44, {-3, 101, -3, -3}},
    {"KM", K::kProcedure, -113, {105, 105, 4, 0}},
    {"K-M", K::kProcedure, -113, {105, 105, 4, 0}},
    {"LISREL", K::kProcedure, -110, {105, 105, 4, 0}},
    {"LIST", K::kProcedure, -8, {105, 105, 4, 0}},
    {"LOG-LINE", K::kProcedure, -35, {105, 105, 4, 0}},
    {"LOGISTIC", K::kProcedure, -103, {105, 105, 4, 0}},
    {"LOGISTIC REG", K::kProcedure, -103, {105, 105, 4, 0}},
    {"LOGLINEA", K::kProcedure, -35, {105, 105, 4, 0}},
    {"MANOVA", K::kProcedure, -36, {105, 105, 4, 0}},
    {"MATCH FIL", K::kProcedure, 5, {3, 101, 0, 3}},
    {"MATRIX", K::kProcedure, 49, {4, 101, 4, 0}},
    {"MATRIX DAT", K::kProcedure, 92, {-3, 101, -3, -3}},
    {"MCONVERT", K::kProcedure, -95, {105, 105, 4, 0}},
    {"MEANS", K::kProcedure, -11, {105, 105, 4, 0}},
    {"MODEL NAM", K::kProcedure, 70, {0, 0, 0, 0}},
    {"MULT RES", K::kProcedure, -12, {105, 105, 4, 0}},
    {"NEW REG", K::kProcedure, -14, {105, 105, 4, 0}},
    {"NLR", K::kProcedure, -86, {105, 105, 4, 0}},
    {"NONPAR COR", K::kProcedure, -22, {105, 105, 4, 0}},
    {"NONPAR TES", K::kProcedure, -23, {105, 105, 4, 0}},
    {"NPAR COR", K::kProcedure, -22, {105, 105, 4, 0}},
    {"NPAR TES", K::kProcedure, -23, {105, 105, 4, 0}},
    {"NPPLOT", K::kProcedure, -71, {105, 105, 4, 0}},
    {"ONEWAY", K::kProcedure, -26, {105, 105, 4, 0}},
    {"ORTHOPLA", K::kProcedure, 105, {4, 101, 4, 0}},
    {"OVERALS", K::kProcedure, -100, {105, 105, 4, 0}},
    {"PACF", K::kProcedure, -72, {105, 105, 4, 0}},
    {"PARTIAL COR", K::kProcedure, -27, {105, 105, 4, 0}},
    {"PEARSON COR", K::kProcedure, -16, {105, 105, 4, 0}},
    {"PLANCARD", K::kProcedure, -106, {105, 105, 4, 0}},
    {"PLOT", K::kProcedure, -50, {105, 105, 4, 0}},
    {"PREDICT", K::kProcedure, 73, {105, 105, 0, 0}},
    {"PRELIS", K::kProcedure, -108, {105, 105, 4, 0}},
    {"PRINCALS", K::kProcedure, -99, {105, 105, 4, 0}},
    {"PROBIT", K::kProcedure, -45, {105, 105, 4, 0}},
    {"PROXIMIT", K::kProcedure, -58, {105, 105, 4, 0}},
    {"QUICK CLU", K::kProcedure, -48, {105, 105, 4, 0}},
    {"RANK", K::kProcedure, -96, {105, 105, 4, 0}},
    {"READ MOD", K::kProcedure, 89, {0, 0, 0, 0}},
    {"REGRESSI", K::kProcedure, -14, {105, 105, 4, 0}},
    {"RELIABIL", K::kProcedure, -33, {105, 105, 4, 0}},
    {"RENAME VAR", K::kProcedure, 59, {100, 0, 0, 3}},
    {"REPORT", K::kProcedure, -29, {105, 105, 4, 0}},
    {"RMV", K::kProcedure, -75, {105, 105, 4, 0}},
    {"SAVE", K::kProcedure, -6, {105, 105, 4, 0}},
    {"SAVE MOD", K::kProcedure, 90, {0, 0, 0, 0}},
    {"SEASON", K::kProcedure, -77, {105, 105, 4, 0}},
    {"SIMPLIS", K::kProcedure, -109, {105, 105, 4, 0}},
    {"SORT CAS", K::kProcedure, -28, {105, 105, 4, 0}},
    {"SORT CAS BY", K::kProcedure, -28, {105, 105, 4, 0}},
    {"SPCHART", K::kProcedure, -19, {105, 105, 4, 0}},
    {"SPECTRA", K::kProcedure, -87, {105, 105, 4, 0}},
    {"SURVIVAL", K::kProcedure, -42, {105, 105, 4, 0}},
    {"SYSFILE INF", K::kProcedure, 114, {0, 0, 0, 0}},
    {"T-TEST", K::kProcedure, -30, {105, 105, 4, 0}},
    {"TABLES", K::kProcedure, -34, {105, 105, 4, 0}},
    {"TDISPLAY", K::kProcedure, 91, {0, 0, 0, 0}},
    {"TSET", K::kProcedure, 79, {0, 0, 0, 0}},
    {"TSHOW", K::kProcedure, 80, {0, 0, 0, 0}},
    {"TSPLOT", K::kProcedure, -81, {105, 105, 4, 0}},
    {"TTEST", K::kProcedure, -30, {105, 105, 4, 0}},
    {"UPDATE", K::kProcedure, 56, {3, 101, 0, 3}},
    {"USE", K::kProcedure, 82, {105, 105, 0, 0}},
    {"USER GET", K::kProcedure, 54, {-3, 101, -3, -3}},
    {"USER PRO", K::kProcedure, -37, {105, 105, 4, 0}},
    {"USERGET", K::kProcedure, 54, {-3, 101, -3, -3}},
    {"USERPROC", K::kProcedure, -37, {105, 105, 4, 0}},
    {"VERIFY", K::kProcedure, -83, {105, 105, 4, 0}},
    {"WLS", K::kProcedure, -84, {105, 105, 4, 0}},
    {"X11ARIMA", K::kProcedure, -76, {105, 105, 4, 0}},
    {"XSAVE", K::kProcedure, 46, {100, 0, 0, 3}},
    {"2SLS", K::kProcedure, -78, {105, 105, 4, 0}},
};

// Ties the status that the dispatcher returns for a procedure to a routine. The status is the
// absolute value of the command's code plus one, which leaves 1 for transformations: FREQUENC has
// code -9, hence status 10, the row of FREQ. MODE separates commands served by one routine: ADD
// FIL, MATCH FIL and UPDATE give 2, 6 and 57, which are MTCFIL with modes 1, 0 and 2.
struct RoutineRow {
  std::int32_t status;
  std::string_view name;
  std::int32_t mode;
};

// Kept in descending status order.
constexpr RoutineRow kRoutines[] = {
    {121, "DEVPRC", 0},
    {115, "SYSFIL", 0},
    {114, "KMCNTL", 0},
    {113, "COXREG", 0},
    {112, "FLIP", 0},
    {111, "LSLCTL", 0},
    {110, "SPLCTL", 0},
    {109, "PRLCTL", 0},
    {108, "TRDOFF", 0},
    {107, "PCDCTL", 0},
    {106, "ORTCTL", 0},
    {105, "CJOINT", 0},
    {104, "LRCTL", 0},
    {103, "ANACOR", 0},
    {102, "GRAPH", 0},
    {101, "OVERAL", 0},
    {100, "PRINCL", 0},
    {99, "HOMALS", 0},
    {98, "EDACTL", 0},
    {97, "RANK", 0},
    {96, "MCNVRT", 0},
    {94, "CNLR", 0},
    {93, "MTXDTA", 0},
    {92, "TDISPL", 0},
    {91, "SVMODL", 0},
    {90, "RDMODL", 0},
    {88, "SPCTRA", 0},
    {87, "NLR", 0},
    {86, "TSACF", 0},
    {85, "WLSCTL", 0},
    {84, "VERIFY", 0},
    {83, "USECTL", 0},
    {82, "TSPLOT", 0},
    {81, "TSHOW", 0},
    {80, "TSET", 0},
    {79, "TSLS", 0},
    {78, "SEASON", 0},
    {77, "X11CTL", 0},
    {76, "TCREAT", 0},
    {75, "TSRACF", 0},
    {74, "PREDIC", 0},
    {73, "TSPACF", 0},
    {72, "NPPLOT", 0},
    {71, "MODELN", 0},
    {70, "FITCTL", 0},
    {69, "EXTRAP", 0},
    {68, "EXSMOO", 0},
    {67, "DATCTL", 0},
    {66, "TSCCF", 0},
    {65, "CASEPL", 0},
    {64, "ARICTL", 0},
    {63, "ARECTL", 0},
    {62, "AUTORC", 0},
    {60, "RENAMV", 0},
    {59, "PROX", 0},
    {58, "ALSCAL", 0},
    {57, "MTCFIL", 2},
    {55, "USCODE", 2},
    {53, "CLUSTR", 0},
    {51, "PLTCTL", 0},
    {50, "MATRIX", 0},
    {49, "KMEANQ", 0},
    {48, "IPFCTL", 0},
    {47, "SAVE", 0},
    {46, "PBTCTL", 0},
    {45, "IMPORT", 0},
    {44, "EXPORT", 0},
    {43, "SRSURV", 0},
    {38, "USCODE", 1},
    {37, "MANOVA", 0},
    {36, "LOGLIN", 0},
    {35, "TBUILD", 0},
    {34, "RELIAB", 0},
    {31, "TTEST", 0},
    {30, "REPORT", 0},
    {29, "SORTCA", 0},
    {28, "PARTL", 0},
    {27, "ONEWAY", 0},
    {24, "NPTEST", 0},
    {23, "SPRMAN", 1},
    {22, "FACTOR", 0},
    {21, "AGGRGT", 0},
    {20, "SPCHRT", 0},
    {19, "CDENTR", 0},
    {18, "ANOVA", 0},
    {17, "PEARSN", 0},
    {16, "DSCRMN", 0},
    {15, "NEWREG", 0},
    {13, "MRESP", 0},
    {12, "BRKDWN", 0},
    {11, "CRSTAB", 0},
    {10, "FREQ", 0},
    {9, "LIST", 0},
    {7, "SAVE", 0},
    {6, "MTCFIL", 0},
    {3, "GETFIL", 0},
    {2, "MTCFIL", 1},
};

using Word = std::array<char, kWordLength>;

// Brings table words and typed tokens to one form, upper case and filled with blanks, so that they
// can be compared as arrays. Only the first SIGNIFICANT characters are kept: "cases" with 3
// becomes CAS and blanks. Longer text is cut without notice, and empty text gives all blanks.
Word padded(std::string_view text, std::size_t significant) {
  Word w;
  w.fill(' ');
  const std::size_t n = std::min({text.size(), significant, kWordLength});
  // The cast comes before toupper because a plain char may be negative, and toupper is undefined
  // for negative values other than EOF.
  for (std::size_t i = 0; i < n; ++i)
    w[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
  return w;
}

// The views point into the caller's text and live only as long as it does; for the rows these are
// string literals. Words must be parted by a single blank, since two in a row would yield an empty
// word. An empty path gives an empty vector, on which build_table would still call front(), so a
// row needs at least one word.
std::vector<std::string_view> split_words(std::string_view path) {
  std::vector<std::string_view> out;
  while (!path.empty()) {
    const std::size_t blank = path.find(' ');
    out.push_back(path.substr(0, blank));
    if (blank == std::string_view::npos) break;
    path.remove_prefix(blank + 1);
  }
  return out;
}

// The lowest index wins, so a first word is preferred to an added later word. CAS finds CASEPLOT,
// and END CAS, N OF CAS and SORT CAS therefore all hold that word's number. The search starts at 1
// because 0 is the answer for no match.
std::int32_t number_by_three(const std::vector<Word>& words, const Word& w) {
  for (std::size_t i = 1; i < words.size(); ++i)
    if (std::equal(w.begin(), w.begin() + kSignificantLater, words[i].begin()))
      return static_cast<std::int32_t>(i);
  return 0;
}

// First words need the full comparison, because different commands may agree in three letters: for
// PREDICT and PRELIS alike, number_by_three would return the number of PRESERVE.
std::int32_t number_exact(const std::vector<Word>& words, const Word& w) {
  for (std::size_t i = 1; i < words.size(); ++i)
    if (words[i] == w) return static_cast<std::int32_t>(i);
  return 0;
}

// Finishes the word list before it makes the first node, because nodes store word numbers. The
// nodes form a tree linked by index: node_next joins the words that may stand at the same place,
// and node_child leads to the first word that may follow.
CommandTable build_table() {
  CommandTable t;
  t.words.emplace_back();  // element 0 unused
  // First words first, so that a later word takes the number of a first
  // word that shares its three letters.
  for (const CommandRow& row : kRows) {
    const Word w = padded(split_words(row.words).front(), kWordLength);
    // GET BMD, GET DAT and GET begin with the same first word, which is entered once.
    if (!number_exact(t.words, w)) t.words.push_back(w);
  }
  for (const CommandRow& row : kRows) {
    const auto path = split_words(row.words);
    for (std::size_t i = 1; i < path.size(); ++i) {
      const Word w = padded(path[i], kSignificantLater);
      // A later word whose three letters are already listed adds nothing: DAT in END DAT is
      // covered by DATA, the first word of DATA LIS. BAC in PRINT BAC matches no first word and is
      // appended.
      if (!number_by_three(t.words, w)) t.words.push_back(w);
    }
  }

  // Extends the node arrays together, so that one index serves them all; a further per-node array
  // would have to grow here too. A new node has kind 0, which the dispatcher takes as "not a
  // command", until a row ends at it.
  auto add_node = [&t](std::int32_t word) {
    t.node_word.push_back(word);
    t.node_next.push_back(0);
    t.node_child.push_back(0);
    t.node_kind.push_back(0);
    t.node_code.push_back(0);
    t.node_transitions.push_back({0, 0, 0, 0});
    return static_cast<std::int32_t>(t.node_word.size()) - 1;
  };
  // Finds the child of PARENT (0: the chain of first words) whose word is
  // WORD, or adds it at the end of that chain.
  std::int32_t first_head = 0;
  // Rows that begin alike share their nodes: END CAS, END FIL and END FIL TYP hang from one END,
  // and the last two also share FIL.
  auto find_or_add = [&](std::int32_t parent, std::int32_t word) {
    std::int32_t head = parent ? t.node_child[static_cast<std::size_t>(parent)] : first_head;
    std::int32_t last = 0;
    for (std::int32_t n = head; n != 0; n = t.node_next[static_cast<std::size_t>(n)]) {
      if (t.node_word[static_cast<std::size_t>(n)] == word) return n;
      last = n;
    }
    // Adding a node may move the vectors' storage, so the link to it is written afterwards and by
    // index; a reference to an element taken before this call could dangle.
    const std::int32_t added = add_node(word);
    // Just one link receives the new node: that of the last sibling, or the parent's child link
    // when its chain is empty, or the head of the first words, which is set once, by the first
    // row.
    if (last)
      t.node_next[static_cast<std::size_t>(last)] = added;
    else if (parent)
      t.node_child[static_cast<std::size_t>(parent)] = added;
    else
      first_head = added;
    return added;
  };

  // With index 0 taken, zero can stand for "no node" in links and results. The first word of the
  // first row then lands on node 1, where match_first_word starts its walk.
  add_node(0);  // element 0 unused
  for (const CommandRow& row : kRows) {
    const auto path = split_words(row.words);
    std::int32_t node = find_or_add(0, number_exact(t.words, padded(path.front(), kWordLength)));
    for (std::size_t i = 1; i < path.size(); ++i)
      node = find_or_add(node, number_by_three(t.words, padded(path[i], kSignificantLater)));
    // Only the node of a row's last word gets the kind, code and transitions. SORT is merely
    // passed through by SORT CAS and SORT CAS BY, so it keeps kind 0 and is refused as unknown
    // when typed alone, while GET is a command as well as the way to GET DAT. If two rows ended at
    // the same node, the later one would overwrite the earlier.
    const auto at = static_cast<std::size_t>(node);
    t.node_kind[at] = static_cast<std::int32_t>(row.kind);
    // A code has a meaning only together with its kind: 2 is DOCUMENT among the utility commands,
    // CLEAR MOD PRO among the transformations and GET among the procedures.
    t.node_code[at] = row.code;
    t.node_transitions[at] = row.transitions;
  }
  return t;
}

}  // namespace

// The span covers the static array itself, so it stays valid for the whole run.
std::span<const CommandRow> command_rows() { return kRows; }

// The language guarantees that the static is initialised once, even if several threads make the
// first call, and references to it may be kept. build_table must not use the lookups below: they
// would enter this initialisation again while it is running, which is undefined.
const CommandTable& command_table() {
  // Constant data, built on first use.
  static const CommandTable table = build_table();
  return table;
}

// Accepts a first word in full, or a shortened form of at least three letters that fits one first
// word only. PRED gives PREDICT. PRE fits PRESERVE, PREDICT and PRELIS, so the node stays 0 with
// three prefixes, and the dispatcher reports 22 (ambiguous) instead of 1. A node found here may
// still have kind 0 and need later words.
FirstWordMatch match_first_word(std::string_view word) {
  const CommandTable& t = command_table();
  const Word token = padded(word, kWordLength);
  std::size_t length = kWordLength;
  while (length > 0 && token[length - 1] == ' ') --length;
  // A token of fewer than three letters is compared together with its padding blanks, so it cannot
  // serve as a shortened form: GE fails against GET, while N and IF match the first words of
  // exactly that length.
  const std::size_t compared = std::max(kSignificantLater, length);
  FirstWordMatch m;
  std::int32_t single = 0;
  for (std::int32_t n = 1; n != 0; n = t.node_next[static_cast<std::size_t>(n)]) {
    const Word& w = t.words[static_cast<std::size_t>(t.node_word[static_cast<std::size_t>(n)])];
    if (!std::equal(token.begin(), token.begin() + static_cast<std::ptrdiff_t>(compared), w.begin()))
      continue;
    ++m.prefixes;
    single = n;
    // The match is exact when the table word ends where the token does. The test for a full-length
    // token must come first, since w[length] would then lie past the array. An exact match beats
    // longer words counted before it: GRAPH first meets GRAPHICS as a prefix, then returns its own
    // node. PREFIXES then covers only part of the chain, so it must be read together with EXACT.
    if (length == kWordLength || w[length] == ' ') {
      m.node = n;
      m.exact = true;
      return m;
    }
  }
  // With no candidate or several, the node stays 0, and PREFIXES tells the two cases apart.
  if (m.prefixes == 1) m.node = single;
  return m;
}

// A nonzero number shows only that the three letters occur somewhere in the table; child_with_word
// decides whether the word may follow the command so far. CASE and CASES both become CAS and get
// the number stored in the node below SORT. Unknown words and empty tokens give 0.
std::int32_t later_word_number(std::string_view token) {
  return number_by_three(command_table().words, padded(token, kSignificantLater));
}

// Looks one level down; the dispatcher repeats the call for each further word, as for END, FIL and
// TYP. On 0 it ends the command name there and has the token read again by the command's own
// parser.
std::int32_t child_with_word(std::int32_t node, std::int32_t number) {
  const CommandTable& t = command_table();
  // The range is checked while the node is still signed, because the conversion to size_t would
  // turn a negative value into a huge index.
  if (node <= 0 || node > t.node_count()) return 0;
  for (std::int32_t n = t.node_child[static_cast<std::size_t>(node)]; n != 0;
       n = t.node_next[static_cast<std::size_t>(n)])
    if (t.node_word[static_cast<std::size_t>(n)] == number) return n;
  return 0;
}

// Compares for equality row by row, so the result does not depend on the order of the rows. A
// status without a row gives a default ProcedureRoutine, which callers must expect: EXECUTE, BEGIN
// DAT and DEFINE produce 32, 33 and 95, none of which is listed.
ProcedureRoutine routine_for_status(std::int32_t status) {
  for (const RoutineRow& r : kRoutines)
    if (r.status == status) return {r.name, r.mode};
  return {};
}

}  // namespace zevo::session

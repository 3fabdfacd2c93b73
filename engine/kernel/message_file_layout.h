// Layout of the message-text file ZEVO.ERR: the header with its installation
// record, the group index, the item tables and the text lines. The compiler
// in messages/ writes it, the message readers and the start-up driver read
// it; every position is a 0-based word offset from the first word.
#pragma once

#include <cstdint>

namespace zevo::kernel::message_file {

// Words of the header; it is also the first record the engine reads.
inline constexpr std::int32_t kHeaderWords = 112;
// The record length in words the build writes the file with (CMNERR.RECLEN).
inline constexpr std::int32_t kRecordWords = 112;

// Header words, 1-based as the file's description counts them.
inline constexpr int kIndexOffsetWord = 1;   // S, > 0
inline constexpr int kHighestGroupWord = 2;  // G, >= 0
inline constexpr int kHelpWord1 = 87;
inline constexpr int kHelpWord2 = 88;
inline constexpr int kVersionWord = 105;       // at least kLowestFileVersion
inline constexpr int kOldestEngineWord = 106;  // at most the engine's version

inline constexpr std::int32_t kLowestFileVersion = 60002;
inline constexpr std::int32_t kFileVersion = 60002;
inline constexpr std::int32_t kOldestEngine = 60002;

// Message N is item N mod 100 of group N div 100.
inline constexpr std::int32_t kItemsPerGroup = 100;

// Characters in one word of a text line.
inline constexpr int kCharactersPerWord = 4;
// Longest text line: ERROR prints a line of 75 characters after a ">".
inline constexpr int kLongestLine = 74;

// The installation record: byte offsets in the header record.
namespace install {
inline constexpr int kInstA = 8;
inline constexpr int kInstB = 12;
inline constexpr int kLowerCase = 16;     // flag
inline constexpr int kCompress = 20;      // flag
inline constexpr int kPageLength = 24;    // page length + 6; 9999999 no paging
inline constexpr int kInputFormat = 28;   // flag
inline constexpr int kInstC = 32;         // flag
inline constexpr int kBatchWidth = 36;
inline constexpr int kBoxCharacters = 40;     // 11 characters
inline constexpr int kInstallText2 = 116;     // 30 characters
inline constexpr int kInstallText1 = 148;     // 16 characters
inline constexpr int kInstallText3 = 164;     // 12 characters
inline constexpr int kErrorLimit = 176;
inline constexpr int kWarningLimit = 180;
inline constexpr int kInstD = 184;
inline constexpr int kTableText1 = 188;       // 11 characters
inline constexpr int kTableText2 = 204;       // 11 characters
inline constexpr int kTableText3 = 220;       // 4 characters
inline constexpr int kInstE = 228;            // flag
inline constexpr int kSourceWord = 232;
inline constexpr int kSourceSwitch = 236;     // flag
inline constexpr int kInteractiveWidth = 240;
inline constexpr int kCurrencyLength = 244;   // + 20 (i - 1), i = 1..5
inline constexpr int kCurrencyText = 248;     // 16 characters, + 20 (i - 1)
inline constexpr int kCurrencyStride = 20;
inline constexpr int kCurrencyFormats = 5;
inline constexpr int kSettingWord1 = 424;
inline constexpr int kSettingWord2 = 428;
inline constexpr int kNumericSetting1 = 432;  // thousandths
inline constexpr int kNumericSetting2 = 436;  // thousandths

inline constexpr std::int32_t kNoPaging = 9999999;

// The values the build writes: those the kernel blocks start with.
inline constexpr std::int32_t kDefaultInstA = 3072;
inline constexpr std::int32_t kDefaultInstB = 2;
inline constexpr std::int32_t kDefaultLowerCase = 1;
inline constexpr std::int32_t kDefaultCompress = 0;
inline constexpr std::int32_t kDefaultPageLength = 54 + 6;
inline constexpr std::int32_t kDefaultWidth = 80;
inline constexpr std::int32_t kDefaultErrorLimit = 40;
inline constexpr std::int32_t kDefaultWarningLimit = 80;
inline constexpr std::int32_t kDefaultInstD = 40;
inline constexpr std::int32_t kDefaultSettingWord = 42;
inline constexpr std::int32_t kDefaultNumericSetting1 = 10000;  // 10.0
inline constexpr std::int32_t kDefaultNumericSetting2 = 6000;   // 6.0
inline constexpr char kDefaultBoxCharacters[] = "-|+++++++++";
}  // namespace install

}  // namespace zevo::kernel::message_file

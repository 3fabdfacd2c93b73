// SEAMS of the run settings that SET and SHOW build (issue 19): the fields
// of the settings that no block holds yet, and the setting notices to the
// front end (SETSND). PRESERVE and RESTORE reach them through these entries;
// each is replaced by the real field or routine when SET lands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace zevo::command::seam {

// The settings PRESERVE saves whose fields SET adds: BLKSIZE, BLOCK, BOX,
// BUFNO, the CCA to CCE specifications (as written and as parsed), CPI,
// HIGHRES, HISTOGRAM, LOWRES, LPI, MCODE, MXLOOPS, SCOMPRESSION and XSORT.
enum class UnbuiltSetting {
  kBlkSize, kBlock, kBox, kBufNo, kCurrencyTexts, kCurrencyParsed, kCpi, kHighRes, kHistogram,
  kLowRes, kLpi, kMcode, kMxLoops, kScompression, kXsort,
};

// SEAM: the live bytes of setting S; empty while its field does not exist,
// so that there is nothing to save or restore.
std::span<std::byte> unbuilt_setting(UnbuiltSetting s);

// SEAM: SETSND(CODE), the notice of one setting to the front end. The
// notices are not built yet: nothing is sent.
void send_setting_notice(std::int32_t code);

}  // namespace zevo::command::seam

// The chart settings block CMNHIR and its character companion CMAHIR: the
// high- and low-resolution settings that SET and SHOW read and write, the
// header words of a chart file and the session's chart counter. The chart
// writer that uses the rest comes later; XYINIT gives the start values.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/blocks/block_types.h"

namespace zevo::blocks {

struct CmnHir {
  std::int32_t HANDLE;  // handle of the open chart file
  Logical WROTE;        // the last chart file finished had given out an object id
  Logical HIGHRS;       // SET HIGHRES: high-resolution charts are wanted
  Logical OPEN;         // the chart file is open on disk
  std::int32_t HDRW4;   // fourth header word of a chart file
  std::int32_t LOWRES;  // SET LOWRES: 0 never, 1 AUTO, 2 always a character chart
  std::int32_t HDRW3;   // third header word of a chart file
  std::int32_t COUNT;   // object ids given out in the session
  Logical AVAIL;        // high-resolution charts can be produced
  Logical NOTICE;       // a pending notice for the next chart file
};

struct CmaHir {
  char HDLNAM[8];  // logical handle name of the chart file
};

static_assert(offsetof(CmnHir, HIGHRS) == 8, "CmnHir.HIGHRS moved");
static_assert(offsetof(CmnHir, LOWRES) == 20, "CmnHir.LOWRES moved");
static_assert(offsetof(CmnHir, AVAIL) == 32, "CmnHir.AVAIL moved");
static_assert(offsetof(CmnHir, NOTICE) == 36, "CmnHir.NOTICE moved");
static_assert(sizeof(CmnHir) == 40);

}  // namespace zevo::blocks

extern "C" {
extern zevo::blocks::CmnHir CMNHIR;
extern zevo::blocks::CmaHir CMAHIR;
}

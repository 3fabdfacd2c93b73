// The chart blocks: CMNHIR and its character companion CMAHIR (the high-
// and low-resolution settings that SET and SHOW read and write, the header
// words of a chart file and the session's chart counter) and CMNXY, the
// state of the chart file being written (engine/output/chart_file.cc).
// XYINIT gives the start values.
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

// The state of the chart file being written. Logicals are 4 bytes.
struct CmnXy {
  std::int32_t FIRST;   // first object id of the current chart file
  std::int32_t LAST;    // last object id given out
  std::int32_t CURID;   // object id of the element being written
  std::int32_t BUFPOS;  // next free position (from 1) of BUF
  std::int32_t BUFSZ;   // BUFSIZ (a name the C library takes): bytes of BUF in use, 128
  std::int32_t ENTSIZ;  // words per chart-info entry, 40
  std::int32_t NENT;    // entries of the current chart-info table
  std::int32_t TABLE;   // workspace index of the current chart-info table
  std::int32_t TABSIZ;  // words of the current chart-info table
  std::int32_t IDBASE;  // LAST when the table was last cleared
  std::int32_t NYY;     // code-570 elements since the table was cleared
  std::int32_t NPTS;    // point elements since the table was cleared
  Logical ELEMON;       // element writing is on
  std::int32_t IDTOP;   // IDBASE + NENT when the table was last cleared
  Logical FILEON;       // a chart file is being written
  Logical ALTMSG;       // second variant of the time-series chart notes
  std::int32_t TXTLIM;  // general text limit, 72
  std::int32_t SHTLIM;  // short text limit, 40
  std::uint8_t BUF[516];  // the write buffer
  std::int32_t TABSAV;  // the chart-info table of the file (where it lives now)
  std::int32_t TABTWO;  // a second table kept by a procedure library, 0 none
  std::int32_t LONGLM;  // a third text limit, 50
  Logical HASOBJ;       // an object of the current file ended in good state
  Logical OVFMSG;       // message 19191 was reported for the current file
  std::int32_t OVFLVL;  // level of message 19191, 2
  Logical IDFILT;       // the object-id filter of the buffered writer is on
  Logical KILLED;       // the chart was abandoned for a value out of range
};

static_assert(offsetof(CmnXy, ELEMON) == 48, "CmnXy.ELEMON moved");
static_assert(offsetof(CmnXy, FILEON) == 56, "CmnXy.FILEON moved");
static_assert(offsetof(CmnXy, BUF) == 72, "CmnXy.BUF moved");
static_assert(offsetof(CmnXy, TABSAV) == 588, "CmnXy.TABSAV moved");
static_assert(offsetof(CmnXy, KILLED) == 616, "CmnXy.KILLED moved");
static_assert(sizeof(CmnXy) == 620);

}  // namespace zevo::blocks

extern "C" {
extern zevo::blocks::CmnXy CMNXY;
extern zevo::blocks::CmnHir CMNHIR;
extern zevo::blocks::CmaHir CMAHIR;
}

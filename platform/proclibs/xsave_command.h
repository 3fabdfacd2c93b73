// XSAVE's compiler in the file library's test stand-in: XSAVE OUTFILE='f'
// [/KEEP=names] into one XSAV operation of the current section.
#pragma once

#include <stdint.h>

void compile_xsave(int32_t* w);

// What the block library libzevobloc.so supplies besides the blocks: its
// version record, which the engine checks at session entry.
#pragma once

#include "zevo/session.h"

extern "C" {
// {60002, 60002}; the engine requires a current version of at least 60002.
extern zevo_version_record COM_VERSION;
}

/* Calling convention of the routines that the engine exports. Every argument
 * is passed by pointer, integers are 32-bit, logicals one byte, and texts
 * travel with their lengths. Recovery frames of the engine are C++
 * exceptions: code that calls an engine routine which may end the session or
 * the command (MSEXIT, ABTERM) must be built with unwind tables. */
#ifndef ZEVO_EXPORT_H
#define ZEVO_EXPORT_H

#include <stdint.h>

#ifdef __cplusplus
#define ZEVO_EXTERN_C extern "C"
#define ZEVO_BEGIN_DECLS extern "C" {
#define ZEVO_END_DECLS }
#else
#define ZEVO_EXTERN_C extern
#define ZEVO_BEGIN_DECLS
#define ZEVO_END_DECLS
#endif

#define ZEVO_API __attribute__((visibility("default")))
/* A routine that never returns to its caller (it leaves through a recovery
 * frame). */
#define ZEVO_NORETURN __attribute__((noreturn))

#endif

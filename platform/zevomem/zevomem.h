/* libzevomem.so: named heaps for the data editor's and the dialogs' records,
 * blocks of the default heap, the mode switch, and the abort that ends the
 * program in order. Tests can make the n-th allocation fail. */
#ifndef ZEVO_ZEVOMEM_H
#define ZEVO_ZEVOMEM_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef intptr_t MEM_HEAP; /* 0: no heap */

/* The heap named NAME (opened on first use; the same name gives the same
 * heap). 0 for a NULL or empty name. */
MEM_HEAP mem_heap_open(const char* name);
/* A zeroed block of SIZE bytes from HEAP; NULL for an unknown heap, when
 * memory is short, in mode 4, or when a test made this allocation fail.
 * TAG names the block's use (may be NULL or empty). */
void* mem_heap_alloc(size_t size, MEM_HEAP heap, const char* tag);
/* Gives BLOCK back to HEAP; a block HEAP does not hold is left alone. */
void mem_heap_free(void* block, MEM_HEAP heap);
/* BLOCK resized to SIZE (new bytes zeroed, the content kept); NULL when it
 * cannot be had, and then BLOCK stays as it was. A NULL BLOCK allocates. */
void* mem_heap_realloc(void* block, size_t size, MEM_HEAP heap);
/* Frees every block of HEAP at once; the heap stays open. */
void mem_heap_clear(MEM_HEAP heap);
/* Blocks HEAP holds (-1 for an unknown heap). */
int32_t mem_heap_blocks(MEM_HEAP heap);

/* Blocks of the default heap. */
void* mem_alloc_block(size_t size);
void mem_free_block(void* block);

/* Modes: 0 normal; 4 the program is ending: no block is given any more.
 * Answers the mode before. */
int mem_set_mode(int mode);
/* Ends the program in order: the clean-up registered (the engine's emergency
 * clean-up), then status 1, without a core dump. */
void mem_abort(void);
void mem_set_abort_cleanup(void (*cleanup)(void));

/* Tests: the N-th allocation from now fails (N >= 1); 0 fails none. */
void mem_fail_allocation(long n);

#ifdef __cplusplus
}

#include <functional>
namespace zevo::mem {
// Tests only: what mem_abort does instead of ending the process (empty: end it).
void set_abort_for_test(std::function<void()> instead);
}  // namespace zevo::mem
#endif
#endif

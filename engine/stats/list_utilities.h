// Lists of 4-byte items and of 8-byte items for procedure libraries
// (exported in list_exports.cc): membership and set tests, deletion of items
// and of repeats, merges, selection of rows of small tables, indicator
// vectors and plain moves. 4-byte items are equal when their 32 bits are;
// 8-byte items when the system collation (IOBCCP) finds them equal.
// Membership is a linear scan from the first item; nothing is sorted.
#pragma once

#include <cstdint>

namespace zevo::stats {

using Item = std::int32_t;  // a 4-byte item of any type, compared bit for bit

bool list_holds(Item value, const Item* list, std::int32_t n);                   // QSTIIN
bool item_list_holds(const double* value, const double* list, std::int32_t n);   // QSTOIN
bool table_holds_row(std::int32_t width, const Item* row, const Item* table,
                     std::int32_t n);                                            // QSVSIN
bool item_table_holds_row(std::int32_t width, const double* row, const double* table,
                          std::int32_t n);                                       // QSVOIN
bool list_within(const Item* list1, const Item* list2, std::int32_t len1,
                 std::int32_t len2);                                             // QSTISB
bool item_list_within(const double* list1, const double* list2, std::int32_t len1,
                      std::int32_t len2);                                        // QSTOSB
bool lists_equal_as_sets(const Item* list1, const Item* list2, std::int32_t len1,
                         std::int32_t len2);                                     // QSTIEQ
bool item_lists_equal_as_sets(const double* list1, const double* list2, std::int32_t len1,
                              std::int32_t len2);                                // QSTOEQ
bool lists_disjoint(const Item* list1, std::int32_t len1, const Item* list2,
                    std::int32_t len2);                                          // QTGDIS
bool list_has_repeat(const Item* list, std::int32_t n);                          // QTGDUP
bool list_all_positive(const Item* list, std::int32_t n);                        // QTGPOS
std::int32_t shared_count(const Item* list1, std::int32_t len1, const Item* list2,
                          std::int32_t len2);                                    // STINII
std::int32_t list_maximum(const Item* list, std::int32_t n);                     // STIMAX
std::int32_t list_maximum_or_zero(const Item* list, std::int32_t n);             // TGMXLI

void delete_first(Item value, Item* list, std::int32_t& n);                      // STIDEL
void delete_repeats(Item* list, std::int32_t& n);                                // STSDDP
std::int32_t compact_repeats(Item* list, std::int32_t n);                        // CHKSIL
void delete_item_row(std::int32_t width, std::int32_t k, double* table,
                     std::int32_t& n);                                           // SVODEL
std::int32_t outside_range(std::int32_t n, const Item* list, Item lo, Item hi,
                           Item* out);                                           // IVREDU

void merge_into(Item* list, std::int32_t& n, std::int32_t max, const Item* src,
                std::int32_t nsrc);                                              // ADDINL
void merge_with_positions(Item* list, std::int32_t& n, std::int32_t max, Item* src,
                          std::int32_t nsrc);                                    // ADDINR
std::int32_t common_items(const Item* list1, std::int32_t len1, const Item* list2,
                          std::int32_t len2, Item* out);                         // CHKINL
std::int32_t missing_values(const Item* list, std::int32_t n, Item lo, Item hi,
                            Item* out);                                          // STIMMC
void select_rows(std::int32_t width, const Item* src, const Item* index, Item* dst,
                 std::int32_t n);                                                // SVSXSS
void flag_rows_found(std::int32_t width, const double* table1, std::int32_t len1,
                     const double* table2, std::int32_t len2, Item* flags);      // SVODIN
void flag_repeated_rows(std::int32_t width, const double* table, std::int32_t n,
                        Item* flags);                                            // SVODRV
std::int32_t list_to_indicators(Item* list, std::int32_t& nlist, Item* vector, std::int32_t n,
                                std::int32_t mode);                              // SETLTB

void clear_flags(Item* flags, std::int32_t n);                                   // LFALSE
void copy_strided(std::int32_t n, const Item* x, std::int32_t incx, Item* y,
                  std::int32_t incy);                                            // SICOPY

}  // namespace zevo::stats

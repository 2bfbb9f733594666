/*
 * Checks at compile time that BOOL is four bytes wide.
 */
#include "win/types.h"

static_assert(sizeof(BOOL) == 4, "BOOL is a 32-bit int");

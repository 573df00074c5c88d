// File-name patterns and path joining.  Paths use "/" as separator; "\" is accepted everywhere
// and taken as "/".
//
// A pattern list holds patterns separated by ";".  In a pattern "?" matches any one character
// (a separator too), "*" any run of characters within one path level, two or more "*" any run
// across levels; ASCII letters compare case-blind.  The whole name must be matched.
#pragma once
#include <cstdint>

constexpr int32_t PATH_JOIN_MAX = 260;   // characters of a joined path (out holds 261 bytes)

// Wildcard_match results.
constexpr int32_t WILD_MATCH = 0;
constexpr int32_t WILD_DIRECTORY = 1;   // no match, but the name is a directory to descend into
constexpr int32_t WILD_NO_MATCH = -1;

// 0 when the name matches one of the patterns.  Otherwise 1 when the name is a directory path
// (ending in a separator) under which matching names may lie:
//  - the name is used up while the pattern still has characters other than "*", or
//  - a single "*" ends the pattern, is the pattern's first element or follows a "?", and the
//    rest of the name that it would have to take runs to a separator that ends the name;
// else -1.  Directory walkers take entries giving 0 and descend into directories giving 0 or 1.
// An empty pattern list (or an empty pattern) matches nothing.
int32_t Wildcard_match(const char* patterns, const char* name);

// Rewrites a pattern list in place into the form Wildcard_match reads: every "|" becomes ";",
// blanks at the start of the list, directly after a ";" and directly before a "|" or the end are
// removed.  Returns the list's new end (its terminator).
char* Normalize_pattern_list(char* list);

// Joins directory and name into out (PATH_JOIN_MAX + 1 bytes) with "/" between them and every
// "\" turned into "/".  A name beginning with a separator or a drive ("c:") stands alone.  With
// trailing_separator the result ends in "/".  Leading "./" pairs are removed; an empty result
// becomes "./".  Longer results are cut at PATH_JOIN_MAX characters.  Returns out.
char* Path_join(char* out, const char* directory, const char* name, bool trailing_separator);

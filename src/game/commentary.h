/*
 * Holds the two-line comments and the blocking call that types one.
 */
#pragma once
#include <string_view>

struct CommentEntry {
  std::string_view Line1, Line2;
};
extern const CommentEntry CommentTable[16];  // [1..15]
extern const CommentEntry FarewellPair;

void ShowRoundComment();

#pragma once
// A longest common subsequence of two sequences of symbols (syllable texts
// turned into numbers), by the O(ND) difference algorithm in linear space: a
// few edits in a long lyric cost little more than reading it once.
#include <cstdint>
#include <vector>

namespace lv {

// For every entry of b, the index of the entry of a it is paired with, or -1
// for an entry of b that is not part of the common subsequence. Pairs keep
// the order of both sequences. Where several pairings are equally long, equal
// entries at the end are paired first: of two equal neighbours the earlier
// one counts as the new one.
std::vector<std::int32_t> MatchCommonSubsequence(const std::vector<std::int32_t>& a,
                                                 const std::vector<std::int32_t>& b);

} // namespace lv

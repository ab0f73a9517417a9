// The common subsequence behind the tick carry-over: as long as a plain
// dynamic-programming LCS, pairs in order of both sequences, equal symbols only.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "lyrics/SequenceDiff.h"

namespace {

using Seq = std::vector<std::int32_t>;

// Reference answer: t[i][j] holds the LCS length of the first i entries of a and the first j of b,
// built row by row in O(|a|·|b|) time and memory. That is cheap for the random rounds, whose
// sequences have at most 40 entries. For example, a = {1,2} and b = {2,1} end with t[2][2] = 1.
std::size_t LcsLength(const Seq& a, const Seq& b) {
    std::vector<std::vector<std::size_t>> t(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 1; i <= a.size(); ++i)
        for (std::size_t j = 1; j <= b.size(); ++j)
            t[i][j] =
                a[i - 1] == b[j - 1] ? t[i - 1][j - 1] + 1 : std::max(t[i - 1][j], t[i][j - 1]);
    return t[a.size()][b.size()];
}

// The pairs are a common subsequence; returns its length.
std::size_t CheckedPairs(const Seq& a, const Seq& b, const std::vector<std::int32_t>& match) {
    // The result has one slot per entry of b, holding the index of its partner in a, or a negative
    // value when b[j] is new.
    EXPECT_EQ(match.size(), b.size());
    std::int32_t last = -1;
    std::size_t pairs = 0;
    for (std::size_t j = 0; j < match.size(); ++j) {
        if (match[j] < 0) continue;
        // Indices must rise strictly, so the pairs keep the order of both sequences and no entry
        // of a is used twice.
        EXPECT_GT(match[j], last) << "pairs out of order at " << j;
        EXPECT_LT(std::size_t(match[j]), a.size());
        // Guarded so that an out-of-range index is reported by the check above without reading
        // past the end of a.
        if (std::size_t(match[j]) < a.size()) {
            EXPECT_EQ(a[std::size_t(match[j])], b[j]) << j;
        }
        last = match[j];
        ++pairs;
    }
    return pairs;
}

} // namespace

TEST(SequenceDiff, SmallCases) {
    struct TCase {
        const char* Name;
        Seq A, B;
        std::vector<std::int32_t> Match;
    };
    const std::vector<TCase> cases = {
        {"both empty", {}, {}, {}},
        {"all new", {}, {1, 2}, {-1, -1}},
        {"all gone", {1, 2}, {}, {}},
        {"equal", {1, 2, 3}, {1, 2, 3}, {0, 1, 2}},
        {"nothing in common", {1, 2}, {3, 4, 5}, {-1, -1, -1}},
        {"one inserted", {1, 2, 3}, {1, 9, 2, 3}, {0, -1, 1, 2}},
        {"one removed", {1, 2, 3}, {1, 3}, {0, 2}},
        {"one changed", {1, 2, 3}, {1, 9, 3}, {0, -1, 2}},
        // Of two equal neighbours the earlier one counts as the new one.
        {"doubled entry", {1, 2, 3}, {1, 2, 2, 3}, {0, -1, 1, 2}},
        {"edits at both ends", {1, 2, 3, 4}, {9, 2, 3, 8}, {-1, 1, 2, -1}},
        {"two edits far apart",
         {1, 2, 3, 4, 5, 6, 7, 8},
         {1, 9, 2, 3, 4, 5, 6, 8},
         {0, -1, 1, 2, 3, 4, 5, 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(lv::MatchCommonSubsequence(c.A, c.B), c.Match);
    }
}

TEST(SequenceDiff, AsLongAsTheDynamicProgrammingAnswerOnRandomSequences) {
    std::mt19937 rng(12345);
    for (int round = 0; round < 600; ++round) {
        // Few symbols make many equal entries, like line breaks and short words.
        const int symbols = 1 + round % 6;
        std::uniform_int_distribution<int> symbol(0, symbols - 1);
        std::uniform_int_distribution<int> length(0, 40);
        Seq a(std::size_t(length(rng))), b;
        for (auto& x : a)
            x = symbol(rng);
        // b: a with a few random edits, or unrelated.
        if (round % 4 == 0) {
            // Every fourth round b is drawn independently, so the LCS may be short or empty.
            b.resize(std::size_t(length(rng)));
            for (auto& x : b)
                x = symbol(rng);
        } else {
            b = a;
            std::uniform_int_distribution<int> edits(0, 5);
            for (int e = edits(rng); e > 0; --e) {
                const std::size_t at = b.empty() ? 0 : std::size_t(rng() % (b.size() + 1));
                switch (rng() % 3) {
                case 0:
                    // Inserted symbols are offset by 10 and so can never equal a symbol of a (at
                    // most 5); they must stay unpaired.
                    b.insert(b.begin() + std::ptrdiff_t(at), symbol(rng) + 10);
                    break;
                case 1:
                    if (at < b.size()) b.erase(b.begin() + std::ptrdiff_t(at));
                    break;
                default:
                    if (at < b.size()) b[at] = symbol(rng);
                    break;
                }
            }
        }
        SCOPED_TRACE(round);
        const auto match = lv::MatchCommonSubsequence(a, b);
        // Only the length is compared, because several common subsequences of maximal length can
        // exist. Which one is chosen is fixed by the small cases.
        EXPECT_EQ(CheckedPairs(a, b, match), LcsLength(a, b));
    }
}

TEST(SequenceDiff, LongSequencesWithAFewEditsPairEverythingElse) {
    // A lyric of 5000 entries where a tenth are line breaks.
    Seq a(5000);
    for (std::size_t i = 0; i < a.size(); ++i)
        a[i] = i % 10 == 9 ? 0 : std::int32_t(1 + i % 700);
    Seq b = a;
    // The edits are applied in this order, so indices shift: after the insert, b[k] = a[k-1] for k
    // > 50. The erase then removes a[3999], and b[2500] overwrites a[2499].
    b.insert(b.begin() + 50, 9999);
    b.erase(b.begin() + 4000);
    b[2500] = 8888;
    const auto match = lv::MatchCommonSubsequence(a, b);
    // Two entries of a stay unpaired: a[2499], which was overwritten, and a[3999], which was
    // erased.
    EXPECT_EQ(CheckedPairs(a, b, match), a.size() - 2);
    EXPECT_EQ(match[50], -1);
    EXPECT_EQ(match[51], 50);
    EXPECT_EQ(match[2500], -1);
    EXPECT_EQ(match[3999], 3998);
    EXPECT_EQ(match[4000], 4000);
}

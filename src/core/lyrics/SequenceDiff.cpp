/*
 * Pairs the equal elements of two integer sequences along a common subsequence, recording for each
 * position of the second sequence its partner's position in the first. TDiffer holds references to
 * both inputs and the result; Run trims equal runs at both ends of a range, asks Split for a
 * middle point of a shortest edit path, recurses on the part before that point and loops on the
 * part after it. Forward and Backward are scratch arrays that each Split call reallocates.
 */
#include "lyrics/SequenceDiff.h"

#include <cstddef>

namespace lv {

namespace {

class TDiffer {
  public:
    TDiffer(const std::vector<std::int32_t>& a, const std::vector<std::int32_t>& b,
            std::vector<std::int32_t>& match)
        : A(a), B(b), Match(match) {}

    // Pairs the common subsequence of a[a0, a1) and b[b0, b1).
    void Run(std::int32_t a0, std::int32_t a1, std::int32_t b0, std::int32_t b1) {
        // The part after the split point is taken by the next pass of this loop rather than by a
        // second recursive call.
        for (;;) {
            // The ranges handled later never overlap the pairs made here, so each position of b is
            // written at most once.
            while (a1 > a0 && b1 > b0 && A[std::size_t(a1 - 1)] == B[std::size_t(b1 - 1)])
                Pair(--a1, --b1);
            while (a0 < a1 && b0 < b1 && A[std::size_t(a0)] == B[std::size_t(b0)])
                Pair(a0++, b0++);
            // Once either side is empty, what is left of the other keeps its -1.
            if (a0 == a1 || b0 == b1) return;
            // Both ends differ: a point on a shortest edit path splits the
            // problem into two with fewer edits each.
            std::int32_t x = 0, y = 0;
            if (!Split(a0, a1, b0, b1, x, y)) return; // nothing in common
            Run(a0, a0 + x, b0, b0 + y);
            a0 += x;
            b0 += y;
        }
    }

  private:
    // Match is indexed by position in b and holds the position in a.
    void Pair(std::int32_t ai, std::int32_t bi) { Match[std::size_t(bi)] = ai; }

    // Myers' search from both ends at once; where the two reach each other
    // lies the middle of a shortest edit path. (x, y) is that point, relative
    // to (a0, b0). Diagonals that leave the box are not searched further.
    bool Split(std::int32_t a0, std::int32_t a1, std::int32_t b0, std::int32_t b1, std::int32_t& x,
               std::int32_t& y) {
        const std::int32_t n = a1 - a0, m = b1 - b0;
        // Diagonals k from -maxD to maxD+1 are stored at off+k. Seeding k=1 with 0 makes the d=0
        // step start at x=0 on diagonal 0.
        const std::int32_t maxD = (n + m + 1) / 2;
        const std::int32_t off = maxD;
        const std::size_t length = std::size_t(2 * maxD + 2);
        Forward.assign(length, -1);
        Backward.assign(length, -1);
        Forward[std::size_t(off + 1)] = 0;
        Backward[std::size_t(off + 1)] = 0;
        const std::int32_t delta = n - m;
        // Only one direction checks for overlap, chosen by the parity of delta.
        const bool front = (delta & 1) != 0;
        std::int32_t k1start = 0, k1end = 0, k2start = 0, k2end = 0;
        auto at = [&](std::vector<std::int32_t>& v, std::int32_t k) -> std::int32_t& {
            return v[std::size_t(off + k)];
        };
        auto valid = [&](std::int32_t k) { return off + k >= 0 && off + k < std::int32_t(length); };
        for (std::int32_t d = 0; d < maxD; ++d) {
            // k1start and k1end narrow the diagonals once a path has run past the right or the
            // bottom edge.
            for (std::int32_t k1 = -d + k1start; k1 <= d - k1end; k1 += 2) {
                std::int32_t x1 =
                    (k1 == -d || (k1 != d && at(Forward, k1 - 1) < at(Forward, k1 + 1)))
                        ? at(Forward, k1 + 1)
                        : at(Forward, k1 - 1) + 1;
                std::int32_t y1 = x1 - k1;
                while (x1 < n && y1 < m && A[std::size_t(a0 + x1)] == B[std::size_t(b0 + y1)])
                    ++x1, ++y1;
                at(Forward, k1) = x1;
                if (x1 > n) {
                    k1end += 2;
                } else if (y1 > m) {
                    k1start += 2;
                } else if (front) {
                    const std::int32_t k2 = delta - k1;
                    // Backward diagonal delta-k1 is the same line as forward k1; the paths overlap
                    // once the forward x reaches n minus the backward progress.
                    if (valid(k2) && at(Backward, k2) != -1 && x1 >= n - at(Backward, k2)) {
                        x = x1;
                        y = y1;
                        return true;
                    }
                }
            }
            for (std::int32_t k2 = -d + k2start; k2 <= d - k2end; k2 += 2) {
                std::int32_t x2 =
                    (k2 == -d || (k2 != d && at(Backward, k2 - 1) < at(Backward, k2 + 1)))
                        ? at(Backward, k2 + 1)
                        : at(Backward, k2 - 1) + 1;
                std::int32_t y2 = x2 - k2;
                // The backward search compares from the ends of both ranges.
                while (x2 < n && y2 < m &&
                       A[std::size_t(a1 - 1 - x2)] == B[std::size_t(b1 - 1 - y2)])
                    ++x2, ++y2;
                at(Backward, k2) = x2;
                if (x2 > n) {
                    k2end += 2;
                } else if (y2 > m) {
                    k2start += 2;
                } else if (!front) {
                    const std::int32_t k1 = delta - k2;
                    if (valid(k1) && at(Forward, k1) != -1 && at(Forward, k1) >= n - x2) {
                        x = at(Forward, k1);
                        y = x - k1;
                        return true;
                    }
                }
            }
        }
        return false;
    }

    const std::vector<std::int32_t>& A;
    const std::vector<std::int32_t>& B;
    std::vector<std::int32_t>& Match;
    std::vector<std::int32_t> Forward, Backward;
};

} // namespace

// Example: a={1,2,3}, b={1,9,3}. Suffix and prefix trimming pair 3 and 1, and Split on the middle
// {2} against {9} finds no overlap, so the result is {0,-1,2}.
std::vector<std::int32_t> MatchCommonSubsequence(const std::vector<std::int32_t>& a,
                                                 const std::vector<std::int32_t>& b) {
    std::vector<std::int32_t> match(b.size(), -1);
    TDiffer(a, b, match).Run(0, std::int32_t(a.size()), 0, std::int32_t(b.size()));
    return match;
}

} // namespace lv

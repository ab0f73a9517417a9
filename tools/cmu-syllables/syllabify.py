#!/usr/bin/env python3
"""Spelled syllables from the CMU pronouncing lexicon.

Reads the lexicon as Debian's festlex-cmu installs it
(/usr/share/festival/dicts/cmu/cmudict-0.4.out, one entry per line:
("word" pos (((phonemes) stress) ((phonemes) stress) ...))) and writes one
line per word with "-" between its spelled syllables ("a-bout", "rai-ny").

How a phoneme syllable becomes a piece of spelling:

1. Letters and phonemes are aligned by dynamic programming. Every letter
   stands for no phoneme (silent), one phoneme or two (x = k s, u = y uw,
   a syllabic l/m/n/r = ax + itself). Each pairing has a cost from a small
   table of the plausible sounds of each letter; a phoneme without a letter
   is possible but dear. The cheapest alignment wins.
2. A syllable starts at the letter that carries its first phoneme; silent
   letters in between stay with the syllable before ("rai-ny", "love-ly").
   When that letter also carries the last phoneme of the syllable before
   (x in "tax-i"), the syllable starts after it.
3. The lexicon gives a syllable every consonant before its vowel ("v l iy"
   in "lovely"); consonants that cannot begin an English syllable together
   move to the syllable before until the rest can ("love-ly").
4. Spelling habits of sung text: a doubled consonant is split in the middle
   ("hel-lo", not "he-llo"), "ck" stays with the syllable before ("pock-et"),
   a final "er" sound spelled "er" after a vowel letter or "w" keeps its "e"
   ("flow-er", not "flowe-r").
5. A stressed short vowel (the vowels of "cat", "bed", "sit", "hot", "cup",
   "put") keeps the first consonant after it ("heav-en", "fam-i-ly",
   "mis-ter"), except before a last syllable that would be its vowel alone
   ("ci-ty"), and never an r, a glide or the sh of "-cial"/"-sion"
   ("ka-ra-o-ke", "mil-lion", "vi-sion").
6. Words built from common words split between them: a stem and an ending
   ("dream-ing", "sing-er", "gold-en", "fool-ish") and two words
   ("heart-ache", "with-out"), when a syllable cut lies within two letters of
   that seam. Common words are the lower-case words of a word list
   (wamerican's by default).
7. Every piece must hold a letter; a word whose alignment leaves a syllable
   without one is dropped.

Usage: syllabify.py [--no-short-vowel-rule] [LEXICON [COMMON_WORDS]] > words.txt   (alternate pronunciations of one
spelling: the first entry wins; words with characters other than a-z and
the apostrophe are left out).
"""
import re
import sys

VOWELS = {"aa", "ae", "ah", "ao", "aw", "ax", "ay", "eh", "er", "ey", "ih", "iy",
          "ow", "oy", "uh", "uw"}
VOWEL_LETTERS = set("aeiouy")

# Plausible single sounds of each consonant letter.
CONSONANT = {
    "b": {"b"}, "c": {"k", "s", "ch", "sh"}, "d": {"d", "jh", "t"}, "f": {"f", "v"},
    "g": {"g", "jh", "zh", "f", "k"}, "h": {"hh"}, "j": {"jh", "y", "hh", "zh"}, "k": {"k"},
    "l": {"l"}, "m": {"m"}, "n": {"n", "ng"}, "p": {"p", "f"}, "q": {"k"}, "r": {"r", "er"},
    "s": {"s", "z", "sh", "zh"}, "t": {"t", "sh", "ch", "th", "dh", "d"}, "v": {"v"},
    "w": {"w"}, "x": {"z", "k", "s"}, "z": {"z", "s", "zh", "t"},
}
TWO = {
    "x": {("k", "s"), ("g", "z"), ("k", "sh"), ("g", "zh")},
    "u": {("y", "uw"), ("y", "ax"), ("y", "uh"), ("w", "ih"), ("w", "ax")},
    "o": {("w", "ah"), ("w", "ax")},
    "j": {("d", "jh")},
    "q": {("k", "w")},
}
SYLLABIC = {"l", "m", "n", "r"}


# Consonant groups that begin English syllables.
ONSETS = {(c,) for c in "p b t d k g f v th dh s z sh zh hh ch jh m n l r w y".split()}
ONSETS |= {tuple(o.split()) for o in """p l|b l|k l|g l|f l|s l|p r|b r|t r|d r|k r|g r|f r|th r|sh r|s p|s t|s k|s m|s n|s w
t w|d w|k w|g w|th w|s f|s p l|s p r|s t r|s k r|s k w|s k l|p y|b y|k y|g y|m y|n y
f y|v y|hh y|l y|s p y|s k y|hh w|v r|sh m|sh n|sh w""".replace("|", "\n").split("\n") if o.strip()}


LAX = {"ae", "eh", "ih", "ah", "uh", "aa"}
SUFFIXES = ("ings", "ing", "ers", "er", "est", "ed", "en", "ish", "es", "ness", "less", "ful",
            "ment")
COMMON = set()
SHORT_VOWEL_RULE = True


def keep_after_short_vowel(syllables, stresses):
    out = [list(x) for x in syllables]
    for k in range(1, len(out)):
        prev, cur = out[k - 1], out[k]
        if stresses[k - 1] < 1 or not prev or prev[-1] not in LAX:
            continue
        if not cur or cur[0] in VOWELS:
            continue
        rest = cur[1:]
        if k == len(out) - 1 and len(rest) == 1 and rest[0] in VOWELS:
            continue  # "ci-ty": the last syllable would be its vowel alone
        if not any(p in VOWELS for p in rest):
            continue
        if cur[0] in ("y", "w", "hh", "sh", "zh", "r"):
            continue  # "mil-lion", "spe-cial", "vi-sion", "ka-ra-o-ke"
        if rest[0] == "er" or (len(rest) == 2 and rest[0] in ("ax", "ah") and rest[1] == "l"):
            continue  # "lit-tle", "but-ter-fly": the vowel is spelled after the consonant
        prev.append(cur.pop(0))
    return out


DIGRAPHS = {"th", "sh", "ch", "ph", "ck", "ng", "gh", "wh"}


def ends_in_one_consonant(stem):
    tail = ""
    for c in reversed(stem):
        if c in VOWEL_LETTERS:
            break
        tail = c + tail
    return len(tail) == 1 or tail in DIGRAPHS


def seams(word):
    """Positions where the word joins a common stem and an ending or two words."""
    out = []
    for suf in SUFFIXES:
        stem = word[:-len(suf)]
        if not word.endswith(suf) or len(stem) < 3 or stem not in COMMON:
            continue
        if stem[-1] == stem[-2] and stem[-1] not in VOWEL_LETTERS:
            continue  # "but-ter", "kis-ses"
        if len(suf) <= 2 and not ends_in_one_consonant(stem):
            continue  # "ten-der", "num-ber", "af-ter"
        out.append(len(stem))
    for i in range(3, len(word) - 2):
        if (word[:i] in COMMON and word[i:] in COMMON and word[i:] not in SUFFIXES
                and word[i - 1:i + 1] not in DIGRAPHS):
            out.append(i)
    return out


def is_seam(word, cut):
    return cut >= 2 and len(word) - cut >= 2 and word[:cut] in COMMON and word[cut:] in COMMON


def legal_onsets(syllables):
    out = [list(s) for s in syllables]
    for k in range(1, len(out)):
        onset = []
        for p in out[k]:
            if p in VOWELS:
                break
            onset.append(p)
        if len(onset) == len(out[k]):
            continue  # no vowel: leave it to the aligner
        while onset and tuple(onset) not in ONSETS:
            out[k - 1].append(onset.pop(0))
            out[k].pop(0)
    return out


def one_cost(letter, ph, prev, nxt):
    if letter in VOWEL_LETTERS or letter == "'":
        if ph in VOWELS:
            return 0.0 if letter != "'" else 3.0
        if letter in "yiu" and ph in ("y", "w"):
            return 0.5
        if letter == "o" and ph == "w":
            return 0.5
        if letter == "e" and ph == "y":
            return 1.0
        return 4.0
    if ph in CONSONANT.get(letter, ()):
        return 0.0
    if letter == "w" and ph in VOWELS:
        return 1.0
    if letter == "r" and ph in VOWELS:
        return 1.5
    return 4.0


def two_cost(letter, a, b):
    if (a, b) in TWO.get(letter, ()):
        return 0.2
    if letter in SYLLABIC and a in ("ax", "ah", "er", "ih") and b == letter:
        return 0.5
    if letter == "r" and a in VOWELS and b == "r":
        return 1.0
    if letter in VOWEL_LETTERS and a in VOWELS and b in VOWELS:
        return 1.5
    if letter in VOWEL_LETTERS and a in VOWELS and b in ("y", "w"):
        return 1.0
    return None


def silent_cost(word, i):
    c = word[i]
    prev = word[i - 1] if i > 0 else ""
    nxt = word[i + 1] if i + 1 < len(word) else ""
    if c == "'":
        return 0.0
    if c in VOWEL_LETTERS:
        # A vowel group's sound goes on its first letter ("jeal-ous", "rai-ny").
        if prev in VOWEL_LETTERS:
            return 0.3
        return 0.6 if c != "e" else 0.4
    if c == prev or c == nxt:
        return 0.2  # doubled consonant
    if c == "h" and prev in ("c", "s", "t", "p", "g", "w", "r", "k"):
        return 0.2
    if c == "k" and prev == "c":
        return 0.2
    if c == "w" and prev in VOWEL_LETTERS:
        return 0.3
    if c == "g" and nxt == "h":
        return 0.5
    return 1.5


def align(word, phones):
    """For each phoneme the index of its letter (-1 for a phoneme of no letter)."""
    n, m = len(word), len(phones)
    inf = float("inf")
    cost = [[inf] * (m + 1) for _ in range(n + 1)]
    back = [[None] * (m + 1) for _ in range(n + 1)]
    cost[0][0] = 0.0
    for i in range(n + 1):
        for j in range(m + 1):
            c = cost[i][j]
            if c == inf:
                continue
            if i < n:
                s = c + silent_cost(word, i)
                if s < cost[i + 1][j]:
                    cost[i + 1][j], back[i + 1][j] = s, (i, j, "0")
                if j < m:
                    s = c + one_cost(word[i], phones[j], word[i - 1] if i else "",
                                     word[i + 1] if i + 1 < n else "")
                    if s < cost[i + 1][j + 1]:
                        cost[i + 1][j + 1], back[i + 1][j + 1] = s, (i, j, "1")
                if j + 1 < m:
                    t = two_cost(word[i], phones[j], phones[j + 1])
                    if t is not None and c + t < cost[i + 1][j + 2]:
                        cost[i + 1][j + 2], back[i + 1][j + 2] = c + t, (i, j, "2")
            if j < m:
                s = c + 5.0
                if s < cost[i][j + 1]:
                    cost[i][j + 1], back[i][j + 1] = s, (i, j, "p")
    owner = [-1] * m
    i, j = n, m
    while (i, j) != (0, 0):
        pi, pj, kind = back[i][j]
        if kind == "1":
            owner[pj] = pi
        elif kind == "2":
            owner[pj] = owner[pj + 1] = pi
        elif kind == "p":
            owner[pj] = -1
        i, j = pi, pj
    return owner, cost[n][m]


def syllabify(word, syllables, stresses=None):
    syllables = legal_onsets(syllables)
    if stresses and SHORT_VOWEL_RULE:
        syllables = keep_after_short_vowel(syllables, stresses)
    phones = [p for s in syllables for p in s]
    owner, _ = align(word, phones)
    starts = []
    k = 0
    for s in syllables[:-1]:
        k += len(s)
        # The next syllable starts at the letter of its first phoneme that has one.
        j = k
        while j < len(phones) and owner[j] < 0:
            j += 1
        if j == len(phones):
            return None
        pos = owner[j]
        if k > 0 and owner[k - 1] == pos:
            pos += 1  # the letter also ends the syllable before (x in "taxi")
        starts.append(pos)
    cuts = []
    for pos in starts:
        # Doubled consonants split in the middle, "ck" stays before the cut.
        if pos >= len(word):
            return None
        if (pos + 1 < len(word) and word[pos] == word[pos + 1]
                and word[pos] not in VOWEL_LETTERS):
            pos += 1
        elif word[pos:pos + 2] == "ck":
            pos += 2
        elif (pos >= 2 and word[pos] in VOWEL_LETTERS and word[pos - 1] == word[pos - 2]
              and word[pos - 1] not in VOWEL_LETTERS):
            pos -= 1  # "hur-ry", not "hurr-y"
        elif (word[pos] == "r" and pos >= 2 and word[pos - 1] == "e"
              and (word[pos - 2] in VOWEL_LETTERS or word[pos - 2] == "w")):
            pos -= 1
        cuts.append(pos)
    for seam in seams(word):
        near = [c for c in cuts if abs(c - seam) <= 2]
        if any(is_seam(word, c) for c in near):
            continue  # already between two words ("her-self", "it-self")
        if near and seam not in cuts:
            c = min(near, key=lambda c: abs(c - seam))
            cuts[cuts.index(c)] = seam
            cuts.sort()
    prev = 0
    for c in cuts:
        if c <= prev or c >= len(word):
            return None
        prev = c
    pieces, prev = [], 0
    for c in cuts + [len(word)]:
        pieces.append(word[prev:c])
        prev = c
    return "-".join(pieces)


ENTRY = re.compile(r'^\("([^"]*)" \S+ \((.*)\)\)\s*$')
SYLLABLE = re.compile(r"\(\(([^()]*)\) (\d)\)")


def main():
    global SHORT_VOWEL_RULE
    if "--no-short-vowel-rule" in sys.argv:
        sys.argv.remove("--no-short-vowel-rule")
        SHORT_VOWEL_RULE = False
    path = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/festival/dicts/cmu/cmudict-0.4.out"
    common = sys.argv[2] if len(sys.argv) > 2 else "/usr/share/dict/american-english"
    with open(common, encoding="utf-8", errors="replace") as f:
        COMMON.update(w.strip() for w in f if re.fullmatch(r"[a-z]+", w.strip()))
    seen = set()
    dropped = 0
    with open(path, encoding="latin-1") as f:
        for line in f:
            m = ENTRY.match(line)
            if not m:
                continue
            word = m.group(1).lower()
            if word in seen or not re.fullmatch(r"[a-z][a-z']*", word):
                continue
            seen.add(word)
            found = SYLLABLE.findall(m.group(2))
            syllables = [s.split() for s, _ in found]
            stresses = [int(t) for _, t in found]
            if not syllables:
                continue
            out = syllabify(word, syllables, stresses)
            if out is None:
                dropped += 1
                continue
            print(out)
    print(f"syllabify: {len(seen)} words, {dropped} dropped", file=sys.stderr)


if __name__ == "__main__":
    main()

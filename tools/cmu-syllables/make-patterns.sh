#!/bin/sh
# Regenerates the English patterns for sung syllables and their exception
# words from the CMU pronouncing lexicon:
#   data/hyphen/Lang_eng_sung.hyp  (the engine's pattern image)
#   data/hyphen/Lang_eng_sung.exc  (whole words the patterns split wrongly)
#
#   tools/cmu-syllables/make-patterns.sh BUILD_DIR
#
# Needs festlex-cmu (the lexicon), texlive-binaries (patgen), wamerican (the
# words worth an exception), libhyphen-dev, and hyphen-compile and
# lyrivox-cli built in BUILD_DIR:
#   cmake --build BUILD_DIR --target hyphen-compile lyrivox-cli
# The output is deterministic.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:?build directory}" && pwd)
lexicon=${LEXICON:-/usr/share/festival/dicts/cmu/cmudict-0.4.out}
common=${COMMON_WORDS:-/usr/share/dict/american-english}
work="$build/cmu-syllables"
mkdir -p "$work"
cd "$work"

# 1. The lexicon's syllables spelled out ("a-bout"); patgen takes the letters
#    a-z only, so words with an apostrophe stay out.
python3 "$here/syllabify.py" ${SYLLABIFY_OPTIONS:-} "$lexicon" "$common" > syllables.txt
grep -v "'" syllables.txt > train.txt

# 2. patgen: break after one letter and before one letter allowed (both edge
#    minimums 1), five levels from loose to strict.
printf ' 1 1\n' > translate.txt
for c in a b c d e f g h i j k l m n o p q r s t u v w x y z; do
    printf ' %s %s \n' "$c" "$(printf %s "$c" | tr a-z A-Z)" >> translate.txt
done
: > empty.pat
rm -f patterns.pat pattmp.*
printf '1 6\n1 5\n1 2 5\n2 6\n1 2 3\n2 7\n1 3 2\n3 8\n1 3 2\n3 8\n1 5 1\n4 9\n1 4 1\nn\n' |
    patgen train.txt empty.pat patterns.pat translate.txt > patgen.log
tail -n 4 patgen.log

# 3. Into the engine's image: the patterns that fit its trie, chosen by how
#    many words of the syllable list they get right.
{ printf 'ISO8859-1\nLEFTHYPHENMIN 1\nRIGHTHYPHENMIN 1\n'; cat patterns.pat; } > eng-sung.dic
"$build/tools/hyphen-compile/hyphen-compile" --dic eng-sung.dic --reference train.txt \
    --no-edge-patterns --quiet --out "$root/data/hyphen/Lang_eng_sung.hyp" \
    --label "Lyrivox sung syllables en (CMU lexicon, patgen)"

# 4. Exceptions: common words (the word list of wamerican) the image with the
#    karaoke rules splits otherwise than the lexicon.
tr 'A-Z' 'a-z' < "$common" | grep -x "[a-z]*" | sort -u > common.txt
sed 's/-//g' syllables.txt | paste -d ' ' - syllables.txt | sort -k1,1 > lexicon.txt
join common.txt lexicon.txt > wanted.txt
{ printf 'Title\nArtist\n'; cut -d ' ' -f 1 wanted.txt; } > plain.txt
# The karaoke pass without an exception list: the program reads the image
# beside itself, so the new one goes there and the old list goes away.
cp "$root/data/hyphen/Lang_eng_sung.hyp" "$build/Lang_eng_sung.hyp"
rm -f "$build/Lang_eng_sung.exc" "$root/data/hyphen/Lang_eng_sung.exc"
"$build/lyrivox-cli" hyphenate --lang en --karaoke plain.txt > got.txt
tail -n +3 got.txt | paste -d ' ' wanted.txt - | awk '$2 != $3 { print $2 }' \
    > "$root/data/hyphen/Lang_eng_sung.exc"
cp "$root/data/hyphen/Lang_eng_sung.exc" "$build/Lang_eng_sung.exc"
echo "$(wc -l < wanted.txt) common words, $(wc -l < "$root/data/hyphen/Lang_eng_sung.exc") exceptions"

#!/bin/bash
# Runs the same song commands with two builds of lyrivox-cli and compares
# what they write: the songs and texts byte for byte, the exit status and the
# messages. A change that should leave the files alone (a reshaping of the
# code) must pass this against the build from before it.
#
#   tests/scripts/cli_bytes_compare.sh OLD_CLI NEW_CLI [SONG_FOLDER...]
#
# Without folders it takes the MIDI files of ../shared/corpus (LV_CORPUS).
# Then every batch mode runs over one folder holding all the songs, once with
# each build, and the folders are compared file by file.
# Prints one line per difference and "N passed, N failed" at the end; exits 1
# when anything differs.
set -u

if [ $# -lt 2 ]; then
    echo "usage: $0 OLD_CLI NEW_CLI [SONG_FOLDER...]" >&2
    exit 2
fi
old=$(realpath "$1")
new=$(realpath "$2")
shift 2
root=$(cd "$(dirname "$0")/../.." && pwd)
if [ $# -eq 0 ]; then
    set -- "${LV_CORPUS:-$root/../shared/corpus}"
fi

mapfile -t songs < <(find "$@" -type f \( -iname '*.mid' -o -iname '*.kar' \) | sort)
if [ ${#songs[@]} -eq 0 ]; then
    echo "no songs found in $*" >&2
    exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Each command: its words, with IN for the song and OUT for the file written.
commands=(
    "save IN -o OUT"
    "convert --format 0 IN OUT"
    "convert --format 1 IN OUT"
    "save IN -o OUT --sufflor --yes"
    "save IN -o OUT --insert-ctrl32 5 --yes"
    "save IN -o OUT --delete-ctrl32"
    "save IN -o OUT --xf-delete-chord-helper --playback-speed 2"
    "save IN -o OUT --melody-channel 2 --copyright (c)"
    "lyrics quantize IN -o OUT"
    "lyrics link IN -o OUT"
    "lyrics move IN 250 -o OUT"
    "lyrics move IN -120 -o OUT"
    "lyrics upper IN -o OUT"
    "lyrics strip-punctuation IN -o OUT"
    "lyrics export IN OUT"
    "lyrics mtc-export IN OUT"
    "tempo IN 7 -o OUT"
    "tempo IN -5 -o OUT"
    "transpose IN 3 -o OUT"
    "transpose IN -2 --intelligent 2 -o OUT"
    "info IN --json"
    "info IN --events"
)

# Runs one command of one build inside its own folder; the output file has
# the same relative name for both, so messages naming it match too.
run() {
    local cli=$1 dir=$2 song=$3 words=$4
    mkdir -p "$dir"
    local -a argv=()
    local w
    for w in $words; do
        case $w in
        IN) argv+=("$dir/in.mid") ;;
        OUT) argv+=("out") ;;
        *) argv+=("$w") ;;
        esac
    done
    cp "$song" "$dir/in.mid"
    (cd "$dir" && "$cli" "${argv[@]}" >stdout 2>stderr </dev/null; echo $? >status)
    # The song's own path differs between the two folders.
    sed -i "s|$dir/||g" "$dir/stdout" "$dir/stderr"
}

passed=0
failed=0
# Counts one comparison: $1 lists what differs (empty: nothing), $2 names it.
tally() {
    if [ -z "$1" ]; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "DIFFERS ($1 ): $2"
    fi
}
for song in "${songs[@]}"; do
    for words in "${commands[@]}"; do
        a="$work/a"
        b="$work/b"
        rm -rf "$a" "$b"
        run "$old" "$a" "$song" "$words"
        run "$new" "$b" "$song" "$words"
        differs=""
        for f in status stdout stderr in.mid out; do
            if [ -e "$a/$f" ] || [ -e "$b/$f" ]; then
                if ! cmp -s "$a/$f" "$b/$f"; then differs="$differs $f"; fi
            fi
        done
        tally "$differs" "$song: $words"
    done
done
# The batch modes over one folder of all the songs: each build gets its own
# copy, and after each mode the two copies and what was said must agree.
batches=(
    "update"
    "f0"
    "f1"
    "update --sufflor --yes"
    "f0 --delete-ctrl32"
    "f1 --insert-ctrl32 5 --yes"
    "update --melody-channel 2"
    "census"
)
for side in a b; do
    mkdir -p "$work/batch-$side"
    n=0
    for song in "${songs[@]}"; do
        n=$((n + 1))
        cp "$song" "$work/batch-$side/$n-$(basename "$song")"
    done
done
for words in "${batches[@]}"; do
    read -r -a argv <<<"$words"
    for side in a b; do
        cli=$old
        [ "$side" = b ] && cli=$new
        (cd "$work/batch-$side" && "$cli" batch "${argv[0]}" . "${argv[@]:1}" --quiet \
            >"$work/$side.stdout" 2>"$work/$side.stderr" </dev/null
         echo $? >"$work/$side.status")
    done
    differs=""
    diff -r "$work/batch-a" "$work/batch-b" >/dev/null || differs="$differs files"
    for f in status stdout stderr; do
        cmp -s "$work/a.$f" "$work/b.$f" || differs="$differs $f"
    done
    tally "$differs" "batch $words"
done

echo "${#songs[@]} songs, ${#commands[@]} commands each, ${#batches[@]} batch modes"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]

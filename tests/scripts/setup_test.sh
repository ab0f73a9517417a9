#!/usr/bin/env bash
# Runs scripts/setup against stand-in dpkg-query, apt-get, sudo and id that
# only record how they were called, as root and as a user, and compares the
# commands it ran with the expected ones. The PATH holds nothing else but
# bash and the few tools the script itself uses, so no real package tool can
# be reached. Prints "PASS name" or "FAIL name" per case; exits non-zero when
# a case failed.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The script under test with a package list of our own (comments, blank
# lines and stray blanks included).
mkdir -p "$work/scripts"
cp "$root/scripts/setup" "$work/scripts/setup"
cat >"$work/scripts/packages.txt" <<'LIST'
# a comment line
cmake
  ninja-build   # trailing comment

libgtest-dev
LIST

bin="$work/bin"
mkdir -p "$bin"
for tool in bash env tr dirname cat; do
    ln -s "$(command -v "$tool")" "$bin/$tool"
done
shell=$(command -v bash)

# dpkg-query -W -f='${Status}' PKG: "install ok installed" unless PKG is in
# FAKE_MISSING (not known at all) or FAKE_REMOVED (configuration files left).
cat >"$bin/dpkg-query" <<STUB
#!$shell
pkg=\${!#}
for p in \${FAKE_MISSING:-}; do
    [ "\$p" = "\$pkg" ] && { echo "dpkg-query: no packages found matching \$pkg" >&2; exit 1; }
done
for p in \${FAKE_REMOVED:-}; do
    [ "\$p" = "\$pkg" ] && { printf 'deinstall ok config-files'; exit 0; }
done
printf 'install ok installed'
STUB
# apt-get records its arguments and the frontend it was given.
cat >"$bin/apt-get" <<STUB
#!$shell
echo "apt-get \$* [DEBIAN_FRONTEND=\${DEBIAN_FRONTEND:-}]" >>"\$FAKE_LOG"
exit \${FAKE_APT_STATUS:-0}
STUB
# sudo records its arguments, then runs the command; without -E the
# environment is cleared as the real one does.
cat >"$bin/sudo" <<STUB
#!$shell
echo "sudo \$*" >>"\$FAKE_LOG"
if [ "\$1" = "-E" ]; then shift; exec "\$@"; fi
exec env -i PATH="\$PATH" FAKE_LOG="\$FAKE_LOG" "\$@"
STUB
cat >"$bin/id" <<STUB
#!$shell
[ "\$1" = "-u" ] && { echo "\$FAKE_UID"; exit 0; }
echo "uid=\$FAKE_UID"
STUB
chmod +x "$bin"/*
nosudo="$work/nosudo"
cp -a "$bin" "$nosudo"
rm "$nosudo/sudo"

failures=0
script="$work/scripts/setup"
# check NAME STATUS LOG PATTERN [VAR=VALUE...]: runs $script in an empty
# environment plus the given variables; STATUS 0 wants success, 1 a failure;
# LOG is the exact list of stand-in calls, PATTERN a line of the output.
check() {
    local name=$1 want_status=$2 want_log=$3 want_out=$4
    shift 4
    local log="$work/$name.log" out status
    : >"$log"
    out=$(env -i PATH="$bin" FAKE_LOG="$log" "$@" "$script" 2>&1)
    status=$?
    local problems=()
    if [ "$want_status" = 0 ]; then
        [ "$status" -eq 0 ] || problems+=("exit status $status, expected 0")
    else
        [ "$status" -ne 0 ] || problems+=("exit status 0, expected a failure")
    fi
    [ "$(cat "$log")" = "$want_log" ] || problems+=("commands run:" "$(cat "$log")" "expected:" "$want_log")
    grep -qE -- "$want_out" <<<"$out" || problems+=("output does not match '$want_out':" "$out")
    if [ ${#problems[@]} -eq 0 ]; then
        echo "PASS setup_$name"
    else
        printf '%s\n' "${problems[@]}" | sed 's/^/    /'
        echo "FAIL setup_$name"
        failures=$((failures + 1))
    fi
}

install="install -y -qq --no-install-recommends"
check root_installs_directly 0 \
"apt-get update -qq [DEBIAN_FRONTEND=noninteractive]
apt-get $install cmake libgtest-dev [DEBIAN_FRONTEND=noninteractive]" \
    '^setup: installing cmake libgtest-dev$' FAKE_UID=0 FAKE_MISSING="cmake libgtest-dev"

check user_installs_through_sudo 0 \
"sudo -E apt-get update -qq
apt-get update -qq [DEBIAN_FRONTEND=noninteractive]
sudo -E apt-get $install ninja-build
apt-get $install ninja-build [DEBIAN_FRONTEND=noninteractive]" \
    'setup: done' FAKE_UID=1000 FAKE_MISSING="ninja-build"

check removed_package_counts_as_missing 0 \
"apt-get update -qq [DEBIAN_FRONTEND=noninteractive]
apt-get $install ninja-build [DEBIAN_FRONTEND=noninteractive]" \
    'setup: installing ninja-build' FAKE_UID=0 FAKE_REMOVED="ninja-build"

for uid in 0 1000; do
    check "nothing_missing_uid$uid" 0 "" '^setup: all packages present$' FAKE_UID=$uid
done

# A failing apt-get stops the script with its status, before "done".
check failed_apt_get_fails 1 \
    "apt-get update -qq [DEBIAN_FRONTEND=noninteractive]" \
    '^setup: installing cmake$' FAKE_UID=0 FAKE_MISSING="cmake" FAKE_APT_STATUS=100

# A user without sudo is told what is missing and how to install it.
check user_without_sudo_is_told 1 "" \
    'setup: missing cmake; run scripts/setup as root, or install sudo' \
    FAKE_UID=1000 FAKE_MISSING="cmake" PATH="$nosudo"

# The project's own list, everything installed: no package tool is called.
script="$root/scripts/setup"
check project_list_all_present 0 "" '^setup: all packages present$' FAKE_UID=1000

[ "$failures" -eq 0 ]

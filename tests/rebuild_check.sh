#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The rebuild check (scripts/checks/rebuild.sh) on a small release folder of
# its own, whose source archive's build packs that archive again (a CTest of
# test.sh):
#  - a folder whose file differs from its SHA256SUMS, or that holds a file
#    the list lacks, is refused before anything is rebuilt;
#  - the archive's build runs in a session of its own with no terminal,
#    even when the check runs in one (as root's shell), so that it cannot
#    type into it; and the check then passes.
# Usage: rebuild_check.sh PROJECT_DIR
set -euo pipefail
project=$(realpath "${1:?usage: rebuild_check.sh PROJECT_DIR}")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_CACHE_HOME=$scratch/cache
failures=0
check() {
    if [ "$2" = "$3" ]; then
        echo "ok: $1"
    else
        echo "FAILED: $1: got '$2', want '$3'"
        failures=$((failures + 1))
    fi
}

# The release: a source archive whose build writes the same archive and its
# sums into build/linux-portable/, and says whether it has a terminal.
name=vornik-0.0.0-source
tree=$scratch/tree/$name
mkdir -p "$tree/vornik/scripts/steps"
cp "$project/scripts/steps/reproducible-tar.sh" "$tree/vornik/scripts/steps/"
cat >"$tree/vornik/scripts/linux-portable.sh" <<'SCRIPT'
#!/usr/bin/env bash
set -euo pipefail
terminal=none
for fd in 0 1 2; do
    [ ! -t "$fd" ] || terminal=fd$fd
done
[ "$(ps -o tty= -p $$ | tr -d ' ')" = "?" ] || terminal="$terminal, controlling"
echo "build: terminal: $terminal"
packed=$(mktemp)
scripts/steps/reproducible-tar.sh 1700000000 "$PWD/../.." vornik-0.0.0-source >"$packed"
mkdir -p build/linux-portable
mv "$packed" build/linux-portable/vornik-0.0.0-source.tar.xz
(cd build/linux-portable && sha256sum vornik-0.0.0-source.tar.xz >SHA256SUMS)
SCRIPT
chmod 755 "$tree/vornik/scripts/linux-portable.sh" "$tree/vornik/scripts/steps/reproducible-tar.sh"
printf '    tar -xJf %s.tar.xz && cd %s/vornik && scripts/linux-portable.sh\n' "$name" "$name" >"$tree/REBUILD.txt"
release=$scratch/release
mkdir -p "$release"
"$project/scripts/steps/reproducible-tar.sh" 1700000000 "$scratch/tree" "$name" >"$release/$name.tar.xz"
(cd "$release" && sha256sum "$name.tar.xz" >SHA256SUMS)
chmod -R go+rX "$scratch"

rebuild() {
    "$project/scripts/checks/rebuild.sh" "$1" >"$scratch/log" 2>&1 && echo passed || echo "failed: $(tail -n 1 "$scratch/log")"
}

cp -a "$release" "$scratch/changed"
echo "a changed byte" >>"$scratch/changed/$name.tar.xz"
check "a file that differs from SHA256SUMS is refused" "$(rebuild "$scratch/changed" | grep -c 'does not match its SHA256SUMS')" 1
cp -a "$release" "$scratch/unlisted"
echo "not listed" >"$scratch/unlisted/extra.txt"
check "a file SHA256SUMS does not list is refused" "$(rebuild "$scratch/unlisted" | grep -c 'does not list: extra.txt')" 1

# In a terminal, as root's shell is.
script -qec "$project/scripts/checks/rebuild.sh $release" /dev/null >"$scratch/terminal.log" 2>&1 || true
check "the archive's build has no terminal" "$(grep -a -o 'build: terminal: [a-z0-9, ]*' "$scratch/terminal.log" | tr -d '\r')" \
    "build: terminal: none"
check "the release rebuilds, byte for byte" "$(grep -a -c 'byte for byte the same' "$scratch/terminal.log")" 1

[ "$failures" -eq 0 ] || { echo "rebuild_check: $failures failed"; exit 1; }
echo "rebuild_check: all passed"

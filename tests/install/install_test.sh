#!/usr/bin/env bash
# install_test.sh BUILD PROFILE_XML: installs the build into a temporary program folder, sets it up as
# an administrator would (pass phrase, profile path, a sealed profile) and has the installed editor
# open the profile and close. Exit 77 (skipped) when this user may not use the editor.
set -euo pipefail
build=$1
plain=$2

if [ "$(id -u)" -ne 0 ] && ! id -nG | tr ' ' '\n' | grep -qx sudo; then
  echo "skipped: the editor admits only root and members of the sudo group"
  exit 77
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/opt/ruleboard
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" --strip >"$scratch/install.log" || { cat "$scratch/install.log"; fail "install"; }

for f in ruleboard ruleboard-seal; do [ -x "$prefix/$f" ] || fail "$f is not an installed program"; done
for f in Ruleboard.html policycfg.ini ruleboard.conf; do [ -f "$prefix/$f" ] || fail "$f was not installed"; done
[ "$(stat -c %a "$prefix/ruleboard.conf")" = 600 ] || fail "ruleboard.conf has mode $(stat -c %a "$prefix/ruleboard.conf")"
[ "$(stat -c %u "$prefix/ruleboard.conf")" = "$(id -u)" ] || fail "ruleboard.conf does not belong to the installing user"

# The administrator's part: the pass phrase, a registry store of this test's own, the profile path.
sed -i -e 's|^PassPhrase=.*|PassPhrase=install test phrase|' \
       -e "s|^;File=.*|File=$scratch/registry|" "$prefix/ruleboard.conf"
sed -i "s|^ProfilePath=.*|ProfilePath=$scratch/profile.dat|" "$prefix/policycfg.ini"
"$prefix/ruleboard-seal" "$prefix/ruleboard.conf" "$plain" "$scratch/profile.dat" || fail "sealing the profile"

# A second install keeps the settings as they are.
cp -p "$prefix/ruleboard.conf" "$prefix/policycfg.ini" "$scratch/"
cmake --install "$build" --prefix "$prefix" --strip >"$scratch/install2.log" || { cat "$scratch/install2.log"; fail "second install"; }
cmp -s "$prefix/ruleboard.conf" "$scratch/ruleboard.conf" || fail "a second install replaced ruleboard.conf"
cmp -s "$prefix/policycfg.ini" "$scratch/policycfg.ini" || fail "a second install replaced policycfg.ini"
[ "$(stat -c %a "$prefix/ruleboard.conf")" = 600 ] || fail "a second install changed the mode of ruleboard.conf"

run() { RULEBOARD_EXIT_AFTER_LOAD=1 "$prefix/ruleboard"; }

run || fail "the installed editor did not open the sealed profile (exit $?)"

# The same check fails when the profile cannot be read, so the success above means a loaded profile.
(umask 077; printf '[Container]\nPassPhrase=another phrase\n' >"$scratch/other.conf")
"$prefix/ruleboard-seal" "$scratch/other.conf" "$plain" "$scratch/other.dat" || fail "sealing the other profile"
sed -i "s|^ProfilePath=.*|ProfilePath=$scratch/other.dat|" "$prefix/policycfg.ini"
if run 2>"$scratch/err"; then fail "a profile sealed with another pass phrase was opened"; fi
grep -q "Error reading input profile" "$scratch/err" || { cat "$scratch/err"; fail "no load error reported"; }

echo "installed editor opened the sealed profile"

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
sed -i -e 's|^PassPhrase=.*|PassPhrase=install phrase|' \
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

sed -i "s|^ProfilePath=.*|ProfilePath=$scratch/profile.dat|" "$prefix/policycfg.ini"
run || fail "the installed editor no longer opens the sealed profile"

# A profile reached through a folder everyone may write that is not sticky is not read, and the reason
# names that folder, its owner and its mode.
mkdir "$scratch/open"
chmod 0777 "$scratch/open"
cp -p "$scratch/profile.dat" "$scratch/open/profile.dat"
sed -i "s|^ProfilePath=.*|ProfilePath=$scratch/open/profile.dat|" "$prefix/policycfg.ini"
if run 2>"$scratch/err"; then fail "a profile in a folder everyone may write was opened"; fi
grep -qF "the folder $scratch/open (owner $(id -u)" "$scratch/err" && grep -qF "mode 0777) may be written by other users and is not sticky" "$scratch/err" ||
  { cat "$scratch/err"; fail "the refusal does not name the folder, its owner and mode"; }
sed -i "s|^ProfilePath=.*|ProfilePath=$scratch/profile.dat|" "$prefix/policycfg.ini"

# What the install says of ruleboard.conf is what the installed editor does with it: for each state of
# the file, the install's warning (or none) and the editor's verdict, told by its exit code and the
# reason it gives. A whole file ignored also loses [Registry] File, so the editor may then meet the
# system's own store: exit 2 (a password it cannot ask for) counts as not loaded too.
conf=$prefix/ruleboard.conf
cp -p "$conf" "$scratch/good.conf"
mkdir -p "$scratch/elsewhere"
check() {  # check NAME EXPECTED_WARNING(or -) VERDICT
  local name=$1 warning=$2 verdict=$3 log=$scratch/check.log err=$scratch/check.err code=0
  cmake --install "$build" --prefix "$prefix" >"$log" 2>&1 || { cat "$log"; fail "$name: install"; }
  if [ "$warning" = - ]; then
    if grep -q "CMake Warning" "$log"; then cat "$log"; fail "$name: the install warned"; fi
  else
    tr -s ' \n' ' ' <"$log" | grep -qF -- "$warning" || { cat "$log"; fail "$name: the install did not say: $warning"; }
  fi
  RULEBOARD_EXIT_AFTER_LOAD=1 "$prefix/ruleboard" 2>"$err" || code=$?
  case $verdict in
    uses) [ "$code" = 0 ] || { cat "$err"; fail "$name: the editor did not use the pass phrase (exit $code)"; } ;;
    phrase-unused)
      [ "$code" = 1 ] && grep -q "the pass phrase of .* is not used: other users can read the file (mode [0-7]*); it needs mode 0600, or 0640 to let the administrators' group read it" "$err" ||
        { cat "$err"; fail "$name: the editor did not refuse only the pass phrase (exit $code)"; } ;;
    ignored)
      [ "$code" = 2 ] || { [ "$code" = 1 ] && grep -q "ruleboard.conf is not used: " "$err"; } ||
        { cat "$err"; fail "$name: the editor did not ignore the file (exit $code)"; } ;;
  esac
}
state() {  # state MODE [link|dangling]: ruleboard.conf as the good one with MODE, or a link to such a file
  rm -f "$conf" "$scratch/elsewhere/ruleboard.conf"
  local file=$conf
  if [ $# -gt 1 ]; then file=$scratch/elsewhere/ruleboard.conf; ln -s "$file" "$conf"; fi
  if [ "${2-}" != dangling ]; then cp -p "$scratch/good.conf" "$file"; chmod "$1" "$file"; fi
}
state 600; check "mode 0600" - uses
state 640; check "mode 0640" - uses
state 4600; check "mode 4600" - uses
state 644; check "mode 0644" "has mode 0644: other users can read it, so the editor reads the file but does not use its pass phrase. It needs mode 0600, or 0640 to let the administrators' group read it." phrase-unused
state 604; check "mode 0604" "reads the file but does not use its pass phrase" phrase-unused
state 620; check "mode 0620" "has mode 0620: users other than its owner may change it, so the editor ignores the whole file" ignored
state 666; check "mode 0666" "so the editor ignores the whole file" ignored
state 600 link; check "a link to a 0600 file" - uses
state 644 link; check "a link to a 0644 file" "has mode 0644: other users can read it" phrase-unused
state 600 dangling; check "a link to nothing" "is a link to a file that does not exist" ignored
if [ "$(id -u)" -eq 0 ]; then
  state 600; chown 65534:65534 "$conf"
  check "another user's file" "belongs to user id 65534" ignored
fi

# Only the first 16 characters of the pass phrase key the cipher: the install warns about a longer one.
state 600
sed -i 's|^PassPhrase=.*|PassPhrase=sixteen chars ok|' "$conf"
cmake --install "$build" --prefix "$prefix" >"$scratch/check.log" 2>&1
if grep -q "bytes long" "$scratch/check.log"; then cat "$scratch/check.log"; fail "a 16-character pass phrase was warned about"; fi
sed -i 's|^PassPhrase=.*|PassPhrase="quoted phrase 16"  |' "$conf"
cmake --install "$build" --prefix "$prefix" >"$scratch/check.log" 2>&1
if grep -q "bytes long" "$scratch/check.log"; then fail "the quotes around a 16-character pass phrase were counted"; fi
sed -i 's|^PassPhrase=.*|PassPhrase=seventeen chars!!|' "$conf"
cmake --install "$build" --prefix "$prefix" >"$scratch/check.log" 2>&1
tr -s ' \n' ' ' <"$scratch/check.log" | grep -qF "is 17 bytes long: only its first 16 bytes key the cipher" ||
  { cat "$scratch/check.log"; fail "a 17-character pass phrase was not warned about"; }
if grep -q "seventeen" "$scratch/check.log"; then fail "the install showed the pass phrase"; fi

# A size limit the editor cannot use is named, by the install and by a load that the default then
# refuses (a sparse file over 512 MiB: refused by its size before it is read).
state 600
for value in 0 -1 abc 4096 '"12 MiB"'; do
  sed -i "s|^;*MaxFileMiB=.*|MaxFileMiB=$value|" "$conf"
  shown=${value//\"/}
  check "MaxFileMiB=$value" "[Container] MaxFileMiB \"$shown\" is not a number of MiB from 1 to 4095, so the default 512 MiB applies" uses
done
for value in 1 0512 4095 ''; do
  sed -i "s|^;*MaxFileMiB=.*|MaxFileMiB=$value|" "$conf"
  check "MaxFileMiB=$value" - uses
done
sed -i "s|^;*MaxFileMiB=.*|MaxFileMiB=abc|" "$conf"
truncate -s $(((512 << 20) + 16)) "$scratch/huge.dat"
sed -i "s|^ProfilePath=.*|ProfilePath=$scratch/huge.dat|" "$prefix/policycfg.ini"
if run 2>"$scratch/err"; then fail "a profile over the default limit was opened"; fi
grep -qF "huge.dat is 536870928 bytes, more than the 536870912 bytes a container file may have ([Container] MaxFileMiB \"abc\" is not a number of MiB from 1 to 4095, so the default 512 MiB applies)" "$scratch/err" ||
  { cat "$scratch/err"; fail "the load over the default limit did not name the unusable MaxFileMiB"; }
sed -i "s|^ProfilePath=.*|ProfilePath=$scratch/profile.dat|" "$prefix/policycfg.ini"

echo "installed editor opened the sealed profile; the install says what the editor does with its settings"

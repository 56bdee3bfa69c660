#!/usr/bin/env bash
# seal_test.sh SEAL PROFILE_XML: the sealing tool seals what the editor can read back and refuses, with
# its cause and a non-zero exit, every input it could not, writing nothing for it.
set -euo pipefail
seal=$1
profile=$2

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

conf=$scratch/ruleboard.conf
printf '[Container]\nPassPhrase=seal test phrase\n' >"$conf"
chmod 0600 "$conf"

# The sample profile, its length, and a copy with a NUL byte at offset 1000 (of a longer text).
cp "$profile" "$scratch/good.xml"
head -c 1000 "$profile" >"$scratch/nul.xml"
printf '\0' >>"$scratch/nul.xml"
tail -c +1001 "$profile" >>"$scratch/nul.xml"
: >"$scratch/empty.xml"
printf 'not XML at all\n' >"$scratch/text.xml"
printf '<Profile><Open></Profile>\n' >"$scratch/unclosed.xml"
{ printf '\xEF\xBB\xBF'; cat "$profile"; } >"$scratch/bom.xml"
# Longer than 1 MiB, and well within the default limit.
{ printf '<Profile>'; head -c $((3 << 19)) /dev/zero | tr '\0' ' '; printf '</Profile>\n'; } >"$scratch/large.xml"
# Just under the lower limit set below, with a container just over it.
{ printf '<Profile>'; head -c $(((1 << 20) - 100)) /dev/zero | tr '\0' ' '; printf '</Profile>\n'; } >"$scratch/edge.xml"
# Larger than the lower limit set below; sparse, as its size is refused before it is read.
truncate -s $((2 << 20)) "$scratch/huge.xml"

# expect NAME EXIT MESSAGE [CONF]: seals NAME.xml into NAME.dat, with that exit and a message holding
# MESSAGE; a refused input leaves no NAME.dat.
expect() {
  local name=$1 code=$2 message=$3 settings=${4:-$conf} rc=0
  "$seal" "$settings" "$scratch/$name.xml" "$scratch/$name.dat" 2>"$scratch/err" || rc=$?
  [ "$rc" = "$code" ] || fail "$name: exit $rc, expected $code ($(cat "$scratch/err"))"
  [ -z "$message" ] || grep -qF -- "$message" "$scratch/err" || fail "$name: message '$(cat "$scratch/err")' does not say '$message'"
  if [ "$code" = 0 ]; then
    [ -s "$scratch/$name.dat" ] || fail "$name: nothing was written"
  elif [ -e "$scratch/$name.dat" ]; then
    fail "$name: a refused input was written"
  fi
}

expect good 0 ""
expect large 0 ""
expect nul 1 "nul.xml holds a NUL byte at offset 1000"
expect empty 1 "empty.xml is empty"
expect text 1 "text.xml is not a well-formed XML document"
expect unclosed 1 "unclosed.xml is not a well-formed XML document (line 1"
expect bom 1 "bom.xml begins with a UTF-8 byte-order mark"

low=$scratch/low.conf
printf '[Container]\nPassPhrase=seal test phrase\nMaxFileMiB=1\n' >"$low"
chmod 0600 "$low"
expect huge 1 "huge.xml is larger than the 1048576 bytes a container file may have" "$low"
expect edge 1 "the text is too long: its file would be" "$low"

# An unusable limit is named where the default then refuses a file.
truncate -s $(((512 << 20) + 1)) "$scratch/over.xml"
for value in 0 -1 abc 4096; do
  printf '[Container]\nPassPhrase=seal test phrase\nMaxFileMiB=%s\n' "$value" >"$scratch/unusable.conf"
  chmod 0600 "$scratch/unusable.conf"
  expect over 1 "over.xml is larger than the 536870912 bytes a container file may have ([Container] MaxFileMiB \"$value\" is not a number of MiB from 1 to 4095, so the default 512 MiB applies)" "$scratch/unusable.conf"
done

chmod 0644 "$conf"
rm -f "$scratch/good.dat"
expect good 1 "other users can read the file (mode 0644); it needs mode 0600, or 0640 to let the administrators' group read it"

# The sealed file is the text, its NUL and the padding of its last block behind the 144-byte header.
length=$(wc -c <"$scratch/good.xml")
while [ "$(tail -c 1 "$scratch/good.xml" | od -An -c | tr -d ' ')" = '\n' ]; do
  length=$((length - 1)); truncate -s "$length" "$scratch/good.xml"
done
chmod 0600 "$conf"
expect good 0 ""
size=$(stat -c %s "$scratch/good.dat")
[ "$size" = $((144 + (length + 1) / 16 * 16 + 16)) ] || fail "the sealed file has $size bytes for a text of $length"

# refused_way WHAT PLAIN OUT WRITTEN MESSAGE...: the tool exits 1 saying every MESSAGE, and WRITTEN
# (the file OUT would have made) does not exist.
refused_way() {
  local what=$1 input=$2 out=$3 written=$4 rc=0
  shift 4
  timeout 10 "$seal" "$conf" "$input" "$out" 2>"$scratch/err" || rc=$?
  [ "$rc" = 1 ] || fail "$what: exit $rc, expected 1"
  for message in "$@"; do
    grep -qF -- "$message" "$scratch/err" || fail "$what: message '$(cat "$scratch/err")' does not say '$message'"
  done
  [ ! -e "$written" ] || fail "$what: $written was written"
}

# The way to OUT follows the editor's rule: through a folder everyone may write that is not sticky
# nothing is written, and the message names the folder, its owner and its mode.
mkdir -m 0700 "$scratch/guarded"
mkdir "$scratch/open"
chmod 0777 "$scratch/open"
ln -s "$scratch/guarded/p.dat" "$scratch/open/p.dat"
not_sticky="mode 0777) may be written by other users and is not sticky"
refused_way "open folder" "$scratch/good.xml" "$scratch/open/p.dat" "$scratch/guarded/p.dat" \
  "the folder $scratch/open (owner $(id -u)" "$not_sticky"

# The input's way follows the same rule: a text in a folder everyone may write that is not sticky is
# not read, and a FIFO under the input's name neither blocks the tool nor is read.
cp "$scratch/good.xml" "$scratch/open/text.xml"
refused_way "input in an open folder" "$scratch/open/text.xml" "$scratch/guarded/q.dat" "$scratch/guarded/q.dat" \
  "cannot read $scratch/open/text.xml: the folder $scratch/open (owner $(id -u)" "$not_sticky"
mkfifo "$scratch/guarded/fifo.xml"
refused_way "a FIFO as input" "$scratch/guarded/fifo.xml" "$scratch/guarded/q.dat" "$scratch/guarded/q.dat" \
  "cannot read $scratch/guarded/fifo.xml: it is a pipe, not a regular file"
refused_way "a device as input" /dev/null "$scratch/guarded/q.dat" "$scratch/guarded/q.dat" \
  "cannot read /dev/null: it is a character device, not a regular file"

# Only a file is replaced: a FIFO or a device named as OUT stays as it is.
mkfifo "$scratch/guarded/out.fifo"
refused_way "a FIFO as output" "$scratch/good.xml" "$scratch/guarded/out.fifo" "$scratch/guarded/out.fifo.bak" \
  "$scratch/guarded/out.fifo: it is a pipe, not a regular file: only a file is replaced"
[ -p "$scratch/guarded/out.fifo" ] || fail "a FIFO as output: the FIFO was replaced"
refused_way "a device as output" "$scratch/good.xml" /dev/null "$scratch/guarded/q.dat" \
  "/dev/null: it is a character device, not a regular file: only a file is replaced"
if command -v python3 >/dev/null; then
  python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$scratch/guarded/in.sock"
  refused_way "a socket as input" "$scratch/guarded/in.sock" "$scratch/guarded/q.dat" "$scratch/guarded/q.dat" \
    "cannot read $scratch/guarded/in.sock: it is a socket, not a regular file"
  refused_way "a socket as output" "$scratch/good.xml" "$scratch/guarded/in.sock" "$scratch/guarded/in.sock.bak" \
    "$scratch/guarded/in.sock: it is a socket, not a regular file: only a file is replaced"
  # What has no name in any folder behind /dev/stdin: a file in memory, a deleted file.
  for form in memfd deleted; do
    python3 - "$seal" "$conf" "$scratch/good.xml" "$scratch/guarded/q.dat" "$form" 2>"$scratch/err" <<'PY' && rc=0 || rc=$?
import os, subprocess, sys
seal, conf, text, out, form = sys.argv[1:]
if form == "memfd":
    fd = os.memfd_create("profile")
else:
    fd = os.open(out + ".gone", os.O_RDWR | os.O_CREAT, 0o600)
    os.unlink(out + ".gone")
os.write(fd, open(text, "rb").read())
os.lseek(fd, 0, 0)
sys.exit(subprocess.run([seal, conf, "/dev/stdin", out], stdin=fd, timeout=10).returncode)
PY
    [ "$rc" = 1 ] || fail "a $form file as input: exit $rc, expected 1"
    grep -qE -- "^ruleboard-seal: cannot read /dev/stdin: the link /proc/[0-9]+/fd/0 leads to .* \(deleted\), which is no file in any folder\$" "$scratch/err" ||
      fail "a $form file as input: message '$(cat "$scratch/err")'"
    [ ! -e "$scratch/guarded/q.dat" ] || fail "a $form file as input: the output was written"
  done
else
  echo "skipped: the socket, memfd and deleted-file cases, as python3 is not installed"
fi

# A pipe as /dev/stdin or /dev/stdout has no name to walk: refused as a pipe, for input and output
# alike, and nothing is written. A FIFO given as /dev/stdin is walked by its path and refused as a pipe.
rc=0
timeout 10 "$seal" "$conf" /dev/stdin "$scratch/guarded/piped.dat" <"$scratch/guarded/fifo.xml" 2>"$scratch/err" &
exec 3>"$scratch/guarded/fifo.xml"
wait $! || rc=$?
exec 3>&-
[ "$rc" = 1 ] || fail "a FIFO as /dev/stdin: exit $rc, expected 1"
grep -qF -- "cannot read /dev/stdin: it is a pipe, not a regular file" "$scratch/err" ||
  fail "a FIFO as /dev/stdin: message '$(cat "$scratch/err")'"
echo 0 >"$scratch/rc"
cat "$scratch/good.xml" | { timeout 10 "$seal" "$conf" /dev/stdin "$scratch/guarded/piped.dat" 2>"$scratch/err" || echo "$?" >"$scratch/rc"; }
[ "$(cat "$scratch/rc")" = 1 ] || fail "a pipe as input: exit $(cat "$scratch/rc"), expected 1"
grep -qE -- "^ruleboard-seal: cannot read /dev/stdin: the link /proc/[0-9]+/fd/0 leads to a pipe, not a regular file\$" "$scratch/err" ||
  fail "a pipe as input: message '$(cat "$scratch/err")'"
[ ! -e "$scratch/guarded/piped.dat" ] || fail "a pipe as input: the output was written"
echo 0 >"$scratch/rc"
{ timeout 10 "$seal" "$conf" "$scratch/good.xml" /dev/stdout 2>"$scratch/err" || echo "$?" >"$scratch/rc"; } | cat >"$scratch/piped.out"
[ "$(cat "$scratch/rc")" = 1 ] || fail "a pipe as output: exit $(cat "$scratch/rc"), expected 1"
grep -qE -- "^ruleboard-seal: /dev/stdout: the link /proc/[0-9]+/fd/1 leads to a pipe, not a regular file\$" "$scratch/err" ||
  fail "a pipe as output: message '$(cat "$scratch/err")'"
[ ! -s "$scratch/piped.out" ] || fail "a pipe as output: something was written to it"

# Where /proc is not the kernel's, nothing is opened through it: a tmpfs over /proc in which another
# user planted every /proc/self/fd link to a text of their own, or nothing mounted on /proc. The tool
# refuses with the cause and writes nothing; a folder others may write through its access list is
# refused by the walk before any step through /proc. Root only, in a private mount namespace.
if [ "$(id -u)" = 0 ] && unshare -m --propagation private true 2>/dev/null && command -v setfacl >/dev/null; then
  mkdir -m 0700 "$scratch/root"
  cp "$profile" "$scratch/root/in.xml"
  cp "$conf" "$scratch/root/ruleboard.conf"
  printf '<Profile>theirs</Profile>\n' >"$scratch/root/theirs.xml"
  chown 65534 "$scratch/root/theirs.xml"
  mkdir -m 0755 "$scratch/root/listed"
  cp "$conf" "$scratch/root/listed/ruleboard.conf"
  setfacl -m u:65534:rwx "$scratch/root/listed"
  # without_proc HOW CONF: seals in.xml into out.dat with /proc replaced as HOW says.
  without_proc() {
    local how=$1 settings=$2
    rm -f "$scratch/root/out.dat"
    unshare -m --propagation private sh -c '
      if [ "$1" = planted ]; then
        mount -t tmpfs -o mode=1777 tmpfs /proc || exit 3
        setpriv --reuid=65534 --regid=65534 --clear-groups sh -c "mkdir -p /proc/self/fd && i=0 &&
          while [ \$i -lt 256 ]; do ln -s \"\$0\" /proc/self/fd/\$i; i=\$((i + 1)); done" "$2" || exit 3
      else
        umount -l /proc || exit 3
      fi
      shift 2
      exec "$@"' sh "$how" "$scratch/root/theirs.xml" "$seal" "$settings" "$scratch/root/in.xml" "$scratch/root/out.dat"
  }
  tmpfs="/proc is not the kernel's process file system: tmpfs is mounted there, and a file is opened only through /proc/self/fd, so that the file opened is the one checked"
  missing="/proc is missing: the kernel's process file system is not mounted there, and a file is opened only through /proc/self/fd, so that the file opened is the one checked"
  for row in "planted|$scratch/root/ruleboard.conf|$scratch/root/ruleboard.conf is not used: $tmpfs" \
             "unmounted|$scratch/root/ruleboard.conf|$scratch/root/ruleboard.conf is not used: $missing" \
             "planted|$scratch/root/listed/ruleboard.conf|$scratch/root/listed/ruleboard.conf is not used: the folder $scratch/root/listed (owner 0 root, mode 0775) may be written by other users and is not sticky: its access list may let them"; do
    IFS='|' read -r how settings message <<<"$row"
    rc=0
    without_proc "$how" "$settings" 2>"$scratch/err" || rc=$?
    [ "$rc" = 1 ] || fail "/proc $how, $settings: exit $rc, expected 1 ($(cat "$scratch/err"))"
    [ "$(cat "$scratch/err")" = "ruleboard-seal: $message" ] ||
      fail "/proc $how, $settings: message '$(cat "$scratch/err")', expected '$message'"
    [ ! -e "$scratch/root/out.dat" ] || fail "/proc $how, $settings: the output was written"
  done
else
  echo "skipped: the cases of a /proc that is not the kernel's, which need root, a private mount namespace and setfacl"
fi

if [ "$failures" != 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "sealing tool refuses what the editor could not read back"

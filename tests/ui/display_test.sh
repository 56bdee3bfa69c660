#!/usr/bin/env bash
# display_test.sh RULEBOARD: without a display it can reach, the editor ends with exit code 1 and one
# line saying why (naming the display when one is set), never with the toolkit's abort.
set -uo pipefail
editor=$1

# A display number no X server listens on.
n=987
while [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done

err=$(mktemp)
trap 'rm -f "$err"' EXIT
failures=0

# expect WHAT TEXT ENV...: runs the editor with the environment given (no platform or Wayland settings
# of the caller) and checks its exit code and its one line.
expect() {
  local what=$1 text=$2
  shift 2
  env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY -u XDG_SESSION_TYPE -u DISPLAY "$@" "$editor" >/dev/null 2>"$err"
  local rc=$?
  local lines
  lines=$(wc -l <"$err")
  if [ "$rc" -ne 1 ] || [ "$lines" -ne 1 ] || ! grep -qF -- "$text" "$err"; then
    echo "FAIL: $what: exit code $rc, $lines lines of output, expected 1 and one line with \"$text\":" >&2
    cat "$err" >&2
    failures=$((failures + 1))
  fi
}

expect "a display that answers nothing" "the display DISPLAY=:$n cannot be reached" "DISPLAY=:$n"
expect "the same, chosen by name" "the display DISPLAY=:$n cannot be reached" "DISPLAY=:$n" QT_QPA_PLATFORM=xcb
expect "no display set" "no display"
# A session that names a Wayland compositor: the toolkit tries it, then X; neither answering is said.
expect "neither Wayland nor X answers" "the display cannot be reached (WAYLAND_DISPLAY=wayland-$n" \
  "DISPLAY=:$n" WAYLAND_DISPLAY=wayland-$n XDG_RUNTIME_DIR=/nonexistent
expect "a Wayland session, its compositor gone" "the display cannot be reached (WAYLAND_DISPLAY=wayland-0" \
  "DISPLAY=:$n" XDG_SESSION_TYPE=wayland XDG_RUNTIME_DIR=/nonexistent
expect "Wayland alone, not answering" "DISPLAY is not set" WAYLAND_DISPLAY=/nonexistent/wayland-$n
expect "X chosen by name, none set" "no X display (DISPLAY is not set)" QT_QPA_PLATFORM=xcb WAYLAND_DISPLAY=w-$n

[ "$failures" -eq 0 ] && echo "display_test: all cases pass"
exit $((failures > 0))

#!/usr/bin/env bash
# Runs a command on an X server of its own: Xvfb picks a free display number itself (-displayfd), so
# that servers started at the same moment never take the same one, and it does not reset when its
# last client goes. The server ends with the command, whose exit code this gives.
# Arguments: the screen (1280x1024x24), then the command.
set -euo pipefail
screen=$1
shift
work=$(mktemp -d)
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$work/display" 2>"$work/xserver.log" &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
# Xvfb writes the number once it takes clients; the pipe ends without one when it fails.
if ! read -r -t 60 number <"$work/display" || [[ -z $number ]]; then
    echo "on-xserver: Xvfb did not start: $(cat "$work/xserver.log")" >&2
    exit 1
fi
set +e
DISPLAY=:$number "$@"
status=$?
set -e
exit "$status"

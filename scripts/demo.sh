#!/usr/bin/env bash
# Installs what is missing, builds, starts the modem simulator as a Huawei data card and
# lets the configurator find and identify it. The configurator runs in a private home, on
# a copy of its bundle, so the user's own settings and the build stay untouched. With a
# display it opens its real window; without one it runs offscreen, types the card's PIN
# and prints what the simulated card was asked and what the configurator showed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"

home=$(mktemp -d)
sim_pid=
program_pid=
cleanup() {
    local pid
    for pid in $program_pid $sim_pid; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
    rm -rf "$home"
}
trap cleanup EXIT
mkdir -p "$home/data" "$home/config" "$home/root"
cp -a "$build/bundles/SKLConfigurator.app" "$home/"

# The simulator prints its line first.
"$build/TestSupport/ModemSim/skl-modemsim" --personality huawei --log "$home/modem.log" >"$home/modem.out" &
sim_pid=$!
for _ in $(seq 50); do
    [[ -s $home/modem.out ]] && break
    sleep 0.1
done
line=$(head -n 1 "$home/modem.out")
[[ -n $line ]] || { echo "demo: the modem simulator did not start" >&2; exit 1; }
echo "Simulated Huawei card on $line"

export HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config SKL_ROOT=$home/root
export SKL_EXTRA_SERIAL_PORTS="$line=HUAWEIMobile-Modem"
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/scripts/lsan.supp:print_suppressions=0}
program=$home/SKLConfigurator.app/Contents/MacOS/SKLConfigurator
if [[ -n ${DISPLAY:-}${WAYLAND_DISPLAY:-} ]]; then
    "$program" || true
else
    # Nobody at the screen: every question is answered at once and written to a log, and
    # the PIN window gets the simulated card's PIN typed in. The offscreen screen has the
    # size of a usual desktop's. Once the signal is measured the configurator waits for its
    # user: the demo ends it there.
    printf '{"screens": [{"name": "demo", "x": 0, "y": 0, "width": 1280, "height": 1024}]}\n' >"$home/screen.json"
    QT_QPA_PLATFORM=offscreen:configfile=$home/screen.json SKL_MODAL_LOG=$home/questions.log SKL_MODAL_INPUT=1234 \
        "$program" &
    program_pid=$!
    for _ in $(seq 1200); do
        grep -q '^[0-9: .-]*AT+CSQ$' "$home/modem.log" 2>/dev/null && break
        kill -0 "$program_pid" 2>/dev/null || break
        sleep 0.1
    done
    sleep 1
    kill "$program_pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
    program_pid=
    echo "Commands the card received:"
    sed 's/^/  /' "$home/modem.log" 2>/dev/null || true
    echo "What the configurator showed:"
    sed 's/^/  /' "$home/questions.log" 2>/dev/null || true
fi

#!/usr/bin/env bash
# Benchmark of the configurator's GUI thread (not part of the tests): how long its event loop
# stops answering a screen reader. On an X server of its own (Xvfb) with a session and an
# accessibility bus of its own, the configurator of BUILD_DIR (default build) runs at real speed
# (SKL_DELAY_SCALE=1) on the modem simulator as a Huawei card (PIN 1234) while
# scripts/gui-stall-probe.py asks its root accessible object for its child count every 10 ms;
# the screen reader's steps go the road from the language choice through the SIM PIN (its OK
# clicked with the X server's pointer) to the main window's Connect. Prints the probe's
# lines per run (RUNS, default 3): the longest round trip, its p99 and median, and how much of the
# longest the program's answering threads spent waiting for a CPU (the machine's load, not the program).
# Run as root it runs everything as the account skltest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
if [ "$(id -u)" = 0 ]; then
    exec setpriv --reuid=skltest --regid=skltest --init-groups -- env BUILD_DIR="$build" RUNS="${RUNS:-3}" "$0" "$@"
fi
bundle=$build/bundles/SKLConfigurator.app
sim=$build/TestSupport/ModemSim/skl-modemsim
[ -x "$bundle/Contents/MacOS/SKLConfigurator" ] && [ -x "$sim" ] || { echo "no configurator or simulator in $build: build it first" >&2; exit 1; }

. "$root/scripts/bench-work.sh" skl-gui-bench

Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp -noreset >"$work/display" 2>"$work/xserver.log" &
pids+=($!)
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
export DISPLAY=:$(head -n 1 "$work/display")
mkdir -m 0700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime
dbus-daemon --session --nofork --print-address=1 --address="unix:dir=$work/runtime" >"$work/bus" &
pids+=($!)
for _ in $(seq 100); do [[ -s $work/bus ]] && break; sleep 0.1; done
export DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus")

reader() { /usr/bin/python3 "$root/Configurator/tests/AccessibilityReader.py" --timeout 120 "SKL Configurator" "$@"; }

for run in $(seq "${RUNS:-3}"); do
    dir=$work/run$run
    mkdir -p "$dir"/{home,data,config,root}
    cp -a "$bundle" "$dir/"
    "$sim" --personality huawei --log "$dir/modem.log" >"$dir/modem.out" &
    simulator=$!
    for _ in $(seq 50); do [[ -s $dir/modem.out ]] && break; sleep 0.1; done
    line=$(head -n 1 "$dir/modem.out")
    HOME=$dir/home XDG_DATA_HOME=$dir/data XDG_CONFIG_HOME=$dir/config SKL_ROOT=$dir/root SKL_DELAY_SCALE=1 \
        SKL_ALLOW_PTY_MODEM=1 SKL_EXTRA_SERIAL_PORTS="$line=HUAWEIMobile-Modem" QT_QPA_PLATFORM=xcb \
        QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}" \
        "$dir/SKLConfigurator.app/Contents/MacOS/SKLConfigurator" >"$dir/configurator.log" 2>&1 &
    configurator=$!
    /usr/bin/python3 "$root/scripts/gui-stall-probe.py" --until "$dir/done" "SKL Configurator" >"$dir/probe" &
    probe=$!
    reader wait "Select Language:" press English press OK wait "Please enter your SIM PIN:" type 1234 &&
        reader click OK enabled Connect || echo "run $run: the road stopped (configurator's log: $(tail -n 3 "$dir/configurator.log"))" >&2
    touch "$dir/done"
    wait "$probe" || true
    echo "run $run: $(cat "$dir/probe")"
    kill "$configurator" "$simulator" 2>/dev/null || true
    wait "$configurator" "$simulator" 2>/dev/null || true
done

#!/usr/bin/env bash
# Benchmark of the GUI threads (not part of the tests): how long the configurator's and the main
# application's event loops stop answering a screen reader. On an X server of its own (Xvfb) with a
# session and an accessibility bus of its own, all run by the account skltest at real speed
# (SKL_DELAY_SCALE=1) on the modem simulator as a Huawei card (PIN 1234), scripts/gui-stall-probe.py
# asks the program's root accessible object for its child count every 10 ms while a screen reader
# goes two roads, RUNS times each (default 3):
# - the configurator's, from the language choice through the SIM PIN (its OK clicked with the X
#   server's pointer) to the main window's Connect, which hands the profile over to the
#   configuration tool, and the configurator's end;
# - the main application's (skerrylink) with the profile that run of the configurator stored:
#   its start, the SIM PIN (the card asks again), "Ready", Connect through the daemon, the PPP controller and the fake pppd,
#   "Connected" for HOLD seconds (default 10) with traffic, Disconnect, "Ready" again, Ctrl+Q.
# The daemon and the controller run as root, as their units start them, in a temporary system root
# and in a network namespace of their own (so the link touches no real interface).
# Prints the probe's lines per run: the longest round trip, its p99 and median, and how much of the
# longest the program's answering threads spent waiting for a CPU (the machine's load, not the program).
# Runs the programs of BUILD_DIR (default build-rel); needs root.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${BUILD_DIR:-$root/build-rel}" && pwd)
account=skltest
[ "$(id -u)" = 0 ] || { echo "run it as root: the link needs a network namespace of its own" >&2; exit 1; }
# The link's network namespace, and a mount namespace in which the X server's socket and the
# console are the benchmark's own.
[ -n "${SKL_BENCH_INSIDE:-}" ] || exec env SKL_BENCH_INSIDE=1 unshare --net --mount --propagation private -- "$0" "$@"

configurator_bundle=$build/bundles/SKLConfigurator.app
application=$build/bundles/skerrylink.app/Contents/MacOS/skerrylink
sim=$build/TestSupport/ModemSim/skl-modemsim
for program in "$configurator_bundle/Contents/MacOS/SKLConfigurator" "$application" "$sim" \
    "$build/TestSupport/FakePppd/skl-fakepppd" "$build/Platform/SystemConfiguration/pppconfd/skl-pppconfd" \
    "$build/VTNetManagement/vtnetmgrd/vtnetmgrd"; do
    [ -x "$program" ] || { echo "no $program: build $build first" >&2; exit 1; }
done

. "$root/scripts/bench-work.sh" skl-gui-bench
chmod 0755 "$work"
mount -t tmpfs -o mode=1777 tmpfs /tmp/.X11-unix
touch "$work/console"
mount --bind "$work/console" /dev/console
ip link set lo up

# A command of the account's: its pid is the command's own when it runs in the background.
as_user=(setpriv --reuid="$account" --regid="$account" --init-groups --)
# Waits up to ten seconds for a file to be there (-S a socket, -s not empty).
await() { for _ in $(seq 100); do [ "$1" "$2" ] && return; sleep 0.1; done; echo "$2 did not come" >&2; return 1; }

export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime
mkdir -m 0700 "$HOME" "$XDG_RUNTIME_DIR"
chown "$account:$account" "$HOME" "$XDG_RUNTIME_DIR"
"${as_user[@]}" Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp -noreset >"$work/display" 2>"$work/xserver.log" &
pids+=($!)
await -s "$work/display"
export DISPLAY=:$(head -n 1 "$work/display")
"${as_user[@]}" dbus-daemon --session --nofork --print-address=1 --address="unix:dir=$XDG_RUNTIME_DIR" >"$work/bus" &
pids+=($!)
await -s "$work/bus"
export DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus")
export SKL_DELAY_SCALE=1 SKL_ALLOW_PTY_MODEM=1 QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}

reader() { "${as_user[@]}" /usr/bin/python3 "$root/Configurator/tests/AccessibilityReader.py" --timeout 120 "$@"; }
probe() { "${as_user[@]}" /usr/bin/python3 "$root/scripts/gui-stall-probe.py" --wait 120 "$@"; }

# The simulator as the card of run $1, its line the account's, named as the card's port in $2 when given.
start_card() {
    local dir=$1
    "$sim" --personality huawei --log "$dir/modem.log" >"$dir/modem.out" &
    simulator=$!
    await -s "$dir/modem.out"
    line=$(head -n 1 "$dir/modem.out")
    chown "$account" "$line"
    [ -z "${2:-}" ] || ln -s "$line" "$2/dev/cu.HUAWEIMobile-Modem"
}

# The configurator's road, in a folder of run $1's own (its bundle copied there, as it writes into it).
configurator_road() {
    local dir=$1
    mkdir -p "$dir"/{home,data,config,root}
    cp -a "$configurator_bundle" "$dir/"
    chown -R "$account:$account" "$dir"
    start_card "$dir"
    HOME=$dir/home XDG_DATA_HOME=$dir/data XDG_CONFIG_HOME=$dir/config SKL_ROOT=$dir/root \
        SKL_EXTRA_SERIAL_PORTS="$line=HUAWEIMobile-Modem" \
        "${as_user[@]}" "$dir/SKLConfigurator.app/Contents/MacOS/SKLConfigurator" >"$dir/configurator.log" 2>&1 &
    local program=$!
    probe "SKL Configurator" >"$dir/probe" &
    local probing=$!
    reader "SKL Configurator" wait "Select Language:" press English press OK wait "Please enter your SIM PIN:" \
        type 1234 && reader "SKL Configurator" click OK enabled Connect press Connect ||
        echo "configurator, run $run: the road stopped (its log: $(tail -n 3 "$dir/configurator.log"))" >&2
    # Its Connect hands the profile over and ends it; the probe ends as it leaves the bus.
    timeout 60 tail --pid="$program" -f /dev/null || kill "$program" 2>/dev/null || true
    wait "$probing" || true
    echo "configurator, run $run: $(cat "$dir/probe")"
    kill "$simulator" 2>/dev/null || true
    wait "$program" "$simulator" 2>/dev/null || true
}

# The main application's road with the profile of the configurator's run in folder $1.
application_road() {
    local dir=$1 system=$1/system
    mkdir -p "$system"/{run/lock,var/vtnetmgr,etc/skerrylink/modem-scripts,dev} "$dir/state"
    chmod -R 0755 "$system"
    chmod 1777 "$system/run/lock"
    chown "$account:$account" "$dir/state"
    mkfifo "$dir/inject"
    start_card "$dir" "$system"
    SKL_ROOT=$system SKL_PPPD=$build/TestSupport/FakePppd/skl-fakepppd SKL_FAKE_PPPD_INJECT=$dir/inject \
        "$build/Platform/SystemConfiguration/pppconfd/skl-pppconfd" >"$dir/pppconfd.log" 2>&1 &
    local controller=$!
    await -S "$system/run/pppconfd"
    SKL_ROOT=$system "$build/VTNetManagement/vtnetmgrd/vtnetmgrd" -f >"$dir/daemon.log" 2>&1 &
    local daemon=$!
    await -S "$system/run/vtnetmgr"
    HOME=$dir/home XDG_DATA_HOME=$dir/data XDG_CONFIG_HOME=$dir/config XDG_STATE_HOME=$dir/state \
        SKL_ROOT=$system SKL_STARTUP_ITEM=/nonexistent SKL_REACHABILITY_HOST=10.64.64.2 \
        "${as_user[@]}" "$application" >"$dir/skerrylink.log" 2>&1 &
    local program=$!
    probe skerrylink >"$dir/probe" &
    local probing=$!
    # The main window's button, as its control interface triggers it.
    button() {
        "${as_user[@]}" gdbus call --session --dest veltrane.VTSKLProfileModulName_veltrane --object-path /VTSKLManager \
            --method veltrane.VTSKLExternalCommProtocol.invokeProcess >/dev/null
    }
    # The card asks for its PIN again: the profile holds none.
    { reader skerrylink wait "Please enter your SIM PIN:" type 1234 press OK wait Ready enabled Connect &&
        button && reader skerrylink wait Connected && echo "in 500000" >"$dir/inject" && sleep "${HOLD:-10}" && button &&
        reader skerrylink wait Disconnected wait Ready enabled Connect keys skerrylink ctrl+q; } ||
        echo "skerrylink, run $run: the road stopped (its log: $(tail -n 3 "$dir/skerrylink.log"))" >&2
    timeout 60 tail --pid="$program" -f /dev/null || kill "$program" 2>/dev/null || true
    wait "$probing" || true
    echo "skerrylink, run $run: $(cat "$dir/probe")"
    kill "$daemon" "$controller" "$simulator" 2>/dev/null || true
    wait "$program" "$daemon" "$controller" "$simulator" 2>/dev/null || true
}

for run in $(seq "${RUNS:-3}"); do
    configurator_road "$work/run$run"
done
for run in $(seq "${RUNS:-3}"); do
    application_road "$work/run$run"
done

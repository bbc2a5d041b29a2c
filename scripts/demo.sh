#!/usr/bin/env bash
# The suite's whole road on a simulated Huawei data card: skerrylink starts, brings the card up,
# connects through the daemon, the PPP controller and the fake pppd, and disconnects; the session
# lands in the user's sessions database. Everything runs in private places: a temporary system
# root and home, a network namespace of its own (so the link touches no real interface), a mount
# namespace whose console is a file, and a session bus of its own. Needs root (asks sudo).
# With a display you go the road by hand in the real windows; without one the demo starts Xvfb,
# goes it alone and prints what happened.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}

if [[ $(id -u) -ne 0 ]]; then exec sudo --preserve-env=DISPLAY,XAUTHORITY,BUILD_DIR "$0" "$@"; fi
if [[ -z ${SKL_DEMO_INSIDE:-} ]]; then
    "$root/scripts/install-deps.sh"
    "$root/scripts/build.sh"
    inside=(unshare --net --mount --propagation private dbus-run-session -- "$0" "$@")
    [[ -n ${DISPLAY:-} ]] && SKL_DEMO_INSIDE=1 exec "${inside[@]}"
    # Nobody at the screen: an X server of our own, started out here, where it takes a display
    # number that no other server of this machine holds; inside the namespace the programs reach
    # it through its socket file.
    screen=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$screen" >/dev/null 2>&1 &
    xvfb=$!
    trap 'kill "$xvfb" 2>/dev/null || true; rm -f "$screen"' EXIT
    for _ in $(seq 50); do [[ -s $screen ]] && break; sleep 0.1; done
    [[ -s $screen ]] || { echo "demo: Xvfb did not start" >&2; exit 1; }
    SKL_DEMO_INSIDE=1 SKL_DEMO_SCREEN=:$(cat "$screen") "${inside[@]}"
    exit
fi

work=$(mktemp -d)
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
ip link set lo up
touch "$work/console"
mount --bind "$work/console" /dev/console
# Run as root, the configurator writes into its own bundle: here it writes into a copy.
cp -a "$build/bundles/SKLConfigurator.app" "$work/SKLConfigurator.app"
mount --bind "$work/SKLConfigurator.app" "$build/bundles/SKLConfigurator.app"
export SKL_ROOT=$work/root HOME=$work/home XDG_DATA_HOME=$work/home/data XDG_CONFIG_HOME=$work/home/config
export XDG_STATE_HOME=$work/home/state SKL_STARTUP_ITEM=/nonexistent SKL_DELAY_SCALE=1 SKL_ALLOW_PTY_MODEM=1
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/scripts/lsan.supp:print_suppressions=0}
mkdir -p "$SKL_ROOT/run/lock" "$SKL_ROOT/var/vtnetmgr" "$SKL_ROOT/dev" "$SKL_ROOT/etc/skerrylink/modem-scripts" "$HOME"
mkfifo "$work/inject"

# The simulator prints its line first.
"$build/TestSupport/ModemSim/skl-modemsim" --personality huawei --log "$work/modem.log" >"$work/modem.out" &
pids+=($!)
for _ in $(seq 50); do [[ -s $work/modem.out ]] && break; sleep 0.1; done
line=$(head -n 1 "$work/modem.out")
[[ -n $line ]] || { echo "demo: the modem simulator did not start" >&2; exit 1; }
ln -s "$line" "$SKL_ROOT/dev/cu.HUAWEIMobile-Modem"
# The configurator finds the card among the serial ports.
export SKL_EXTRA_SERIAL_PORTS="$line=HUAWEIMobile-Modem"
echo "Simulated Huawei card (PIN 1234) on $line"
SKL_PPPD="$build/TestSupport/FakePppd/skl-fakepppd" SKL_FAKE_PPPD_INJECT="$work/inject" \
    "$build/Platform/SystemConfiguration/pppconfd/skl-pppconfd" >"$work/pppconfd.log" 2>&1 &
pids+=($!)
sleep 1
"$build/VTNetManagement/vtnetmgrd/vtnetmgrd" -f -M -S -d >"$work/daemon.log" 2>&1 &
pids+=($!)
sleep 1

program=$build/bundles/skerrylink.app/Contents/MacOS/skerrylink
database=$SKL_ROOT/var/vtnetmgr/$(id -un)_$(id -u).vtnetdb
call() {
    gdbus call --session --dest veltrane.VTSKLProfileModulName_veltrane --object-path /VTSKLManager --method "$@"
}
print_sessions() {
    echo "Stored sessions ($database):"
    sqlite3 -header "$database" \
        "select SESSIONID, datetime(STARTTIME + 978307200, 'unixepoch') as START, sum(TOTALBYTESIN) as BYTESIN,
                sum(TOTALBYTESOUT) as BYTESOUT, DEVICENAME from SESSIONTABLE group by SESSIONID" 2>/dev/null ||
        echo "  none"
}

if [[ -n ${DISPLAY:-} ]]; then
    echo "skerrylink opens; with no profile it starts the configurator: pick the card's settings and connect"
    echo "there, then Connect and Disconnect in skerrylink and quit it."
    "$program" || true
    print_sessions
    exit 0
fi

# Nobody at the screen: on the X server started outside, the configurator that skerrylink starts
# is worked through the accessibility bus as a screen reader would, the main window's button
# through the control interface.
mkdir -m 700 "$work/runtime"
export DISPLAY=$SKL_DEMO_SCREEN QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 XDG_RUNTIME_DIR=$work/runtime
dbus-monitor --session "interface='veltrane.DistributedNotificationCenter'" >"$work/notifications.log" 2>&1 &
pids+=($!)
"$program" >"$work/skerrylink.log" 2>&1 &
app=$!
pids+=($app)
reader() { /usr/bin/python3 "$root/Configurator/tests/AccessibilityReader.py" --timeout 120 "$@"; }
configurator="SKL Configurator"
reader "$configurator" wait "Select Language:" press English press OK
echo "Without a profile skerrylink started: $(pgrep -P "$app" -a | cut -d' ' -f2-)"
reader "$configurator" wait "Please enter your SIM PIN:" type 1234 press OK
reader "$configurator" enabled Connect press Connect
for _ in $(seq 300); do pgrep -P "$app" -x SKLConfigurator >/dev/null || break; sleep 0.2; done
echo "The configurator's Connect stored the profile: $(grep -m1 'SKLConfigurator ended' "$work/skerrylink.log")"
status() { reader skerrylink wait "$1" && echo "Status line: $1"; }
status Ready
import -window root "$work/ready.png" 2>/dev/null || true
echo "Connect: $(call veltrane.VTSKLExternalCommProtocol.invokeProcess)"
status Connected
echo "Busy while connected: $(call veltrane.VTSKLExternalCommProtocol.sklIsBusy)"
echo "in 500000" >"$work/inject"
sleep 5
import -window root "$work/connected.png" 2>/dev/null || true
echo "Disconnect: $(call veltrane.VTSKLExternalCommProtocol.invokeProcess)"
status Disconnected
sleep 2
import -window root "$work/disconnected.png" 2>/dev/null || true
echo "Notifications:"
grep -A2 "member=Notification" "$work/notifications.log" | grep string | sed 's/^ */  /' || true
echo "skerrylink's log:"
sed 's/^/  /' "$work/skerrylink.log"
echo "Commands the card received:"
sed 's/^/  /' "$work/modem.log"
print_sessions
mkdir -p /tmp/skerrylink-demo
cp "$work"/*.png /tmp/skerrylink-demo/ 2>/dev/null && echo "Screenshots: /tmp/skerrylink-demo/" || true

#!/usr/bin/env bash
# The suite's whole road on a simulated Huawei data card, as an ordinary user on the installed
# suite: skerrylink starts, its configurator hands the profile over through polkit to the installed
# tool, the card comes up, skerrylink connects through the daemon, the PPP controller and the fake
# pppd, and disconnects; the session lands in the user's sessions database. The suite is installed
# into a staging root laid over the system in a mount namespace of its own, with a real polkit that
# grants the demo's account the configuration tool's action (as the root tests do); the daemon and
# the controller run there as root, as their units start them, in a network namespace of their own
# (so the link touches no real interface); skerrylink and the configurator run as the system account
# skldemo, which the demo makes, with a home, a runtime folder and a session bus of their own.
# Needs root (asks sudo). With a display you go the road by hand in the real windows; without one
# the demo starts Xvfb, goes it alone and prints what happened.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
account=skldemo

if [[ $(id -u) -ne 0 ]]; then exec sudo --preserve-env=DISPLAY,XAUTHORITY,BUILD_DIR "$0" "$@"; fi
if [[ -z ${SKL_DEMO_INSIDE:-} ]]; then
    "$root/scripts/install-deps.sh"
    "$root/scripts/build.sh"
    id -u "$account" >/dev/null 2>&1 || useradd --system --user-group --no-create-home --home-dir /nonexistent \
        --shell /usr/sbin/nologin "$account"
    inside=("$build/TestSupport/Fixtures/skl-in-installed-suite" "$account" unshare --net -- "$0" "$@")
    if [[ -n ${DISPLAY:-} ]]; then
        # The demo's account may use this display while the demo runs.
        xhost "+si:localuser:$account" >/dev/null
        trap 'xhost "-si:localuser:$account" >/dev/null || true' EXIT
        SKL_DEMO_INSIDE=1 "${inside[@]}"
        exit
    fi
    # Nobody at the screen: an X server of our own, started out here, where it takes a display
    # number that no other server of this machine holds; inside the namespace the programs reach
    # it through its socket file.
    screen=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$screen" >/dev/null 2>&1 &
    xvfb=$!
    trap 'kill "$xvfb" 2>/dev/null || true; rm -f "$screen"' EXIT
    for _ in $(seq 50); do [[ -s $screen ]] && break; sleep 0.1; done
    [[ -s $screen ]] || { echo "demo: Xvfb did not start" >&2; exit 1; }
    SKL_DEMO_INSIDE=1 SKL_DEMO_SCREEN=:$(cat "$screen") "${inside[@]}"
    exit
fi

work=$(mktemp -d)
chmod 0755 "$work"
pids=()
cleanup() {
    local pid
    # A program the account runs is the child of its background shell.
    for pid in "${pids[@]}"; do pkill -P "$pid" 2>/dev/null || true; kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
ip link set lo up
home=$work/home
mkdir -m 0700 "$home" "$work/runtime" "$work/shots"
chown "$account:$account" "$home" "$work/runtime" "$work/shots"
mkfifo "$work/inject"

# The simulator prints its line first.
"$build/TestSupport/ModemSim/skl-modemsim" --personality huawei --log "$work/modem.log" >"$work/modem.out" &
pids+=($!)
for _ in $(seq 50); do [[ -s $work/modem.out ]] && break; sleep 0.1; done
line=$(head -n 1 "$work/modem.out")
[[ -n $line ]] || { echo "demo: the modem simulator did not start" >&2; exit 1; }
# As the udev rule links a card's port, and the user at the machine may open its node.
ln -s "$line" /dev/cu.HUAWEIMobile-Modem
chown "$account" "$line"
echo "Simulated Huawei card (PIN 1234) on $line"
# As their units start them, with the fake pppd as the controller's pppd.
SKL_PPPD="$build/TestSupport/FakePppd/skl-fakepppd" SKL_FAKE_PPPD_INJECT="$work/inject" SKL_ALLOW_PTY_MODEM=1 \
    /usr/sbin/skl-pppconfd >"$work/pppconfd.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [[ -S /run/pppconfd ]] && break; sleep 0.1; done
SKL_ALLOW_PTY_MODEM=1 /usr/sbin/vtnetmgrd_launchd >"$work/daemon.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [[ -S /run/vtnetmgr ]] && break; sleep 0.1; done

# The demo's account with its own folders; the configurator finds the card among the serial ports.
# Beyond the link's peer its namespace reaches nothing: the window's light watches the peer.
as_user() {
    setpriv --reuid="$account" --regid="$account" --init-groups -- \
        env -i PATH=/usr/bin:/bin LANG="${LANG:-C.UTF-8}" USER="$account" LOGNAME="$account" HOME="$home" \
        XDG_RUNTIME_DIR="$work/runtime" SKL_DELAY_SCALE=1 SKL_ALLOW_PTY_MODEM=1 \
        SKL_REACHABILITY_HOST=10.64.64.2 \
        SKL_EXTRA_SERIAL_PORTS="$line=HUAWEIMobile-Modem" ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}" \
        LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/scripts/lsan.supp:print_suppressions=0}" \
        ${DISPLAY:+DISPLAY="$DISPLAY"} ${XAUTHORITY:+XAUTHORITY="$XAUTHORITY"} \
        ${DBUS_SESSION_BUS_ADDRESS:+DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS"} \
        QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$@"
}
# The account's session bus, in its runtime folder.
as_user dbus-daemon --session --nofork --print-address=1 --address="unix:dir=$work/runtime" >"$work/bus" &
pids+=($!)
for _ in $(seq 100); do [[ -s $work/bus ]] && break; sleep 0.1; done
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus")
[[ -n $DBUS_SESSION_BUS_ADDRESS ]] || { echo "demo: the session bus did not start" >&2; exit 1; }

program=/usr/bin/skerrylink
database=/var/vtnetmgr/${account}_$(id -u "$account").vtnetdb
call() {
    as_user gdbus call --session --dest veltrane.VTSKLProfileModulName_veltrane --object-path /VTSKLManager --method "$@"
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
    as_user "$program" || true
    print_sessions
    exit 0
fi

# Nobody at the screen: on the X server started outside, the configurator that skerrylink starts
# is worked through the accessibility bus as a screen reader would, the main window's button
# through the control interface.
DISPLAY=$SKL_DEMO_SCREEN
# In here the programs reach it through its socket file alone, which an X server started meanwhile in
# another network namespace could replace or remove: the file is kept under a second name in a folder
# of the demo's own, laid over the sockets' folder in this mount namespace.
mkdir -m 1777 "$work/x11-unix"
ln "/tmp/.X11-unix/X${DISPLAY#:}" "$work/x11-unix/X${DISPLAY#:}"
mount --bind "$work/x11-unix" /tmp/.X11-unix
# The screen's checked from in here before the road starts.
as_user xdotool getdisplaygeometry >/dev/null || { echo "demo: the display $DISPLAY is not reachable" >&2; exit 1; }
as_user dbus-monitor --session "interface='veltrane.DistributedNotificationCenter'" >"$work/notifications.log" 2>&1 &
pids+=($!)
as_user "$program" >"$work/skerrylink.log" 2>&1 &
switch=$!
pids+=($switch)
# The program itself, below the account's switch.
for _ in $(seq 100); do app=$(pgrep -P "$switch" -x skerrylink) && break; sleep 0.1; done
[[ -n ${app:-} ]] || { echo "demo: skerrylink did not start" >&2; exit 1; }
reader() { as_user /usr/bin/python3 "$root/Configurator/tests/AccessibilityReader.py" --timeout 120 "$@"; }
configurator="SKL Configurator"
reader "$configurator" wait "Select Language:" press English press OK
echo "Without a profile skerrylink started: $(pgrep -P "$app" -a | cut -d' ' -f2-)"
reader "$configurator" wait "Please enter your SIM PIN:" type 1234 press OK
reader "$configurator" enabled Connect press Connect
for _ in $(seq 300); do pgrep -P "$app" -x SKLConfigurator >/dev/null || break; sleep 0.2; done
echo "The configurator's Connect stored the profile: $(grep -m1 'SKLConfigurator ended' "$work/skerrylink.log")"
status() { reader skerrylink wait "$1" && echo "Status line: $1"; }
status Ready
as_user import -window root "$work/shots/ready.png" 2>/dev/null || true
echo "Connect: $(call veltrane.VTSKLExternalCommProtocol.invokeProcess)"
status Connected
echo "Busy while connected: $(call veltrane.VTSKLExternalCommProtocol.sklIsBusy)"
echo "in 500000" >"$work/inject"
sleep 5
as_user import -window root "$work/shots/connected.png" 2>/dev/null || true
echo "Disconnect: $(call veltrane.VTSKLExternalCommProtocol.invokeProcess)"
status Disconnected
sleep 2
as_user import -window root "$work/shots/disconnected.png" 2>/dev/null || true
echo "Notifications:"
grep -A2 "member=Notification" "$work/notifications.log" | grep string | sed 's/^ */  /' || true
echo "skerrylink's log:"
sed 's/^/  /' "$work/skerrylink.log"
echo "Commands the card received:"
sed 's/^/  /' "$work/modem.log"
# pppd dials through the profile's chat script on the card's line.
echo "The dial: $(grep -o 'ATD.*' "$work/modem.log" | head -n 1 || echo none)"
print_sessions
mkdir -p /tmp/skerrylink-demo
cp "$work"/shots/*.png /tmp/skerrylink-demo/ 2>/dev/null && echo "Screenshots: /tmp/skerrylink-demo/" || true

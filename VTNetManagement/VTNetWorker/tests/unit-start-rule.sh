#!/bin/sh
# unit-start-rule.sh <rules file>: the polkit rule lets the user at the machine start the daemon's
# unit, as the daemon starter does with "systemctl start", and nothing else. A real polkitd with
# only that rule answers on a system bus of its own, in a mount namespace whose login records (as
# logind keeps them) give nobody an active local session; systemd asks polkit the same question
# (the action, the unit, the verb) for the subject that calls it. Needs root.
set -eu
rules=$1
if [ -z "${SKL_RULE_INSIDE:-}" ]; then
    SKL_RULE_INSIDE=1 exec unshare --mount --propagation private "$0" "$@"
fi

work=$(mktemp -d)
chmod 755 "$work"  # polkitd reaches the bus there as its own user
session=c$$
slice=user.slice/user-65534.slice/session-$session.scope
pids=""
cleanup() {
    for pid in $pids; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    for hierarchy in /sys/fs/cgroup/systemd /sys/fs/cgroup/unified; do
        for folder in "$slice" "${slice%/*}" user.slice; do rmdir "$hierarchy/$folder" 2>/dev/null || true; done
    done
    rm -rf "$work"
}
trap cleanup EXIT

mkdir "$work/rules"
cp "$rules" "$work/rules/"
mount --bind "$work/rules" /usr/share/polkit-1/rules.d
mount --bind "$work/rules" /etc/polkit-1/rules.d
sed -e "s|<listen>.*</listen>|<listen>unix:path=$work/bus</listen>|" -e 's|<pidfile>.*</pidfile>||' \
    -e 's|<user>.*</user>||' -e 's|<standard_system_servicedirs/>||' \
    -e 's|<includedir>system.d</includedir>|<includedir>/usr/share/dbus-1/system.d</includedir>|' \
    /usr/share/dbus-1/system.conf >"$work/system.conf"
dbus-daemon --config-file="$work/system.conf" --nofork --nopidfile 2>/dev/null &
pids="$pids $!"
for _ in $(seq 100); do [ -S "$work/bus" ] && break; sleep 0.1; done
export DBUS_SYSTEM_BUS_ADDRESS=unix:path=$work/bus

# logind's records of a booted system: nobody's one session, on the seat, active.
mount -t tmpfs skl-logins /run/systemd
mkdir /run/systemd/system /run/systemd/sessions /run/systemd/users /run/systemd/seats /run/systemd/machines
printf 'UID=65534\nUSER=nobody\nACTIVE=1\nSTATE=active\nREMOTE=0\nTYPE=x11\nCLASS=user\nSEAT=seat0\n' \
    >/run/systemd/sessions/$session
printf 'NAME=nobody\nSTATE=active\nSESSIONS=%s\nDISPLAY=%s\n' $session $session >/run/systemd/users/65534
printf 'ACTIVE=%s\nACTIVE_UID=65534\nSESSIONS=%s\nUIDS=65534\n' $session $session >/run/systemd/seats/seat0

/usr/lib/polkit-1/polkitd --no-debug >"$work/polkitd.log" 2>&1 &
pids="$pids $!"
for _ in $(seq 100); do
    dbus-send --system --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
        string:org.freedesktop.PolicyKit1 2>/dev/null | grep -q true && break
    sleep 0.1
done

# One process of nobody outside any session, one in the session.
setpriv --reuid=65534 --regid=65534 --clear-groups sleep 600 &
outside=$!
setpriv --reuid=65534 --regid=65534 --clear-groups sleep 600 &
inside=$!
pids="$pids $outside $inside"
for hierarchy in /sys/fs/cgroup/systemd /sys/fs/cgroup/unified; do
    mkdir -p "$hierarchy/$slice"
    echo $inside >"$hierarchy/$slice/cgroup.procs"
done

failures=0
check() { # <expected: allowed|refused> <process> <unit> <verb> <what>
    if pkcheck --action-id org.freedesktop.systemd1.manage-units --process "$2" --detail unit "$3" \
        --detail verb "$4" >/dev/null 2>&1; then answer=allowed; else answer=refused; fi
    if [ "$answer" != "$1" ]; then
        echo "FAILED: $5: $answer, wanted $1"
        failures=$((failures + 1))
    else
        echo "ok: $5: $answer"
    fi
}
check allowed $inside vtnetmgrd.service start "the user at the machine starts the daemon"
check refused $inside skl-pppconfd.service start "the controller alone"
check refused $inside ssh.service start "another unit"
check refused $inside vtnetmgrd.service stop "a stop"
check refused $inside vtnetmgrd.service restart "a restart"
check refused $outside vtnetmgrd.service start "a user outside a session at the machine"
[ $failures -eq 0 ] || { cat "$work/polkitd.log"; exit 1; }

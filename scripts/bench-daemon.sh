#!/usr/bin/env bash
# Benchmark of the network-manager daemon's socket (not part of the tests): request round trips
# against a bare echo service on a local socket, with a new connection per request and on one kept
# connection, alone and with 1,000 idle clients connected; a client's round trip on new connections
# alone and while another user (nobody) connects as fast as it can; and the daemon's resident memory idle
# and after 100,000 requests (half on new connections, half on one); a stored-statistics request
# folding 10,000 slices against the same SELECT in the sqlite3 shell. Runs the daemon of BUILD_DIR
# (default build-rel, made by BUILD_TYPE=RelWithDebInfo BUILD_DIR=build-rel scripts/build.sh) in a
# temporary system root.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-rel}
daemon=$build/VTNetManagement/vtnetmgrd/vtnetmgrd
requests=${REQUESTS:-20000}
[ -x "$daemon" ] || { echo "no daemon at $daemon: build it first" >&2; exit 1; }

work=$(mktemp -d /tmp/skl-bench-XXXXXX)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

tool=$work/bench-daemon
c++ -std=c++20 -O2 -o "$tool" "$root/scripts/bench-daemon.cpp"
mkdir -p "$work/run" "$work/var/vtnetmgr" "$work/etc/skerrylink/modem-scripts"
ulimit -n 8192

# Room for the idle clients of the second round, within one user's share of the slots (a quarter);
# they are not closed while it runs.
chmod 755 "$work"
SKL_ROOT=$work SKL_MAX_CLIENTS=4096 SKL_CLIENT_IDLE_SECONDS=3600 "$daemon" -f > "$work/daemon.log" 2>&1 &
daemon_pid=$!
pids+=("$daemon_pid")
"$tool" echo "$work/echo" &
pids+=($!)
for _ in $(seq 100); do [ -S "$work/run/vtnetmgr" ] && [ -S "$work/echo" ] && break; sleep 0.05; done

rss() { awk '/^VmRSS/ { print $2 }' "/proc/$daemon_pid/status"; }

round() {
    local label=$1
    for kind in new kept; do
        local count=$requests
        [ "$kind" = new ] && count=$((requests / 4))
        local d dp e ep
        read -r d dp _ <<<"$("$tool" time "$work/run/vtnetmgr" "$kind" "$count")"
        read -r e ep _ <<<"$("$tool" time "$work/echo" "$kind" "$count")"
        printf '%-16s %-4s connection: daemon %7s us (p99 %7s), echo %7s us (p99 %7s), ratio of medians %s\n' \
            "$label" "$kind" "$d" "$dp" "$e" "$ep" "$(awk -v d="$d" -v e="$e" 'BEGIN { printf "%.2f", d / e }')"
    done
}

sleep 0.5
idle_rss=$(rss)
"$tool" time "$work/run/vtnetmgr" new 50000 > /dev/null
"$tool" time "$work/run/vtnetmgr" kept 50000 > /dev/null
echo "daemon resident memory: idle ${idle_rss} KiB, after 100,000 requests $(rss) KiB"

echo "request round trips: $requests on one kept connection, $((requests / 4)) with a new connection each"
round "alone"

exec 3> >("$tool" idle "$work/run/vtnetmgr" 1000 > "$work/idle-daemon.log")
exec 4> >("$tool" idle "$work/echo" 1000 > "$work/idle-echo.log")
for _ in $(seq 200); do
    grep -q holding "$work/idle-daemon.log" 2>/dev/null && grep -q holding "$work/idle-echo.log" 2>/dev/null && break
    sleep 0.05
done
round "with 1,000 idle"
exec 3>&- 4>&-

# Root's requests on new connections while nobody connects as fast as it can, holding 20 open.
victims=$((requests / 4))
read -r v vp vmiss <<<"$("$tool" time "$work/run/vtnetmgr" new "$victims")"
echo "another user's round trip, $victims on new connections: alone $v us (p99 $vp, unanswered $vmiss)"
exec 5> >(setpriv --reuid=65534 --regid=65534 --clear-groups "$tool" churn "$work/run/vtnetmgr" 20 > "$work/churn.log")
sleep 0.5
read -r v vp vmiss <<<"$("$tool" time "$work/run/vtnetmgr" new "$victims")"
exec 5>&-
for _ in $(seq 100); do [ -s "$work/churn.log" ] && break; sleep 0.05; done
echo "  during one user's churn ($(cat "$work/churn.log") connections/s): $v us (p99 $vp, unanswered $vmiss)"

# The daemon made root's sessions file at start (nobody is at the console): 10,000 slices of one
# device go in beside it, and both fold them.
database=$work/var/vtnetmgr/root_0.vtnetdb
sqlite3 "$database" "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000)
  INSERT INTO SESSIONTABLE (STARTTIME, STOPTIME, HASH, TOTALBYTESIN, TOTALBYTESOUT, SPEEDIN, SPEEDOUT, PEAKIN,
    PEAKOUT, AVERAGESPEEDIN, AVERAGESPEEDOUT, INTERFACENAME, INTERFACEDESCRIPTION, SESSIONID,
    CONNECTIONTYPEDESCRIPTION, ADDITIONALINFO, IPADDRESS, DEVICENAME)
  SELECT 700000000 + i * 10, 700000000 + i * 10 + 10, 0, i * 1000, i * 100, 0, 0, i % 977, i % 613, 50, 5, 'ppp0', '',
    'BENCH-' || (i / 100), '', 'imsi=1;', '10.64.64.1', 'cu.bench' FROM n;"
stored=${STORED_REQUESTS:-200}
read -r sd sdp _ code din dout <<<"$("$tool" stored "$work/run/vtnetmgr" "$stored" cu.bench 800000000)"
select="SELECT sum(TOTALBYTESIN), sum(TOTALBYTESOUT) FROM sessiontable WHERE DEVICENAME LIKE 'cu.bench'
  AND SESSIONID LIKE '%' AND STARTTIME >= 0 AND STARTTIME < 800000000 AND ADDITIONALINFO LIKE '%';"
shell_times=()
for _ in $(seq 20); do
    shell_times+=("$(printf '%s\n' "$select" | sqlite3 -cmd ".timer on" "$database" |
        awk '/^Run Time/ { printf "%.0f", $4 * 1e6 }')")
done
shell_median=$(printf '%s\n' "${shell_times[@]}" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
shell_totals=$(sqlite3 "$database" "$select")
echo "stored request over 10,000 slices ($stored on one connection): daemon ${sd} us (p99 ${sdp}), code $code," \
     "bytes in|out $din|$dout; sqlite3 shell, same SELECT: ${shell_median} us, bytes in|out $shell_totals"

#!/usr/bin/env bash
# Benchmark of the network-manager daemon (not part of the tests), run as root. Every comparison is
# made of interleaved rounds (daemon, echo, echo, daemon, ...) and prints the min / median / max of
# the per-round ratios of medians and the median of the per-round 99th percentiles:
# - request round trips against a bare epoll echo service on a local socket, on new and kept
#   connections, alone and with 1,000 and 5,000 idle clients held at both; and on a kept
#   connection against the same echo beside a second thread that only waits, as the daemon's
#   crash reporter's thread does;
# - another user's round trip alone and while one user (nobody) connects as fast as it can;
# - the stored statistics of 30 days over 10,000 and over 100,000 stored slices, against the
#   daemon's own statement and fold run through the same SQLite library, in microseconds;
# - the daemon's resident memory idle, after 100,000 requests, at the client cap with every client
#   holding a nearly whole 64-KiB request, and once they are gone;
# - how late a link ends after its time limit and after crossing its byte limit (the link tests of
#   BUILD_DIR, which measure it on the fake pppd in a network namespace).
# Runs the daemon of BUILD_DIR (default build-rel, made by BUILD_TYPE=RelWithDebInfo
# BUILD_DIR=build-rel scripts/build.sh) in a temporary system root.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-rel}
daemon=$build/VTNetManagement/vtnetmgrd/vtnetmgrd
requests=${REQUESTS:-4000}
rounds=${ROUNDS:-6}
[ -x "$daemon" ] || { echo "no daemon at $daemon: build it first" >&2; exit 1; }
[ "$(id -u)" = 0 ] || { echo "run it as root: other users' clients and the link tests need it" >&2; exit 1; }

. "$root/scripts/bench-work.sh" skl-bench

tool=$work/bench-daemon
c++ -std=c++20 -O2 -o "$tool" "$root/scripts/bench-daemon.cpp" -lsqlite3 -pthread
ulimit -n 16384
chmod 755 "$work"

# A daemon in a fresh system root; its pid in $daemon_pid. The environment sets its client limits.
start_daemon() {
    local at=$1
    shift
    mkdir -p "$at/run" "$at/var/vtnetmgr" "$at/etc/skerrylink/modem-scripts"
    chmod 755 "$at" "$at/run"
    env SKL_ROOT="$at" "$@" "$daemon" -f > "$at/daemon.log" 2>&1 &
    daemon_pid=$!
    pids+=("$daemon_pid")
    for _ in $(seq 200); do [ -S "$at/run/vtnetmgr" ] && break; sleep 0.05; done
}
rss() { awk '/^VmRSS/ { print $2 }' "/proc/$daemon_pid/status"; }

# Statistics of the lines on standard input, one "a b" pair a line: min / median / max of a/b.
ratios() {
    awk '{ printf "%.4f\n", $1 / $2 }' | sort -n |
        awk '{ v[NR] = $1 } END { printf "%.2f / %.2f / %.2f", v[1], v[int((NR + 1) / 2)], v[NR] }'
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Interleaved rounds of two commands that each print "median p99 ...": the first is the daemon's
# side. Prints the ratio statistics and the medians of the rounds' medians and p99s.
compare() {
    local label=$1 ours=$2 theirs=$3
    local -a d=() e=() dp=() ep=()
    local r a ap b bp
    for r in $(seq "$rounds"); do
        if (( r % 2 )); then
            read -r a ap _ <<<"$(eval "$ours")"
            read -r b bp _ <<<"$(eval "$theirs")"
        else
            read -r b bp _ <<<"$(eval "$theirs")"
            read -r a ap _ <<<"$(eval "$ours")"
        fi
        d+=("$a") e+=("$b") dp+=("$ap") ep+=("$bp")
    done
    local medians p99s
    medians=$(paste -d' ' <(printf '%s\n' "${d[@]}") <(printf '%s\n' "${e[@]}") | ratios)
    p99s=$(paste -d' ' <(printf '%s\n' "${dp[@]}") <(printf '%s\n' "${ep[@]}") | ratios)
    printf '%-34s %8s us vs %8s us  ratio %s  (p99 %s us vs %s us, ratio %s)\n' "$label" \
        "$(printf '%s\n' "${d[@]}" | median)" "$(printf '%s\n' "${e[@]}" | median)" "$medians" \
        "$(printf '%s\n' "${dp[@]}" | median)" "$(printf '%s\n' "${ep[@]}" | median)" "$p99s"
}

round_trips() {
    local label=$1
    compare "$label, new connection" "'$tool' time '$at/run/vtnetmgr' new $((requests / 4))" \
        "'$tool' time '$work/echo' new $((requests / 4))"
    compare "$label, kept connection" "'$tool' time '$at/run/vtnetmgr' kept $requests" \
        "'$tool' time '$work/echo' kept $requests"
}

# Both services hold `count` idle clients (of root, within root's share) while `body` runs.
with_idle() {
    local count=$1 body=$2
    exec 3> >("$tool" idle "$at/run/vtnetmgr" "$count" > "$work/idle-daemon.log")
    exec 4> >("$tool" idle "$work/echo" "$count" > "$work/idle-echo.log")
    for _ in $(seq 400); do
        grep -q holding "$work/idle-daemon.log" 2>/dev/null && grep -q holding "$work/idle-echo.log" 2>/dev/null && break
        sleep 0.05
    done
    eval "$body"
    exec 3>&- 4>&-
    sleep 0.5
}

echo "== round trips: daemon vs bare echo ($rounds interleaved rounds of $requests kept, $((requests / 4)) new)"
at=$work/clients
start_daemon "$at" SKL_MAX_CLIENTS=24000 SKL_CLIENT_IDLE_SECONDS=3600
"$tool" echo "$work/echo" &
pids+=($!)
"$tool" echo "$work/echo-thread" thread &
pids+=($!)
for _ in $(seq 100); do [ -S "$work/echo" ] && [ -S "$work/echo-thread" ] && break; sleep 0.05; done
round_trips "alone"
# The share of the daemon's kept round trip that its second thread (the crash reporter's) costs.
compare "alone, kept, vs echo + thread" "'$tool' time '$at/run/vtnetmgr' kept $requests" \
    "'$tool' time '$work/echo-thread' kept $requests"
compare "  echo + thread vs bare echo" "'$tool' time '$work/echo-thread' kept $requests" \
    "'$tool' time '$work/echo' kept $requests"
with_idle 1000 'round_trips "1,000 idle"'
with_idle 5000 'round_trips "5,000 idle"'

echo "== another user's churn"
victims=$((requests / 4))
read -r v vp vmiss <<<"$("$tool" time "$at/run/vtnetmgr" new "$victims")"
echo "root's round trip on new connections, alone: $v us (p99 $vp, unanswered $vmiss)"
exec 5> >(setpriv --reuid=65534 --regid=65534 --clear-groups "$tool" churn "$at/run/vtnetmgr" 20 > "$work/churn.log")
sleep 0.5
read -r v vp vmiss <<<"$("$tool" time "$at/run/vtnetmgr" new "$victims")"
exec 5>&-
for _ in $(seq 100); do [ -s "$work/churn.log" ] && break; sleep 0.05; done
echo "  during nobody's churn ($(cat "$work/churn.log") connections/s): $v us (p99 $vp, unanswered $vmiss)"

echo "== stored statistics of 30 days: daemon vs its statement and fold through the same SQLite library"
# Two users' files: the same 1,000 slices in the last 30 days, below them 9,000 or 99,000 older ones.
now=800000000
month=$((30 * 86400))
fill() {
    local user=$1 uid=$2 older=$3
    # The daemon makes the file with its tables and index at the first request.
    "$tool" stored "$at/run/vtnetmgr" 1 "$user" "$uid" cu.bench 0 1 > /dev/null
    sqlite3 "$at/var/vtnetmgr/${user}_${uid}.vtnetdb" "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $((older + 1000)))
      INSERT INTO SESSIONTABLE (STARTTIME, STOPTIME, HASH, TOTALBYTESIN, TOTALBYTESOUT, SPEEDIN, SPEEDOUT, PEAKIN,
        PEAKOUT, AVERAGESPEEDIN, AVERAGESPEEDOUT, INTERFACENAME, INTERFACEDESCRIPTION, SESSIONID,
        CONNECTIONTYPEDESCRIPTION, ADDITIONALINFO, IPADDRESS, DEVICENAME)
      SELECT CASE WHEN i <= 1000 THEN $now - i * 2500 ELSE $now - $month - (i - 1000) * 3600 END, 0, 0, i * 1000, i * 100,
        0, 0, i % 977, i % 613, 50, 5, 'ppp0', '', 'BENCH-' || (i / 100), '', 'imsi=1;', '10.64.64.1', 'cu.bench' FROM n;
      UPDATE SESSIONTABLE SET STOPTIME = STARTTIME + 600;"
}
fill bench 1001 9000
fill history 1002 99000
stored=${STORED_REQUESTS:-200}
from=$((now - month))
to=$((now + 1))
for case in "bench 1001 10,000" "history 1002 100,000"; do
    read -r user uid slices <<<"$case"
    compare "30 days of $slices slices" "'$tool' stored '$at/run/vtnetmgr' $stored $user $uid cu.bench $from $to" \
        "'$tool' sql '$at/var/vtnetmgr/${user}_${uid}.vtnetdb' $stored cu.bench $from $to"
done
read -r _ _ _ code din dout <<<"$("$tool" stored "$at/run/vtnetmgr" 1 bench 1001 cu.bench "$from" "$to")"
read -r _ _ sin sout <<<"$("$tool" sql "$at/var/vtnetmgr/bench_1001.vtnetdb" 1 cu.bench "$from" "$to")"
echo "  the daemon's row: code $code, bytes in|out $din|$dout; the statement's: $sin|$sout"
compare "30 days: 100,000 vs 10,000 slices" \
    "'$tool' stored '$at/run/vtnetmgr' $stored history 1002 cu.bench $from $to" \
    "'$tool' stored '$at/run/vtnetmgr' $stored bench 1001 cu.bench $from $to"
kill "$daemon_pid"
wait "$daemon_pid" 2>/dev/null || true

echo "== resident memory (default limits: 256 clients, a quarter of them for one user)"
at=$work/memory
start_daemon "$at"
sleep 1
idle=$(rss)
"$tool" time "$at/run/vtnetmgr" new 50000 > /dev/null
"$tool" time "$at/run/vtnetmgr" kept 50000 > /dev/null
after=$(rss)
echo "idle ${idle} KiB; after 100,000 requests ${after} KiB"
# Four users hold a quarter of the slots each, every client with a 64-KiB request but its last 16 bytes.
holders=()
for uid in 0 65534 65533 65532; do
    exec {fd}> >(setpriv --reuid=$uid --regid=$uid --clear-groups "$tool" hold "$at/run/vtnetmgr" 64 65536 \
        > "$work/hold-$uid.log")
    holders+=("$fd")
done
for _ in $(seq 400); do
    [ "$(cat "$work"/hold-*.log 2>/dev/null | grep -c holding)" = 4 ] && break
    sleep 0.05
done
sleep 1
one_share=$(awk '/^VmRSS/ { print $2 }' "/proc/$daemon_pid/status")
echo "at the cap, 256 clients each holding a 64-KiB request but 16 bytes (16 MiB of payload): ${one_share} KiB"
for fd in "${holders[@]}"; do exec {fd}>&-; done
sleep 2.5
echo "  2.5 s after they went: $(rss) KiB"
kill "$daemon_pid"
wait "$daemon_pid" 2>/dev/null || true

echo "== how late a link ends after its limit (the link tests, fake pppd in a network namespace)"
links=$build/VTNetManagement/vtnetmgrd/vtnetmgrd_ppp_tests
if [ -x "$links" ]; then
    for r in $(seq 3); do
        "$links" --gtest_filter='SessionsBetweenChecks.*' --gtest_output="json:$work/limits-$r.json" > /dev/null 2>&1 || true
    done
    for case in ATimeLimitEndsTheLinkAtItsMoment AByteLimitEndsTheLinkOnceTheCountersCrossIt; do
        printf '%-46s' "$case:"
        python3 -c '
import json, sys
late = []
for path in sys.argv[2:]:
    for suite in json.load(open(path))["testsuites"]:
        for test in suite["testsuite"]:
            if test["name"] == sys.argv[1] and "late_ms" in test: late.append(int(test["late_ms"]))
late.sort()
print(" min %d / median %d / max %d ms after the crossing (%d runs)" % (late[0], late[len(late) // 2], late[-1], len(late)) if late else " not measured")
' "$case" "$work"/limits-*.json
    done
else
    echo "no link tests at $links: build them (target vtnetmgrd_ppp_tests)"
fi

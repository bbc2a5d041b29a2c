#!/usr/bin/env bash
# Installs what is missing, builds, and runs the tests offscreen inside a private D-Bus
# session, as the suite is used: the tests not labelled root as an unprivileged account,
# the root tests as root. Run as root (as CI does) it drops to the test account for the
# former; run by an ordinary user it runs those and says that the root tests were skipped.
# Arguments go to ctest (scripts/test.sh -L unit, -R Serial ...).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
build=$(mkdir -p "$build" && cd "$build" && pwd)
account=skltest
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/scripts/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest_args=(--output-on-failure --parallel "$(nproc)" --timeout 300)
cd "$build"

# True when ctest would select at least one test with these arguments.
selects_tests() { ! ctest -N "$@" | grep -q '^Total Tests: 0$'; }

# The test account, its home in the build tree (fresh each run) and its way into the trees.
prepare_account() {
    if ! id -u "$account" >/dev/null 2>&1; then
        useradd --system --user-group --no-create-home --home-dir /nonexistent \
            --shell /usr/sbin/nologin "$account" || id -u "$account" >/dev/null
    fi
    home=$build/test-home
    rm -rf "$home"
    mkdir -p "$home"/{config,data,state,cache,runtime}
    chmod 0700 "$home/runtime"
    chown -R "$account:$account" "$home"
    # The test lists are found as root, so the account only reads them; ctest keeps its
    # logs in Testing/.
    ctest -N >/dev/null
    mkdir -p "$build/Testing"
    chown -R "$account:$account" "$build/Testing"
    # Folders above the trees that others may not enter: the account alone may.
    local dir
    for dir in "$root" "$build"; do
        while [[ $dir != / ]]; do
            (( 0$(stat -c %a "$dir") & 1 )) || setfacl -m "u:$account:x" "$dir"
            dir=$(dirname "$dir")
        done
    done
    if ! as_account test -r "$root/CMakeLists.txt" -a -r "$build/CTestTestfile.cmake"; then
        echo "test.sh: the account $account cannot read $root or $build" >&2
        exit 1
    fi
}

as_account() {
    setpriv --reuid="$account" --regid="$account" --init-groups -- \
        env -i PATH="$PATH" LANG="${LANG:-C.UTF-8}" TERM="${TERM:-dumb}" USER="$account" LOGNAME="$account" \
        HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_STATE_HOME="$home/state" \
        XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/runtime" QT_QPA_PLATFORM="$QT_QPA_PLATFORM" \
        ASAN_OPTIONS="$ASAN_OPTIONS" LSAN_OPTIONS="$LSAN_OPTIONS" UBSAN_OPTIONS="$UBSAN_OPTIONS" "$@"
}

# One ctest run under the command before "--" with the ctest arguments after it, on a session bus
# that activates none of the machine's services.
run_tests() {
    local prefix=()
    while [[ $1 != -- ]]; do prefix+=("$1"); shift; done
    shift
    "${prefix[@]}" dbus-run-session --config-file="$root/TestSupport/SessionBus/session.conf" -- \
        ctest "${ctest_args[@]}" "$@"
}

status=0
if [[ $(id -u) -eq 0 ]]; then
    prepare_account
    if selects_tests -LE root "$@"; then
        echo "test.sh: tests not labelled root, as $account"
        run_tests as_account -- -LE root "$@" || status=$?
    fi
    if selects_tests -L root "$@"; then
        echo "test.sh: tests labelled root, as root"
        run_tests env -- -L root "$@" || status=$?
    fi
else
    run_tests env -- -LE root "$@" || status=$?
    if selects_tests -L root "$@"; then
        echo "test.sh: skipped the tests labelled root (they need root: run this script as root)"
    fi
fi
exit "$status"

# Sourced by the benchmarks: a temporary folder `work` and the background processes in `pids`,
# both gone when the benchmark ends, however it ends.
work=$(mktemp -d "/tmp/$1-XXXXXX")
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

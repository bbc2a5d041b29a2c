#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ with clang's libFuzzer, AddressSanitizer and UBSan into
# build-fuzz/ (FUZZ_BUILD_DIR) and runs each for a while; not part of the tests.
#   scripts/fuzz.sh [seconds per target, default 300] [target ...]   (targets: fuzz/*Fuzz.cpp)
# Each target starts from its kept corpus (fuzz/corpus/<target>/) and grows a working corpus in
# the build folder. A crash input is written to fuzz/crashes/<target>/: keep it there, where the
# tests replay it, once the fault is mended.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${1:-300}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in "$root"/fuzz/*Fuzz.cpp; do
    name=$(basename "$source" Fuzz.cpp)
    targets+=("$name")
  done
fi

packages=(clang-14 libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Coverage for the libraries under test as well as for the targets themselves.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSKL_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link
cmake --build "$build" --parallel "${JOBS:-$(nproc)}" --target "${targets[@]/%/Fuzz}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/scripts/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
failed=()
for name in "${targets[@]}"; do
  work="$build/corpus/$name"
  crashes="$root/fuzz/crashes/$name"
  mkdir -p "$work" "$crashes"
  echo "== $name: $seconds s"
  if ! "$build/fuzz/${name}Fuzz" -max_total_time="$seconds" -print_final_stats=1 \
       -artifact_prefix="$crashes/" "$work" "$root/fuzz/corpus/$name"; then
    failed+=("$name")
  fi
  rmdir "$crashes" 2>/dev/null || true  # no crash, no folder
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "crashes found in: ${failed[*]} (inputs under fuzz/crashes/)" >&2
  exit 1
fi
echo "no crash in: ${targets[*]}"

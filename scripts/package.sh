#!/usr/bin/env bash
# Builds the suite as a Debian package, skerrylink_<version>_<arch>.deb, from the same install rules
# as scripts/install.sh: a release build into /usr (build-package/ unless BUILD_DIR says otherwise),
# then CPack's DEB generator. Install it with "apt-get install ./skerrylink_<version>_<arch>.deb".
# Usage: scripts/package.sh [output-dir]    (default: the build folder)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-package}
out=${1:-$build}
"$root/scripts/install-deps.sh"
if [[ -z ${BUILD_DIR:-} ]]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Release}" -DSKL_SANITIZE=OFF \
        -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
fi
grep -qx 'CMAKE_INSTALL_PREFIX:PATH=/usr' "$build/CMakeCache.txt" ||
    { echo "package.sh: $build is not configured for /usr" >&2; exit 1; }
cmake --build "$build" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
mkdir -p "$out"
(cd "$build" && cpack -G DEB -B "$out" >/dev/null)
ls "$out"/skerrylink_*.deb

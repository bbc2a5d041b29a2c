#!/usr/bin/env bash
# Installs the suite into /usr, as root: builds the tree, lays it out with "cmake --install" and
# writes the manifest of every installed path to /usr/lib/skerrylink/install-manifest, the list the
# uninstaller removes. DESTDIR, when set, is a staging root that stands for "/".
# Usage: scripts/install.sh [build-dir]    (default: build/, as scripts/build.sh makes it)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-${BUILD_DIR:-$root/build}}
[ "$(id -u)" -eq 0 ] || { echo "install.sh: run it as root" >&2; exit 1; }
umask 022

# The installed programs find the suite's libraries by the prefix the tree was configured with.
if ! grep -qx 'CMAKE_INSTALL_PREFIX:PATH=/usr' "$build/CMakeCache.txt" 2>/dev/null || [ -n "${BUILD_TYPE:-}" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_INSTALL_PREFIX=/usr ${BUILD_TYPE:+-DCMAKE_BUILD_TYPE=$BUILD_TYPE} >/dev/null
fi
cmake --build "$build" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
cmake --install "$build"

destdir=${DESTDIR:-}
destdir=${destdir%/}
manifest=/usr/lib/skerrylink/install-manifest
{
    while IFS= read -r installed || [ -n "$installed" ]; do
        printf '%s\n' "${installed#"$destdir"}"
    done < "$build/install_manifest.txt"
    echo "$manifest"
} | sort -u > "$destdir$manifest"
chmod 0644 "$destdir$manifest"
# The folders the tmpfiles.d entry names are there at once, not only after the next boot.
if [ -z "$destdir" ] && command -v systemd-tmpfiles >/dev/null 2>&1; then
    systemd-tmpfiles --create /usr/lib/tmpfiles.d/skerrylink.conf
fi
echo "Installed; the list of installed paths is $manifest"

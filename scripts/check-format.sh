#!/usr/bin/env bash
# Checks that every C++ source of the tree is formatted as its .clang-format says.
# Usage: scripts/check-format.sh [source-dir]; with --fix, formats the files in place.
set -euo pipefail
fix=0
[ "${1:-}" = "--fix" ] && { fix=1; shift; }
root=$(cd "${1:-$(dirname "$0")/..}" && pwd)
formatter=$(command -v clang-format-14 || command -v clang-format || true)
[ -n "$formatter" ] || { echo "clang-format 14 is not installed (scripts/install-deps.sh installs it)" >&2; exit 2; }
cd "$root"
mapfile -t files < <(find Configurator Platform TestSupport VTNetCore VTNetManagement fuzz resources scripts \
  ATTranslators UserInterfaceLayer BuisnessLayer CoreLayer Tools \
  \( -name '*.cpp' -o -name '*.h' \) -type f 2>/dev/null | sort)
if [ "$fix" -eq 1 ]; then
  "$formatter" -i "${files[@]}"
else
  "$formatter" --dry-run -Werror "${files[@]}"
fi

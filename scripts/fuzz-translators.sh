#!/usr/bin/env bash
# Fuzzes the AT translator bundles (one libFuzzer target each, every i-function fed each input
# whole and as growing prefixes) with scripts/fuzz.sh; not part of the tests.
#   scripts/fuzz-translators.sh [seconds per target, default 600]
# Corpora: fuzz/corpus/At<Bundle>/, seeded from the reply tables of ATTranslators/tests.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
exec "$root/scripts/fuzz.sh" "${1:-600}" AtEtsi AtItu AtVt AtKs AtNovatel AtHuawei AtZte AtQualcomm

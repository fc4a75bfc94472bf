#!/usr/bin/env bash
# Every scenario in scenarios/ played by the native `convoy run` and by the WebAssembly one under node
# must print the same lines and end with the same status: the browser runs the same game. A number in a
# line may differ by a little (tests/web/same_outcome.py says why and how much): physics rounds
# differently under another compiler and maths library.
# Usage: tests/web/compare_scenarios.sh NATIVE_CONVOY WASM_CONVOY_JS
set -uo pipefail
cd "$(dirname "$0")/../.."
native=$1 wasm=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
failed=0 count=0
for scenario in scenarios/*.scenario; do
  name=$(basename "$scenario" .scenario)
  "$native" run "$scenario" --memory-store >"$out/$name.native" 2>&1
  echo "status $?" >>"$out/$name.native"
  node "$wasm" run "$scenario" --memory-store >"$out/$name.wasm" 2>&1
  echo "status $?" >>"$out/$name.wasm"
  count=$((count + 1))
  if ! python3 tests/web/same_outcome.py "$out/$name.native" "$out/$name.wasm"; then
    echo "compare_scenarios: $name differs under node (above)" >&2
    failed=$((failed + 1))
  fi
done
if [ "$count" -eq 0 ]; then echo "compare_scenarios: no scenarios found" >&2; exit 1; fi
if [ "$failed" -gt 0 ]; then echo "compare_scenarios: $failed of $count scenarios differ under node" >&2; exit 1; fi
echo "compare_scenarios: all $count scenarios give the same output under node as natively (numbers within tolerance)"

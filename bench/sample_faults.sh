#!/usr/bin/env bash
# The main job (scripts/run-sample, without the PDF) on the 100,000-parcel sample with its planted
# faults: times every step and prints, kind by kind, the planted faults, those the report found
# and missed, and the findings that answer none. Not run by CI; it takes minutes.
#   bench/sample_faults.sh [DIR] [--blocks N] [--faults F] [--build BUILD_DIR]
#                          [--instance postgresql://USER@HOST:PORT]
# DIR defaults to a new temporary folder, removed at the end; N to 5000 (about 100,000 parcels).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=
blocks=5000
faults=()
build=build
server=
while [ $# -gt 0 ]; do
  case "$1" in
    --blocks) blocks="${2:?--blocks needs a number}"; shift 2 ;;
    --faults) faults=(--faults "${2:?--faults needs a number}"); shift 2 ;;
    --build) build="${2:?--build needs a folder}"; shift 2 ;;
    --instance) server="${2:?--instance needs postgresql://USER@HOST:PORT}"; shift 2 ;;
    -*) echo "sample_faults: unknown option $1" >&2; exit 2 ;;
    *) dir="$1"; shift ;;
  esac
done
if [ -z "$dir" ]; then
  dir="$(mktemp -d)/sample"
  trap 'rm -rf "$(dirname "$dir")"' EXIT
fi
rm -rf "$dir"
parvex="$build/apps/cli/parvex"
project="PVX_BENCH_FAULTS_$(date -u +%Y%m%d_%H%M%S)"

# Runs a step, printing its wall time and peak memory; its own output goes to DIR/NAME.log.
step() {
  local name="$1"
  shift
  local start end
  start=$(date +%s.%N)
  /usr/bin/time -f "%M" -o "$dir.$name.rss" "$@" >"$dir.$name.log" 2>&1 || {
    echo "sample_faults: $name failed, see $dir.$name.log" >&2
    exit 1
  }
  end=$(date +%s.%N)
  printf '  %-8s %8.1f s  %6d MB peak\n' "$name" "$(echo "$end - $start" | bc)" \
    "$(($(tail -1 "$dir.$name.rss") / 1024))"
}

echo "Sample of $blocks blocks in $dir:"
if [ -n "$server" ]; then
  instance="$server"
  step sample "$parvex" sample "$dir" --blocks "$blocks" "${faults[@]}" --instance "$server" \
    --project "$project"
else
  step sample "$parvex" sample "$dir" --blocks "$blocks" "${faults[@]}" --project "$project"
  instance="sqlite://$(cd "$dir" && pwd)"
fi
step batch "$parvex" run --drawing "$dir/sample.gpkg" --project "$project" --instance "$instance" \
  --out "$dir/sample-result.gpkg" --yes
step others "$parvex" run --drawing "$dir/sample-result.gpkg" --project "$project" \
  --instance "$instance" --yes \
  --ops mukerrer,mkdaire,noktalar,icdisalan,olcekmeskun,etiket,malik,muhdesat \
  --select ESKI_PARSEL --option cxCbIcDisyeni=1 \
  --option cbEtiket=0,1,2,3,4,5,6,7,8,9,10,11,12,13,14
step report "$parvex" report --drawing "$dir/sample-result.gpkg" --project "$project" \
  --instance "$instance" --out "$dir/rapor"
grep -h "drawing \|planted faults" "$dir.sample.log" || true
grep -h "findings:" "$dir.report.log" || true
echo "Planted faults against the report's findings:"
status=0
"$parvex" sample compare "$dir/sample-faults.csv" "$dir/rapor/bulgular.csv" || status=$?
if [ -n "$server" ]; then echo "The project is $project on $server (not removed)."; fi
exit "$status"

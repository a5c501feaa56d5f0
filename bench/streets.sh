#!/usr/bin/env bash
# "Sınırları Bul" and "Komşuları Yaz" where the streets are one large neighbour outline with a
# hole per group of parcels, as surveyors draw them, beside PostGIS making the same shared-boundary
# pieces, measured in one run:
#   bench/streets.sh [BUILD_DIR] [BLOCKS]
# 1. the real commune of ../shared/data/real (1,990 parcels; its streets one outline of 56 rings);
# 2. the synthetic sample of BLOCKS blocks (default 1000: 20,000 parcels) drawn the same way, its
#    streets one outline of about 25 vertices per parcel.
# Prints one line per drawing: parcels, our CPU seconds (extraction and check), PostGIS's seconds
# for the pieces alone, their ratio, and the CPU seconds of the neighbour lists. Needs ogr2ogr,
# python3-shapely and root for PostGIS (../shared/bench/postgis_pieces.sh installs it).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
blocks="${2:-1000}"
shared=../shared
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The real commune, reprojected to metres and drawn as a renewal drawing.
ogr2ogr -t_srs EPSG:2154 "$work/commune.geojson" "$shared/data/real/terresdebord/parcelles.geojson"
/usr/bin/python3 "$shared/bench/real_to_drawing.py" "$work/commune.geojson" "$work/real.geojson"

# The synthetic sample's parcels, block number as section, drawn the same way.
"$build/apps/cli/parvex" sample "$work/s" --blocks "$blocks" >/dev/null
"$build/apps/cli/parvex" drawing convert "$work/s/sample.gpkg" "$work/s/sample.geojson" >/dev/null
/usr/bin/python3 - "$work/s/sample.geojson" "$work/parcels.geojson" <<'PY'
import json, sys
drawing = json.load(open(sys.argv[1]))
features = []
for feature in drawing["features"]:
    properties = feature["properties"]
    name = properties.get("name") or ""
    if properties.get("layer") != "PARSEL" or "/" not in name:
        continue
    if feature["geometry"]["type"] not in ("Polygon", "MultiPolygon"):
        continue
    block, number = name.split("/", 1)
    features.append({"type": "Feature", "geometry": feature["geometry"],
                     "properties": {"section": block.zfill(6), "numero": number}})
json.dump({"type": "FeatureCollection", "features": features}, open(sys.argv[2], "w"))
PY
/usr/bin/python3 "$shared/bench/real_to_drawing.py" "$work/parcels.geojson" "$work/synthetic.geojson"

for name in real synthetic; do
  drawing="$work/$name.geojson"
  ours=$(PARVEX_BENCH_DRAWING="$drawing" "$build/bench/bench_boundaries" \
    --benchmark_filter=OnDrawing --benchmark_format=json 2>"$work/ours.err" >"$work/ours.json"; \
    grep -o 'boundaries_cpu_s=[0-9.e-]* neighbours_cpu_s=[0-9.e-]*' "$work/ours.err")
  parcels=$(/usr/bin/python3 -c "import json,sys; print(int(json.load(open(sys.argv[1]))['benchmarks'][0]['parcels']))" "$work/ours.json")
  postgis=$(bash "$shared/bench/postgis_pieces.sh" "$drawing" YENI_PARSEL 2>/dev/null | tail -1)
  boundaries=${ours#boundaries_cpu_s=}; boundaries=${boundaries%% *}
  neighbours=${ours##*neighbours_cpu_s=}
  pieces=${postgis#pieces_s=}; pieces=${pieces%% *}
  ratio=$(/usr/bin/python3 -c "print(f'{$pieces / $boundaries:.1f}')")
  echo "$name: parcels=$parcels boundaries_cpu_s=$boundaries postgis_pieces_s=$pieces" \
    "postgis/ours=${ratio}x neighbours_cpu_s=$neighbours"
done

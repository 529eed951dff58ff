#!/usr/bin/env bash
# CPU time per batch step (load, working copy, compression) for every corpus
# image, with totals per format: which step to make faster first.
#   bench/phases.sh [BUILD-FOLDER]   (default build-cli: a build with the engine and batch libraries)
# Run with MAGICK_THREAD_LIMIT=1 so CPU time is not inflated by idle spinning.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(readlink -m "${1:-$ROOT/build-cli}")
CORPUS=${CORPUS:-$ROOT/bench/corpus}
OUT=$ROOT/bench/results/phases-$(date -u +%Y%m%d-%H%M%S)
mkdir -p "$OUT/scratch/out" "$OUT/data"
cmake --build "$BUILD" --target kestrune_batch >/dev/null
g++ -O2 -std=c++20 -I"$ROOT" $(pkg-config --cflags Magick++) "$ROOT/bench/phases.cpp" -o "$OUT/phases" \
  "$BUILD"/batch/libkestrune_batch.a "$BUILD"/engine/libkestrune_engine.a "$BUILD"/model/libkestrune_model.a \
  "$BUILD"/platform/libkestrune_platform.a "$BUILD"/base/libkestrune_base.a \
  $(pkg-config --libs Magick++ libraw_r imagequant librsvg-2.0 cairo zlib libjpeg libdeflate libwebp libpng) -llodepng -lboost_regex -fopenmp -pthread
mapfile -t FILES < <(find "$CORPUS/images" -maxdepth 1 -type f | sort)
MAGICK_THREAD_LIMIT=1 XDG_DATA_HOME="$OUT/data" "$OUT/phases" "$OUT/scratch" "${FILES[@]}" > "$OUT/phases.tsv"
echo "| format | images | load s | working copy s | compression s |"
echo "|---|---|---|---|---|"
awk -F'\t' 'NR>1 && $2!="failed" { n=split($1,p,"."); f=tolower(p[n]); c[f]++; l[f]+=$2; w[f]+=$3; k[f]+=$4;
             tl+=$2; tw+=$3; tk+=$4; tn++ }
     END { for (f in c) printf "| %s | %d | %.1f | %.1f | %.1f |\n", f, c[f], l[f]/1000, w[f]/1000, k[f]/1000;
           printf "| all | %d | %.1f | %.1f | %.1f |\n", tn, tl/1000, tw/1000, tk/1000 }' "$OUT/phases.tsv"

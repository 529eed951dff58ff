#!/usr/bin/env bash
# Benchmarks kestrune-cli against the usual command-line tools in one run, on
# the real-world corpus (built by ../shared/bench/corpus.sh, never committed).
#
#   bench/run.sh            full run: 3 timed runs of every tool, quality, memory, leak check
#   RUNS=1 bench/run.sh     one timed run per tool (quick look)
#   JOBS=1 bench/run.sh     only one image at a time (default: JOBS="1 2")
#   CHECKS=0 bench/run.sh   times and quality only: no memory or leak check
#   KESTRUNE_CLI=path       use an existing kestrune-cli (its magick beside it) instead of building
#   KESTRUNE_BEFORE=path    also time an earlier kestrune-cli, in turn with the others (before/after)
#
# The tools take turns within each run (kestrune-cli, convert+pngquant, vips,
# then again), so a change in the machine's load falls on all of them alike.
#
# Results go to bench/results/<UTC time>/ (git-ignored): summary.md (the tables
# for bench/README.md), times.tsv, per-tool output folders and logs.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BENCH=$ROOT/bench
CORPUS_SH=$(readlink -m "$ROOT/../shared/bench/corpus.sh")
CORPUS=${CORPUS:-$BENCH/corpus}
RUNS=${RUNS:-3}
JOBS=${JOBS:-1 2}
CHECKS=${CHECKS:-1}
RESULTS=$BENCH/results/$(date -u +%Y%m%d-%H%M%S)
mkdir -p "$RESULTS"
LOG=$RESULTS/log.txt
say() { echo "$*" | tee -a "$LOG" >&2; }

# --- tools ------------------------------------------------------------------
need=()
command -v pngquant >/dev/null || need+=(pngquant)
command -v vips >/dev/null || need+=(libvips-tools)
if [ ${#need[@]} -gt 0 ]; then
  say "installing ${need[*]}"
  apt-get update -qq >/dev/null
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}" >/dev/null
fi
for t in /usr/bin/convert /usr/bin/compare /usr/bin/identify /usr/bin/time; do
  [ -x "$t" ] || { echo "missing $t" >&2; exit 1; }
done

# --- corpus -----------------------------------------------------------------
if [ ! -f "$CORPUS/manifest.tsv" ]; then
  [ -x "$CORPUS_SH" ] || [ -f "$CORPUS_SH" ] || { echo "corpus script not found at $CORPUS_SH" >&2; exit 1; }
  say "building the corpus in $CORPUS"
  bash "$CORPUS_SH" "$CORPUS" >>"$LOG" 2>&1
fi
IMAGES=$CORPUS/images
mapfile -t FILES < <(find "$IMAGES" -maxdepth 1 -type f | sort)
NFILES=${#FILES[@]}
IN_BYTES=$(awk -F'\t' 'NR>1{b+=$7} END{print b}' "$CORPUS/manifest.tsv")
MPIX=$(awk -F'\t' 'NR>1{m+=$5} END{printf "%.2f", m}' "$CORPUS/manifest.tsv")
say "corpus: $NFILES files, $IN_BYTES bytes, $MPIX MP"

# --- kestrune-cli -----------------------------------------------------------
if [ -z "${KESTRUNE_CLI:-}" ]; then
  BUILD=$ROOT/build-bench
  say "building kestrune-cli (Release) in $BUILD"
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTRUNE_BUILD_UI=OFF \
    -DKESTRUNE_BUILD_TESTS=OFF >>"$LOG" 2>&1
  cmake --build "$BUILD" --target kestrune-cli magick -j2 >>"$LOG" 2>&1
  KESTRUNE_CLI=$BUILD/bin/kestrune-cli
fi
[ -x "$KESTRUNE_CLI" ] || { echo "kestrune-cli not found at $KESTRUNE_CLI" >&2; exit 1; }
# The program's data folder (temp copies) stays inside the results.
export XDG_DATA_HOME=$RESULTS/data
mkdir -p "$XDG_DATA_HOME"

# --- tools under test ---------------------------------------------------------
# name|parallelism|command (OUT is the output folder)
LIST_IMAGES="find \"$IMAGES\" -maxdepth 1 -type f -print0 | sort -z"
TOOLS=()
for jobs in $JOBS; do
  TOOLS+=(
    "kestrune-cli|$jobs|\"$KESTRUNE_CLI\" -q -j$jobs -l 5 -o \"\$OUT\" \"$IMAGES\""
  )
  [ -n "${KESTRUNE_BEFORE:-}" ] && TOOLS+=(
    "kestrune-before|$jobs|\"$KESTRUNE_BEFORE\" -q -j$jobs -l 5 -o \"\$OUT\" \"$IMAGES\""
  )
  TOOLS+=(
    "convert+pngquant|$jobs|$LIST_IMAGES | xargs -0 -P$jobs -I{} \"$BENCH/peer.sh\" convert {} \"\$OUT\""
    "vips|$jobs|$LIST_IMAGES | xargs -0 -P$jobs -I{} \"$BENCH/peer.sh\" vips {} \"\$OUT\""
  )
done

median() { sort -g | awk '{a[NR]=$1} END{print (NR%2)? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }

printf 'tool\tjobs\trun\tseconds\tpeak_rss_kb\tout_bytes\tout_files\texit\tcpu_seconds\n' > "$RESULTS/times.tsv"
for run in $(seq 1 "$RUNS"); do
  for entry in "${TOOLS[@]}"; do
    IFS='|' read -r name jobs cmd <<< "$entry"
    OUT=$RESULTS/out-$name-j$jobs
    rm -rf "$OUT"; mkdir -p "$OUT"
    rm -rf "$XDG_DATA_HOME/Kestrune"
    sync
    start=$(date +%s.%N)
    set +e
    OUT=$OUT /usr/bin/time -v -o "$RESULTS/time.txt" bash -c "$cmd" >>"$LOG" 2>&1
    rc=$?
    set -e
    end=$(date +%s.%N)
    secs=$(awk -v a="$start" -v b="$end" 'BEGIN{printf "%.3f", b-a}')
    rss=$(awk -F': ' '/Maximum resident set size/{print $2}' "$RESULTS/time.txt")
    cpu=$(awk -F': ' '/User time|System time/{c+=$2} END{printf "%.2f", c}' "$RESULTS/time.txt")
    obytes=$(find "$OUT" -type f -printf '%s\n' | awk '{b+=$1} END{print b+0}')
    ofiles=$(find "$OUT" -type f | wc -l)
    printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$name" "$jobs" "$run" "$secs" "$rss" "$obytes" "$ofiles" "$rc" "$cpu" >> "$RESULTS/times.tsv"
    say "$name -j$jobs run $run: ${secs}s (cpu ${cpu}s), peak ${rss} kB, $ofiles files, $obytes bytes, exit $rc"
  done
done

# --- quality of the JPEG outputs ----------------------------------------------
# PSNR of every output that holds JPEG data against its source (first frame),
# from the last run with the first parallelism of JOBS.
printf 'tool\tfile\tpsnr_db\n' > "$RESULTS/quality.tsv"
FIRST_JOBS=${JOBS%% *}
NAMES="kestrune-cli convert+pngquant vips"
[ -n "${KESTRUNE_BEFORE:-}" ] && NAMES="$NAMES kestrune-before"
for name in $NAMES; do
  OUT=$RESULTS/out-$name-j$FIRST_JOBS
  for src in "${FILES[@]}"; do
    b=$(basename "$src"); stem=${b%.*}
    out=$(find "$OUT" -type f \( -name "$stem.jpg" -o -name "$stem.png" \) | head -1)
    [ -n "$out" ] || continue
    [ "$(/usr/bin/identify -format '%m' "$out[0]" 2>/dev/null)" = JPEG ] || continue
    psnr=$( { /usr/bin/compare -metric PSNR "$src[0]" "$out" null: 2>&1 >/dev/null || true; } | awk '{print $1}')
    printf '%s\t%s\t%s\n' "$name" "$b" "$psnr" >> "$RESULTS/quality.tsv"
  done
done

# --- memory for one image -----------------------------------------------------
# Peak RSS of kestrune-cli on the largest JPEG and the largest PNG alone,
# against 3 x the picture's RGBA size + 150 MB.
printf 'file\tmegapixels\tpeak_rss_mb\tlimit_mb\tverdict\n' > "$RESULTS/memory.tsv"
[ "$CHECKS" = 1 ] && for fmt in jpeg png; do
  read -r f w h < <(awk -F'\t' -v f="$fmt" 'NR>1 && $2==f {print $3*$4, $1, $3, $4}' "$CORPUS/manifest.tsv" |
                    sort -gr | head -1 | awk '{print $2, $3, $4}')
  OUT=$RESULTS/mem-$fmt; rm -rf "$OUT"; mkdir -p "$OUT"
  /usr/bin/time -v -o "$RESULTS/time.txt" "$KESTRUNE_CLI" -q -j1 -o "$OUT" "$CORPUS/$f" >>"$LOG" 2>&1 || true
  rss=$(awk -F': ' '/Maximum resident set size/{printf "%.0f", $2/1024}' "$RESULTS/time.txt")
  limit=$(awk -v w="$w" -v h="$h" 'BEGIN{printf "%.0f", 3*w*h*4/1048576 + 150}')
  verdict=$([ "$rss" -le "$limit" ] && echo ok || echo OVER)
  printf '%s\t%.1f\t%s\t%s\t%s\n' "$(basename "$f")" "$(awk -v w="$w" -v h="$h" 'BEGIN{print w*h/1e6}')" "$rss" "$limit" "$verdict" >> "$RESULTS/memory.tsv"
done

# --- leaks ----------------------------------------------------------------------
# A small run under valgrind: two shrunken corpus images, one JPEG and one PNG.
LEAKS="not run (valgrind missing)"
if [ "$CHECKS" != 1 ]; then
  LEAKS="not run (CHECKS=0)"
elif command -v valgrind >/dev/null; then
  SMALL=$RESULTS/small; rm -rf "$SMALL" "$RESULTS/out-leak"; mkdir -p "$SMALL" "$RESULTS/out-leak"
  jpg=$(awk -F'\t' 'NR>1 && $2=="jpeg"{print $1; exit}' "$CORPUS/manifest.tsv")
  png=$(awk -F'\t' 'NR>1 && $2=="png"{print $1; exit}' "$CORPUS/manifest.tsv")
  /usr/bin/convert "$CORPUS/$jpg" -resize 320x320 "$SMALL/small.jpg"
  /usr/bin/convert "$CORPUS/$png" -resize 320x320 "$SMALL/small.png"
  valgrind --leak-check=full --errors-for-leak-kinds=definite --log-file="$RESULTS/valgrind.txt" \
    "$KESTRUNE_CLI" -q -j2 -o "$RESULTS/out-leak" "$SMALL" >>"$LOG" 2>&1 || true
  LEAKS=$(grep -E 'definitely lost|indirectly lost' "$RESULTS/valgrind.txt" | sed 's/^==[0-9]*== *//' | paste -sd ';' -)
fi

# --- summary ----------------------------------------------------------------------
{
  echo "Machine: $(nproc) cores, $(awk -F': ' '/model name/{print $2; exit}' /proc/cpuinfo), $(free -g | awk '/Mem:/{print $2}') GB RAM; $(. /etc/os-release; echo "$PRETTY_NAME")"
  echo "Date: $(date -u '+%Y-%m-%d %H:%M UTC'); corpus: $NFILES files, $(awk -v b="$IN_BYTES" 'BEGIN{printf "%.1f", b/1e6}') MB, $MPIX MP; median of $RUNS runs"
  echo
  echo "| tool | jobs | wall s (median) | CPU s (median) | images/s | MP/s | peak RSS MB | output/input bytes | mean JPEG PSNR dB (n) |"
  echo "|---|---|---|---|---|---|---|---|---|"
  for entry in "${TOOLS[@]}"; do
    IFS='|' read -r name jobs _ <<< "$entry"
    t=$(awk -F'\t' -v n="$name" -v j="$jobs" '$1==n && $2==j {print $4}' "$RESULTS/times.tsv" | median)
    cpu=$(awk -F'\t' -v n="$name" -v j="$jobs" '$1==n && $2==j {print $9}' "$RESULTS/times.tsv" | median)
    rss=$(awk -F'\t' -v n="$name" -v j="$jobs" '$1==n && $2==j && $5>m {m=$5} END{printf "%.0f", m/1024}' "$RESULTS/times.tsv")
    ob=$(awk -F'\t' -v n="$name" -v j="$jobs" '$1==n && $2==j {b=$6} END{print b}' "$RESULTS/times.tsv")
    q=$(awk -F'\t' -v n="$name" '$1==n && $3!="" && $3!="inf" {s+=$3; c++} END{if (c) printf "%.2f (%d)", s/c, c; else print "-"}' "$RESULTS/quality.tsv")
    awk -v n="$name" -v j="$jobs" -v t="$t" -v c="$cpu" -v f="$NFILES" -v mp="$MPIX" -v r="$rss" -v ob="$ob" -v ib="$IN_BYTES" -v q="$q" \
      'BEGIN{printf "| %s | %s | %.2f | %.2f | %.2f | %.2f | %s | %.3f | %s |\n", n, j, t, c, f/t, mp/t, r, ob/ib, q}'
  done
  echo
  echo "Time ratio kestrune-cli / peer at the same parallelism (below 1.0: kestrune-cli is faster):"
  echo
  echo "| jobs | vs convert+pngquant, wall | vs convert+pngquant, CPU | vs vips, wall | vs vips, CPU |"
  echo "|---|---|---|---|---|"
  for jobs in $JOBS; do
    col() { awk -F'\t' -v n="$1" -v j="$jobs" -v c="$2" '$1==n && $2==j {print $c}' "$RESULTS/times.tsv" | median; }
    awk -v j="$jobs" -v k="$(col kestrune-cli 4)" -v kc="$(col kestrune-cli 9)" \
        -v c="$(col convert+pngquant 4)" -v cc="$(col convert+pngquant 9)" \
        -v v="$(col vips 4)" -v vc="$(col vips 9)" \
        'BEGIN{printf "| %s | %.2f | %.2f | %.2f | %.2f |\n", j, k/c, kc/cc, k/v, kc/vc}'
  done
  echo
  echo "Peak RSS of kestrune-cli on one image (limit 3 x RGBA size + 150 MB):"
  echo
  echo "| file | MP | peak RSS MB | limit MB | verdict |"
  echo "|---|---|---|---|---|"
  awk -F'\t' 'NR>1{printf "| %s | %s | %s | %s | %s |\n", $1, $2, $3, $4, $5}' "$RESULTS/memory.tsv"
  echo
  echo "Leak check (valgrind, small run with -j2): $LEAKS"
} > "$RESULTS/summary.md"
cat "$RESULTS/summary.md"

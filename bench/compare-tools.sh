#!/usr/bin/env bash
# The same picture jobs through verbelo-cli, libvips (vips), ImageMagick (convert) and
# GraphicsMagick (gm), each at one thread and at all threads, timed side by side in one run:
# the median of RUNS runs (default 5) per cell, JPEG output at quality 90 with 4:2:0 chroma for
# every tool. Prints the table of medians and of ratios to verbelo-cli, writes it to
# bench/RESULTS.md, and reports verbelo-cli's peak memory for one 2560 × 1600 picture.
#
# The peers get the work our fixed-point code does: the tone curve as the same three 256-entry
# tables (made by verbelo-cli itself on an identity ramp), saturation as the matrix
# s·I + (1 − s)·W of our grey weights (77, 150, 29) / 256, the blur as our seven integer
# Gaussian weights over 1024, sharpening as 3·δ − 2·(that Gaussian) or the peers' unsharp mask
# of the same radius, edges as the (1 2 1 / 0 0 0 / −1 −2 −1) / 4 mask at 0° and 180°
# combined by max. verbelo-cli runs with --no-limits so that it, too, works at full size.
set -uo pipefail

build="${1:-build-bench}"
root="$(cd "$(dirname "$0")/.." && pwd)"
cli="$build/src/cli/verbelo-cli"
sample="$build/src/cli/verbelo-sample"
RUNS="${RUNS:-5}"
BATCH="${BATCH:-50}"
cores="$(nproc)"
results="$root/bench/RESULTS.md"

for program in "$cli" "$sample"; do
  [ -x "$program" ] || { echo "compare-tools: $program is not built" >&2; exit 1; }
done
im="$(command -v convert-im6.q16 || command -v convert || true)"
have() { [ -n "$1" ] && command -v "$1" >/dev/null 2>&1; }
for tool in vips gm "$im"; do
  have "$tool" || echo "compare-tools: ${tool:-convert} is missing; its column stays empty" >&2
done

work="$(mktemp -d "${TMPDIR:-/tmp}/verbelo-compare-XXXXXX")"
trap 'rm -rf "$work"' EXIT

# --- the picture and the batch ---------------------------------------------------------------
photos="$root/../shared/testdata/photos"
picture="$photos/Autumn-2560x1600.jpg"
if [ ! -f "$picture" ]; then
  picture="$work/sample.jpg"
  "$sample" "$picture" 2560 1600 >/dev/null
fi
width="$(vipsheader -f width "$picture")"
height="$(vipsheader -f height "$picture")"
mkdir -p "$work/batch"
mapfile -t sources < <(find "$photos" -maxdepth 1 -name '*.jpg' 2>/dev/null | sort)
[ "${#sources[@]}" -gt 0 ] || sources=("$picture")
for ((i = 0; i < BATCH; i++)); do
  cp "${sources[$((i % ${#sources[@]}))]}" "$work/batch/photo-$i.jpg"
done

# --- the peers' masks and tables -------------------------------------------------------------
tone_opts=(--brightness 120 --gamma 60 --contrast 110)
batch_opts=(--brightness 120)
# A 256 × 1 identity ramp in three bands; verbelo-cli maps it to its own tables.
vips identity "$work/id.v"
vips bandjoin "$work/id.v $work/id.v $work/id.v" "$work/ramp.png"
make_lut() { # name options...
  local name="$1"; shift
  "$cli" --no-limits --png "$@" --output "$work/$name-rgba.png" "$work/ramp.png" >/dev/null &&
    vips extract_band "$work/$name-rgba.png" "$work/$name.png" 0 --n 3
}
make_lut tone "${tone_opts[@]}"
make_lut batch "${batch_opts[@]}"

# Saturation 150: s·I + (1 − s)·W with W's rows the grey weights.
sat_matrix="1.349609375 -0.29296875 -0.056640625 -0.150390625 1.20703125 -0.056640625 -0.150390625 -0.29296875 1.443359375"
printf '3 3\n%s %s %s\n%s %s %s\n%s %s %s\n' $sat_matrix >"$work/saturate.mat"
gauss=(109 144 170 179 170 144 109)
printf '7 1 1024 0\n%s\n' "${gauss[*]}" >"$work/gauss.mat"
{
  echo "7 7 1 0"
  for i in 0 1 2 3 4 5 6; do
    row=""
    for j in 0 1 2 3 4 5 6; do
      row+="$(awk -v a="${gauss[$i]}" -v b="${gauss[$j]}" -v c=$((i == 3 && j == 3)) \
        'BEGIN { printf "%.9f ", 3 * c - 2 * a * b / 1048576 }')"
    done
    echo "$row"
  done
} >"$work/sharpen.mat"
printf '3 3 4 0\n1 2 1\n0 0 0\n-1 -2 -1\n' >"$work/edges.mat"

# --- the jobs --------------------------------------------------------------------------------
jpg_vips='[Q=90,subsample-mode=on,strip]'
jpg_im=(-quality 90 -sampling-factor 4:2:0)
jpg_gm=(-quality 90 -sampling-factor 2x2)
half="$((width / 2)),$((height / 2)),-1,-1;"

# job tool input output: runs one job once; "skip" when the tool has no such operation.
run_job() {
  local job="$1" tool="$2" in="$3" out="$4"
  case "$tool:$job" in
    verbelo:tone) "$cli" --no-limits "${tone_opts[@]}" --output "$out" "$in" ;;
    verbelo:saturation) "$cli" --no-limits --saturation 150 --output "$out" "$in" ;;
    verbelo:blur) "$cli" --no-limits --ops "0,0,-2,-2;" --output "$out" "$in" ;;
    verbelo:sharpen) "$cli" --no-limits --ops "0,0,-3,-3;" --output "$out" "$in" ;;
    verbelo:edges) "$cli" --no-limits --ops "0,0,-4,-4;" --output "$out" "$in" ;;
    verbelo:turn) "$cli" --no-limits --flip-rotate 4 --output "$out" "$in" ;;
    verbelo:flip) "$cli" --no-limits --flip-rotate 1 --output "$out" "$in" ;;
    verbelo:half) "$cli" --no-limits --ops "$half" --output "$out" "$in" ;;
    verbelo:recode) "$cli" --no-limits --output "$out" "$in" ;;
    vips:tone) vips maplut "$in" "$out$jpg_vips" "$work/tone.png" ;;
    vips:saturation) vips recomb "$in" "$out$jpg_vips" "$work/saturate.mat" ;;
    vips:blur) vips convsep "$in" "$out$jpg_vips" "$work/gauss.mat" --precision integer ;;
    vips:sharpen) vips conv "$in" "$out$jpg_vips" "$work/sharpen.mat" --precision float ;;
    vips:edges) vips compass "$in" "$out$jpg_vips" "$work/edges.mat" --times 2 --angle d180 \
      --combine max --precision integer ;;
    vips:turn) vips rot "$in" "$out$jpg_vips" d90 ;;
    vips:flip) vips flip "$in" "$out$jpg_vips" horizontal ;;
    vips:half) vips shrink "$in" "$out$jpg_vips" 2 2 ;;
    vips:recode) vips copy "$in" "$out$jpg_vips" ;;
    im:tone) "$im" "$in" "$work/tone.png" -interpolate Integer -clut "${jpg_im[@]}" "$out" ;;
    im:saturation) "$im" "$in" -color-matrix "$sat_matrix" "${jpg_im[@]}" "$out" ;;
    im:blur) "$im" "$in" -blur 3x3 "${jpg_im[@]}" "$out" ;;
    im:sharpen) "$im" "$in" -unsharp 3x3+2+0 "${jpg_im[@]}" "$out" ;;
    im:edges) "$im" "$in" -define convolve:scale=0.25 -define morphology:compose=Lighten \
      -morphology Convolve 'Sobel:90;Sobel:270' "${jpg_im[@]}" "$out" ;;
    im:turn) "$im" "$in" -rotate 90 "${jpg_im[@]}" "$out" ;;
    im:flip) "$im" "$in" -flop "${jpg_im[@]}" "$out" ;;
    im:half) "$im" "$in" -scale 50% "${jpg_im[@]}" "$out" ;;
    im:recode) "$im" "$in" "${jpg_im[@]}" "$out" ;;
    gm:saturation) gm convert "$in" -recolor "$sat_matrix" "${jpg_gm[@]}" "$out" ;;
    gm:blur) gm convert "$in" -blur 3x3 "${jpg_gm[@]}" "$out" ;;
    gm:sharpen) gm convert "$in" -unsharp 3x3+2+0 "${jpg_gm[@]}" "$out" ;;
    gm:turn) gm convert "$in" -rotate 90 "${jpg_gm[@]}" "$out" ;;
    gm:flip) gm convert "$in" -flop "${jpg_gm[@]}" "$out" ;;
    gm:half) gm convert "$in" -scale 50% "${jpg_gm[@]}" "$out" ;;
    gm:recode) gm convert "$in" "${jpg_gm[@]}" "$out" ;;
    *) return 99 ;;
  esac
}

# The batch: one tone change on every photo of the batch folder, `jobs` at a time.
run_batch() {
  local tool="$1" jobs="$2" out="$3"
  if [ "$tool" = verbelo ]; then
    "$cli" --no-limits --jobs "$jobs" "${batch_opts[@]}" --output-dir "$out" "$work"/batch/*.jpg
    return
  fi
  case "$tool" in
    vips) ;;
    im) ;;
    *) return 99 ;;
  esac
  export -f run_peer_batch_one
  export im work jpg_vips
  printf '%s\n' "$work"/batch/*.jpg |
    xargs -P "$jobs" -I{} bash -c 'run_peer_batch_one "$0" "$1" "$2"' "$tool" {} "$out"
}
run_peer_batch_one() {
  local tool="$1" in="$2" out="$3/$(basename "$2")"
  case "$tool" in
    vips) vips maplut "$in" "$out$jpg_vips" "$work/batch.png" ;;
    im) "$im" "$in" "$work/batch.png" -interpolate Integer -clut -quality 90 -sampling-factor 4:2:0 "$out" ;;
  esac
}

# threads command...: the command with every tool's thread count set.
with_threads() {
  local n="$1"; shift
  VIPS_CONCURRENCY="$n" MAGICK_THREAD_LIMIT="$n" OMP_NUM_THREADS="$n" "$@"
}

# Median wall time in seconds of RUNS runs of the command, or "-" when the tool has no such
# job and "fail" when it fails.
median_of() {
  local samples=() start end status
  for ((r = 0; r < RUNS; r++)); do
    rm -rf "$work/out" && mkdir -p "$work/out"
    start="$(date +%s%N)"
    "$@" >/dev/null 2>"$work/err"
    status=$?
    end="$(date +%s%N)"
    if [ "$status" = 99 ]; then echo "-"; return; fi
    if [ "$status" != 0 ]; then echo "fail"; sed 's/^/    /' "$work/err" | head -3 >&2; return; fi
    samples+=("$(((end - start) / 1000))")
  done
  printf '%s\n' "${samples[@]}" | sort -n | awk '{ v[NR] = $1 } END { printf "%.3f", v[int((NR + 1) / 2)] / 1e6 }'
}

tools=(verbelo vips im gm)
names=(verbelo-cli vips convert gm)
jobs=(tone saturation blur sharpen edges turn flip half recode)
labels=("tone curve" "saturation 150" "Gaussian blur" "unsharp mask" "edges" "quarter turn" "flip"
  "scale to half" "decode + encode")

rows=()
add_row() { # label threads medians...
  local label="$1" threads="$2"; shift 2
  local medians=("$@") line ratio
  line="| $label | $threads |"
  for m in "${medians[@]}"; do line+=" $m |"; done
  for m in "${medians[@]:1}"; do
    if [[ "$m" =~ ^[0-9.]+$ && "${medians[0]}" =~ ^[0-9.]+$ ]]; then
      ratio="$(awk -v a="$m" -v b="${medians[0]}" 'BEGIN { printf "%.2f", (b > 0) ? a / b : 0 }')"
    else
      ratio="-"
    fi
    line+=" $ratio |"
  done
  rows+=("$line")
  echo "$line"
}

header="| job | threads | verbelo-cli s | vips s | convert s | gm s | vips / verbelo | convert / verbelo | gm / verbelo |"
rule="|---|---|---|---|---|---|---|---|---|"
echo "Picture: $(basename "$picture") (${width} × ${height}); batch: $BATCH photos; median of $RUNS runs; $cores cores"
echo "$header"
echo "$rule"
for t in 1 "$cores"; do
  for i in "${!jobs[@]}"; do
    medians=()
    for tool in "${tools[@]}"; do
      if [ "$tool" = im ] && ! have "$im"; then medians+=("-"); continue; fi
      if [ "$tool" != verbelo ] && [ "$tool" != im ] && ! have "$tool"; then medians+=("-"); continue; fi
      medians+=("$(median_of with_threads "$t" run_job "${jobs[$i]}" "$tool" "$picture" "$work/out/result.jpg")")
    done
    add_row "${labels[$i]}" "$t" "${medians[@]}"
  done
  medians=()
  for tool in "${tools[@]}"; do
    medians+=("$(median_of with_threads "$t" run_batch "$tool" "$t" "$work/out")")
  done
  add_row "$BATCH photos, brightness 120" "$t" "${medians[@]}"
done

# Peak memory of one picture: the tone job at full size.
rss_kb="$(/usr/bin/time -v "$cli" --no-limits "${tone_opts[@]}" --output "$work/rss.jpg" "$picture" 2>&1 >/dev/null |
  awk -F: '/Maximum resident set size/ { gsub(/ /, "", $2); print $2 }')"
picture_mb="$(awk -v w="$width" -v h="$height" 'BEGIN { printf "%.1f", w * h * 4 / 1048576 }')"
goal_mb="$(awk -v p="$picture_mb" 'BEGIN { printf "%.1f", 3 * p + 40 }')"
rss_mb="$(awk -v k="${rss_kb:-0}" 'BEGIN { printf "%.1f", k / 1024 }')"
memory="verbelo-cli peak memory, tone job on one ${width} × ${height} picture (${picture_mb} MiB of pixels): ${rss_mb} MiB (goal: under 3 × ${picture_mb} + 40 = ${goal_mb} MiB)"
echo
echo "$memory"

{
  echo "# verbelo-cli beside other tools"
  echo
  echo "Written by \`bench/compare-tools.sh\` (\`make bench\`); the last run on $(uname -m), $cores cores."
  echo "Picture: $(basename "$picture") (${width} × ${height}); batch: $BATCH copies of the shared photos;"
  echo "median wall time of $RUNS runs in seconds, JPEG written at quality 90, 4:2:0, by every tool."
  echo "\"-\": the tool has no command doing the same work. Ratios above 1: verbelo-cli is faster."
  echo
  echo "$header"
  echo "$rule"
  printf '%s\n' "${rows[@]}"
  echo
  echo "$memory."
  echo
  echo "Goal: verbelo-cli the fastest of the four on every single-picture job at one thread, and"
  echo "on the batch at all threads."
} >"$results"
echo "Table written to $results"

#!/usr/bin/env bash
# The same picture jobs through verbelo-cli, libvips (vips), ImageMagick (convert) and
# GraphicsMagick (gm), at one thread and at all threads, timed side by side in one run: every
# round runs each tool once, in turn, and a cell is the median of RUNS rounds (default 5). JPEG
# output at quality 90 with 4:2:0 chroma and without Huffman optimisation for every tool. In the
# batch rows every process of a peer has one thread and the peers run one process per core;
# verbelo-cli runs its own jobs. Prints the table of medians and of ratios (verbelo-cli's time
# over the peer's: below 1, verbelo-cli is faster), writes it to bench/RESULTS.md, then the
# whole-process figures: start-up, decode + encode beside djpeg | cjpeg, peak memory per job,
# and the thumbnail job beside vipsthumbnail and gm.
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
BATCH="${BATCH:-10}"
THUMBS="${THUMBS:-50}"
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
jpg_im=(-quality 90 -sampling-factor 4:2:0 -define jpeg:optimize-coding=false)
jpg_gm=(-quality 90 -sampling-factor 2x2 -define jpeg:optimize-coding=false)
half="$((width / 2)),$((height / 2)),-1,-1;"

# job tool input output: runs one job once; "skip" when the tool has no such operation.
run_job() {
  local job="$1" tool="$2" in="$3" out="$4"
  case "$tool:$job" in
    verbelo:tone) "$cli" "${ours[@]}" "${tone_opts[@]}" --output "$out" "$in" ;;
    verbelo:saturation) "$cli" "${ours[@]}" --saturation 150 --output "$out" "$in" ;;
    verbelo:blur) "$cli" "${ours[@]}" --ops "0,0,-2,-2;" --output "$out" "$in" ;;
    verbelo:sharpen) "$cli" "${ours[@]}" --ops "0,0,-3,-3;" --output "$out" "$in" ;;
    verbelo:edges) "$cli" "${ours[@]}" --ops "0,0,-4,-4;" --output "$out" "$in" ;;
    verbelo:turn) "$cli" "${ours[@]}" --flip-rotate 4 --output "$out" "$in" ;;
    verbelo:flip) "$cli" "${ours[@]}" --flip-rotate 1 --output "$out" "$in" ;;
    verbelo:half) "$cli" "${ours[@]}" --ops "$half" --output "$out" "$in" ;;
    verbelo:recode) "$cli" "${ours[@]}" --output "$out" "$in" ;;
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

# The batch: one tone change on every photo of the batch folder, `jobs` at a time; a peer's
# processes have one thread each.
run_batch() {
  local tool="$1" jobs="$2" out="$3"
  if [ "$tool" = verbelo ]; then
    "$cli" "${ours[@]}" --jobs "$jobs" "${batch_opts[@]}" --output-dir "$out" "$work"/batch/*.jpg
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
    with_threads 1 xargs -P "$jobs" -I{} bash -c 'run_peer_batch_one "$0" "$1" "$2"' "$tool" {} "$out"
}
run_peer_batch_one() {
  local tool="$1" in="$2" out="$3/$(basename "$2")"
  case "$tool" in
    vips) vips maplut "$in" "$out$jpg_vips" "$work/batch.png" ;;
    im) "$im" "$in" "$work/batch.png" -interpolate Integer -clut -quality 90 -sampling-factor 4:2:0 \
      -define jpeg:optimize-coding=false "$out" ;;
  esac
}

# threads command...: the command with every tool's thread count set.
with_threads() {
  local n="$1"; shift
  VIPS_CONCURRENCY="$n" MAGICK_THREAD_LIMIT="$n" OMP_NUM_THREADS="$n" "$@"
}

# One timed run of the command: its wall time in microseconds, "-" when the tool has no such
# job, "fail" when it fails.
time_once() {
  local start end status
  rm -rf "$work/out" && mkdir -p "$work/out"
  # The shell's own clock: a `date` process around the command would be timed with it.
  start="${EPOCHREALTIME/./}"
  "$@" >/dev/null 2>"$work/err"
  status=$?
  end="${EPOCHREALTIME/./}"
  if [ "$status" = 99 ]; then echo "-"; return; fi
  if [ "$status" != 0 ]; then echo "fail"; sed 's/^/    /' "$work/err" | head -3 >&2; return; fi
  echo "$((end - start))"
}

# The median in seconds of microsecond samples, or the first non-number among them.
median_s() {
  local v
  for v in "$@"; do [[ "$v" =~ ^[0-9]+$ ]] || { echo "$v"; return; }; done
  printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { printf "%.3f", v[int((NR + 1) / 2)] / 1e6 }'
}

# cell_medians threads command...: RUNS rounds of the command for each tool in turn (the tool
# in place of the word TOOL), then each tool's median; into the array `medians`.
cell_medians() {
  local t="$1"; shift
  local -A samples=()
  local r tool arg command
  for ((r = 0; r < RUNS; r++)); do
    for tool in "${tools[@]}"; do
      if [ "$tool" = im ] && ! have "$im"; then samples[$tool]+=" -"; continue; fi
      if [ "$tool" != verbelo ] && [ "$tool" != im ] && ! have "$tool"; then samples[$tool]+=" -"; continue; fi
      command=()
      for arg in "$@"; do [ "$arg" = TOOL ] && command+=("$tool") || command+=("$arg"); done
      ours=(--no-limits --threads "$t")
      samples[$tool]+=" $(with_threads "$t" time_once "${command[@]}")"
    done
  done
  medians=()
  for tool in "${tools[@]}"; do
    # shellcheck disable=SC2086
    medians+=("$(median_s ${samples[$tool]})")
  done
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
      ratio="$(awk -v a="${medians[0]}" -v b="$m" 'BEGIN { printf "%.2f", (b > 0) ? a / b : 0 }')"
    else
      ratio="-"
    fi
    line+=" $ratio |"
  done
  rows+=("$line")
  echo "$line"
}

header="| job | threads | verbelo-cli s | vips s | convert s | gm s | verbelo / vips | verbelo / convert | verbelo / gm |"
rule="|---|---|---|---|---|---|---|---|---|"
echo "Picture: $(basename "$picture") (${width} × ${height}); batch: $BATCH photos; median of $RUNS runs; $cores cores"
echo "$header"
echo "$rule"
for t in 1 "$cores"; do
  for i in "${!jobs[@]}"; do
    cell_medians "$t" run_job "${jobs[$i]}" TOOL "$picture" "$work/out/result.jpg"
    add_row "${labels[$i]}" "$t" "${medians[@]}"
  done
  cell_medians "$t" run_batch TOOL "$t" "$work/out"
  add_row "$BATCH photos, brightness 120" "$t" "${medians[@]}"
done

# --- whole-process figures ----------------------------------------------------------------
figures=()
figure() { figures+=("$1"); echo "$1"; }
verdict() { awk -v a="$1" -v b="$2" 'BEGIN { print (a <= b) ? "met" : "MISSED" }'; }

# Start-up: an 8 × 8 picture without an edit, median of 21 runs.
vips black "$work/tiny.v" 8 8 --bands 3 && vips copy "$work/tiny.v" "$work/tiny.jpg"
startup=()
for ((r = 0; r < 21; r++)); do startup+=("$(time_once "$cli" --output-dir "$work/out" "$work/tiny.jpg")"); done
startup_s="$(median_s "${startup[@]}")"
figure "start-up, an 8 × 8 picture without an edit: ${startup_s} s (goal under 0.015 s): $(verdict "$startup_s" 0.015)"

# Decode + encode of the photo, as processes, beside djpeg | cjpeg at the same quality.
if have djpeg && have cjpeg; then
  ours_s=() codec_s=()
  for ((r = 0; r < RUNS; r++)); do
    ours_s+=("$(time_once "$cli" --no-limits --threads 1 --output "$work/out/r.jpg" "$picture")")
    codec_s+=("$(time_once bash -c "djpeg '$picture' | cjpeg -quality 90 >'$work/out/c.jpg'")")
  done
  a="$(median_s "${ours_s[@]}")" b="$(median_s "${codec_s[@]}")"
  ratio="$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.2f", a / b }')"
  figure "decode + encode as processes: verbelo-cli ${a} s, djpeg | cjpeg ${b} s: ${ratio} × (goal within 1.6 ×): $(verdict "$ratio" 1.6)"
fi

# Peak memory of one picture per job, against the picture's own bytes, on a baseline photo of
# the same size: a progressive one needs the decoder's whole-picture coefficient buffer as well
# (24.6 MB at 4:4:4 for 2560 × 1600), which is reported beside.
memory_picture="$photos/BytheWater-2560x1600.jpg"
[ -f "$memory_picture" ] || memory_picture="$picture"
picture_mb="$(awk -v w="$width" -v h="$height" 'BEGIN { printf "%.1f", w * h * 4 / 1048576 }')"
peak_mb() { # picture options...
  local in="$1"; shift
  /usr/bin/time -v "$cli" --no-limits --threads 1 "$@" --output "$work/out/rss.jpg" "$in" 2>&1 >/dev/null |
    awk -F: '/Maximum resident set size/ { gsub(/ /, "", $2); printf "%.1f", $2 / 1024 }'
}
memory_job() { # label factor options...
  local label="$1" factor="$2"; shift 2
  rm -f "$work/out/rss.jpg"
  local mb goal
  mb="$(peak_mb "$memory_picture" "$@")"
  goal="$(awk -v p="$picture_mb" -v f="$factor" 'BEGIN { printf "%.1f", f * p + 20 }')"
  figure "peak memory, ${label}, $(basename "$memory_picture"): ${mb} MiB (goal under ${factor} × ${picture_mb} + 20 = ${goal} MiB): $(verdict "$mb" "$goal")"
}
memory_job "tone curve" 1.25 "${tone_opts[@]}"
memory_job "crop to half" 1.25 --ops "$half"
memory_job "decode + encode" 1.25
memory_job "unsharp mask" 2 --ops "0,0,-3,-3;"
memory_job "quarter turn" 2 --flip-rotate 4
rm -f "$work/out/rss.jpg"
figure "peak memory, decode + encode of the progressive $(basename "$picture"): $(peak_mb "$picture") MiB (the coefficient buffer included)"

# Thumbnails: THUMBS photos fitted into 76 × 76, one job, beside vipsthumbnail as one process
# and gm once per file.
mkdir -p "$work/thumbs"
for ((i = 0; i < THUMBS; i++)); do
  cp "${sources[$((i % ${#sources[@]}))]}" "$work/thumbs/photo-$i.jpg"
done
thumbs=() thumbs_vips=() thumbs_gm=()
for ((r = 0; r < RUNS; r++)); do
  thumbs+=("$(time_once "$cli" --fit 76x76 --jobs 1 --threads 1 --output-dir "$work/out" "$work"/thumbs/*.jpg)")
  if have vipsthumbnail; then
    thumbs_vips+=("$(with_threads 1 time_once vipsthumbnail -s 76x76 -o "$work/out/%s.jpg[Q=90]" "$work"/thumbs/*.jpg)")
  fi
  if have gm; then
    thumbs_gm+=("$(with_threads 1 time_once bash -c 'for f in "$@"; do gm convert -size 152x152 "$f" -thumbnail 76x76 -quality 90 "$0/$(basename "$f")" || exit 1; done' "$work/out" "$work"/thumbs/*.jpg)")
  fi
done
a="$(median_s "${thumbs[@]}")"
line="--fit 76x76 on $THUMBS photos, one job: verbelo-cli ${a} s"
for peer in vips gm; do
  if [ "$peer" = vips ]; then
    samples=("${thumbs_vips[@]}") label=vipsthumbnail
  else
    samples=("${thumbs_gm[@]}") label="gm per file"
  fi
  [ "${#samples[@]}" -gt 0 ] || continue
  b="$(median_s "${samples[@]}")"
  ratio="$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.2f", a / b }')"
  line+=", $label ${b} s (${ratio} ×: $(verdict "$ratio" 1))"
done
figure "$line (goal: below 1 × each)"

{
  echo "# verbelo-cli beside other tools"
  echo
  echo "Written by \`bench/compare-tools.sh\` (\`make bench\`); the last run on $(uname -m), $cores cores."
  echo "Picture: $(basename "$picture") (${width} × ${height}); batch: the same $BATCH photos for every tool;"
  echo "median wall time of $RUNS interleaved rounds in seconds, JPEG written at quality 90, 4:2:0,"
  echo "without Huffman optimisation, by every tool; in the batch rows each peer process has one thread."
  echo "\"-\": the tool has no command doing the same work. Ratios below 1: verbelo-cli is faster."
  echo
  echo "$header"
  echo "$rule"
  printf '%s\n' "${rows[@]}"
  echo
  printf '%s.\n\n' "${figures[@]}"
  echo "Goal: verbelo-cli faster than each peer (ratio below 1) on every job, one picture at one"
  echo "thread and a batch at all threads."
} >"$results"
echo "Table written to $results"

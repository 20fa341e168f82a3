#!/usr/bin/env bash
# Runs the chart benchmark and, side by side, times gnuplot drawing the same two
# download files into PNG pictures of the same size (1024 x 768), then prints
# the figures and their ratios. Installs gnuplot (apt-get) when it is missing.
#
#   bench/compare_gnuplot.sh                 # builds in build/default when needed
#   VANTREL_BENCH_BUILD=build-x bench/compare_gnuplot.sh
#   VANTREL_BENCH_RUNS=9 bench/compare_gnuplot.sh   # gnuplot runs per file (median taken)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${VANTREL_BENCH_BUILD:-build/default}
runs=${VANTREL_BENCH_RUNS:-5}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

if ! command -v gnuplot >/dev/null 2>&1; then
  echo "compare_gnuplot: installing gnuplot-nox"
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq gnuplot-nox
fi

if [ "$build" = build/default ] && [ ! -f build/default/CMakeCache.txt ]; then
  cmake --preset default >/dev/null
fi
cmake --build "$build" -j "$(nproc)" --target chart_bench make_bench_files VantrelGraph

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/make_bench_files" "$work"

# The same picture size, traces, colours, dash patterns, grid and legend as the
# graph program. $1: data file, $2: picture, $3: title.
plot_preamble() {
  cat <<GP
set terminal pngcairo size 1024,768 font "Liberation Sans,10"
set output "$2"
set datafile separator ","
set xdata time
set timefmt "%m/%d/%Y %H:%M:%S"
set format x "%d %b\n%H:%M"
set title "$3"
set key outside bottom center horizontal
set grid
set yrange [0:*]
GP
}

plot_temperature() {
  plot_preamble "$1" "$2" "Bench Fridge"
  cat <<GP
plot "$1" every ::1 using 2:3 with lines lw 2 lc rgb "red" title "Celsius", \
     "" every ::1 using 2:4 with lines lw 2 dt 4 lc rgb "red" title "High Alarm", \
     "" every ::1 using 2:5 with lines lw 2 dt 2 lc rgb "red" title "Low Alarm"
GP
}

plot_humidity() {
  plot_preamble "$1" "$2" "Bench Store"
  cat <<GP
set y2range [0:*]
set y2tics
plot "$1" every ::1 using 2:3 with lines lw 2 lc rgb "red" title "Celsius", \
     "" every ::1 using 2:4 with lines lw 2 dt 4 lc rgb "red" title "High Alarm", \
     "" every ::1 using 2:5 with lines lw 2 dt 2 lc rgb "red" title "Low Alarm", \
     "" every ::1 using 2:9 with lines lw 2 dt 3 lc rgb "green" title "dew point", \
     "" every ::1 using 2:6 axes x1y2 with lines lw 2 lc rgb "blue" title "Humidity", \
     "" every ::1 using 2:7 axes x1y2 with lines lw 2 dt 5 lc rgb "blue" title "High Alarm rh", \
     "" every ::1 using 2:8 axes x1y2 with lines lw 2 dt 2 lc rgb "blue" title "Low Alarm rh"
GP
}

# Median wall-clock milliseconds of a whole run of a command (start, read, draw, write).
time_runs() {
  local times=() i start end
  for ((i = 0; i < runs; i++)); do
    start=$EPOCHREALTIME
    "$@" >/dev/null 2>&1
    end=$EPOCHREALTIME
    times+=("$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.1f", (e - s) * 1000 }')")
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

time_gnuplot() {
  time_runs gnuplot "$1"
}

# The graph program as a user runs it: a whole process, without a display.
time_export() {
  time_runs env -u DISPLAY -u WAYLAND_DISPLAY "$build/src/VantrelGraph" --export "$2" "$1"
}

plot_temperature "$work/temperature_65535.txt" "$work/gnuplot_temperature.png" >"$work/temperature.gp"
plot_humidity "$work/humidity_16000.txt" "$work/gnuplot_humidity.png" >"$work/humidity.gp"
gnuplot_temperature=$(time_gnuplot "$work/temperature.gp")
gnuplot_humidity=$(time_gnuplot "$work/humidity.gp")
process_temperature=$(time_export "$work/temperature_65535.txt" "$work/ours_temperature.png")
process_humidity=$(time_export "$work/humidity_16000.txt" "$work/ours_humidity.png")
process_pdf_temperature=$(time_export "$work/temperature_65535.txt" "$work/ours_temperature.pdf")
process_pdf_humidity=$(time_export "$work/humidity_16000.txt" "$work/ours_humidity.pdf")
# The floor under any whole-process figure: loading the libraries, starting Qt
# and exiting, with nothing read or drawn.
process_floor=$(time_runs env -u DISPLAY -u WAYLAND_DISPLAY "$build/src/VantrelGraph" --version)

"$build/bench/chart_bench" --benchmark_format=csv --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
  2>/dev/null >"$work/chart.csv"

# Median real time in milliseconds of one benchmark of the chart.
ours() {
  awk -F, -v want="\"$1_median\"" '$1 == want { print $3 }' "$work/chart.csv"
}

echo
echo "$(gnuplot --version), ${runs} runs per file, median; the chart: Google Benchmark, median of 3 repetitions"
echo
for file in temperature_65535 humidity_16000; do
  if [ "$file" = temperature_65535 ]; then
    g=$gnuplot_temperature p=$process_temperature pp=$process_pdf_temperature
  else
    g=$gnuplot_humidity p=$process_humidity pp=$process_pdf_humidity
  fi
  read_ms=$(ours "read_file/$file")
  frame_ms=$(ours "first_frame/$file")
  cursor_ms=$(ours "cursor_repaint/$file")
  zoom_ms=$(ours "zoom_repaint/$file")
  export_ms=$(ours "export_png/$file")
  drag_ms=$(ours "drag_zoom/$file")
  scroll_ms=$(ours "scroll_step/$file")
  readout_ms=$(ours "read_out/$file")
  pdf_ms=$(ours "export_pdf/$file")
  awk -v f="$file" -v g="$g" -v r="$read_ms" -v fr="$frame_ms" -v c="$cursor_ms" -v z="$zoom_ms" -v x="$export_ms" \
      -v d="$drag_ms" -v s="$scroll_ms" -v ro="$readout_ms" -v pdf="$pdf_ms" -v p="$p" -v pp="$pp" -v fl="$process_floor" 'BEGIN {
    printf "%s\n", f
    printf "  %-44s %10.2f ms\n", "gnuplot: read + draw + write 1024x768 PNG", g
    printf "  %-44s %10.2f ms   gnuplot / this: %6.1f\n", "read the file", r, g / r
    printf "  %-44s %10.2f ms   gnuplot / this: %6.1f\n", "first frame (set-up, binding, drawing)", fr, g / fr
    printf "  %-44s %10.2f ms   gnuplot / this: %6.1f\n", "read + first frame", r + fr, g / (r + fr)
    printf "  %-44s %10.3f ms   gnuplot / this: %6.0f\n", "cursor-only repaint", c, g / c
    printf "  %-44s %10.2f ms   gnuplot / this: %6.1f\n", "full repaint after a zoom", z, g / z
    printf "  %-44s %10.2f ms   gnuplot / this: %6.1f\n", "--export: read + draw + write 1024x768 PNG", x, g / x
    printf "  %-44s %10.2f ms   gnuplot / this: %6.1f\n", "drag-zoom: release to repainted frame", d, g / d
    printf "  %-44s %10.3f ms   gnuplot / this: %6.0f\n", "scroll step to repainted frame", s, g / s
    printf "  %-44s %10.3f ms   gnuplot / this: %6.0f\n", "read-out on a mouse move", ro, g / ro
    printf "  %-44s %10.2f ms   gnuplot / this: %6.1f\n", "PDF export: read + lay out + write the page", pdf, g / pdf
    printf "  %-44s %10.2f ms   this / gnuplot: %6.3f\n", "whole process: VantrelGraph --export OUT.png", p, p / g
    printf "  %-44s %10.2f ms   this / gnuplot: %6.3f\n", "whole process: VantrelGraph --export OUT.pdf", pp, pp / g
    printf "  %-44s %10.2f ms   this / gnuplot: %6.3f\n", "whole process: VantrelGraph --version (floor)", fl, fl / g
  }'
done

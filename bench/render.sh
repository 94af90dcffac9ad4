#!/usr/bin/env bash
# Render speed of ty_helper against the encode-only floor.
# A standard project (photo slides of 4000x3000 JPEGs, 30 fps, 3000 ms slides, 1000 ms random
# transitions, random motions, fitted pictures on a blurred background, mp4, no music) is
# rendered at 1920x1080 (20 slides), 3840x2160 (4 slides) and 1280x720 (10 slides). The large
# set does the same with 20 large pictures of 2560x1600 to 5120x2880, landscape and portrait,
# a third of them PNG, and a caption with its animation on every third slide. For each:
# frames, wall time, frames per second, CPU time and peak memory of the render; the same for
# the encode-only floor: the very frames the render encodes (bench_rawframes renders them
# with the same random picks and converts them to YUV 4:2:0 as the encoder does), kept once
# beforehand in a raw YUV file that the floor reads (a pipe would cost its reading thread a
# quarter more time at 720p), encoded by the ffmpeg program with libx264 and the encoder's
# H.264 options (TY_FLOOR=h264 decodes them from the timed render's own H.264 file instead,
# as this script did once: a decoder then feeds the floor through a pipe); the CPU time of
# that decoder, apart from the floor's; and the ratio of the two wall times. Render and
# floor take turns, three rounds each; the figures are medians, the ratio the median of the
# rounds' own ratios. The load average is printed before each size and at the end.
#   Usage: bench/render.sh [photos | large ...] [1080 | 2160 | 720 ...]
#   (default: both sets at all three sizes). TY_HELPER=<program> times another ty_helper;
#   TY_PIN=<cpus> (for example 0,1) runs the render and the floor's encoder on those processors
#   only (a decoder that feeds the floor outside them); TY_ROUNDS=<n> takes n rounds (3).
# Prints figures only.
set -euo pipefail
cd "$(dirname "$0")/.."

. bench/common.sh
need_gnu_time
helper=${TY_HELPER:-}
if [ -z "$helper" ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build -j"$(nproc)" --target ty_helper >/dev/null
  helper=build/bin/ty_helper
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target bench_rawframes >/dev/null
pin=() others=()
if [ -n "${TY_PIN:-}" ]; then
  pin=(taskset -c "$TY_PIN")
  others=(taskset -c "$(seq 0 $(($(nproc) - 1)) | grep -vxF -f <(tr , '\n' <<<"$TY_PIN") | paste -sd,)")
fi

work="$PWD/build/bench-render"
photos="$work/photos"
large="$work/large"
fps=30
photoCount=20
rounds=${TY_ROUNDS:-3}

# Photo-like pictures of about 1 MB: colour gradients with a fine grain. The grain goes on
# 8-bit RGB: on the gradients' own float pixels it leaves only green noise.
photoFilter='gradients=size=1000x750:nb_colors=5:seed=%d,format=rgb24,noise=alls=25:allf=u,scale=4000:3000:flags=bicubic'
photoQuality=6

# The large set: wallpapers and camera pictures, each "width height format".
largeSizes=("5120 2880 png" "4000 3000 jpg" "2160 3840 jpg" "2560 1600 png" "3000 4000 jpg"
  "3840 2160 jpg" "2880 5120 png" "4608 3456 jpg" "1600 2560 jpg")
# Photos get a fine grain; wallpapers are smoother, as drawn or rendered pictures are.
largePhotoFilter='gradients=size=%dx%d:nb_colors=5:seed=%d,format=rgb24,noise=alls=25:allf=u,scale=%d:%d:flags=bicubic'
largeWallpaperFilter='gradients=size=%dx%d:nb_colors=4:seed=%d:type=radial,format=rgb24,noise=alls=6:allf=t,scale=%d:%d:flags=bicubic'

# The large pictures picture1..picture<photoCount>, made once.
make_large_pictures() {
  local stamp="$large/recipe" recipe="$largePhotoFilter $largeWallpaperFilter ${largeSizes[*]}" i w h f filter
  [ "$(cat "$stamp" 2>/dev/null)" = "$recipe" ] || rm -rf "$large"
  mkdir -p "$large"
  for ((i = 1; i <= photoCount; i++)); do
    read -r w h f <<<"${largeSizes[(i - 1) % ${#largeSizes[@]}]}"
    [ -s "$large/picture$i.$f" ] && continue
    rm -f "$stamp"
    if [ "$f" = png ]; then
      printf -v filter "$largeWallpaperFilter" $((w / 4)) $((h / 4)) "$i" "$w" "$h"
    else
      printf -v filter "$largePhotoFilter" $((w / 4)) $((h / 4)) "$i" "$w" "$h"
    fi
    ffmpeg -v error -y -f lavfi -i "$filter" -frames:v 1 -q:v "$photoQuality" "$large/picture$i.$f"
  done
  printf '%s\n' "$recipe" >"$stamp"
}

# The file of picture i of the set.
picture_file() {
  local set=$1 i=$2
  if [ "$set" = photos ]; then
    echo "$photos/photo$i.jpg"
    return
  fi
  local w h f
  read -r w h f <<<"${largeSizes[(i - 1) % ${#largeSizes[@]}]}"
  echo "$large/picture$i.$f"
}

# A caption with its animation on every third slide of the large set.
caption() {
  local set=$1 i=$2
  [ "$set" = large ] && ((i % 3 == 0)) || return 0
  local animations=(22 27 19 26)
  printf ', "text": { "text": "Slide %d, a caption of two words or more", "font": "Segoe UI",
      "text_color": "#ffffff", "bg_color": "#80000000", "position": %d, "transition": %d }' \
    "$i" $((i % 9)) "${animations[(i / 3) % 4]}"
}

# The project of `count` slides of the set after a hidden title slide.
write_project() {
  local set=$1 size=$2 count=$3 output=$4 file=$5 i slides=""
  for ((i = 1; i <= count; i++)); do
    slides+=",
    { \"type\": \"image\", \"file_name\": \"$(picture_file "$set" $(((i - 1) % photoCount + 1)))\",
      \"time_ms\": 3000, \"transition\": 1, \"motion\": 1, \"angle\": 0$(caption "$set" "$i") }"
  done
  cat >"$file" <<EOF
{
  "name": "Render benchmark", "file_name": "$output", "format": "mp4", "resolution": "$size",
  "fps": $fps, "project_loop": 1, "transition_time_ms": 1000,
  "scale_to_fit": true, "blur_background": true,
  "images": [
    { "type": "starter", "visible": false, "time_ms": 3000 }$slides
  ]
}
EOF
}

# Runs a command under /usr/bin/time -v; sets wall and cpu (seconds) and peak (MiB).
timed() {
  local report="$work/time.txt"
  /usr/bin/time -v -o "$report" "$@"
  wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {
    n = split($2, t, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + t[i]; print s }' "$report")
  cpu=$(awk -F': ' '/(User|System) time \(seconds\)/ { s += $2 } END { print s }' "$report")
  peak=$(awk -F': ' '/Maximum resident set size/ { printf "%.0f", $2 / 1024 }' "$report")
}

# The median of the numbers given.
median() {
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

load_average() {
  cut -d' ' -f1-3 /proc/loadavg
}

# The encoder's H.264 bit rate for a frame height.
bit_rate() {
  local h=$1
  if ((h <= 360)); then echo 1000000
  elif ((h <= 480)); then echo 2500000
  elif ((h <= 720)); then echo 6500000
  elif ((h <= 1080)); then echo 10000000
  elif ((h <= 1440)); then echo 20000000
  elif ((h <= 2160)); then echo 44000000
  else echo 56000000
  fi
}

measure() {
  local set=$1 width=$2 height=$3 count=$4
  local size="${width}x${height}"
  local dir="$work/$set-$size"
  rm -rf "$dir"
  mkdir -p "$dir"
  write_project "$set" "$size" "$count" "$dir/render.mp4" "$dir/project.json"
  # The floor reads the exact frames from their file; the H.264 file's come through a pipe.
  local floorInput="$dir/source.yuv"
  local rawSource=(true)
  if [ "${TY_FLOOR:-exact}" = exact ]; then
    build/bench/bench_rawframes "$dir/project.json" >"$floorInput" 2>"$dir/rawframes.log"
  else
    floorInput=-
    rawSource=(${others[@]+"${others[@]}"} ffmpeg -v error -threads 2 -i "$dir/render.mp4" -f rawvideo -pix_fmt yuv420p -)
  fi

  echo "load average before $set ${size}: $(load_average)"

  # The render's own frames as the floor's raw source: same count, same content. The
  # encoder's bit rate tolerance of 0 does not reach libx264, so it is not given here.
  local floor=(${pin[@]+"${pin[@]}"} ffmpeg -v error -y -f rawvideo -pix_fmt yuv420p -s "$size" -r "$fps" -i "$floorInput"
    -c:v libx264 -threads 3 -b:v "$(bit_rate "$height")" -qmin 30 -qmax 40 -me_range 16 -qcomp 0.6
    "$dir/floor.mp4")
  local renderWall=() renderCpu=() renderPeak=() floorWall=() floorCpu=() floorPeak=() feederCpu=()
  local ratios=() round frames
  for ((round = 0; round < rounds; round++)); do
    rm -rf "$dir/cache"
    timed ${pin[@]+"${pin[@]}"} "$helper" --request "$dir/project.json" --cache "$dir/cache" >/dev/null 2>"$dir/ty_helper.log"
    renderWall+=("$wall") renderCpu+=("$cpu") renderPeak+=("$peak")
    # What feeds the floor is timed on its own: the floor's figures are the encoder's alone.
    timed "${floor[@]}" < <(/usr/bin/time -v -o "$work/feeder.txt" "${rawSource[@]}")
    wait $!
    floorWall+=("$wall") floorCpu+=("$cpu") floorPeak+=("$peak")
    feederCpu+=("$(awk -F': ' '/(User|System) time \(seconds\)/ { s += $2 } END { print s }' "$work/feeder.txt")")
    ratios+=("$(awk -v r="${renderWall[round]}" -v f="$wall" 'BEGIN { printf "%.2f", r / f }')")
  done
  frames=$(ffprobe -v error -select_streams v:0 -count_packets -show_entries stream=nb_read_packets \
    -of csv=p=0 "$dir/render.mp4")

  awk -v set="$set" -v size="$size" -v count="$count" -v frames="$frames" -v rounds="$rounds" \
    -v render="$(median "${renderWall[@]}")" -v renderCpu="$(median "${renderCpu[@]}")" \
    -v renderPeak="$(median "${renderPeak[@]}")" -v floor="$(median "${floorWall[@]}")" \
    -v floorCpu="$(median "${floorCpu[@]}")" -v floorPeak="$(median "${floorPeak[@]}")" \
    -v feederCpu="$(median "${feederCpu[@]}")" -v piped="$([ "$floorInput" = - ] && echo 1 || echo 0)" -v ratio="$(median "${ratios[@]}")" \
    -v each="${ratios[*]}" 'BEGIN {
      printf "%s %s, %d slides, %d frames, medians of %d rounds\n", set, size, count, frames, rounds
      printf "  render:            %7.2f s  %6.1f fps  CPU %7.1f s  peak memory %5d MiB\n",
        render, frames / render, renderCpu, renderPeak
      printf "  encode-only floor: %7.2f s  %6.1f fps  CPU %7.1f s  peak memory %5d MiB\n",
        floor, frames / floor, floorCpu, floorPeak
      if (piped) printf "  decoder feeding the floor:                 CPU %7.1f s\n", feederCpu
      printf "  ratio render / floor: %.2f (rounds: %s)\n", ratio, each
      printf "  CPU render / floor: %.2f\n", renderCpu / floorCpu }'
  rm -rf "$dir/cache" "$dir/floor.mp4" "$dir/source.yuv"
}

make_photos
make_large_pictures
export QT_QPA_PLATFORM=offscreen
if [ "${TY_FLOOR:-exact}" = exact ]; then
  echo "The floor encodes the very frames the render encodes, kept losslessly beforehand."
else
  echo "The floor encodes the render's frames decoded from its H.264 file: without the grain the"
  echo "encoder took out, they are cheaper to encode, so the floor is optimistic."
fi
[ "${TY_FLOOR:-exact}" = exact ] || echo "The decoder runs beside the floor's encoder; its CPU time is given apart, not in the floor's."
[ -n "${TY_PIN:-}" ] && echo "Render and floor run on processors $TY_PIN only."
sets=() sizes=()
for arg in "$@"; do
  case $arg in
    photos | large) sets+=("$arg") ;;
    1080 | 2160 | 720) sizes+=("$arg") ;;
    *) echo "unknown argument: $arg (photos, large, 1080, 2160 or 720)" >&2; exit 2 ;;
  esac
done
((${#sets[@]})) || sets=(photos large)
((${#sizes[@]})) || sizes=(1080 2160 720)
for set in "${sets[@]}"; do
  for s in "${sizes[@]}"; do
    case $s in
      1080) measure "$set" 1920 1080 20 ;;
      2160) measure "$set" 3840 2160 4 ;;
      720) measure "$set" 1280 720 10 ;;
    esac
  done
done
echo "load average at the end: $(load_average)"

#!/usr/bin/env bash
# The host's first window, frame included, fits on screens of common sizes under a window
# manager that tells the frame only after the window is up (openbox): its bottom scroll bar and
# edge stay on the screen. Exits 77 (skipped) without Xvfb, openbox or the X tools.
#   first_window_fits.sh <orvanel> [folder for screenshots]
set -u
orvanel="$1"
shots="${2:-}"
for tool in xvfb-run openbox xwininfo xprop xdotool; do
  command -v "$tool" >/dev/null || { echo "no $tool here: skipped"; exit 77; }
done

status=0
for size in 1366x768 1600x1200 1920x1080; do
  runtime="$(mktemp -d)"
  chmod 700 "$runtime"
  shot="${shots:+$shots/first-window-$size.png}"
  xvfb-run -a -s "-screen 0 ${size}x24" bash -c '
    set -u
    size="$1"; orvanel="$2"; runtime="$3"; shot="$4"
    height="${size#*x}"
    openbox >/dev/null 2>&1 &
    for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break; sleep 0.1; done
    ORVANEL_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=xcb "$orvanel" >/dev/null 2>&1 &
    host=$!
    window=""
    for _ in $(seq 200); do
      window="$(xdotool search --name "^Orvanel \[" 2>/dev/null | head -n 1)"
      [ -n "$window" ] && break
      sleep 0.1
    done
    [ -n "$window" ] || { echo "$size: no main window"; kill $host; exit 1; }
    # Settled: the same frame for a second after the splash has gone.
    bottom=""; last=""; same=0
    for _ in $(seq 100); do
      y="$(xwininfo -id "$window" | sed -n "s/.*Absolute upper-left Y: *//p")"
      h="$(xwininfo -id "$window" | sed -n "s/.*Height: *//p")"
      extents="$(xprop -id "$window" _NET_FRAME_EXTENTS | sed -n "s/.*= *//p")"
      below="${extents##*, }"; top="$(echo "$extents" | cut -d, -f3 | tr -d " ")"
      bottom=$((y + h + ${below:-0}))
      state="$y $h $extents"
      if [ "$state" = "$last" ]; then same=$((same + 1)); else same=0; last="$state"; fi
      [ -n "$extents" ] && [ "$same" -ge 10 ] && break
      sleep 0.1
    done
    [ -n "$shot" ] && import -window root "$shot" 2>/dev/null
    kill $host; wait $host 2>/dev/null
    echo "$size: window y=$y height=$h frame=[$extents] frame bottom=$bottom"
    [ -n "$extents" ] || { echo "$size: the window manager gave no frame"; exit 1; }
    [ "$bottom" -le "$height" ] || { echo "$size: the frame ends $((bottom - height)) px below the screen"; exit 1; }
    [ $((y - ${top:-0})) -ge 0 ] || { echo "$size: the frame starts above the screen"; exit 1; }
  ' fits "$size" "$orvanel" "$runtime" "$shot" || status=1
  rm -rf "$runtime"
done
exit $status

#!/usr/bin/env bash
# Takes the README's screenshots of the program on the demo catalogue under
# Xvfb (1280x800): the main window with a document, the selector open, the
# "Файл" menu open, a full-text search with its hits in the page. Writes docs/*.png. Needs a build (scripts/build.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
command -v xdotool >/dev/null || { echo "needs xdotool (apt-get install xdotool)" >&2; exit 1; }
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/.config/Vantor"
printf '[General]\nSearchType=1\nAutoShow=1\n' > "$home/.config/Vantor/Folio.conf"
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" XDG_DATA_HOME="$home/.local/share"
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  "$0/bin/folioscope" & app=$!
  sleep 4
  xdotool mousemove 80 100 click 1; sleep 2      # the second author
  xdotool mousemove 500 100 click 1; sleep 3     # the first document: shown automatically
  import -window root "$1/docs/main-window.png"
  xdotool mousemove 170 38 click 1; sleep 1      # the search-type selector
  import -window root "$1/docs/search-types.png"
  xdotool key Escape; sleep 0.5
  xdotool mousemove 25 8 click 1; sleep 1        # the "Файл" menu
  import -window root "$1/docs/file-menu.png"
  kill $app
  wait $app || true
  sed -i "s/^SearchType=.*/SearchType=8/" "$HOME/.config/Vantor/Folio.conf"
  "$0/bin/folioscope" & app=$!
  sleep 6                                        # the text index is built meanwhile
  xdotool mousemove 100 112 click 1; sleep 0.5   # the words field
  xdotool type --delay 120 "лечение детей"; xdotool key Return; sleep 2
  xdotool mousemove 500 100 click 1; sleep 3     # the first result: shown at its first hit
  import -window root "$1/docs/full-text.png"
  kill $app' "$build" "$root"
echo "written: $root/docs/main-window.png search-types.png file-menu.png full-text.png"

#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need.
# Safe to run again: apt-get skips what is already there. With --deb, also
# what scripts/check-deb.sh needs to make and check the Debian package.
set -euo pipefail
packages=(
  g++ cmake ninja-build pkg-config clang-format git
  qt6-base-dev qt6-base-dev-tools qt6-pdf-dev qt6-translations-l10n libgl-dev libqt6svg6
  mdbtools mdbtools-dev libsqlite3-dev libicu-dev sqlite3
  libstemmer-dev libpoppler-cpp-dev libqpdf-dev libhunspell-dev hunspell-ru
  libcups2-dev cups-daemon cups-filters-core-drivers
  poppler-utils recollcmd bibtool
  binutils-mingw-w64-x86-64
  fonts-dejavu-core xvfb xauth imagemagick
  appstream desktop-file-utils man-db
  qt6-httpserver-dev qt6-websockets-dev libcrypt-dev
  chromium chromium-driver python3-selenium
)
if [ "${1:-}" = "--deb" ]; then
  packages+=(dpkg-dev file lintian debootstrap)
fi
# bench/fulltext-eval.sh: Russian running text from Debian's packages, and
# node for the lemmatiser that tells the truth (npm installs it into bench/).
# bench/server.sh: wrk for the load, nginx for the PDF's comparison.
# bench/fulltext_xapian.py: Xapian's Python binding, for the comparison.
# A Node.js package from elsewhere brings its own npm, which Debian's conflicts with.
if [ "${1:-}" = "--bench" ]; then
  packages+=(maint-guide-ru manpages-ru fortunes-ru nodejs wrk nginx-light curl python3-xapian)
  command -v npm >/dev/null || packages+=(npm)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

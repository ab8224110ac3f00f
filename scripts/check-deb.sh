#!/usr/bin/env bash
# Makes the Debian package (cpack -G DEB) and checks it as a system
# administrator meets it. First the package file: its fields, its files,
# that every library its programs link is a declared dependency, the
# AppStream data and the desktop entry, and lintian. Then, in a clean
# Debian 12 root made by debootstrap: an install with apt (so the declared
# dependencies must be enough), the installed programs run from the
# installed paths, and a removal that leaves the root as it was before.
#
#   scripts/check-deb.sh            both stages (needs root and Debian's archive)
#   scripts/check-deb.sh --no-root  the package file only
#
# MIRROR (default http://deb.debian.org/debian) is where debootstrap and apt
# fetch from. Fetched packages are kept in BUILD/deb-check/cache, so that a
# second run downloads little. The package is left in BUILD/deb-check/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
mirror=${MIRROR:-http://deb.debian.org/debian}
security_mirror=${SECURITY_MIRROR:-http://deb.debian.org/debian-security}
clean_root=1
case "${1:-}" in
  "") ;;
  --no-root) clean_root=0 ;;
  *) echo "usage: $0 [--no-root]" >&2; exit 2 ;;
esac

fail() { echo "check-deb: FAILED: $*" >&2; exit 1; }
step() { echo "== $*"; }

[ "$(id -u)" -eq 0 ] || [ $clean_root -eq 0 ] || fail "the clean root needs root (or use --no-root)"

"$root/scripts/install-deps.sh" --deb
# The same build as the test command's and run.sh's.
"$root/scripts/build.sh"

work=$build/deb-check
cache=$work/cache
target=$work/root
rm -rf "$work/out" "$work/unpacked"
mkdir -p "$work/out" "$cache"

viewer=""
server=""
cleanup() {
  if [ -n "$viewer" ]; then kill "$viewer" 2>/dev/null || true; wait "$viewer" 2>/dev/null || true; fi
  if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; fi
  if mountpoint -q "$target/proc" 2>/dev/null; then umount "$target/proc"; fi
  # Never follows a mount out of the root.
  rm -rf --one-file-system "$target" "$work/unpacked"
}
trap cleanup EXIT

# --- the package file -------------------------------------------------------------

step "making the package"
(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log") || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work/out"/folioscope_*.deb)
cp "$deb" "$work/"
deb=$work/$(basename "$deb")
echo "$deb"
dpkg-deb -I "$deb"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ "$(dpkg-deb -f "$deb" Package)" = folioscope ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "version is not the program's $version"
depends=$(dpkg-deb -f "$deb" Depends)
depends_names=$(tr ',|' '\n\n' <<<"$depends" | sed 's/(.*//; s/ //g' | sort -u)

step "files"
unpacked=$work/unpacked
dpkg-deb -x "$deb" "$unpacked"
expected=(
  usr/lib/folioscope/folioscope usr/lib/folioscope/folioscope-mdbimport
  usr/lib/folioscope/folioscope-catalogue usr/lib/folioscope/books.mdb
  usr/share/applications/folioscope.desktop
  usr/share/metainfo/example.vantor.folioscope.metainfo.xml
  usr/share/icons/hicolor/scalable/apps/folioscope.svg
  usr/share/man/man1/folioscope.1.gz usr/share/man/ru/man1/folioscope.1.gz
  usr/share/man/man1/folioscope-catalogue.1.gz
  usr/share/doc/folioscope/copyright usr/share/doc/folioscope/changelog.gz
)
for size in 16 22 24 32 48 64 128 256; do
  icon=usr/share/icons/hicolor/${size}x${size}/apps/folioscope.png
  expected+=("$icon")
  [ -f "$unpacked/$icon" ] || fail "missing from the package: /$icon"
  [[ $(file -b "$unpacked/$icon") == "PNG image data, $size x $size,"* ]] || fail "$icon is not a $size x $size PNG"
done
for path in "${expected[@]}"; do
  [ -f "$unpacked/$path" ] || fail "missing from the package: /$path"
done
for command in folioscope folioscope-catalogue; do
  [ "$(readlink -f "$unpacked/usr/bin/$command")" = "$unpacked/usr/lib/folioscope/$command" ] ||
    fail "/usr/bin/$command does not lead to the program folder"
done
pdf_built=$(find "$build/bin/PDF" -name '*.pdf' | wc -l)
pdf_packed=$(find "$unpacked/usr/lib/folioscope/PDF" -name '*.pdf' | wc -l)
[ "$pdf_packed" -gt 0 ] && [ "$pdf_packed" -eq "$pdf_built" ] || fail "the package holds $pdf_packed demo PDF files, the build $pdf_built"
# Nothing of the tests or benchmarks.
if find "$unpacked" -name 'tst_*' -o -name '*bench*' -o -name '*_test*' | grep .; then fail "test or benchmark files in the package"; fi
echo "$(find "$unpacked" -type f | wc -l) files, the expected ones present"

step "every linked library is a declared dependency"
# The package owning a library, by the path ldconfig gives or the file it leads to.
owner_of() {
  local path
  for path in "$1" "$(readlink -f "$1")" "${1#/usr}"; do
    dpkg -S "$path" 2>/dev/null | sed -n '1s/:.*//p' && return 0
  done
  return 1
}
libraries=$(ldconfig -p)
while read -r elf; do
  for needed in $(objdump -p "$elf" | awk '$1 == "NEEDED" {print $2}'); do
    library=$(awk -v lib="$needed" '$1 == lib && /x86-64/ {print $NF}' <<<"$libraries" | sed -n 1p)
    [ -n "$library" ] || fail "${elf#"$unpacked"} links $needed, which is not installed here"
    owner=$(owner_of "$library") || fail "no package here holds $library"
    grep -qx "$owner" <<<"$depends_names" || fail "${elf#"$unpacked"} links $needed of $owner, which Depends does not name"
  done
done < <(find "$unpacked" -type f -exec sh -c 'file -b "$1" | grep -q ^ELF' _ {} \; -print)
echo "Depends: $depends"

step "AppStream data, desktop entry, lintian"
appstreamcli validate --no-net --pedantic "$unpacked/usr/share/metainfo/example.vantor.folioscope.metainfo.xml"
desktop-file-validate "$unpacked/usr/share/applications/folioscope.desktop"
lintian --fail-on error,warning "$deb" 2>&1 | grep -v 'running with root privileges' || true
lintian --fail-on error,warning "$deb" >/dev/null 2>&1 || fail "lintian reports errors or warnings"

# The server, started as "$@" (on a free loopback port, with the demo
# catalogue), its output in LOG: a search page and a document's PDF fetched
# with curl, then SIGTERM, which must end it with status 0.
check_server_serves() {
  local log=$1
  shift
  "$@" >"$log" 2>&1 &
  server=$!
  local url=""
  for _ in $(seq 120); do
    url=$(sed -n '1s/^Фолиоскоп: //p' "$log")
    [ -n "$url" ] && break
    kill -0 $server 2>/dev/null || break
    sleep 0.5
  done
  [ -n "$url" ] || { cat "$log"; fail "the server named no address"; }
  curl -fsS --max-time 20 "${url}search?type=title&q=%25" -o "$work/served.html" || fail "the server's search page"
  grep -q 'Найдено: ' "$work/served.html" || fail "the search page lists nothing"
  local id
  id=$(curl -fsS --max-time 20 "${url}api/search?type=title&q=%25" |
    python3 -c 'import json, sys; print(next(d["id"] for d in json.load(sys.stdin)["documents"] if d["has_pdf"]))') ||
    fail "no document with its PDF"
  [ -n "$id" ] || fail "no document with its PDF"
  curl -fsS --max-time 20 -D "$work/served.headers" "${url}api/documents/$id/pdf" -o "$work/served.pdf" || fail "the server's PDF"
  grep -qi '^content-type: application/pdf' "$work/served.headers" || fail "the PDF's Content-Type"
  head -c 5 "$work/served.pdf" | grep -q '%PDF-' || fail "what the server sent is no PDF"
  kill -TERM $server
  local status=0
  wait $server || status=$?
  server=""
  [ $status -eq 0 ] || { cat "$log"; fail "the server ended with $status after SIGTERM"; }
  echo "folioscope-server served $url: a search page and the PDF of document $id ($(stat -c %s "$work/served.pdf") bytes)"
}

step "the server's package"
server_deb=$(ls "$work/out"/folioscope-server_*.deb)
cp "$server_deb" "$work/"
server_deb=$work/$(basename "$server_deb")
dpkg-deb -I "$server_deb"
[ "$(dpkg-deb -f "$server_deb" Version)" = "$version" ] || fail "the server's version is not the program's $version"
# Each package's summary is its own, the first line of its description.
summary() { dpkg-deb -f "$1" Description | head -1; }
[ "$(summary "$deb")" = "viewer for a catalogue of medical methodical documents" ] || fail "the window's summary: $(summary "$deb")"
[ "$(summary "$server_deb")" = "intranet server for a catalogue of medical methodical documents" ] \
  || fail "the server's summary: $(summary "$server_deb")"
server_unpacked=$work/unpacked-server
rm -rf "$server_unpacked"
dpkg-deb -x "$server_deb" "$server_unpacked"
for path in usr/lib/folioscope-server/folioscope-server usr/lib/folioscope-server/folioscope-mdbimport \
            usr/lib/folioscope-server/folioscope-pdfhelper usr/lib/folioscope-server/books.mdb \
            usr/lib/systemd/system/folioscope-server.service etc/default/folioscope-server \
            usr/share/man/man1/folioscope-server.1.gz usr/share/doc/folioscope-server/copyright; do
  [ -f "$server_unpacked/$path" ] || fail "missing from the server's package: /$path"
done
# No widget or window library, nothing of the window's package.
if objdump -p "$server_unpacked/usr/lib/folioscope-server/folioscope-server" | grep -E 'NEEDED.*(Widgets|Gui|PrintSupport|cups)'; then
  fail "the server links the window's libraries"
fi
if dpkg-deb -c "$server_deb" | grep -E ' \./usr/lib/folioscope/|applications/'; then fail "the server's package holds the window's files"; fi
lintian --fail-on error,warning "$server_deb" >/dev/null 2>&1 || { lintian "$server_deb"; fail "lintian reports errors or warnings on the server's package"; }
server_home=$work/server-home
rm -rf "$server_home"
mkdir -p "$server_home"
check_server_serves "$work/server.log" \
  env -i PATH=/usr/bin:/bin LC_ALL=C.UTF-8 HOME="$server_home" XDG_CACHE_HOME="$server_home/cache" XDG_CONFIG_DIRS="$server_home/etc" \
  "$server_unpacked/usr/lib/folioscope-server/folioscope-server" --listen 127.0.0.1:0 "$server_unpacked/usr/lib/folioscope-server/books.mdb"
rm -rf "$server_home"

if [ $clean_root -eq 0 ]; then
  echo "check-deb: the package file passed (the clean-root install was not tried)"
  exit 0
fi

# --- a clean Debian 12 --------------------------------------------------------------

in_root() { chroot "$target" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LC_ALL=C.UTF-8 "$@"; }
keep_fetched() { cp -nl "$target"/var/cache/apt/archives/*.deb "$cache"/ 2>/dev/null || true; }

step "debootstrap: a minimal bookworm"
# This machine's own downloaded packages serve where they are the same
# versions (apt and debootstrap check every file against the archive's sums).
cp -nl /var/cache/apt/archives/*.deb "$cache"/ 2>/dev/null || true
rm -rf --one-file-system "$target"
debootstrap --variant=minbase --cache-dir="$cache" bookworm "$target" "$mirror" >"$work/debootstrap.log" 2>&1 ||
  { tail -20 "$work/debootstrap.log"; fail "debootstrap from $mirror"; }
cat >"$target/etc/apt/sources.list" <<EOF
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb $security_mirror bookworm-security main
EOF
mount -t proc proc "$target/proc"
cp -nl "$cache"/*.deb "$target/var/cache/apt/archives/" 2>/dev/null || true
in_root dpkg-query -W -f '${Package}\n' | sort >"$work/packages-before"

step "apt install"
cp "$deb" "$target/root/folioscope.deb"
in_root apt-get update -qq
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends /root/folioscope.deb \
  >"$work/apt-install.log" 2>&1 || { keep_fetched; tail -30 "$work/apt-install.log"; fail "apt could not install the package"; }
keep_fetched
rm "$target/root/folioscope.deb"
echo "$(($(in_root dpkg-query -W -f '${Package}\n' | wc -l) - $(wc -l <"$work/packages-before"))) packages installed with it"
[ "$(in_root dpkg-query -W -f '${Status}' folioscope)" = 'install ok installed' ] || fail "not installed"
in_root dpkg -L folioscope >"$work/installed-files"
while read -r path; do
  [ -e "$target$path" ] || [ -L "$target$path" ] || fail "$path is listed but not on disk"
done <"$work/installed-files"

step "libraries and Qt's run-time parts"
qt_plugins=/usr/lib/x86_64-linux-gnu/qt6/plugins
for binary in /usr/lib/folioscope/folioscope /usr/lib/folioscope/folioscope-mdbimport /usr/lib/folioscope/folioscope-catalogue \
              $qt_plugins/platforms/libqxcb.so $qt_plugins/imageformats/libqsvg.so $qt_plugins/iconengines/libqsvgicon.so; do
  [ -f "$target$binary" ] || fail "$binary is missing"
  if in_root ldd "$binary" | grep 'not found'; then fail "$binary: libraries not found"; fi
done
[ -f "$target/usr/share/qt6/translations/qtbase_ru.qm" ] || fail "Qt's Russian translation is missing"
fonts=$(in_root fc-list :lang=ru family | sort -u | paste -sd, -)
[ -n "$fonts" ] || fail "no font with Cyrillic"
echo "all resolve; fonts with Cyrillic: $fonts"

step "the installed programs"
exec_line=$(sed -n 's/^Exec=//p' "$target/usr/share/applications/folioscope.desktop")
[ "$(in_root sh -c "command -v $exec_line")" = /usr/bin/folioscope ] || fail "the menu entry's command '$exec_line' is not on PATH"
books_built=$("$build/bin/folioscope-catalogue" query "$build/bin/books.mdb" "SELECT COUNT(*) FROM Book" | tail -1)
books_installed=$(in_root env HOME=/home/tool folioscope-catalogue query /usr/lib/folioscope/books.mdb "SELECT COUNT(*) FROM Book" | tail -1)
[ "$books_installed" = "$books_built" ] || fail "the installed catalogue tool counts '$books_installed' documents, the build $books_built"
in_root env HOME=/home/tool folioscope-catalogue check /usr/lib/folioscope/books.mdb /usr/lib/folioscope/PDF ||
  fail "the installed demo catalogue misses PDF files"
echo "folioscope-catalogue: $books_installed documents, every PDF present"
# The full-text index of the installed demo, read through the installed PDF helper.
in_root env HOME=/home/tool folioscope-catalogue index /usr/lib/folioscope/books.mdb /usr/lib/folioscope/PDF \
  -o /home/tool/books-text.sqlite 2>"$work/index.log" || { cat "$work/index.log"; fail "the installed tool does not index the demo"; }
grep -q "Прочитано документов: $books_installed," "$work/index.log" || { cat "$work/index.log"; fail "the index lacks documents"; }
hits=$(in_root env HOME=/home/tool folioscope-catalogue text-search /home/tool/books-text.sqlite "лечение" | wc -l)
[ "$hits" -gt 0 ] || fail "the installed demo's index finds nothing"
echo "folioscope-catalogue index: $books_installed documents read; «лечение» found in $hits"
# The viewer, started by its menu command: it imports the demo catalogue from
# its folder into the user's cache and keeps running. Its single-instance
# lock lies in the user's runtime folder, as in a desktop session. A simple
# command, so that $! is the program itself (chroot and env exec it).
mkdir -m 700 -p "$target/home/viewer/runtime"
chroot "$target" env -i PATH=/usr/bin:/bin LC_ALL=C.UTF-8 HOME=/home/viewer XDG_RUNTIME_DIR=/home/viewer/runtime \
  QT_QPA_PLATFORM=offscreen "$exec_line" >"$work/viewer.log" 2>&1 &
viewer=$!
imported=""
for _ in $(seq 60); do
  imported=$(find "$target/home/viewer/.cache/Vantor/Folio/catalogues" -name '*.sqlite' 2>/dev/null | sed -n 1p || true)
  [ -n "$imported" ] && break
  kill -0 $viewer 2>/dev/null || break
  sleep 0.5
done
sleep 1
kill -0 $viewer 2>/dev/null || { cat "$work/viewer.log"; fail "the viewer ended at start"; }
kill $viewer; wait $viewer 2>/dev/null || true
viewer=""
[ -n "$imported" ] || { cat "$work/viewer.log"; fail "the viewer did not import its demo catalogue"; }
if grep -Ei 'could not|cannot|failed|not found' "$work/viewer.log"; then fail "the viewer's warnings above"; fi
echo "folioscope ran and imported its catalogue (${imported#"$target"})"
rm -rf "$target/home/viewer" "$target/home/tool"

step "the server's package installed"
cp "$server_deb" "$target/root/folioscope-server.deb"
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends /root/folioscope-server.deb \
  >"$work/apt-install-server.log" 2>&1 || { keep_fetched; tail -30 "$work/apt-install-server.log"; fail "apt could not install the server's package"; }
keep_fetched
rm "$target/root/folioscope-server.deb"
# Installed, not enabled: the administrator enables it.
if find "$target/etc/systemd/system" -name 'folioscope-server.service' | grep .; then fail "the service is enabled on installation"; fi
mkdir -p "$target/home/server"
check_server_serves "$work/server-root.log" \
  chroot "$target" env -i PATH=/usr/bin:/bin LC_ALL=C.UTF-8 HOME=/home/server \
  folioscope-server --listen 127.0.0.1:0 /usr/lib/folioscope-server/books.mdb
rm -rf "$target/home/server"

step "removal"
in_root env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq folioscope folioscope-server >"$work/apt-remove.log" 2>&1 || { cat "$work/apt-remove.log"; fail "purge"; }
in_root env DEBIAN_FRONTEND=noninteractive apt-get autoremove --purge -y -qq >>"$work/apt-remove.log" 2>&1 || { cat "$work/apt-remove.log"; fail "autoremove"; }
# Whatever bears the program's name, listed by the package or not.
left=$(find "$target" -xdev -name '*folioscope*' -printf '/%P\n')
[ -z "$left" ] || fail "left after removal: $left"
in_root dpkg-query -W -f '${Package}\n' | sort >"$work/packages-after"
diff "$work/packages-before" "$work/packages-after" || fail "the packages after removal differ from those before"
echo "nothing of the package is left, and the root holds the packages it held before"

echo "check-deb: the package passed"

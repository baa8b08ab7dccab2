#!/bin/sh
# Builds the package from the build folder into a folder of its own and checks what it holds.
set -eu
build="$1" version="$2"
t=$(mktemp -d)
trap 'rm -rf "$t"' EXIT
cd "$t"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$t/out" >"$t/cpack.log" 2>&1 ||
  { cat "$t/cpack.log"; exit 1; }
deb="$t/out/vaduzivevudo_${version}_amd64.deb"
[ -f "$deb" ] || { echo "no $deb:"; ls "$t/out"; exit 1; }

fail() { echo "$*"; exit 1; }
dpkg-deb -c "$deb" | awk '{ print $6 ($7 ? " " $7 " " $8 : "") }' >"$t/files"
for want in ./usr/lib/vaduzivevudo/vaduzivevudo ./usr/lib/vaduzivevudo/vaduzivevudo-cli \
            ./usr/lib/vaduzivevudo/vaduzivevudo-linger ./usr/lib/vaduzivevudo/lista.frf \
            "./usr/bin/vaduzivevudo -> ../lib/vaduzivevudo/vaduzivevudo" \
            "./usr/bin/vaduzivevudo-cli -> ../lib/vaduzivevudo/vaduzivevudo-cli" \
            ./usr/share/applications/vaduzivevudo.desktop \
            ./usr/share/icons/hicolor/scalable/apps/vaduzivevudo.svg; do
  grep -qxF "$want" "$t/files" || fail "missing from the package: $want"
done
src=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")
for f in "$src"/site/*; do
  name=$(basename "$f")
  grep -qxF "./usr/share/vaduzivevudo/site/$name" "$t/files" || fail "site file missing: $name"
done

depends=$(dpkg-deb -f "$deb" Depends)
for want in mariadb-server-core mariadb-client libqt6sql6-mysql fonts-liberation \
            qt6-translations-l10n libqt6core6 libqt6widgets6; do
  echo "$depends" | tr ',' '\n' | grep -q "^ *$want\b" || fail "Depends lacks $want: $depends"
done

dpkg-deb -x "$deb" "$t/root"
desktop-file-validate "$t/root/usr/share/applications/vaduzivevudo.desktop"
grep -qx "Categories=Office;Finance;" "$t/root/usr/share/applications/vaduzivevudo.desktop" ||
  fail "not in the Office menu"
grep -q "^Name\[hu\]=" "$t/root/usr/share/applications/vaduzivevudo.desktop" || fail "no Hungarian name"
grep -q "^Comment\[hu\]=" "$t/root/usr/share/applications/vaduzivevudo.desktop" ||
  fail "no Hungarian comment"

# The unpacked programs: the version, and a new working folder filled from the package's own
# site files (the command finds no server in a folder that is not there, so none starts).
[ "$("$t/root/usr/bin/vaduzivevudo-cli" --version)" = "vaduzivevudo $version" ] || fail "cli --version"
[ "$("$t/root/usr/bin/vaduzivevudo" --version)" = "vaduzivevudo $version" ] || fail "app --version"
echo "marker" >"$t/root/usr/share/vaduzivevudo/site/from-package.txt"
status=0
HOME="$t/home" XDG_CONFIG_HOME="$t/config" QT_QPA_PLATFORM=offscreen "$t/root/usr/bin/vaduzivevudo-cli" --workdir "$t/work" \
  --server-dir "$t/server" db stop 2>"$t/stop.err" || status=$?
[ "$status" = 1 ] && grep -q "nincs adatbázis-kiszolgáló: $t/server" "$t/stop.err" ||
  fail "db stop on a folder without a server: $status $(cat "$t/stop.err")"
for f in "$src"/site/* from-package.txt; do
  [ -f "$t/work/$(basename "$f")" ] || fail "the working folder lacks $(basename "$f")"
done
echo "package ok: $(basename "$deb")"

#!/bin/sh
# Both programs print their version and touch nothing: no display, no home, no runtime folder.
set -eu
app="$1" cli="$2" version="$3"
t=$(mktemp -d)
trap 'rm -rf "$t"' EXIT
for program in "$app" "$cli"; do
  out=$(env -i PATH=/usr/bin:/bin HOME="$t/home" XDG_RUNTIME_DIR="$t/runtime" DISPLAY= \
        QT_QPA_PLATFORM=xcb "$program" --version)
  [ "$out" = "vaduzivevudo $version" ] || { echo "$program printed: $out"; exit 1; }
  for made in "$t/home" "$t/runtime"; do
    [ ! -e "$made" ] || { echo "$program --version made $made"; exit 1; }
  done
done
echo "both print: vaduzivevudo $version"

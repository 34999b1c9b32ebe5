#!/usr/bin/env bash
# The Windows build: cross-builds everything with MinGW-w64 into BUILD_DIR (default build-win),
# runs the test suite under Wine, the console screen's test once more on a terminal (Wine gives
# a console only there), and a whole run of faelreorg.exe against the Linux build's on copies
# of one sample directory, whose .DAT files must come out byte for byte the same.
# Installs the Debian packages it lacks. Exit status 0 only when everything passed.
#
#   tools/windows-test.sh [BUILD_DIR]
#
# BUILD_DIR is taken from the caller's current directory; without it, build-win of the
# current directory.
# The Wine prefix lives in BUILD_DIR/wine and is made once; later calls reuse it.
set -euo pipefail
mkdir -p -- "${1:-build-win}"
build=$(cd -- "${1:-build-win}" && pwd -P)
cd "$(dirname "$0")/.."
quelle=$(pwd -P)
anfang=$SECONDS

pakete=(cmake ninja-build g++ libgtest-dev googletest g++-mingw-w64-x86-64-posix wine wine64 bsdutils)
fehlt=()
for p in "${pakete[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2> /dev/null | grep -q 'install ok installed' || fehlt+=("$p")
done
if ((${#fehlt[@]})); then
  echo "Installiere: ${fehlt[*]}"
  apt-get update -q
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${fehlt[@]}"
fi

echo "== Windows-Build (MinGW-w64) in $build"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$quelle/cmake/mingw-w64.cmake" \
  -DFAEL_GTEST_SOURCE=/usr/src/googletest -DFAEL_BENCH=OFF > "$build/konfiguration.log" ||
  { cat "$build/konfiguration.log"; exit 1; }
cmake --build "$build"

export WINEPREFIX=$build/wine WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
unset DISPLAY WAYLAND_DISPLAY
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "== Wine-Umgebung anlegen (einmalig): $WINEPREFIX"
  wineboot -i > /dev/null 2>&1
  wineserver -w
fi

echo "== Tests unter Wine"
(cd "$build" && timeout 900 wine tests/faeltests.exe --gtest_color=no)

echo "== Konsolenbildschirm unter Wine auf einem Terminal"
# script gives the run a terminal of its own; its output is Wine's drawing of the console.
if ! FAEL_KONSOLE=1 timeout 300 script -qec \
  "wine '$build/tests/faeltests.exe' --gtest_color=no --gtest_filter='Win32Konsole.*'" \
  /dev/null > "$build/konsole.log" 2>&1 < /dev/null; then
  sed 's/\x1b\[[0-9;?]*[A-Za-z]//g' "$build/konsole.log" | tr -s '\r' '\n'
  echo "windows-test.sh: Test des Konsolenbildschirms fehlgeschlagen" >&2
  exit 1
fi
echo "bestanden"

echo "== Ganzer Lauf: faelreorg.exe unter Wine gegen faelreorg unter Linux"
linux=$quelle/build
if [ ! -f "$linux/CMakeCache.txt" ]; then
  cmake -S . -B "$linux" -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
fi
cmake --build "$linux" --target beispiel faelreorg > /dev/null

vergleich=$build/vergleich
rm -rf -- "$vergleich"
mkdir -p -- "$vergleich"
"$linux/beispiel" "$vergleich/vorlage" > /dev/null
cp -a -- "$vergleich/vorlage" "$vergleich/linux"
cp -a -- "$vergleich/vorlage" "$vergleich/windows"
# Main menus that only end: a script under Linux, a Windows program under Wine (the test
# program, which started as qtamain.pbc ends at once with status 0).
printf '#!/bin/sh\nexit 0\n' > "$vergleich/linux/qtamain.pbc"
chmod +x "$vergleich/linux/qtamain.pbc"
cp -- "$build/tests/faeltests.exe" "$vergleich/windows/qtamain.pbc"

status=0
(cd "$vergleich/linux" && timeout 120 "$linux/faelreorg" > ../linux.txt 2>&1) || status=$?
[ $status -eq 0 ] || { cat "$vergleich/linux.txt"; echo "faelreorg (Linux): Status $status" >&2; exit 1; }
(cd "$vergleich/windows" && timeout 120 wine "$build/faelreorg.exe" > ../windows.txt 2>&1) ||
  status=$?
[ $status -eq 0 ] ||
  { cat "$vergleich/windows.txt"; echo "faelreorg.exe (Wine): Status $status" >&2; exit 1; }

unterschiede=0
dateien() { (cd "$1" && find . -maxdepth 1 -type f ! -iname qtamain.pbc -printf '%f\n' | sort); }
if ! diff <(dateien "$vergleich/linux") <(dateien "$vergleich/windows"); then
  echo "windows-test.sh: die Verzeichnisse enthalten andere Dateien (< Linux, > Wine)" >&2
  unterschiede=1
fi
anzahl=0
for datei in "$vergleich/linux"/*.DAT; do
  name=$(basename -- "$datei")
  anzahl=$((anzahl + 1))
  cmp -- "$datei" "$vergleich/windows/$name" || unterschiede=1
done
# The screens as text lines: the same texts, apart from the Windows line ends.
if ! diff <(tr -d '\r' < "$vergleich/windows.txt") "$vergleich/linux.txt"; then
  echo "windows-test.sh: andere Bildschirmausgabe (< Wine, > Linux)" >&2
  unterschiede=1
fi
if [ $unterschiede -ne 0 ]; then
  echo "windows-test.sh: Ergebnisse weichen ab; siehe $vergleich" >&2
  exit 1
fi
echo "gleich: $anzahl .DAT-Dateien, Bildschirmausgabe"
echo "== Windows-Paket (zip)"
rm -rf -- "$build/paket"
cpack --config "$build/CPackConfig.cmake" -G ZIP -B "$build/paket" > /dev/null
zip=$(ls "$build"/paket/faelreorg-*.zip)
python3 -c 'import sys, zipfile; n = zipfile.ZipFile(sys.argv[1]).namelist(); sys.exit(0 if any(x.endswith("bin/faelreorg.exe") for x in n) else 1)' "$zip" ||
  { echo "windows-test.sh: faelreorg.exe fehlt in $zip" >&2; exit 1; }
echo "$zip"
echo "== Windows-Tests bestanden ($((SECONDS - anfang)) s)"

#!/usr/bin/env bash
# The Windows build: cross-builds everything with MinGW-w64 into BUILD_DIR (default build-win),
# runs the test suite under Wine, the console screen's test once more on a terminal (Wine gives
# a console only there), and a whole run of faelreorg.exe against the Linux build's on sample
# directories written by faelbeispiel.exe and faelbeispiel, whose .DAT files must come out byte
# for byte the same, as must the screens and the stand-in main menu's output (a copy of
# faelzeig.exe, started by faelreorg.exe); faelzeig.exe's CSV against faelzeig's, and the zip.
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

tools/pakete.sh cmake ninja-build g++ libgtest-dev googletest g++-mingw-w64-x86-64-posix wine \
  wine64 bsdutils

echo "== Windows-Build (MinGW-w64) in $build"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$quelle/cmake/mingw-w64.cmake" \
  -DFAEL_GTEST_SOURCE=/usr/src/googletest > "$build/konfiguration.log" ||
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
cmake --build "$linux" --target faelbeispiel faelzeig faelreorg > /dev/null

vergleich=$build/vergleich
rm -rf -- "$vergleich"
mkdir -p -- "$vergleich"
heute=$(date +%F)
# The same sample from both builds: the .DAT files byte for byte; the stand-in main menu of
# each is its own faelzeig.
"$linux/faelbeispiel" --heute "$heute" "$vergleich/linux" > /dev/null
(cd "$vergleich" && timeout 120 wine "$build/faelbeispiel.exe" --heute "$heute" windows > /dev/null)
cmp -- "$linux/faelzeig" "$vergleich/linux/qtamain.pbc"
cmp -- "$build/faelzeig.exe" "$vergleich/windows/qtamain.pbc"
for datei in "$vergleich/linux"/*.DAT; do
  cmp -- "$datei" "$vergleich/windows/$(basename -- "$datei")" ||
    { echo "windows-test.sh: faelbeispiel.exe schreibt andere Beispieldaten" >&2; exit 1; }
done

cp -r -- "$vergleich/linux" "$vergleich/vorher"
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
grep -q "^qtamain.pbc: Ersatz für das Hauptmenü" "$vergleich/windows.txt" ||
  { echo "windows-test.sh: das Ersatz-Hauptmenü lief unter Wine nicht" >&2; exit 1; }
echo "gleich: $anzahl .DAT-Dateien, Bildschirmausgabe samt Ersatz-Hauptmenü"

echo "== Rücknahme: faelreorg.exe --undo unter Wine gegen faelreorg --undo unter Linux"
# Both directories back to the sample as it was before the run, byte for byte.
(cd "$vergleich/linux" && timeout 120 "$linux/faelreorg" --undo > ../linux-undo.txt 2>&1) ||
  { cat "$vergleich/linux-undo.txt"; echo "faelreorg --undo (Linux) gescheitert" >&2; exit 1; }
(cd "$vergleich/windows" && timeout 120 wine "$build/faelreorg.exe" --undo > ../windows-undo.txt 2>&1) ||
  { cat "$vergleich/windows-undo.txt"; echo "faelreorg.exe --undo (Wine) gescheitert" >&2; exit 1; }
for seite in linux windows; do
  if ! diff <(dateien "$vergleich/vorher") <(dateien "$vergleich/$seite"); then
    echo "windows-test.sh: nach --undo ($seite) andere Dateien als vor dem Lauf" >&2
    exit 1
  fi
  for datei in "$vergleich/vorher"/*.DAT; do
    cmp -- "$datei" "$vergleich/$seite/$(basename -- "$datei")" ||
      { echo "windows-test.sh: --undo ($seite) gibt andere Bytes zurück" >&2; exit 1; }
  done
done
echo "gleich: jede .DAT-Datei wie vor dem Lauf, unter Wine wie unter Linux"

echo "== faelzeig.exe gegen faelzeig"
# CSV byte for byte in both dialects (CRLF only in the spreadsheet's); the table apart from the
# Windows line ends.
for format in csv excel; do
  (cd "$vergleich/linux" && "$linux/faelzeig" --format=$format stam.DAT FL*.DAT) \
    > "$vergleich/zeig-linux.$format"
  (cd "$vergleich/linux" && timeout 120 wine "$build/faelzeig.exe" --format=$format stam.DAT \
    FL*.DAT) > "$vergleich/zeig-windows.$format"
  cmp -- "$vergleich/zeig-linux.$format" "$vergleich/zeig-windows.$format" ||
    { echo "windows-test.sh: faelzeig.exe --format=$format schreibt andere Bytes" >&2; exit 1; }
done
(cd "$vergleich/linux" && "$linux/faelzeig" stam.DAT) > "$vergleich/zeig-linux.txt"
(cd "$vergleich/linux" && timeout 120 wine "$build/faelzeig.exe" STAM.dat) |
  tr -d '\r' | sed 's/^STAM.dat:/stam.DAT:/' > "$vergleich/zeig-windows.txt"
diff -- "$vergleich/zeig-linux.txt" "$vergleich/zeig-windows.txt" ||
  { echo "windows-test.sh: faelzeig.exe zeigt eine andere Tabelle (< Linux, > Wine)" >&2; exit 1; }
echo "gleich: CSV (csv, excel) und Tabelle"
echo "== Windows-Paket (zip)"
rm -rf -- "$build/paket"
cpack --config "$build/CPackConfig.cmake" -G ZIP -B "$build/paket" > /dev/null
zip=$(ls "$build"/paket/faelreorg-*.zip)
# The three programs, README and the German guide with Windows line ends, side by side.
python3 - "$zip" << 'PRUEFUNG' || { echo "windows-test.sh: $zip unvollständig" >&2; exit 1; }
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
namen = {n.split("/", 1)[1]: n for n in z.namelist() if "/" in n and not n.endswith("/")}
fehlt = {"faelreorg.exe", "faelzeig.exe", "faelbeispiel.exe", "README.md", "LIESMICH.txt"} - set(namen)
if fehlt:
    sys.exit("fehlt: " + ", ".join(sorted(fehlt)))
text = z.read(namen["LIESMICH.txt"])
if text.count(b"\n") != text.count(b"\r\n") or b"faelreorg.exe" not in text:
    sys.exit("LIESMICH.txt ohne CRLF-Zeilenenden")
text.decode("utf-8")
PRUEFUNG
echo "$zip"
echo "== Windows-Tests bestanden ($((SECONDS - anfang)) s)"

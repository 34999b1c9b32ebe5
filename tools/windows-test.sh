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
# The screens as text lines: the same bytes, LF line ends on both, apart from the directory
# that the first line names.
ohne_verzeichnis() { sed '1s/ in .*$/ in VERZEICHNIS/' "$1"; }
if ! diff <(ohne_verzeichnis "$vergleich/windows.txt") <(ohne_verzeichnis "$vergleich/linux.txt"); then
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

echo "== Vorschau, Prüfung und Fehlermeldungen: dieselben Bytes von beiden Builds"
# One line end per format on both systems: CR LF only in the spreadsheet's CSV, LF elsewhere.
rm -rf -- "$vergleich/vorschau-linux" "$vergleich/vorschau-windows"
"$linux/faelbeispiel" --heute "$heute" "$vergleich/vorschau-linux" > /dev/null
cp -r -- "$vergleich/vorschau-linux" "$vergleich/vorschau-windows"
cp -- "$build/faelzeig.exe" "$vergleich/vorschau-windows/qtamain.pbc"
chmod 444 "$vergleich/vorschau-linux/$(date -d "$heute -1 month" +FL%Y%m.DAT)" \
  "$vergleich/vorschau-windows/$(date -d "$heute -1 month" +FL%Y%m.DAT)"
for aufruf in "--dry-run" "--dry-run --format=csv" "--dry-run --format=excel" "--check"; do
  s_linux=0
  s_windows=0
  (cd "$vergleich/vorschau-linux" && "$linux/faelreorg" $aufruf > ../v-linux.out 2> ../v-linux.err) ||
    s_linux=$?
  (cd "$vergleich/vorschau-windows" &&
    timeout 120 wine "$build/faelreorg.exe" $aufruf > ../v-windows.out 2> ../v-windows.err) ||
    s_windows=$?
  [ $s_linux -eq $s_windows ] ||
    { echo "windows-test.sh: faelreorg $aufruf: Status $s_linux (Linux), $s_windows (Wine)" >&2; exit 1; }
  # The table's first paragraph names the directory.
  cmp -- <(sed '1,/^$/{/^Vorschau für /,/^$/d}' "$vergleich/v-linux.out") \
    <(sed '1,/^$/{/^Vorschau für /,/^$/d}' "$vergleich/v-windows.out") ||
    { echo "windows-test.sh: faelreorg.exe $aufruf schreibt andere Bytes" >&2; exit 1; }
  cmp -- "$vergleich/v-linux.err" "$vergleich/v-windows.err" ||
    { echo "windows-test.sh: faelreorg.exe $aufruf meldet anders" >&2; exit 1; }
done
# The failure line of a run, on standard error.
(cd "$vergleich/vorschau-linux" && "$linux/faelreorg" --no-menu > /dev/null 2> ../f-linux.err) || true
(cd "$vergleich/vorschau-windows" &&
  timeout 120 wine "$build/faelreorg.exe" --no-menu > /dev/null 2> ../f-windows.err) || true
ohne_ort() { sed -E 's/^(faelreorg: Code [0-9]+) in [^ ]+: /\1 in VERZEICHNIS: /' "$1"; }
diff -- <(ohne_ort "$vergleich/f-linux.err") <(ohne_ort "$vergleich/f-windows.err") ||
  { echo "windows-test.sh: die Fehlerzeile weicht ab (< Linux, > Wine)" >&2; exit 1; }
grep -q "Code 75" "$vergleich/f-windows.err" ||
  { echo "windows-test.sh: keine Fehlerzeile unter Wine" >&2; exit 1; }
echo "gleich: Tabelle, CSV, Excel-CSV, Prüfung und Fehlerzeile"

echo "== Batchdatei faelreorg-start.bat unter wine cmd"
# The shipped batch file with stand-ins built as Windows programs, so that they take their
# command line apart as DOSBox does (the C runtime's rules): for DOSBox one that writes each
# argument on a line of aufruf.txt in its current directory; for faelreorg.exe one that ends
# with the status FAEL_ENDE names, as a program ends that crashed or was stopped by Ctrl-C.
ersatz=$vergleich/ersatz
mkdir -p -- "$ersatz"
cat > "$ersatz/dosbox.c" << 'ENDE'
#include <stdio.h>
int main(int argc, char** argv) {
  FILE* f = fopen("aufruf.txt", "wb");
  if (!f) return 1;
  for (int i = 1; i < argc; ++i) fprintf(f, "%s\n", argv[i]);
  return fclose(f) != 0;
}
ENDE
cat > "$ersatz/abbruch.c" << 'ENDE'
#include <stdlib.h>
int main(void) { return (int)strtoul(getenv("FAEL_ENDE"), NULL, 16); }
ENDE
x86_64-w64-mingw32-gcc-posix -O2 -o "$ersatz/dosbox.exe" "$ersatz/dosbox.c"
x86_64-w64-mingw32-gcc-posix -O2 -o "$ersatz/abbruch.exe" "$ersatz/abbruch.c"
batch() {  # data directory, the program to start there as faelreorg.exe
  rm -f -- "$1/aufruf.txt"
  cp -- "$2" "$1/faelreorg.exe"
  (cd "$vergleich" && DATEN=$(winepath -w "$1") DOSBOX=$(winepath -w "$ersatz/dosbox.exe") \
    timeout 120 wine cmd /c "$(winepath -w "$quelle/docs/beispiele/faelreorg-start.bat")" \
    < /dev/null > "$vergleich/batch.txt" 2>&1)
}
# A data directory with a blank in its name, which DOSBox's mount must get whole.
gut="$vergleich/batch gut"
rm -rf -- "$gut" "$vergleich/batch-schlecht" "$vergleich/batch-abbruch"
"$linux/faelbeispiel" --heute "$heute" "$gut" > /dev/null
cp -r -- "$gut" "$vergleich/batch-schlecht"
cp -r -- "$gut" "$vergleich/batch-abbruch"
chmod 444 "$vergleich/batch-schlecht/$(date -d "$heute -1 month" +FL%Y%m.DAT)"
status=0
batch "$gut" "$build/faelreorg.exe" || status=$?
[ $status -eq 0 ] || { cat "$vergleich/batch.txt"; echo "windows-test.sh: Batchdatei: Errorlevel $status" >&2; exit 1; }
printf -- '-c\nmount c "%s"\n-c\nc:\n-c\ncall START.BAT\n-c\nexit\n' "$(winepath -w "$gut")" |
  cmp -s - "$gut/aufruf.txt" ||
  { cat "$gut/aufruf.txt"; echo "windows-test.sh: Batchdatei ruft DOSBox nicht wie beschrieben" >&2; exit 1; }
grep -q "Ergebnis: fertig (ohne Hauptmenü)." "$gut/faelreorg.log" ||
  { echo "windows-test.sh: Batchdatei ohne Protokoll" >&2; exit 1; }
status=0
batch "$vergleich/batch-schlecht" "$build/faelreorg.exe" || status=$?
[ $status -eq 75 ] || { cat "$vergleich/batch.txt"; echo "windows-test.sh: Batchdatei nach einem Fehler: Errorlevel $status statt 75" >&2; exit 1; }
[ ! -e "$vergleich/batch-schlecht/aufruf.txt" ] ||
  { echo "windows-test.sh: Batchdatei startet DOSBox trotz Fehler" >&2; exit 1; }
grep -q "Reorganisation fehlgeschlagen, Code 75" "$vergleich/batch.txt" ||
  { echo "windows-test.sh: Batchdatei meldet den Fehler nicht" >&2; exit 1; }
# Negative errorlevels, for which "if errorlevel 1" is false: Ctrl-C, a crash.
for ende in C000013A:-1073741510 C0000005:-1073741819; do
  status=0
  FAEL_ENDE=${ende%%:*} batch "$vergleich/batch-abbruch" "$ersatz/abbruch.exe" || status=$?
  [ $status -ne 0 ] && [ ! -e "$vergleich/batch-abbruch/aufruf.txt" ] &&
    grep -q "Reorganisation fehlgeschlagen, Code ${ende#*:} " "$vergleich/batch.txt" || {
    cat "$vergleich/batch.txt"
    echo "windows-test.sh: Batchdatei nach Errorlevel ${ende#*:}: Status $status, DOSBox gestartet oder kein Fehler gemeldet" >&2
    exit 1
  }
done
echo "Errorlevel 0 mit DOSBox-Aufruf, 75 und negative ohne"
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
fehlt = {"faelreorg.exe", "faelzeig.exe", "faelbeispiel.exe", "README.md", "LIESMICH.txt",
         "faelreorg-start.bat"} - set(namen)
if fehlt:
    sys.exit("fehlt: " + ", ".join(sorted(fehlt)))
for name in ("LIESMICH.txt", "faelreorg-start.bat"):
    text = z.read(namen[name])
    if text.count(b"\n") != text.count(b"\r\n") or b"faelreorg.exe" not in text:
        sys.exit(name + " ohne CRLF-Zeilenenden")
    text.decode("utf-8")
PRUEFUNG
echo "$zip"

echo "== LIESMICH.txt: Ausprobieren an einem Beispiel, wie es dort steht"
# The zip unpacked into C:\faelreorg, as the guide names the folder, and the guide's commands
# run one after the other in cmd, each to end with errorlevel 0 (9009: cmd found no program).
laufwerk_c=$WINEPREFIX/drive_c
rm -rf -- "$laufwerk_c/faelreorg" "$laufwerk_c/PROBE" "$vergleich/entpackt"
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$zip" \
  "$vergleich/entpackt"
mv -- "$vergleich"/entpackt/* "$laufwerk_c/faelreorg"
sed -n '/^Ausprobieren an einem Beispiel/,/^Das Beispiel-Hauptmen/p' "$laufwerk_c/faelreorg/LIESMICH.txt" |
  tr -d '\r' | sed -n 's/^     \(.*\)$/\1\r\nif errorlevel 1 exit \/b 1\r/p' > "$laufwerk_c/liesmich-probe.bat"
grep -q 'faelreorg.exe' "$laufwerk_c/liesmich-probe.bat" ||
  { echo "windows-test.sh: LIESMICH.txt ohne Befehle zum Ausprobieren" >&2; exit 1; }
status=0
(cd "$vergleich" && timeout 120 wine cmd /c 'C:\liesmich-probe.bat' < /dev/null \
  > "$vergleich/liesmich.txt" 2>&1) || status=$?
[ $status -eq 0 ] && [ -f "$laufwerk_c/PROBE/stam.DAT" ] &&
  [ ! -e "$laufwerk_c/PROBE/$(date -d "$heute -1 month" +FL%Y%m.DAT)" ] || {
  tr -d '\r' < "$vergleich/liesmich.txt"
  echo "windows-test.sh: LIESMICH.txt, Ausprobieren: Status $status, oder die Reorganisation fand nicht statt" >&2
  exit 1
}
echo "bestanden"
echo "== Windows-Tests bestanden ($((SECONDS - anfang)) s)"

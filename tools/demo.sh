#!/usr/bin/env bash
# Vorführung der Reorganisation: legt BUILD_DIR/demo mit Beispieldaten zum heutigen Datum
# neu an, zeigt die Dateien vorher, startet dort faelreorg; dessen Übergabe an das
# Hauptmenü startet das Ersatz-qtamain.pbc (eine Kopie von faelzeig), das die Dateien
# nachher zeigt.
# Exit-Status: der von faelreorg (nach der Übergabe der des Ersatz-Hauptmenüs).
set -u

if [ $# -ne 1 ] || [ "$1" = "--help" ]; then
  echo "Aufruf: tools/demo.sh BUILD_DIR   (BUILD_DIR enthält faelreorg, faelbeispiel, faelzeig)" >&2
  exit 2
fi
if ! build=$(cd -- "$1" 2> /dev/null && pwd -P); then
  echo "demo.sh: Build-Verzeichnis $1 nicht gefunden" >&2
  exit 2
fi
for programm in faelbeispiel faelzeig faelreorg; do
  if [ ! -x "$build/$programm" ]; then
    echo "demo.sh: $build/$programm fehlt; zuerst bauen (cmake --build $1)" >&2
    exit 2
  fi
done

demo=$build/demo
rm -rf -- "$demo"
"$build/faelbeispiel" "$demo" || exit

cd -- "$demo" || exit
echo
echo "=== vorher: $demo ==="
for datei in *.DAT; do
  printf '  %-14s %8s Bytes\n' "$datei" "$(wc -c < "$datei" | tr -d ' ')"
done
for datei in *.DAT; do
  echo
  "$build/faelzeig" "$datei" || exit
done

echo
echo "=== faelreorg ==="
"$build/faelreorg"
status=$?
if [ $status -ne 0 ]; then
  echo "demo.sh: faelreorg endete mit Status $status" >&2
fi
exit $status

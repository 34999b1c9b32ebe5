#!/usr/bin/env bash
# LibreOffice Calc (headless) reads the spreadsheet CSV of the preview and of faelzeig with the
# import settings README names: every column its own, the umlauts right, no byte order mark
# in the first cell, and numbers and dates as numbers and dates whatever the language of Calc.
#
#   tools/tabellenkalkulation-pruefen.sh BIN_DIR
#
# BIN_DIR holds faelreorg, faelzeig and faelbeispiel. Needs soffice (libreoffice-calc-nogui).
set -euo pipefail
bin=$(cd -- "$1" && pwd -P)
cd "$(dirname "$0")/.."
arbeit=$(mktemp -d)
trap 'rm -rf -- "$arbeit"' EXIT
# The settings as README gives them to soffice.
filter=$(grep -o -- '--infilter=CSV:[0-9,]*' README.md | head -n 1)
[ -n "$filter" ] || { echo "README.md nennt keine Einstellungen für Calc" >&2; exit 1; }
"$bin/faelbeispiel" "$arbeit/daten" > /dev/null
(cd "$arbeit/daten" && "$bin/faelreorg" --dry-run --format=excel > "$arbeit/vorschau.csv" &&
  "$bin/faelzeig" --format=excel stam.DAT > "$arbeit/stam.csv")
# Back out as CSV with | between the cells, to look at what Calc made of each one.
HOME=$arbeit timeout 120 soffice --headless "$filter" \
  --convert-to 'csv:Text - txt - csv (StarCalc):124,34,76,1' --outdir "$arbeit/calc" \
  "$arbeit/vorschau.csv" "$arbeit/stam.csv" > "$arbeit/soffice.txt" 2>&1 ||
  { cat "$arbeit/soffice.txt"; exit 1; }
fehler=0
pruefe() {  # file, cells in its first row, a text of a later row
  local datei=$arbeit/calc/$1
  [ "$(head -n 1 "$datei" | awk -F'|' '{print NF}')" -eq "$2" ] ||
    { echo "Calc: $1 hat nicht $2 Spalten: $(head -n 1 "$datei")" >&2; fehler=1; }
  head -n 1 "$datei" | grep -q '^"\(aktion\|datei\)"|' ||
    { echo "Calc: $1 beginnt nicht mit der ersten Spalte: $(head -c 40 "$datei")" >&2; fehler=1; }
  grep -q "$3" "$datei" || { echo "Calc: $1 ohne „$3“" >&2; fehler=1; }
  [ "$(wc -l < "$datei")" -eq "$(wc -l < "$arbeit/$1")" ] ||
    { echo "Calc: $1 hat nicht alle Zeilen" >&2; fehler=1; }
}
pruefe vorschau.csv 8 '"Schäfer & Söhne KG"'
pruefe stam.csv 15 '"Bäckerei Hofmann"'
# As a spreadsheet, each cell with the type Calc gave it, a row a line: type:value|type:value.
HOME=$arbeit timeout 120 soffice --headless "$filter" --convert-to ods --outdir "$arbeit/ods" \
  "$arbeit/vorschau.csv" "$arbeit/stam.csv" > "$arbeit/soffice.txt" 2>&1 ||
  { cat "$arbeit/soffice.txt"; exit 1; }
zellen() {
  python3 - "$arbeit/ods/$1" << 'ZELLEN'
import sys, zipfile, xml.etree.ElementTree as ET
T = "{urn:oasis:names:tc:opendocument:xmlns:table:1.0}"
O = "{urn:oasis:names:tc:opendocument:xmlns:office:1.0}"
for zeile in ET.fromstring(zipfile.ZipFile(sys.argv[1]).read("content.xml")).iter(T + "table-row"):
    zellen = []
    for z in zeile.findall(T + "table-cell"):
        wert = z.get(O + "date-value") or z.get(O + "value") or "".join(z.itertext())
        zellen += [z.get(O + "value-type", "") + ":" + wert] * min(int(z.get(T + "number-columns-repeated", "1")), 20)
    print("|".join(zellen))
ZELLEN
}
stam=$(zellen stam.ods)
vorschau=$(zellen vorschau.ods)
# The sample's first entry: its amount 1.250,00 a number, its start and end dates dates.
grep -q '^string:stam.DAT|float:2|string:Müller GmbH|.*|float:1250|string:Miete Lagerhalle|date:2025-01-01|date:2028-12-31|' <<< "$stam" ||
  { echo "Calc: Betrag und Daten der Stammdatei nicht als Zahl und Datum: $(sed -n 3p <<< "$stam")" >&2; fehler=1; }
# The preview's due dates (YYYY-MM-DD) dates, the entries' numbers numbers.
grep -Eq '^string:neu\|string:FL[0-9]{6}\.DAT\|:\|float:[0-9]+\|[^|]*\|[^|]*\|date:[0-9]{4}-[0-9]{2}-[0-9]{2}' <<< "$vorschau" &&
  ! grep -Eq 'string:[0-9]{4}-[0-9]{2}-[0-9]{2}' <<< "$vorschau" ||
  { echo "Calc: die Fälligkeiten der Vorschau nicht als Datum: $(sed -n 2p <<< "$vorschau")" >&2; fehler=1; }
[ $fehler -eq 0 ] || exit 1
echo "LibreOffice Calc liest die Excel-CSV mit den Einstellungen aus README ($filter)"

#!/usr/bin/env bash
# Mutation check of the test suite: applies, one at a time, a one-line fault to a behaviour
# that matters (the table below), builds, runs the test suite and tells which faults no test
# caught. Works on a copy of the working tree in BUILD_DIR/quelle; the tree itself is never
# changed. Not part of CI: a full pass builds and tests once per fault (about half a minute
# each on 8 jobs). The power-loss test on real file systems is left out (minutes a pass).
#
#   tools/mutation.sh [-j JOBS (8)] [-b BUILD_DIR (build-mutation)] [-p PATCH] [NAME_PATTERN...]
#
# NAME_PATTERN: only the faults whose name matches one of the extended regular expressions.
# PATCH: a patch applied to the copy first (say, a fix not yet in the tree). The suite must
# pass on the copy before any fault is applied, or nothing is measured.
# Prints, per fault, "gefangen" with the failing tests or "UEBERLEBT"; at the end a table.
# Exit status: 0 when every fault was caught, 1 when one survived, 2 on wrong arguments, a
# fault that no longer applies (its line is not in the source) or a failed build of the
# unchanged tree.
set -u

jobs=8
build=build-mutation
patch=""
while getopts "j:b:p:" opt; do
  case $opt in
    j) jobs=$OPTARG ;;
    b) build=$OPTARG ;;
    p) patch=$(realpath -- "$OPTARG") ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
muster=("$@")
cd "$(dirname "$0")/.." || exit 2
mkdir -p -- "$build"
build=$(cd -- "$build" && pwd -P)
quelle=$build/quelle

# name | file | line as it stands | line as the fault has it. "\n" in the lines stands for a
# line break, so that a fault may also swap two lines. Left out as no test can tell them apart
# from the program (under the lock a name just read from the directory is there as spelled):
# opening the past files by any spelling in the survey and in the carry-over; the order of an
# undo's steps (each is on a file of its own, and an interrupted undo is done again in full).
read -r -d '' fehler <<'TABELLE'
doppelt-nicht-ganz|src/reorg/erzeugung.cpp|return wert >= 1 && wert <= hoechste_satznr && wert == std::floor(wert)|return wert >= 1 && wert <= hoechste_satznr
doppelt-nie|src/reorg/erzeugung.cpp|if (vorhanden.enthaelt(e.satznr)) continue;|
tag-april-31|src/dates/datum.cpp|{4.0F, 30.0F}|{4.0F, 31.0F}
tag-schaltjahr|src/dates/datum.cpp|if (tag > (schaltjahr ? 29.0F : 28.0F)) {|if (tag > 28.0F) {
tag-nicht-gesenkt|src/reorg/planung.cpp|    drehtag -= 1;|    break;
fenster-ohne-heute|src/reorg/planung.cpp|if (fenster.jetztmon > stichmon \|\| startmon > stichmon) {|if (fenster.jetztmon >= stichmon \|\| startmon > stichmon) {
fenster-ohne-letzten|src/reorg/planung.cpp|} else if (fenster.schlussmon < stichmon \|\| endmon < stichmon) {|} else if (fenster.schlussmon <= stichmon \|\| endmon < stichmon) {
fenster-ohne-endmonat|src/reorg/planung.cpp|} else if (fenster.schlussmon < stichmon \|\| endmon < stichmon) {|} else if (fenster.schlussmon < stichmon \|\| endmon <= stichmon) {
fenster-zwoelf-monate|src/reorg/planung.cpp|return {double(jahrnr) * 100 + monatnr, (double(jahrnr) + 1) * 100 + monatnr};|return {double(jahrnr) * 100 + monatnr, (double(jahrnr) + 1) * 100 + monatnr - 1};
inaktiv-geplant|src/reorg/planung.cpp|    if (satz.feld(sta13) == "0") continue;|
intervall-zwei|src/reorg/planung.cpp|{"alle 2 Monate", 2}|{"alle 2 Monate", 3}
offen-nur-null|src/reorg/uebertrag.cpp|return satz[faelfelder[fl17].offset] != '9';|return satz[faelfelder[fl17].offset] == '0';
offen-falsches-feld|src/reorg/uebertrag.cpp|return satz[faelfelder[fl17].offset] != '9';|return satz[faelfelder[fl16].offset] != '9';
altdateien-neueste-zuerst|src/reorg/erhebung.cpp|if (a.first != b.first) return a.first < b.first;|if (a.first != b.first) return a.first > b.first;
uebertrag-heute-nicht-gesichert|src/reorg/uebertrag.cpp|      heute.sichern();|
uebertrag-ohne-journal|src/reorg/uebertrag.cpp|  journal_schreiben(dv, j);\n  fortsetzen(dv, j, bericht);|  fortsetzen(dv, j, bericht);
journal-nicht-gesichert|src/reorg/uebertrag.cpp|  datei->sichern();\n  datei->schliessen();\n  dv.sichern();|  datei->schliessen();\n  dv.sichern();
journal-verzeichnis-nicht-gesichert|src/reorg/uebertrag.cpp|  datei->schliessen();\n  dv.sichern();|  datei->schliessen();
ziel-nicht-gesichert|src/reorg/uebertrag.cpp|    ziel->sichern();|
angelegtes-ziel-verzeichnis-nicht-gesichert|src/reorg/uebertrag.cpp|    if (ziel->angelegt()) dv.sichern();|
loeschungen-nicht-gesichert|src/reorg/uebertrag.cpp|  dv.sichern();\n  dv.loeschen(journalname);|  dv.loeschen(journalname);
journal-vor-altdateien-geloescht|src/reorg/uebertrag.cpp|void abschliessen(Datenverzeichnis& dv, const Journal& j, Bericht& bericht) {|void abschliessen(Datenverzeichnis& dv, const Journal& j, Bericht& bericht) {\n  dv.loeschen(journalname);
loeschen-vor-sichern|src/reorg/uebertrag.cpp|  if (ziel) {\n    ziel->sichern();\n    ziel->schliessen();\n    if (ziel->angelegt()) dv.sichern();\n  }\n  abschliessen(dv, j, bericht);|  abschliessen(dv, j, bericht);\n  if (ziel) {\n    ziel->sichern();\n    ziel->schliessen();\n    if (ziel->angelegt()) dv.sichern();\n  }
fortsetzung-haengt-an|src/reorg/uebertrag.cpp|    ziel->schreiben_ab(pos, block);|    ziel->anhaengen(block);
fortsetzung-ab-laenge|src/reorg/uebertrag.cpp|  std::uint64_t pos = j.ziellaenge / faellaenge * faellaenge;\n  std::optional<Faelligkeitsdatei> ziel;|  std::uint64_t pos = j.ziellaenge / faellaenge * faellaenge + faellaenge;\n  std::optional<Faelligkeitsdatei> ziel;
zerrissen-wie-ungueltig|src/reorg/uebertrag.cpp|  if (g.zustand == GelesenesJournal::zerrissen) {|  if (false) {
ungueltig-wie-zerrissen|src/reorg/uebertrag.cpp|  if (g.zustand == GelesenesJournal::zerrissen) {|  if (g.zustand != GelesenesJournal::gueltig) {
zerrissen-ohne-nullbytes|src/reorg/journal.cpp|  text = ende == std::string_view::npos ? std::string_view() : text.substr(0, ende + 1);|
ziel-nullbytes-abgelehnt|src/reorg/uebertrag.cpp|      if (vorhanden[i] != soll && vorhanden[i] != '\0')|      if (vorhanden[i] != soll)
ziel-ungeprueft|src/reorg/uebertrag.cpp|  if (laenge > j.ziellaenge) pruefen(dv, j, ziel);|
ziel-kuerzer-ungeprueft|src/reorg/uebertrag.cpp|  if (laenge < j.ziellaenge)\n    throw passt_nicht(|  if (false)\n    throw passt_nicht(
loeschungen-begonnen-uebersehen|src/reorg/uebertrag.cpp|    abschliessen(dv, j, bericht);\n    return;|
quelle-loeschen-beliebig|src/reorg/uebertrag.cpp|      dv.loeschen(name, Schreibweise::genau);|      dv.loeschen(name);
posix-genau-wie-beliebig|src/platform/posix/posix_plattform.cpp|  if (const auto name = s == Schreibweise::beliebig ? andere_schreibweise(pfad) : std::nullopt) {|  if (const auto name = andere_schreibweise(pfad)) {
posix-keine-andere-schreibweise|src/platform/posix/namen.cpp|    if (name != gesucht && gleicher_name(name, gesucht)) return name;|
namen-gross-klein|src/reorg/erhebung.cpp|  if (name.size() != 12 \|\| !gleicher_name(name.substr(0, 2), "FL") \|\||  if (name.size() != 12 \|\| name.substr(0, 2) != "FL" \|\|
code-enospc|src/platform/posix/fehlercode.cpp|    {ENOSPC, code::platte_voll, Ursache::platte_voll},|    {ENOSPC, code::geraetefehler, Ursache::platte_voll},
code-efbig|src/platform/posix/fehlercode.cpp|    {EFBIG, code::platte_voll, Ursache::zu_gross},|
code-eio|src/platform/posix/fehlercode.cpp|    {EIO, code::geraetefehler, Ursache::ein_ausgabe},|    {EIO, code::datentraeger, Ursache::ein_ausgabe},
code-eacces|src/platform/posix/fehlercode.cpp|    {EACCES, code::zugriff_verweigert, Ursache::keine_berechtigung},|    {EACCES, code::schreibschutz, Ursache::keine_berechtigung},
code-emfile|src/platform/posix/fehlercode.cpp|    {EMFILE, code::zu_viele_dateien, Ursache::zu_viele_dateien},|
fsync-fehler-verschluckt|src/platform/posix/posix_datei.cpp|  if (errno == EINVAL \|\| errno == EROFS) return;|  return;
verzeichnis-fsync-fehler-verschluckt|src/platform/posix/posix_plattform.cpp|  if (::fsync(d.fd) != 0 && errno != EINVAL && errno != EROFS)|  if (::fsync(d.fd) != 0 && false)
posix-verzeichnis-nicht-gesichert|src/platform/posix/posix_plattform.cpp|  if (::fsync(d.fd) != 0 && errno != EINVAL && errno != EROFS)|  if (false)
posix-datei-nicht-gesichert|src/platform/posix/posix_datei.cpp|  if (::fsync(fd_) == 0) return;|  return;
sigxfsz-nicht-ignoriert|src/platform/posix/posix_plattform.cpp|  ignorieren.sa_handler = SIG_IGN;|  ignorieren.sa_handler = SIG_DFL;
schreibfehler-nicht-zurueckgenommen|src/files/faelligkeitsdatei.cpp|      datei_->kuerzen(laenge_);|
lauf-status-null|src/frame/lauf.cpp|  berichten(plattform, bericht, optionen, verzeichnis.empty() ? "?" : verzeichnis);\n  return status;|  berichten(plattform, bericht, optionen, verzeichnis.empty() ? "?" : verzeichnis);\n  return 0;
sperre-geteilt|src/frame/lauf.cpp|  if (!dv.sperren(false, wartet)) bericht.keine_sperre();|  if (!dv.sperren(true, wartet)) bericht.keine_sperre();
sperre-posix-geteilt|src/platform/posix/posix_plattform.cpp|  const int art = geteilt ? LOCK_SH : LOCK_EX;|  const int art = LOCK_SH;
sperre-nie|src/frame/lauf.cpp|  if (!dv.sperren(false, wartet)) bericht.keine_sperre();|
nullschwanz-zaehlt|src/files/faelligkeitsdatei.cpp|  if (datenende_) return *datenende_;|  return laenge_;
nullschwanz-bleibt|src/files/faelligkeitsdatei.cpp|    if (laenge_ > ende && daten_vorher <= ende) {|    if (false) {
erzeugung-nicht-gesichert|src/reorg/erzeugung.cpp|      datei.sichern();|
erzeugung-verzeichnis-nicht-gesichert|src/reorg/erzeugung.cpp|  if (angelegt) dv.sichern();|
vorschau-status-null|src/frame/vorschau.cpp|    schritte.summe.status = f.code();|    schritte.summe.status = 0;
vorschau-ohne-hauptmenue|src/frame/vorschau.cpp|    if (optionen.hauptmenue) ueberlagerung.ausfuehren_pruefen(hauptmenue);|
vorschau-loeschen-ungeprueft|src/platform/ueberlagerung/ueberlagerung.cpp|  echt_.loeschen_pruefen(verzeichnis_ + vorhanden, Schreibweise::genau);|
vorschau-exklusive-sperre|src/platform/ueberlagerung/ueberlagerung.cpp|  return echt_.sperren(verzeichnis, true, wartet);|  return echt_.sperren(verzeichnis, false, wartet);
journal-nicht-vor-fortsetzung-gesichert|src/reorg/uebertrag.cpp|  dv.oeffnen(journalname, false)->sichern();|
erzeugung-alter-rest-nicht-gesichert|src/reorg/erzeugung.cpp|      if (!datei.angelegt()) datei.sichern();|
fehlende-altdatei-hingenommen|src/reorg/uebertrag.cpp|    alles_uebertragen(dv, j, vorhanden, ziel);|
journal-loeschung-nicht-gesichert|src/reorg/uebertrag.cpp|  dv.sichern();  // so that a power loss right after the run does not bring the journal back|
bericht-vor-dem-schreiben|src/reorg/erzeugung.cpp|      monatsfelder(*schluss, satz);|      monatsfelder(*schluss, satz);\n      bericht.neu(datei.name(), satz);
vorschau-verweis-verschwunden|src/platform/ueberlagerung/ueberlagerung.cpp|  if (!anlegen) return nullptr;\n  anlegen_pruefen(pfad);|  if (!anlegen) throw Fehler(code::nicht_gefunden, name);\n  anlegen_pruefen(pfad);
vorschau-geloeschter-name-belegt|src/platform/ueberlagerung/ueberlagerung.cpp|  if (im_verzeichnis(pfad, name) && frei_geworden_.contains(name)) return;|
vorschau-zwischendatei-wie-lauf|src/platform/ueberlagerung/ueberlagerung.cpp|    throw Zwischendateifehler(f.what());\n  }\n  const std::uint64_t ablage|    throw;\n  }\n  const std::uint64_t ablage
vorschau-summe-ohne-journal|src/frame/vorschau.cpp|    ++summe.geloescht;\n    summe.entfallen += geschlossen_[datei];|    if (!fortsetzung_) ++summe.geloescht;\n    summe.entfallen += geschlossen_[datei];
vorschau-heute-gebaut|src/frame/vorschau.cpp|    if (datei && !datei->andere_schreibweise().empty()) return datei->andere_schreibweise();|
bericht-journal-immer-abgeschlossen|src/frame/laufbericht.cpp|  if (!fortsetzungsziel_.empty() && fortsetzung_fertig_)|  if (!fortsetzungsziel_.empty())
journal-geschlossene-verschwiegen|src/reorg/uebertrag.cpp|    geschlossene_melden(dv, j, vorhanden, bericht);|
pruefung-ohne-lauf|src/frame/pruefung.cpp|      reorganisieren(u, k, still);|
sigpipe-nicht-ignoriert|src/platform/posix/posix_plattform.cpp|constexpr int beiseite[] = {SIGXFSZ, SIGPIPE};|constexpr int beiseite[] = {SIGXFSZ, SIGXFSZ};
geschlossene-deskriptoren-frei|src/platform/posix/posix_plattform.cpp|    if (::fcntl(fd, F_GETFD) != -1 \|\| errno != EBADF) continue;|    continue;
schreibweise-nicht-gemeldet|src/files/faelligkeitsdatei.cpp|    if (!datei_->andere_schreibweise().empty()) name_ = datei_->andere_schreibweise();|
log-auf-datendatei|src/frame/aufruf.cpp|      if (gleicher_name(datei, stamname) \|\| monat_aus_name(datei) != 0 \|\||      if (false \|\|
ruecknahme-block-nicht-gesichert|src/reorg/aufzeichnung.cpp|  d->schreiben(bisher, schreiber_->block(zeilen));\n  d->sichern();|  d->schreiben(bisher, schreiber_->block(zeilen));
ruecknahme-neues-buch-nicht-gesichert|src/reorg/aufzeichnung.cpp|    neu->sichern();|
ruecknahme-ordner-nicht-vor-daten-gesichert|src/reorg/aufzeichnung.cpp|  if (ordner_offen_) p_.verzeichnis_sichern(dv_.pfad_zu(ordner_));|
ruecknahme-ordner-nicht-ins-verzeichnis-gesichert|src/reorg/aufzeichnung.cpp|    p_.ordner_anlegen(dv_.pfad_zu(ordner));\n    p_.verzeichnis_sichern(dv_.pfad_zu(""));|    p_.ordner_anlegen(dv_.pfad_zu(ordner));
ruecknahme-ende-vor-den-daten|src/reorg/aufzeichnung.cpp|    vor_dem_sichern();\n    p_.verzeichnis_sichern(dv_.pfad_zu(""));\n  }|    vor_dem_sichern();\n  }
ruecknahme-geloescht-statt-aufbewahrt|src/reorg/aufzeichnung.cpp|  p_.umbenennen(dv_.pfad_zu(wie_da), im_ordner(it->second.aufbewahrt));|  p_.loeschen(dv_.pfad_zu(wie_da), Schreibweise::genau);
ruecknahme-fortsetzung-ungesichert|src/reorg/aufzeichnung.cpp|    if (auto d = p_.oeffnen(im_ordner(buchdatei_), false)) d->sichern();|
ruecknahme-fremde-bytes-ungesichert|src/reorg/aufzeichnung.cpp|      if (!geaendert_.count(name)) d->sichern();|
ruecknahme-nie-fortgesetzt|src/reorg/aufzeichnung.cpp|  if (g.zustand == GelesenesBuch::gueltig && g.buch.stand == Ruecknahmebuch::offen) {|  if (false) {
ruecknahme-archiv-nicht-gesichert|src/reorg/aufzeichnung.cpp|  if (archiv_offen_) p_.verzeichnis_sichern(art_.archiv);|
ruecknahme-archivkopie-nicht-gesichert|src/reorg/aufzeichnung.cpp|  kopie->sichern();|
ruecknahme-lauf-trotz-begonnener|src/reorg/aufzeichnung.cpp|  if (v.buch.zustand == GelesenesBuch::gueltig && v.buch.buch.stand == Ruecknahmebuch::begonnen)|  if (false)
ruecknahme-ohne-beginn|src/reorg/ruecknahme.cpp|    if (!fortgesetzt) anhaengen(zeile("ruecknahme", jetzt_text(p_)));|
ruecknahme-zurueck-nicht-gesichert|src/reorg/ruecknahme.cpp|      p_.verzeichnis_sichern(dv_.pfad_zu(""));\n      p_.verzeichnis_sichern(dv_.pfad_zu(vorhanden_.ordner));|      p_.verzeichnis_sichern(dv_.pfad_zu(vorhanden_.ordner));
ruecknahme-rest-nicht-zurueck|src/reorg/ruecknahme.cpp|      d->schreiben(e.ab, e.rest);|
ruecknahme-nullen-nicht-zurueck|src/reorg/ruecknahme.cpp|      if (e.nullen > 0) d->kuerzen(e.laenge);|
ruecknahme-summen-ungeprueft|src/reorg/ruecknahme.cpp|      if (laenge != n.laenge \|\| summe(*d, 0, ab) != n.vorn \|\| summe(*d, ab, laenge) != n.hinten)|      if (laenge != n.laenge)
ruecknahme-neue-datei-hingenommen|src/reorg/ruecknahme.cpp|      if (!damals.count(n)) fehler_.push_back(n + " ist hinzugekommen");|
TABELLE

gewaehlt() {
  ((${#muster[@]} == 0)) && return 0
  local m
  for m in "${muster[@]}"; do [[ $1 =~ $m ]] && return 0; done
  return 1
}

# The copy of the working tree (tracked and new files, as they are now).
echo "== Kopie des Arbeitsbaums nach $quelle"
rm -rf -- "$quelle"
mkdir -p -- "$quelle"
git ls-files -co --exclude-standard -z | xargs -0 cp --parents -t "$quelle" -- 2> /dev/null
if [ -n "$patch" ] && ! patch -s -d "$quelle" -p1 < "$patch"; then
  echo "mutation.sh: $patch passt nicht" >&2
  exit 2
fi
baue() {
  cmake --build "$build/bau" -j "$jobs" > "$build/bau.log" 2>&1
}
if ! { cmake -S "$quelle" -B "$build/bau" -G Ninja -DCMAKE_BUILD_TYPE=Release -DFAEL_BENCH=OFF \
  > "$build/bau.log" 2>&1 && baue; }; then
  tail -n 30 "$build/bau.log"
  echo "mutation.sh: der unveraenderte Baum baut nicht" >&2
  exit 2
fi

# Replaces the line (exactly once) in the copy; false when it is not there exactly once.
ersetze() {
  python3 - "$quelle/$1" "$2" "$3" << 'PY'
import sys
pfad, alt, neu = sys.argv[1], sys.argv[2].replace("\\n", "\n"), sys.argv[3].replace("\\n", "\n")
text = open(pfad, encoding="utf-8").read()
if text.count(alt) != 1:
    sys.exit(1)
open(pfad, "w", encoding="utf-8").write(text.replace(alt, neu))
PY
}

export FAEL_STRENG=1
echo "== Die Tests auf dem unveraenderten Baum"
if ! ctest --test-dir "$build/bau" -j "$jobs" --timeout 300 -E stromausfall_echt > "$build/ctest-ohne-fehler.log" 2>&1; then
  grep -E '^[[:space:]]*[0-9]+ - ' "$build/ctest-ohne-fehler.log"
  echo "mutation.sh: die Tests scheitern schon ohne eingebauten Fehler" >&2
  exit 2
fi
ergebnis=0
zeilen=()
# The table comes in on descriptor 3: the builds and tests must not read it as their input.
while IFS= read -r zeile <&3; do
  [ -z "$zeile" ] && continue
  # Fields are separated by "|"; a "|" inside a line is written "\|".
  zeile=${zeile//\\|/$'\x01'}
  IFS='|' read -r name datei alt neu <<< "$zeile"
  alt=${alt//$'\x01'/|}
  neu=${neu//$'\x01'/|}
  gewaehlt "$name" || continue
  cp -- "$quelle/$datei" "$build/original"
  if ! ersetze "$datei" "$alt" "$neu"; then
    echo "$name: die Zeile steht nicht genau einmal in $datei" >&2
    zeilen+=("$name|NICHT ANWENDBAR|")
    ergebnis=2
    continue
  fi
  if ! baue; then
    befund="baut nicht"
    gefangen_von="(Compiler)"
  else
    log=$build/ctest-$name.log
    ctest --test-dir "$build/bau" -j "$jobs" --timeout 300 -E stromausfall_echt > "$log" 2>&1 \
      < /dev/null
    gefangen_von=$(sed -n 's/^[[:space:]]*[0-9]* - \([^ ]*\) (.*$/\1/p' "$log" | sort -u | tr '\n' ' ')
    if [ -n "$gefangen_von" ]; then
      befund="gefangen"
    elif grep -q "100% tests passed" "$log"; then
      befund="UEBERLEBT"
      [ $ergebnis -eq 0 ] && ergebnis=1
    else
      befund="gefangen"
      gefangen_von="(ctest: $(tail -n 1 "$log"))"
    fi
  fi
  echo "$name: $befund $gefangen_von"
  zeilen+=("$name|$befund|$gefangen_von")
  cp -- "$build/original" "$quelle/$datei"
done 3<<< "$fehler"
baue > /dev/null 2>&1  # leave the copy built as it is

echo "== Ergebnis"
for z in "${zeilen[@]}"; do
  IFS='|' read -r name befund tests <<< "$z"
  printf '%-45s %-10s %s\n' "$name" "$befund" "$tests"
done
exit $ergebnis

#!/usr/bin/env bash
# Mutation check of the test suite: applies, one at a time, a one-line fault to a behaviour
# that matters (the table below), builds, runs the test suite and tells which faults no test
# caught. Works on a copy of the working tree in BUILD_DIR/quelle; the tree itself is never
# changed. A full pass builds and tests once per fault (the quick tests first, the long sweeps
# only for a fault they let through: about a quarter of a minute each on 8 jobs), so CI runs
# only --pruefen. The power-loss test on real file systems is left out (minutes a
# pass).
#
#   tools/mutation.sh [-j JOBS (8)] [-b BUILD_DIR (build-mutation)] [-p PATCH] [NAME_PATTERN...]
#   tools/mutation.sh --pruefen [NAME_PATTERN...]
#
# NAME_PATTERN: only the faults whose name matches one of the extended regular expressions.
# PATCH: a patch applied to the copy first (say, a fix not yet in the tree). The suite must
# pass on the copy before any fault is applied, or nothing is measured.
# --pruefen: builds and tests nothing; checks in a second that every fault still applies
# to the source as it stands (its line stands there exactly once and the fault changes it),
# names each one that does not, and tells how many faults the table holds. A change that
# moves or rewrites a line must move its fault with it.
# Prints, per fault, "gefangen" with the failing tests or "UEBERLEBT"; at the end a table.
# Exit status: 0 when every fault was caught (with --pruefen: every fault applies), 1 when one
# survived, 2 on wrong arguments, a fault that no longer applies or a failed build of the
# unchanged tree.
set -u

pruefen=0
if [ "${1-}" = --pruefen ]; then
  pruefen=1
  shift
fi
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

# name | file | line as it stands | line as the fault has it. "\n" in the lines stands for a
# line break, so that a fault may also swap two lines. Left out as no test can tell them apart
# from the program (under the lock a name just read from the directory is there as spelled):
# opening the past files by any spelling in the survey and in the carry-over; the order of an
# undo's steps (each is on a file of its own, and an interrupted undo is done again in full);
# the flush right after the journal's deletion (the record's end flushes the directory next,
# or, where nothing is kept, the lock file's removal: a power loss between is a stopped run,
# which the next run finishes and whose undo takes both back). A file the run creates gets its
# owner where the record sees it created; the directory's own path, without a record, serves
# the preview and the undo, which create no file there.
read -r -d '' fehler <<'TABELLE'
doppelt-nicht-ganz|src/reorg/erzeugung.cpp|return wert >= 1 && wert <= hoechste_satznr && wert == std::floor(wert)|return wert >= 1 && wert <= hoechste_satznr
doppelt-nur-eine-schreibweise|src/reorg/erzeugung.cpp|        if (name == datei.name()) continue;|        continue;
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
journal-nicht-gesichert|src/reorg/uebertrag.cpp|  datei->schreiben(0, text);\n  datei->sichern();|  datei->schreiben(0, text);
journal-verzeichnis-nicht-gesichert|src/reorg/uebertrag.cpp|  datei->schreiben(0, text);\n  datei->sichern();\n  datei->schliessen();\n  dv.sichern();|  datei->schreiben(0, text);\n  datei->sichern();\n  datei->schliessen();
ziel-nicht-gesichert|src/reorg/uebertrag.cpp|    ziel->sichern();|
angelegtes-ziel-verzeichnis-nicht-gesichert|src/reorg/uebertrag.cpp|    if (ziel->angelegt()) dv.sichern();|
loeschungen-nicht-gesichert|src/reorg/uebertrag.cpp|  dv.sichern();\n  dv.loeschen(journalname);|  dv.loeschen(journalname);
journal-vor-altdateien-geloescht|src/reorg/uebertrag.cpp|                  const std::function<void(std::size_t)>& vorher = {}) {|                  const std::function<void(std::size_t)>& vorher = {}) {\n  dv.loeschen(journalname);
loeschen-vor-sichern|src/reorg/uebertrag.cpp|  if (ziel) {\n    if (ziel->laenge() > pos) ziel->kuerzen(pos);\n    ziel->sichern();\n    ziel->schliessen();\n    if (ziel->angelegt()) dv.sichern();\n  }\n  abschliessen(dv, j, bericht);|  abschliessen(dv, j, bericht);\n  if (ziel) {\n    if (ziel->laenge() > pos) ziel->kuerzen(pos);\n    ziel->sichern();\n    ziel->schliessen();\n    if (ziel->angelegt()) dv.sichern();\n  }
fortsetzung-haengt-an|src/reorg/uebertrag.cpp|std::tie(geschrieben.von, geschrieben.bis) = ziel->angleichen(pos, block);|ziel->anhaengen(block);
fortsetzung-ab-laenge|src/reorg/uebertrag.cpp|  std::uint64_t pos = j.ziellaenge / faellaenge * faellaenge;\n  std::optional<Faelligkeitsdatei> ziel;|  std::uint64_t pos = j.ziellaenge / faellaenge * faellaenge + faellaenge;\n  std::optional<Faelligkeitsdatei> ziel;
zerrissen-wie-ungueltig|src/reorg/uebertrag.cpp|  if (g.zustand == GelesenesJournal::zerrissen) {|  if (false) {
ungueltig-wie-zerrissen|src/reorg/uebertrag.cpp|  if (g.zustand == GelesenesJournal::zerrissen) {|  if (g.zustand != GelesenesJournal::gueltig) {
zerrissen-ohne-nullbytes|src/reorg/journal.cpp|  text = ende == std::string_view::npos ? std::string_view() : text.substr(0, ende + 1);|
ziel-nullbytes-abgelehnt|src/reorg/uebertrag.cpp|      if (gelesen[i] != soll && gelesen[i] != '\0')|      if (gelesen[i] != soll)
ziel-ungeprueft|src/reorg/uebertrag.cpp|  if (laenge > j.ziellaenge) pruefen(dv, j, ziel);|
ziel-kuerzer-ungeprueft|src/reorg/uebertrag.cpp|  if (laenge < j.ziellaenge)\n    throw passt_nicht(|  if (false)\n    throw passt_nicht(
loeschungen-begonnen-uebersehen|src/reorg/uebertrag.cpp|    abschliessen(dv, j, bericht, [&](std::size_t i) {\n      if (vorhanden[i]) rest_melden(dv, j.quellen[i], j.ziel, bericht);\n    });\n    return;|
quelle-loeschen-beliebig|src/reorg/uebertrag.cpp|      dv.loeschen(name, Schreibweise::genau);|      dv.loeschen(name);
posix-genau-wie-beliebig|src/platform/posix/posix_plattform.cpp|  if (const auto name = s == Schreibweise::beliebig ? andere_schreibweise(pfad) : std::nullopt) {|  if (const auto name = andere_schreibweise(pfad)) {
posix-keine-andere-schreibweise|src/platform/posix/namen.cpp|    if (name != gesucht && gleicher_name(name, gesucht)) return name;|
namen-gross-klein|src/reorg/erhebung.cpp|  if (name.size() != 12 \|\| !gleicher_name(name.substr(0, 2), faelvorsilbe) \|\||  if (name.size() != 12 \|\| name.substr(0, 2) != faelvorsilbe \|\|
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
schreibfehler-nicht-zurueckgenommen|src/files/faelligkeitsdatei.cpp|    datei_->kuerzen(laenge_);|
lauf-status-null|src/frame/lauf.cpp|  berichten(plattform, bericht, optionen, verzeichnis.empty() ? "?" : verzeichnis);\n  return status;|  berichten(plattform, bericht, optionen, verzeichnis.empty() ? "?" : verzeichnis);\n  return 0;
sperre-geteilt|src/frame/lauf.cpp|  dv.sperren(false, wartet);|  dv.sperren(true, wartet);
sperre-posix-geteilt|src/platform/posix/posix_plattform.cpp|  const int art = geteilt ? LOCK_SH : LOCK_EX;|  const int art = LOCK_SH;
sperre-nie|src/frame/lauf.cpp|  dv.sperren(false, wartet);|
sperrdatei-nie|src/frame/lauf.cpp|  const std::string uebernommen = sperre.nehmen({wartet, wartezeit});|  const std::string uebernommen;
sperrdatei-fremde-uebernommen|src/files/sperrdatei.cpp|  if (!gleicher_name(er.rechner, ich.rechner)) return Lage::fremd;|  if (!gleicher_name(er.rechner, ich.rechner)) return Lage::verlassen;
sperrdatei-laufende-uebernommen|src/files/sperrdatei.cpp|      return Lage::laeuft_hier;|      return Lage::verlassen;
sperrdatei-beendete-abgewartet|src/files/sperrdatei.cpp|    case Prozesszustand::beendet:\n      return Lage::verlassen;|    case Prozesszustand::beendet:\n      return Lage::fremd;
sperrdatei-unvollstaendige-nie-uebernommen|src/files/sperrdatei.cpp|    if (lage == Lage::unvollstaendig && dieselbe >= gnadenfrist_ms) lage = Lage::verlassen;|
sperrdatei-wartezeit-laenger|src/files/sperrdatei.cpp|    if (lage == Lage::fremd && dieselbe >= w.sekunden * 1000) throw gehalten(*inhaber, w.sekunden);|    if (lage == Lage::fremd && dieselbe > w.sekunden * 1000) throw gehalten(*inhaber, w.sekunden);
sperrdatei-nicht-zurueckgelesen|src/files/sperrdatei.cpp|        if (lesen() == text) {|        if (true) {
sperrdatei-uebernahme-ohne-neue-frist|src/files/sperrdatei.cpp|      // the whole time again, however alike its first bytes look.\n      zuletzt.clear();\n      dieselbe = 0;|      // the whole time again, however alike its first bytes look.
sperrdatei-verschwunden-als-fehler|src/files/sperrdatei.cpp|    if (verschwunden(f)) return std::nullopt;|    if (false) return std::nullopt;
sperrdatei-nicht-gesichert|src/files/sperrdatei.cpp|          datei->sichern();\n          datei->schliessen();|          datei->schliessen();
sperrdatei-verzeichnis-nicht-gesichert|src/files/sperrdatei.cpp|        }\n        dv_.sichern();|        }
sperrdatei-loeschung-nicht-gesichert|src/files/sperrdatei.cpp|  gehalten_ = false;\n  // So that a power loss right after the run does not bring it back for other workstations.\n  if (verzeichnis_sichern) dv_.sichern();|  gehalten_ = false;
sperrdatei-bleibt-nach-fehler|src/frame/lauf.cpp|  } catch (const Fehler&) {\n    freigeben_nach_fehler(dv, sperre);|  } catch (const Fehler&) {
sperrdatei-von-der-vorschau-angelegt|src/platform/ueberlagerung/ueberlagerung.cpp|    throw Fehler(code::unbekannt, "anlegen außerhalb des Datenverzeichnisses: " + pfad);\n  const std::string vorhanden = aufloesen(name, Schreibweise::genau);|    throw Fehler(code::unbekannt, "anlegen außerhalb des Datenverzeichnisses: " + pfad);\n  if (auto echt = echt_.neu_anlegen(pfad)) return echt;\n  const std::string vorhanden = aufloesen(name, Schreibweise::genau);
sshfs-verweigerung-kein-name|src/platform/posix/posix_plattform.cpp|    const bool verweigert = fehler == EACCES \|\| fehler == EPERM;|    const bool verweigert = false;
eigentum-ohne-vorbild|src/reorg/aufzeichnung.cpp|    datei = p_.oeffnen(pfad, true, s, dv_.vorbild());|    datei = p_.oeffnen(pfad, true, s);
eigentum-nie|src/platform/posix/eigentum.cpp|  if (vorbild.empty()) return;\n  try {\n    uebergeben(fd, pfad, vorbild);\n  } catch (const Fehler&) {\n    ::unlink|  return;\n  try {\n    uebergeben(fd, pfad, vorbild);\n  } catch (const Fehler&) {\n    ::unlink
eigentum-umask|src/platform/posix/eigentum.cpp|  if ((neu.st_mode & 07777) != modus && ::fchmod(fd, modus) != 0) {|  if (false) {
eigentum-gruppe-des-benutzers|src/platform/posix/eigentum.cpp|    if (neu.st_gid != muster.st_gid && ::fchown(fd, static_cast<uid_t>(-1), muster.st_gid) != 0) {|    if (false) {
eigentum-schreibgeschuetzt-vererbt|src/platform/posix/eigentum.cpp|  if ((modus & 0222) == 0) modus \|= S_IWUSR;|
eigentum-stam-eigenes-vorbild|src/platform/posix/eigentum.cpp|      (st.st_dev == neu.st_dev && st.st_ino == neu.st_ino)) {|      false) {
nullschwanz-zaehlt|src/files/faelligkeitsdatei.cpp|  if (datenende_) return *datenende_;|  return laenge_;
nullschwanz-bleibt|src/files/faelligkeitsdatei.cpp|    if (laenge_ > ende && daten_vorher <= ende) {|    if (false) {
erzeugung-nicht-gesichert|src/reorg/erzeugung.cpp|      datei.anhaengen(geschrieben);\n      datei.sichern();|      datei.anhaengen(geschrieben);
erzeugung-verzeichnis-nicht-gesichert|src/reorg/erzeugung.cpp|  if (angelegt) dv.sichern();|
vorschau-status-null|src/frame/vorschau.cpp|    schritte.summe.status = f.code();|    schritte.summe.status = 0;
vorschau-ohne-hauptmenue|src/frame/vorschau.cpp|    if (optionen.hauptmenue) ueberlagerung.ausfuehren_pruefen(hauptmenue);|
vorschau-loeschen-ungeprueft|src/platform/ueberlagerung/ueberlagerung.cpp|  echt_.loeschen_pruefen(verzeichnis_ + vorhanden, Schreibweise::genau);|
vorschau-exklusive-sperre|src/platform/ueberlagerung/ueberlagerung.cpp|  return echt_.sperren(verzeichnis, true, wartet);|  return echt_.sperren(verzeichnis, false, wartet);
journal-nicht-vor-fortsetzung-gesichert|src/reorg/uebertrag.cpp|  if (!datei) return;\n  datei->sichern();|  if (!datei) return;
erzeugung-alter-rest-nicht-gesichert|src/reorg/erzeugung.cpp|        verzeichnis_gesichert = true;\n        datei.sichern();|        verzeichnis_gesichert = true;
fehlende-altdatei-hingenommen|src/reorg/uebertrag.cpp|    alles_uebertragen(dv, j, vorhanden, ziel);|
bericht-vor-dem-schreiben|src/reorg/erzeugung.cpp|      monatsfelder(*schluss, satz);|      monatsfelder(*schluss, satz);\n      bericht.neu(datei.name(), satz);
vorschau-verweis-verschwunden|src/platform/ueberlagerung/ueberlagerung.cpp|  if (!anlegen) return nullptr;\n  return this->anlegen(pfad, name);|  if (!anlegen) throw Fehler(code::nicht_gefunden, name);\n  return this->anlegen(pfad, name);
vorschau-geloeschter-name-belegt|src/platform/ueberlagerung/ueberlagerung.cpp|  if (im_verzeichnis(pfad, name) && frei_geworden_.contains(name)) return;|
vorschau-zwischendatei-wie-lauf|src/platform/ueberlagerung/ueberlagerung.cpp|    throw Zwischendateifehler(f.what());\n  }\n  const std::uint64_t ablage|    throw;\n  }\n  const std::uint64_t ablage
vorschau-summe-ohne-journal|src/frame/vorschau.cpp|    ++summe.geloescht;\n    summe.entfallen += geschlossen_[datei];|    if (!fortsetzung_) ++summe.geloescht;\n    summe.entfallen += geschlossen_[datei];
vorschau-heute-gebaut|src/frame/vorschau.cpp|    if (datei && !datei->andere_schreibweise().empty()) return datei->andere_schreibweise();|
bericht-journal-immer-abgeschlossen|src/frame/laufbericht.cpp|  if (!fortsetzungsziel_.empty() && fortsetzung_fertig_)|  if (!fortsetzungsziel_.empty())
journal-geschlossene-verschwiegen|src/reorg/uebertrag.cpp|            bericht.entfaellt(name, satz);|            static_cast<void>(satz);
pruefung-ohne-lauf|src/frame/pruefung.cpp|      reorganisieren(u, k, lauf, {}, wartezeit);|
sigpipe-nicht-ignoriert|src/platform/posix/posix_plattform.cpp|constexpr int beiseite[] = {SIGXFSZ, SIGPIPE};|constexpr int beiseite[] = {SIGXFSZ, SIGXFSZ};
geschlossene-deskriptoren-frei|src/platform/posix/posix_plattform.cpp|    if (::fcntl(fd, F_GETFD) != -1 \|\| errno != EBADF) continue;|    continue;
schreibweise-nicht-gemeldet|src/files/faelligkeitsdatei.cpp|    if (!datei_->andere_schreibweise().empty()) name_ = datei_->andere_schreibweise();|
log-auf-datendatei|src/frame/aufruf.cpp|      if (gleicher_name(datei, stamname) \|\| monat_aus_name(datei) != 0 \|\||      if (false \|\|
nullschwanz-nur-letzter-block|src/files/faelligkeitsdatei.cpp|    ende = von;\n  }\n  datenende_ = ende;|    ende = von;\n    break;\n  }\n  datenende_ = ende;
ziel-fremdes-dahinter-hingenommen|src/reorg/uebertrag.cpp|  if (pos < ende) nur_eigene_bytes(ziel, std::max(pos, j.ziellaenge), ende, {});|
ziel-alter-rest-als-fremd|src/reorg/uebertrag.cpp|  if (pos < ende) nur_eigene_bytes(ziel, std::max(pos, j.ziellaenge), ende, {});|  if (pos < ende) nur_eigene_bytes(ziel, pos, ende, {});
journal-nullschwanz-als-daten|src/reorg/uebertrag.cpp|const bool wie_gefunden = ziel.geoeffnet() ? ziel.datenende() <= j.ziellaenge : j.ziellaenge == 0;|const bool wie_gefunden = ziel.geoeffnet() ? ziel.laenge() <= j.ziellaenge : j.ziellaenge == 0;
vorschau-genau-wie-beliebig|src/platform/ueberlagerung/ueberlagerung.cpp|  if (s == Schreibweise::genau) return {};|  if (s == Schreibweise::genau && false) return {};
pruefung-nullschwanz-uebersehen|src/frame/pruefung.cpp|        const std::uint64_t rest = f.laenge() - f.anhaengeposition();|        const std::uint64_t rest = f.laenge() % faellaenge;
pruefung-liest-vor-der-sperre|src/frame/pruefung.cpp|    dv.sperren(true, wartet);|    (void)wartet;
protokoll-grenze-schon-erreicht|src/frame/laufbericht.cpp|log->laenge() + eintrag.size() > grenze|log->laenge() + eintrag.size() >= grenze
protokoll-grenze-ohne-eintrag|src/frame/laufbericht.cpp|log->laenge() + eintrag.size() > grenze|log->laenge() > grenze
protokoll-ohne-vorbild|src/frame/laufbericht.cpp|  auto log = p.oeffnen(datei, true, Schreibweise::genau, datei);|  auto log = p.oeffnen(datei, true, Schreibweise::genau);
nicht-planbar-einer-weniger|src/frame/laufbericht.cpp|  if (++nicht_planbar_ <= gezeigte_eintraege)|  if (++nicht_planbar_ < gezeigte_eintraege)
nicht-planbar-null-weitere|src/frame/laufbericht.cpp|    if (nicht_planbar_ > nicht_planbar_zeilen_.size())|    if (nicht_planbar_ >= nicht_planbar_zeilen_.size())
hauptmenue-erbt-ignorierte-signale|src/platform/posix/posix_plattform.cpp|  for (std::size_t i = 0; i < std::size(beiseite); ++i)\n    ::sigaction(beiseite[i], &vorher()[i], &jetzt[i]);\n  ::execv(pfad.c_str(), argv);|  ::execv(pfad.c_str(), argv);
datum-unlesbar-zweimal-nicht-planbar|src/reorg/planung.cpp|        ungeplant(grund, feld);\n        break;|        ungeplant(grund, feld);
datum-unlesbar-nur-das-erste|src/reorg/planung.cpp|        melden(&Bericht::datum_unlesbar, grund, feld);|        melden(&Bericht::datum_unlesbar, grund, feld);\n        break;
datum-bestaetigung-umgekehrt|src/reorg/datumsabgleich.cpp|  if (bestaetigt \|\| monate.empty()) return;|  if (!bestaetigt \|\| monate.empty()) return;
datum-zurueck-ein-monat-spiel|src/reorg/datumsabgleich.cpp|    if (m <= fenster.schlussmon) break;|    if (m <= fenster.schlussmon + 1) break;
datum-zurueck-jeder-satz|src/reorg/datumsabgleich.cpp|      if (std::string_view(block.data() + satz + f.offset, text.size()) == text) return true;|      return true;
datum-uebertragen-nie|src/reorg/datumsabgleich.cpp|  return monat_im_jahr >= 1 && monat_im_jahr <= 12 && faellig < monat;|  return false;
datum-uebertragen-nur-hinter-dem-fenster|src/reorg/datumsabgleich.cpp|    if (m <= fenster.jetztmon) break;|    if (m <= fenster.schlussmon) break;
datum-journal-nur-hinter-dem-fenster|src/reorg/datumsabgleich.cpp|      monat_aus_name(j->journal.ziel) > fenster.jetztmon)|      monat_aus_name(j->journal.ziel) > fenster.schlussmon)
datum-voraus-zwei-jahre|src/reorg/datumsabgleich.cpp|  if (!zuletzt \|\| tageszahl(heute) <= tageszahl(*zuletzt) + 10000) return;|  if (!zuletzt \|\| tageszahl(heute) <= tageszahl(*zuletzt) + 20000) return;
datum-voraus-jede-spaetere-datei|src/reorg/datumsabgleich.cpp|    if (m <= fenster.schlussmon && geplant(dv, name, m)) return;|    if (m <= fenster.schlussmon) return;
datum-voraus-aelteste-unbeachtet|src/reorg/datumsabgleich.cpp|  if (aelteste == monate.rend() \|\| monatszahl(fenster.jetztmon) - monatszahl(aelteste->first) <= 12)|  if (aelteste == monate.rend())
datum-voraus-aelteste-ein-monat-frueher|src/reorg/datumsabgleich.cpp|  if (aelteste == monate.rend() \|\| monatszahl(fenster.jetztmon) - monatszahl(aelteste->first) <= 12)|  if (aelteste == monate.rend() \|\| monatszahl(fenster.jetztmon) - monatszahl(aelteste->first) < 12)
kopie-immer-geloescht|src/reorg/kopien.cpp|      if (gleiche_bytes(dv, namen[0], namen[i])) kopien.emplace_back(namen[i], namen[0]);|      kopien.emplace_back(namen[i], namen[0]);
kopie-nie-geloescht|src/reorg/kopien.cpp|      if (gleiche_bytes(dv, namen[0], namen[i])) kopien.emplace_back(namen[i], namen[0]);|      if (false) kopien.emplace_back(namen[i], namen[0]);
planung-verzeichnis-nicht-gesichert|src/reorg/erzeugung.cpp|        if (!verzeichnis_gesichert) dv.sichern();|
zerrissen-trotz-laengerem-ziel|src/reorg/uebertrag.cpp|    if (!ziel.geoeffnet() \|\| ziel.datenende() <= g.journal.ziellaenge) return {};|    return {};
zerrissen-trotz-uebertragener-saetze|src/reorg/uebertrag.cpp|    if (!offen_davor.empty() &&|    if (false &&
fortsetzung-schreibt-alles|src/reorg/uebertrag.cpp|std::tie(geschrieben.von, geschrieben.bis) = ziel->angleichen(pos, block);|ziel->schreiben_ab(pos, block);
fortsetzung-nullbytes-bleiben|src/reorg/uebertrag.cpp|    if (ziel->laenge() > pos) ziel->kuerzen(pos);|
hauptmenue-bericht-zweimal|src/frame/lauf.cpp|    bericht.gegeben();|
journal-verschwunden-nicht-erkannt|src/reorg/uebertrag.cpp|  if (!datei) return;\n  datei->sichern();|  datei->sichern();
fortsetzung-vorgefundene-als-uebertragen|src/reorg/uebertrag.cpp|          geschrieben && (e.wert + faellaenge <= geschrieben->von \|\| e.wert >= geschrieben->bis);|          false;
vorschau-gebliebene-verschwiegen|src/frame/vorschau.cpp|  schritte.geblieben_zaehlen();|
ruecknahme-block-nicht-gesichert|src/reorg/aufzeichnung.cpp|  d->schreiben(bisher, schreiber_->block(zeilen));\n  d->sichern();|  d->schreiben(bisher, schreiber_->block(zeilen));
ruecknahme-neues-buch-nicht-gesichert|src/reorg/aufzeichnung.cpp|    neu->sichern();|
ruecknahme-ordner-nicht-vor-daten-gesichert|src/reorg/aufzeichnung.cpp|  if (ordner_offen_) p_.verzeichnis_sichern(dv_.pfad_zu(ordner_));|
ruecknahme-ordner-nicht-ins-verzeichnis-gesichert|src/reorg/aufzeichnung.cpp|    p_.ordner_anlegen(dv_.pfad_zu(ordner), dv_.vorbild());\n    p_.verzeichnis_sichern(dv_.pfad_zu(""));|    p_.ordner_anlegen(dv_.pfad_zu(ordner), dv_.vorbild());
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
ruecknahme-ordner-ohne-eigentuemer|src/reorg/aufzeichnung.cpp|    p_.ordner_anlegen(dv_.pfad_zu(ordner), dv_.vorbild());|    p_.ordner_anlegen(dv_.pfad_zu(ordner));
ruecknahme-ordner-nach-der-sperrdatei-gesichert|src/frame/lauf.cpp|  aufbewahrung_sichern(dv);\n  Sperrdatei sperre(dv);|  Sperrdatei sperre(dv);
ruecknahme-ordner-nach-fehler-nicht-gesichert|src/frame/lauf.cpp|    aufbewahrung_sichern(dv);\n    aufbewahrt = true;|    aufbewahrt = true;
ruecknahme-block-nicht-zurueckgenommen|src/reorg/aufzeichnung.cpp|    if (schreiber_) schreiber_->zuruecknehmen(buchlaenge);|
ruecknahme-frueheres-bleibt-ohne-aufzeichnung|src/reorg/aufzeichnung.cpp|      frueheres_entfernen(buchdatei_);|
ruecknahme-ordner-nicht-sicherbar-uebergangen|src/reorg/aufzeichnung.cpp|      if (ordner) throw;|      if (ordner && false) throw;
TABELLE

gewaehlt() {
  ((${#muster[@]} == 0)) && return 0
  local m
  for m in "${muster[@]}"; do [[ $1 =~ $m ]] && return 0; done
  return 1
}

# The selected rows of the table. Fields are separated by "|"; a "|" inside a line is written
# "\|".
namen=() dateien=() alte=() neue=()
while IFS= read -r zeile; do
  [ -z "$zeile" ] && continue
  zeile=${zeile//\\|/$'\x01'}
  IFS='|' read -r name datei alt neu <<< "$zeile"
  gewaehlt "$name" || continue
  namen+=("$name")
  dateien+=("$datei")
  alte+=("${alt//$'\x01'/|}")
  neue+=("${neu//$'\x01'/|}")
done <<< "$fehler"

# For each fault given on standard input (file, line as it stands, line as the fault has it,
# each ended by a NUL), one status line: 0 it applies, 3 the line is not in the file, 4 it is
# there more than once, 5 the fault changes nothing, 6 there is no such file, 7 it cannot be
# read. With the
# argument "anwenden", writes each fault that applies into its file.
faelle_pruefen() {
  python3 -c '
import sys
teile = sys.stdin.buffer.read().split(b"\0")[:-1]
for k in range(0, len(teile) - 2, 3):
    pfad = teile[k].decode()
    alt, neu = (t.decode().replace("\\n", "\n") for t in teile[k + 1:k + 3])
    try:
        text = open(pfad, encoding="utf-8").read()
    except FileNotFoundError:
        print(6)
        continue
    except (OSError, UnicodeError):
        print(7)
        continue
    n = text.count(alt)
    status = 3 if n == 0 else 4 if n > 1 else 5 if alt == neu else 0
    if status == 0 and sys.argv[1:] == ["anwenden"]:
        open(pfad, "w", encoding="utf-8").write(text.replace(alt, neu))
    print(status)
' "$@"
}

# Replaces the line (exactly once) in the file; false when the fault does not apply.
ersetze() {
  [ "$(printf '%s\0' "$1" "$2" "$3" | faelle_pruefen anwenden)" = 0 ]
}

# Whether every selected fault applies to the source below the directory given; names each
# that does not, and a name that stands twice.
passen() {
  local i warum unpassend=0 befunde=()
  local -A gesehen=()
  mapfile -t befunde < <(for i in "${!namen[@]}"; do
    printf '%s\0' "$1/${dateien[i]}" "${alte[i]}" "${neue[i]}"
  done | faelle_pruefen)
  for i in "${!namen[@]}"; do
    if [ -n "${gesehen[${namen[i]}]-}" ]; then
      echo "mutation.sh: der Fehler ${namen[i]} steht zweimal in der Tabelle" >&2
      unpassend=$((unpassend + 1))
    fi
    gesehen[${namen[i]}]=1
    case ${befunde[i]-} in
      0) continue ;;
      3) warum="die Zeile steht nicht in ${dateien[i]}" ;;
      4) warum="die Zeile steht mehr als einmal in ${dateien[i]}" ;;
      5) warum="der Fehler ändert die Zeile nicht" ;;
      6) warum="${dateien[i]} gibt es nicht" ;;
      7) warum="${dateien[i]} lässt sich nicht lesen" ;;
      *) warum="keine Antwort von python3" ;;
    esac
    echo "mutation.sh: der Fehler ${namen[i]} passt nicht mehr: $warum:" >&2
    printf '    %s\n' "${alte[i]}" >&2
    unpassend=$((unpassend + 1))
  done
  if [ $unpassend -gt 0 ]; then
    echo "mutation.sh: $unpassend von ${#namen[@]} Fehlern passen nicht zur Quelle; die" \
      "Tabelle in tools/mutation.sh ist mit dem Code nachzuziehen" >&2
    return 1
  fi
}

if ((${#namen[@]} == 0)); then
  echo "mutation.sh: kein Fehler der Tabelle passt zu ${muster[*]}" >&2
  exit 2
fi
if ((pruefen)); then
  passen . || exit 2
  echo "mutation.sh: alle ${#namen[@]} Fehler der Tabelle passen zur Quelle"
  exit 0
fi

mkdir -p -- "$build"
build=$(cd -- "$build" && pwd -P)
quelle=$build/quelle

# The copy of the working tree (tracked and new files, as they are now).
echo "== Kopie des Arbeitsbaums nach $quelle"
rm -rf -- "$quelle"
mkdir -p -- "$quelle"
git ls-files -co --exclude-standard -z | xargs -0 cp --parents -t "$quelle" -- 2> /dev/null
if [ -n "$patch" ] && ! patch -s -d "$quelle" -p1 < "$patch"; then
  echo "mutation.sh: $patch passt nicht" >&2
  exit 2
fi
# Before anything is built: a fault that no longer applies would measure nothing.
passen "$quelle" || exit 2
baue() {
  cmake --build "$build/bau" -j "$jobs" > "$build/bau.log" 2>&1
}
if ! { cmake -S "$quelle" -B "$build/bau" -G Ninja -DCMAKE_BUILD_TYPE=Release -DFAEL_BENCH=OFF \
  > "$build/bau.log" 2>&1 && baue; }; then
  tail -n 30 "$build/bau.log"
  echo "mutation.sh: der unveraenderte Baum baut nicht" >&2
  exit 2
fi

export FAEL_STRENG=1
# The sweeps that take most of a pass (a minute and more each).
lang='^(Absturz\.(FehlerDesKernelsBeiJedemSystemaufruf|GetoetetBeiJedemSystemaufruf|RuecknahmeBeiJedemSystemaufrufGetoetetOderGestoert)|Stromausfall\.NachEinemAbbruchImFolgelauf|Stoerung\.AbbruchBeiJederOperationAuchImFolgelauf|zwei_arbeitsstationen)$'
echo "== Die Tests auf dem unveraenderten Baum"
if ! ctest --test-dir "$build/bau" -j "$jobs" --timeout 300 -E stromausfall_echt > "$build/ctest-ohne-fehler.log" 2>&1; then
  grep -E '^[[:space:]]*[0-9]+ - ' "$build/ctest-ohne-fehler.log"
  echo "mutation.sh: die Tests scheitern schon ohne eingebauten Fehler" >&2
  exit 2
fi
ergebnis=0
zeilen=()
for i in "${!namen[@]}"; do
  name=${namen[i]}
  datei=${dateien[i]}
  cp -- "$quelle/$datei" "$build/original"
  if ! ersetze "$quelle/$datei" "${alte[i]}" "${neue[i]}"; then
    echo "mutation.sh: $name ließ sich nicht einbauen" >&2
    exit 2
  fi
  if ! baue; then
    befund="baut nicht"
    gefangen_von="(Compiler)"
  else
    log=$build/ctest-$name.log
    # The builds and tests read nothing from the caller's input. The quick tests first; the
    # long sweeps only for a fault they let through (the same tests in all, in a fraction of
    # the time for the faults most tests catch).
    ctest --test-dir "$build/bau" -j "$jobs" --timeout 300 -E "stromausfall_echt|$lang" \
      > "$log" 2>&1 < /dev/null
    if grep -q "100% tests passed" "$log"; then
      ctest --test-dir "$build/bau" -j "$jobs" --timeout 300 -R "$lang" > "$log" 2>&1 < /dev/null
    fi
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
done
baue > /dev/null 2>&1  # leave the copy built as it is

echo "== Ergebnis"
ueberlebt=0
for z in "${zeilen[@]}"; do
  IFS='|' read -r name befund tests <<< "$z"
  printf '%-45s %-10s %s\n' "$name" "$befund" "$tests"
  [ "$befund" = UEBERLEBT ] && ueberlebt=$((ueberlebt + 1))
done
echo "${#namen[@]} Fehler, davon $ueberlebt nicht gefangen"
exit $ergebnis

#!/usr/bin/env bash
# Checks the administrator's examples (docs/beispiele, installed under
# /usr/share/doc/faelreorg/examples) as they are written: the start script with DOSBox and a
# stand-in main menu (and after a failure on a terminal and without one), the cron jobs, the systemd units (systemd-analyze verify, and their
# command in their directory), the logrotate snippet with a run after the rotation. Each on
# sample directories of faelbeispiel, with the examples' /srv/daten, /var/log/faelreorg and
# user daten turned into paths and the user of this check.
#
#   tools/beispiele-pruefen.sh EXAMPLES_DIR BIN_DIR
#
# BIN_DIR holds faelreorg and faelbeispiel; for systemd-analyze, /usr/bin/faelreorg must exist
# (the package installed), as the unit names it. Needs dosbox, logrotate, systemd-analyze and
# script (for a terminal).
set -euo pipefail
beispiele=$(cd -- "$1" && pwd -P)
bin=$(cd -- "$2" && pwd -P)
export PATH=$bin:$PATH
arbeit=$(mktemp -d)
trap 'rm -rf -- "$arbeit"' EXIT
ich=$(id -un)
gruppe=$(id -gn)
fehler=0
falsch() {
  echo "beispiele-pruefen.sh: $*" >&2
  fehler=1
}

# A sample directory for today, and the month file of last month in it.
beispiel() {
  faelbeispiel "$1" > /dev/null
}
vormonat=$(date -d "$(date +%Y-%m-15) -1 month" +FL%Y%m.DAT)

# An example with the examples' paths and user turned into this check's.
angepasst() {
  sed -E -e "s|/srv/daten|$2|g" -e "s|/var/log/faelreorg|$arbeit/log|g" \
    -e "s|daten daten\$|$ich $gruppe|" -e "s|^User=daten\$|User=$ich|" \
    -e "s|^Group=daten\$|Group=$gruppe|" -e "s|^(([^ ]+ +){5})daten |\1$ich |" "$beispiele/$1"
}
mkdir -p "$arbeit/log"

echo "== Protokoll, das logrotate rotiert"
# Every job that writes the log of the logrotate snippet leaves its rotation to logrotate: the
# program's own would rename the log to the .1 that logrotate keeps, and that period is lost.
rotiert=$(grep -m 1 -o '^/[^ ]*' "$beispiele/faelreorg.logrotate")
for datei in "$beispiele"/*; do
  grep -qF -- "$rotiert" "$datei" || continue
  while IFS= read -r zeile; do
    case $zeile in
      *--log-max=0*) ;;
      *) falsch "$(basename "$datei"): schreibt $rotiert ohne --log-max=0: $zeile" ;;
    esac
  done < <(grep -E '(^|[ /])faelreorg .*--log=' "$datei")
done

echo "== Startskript mit DOSBox und einem Ersatz-Hauptmenü"
sh -n "$beispiele/faelreorg-start.sh"
# The stand-in for the installation's own start command of the DOS menu: a batch file that
# leaves a mark in the directory.
start() {
  printf 'echo gestartet > MENUE.TXT\r\n' > "$1/START.BAT"
  (
    cd "$arbeit"
    HOME=$arbeit SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy FAEL_DATEN=$1 FAEL_MENUE=START.BAT \
      FAEL_LOG=$arbeit/log/start.log timeout 60 sh "$beispiele/faelreorg-start.sh" \
      < /dev/null > "$arbeit/start.txt" 2>&1
  )
}
beispiel "$arbeit/start gut"
# A log past the program's own bound beside logrotate's last period: both stay.
head -c 1100000 /dev/zero | tr '\0' x > "$arbeit/log/start.log"
echo "die Zeit vor der Rotation" > "$arbeit/log/start.log.1"
status=0
start "$arbeit/start gut" || status=$?
[ $status -eq 0 ] || { cat "$arbeit/start.txt"; falsch "Startskript: Status $status"; }
grep -qx "die Zeit vor der Rotation" "$arbeit/log/start.log.1" ||
  falsch "Startskript: das Programm hat das Protokoll selbst umbenannt, logrotates .1 ist fort"
[ -f "$arbeit/start gut/MENUE.TXT" ] || falsch "Startskript: DOSBox hat das Hauptmenü nicht gestartet"
[ ! -e "$arbeit/start gut/$vormonat" ] || falsch "Startskript: $vormonat ist noch da"
grep -q "Ergebnis: fertig (ohne Hauptmenü)." "$arbeit/log/start.log" ||
  falsch "Startskript: kein Bericht im Protokoll"
# A failed reorganisation: its code, and no main menu.
beispiel "$arbeit/start-schlecht"
chmod 444 "$arbeit/start-schlecht/$vormonat"
status=0
start "$arbeit/start-schlecht" || status=$?
[ $status -eq 75 ] || { cat "$arbeit/start.txt"; falsch "Startskript nach einem Fehler: Status $status statt 75"; }
[ ! -e "$arbeit/start-schlecht/MENUE.TXT" ] || falsch "Startskript: Hauptmenü trotz Fehler gestartet"
# Without a terminal (cron, systemd) it does not ask for Enter.
! grep -q "Eingabetaste" "$arbeit/start.txt" || falsch "Startskript: fragt ohne Terminal nach der Eingabetaste"
# On a terminal (script gives it one) it waits for Enter after a failure, so that the window of
# a desktop launcher stays open, then ends with the code.
rm -f -- "$arbeit/eingabe" && mkfifo "$arbeit/eingabe"
(
  cd "$arbeit"
  HOME=$arbeit FAEL_DATEN=$arbeit/start-schlecht FAEL_LOG=$arbeit/log/start.log timeout 60 \
    script -qec "sh '$beispiele/faelreorg-start.sh'" /dev/null < "$arbeit/eingabe" \
    > "$arbeit/terminal.txt" 2>&1
) &
terminal=$!
exec 3> "$arbeit/eingabe"
for _ in $(seq 300); do
  grep -q "Eingabetaste" "$arbeit/terminal.txt" && break
  sleep 0.1
done
grep -q "Code 75. Weiter mit der Eingabetaste" "$arbeit/terminal.txt" ||
  falsch "Startskript: wartet am Terminal nach einem Fehler nicht auf die Eingabetaste"
sleep 0.5
kill -0 $terminal 2> /dev/null || falsch "Startskript: endet am Terminal, ohne auf die Eingabetaste zu warten"
printf '\n' >&3
exec 3>&-
status=0
wait $terminal || status=$?
[ $status -eq 75 ] || falsch "Startskript am Terminal nach einem Fehler: Status $status statt 75"

echo "== cron"
# Every job line: five time fields, the user, the command; the command is run as cron runs it.
cronjobs() {
  angepasst faelreorg.cron "$1" | grep -E '^[0-9*]' | sed -E 's/^([^ ]+ +){5}[^ ]+ +//'
}
[ "$(cronjobs /x | wc -l)" -eq 2 ] || falsch "cron: zwei Aufträge erwartet"
angepasst faelreorg.cron /x | grep -E '^[0-9*]' | awk '{print $6}' | grep -qvx "$ich" &&
  falsch "cron: ein Auftrag ohne Benutzer"
beispiel "$arbeit/cron"
while IFS= read -r auftrag; do
  mail=$(sh -c "$auftrag" 2>&1) || falsch "cron: '$auftrag' endet mit $?"
  # The mail: nothing for a run that went well and a check that found nothing.
  [ -z "$mail" ] || falsch "cron: '$auftrag' schickt eine Mail: $mail"
done < <(cronjobs "$arbeit/cron")
grep -q "Ergebnis: fertig (ohne Hauptmenü)." "$arbeit/log/faelreorg.log" ||
  falsch "cron: kein Bericht im Protokoll"
# A failure: the mail is the failure line alone, with what to do.
beispiel "$arbeit/cron-fehler"
chmod 444 "$arbeit/cron-fehler/$vormonat"
mail=$(sh -c "$(cronjobs "$arbeit/cron-fehler" | head -n 1)" 2>&1) && falsch "cron: Fehler mit Status 0"
case $mail in
  "faelreorg: Code 75 in $arbeit/cron-fehler: "*"Siehe faelreorg(1), EXIT-STATUS 75.") ;;
  *) falsch "cron: die Mail nach einem Fehler ist: $mail" ;;
esac

echo "== systemd"
if [ -x /usr/bin/faelreorg ]; then
  # The manual page may be left out where dpkg excludes them; the unit's reference then cannot
  # be looked up.
  man=yes
  man -w faelreorg > /dev/null 2>&1 || man=no
  systemd-analyze verify --man=$man "$beispiele/faelreorg.service" "$beispiele/faelreorg.timer" ||
    falsch "systemd-analyze verify"
else
  falsch "systemd: /usr/bin/faelreorg fehlt (erst das Paket installieren)"
fi
beispiel "$arbeit/systemd"
einheit=$(angepasst faelreorg.service "$arbeit/systemd")
verzeichnis=$(sed -n 's/^WorkingDirectory=//p' <<< "$einheit")
befehl=$(sed -n 's/^ExecStart=//p' <<< "$einheit")
grep -q '^Description=' <<< "$einheit" || falsch "systemd: Description= fehlt"
grep -q "^User=$ich" <<< "$einheit" || falsch "systemd: User= fehlt"
(cd "$verzeichnis" && ${befehl/#\/usr\/bin\/faelreorg/$bin/faelreorg} > /dev/null) ||
  falsch "systemd: ExecStart endet mit $?"
[ ! -e "$arbeit/systemd/$vormonat" ] || falsch "systemd: $vormonat ist noch da"

echo "== logrotate"
rm -f "$arbeit"/log/faelreorg.log*
beispiel "$arbeit/logrotate"
lauf() {
  (cd "$arbeit/logrotate" && faelreorg --no-menu --log="$arbeit/log/faelreorg.log" --log-max=0 \
    > /dev/null)
}
lauf
angepasst faelreorg.logrotate "$arbeit/logrotate" > "$arbeit/logrotate.conf"
logrotate -f -s "$arbeit/logrotate.status" "$arbeit/logrotate.conf"
[ -s "$arbeit/log/faelreorg.log.1" ] || falsch "logrotate: faelreorg.log.1 fehlt"
# The users' start scripts append to the new log as well: it must be writable for the group.
[ "$(stat -c %A "$arbeit/log/faelreorg.log" | cut -c 6)" = w ] ||
  falsch "logrotate: das neue Protokoll ist für die Gruppe nicht beschreibbar"
lauf
grep -q "Ergebnis: fertig" "$arbeit/log/faelreorg.log" || falsch "logrotate: kein neuer Bericht"
grep -q "Ergebnis: fertig" "$arbeit/log/faelreorg.log.1" ||
  falsch "logrotate: der rotierte Bericht ging verloren"

[ $fehler -eq 0 ] || exit 1
echo "Beispiele: Startskript, cron, systemd und logrotate wie beschrieben"

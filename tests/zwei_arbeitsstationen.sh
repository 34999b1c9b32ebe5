#!/usr/bin/env bash
# Two workstations on one shared directory whose file system keeps locks on each machine only:
# the directory mounted twice through sshfs from a private sshd on 127.0.0.1 (as NFS without a
# lock daemon or an SMB share without byte-range locks), each mount used by a "workstation" of
# its own host name (a UTS namespace). The flock on the directory does not reach from one mount
# to the other; the lock file faelreorg.lck must.
#
#   1. Two runs started at once through the two mounts, many times: both end with 0, and the
#      directory is byte for byte that of one run.
#   2. One run stopped inside its carry-over: the other is seen to wait, and once the first
#      goes on, both end with 0 and nothing is doubled.
#   3. A run killed while it holds the lock: a run through the other mount waits for --wait
#      seconds and ends with 70, naming the workstation and changing nothing; a run of the
#      killed one's workstation takes the lock file over and finishes the work.
#
# tests/zwei_arbeitsstationen.sh FAELREORG FAELBEISPIEL
# Exits 77 (skipped) without root, FUSE, sshfs, sshd, unshare or strace; with FAEL_STRENG=1
# (.ci/run) that is a failure instead.
set -uo pipefail

programm=$(readlink -f "$1")
beispiel=$(readlink -f "$2")
wiederholungen=${FAEL_WIEDERHOLUNGEN:-20}

ueberspringen() {
  echo "übersprungen: $*"
  if [ "${FAEL_STRENG:-}" = 1 ]; then
    echo "FAEL_STRENG=1: ein übersprungener Test zählt als Fehler" >&2
    exit 1
  fi
  exit 77
}
fehler=0
falsch() {
  echo "FEHLER: $*" >&2
  fehler=1
}

[ "$(id -u)" = 0 ] || ueberspringen "nur als root (FUSE-Einhängen, eigene Rechnernamen)"
[ -c /dev/fuse ] || ueberspringen "kein /dev/fuse"
for werkzeug in sshfs /usr/sbin/sshd ssh-keygen unshare strace fusermount3; do
  command -v "$werkzeug" > /dev/null || ueberspringen "$werkzeug fehlt"
done
unshare --uts true 2> /dev/null || ueberspringen "unshare --uts ist nicht erlaubt"

ort=$(mktemp -d /tmp/faelreorg-zwei-XXXXXX)
sshd_pid=
aufraeumen() {
  for m in "$ort/a" "$ort/b"; do mountpoint -q "$m" 2> /dev/null && fusermount3 -uz "$m"; done
  [ -n "$sshd_pid" ] && kill "$sshd_pid" 2> /dev/null
  rm -rf "$ort"
}
trap aufraeumen EXIT

# A private sshd on a free port of 127.0.0.1, with its own host key, configuration and key for
# the client; the system's ssh configuration is not touched.
ssh-keygen -q -t ed25519 -N '' -f "$ort/wirtschluessel" || exit 1
ssh-keygen -q -t ed25519 -N '' -f "$ort/schluessel" || exit 1
cp "$ort/schluessel.pub" "$ort/erlaubt"
mkdir -p /run/sshd  # the privilege separation directory sshd requires
for versuch in $(seq 20); do
  port=$((20000 + RANDOM % 20000))
  (exec 3<> "/dev/tcp/127.0.0.1/$port") 2> /dev/null && continue  # taken
  cat > "$ort/sshd_config" << EOF
Port $port
ListenAddress 127.0.0.1
HostKey $ort/wirtschluessel
AuthorizedKeysFile $ort/erlaubt
PermitRootLogin prohibit-password
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
StrictModes no
PidFile $ort/sshd.pid
Subsystem sftp internal-sftp
EOF
  /usr/sbin/sshd -D -e -f "$ort/sshd_config" 2> "$ort/sshd.log" &
  sshd_pid=$!
  for i in $(seq 100); do
    (exec 3<> "/dev/tcp/127.0.0.1/$port") 2> /dev/null && break
    kill -0 "$sshd_pid" 2> /dev/null || break
    sleep 0.05
  done
  (exec 3<> "/dev/tcp/127.0.0.1/$port") 2> /dev/null && break
  kill "$sshd_pid" 2> /dev/null
  sshd_pid=
done
[ -n "$sshd_pid" ] || ueberspringen "sshd startet nicht: $(tail -n 3 "$ort/sshd.log")"

# The shared directory, and the two mounts of it. Names are not cached in the mount (as a
# network file system that asks the server at every lookup), so that what one workstation
# did is seen by the other at once.
mkdir -p "$ort/daten" "$ort/a" "$ort/b"
for m in a b; do
  sshfs -p "$port" -o "IdentityFile=$ort/schluessel,StrictHostKeyChecking=no" \
    -o "UserKnownHostsFile=/dev/null,BatchMode=yes,LogLevel=ERROR" \
    -o dir_cache=no,entry_timeout=0,attr_timeout=0 "root@127.0.0.1:$ort/daten" "$ort/$m" ||
    ueberspringen "sshfs lässt sich nicht einhängen"
done
[ -z "$(flock -n "$ort/a" -c "flock -n $ort/b true || echo gesperrt")" ] ||
  ueberspringen "die Sperren dieses sshfs reichen von einem Einhängepunkt zum anderen"

# A run on a workstation: its host name, its mount, its own options.
auf() {
  local station=$1 mount=$2
  shift 2
  unshare --uts sh -c 'hostname "$1" && cd "$2" && shift 2 && exec "$@"' sh "$station" \
    "$ort/$mount" "$@"
}
# The directory's files and their bytes, for comparing (qtamain.pbc is the sample's menu).
# The undo's kept folder is no data file: its record names the moment of the run.
stand() { (cd "$ort/daten" && for f in $(ls | sort); do [ "$f" = qtamain.pbc ] || [ -d "$f" ] || md5sum "$f"; done); }
# The faelreorg process among the descendants of a process (below strace).
faelreorg_unter() {
  local p=$1
  while [ -n "$p" ] && [ "$(cat "/proc/$p/comm" 2> /dev/null)" != faelreorg ]; do
    p=$(cut -d' ' -f1 "/proc/$p/task/$p/children" 2> /dev/null)
  done
  echo "$p"
}
neu_anlegen() {
  find "$ort/daten" -mindepth 1 -delete
  cp -a "$ort/vorlage/." "$ort/daten/"
}

# The sample for today, and the directory one run leaves.
"$beispiel" "$ort/vorlage" > /dev/null || exit 1
cp -a "$ort/vorlage" "$ort/bezug"
(cd "$ort/bezug" && "$programm" --no-menu > /dev/null) || exit 1
bezug=$( (cd "$ort/bezug" && for f in $(ls | sort); do [ "$f" = qtamain.pbc ] || [ -d "$f" ] || md5sum "$f"; done))

echo "== 1. zwei Läufe zugleich über zwei Einhängepunkte, ${wiederholungen}-mal"
gewartet=0
for n in $(seq "$wiederholungen"); do
  neu_anlegen
  auf ws-a a "$programm" --no-menu > "$ort/a.txt" 2>&1 &
  pa=$!
  auf ws-b b "$programm" --no-menu > "$ort/b.txt" 2>&1 &
  pb=$!
  wait "$pa"
  sa=$?
  wait "$pb"
  sb=$?
  [ "$sa" = 0 ] && [ "$sb" = 0 ] || falsch "Versuch $n: Status $sa und $sb: $(cat "$ort/a.txt" "$ort/b.txt" | grep -i code)"
  [ "$(stand)" = "$bezug" ] || falsch "Versuch $n: das Verzeichnis ist nicht das eines Laufs"
  grep -q 'Warte auf' "$ort/a.txt" "$ort/b.txt" && gewartet=$((gewartet + 1))
done
echo "   $wiederholungen Versuche, in $gewartet davon sah ein Lauf den anderen und wartete"

echo "== 2. ein Lauf im Übertrag angehalten, der andere wartet"
neu_anlegen
cd "$ort"
# The past files are moved aside for an undo: the third rename, after the undo's record was put
# in place and an empty past file moved, is a deletion in the carry-over.
auf ws-a a strace -o "$ort/a.strace" -e trace=rename -e inject=rename:signal=SIGSTOP:when=3 \
  "$programm" --no-menu > "$ort/a.txt" 2>&1 &
pa=$!
for i in $(seq 600); do grep -q 'stopped by SIGSTOP' "$ort/a.strace" 2> /dev/null && break; sleep 0.05; done
if ! grep -q 'stopped by SIGSTOP' "$ort/a.strace"; then
  falsch "der erste Lauf hielt nicht an"
else
  [ -e "$ort/daten/faelreorg.lck" ] || falsch "der angehaltene Lauf hält keine Sperrdatei"
  auf ws-b b "$programm" --no-menu > "$ort/b.txt" 2>&1 &
  pb=$!
  for i in $(seq 600); do grep -q 'Warte auf' "$ort/b.txt" && break; sleep 0.05; done
  grep -q 'Warte auf' "$ort/b.txt" || falsch "der zweite Lauf wartet nicht: $(cat "$ort/b.txt")"
  kill -0 "$pb" 2> /dev/null || falsch "der zweite Lauf ist schon fertig"
  kill -CONT "$(faelreorg_unter "$pa")"
  wait "$pa" || falsch "der erste Lauf endete mit $?"
  wait "$pb" || falsch "der zweite Lauf endete mit $?: $(cat "$ort/b.txt")"
  [ "$(stand)" = "$bezug" ] || falsch "nach beiden Läufen ist das Verzeichnis nicht das eines Laufs"
fi

echo "== 3. ein Lauf getötet, während er die Sperre hält"
neu_anlegen
auf ws-a a strace -o /dev/null -e trace=rename -e inject=rename:signal=SIGKILL:when=3 \
  "$programm" --no-menu > /dev/null 2>&1
[ -e "$ort/daten/faelreorg.lck" ] || falsch "der getötete Lauf ließ keine Sperrdatei zurück"
vorher=$(stand)
beginn=$(date +%s)
auf ws-b b "$programm" --no-menu --wait=2 > "$ort/b.txt" 2>&1
sb=$?
dauer=$(($(date +%s) - beginn))
[ "$sb" = 70 ] || falsch "die andere Arbeitsstation endete mit $sb statt 70: $(cat "$ort/b.txt")"
grep -q 'Die Arbeitsstation ws-a (Prozess [0-9]*) hält das Verzeichnis' "$ort/b.txt" ||
  falsch "die Meldung nennt die Arbeitsstation nicht: $(cat "$ort/b.txt")"
grep -q 'faelreorg.lck löschen' "$ort/b.txt" || falsch "die Meldung sagt nicht, was zu tun ist"
[ "$dauer" -ge 2 ] || falsch "die andere Arbeitsstation wartete nur $dauer Sekunden"
[ "$(stand)" = "$vorher" ] || falsch "die andere Arbeitsstation hat etwas verändert"
auf ws-a a "$programm" --no-menu > "$ort/a.txt" 2>&1 || falsch "der Lauf derselben Arbeitsstation endete mit $?: $(cat "$ort/a.txt")"
grep -q 'Sperrdatei übernommen' "$ort/a.txt" || falsch "der Lauf übernahm die Sperrdatei nicht: $(cat "$ort/a.txt")"
[ "$(stand)" = "$bezug" ] || falsch "nach der Übernahme ist das Verzeichnis nicht das eines Laufs"

[ "$fehler" = 0 ] && echo "alles bestanden"
exit "$fehler"

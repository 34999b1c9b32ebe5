#!/usr/bin/env bash
# Power loss on real file systems: ext4, xfs and btrfs in image files on loop devices.
#
# For every scenario and every stop: the scenario is written into a fresh file system, which
# is unmounted (so it is on the device) and mounted again; faelreorg runs there and is
# killed (SIGKILL, strace's fault injection) just before its k-th system call that changes a
# file or directory; then the image file is copied before anything can flush the file
# system: the copy is what the device holds at that instant, what a power loss leaves. The
# copy is mounted (the file system replays its journal), faelreorg runs once more,
# undisturbed, and every file, names and bytes, must equal those of one undisturbed run on
# the same scenario; then `--undo` must give back the scenario as it was before the stopped
# run (and before the earlier interruption a derived scenario holds). The last stop of each
# scenario is a power loss right after a whole run. One scenario (ruecknahme) is the sample's
# directory after a run, and its work is the undo: stopped at each of the undo's calls, the
# next `--undo` finishes it (or finds it done, 94) with the sample as it was before the run.
#
# Two kinds (Art):
#   a  long commit interval (ext4 commit=600, btrfs commit=300, the xfs log worker every
#      7200 s), image copied at once: only what the program itself forced onto the device.
#   b  one-second commit interval (ext4 and btrfs commit=1, the xfs log worker every second),
#      image copied WARTEN (3) seconds after the stop: also what the file system committed on
#      its own meanwhile. The kernel writes data back only after vm.dirty_expire_centisecs
#      (set to its default of 30 s for the test), so after the copy.
# The loop device reads and writes its image through the page cache of the image file, as
# cp reads it: a write the file system has seen completed is in the copy, one it has not
# issued is not, and both kinds copy when no write is in flight.
#
# The runs have a fixed date (22.12.2026, faketime) and the scenarios are fixed (faelszenario,
# beispiel --heute 2026-12-22): the figures printed at the end do not depend on the day.
#
# What this test proves, and what it cannot. It proves the promise about the data: after a
# power loss at any of these points, on ext4, xfs and btrfs, the next run leaves exactly the
# files of one undisturbed run: no open record lost, doubled or made of zero bytes, and a
# journal that can be finished does not end with 90. It cannot prove that a flush happened: a
# missing flush mostly leaves a state the next run repairs anyway (planned records that never
# reached the disk are planned again, zero bytes at the end are no records), and whether
# unflushed data reached the device depends on the file system's own writeback; faults that
# dropped the flushes of planning, the journal's flush before its recovery, or the zero-tail
# search killed none of its stops. That each flush happens, in the run's order, is proven by
# Absturz.SichertInDerRichtigenReihenfolge (the built program under strace, the only test that
# sees a missing fsync of the real platform), Absturz.FehlerDesKernelsBeiJedemSystemaufruf (a
# failing fsync ends the run with its code), and the in-memory models, which keep exactly what
# was flushed (Stromausfall.*, among them NachEinemAbbruchImFolgelauf for what a killed run
# left unflushed and NachDemLaufBleibtDasErgebnis for a power loss right after a run). The
# zero-tail rule at its edges is tested by Dateien.NullbytesAmEndeUeberBlockgrenzenHinweg and
# Unterbrechung.NullbytesStattDerSaetzeEinesAnhaengens.
#
# Each file system with its scenario is made once (mkfs, the files written, unmounted) and
# kept as a sparse image; every stop starts on a copy of it, byte for byte the fresh file
# system (btrfs copies get a file-system id of their own, xfs copies are mounted with nouuid,
# since copies of one image are mounted side by side). The stops run in one pool of workers,
# each with one loop device at a time. A stop of kind b mostly sleeps, so the pool does not
# follow the number of cores: it has --jobs workers (32), fewer where fewer loop devices can
# be attached or the memory for two images per worker is not there. The xfs log worker's
# interval is the whole kernel's, so the xfs stops run one kind after the other, each time
# beside the other file systems' stops of the other kind: the stops that sleep share the pool
# with those that work.
#
# Usage:
#   stromausfall_echt.sh FAELREORG FAELSZENARIO BEISPIEL [--dateisysteme "ext4 xfs btrfs"]
#       [--arten "a b"] [--szenarien "NAME..."] [--jobs N] [--protokoll DATEI]
#   stromausfall_echt.sh FAELREORG FAELSZENARIO BEISPIEL --stelle FS ART SZENARIO AUFRUF NR
#       [--behalten VERZEICHNIS]
# The first runs every stop (at most N at once, one loop device each; --protokoll writes
# every failed stop in full to DATEI). The second repeats one stop by hand (AUFRUF NR as in
# the list of failed stops, "ende 0" for the power loss after a whole run) and shows the
# files after the power loss and after the next run; with --behalten the images stay in
# VERZEICHNIS (stelle/ausfall-unberuehrt.img is the device at the power loss, untouched).
#
# Root only. Exit status 0 every stop passed, 1 a stop failed, 77 skipped (no loop devices,
# mount, strace or faketime here); with FAEL_STRENG=1 a skip, also of a single file system,
# is a failure.
set -uo pipefail

if [ $# -lt 3 ]; then
  sed -n '/^# Usage:/,/^# is a failure/p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
fi
reorg=$(realpath "$1") szenario_werkzeug=$(realpath "$2") beispiel=$(realpath "$3")
shift 3
selbst=$(realpath "$0")

heute='2026-12-22 10:00:00'
warten=${FAEL_STROM_WARTEN:-3}
streng=${FAEL_STRENG:-0}
dateisysteme="ext4 xfs btrfs"
arten="a b"
szenarien="beispiel reste altreste namensvarianten protokoll_angehaengt protokoll_geloescht"
# The directory the sample's run leaves, whose work is the undo of that run.
szenarien+=" ruecknahme"
# Stops at once: those of kind b sleep WARTEN seconds each, so this does not follow the cores.
jobs=32

# Journals left by an earlier interruption: the scenario, a run on it stopped on an
# ordinary directory by SIGKILL before the given system call.
# Name, the scenario it is built from, the call and its number to stop before.
abgeleitet=(
  # the past files moved aside, not yet flushed: before the directory's flush after the
  # deletions, which the flushes after the journal's removal, of the undo's record's end and
  # after the lock file's removal follow
  "protokoll_angehaengt reste fsync -4"
  # the first past file of the carry-over deleted (moved aside for an undo, after the undo's
  # record was put in place and an empty past file moved)
  "protokoll_geloescht altreste rename 4"
)

# The system calls that can change a file or a directory; of open and write only those that
# create, truncate or write a file count (the program opens every file for reading and
# writing, and writes its screens to standard output).
aufrufmenge=openat,open,creat,write,writev,pwrite64,pwritev,pwritev2,ftruncate,truncate
aufrufmenge+=,fallocate,fsync,fdatasync,sync_file_range,syncfs,sync,unlink,unlinkat,rename
aufrufmenge+=,renameat,renameat2,mkdir,mkdirat,rmdir,link,linkat,symlink,symlinkat,execve

groesse() { case $1 in ext4) echo 16M ;; xfs) echo 300M ;; btrfs) echo 110M ;; esac; }

mkfs_fuer() {
  case $1 in
    # 4 KiB blocks as on any ext4 of real size (a small image would get 1 KiB blocks); the
    # inode tables written at once, so that no background thread writes meanwhile.
    ext4) mkfs.ext4 -q -F -b 4096 -E lazy_itable_init=0,lazy_journal_init=0 "$2" ;;
    xfs) mkfs.xfs -q -f "$2" ;;
    btrfs) mkfs.btrfs -q -f "$2" ;;
  esac
}

# Mount options of a stop's run (kind a or b) and of the mount after the power loss (-): xfs
# refuses a second mount of a file-system id without nouuid, and every copy of one image has
# the same.
optionen() {
  case $1:$2 in
    ext4:a) echo commit=600 ;;
    ext4:b) echo commit=1 ;;
    btrfs:a) echo commit=300 ;;
    btrfs:b) echo commit=1 ;;
    xfs:*) echo nouuid ;; # the log worker's interval is the sysctl below
    *:-) echo defaults ;;
  esac
}
xfs_intervall() { case $1 in a) echo 720000 ;; b) echo 100 ;; esac; }

# The program in the current directory on the fixed date, under strace with the given
# options, without it when there are none (strace stops the program at each of its calls even
# when it traces none); its exit status (1 when it was killed). The faketime wrapper outlives
# a killed program and removes the shared memory of libfaketime after it. It names that memory
# by its process id; what other killed wrappers on this machine left behind is removed first,
# or a reused process id would meet it ("sem_open: File exists").
faketime_reste_entfernen() {
  local datei pid
  for datei in /dev/shm/sem.faketime_sem_* /dev/shm/faketime_shm_*; do
    [ -e "$datei" ] || continue
    pid=${datei##*_}
    [ -d "/proc/$pid" ] || rm -f "$datei"
  done
}
lauf() {
  faketime_reste_entfernen
  local verfolgt=(strace "$@")
  [ $# -gt 0 ] || verfolgt=()
  # shellcheck disable=SC2086 # werk: the program's options, none or --undo
  TZ=UTC faketime "$heute" "${verfolgt[@]}" "$reorg" ${werk:-} > /dev/null \
    2> "${lauffehler:-/dev/null}"
}
# What a directory's work is: a run, or for the directory a run left, taking it back.
werk_von() { [ "$1" != ruecknahme ] || echo --undo; }
# The undo of the last run, on the same day.
zuruecknehmen() { werk=--undo lauf; }
# The scenario an undo gives back: a derived one holds a run stopped on its way, which the
# next run goes on with, and the undo takes both back as one.
ausgang_von() {
  local zeile a
  for zeile in "${abgeleitet[@]}"; do
    read -r -a a <<< "$zeile"
    [ "${a[0]}" = "$1" ] && { echo "${a[1]}"; return; }
  done
  echo "$1"
}
# Stopped by SIGKILL just before the NR-th call of AUFRUF; "ende 0" runs to the end. A
# negative NR counts from the last call (-1 the last), as an uninterrupted run on a copy of
# the directory makes them.
lauf_bis() {
  local nr=$2
  if [ "$1" = ende ]; then
    lauf
    return
  fi
  if [ "$nr" -lt 0 ]; then
    local kopie
    kopie=$(mktemp -d)
    cp -a . "$kopie/v"
    (cd "$kopie/v" && lauf -o "$kopie/spur" -e trace="$1")
    nr=$(($(grep -c "^$1(" "$kopie/spur") + nr + 1))
    rm -rf "$kopie"
  fi
  lauf -o /dev/null -e trace="$1" -e inject="$1":signal=KILL:when="$nr"
}

# A free loop device for the image (free devices are taken by several jobs at once).
anbinden() {
  local dev fehler
  for _ in $(seq 1 50); do
    dev=$(losetup -f --show "$1" 2>&1) && {
      echo "$dev"
      return 0
    }
    fehler=$dev
    sleep 0.1
  done
  echo "$fehler" >&2
  return 1
}
abbinden() { # FS DEV
  # btrfs keeps a device it has seen by its file-system id; the copy of the image has the
  # same id and must be taken for itself.
  [ "$1" = btrfs ] && btrfs device scan --forget "$2" > /dev/null 2>&1
  losetup -d "$2"
}

# A fresh file system in IMAGE holding the files of DIR in its directory daten, written out
# and unmounted.
frisches_dateisystem() { # FS IMAGE DIR
  local dev mnt=$2.mnt
  rm -f "$2" && truncate -s "$(groesse "$1")" "$2" && mkfs_fuer "$1" "$2" > /dev/null &&
    dev=$(anbinden "$2") || return 1
  mkdir -p "$mnt"
  if mount "$dev" "$mnt"; then
    mkdir "$mnt/daten" && cp -a "$3/." "$mnt/daten/" && sync -f "$mnt"
    umount "$mnt"
  fi
  abbinden "$1" "$dev"
  rmdir "$mnt"
}

# IMAGE: a copy of the scenario's fresh file system, sparse as it is. A btrfs copy gets a new
# file-system id: btrfs takes devices with one id for one file system, and the other workers
# have copies of the same image mounted.
kopie_der_vorlage() { # FS SZENARIO IMAGE
  cp --sparse=always "$arbeit/vorlagen/$1.$2.img" "$3" || return 1
  [ "$1" != btrfs ] || btrfstune -f -u "$3" > /dev/null
}

# ---------------------------------------------------------------------------------------
# One stop. Prints "ok", or "fehler: ..." and what the files held after the power loss and
# how the next run's files differ from those of an undisturbed run.
stelle() { # FS ART SZENARIO AUFRUF NR ORT
  local fs=$1 art=$2 szenario=$3 aufruf=$4 nr=$5 ort=$6
  local mnt=$ort/mnt dev status werk
  werk=$(werk_von "$szenario")
  mkdir -p "$mnt"
  # A copy that cannot be made (btrfstune losing a loop device that another job detached at
  # that moment) proves nothing either way: tried again, as a copy written back too early.
  kopie_der_vorlage "$fs" "$szenario" "$ort/platte.img" ||
    { echo "ungültig: keine Kopie des frischen $fs"; return; }
  dev=$(anbinden "$ort/platte.img") || { echo "fehler: kein Loop-Gerät"; return; }
  mount -o "$(optionen "$fs" "$art")" "$dev" "$mnt" ||
    { abbinden "$fs" "$dev"; echo "fehler: $fs nicht einhängbar"; return; }
  # A canary beside the data directory, written but never flushed: its bytes reach the device
  # only if something wrote data back before the copy (a sync of another process on this
  # machine, or the flusher after dirty_expire_centisecs). Such a copy proves nothing.
  head -c 4096 /dev/zero | tr '\0' K > "$mnt/kanarie"
  (cd "$mnt/daten" && lauf_bis "$aufruf" "$nr")
  status=$?
  # Kind b: a file created after the stop must be in the copy, or the file system did not
  # commit on its own in time.
  [ "$art" = b ] && : > "$mnt/nach_dem_abbruch" && sleep "$warten"
  # The power loss: what the device holds now. Nothing may flush the file system before.
  cp --sparse=always "$ort/platte.img" "$ort/ausfall.img"
  umount "$mnt"
  abbinden "$fs" "$dev"
  rm -f "$ort/platte.img"
  [ -n "${behalten:-}" ] && cp --sparse=always "$ort/ausfall.img" "$ort/ausfall-unberuehrt.img"

  dev=$(anbinden "$ort/ausfall.img") || { echo "fehler: kein Loop-Gerät"; return; }
  if ! mount -o "$(optionen "$fs" -)" "$dev" "$mnt" 2> "$ort/mount.txt"; then
    abbinden "$fs" "$dev"
    echo "fehler: nach dem Ausfall nicht einhängbar: $(cat "$ort/mount.txt")"
    return
  fi
  local vorher nachher unterschied gleich zurueckgeschrieben=
  grep -q K "$mnt/kanarie" 2> /dev/null && zurueckgeschrieben=1
  local festgeschrieben=1
  [ "$art" = b ] && [ ! -e "$mnt/nach_dem_abbruch" ] && festgeschrieben=
  vorher=$("$szenario_werkzeug" zeige "$mnt/daten")
  (cd "$mnt/daten" && lauffehler="$ort/nachher.txt" lauf)
  nachher=$?
  unterschied=$("$szenario_werkzeug" vergleiche "$mnt/daten" "$arbeit/soll/$fs/$szenario")
  gleich=$?
  # And every run can be taken back: the undo of the stopped run and the next as one gives
  # back the scenario as it was before them.
  local zurueck=0 rueckunterschied= rueckgleich=0
  if [ -z "$werk" ]; then
    (cd "$mnt/daten" && lauffehler="$ort/zurueck.txt" zuruecknehmen)
    zurueck=$?
    rueckunterschied=$("$szenario_werkzeug" vergleiche "$mnt/daten" \
      "$arbeit/szenarien/$(ausgang_von "$szenario")")
    rueckgleich=$?
  elif [ "$nachher" -eq 94 ]; then
    nachher=0 # the stopped undo was done already: nothing left to take back
  fi
  umount "$mnt"
  abbinden "$fs" "$dev"
  [ -z "${behalten:-}" ] && rm -f "$ort/ausfall.img"
  if [ -n "$zurueckgeschrieben" ]; then
    echo "ungültig: Daten vor der Kopie zurückgeschrieben (ein sync auf diesem Rechner?)"
  elif [ -z "$festgeschrieben" ]; then
    echo "ungültig: $fs hat in $warten s nichts von sich aus festgeschrieben"
  elif [ "$gleich" -eq 0 ] && [ "$nachher" -eq 0 ] && [ "$zurueck" -eq 0 ] &&
    [ "$rueckgleich" -eq 0 ]; then
    echo ok
    [ -z "${ausfuehrlich:-}" ] && return
  else
    [ "$aufruf" != ende ] && [ "$status" -eq 1 ] && status=getötet
    echo "fehler: erster Lauf $status, nächster Lauf Status $nachher, Rücknahme Status $zurueck"
    [ "$nachher" -ne 0 ] && sed 's/^/    | /' "$ort/nachher.txt"
    [ "$zurueck" -ne 0 ] && sed 's/^/    | /' "$ort/zurueck.txt"
  fi
  echo "  nach dem Ausfall:"
  sed 's/^/    /' <<< "$vorher"
  echo "  nach dem nächsten Lauf, anders als ein ungestörter Lauf:"
  sed 's/^/    /' <<< "${unterschied:-nichts}"
  echo "  nach der Rücknahme, anders als vor den Läufen:"
  sed 's/^/    /' <<< "${rueckunterschied:-nichts}"
}

# Called by xargs for each stop of the list: FS ART SZENARIO POS AUFRUF NR. A stop whose
# copy could prove nothing is tried again, a few seconds later.
if [ "${1:-}" = --intern-stelle ]; then
  arbeit=$FAEL_STROM_ARBEIT warten=$FAEL_STROM_WARTEN
  ort=$arbeit/stellen/$2-$3-$4-$5
  datei=$arbeit/ergebnisse/$2.$3.$4.$(printf %04d "$5")
  for _ in 1 2 3 4 5 6 7 8; do
    stelle "$2" "$3" "$4" "$6" "$7" "$ort" > "$datei" 2>&1
    rm -rf "$ort"
    grep -q '^ungültig' "$datei" || break
    head -n 1 "$datei" >> "$arbeit/wiederholt.txt"
    sleep $((RANDOM % 5 + 1))
  done
  exit 0
fi

# ---------------------------------------------------------------------------------------
einzeln=() behalten='' protokolldatei=''
while [ $# -gt 0 ]; do
  case $1 in
    --dateisysteme) dateisysteme=$2 && shift 2 ;;
    --arten) arten=$2 && shift 2 ;;
    --szenarien) szenarien=$2 && shift 2 ;;
    --jobs)
      [[ $2 =~ ^[1-9][0-9]*$ ]] ||
        { echo "stromausfall_echt.sh: --jobs braucht eine Zahl ab 1" >&2 && exit 2; }
      jobs=$2 && shift 2
      ;;
    --stelle) einzeln=("$2" "$3" "$4" "$5" "$6") && shift 6 ;;
    --behalten) behalten=$(realpath -m "$2") && shift 2 ;;
    --protokoll) protokolldatei=$(realpath -m "$2") && shift 2 ;;
    *) echo "stromausfall_echt.sh: unbekanntes Argument $1" >&2 && exit 2 ;;
  esac
done
if [ ${#einzeln[@]} -gt 0 ]; then
  dateisysteme=${einzeln[0]} arten=${einzeln[1]} szenarien=${einzeln[2]}
fi

uebersprungen=()
ueberspringen() { # GRUND: the whole test cannot run here
  echo "stromausfall_echt: übersprungen: $1"
  if [ "$streng" = 1 ]; then
    echo "FAEL_STRENG=1: Überspringen gilt als Fehlschlag"
    exit 1
  fi
  exit 77
}

[ "$(id -u)" -eq 0 ] || ueberspringen "nur als root (Loop-Geräte, mount, sysctl)"
command -v strace > /dev/null && strace -o /dev/null true 2> /dev/null ||
  ueberspringen "strace fehlt oder darf nicht verfolgen"
command -v faketime > /dev/null && faketime "$heute" true ||
  ueberspringen "faketime fehlt (Paket faketime)"
command -v losetup > /dev/null || ueberspringen "losetup fehlt"

# Work on tmpfs when there is one: images are sparse files, copies are quick.
basis=${FAEL_STROM_TMP:-/dev/shm}
[ -d "$basis" ] && [ -w "$basis" ] || basis=${TMPDIR:-/tmp}
if [ -n "$behalten" ]; then
  [ ! -e "$behalten" ] || [ -z "$(ls -A "$behalten")" ] ||
    { echo "stromausfall_echt.sh: $behalten ist nicht leer" >&2 && exit 2; }
  mkdir -p "$behalten" && arbeit=$behalten
else
  arbeit=$(mktemp -d "$basis/faelstrom.XXXXXX") || ueberspringen "kein Arbeitsverzeichnis"
fi
mkdir -p "$arbeit/szenarien" "$arbeit/soll" "$arbeit/ergebnisse" "$arbeit/stellen"

# The kernel settings the two kinds rely on, restored at the end.
declare -A alt_sysctl=()
setze_sysctl() { # NAME WERT
  local datei=/proc/sys/${1//.//}
  [ -e "$datei" ] || return 1
  [ -n "${alt_sysctl[$1]:-}" ] || alt_sysctl[$1]=$(cat "$datei")
  echo "$2" > "$datei" 2> /dev/null
}
aufraeumen() {
  local ziel datei name
  for ziel in $(findmnt -rn -o TARGET | grep -F "$arbeit/" | sort -r); do umount -l "$ziel"; done
  while read -r datei; do
    for name in $(losetup -j "$datei" -O NAME -n 2> /dev/null); do losetup -d "$name"; done
  done < <(find "$arbeit" -name '*.img' 2> /dev/null)
  for name in "${!alt_sysctl[@]}"; do echo "${alt_sysctl[$name]}" > "/proc/sys/${name//.//}"; done
  [ -z "$behalten" ] && rm -rf "$arbeit"
}
trap aufraeumen EXIT
trap 'exit 130' INT TERM

# Loop devices and mounting, tried on ext4.
probe=$arbeit/probe
mkdir -p "$probe/leer"
frisches_dateisystem ext4 "$probe/ext4.img" "$probe/leer" 2> "$probe/fehler.txt" &&
  dev=$(anbinden "$probe/ext4.img") && mkdir -p "$probe/mnt" &&
  mount "$dev" "$probe/mnt" 2>> "$probe/fehler.txt" && umount "$probe/mnt" ||
  ueberspringen "Loop-Geräte oder mount gehen hier nicht: $(head -c 300 "$probe/fehler.txt")"
abbinden ext4 "$dev"

# Data written back only after 30 s (the kernel's defaults), so that kind b copies before.
setze_sysctl vm.dirty_expire_centisecs 3000 && setze_sysctl vm.dirty_writeback_centisecs 500 ||
  ueberspringen "vm.dirty_expire_centisecs nicht setzbar"

verfuegbar=()
for fs in $dateisysteme; do
  grund=
  if ! command -v "mkfs.$fs" > /dev/null; then
    grund="mkfs.$fs fehlt"
  elif ! frisches_dateisystem "$fs" "$probe/$fs.img" "$probe/leer" 2> "$probe/fehler.txt" ||
    ! dev=$(anbinden "$probe/$fs.img") || ! mount "$dev" "$probe/mnt" 2> "$probe/fehler.txt"; then
    grund="$fs nicht einhängbar: $(head -c 300 "$probe/fehler.txt")"
    [ -n "${dev:-}" ] && abbinden "$fs" "$dev"
  else
    umount "$probe/mnt"
    abbinden "$fs" "$dev"
    [ "$fs" = xfs ] && ! setze_sysctl fs.xfs.xfssyncd_centisecs 3000 &&
      grund="fs.xfs.xfssyncd_centisecs nicht setzbar"
  fi
  dev=
  rm -f "$probe/$fs.img"
  if [ -n "$grund" ]; then
    uebersprungen+=("$fs: $grund")
  else
    verfuegbar+=("$fs")
  fi
done
[ ${#verfuegbar[@]} -gt 0 ] || ueberspringen "kein Dateisystem: ${uebersprungen[*]}"

# ---------------------------------------------------------------------------------------
# The scenarios on ordinary directories, and one uninterrupted run on each.
anlegen() { # NAME DIR
  local zeile name=$1 ziel=$2 a
  for zeile in "${abgeleitet[@]}"; do
    read -r -a a <<< "$zeile"
    if [ "${a[0]}" = "$name" ]; then
      anlegen "${a[1]}" "$ziel" || return 1
      (cd "$ziel" && lauf_bis "${a[2]}" "${a[3]}")
      [ -f "$ziel/faelreorg.jrn" ] || {
        echo "$name: der Abbruch vor ${a[2]} Nr. ${a[3]} lässt kein Protokoll" >&2
        return 1
      }
      return 0
    fi
  done
  if [ "$name" = ruecknahme ]; then
    anlegen beispiel "$ziel" && (cd "$ziel" && lauf)
  elif [ "$name" = beispiel ]; then
    "$beispiel" "$ziel" --heute 2026-12-22 > /dev/null &&
      printf '#!/bin/sh\nexit 0\n' > "$ziel/qtamain.pbc"
  else
    "$szenario_werkzeug" anlegen "$name" "$ziel"
  fi
}

for name in $szenarien; do
  anlegen "$name" "$arbeit/szenarien/$name" || exit 1
  mkdir -p "$arbeit/soll/gewoehnlich"
  cp -a "$arbeit/szenarien/$name" "$arbeit/soll/gewoehnlich/$name"
  (cd "$arbeit/soll/gewoehnlich/$name" && werk=$(werk_von "$name") lauf) ||
    { echo "$name: ungestörter Lauf scheitert" >&2 && exit 1; }
done
# The undo's own result is the sample as it was before the run.
if [[ " $szenarien " == *" ruecknahme "* ]]; then
  beispiel_vorher=$(mktemp -d)
  anlegen beispiel "$beispiel_vorher/v" || exit 1
  "$szenario_werkzeug" vergleiche "$arbeit/soll/gewoehnlich/ruecknahme" "$beispiel_vorher/v" ||
    { echo "ruecknahme: die Rücknahme gibt nicht das Beispiel vor dem Lauf zurück" >&2 && exit 1; }
  rm -rf "$beispiel_vorher"
fi

# On each file system: the fresh file system with the scenario, kept as the image every stop
# copies (sparse: xfs writes its whole log at mkfs); the uninterrupted run on a copy, traced;
# its files are what every stop must lead to, its calls the stops.
stellenliste=$arbeit/stellen.txt
: > "$stellenliste"
referenzfehler=0
mkdir -p "$arbeit/vorlagen"
for fs in "${verfuegbar[@]}"; do
  for name in $szenarien; do
    ort=$arbeit/soll/$fs/$name.ort
    mkdir -p "$ort/mnt"
    frisches_dateisystem "$fs" "$ort/frisch.img" "$arbeit/szenarien/$name" &&
      cp --sparse=always "$ort/frisch.img" "$arbeit/vorlagen/$fs.$name.img" &&
      rm "$ort/frisch.img" && kopie_der_vorlage "$fs" "$name" "$ort/platte.img" || exit 1
    dev=$(anbinden "$ort/platte.img") && mount -o "$(optionen "$fs" a)" "$dev" "$ort/mnt" ||
      exit 1
    (cd "$ort/mnt/daten" && werk=$(werk_von "$name") lauf -o "$ort/spur.txt" \
      -e trace="$aufrufmenge") ||
      { echo "$fs/$name: ungestörter Lauf scheitert" >&2 && exit 1; }
    cp -a "$ort/mnt/daten" "$arbeit/soll/$fs/$name"
    umount "$ort/mnt" && abbinden "$fs" "$dev"
    if ! unterschied=$("$szenario_werkzeug" vergleiche "$arbeit/soll/$fs/$name" \
      "$arbeit/soll/gewoehnlich/$name"); then
      echo "$fs/$name: der ungestörte Lauf weicht vom Lauf im gewöhnlichen Verzeichnis ab:"
      echo "$unterschied"
      referenzfehler=1
    fi
    # Up to the hand-over to the main menu (the second execve), the calls that change
    # something, each as the NR-th call of its name.
    awk -v verzeichnis="$ort/mnt/daten/" '
      /^execve\(/ { if (++programme > 1) exit; next }
      /^(\+\+\+|---)/ { next }
      {
        name = substr($0, 1, index($0, "(") - 1)
        nr = ++anzahl[name]
        if (name ~ /^open(at)?$/)
          aendert = $0 ~ /O_CREAT|O_TRUNC/ && index($0, "\"" verzeichnis) > 0
        else if (name == "creat") aendert = index($0, "\"" verzeichnis) > 0
        else if (name ~ /^p?writev?[0-9]*$|^pwrite64$/) {
          fd = substr($0, index($0, "(") + 1) + 0
          aendert = fd > 2
        } else aendert = 1
        if (aendert) print name, nr
      }
      END { print "ende", 0 }' "$ort/spur.txt" > "$ort/aufrufe.txt"
    for art in $arten; do
      awk -v fs="$fs" -v art="$art" -v sz="$name" '{ print fs, art, sz, NR, $1, $2 }' \
        "$ort/aufrufe.txt" >> "$stellenliste"
    done
    rm -rf "$ort"
  done
done

# The xfs log worker's interval is the whole kernel's: one kind at a time.
xfs_fuer_art() {
  [[ " ${verfuegbar[*]} " != *" xfs "* ]] || setze_sysctl fs.xfs.xfssyncd_centisecs \
    "$(xfs_intervall "$1")"
}

# ---------------------------------------------------------------------------------------
if [ ${#einzeln[@]} -gt 0 ]; then
  read -r fs art name aufruf nr <<< "${einzeln[*]}"
  zeile=$(awk -v f="$fs" -v a="$art" -v s="$name" -v c="$aufruf" -v n="$nr" \
    '$1 == f && $2 == a && $3 == s && $5 == c && $6 == n' "$stellenliste")
  [ -n "$zeile" ] || echo "Hinweis: $aufruf Nr. $nr ist keine Stelle der Liste"
  echo "Szenario $name vorher:"
  "$szenario_werkzeug" zeige "$arbeit/szenarien/$name" | sed 's/^/  /'
  echo "ungestörter Lauf:"
  "$szenario_werkzeug" zeige "$arbeit/soll/$fs/$name" | sed 's/^/  /'
  echo "$fs, Art $art, Abbruch vor $aufruf Nr. $nr:"
  ort=$arbeit/stelle ausfuehrlich=1
  xfs_fuer_art "$art"
  stelle "$fs" "$art" "$name" "$aufruf" "$nr" "$ort" > "$arbeit/stelle.txt"
  sed 's/^/  /' "$arbeit/stelle.txt"
  [ -n "$behalten" ] && echo "behalten: $ort/ausfall-unberuehrt.img (Gerät beim Ausfall)," \
    "mit: losetup -f --show $ort/ausfall-unberuehrt.img; mount /dev/loopN /mnt"
  [ "$(head -n 1 "$arbeit/stelle.txt")" = ok ]
  exit
fi

# The pool: at most --jobs workers, no more than loop devices can be attached at once (a
# machine may have a few, or make more on demand), and two images each, with room for what
# the mounted file system holds, in half the free memory and in the working directory.
geraete=()
while [ ${#geraete[@]} -lt "$jobs" ] && truncate -s 1M "$probe/geraet${#geraete[@]}.img" &&
  dev=$(losetup -f --show "$probe/geraet${#geraete[@]}.img" 2> /dev/null); do
  geraete+=("$dev")
done
for dev in "${geraete[@]}"; do losetup -d "$dev"; done
groesste=$(du -k "$arbeit"/vorlagen/*.img | sort -n | tail -n 1 | cut -f 1)
je_stelle=$((2 * groesste + 16384))
speicher=$(awk '/^MemAvailable:/ { print int($2 / 2) }' /proc/meminfo)
platz=$(df -Pk "$arbeit" | awk 'NR == 2 { print $4 }')
[ "$platz" -lt "$speicher" ] && speicher=$platz
platz_fuer=$((speicher / je_stelle))
arbeiter=$jobs
[ ${#geraete[@]} -lt "$arbeiter" ] && arbeiter=${#geraete[@]}
[ "$platz_fuer" -lt "$arbeiter" ] && arbeiter=$platz_fuer
[ "$arbeiter" -ge 1 ] || { echo "kein Loop-Gerät frei oder zu wenig Speicher" >&2 && exit 1; }
echo "$arbeiter Stellen zugleich (höchstens $jobs; Loop-Geräte: ${#geraete[@]}," \
  "Speicher für $platz_fuer)"

# With xfs, the stops of its kind a run beside the other file systems' stops of kind b, then
# its kind b beside their kind a. In each part the kinds take turns in the list (each kind's
# stops spread evenly over it), so that the stops that sleep and those that work share the
# pool.
phasen=-
[[ " ${verfuegbar[*]} " != *" xfs "* ]] || phasen="a b"
export FAEL_STROM_ARBEIT=$arbeit FAEL_STROM_WARTEN=$warten
beginn=$SECONDS
for phase in $phasen; do
  [ "$phase" = - ] || xfs_fuer_art "$phase"
  awk -v phase="$phase" 'phase == "-" || ($1 == "xfs") == ($2 == phase)' "$stellenliste" |
    awk '{ zeile[NR] = $0; art[NR] = $2; rang[NR] = ++anzahl[$2] }
      END {
        for (i = 1; i <= NR; i++) printf "%.6f %s\n", (rang[i] - 0.5) / anzahl[art[i]], zeile[i]
      }' |
    sort -s -n -k 1,1 | cut -d ' ' -f 2- |
    xargs -P "$arbeiter" -L 1 bash "$selbst" "$reorg" "$szenario_werkzeug" "$beispiel" \
      --intern-stelle
done
dauer=$((SECONDS - beginn))

# ---------------------------------------------------------------------------------------
beschreibung() {
  case $1 in
    a) echo "lange Commit-Frist, sofort kopiert" ;;
    b) echo "Commit-Frist 1 s, nach $warten s kopiert" ;;
  esac
}
ergebnis() { # FS ART SZENARIO POS: the result file of a stop
  echo "$arbeit/ergebnisse/$1.$2.$3.$(printf %04d "$4")"
}
bestanden_an() { [ "$(head -n 1 "$(ergebnis "$@")" 2> /dev/null)" = ok ]; }
# A stop whose copy could prove nothing, every time it was tried: no failure of the program,
# but no evidence either.
ungeprueft_an() { head -n 1 "$(ergebnis "$@")" 2> /dev/null | grep -q '^ungültig'; }

echo
echo "Stromausfall auf echten Dateisystemen: Lauf am 22.12.2026, Szenarien: $szenarien"
printf '%-11s %-4s %-37s %8s %10s %10s\n' Dateisystem Art "" Stellen bestanden ungeprüft
gesamt=0 bestanden=0 ungeprueft=0
for fs in "${verfuegbar[@]}"; do
  for art in $arten; do
    n=0 ok=0 offen=0
    while read -r f a name pos aufruf nr; do
      [ "$f $a" = "$fs $art" ] || continue
      n=$((n + 1))
      if bestanden_an "$f" "$a" "$name" "$pos"; then
        ok=$((ok + 1))
      elif ungeprueft_an "$f" "$a" "$name" "$pos"; then
        offen=$((offen + 1))
      fi
    done < "$stellenliste"
    gesamt=$((gesamt + n)) bestanden=$((bestanden + ok)) ungeprueft=$((ungeprueft + offen))
    printf '%-11s %-4s %-37s %8d %10d %10d\n' "$fs" "$art" "($(beschreibung "$art"))" "$n" "$ok" \
      "$offen"
  done
done
fehlgeschlagen=$((gesamt - bestanden - ungeprueft))
echo "zusammen $gesamt Stellen, $bestanden bestanden, $fehlgeschlagen fehlgeschlagen," \
  "$ungeprueft ungeprüft ($dauer s)"
if [ -s "$arbeit/wiederholt.txt" ]; then
  echo "Versuche wiederholt, weil ihre Kopie nichts beweisen konnte:"
  sort "$arbeit/wiederholt.txt" | uniq -c
fi

# The failed stops, those of one scenario with the same outcome after the next run in one
# group, shown with the files at its first stop; every stop in full in the log file.
if [ "$fehlgeschlagen" -gt 0 ]; then
  declare -A gruppe_stellen=() gruppe_datei=()
  gruppen=()
  [ -n "$protokolldatei" ] && : > "$protokolldatei"
  while read -r fs art name pos aufruf nr; do
    bestanden_an "$fs" "$art" "$name" "$pos" && continue
    ungeprueft_an "$fs" "$art" "$name" "$pos" && continue
    datei=$(ergebnis "$fs" "$art" "$name" "$pos")
    [ -f "$datei" ] || echo "fehler: kein Ergebnis" > "$datei"
    if [ -n "$protokolldatei" ]; then
      { echo "== $fs $art $name Stelle $pos: $aufruf $nr" && cat "$datei"; } >> "$protokolldatei"
    fi
    folge=$( (head -n 1 "$datei" && sed -n '/nach dem nächsten Lauf/,$p' "$datei") | md5sum)
    schluessel="$fs $art $name ${folge%% *}"
    if [ -z "${gruppe_datei[$schluessel]:-}" ]; then
      gruppen+=("$schluessel")
      gruppe_datei[$schluessel]=$datei
    fi
    gruppe_stellen[$schluessel]+="${gruppe_stellen[$schluessel]:+, }$pos ($aufruf $nr)"
  done < "$stellenliste"
  echo
  echo "Fehlgeschlagene Stellen: Nummer (Abbruch vor dem NR-ten Aufruf von AUFRUF); eine von" \
    "Hand: $0 FAELREORG FAELSZENARIO BEISPIEL --stelle FS ART SZENARIO AUFRUF NR" \
    "[--behalten VERZEICHNIS]"
  [ -n "$protokolldatei" ] && echo "Jede Stelle ausführlich: $protokolldatei"
  for schluessel in "${gruppen[@]}"; do
    read -r fs art name _ <<< "$schluessel"
    echo "== $fs $art $name, Stellen ${gruppe_stellen[$schluessel]}"
    sed 's/nach dem Ausfall:/nach dem Ausfall (an der ersten dieser Stellen):/' \
      "${gruppe_datei[$schluessel]}"
  done
fi

for grund in "${uebersprungen[@]}"; do echo "übersprungen: $grund"; done
[ "$fehlgeschlagen" -eq 0 ] && [ "$referenzfehler" -eq 0 ] || exit 1
# More than one stop in twenty without evidence: the machine was too busy to tell.
[ $((ungeprueft * 20)) -le "$gesamt" ] || {
  echo "zu viele ungeprüfte Stellen: der Rechner schrieb zu oft von sich aus zurück"
  exit 1
}
[ ${#uebersprungen[@]} -eq 0 ] || [ "$streng" != 1 ] || {
  echo "FAEL_STRENG=1: Überspringen gilt als Fehlschlag"
  exit 1
}
exit 0

#!/usr/bin/env bash
# messen.sh BUILD_DIR: measures faelreorg of BUILD_DIR on the benchmark workloads of
# bench/werklast and prints the figures as Markdown tables. Figures only: nothing here
# passes or fails on a clock.
#
# Rows: G first run, G second run (G's directory as a first run left it), W1, W2 (W1's
# directory as a first run left it), W3, W4, W5 first run, W5 second run; then the preview
# (--dry-run) of G, W3 and both W5 directories against the run's time. For each row:
#   - wall time, CPU time (user + sys) and peak memory (max RSS) of the best (least wall
#     time) of WIEDERHOLUNGEN runs (from the environment, default 5), each on a fresh copy of
#     the prepared directory, after one warm-up run, taking turns with the floor runs; CPU time and RSS from /usr/bin/time -f
#     (10 ms resolution for CPU), wall time from bash's EPOCHREALTIME around it. Dirty pages
#     of the copy are written out (sync) before every timed command; the page cache is left
#     alone, so every figure is warm. The figures include the hand-over: faelreorg replaces
#     itself by the stand-in qtamain.pbc, a /bin/sh script that exits at once (its cost alone
#     is printed below).
#   - system calls by kind from strace of one run, counted from the program's start up to
#     the execve of qtamain.pbc (neither execve counted);
#   - bytes read and written by that run on files of the data directory: the sum of the
#     return values of read/pread64/readv/preadv and write/pwrite64/writev/pwritev whose
#     descriptor (strace -y) names a file in the data directory;
#   - the floor: bench/boden on a fresh copy of the prepared directory, timed like the run,
#     best of WIEDERHOLUNGEN after a warm-up, each right after a run. It does the file work of the run that cannot be
#     avoided, taken from the run's strace, in one process: it reads each file's bytes once
#     (the bytes the run read from it, in 128 KiB blocks, as cat does), writes each file's
#     bytes once (appended, in 1 MiB writes), then makes the run's flushes and deletions in
#     the run's order, and hands over to qtamain.pbc as the run does. So the floor is the
#     bytes read and written, a process start and the flushes the run needs, and nothing
#     else: no planning, no record work, no survey of the directory. The ratio is run wall
#     time / floor wall time.
#
# Scratch directories go under BUILD_DIR/bench-work and are removed at the end.
set -euo pipefail
export LC_ALL=C

if [[ $# -ne 1 || $1 == --help ]]; then
  echo "Aufruf: bench/messen.sh BUILD_DIR   (BUILD_DIR enthält faelreorg und bench/werklast)" >&2
  exit 2
fi
if ! build=$(cd -- "$1" 2> /dev/null && pwd -P); then
  echo "messen.sh: Build-Verzeichnis $1 nicht gefunden" >&2
  exit 2
fi
reorg=$build/faelreorg
werklast=$build/bench/werklast
boden=$build/bench/boden
for programm in "$reorg" "$werklast" "$boden"; do
  if [[ ! -x $programm ]]; then
    echo "messen.sh: $programm fehlt; zuerst mit den Messlasten bauen:" \
      "cmake -S . -B $1 -DCMAKE_BUILD_TYPE=Release -DFAEL_BENCH=ON && cmake --build $1" >&2
    exit 2
  fi
done
for werkzeug in /usr/bin/time strace; do
  if ! command -v "$werkzeug" > /dev/null; then
    echo "messen.sh: $werkzeug fehlt (Debian-Pakete time und strace)" >&2
    exit 2
  fi
done

WIEDERHOLUNGEN=${WIEDERHOLUNGEN:-5}  # best of so many runs, after one warm-up
arbeit=$build/bench-work
rm -rf -- "$arbeit"  # left over by an interrupted measurement
mkdir -p -- "$arbeit"
trap 'cd / && rm -rf -- "$arbeit"' EXIT
trap 'exit 130' INT TERM

meldung() { printf 'messen.sh: %s\n' "$*" >&2; }

# frische_kopie SRC: a new copy of the directory SRC; its path in KOPIE.
kopie_nr=0
frische_kopie() {
  kopie_nr=$((kopie_nr + 1))
  KOPIE=$arbeit/kopie.$kopie_nr
  mkdir -- "$KOPIE"
  cp -a -- "$1/." "$KOPIE/"
}

# Microseconds from EPOCHREALTIME (always six decimals).
jetzt_us() {
  local t=$EPOCHREALTIME
  echo $((10#${t%.*} * 1000000 + 10#${t#*.}))
}

# zeitnahme DIR COMMAND...: runs COMMAND in DIR under /usr/bin/time; sets T_WALL_US,
# T_CPU_MS and T_RSS_KIB. A command that fails ends the measurement.
zeitnahme() {
  local dir=$1
  shift
  sync
  cd -- "$dir"
  local t0 t1 status=0
  t0=$(jetzt_us)
  /usr/bin/time -f '%U %S %M' -o "$arbeit/zeit" "$@" > /dev/null 2> "$arbeit/fehler" || status=$?
  t1=$(jetzt_us)
  cd -- "$arbeit"
  if [[ $status -ne 0 ]]; then
    meldung "'$*' in $dir endete mit Status $status:"
    cat -- "$arbeit/fehler" >&2
    exit 1
  fi
  local user sys rss
  read -r user sys rss < <(tail -n 1 -- "$arbeit/zeit")
  T_WALL_US=$((t1 - t0))
  T_CPU_MS=$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%d", (u + s) * 1000 + 0.5 }')
  T_RSS_KIB=$rss
}

# beste P: keeps the T_* figures in P_WALL_US, P_CPU_MS and P_RSS_KIB when their wall time is
# the least so far (P_WALL_US empty: none yet).
beste() {
  local -n wall=${1}_WALL_US cpu=${1}_CPU_MS rss=${1}_RSS_KIB
  if [[ -z $wall || $T_WALL_US -lt $wall ]]; then
    wall=$T_WALL_US cpu=$T_CPU_MS rss=$T_RSS_KIB
  fi
}

# boden_einmal SRC PLAN: one floor run on a fresh copy of SRC.
boden_einmal() {
  frische_kopie "$1"
  zeitnahme "$KOPIE" "$boden" "$KOPIE" "$2"
  rm -rf -- "$KOPIE"
}

# messreihe SRC PLAN: a floor run to warm up, then WIEDERHOLUNGEN rounds of one run of
# faelreorg and one floor run, each on a fresh copy of SRC. Run and floor take turns, so that
# both meet the same load of the shared machine. The best of each (least wall time) goes to
# R_* and F_*.
messreihe() {
  local i
  boden_einmal "$1" "$2"
  R_WALL_US='' R_CPU_MS='' R_RSS_KIB='' F_WALL_US='' F_CPU_MS='' F_RSS_KIB=''
  for ((i = 0; i < WIEDERHOLUNGEN; i++)); do
    frische_kopie "$1"
    zeitnahme "$KOPIE" "$reorg"
    rm -rf -- "$KOPIE"
    beste R
    boden_einmal "$1" "$2"
    beste F
  done
}

# boden_aufrufe SRC PLAN: the system calls of one floor run (strace -f -c, the hand-over's
# shell included).
boden_aufrufe() {
  local log=$arbeit/boden.strace
  frische_kopie "$1"
  (cd -- "$KOPIE" && strace -f -c -o "$log" "$boden" "$KOPIE" "$2" > /dev/null)
  rm -rf -- "$KOPIE"
  awk '$NF == "total" { print $(NF - 2) ~ /^[0-9]+$/ && $(NF - 1) ~ /^[0-9]+$/ ? $(NF - 2) : $(NF - 1) }' "$log"
}

# zaehlen DIR PLAN: one run of faelreorg under strace in DIR; the counts go to the array S,
# the floor's plan (see bench/boden.cpp) to the file PLAN.
declare -A S
zaehlen() {
  local dir=$1 plan=$2 log=$arbeit/strace.log
  cd -- "$dir"
  if ! strace -o "$log" -y -s 0 -e signal=none -qq "$reorg" > /dev/null 2> "$arbeit/fehler"; then
    cd -- "$arbeit"
    meldung "faelreorg unter strace in $dir fehlgeschlagen:"
    cat -- "$arbeit/fehler" >&2
    exit 1
  fi
  cd -- "$arbeit"
  S=()
  local art schluessel wert
  while read -r art schluessel wert; do
    if [[ $art == s ]]; then S[$schluessel]=$wert; fi
  done < <(awk -v dir="$dir" -v plan="$plan" '
    # The descriptor argument of a line, as strace -y annotates it: the path in <...>.
    function fdpfad(zeile,   rest, p) {
      rest = substr(zeile, index(zeile, "(") + 1)
      if (rest !~ /^[0-9]+</) return ""
      rest = substr(rest, index(rest, "<") + 1)
      p = index(rest, ">")
      return p ? substr(rest, 1, p - 1) : ""
    }
    function im_verzeichnis(pfad) { return substr(pfad, 1, length(dir) + 1) == dir "/" }
    function dateiname(pfad) { return substr(pfad, length(dir) + 2) }
    function erster_text(zeile,   rest) {
      rest = substr(zeile, index(zeile, "\"") + 1)
      return substr(rest, 1, index(rest, "\"") - 1)
    }
    function zweiter_text(zeile,   rest) {
      rest = substr(zeile, index(zeile, "\"") + 1)
      rest = substr(rest, index(rest, "\"") + 1)
      rest = substr(rest, index(rest, "\"") + 1)
      return substr(rest, 1, index(rest, "\"") - 1)
    }
    function rueckgabe(zeile,   n, teile) {
      n = split(zeile, teile, " = ")
      return teile[n] + 0
    }
    NR == 1 && /^execve\(/ { next }
    /^execve\(/ && /qtamain\.pbc/ { uebergabe = 1; exit }
    {
      name = $0
      sub(/\(.*/, "", name)
      if (name !~ /^[a-z_0-9]+$/) next
      anzahl[name]++
      gesamt++
      if (name == "openat") {
        pfad = $0
        sub(/^[^"]*"/, "", pfad)
        sub(/".*/, "", pfad)
        if (im_verzeichnis(pfad)) daten_open++
      }
      if (name ~ /^(read|pread64|readv|preadv|preadv2)$/ && im_verzeichnis(fdpfad($0))) {
        r = rueckgabe($0)
        if (r > 0) {
          gelesen += r
          d = dateiname(fdpfad($0))
          if (!(d in lese_bytes)) lese_folge[++lese_n] = d
          lese_bytes[d] += r
        }
      }
      if (name ~ /^(write|pwrite64|writev|pwritev|pwritev2)$/ && im_verzeichnis(fdpfad($0))) {
        r = rueckgabe($0)
        if (r > 0) {
          geschrieben += r
          d = dateiname(fdpfad($0))
          if (!(d in schreib_bytes)) schreib_folge[++schreib_n] = d
          schreib_bytes[d] += r
        }
      }
      # flushes and deletions, in the order of the run
      if (name ~ /^(fsync|fdatasync)$/ && rueckgabe($0) == 0) {
        if (fdpfad($0) == dir) schritte[++schritt_n] = "verzeichnis_sichern"
        else if (im_verzeichnis(fdpfad($0))) schritte[++schritt_n] = "sichern " dateiname(fdpfad($0))
      }
      if (name ~ /^(unlink|unlinkat)$/ && rueckgabe($0) == 0 && im_verzeichnis(erster_text($0)))
        schritte[++schritt_n] = "loeschen " dateiname(erster_text($0))
      # a past file kept for an undo, the undo'"'"'s record put in place; its folder made first
      if (name == "rename" && rueckgabe($0) == 0 && im_verzeichnis(erster_text($0)))
        schritte[++schritt_n] = "verschieben " dateiname(erster_text($0)) " " dateiname(zweiter_text($0))
      if (name == "mkdir" && rueckgabe($0) == 0 && im_verzeichnis(erster_text($0)))
        ordner[++ordner_n] = dateiname(erster_text($0))
    }
    END {
      for (i = 1; i <= ordner_n; i++) print "ordner " ordner[i] > plan
      for (i = 1; i <= lese_n; i++) printf "lesen %s %.0f\n", lese_folge[i], lese_bytes[lese_folge[i]] > plan
      for (i = 1; i <= schreib_n; i++)
        printf "schreiben %s %.0f\n", schreib_folge[i], schreib_bytes[schreib_folge[i]] > plan
      for (i = 1; i <= schritt_n; i++) print schritte[i] > plan
      print "uebergabe qtamain.pbc" > plan
      split("openat close pread64 pwrite64 read write fsync fdatasync unlink unlinkat rename " \
            "mkdir getdents64 newfstatat fstat lseek flock ftruncate mmap brk", liste, " ")
      for (i in liste) printf "s %s %d\n", liste[i], anzahl[liste[i]]
      printf "s gesamt %d\ns daten_open %d\ns gelesen %.0f\ns geschrieben %.0f\n",
             gesamt, daten_open, gelesen, geschrieben
      printf "s uebergabe %d\n", uebergabe
      # the other kinds, most frequent first, for the detail table
      n = 0
      for (k in anzahl) {
        if (k ~ /^(openat|close|pread64|pwrite64|read|write|fsync|fdatasync|unlink|unlinkat|rename|getdents64)$/) continue
        n++; namen[n] = k
      }
      for (i = 2; i <= n; i++) {
        k = namen[i]
        for (j = i - 1; j >= 1 && (anzahl[namen[j]] < anzahl[k] ||
             (anzahl[namen[j]] == anzahl[k] && namen[j] > k)); j--) namen[j + 1] = namen[j]
        namen[j + 1] = k
      }
      weitere = ""
      for (i = 1; i <= n && i <= 8; i++) weitere = weitere (i > 1 ? "," : "") namen[i] ":" anzahl[namen[i]]
      printf "s weitere %s\n", (weitere == "" ? "-" : weitere)
    }' "$log")
  rm -f -- "$log"
  if [[ ${S[uebergabe]} -ne 1 ]]; then
    meldung "kein execve von qtamain.pbc im strace-Protokoll ($dir)"
    exit 1
  fi
}

# Bytes of the .DAT files of a directory.
dat_bytes() {
  local summe=0 datei
  for datei in "$1"/*.DAT; do
    [[ -f $datei ]] && summe=$((summe + $(stat -c %s -- "$datei")))
  done
  echo "$summe"
}

# After a run: the due-date files left and the whole records of today's file.
ergebnis() {
  local dir=$1 heute_datei anzahl
  heute_datei=$dir/FL$(date +%Y%m).DAT
  anzahl=$(find "$dir" -maxdepth 1 -name 'FL*.DAT' | wc -l)
  if [[ -f $heute_datei ]]; then
    echo "$anzahl FL files, today's file $(($(stat -c %s -- "$heute_datei") / 358)) records"
  else
    echo "$anzahl FL files, no file of today's month"
  fi
}

ms() { awk -v us="$1" 'BEGIN { printf "%.1f", us / 1000 }'; }
mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
mb() { awk -v b="$1" 'BEGIN { printf "%.1f", b / 1e6 }'; }

zeilen=()
details=()
vorschau_zeilen=()
declare -A lauf_wall

# vorschau_messen NAME SRC: the preview (--dry-run, the table, to /dev/null) of the directory
# a run of row NAME starts from, best of WIEDERHOLUNGEN; it changes nothing, so one copy
# serves every round. Against the run's wall time of that row.
vorschau_messen() {
  local name=$1 src=$2 i
  meldung "$name: Vorschau"
  frische_kopie "$src"
  zeitnahme "$KOPIE" "$reorg" --dry-run
  V_WALL_US='' V_CPU_MS='' V_RSS_KIB=''
  for ((i = 0; i < WIEDERHOLUNGEN; i++)); do
    zeitnahme "$KOPIE" "$reorg" --dry-run
    beste V
  done
  rm -rf -- "$KOPIE"
  local verhaeltnis
  verhaeltnis=$(awk -v a="$V_WALL_US" -v b="${lauf_wall[$name]}" 'BEGIN { printf "%.2f", a / b }')
  vorschau_zeilen+=("| $name | $(ms "$V_WALL_US") | $V_CPU_MS | $(mib "$V_RSS_KIB") | $(ms "${lauf_wall[$name]}") | $verhaeltnis |")
}

# ruecknahme_messen NAME NACH: --undo on the directory a first run of row NAME left (NACH),
# best of WIEDERHOLUNGEN, each on a fresh copy, after one warm-up; against the run's wall time.
# System calls, bytes read and written from strace of one undo.
ruecknahme_zeilen=()
ruecknahme_messen() {
  local name=$1 nach=$2 i log=$arbeit/undo.strace
  meldung "$name: Rücknahme"
  frische_kopie "$nach"
  zeitnahme "$KOPIE" "$reorg" --undo
  rm -rf -- "$KOPIE"
  U_WALL_US='' U_CPU_MS='' U_RSS_KIB=''
  for ((i = 0; i < WIEDERHOLUNGEN; i++)); do
    frische_kopie "$nach"
    zeitnahme "$KOPIE" "$reorg" --undo
    rm -rf -- "$KOPIE"
    beste U
  done
  frische_kopie "$nach"
  (cd -- "$KOPIE" && strace -o "$log" -y -s 0 -qq -e signal=none "$reorg" --undo > /dev/null)
  local zahlen
  zahlen=$(awk -v dir="$KOPIE" '
    function fdpfad(zeile,   rest, p) {
      rest = substr(zeile, index(zeile, "(") + 1)
      if (rest !~ /^[0-9]+</) return ""
      rest = substr(rest, index(rest, "<") + 1)
      p = index(rest, ">")
      return p ? substr(rest, 1, p - 1) : ""
    }
    NR == 1 && /^execve\(/ { next }
    {
      name = $0; sub(/\(.*/, "", name)
      if (name !~ /^[a-z_0-9]+$/) next
      gesamt++; anzahl[name]++
      n = split($0, teile, " = "); r = teile[n] + 0
      drin = substr(fdpfad($0), 1, length(dir) + 1) == dir "/"
      if (drin && r > 0 && name ~ /^(read|pread64)$/) gelesen += r
      if (drin && r > 0 && name ~ /^(write|pwrite64)$/) geschrieben += r
    }
    END {
      printf "%d/%d/%d/%d/%d/%d/%d/%d %.1f %.1f\n", anzahl["openat"], anzahl["close"], anzahl["pread64"],
        anzahl["pwrite64"], anzahl["fsync"], anzahl["unlink"], anzahl["rename"], gesamt,
        gelesen / 1e6, geschrieben / 1e6
    }' "$log")
  rm -rf -- "$KOPIE" "$log"
  local aufrufe lesen schreiben verhaeltnis
  read -r aufrufe lesen schreiben <<< "$zahlen"
  verhaeltnis=$(awk -v a="$U_WALL_US" -v b="${lauf_wall[$name]}" 'BEGIN { printf "%.2f", a / b }')
  ruecknahme_zeilen+=("| $name | $(ms "$U_WALL_US") | $U_CPU_MS | $(mib "$U_RSS_KIB") | $aufrufe | $lesen | $schreiben | $(ms "${lauf_wall[$name]}") | $verhaeltnis |")
}

# messen NAME SRC [NACH]: one row; with NACH the directory as the warm-up run left it is
# kept under that name (for the second-run rows).
messen() {
  local name=$1 src=$2 nach=${3:-}
  meldung "$name"
  # warm-up, and the directory after one first run
  frische_kopie "$src"
  zeitnahme "$KOPIE" "$reorg"
  local nach_lauf
  nach_lauf=$(ergebnis "$KOPIE")
  if [[ -n $nach ]]; then
    mv -- "$KOPIE" "$arbeit/$nach"
  else
    rm -rf -- "$KOPIE"
  fi

  local plan=$arbeit/plan.$kopie_nr
  frische_kopie "$src"
  zaehlen "$KOPIE" "$plan"
  rm -rf -- "$KOPIE"

  messreihe "$src" "$plan"
  local wall=$R_WALL_US cpu=$R_CPU_MS rss=$R_RSS_KIB
  local bwall=$F_WALL_US bcpu=$F_CPU_MS brss=$F_RSS_KIB
  local bsys bschritte
  bsys=$(boden_aufrufe "$src" "$plan")
  bschritte=$(awk '$1 ~ /sichern$/ { f++ } $1 == "loeschen" { l++ } $1 == "verschieben" { v++ }
    END { printf "%d/%d/%d", f, l, v }' "$plan")

  local fsyncs unlinks
  fsyncs=$((S[fsync] + S[fdatasync]))
  unlinks=$((S[unlink] + S[unlinkat]))
  local verhaeltnis
  verhaeltnis=$(awk -v a="$wall" -v b="$bwall" 'BEGIN { printf "%.2f", a / b }')
  lauf_wall[$name]=$wall
  zeilen+=("| $name | $(ms "$wall") | $cpu | $(mib "$rss") | ${S[openat]}/${S[close]}/${S[pread64]}/${S[pwrite64]}/$fsyncs/$unlinks/${S[rename]}/${S[gesamt]} | $(mb "${S[gelesen]}") | $(mb "${S[geschrieben]}") | $(ms "$bwall") | $bcpu | $(mib "$brss") | $bsys | $bschritte | $verhaeltnis |")
  local dateien eingabe
  dateien=$(find "$src" -maxdepth 1 -name '*.DAT' | wc -l)
  eingabe=$(dat_bytes "$src")
  details+=("| $name | $dateien .DAT, $(mb "$eingabe") MB | ${S[daten_open]} | ${S[read]} | ${S[write]} | ${S[getdents64]} | ${S[fsync]}/${S[fdatasync]} | ${S[weitere]} | $nach_lauf |")
}

meldung "Messlasten nach $arbeit"
heute=$(date +%F)
for last in G W1 W3 W4 W5; do
  t0=$(jetzt_us)
  "$werklast" "$last" "$arbeit/last.$last" --heute "$heute" > /dev/null
  t1=$(jetzt_us)
  meldung "werklast $last: $(ms $((t1 - t0))) ms"
done

messen "G (1st run)" "$arbeit/last.G" nach.G
messen "G (2nd run)" "$arbeit/nach.G"
messen "W1" "$arbeit/last.W1" nach.W1
messen "W2 (W1, 2nd run)" "$arbeit/nach.W1"
messen "W3" "$arbeit/last.W3" nach.W3
messen "W4" "$arbeit/last.W4"
messen "W5 (1st run)" "$arbeit/last.W5" nach.W5
messen "W5 (2nd run)" "$arbeit/nach.W5"
vorschau_messen "G (1st run)" "$arbeit/last.G"
vorschau_messen "W3" "$arbeit/last.W3" nach.W3
vorschau_messen "W5 (1st run)" "$arbeit/last.W5"
vorschau_messen "W5 (2nd run)" "$arbeit/nach.W5"
ruecknahme_messen "W3" "$arbeit/nach.W3"
ruecknahme_messen "W5 (1st run)" "$arbeit/nach.W5"

# The hand-over stand-in alone, which every run and floor figure includes.
E_WALL_US='' E_RSS_KIB=''
for ((i = 0; i < WIEDERHOLUNGEN; i++)); do
  zeitnahme "$arbeit/last.W4" ./qtamain.pbc
  beste E
done
standin_wall=$E_WALL_US standin_rss=$E_RSS_KIB

echo "# faelreorg benchmark"
echo
echo "- date: $(date '+%Y-%m-%d %H:%M %Z')"
echo "- machine: nproc $(nproc), $(uname -srm), $(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)"
echo "- scratch file system: $(df -T -- "$arbeit" | awk 'NR == 2 { print $2 " on " $1 }')"
echo "- program: $("$reorg" --version), $reorg"
echo "- best of $WIEDERHOLUNGEN runs by wall time (WIEDERHOLUNGEN=$WIEDERHOLUNGEN), each on a fresh copy, after one warm-up run; runs and floor runs take turns; page cache warm"
echo
echo "| workload | wall ms | CPU ms | peak RSS MiB | syscalls (openat/close/pread64/pwrite64/fsync/unlink/rename/total) | MB read | MB written | floor wall ms | floor CPU ms | floor RSS MiB | floor syscalls | floor flushes/deletions/moves | ratio (wall) |"
echo "|---|---:|---:|---:|---|---:|---:|---:|---:|---:|---:|---|---:|"
printf '%s\n' "${zeilen[@]}"
echo
echo "| preview of | wall ms | CPU ms | peak RSS MiB | the run's wall ms | ratio to the run |"
echo "|---|---:|---:|---:|---:|---:|"
printf '%s\n' "${vorschau_zeilen[@]}"
echo
echo "| undo (--undo) of | wall ms | CPU ms | peak RSS MiB | syscalls (openat/close/pread64/pwrite64/fsync/unlink/rename/total) | MB read | MB written | the run's wall ms | ratio to the run |"
echo "|---|---:|---:|---:|---|---:|---:|---:|---:|"
printf '%s\n' "${ruecknahme_zeilen[@]}"
echo
echo "| workload | prepared directory | openat of data files | read | write | getdents64 | fsync/fdatasync | other kinds | after the run |"
echo "|---|---|---:|---:|---:|---:|---|---|---|"
printf '%s\n' "${details[@]}"
echo
echo "Notes:"
echo "- wall ms: EPOCHREALTIME around /usr/bin/time; CPU ms (user + sys) and peak RSS from /usr/bin/time -f '%U %S %M', CPU at 10 ms resolution."
echo "- every run and floor figure includes the hand-over to the stand-in qtamain.pbc (#!/bin/sh, exit 0); the stand-in alone: $(ms "$standin_wall") ms wall, $(mib "$standin_rss") MiB RSS."
echo "- syscalls: strace of one run from the program's start to its execve of qtamain.pbc, both execve excluded; loader and screen calls included (read/write count them, MB read/written do not)."
echo "- MB read/written (10^6 bytes): return values of read/pread64/readv and write/pwrite64/writev on descriptors of files in the data directory."
echo "- floor: bench/boden on a fresh copy: one process that reads the bytes the run read from each file once (128 KiB blocks), writes the bytes it wrote to each file once (1 MiB writes), makes the run's flushes and deletions in the run's order and hands over to the stand-in; so its MB read/written are the run's. Ratio = wall / floor wall."

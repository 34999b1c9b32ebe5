#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs each for a bounded time on a copy of its seed corpus
# (fuzz/korpus/<target>/ stays unchanged). Prints the number of executions of each target.
#
#   tools/fuzz.sh [SECONDS_PER_TARGET (60)] [BUILD_DIR (build-fuzz, from the repository root)]
#
# Exit status: 0 when no target found anything; 1 on a crash, timeout, leak, out-of-memory
# or sanitizer report (the reproducers are named at the end); 2 on wrong arguments or a
# failed build.
set -u

sekunden=${1:-60}
build=${2:-build-fuzz}
if ! [[ $sekunden =~ ^[1-9][0-9]*$ ]] || [ $# -gt 2 ]; then
  echo "Aufruf: tools/fuzz.sh [SEKUNDEN_JE_ZIEL (60)] [BUILD_DIR (build-fuzz)]" >&2
  exit 2
fi
cd "$(dirname "$0")/.." || exit 2
quelle=$(pwd -P)
ziele=(zahltext_fuzz datum_fuzz lauf_fuzz)

# Debian packages, installed only when missing.
pakete=(clang libclang-rt-14-dev cmake)
command -v ninja > /dev/null 2>&1 || pakete+=(ninja-build)
if ! tools/pakete.sh "${pakete[@]}"; then
  echo "fuzz.sh: Installation fehlgeschlagen" >&2
  exit 2
fi

echo "== Bauen in $build"
generator=()
command -v ninja > /dev/null 2>&1 && generator=(-G Ninja)
if [ -f "$build/CMakeCache.txt" ]; then generator=(); fi  # keep the generator it was made with
mkdir -p -- "$build"
if ! cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DFAEL_FUZZ=ON -DFAEL_SANITIZE=ON -DBUILD_TESTING=OFF \
  -DFAEL_BENCH=OFF > "$build/fuzz-cmake.log" 2>&1; then
  cat "$build/fuzz-cmake.log" >&2
  echo "fuzz.sh: cmake fehlgeschlagen" >&2
  exit 2
fi
rm -f "$build/fuzz-cmake.log"
if ! cmake --build "$build" --target "${ziele[@]}"; then
  echo "fuzz.sh: Bauen fehlgeschlagen" >&2
  exit 2
fi
build=$(cd "$build" && pwd -P)

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:symbolize=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# Scratch space: a working copy of each corpus, the logs and the reproducers.
lauf="$build/fuzz-lauf"
rm -rf -- "$lauf"
mkdir -p -- "$lauf"

ergebnis=0
zusammenfassung=()
for ziel in "${ziele[@]}"; do
  programm="$build/fuzz/$ziel"
  korpus="$lauf/$ziel/korpus"
  funde="$lauf/$ziel/funde"
  log="$lauf/$ziel/log.txt"
  mkdir -p -- "$korpus" "$funde"
  if [ -d "$quelle/fuzz/korpus/$ziel" ]; then
    cp -- "$quelle/fuzz/korpus/$ziel"/* "$korpus"/ 2> /dev/null
  fi

  echo "== $ziel: $sekunden s"
  # The outer limit only guards against libFuzzer itself not ending; -timeout catches a
  # single input that hangs.
  timeout --kill-after=30 $((2 * sekunden + 300)) "$programm" \
    -max_total_time="$sekunden" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$funde/" "$korpus" > "$log" 2>&1
  status=$?

  ausfuehrungen=$(sed -n 's/^stat::number_of_executed_units: *\([0-9]*\).*/\1/p' "$log" | tail -n 1)
  ausfuehrungen=${ausfuehrungen:-?}
  befund=""
  if [ "$status" -ne 0 ]; then befund="Exit-Status $status"; fi
  if grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer|libFuzzer)|runtime error:|SUMMARY: ' "$log"; then
    befund="${befund:+$befund, }Sanitizer- oder libFuzzer-Meldung"
  fi
  artefakte=$(find "$funde" -type f | sort)
  if [ -n "$artefakte" ]; then befund="${befund:+$befund, }Reproduzierer"; fi

  if [ -n "$befund" ]; then
    ergebnis=1
    echo "$ziel: BEFUND ($befund), $ausfuehrungen Ausführungen"
    grep -E 'ERROR:|runtime error:|SUMMARY:|_fuzz: |Test unit written|ALARM|deadly signal' "$log" | head -n 20
    echo "   Log: $log"
    for a in $artefakte; do echo "   Reproduzierer: $a"; done
    zusammenfassung+=("$ziel: BEFUND, $ausfuehrungen Ausführungen")
  else
    echo "$ziel: ohne Befund, $ausfuehrungen Ausführungen"
    zusammenfassung+=("$ziel: ohne Befund, $ausfuehrungen Ausführungen")
  fi
done

echo "== Ergebnis ($sekunden s je Ziel)"
printf '%s\n' "${zusammenfassung[@]}"
exit "$ergebnis"

#!/usr/bin/env bash
# tools/pakete.sh PAKET...: installs those of the Debian packages that are missing, and
# nothing when all are there. Used by .ci/run, tools/fuzz.sh and tools/windows-test.sh.
set -euo pipefail
fehlt=()
for p in "$@"; do
  dpkg-query -W -f='${Status}' "$p" 2> /dev/null | grep -q 'install ok installed' || fehlt+=("$p")
done
((${#fehlt[@]})) || exit 0
echo "Installiere: ${fehlt[*]}"
apt-get update -q
DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${fehlt[@]}"

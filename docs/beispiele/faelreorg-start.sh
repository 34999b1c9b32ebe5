#!/bin/sh
# Start script of a workstation: the reorganisation first, then the DOS main menu in DOSBox,
# only if the reorganisation succeeded. Install as /usr/local/bin/faelreorg-start and start it
# in place of the old start command.
#
# Yours to set (here, or in the environment):
#   FAEL_DATEN  the data directory (stam.DAT, FLjjjjmm.DAT, qtamain.pbc)
#   FAEL_MENUE  the DOS command that starts your main menu, as your DOS workstations start it
#               (a batch file such as START.BAT, or the program with its arguments); DOSBox
#               cannot start qtamain.pbc by itself
#   FAEL_LOG    the log, rotated by logrotate (/etc/logrotate.d/faelreorg); its directory must
#               be writable for whoever starts this script
DATEN=${FAEL_DATEN:-/srv/daten}
MENUE=${FAEL_MENUE:-START.BAT}
LOG=${FAEL_LOG:-/var/log/faelreorg/faelreorg.log}

cd "$DATEN" || exit 76
# --log-max=0: the program never renames the log itself, logrotate alone rotates it.
status=0
faelreorg --no-menu --log="$LOG" --log-max=0 || status=$?
if [ $status -ne 0 ]; then
  # Started from a desktop launcher, the window would close before the failure is read: on a
  # terminal wait for Enter, never without one (cron, systemd).
  if [ -t 0 ] && [ -t 1 ]; then
    printf 'Reorganisation fehlgeschlagen, Code %s. Weiter mit der Eingabetaste. ' "$status"
    read -r _
  fi
  exit $status
fi
# "call" returns to DOSBox after a batch file, so that "exit" closes DOSBox with the menu. The
# directory stands in quotes for DOSBox's mount, which would end it at a blank.
exec dosbox -c "mount c \"$DATEN\"" -c "c:" -c "call $MENUE" -c exit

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
faelreorg --no-menu --log="$LOG" --log-max=0 || exit $?
# "call" returns to DOSBox after a batch file, so that "exit" closes DOSBox with the menu. The
# directory stands in quotes for DOSBox's mount, which would end it at a blank.
exec dosbox -c "mount c \"$DATEN\"" -c "c:" -c "call $MENUE" -c exit

@echo off
rem Start script for Windows: the reorganisation first, then the DOS main menu in DOSBox,
rem only if the reorganisation succeeded. Its exit status is the reorganisation's code.
rem Yours to set (here, or beforehand with set):
rem   DATEN   the data directory (stam.DAT, FLjjjjmm.DAT, qtamain.pbc)
rem   MENUE   the DOS command that starts your main menu, as your DOS workstations start it
rem           (DOSBox cannot start qtamain.pbc by itself)
rem   DOSBOX  the DOSBox program
if not defined DATEN set DATEN=D:\DATEN
if not defined MENUE set MENUE=START.BAT
if not defined DOSBOX set DOSBOX=dosbox.exe
if not exist "%DATEN%\" (
  echo Das Datenverzeichnis %DATEN% gibt es nicht.
  exit /b 76
)
cd /d "%DATEN%"
faelreorg.exe --no-menu --log="%DATEN%\faelreorg.log"
rem Every errorlevel but 0 is a failure: "if errorlevel 1" alone misses the negative ones of
rem Ctrl-C (-1073741510) and of a crash (-1073741819).
if errorlevel 1 goto fehler
if not errorlevel 0 goto fehler
rem "call" returns to DOSBox after a batch file, so that "exit" closes DOSBox with the menu. The
rem directory stands in quotes for DOSBox's mount, which would end it at a blank.
"%DOSBOX%" -c "mount c \"%DATEN%\"" -c "c:" -c "call %MENUE%" -c exit
exit /b 0
:fehler
set CODE=%errorlevel%
echo Reorganisation fehlgeschlagen, Code %CODE% (siehe LIESMICH.txt)
pause
exit /b %CODE%

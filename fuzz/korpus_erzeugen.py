#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz targets into fuzz/korpus/<target>/.

The inputs of lauf_fuzz follow the byte order in which lauf_fuzz.cpp reads its input: the
helpers below emit, for each thing the reader builds, the bytes it takes. Run it again after
changing that order: python3 fuzz/korpus_erzeugen.py
"""
import os
import struct
import sys

HIER = os.path.dirname(os.path.abspath(__file__))


def schreibe(ziel, name, daten):
    ordner = os.path.join(HIER, "korpus", ziel)
    os.makedirs(ordner, exist_ok=True)
    with open(os.path.join(ordner, name), "wb") as f:
        f.write(daten)


# ----------------------------------------------------------------------------------------
# zahltext_fuzz: a text; its first eight bytes are also read as a double and as an integer.

def zahltext():
    texte = {
        "ganz": b"15",
        "bruch": b" -2.5E+3",
        "exponent_d": b"1D-2x",
        "ueberlauf": b"1e400",
        "unterlauf": b"0.0000001e-400",
        "monat": b"200305",
        "nur_punkt": b"+.5",
        "leerraum": b"   \t\n12abc",
        "exponent_ohne_ziffer": b"1E+",
        "zwei_punkte": b"1.2.3",
    }
    for name, t in texte.items():
        schreibe("zahltext_fuzz", name, t)
    for name, x in {"double_monat": 200305.0, "double_halb": 2.5, "double_gross": 1e16,
                    "double_negativ": -123456789.0, "double_klein": 5e-324}.items():
        schreibe("zahltext_fuzz", name, struct.pack("<d", x))
    schreibe("zahltext_fuzz", "int_gross", struct.pack("<q", 999999999999999))


# ----------------------------------------------------------------------------------------
# datum_fuzz: a text (trimmed, split); its first bytes also as three floats and as small
# whole numbers, and as digits of the four layouts.

def datum():
    texte = {
        "punkt_lang": b"15.03.2003",
        "punkt_kurz": b"05.03.04",
        "kompakt_kurz": b"050304",
        "kompakt_lang": b"05032004",
        "einstellig": b"5.3.2004",
        "leer": b"",
        "nul_vorn": b"\0abc  ",
        "blanks": b"  AB ",
        "feld": b"monatlich      ",
        "nul_hinten": b"AB  \0",
        "lang": b"05.03.20041",
    }
    for name, t in texte.items():
        schreibe("datum_fuzz", name, t)
    for name, z in {"feb29": (29.0, 2.0, 2004.0), "feb29_2003": (29.0, 2.0, 2003.0),
                    "halbtag": (1.5, 1.0, 2005.0), "jahr2100": (29.0, 2.0, 2100.0)}.items():
        schreibe("datum_fuzz", name, struct.pack("<fff", *z))


# ----------------------------------------------------------------------------------------
# lauf_fuzz.

class Eingabe:
    def __init__(self):
        self.b = bytearray()

    def u8(self, x):
        self.b.append(x & 0xFF)

    def u16(self, x):
        self.b += struct.pack("<H", x & 0xFFFF)

    def roh(self, daten):
        self.b += daten


# Indices of the tables in lauf_fuzz.cpp.
MONATLICH, EINMALIG, ZWEIMONATLICH, VIERTELJ, HALBJ, JAEHRLICH = 0, 1, 2, 3, 4, 5
WOECHENTLICH = 8


def datum_gebaut(e, tag, versatz, form=0):
    """A date text relative to today: day, month offset (-24..24), form 0..4."""
    e.u8(1 + 3 * form)  # not a multiple of 3
    e.u8(tag)
    e.u8(versatz + 24)


def datum_fest(e, index):
    e.u8(0)
    e.u8(index)


def stam_eintrag(e, intervall, start, ende, aktiv=1, text=0):
    """aktiv: index into '1','1','1','0',' ','\\0','9','J' (art % 8, art not a multiple of 5)."""
    art = {1: 1, 2: 2, 3: 3, 0: 11, 4: 4, 6: 6}[aktiv]
    e.u8(art)
    e.u8(text)
    e.u8(intervall)
    start(e)
    ende(e)


def stam_roh(e, daten, fuell=None):
    e.u8(0 if fuell is not None else 5)
    e.u8(len(daten))
    e.roh(daten)
    if fuell is not None:
        e.u8(fuell)


def kein_rest(e):
    e.u8(1)


def rest(e, n, fuell=ord("r")):
    e.u8(3)  # odd: fill byte taken
    e.u16(n)
    e.u8(fuell)


def faelsatz(e, nummer, geschlossen=False):
    # art % 5 != 0; status index art % 7: 0 -> '0', 1 -> '9'
    e.u8(1 if geschlossen else 7)
    stam_eintrag(e, MONATLICH, lambda e: datum_gebaut(e, 15, 0), lambda e: datum_gebaut(e, 28, 24))
    e.u8(nummer - 2)  # below 240: the number 2 + byte % 40


def datei_vergangen(e, monate_zurueck, saetze, rest_bytes=0, klein=False):
    e.u8(8 * 0 if klein else 8 * 2)  # art % 8 == 0: past; art / 8 % 6 == 0: lower case
    e.u8(monate_zurueck - 1)
    dateiinhalt(e, saetze, rest_bytes)


def datei_heute(e, saetze, rest_bytes=0):
    e.u8(2 + 8 * 2)
    dateiinhalt(e, saetze, rest_bytes)


def datei_fenster(e, monate_vor, saetze, rest_bytes=0):
    e.u8(3 + 8 * 2)
    e.u8(monate_vor - 1)
    dateiinhalt(e, saetze, rest_bytes)


def datei_vor_1999(e, jahr, monat, saetze):
    e.u8(5 + 8 * 2)
    e.u8(jahr - 1990)
    e.u8(monat - 1)
    dateiinhalt(e, saetze, 0)


def dateiinhalt(e, saetze, rest_bytes):
    e.u8(len(saetze))
    for nummer, geschlossen in saetze:
        faelsatz(e, nummer, geschlossen)
    if rest_bytes:
        rest(e, rest_bytes)
    else:
        kein_rest(e)


def kopf(e, tag, monat, jahr, hindernis=1):
    e.u8(tag - 1)
    e.u8(monat - 1)
    e.u8(jahr - 1995)
    e.u8(hindernis)


def stam(e, eintraege, rest_bytes=0):
    e.u8(1)  # present, record 1 blanks
    e.u8(1 + len(eintraege))
    for f in eintraege:
        f(e)
    if rest_bytes:
        rest(e, rest_bytes, ord(" "))
    else:
        kein_rest(e)


FEHLER, ABBRUCH, STROMAUSFALL = 0, 1, 3  # abbruch: odd; power loss after it: art % 4 == 3


def stoerungen(e, liste):
    e.u8(len(liste))
    for art, bei, code, teil in liste:
        e.u8(art)
        e.u16(bei)
        e.u8(code)
        e.u8(teil)


def szenario_maerz_2005(e, hindernis=1):
    kopf(e, 15, 3, 2005, hindernis)
    stam(e, [
        lambda e: stam_eintrag(e, MONATLICH, lambda e: datum_gebaut(e, 31, -2),
                               lambda e: datum_gebaut(e, 31, 24)),
        lambda e: stam_eintrag(e, EINMALIG, lambda e: datum_gebaut(e, 15, 0),
                               lambda e: datum_gebaut(e, 15, 0)),
        lambda e: stam_eintrag(e, ZWEIMONATLICH, lambda e: datum_gebaut(e, 29, -3, 2),
                               lambda e: datum_gebaut(e, 31, 20)),
        lambda e: stam_eintrag(e, VIERTELJ, lambda e: datum_gebaut(e, 30, -4, 3),
                               lambda e: datum_gebaut(e, 31, 24, 4)),
        lambda e: stam_eintrag(e, HALBJ, lambda e: datum_gebaut(e, 31, -7),
                               lambda e: datum_gebaut(e, 31, 24)),
        lambda e: stam_eintrag(e, JAEHRLICH, lambda e: datum_fest(e, 19),  # 29.02.1900
                               lambda e: datum_gebaut(e, 31, 24)),
        lambda e: stam_eintrag(e, MONATLICH, lambda e: datum_gebaut(e, 15, -2),
                               lambda e: datum_gebaut(e, 31, 24), aktiv=0),
        lambda e: stam_eintrag(e, WOECHENTLICH, lambda e: datum_gebaut(e, 15, -2),
                               lambda e: datum_gebaut(e, 31, 24)),
    ])
    e.u8(6)  # due-date files
    datei_fenster(e, 1, [(2, False), (11, False)], rest_bytes=50)
    datei_heute(e, [(12, False)])
    datei_vergangen(e, 6, [(2, False), (3, True), (4, False)])
    datei_vergangen(e, 5, [])
    datei_vergangen(e, 4, [(2, True), (5, False)], rest_bytes=200, klein=True)
    datei_vergangen(e, 2, [(2, False), (6, False), (7, True), (8, False)])


def lauf():
    e = Eingabe()
    szenario_maerz_2005(e)
    e.u8(1)  # no journal
    stoerungen(e, [])
    schreibe("lauf_fuzz", "maerz_2005", bytes(e.b))

    for name, liste in {"abbruch_beim_uebertrag": [(ABBRUCH, 160, 0, 1)],
                        "fehler_beim_schreiben": [(FEHLER, 120, 1, 2)],
                        "zwei_abbrueche": [(ABBRUCH, 150, 0, 1), (ABBRUCH, 9, 0, 3)],
                        "stromausfall": [(STROMAUSFALL, 100, 0, 1)],
                        "zwei_stromausfaelle": [(STROMAUSFALL, 110, 0, 1),
                                                (STROMAUSFALL, 20, 0, 3)]}.items():
        e = Eingabe()
        szenario_maerz_2005(e)
        e.u8(1)
        stoerungen(e, liste)
        schreibe("lauf_fuzz", name, bytes(e.b))

    # A journal of a carry-over that was stopped while it carried.
    e = Eingabe()
    szenario_maerz_2005(e)
    e.u8(0)  # journal
    e.u8(1)  # well-formed, target holds a beginning of the carried records
    e.u8(1)  # choice: not a multiple of 3
    for _ in range(4):
        e.u8(1)  # every past file a source
    e.u16(500)
    stoerungen(e, [(ABBRUCH, 30, 0, 1)])
    schreibe("lauf_fuzz", "protokoll_angefangen", bytes(e.b))

    # Obstacles: today's file read-only, a past file that cannot be opened.
    for name, art, wahl in (("heute_schreibgeschuetzt", 4, 3), ("alt_ohne_zugriff", 7, 5)):
        e = Eingabe()
        szenario_maerz_2005(e, hindernis=8 * art)
        e.u8(1)  # no journal
        e.u8(wahl)  # the due-date file: index wahl // 2 in the order above
        stoerungen(e, [])
        schreibe("lauf_fuzz", name, bytes(e.b))

    # A torn journal.
    e = Eingabe()
    szenario_maerz_2005(e)
    e.u8(0)
    e.u8(2)
    e.u8(0)
    for _ in range(4):
        e.u8(1)
    e.u16(40)
    stoerungen(e, [])
    schreibe("lauf_fuzz", "protokoll_zerrissen", bytes(e.b))

    # January 1999: nothing is past; files before 1999 stay.
    e = Eingabe()
    kopf(e, 10, 1, 1999)
    stam(e, [lambda e: stam_eintrag(e, JAEHRLICH, lambda e: datum_gebaut(e, 31, -12),
                                    lambda e: datum_gebaut(e, 31, 24))], rest_bytes=100)
    e.u8(2)
    datei_vor_1999(e, 1998, 12, [(2, False)])
    datei_heute(e, [(2, False)], rest_bytes=300)
    e.u8(1)
    stoerungen(e, [])
    schreibe("lauf_fuzz", "januar_1999", bytes(e.b))

    # Malformed master records and dates.
    e = Eingabe()
    kopf(e, 28, 12, 2030)
    stam(e, [lambda e, i=i: stam_eintrag(e, i % 16, lambda e: datum_fest(e, i),
                                         lambda e: datum_fest(e, 35 - i)) for i in range(36)])
    e.u8(1)
    datei_vergangen(e, 1, [(3, False)])
    e.u8(1)
    stoerungen(e, [])
    schreibe("lauf_fuzz", "seltsame_daten", bytes(e.b))

    # A directory where today's file should be.
    e = Eingabe()
    kopf(e, 1, 6, 2010, hindernis=3 * 8)
    stam(e, [lambda e: stam_eintrag(e, MONATLICH, lambda e: datum_gebaut(e, 1, 0),
                                    lambda e: datum_gebaut(e, 1, 3))])
    e.u8(0)
    e.u8(1)  # no journal
    e.u8(1)  # obstacle choice: today's month file (no due-date file in the image)
    stoerungen(e, [])
    schreibe("lauf_fuzz", "ordner_statt_datei", bytes(e.b))

    # Raw bytes everywhere.
    e = Eingabe()
    kopf(e, 3, 7, 2020)
    e.u8(3)
    e.u8(4)
    stam_roh(e, bytes(range(200)), fuell=0)
    stam_roh(e, b"x" * 250)
    stam_roh(e, b"")
    e.u8(1)
    e.u8(2)
    e.u8(0)
    e.u8(3)
    e.u8(1)
    e.u8(0)  # raw due record
    e.u8(100)
    e.roh(bytes(range(100)))
    e.u8(0x39)
    kein_rest(e)
    e.u8(7)  # odd name
    e.u8(0)
    e.u8(0)
    kein_rest(e)
    e.u8(0)
    e.u8(0)
    journal = b"faelreorg uebertrag 1\nziel 0 FL202007.DAT\n"
    e.u8(len(journal))
    e.roh(journal)
    stoerungen(e, [])
    schreibe("lauf_fuzz", "roh", bytes(e.b))


def main():
    zahltext()
    datum()
    lauf()
    return 0


if __name__ == "__main__":
    sys.exit(main())

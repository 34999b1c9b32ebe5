/*
 * Writes and reads the text of the undo record, which grows by blocks of lines, each closed by a
 * "summe" line. The writing side builds lines with kopfzeilen() and the zeile() functions and
 * passes them to Buchschreiber::block(), which adds a sum over the whole text so far, earlier sum
 * lines included. buch_lesen() goes the other way: it collects lines until a sum line confirms
 * them, then hands the block to Leser, which builds the Ruecknahmebuch and holds the blocks to
 * their order: head, facts, end of the run, undo begun, undo done. An unfinished block at the end
 * is dropped, while other deviations make the record damaged.
 */
#include "reorg/ruecknahmebuch.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>
#include <optional>

#include "files/inhaltssumme.h"

namespace fael {

namespace {

constexpr std::string_view kopf = "faelreorg ruecknahme 1";
// The first words of the lines, used by zeilenanfang() to recognise a line cut short. A new kind
// of line needs its word here as well as a branch in zeile_lesbar() and in Leser, or a record
// holding it reads as damaged.
constexpr std::string_view woerter[] = {
    "lauf",    "beginn", "fortsetzung", "fehlte",     "vorher",          "behalten", "ende",
    "nachher", "weg",    "datei",       "ruecknahme", "zurueckgenommen", "summe"};

std::uint64_t summe_von(std::string_view text) {
  Inhaltssumme s;
  s.dazu(text);
  return s.wert();
}

// Blanks are refused because felder() splits lines at them. The length 6 is given explicitly since
// the set ends in a NUL, which would otherwise end the literal and drop out of the set.
bool gueltiger_name(std::string_view name) {
  return !name.empty() &&
         name.find_first_of(std::string_view(" \n\r/\\\0", 6)) == std::string_view::npos;
}

// Two lowercase digits per byte, high half first: the bytes 0x1A 0x30 become "1a30". No bytes
// become "-", so that the field stays visible in its line.
std::string hex_von(std::string_view bytes) {
  if (bytes.empty()) return "-";
  static constexpr char ziffern[] = "0123456789abcdef";
  std::string aus;
  for (const unsigned char c : bytes) {
    aus += ziffern[c >> 4];
    aus += ziffern[c & 15];
  }
  return aus;
}

// The reverse of hex_von(). Uppercase digits are refused although from_chars takes them, so that
// only the spelling hex_von() writes is accepted; a pair such as "1g" fails because the parse
// stops after one digit.
std::optional<std::string> bytes_von(std::string_view hex) {
  if (hex == "-") return std::string();
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string aus;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    unsigned wert = 0;
    const auto [ende, fehler] = std::from_chars(hex.data() + i, hex.data() + i + 2, wert, 16);
    if (fehler != std::errc() || ende != hex.data() + i + 2 || (hex[i] >= 'A' && hex[i] <= 'F') ||
        (hex[i + 1] >= 'A' && hex[i + 1] <= 'F'))
      return std::nullopt;
    aus += static_cast<char>(wert);
  }
  return aus;
}

// The fields of a line, split at single blanks.
std::vector<std::string_view> felder(std::string_view zeile) {
  // There is at least one field, even for an empty line, so callers may use f[0] unchecked. Two
  // blanks in a row give an empty field between them, which raises the count and so fails the size
  // checks.
  std::vector<std::string_view> f;
  for (std::size_t pos = 0;;) {
    const std::size_t blank = zeile.find(' ', pos);
    f.push_back(zeile.substr(pos, blank - pos));
    if (blank == std::string_view::npos) return f;
    pos = blank + 1;
  }
}

// The whole text has to be the number: empty text, a sign, trailing characters or a value beyond
// 64 bits give nullopt.
std::optional<std::uint64_t> zahl(std::string_view text, int basis = 10) {
  std::uint64_t wert = 0;
  if (text.empty()) return std::nullopt;
  const auto [ende, fehler] = std::from_chars(text.data(), text.data() + text.size(), wert, basis);
  if (fehler != std::errc() || ende != text.data() + text.size()) return std::nullopt;
  return wert;
}

// A moment as the record writes it: JJJJ-MM-TT HH:MM:SS.
bool zeitpunkt(std::string_view t) {
  // Tests the form only, not the ranges of month, day or hour. In soll a '0' stands for any digit;
  // the other characters must match exactly.
  if (t.size() != 19) return false;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char soll = i == 4 || i == 7 ? '-' : i == 10 ? ' ' : i == 13 || i == 16 ? ':' : '0';
    if (soll == '0' ? (t[i] < '0' || t[i] > '9') : t[i] != soll) return false;
  }
  return true;
}

// Takes in one block's lines; a message when they do not fit the record.
class Leser {
 public:
  Ruecknahmebuch buch;
  bool angefangen = false;

  // Call it with the blocks in file order, since what a block may hold depends on angefangen and
  // buch.stand left by those before it. After a message buch may be partly filled and is not to be
  // used.
  std::string block(const std::vector<std::string_view>& zeilen) {
    std::size_t i = 0;
    if (!angefangen) {
      if (zeilen.size() < 3 || zeilen[0] != kopf) return "es beginnt nicht mit seinem Kopf";
      const auto lauf = felder(zeilen[1]);
      const auto nummer = lauf.size() == 2 && lauf[0] == "lauf" && lauf[1].size() == 4
                              ? zahl(lauf[1], 16)
                              : std::nullopt;
      if (!nummer || *nummer == 0) return "die Nummer des Laufs fehlt";
      if (!zeilen[2].starts_with("beginn ") || !zeitpunkt(zeilen[2].substr(7)))
        return "der Beginn des Laufs fehlt";
      buch.lauf = static_cast<std::uint32_t>(*nummer);
      buch.beginn = std::string(zeilen[2].substr(7));
      angefangen = true;
      i = 3;
    }
    // Tested before the check on stand, because these are the lines that may still come after the
    // end of a run.
    if (i < zeilen.size() &&
        (zeilen[i].starts_with("ruecknahme ") || zeilen[i].starts_with("zurueckgenommen ")))
      return ruecknahme(zeilen, i);
    // Once the run has ended or an undo has begun, no more facts about files are accepted.
    if (buch.stand != Ruecknahmebuch::offen) return "nach dem Ende des Laufs folgen Angaben";
    // A resumed run may put its moment at the front of a block, before the facts or the end line.
    if (i < zeilen.size() && zeilen[i].starts_with("fortsetzung ")) {
      if (!zeitpunkt(zeilen[i].substr(12))) return "eine Fortsetzung ohne Zeitpunkt";
      buch.fortsetzungen.emplace_back(zeilen[i].substr(12));
      ++i;
    }
    if (i < zeilen.size() && zeilen[i].starts_with("ende ")) return ende(zeilen, i);
    for (; i < zeilen.size(); ++i)
      if (std::string fehler = tatsache(zeilen[i]); !fehler.empty()) return fehler;
    return {};
  }

 private:
  // Positions in buch.eintraege by file name. Indices are kept, not pointers, because the vector
  // moves its elements as it grows.
  std::map<std::string, std::size_t, std::less<>> nummer_;

  // Takes in one fact about a file as it was before the run. Several facts on one name are merged
  // into one entry, which keeps the place of its first mention; the undo walks the entries
  // backwards, so that place decides the order of its steps.
  std::string tatsache(std::string_view zeile) {
    const auto f = felder(zeile);
    if (f.size() < 2 || !gueltiger_name(f[1])) return "eine Zeile ohne Dateinamen";
    const std::string name(f[1]);
    const auto it = nummer_.find(name);
    Bucheintrag* e = it == nummer_.end() ? nullptr : &buch.eintraege[it->second];
    const auto neu = [&]() -> Bucheintrag& {
      nummer_[name] = buch.eintraege.size();
      buch.eintraege.push_back({});
      buch.eintraege.back().name = name;
      return buch.eintraege.back();
    };
    // Being absent can only be the first thing said of a file, and the checks below let nothing
    // follow it.
    if (f[0] == "fehlte" && f.size() == 2) {
      if (e) return name + " fehlte, nachdem es schon genannt war";
      neu().fehlte = true;
      return {};
    }
    if (f[0] == "vorher" && f.size() == 6) {
      // The fields are length, start of the saved part, its bytes and a count of zero bytes after
      // them, which together must reach the old length: 300 = 256 + 40 + 4. A start beyond the
      // length is tested on its own because the unsigned sum can wrap around.
      const auto laenge = zahl(f[2]), ab = zahl(f[3]), nullen = zahl(f[5]);
      const auto rest = bytes_von(f[4]);
      if (!laenge || !ab || !nullen || !rest || *ab + rest->size() + *nullen != *laenge ||
          *ab > *laenge)
        return "die Angaben zu " + name + " stimmen nicht zusammen";
      // A second "vorher" is accepted only when it reaches further to the front of the same file:
      // after a start of 512 one of 256 replaces it, while 512 again or another length is an
      // error. It is also refused once the file has been kept.
      if (e && (e->fehlte || !e->angehaengt || !e->aufbewahrt.empty() || e->laenge != *laenge ||
                *ab >= e->ab))
        return name + " wurde zweimal verschieden festgehalten";
      Bucheintrag& d = e ? *e : neu();
      d.angehaengt = true;
      d.laenge = *laenge;
      d.ab = *ab;
      d.rest = *rest;
      d.nullen = *nullen;
      return {};
    }
    // May follow a "vorher" of the same file, which is then both appended to and kept. The
    // opposite order is refused above.
    if (f[0] == "behalten" && f.size() == 3 && gueltiger_name(f[2])) {
      if (e && (e->fehlte || !e->aufbewahrt.empty()))
        return name + " wurde zweimal verschieden festgehalten";
      (e ? *e : neu()).aufbewahrt = std::string(f[2]);
      return {};
    }
    return "eine unbekannte Zeile";
  }

  // Reads the state the run left: the names of the data files, and length and sums or the kept
  // name of files it dealt with. The stand becomes fertig only after the last line has passed.
  std::string ende(const std::vector<std::string_view>& zeilen, std::size_t i) {
    if (!zeitpunkt(zeilen[i].substr(5))) return "das Ende ohne Zeitpunkt";
    buch.ende = std::string(zeilen[i].substr(5));
    for (++i; i < zeilen.size(); ++i) {
      const auto f = felder(zeilen[i]);
      if (f.size() == 2 && f[0] == "datei" && gueltiger_name(f[1])) {
        buch.dateien.emplace_back(f[1]);
        continue;
      }
      Nachher n;
      if (f.size() == 5 && f[0] == "nachher" && gueltiger_name(f[1])) {
        const auto laenge = zahl(f[2]), vorn = zahl(f[3], 16), hinten = zahl(f[4], 16);
        if (!laenge || !vorn || !hinten || f[3].size() != 16 || f[4].size() != 16)
          return "die Angaben nach dem Lauf zu " + std::string(f[1]) + " stimmen nicht";
        // The sums cover the front and the back part of the file and must have the full 16 digits
        // that als_hex() output is compared with here.
        n = {std::string(f[1]), "", *laenge, *vorn, *hinten};
      } else if (f.size() == 4 && f[0] == "weg" && gueltiger_name(f[1]) && gueltiger_name(f[2]) &&
                 zahl(f[3])) {
        // The file is gone from its name, so the length is that of the kept file and there are no
        // sums.
        n = {std::string(f[1]), std::string(f[2]), *zahl(f[3]), 0, 0};
      } else {
        return "eine unbekannte Zeile nach dem Ende";
      }
      // The undo looks up the entry of each Nachher and dereferences it without a test; this check
      // is what makes that valid.
      if (!buch.eintrag(n.name)) return n.name + " ist nach dem Lauf genannt, aber nicht davor";
      buch.nachher.push_back(std::move(n));
    }
    buch.stand = Ruecknahmebuch::fertig;
    return {};
  }

  // An undo line must be the last of its block. "ruecknahme" is accepted from offen or fertig and
  // "zurueckgenommen" only from begonnen, so neither can appear twice. Beginning replaces fertig,
  // and a later run of the undo therefore takes the checks meant for a record without a known end.
  std::string ruecknahme(const std::vector<std::string_view>& zeilen, std::size_t i) {
    if (i + 1 != zeilen.size()) return "eine Rücknahme mit weiteren Angaben";
    const std::string_view z = zeilen[i];
    if (z.starts_with("ruecknahme ") && zeitpunkt(z.substr(11)) &&
        (buch.stand == Ruecknahmebuch::offen || buch.stand == Ruecknahmebuch::fertig)) {
      buch.ruecknahme_um = std::string(z.substr(11));
      buch.stand = Ruecknahmebuch::begonnen;
      return {};
    }
    if (z.starts_with("zurueckgenommen ") && zeitpunkt(z.substr(16)) &&
        buch.stand == Ruecknahmebuch::begonnen) {
      buch.zurueckgenommen_um = std::string(z.substr(16));
      buch.stand = Ruecknahmebuch::zurueckgenommen;
      return {};
    }
    return "eine Rücknahme, die nicht an ihrer Stelle steht";
  }
};

// Whether a whole line is one the record writes, whatever its place.
bool zeile_lesbar(std::string_view z) {
  // Judges a line by itself, before its sum has been seen. This also covers whole lines of an
  // unfinished last block, which never reach Leser, so that foreign text there is told apart from
  // an interrupted write.
  if (z == kopf) return true;
  const auto f = felder(z);
  const std::string_view wort = f[0];
  // The min keeps substr() from throwing for a word without a blank after it: "ende" alone gives
  // an empty value, which zeitpunkt() refuses.
  const std::string_view wert = z.substr(std::min(z.size(), wort.size() + 1));
  if (wort == "lauf") return f.size() == 2 && f[1].size() == 4 && zahl(f[1], 16);
  if (wort == "beginn" || wort == "fortsetzung" || wort == "ende" || wort == "ruecknahme" ||
      wort == "zurueckgenommen")
    return zeitpunkt(wert);
  const auto name = [&](std::size_t i) { return f.size() > i && gueltiger_name(f[i]); };
  const auto nummer = [&](std::size_t i, int basis = 10) {
    return f.size() > i && zahl(f[i], basis).has_value();
  };
  if (wort == "fehlte" || wort == "datei") return f.size() == 2 && name(1);
  if (wort == "behalten") return f.size() == 3 && name(1) && name(2);
  if (wort == "vorher")
    return f.size() == 6 && name(1) && nummer(2) && nummer(3) && bytes_von(f[4]) && nummer(5);
  if (wort == "nachher")
    return f.size() == 5 && name(1) && nummer(2) && nummer(3, 16) && nummer(4, 16);
  if (wort == "weg") return f.size() == 4 && name(1) && name(2) && nummer(3);
  return false;
}

// Whether a line cut short can be the beginning of a line of the record.
bool zeilenanfang(std::string_view zeile) {
  // The caller has already removed zeros at the end, so one found here lies in the middle of the
  // text, which a line cut short does not have.
  if (zeile.find('\0') != std::string_view::npos) return false;
  if (std::string_view(kopf).starts_with(zeile)) return true;
  for (const std::string_view wort : woerter) {
    // Either the word itself is cut, as in "vorh", or it is complete and followed by a blank; what
    // stands after the blank is not examined.
    if (wort.starts_with(zeile)) return true;
    if (zeile.starts_with(std::string(wort) + " ")) return true;
  }
  return false;
}

}  // namespace

// The result points into eintraege and holds only until that vector changes; nullptr for an
// unknown name.
const Bucheintrag* Ruecknahmebuch::eintrag(std::string_view name) const {
  const auto it = std::find_if(eintraege.begin(), eintraege.end(),
                               [&](const Bucheintrag& e) { return e.name == name; });
  return it == eintraege.end() ? nullptr : &*it;
}

// bisher must be exactly the text the new block will stand behind in the file, since the sums run
// over it too.
Buchschreiber::Buchschreiber(std::string_view bisher) : text_(bisher) {}

// Returns only the new part for appending, but keeps the whole text, so that a further call
// continues the sum.
std::string Buchschreiber::block(const std::string& zeilen) {
  text_ += zeilen;
  const std::string summe = "summe " + als_hex(summe_von(text_)) + "\n";
  text_ += summe;
  return zeilen + summe;
}

// The run number is written as four hex digits of its low 16 bits, 26 as "001A". Leser refuses
// "0000". The lines carry no sum yet and have to go through Buchschreiber::block().
std::string kopfzeilen(std::uint32_t lauf, const std::string& beginn) {
  char nummer[8];
  std::snprintf(nummer, sizeof nummer, "%04X", static_cast<unsigned>(lauf & 0xFFFF));
  return std::string(kopf) + "\nlauf " + nummer + "\nbeginn " + beginn + "\n";
}

// An entry both appended to and kept gives only its "vorher" line here; the keeping needs
// behalten_zeile() besides.
std::string zeile(const Bucheintrag& e) {
  if (e.fehlte) return "fehlte " + e.name + "\n";
  if (!e.angehaengt) return behalten_zeile(e.name, e.aufbewahrt);
  return "vorher " + e.name + " " + std::to_string(e.laenge) + " " + std::to_string(e.ab) + " " +
         hex_von(e.rest) + " " + std::to_string(e.nullen) + "\n";
}

std::string behalten_zeile(const std::string& name, const std::string& aufbewahrt) {
  return "behalten " + name + " " + aufbewahrt + "\n";
}

std::string zeile(const Nachher& n) {
  if (!n.aufbewahrt.empty())
    return "weg " + n.name + " " + n.aufbewahrt + " " + std::to_string(n.laenge) + "\n";
  return "nachher " + n.name + " " + std::to_string(n.laenge) + " " + als_hex(n.vorn) + " " +
         als_hex(n.hinten) + "\n";
}

std::string zeile(std::string_view wort, std::string_view wert) {
  return std::string(wort) + " " + std::string(wert) + "\n";
}

GelesenesBuch buch_lesen(std::string_view text) {
  GelesenesBuch g;
  Leser leser;
  std::vector<std::string_view> zeilen;
  // Runs on over the whole text without restarting at a block, to match the sum Buchschreiber
  // forms. A changed byte in an early block therefore shows at that block's own sum line.
  Inhaltssumme summe;
  const auto beschaedigt = [&](std::string grund) {
    g.zustand = GelesenesBuch::beschaedigt;
    g.grund = std::move(grund);
    return g;
  };
  std::size_t pos = 0, blockanfang = 0;
  while (pos < text.size()) {
    const std::size_t ende = text.find('\n', pos);
    if (ende == std::string_view::npos) break;
    const std::string_view z = text.substr(pos, ende - pos);
    if (z.starts_with("summe ")) {
      summe.dazu(text.substr(blockanfang, pos - blockanfang));
      // A complete sum line that does not match, or closes no lines, counts as damage and not as
      // an interrupted write.
      if (z.substr(6) != als_hex(summe.wert()) || zeilen.empty())
        return beschaedigt("die Prüfsumme eines Abschnitts stimmt nicht");
      if (std::string fehler = leser.block(zeilen); !fehler.empty()) return beschaedigt(fehler);
      // The sum line itself joins the sum only after it has been compared, as it did when written.
      summe.dazu(text.substr(pos, ende + 1 - pos));
      zeilen.clear();
      // gueltig_bis marks the end of the last confirmed block; lines behind it count for nothing,
      // even when each is readable.
      g.gueltig_bis = blockanfang = ende + 1;
    } else {
      if (!zeile_lesbar(z)) return beschaedigt("eine unbekannte Zeile");
      zeilen.push_back(z);
    }
    pos = ende + 1;
  }
  // Behind the last whole block only a block cut short while it was written: whole lines of
  // the record, perhaps the beginning of one more, perhaps zero bytes that were never written.
  std::string_view rest = text.substr(pos);
  rest = rest.substr(0, rest.find_last_not_of('\0') + 1);  // npos + 1: nothing but zeros
  if (!rest.empty() && !zeilenanfang(rest)) return beschaedigt("sein Ende ist unlesbar");
  // Lines still waiting in zeilen have no sum and are dropped here with the rest.
  if (!leser.angefangen) return g;  // nothing whole yet: no record
  g.zustand = GelesenesBuch::gueltig;
  g.buch = std::move(leser.buch);
  return g;
}

// "2031-03-07 14:05:09" becomes "07.03.2031 14:05:09"; text of another length is returned as it
// is.
std::string als_anzeige(const std::string& z) {
  if (z.size() != 19) return z;
  return z.substr(8, 2) + "." + z.substr(5, 2) + "." + z.substr(0, 4) + " " + z.substr(11);
}

// Four hex digits each for run and file, from the low 16 bits: run 26, file 3 gives
// "001A0003.ALT".
std::string aufbewahrungsname(std::uint32_t lauf, std::uint32_t nummer) {
  char name[16];
  std::snprintf(name, sizeof name, "%04X%04X.ALT", static_cast<unsigned>(lauf & 0xFFFF),
                static_cast<unsigned>(nummer & 0xFFFF));
  return name;
}

// Digits may be in either case, since copying to another medium can change it; the ending must be
// wholly upper or wholly lower case.
bool aufbewahrungsname_ist(std::string_view name) {
  if (name.size() != 12 || (name.substr(8) != ".ALT" && name.substr(8) != ".alt")) return false;
  return name.substr(0, 8).find_first_not_of("0123456789ABCDEFabcdef") == std::string_view::npos;
}

}  // namespace fael

#include "files/faelligkeitsdatei.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "dates/zahltext.h"

namespace fael {

namespace {

// The position behind the last byte that is not zero, or nullopt when all are zero.
std::optional<std::size_t> hinter_letztem_byte(std::span<const char> bytes) {
  for (std::size_t i = bytes.size(); i > 0; --i)
    if (bytes[i - 1] != 0) return i;
  return std::nullopt;
}

}  // namespace

std::size_t ganze_faelsaetze(std::string_view bytes) {
  return hinter_letztem_byte(std::span<const char>(bytes.data(), bytes.size())).value_or(0) /
         faellaenge;
}

std::string faelname(double monatsschluessel) {
  return faelvorsilbe + monatstext(monatsschluessel) + faelendung;
}

Faelligkeitsdatei::Faelligkeitsdatei(Datenverzeichnis& dv, std::string name, bool anlegen,
                                     Schreibweise s)
    : name_(std::move(name)), datei_(dv.oeffnen(name_, anlegen, s)) {
  if (datei_) {
    if (!datei_->andere_schreibweise().empty()) name_ = datei_->andere_schreibweise();
    angelegt_ = datei_->angelegt();
    laenge_ = datei_->laenge();
  }
}

std::uint64_t Faelligkeitsdatei::datenende() {
  if (datenende_) return *datenende_;
  // From the end backwards, one block at a time; almost always the last byte is not zero.
  constexpr std::uint64_t block = 4096;
  std::array<char, block> puffer;
  std::uint64_t ende = laenge_;
  while (ende > 0) {
    const std::uint64_t von = (ende - 1) / block * block;
    const auto n = static_cast<std::size_t>(ende - von);
    roh_lesen(von, std::span(puffer).first(n));
    if (const auto hinter = hinter_letztem_byte(std::span(puffer).first(n))) {
      ende = von + *hinter;
      break;
    }
    ende = von;
  }
  datenende_ = ende;
  return ende;
}

std::size_t Faelligkeitsdatei::roh_lesen(std::uint64_t offset, std::span<char> puffer) {
  if (puffer.empty()) return 0;
  const std::size_t gelesen = datei_->lesen(offset, puffer);  // fewer only at the end
  std::memset(puffer.data() + gelesen, 0, puffer.size() - gelesen);
  return gelesen;
}

void Faelligkeitsdatei::alle_lesen(const std::function<void(std::span<const char>)>& block,
                                   std::size_t satzblock) {
  const std::uint64_t ende = anhaengeposition();
  std::vector<char> puffer(std::min<std::uint64_t>(ende, satzblock * faellaenge));
  for (std::uint64_t pos = 0; pos < ende;) {
    const std::size_t n =
        static_cast<std::size_t>(std::min<std::uint64_t>(puffer.size(), ende - pos));
    roh_lesen(pos, std::span(puffer).first(n));
    block(std::span<const char>(puffer).first(n));
    pos += n;
  }
}

void Faelligkeitsdatei::anhaengen(std::span<const char> saetze) {
  schreiben_ab(anhaengeposition(), saetze);
}

void Faelligkeitsdatei::schreiben_ab(std::uint64_t offset, std::span<const char> saetze) {
  if (saetze.empty()) return;
  const std::uint64_t ende = offset + saetze.size();
  const std::uint64_t daten_vorher = datenende();
  try {
    datei_->schreiben(offset, saetze);
    // Zero bytes left behind the new records, never written, go: the file then ends on its
    // last record, as after a run that was not interrupted.
    if (laenge_ > ende && daten_vorher <= ende) {
      datei_->kuerzen(ende);
      laenge_ = ende;
    }
  } catch (const Fehler&) {
    zuruecknehmen();
    throw;
  }
  laenge_ = std::max(laenge_, ende);
  if (daten_vorher <= ende) {
    const auto hinter = hinter_letztem_byte(saetze);
    if (hinter)
      datenende_ = offset + *hinter;
    else if (daten_vorher > offset)
      datenende_.reset();  // zeros written over the end: look again when asked
  }
}

std::pair<std::size_t, std::size_t> Faelligkeitsdatei::angleichen(std::uint64_t offset,
                                                                  std::span<const char> saetze) {
  const std::size_t lesbar =
      offset >= laenge_
          ? 0
          : static_cast<std::size_t>(std::min<std::uint64_t>(saetze.size(), laenge_ - offset));
  std::vector<char> gelesen(lesbar);
  roh_lesen(offset, gelesen);
  std::size_t von = 0, bis = saetze.size();  // the bytes to write: [von, bis)
  while (von < lesbar && gelesen[von] == saetze[von]) ++von;
  if (bis == lesbar)
    while (bis > von && gelesen[bis - 1] == saetze[bis - 1]) --bis;
  if (von >= bis) return {0, 0};
  const std::span<const char> teil = saetze.subspan(von, bis - von);
  try {
    datei_->schreiben(offset + von, teil);
  } catch (const Fehler&) {
    zuruecknehmen();
    throw;
  }
  laenge_ = std::max<std::uint64_t>(laenge_, offset + bis);
  datenende_.reset();
  return {von, bis};
}

void Faelligkeitsdatei::zuruecknehmen() {
  try {
    datei_->kuerzen(laenge_);
  } catch (const Fehler&) {
    // The first failure is the one reported; a torn tail is overwritten by the next append.
  }
}

void Faelligkeitsdatei::kuerzen(std::uint64_t laenge) {
  datei_->kuerzen(laenge);
  laenge_ = laenge;
  datenende_.reset();
}

void Faelligkeitsdatei::sichern() { datei_->sichern(); }

void Faelligkeitsdatei::schliessen() {
  if (datei_) datei_->schliessen();
  datei_.reset();
}

}  // namespace fael

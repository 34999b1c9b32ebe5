#include "files/faelligkeitsdatei.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "dates/zahltext.h"

namespace fael {

std::string faelname(double monatsschluessel) {
  return "FL" + monatstext(monatsschluessel) + ".DAT";
}

Faelligkeitsdatei::Faelligkeitsdatei(Datenverzeichnis& dv, std::string name, bool anlegen)
    : name_(std::move(name)), datei_(dv.oeffnen(name_, anlegen)) {
  if (datei_) laenge_ = datei_->laenge();
}

std::size_t Faelligkeitsdatei::roh_lesen(std::uint64_t offset, std::span<char> puffer) {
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
  try {
    datei_->schreiben(offset, saetze);
  } catch (const Fehler&) {
    try {
      datei_->kuerzen(laenge_);
    } catch (const Fehler&) {
      // The first failure is the one reported; a torn tail is overwritten by the next append.
    }
    throw;
  }
  laenge_ = std::max<std::uint64_t>(laenge_, offset + saetze.size());
}

void Faelligkeitsdatei::sichern() { datei_->sichern(); }

void Faelligkeitsdatei::schliessen() {
  if (datei_) datei_->schliessen();
  datei_.reset();
}

}  // namespace fael

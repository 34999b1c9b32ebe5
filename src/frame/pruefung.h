#pragma once
// The check (--check): reads the directory, changes nothing, and lists what needs a person's
// attention. Silent when there is nothing, so that a cron job mails only when there is.
#include <functional>
#include <string>
#include <string_view>

#include "files/sperrdatei.h"
#include "platform/fehler.h"
#include "platform/plattform.h"

namespace fael {

// Writes one line per finding through schreibe. Returns 0 when there is nothing to report,
// etwas_gefunden when there is, or the failure code when the directory cannot be read (and
// then what failed in fehler): also 70 when another workstation's lock file stays longer than
// wartezeit, as the run would end.
int pruefen(Plattform& echt, const std::function<bool(std::string_view)>& schreibe,
            std::string& fehler, const std::function<void()>& wartet = {},
            int wartezeit = standard_wartezeit);

}  // namespace fael

#include "transmit/forms.h"

#include <chrono>
#include <cmath>

#include "core/basic.h"
#include "core/station.h"

namespace trov {

namespace {
bool SixDigits(std::string_view s) {
  if (s.size() != 6) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}
}  // namespace

std::string UtcStamp(const Station& st) {
  if (st.cfg.UtcOffset == 0) return st.core.TimeStamp;
  // local time less the offset, whole minutes, across day and month ends
  const double utc = st.pf.clock().Now() - static_cast<double>(st.cfg.UtcOffset) * 3600;
  const auto minutes = static_cast<long long>(std::floor(utc / 60));
  const long long days = minutes >= 0 ? minutes / 1440 : -((-minutes + 1439) / 1440);
  const long long inDay = minutes - days * 1440;
  const std::chrono::year_month_day ymd{std::chrono::sys_days{std::chrono::days{days}}};
  return Two(static_cast<int>(static_cast<unsigned>(ymd.day()))) + Two(static_cast<int>(inDay / 60)) +
         Two(static_cast<int>(inDay % 60));
}

std::string TodayPosition(std::string_view text) {
  if (text.size() < 8 || text[7] != '/') return std::string(text);
  const char type = text[0];
  const std::string_view stamp = text.substr(1, 6);
  const std::string_view rest = text.substr(8);
  // no time at all: today's untimed report
  if ((type == 'z' || type == 'Z' || type == '@' || type == '!') && stamp == "******")
    return "!" + std::string(rest);
  if ((type == 'z' || type == 'Z') && SixDigits(stamp))
    return "@" + std::string(stamp) + "z" + std::string(rest);
  return std::string(text);
}

std::string TodayGridReport(const std::string& own) {
  return RTrim(">" + Trim(Cols(own, 19, 24)) + At(own, 34) + At(own, 44) + Mid(own, 45));
}

std::string TodayObject(const std::string& rec, char aliveOrKilled, bool utc,
                        const std::string& nowStamp) {
  const std::string stamp = Cols(rec, 19, 24);
  return ";" + PadCut(Cols(rec, 1, 9), 9) + aliveOrKilled + (SixDigits(stamp) ? stamp : nowStamp) +
         (utc ? "z" : "/") + RTrim(Mid(rec, 26));
}

std::string TodayStatus(const std::string& latest, const std::string& utcStamp) {
  return ">" + utcStamp + "z" + RTrim(Mid(latest, 26));
}

std::string TncBeaconCommand(const std::string& sent, bool atFormat) {
  // a status (a grid square) is beaconed as it is
  if (!sent.empty() && sent[0] == '>') return "BT " + sent;
  return atFormat ? "BT /" + RTrim(Mid(sent, 2)) : "BT " + Left(sent, 26) + "/TROV off. TNC only";
}

}  // namespace trov

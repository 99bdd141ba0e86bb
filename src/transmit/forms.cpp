#include "transmit/forms.h"

#include <chrono>
#include <cmath>

#include "core/basic.h"
#include "core/station.h"
#include "receive/weather_report.h"

namespace trov {

namespace {
bool SixDigits(std::string_view s) {
  if (s.size() != 6) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Index of the symbol in a position text from record column 18 (column 44).
constexpr size_t kSymbolAt = 44 - 18;

// A position text with the weather group after its symbol in today's fields.
std::string WithTodayWeather(std::string_view text) {
  if (text.size() <= kSymbolAt || text[kSymbolAt] != '_') return std::string(text);
  return std::string(text.substr(0, kSymbolAt)) + TodayWeather(text.substr(kSymbolAt));
}
}  // namespace

std::string TodayWeather(std::string_view fromSymbol) {
  const WxGroupReading g = ReadWxGroup(fromSymbol);
  if (!g.ok) return std::string(fromSymbol);
  const WxReading& r = g.r;
  auto field = [](const std::string& v, size_t width) { return v.empty() ? std::string(width, '.') : v; };
  std::string out = "_" + field(r.dir, 3) + "/" + field(r.speed, 3) + "g" + field(r.gust, 3) + "t" + field(r.temp, 3);
  auto add = [&](char letter, const std::string& v) {
    if (!v.empty()) out += letter + v;
  };
  add('r', r.rainHour);
  add('p', r.rainDay);
  add('P', r.rainMidnight);
  add('h', r.humidity);
  add('b', r.pressure);
  if (!r.luminosity.empty()) {
    // "l" is luminosity of 1000 and more
    const int lum = std::stoi(r.luminosity);
    out += lum < 1000 ? "L" + Right("00" + std::to_string(lum), 3) : "l" + Right("00" + std::to_string(lum - 1000), 3);
  }
  // the comment must not begin like a field, or it is read as one
  if (!g.rest.empty() && g.rest[0] != '/' && g.rest[0] != ' ') out += '/';
  return out + g.rest;
}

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

std::string TodayPosition(std::string_view record) {
  if (record.size() < 8 || record[7] != '/') return std::string(record);
  const std::string whole = WithTodayWeather(record);
  const std::string_view text = whole;
  const char type = text[0];
  const std::string_view stamp = text.substr(1, 6);
  const std::string_view rest = text.substr(8);
  // no time at all: today's untimed report
  if ((type == 'z' || type == 'Z' || type == '@' || type == '!') && stamp == "******")
    return "!" + std::string(rest);
  if ((type == 'z' || type == 'Z') && SixDigits(stamp))
    return "@" + std::string(stamp) + "z" + std::string(rest);
  // Any other mark before a local stamp (a beam heading's "+") starts no
  // report today: it goes out as the local time it is.
  if (type != '@' && type != '/' && SixDigits(stamp)) return "@" + std::string(stamp) + "/" + std::string(rest);
  return std::string(text);
}

std::string TodayGridReport(const std::string& own) {
  return RTrim(">" + Trim(Cols(own, 19, 24)) + At(own, 34) + At(own, 44) + Mid(own, 45));
}

std::string TodayObject(const std::string& rec, char aliveOrKilled, bool utc,
                        const std::string& nowStamp) {
  const std::string stamp = Cols(rec, 19, 24);
  return ";" + PadCut(Cols(rec, 1, 9), 9) + aliveOrKilled + (SixDigits(stamp) ? stamp : nowStamp) +
         (utc ? "z" : "/") + RTrim(Mid(WithTodayWeather(Mid(rec, 18)), 9));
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

// The forms the station's own packets take on the air. The records keep the
// station's own layout; what goes out is formed from them at send time, in
// today's forms unless the operator chose the old ones for the channel.
#pragma once

#include <string>
#include <string_view>

namespace trov {

struct Station;

// "DDHHMM" of the UTC time now (the local clock less the UTC offset).
std::string UtcStamp(const Station& st);

// A position text in the record's form (type, stamp, "/", latitude, table,
// longitude, symbol, rest) as today's receivers read it: a UTC stamp
// "zDDHHMM/" becomes "@DDHHMMz"; a local one ("@DDHHMM/") reads the same
// today and is kept, and so is today's "/DDHHMM/"; any other mark before a
// stamp (a beam heading's "+") becomes "@". A weather group after the symbol
// goes in today's fields.
std::string TodayPosition(std::string_view record);
// A weather group (record text from column 44: "_" + wind "/" speed "/T"
// temperature and the "/" groups) in today's fields: "_" + wind "/" speed,
// "g" gust and "t" temperature always (dots for no reading), then "r" "p"
// "P" rain, "h" humidity, "b" pressure and "L"/"l" luminosity when read,
// then the rest of the text as the comment. Any other text is kept.
std::string TodayWeather(std::string_view fromSymbol);
// The own grid-square report (record columns 18-25 "[LOCATOR]" or
// "@LOCATOR]", then the comment from column 45) as a status that begins
// with the locator, the table and the symbol.
std::string TodayGridReport(const std::string& own);
// An object line: ";" + name in 9 + "*" (alive) or "_" (killed) + the
// 7-byte time + position, symbol and comment (a weather group in today's
// fields). The record's stamp is used when it is one; `nowStamp` otherwise.
// `utc` marks the stamp "z", else "/".
std::string TodayObject(const std::string& rec, char aliveOrKilled, bool utc,
                        const std::string& nowStamp);
// The beacon text (the own LATEST entry, text from column 26) as a status
// with its UTC time: ">" + DDHHMM + "z" + text.
std::string TodayStatus(const std::string& latest, const std::string& utcStamp);
// The TNC's own beacon line for a position text as sent.
std::string TncBeaconCommand(const std::string& sent, bool atFormat);

}  // namespace trov

/*
 * Merges weather-service files into the P-list and the LATEST list. TakeNwsSites adds or updates
 * the sites near the map cursor, and TakeNwsData then writes observations into records already
 * listed, so the sites have to be loaded first. Both work on fixed columns and return counts,
 * which the two operator commands report after replotting the map.
 */
#include "files/nws.h"

#include <algorithm>
#include <cmath>

#include "core/basic.h"
#include "core/errortrap.h"
#include "core/station.h"
#include "map/plot.h"
#include "ui/prompts.h"

namespace trov {

namespace {
size_t U(int i) { return static_cast<size_t>(i); }

// An empty field fails, as does one with a blank, sign or decimal point, so Val is later given
// digits only.
bool Digits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void Notice(Station& st, const std::string& text) {
  st.At(25, 1, text);
  st.Frame(0, 335, 639, 349, 9);
}

void Report(Station& st, const std::string& what, const NwsResult& r) {
  if (r.skipped == 0) return;
  InputLine(st);
  st.scr().Write(what + ": " + Trim(NumText(r.skipped)) + " lines skipped (not in the expected form)");
}

void Replot(Station& st) {
  if (st.ui.CurrentScreen == "MAP") PlotAllStations(st);
}
}  // namespace

NwsResult TakeNwsSites(Station& st, const std::vector<std::string>& lines) {
  NwsResult r;
  auto& v = st.view;
  auto& t = st.t;
  // The limits are written back to the view itself, so the range stays changed after the sites are
  // taken.
  if (v.ViewRange < 32) v.ViewRange = 32;
  if (v.ViewRange > 256) v.ViewRange = 256;
  // The bounds in hundredths of a degree, compared with the file's digits as
  // numbers; a text comparison could never take a site east of 100 W.
  const double north = Int((v.ViewRange / 60 + v.CursorLat) * 100);
  // With a range of 60 and the cursor at latitude 40, the bounds are 3900 and 4100, and a site at
  // 3950 is taken.
  const double south = Int((v.CursorLat - v.ViewRange / 60) * 100);
  // Longitude counts positive to the west, so west is the larger bound. Dividing by ViewCos widens
  // the span, as a degree of longitude covers less ground away from the equator.
  const double west = Int((v.ViewRange / (v.ViewCos * 60) + v.CursorLon) * 100);
  const double east = Int((v.CursorLon - v.ViewRange / (v.ViewCos * 60)) * 100);
  for (const auto& line : lines) {
    const std::string id = Cols(line, 1, 5), lat = Cols(line, 8, 11), lon = Cols(line, 13, 17);
    if (!Digits(lat) || !Digits(lon) || RTrim(id).empty()) {
      if (!RTrim(line).empty()) ++r.skipped;
      continue;
    }
    const double la = Val(lat), lo = Val(lon);
    // A site outside the bounds is passed over without counting as skipped; that count is for
    // malformed lines.
    if (!(la > south && la < north && lo > east && lo < west)) continue;
    const std::string place = RTrim(Mid(line, 20));
    const std::string key = PadCut(id, 10);
    // a site already listed is brought up to date, not listed twice
    int i = FindP(t, key);
    if (i < 0) i = AddP(t, key, st.core.TimeStampSp, nullptr);
    // The "_" after the longitude lands in column 44, where TakeNwsData looks for the first site.
    t.PList[U(i)] = PadCut(id + Blanks(5) + st.core.TimeStampSp + "*" + st.core.TimeStamp + "/" +
                               lat + ".  N/" + lon + ".  W_NWS in " + place,
                           kPRecLen);
    int li = FindL(t, key);
    if (li < 0) li = AddL(t, key, st.core.TimeStampSp, nullptr);
    // Built from the P-list record just written, so both lists carry the same name and time stamps
    // in their first 25 columns.
    t.LatestList[U(li)] = PadCut(Left(t.PList[U(i)], 25) + place, kLRecLen);
    ++r.taken;
  }
  return r;
}

NwsResult TakeNwsData(Station& st, const std::vector<std::string>& lines) {
  NwsResult r;
  auto& t = st.t;
  // the sites start at the first weather-service record; the own record is
  // never one of them
  int first = 1;
  for (int i = 1; i <= t.PCount; ++i) {
    if (At(t.PList[U(i)], 44) == '_') {
      first = i;
      break;
    }
  }
  int last = 0;
  for (const auto& L : lines) {
    // A missing slash carries npos on to p3, so one test finds any line with fewer than three
    // slashes.
    size_t p1 = L.find('/');
    size_t p2 = p1 == std::string::npos ? p1 : L.find('/', p1 + 1);
    size_t p3 = p2 == std::string::npos ? p2 : L.find('/', p2 + 1);
    if (p3 == std::string::npos) {
      if (!RTrim(L).empty()) ++r.skipped;
      continue;
    }
    const std::string site = Cols(L, 1, 4);
    for (int i = first; i <= t.PCount; ++i) {
      std::string& rec = t.PList[U(i)];
      if (rec.compare(0, 4, site) != 0) continue;
      PutCols(rec, 21, Cols(L, 8, 11), kPRecLen);
      // A two-digit value is padded and a three-digit one kept: "72" gives "/T072", "102" gives
      // "/T102".
      const std::string temp = "/T" + Right("0" + L.substr(p1 + 1, p2 - p1 - 1), 3);
      const std::string dew = "/D" + Right("0" + L.substr(p2 + 1, p3 - p2 - 1), 3);
      const size_t q = p3 + 1;  // 1-based column of the third "/"
      // The groups behind the third slash have fixed places: "2715/992" gives "270/" and "015",
      // then skips one column and gives "/B992".
      const std::string wind = Mid(L, q + 1, 2) + "0/";
      const std::string speed = "0" + Mid(L, q + 3, 2);
      const std::string pressure = "/B" + Mid(L, q + 6, 3);
      std::string wx = wind + speed + temp + dew + pressure + "/NWS data";
      // These are text comparisons. For temperature and dew point, three padded digits sort as
      // numbers do, so "/T131" is refused and "/T099" passes.
      if (dew > "/D130" || temp > "/T130" || wind > "360") wx = "NWS Wx garbled..." + Blanks(19);
      // The text is padded to 33 columns, so it covers an older observation completely.
      PutCols(rec, 45, PadCut(wx, 33), kPRecLen);
      last = i;
      ++r.taken;
      break;
    }
    if (last != 0) {
      for (int li = 1; li <= t.LCount; ++li) {
        std::string& e = t.LatestList[U(li)];
        if (e.compare(0, 4, site) != 0) continue;
        e = PadCut(Left(e, 25) + Cols(L, 5, 7) + Mid(L, 13) + Cols(t.PList[U(last)], 21, 24),
                   kLRecLen);
      }
    }
  }
  return r;
}

void GetNwsSites(Station& st) {
  Notice(st, "Loading P-List with POSITIONS of all NWS stations in range...                  ");
  auto lines = TrapReadLines(st, "NWSposns.dat");
  if (lines) {
    NwsResult r = TakeNwsSites(st, *lines);
    Replot(st);
    Report(st, "NWSposns.dat", r);
  }
  ClearPromptRow(st);
}

void LoadNwsData(Station& st) {
  std::string name = Trim(Ask(st, "Enter filename for NWS data if other than NWSDATA.TXT"));
  if (name.empty()) name = "NWSDATA.TXT";
  ClearInputLine(st);
  auto lines = TrapReadLines(st, name);
  // Without lines the lists and the map stay untouched.
  if (!lines) return;
  Notice(st, "Parsing NWS data for all stations in P-List...                                 ");
  NwsResult r = TakeNwsData(st, *lines);
  Replot(st);
  ClearPromptRow(st);
  Report(st, name, r);
}

}  // namespace trov

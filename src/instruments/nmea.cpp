// NMEA-0183 fixes from the own receiver (instrument port or shared TNC port)
// and from sentences heard inside packets, and the older SATNAV lines.
//
// Fields are read as numbers, not cut at fixed character counts, so current
// receivers (course "87.21", four decimals of minutes) give the same record
// columns as the old fixed-width ones did.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/basic.h"
#include "core/station.h"
#include "instruments/instruments.h"
#include "map/plot.h"
#include "receive/report.h"
#include "tnc/tnc.h"
#include "transmit/entry.h"

namespace trov {

double SecondsSince(double now, double then) {
  double d = now - then;
  if (d < 0) d += 86400;
  return d;
}

namespace {
size_t U(int i) { return static_cast<size_t>(i); }

struct Sentence {
  std::string text;    // from the "$", line end and blanks removed
  std::string name;    // "GGA"
  std::string talker;  // "GP"
  std::vector<std::string> f;  // f[0] the address ("GPGGA"), then the fields
  bool badChecksum = false;
  const std::string& F(size_t i) const {
    static const std::string kNone;
    return i < f.size() ? f[i] : kNone;
  }
};

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

Sentence ParseSentence(std::string_view raw) {
  Sentence s;
  size_t end = raw.size();
  while (end > 0 && (raw[end - 1] == ' ' || raw[end - 1] == '\r' || raw[end - 1] == '\n')) --end;
  s.text = std::string(raw.substr(0, end));
  std::string_view body = s.text;
  // "*hh" at the end is the checksum: the exclusive or of everything between "$" and "*"
  if (body.size() >= 4 && body[body.size() - 3] == '*' && HexValue(body[body.size() - 2]) >= 0 &&
      HexValue(body[body.size() - 1]) >= 0) {
    int want = HexValue(body[body.size() - 2]) * 16 + HexValue(body[body.size() - 1]);
    body = body.substr(0, body.size() - 3);
    int sum = 0;
    for (size_t i = 1; i < body.size(); ++i) sum ^= static_cast<unsigned char>(body[i]);
    s.badChecksum = sum != want;
  }
  if (body.empty() || body[0] != '$') return s;
  s.f.reserve(24);  // room for the fields of any usual sentence at once
  size_t p = 1;
  while (true) {
    size_t c = body.find(',', p);
    s.f.emplace_back(body.substr(p, c == std::string_view::npos ? std::string_view::npos : c - p));
    if (c == std::string_view::npos) break;
    p = c + 1;
  }
  if (s.f[0].size() == 5) {
    s.talker = s.f[0].substr(0, 2);
    s.name = s.f[0].substr(2, 3);
  }
  return s;
}

bool IsNumber(const std::string& s) {
  bool digit = false, point = false;
  for (char c : s) {
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digit;
}

// DDMM.mm (intDigits 4) or DDDMM.mm (5) of a position field: zero-filled,
// decimals past the second cut.
bool CoordText(const std::string& s, size_t intDigits, std::string* out) {
  if (!IsNumber(s)) return false;
  const size_t dot = s.find('.');
  const std::string_view whole = std::string_view(s).substr(0, dot);
  const std::string_view dec = dot == std::string::npos ? std::string_view() : std::string_view(s).substr(dot + 1);
  if (whole.size() > intDigits) return false;
  // zeros in front to the width, the point, two decimals (zeros if fewer)
  char b[16];
  size_t n = 0;
  for (size_t k = whole.size(); k < intDigits; ++k) b[n++] = '0';
  for (char c : whole) b[n++] = c;
  b[n++] = '.';
  b[n++] = dec.size() > 0 ? dec[0] : '0';
  b[n++] = dec.size() > 1 ? dec[1] : '0';
  out->assign(b, n);
  return true;
}

// A course or speed as three whole digits, cut (054.7 gives 054).
bool Whole3(const std::string& s, std::string* out) {
  if (!IsNumber(s)) return false;
  double v = Int(Val(s));
  if (v > 999) v = 999;
  char b[8];
  std::snprintf(b, sizeof b, "%03d", static_cast<int>(v));
  *out = b;
  return true;
}

bool IsOwnKey(const Station& st, const std::string& key) {
  return st.t.PList[0].compare(0, 9, PadCut(key, 9)) == 0;
}

// Index of the station of key, entry 0 included; added when absent and add is set.
int FindStation(Station& st, const std::string& key, bool add) {
  auto& t = st.t;
  if (IsOwnKey(st, key)) {
    t.PIndex = 0;
    return 0;
  }
  int i = FindP(t, key);
  if (i < 0 && add) i = AddP(t, key, st.core.TimeStampSp, nullptr);
  return i;
}

int DaysInMonth(int month, int year) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0)) return 29;
  return month >= 1 && month <= 12 ? kDays[month - 1] : 31;
}

// Locks the station's clock to the minutes and seconds of the GPS time. The
// hour stays, so a clock on local time stays on local time; the change is
// the nearest one, so 12:59:58 against GPS 13:00:01 moves 3 seconds forward.
void Timesync(Station& st, const std::string& time) {
  const double minutes = Val(time.substr(2, 2)), seconds = Val(time.substr(4));
  // line noise in the time field sets nothing; the next good time will
  if (!(minutes >= 0 && minutes < 60 && seconds >= 0 && seconds < 60)) return;
  st.cfg.TimesyncPending = false;
  double now = st.Clock();
  double target = Int(now / 3600) * 3600 + minutes * 60 + seconds;
  double diff = target - now;
  if (diff >= 1800) diff -= 3600;
  if (diff < -1800) diff += 3600;
  double t = now + diff;
  if (t < 0) t += 86400;
  if (t >= 86400) t -= 86400;
  st.pf.clock().SetTimeOfDay(t);
  st.At(1, 17, " * PC now locked to GPS time *");
  st.pf.Beep();
}

// The report time stamp "z" + DDHHMM of a UTC time field HHMMSS, the day
// worked out from the local date and the UTC offset.
std::string NmeaTime(Station& st, const std::string& time, bool own) {
  bool ok = time.size() >= 4;
  for (size_t i = 0; ok && i < 4; ++i) ok = time[i] >= '0' && time[i] <= '9';
  if (!ok) return "*******";
  // the four are digits: read as they stand
  const int h = (time[0] - '0') * 10 + (time[1] - '0');
  const int m = (time[2] - '0') * 10 + (time[3] - '0');
  if (h > 23 || m > 59) return "*******";
  auto& c = st.pf.clock();
  int day = c.Day(), month = c.Month(), year = c.Year();
  double local = h + m / 60.0 + st.cfg.UtcOffset;
  if (local < 0) {
    // local time is still the day before: the UTC date is the next day
    day = day >= DaysInMonth(month, year) ? 1 : day + 1;
  } else if (local >= 24) {
    // local time is already the next day: the UTC date is the day before
    if (day > 1) {
      day -= 1;
    } else {
      day = DaysInMonth(month == 1 ? 12 : month - 1, year);
    }
  }
  if (own && st.cfg.TimesyncPending && time.size() >= 6) Timesync(st, time);
  return "z" + Two(day) + time.substr(0, 4);
}

// FixPos from four fields; false when any is missing or bad, with the notice
// when the sentence is the own receiver's (another station's bad or void fix
// says nothing about it).
bool NmeaLatLon(Station& st, const Sentence& s, size_t first, std::string* pos, bool own, bool valid = true) {
  const std::string& lat = s.F(first);
  const std::string& ns = s.F(first + 1);
  const std::string& lon = s.F(first + 2);
  const std::string& ew = s.F(first + 3);
  std::string la, lo;
  bool ok = valid && s.f.size() > first + 3 && CoordText(lat, 4, &la) && CoordText(lon, 5, &lo) &&
            (ns == "N" || ns == "S") && (ew == "E" || ew == "W");
  // a fix off the globe (a receiver's glitch) is no place to send
  ok = ok && ValidLatitude(la + ns) && ValidLongitude(lo + ew);
  if (ok) {
    *pos = "/" + la + ns + "/" + lo + ew;
    return true;
  }
  if (!own) return false;
  std::string shown = "/" + Left(lat, 7) + Left(ns, 1) + "/" + Left(lon, 8) + Left(ew, 1);
  st.At(1, 17, " BAD NMEA L/L: " + PadCut(shown, 19));
  st.Frame(132, 0, 402, st.RowHeight(), 12);
  return false;
}

// The symbol of a station from its call's SSID or its LATEST text "{X}";
// the own station keeps its own symbol.
char SymbolFromSsid(Station& st, int index, const std::string& key) {
  auto& t = st.t;
  char sym = '/';
  size_t dash = Left(key, 9).find('-');
  if (dash != std::string::npos) {
    std::string ssid = Mid(PadCut(key, 10), dash + 2, 2);
    static const std::pair<const char*, char> kSsid[] = {{"4 ", 'b'}, {"5 ", 'Y'},  {"6 ", 'X'},
                                                         {"7 ", '\''}, {"8 ", 's'}, {"9 ", '>'},
                                                         {"10", 'S'}, {"11", 'O'}};
    for (const auto& [id, s] : kSsid)
      if (ssid == id) sym = s;
  }
  if (t.LIndex > 0 && t.LIndex <= kMaxL) {
    const std::string& e = t.LatestList[U(t.LIndex)];
    if (At(e, 18) == '{' && At(e, 20) == '}') sym = At(e, 19);
  }
  if (index == 0) sym = At(t.PList[0], 44);
  return sym;
}

// Only a flying symbol keeps an altitude.
bool KeepsAltitude(char sym) { return sym == '\'' || sym == 'B' || sym == 'o'; }

void StoreRecord(Station& st, int index, const std::string& rec) {
  st.t.PIndex = index;
  st.t.NewRec = PadCut(rec, kPRecLen);
  if (index == 0) st.view.QthPending = false;  // the own position is no longer the default
  StoreReportFromMovementCheck(st);
}

std::string BuildRecord(Station& st, const std::string& key, const std::string& stamp,
                        const std::string& pos, char sym, const std::string& cse,
                        const std::string& tail) {
  std::string rec;
  PadCutJoinTo(rec, kPRecLen,
               {LeftView(key, 10), std::string_view("          ", key.size() < 10 ? 10 - key.size() : 0),
                st.core.TimeStampSp, stamp, pos, std::string_view(&sym, 1), cse, tail});
  return rec;
}

void CommitPending(Station& st) {
  st.core.PendingFixTime = 0;
  // found again by its key: the P-list may have shifted since the fix was taken
  int i = FindStation(st, Left(st.inst.PendingFix, 10), true);
  StoreRecord(st, i, st.inst.PendingFix);
}

// altitude: the altitude text of the fix; the own receiver's is kept for its
// next fix that gives none.
void PendFix(Station& st, const std::string& key, const std::string& stamp, const std::string& pos,
             const std::string& cse, std::string altitude, const std::string& comment, bool own) {
  auto& in = st.inst;
  int i = FindStation(st, key, true);
  char sym = SymbolFromSsid(st, i, key);
  if (!KeepsAltitude(sym)) altitude.clear();
  if (own) in.FixAltitude = altitude;
  in.PendingFix = BuildRecord(st, key, stamp, pos, sym, cse, altitude + comment);
  double now = st.Clock();
  st.core.PendingFixTime = now > 0 ? now : 1e-6;  // 0 means nothing pending
  in.PendingIndex = i;
  if (i == 0) st.view.QthPending = false;
}

void ParseGga(Station& st, const Sentence& s, const std::string& key, bool own) {
  auto& in = st.inst;
  if (st.core.PendingFixTime != 0) CommitPending(st);
  if (st.cfg.InfoGga) {
    size_t comma = s.text.find(',');
    std::string rest = comma == std::string::npos ? "" : s.text.substr(comma + 1);
    st.At(24, 1, PadCut(" GGA DATA:  " + rest, 80));
    st.Frame(0, 23 * st.RowHeight(), 639, 24 * st.RowHeight() - 1, 15);
  }
  // a stale fix (quality 0) or a line-noise hit must not move the station
  const bool valid = !s.badChecksum && s.F(6) != "0";
  std::string stamp = valid ? NmeaTime(st, s.F(1), own) : "*******";
  std::string pos;
  if (!NmeaLatLon(st, s, 2, &pos, own, valid)) return;
  std::string comment = Left(s.F(6), 1) == "1" ? "/GGA FIX" : "/Last gps fix";
  const bool ended = s.f.size() <= 8 || (s.f.size() == 9 && s.f[8].empty());
  // another station's sentence has its own altitude or none, never the own receiver's
  std::string altitude = own ? in.FixAltitude : std::string();
  if (ended) {
    comment = "/PACCOMM 3.1 GGA ";
  } else if (s.f.size() > 10 && !s.f[9].empty()) {
    altitude = "'" + s.f[9] + " Altitude";
  }
  PendFix(st, key, stamp, pos, "GGA/NUL", altitude, comment, own);
}

void ParseGll(Station& st, const Sentence& s, const std::string& key, bool own) {
  if (st.core.PendingFixTime != 0) CommitPending(st);
  std::string pos;
  const bool valid = !s.badChecksum && s.F(6) != "V";
  if (!NmeaLatLon(st, s, 1, &pos, own, valid)) return;
  std::string comment = s.talker == "LC" ? "/Last LORAN fix" : "/Last NMEA fix";
  PendFix(st, key, st.core.OwnTimeTag, pos, "GLL/NUL", own ? st.inst.FixAltitude : std::string(), comment, own);
}

void ParseRmc(Station& st, const Sentence& s, const std::string& key, bool own) {
  const bool valid = !s.badChecksum && s.F(2) != "V";
  std::string stamp = valid ? NmeaTime(st, s.F(1), own) : "*******";
  std::string pos;
  if (!NmeaLatLon(st, s, 3, &pos, own, valid)) return;
  std::string course, speed;
  std::string cse = Whole3(s.F(8), &course) && Whole3(s.F(7), &speed) ? course + "/" + speed : "NUL/NUL";
  // a fix left pending in this burst goes first, so it cannot overwrite this one
  if (st.core.PendingFixTime != 0) CommitPending(st);
  int i = FindStation(st, key, true);
  char sym = SymbolFromSsid(st, i, key);
  if (own && !KeepsAltitude(sym)) st.inst.FixAltitude.clear();
  StoreRecord(st, i, BuildRecord(st, key, stamp, pos, sym, cse, "/RMC Fix"));
}

void MergeVtgSentence(Station& st, const Sentence& s, const std::string& key) {
  auto& in = st.inst;
  if (s.badChecksum) return;
  int i = FindStation(st, key, false);
  if (i < 0 || st.core.PendingFixTime == 0) return;
  if (SecondsSince(st.Clock(), st.core.PendingFixTime) > 3) return;
  if (in.PendingFix.compare(0, 9, PadCut(key, 9)) != 0) return;
  std::string course, speed;
  if (!Whole3(s.F(1), &course) || !Whole3(s.F(5), &speed)) return;
  PutCols(in.PendingFix, 45, course + "/" + speed, kPRecLen);
  st.core.PendingFixTime = 0;
  StoreRecord(st, i, in.PendingFix);
}

void Dispatch(Station& st, std::string_view text, const std::string& key) {
  auto& in = st.inst;
  const Sentence s = ParseSentence(text);
  const bool own = IsOwnKey(st, key);
  if (s.name == "GGA") {
    ParseGga(st, s, key, own);
    in.FixSeen = true;
    PlainPause(st, 0.2);
  } else if (s.name == "GLL") {
    ParseGll(st, s, key, own);
    in.FixSeen = true;
    PlainPause(st, 0.2);
  } else if (s.name == "RMC") {
    ParseRmc(st, s, key, own);
    in.FixSeen = in.FixDone = true;
  } else if (s.name == "VTG") {
    MergeVtgSentence(st, s, key);
    if (in.FixSeen) in.FixDone = true;
  }
  if (!own) return;  // another station's sentence says nothing about the own receiver
  if (in.FixSeen) st.tnc.LastFixTime = st.Clock();
  if (st.cfg.SpmMode && (in.FixDone || SecondsSince(st.Clock(), st.tnc.DtrDropTime) > 2)) {
    // the fix is taken: the TNC port goes back to the TNC
    RaiseDtrRts(st);
    st.tnc.LastFixTime = st.Clock();
    FlushTncInput(st);
  }
}

// One line from the instrument port, up to its carriage return (or line
// feed), waiting for the rest until the deadline. False when the line was
// cut off: what was read of it is dropped.
bool ReadInstLine(Station& st, double start, double limit, std::string* line) {
  line->clear();
  while (true) {
    std::string ch = st.instPort.Read(1);
    if (ch.empty()) {
      if (st.instPort.Waiting() > 0) continue;
      double left = limit - SecondsSince(st.Clock(), start);
      if (left <= 0 || !st.pf.Running()) return false;
      st.pf.Wait(left);
      continue;
    }
    if (ch[0] == '\r' || ch[0] == '\n') {
      if (line->empty()) continue;
      return true;
    }
    if (line->size() < 200) *line += ch;
  }
}
}  // namespace

void ReadNmeaBurst(Station& st) {
  auto& in = st.inst;
  st.At(1, 60, " Getting NMEA fix... ");
  st.Frame(404, 0, 639, st.RowHeight(), 10);
  while (st.instPort.Waiting() > 500) st.instPort.Read(250);
  in.FixDone = in.FixSeen = false;
  const double start = st.Clock();
  const std::string key = Left(st.t.PList[0], 10);
  while (SecondsSince(st.Clock(), start) <= 3 && !in.FixDone) {
    if (st.instPort.Waiting() < 40) {
      // A receiver sends at its own pace (4800 baud, or gpsd's cycle): the
      // rest of the fix is still on its way, so wait for it within the limit.
      const double left = 3 - SecondsSince(st.Clock(), start);
      if (left <= 0 || !st.pf.Running()) break;
      st.pf.Wait(left);
      continue;
    }
    std::string line;
    if (!ReadInstLine(st, start, 3, &line)) break;
    // only a whole sentence: a fragment left by the discard above is skipped
    if (line[0] == '$') Dispatch(st, line, key);
  }
}

void NmeaDispatch(Station& st, int sentenceStart, const std::string& stationKey) {
  const std::string& line = st.rx.RxLine;
  if (sentenceStart < 0 || U(sentenceStart) >= line.size()) return;
  Dispatch(st, std::string_view(line).substr(U(sentenceStart)), stationKey);
}

void MergeVtg(Station& st, int fieldPos, const std::string& stationKey) {
  const std::string& line = st.rx.RxLine;
  if (fieldPos < 7 || U(fieldPos - 7) >= line.size()) return;
  MergeVtgSentence(st, ParseSentence(std::string_view(line).substr(U(fieldPos - 7))), stationKey);
}

void NmeaOnTncPort(Station& st) {
  st.inst.FixSeen = st.inst.FixDone = false;
  Dispatch(st, st.rx.RxLine, Left(st.t.PList[0], 10));
}

void StorePendingFix(Station& st) {
  if (st.inst.PendingFix.empty()) {
    st.core.PendingFixTime = 0;
    return;
  }
  CommitPending(st);
}

void SatnavLine(Station& st, const std::string& raw) {
  auto& in = st.inst;
  size_t lf = raw.find_first_not_of('\n');
  const std::string line = lf == std::string::npos ? "" : raw.substr(lf);
  const std::string name = Cols(line, 5, 7);
  if (name == "LAT") {
    in.SatnavLat = "/" + Cols(line, 12, 13) + Cols(line, 15, 19) + "N";
  } else if (name == "LON") {
    char h = At(line, 11);
    in.SatnavLon = "/" + std::string(1, h == ' ' ? '0' : h) + Cols(line, 12, 13) + Cols(line, 15, 19) + "W";
  }
  if (Cols(line, 3, 7) != "SPEED") return;
  if (in.SatnavLat.empty() || in.SatnavLon.empty()) return;  // no position yet
  std::string speed = Cols(line, 8, 12);
  std::string course = Cols(line, 16, 18) == "HDG" ? Cols(line, 20, 22) : "000";
  speed = Val(speed) > 9.9 ? Left(speed, 3) : Right(speed, 3);
  std::string& own = st.t.PList[0];
  std::string rec = Left(own, 10) + st.core.TimeStampSp + st.core.OwnTimeTag + in.SatnavLat + in.SatnavLon;
  rec = PadCut(rec, 43) + "/" + course + "/" + speed + "/SATNAV Fix";
  own = PadCut(rec, kPRecLen);
  st.view.QthPending = false;
  st.At(25, 1, PadCut("SATNAV POSIT: " + RTrim(own), 80));
}

}  // namespace trov

#include "receive/report.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/basic.h"
#include "core/station.h"
#include "files/logs.h"
#include "instruments/instruments.h"
#include "lists/lists.h"
#include "map/catalog.h"
#include "map/geodesy.h"
#include "map/plot.h"
#include "receive/forms.h"
#include "receive/weather_report.h"

namespace trov {

namespace {
size_t U(int i) { return static_cast<size_t>(i); }

// The information field, viewed in the line (valid until the line changes).
[[gnu::always_inline]] inline std::string_view Info(const Station& st) {
  std::string_view line = st.rx.RxLine;
  size_t from = static_cast<size_t>(st.rx.InfoPos);
  return from < line.size() ? line.substr(from) : std::string_view();
}

// VAL of a position field. Plain digits with one point (the usual DDMM.mm)
// are read directly: an integer of at most 15 digits divided by a power of
// ten is exactly what the general reader gives. Anything else goes to it.
double PositionVal(std::string_view s) {
  // DDMM.mm and DDDMM.mm, as nearly every report has them, in one pass
  const size_t len = s.size();
  if (len >= 4 && len <= 16 && s[len - 3] == '.') {
    auto digit = [&](size_t k) { return static_cast<unsigned>(static_cast<unsigned char>(s[k])) - '0'; };
    uint64_t m = 0;
    unsigned over = 0;  // any character not a digit shows above 9
    for (size_t k = 0; k < len - 3; ++k) {
      over |= digit(k) > 9 ? 16 : 0;
      m = m * 10 + digit(k);
    }
    const unsigned d1 = digit(len - 2), d2 = digit(len - 1);
    over |= (d1 > 9 || d2 > 9) ? 16 : 0;
    if (!over) return static_cast<double>(m * 100 + d1 * 10 + d2) / 100;
  }
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  uint64_t m = 0;
  int digits = 0, decimals = 0;
  bool point = false;
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (c >= '0' && c <= '9') {
      m = m * 10 + static_cast<uint64_t>(c - '0');
      ++digits;
      if (point) ++decimals;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  bool rest = i < s.size() && s.find_first_not_of(' ', i) != std::string_view::npos;
  if (digits == 0 || digits > 15 || rest) return Val(s);
  static const double kTen[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  return static_cast<double>(m) / kTen[decimals];
}

// Columns a..b of a full-width record, without a copy.
std::string_view Field(const std::string& rec, size_t a, size_t b) {
  std::string_view r = rec;
  return a - 1 < r.size() ? r.substr(a - 1, b - a + 1) : std::string_view();
}

// The grid square decoding depends only on the first eight characters of
// the field and the call, and its text formatting is dear: a beacon repeats
// its square, so the last few answers are kept.
const GridReport& GridReportOf(std::string_view info, std::string_view call9) {
  constexpr size_t kKey = 17;
  struct Entry {
    char key[kKey];
    GridReport report;
  };
  static std::array<Entry, 8> cache;
  static size_t used = 0, next = 0;
  char key[kKey];
  std::memset(key, ' ', kKey);
  const std::string_view head = LeftView(info, 8), call = LeftView(call9, 9);
  head.copy(key, head.size());
  call.copy(key + 8, call.size());
  for (size_t k = 0; k < used; ++k)
    if (std::memcmp(cache[k].key, key, kKey) == 0) return cache[k].report;
  Entry& e = cache[next];
  next = (next + 1) % cache.size();
  if (used < cache.size()) ++used;
  std::memcpy(e.key, key, kKey);
  e.report = GridReportToPosition(std::string(info), 1, std::string(call9));
  return e.report;
}

// One more record in the track store. The store is written out before it
// fills; should that fail the oldest record makes room, so the store never
// runs past its end.
void AddToTrackStore(Station& st) { AddTrackRecord(st, st.t.NewRec); }

// Steps from the write on: the record, the track store, the screen.
void WriteAndShow(Station& st) {
  auto& t = st.t;
  const int i = t.PIndex;
  if (i < 0 || i > kMaxP) return;
  std::string& rec = t.PList[U(i)];
  if (rec.size() == kPRecLen && t.NewRec.size() == kPRecLen) {
    std::memcpy(rec.data(), t.NewRec.data(), kPRecLen);  // two records, never the same storage
  } else {
    PadCutTo(rec, t.NewRec, kPRecLen);
  }
  if (st.rx.Moved > 1) AddToTrackStore(st);
  if (Equals(st.ui.CurrentScreen, "MAP")) {
    if (i == t.TrackIndex) {
      const LatLon pos = RecordPosition(t.PList[U(i)]);
      float lat, lon;
      if (TrackedCentre(st.view, pos.lat, pos.lon, &lat, &lon)) {
        st.view.ViewLat = lat;
        st.view.ViewLon = lon;
        ChooseMap(st);
      }
    }
    PlotStation(st, i);
  } else {
    ShowUpdatedEntry(st, "Pos");
  }
  if (st.cfg.StreetsMode) WriteStreetsFile(st);
  if (i == st.inst.WxShownIndex) ShowWxReadout(st, i);
  t.PIndex = i;
}

#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
// Eight characters of a record as one word, the first in the low byte.
uint64_t Word8(const std::string& rec, size_t col) {
  uint64_t w;
  std::memcpy(&w, rec.data() + (col - 1), 8);
  return w;
}

// The hundredths of a position field held in an eight-character word whose
// sixth character is the point, as DDDMM.mm: the digits with the point taken
// out read at once. False when any other character is not a digit; the
// field then goes to PositionVal, which gives the same value for the digits.
[[gnu::always_inline]] inline bool Hundredths(uint64_t w, uint64_t* value) {
  if (((w >> 40) & 0xFF) != '.') return false;
  uint64_t d = ((w & 0xFFFFFFFFFFULL) << 8) | (w & 0xFFFF000000000000ULL) | '0';
  constexpr uint64_t kHigh = 0xF0F0F0F0F0F0F0F0ULL;
  if (((d & kHigh) | (((d + 0x0606060606060606ULL) & kHigh) >> 4)) != 0x3333333333333333ULL) return false;
  d -= 0x3030303030303030ULL;
  d = d * 10 + (d >> 8);
  d = (((d & 0x000000FF000000FFULL) * (100 + (1000000ULL << 32))) +
       (((d >> 16) & 0x000000FF000000FFULL) * (1 + (10000ULL << 32)))) >> 32;
  *value = d;
  return true;
}
#endif

void MovementCheck(Station& st) {
  auto& t = st.t;
  auto& rx = st.rx;
  const int i = t.PIndex;
  if (i < 0 || i > kMaxP) return;
  const std::string& old = t.PList[U(i)];
  const std::string& rec = t.NewRec;
  rx.Moved = st.cfg.FilterOn ? 0.005 : 0.04;
  const char sym = At(rec, 44);
  // weather and direction-finding data are always logged
  if (st.cfg.FilterOn && (sym == '_' || sym == '\\')) rx.Moved = 2;
  // the same text is the same value: no move, and no need to read it
  auto moved = [&](size_t a, size_t b) {
    const std::string_view now = Field(rec, a, b), before = Field(old, a, b);
    return !Equals(now, before) && std::fabs(PositionVal(now) - PositionVal(before)) > rx.Moved;
  };
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  if (rec.size() >= 42 && old.size() >= 42) {
    // latitude in columns 26-32, read with the column before it made a zero
    const uint64_t latNow = Word8(rec, 25), latOld = Word8(old, 25);
    if ((latNow ^ latOld) >> 8) {
      uint64_t a, b;
      const bool plain = Hundredths((latNow & ~0xFFULL) | '0', &a) && Hundredths((latOld & ~0xFFULL) | '0', &b);
      if (plain ? std::fabs(static_cast<double>(a) / 100 - static_cast<double>(b) / 100) > rx.Moved : moved(26, 32))
        rx.Moved = 2;
    }
    // longitude in columns 35-42
    const uint64_t lonNow = Word8(rec, 35), lonOld = Word8(old, 35);
    if (lonNow != lonOld) {
      uint64_t a, b;
      const bool plain = Hundredths(lonNow, &a) && Hundredths(lonOld, &b);
      if (plain ? std::fabs(static_cast<double>(a) / 100 - static_cast<double>(b) / 100) > rx.Moved : moved(35, 42))
        rx.Moved = 2;
    }
    if (i == t.AlarmIndex && rx.Moved == 2) rx.MoveAlarm = true;
    return;
  }
#endif
  if (moved(26, 32)) rx.Moved = 2;
  if (moved(35, 42)) rx.Moved = 2;
  if (i == t.AlarmIndex && rx.Moved == 2) rx.MoveAlarm = true;
}
}  // namespace

bool ReadableRecordPosition(Station& st, std::string& rec) {
  if (rec.size() < 43) return false;
  char lat[8], lon[9];
  const char* why = CheckLatitude(std::string_view(rec).substr(25, 8), lat);
  const char* label = "Lat?";
  if (!why) {
    why = CheckLongitude(std::string_view(rec).substr(34, 9), lon);
    label = "Lon?";
  }
  if (why) {
    st.rx.RefusedLabel = label;
    st.rx.RefusedWhy = why;
    return false;
  }
  std::memcpy(rec.data() + 25, lat, 8);
  std::memcpy(rec.data() + 34, lon, 9);
  return true;
}

bool TrackedCentre(const ViewState& v, float lat, float lon, float* newLat, float* newLon) {
  const float lonLimit = v.ViewRange / (v.ViewCos * 75);
  const float latLimit = v.ViewRange * 0.7f / 75;
  float dLat = v.ViewLat - lat;
  float dLon = v.ViewLon - lon;
  if (std::fabs(dLon) > lonLimit) {
    dLat = 0;
    dLon = lonLimit * (dLon > 0 ? 1 : -1) * 0.8f;
  } else if (std::fabs(dLat) > latLimit) {
    dLon = 0;
    dLat = latLimit * (dLat > 0 ? 1 : -1) * 0.8f;
  } else {
    return false;
  }
  *newLat = lat + dLat;
  *newLon = lon + dLon;
  return true;
}

bool IsNewEntry(std::string_view e) {
  // the three letters first: the blanks after them are only looked at then
  return e.size() >= 20 && e[17] == 'N' && e[18] == 'E' && e[19] == 'W' && AllBlanks(e.substr(20));
}

void NormaliseObject(Station& st) {
  auto& rx = st.rx;
  const std::string_view info = Info(st);
  const std::string_view header = rx.InfoPos > rx.FromLen
                                      ? MidView(rx.RxLine, static_cast<size_t>(rx.FromLen) + 1,
                                                static_cast<size_t>(rx.InfoPos - rx.FromLen))
                                      : std::string_view();
  // the object's name as the key (the line itself is not changed yet)
  PadCutTo(rx.FromKey, LeftView(info, 9), 10);
  // put together beside the line, which the views still read; the two
  // buffers then change places, so neither is made anew for the next object
  static std::string line;
  const std::string_view rest = MidView(info, 10);
  const size_t lead = rx.FromKey.size() + header.size();
  line.assign(lead + rest.size() + 80, ' ');
  char* p = line.data();
  // an empty header or rest may have no storage at all, which memcpy must not see
  MoveBytes(p, rx.FromKey.data(), rx.FromKey.size());
  MoveBytes(p + rx.FromKey.size(), header.data(), header.size());
  MoveBytes(p + lead, rest.data(), rest.size());
  rx.InfoPos = static_cast<int>(lead);
  rx.RxLine.swap(line);
  // the reporter, so the stored record shows who reported the object last:
  // the last three characters of the call, blanks in front of a shorter one
  const std::string_view call = rx.FromCall;
  char reporter[5] = {'<', ' ', ' ', ' ', '>'};
  for (size_t j = 0; j < 3; ++j)
    if (call.size() + j >= 3) reporter[1 + j] = call[call.size() + j - 3];
  PutCols(rx.RxLine, static_cast<size_t>(rx.InfoPos) + 59, std::string_view(reporter, 5));
}

bool NormaliseNmea(Station& st) {
  auto& rx = st.rx;
  const std::string_view info = Info(st);
  const char c7 = At(info, 7);
  if (c7 != ',' && c7 != '.') return false;
  const size_t k = Instr(7, info, ",");
  const size_t w = (k >= 7 && k <= 10) ? k - 7 : 0;
  const size_t p = Instr(12, info, ",");
  if (p == 0 || p > 17 + w) return false;
  const std::string ns = Mid(info, p + 1, 2);
  if (ns != "N," && ns != "S,") return false;
  const size_t q = Instr(p + 8, info, ",");
  if (q == 0 || q > 30 + w) return false;
  const std::string ew = Mid(info, q + 1, 2);
  if (ew != "W," && ew != "E,") return false;
  std::string line = Left(rx.RxLine, static_cast<size_t>(rx.InfoPos)) + "$GPGGA,";
  line += info;
  rx.RxLine = std::move(line);
  return true;
}

void DecodeGridSquare(Station& st) {
  auto& rx = st.rx;
  auto& t = st.t;
  const std::string_view view = Info(st);
  const char c = At(view, 1);
  if (c != '[' && c != '@') return;
  if (At(view, 8) == ']') {
    rx.CommentStart = 9;
  } else if (At(view, 6) == ']') {
    rx.CommentStart = 7;
  } else {
    return;
  }
  const GridReport& g = GridReportOf(view, LeftView(rx.FromKey, 9));
  if (!g.ok) return;
  // the eight characters from the "[" keep the position in columns 26-43
  const std::string_view head = LeftView(view, 8);
  PadCutJoinTo(t.NewRec, kPRecLen,
               {rx.FromKey, st.core.TimeStampSp, head, std::string_view("        ", 8 - head.size()),
                std::string_view(g.position).substr(1), g.comment});
  rx.CommentPrefix.clear();
  rx.TypeTaken = false;
  StoreReport(st);
  rx.TypeTaken = true;
  BlankTo(t.NewRec, kPRecLen);
}

bool DecodeTimeStamped(Station& st) {
  auto& rx = st.rx;
  auto& t = st.t;
  const std::string_view info = Info(st);
  const char c = At(info, 1);
  if (info.empty() || !(c == '@' || c == 'z' || c == '*' || c == '-' || c == '/' || c == '#')) return false;
  // every record put together here starts with the key and the time stamp
  bool composed = false;
  if (info.size() == 14) {
    BlankTo(t.NewRec, kPRecLen);
    const std::string record =
        rx.InfoPos >= 1 ? Mid(rx.RxLine, static_cast<size_t>(rx.InfoPos), 15) : " " + std::string(info);
    const std::string wx = DecodeWx(st, record, 99);
    const int i = FindP(t, rx.FromKey);
    if (i > 0 && At(t.PList[U(i)], 44) == '_') {
      // columns 19-43 of the record as they stand: the position stays
      const std::string& old = t.PList[U(i)];
      PadCutJoinTo(t.NewRec, kPRecLen,
                   {rx.FromKey, st.core.TimeStampSp, std::string_view(&c, 1), std::string_view(old).substr(18, 25), wx});
      rx.NoComment = true;
      composed = !AllBlanks(t.NewRec);
    }
  } else if (At(info, 8) == '/' && At(info, 17) == '/') {
    PadCutJoinTo(t.NewRec, kPRecLen, {rx.FromKey, st.core.TimeStampSp, info});
    composed = ReadableRecordPosition(st, t.NewRec);
    if (!composed) BlankTo(t.NewRec, kPRecLen);
    rx.CommentPrefix.Set(LeftView(info, 7));
    rx.CommentPrefix.Append('/');
    rx.CommentStart = At(info, 31) == '/' ? 36 : 28;
  } else {
    BlankTo(t.NewRec, kPRecLen);
  }
  if (!composed) return false;
  const bool kept = StoreReport(st);
  rx.NoComment = false;
  return kept;
}

bool DecodeEmbedded(Station& st) {
  auto& rx = st.rx;
  auto& t = st.t;
  const size_t x = Instr(7, rx.RxLine, "!");
  if (x == 0 || At(rx.RxLine, x + 5) != '.' || At(rx.RxLine, x + 9) != '/') return false;  // NewRec stays blank
  const int infoStart = rx.InfoPos + 1;
  rx.InfoPos = static_cast<int>(x) - 1;
  // the comment is the whole information field as it was received
  rx.CommentStart = static_cast<int>(x) == infoStart ? 21 : infoStart - rx.InfoPos;
  PadCutJoinTo(t.NewRec, kPRecLen, {rx.FromKey, st.core.TimeStampSp, "!******/", MidView(rx.RxLine, x + 1)});
  rx.CommentPrefix.clear();
  if (!ReadableRecordPosition(st, t.NewRec)) {
    rx.InfoPos = infoStart - 1;  // the line is a text after all
    BlankTo(t.NewRec, kPRecLen);
    return false;
  }
  return StoreReport(st);
}

bool StoreReport(Station& st) {
  auto& rx = st.rx;
  const std::string& line = rx.RxLine;
  // the comment as received: the line from the comment's column on
  std::string_view received;
  if (!rx.NoComment) {
    const long from = static_cast<long>(rx.InfoPos) + rx.CommentStart;
    received = from >= 1 ? MidView(line, static_cast<size_t>(from)) : std::string_view(line);
  }
  const char type = rx.TypeTaken ? At(line, static_cast<size_t>(rx.InfoPos) + 1) : ' ';
  return StoreReportAs(st, type, received);
}

bool StoreReportAs(Station& st, char type, std::string_view received) {
  auto& rx = st.rx;
  auto& t = st.t;
  AssignLiteral(rx.RxLabel, "Pos:");
  NormaliseWxRecord(t.NewRec);  // today's weather fields into the weather group
  const int found = FindP(t, rx.FromKey);
  if (type == '-' && found < 0) {
    AssignLiteral(rx.RxLabel, "Kll:");  // a kill for an object never heard
    return !AllBlanks(t.NewRec);
  }
  if (found < 0) AddP(t, rx.FromKey, st.core.TimeStampSp, &rx.RxLabel);
  MovementCheck(st);
  WriteAndShow(st);

  // The sender's LATEST entry (the reporter, for an object).
  const int li = t.LIndex;
  bool kept = true;
  if (li > 0 && li <= kMaxL) {
    std::string& e = t.LatestList[U(li)];
    if (IsNewEntry(e)) {
      // the comment with the fixed part kept in front of it becomes the text
      AssignTo(rx.InfoText, rx.CommentPrefix);
      rx.InfoText += received;
      rx.InfoTextSet = true;
      t.NewRec.assign(kPRecLen, ' ');
      kept = false;
    }
    if (EndsWith(RTrimView(e), RTrimView(received))) PutCols(e, 11, st.core.TimeStamp, kLRecLen);
  }
  return kept && !AllBlanks(t.NewRec);
}

void StoreReportFromMovementCheck(Station& st) {
  st.t.NewRec = PadCut(st.t.NewRec, kPRecLen);
  MovementCheck(st);
  WriteAndShow(st);
}

void StoreReportFromWrite(Station& st) {
  st.t.NewRec = PadCut(st.t.NewRec, kPRecLen);
  st.rx.Moved = 0;
  WriteAndShow(st);
}

}  // namespace trov

// gentraffic: an hour of a busy local net around the demo view (Annapolis,
// 38.98 N 76.48 W) as a traffic file for the simulated TNC. The same seed
// gives the same file:  gentraffic [--seed N] [--minutes M] [--era E] > traffic.txt
// --era old: the stations of the station's own era only; today: today's
// stations only; both (the default): both on one channel.
// Report times are written "{TIME}" so they carry the moment they are played.
// --churn N adds N passing stations an hour (new calls each time: positions on
// the move, beacons, messages to each other, objects and weather), so over a
// long run every table fills and drops its oldest; --to CALL sends some of
// their messages to that station.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "gentraffic/encode.h"
#include "map/geodesy.h"
#include "platform/escapes.h"

using namespace trov;

namespace {

// [0, 1), the same on every machine.
struct Lcg {
  uint64_t state;
  double Next() {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(state >> 11) / 9007199254740992.0;
  }
  int Pick(int n) { return static_cast<int>(Next() * n); }
};
// The old era's stream; today's traffic draws from its own, so the old
// lines stay as they were whatever is added.
Lcg oldEra{1};
uint64_t& rng = oldEra.state;
double Rand() { return oldEra.Next(); }
int Pick(int n) { return oldEra.Pick(n); }

std::string Pos(double lat, double lon) {
  // Snapped to the middle of a hundredth of a minute, so the text does not
  // depend on how the compiler rounded the track arithmetic.
  auto snap = [](double v) { return (std::round(v * 6000) + (v < 0 ? -0.5 : 0.5)) / 6000; };
  LatLonText t = FormatLatLon(static_cast<float>(snap(lat)), static_cast<float>(snap(lon)));
  return t.lat + "/" + t.lon;
}
std::string Three(int n) {
  char b[8];
  std::snprintf(b, sizeof b, "%03d", ((n % 1000) + 1000) % 1000);
  return b;
}
std::string Hex2(int n) {
  char b[8];
  std::snprintf(b, sizeof b, "%02X", n & 255);
  return b;
}

std::multimap<double, std::string> out;
void Emit(double t, const std::string& line) {
  if (t >= 0) out.emplace(t, line);
}

struct Fixed {
  const char* call;
  double lat, lon;
  char sym;
  const char* comment;
  const char* status;
};
const Fixed kFixed[] = {
    {"W3ANN", 38.9784, 76.4922, '-', "Annapolis home QTH", "Monitoring 147.105, Annapolis"},
    {"K3EAS", 38.9445, 76.3306, '-', "Eastern Shore, Stevensville", "TROV net control tonight 2000L"},
    {"N3BAL", 39.2904, 76.6122, '-', "Baltimore harbor", "Baltimore RACES"},
    {"WA3DIG", 39.0700, 76.5400, '#', "Digi on Gibson Island", "WA3DIG-digi 145.79"},
    {"KB3KEN", 38.9740, 76.2480, '-', "Kent Narrows", "Fishing report: rockfish biting"},
    {"W3EDG", 38.9112, 76.5489, '-', "Edgewater", "Skywarn spotter, Anne Arundel"},
    {"N3CHE", 38.8440, 76.5330, '-', "Shady Side", "QRV 2m and 440"},
    {"K3MDL", 39.0040, 76.7810, '-', "Bowie", "EOC backup station"},
    {"W3ODN", 39.0680, 76.6950, '-', "Odenton", "Hello from Odenton"},
    {"N3STM", 38.7860, 76.2240, '-', "St Michaels", "Maritime museum station"},
};

struct Mobile {
  const char* call;
  std::vector<std::pair<double, double>> route;  // waypoints
  double mph;
  char sym;
  const char* comment;
};
const Mobile kMobiles[] = {
    {"W3RUN-9", {{38.985, 76.700}, {38.990, 76.560}, {38.975, 76.500}, {38.955, 76.370}, {38.970, 76.250}},
     52, '>', "US 50 eastbound"},
    {"KC3MOB-7", {{39.250, 76.640}, {39.150, 76.640}, {39.050, 76.580}, {38.985, 76.530}}, 45, '>',
     "I-97 south to Annapolis"},
    {"N3SAIL", {{38.970, 76.470}, {38.930, 76.420}, {38.880, 76.420}, {38.800, 76.400}}, 6, 'Y',
     "s/v Windrose, down the bay"},
    {"W3TUG", {{39.200, 76.520}, {39.100, 76.430}, {39.000, 76.390}, {38.950, 76.400}}, 9, 'Y',
     "tug Patapsco southbound"},
    {"KB3BUS-3", {{38.980, 76.490}, {38.950, 76.560}, {38.910, 76.550}, {38.890, 76.600}}, 28, '>',
     "Route 2 shuttle"},
    {"N3BIK", {{38.960, 76.490}, {38.975, 76.480}, {38.990, 76.470}, {39.000, 76.460}}, 11, 'b',
     "B&A trail ride"},
};

// Position along a route at miles travelled (flat earth, 60 miles a degree).
void Along(const Mobile& m, double miles, double* lat, double* lon, double* course) {
  const double c = std::cos(38.98 / 57.296);
  for (size_t i = 0; i + 1 < m.route.size(); ++i) {
    auto [la1, lo1] = m.route[i];
    auto [la2, lo2] = m.route[i + 1];
    double dn = (la2 - la1) * 60, de = (lo1 - lo2) * 60 * c;  // north and east miles
    double len = std::sqrt(dn * dn + de * de);
    if (miles <= len || i + 2 == m.route.size()) {
      double f = len > 0 ? std::min(miles / len, 1.0) : 0;
      *lat = la1 + (la2 - la1) * f;
      *lon = lo1 + (lo2 - lo1) * f;
      double crs = std::atan2(de, dn) * 57.296;
      *course = crs < 0 ? crs + 360 : crs;
      return;
    }
    miles -= len;
  }
}

// ---------------------------------------------------------------- today's era
// Stations of today: addressed to software identifiers, their positions
// plain (any table, overlays, extensions), compressed, or carried by the
// destination; objects with ";", items, weather fields, third-party packets,
// messages with ":" and long comments. Times are local ("DDHHMM/"), as
// "{TIME}" is the station's local stamp; most of today's stations send none.

using gentraffic::Csx;
using gentraffic::MicECode;
using gentraffic::MicEStyle;

std::string PadName(std::string n, size_t w) {
  n.resize(w, ' ');
  return n;
}

struct TodayMobile {
  const char* call;
  const char* dest;  // for a plain or compressed one
  std::vector<std::pair<double, double>> route;
  double knots;
  char table, sym;
  enum Form { Dest, Compressed, Plain } form;
  const char* comment;
  double every;  // seconds between reports, about
};

void Today(double end, uint64_t seed) {
  Lcg r{seed * 2654435761ULL + 77};
  const std::string T = "{TIME}";
  const std::string rf = ",WIDE1-1,WIDE2-1:";
  const std::string digi = ",WA3TDG*,WIDE2-1:";

  // Fixed stations, digipeaters and the iGate: plain positions, some with a
  // range circle, the alternate table and overlays, one far too chatty.
  struct Fixed {
    const char* call;
    const char* dest;
    double lat, lon;
    char type, table, sym;
    const char* comment;
    double every;
  } fixed[] = {
      {"W3TDY", "APZ001", 38.9620, 76.5010, '=', '/', '-', "PHG5360 Annapolis, 146.52 simplex", 1200},
      {"KC3HRS", "APN383", 39.1234, 76.7000, '!', '/', '-', "Crofton, QRV 2m/70cm", 1500},
      {"WA3TDG", "APN383", 39.2000, 76.3300, '!', 'S', '#', "PHG7530 W3 digi, Kent Island", 600},
      {"KB3DIG", "APDR16", 38.8500, 76.6600, '!', '\\', '#', "RNG0030 fill-in digi", 900},
      {"K3IGT", "APLRG1", 38.9900, 76.5500, '=', 'I', '&', "RX iGate 144.39", 1200},
      {"N3EOC", "APK102", 38.9780, 76.4920, '@', '/', 'h', "Anne Arundel EOC 145.79MHz tone 107.2", 1800},
      {"KB3FRQ", "APZ001", 39.0500, 76.4000, '!', '\\', 'a', "ARES net Tue 1930", 1800},
      {"N3LONG", "APZ001", 38.9100, 76.4500, '=', '/', '-',
       "This station has a great deal to say about itself: antennas, rigs, nets, clubs, hamfests, "
       "the weather, its grandchildren and the state of the bay, all in one comment that goes on and on "
       "until the information field is nearly as long as it may be, and then a little more: 73!",
       1500},
  };
  for (const auto& f : fixed) {
    for (double t = 20 + r.Next() * 300; t < end; t += f.every * (0.9 + 0.2 * r.Next())) {
      std::string info = std::string(1, f.type);
      if (f.type == '@') info += T + "/";
      info += gentraffic::PlainPos(f.lat, f.lon, f.table) + f.sym + f.comment;
      info.resize(std::min<size_t>(info.size(), 256));  // the longest field today's stations send
      Emit(t, std::string(f.call) + ">" + f.dest + (r.Next() < 0.5 ? rf : digi) + info);
    }
  }
  // The same few with a status now and then, one with its grid square.
  for (double t = 200; t < end; t += 900 + r.Next() * 300) {
    Emit(t, "K3IGT>APLRG1,WIDE2-1:>RX-only iGate, 144.39 to the net");
    Emit(t + 40, "W3TDY>APZ001,WIDE1-1:>FM18ww/-Monitoring 146.52");
  }
  // An exact 256-byte information field; and telemetry and capabilities.
  Emit(300, "N3MAX>APZ001,WIDE1-1:!3857.50N/07628.50W-" + std::string(256 - 20, 'm'));
  for (double t = 100; t < end; t += 600)
    Emit(t, "K3IGT>APLRG1:T#" + Three(static_cast<int>(t / 600)) + ",199,000,255,073,123,01101001");
  Emit(150, "K3IGT>APLRG1:<IGATE,MSG_CNT=12,LOC_CNT=34");

  // Mobiles: most by the destination, some compressed, a few plain.
  const TodayMobile mobiles[] = {
      {"KC3MIC-9", "", {{39.100, 76.620}, {39.000, 76.560}, {38.960, 76.450}}, 45, '/', '>', TodayMobile::Dest,
       "", 120},
      {"N3TRK-7", "", {{38.900, 76.800}, {38.950, 76.600}, {38.990, 76.500}}, 52, '/', 'k', TodayMobile::Dest,
       "Grüße aus Bowie", 120},
      {"W3VAN-9", "", {{39.300, 76.550}, {39.150, 76.600}, {39.000, 76.650}}, 38, '\\', 'v', TodayMobile::Dest,
       "", 150},
      {"KB3HT-7", "", {{38.970, 76.480}, {38.980, 76.470}, {38.990, 76.490}}, 3, '/', '[', TodayMobile::Dest,
       "walking, HT", 150},
      {"N3BOAT", "", {{38.950, 76.420}, {38.900, 76.380}, {38.850, 76.380}}, 6, '\\', 's', TodayMobile::Dest,
       "s/v Bluebird °", 180},
      {"KC3CMP-9", "APLRG1", {{38.800, 76.700}, {38.900, 76.600}, {39.000, 76.500}}, 48, '/', '>',
       TodayMobile::Compressed, "", 120},
      {"W3BAL-11", "APZ001", {{38.980, 76.490}, {39.050, 76.300}, {39.150, 76.100}}, 12, '/', 'O',
       TodayMobile::Compressed, "balloon, 144.39", 150},
      {"N3AIR", "APDR16", {{39.170, 76.670}, {38.980, 76.480}, {38.800, 76.300}}, 95, '/', '\'',
       TodayMobile::Plain, "", 90},
      {"KC3PLN-9", "APN383", {{38.700, 76.550}, {38.850, 76.520}, {38.950, 76.500}}, 40, '/', '>',
       TodayMobile::Plain, "Route 2 north", 120},
      {"W3CYC-7", "APZ001", {{38.960, 76.500}, {39.000, 76.540}, {39.040, 76.580}}, 10, '/', 'b',
       TodayMobile::Plain, "B&A trail", 120},
      {"KB3CAR-9", "APN383", {{39.080, 76.540}, {39.000, 76.620}, {38.940, 76.700}}, 35, '/', '>',
       TodayMobile::Plain, "errands", 90},
  };
  int bitsTurn = 0;
  for (const auto& m : mobiles) {
    Mobile route{m.call, m.route, m.knots * 1.15, m.sym, m.comment};
    double miles = r.Next() * 2;
    for (double t = 10 + r.Next() * 60; t < end; t += m.every * (0.8 + 0.4 * r.Next())) {
      double lat = 0, lon = 0, crs = 0;
      Along(route, miles, &lat, &lon, &crs);
      miles += m.knots * 1.15 * m.every / 3600;
      const int kn = std::max(0, static_cast<int>(m.knots * (0.8 + 0.4 * r.Next())));
      const int course = std::max(1, static_cast<int>(crs + 0.5) % 360);
      const std::string path = r.Next() < 0.6 ? rf : digi;
      if (m.form == TodayMobile::Dest) {
        // a code for each radio, one custom; older radios write raw speeds
        static const int kCodes[] = {7, 6, 5, 3, 4};
        MicECode code{kCodes[bitsTurn % 5], m.call[1] == 'B'};
        const auto style = m.call[0] == 'N' ? MicEStyle::Raw : MicEStyle::Offset;
        const int alt = m.call[1] == 'C' ? static_cast<int>(10 + 30 * r.Next()) : -100000;
        auto e = gentraffic::MicEncode(lat, lon, kn, course, m.sym, m.table, code, style, alt, m.comment,
                                       m.call[1] == 'C' ? ']' : '>');
        if (m.call[1] == '3' && m.call[2] == 'B') e.info[0] = '\'';  // the boat's radio keeps an old fix
        Emit(t, std::string(m.call) + ">" + e.destination + path + e.info);
      } else if (m.form == TodayMobile::Compressed) {
        std::string info = r.Next() < 0.5 ? "!" : "=";
        if (m.sym == 'O') {
          info += gentraffic::CompressedPos(lat, lon, m.table, m.sym, Csx::Altitude, 2000 + t * 10);
        } else {
          info += gentraffic::CompressedPos(lat, lon, m.table, m.sym, Csx::CourseSpeed, course, kn);
        }
        Emit(t, std::string(m.call) + ">" + m.dest + path + info + m.comment);
      } else {
        Emit(t, std::string(m.call) + ">" + m.dest + path + "!" + gentraffic::PlainPos(lat, lon, m.table) +
                    m.sym + Three(course) + "/" + Three(kn) + m.comment + " /A=000" + Three(20 + r.Pick(60)));
      }
    }
    ++bitsTurn;
  }

  // Weather: with a position (wind, gust, temperature below freezing at
  // night, rain, humidity, pressure), and one without.
  int temp = 28, dir = 200, hum = 70, baro = 10150;
  for (double t = 30 + r.Next() * 60; t < end; t += 300) {
    temp += r.Pick(3) - 1;
    dir = (dir + r.Pick(30) + 345) % 360;
    hum = std::min(99, std::max(20, hum + r.Pick(5) - 2));
    baro += r.Pick(5) - 2;
    const int wind = r.Pick(15), gust = wind + r.Pick(8);
    char w[96];
    std::snprintf(w, sizeof w, "%03d/%03dg%03dt%s%02dr000p%03dP%03dh%02db%05d", dir, wind, gust,
                  temp < 0 ? "-" : "0", std::abs(temp), r.Pick(3), r.Pick(5), hum, baro);
    Emit(t, "W3WXT>APZ001,WIDE2-1:@" + T + "/" + gentraffic::PlainPos(39.0100, 76.6100, '/') + "_" + w);
    char n[96];
    std::snprintf(n, sizeof n, "c%03ds%03dg%03dt%03dr...p...P...h%02db%05d", dir, wind + 2, gust + 3, temp + 3,
                  hum, baro + 4);
    // the month is the demo's December
    Emit(t + 60, "KB3WXN>APN383,WIDE2-1:_12" + T + n);
  }

  // Objects (";", plain and compressed, one killed later) and items (")").
  struct TodayObject {
    const char* by;
    const char* name;
    double lat, lon;
    char table, sym;
    const char* comment;
    bool compressed;
    double born, killed;
  } objects[] = {
      {"N3EOC", "SHELTER-2", 38.9400, 76.5600, '/', 'h', "Red Cross shelter, 120 cots", false, 60, -1},
      {"W3TDY", "HAMFEST", 39.0130, 76.6000, '/', '-', "Hamfest Saturday 0800-1300, talk-in 146.52", false, 240,
       -1},
      {"KB3FRQ", "FOXHUNT", 38.9900, 76.5200, '\\', 'n', "Fox on 146.565 till 2100", true, 400, 2800},
      {"N3EOC", "NET-CTL", 38.9780, 76.4930, 'N', '#', "Net control tonight", true, 120, -1},
  };
  for (const auto& o : objects) {
    auto line = [&](char live) {
      const std::string pos = o.compressed ? gentraffic::CompressedPos(o.lat, o.lon, o.table, o.sym)
                                           : gentraffic::PlainPos(o.lat, o.lon, o.table) + o.sym;
      return std::string(o.by) + ">APZ001,WIDE2-1:;" + PadName(o.name, 9) + live + T + "/" + pos + o.comment;
    };
    for (double t = o.born; t < end && (o.killed < 0 || t < o.killed); t += 600 + r.Next() * 120) Emit(t, line('*'));
    if (o.killed > 0 && o.killed < end) Emit(o.killed, line('_'));
  }
  for (double t = 180; t < end; t += 900) {
    Emit(t, "N3EOC>APK102,WIDE2-1:)AID #2!" + gentraffic::PlainPos(38.9600, 76.5200, '/') + "+first aid");
    Emit(t + 30, "KB3FRQ>APZ001,WIDE2-1:)WATER!" +
                     gentraffic::CompressedPos(38.9700, 76.5100, '/', 'r', Csx::Range, 2) + "water point");
  }
  if (end > 3000) Emit(3000, "N3EOC>APK102,WIDE2-1:)AID #2_" + gentraffic::PlainPos(38.9600, 76.5200, '/') + "+");

  // Messages, acknowledgements, a reply that acknowledges, bulletins.
  struct Talk {
    const char* from;
    const char* to;
    const char* text;
    const char* id;
  } talks[] = {{"W3TDY", "KC3HRS", "Lunch at noon?", "A1"},
               {"KC3HRS", "W3TDY", "Sure, the usual place", "B7}A1"},
               {"KC3MIC-9", "N3EOC", "Checking in from route 50", "003"},
               {"N3EOC", "KC3MIC-9", "Roger, logged", "12345"}};
  for (double base = 500; base < end; base += 1500) {
    for (const auto& k : talks) {
      const double t = base + r.Next() * 600;
      Emit(t, std::string(k.from) + ">APZ001,WIDE1-1::" + PadName(k.to, 9) + ":" + k.text + "{" + k.id);
      std::string id = k.id;
      id = id.substr(0, id.find('}'));
      Emit(t + 10 + r.Next() * 20, std::string(k.to) + ">APZ001,WIDE1-1::" + PadName(k.from, 9) + ":ack" + id);
    }
    Emit(base + 60, "N3EOC>APK102,WIDE2-1::BLN1     :Shelter open at Annapolis HS");
    Emit(base + 90, "W3TDY>APZ001,WIDE2-1::BLNA     :Hamfest Saturday, talk-in 146.52");
  }

  // Third-party packets the iGate relays from the net, and a feed line.
  for (double t = 240; t < end; t += 420 + r.Next() * 120) {
    Emit(t, "K3IGT>APLRG1,WIDE2-1:}W8NET>APZ001,TCPIP,K3IGT*:!" + gentraffic::PlainPos(38.9000, 77.0300, '/') +
                "-Washington via the net");
    Emit(t + 20, "K3IGT>APLRG1,WIDE2-1:}N4DC-5>APZ001,TCPIP,K3IGT*::W3TDY    :See you at the hamfest{77");
  }
  Emit(700, "W3FED>APZ001,TCPIP*,qAC,T2USA:=" + gentraffic::PlainPos(38.8800, 76.9000, '/') + "-heard by a feed");
}

}  // namespace

int main(int argc, char** argv) {
  double minutes = 60, churn = 0;
  std::string mycall;  // --to CALL: some passing messages go to this station
  std::string era = "both";  // --era old|today|both: which era's stations are on the air
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string a = argv[i];
    if (a == "--seed") rng = std::strtoull(argv[i + 1], nullptr, 10);
    else if (a == "--minutes") minutes = std::atof(argv[i + 1]);
    else if (a == "--churn") churn = std::atof(argv[i + 1]);
    else if (a == "--to") mycall = argv[i + 1];
    else if (a == "--era") era = argv[i + 1];
  }
  if (era != "old" && era != "today" && era != "both") {
    std::fprintf(stderr, "gentraffic: --era is old, today or both\n");
    return 2;
  }
  const uint64_t seed = rng;
  const double end = minutes * 60;
  const std::string T = "{TIME}";

  // Fixed stations: a position every 10 minutes, a status text now and then.
  for (const auto& f : kFixed) {
    double t0 = 6 + Rand() * 60;
    for (double t = t0; t < end; t += 540 + Rand() * 120) {
      char type = Rand() < 0.5 ? '/' : '@';
      Emit(t, std::string(f.call) + ">TROV,WA3DIG*:" + type + T + "/" + Pos(f.lat, f.lon) + f.sym +
                  f.comment);
      if (Rand() < 0.6) Emit(t + 20 + Rand() * 100, std::string(f.call) + ">BEACON:" + f.status);
    }
    Emit(t0 + 900 + Rand() * 600, std::string(f.call) + ">ID:" + f.call + "/R WIDE");
  }
  // Mobiles: course and speed every one to two minutes along their tracks.
  for (const auto& m : kMobiles) {
    double miles = Rand() * 3;
    double t = 8 + Rand() * 40;
    for (; t < end; t += 60 + Rand() * 60) {
      double lat = 0, lon = 0, crs = 0;
      Along(m, miles, &lat, &lon, &crs);
      int spd = static_cast<int>(m.mph * (0.8 + Rand() * 0.4));
      Emit(t, std::string(m.call) + ">TROV,RELAY*,WIDE:/" + T + "/" + Pos(lat, lon) + m.sym +
                  Three(static_cast<int>(crs + 0.5)) + "/" + Three(spd) + " " + m.comment);
      miles += m.mph * 1.5 / 60;
    }
  }
  // Objects reported by others, some killed later.
  struct Obj {
    const char* name;
    const char* by;
    double lat, lon;
    char sym;
    const char* text;
    double born, killed;
  } objs[] = {
      {"REGATTA  ", "W3ANN", 38.955, 76.455, 'Y', "Wed night races start", 120, 2700},
      {"ACCIDENT ", "W3EDG", 38.990, 76.600, '!', "US50 west at Rt 424, 2 lanes", 600, 2400},
      {"BRIDGE   ", "K3EAS", 38.993, 76.380, '/', "Bay Bridge one lane WB", 300, -1},
      {"SHELTER1 ", "K3MDL", 39.004, 76.781, 'h', "Red Cross shelter open", 900, -1},
      {"SKYWRN-1 ", "W3EDG", 38.850, 76.600, 'T', "Tstorm cell moving E 25 mph", 1500, 3300},
  };
  for (const auto& o : objs) {
    for (double t = o.born; t < end && (o.killed < 0 || t < o.killed); t += 300 + Rand() * 120)
      Emit(t, std::string(o.by) + ">TROV:" + o.name + "*" + T + "/" + Pos(o.lat, o.lon) + o.sym + o.text);
    if (o.killed > 0 && o.killed < end)
      Emit(o.killed, std::string(o.by) + ">TROV:" + o.name + "_" + T + "/" + Pos(o.lat, o.lon) + o.sym +
                         o.text);
  }
  // Grid-square reports from stations without a GPS.
  const char* grids[][3] = {{"KA3GRD", "[FM19ha]", "HF portable, grid only"},
                            {"W3HF", "[FM18]", "40m net station"},
                            {"N3ROV", "[FM19kb]", "VHF rover"}};
  for (auto& g : grids)
    for (double t = 30 + Rand() * 300; t < end; t += 900 + Rand() * 300)
      Emit(t, std::string(g[0]) + ">BEACON:" + g[1] + g[2]);
  // Weather stations: a position with the weather symbol, then compact reports.
  struct Wx {
    const char* call;
    double lat, lon;
  } wx[] = {{"W3WX", 38.983, 76.484}, {"KB3WX-1", 39.178, 76.668}};
  for (const auto& w : wx) {
    Emit(4 + Rand() * 10, std::string(w.call) + ">TROV:!" + Pos(w.lat, w.lon) + "_weather station");
    int dir = Pick(16), spd = 4 + Pick(10), temp = 40 + Pick(10), rain = 100 + Pick(50);
    for (double t = 60 + Rand() * 60; t < end; t += 300) {
      dir = (dir + Pick(3) + 15) % 16;
      spd = std::max(0, spd + Pick(5) - 2);
      rain += Pick(3);
      char sep = Rand() < 0.3 ? '#' : '*';
      char h[8];
      std::snprintf(h, sizeof h, "%04X", rain);
      Emit(t, std::string(w.call) + ">TROV:" + sep + "0123456789ABCDEF"[dir] + Hex2(spd) + Hex2(temp + 56) +
                  "0000" + h);
    }
  }
  // Messages between other stations, with acknowledgements.
  const char* msgs[][3] = {{"W3RUN-9", "W3ANN", "ETA 20 minutes at the club"},
                           {"K3EAS", "N3BAL", "Net moved to 147.105 tonight"},
                           {"N3SAIL", "K3EAS", "Passing Thomas Point light"},
                           {"W3EDG", "K3MDL", "Shelter needs cots, can you help?"}};
  int num = 1;
  for (auto& m : msgs) {
    double t = 200 + Rand() * (end - 400);
    std::string to = m[1];
    to.resize(9, ' ');
    std::string back = m[0];
    back.resize(9, ' ');
    Emit(t, std::string(m[0]) + ">TROV:" + to + ":" + m[2] + "{" + std::to_string(num));
    Emit(t + 15 + Rand() * 30, std::string(m[1]) + ">TROV:" + back + ":ack" + std::to_string(num));
    num = num % 9 + 1;
  }
  // Queries, pings and DGPS corrections.
  Emit(90, "K3EAS>TROV:?TROV?");
  Emit(1800, "N3BAL>TROV:?trov? all stations please");
  Emit(2400, "W3EDG>TROV:?WX?");
  Emit(1200, "KB3KEN>TROV:Ping! 1 2 3");
  for (double t = 45; t < end; t += 600 + Rand() * 60)
    Emit(t, "N3DGP>DGPS,WIDE:RTCM1 3858.40 07629.8 0042.7 corr " + std::to_string(static_cast<int>(t)));
  // Bare position fixes a GPS puts out without its sentence name.
  for (double t = 400; t < end; t += 1200)
    Emit(t, "KC3GPS>GPS:123519,3902.40,N,07631.20,W,1,06,1.1,12.0,M");
  // Passing stations: each is heard for 20 to 80 minutes, then never again.
  if (churn > 0) {
    const int n = static_cast<int>(churn * end / 3600);
    for (int k = 0; k < n; ++k) {
      const double born = Rand() * end, life = 1200 + Rand() * 3600;
      const std::string call = "K" + std::to_string(k % 10) + "P" + std::string(1, char('A' + k / 10 % 26)) +
                               std::string(1, char('A' + k / 260 % 26)) + std::string(1, char('A' + k / 6760 % 26));
      double lat = 38.7 + Rand() * 0.6, lon = 76.2 + Rand() * 0.6;
      const int crs = Pick(360);
      const int kind = Pick(5);
      for (double t = born; t < end && t < born + life; t += 60 + Rand() * 240) {
        lat += std::cos(crs / 57.296) * 0.005;
        lon -= std::sin(crs / 57.296) * 0.005;
        if (kind == 4) {
          char h[8];
          std::snprintf(h, sizeof h, "%04X", Pick(400));
          Emit(t, call + ">TROV:*" + "0123456789ABCDEF"[Pick(16)] + Hex2(Pick(30)) + Hex2(100 + Pick(20)) +
                      "0000" + h);
          continue;
        }
        Emit(t, call + ">TROV,RELAY*,WIDE:/" + T + "/" + Pos(lat, lon) + ">" + Three(crs) + "/" +
                    Three(10 + Pick(50)) + " passing through");
        if (Rand() < 0.2) Emit(t + 5, call + ">BEACON:status " + std::to_string(Pick(100000)));
        if (kind == 1 && Rand() < 0.3) {
          std::string to = !mycall.empty() && Rand() < 0.5 ? mycall : "K" + std::to_string(Pick(10)) + "PAAA";
          to.resize(9, ' ');
          Emit(t + 9, call + ">TROV:" + to + ":passing msg " + std::to_string(Pick(1000)) + "{" +
                          std::to_string(1 + Pick(9)));
        }
        if (kind == 2 && Rand() < 0.3) {
          std::string obj = "OB" + call;
          obj.resize(9, ' ');
          Emit(t + 12, call + ">TROV:" + obj + "*" + T + "/" + Pos(lat + 0.01, lon) + "/object of " + call);
        }
      }
    }
  }
  // What a real channel also carries: other protocols, garbled and over-long lines.
  Emit(33, "W3XYZ>TEST,WIDE1-1:!3858.00N/07630.00W-some other program");
  Emit(500, "N3NOISE>TEST:ignored unless OtherPkts is on");
  Emit(700, "AB>TROV:source call too short");
  Emit(800, "W3ANN>TROV:/" + T + "/3858.xxN 07629.40W-garbled report");
  Emit(1000, "QRM\x7f\x01!!>TR:");
  Emit(1300, "W3LONG>TROV:" + std::string(140, '='));
  Emit(1600, "K3EAS>TROV,WA3DIG*:" + std::string(110, 'x') + " almost too long");
  Emit(2000, "W3ANN>TROV");
  Emit(2200, "N3CUT>TROV:/" + T + "/3858.2");
  Emit(3000, "KB3KEN>TROV:KILLME   _" + T + "/3858.00N/07630.00W/never existed");

  if (era == "today") out.clear();
  if (era != "old") Today(end, seed);

  if (era == "old") {
    std::printf("# Demo traffic for the simulated TNC: one hour of a busy local net around\n"
                "# Annapolis. Made by tools/gentraffic (seed %llu); \"{TIME}\" is filled with the\n"
                "# DDHHMM at which the line is played.\n",
                static_cast<unsigned long long>(1));
  } else {
    std::printf("# Demo traffic for the simulated TNC: %g minutes of a busy net around Annapolis,\n"
                "# %s.\n# Made by tools/gentraffic --era %s (seed %llu); \"{TIME}\" is filled with the\n"
                "# DDHHMM at which the line is played.\n",
                minutes, era == "both" ? "the stations of the old era and of today's on one channel"
                                       : "today's stations",
                era.c_str(), static_cast<unsigned long long>(seed));
  }
  for (const auto& [t, line] : out) {
    std::printf("%.1f %s\n", t, Escape(line).c_str());
  }
  return 0;
}

// gentraffic: an hour of a busy local net around the demo view (Annapolis,
// 38.98 N 76.48 W) as a traffic file for the simulated TNC. The same seed
// gives the same file:  gentraffic [--seed N] [--minutes M] > traffic.txt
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

#include "map/geodesy.h"
#include "platform/escapes.h"

using namespace trov;

namespace {

uint64_t rng = 1;
double Rand() {  // [0, 1), the same on every machine
  rng = rng * 6364136223846793005ULL + 1442695040888963407ULL;
  return static_cast<double>(rng >> 11) / 9007199254740992.0;
}
int Pick(int n) { return static_cast<int>(Rand() * n); }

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

}  // namespace

int main(int argc, char** argv) {
  double minutes = 60, churn = 0;
  std::string mycall;  // --to CALL: some passing messages go to this station
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string a = argv[i];
    if (a == "--seed") rng = std::strtoull(argv[i + 1], nullptr, 10);
    else if (a == "--minutes") minutes = std::atof(argv[i + 1]);
    else if (a == "--churn") churn = std::atof(argv[i + 1]);
    else if (a == "--to") mycall = argv[i + 1];
  }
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

  std::printf("# Demo traffic for the simulated TNC: one hour of a busy local net around\n"
              "# Annapolis. Made by tools/gentraffic (seed %llu); \"{TIME}\" is filled with the\n"
              "# DDHHMM at which the line is played.\n",
              static_cast<unsigned long long>(1));
  for (const auto& [t, line] : out) {
    std::printf("%.1f %s\n", t, Escape(line).c_str());
  }
  return 0;
}

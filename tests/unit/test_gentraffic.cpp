// The traffic generator: its encoders against worked examples of today's
// forms, and the mix it writes holding each form in today's proportions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "gentraffic/encode.h"
#include "platform/simtnc.h"

namespace trov {
namespace {

using gentraffic::Csx;
using gentraffic::MicECode;
using gentraffic::MicEStyle;

TEST(GentrafficEncode, WorkedExamplesOfTodaysForms) {
  // 49 30.00 N, 72 45.00 W with course and speed, altitude and range
  EXPECT_EQ(gentraffic::CompressedPos(49.5, 72.75, '/', '>', Csx::CourseSpeed, 88, 36.2), "/5L!!<*e7>7P[");
  EXPECT_EQ(gentraffic::CompressedPos(49.5, 72.75, '/', 'O', Csx::Altitude, 10005), "/5L!!<*e7OS]S");
  EXPECT_EQ(gentraffic::CompressedPos(49.5, 72.75, '/', '>', Csx::Range, 20.1), "/5L!!<*e7>{?!");
  EXPECT_EQ(gentraffic::CompressedPos(49.5, 72.75, '\\', '#'), "\\5L!!<*e7#  !");

  EXPECT_EQ(gentraffic::PlainPos(49.058333, 72.029167, '/'), "4903.50N/07201.75W");
  EXPECT_EQ(gentraffic::PlainPos(-49.058333, -72.029167, 'S'), "4903.50SS07201.75E");

  struct MicCase {
    double lat, lonW;
    int knots, course, altitude;
    MicECode code;
    MicEStyle style;
    const char* dest;
    std::string info;
  } mics[] = {
      {42.501167, 71.420167, 0, 356, 18, {5, false}, MicEStyle::Offset, "T2SP0W", "`c51l#T>/\"4)}"},
      {33.427333, 112.129167, 52, 289, 380, {7, false}, MicEStyle::Raw, "SSRUVT", "`(_g!2u>/\"8'}"},
      // the speed's tens stand in a control byte (0x1D), which a printed
      // copy of this example drops
      {-33.8675, -151.206667, 15, 45, -100000, {7, false}, MicEStyle::Raw, "SSU2P5", "`O(D\x1dNI>/"},
      // a custom code, and a longitude of less than ten degrees
      {38.5, 5.5, 10, 90, -100000, {3, true}, MicEStyle::Offset, "3IDPPP", "`{:\x1c" "m v>/"},
  };
  for (const auto& m : mics) {
    const auto e = gentraffic::MicEncode(m.lat, m.lonW, m.knots, m.course, '>', '/', m.code, m.style,
                                         m.altitude, "", '\0');
    EXPECT_EQ(e.destination, m.dest) << m.dest;
    EXPECT_EQ(e.info, m.info) << m.dest;
  }
}

#ifdef TROV_GENTRAFFIC_TOOL
std::string RunTool(const std::string& args) {
  std::string out;
  FILE* p = popen((std::string(TROV_GENTRAFFIC_TOOL) + " " + args).c_str(), "r");
  if (!p) return out;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  pclose(p);
  return out;
}

std::vector<std::string> Lines(const std::string& file) {
  std::vector<TrafficLine> traffic;
  std::string error;
  EXPECT_TRUE(ParseTraffic(file, &traffic, &error)) << error;
  std::vector<std::string> lines;
  for (auto& t : traffic) lines.push_back(t.text);
  return lines;
}

// What a monitor line carries, by the forms of today's channels.
struct Forms {
  std::map<std::string, int> count;
  int positions = 0;
};

Forms Classify(const std::vector<std::string>& lines) {
  static const std::regex plain(R"(^[0-9 ]{4}\.[0-9 ]{2}[NS].[0-9 ]{5}\.[0-9 ]{2}[EW].)");
  Forms f;
  auto add = [&](const std::string& what) { ++f.count[what]; };
  for (const std::string& l : lines) {
    const size_t colon = l.find(':');
    if (colon == std::string::npos) continue;
    const std::string header = l.substr(0, colon), info = l.substr(colon + 1);
    const std::string dest = header.substr(header.find('>') + 1, header.find_first_of(",", header.find('>')) - header.find('>') - 1);
    if (info.empty()) continue;
    if (info.size() > 256) add("too long");
    if (info.size() == 256) add("256 bytes");
    for (unsigned char c : l)
      if (c >= 128) {
        add("byte above 127");
        break;
      }
    // a position in one of today's forms: where it stands, and whether plain
    std::string pos;
    const char t = info[0];
    if (t == '`' || t == '\'') {
      ++f.positions;
      add("destination");
      if (std::regex_search(dest, std::regex("^[0-9A-LP-Z]{6}$"))) add("destination six characters");
      for (size_t i = 1; i < std::min<size_t>(info.size(), 10); ++i)
        if (static_cast<unsigned char>(info[i]) < 32) add("control byte in the position");
      continue;
    }
    if (t == '!' || t == '=') pos = info.substr(1);
    if ((t == '/' || t == '@') && info.size() > 8) pos = info.substr(8);
    if (t == ';' && info.size() > 18) {
      pos = info.substr(18);
      add(info[10] == '_' ? "object killed" : "object");
    }
    if (t == ')') {
      const size_t k = info.find_first_of("!_", 1);
      if (k != std::string::npos) {
        pos = info.substr(k + 1);
        add(info[k] == '_' ? "item killed" : "item");
      }
    }
    if (t == '_') add("weather without position");
    if (t == '}') add("third party");
    if (t == ':') add(info.find(":ack", 10) == 10 ? "ack" : info.rfind(":BLN", 0) == 0 ? "bulletin" : "message");
    if (t == '>') add("status");
    if (pos.empty()) continue;
    ++f.positions;
    if (std::regex_search(pos, plain)) {
      add("plain");
      if (pos[8] == '\\') add("alternate table");
      if (std::isalnum(static_cast<unsigned char>(pos[8]))) add("overlay");
      if (pos[18] == '_' && std::regex_search(pos.substr(19), std::regex(R"(^\d{3}/\d{3}g\d{3}t-?\d+)")))
        add("weather with position");
    } else {
      add("compressed");
    }
  }
  return f;
}

TEST(Gentraffic, TodaysMixHoldsEveryFormInTodaysProportions) {
  const auto lines = Lines(RunTool("--era today"));
  ASSERT_GT(lines.size(), 200u);
  const Forms f = Classify(lines);
  ASSERT_GT(f.positions, 0);
  const double dest = static_cast<double>(f.count.at("destination")) / f.positions;
  const double comp = static_cast<double>(f.count.count("compressed") ? f.count.at("compressed") : 0) / f.positions;
  EXPECT_GT(dest, 0.27) << f.positions;  // about a third
  EXPECT_LT(dest, 0.40) << f.positions;
  EXPECT_GT(comp, 0.14) << f.positions;  // about a fifth
  EXPECT_LT(comp, 0.26) << f.positions;
  for (const char* form :
       {"destination six characters", "control byte in the position", "byte above 127", "plain", "alternate table",
        "overlay", "object", "object killed", "item", "item killed", "weather with position",
        "weather without position", "third party", "message", "ack", "bulletin", "status", "256 bytes"})
    EXPECT_GT(f.count.count(form) ? f.count.at(form) : 0, 0) << form;
  EXPECT_EQ(f.count.count("too long"), 0u);
  // every destination-carried line keeps its bytes through the file
  EXPECT_EQ(f.count.at("destination"), f.count.at("destination six characters"));
}

TEST(Gentraffic, BothErasOnOneChannelKeepTheOldHourAsItWas) {
  auto old = Lines(RunTool("--era old"));
  auto both = Lines(RunTool(""));
  auto today = Lines(RunTool("--era today"));
  ASSERT_FALSE(old.empty());
  EXPECT_EQ(both.size(), old.size() + today.size());
  std::sort(old.begin(), old.end());
  std::sort(both.begin(), both.end());
  EXPECT_TRUE(std::includes(both.begin(), both.end(), old.begin(), old.end()));
  // and the same seed gives the same file
  EXPECT_EQ(RunTool("--seed 5"), RunTool("--seed 5"));
  EXPECT_NE(RunTool("--seed 5"), RunTool("--seed 6"));
}
#endif

}  // namespace
}  // namespace trov

// The initialization sequence of each TNC kind and band, run by the whole
// program from its configuration file, against the sequence written out from
// the command table by hand; the dates show both halves of the format rule
// (on after July, or in a year ending above 4).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "link_support.h"

namespace trov {
namespace {

using namespace testing;

struct InitCase {
  const char* name;
  bool aea, kam, hf;
  const char* path;
  const char* date;  // YYYY-MM-DD
  bool atFormat;
};

// What the TNC is sent, byte for byte.
std::string ExpectedSent(const InitCase& c) {
  std::vector<std::string> l = {"\x03" "EXP on"};
  if (c.aea) {
    for (const char* s : {"\x03\x03" "ALFP off", "ACRD 0", "ALFD off", "MON 1"}) l.push_back(s);
  } else {
    for (const char* s : {"SCR 0", "LFadd off", "AUTOLF off", "MCOM off", "MON ON"}) l.push_back(s);
  }
  for (const char* s : {"Echo off", "FLow off", "PACLen 128", "MSTamp off", "MRPT ON", "HEA off", "DIGi on", "B E 0"})
    l.push_back(s);
  l.push_back(std::string("UN TROV via ") + c.path);
  l.push_back("MYCALL N0CALL");
  if (c.kam) l.push_back(c.hf ? "~a" : "|a");
  if (c.hf) {
    for (const char* s : {"MAX 1", "AX25 off", "TXD 50", "MYA echo"}) l.push_back(s);
  } else {
    l.push_back("MYA RELAY");
  }
  l.push_back("conv");
  l.push_back("?TROV?");  // the first start-up query
  std::string out;
  for (const auto& s : l) out += s + "\r";
  return out;
}

std::string ExpectedVars(const InitCase& c) {
  std::string out = "== vars MyAlias AtFormat ModemControlPort\n";
  out += std::string("MyAlias=") + (c.hf ? "ECHO" : "RELAY") + "\n";
  out += std::string("AtFormat=") + (c.atFormat ? "-1" : "0") + "\n";
  out += "ModemControlPort=1020\n";
  return out;
}

// The default configuration with the AEA flag (line 4), the path (12), the
// KAM flag (13) and the band (14) of the case.
std::string ConfigOf(const std::string& base, const InitCase& c) {
  std::vector<std::string> lines;
  size_t from = 0;
  for (size_t nl; (nl = base.find('\n', from)) != std::string::npos; from = nl + 1)
    lines.push_back(base.substr(from, nl - from));
  lines[3] = c.aea ? "-1 " : " 0 ";
  lines[11] = c.path;
  lines[12] = c.kam ? "-1 " : "0";
  lines[13] = c.hf ? "-1 " : " 0 ";
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

TEST(TncInit, EveryKindAndBandFromTheConfigurationByteForByte) {
  const InitCase cases[] = {
      {"aea_hf", true, false, true, "RELAY", "1994-07-31", false},
      {"aea_vhf", true, false, false, "RELAY,WIDE", "1994-08-01", true},
      {"kam_hf", false, true, true, "", "2024-07-04", false},
      {"kam_vhf", false, true, false, "RELAY", "2026-07-04", true},
      {"tapr_hf", false, false, true, "RELAY", "2030-12-23", true},
      {"tapr_vhf", false, false, false, "WIDE2-2", "2020-01-15", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir d;
    DefaultFixture(d);
    d.Write("CFIG504.TRV", ConfigOf(d.Read("CFIG504.TRV"), c));
    HeadlessPlatform pf(d.path());
    std::unique_ptr<Station> st;
    std::shared_ptr<PipePort> tnc;
    const std::string out = RunWithPort(
        pf, std::string("clock ") + c.date + " 12:00:00\nrun 4\ndump vars MyAlias AtFormat ModemControlPort\n",
        nullptr, &st, [&](ScenarioRunner& r, Station&) { tnc = r.TncPipe(); });
    EXPECT_EQ(tnc->Sent(), ExpectedSent(c));
    EXPECT_EQ(out, ExpectedVars(c));
    EXPECT_EQ(st->cfg.TncIsAEA, c.aea);
    EXPECT_EQ(st->cfg.TncIsKAM, c.kam);
    EXPECT_EQ(st->cfg.BandHF, c.hf);
    EXPECT_EQ(st->cfg.UnprotoPath, c.path);
  }
}

}  // namespace
}  // namespace trov

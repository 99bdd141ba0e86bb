#include <gtest/gtest.h>

#include "core/basic.h"
#include "core/config.h"
#include "support.h"

namespace trov {
namespace {

using testing::TestStation;

// Ends each line with CR LF, the last one too, as in a DOS text file.
std::string Join(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

TEST(Config, ExtensionFromTheCommandLine) {
  EXPECT_EQ(ConfigExtension("/gps"), "GPS");
  EXPECT_EQ(ConfigExtension("  x /hf more"), "HF");
  EXPECT_EQ(ConfigExtension(""), "TRV");
  EXPECT_EQ(ConfigExtension("/mobile"), "MOB");
}

TEST(Config, RoundTripKeepsEverySettingAndAPathWithCommas) {
  TestStation a;
  a.st.t.PList[0] = PadCut("W3XYZ     231000 @231000/3858.80N/07628.80W-home", 80);
  a.st.cfg.TncPortName = "COM2:";
  a.st.cfg.TncIsAEA = true;
  a.st.cfg.TncPresent = true;
  a.st.cfg.TncBaud = "1200";
  a.st.cfg.UnprotoPath = "RELAY,WIDE";
  a.st.cfg.MaxPeriod = 900;
  a.st.cfg.BandHF = true;
  a.st.cfg.TncIsKAM = true;
  a.st.cfg.WxMode = true;
  a.st.cfg.RainGauge = 10;
  a.st.cfg.DfMode = 99;
  a.st.cfg.InstPeriod = 20;
  a.st.cfg.InstrTxPeriod = 300;
  a.st.cfg.UtcOffset = -5;
  a.st.cfg.OtherPktsBeaconsOnly = false;
  a.st.cfg.BeepsOff = true;
  a.st.cfg.OldForms = true;
  a.st.view.ViewLat = 38.9833f;
  a.st.view.ViewLon = 76.4833f;
  a.st.view.ViewRange = 16;
  a.st.map.SavedView[5] = {38.9833f, 76.4833f, 64};
  auto lines = ConfigLines(a.st);
  ASSERT_EQ(lines.size(), 36u);
  EXPECT_EQ(lines[35], "-1 ");  // the old forms, after the stored views
  EXPECT_EQ(lines[10], " 900 , Maximum time period between packets");
  EXPECT_EQ(lines[11], "RELAY,WIDE");
  EXPECT_EQ(lines[32], "38.9833,76.4833,64");  // view 5
  EXPECT_EQ(lines[3], "-1 ");
  EXPECT_EQ(lines[7], " 38.9833 ");

  TestStation b;
  b.dir.Write("CFIG504.TRV", Join(lines));
  b.st.core.ConfigFileName = "\\CFIG504.TRV";
  b.pf.vclock().Set(2026, 12, 24, 8 * 3600 + 5 * 60);
  b.st.RenewTimeTexts();
  ASSERT_TRUE(ReadConfig(b.st));
  EXPECT_EQ(ConfigLines(b.st)[1], lines[1]);
  for (size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(ConfigLines(b.st)[i], lines[i]) << "line " << i + 1;
  // the own record's RECVED columns are renewed with the current time stamp
  EXPECT_EQ(Cols(b.st.t.PList[0], 11, 16), "240805");
  EXPECT_EQ(b.st.core.MyCall, "W3XYZ");
  EXPECT_EQ(b.st.cfg.UnprotoPath, "RELAY,WIDE");
  EXPECT_TRUE(b.st.cfg.OldForms);

  // a file of the old layout ends with the stored views: all of it reads the
  // same, and the station sends today's forms
  TestStation c;
  c.dir.Write("CFIG504.TRV", Join(std::vector<std::string>(lines.begin(), lines.begin() + 35)));
  c.st.core.ConfigFileName = "\\CFIG504.TRV";
  ASSERT_TRUE(ReadConfig(c.st));
  const auto back = ConfigLines(c.st);
  for (size_t i = 1; i < 35; ++i) EXPECT_EQ(back[i], lines[i]) << "line " << i + 1;
  EXPECT_FALSE(c.st.cfg.OldForms);
  EXPECT_EQ(back[35], " 0 ");
}

TEST(Config, MissingEmptyAndGarbageLinesKeepDefaults) {
  TestStation s;
  s.dir.Write("CFIG504.TRV", "\r\nCOM1:\r\nTNC\r\nyes please\r\n\r\nfast\r\n");
  s.st.core.ConfigFileName = "\\cfig504.trv";  // names match without regard to case
  ASSERT_TRUE(ReadConfig(s.st));
  EXPECT_EQ(s.st.core.MyCall, "NOCALL");  // no call on line 1: a placeholder record
  EXPECT_EQ(Cols(s.st.t.PList[0], 26, 43), "0000.00N/00000.00W");
  EXPECT_FALSE(s.st.cfg.TncIsAEA);       // VAL("yes please") = 0
  EXPECT_EQ(s.st.cfg.TncBaud, "fast");
  EXPECT_EQ(s.st.cfg.MaxPeriod, 750);     // not in the file
  EXPECT_EQ(s.st.cfg.UnprotoPath, "RELAY");
  EXPECT_EQ(s.st.cfg.InstrTxPeriod, 600);
}

TEST(Config, MissingFileIsReportedAndLeavesTheFirstRun) {
  TestStation s;
  s.st.core.ConfigFileName = "\\CFIG504.GPS";
  EXPECT_FALSE(ReadConfig(s.st));
  EXPECT_EQ(s.st.core.LastErr, 53);
  EXPECT_NE(s.st.scr().RowText(1).find("\\CFIG504.GPS-NotFound"), std::string::npos);
}

// A file that cannot be a configuration is set aside whole and said; the
// first run follows. One that merely lacks its last lines is read.
TEST(Config, ABadFileIsKeptAsBadAndSaid) {
  const std::string good = Join({"W3XYZ     240805 @240805/3858.00N/07629.00W-home", "COM1:", "TNC", " 0 ",
                                 "-1 ", "9600", " 0 "});
  const struct {
    const char* what;
    std::string content;
    const char* said;
  } cases[] = {
      {"empty", "", "is empty"},
      {"blank lines only", "\r\n  \r\n", "is empty"},
      {"binary", std::string("W3XYZ\0\x01\xff\x13garbage\r\n", 18) + good, "is binary (byte 0x00 at offset 5)"},
      {"cut in its first line", "W3XYZ     2408", "is truncated in line 1 of 35"},
      {"cut before the TNC settings", Join({"W3XYZ     240805 @240805/3858.00N/07629.00W-home", "COM1:"}),
       "is truncated after line 2, before the TNC settings"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestStation s;
    s.dir.Write("CFIG504.HF", c.content);
    s.dir.Write("CFIG504.HF.bad", "an older bad one");
    s.st.core.ConfigFileName = "\\CFIG504.HF";
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(ReadConfig(s.st));
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("/CFIG504.HF " + std::string(c.said) + "; kept as "), std::string::npos) << err;
    EXPECT_EQ(err.find('\x01'), std::string::npos);  // no raw bytes on stderr
    EXPECT_EQ(s.dir.Read("CFIG504.HF.bad2"), c.content);
    EXPECT_EQ(s.dir.Read("CFIG504.HF.bad"), "an older bad one");
    EXPECT_FALSE(s.st.pf.files().Exists("\\CFIG504.HF"));
    EXPECT_NE(s.st.scr().RowText(20).find("CFIG504.HF " + std::string(c.said)), std::string::npos)
        << s.st.scr().RowText(20);
    EXPECT_NE(s.st.scr().RowText(21).find("kept as CFIG504.HF.bad2"), std::string::npos);
  }
  TestStation s;
  s.dir.Write("CFIG504.TRV", good);  // seven lines, ended: read as far as it goes
  s.st.core.ConfigFileName = "\\CFIG504.TRV";
  EXPECT_TRUE(ReadConfig(s.st));
  EXPECT_EQ(s.st.core.MyCall, "W3XYZ");
  EXPECT_TRUE(s.st.cfg.TncPresent);
}

}  // namespace
}  // namespace trov

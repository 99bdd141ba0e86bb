// The KISS and AX.25 codecs against frames written out by hand from the
// published AX.25 2.2 and KISS texts, and the address codec against libax25.
#include <gtest/gtest.h>

#include <cstring>

#include "tnc/ax25.h"
#include "tnc/kiss.h"

#ifdef TROV_HAVE_LIBAX25
#include <netax25/axlib.h>
#endif

namespace trov {
namespace {

std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int x : b) s.push_back(static_cast<char>(x));
  return s;
}

// NJ7P <- N7LEM, as in the AX.25 2.2 address examples: the destination's C
// bit set (command), the source's clear and its end-of-address bit set.
const std::string kNj7pFromN7lem =
    Bytes({0x9C, 0x94, 0x6E, 0xA0, 0x40, 0x40, 0xE0, 0x9C, 0x6E, 0x98, 0x8A, 0x9A, 0x40, 0x61});
// RELAY*, WIDE2-2: a digipeater that has repeated it (H bit), then the last one.
const std::string kRelayRepeatedWide22 =
    Bytes({0xA4, 0x8A, 0x98, 0x82, 0xB2, 0x40, 0xE0, 0xAE, 0x92, 0x88, 0x8A, 0x64, 0x40, 0x65});

TEST(Ax25, HandWrittenFramesBothWays) {
  UiFrame f;
  ASSERT_TRUE(ParseAx25Call("NJ7P", &f.dest));
  ASSERT_TRUE(ParseAx25Call("N7LEM", &f.source));
  f.info = "hi";
  std::string bytes;
  ASSERT_TRUE(EncodeUiFrame(f, &bytes));
  EXPECT_EQ(bytes, kNj7pFromN7lem + Bytes({0x03, 0xF0}) + "hi");

  // with two digipeaters, the first one repeated, and SSIDs on both ends
  const std::string withDigis =
      Bytes({0xA8, 0xA4, 0x9E, 0xAC, 0x40, 0x40, 0xE0,     // TROV
             0x9C, 0x60, 0x86, 0x82, 0x98, 0x98, 0x6E}) +  // N0CALL-7, end bit clear
      kRelayRepeatedWide22 + Bytes({0x13, 0xF0}) + ":N0CALL-9 :ack1";  // UI with the poll bit
  UiFrame g;
  ASSERT_EQ(DecodeUiFrame(withDigis, &g), Ax25Result::kOk);
  EXPECT_EQ(MonitorLine(g), "N0CALL-7>TROV,RELAY*,WIDE2-2::N0CALL-9 :ack1");
  EXPECT_EQ(g.source.ssid, 7);
  ASSERT_EQ(g.digis.size(), 2u);
  EXPECT_TRUE(g.digis[0].repeated);
  EXPECT_FALSE(g.digis[1].repeated);
  std::string again;
  ASSERT_TRUE(EncodeUiFrame(g, &again));
  // the same but for the poll bit, which an encoded UI frame leaves clear
  std::string expected = withDigis;
  expected[28] = 0x03;
  EXPECT_EQ(again, expected);
  // an end bit on the source leaves RELAY's first byte as the control field
  std::string early = withDigis;
  early[13] = static_cast<char>(0x6F);
  EXPECT_EQ(DecodeUiFrame(early, nullptr), Ax25Result::kNotUi);
}

TEST(Ax25, FramesThatAreRefusedWhole) {
  const std::string ui = kNj7pFromN7lem + Bytes({0x03, 0xF0});
  auto with = [&](size_t at, int byte) {
    std::string s = ui;
    s[at] = static_cast<char>(byte);
    return s;
  };
  std::string nineDigis = kNj7pFromN7lem;
  nineDigis[13] = 0x60;
  for (int i = 0; i < 9; ++i) nineDigis += kRelayRepeatedWide22.substr(i == 8 ? 7 : 0, 7);
  nineDigis += Bytes({0x03, 0xF0});
  struct Case {
    const char* what;
    std::string bytes;
    Ax25Result want;
  } cases[] = {
      {"empty", "", Ax25Result::kShort},
      {"address only", kNj7pFromN7lem, Ax25Result::kShort},
      {"no PID", kNj7pFromN7lem + Bytes({0x03}), Ax25Result::kShort},
      {"I frame", with(14, 0x3E), Ax25Result::kNotUi},
      {"SABM", with(14, 0x2F), Ax25Result::kNotUi},
      {"end bit on the destination", with(6, 0xE1), Ax25Result::kBadAddress},
      {"lower-case letter", with(1, 'j' << 1), Ax25Result::kBadAddress},
      {"blank inside a call", with(1, 0x40), Ax25Result::kBadAddress},
      {"empty call", Bytes({0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0xE0}) + ui.substr(7), Ax25Result::kBadAddress},
      {"nine digipeaters", nineDigis, Ax25Result::kBadAddress},
      {"info over 256", ui + std::string(257, 'x'), Ax25Result::kTooLong},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeUiFrame(c.bytes, nullptr), c.want) << c.what;
  EXPECT_EQ(DecodeUiFrame(ui + std::string(256, 'x'), nullptr), Ax25Result::kOk);

  UiFrame f;
  ASSERT_TRUE(ParseAx25Call("N0CALL", &f.source));
  ASSERT_TRUE(ParseAx25Call("TROV", &f.dest));
  std::string out = "untouched";
  f.info.assign(257, 'x');
  EXPECT_FALSE(EncodeUiFrame(f, &out));
  f.info = "x";
  f.digis.resize(9, f.dest);
  EXPECT_FALSE(EncodeUiFrame(f, &out));
  EXPECT_EQ(out, "untouched");
  for (const char* bad : {"", "TOOLONG", "N0CALL-16", "N0CALL-", "N0CALL-01", "n0call", "N0*CAL"})
    EXPECT_FALSE(ParseAx25Call(bad, nullptr)) << bad;
}

TEST(Ax25, MonitorLineKeepsOneLine) {
  UiFrame f;
  ParseAx25Call("W3ABC", &f.source);
  ParseAx25Call("TROV", &f.dest);
  f.info = std::string("a\rb\nc\x01\0d\x7f\xe9\r\n", 12);
  EXPECT_EQ(MonitorLine(f), "W3ABC>TROV:a^Mb^Jc^A^@d\x7f\xe9");
  // the heard line keeps every byte a destination-carried position may hold
  const std::string heard("a\rb\nc\x1a\x1c\x1d\x01\0\x7f\xe9", 11);
  EXPECT_EQ(ShowLineBreaks(heard), std::string("a^Mb^Jc^Z\x1c\x1d\x01\0\x7f\xe9", 14));
  std::string inPlace = heard;
  EXPECT_TRUE(ShowLineBreaksIn(inPlace));
  EXPECT_EQ(inPlace, ShowLineBreaks(heard));
  inPlace = "\x1c\x1d plain";
  EXPECT_FALSE(ShowLineBreaksIn(inPlace));
  EXPECT_EQ(inPlace, "\x1c\x1d plain");
}

TEST(Kiss, HandWrittenFramesAndEscapes) {
  // "TEST" as a data frame on port 0, then FEND and FESC inside a frame
  EXPECT_EQ(KissEncode("TEST"), Bytes({0xC0, 0x00, 'T', 'E', 'S', 'T', 0xC0}));
  EXPECT_EQ(KissEncode(Bytes({'A', 0xC0, 'B', 0xDB, 'C'}), 1),
            Bytes({0xC0, 0x10, 'A', 0xDB, 0xDC, 'B', 0xDB, 0xDD, 'C', 0xC0}));
  KissDecoder d(16);
  std::vector<KissFrame> got;
  const std::string stream =
      Bytes({'n', 'o', 'i', 's', 'e', 0xC0, 0xC0, 0x00, 'A', 0xDB, 0xDC, 'B', 0xDB, 0xDD, 0xC0,  // escapes
             0x00, 'x', 0xC0,                                                             // between frames
             0x01, 0x20, 0xC0,                                                            // TXDELAY
             0x00, 'b', 0xDB, 'q', 'c', 0xC0,                                              // bad escape
             0x00, 'd', 0xDB, 0xC0}) +                                                    // FESC then FEND
      Bytes({0x00}) + std::string(20, 'L') + Bytes({0xC0, 0x00, 'o', 'k', 0xC0});          // too long
  // fed one byte at a time: frames cross any read boundary
  for (char c : stream) d.Feed(std::string_view(&c, 1), &got);
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].command, 0);
  EXPECT_EQ(got[0].data, Bytes({'A', 0xC0, 'B', 0xDB}));
  EXPECT_EQ(got[1].data, "x");  // bytes after a FEND start the next frame
  EXPECT_EQ(got[2].command, 1);
  EXPECT_EQ(got[3].data, "ok");
  EXPECT_EQ(d.BadFrames(), 3);
}

#ifdef TROV_HAVE_LIBAX25
TEST(Ax25, AddressesAgreeWithLibax25) {
  for (const char* call : {"N0CALL", "N0CALL-7", "KB1ABC-10", "W1AW-15", "A", "RELAY", "WIDE2-2"}) {
    Ax25Address a;
    ASSERT_TRUE(ParseAx25Call(call, &a)) << call;
    UiFrame f;
    f.source = a;
    ParseAx25Call("TROV", &f.dest);
    std::string bytes;
    ASSERT_TRUE(EncodeUiFrame(f, &bytes));
    char theirs[7] = {};
    ASSERT_EQ(ax25_aton_entry(call, theirs), 0) << call;
    EXPECT_EQ(std::string(bytes.data() + 7, 6), std::string(theirs, 6)) << call;
    EXPECT_EQ((bytes[13] >> 1) & 0x0F, (theirs[6] >> 1) & 0x0F) << call;
    ax25_address addr;
    std::memcpy(&addr, bytes.data() + 7, 7);
    EXPECT_STREQ(ax25_ntoa(&addr), call);
    // and their bytes decode to the same call here
    std::string frame = bytes;
    std::memcpy(frame.data() + 7, theirs, 6);
    UiFrame back;
    ASSERT_EQ(DecodeUiFrame(frame, &back), Ax25Result::kOk);
    EXPECT_EQ(Ax25CallText(back.source), call);
  }
}
#endif

}  // namespace
}  // namespace trov

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "core/basic.h"
#include "core/items.h"

namespace trov {
namespace {

TEST(Basic, ValReadsTheLeadingNumber) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {{"  42abc", 42},    {"-3.5", -3.5},  {"", 0},         {"abc", 0},
               {" .25", 0.25},     {"1E3", 1000},   {"12 34", 1234}, {"7-", 7},
               {"0030.00N", 30},   {"+8", 8},       {"1.2.3", 1.2},  {"--5", 0},
               {"750 , Max", 750}, {"1e999", 0}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(Val(c.text), c.value) << '"' << c.text << '"';
}

TEST(Basic, IntFloorsAndCintRoundsHalvesToEven) {
  EXPECT_EQ(Int(-2.5), -3);
  EXPECT_EQ(Int(2.99), 2);
  EXPECT_EQ(Cint(2.5), 2);
  EXPECT_EQ(Cint(3.5), 4);
  EXPECT_EQ(Cint(-2.5), -2);
  EXPECT_EQ(Cint(2.51), 3);
}

TEST(Basic, NumberPrintForm) {
  struct Case {
    double x;
    const char* text;
  } cases[] = {{0, " 0"},           {64, " 64"},          {0.125, " .125"},
               {-5, "-5"},          {750, " 750"},        {38.9833, " 38.9833"},
               {-0.5, "-.5"},       {1234567, " 1234567"}, {12345678, " 1.234568E+07"},
               {0.1f, " .1"},       {76.4833f, " 76.4833"}, {600, " 600"}};
  for (const auto& c : cases) EXPECT_EQ(NumText(c.x), c.text) << c.x;
  EXPECT_EQ(NumPrint(30), " 30 ");
}

TEST(Basic, ColumnsAreOneBasedAndBlankPastTheEnd) {
  std::string rec = "ABCDEF";
  EXPECT_EQ(Cols(rec, 2, 4), "BCD");
  EXPECT_EQ(Cols(rec, 5, 8), "EF  ");
  PutCols(rec, 5, "xyz", 7);
  EXPECT_EQ(rec, "ABCDxyz");  // cut at the record width
  PutCols(rec, 9, "Q");
  EXPECT_EQ(rec, "ABCDxyz Q");
  EXPECT_EQ(PadCut("ABCDEFGHIJK", 9), "ABCDEFGHI");
  EXPECT_EQ(Instr(3, "a:b:c", ":"), 4u);
  EXPECT_EQ(Instr(9, "a:b", ":"), 0u);
}

// The blank scans go eight characters at a time; a mark at any place and any
// length around the word size must still be seen.
TEST(Basic, BlankScansSeeAMarkAnywhere) {
  for (size_t n = 0; n <= 20; ++n) {
    for (size_t mark = 0; mark <= n; ++mark) {  // mark == n: all blanks
      std::string s(n, ' ');
      if (mark < n) s[mark] = 'x';
      EXPECT_EQ(AllBlanks(s), mark == n) << n << " " << mark;
      EXPECT_EQ(RTrimView(s).size(), mark == n ? 0 : mark + 1) << n << " " << mark;
      EXPECT_EQ(RTrim(s + "y" + std::string(n, ' ')), s + "y") << n;
    }
  }
  // from column 0 (read as a blank) and past the end
  EXPECT_EQ(Cols("ABC", 0, 2), " AB");
  EXPECT_EQ(Cols("ABC", 4, 6), "   ");
  EXPECT_EQ(Cols("ABC", 3, 2), "");
  std::string rec = "0123456789";
  PadCutTo(rec, std::string_view(rec).substr(4, 3), 5);  // a part of itself
  EXPECT_EQ(rec, "456  ");
  EXPECT_EQ(Two(7) + Two(42) + Two(-3) + Two(123), "0742-3123");
  EXPECT_EQ(Instr(1, "ab>cd>", ">"), 3u);
  EXPECT_EQ(Instr(4, "ab>cd>", ">"), 6u);
}

// The writes into a string's own storage give what the copying forms give,
// also when the text written is a piece of the string itself.
TEST(Basic, InPlaceWritesMatchTheCopyingOnes) {
  const std::string texts[] = {"", "ab", "0123456789", std::string(40, 'x') + "y"};
  for (const std::string& from : texts) {
    for (const std::string& v : texts) {
      std::string s = from;
      AssignTo(s, v);
      EXPECT_EQ(s, v);
      std::string j = from;
      PadCutJoinTo(j, 12, {std::string_view(v), "-", std::string_view(from)});
      EXPECT_EQ(j, PadCut(v + "-" + from, 12));
    }
  }
  std::string self = "0123456789";
  AssignTo(self, std::string_view(self).substr(3, 4));
  EXPECT_EQ(self, "3456");
  self = "0123456789";
  PadCutJoinTo(self, 8, {std::string_view(self).substr(6), "|", std::string_view(self).substr(0, 3)});
  EXPECT_EQ(self, "6789|012");
  self = "0123456789";
  PutCols(self, 3, std::string_view(self).substr(0, 4));  // copied forwards, as it always was
  EXPECT_EQ(self, "0101016789");
  // the word-wise moves and compares, at every length around their word
  // sizes and with the pieces overlapping either way
  for (size_t n = 0; n <= 140; ++n) {
    for (int shift : {-9, -1, 0, 1, 17, 200}) {
      std::string want(600, '.'), got;
      for (size_t k = 0; k < want.size(); ++k) want[k] = static_cast<char>('a' + k % 23);
      got = want;
      const size_t from = 150, to = static_cast<size_t>(150 + shift);
      std::memmove(want.data() + to, want.data() + from, n);
      MoveBytes(got.data() + to, got.data() + from, n);
      ASSERT_EQ(got, want) << n << " " << shift;
    }
    std::string a(n, 'q');
    for (size_t k = 0; k < n; ++k) a[k] = static_cast<char>('A' + k % 26);
    ASSERT_TRUE(SameBytes(a.data(), std::string(a).data(), n)) << n;
    for (size_t at = 0; at < n; ++at) {
      std::string b = a;
      b[at] = '#';
      ASSERT_FALSE(SameBytes(a.data(), b.data(), n)) << n << " " << at;
    }
  }
  // the one-character search reads a few columns itself, then hands on
  for (size_t at = 0; at < 40; ++at) {
    std::string line(40, 'a');
    line[at] = ':';
    for (size_t start = 0; start <= 42; ++start)
      ASSERT_EQ(InstrChar(start, line, ':'), Instr(start, line, ":")) << at << " " << start;
  }
}

TEST(Basic, ColumnValueIsValOfTheColumns) {
  // The field reader must give Val's value to the last bit, for the fields
  // it reads itself and for those it hands on.
  const std::string rec = "3012.34N09730.00W 045/020 .5 7. 1 2 -3 1E3 1.2.3 x9 1234567890123456";
  const std::pair<size_t, size_t> fields[] = {
      {1, 2}, {3, 7}, {1, 8}, {10, 11}, {12, 16}, {19, 21}, {23, 25}, {27, 28}, {30, 31},
      {33, 35}, {37, 38}, {40, 42}, {44, 48}, {50, 51}, {53, 68}, {53, 67}, {60, 75}, {80, 82},
      {5, 4}, {0, 3}};
  for (auto [a, b] : fields) EXPECT_EQ(ColsVal(rec, a, b), Val(Cols(rec, a, b))) << a << ".." << b;
  EXPECT_EQ(ColsVal(rec, 3, 7), 12.34);
  EXPECT_EQ(ColsVal(rec, 37, 38), -3);
  EXPECT_EQ(ColsVal(rec, 33, 35), 12);  // a blank inside, as Val reads it
  // Every place of the point in digit strings up to the longest read directly.
  uint64_t seed = 1;
  for (int i = 0; i < 20000; ++i) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    const int len = 1 + static_cast<int>((seed >> 33) % 16);
    std::string f;
    for (int k = 0; k < len; ++k) f += static_cast<char>('0' + (seed >> (k * 3 % 60)) % 10);
    const size_t point = (seed >> 7) % (f.size() + 2);
    if (point <= f.size()) f.insert(point, ".");
    ASSERT_EQ(ColsVal(f, 1, f.size()), Val(f)) << f;
  }
}

TEST(Items, NumbersEndAtBlankOrCommaTextAtComma) {
  LineItems a("WORLD.MAP , 0, -12.5 20000 rest of line");
  EXPECT_EQ(a.Item(), "WORLD.MAP");
  EXPECT_EQ(a.Number(), 0);
  EXPECT_EQ(a.Number(), -12.5);
  EXPECT_EQ(a.Number(), 20000);
  LineItems b("38.9833,76.4833,64");
  EXPECT_FLOAT_EQ(b.Number(), 38.9833);
  EXPECT_FLOAT_EQ(b.Number(), 76.4833);
  EXPECT_EQ(b.Number(), 64);
  EXPECT_EQ(b.Number(), 0);  // past the end
  EXPECT_EQ(b.Item(), "");
}

}  // namespace
}  // namespace trov

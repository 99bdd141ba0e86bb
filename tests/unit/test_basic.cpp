#include <gtest/gtest.h>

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

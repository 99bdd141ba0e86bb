#include "transmit/morse.h"

#include <array>
#include <cctype>
#include <utility>

#include "core/basic.h"
#include "core/station.h"

namespace trov {

namespace {
// One unit is the speed value 15 over 15: one clock tick.
constexpr double kUnit = 15.0 / 15.0;
constexpr double kCharGap = 3;

// International Morse in the table's order, written in dots and dashes.
constexpr std::pair<char, const char*> kCodes[] = {
    {'A', ".-"},     {'B', "-..."},   {'C', "-.-."},   {'D', "-.."},    {'E', "."},
    {'F', "..-."},   {'G', "--."},    {'H', "...."},   {'I', ".."},     {'J', ".---"},
    {'K', "-.-"},    {'L', ".-.."},   {'M', "--"},     {'N', "-."},     {'O', "---"},
    {'P', ".--."},   {'Q', "--.-"},   {'R', ".-."},    {'S', "..."},    {'T', "-"},
    {'U', "..-"},    {'V', "...-"},   {'W', ".--"},    {'X', "-..-"},   {'Y', "-.--"},
    {'Z', "--.."},   {'.', ".-.-.-"}, {',', "--..--"}, {'=', "-...-"},  {'/', "-..-."},
    {'1', ".----"},  {'2', "..---"},  {'3', "...--"},  {'4', "....-"},  {'5', "....."},
    {'6', "-...."},  {'7', "--..."},  {'8', "---.."},  {'9', "----."},  {'0', "-----"},
    {'?', "..--.."},
};

// The table: a character followed by its pattern, "-" one unit of tone and a
// blank one unit of silence; a dot is "-", a dash "---", elements one blank
// apart. The blank comes first: a word gap of eight units.
const std::vector<std::string>& MorseTable() {
  static const std::vector<std::string> table = [] {
    std::vector<std::string> t{"         "};
    for (const auto& [ch, code] : kCodes) {
      std::string entry(1, ch);
      for (const char* p = code; *p; ++p) {
        if (p != code) entry += ' ';
        entry += *p == '.' ? "-" : "---";
      }
      t.push_back(entry);
    }
    return t;
  }();
  return table;
}

bool Digits(const std::string& s, size_t from, size_t n) {
  for (size_t c = from; c < from + n; ++c)
    if (!std::isdigit(static_cast<unsigned char>(At(s, c)))) return false;
  return true;
}

// The columns of "de " + an ALL-list entry that are left out: the time of
// receipt (13-20, a blank, DDHHMM, a blank), and after it the report type
// with its DDHHMM time (21-28) when the text is a time-stamped report. A
// text with ":" in column 14 (a message) is sounded whole, and so is
// anything that does not have this layout.
size_t SkipTo(const std::string& text, size_t k) {
  if (k != 13 || At(text, 14) == ':') return k;
  if (At(text, 13) != ' ' || !Digits(text, 14, 6) || At(text, 20) != ' ') return k;
  static const std::string kReportTypes = "@z*-/#!";
  if (kReportTypes.find(At(text, 21)) != std::string::npos && Digits(text, 22, 6)) return 29;
  return 21;
}
}  // namespace

std::vector<Tone> MorseTones(const std::string& text) {
  std::vector<Tone> tones;
  const auto& table = MorseTable();
  for (size_t k = 1; k <= text.size(); ++k) {
    k = SkipTo(text, k);
    if (k > text.size()) break;
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(text[k - 1])));
    for (const auto& entry : table) {
      if (entry[0] != c) continue;
      for (size_t e = 1; e < entry.size(); ++e)
        tones.push_back({entry[e] == '-' ? kMorseTone : kMorseSilence, kUnit});
      tones.push_back({kMorseSilence, kCharGap});
      break;
    }
  }
  return tones;
}

void SendMorse(Station& st, const std::string& text) {
  st.At(1, 60, " Paused - Sending CW");
  st.Frame(404, 0, 639, st.RowHeight(), 14);
  // queued on the speaker: the station goes on reading the TNC meanwhile
  for (const Tone& t : MorseTones(text)) st.pf.Sound(t.frequency, t.ticks);
}

}  // namespace trov

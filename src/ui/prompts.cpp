#include "ui/prompts.h"

#include <algorithm>

#include "core/basic.h"
#include "core/station.h"

namespace trov {

std::string WaitKey(Station& st, double seconds) {
  double start = st.pf.clock().Now();
  while (true) {
    if (auto k = st.pf.ReadKey()) return *k;
    double left = seconds - (st.pf.clock().Now() - start);
    if (left <= 0 || !st.pf.Running() || st.pf.CloseRequested()) return "";
    st.pf.Wait(left);
  }
}

std::string MenuPrompt(Station& st, const std::string& menuText) {
  st.At(25, 1, Left(" " + menuText + " ? _" + Blanks(40), 80));
  st.RowFrame(25, 25, 11);
  std::string k = Upper(WaitKey(st, kMenuTimeout));
  if (k == "\r") k.clear();
  st.ui.CommandKey = k;
  st.At(25, 1, Blanks(80));
  return k;
}

void InputLine(Station& st) {
  float rh = st.RowHeight();
  st.At(23, 1, Blanks(80));  // the whole row: nothing of a notice there stays
  st.Frame(0, 22 * rh - 1, 639, 23 * rh, 11);
  st.scr().Locate(23, 2);
}

void ClearInputLine(Station& st) {
  float rh = st.RowHeight();
  st.At(23, 1, Blanks(80));
  st.Frame(0, 22 * rh - 1, 639, 23 * rh, 0);
}

void ClearPromptRow(Station& st) { st.At(25, 1, Blanks(80)); }

std::string ReadAnswer(Station& st, size_t maxLength) {
  auto& s = st.scr();
  const int row = s.CursorRow();
  const int startCol = s.CursorCol();
  // The answer shows in the columns left on its row; a longer one scrolls
  // so that its end and the cursor stay in sight.
  const size_t width = startCol < Screen::kCols ? static_cast<size_t>(Screen::kCols - startCol) : 1;
  std::string answer;
  size_t shown = 0;
  // The typing point is the cell after the answer, shown in reverse colours
  // so that a character standing there stays readable.
  int cursorCol = 0;
  bool lit = false;
  TextCell under;
  auto cursor = [&](bool on) {
    if (on == lit || cursorCol < 1) return;
    if (on) under = s.Cell(row, cursorCol);
    const int fg = s.Fg(), bg = s.Bg();
    s.SetColours(on ? under.bg : under.fg, on ? under.fg : under.bg);
    s.WriteAt(row, cursorCol, std::string(1, static_cast<char>(under.ch)));
    s.SetColours(fg, bg);
    lit = on;
  };
  auto show = [&] {
    cursor(false);
    std::string view = answer.size() > width ? answer.substr(answer.size() - width) : answer;
    s.Locate(row, startCol);
    s.Write(view + Blanks(shown > view.size() ? shown - view.size() : 0));
    shown = view.size();
    cursorCol = std::min(startCol + static_cast<int>(view.size()), static_cast<int>(Screen::kCols));
    cursor(true);
    s.Locate(row, startCol + static_cast<int>(view.size()));
  };
  show();
  while (true) {
    auto k = st.pf.ReadKey();
    if (!k) {
      if (!st.pf.Running()) throw ProgramExit{0};
      if (st.pf.CloseRequested()) {
        cursor(false);
        return "";  // the window is closing: no answer
      }
      st.pf.Wait(1.0);
      continue;
    }
    if (k->size() != 1) continue;  // cursor and function keys do not edit the answer
    unsigned char c = static_cast<unsigned char>((*k)[0]);
    if (c == '\r') {
      cursor(false);
      s.Locate(row, startCol + static_cast<int>(shown));
      break;
    }
    if (c == 8) {
      if (!answer.empty()) answer.pop_back();
    } else if (c == 27) {
      answer.clear();  // Esc wipes what was typed so far
    } else if (c < 32 || answer.size() >= maxLength) {
      continue;
    } else {
      answer += static_cast<char>(c);
    }
    show();
  }
  return answer;
}

std::string Ask(Station& st, const std::string& question) {
  InputLine(st);
  st.scr().Write(question);
  return ReadAnswer(st);
}

std::string AskWhole(Station& st, const std::string& question, long lo, long hi, const std::string& why) {
  bool complained = false;
  while (true) {
    const std::string a = Trim(Ask(st, question));
    const size_t from = !a.empty() && a[0] == '-' ? 1 : 0;
    bool whole = !a.empty() && a.size() > from && a.size() - from <= 9;
    for (size_t i = from; whole && i < a.size(); ++i) whole = a[i] >= '0' && a[i] <= '9';
    const long v = whole ? std::stol(a) : 0;
    if (a.empty() || (whole && v >= lo && v <= hi)) {
      if (complained) ClearPromptRow(st);
      return a.empty() ? a : std::to_string(v);
    }
    st.At(25, 1, PadCut(" " + why, 80));
    st.Tone(400, 3);
    complained = true;
  }
}

}  // namespace trov

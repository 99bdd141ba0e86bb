#include "ui/prompts.h"

#include "core/basic.h"
#include "core/station.h"

namespace trov {

std::string WaitKey(Station& st, double seconds) {
  double start = st.pf.clock().Now();
  while (true) {
    if (auto k = st.pf.ReadKey()) return *k;
    double left = seconds - (st.pf.clock().Now() - start);
    if (left <= 0 || !st.pf.Running()) return "";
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
  st.At(23, 1, Blanks(79));
  st.Frame(0, 22 * rh - 1, 639, 23 * rh, 11);
  st.scr().Locate(23, 2);
}

void ClearInputLine(Station& st) {
  float rh = st.RowHeight();
  st.At(23, 1, Blanks(80));
  st.Frame(0, 22 * rh - 1, 639, 23 * rh, 0);
}

void ClearPromptRow(Station& st) { st.At(25, 1, Blanks(80)); }

std::string ReadAnswer(Station& st) {
  auto& s = st.scr();
  std::string answer;
  while (true) {
    auto k = st.pf.ReadKey();
    if (!k) {
      if (!st.pf.Running()) throw ProgramExit{0};
      st.pf.Wait(1.0);
      continue;
    }
    if (k->size() != 1) continue;  // cursor and function keys do not edit the answer
    unsigned char c = static_cast<unsigned char>((*k)[0]);
    if (c == '\r') break;
    if (c == 8) {
      if (!answer.empty()) {
        answer.pop_back();
        int col = s.CursorCol() - 1;
        if (col >= 1) {
          s.Locate(s.CursorRow(), col);
          s.Write(" ");
          s.Locate(s.CursorRow(), col);
        }
      }
      continue;
    }
    if (c == 27) {
      // Esc wipes what was typed so far
      int col = s.CursorCol() - static_cast<int>(answer.size());
      if (col < 1) col = 1;
      s.Locate(s.CursorRow(), col);
      s.Write(Blanks(answer.size()));
      s.Locate(s.CursorRow(), col);
      answer.clear();
      continue;
    }
    if (c < 32) continue;
    if (s.CursorCol() >= Screen::kCols) continue;  // the answer stays on its row
    answer += static_cast<char>(c);
    s.Write(std::string(1, static_cast<char>(c)));
  }
  return answer;
}

std::string Ask(Station& st, const std::string& question) {
  InputLine(st);
  st.scr().Write(question);
  return ReadAnswer(st);
}

}  // namespace trov

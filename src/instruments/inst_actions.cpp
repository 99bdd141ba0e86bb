// The operator actions of this folder, by name.
#include <sstream>

#include "core/script_actions.h"
#include "core/station.h"
#include "instruments/instruments.h"

namespace trov {

namespace {
// A typed answer: its characters, then Enter.
void QueueAnswer(Station& st, const std::string& answer) {
  for (char c : answer) st.pf.PushKey(std::string(1, c));
  st.pf.PushKey("\r");
}

// "HEADING [QUALITY [P|T]]": the heading is typed, the other two are one key each.
void QueueHeadingAnswers(Station& st, const std::string& arg) {
  std::istringstream words(arg);
  std::string heading, quality, kind;
  if (!(words >> heading)) return;
  QueueAnswer(st, heading);
  if (words >> quality) st.pf.PushKey(quality);
  if (words >> kind) st.pf.PushKey(kind);
}
}  // namespace

void AddInstrumentActions(ScriptActionTable& table) {
  // ARG (optional): "HEADING [QUALITY [P|T]]", e.g. "90R 5 T".
  table["beam-heading"] = [](Station& st, const std::string& arg, std::string*) {
    QueueHeadingAnswers(st, arg);
    BeamHeadingOwn(st);
    return true;
  };
  // The beam heading of a DF record being entered (NewRec); ARG as above.
  table["beam-heading-record"] = [](Station& st, const std::string& arg, std::string*) {
    QueueHeadingAnswers(st, arg);
    BeamHeadingRecord(st);
    return true;
  };
  // ARG (optional): the seven answers separated by "|", in the order asked.
  table["wx-enter"] = [](Station& st, const std::string& arg, std::string*) {
    if (!arg.empty()) {
      size_t p = 0;
      while (true) {
        size_t e = arg.find('|', p);
        QueueAnswer(st, arg.substr(p, e == std::string::npos ? std::string::npos : e - p));
        if (e == std::string::npos) break;
        p = e + 1;
      }
    }
    EnterWxReport(st);
    return true;
  };
}

}  // namespace trov

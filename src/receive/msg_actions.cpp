// The operator actions of this folder, by name.
#include "core/script_actions.h"

#include "core/station.h"
#include "receive/messages.h"
#include "receive/queries.h"

namespace trov {

namespace {
// Fits a command without arguments to the table's signature: argument and result text are ignored,
// and the action reports true whatever the command did.
ScriptAction Plain(void (*command)(Station&)) {
  return [command](Station& st, const std::string&, std::string*) {
    command(st);
    return true;
  };
}
}  // namespace

void AddMessageActions(ScriptActionTable& table) {
  // "message-write TO TEXT" types the two answers; without them it asks.
  table["message-write"] = [](Station& st, const std::string& arg, std::string*) {
    if (!arg.empty()) {
      // Splitting at the first blank keeps later blanks in the text. With an addressee alone the
      // second answer is empty, and EnterMessage drops the message.
      const size_t sp = arg.find(' ');
      const std::string to = arg.substr(0, sp);
      const std::string text = sp == std::string::npos ? "" : arg.substr(sp + 1);
      for (const std::string& answer : {to, text}) {
        for (char c : answer) st.pf.PushKey(std::string(1, c));
        st.pf.PushKey("\r");
      }
    }
    EnterMessage(st);
    return true;
  };
  // The lambda supplies the default fromEntry of false, so with nothing acknowledged this removes
  // outgoing message 1.
  table["messages-purge"] = Plain([](Station& st) { PurgeMessages(st); });
  table["message-kill-oldest"] = Plain(DeleteOldestMessage);
  table["mail"] = Plain(ReadMail);
  table["show-messages"] = Plain(ShowMessages);
  table["ping"] = Plain(SendPing);
  table["wx-query"] = Plain(SendWxQuery);
}

}  // namespace trov

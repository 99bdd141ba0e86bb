// Message traffic: messages to this station, the list of traffic between
// others, acknowledgements, and the operator's outgoing messages.
#pragma once

#include <string>
#include <string_view>

namespace trov {

struct Station;

// A message line (information column 10 is ":"), with the line in RxLine,
// the colon at InfoPos and the sender's key in FromKey.
void ReceiveMessage(Station& st);

// The addressee of a message field: up to the first blank from column 3 on,
// or columns 1-9 when no blank lies within them.
std::string MessageAddressee(std::string_view info);
// A message field in today's form: ":", the addressee in 9 bytes, ":".
inline bool IsTodaysMessage(std::string_view info) {
  return info.size() >= 11 && info[0] == ':' && info[10] == ':';
}
// "BLN" and one digit or capital letter: a bulletin to everyone.
bool IsBulletin(std::string_view addressee);
// The identifier at the end of a today's-form text: "{" and 1 to 5 letters or
// digits, or "{MM}AA", message MM that also acknowledges our message AA (AA
// may be empty). start is the position of the "{", npos when there is none.
struct MessageId {
  size_t start = std::string_view::npos;
  std::string id;
  std::string acks;
};
MessageId TodaysMessageId(std::string_view text);
// An entry without its trailing "{" and identifier, as it is shown.
std::string WithoutNumber(const std::string& entry);
// True when a message text (after the addressee's ":") is an acknowledgement
// or rejection of kind "ACK" / "REJ": the word followed by the message number
// alone (at most 5 characters, no blank). The number goes to *number.
bool IsAckText(std::string_view text, std::string_view kind, std::string* number);

// An outgoing entry marked "*ACK* " or "*REJ* " in columns 10-15: no longer sent.
bool MessageAcknowledged(const std::string& entry);
// Marks the outgoing messages to sender (9 characters) numbered number as
// acknowledged with kind "ACK" or "REJ"; the next message to the same
// addressee is made due at once.
void MarkAcknowledged(Station& st, const std::string& sender9, const std::string& number,
                      const std::string& kind);

// The operator writes a message (prompts "To:" and "Entr MsgText:").
void EnterMessage(Station& st);
// Removes the first acknowledged outgoing message; with none acknowledged
// and fromEntry false, removes message 1. Only while the window is shown.
// True when an acknowledged message was removed.
bool PurgeMessages(Station& st, bool fromEntry = false);
// Removes the oldest received message (only while the window is shown).
void DeleteOldestMessage(Station& st);
// Redraws the message window above row 24.
void ShowMessages(Station& st);
// The MAIL screen: the traffic between other stations, oldest first.
void ReadMail(Station& st);

}  // namespace trov

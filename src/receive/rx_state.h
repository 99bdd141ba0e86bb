// Working values of the line being received.
#pragma once

#include <string>

namespace trov {

struct RxState {
  std::string RxLine;
  int RxLen = 0;
  int FromLen = 0;
  std::string FromCall;
  std::string FromKey;
  // The key of the station that sent the line; FromKey becomes the object's
  // name for an object report, while the sender's LATEST entry keeps this one.
  std::string SenderKey;
  std::string ToClass;
  int InfoPos = 0;
  std::string RxLabel;
  std::string InfoText;
  bool SameText = false;
  int CommentStart = 0;
  bool NoComment = false;  // the report carries no comment (compact weather)
  bool TypeTaken = true;   // the report's first character counts as its type
  std::string CommentPrefix;
  std::string CommentText;
  int CommentLen = 0;
  double Moved = 0;
  bool MoveAlarm = false;
  double Scratch = 0;   // shown by the diagnostic dump with the loop counter
  int LoopCounter = 0;
  std::string LastLine;  // the last line read by the intake
  // outgoing messages: the last number used (1..9) and the last addressee
  int MsgSeq = 0;
  std::string MsgLastTo;
};

}  // namespace trov

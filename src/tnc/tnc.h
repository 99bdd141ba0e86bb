// The TNC link: ports, initialization, pauses and the reply reader.
#pragma once

#include <string>

#include "platform/serial.h"

namespace trov {

struct Station;

void OpenPorts(Station& st);
void InitializeTnc(Station& st);
// The row-1 notice while the last initialization got no answer from the
// TNC port (" No TNC on /dev/ttyS0"); empty once anything has come from it.
std::string SilentTncNotice(Station& st);
// The row-1 notice in place of the times to the next sends: the silent TNC's,
// else the link's own standing one (a receive-only feed); empty when neither.
std::string TncLinkNotice(Station& st);
// The format changeover from the date text MM-DD-YYYY.
bool AtFormatFromDate(const std::string& mmddyyyy);
// Pauses measured on the seconds-of-day clock as lower bounds; a midnight
// passed during the pause restarts it. They block, they do not spin.
void PacedPause(Station& st, double seconds);
void PlainPause(Station& st, double seconds);
void FlushTncInput(Station& st);
std::string ReadTncLine(Station& st, double timeout);
// The same into reply, reusing its storage.
void ReadTncLine(Station& st, double timeout, std::string& reply);
void CheckCommandMode(Station& st);
// True when the reader holds a whole line not read yet.
bool TncLineHeld(const Station& st);
// The TNC lines dropped whole so far, by reason, and as a text
// ("12 overflow, 1 long, 2 cut"); row 1 shows them when they change.
LineDrops TncLineDrops(const Station& st);
std::string LineDropsText(const LineDrops& d);
void ShowTncLineDrops(Station& st);
// True for a monitored packet: a source call, ">", the rest of the header
// without blanks, then ":".
bool IsMonitorLine(const std::string& line);
// ReadTncLine for a command reply: a monitored packet read meanwhile is kept
// in HeldLines (for the intake) and the reply is read again.
std::string ReadTncReply(Station& st, double timeout);
// Hands the held packets to the intake.
void ReleaseHeldLines(Station& st);
void DropDtr(Station& st);
void RaiseDtrRts(Station& st);
void SharedPortToggle(Station& st);
// Writes text and one carriage return to the TNC.
void SendTnc(Station& st, const std::string& text);
// Writes bytes unchanged (the Ctrl-C that forces command mode).
void SendTncRaw(Station& st, const std::string& bytes);

}  // namespace trov

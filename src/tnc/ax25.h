// AX.25 UI frames as bytes (no flags, no frame check sequence: KISS carries
// neither) and as the monitor line a text TNC prints for them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace trov {

struct Ax25Address {
  std::string call;      // 1-6 letters or digits
  int ssid = 0;          // 0-15
  bool repeated = false; // the has-been-repeated bit (digipeaters only)
  bool operator==(const Ax25Address&) const = default;
};

struct UiFrame {
  Ax25Address dest, source;
  std::vector<Ax25Address> digis;  // at most 8
  uint8_t pid = 0xF0;              // no layer 3
  std::string info;
};

constexpr size_t kMaxDigis = 8;
// The longest information field AX.25 allows by default (N1).
constexpr size_t kMaxInfo = 256;

enum class Ax25Result { kOk, kShort, kBadAddress, kNotUi, kTooLong };
const char* Ax25ResultText(Ax25Result r);

// "N0CALL-7" into an address; false when it is not a call a frame can carry.
bool ParseAx25Call(std::string_view text, Ax25Address* out);
// "N0CALL-7", or "N0CALL" for SSID 0.
std::string Ax25CallText(const Ax25Address& a);

// Decodes a UI frame; anything else (another frame type, a bad address
// field, an over-long frame) is refused whole.
Ax25Result DecodeUiFrame(std::string_view bytes, UiFrame* out);
// Encodes a UI command frame; false (and nothing written) when an address
// cannot be carried or the information field is too long.
bool EncodeUiFrame(const UiFrame& f, std::string* out);

// SOURCE>DEST,DIGI1*,DIGI2:info as a text TNC prints it: a "*" after each
// digipeater that has repeated it; a line end closing the field is left off,
// and the other bytes below blank shown as "^" and a letter, so the line
// cannot break in two.
std::string MonitorLine(const UiFrame& f);
// The other way: a monitor line into a frame; false when a call in its header
// cannot be carried. The "*" marks are read as has-been-repeated bits.
bool ParseMonitorLine(std::string_view line, UiFrame* out);
// Bytes below blank as "^" plus the character 64 above (CR as "^M").
std::string ShowControls(std::string_view text);
// Only the bytes that would end or cut short a line in a stored file (CR, LF
// and the DOS end-of-file Ctrl-Z) shown as "^M", "^J", "^Z"; every other byte
// stays, since positions carried in the destination form need them.
std::string ShowLineBreaks(std::string_view text);
// The same in place; false when the text held none of them.
bool ShowLineBreaksIn(std::string& text);

}  // namespace trov

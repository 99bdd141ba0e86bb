#include "tnc/ax25.h"

namespace trov {

namespace {
constexpr uint8_t kUi = 0x03;        // control field of a UI frame, poll/final bit clear
constexpr uint8_t kPollFinal = 0x10;
constexpr uint8_t kEndOfAddress = 0x01;
constexpr uint8_t kHBit = 0x80;      // has-been-repeated (digipeaters), command/response (dest, source)
constexpr uint8_t kReserved = 0x60;  // the two reserved SSID bits, sent as ones

bool IsCallChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// One 7-byte address field; false when it is not a well-formed call.
bool DecodeAddress(const uint8_t* p, Ax25Address* a) {
  std::string call;
  bool blank = false;
  for (int i = 0; i < 6; ++i) {
    if (p[i] & 1) return false;  // the end-of-address bit belongs only in the SSID byte
    char c = static_cast<char>(p[i] >> 1);
    if (c == ' ') {
      blank = true;
    } else if (blank || !IsCallChar(c)) {
      return false;  // a blank inside the call, or a character no call has
    } else {
      call += c;
    }
  }
  if (call.empty()) return false;
  a->call = call;
  a->ssid = (p[6] >> 1) & 0x0F;
  a->repeated = (p[6] & kHBit) != 0;
  return true;
}

void EncodeAddress(const Ax25Address& a, uint8_t hbit, bool last, std::string* out) {
  for (size_t i = 0; i < 6; ++i) {
    char c = i < a.call.size() ? a.call[i] : ' ';
    out->push_back(static_cast<char>(static_cast<uint8_t>(c) << 1));
  }
  out->push_back(static_cast<char>(hbit | kReserved | (a.ssid << 1) | (last ? kEndOfAddress : 0)));
}

bool Carriable(const Ax25Address& a) {
  if (a.call.empty() || a.call.size() > 6 || a.ssid < 0 || a.ssid > 15) return false;
  for (char c : a.call)
    if (!IsCallChar(c)) return false;
  return true;
}
}  // namespace

const char* Ax25ResultText(Ax25Result r) {
  switch (r) {
    case Ax25Result::kOk: return "ok";
    case Ax25Result::kShort: return "short frame";
    case Ax25Result::kBadAddress: return "bad address field";
    case Ax25Result::kNotUi: return "not a UI frame";
    case Ax25Result::kTooLong: return "frame too long";
  }
  return "?";
}

bool ParseAx25Call(std::string_view text, Ax25Address* out) {
  size_t dash = text.find('-');
  Ax25Address a;
  a.call = std::string(text.substr(0, dash));
  if (dash != std::string_view::npos) {
    std::string_view ssid = text.substr(dash + 1);
    // "-0" .. "-15", no leading zero
    if (ssid.empty() || ssid.size() > 2 || (ssid.size() == 2 && ssid[0] == '0')) return false;
    a.ssid = 0;
    for (char c : ssid) {
      if (c < '0' || c > '9') return false;
      a.ssid = a.ssid * 10 + (c - '0');
    }
  }
  if (!Carriable(a)) return false;
  if (out) *out = a;
  return true;
}

std::string Ax25CallText(const Ax25Address& a) {
  return a.ssid ? a.call + "-" + std::to_string(a.ssid) : a.call;
}

Ax25Result DecodeUiFrame(std::string_view bytes, UiFrame* out) {
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  const size_t n = bytes.size();
  // the address field ends at the first byte with its low bit set that closes a 7-byte field
  size_t end = 0;
  for (size_t i = 6; i < n; i += 7) {
    if (p[i] & kEndOfAddress) {
      end = i + 1;
      break;
    }
    if (i / 7 + 1 >= 2 + kMaxDigis) return Ax25Result::kBadAddress;  // no end among ten addresses
  }
  if (end == 0) return n < 16 ? Ax25Result::kShort : Ax25Result::kBadAddress;
  if (end < 14) return Ax25Result::kBadAddress;  // a destination with no source
  if (n < end + 2) return Ax25Result::kShort;    // control and PID
  if ((p[end] & ~kPollFinal) != kUi) return Ax25Result::kNotUi;
  if (n - end - 2 > kMaxInfo) return Ax25Result::kTooLong;
  UiFrame f;
  if (!DecodeAddress(p, &f.dest) || !DecodeAddress(p + 7, &f.source)) return Ax25Result::kBadAddress;
  f.dest.repeated = f.source.repeated = false;  // those are command/response bits
  for (size_t a = 14; a < end; a += 7) {
    Ax25Address d;
    if (!DecodeAddress(p + a, &d)) return Ax25Result::kBadAddress;
    f.digis.push_back(d);
  }
  f.pid = p[end + 1];
  f.info.assign(bytes.substr(end + 2));
  if (out) *out = std::move(f);
  return Ax25Result::kOk;
}

bool EncodeUiFrame(const UiFrame& f, std::string* out) {
  if (!Carriable(f.dest) || !Carriable(f.source) || f.digis.size() > kMaxDigis || f.info.size() > kMaxInfo)
    return false;
  for (const auto& d : f.digis)
    if (!Carriable(d)) return false;
  std::string b;
  // a command frame: the destination's C bit set, the source's clear
  EncodeAddress(f.dest, kHBit, false, &b);
  EncodeAddress(f.source, 0, f.digis.empty(), &b);
  for (size_t i = 0; i < f.digis.size(); ++i)
    EncodeAddress(f.digis[i], f.digis[i].repeated ? kHBit : 0, i + 1 == f.digis.size(), &b);
  b.push_back(static_cast<char>(kUi));
  b.push_back(static_cast<char>(f.pid));
  b += f.info;
  *out = std::move(b);
  return true;
}

namespace {
// The bytes for which keep is false as "^" plus the character 64 above.
template <typename Keep>
std::string WithCarets(std::string_view text, Keep keep) {
  std::string s;
  s.reserve(text.size());
  for (char c : text) {
    if (keep(c)) {
      s += c;
    } else {
      s += '^';
      s += static_cast<char>(c + 64);
    }
  }
  return s;
}
}  // namespace

std::string ShowControls(std::string_view text) {
  return WithCarets(text, [](char c) { return static_cast<unsigned char>(c) >= 32; });
}

std::string ShowLineBreaks(std::string_view text) {
  return WithCarets(text, [](char c) { return c != '\r' && c != '\n' && c != '\x1a'; });
}

bool ShowLineBreaksIn(std::string& text) {
  // nearly every line holds none: looked for before anything is copied
  if (text.find_first_of("\r\n\x1a") == std::string::npos) return false;
  text = ShowLineBreaks(text);
  return true;
}

std::string MonitorLine(const UiFrame& f) {
  std::string s = Ax25CallText(f.source) + ">" + Ax25CallText(f.dest);
  for (const auto& d : f.digis) s += "," + Ax25CallText(d) + (d.repeated ? "*" : "");
  std::string_view info = f.info;
  // a text TNC ends the line at the packet's own closing CR or LF
  while (!info.empty() && (info.back() == '\r' || info.back() == '\n')) info.remove_suffix(1);
  return s + ":" + ShowControls(info);
}

bool ParseMonitorLine(std::string_view line, UiFrame* out) {
  size_t colon = line.find(':'), gt = line.find('>');
  if (colon == std::string_view::npos || gt == std::string_view::npos || gt > colon) return false;
  UiFrame f;
  if (!ParseAx25Call(line.substr(0, gt), &f.source)) return false;
  std::string_view rest = line.substr(gt + 1, colon - gt - 1);
  bool first = true;
  while (true) {
    size_t comma = rest.find(',');
    std::string_view word = rest.substr(0, comma);
    Ax25Address a;
    bool repeated = !word.empty() && word.back() == '*';
    if (repeated) word.remove_suffix(1);
    if (!ParseAx25Call(word, &a) || (first && repeated)) return false;
    a.repeated = repeated;
    if (first) f.dest = a;
    else f.digis.push_back(a);
    first = false;
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  if (f.digis.size() > kMaxDigis) return false;
  f.info.assign(line.substr(colon + 1));
  if (out) *out = std::move(f);
  return true;
}

}  // namespace trov

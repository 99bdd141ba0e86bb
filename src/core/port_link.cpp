#include "core/port_link.h"

#include <algorithm>

#include "platform/platform.h"

namespace trov {

bool PortLink::Open(const std::string& dosName, int baud, size_t bufferSize) {
  name_ = dosName;
  baud_ = baud;
  bufferSize_ = bufferSize;
  Close();
  std::string error;
  if (opener_) port_ = opener_(dosName, baud, bufferSize, &error);
  if (!port_) {
    Fail(error.empty() ? "cannot open" : error);
    return false;
  }
  port_->SetModemControl(modemWanted_);
  if (pf_) pf_->WatchPort(port_.get());
  lastError_.clear();
  return true;
}

void PortLink::Close() {
  if (port_ && pf_) pf_->UnwatchPort(port_.get());
  if (port_) closedDrops_ += port_->Drops();
  port_.reset();
}

void PortLink::Fail(const std::string& why) {
  std::string reason = port_ ? port_->FailReason() : std::string();
  // what came in before the failure is still the station's to read
  if (port_) held_ += port_->Read(port_->Waiting());
  // a line the failure broke off is dropped whole: the link that comes back
  // starts a line of its own
  const size_t end = held_.find_last_of("\r\n");
  const size_t keep = end == std::string::npos ? 0 : end + 1;
  const bool brokeHeld = keep < held_.size();
  if (brokeHeld) {
    ++closedDrops_.cut;
    held_.resize(keep);
  }
  if (end == std::string::npos) {
    // its first part may be with the reader: counted there when not here
    // (a cut still pending is the same line: a retry that fails again)
    if (!cut_) cutUncounted_ = !brokeHeld;
    cut_ = true;
  }
  lastError_ = name_ + " " + (reason.empty() ? why : why + ": " + reason);
  Close();
  nextRetry_ = pf_ ? pf_->clock().Now() + kRetrySeconds : 0;
  // said once an outage; the retries that fail the same way stay quiet
  if (down_) return;
  down_ = true;
  if (sink_) sink_(57, lastError_);
}

void PortLink::RetryIfDue() {
  if (port_ || name_.empty() || !pf_) return;
  if (pf_->clock().Now() < nextRetry_) return;
  Open(name_, baud_, bufferSize_);
}

int PortLink::Waiting() {
  // every line read asks: the rare turns are out of the way
  if (!port_) return WaitingWhileClosed();
  if (!port_->Pump()) return PumpFailed();
  if (down_) NoteBack();
  if (port_->TakeOverflow()) NoteOverflow();
  return static_cast<int>(held_.size()) + port_->Waiting();
}

int PortLink::WaitingWhileClosed() {
  RetryIfDue();
  return port_ ? Waiting() : static_cast<int>(held_.size());
}

int PortLink::PumpFailed() {
  // a connection that never stood has not failed in use
  Fail(port_->Ready() ? "failed" : "connect failed");
  return static_cast<int>(held_.size());
}

void PortLink::NoteBack() {
  // back only once it works: a connection on its way may still be refused
  if (!port_->Ready()) return;
  down_ = false;
  if (sink_) sink_(kBackCode, name_);
}

void PortLink::NoteOverflow() {
  if (sink_) sink_(69, name_);
}

bool PortLink::TakeCut(bool partialHeld) {
  bool c = cut_;
  if (cut_ && cutUncounted_ && partialHeld) ++closedDrops_.cut;
  cut_ = cutUncounted_ = false;
  if (port_ && port_->TakeCut()) c = true;
  return c;
}

std::string PortLink::Read(int n) {
  std::string out;
  ReadInto(out, n);
  return out;
}

void PortLink::ReadInto(std::string& out, int n) {
  if (n <= 0) return;
  const size_t before = out.size();
  ReadHeldThenPort(out, n);
  taken_ += out.size() - before;
}

void PortLink::ReadHeldThenPort(std::string& out, int n) {
  if (!held_.empty()) {
    const size_t k = std::min(static_cast<size_t>(n), held_.size());
    out.append(held_, 0, k);
    held_.erase(0, k);
    n -= static_cast<int>(k);
  }
  if (port_ && n > 0) port_->ReadInto(out, n);
}

void PortLink::Write(std::string_view text) {
  RetryIfDue();
  if (!port_) return;
  if (!port_->Write(text)) Fail(port_->Ready() ? "write failed" : "connect failed");
}

void PortLink::SetModemControl(int bits) {
  modemWanted_ = bits;
  if (port_) port_->SetModemControl(bits);
}

}  // namespace trov

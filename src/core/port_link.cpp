#include "core/port_link.h"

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
  port_.reset();
}

void PortLink::Fail(const std::string& why) {
  lastError_ = name_ + " " + why;
  Close();
  nextRetry_ = pf_ ? pf_->clock().Now() + kRetrySeconds : 0;
  if (sink_) sink_(57, lastError_);
}

void PortLink::RetryIfDue() {
  if (port_ || name_.empty() || !pf_) return;
  if (pf_->clock().Now() < nextRetry_) return;
  Open(name_, baud_, bufferSize_);
}

int PortLink::Waiting() {
  RetryIfDue();
  if (!port_) return 0;
  if (!port_->Pump()) {
    Fail("failed");
    return 0;
  }
  if (port_->TakeOverflow() && sink_) sink_(69, name_);
  return port_->Waiting();
}

std::string PortLink::Read(int n) {
  if (!port_ || n <= 0) return {};
  return port_->Read(n);
}

void PortLink::Write(std::string_view text) {
  RetryIfDue();
  if (!port_) return;
  if (!port_->Write(text)) Fail("write failed");
}

int PortLink::ModemControl() { return port_ ? port_->ModemControl() : modemWanted_; }

void PortLink::SetModemControl(int bits) {
  modemWanted_ = bits;
  if (port_) port_->SetModemControl(bits);
}

}  // namespace trov

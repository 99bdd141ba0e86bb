#include "platform/port_kinds.h"

namespace trov {

const PortKind* FindPortKind(const std::string& target) {
  static const std::vector<PortKind> kinds = [] {
    std::vector<PortKind> k;
    AddModemPortKinds(k);
    return k;
  }();
  for (const auto& k : kinds)
    if (target.rfind(k.prefix, 0) == 0) return &k;
  return nullptr;
}

}  // namespace trov

/*
 * Takes one line apart with a single position that only moves forward, so the caller must ask for
 * the items in the order they stand.
 */
#include "core/items.h"

#include "core/basic.h"

namespace trov {

void LineItems::SkipBlanks() {
  while (p_ < s_.size() && (s_[p_] == ' ' || s_[p_] == '\t')) ++p_;
}

void LineItems::SkipDelimiter() {
  SkipBlanks();
  if (p_ < s_.size() && s_[p_] == ',') ++p_;
}

bool LineItems::AtEnd() const {
  size_t q = p_;
  while (q < s_.size() && (s_[q] == ' ' || s_[q] == '\t')) ++q;
  return q >= s_.size();
}

double LineItems::Number() {
  SkipBlanks();
  size_t start = p_;
  while (p_ < s_.size() && s_[p_] != ' ' && s_[p_] != ',' && s_[p_] != '\t') ++p_;
  double v = Val(std::string_view(s_).substr(start, p_ - start));
  // One comma goes along with the blanks around it, so "12 , 34" and "12 34" both give 12 and then
  // 34.
  SkipDelimiter();
  return v;
}

std::string LineItems::Item() {
  SkipBlanks();
  size_t start = p_;
  while (p_ < s_.size() && s_[p_] != ',') ++p_;
  std::string v = RTrim(std::string_view(s_).substr(start, p_ - start));
  if (p_ < s_.size()) ++p_;  // the comma
  return v;
}

std::string LineItems::Rest() {
  std::string r = s_.substr(std::min(p_, s_.size()));
  p_ = s_.size();
  return r;
}

}  // namespace trov

// Reading items from one text line the way the station's files are written:
// a number item ends at a blank, a comma or the end of the line; a text item
// ends at a comma or the end of the line. Reading past the end gives 0 or "".
#pragma once

#include <string>
#include <string_view>

namespace trov {

class LineItems {
 public:
  explicit LineItems(std::string_view line) : s_(line) {}
  double Number();
  std::string Item();
  std::string Rest();  // the rest of the line as it stands
  bool AtEnd() const;

 private:
  void SkipBlanks();
  void SkipDelimiter();
  std::string s_;
  size_t p_ = 0;
};

}  // namespace trov

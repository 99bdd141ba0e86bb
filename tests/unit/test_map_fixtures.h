// Small map catalogs, map files and P-list records for the map tests.
#pragma once

#include <string>
#include <vector>

#include "core/basic.h"
#include "support.h"

namespace trov::testing {

struct CatalogEntry {
  std::string name;
  float lat, lon, range;
};

inline std::string CatalogText(float lat, float lon, float range,
                               const std::vector<CatalogEntry>& entries) {
  std::string s = NumText(lat) + "\r\n" + NumText(lon) + "\r\n" + NumText(range) + "\r\n0\r\n";
  s += "free text before the entries\r\n* BEGIN *\r\n";
  for (const auto& e : entries)
    s += e.name + "," + NumText(e.lat) + "," + NumText(e.lon) + "," + NumText(e.range) + "\r\n";
  return s;
}

// A map file: header, then the body lines as given.
inline std::string MapText(float lat, float lon, float scale, const std::vector<std::string>& body) {
  std::string s = NumText(lat) + "\r\n" + NumText(lon) + "\r\n" + NumText(scale) + "\r\n";
  s += "0\r\n0\r\n0\r\n0\r\ntest map\r\n";
  for (const auto& l : body) s += l + "\r\n";
  return s;
}

// An 80-column P-list record: call, received stamp, type, entered stamp,
// position text (lat 8 + table + lon 9), symbol and the rest.
inline std::string Rec(const std::string& call, const std::string& recved, char type,
                       const std::string& entered, const std::string& lat, const std::string& lon,
                       char symbol, const std::string& rest = "") {
  std::string r = PadCut(call, 10) + PadCut(recved, 6) + " " + std::string(1, type) +
                  PadCut(entered, 6) + "/" + lat + "/" + lon + std::string(1, symbol) + rest;
  return PadCut(r, 80);
}

}  // namespace trov::testing

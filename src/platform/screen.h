// The 16-colour graphics screen with the 80x25 text layer drawn over it.
// One framebuffer of palette indices; backends only present it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace trov {

enum class ScreenMode { Ega350, Cga200, Mono200 };

// The standard EGA palette as 0xRRGGBB.
extern const std::array<uint32_t, 16> kEgaPalette;

struct TextCell {
  unsigned char ch = ' ';
  uint8_t fg = 15;
  uint8_t bg = 0;
};

class Screen {
 public:
  static constexpr int kWidth = 640;
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;

  explicit Screen(ScreenMode mode = ScreenMode::Ega350);
  void SetMode(ScreenMode mode);
  ScreenMode Mode() const { return mode_; }
  int Height() const { return height_; }
  int CellHeight() const { return cellHeight_; }

  // ---- pixels ----
  uint8_t Pixel(int x, int y) const;
  void SetPixel(int x, int y, int colour);  // clipped
  const std::vector<uint8_t>& Pixels() const { return pixels_; }
  // Increments on every change; backends present when it moves.
  uint64_t Generation() const { return generation_; }

  // ---- graphics primitives (coordinates in pixels, clipped) ----
  // Every primitive leaves the pen at the documented place.
  void Point(double x, double y, int colour);
  void Line(double x1, double y1, double x2, double y2, int colour, uint16_t pattern = 0xFFFF);
  void Box(double x1, double y1, double x2, double y2, int colour, uint16_t pattern = 0xFFFF);
  void FillBox(double x1, double y1, double x2, double y2, int colour);
  // Circle of radius r in horizontal pixels. aspect < 0 means the screen's default
  // (vertical/horizontal); with aspect > 1 r counts vertical pixels. Arc angles in
  // radians counter-clockwise from +x (start > end wraps through 0); both
  // negative (the default) draw the whole circle; a negative start alone means 0,
  // a negative end alone 2 pi.
  void Circle(double x, double y, double r, int colour, double start = -1, double end = -1,
              double aspect = -1);
  // Flood fill from (x, y) up to pixels of the border colour.
  void Paint(double x, double y, int fillColour, int borderColour);
  // The turtle macro language: u d l r e f g h [n], m x,y (m +x,-y relative),
  // b and n prefixes, c n; blanks and ';' are skipped. Every call starts in
  // defaultColour, from the pen rounded to whole pixels. A bad macro stops at
  // the bad command; nothing outside the screen is touched.
  void Draw(std::string_view macro, int defaultColour);
  double PenX() const { return penX_; }
  double PenY() const { return penY_; }
  void SetPen(double x, double y) { penX_ = x; penY_ = y; }
  double DefaultAspect() const;  // vertical/horizontal pixel ratio of the mode
  // With drawing off the text grid, cursor and pen still follow every call but
  // no pixel changes: for measuring the work that is not the screen's.
  void SetDrawing(bool on) { drawing_ = on; }

  // Clears graphics and text to colour 0, homes the cursor and puts the pen in
  // the middle of the screen.
  void Clear();

  // ---- text layer (rows 1..25, columns 1..80) ----
  void Locate(int row, int col) {
    curRow_ = row < 1 ? 1 : row > kRows ? kRows : row;
    curCol_ = col < 1 ? 1 : col > kCols ? kCols : col;
    wrapPending_ = false;
  }
  int CursorRow() const { return curRow_; }
  int CursorCol() const { return curCol_; }
  void SetColours(int fg, int bg);
  int Fg() const { return fg_; }
  int Bg() const { return bg_; }
  // Writes text at the cursor in the current colours; no line end. Every byte
  // is a code page 437 glyph. Text past column 80 wraps to the next row, and
  // past row 24 the screen scrolls (row 25 is never scrolled; text past its
  // column 80 is dropped).
  void Write(std::string_view text) {
    // most text fits the rest of the row: one run
    if (!wrapPending_ && text.size() <= static_cast<size_t>(kCols - curCol_ + 1)) {
      if (!text.empty()) PutRun(text.data(), text.size());
      Touch();
    } else {
      WriteWrapping(text);
    }
  }
  // Writes text then ends the line (scrolling rows 1..24 from row 24).
  void WriteLine(std::string_view text);
  // Writes at a row and column, cut at column 80 (never wraps or scrolls); the
  // cursor ends just after the text.
  void WriteAt(int row, int col, std::string_view text);
  void ScrollUp();  // rows 1..24 one row up, row 24 cleared
  TextCell Cell(int row, int col) const;
  // The characters of one text row (80 characters).
  std::string RowText(int row) const;

  // The character cell of a text position, in pixels.
  int RowTop(int row) const { return (row - 1) * cellHeight_; }

  // An 8-bit palette PNG of the framebuffer.
  bool WritePng(const std::string& path) const;
  // RGB888 of the whole screen, row after row.
  std::vector<uint8_t> Rgb() const;

 private:
  // Up to the rest of the cursor's row of text in the current colours; the
  // cursor moves on, or the wrap waits after column 80.
  void PutRun(const char* text, size_t n);
  // Write for text that wraps, or after column 80 was written.
  void WriteWrapping(std::string_view text);
  void Touch() { ++generation_; }
  void Newline();
  int Ink(int colour) const;  // palette index as stored in this mode
  void Plot(long long x, long long y, uint8_t ink) {
    if (drawing_ && x >= 0 && x < kWidth && y >= 0 && y < height_) pixels_[y * kWidth + x] = ink;
  }
  // The pixel offsets of an outline from its centre, each once or more; with
  // everywhere false only those that can land on the screen from (cx, cy).
  template <typename Sink>
  void ArcOffsets(double rx, double ry, double start, double end, bool whole, bool everywhere,
                  long long cx, long long cy, Sink&& sink) const;
  void RawLine(double x1, double y1, double x2, double y2, uint8_t ink, uint16_t pattern);
  // The four sides of a box.
  void DrawBox(double x1, double y1, double x2, double y2, uint8_t ink, uint16_t pattern);
  // A solid box whose sides all land on the screen, drawn as spans; false
  // (nothing drawn) for any other.
  bool SolidBoxOnScreen(double x1, double y1, double x2, double y2, uint8_t ink, uint16_t pattern);
  void MacroMove(long long& px, long long& py, long long nx, long long ny, bool blind,
                 bool back, uint8_t ink);

  ScreenMode mode_;
  int height_ = 350;
  int cellHeight_ = 14;
  std::vector<uint8_t> pixels_;
  // The text cells as two planes, the characters and the colours (the
  // foreground in the low four bits), so that a run of text is two block copies.
  std::array<unsigned char, kRows * kCols> chars_{};
  std::array<uint8_t, kRows * kCols> colours_{};
  static uint8_t CellColours(int fg, int bg) { return static_cast<uint8_t>(fg | bg << 4); }
  // The colours of each row when all its cells have the same, else -1.
  std::array<int, kRows> rowColours_{};
  int curRow_ = 1, curCol_ = 1;
  bool wrapPending_ = false;  // column 80 was written; the next character wraps
  int fg_ = 15, bg_ = 0;
  double penX_ = 0, penY_ = 0;
  uint64_t generation_ = 0;
  bool drawing_ = true;

  // Outlines drawn before, by their exact radii and angles.
  struct ArcKey {
    double rx, ry, start, end;
    bool whole;
    bool operator==(const ArcKey&) const = default;
  };
  struct ArcKeyHash {
    size_t operator()(const ArcKey& k) const;
  };
  struct ArcShape {
    std::vector<std::array<int16_t, 2>> points;  // x, y from the centre
    int reachX = 0, reachY = 0;                  // the largest of each
  };
  std::unordered_map<ArcKey, ArcShape, ArcKeyHash> arcs_;
  // Glyphs drawn before in a pair of inks, each glyph row as its eight
  // pixels; made a glyph at a time when first drawn.
  struct GlyphSet {
    int key = -1;  // the inks and the cell height
    uint64_t lastUse = 0;
    std::array<uint64_t, 4> ready{};  // a bit per character
    std::array<uint64_t, 256 * 14> rows{};
  };
  const uint64_t* GlyphRows(GlyphSet& set, unsigned char ch);
  GlyphSet& GlyphsFor(int fgInk, int bgInk);
  template <int kHeight>
  void DrawRun(GlyphSet& set, const char* text, size_t n, uint8_t* p);
  std::vector<GlyphSet> glyphSets_;
  uint64_t glyphUses_ = 0;
  // Flood fill working space, kept clear between fills.
  std::vector<uint64_t> fillSeen_;
  std::vector<std::pair<int, int>> fillStack_;
};

// Reads a PNG as RGB888 (for comparing pictures); false when it cannot.
bool ReadPngRgb(const std::string& path, int* width, int* height, std::vector<uint8_t>* rgb);

}  // namespace trov

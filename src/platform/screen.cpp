// The framebuffer, its primitives and the text layer drawn into it.
#include "platform/screen.h"

#include <png.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

#include "platform/font_data.h"

namespace trov {

const std::array<uint32_t, 16> kEgaPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
// Coordinates beyond this are clipped geometrically before any integer work,
// so nothing can overflow however far away a caller points.
constexpr double kFar = 1 << 27;
constexpr double kPenLimit = 1e12;

bool Finite(double a) { return std::isfinite(a); }

// Nearest integer, halves to even, as the screen statements round.
long long Round(double v) {
  v = std::clamp(v, -kPenLimit, kPenLimit);
  // Adding and taking away 2^52 leaves the nearest integer, halves to even,
  // for any magnitude below it (the limit is far below).
  constexpr double kShift = 4503599627370496.0;
  const double a = std::fabs(v);
  const double whole = (a + kShift) - kShift;
  return static_cast<long long>(v < 0 ? -whole : whole);
}

// Liang-Barsky: the parameter range [t0, t1] of the segment inside the box.
bool ClipRange(double x1, double y1, double x2, double y2, double xmin, double ymin, double xmax,
               double ymax, double& t0, double& t1) {
  t0 = 0;
  t1 = 1;
  const double dx = x2 - x1, dy = y2 - y1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x1 - xmin, xmax - x1, y1 - ymin, ymax - y1};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
    } else {
      double t = q[i] / p[i];
      if (p[i] < 0) {
        t0 = std::max(t0, t);
      } else {
        t1 = std::min(t1, t);
      }
    }
  }
  return t0 <= t1;
}

}  // namespace

Screen::Screen(ScreenMode mode) : mode_(mode) { SetMode(mode); }

void Screen::SetMode(ScreenMode mode) {
  mode_ = mode;
  height_ = mode == ScreenMode::Ega350 ? 350 : 200;
  cellHeight_ = mode == ScreenMode::Ega350 ? 14 : 8;
  pixels_.assign(static_cast<size_t>(kWidth) * height_, 0);
  Clear();
}

int Screen::Ink(int colour) const {
  int c = colour & 15;
  if (mode_ == ScreenMode::Mono200) return c ? 15 : 0;
  return c;
}

double Screen::DefaultAspect() const { return 4.0 / 3.0 * height_ / kWidth; }

uint8_t Screen::Pixel(int x, int y) const {
  if (x < 0 || x >= kWidth || y < 0 || y >= height_) return 0;
  return pixels_[static_cast<size_t>(y) * kWidth + x];
}

void Screen::SetPixel(int x, int y, int colour) {
  Plot(x, y, static_cast<uint8_t>(Ink(colour)));
  Touch();
}

// ---------------------------------------------------------------- primitives

void Screen::Point(double x, double y, int colour) {
  if (!Finite(x) || !Finite(y)) return;
  Plot(Round(x), Round(y), static_cast<uint8_t>(Ink(colour)));
  penX_ = x;
  penY_ = y;
  Touch();
}

void Screen::RawLine(double x1, double y1, double x2, double y2, uint8_t ink, uint16_t pattern) {
  if (!drawing_) return;
  // Ends within the far box clip to the whole segment; most lines do.
  double t0 = 0, t1 = 1;
  auto near = [](double a) { return a >= -kFar && a <= kFar; };
  if (!(near(x1) && near(y1) && near(x2) && near(y2)) &&
      !ClipRange(x1, y1, x2, y2, -kFar, -kFar, kFar, kFar, t0, t1))
    return;
  const double ax = x1 + (x2 - x1) * t0, ay = y1 + (y2 - y1) * t0;
  const double bx = x1 + (x2 - x1) * t1, by = y1 + (y2 - y1) * t1;
  const long long X0 = Round(ax), Y0 = Round(ay), X1 = Round(bx), Y1 = Round(by);
  const long long dx = X1 - X0, dy = Y1 - Y0;
  const long long n = std::max(std::llabs(dx), std::llabs(dy));
  auto on = [pattern](long long i) { return (pattern >> (15 - i % 16)) & 1; };
  if (n == 0) {
    if (on(0)) Plot(X0, Y0, ink);
    return;
  }
  // Only the steps that can land on the screen are walked; a line with both
  // ends on the screen is walked whole, and every step of it lands there.
  auto onScreen = [this](long long x, long long y) {
    return x >= 0 && x < kWidth && y >= 0 && y < height_;
  };
  const bool inside = onScreen(X0, Y0) && onScreen(X1, Y1);
  if (inside && pattern == 0xFFFF) {
    // a solid level or upright line on the screen (a box's sides) is a span
    if (dy == 0) {
      std::memset(&pixels_[static_cast<size_t>(Y0 * kWidth + std::min(X0, X1))], ink,
                  static_cast<size_t>(n + 1));
      return;
    }
    if (dx == 0) {
      uint8_t* p = &pixels_[static_cast<size_t>(std::min(Y0, Y1) * kWidth + X0)];
      for (long long i = 0; i <= n; ++i, p += kWidth) *p = ink;
      return;
    }
  }
  long long first = 0, last = n;
  if (!inside) {
    double s0, s1;
    if (!ClipRange(double(X0), double(Y0), double(X1), double(Y1), -1, -1, kWidth, height_, s0,
                   s1))
      return;
    first = std::max(0LL, static_cast<long long>(std::floor(s0 * n)) - 1);
    last = std::min(n, static_cast<long long>(std::ceil(s1 * n)) + 1);
  }
  if (dx == 0 || dy == 0) {
    // A level or upright line: step i is i pixels along, so the steps on the
    // screen are a plain span.
    const long long sx = dx > 0 ? 1 : dx < 0 ? -1 : 0, sy = dy > 0 ? 1 : dy < 0 ? -1 : 0;
    const long long fixed = sx == 0 ? X0 : Y0, limit = sx == 0 ? kWidth : height_;
    if (fixed < 0 || fixed >= limit) return;
    const long long start = sx == 0 ? Y0 : X0, dir = sx == 0 ? sy : sx;
    const long long along = sx == 0 ? height_ : kWidth;
    // steps i with 0 <= start + dir i < along
    long long lo = first, hi = last;
    if (dir > 0) {
      lo = std::max(lo, -start);
      hi = std::min(hi, along - 1 - start);
    } else {
      lo = std::max(lo, start - (along - 1));
      hi = std::min(hi, start);
    }
    if (lo > hi) return;
    if (pattern == 0xFFFF && sy == 0) {
      const long long a = start + dir * lo, b = start + dir * hi;
      std::memset(&pixels_[static_cast<size_t>(Y0 * kWidth + std::min(a, b))], ink,
                  static_cast<size_t>(std::llabs(b - a) + 1));
      return;
    }
    const long long step = sx == 0 ? dir * kWidth : dir;
    uint8_t* p = &pixels_[static_cast<size_t>((Y0 + sy * lo) * kWidth + X0 + sx * lo)];
    for (long long i = lo; i <= hi; ++i, p += step) {
      if (on(i)) *p = ink;
    }
    return;
  }
  // Step i lands on X0 + i dx / n, Y0 + i dy / n, each rounded to the
  // nearest pixel with halves up: floor((2 i d + n) / 2n). The quotients are
  // carried from step to step (the remainder kept in [0, 2n)), so there is
  // no division per pixel.
  struct Walk {
    long long q, r, dq, dr, den;
    Walk(long long i, long long d, long long n) : den(2 * n) {
      if (i == 0) {
        q = 0;  // n / 2n
        r = n;
      } else {
        const long long num = 2 * i * d + n;
        q = num / den;
        r = num % den;
        if (r < 0) { r += den; --q; }
      }
      // |d| <= n, so the step is floor(2d / 2n) in -1..1
      dq = d == n ? 1 : d < 0 ? -1 : 0;
      dr = 2 * d - dq * den;
    }
    void Next() {
      q += dq;
      r += dr;
      if (r >= den) { r -= den; ++q; }
    }
  };
  Walk wx(first, dx, n), wy(first, dy, n);
  if (inside && pattern == 0xFFFF) {
    uint8_t* origin = &pixels_[static_cast<size_t>(Y0 * kWidth + X0)];
    for (long long i = first; i <= last; ++i, wx.Next(), wy.Next()) origin[wy.q * kWidth + wx.q] = ink;
    return;
  }
  for (long long i = first; i <= last; ++i, wx.Next(), wy.Next()) {
    if (on(i)) Plot(X0 + wx.q, Y0 + wy.q, ink);
  }
}

void Screen::Line(double x1, double y1, double x2, double y2, int colour, uint16_t pattern) {
  if (!Finite(x1) || !Finite(y1) || !Finite(x2) || !Finite(y2)) return;
  RawLine(x1, y1, x2, y2, static_cast<uint8_t>(Ink(colour)), pattern);
  penX_ = x2;
  penY_ = y2;
  Touch();
}

bool Screen::SolidBoxOnScreen(double x1, double y1, double x2, double y2, uint8_t ink, uint16_t pattern) {
  if (!drawing_ || pattern != 0xFFFF) return false;
  auto near = [](double a) { return a >= -kFar && a <= kFar; };
  if (!(near(x1) && near(y1) && near(x2) && near(y2))) return false;
  // Each side ends where a line from its start would: at a + (b - a), which
  // need not round as b does.
  const long long left = Round(x1), right = Round(x2), top = Round(y1), bottom = Round(y2);
  const long long topEnd = Round(x1 + (x2 - x1)), rightEnd = Round(y1 + (y2 - y1));
  const long long bottomEnd = Round(x2 + (x1 - x2)), leftEnd = Round(y2 + (y1 - y2));
  auto inX = [](long long x) { return x >= 0 && x < kWidth; };
  auto inY = [this](long long y) { return y >= 0 && y < height_; };
  if (!(inX(left) && inX(right) && inX(topEnd) && inX(bottomEnd) && inY(top) && inY(bottom) &&
        inY(rightEnd) && inY(leftEnd)))
    return false;
  auto span = [&](long long y, long long a, long long b) {
    std::memset(&pixels_[static_cast<size_t>(y * kWidth + std::min(a, b))], ink,
                static_cast<size_t>(std::llabs(b - a) + 1));
  };
  auto column = [&](long long x, long long a, long long b) {
    uint8_t* p = &pixels_[static_cast<size_t>(std::min(a, b) * kWidth + x)];
    for (long long i = std::llabs(b - a); i >= 0; --i, p += kWidth) *p = ink;
  };
  span(top, left, topEnd);
  column(right, top, rightEnd);
  span(bottom, right, bottomEnd);
  column(left, bottom, leftEnd);
  return true;
}

void Screen::Box(double x1, double y1, double x2, double y2, int colour, uint16_t pattern) {
  if (!Finite(x1) || !Finite(y1) || !Finite(x2) || !Finite(y2)) return;
  // with nothing drawn only the pen and the change count move
  if (drawing_) DrawBox(x1, y1, x2, y2, static_cast<uint8_t>(Ink(colour)), pattern);
  penX_ = x2;
  penY_ = y2;
  Touch();
}

void Screen::DrawBox(double x1, double y1, double x2, double y2, uint8_t ink, uint16_t pattern) {
  // the usual frame: all four sides on the screen, drawn without the line walk
  if (SolidBoxOnScreen(x1, y1, x2, y2, ink, pattern)) return;
  RawLine(x1, y1, x2, y1, ink, pattern);
  RawLine(x2, y1, x2, y2, ink, pattern);
  RawLine(x2, y2, x1, y2, ink, pattern);
  RawLine(x1, y2, x1, y1, ink, pattern);
}

void Screen::FillBox(double x1, double y1, double x2, double y2, int colour) {
  if (!Finite(x1) || !Finite(y1) || !Finite(x2) || !Finite(y2)) return;
  long long ax = Round(x1), ay = Round(y1), bx = Round(x2), by = Round(y2);
  if (ax > bx) std::swap(ax, bx);
  if (ay > by) std::swap(ay, by);
  ax = std::max(ax, 0LL);
  ay = std::max(ay, 0LL);
  bx = std::min(bx, static_cast<long long>(kWidth - 1));
  by = std::min(by, static_cast<long long>(height_ - 1));
  const auto ink = static_cast<uint8_t>(Ink(colour));
  // a box wholly left or right of the screen leaves nothing to fill
  for (long long y = ay; drawing_ && ax <= bx && y <= by; ++y) {
    std::fill(pixels_.begin() + y * kWidth + ax, pixels_.begin() + y * kWidth + bx + 1, ink);
  }
  penX_ = x2;
  penY_ = y2;
  Touch();
}

void Screen::Circle(double x, double y, double r, int colour, double start, double end,
                    double aspect) {
  if (!Finite(x) || !Finite(y) || !Finite(r)) return;
  if (aspect < 0 || !Finite(aspect)) aspect = DefaultAspect();
  r = std::min(std::fabs(r), kPenLimit);
  // The radius counts along the longer axis.
  const double rx = aspect < 1 ? r : r / aspect;
  const double ry = aspect < 1 ? r * aspect : r;
  const long long cx = Round(x), cy = Round(y);
  const auto ink = static_cast<uint8_t>(Ink(colour));

  const bool whole = (start < 0 && end < 0) || !Finite(start) || !Finite(end);
  if (start < 0) start = 0;
  if (end < 0) end = kTwoPi;
  if (start > kTwoPi) start = std::fmod(start, kTwoPi);
  if (end > kTwoPi) end = std::fmod(end, kTwoPi);
  if (whole) start = end = 0;  // the angles play no part
  penX_ = x;
  penY_ = y;
  Touch();
  if (!drawing_) return;

  // The pixels of an outline are the same offsets from its centre wherever it
  // lies, so the symbols' few shapes are worked out once and kept.
  constexpr double kKeptRadius = 256;
  if (rx > kKeptRadius || ry > kKeptRadius) {
    ArcOffsets(rx, ry, start, end, whole, false, cx, cy, [&](long long ox, long long oy) {
      const long long X = cx + ox, Y = cy + oy;
      if (X >= 0 && X < kWidth && Y >= 0 && Y < height_) Plot(X, Y, ink);
    });
    return;
  }
  const ArcKey key{rx, ry, start, end, whole};
  auto it = arcs_.find(key);
  if (it == arcs_.end()) {
    if (arcs_.size() >= 128) arcs_.clear();  // zooming makes new sizes; keep the store small
    ArcShape shape;
    ArcOffsets(rx, ry, start, end, whole, true, 0, 0, [&](long long ox, long long oy) {
      shape.points.push_back({static_cast<int16_t>(ox), static_cast<int16_t>(oy)});
    });
    auto& pts = shape.points;
    std::sort(pts.begin(), pts.end(),
              [](const auto& a, const auto& b) { return a[1] != b[1] ? a[1] < b[1] : a[0] < b[0]; });
    pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
    for (const auto& q : pts) {
      shape.reachX = std::max(shape.reachX, std::abs(static_cast<int>(q[0])));
      shape.reachY = std::max(shape.reachY, std::abs(static_cast<int>(q[1])));
    }
    it = arcs_.emplace(key, std::move(shape)).first;
  }
  const ArcShape& shape = it->second;
  if (cx - shape.reachX >= 0 && cx + shape.reachX < kWidth && cy - shape.reachY >= 0 &&
      cy + shape.reachY < height_) {
    uint8_t* centre = &pixels_[static_cast<size_t>(cy * kWidth + cx)];
    for (const auto& q : shape.points) centre[q[1] * kWidth + q[0]] = ink;
  } else {
    for (const auto& q : shape.points) {
      const long long X = cx + q[0], Y = cy + q[1];
      if (X >= 0 && X < kWidth && Y >= 0 && Y < height_) Plot(X, Y, ink);
    }
  }
}

size_t Screen::ArcKeyHash::operator()(const ArcKey& k) const {
  size_t h = k.whole;
  for (double d : {k.rx, k.ry, k.start, k.end}) {
    uint64_t bits;
    const double v = d + 0.0;  // one hash for both zeros
    std::memcpy(&bits, &v, sizeof bits);
    h = (h ^ bits) * 0x9E3779B97F4A7C15ULL;
    h ^= h >> 29;
  }
  return h;
}

template <typename Sink>
void Screen::ArcOffsets(double rx, double ry, double start, double end, bool whole,
                        bool everywhere, long long cx, long long cy, Sink&& sink) const {
  // Angles are taken on the ellipse's own circle, so an arc reads the same on
  // the 4:3 picture whatever the pixel aspect.
  // A quadrant wholly inside the arc or wholly outside it (with a margin for
  // the rounding of the angle) needs no angle per pixel: 1 in, 0 out, -1 ask.
  auto inSet = [&](double a) { return start <= end ? (a >= start && a <= end) : (a >= start || a <= end); };
  int quadrant[4];
  for (int q = 0; q < 4; ++q) {
    constexpr double kMargin = 1e-9;
    const double lo = q * kTwoPi / 4 - kMargin, hi = (q + 1) * kTwoPi / 4 + kMargin;
    const bool in = start <= end ? (start <= lo && hi <= end) : (lo >= start || hi <= end);
    const bool out = start <= end ? (end < lo || start > hi) : (start > hi && end < lo);
    quadrant[q] = in ? 1 : out ? 0 : -1;
  }
  auto inArc = [&](long long ox, long long oy) {
    if (whole) return true;
    // the quadrant of the angle below: screen y runs down
    const int q = oy <= 0 ? (ox >= 0 ? 0 : 1) : (ox <= 0 ? 2 : 3);
    if (quadrant[q] >= 0) return quadrant[q] == 1;
    double a = std::atan2(-static_cast<double>(oy) * rx, static_cast<double>(ox) * ry);
    if (a < 0) a += kTwoPi;
    return inSet(a);
  };
  auto plot4 = [&](long long ox, long long oy) {
    for (int sx = -1; sx <= 1; sx += 2) {
      for (int sy = -1; sy <= 1; sy += 2) {
        const long long px = ox * sx, py = oy * sy;
        if (inArc(px, py)) sink(px, py);
      }
    }
  };
  // Offsets whose mirrored column (or row) can be on screen: [0, lim] cut to
  // the two windows c-size+1..c and -c..size-1-c; all of [0, lim] for a shape
  // to be kept.
  auto walk = [&](long long c, long long size, double lim, auto&& body) {
    const long long hi = static_cast<long long>(std::floor(lim));
    if (everywhere) {
      for (long long i = 0; i <= hi; ++i) body(i);
      return;
    }
    const long long w[2][2] = {{std::max(0LL, -c), size - 1 - c},
                               {std::max(0LL, c - (size - 1)), c}};
    for (const auto& win : w) {
      for (long long i = win[0]; i <= std::min(win[1], hi); ++i) body(i);
    }
  };

  const double h = std::hypot(rx, ry);
  if (h < 0.5) {
    plot4(0, 0);
    return;
  }
  // Columns where the curve is flatter than 45 degrees, rows where it is steeper.
  walk(cx, kWidth, rx * rx / h, [&](long long ix) {
    const double u = rx > 0 ? ix / rx : 0;
    plot4(ix, Round(ry * std::sqrt(std::max(0.0, 1 - u * u))));
  });
  walk(cy, height_, ry * ry / h, [&](long long iy) {
    const double v = ry > 0 ? iy / ry : 0;
    plot4(Round(rx * std::sqrt(std::max(0.0, 1 - v * v))), iy);
  });
}

void Screen::Paint(double x, double y, int fillColour, int borderColour) {
  if (!Finite(x) || !Finite(y)) return;
  penX_ = x;
  penY_ = y;
  const long long sx = Round(x), sy = Round(y);
  if (!drawing_ || sx < 0 || sx >= kWidth || sy < 0 || sy >= height_) return;
  const auto fill = static_cast<uint8_t>(Ink(fillColour));
  const auto border = static_cast<uint8_t>(Ink(borderColour));
  // Scanline fill; each pixel is taken once, so it ends whatever the colours.
  // One bit a pixel, kept between fills and cleared over the rows a fill
  // reached: a fill per symbol must not clear a screenful.
  const size_t words = (pixels_.size() + 63) / 64;
  if (fillSeen_.size() != words) fillSeen_.assign(words, 0);
  uint64_t* seen = fillSeen_.data();
  auto open = [&](long long px, long long py) {
    const size_t k = static_cast<size_t>(py) * kWidth + px;
    return !((seen[k >> 6] >> (k & 63)) & 1) && pixels_[k] != border;
  };
  auto& stack = fillStack_;
  stack.clear();
  stack.emplace_back(static_cast<int>(sx), static_cast<int>(sy));
  int top = static_cast<int>(sy), bottom = top;
  while (!stack.empty()) {
    auto [px, py] = stack.back();
    stack.pop_back();
    if (!open(px, py)) continue;
    top = std::min(top, py);
    bottom = std::max(bottom, py);
    int left = px, right = px;
    while (left > 0 && open(left - 1, py)) --left;
    while (right < kWidth - 1 && open(right + 1, py)) ++right;
    for (int i = left; i <= right; ++i) {
      const size_t k = static_cast<size_t>(py) * kWidth + i;
      seen[k >> 6] |= uint64_t{1} << (k & 63);
      pixels_[k] = fill;
    }
    for (int ny : {py - 1, py + 1}) {
      if (ny < 0 || ny >= height_) continue;
      bool inRun = false;
      for (int i = left; i <= right; ++i) {
        if (open(i, ny)) {
          if (!inRun) stack.emplace_back(i, ny);
          inRun = true;
        } else {
          inRun = false;
        }
      }
    }
  }
  const size_t from = static_cast<size_t>(top) * kWidth / 64;
  const size_t to = std::min(words, (static_cast<size_t>(bottom) + 1) * kWidth / 64 + 1);
  std::fill(fillSeen_.begin() + static_cast<std::ptrdiff_t>(from),
            fillSeen_.begin() + static_cast<std::ptrdiff_t>(to), 0);
  Touch();
}

// ---------------------------------------------------------------- macros

namespace {

class MacroReader {
 public:
  explicit MacroReader(std::string_view s) : s_(s) {}
  bool AtEnd() {
    SkipFill();
    return i_ >= s_.size();
  }
  char Next() { return static_cast<char>(std::tolower(static_cast<unsigned char>(s_[i_++]))); }
  char Peek() {
    SkipFill();
    return i_ < s_.size() ? s_[i_] : '\0';
  }
  bool Take(char c) {
    if (Peek() != c) return false;
    ++i_;
    return true;
  }
  // An optionally signed number; false (nothing consumed) when there is none.
  bool Number(long long& out) {
    SkipFill();
    size_t j = i_;
    bool neg = false;
    if (j < s_.size() && (s_[j] == '+' || s_[j] == '-')) neg = s_[j++] == '-';
    double v = 0;
    bool digits = false;
    while (j < s_.size() && std::isdigit(static_cast<unsigned char>(s_[j]))) {
      v = std::min(v * 10 + (s_[j++] - '0'), 1e9);
      digits = true;
    }
    if (j < s_.size() && s_[j] == '.') {
      double scale = 0.1;
      for (++j; j < s_.size() && std::isdigit(static_cast<unsigned char>(s_[j])); ++j) {
        v += (s_[j] - '0') * scale;
        scale /= 10;
        digits = true;
      }
    }
    if (!digits) return false;
    i_ = j;
    out = Round(neg ? -v : v);
    return true;
  }

 private:
  void SkipFill() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == ';' || s_[i_] == '\t')) ++i_;
  }
  std::string_view s_;
  size_t i_ = 0;
};

}  // namespace

void Screen::MacroMove(long long& px, long long& py, long long nx, long long ny, bool blind,
                       bool back, uint8_t ink) {
  const auto lim = static_cast<long long>(kPenLimit);
  nx = std::clamp(nx, -lim, lim);
  ny = std::clamp(ny, -lim, lim);
  if (!blind) RawLine(double(px), double(py), double(nx), double(ny), ink, 0xFFFF);
  if (!back) {
    px = nx;
    py = ny;
  }
}

void Screen::Draw(std::string_view macro, int defaultColour) {
  if (!Finite(penX_) || !Finite(penY_)) return;
  // The turtle walks on whole pixels so that offsets never round differently.
  long long px = Round(penX_), py = Round(penY_);
  auto ink = static_cast<uint8_t>(Ink(defaultColour));
  bool blind = false, back = false;
  MacroReader in(macro);
  while (!in.AtEnd()) {
    const char c = in.Next();
    long long n = 1;
    long long dx = 0, dy = 0;
    switch (c) {
      case 'b':
        blind = true;
        continue;
      case 'n':
        back = true;
        continue;
      case 'c':
        if (!in.Number(n)) goto stop;
        ink = static_cast<uint8_t>(Ink(static_cast<int>(n & 15)));
        continue;
      case 'u': dy = -1; break;
      case 'd': dy = 1; break;
      case 'l': dx = -1; break;
      case 'r': dx = 1; break;
      case 'e': dx = 1; dy = -1; break;
      case 'f': dx = 1; dy = 1; break;
      case 'g': dx = -1; dy = 1; break;
      case 'h': dx = -1; dy = -1; break;
      case 'm': {
        const char sign = in.Peek();
        const bool relative = sign == '+' || sign == '-';
        long long mx, my;
        if (!in.Number(mx) || !in.Take(',') || !in.Number(my)) goto stop;
        if (relative) {
          mx += px;
          my += py;
        }
        MacroMove(px, py, mx, my, blind, back, ink);
        blind = back = false;
        continue;
      }
      default:
        goto stop;
    }
    in.Number(n);  // the count is optional
    MacroMove(px, py, px + dx * n, py + dy * n, blind, back, ink);
    blind = back = false;
  }
stop:
  penX_ = static_cast<double>(px);
  penY_ = static_cast<double>(py);
  Touch();
}

// ---------------------------------------------------------------- text layer

void Screen::Clear() {
  std::fill(pixels_.begin(), pixels_.end(), 0);
  chars_.fill(' ');
  colours_.fill(CellColours(fg_, 0));
  rowColours_.fill(CellColours(fg_, 0));
  curRow_ = curCol_ = 1;
  wrapPending_ = false;
  // Clearing puts the graphics pen in the middle of the screen.
  penX_ = kWidth / 2;
  penY_ = height_ / 2;
  Touch();
}

void Screen::SetColours(int fg, int bg) {
  fg_ = fg & 15;
  bg_ = bg & 15;
}

namespace {
// Each glyph row as eight bytes, 0xFF where the font has ink.
struct GlyphMasks {
  std::array<uint64_t, 256> bits{};
  GlyphMasks() {
    for (int b = 0; b < 256; ++b) {
      uint8_t bytes[8];
      for (int x = 0; x < 8; ++x) bytes[x] = (b & (0x80 >> x)) ? 0xFF : 0;
      std::memcpy(&bits[static_cast<size_t>(b)], bytes, 8);
    }
  }
};
const GlyphMasks kMasks;
}  // namespace

Screen::GlyphSet& Screen::GlyphsFor(int fgInk, int bgInk) {
  // a few pairs cover the screen's colours; the one used longest ago goes
  constexpr size_t kSets = 4;
  if (glyphSets_.empty()) glyphSets_.resize(kSets);
  const int key = fgInk | bgInk << 4 | cellHeight_ << 8;
  GlyphSet* pick = &glyphSets_[0];
  for (auto& set : glyphSets_) {
    if (set.key == key) {
      pick = &set;
      break;
    }
    if (set.lastUse < pick->lastUse) pick = &set;
  }
  if (pick->key != key) {
    pick->key = key;
    pick->ready.fill(0);
  }
  pick->lastUse = ++glyphUses_;
  return *pick;
}

inline const uint64_t* Screen::GlyphRows(GlyphSet& set, unsigned char ch) {
  uint64_t* rows = &set.rows[static_cast<size_t>(ch) * 14];
  uint64_t& word = set.ready[ch >> 6];
  const uint64_t bit = uint64_t{1} << (ch & 63);
  if (!(word & bit)) {
    word |= bit;
    const uint8_t* font = cellHeight_ == 14 ? font::kGlyphs8x14[ch] : font::kGlyphs8x8[ch];
    const uint64_t fg = 0x0101010101010101ULL * static_cast<uint8_t>(set.key & 15);
    const uint64_t bg = 0x0101010101010101ULL * static_cast<uint8_t>((set.key >> 4) & 15);
    for (int y = 0; y < cellHeight_; ++y) {
      const uint64_t m = kMasks.bits[font[y]];
      rows[y] = (fg & m) | (bg & ~m);
    }
  }
  return rows;
}

template <int kHeight>
void Screen::DrawRun(GlyphSet& set, const char* text, size_t n, uint8_t* p) {
  size_t k = 0;
  // two characters side by side make one 16-byte store a pixel row; the
  // rows are unrolled, as a glyph is only a few stores
  for (; k + 1 < n; k += 2, p += 16) {
    const uint64_t* a = GlyphRows(set, static_cast<unsigned char>(text[k]));
    const uint64_t* b = GlyphRows(set, static_cast<unsigned char>(text[k + 1]));
#pragma GCC unroll 14
    for (int y = 0; y < kHeight; ++y) {
      const uint64_t two[2] = {a[y], b[y]};
      std::memcpy(p + static_cast<size_t>(y) * kWidth, two, 16);
    }
  }
  if (k < n) {
    const uint64_t* rows = GlyphRows(set, static_cast<unsigned char>(text[k]));
#pragma GCC unroll 14
    for (int y = 0; y < kHeight; ++y) std::memcpy(p + static_cast<size_t>(y) * kWidth, &rows[y], 8);
  }
}

void Screen::PutRun(const char* text, size_t n) {
  const size_t at = static_cast<size_t>((curRow_ - 1) * kCols + (curCol_ - 1));
  std::memcpy(&chars_[at], text, n);
  const uint8_t colours = CellColours(fg_, bg_);
  // a row wholly in these colours already needs no fill (row 24 is written
  // for nearly every packet heard, always alike)
  int& rowColours = rowColours_[static_cast<size_t>(curRow_ - 1)];
  if (rowColours != colours) {
    std::memset(&colours_[at], colours, n);
    rowColours = n == kCols ? colours : -1;
  }
  if (drawing_) {
    GlyphSet& set = GlyphsFor(Ink(fg_), Ink(bg_));
    uint8_t* p = &pixels_[static_cast<size_t>(RowTop(curRow_)) * kWidth + static_cast<size_t>(curCol_ - 1) * 8];
    if (cellHeight_ == 14) {
      DrawRun<14>(set, text, n, p);
    } else {
      DrawRun<8>(set, text, n, p);
    }
  }
  // the character in column 80 leaves the wrap waiting
  const int last = curCol_ + static_cast<int>(n) - 1;
  if (last < kCols) {
    curCol_ = last + 1;
  } else {
    curCol_ = kCols;
    wrapPending_ = true;
  }
}

void Screen::Newline() {
  wrapPending_ = false;
  curCol_ = 1;
  if (curRow_ < kRows - 1) {
    ++curRow_;
  } else if (curRow_ == kRows - 1) {
    ScrollUp();
  }
  // Row 25 holds its place: a line end there just returns to column 1.
}

void Screen::WriteWrapping(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    if (wrapPending_) {
      if (curRow_ == kRows) break;  // the bottom row neither wraps nor scrolls
      Newline();
    }
    // the rest of the row in one run
    const size_t n = std::min(text.size() - i, static_cast<size_t>(kCols - curCol_ + 1));
    PutRun(text.data() + i, n);
    i += n;
  }
  Touch();
}

void Screen::WriteLine(std::string_view text) {
  Write(text);
  Newline();
  Touch();
}

void Screen::WriteAt(int row, int col, std::string_view text) {
  Locate(row, col);
  // cut at column 80
  const size_t n = std::min(text.size(), static_cast<size_t>(kCols - curCol_ + 1));
  if (n > 0) PutRun(text.data(), n);
  Touch();
}

void Screen::ScrollUp() {
  const int last = kRows - 1;  // row 24
  for (auto* plane : {&chars_, &colours_})
    std::copy(plane->begin() + kCols, plane->begin() + last * kCols, plane->begin());
  const size_t from = static_cast<size_t>((last - 1) * kCols);
  std::memset(&chars_[from], ' ', kCols);
  std::memset(&colours_[from], CellColours(fg_, bg_), kCols);
  std::copy(rowColours_.begin() + 1, rowColours_.begin() + last, rowColours_.begin());
  rowColours_[static_cast<size_t>(last - 1)] = CellColours(fg_, bg_);
  const size_t rowBytes = static_cast<size_t>(cellHeight_) * kWidth;
  if (drawing_) {
    std::copy(pixels_.begin() + rowBytes, pixels_.begin() + last * rowBytes, pixels_.begin());
    std::fill(pixels_.begin() + (last - 1) * rowBytes, pixels_.begin() + last * rowBytes,
              static_cast<uint8_t>(Ink(bg_)));
  }
  Touch();
}

TextCell Screen::Cell(int row, int col) const {
  if (row < 1 || row > kRows || col < 1 || col > kCols) return TextCell{};
  const size_t i = static_cast<size_t>((row - 1) * kCols + (col - 1));
  return TextCell{chars_[i], static_cast<uint8_t>(colours_[i] & 15), static_cast<uint8_t>(colours_[i] >> 4)};
}

std::string Screen::RowText(int row) const {
  std::string s(kCols, ' ');
  if (row < 1 || row > kRows) return s;
  std::memcpy(s.data(), &chars_[static_cast<size_t>((row - 1) * kCols)], kCols);
  return s;
}

// ---------------------------------------------------------------- export

std::vector<uint8_t> Screen::Rgb() const {
  std::vector<uint8_t> out(pixels_.size() * 3);
  for (size_t i = 0; i < pixels_.size(); ++i) {
    const uint32_t c = kEgaPalette[pixels_[i] & 15];
    out[3 * i] = static_cast<uint8_t>(c >> 16);
    out[3 * i + 1] = static_cast<uint8_t>(c >> 8);
    out[3 * i + 2] = static_cast<uint8_t>(c);
  }
  return out;
}

bool Screen::WritePng(const std::string& path) const {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, nullptr);
    std::fclose(f);
    return false;
  }
  std::vector<png_bytep> rows(height_);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    std::remove(path.c_str());
    return false;
  }
  png_init_io(png, f);
  // Four-bit palette images keep golden pictures small and exact.
  png_set_IHDR(png, info, kWidth, height_, 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color pal[16];
  for (int i = 0; i < 16; ++i) {
    pal[i].red = static_cast<png_byte>(kEgaPalette[i] >> 16);
    pal[i].green = static_cast<png_byte>(kEgaPalette[i] >> 8);
    pal[i].blue = static_cast<png_byte>(kEgaPalette[i]);
  }
  png_set_PLTE(png, info, pal, 16);
  png_write_info(png, info);
  png_set_packing(png);  // rows are handed over one byte per pixel
  for (int y = 0; y < height_; ++y) {
    rows[y] = const_cast<png_bytep>(&pixels_[static_cast<size_t>(y) * kWidth]);
  }
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0;
}

bool ReadPngRgb(const std::string& path, int* width, int* height, std::vector<uint8_t>* rgb) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> buf(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, buf.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  *width = static_cast<int>(image.width);
  *height = static_cast<int>(image.height);
  *rgb = std::move(buf);
  return true;
}

}  // namespace trov

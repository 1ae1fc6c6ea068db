#include "display/line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "tests/support/picture.h"

namespace panel {
namespace {

using testing::changed_pixels;
using testing::Pixel;
using testing::Rect;

constexpr RasterOp kAllOps[] = {RasterOp::Clear, RasterOp::Set, RasterOp::Invert};

const char* name(RasterOp op) {
  switch (op) {
    case RasterOp::Clear:
      return "Clear";
    case RasterOp::Set:
      return "Set";
    case RasterOp::Invert:
      return "Invert";
  }
  return "?";
}

// Clear shows on an all-on screen, Set and Invert on an empty one.
Framebuffer canvas_for(RasterOp op) {
  Framebuffer fb;
  if (op == RasterOp::Clear) testing::fill_all(fb);
  return fb;
}

void line(Framebuffer& fb, int x1, int y1, int x2, int y2, RasterOp op) {
  draw_line(fb, static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y1),
            static_cast<std::int16_t>(x2), static_cast<std::int16_t>(y2), op);
}

std::vector<Pixel> sorted(std::vector<Pixel> pixels) {
  std::ranges::sort(pixels, [](Pixel a, Pixel b) {
    return a.y != b.y ? a.y < b.y : a.x < b.x;  // the row order changed_pixels reports in
  });
  return pixels;
}

struct LineCase {
  int x1, y1, x2, y2;
  std::vector<Pixel> pixels;
};

std::vector<Pixel> column(int x, int from, int to) {
  std::vector<Pixel> out;
  for (int y = from; y <= to; ++y) out.push_back({x, y});
  return out;
}

const std::vector<LineCase>& listed_lines() {
  static const std::vector<LineCase> cases = {
      {0, 0, 5, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
      {0, 5, 5, 3, {{0, 5}, {1, 4}, {2, 4}, {3, 4}, {4, 3}, {5, 3}}},
      {0, 0, 2, 5, {{0, 0}, {1, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}}},
      {0, 0, 4, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}},
      {0, 0, 6, 1, {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 1}, {6, 1}}},
      {0, 0, 7, 3, {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {6, 3}, {7, 3}}},
      {0, 0, 1, 1, {{0, 0}, {1, 1}}},
      {0, 0, 1, 0, {{0, 0}, {1, 0}}},
      {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {100, 20, 100, 10, column(100, 10, 20)},
      {7, 7, 7, 7, {{7, 7}}},
      {14, 0, 17, 0, {{14, 0}, {15, 0}, {16, 0}, {17, 0}}},
  };
  return cases;
}

// Every operation, in both endpoint orders, touches exactly the listed pixels and nothing else.
TEST(DrawLine, ListedLinesInEveryOperationAndBothOrders) {
  for (const LineCase& c : listed_lines()) {
    for (const RasterOp op : kAllOps) {
      for (const bool reversed : {false, true}) {
        const Framebuffer before = canvas_for(op);
        Framebuffer fb = before;
        if (reversed) {
          line(fb, c.x2, c.y2, c.x1, c.y1, op);
        } else {
          line(fb, c.x1, c.y1, c.x2, c.y2, op);
        }
        EXPECT_EQ(changed_pixels(before, fb), sorted(c.pixels))
            << name(op) << " (" << c.x1 << "," << c.y1 << ")-(" << c.x2 << "," << c.y2 << ")"
            << (reversed ? " reversed" : "");
      }
    }
  }
}

TEST(DrawLine, InvertTwiceRestores) {
  Framebuffer fb;
  line(fb, 60, 30, 90, 45, RasterOp::Set);  // something to invert over
  const Framebuffer before = fb;
  for (const LineCase& c : listed_lines()) {
    line(fb, c.x1, c.y1, c.x2, c.y2, RasterOp::Invert);
    line(fb, c.x1, c.y1, c.x2, c.y2, RasterOp::Invert);
  }
  EXPECT_EQ(changed_pixels(before, fb), std::vector<Pixel>{});
}

// Pixels 14 and 15 lie in the row's first word, 16 and 17 in the second.
TEST(DrawLine, CrossesAWordBoundary) {
  struct Case {
    RasterOp op;
    std::uint8_t byte1, byte2;
  };
  const Case cases[] = {
      {RasterOp::Set, 0x03, 0xC0}, {RasterOp::Invert, 0x03, 0xC0}, {RasterOp::Clear, 0xFC, 0x3F}};
  for (const Case& c : cases) {
    Framebuffer fb = canvas_for(c.op);
    line(fb, 14, 0, 17, 0, c.op);
    const std::uint8_t untouched = c.op == RasterOp::Clear ? 0xFF : 0x00;
    EXPECT_EQ(fb.memory()[0], untouched) << name(c.op);
    EXPECT_EQ(fb.memory()[1], c.byte1) << name(c.op);
    EXPECT_EQ(fb.memory()[2], c.byte2) << name(c.op);
    EXPECT_EQ(fb.memory()[3], untouched) << name(c.op);
  }
}

// The pixels of a line in closed form, worked out from the endpoints alone.
std::vector<Pixel> closed_form(int x1, int y1, int x2, int y2) {
  if (x1 > x2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const int dx = x2 - x1;
  const int d = y2 > y1 ? y2 - y1 : y1 - y2;
  const int sign = y2 >= y1 ? 1 : -1;
  std::vector<Pixel> out;
  if (dx >= d) {
    for (int k = 0; k <= dx; ++k) {
      const int rows = dx > 1 ? (k * d + (dx + 1) / 2) / dx : k * d;
      out.push_back({x1 + k, y1 + sign * rows});
    }
  } else {
    for (int k = 0; k <= d; ++k) {
      const int columns = d > 1 ? (k * dx + (d + 1) / 2) / d : k * dx;
      out.push_back({x1 + columns, y1 + sign * k});
    }
  }
  return sorted(out);
}

// Every pair of endpoints in a 12 x 12 box that straddles a word boundary (x 64) and spans
// rows of all four interleaved banks, in every operation.
TEST(DrawLine, MatchesTheClosedFormForEveryPairInABox) {
  constexpr Rect kBox{58, 30, 69, 41};
  constexpr Rect kWatched{kBox.x1 - 10, kBox.y1 - 3, kBox.x2 + 10, kBox.y2 + 3};
  int failures = 0;
  for (const RasterOp op : kAllOps) {
    const Framebuffer before = canvas_for(op);
    Framebuffer fb = before;
    for (int a = 0; a < kBox.area() && failures < 5; ++a) {
      for (int b = 0; b < kBox.area() && failures < 5; ++b) {
        const int x1 = kBox.x1 + a % 12, y1 = kBox.y1 + a / 12;
        const int x2 = kBox.x1 + b % 12, y2 = kBox.y1 + b / 12;
        line(fb, x1, y1, x2, y2, op);
        const std::vector<Pixel> got = changed_pixels(before, fb, kWatched);
        const std::vector<Pixel> expected = closed_form(x1, y1, x2, y2);
        if (got != expected) {
          ++failures;
          ADD_FAILURE() << name(op) << " (" << x1 << "," << y1 << ")-(" << x2 << "," << y2
                        << "): got " << ::testing::PrintToString(got) << ", expected "
                        << ::testing::PrintToString(expected);
        }
        for (int y = kWatched.y1; y <= kWatched.y2; ++y) {
          const auto at = static_cast<std::size_t>(row_offset(y) + kWatched.x1 / 8);
          std::memcpy(&fb.memory()[at], &before.memory()[at],
                      static_cast<std::size_t>(kWatched.x2 / 8 - kWatched.x1 / 8 + 1));
        }
      }
    }
  }
}

TEST(InvertBand, FlipsExactlyItsRowsAndTwiceRestores) {
  Framebuffer fb;
  line(fb, 60, 80, 200, 104, RasterOp::Set);  // a picture under the band
  line(fb, 67, 85, 67, 99, RasterOp::Set);
  const Framebuffer before = fb;

  invert_band(fb, 67, 85, 188, 15);
  EXPECT_EQ(changed_pixels(before, fb), testing::all_pixels({67, 85, 188, 99}));

  invert_band(fb, 67, 85, 188, 15);
  EXPECT_EQ(changed_pixels(before, fb), std::vector<Pixel>{});

  invert_band(fb, 300, 200, 310, 1);
  EXPECT_EQ(changed_pixels(before, fb), testing::all_pixels({300, 200, 310, 200}));
}

}  // namespace
}  // namespace panel

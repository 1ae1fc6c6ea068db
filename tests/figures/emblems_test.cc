#include "figures/emblems.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "tests/support/expected_geometry.h"
#include "tests/support/picture.h"

namespace panel {
namespace {

using testing::lit_pixels;
using testing::Pixel;
using testing::Rect;

std::vector<Pixel> ring_at(UnitRing ring, int x, int y) {
  Framebuffer fb;
  draw_unit_ring(fb, ring, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
  return lit_pixels(fb);
}

TEST(UnitRing, PixelCountsAndExtentsAtTheirPlacements) {
  struct Case {
    UnitRing ring;
    int x, y;
    std::size_t pixels;
    Rect extent;
  };
  const Case cases[] = {
      {UnitRing::SmallRing, 71, 4, 97, {71, 4, 104, 37}},
      {UnitRing::SmallRing, 534, 4, 97, {534, 4, 567, 37}},
      {UnitRing::LargeRing, 75, 4, 120, {75, 4, 117, 46}},
      {UnitRing::LargeRing, 522, 4, 120, {522, 4, 564, 46}},
  };
  for (const Case& c : cases) {
    const std::vector<Pixel> ring = ring_at(c.ring, c.x, c.y);
    EXPECT_EQ(ring.size(), c.pixels) << "ring at " << c.x;
    EXPECT_EQ(testing::bounds(ring), c.extent) << "ring at " << c.x;
  }
}

// The textbook midpoint circle, all eight octants.
std::set<Pixel> midpoint_circle(int r, int cx, int cy) {
  std::set<Pixel> out;
  int x = 0, y = r, d = 1 - r;
  while (x <= y) {
    for (const auto& [a, b] :
         {std::pair{x, y}, {y, x}, {-x, y}, {-y, x}, {x, -y}, {y, -x}, {-x, -y}, {-y, -x}}) {
      out.insert({cx + a, cy + b});
    }
    ++x;
    if (d < 0) {
      d += 2 * x + 1;
    } else {
      --y;
      d += 2 * (x - y) + 1;
    }
  }
  return out;
}

TEST(UnitRing, LargeRingIsTheMidpointCircleOfRadius21) {
  const std::vector<Pixel> ring = ring_at(UnitRing::LargeRing, 75, 4);
  EXPECT_EQ(std::set<Pixel>(ring.begin(), ring.end()), midpoint_circle(21, 75 + 21, 4 + 21));
}

// Symmetric about both axes but for (33,12), whose mirror images are missing.
TEST(UnitRing, SmallRingIsSymmetricButForOnePixel) {
  std::set<Pixel> ring;
  for (const Pixel p : ring_at(UnitRing::SmallRing, 0, 0)) ring.insert(p);
  std::vector<Pixel> unmatched_left_right, unmatched_top_bottom;
  for (const Pixel p : ring) {
    if (!ring.contains({33 - p.x, p.y})) unmatched_left_right.push_back(p);
    if (!ring.contains({p.x, 33 - p.y})) unmatched_top_bottom.push_back(p);
  }
  EXPECT_EQ(unmatched_left_right, (std::vector<Pixel>{{33, 12}}));
  EXPECT_EQ(unmatched_top_bottom, (std::vector<Pixel>{{33, 12}}));
}

TEST(UnitLetter, EachFillsItsTwentyByTwentyEightBox) {
  for (const UnitLetter letter : {UnitLetter::A, UnitLetter::B, UnitLetter::C, UnitLetter::D}) {
    Framebuffer fb;
    draw_unit_letter(fb, letter, 300, 100);
    EXPECT_EQ(testing::bounds(lit_pixels(fb)), (Rect{300, 100, 319, 127}))
        << "letter " << static_cast<int>(letter);
  }
}

// The A mirrors about its middle column, the C and the D about their middle row; the C is
// open on the right from row 8 to row 19.
TEST(UnitLetter, SymmetriesAndTheOpeningOfTheC) {
  auto letter_pixels = [](UnitLetter letter) {
    Framebuffer fb;
    draw_unit_letter(fb, letter, 0, 0);
    const std::vector<Pixel> list = lit_pixels(fb, {0, 0, 19, 27});
    return std::set<Pixel>(list.begin(), list.end());
  };
  const std::set<Pixel> a = letter_pixels(UnitLetter::A);
  std::set<Pixel> a_mirrored;
  for (const Pixel p : a) a_mirrored.insert({19 - p.x, p.y});
  EXPECT_EQ(a_mirrored, a);

  for (const UnitLetter letter : {UnitLetter::C, UnitLetter::D}) {
    const std::set<Pixel> pixels = letter_pixels(letter);
    std::set<Pixel> mirrored;
    for (const Pixel p : pixels) mirrored.insert({p.x, 27 - p.y});
    EXPECT_EQ(mirrored, pixels) << "letter " << static_cast<int>(letter);
  }

  Framebuffer c;
  draw_unit_letter(c, UnitLetter::C, 0, 0);
  EXPECT_EQ(testing::count_lit(c, {4, 8, 19, 19}), 0);
  EXPECT_EQ(testing::count_lit(c, {0, 8, 3, 19}), 4 * 12);
}

struct Placement {
  UnitLetter letter;
  UnitRing ring;
  Pixel ring_origin, letter_origin;
  std::vector<Pixel> touching;  // letter pixels next to a ring pixel, relative to the letter
};

Pixel pixel_of(testing::Origin o) {
  return {o.x, o.y};
}

// Every letter at the four places the program puts it, with the ring around it there.
std::vector<Placement> placements() {
  const std::vector<Pixel> corners = {{0, 0}, {1, 0}, {0, 27}, {1, 27}};
  // In the small ring the A's apex meets the top run, the B's and D's left corners the ring.
  const std::vector<Pixel> small_ring_touching[] = {{{9, 0}, {10, 0}}, corners, {}, corners};
  std::vector<Placement> out;
  for (const testing::ExpectedLetter& at : testing::kUnitLetters) {
    const auto letter = static_cast<UnitLetter>(at.key - 'a');
    const std::vector<Pixel>& touching = small_ring_touching[at.key - 'a'];
    using enum UnitRing;
    out.push_back(
        {letter, SmallRing, pixel_of(testing::kSmallRings[0]), pixel_of(at.setup_left), touching});
    out.push_back(
        {letter, SmallRing, pixel_of(testing::kSmallRings[1]), pixel_of(at.setup_right), touching});
    out.push_back(
        {letter, LargeRing, pixel_of(testing::kLargeRings[0]), pixel_of(at.status_left), {}});
    out.push_back(
        {letter, LargeRing, pixel_of(testing::kLargeRings[1]), pixel_of(at.status_right), {}});
  }
  return out;
}

// Inside the ring, sharing no pixel with it, and touching it only where the letter's shape
// says: the A's apex under the small ring's top run, the B's and D's left corners.
TEST(UnitLetter, SitsInsideItsRingAtEveryPlacement) {
  for (const Placement& p : placements()) {
    const std::vector<Pixel> ring_list = ring_at(p.ring, p.ring_origin.x, p.ring_origin.y);
    const std::set<Pixel> ring(ring_list.begin(), ring_list.end());
    Framebuffer fb;
    draw_unit_letter(fb, p.letter, static_cast<std::int16_t>(p.letter_origin.x),
                     static_cast<std::int16_t>(p.letter_origin.y));

    std::vector<Pixel> shared, outside, touching, near_diagonally;
    for (const Pixel q : lit_pixels(fb)) {
      if (ring.contains(q)) shared.push_back(q);
      auto ring_toward = [&](int dx, int dy) {
        return std::ranges::any_of(ring, [&](Pixel r) {
          return dx ? r.y == q.y && (r.x - q.x) * dx > 0 : r.x == q.x && (r.y - q.y) * dy > 0;
        });
      };
      if (!ring_toward(1, 0) || !ring_toward(-1, 0) || !ring_toward(0, 1) || !ring_toward(0, -1)) {
        outside.push_back(q);
      }
      const Pixel rel{q.x - p.letter_origin.x, q.y - p.letter_origin.y};
      if (ring.contains({q.x + 1, q.y}) || ring.contains({q.x - 1, q.y}) ||
          ring.contains({q.x, q.y + 1}) || ring.contains({q.x, q.y - 1})) {
        touching.push_back(rel);
      }
      for (const int dx : {-1, 1}) {
        for (const int dy : {-1, 1}) {
          if (ring.contains({q.x + dx, q.y + dy})) near_diagonally.push_back(rel);
        }
      }
    }
    std::vector<Pixel> expected_touching = p.touching;
    std::ranges::sort(expected_touching,
                      [](Pixel a, Pixel b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    const auto where = ::testing::Message() << "letter " << static_cast<int>(p.letter) << " at ("
                                            << p.letter_origin.x << "," << p.letter_origin.y << ")";
    EXPECT_EQ(shared, std::vector<Pixel>{}) << where;
    EXPECT_EQ(outside, std::vector<Pixel>{}) << where;
    EXPECT_EQ(touching, expected_touching) << where;
    if (p.ring == UnitRing::LargeRing) {
      EXPECT_EQ(near_diagonally, std::vector<Pixel>{}) << where;
    }
  }
}

}  // namespace
}  // namespace panel

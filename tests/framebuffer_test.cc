#include "display/framebuffer.h"

#include <gtest/gtest.h>

namespace panel {
namespace {

TEST(Framebuffer, Placeholder) {
  EXPECT_EQ(row_offset(0), 0);
}

}  // namespace
}  // namespace panel

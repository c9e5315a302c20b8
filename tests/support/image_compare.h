// Screenshot comparison: a frame against a reference picture with a per-pixel tolerance, and on a
// difference the actual frame and a diff picture kept as artefacts.
//
//   EXPECT_TRUE(MatchesReference(frame, "loading_40"));
//
// QUORVEL_UPDATE_SCREENSHOTS=1 in the environment writes the frames as the new references instead.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "platform/image/png_image.h"

namespace quorvel::test {

struct ImageDifference {
  int differing{0};        // pixels with a channel off by more than the tolerance
  int maxDelta{0};         // the largest channel difference seen
  Image diff;              // differing pixels red over a faded copy of the expected picture
};

// Sizes must agree; a size mismatch counts every pixel as differing.
ImageDifference CompareImages(const Image& expected, const Image& actual, int tolerance);

// Compares with the reference <name>.png of the screenshot folder in the test tree.
::testing::AssertionResult MatchesReference(const Image& actual, const std::string& name);

// True in a leak-checked (sanitized) build: a test that opens the window elsewhere than in the
// screens suite skips there, since Mesa's driver memory cannot be told from a leak of ours.
bool WindowLeaksUnattributable();

// The rectangle of `image` at (x, y), which must lie inside it.
Image Crop(const Image& image, int x, int y, int width, int height);

// Whether two frames agree within the tolerance that references get.
::testing::AssertionResult SameFrame(const Image& expected, const Image& actual);

}  // namespace quorvel::test

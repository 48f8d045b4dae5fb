// The rows a frame changed: only those are sent, in runs, and what the screen holds is always the
// frame taken, made opaque.
#include "screen/changed_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace screen {
namespace {

constexpr int kW = 5, kH = 40;

struct Taken {
  std::vector<std::pair<int, int>> runs;
};

Taken take(ChangedRows& rows, const std::vector<uint32_t>& frame, int w = kW, int h = kH) {
  Taken t;
  rows.take(frame.data(), w, h, [&t](int y0, int y1) { t.runs.emplace_back(y0, y1); });
  return t;
}

TEST(ChangedRows, SendsOnlyTheRunsOfRowsThatChanged) {
  struct Case {
    const char* what;
    std::vector<int> rows_changed;
    std::vector<std::pair<int, int>> runs;
  };
  const std::vector<Case> cases = {
      {"nothing changed: nothing is sent", {}, {}},
      {"one pixel of one row", {7}, {{7, 8}}},
      {"rows a gap of at most 8 apart are one run", {3, 12}, {{3, 13}}},
      {"rows further apart are two", {3, 13}, {{3, 4}, {13, 14}}},
      {"the first and the last rows", {0, 39}, {{0, 1}, {39, 40}}},
  };
  for (const Case& c : cases) {
    ChangedRows rows;
    std::vector<uint32_t> frame(size_t(kW * kH), 0x00112233u);
    EXPECT_EQ(take(rows, frame).runs, (std::vector<std::pair<int, int>>{{0, kH}}))
        << c.what << ": the first frame is every row";
    for (int y : c.rows_changed) {
      frame[size_t(y * kW + 2)] ^= 0x10u;
    }
    EXPECT_EQ(take(rows, frame).runs, c.runs) << c.what;
    for (size_t i = 0; i < frame.size(); ++i) {
      ASSERT_EQ(rows.shown()[i], frame[i] | 0xff000000u)
          << c.what << ": the screen does not hold the frame, opaque, at pixel " << i;
    }
  }
}

TEST(ChangedRows, AFrameOfAnotherSizeIsSentWhole) {
  ChangedRows rows;
  take(rows, std::vector<uint32_t>(size_t(kW * kH), 1));
  const Taken t = take(rows, std::vector<uint32_t>(size_t(kW * 10), 1), kW, 10);
  EXPECT_EQ(t.runs, (std::vector<std::pair<int, int>>{{0, 10}}))
      << "a frame of another size must be sent whole, even where its pixels match";
}

TEST(ChangedRows, AChangeOfAlphaIsSentAndShownOpaque) {
  // The rows are compared as the frame has them: a pixel whose alpha alone changed is sent again
  // (it costs one row), and the screen's copy stays opaque.
  ChangedRows rows;
  std::vector<uint32_t> frame(size_t(kW * kH), 0xff000000u);
  take(rows, frame);
  frame[0] = 0x00000000u;
  const Taken t = take(rows, frame);
  EXPECT_EQ(t.runs.size(), 1u) << "a changed pixel is a changed row, whatever changed in it";
  EXPECT_EQ(rows.shown()[0], 0xff000000u) << "the screen's copy is opaque";
}

}  // namespace
}  // namespace screen

// The loading line is cut to the terminal: a line wider than the terminal wraps, and every redraw
// then leaves a copy behind.
#include <gtest/gtest.h>

#include "platform/text/unicode.h"
#include "shell_front_end.h"

namespace quorvel {
namespace {

ShellFrontEnd::LoadingLine Downloading() {
  return {"正在下载文件，请稍候...", 0.47f, "1.88MB/4.00MB", "1.02MB/s", "剩余 00:02"};
}

TEST(LoadingLineTest, FitsEveryWidthAndDropsPartsInOrder) {
  for (int columns = 1; columns <= 120; ++columns) {
    const std::string line = ShellFrontEnd::FitLoadingLine(Downloading(), columns);
    EXPECT_LT(Unicode::DisplayWidth(line), static_cast<std::size_t>(std::max(columns, 1))) << columns << ": " << line;
  }
  // Wide: everything, with the longest bar.
  EXPECT_EQ(ShellFrontEnd::FitLoadingLine(Downloading(), 120),
            "正在下载文件，请稍候... [###########-------------] 47% 1.88MB/4.00MB 1.02MB/s 剩余 00:02");
  // 80 columns: the bar is shorter, nothing else goes.
  const std::string at80 = ShellFrontEnd::FitLoadingLine(Downloading(), 80);
  EXPECT_NE(at80.find("剩余 00:02"), std::string::npos) << at80;
  EXPECT_NE(at80.find("[#"), std::string::npos) << at80;
  // 40 columns: the bar and the sizes went, the status is cut; rate and time left stay longest.
  EXPECT_EQ(ShellFrontEnd::FitLoadingLine(Downloading(), 40), "正在下载文件， 47% 1.02MB/s 剩余 00:02");
  // Narrower still: rate and time left go, the percent stays.
  EXPECT_EQ(ShellFrontEnd::FitLoadingLine(Downloading(), 12), "正在下 47%");
}

}  // namespace
}  // namespace quorvel

// qxvmd-mpeg-check on one fixture of each format it finds from the stream's
// start: the MD5s it prints (exact leg) are the reference decoder's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conformance/check_command.h"
#include "conformance/fixtures.h"

namespace {

using namespace qxvconf;

// Runs the checker command once for each fixture with the exact IDCT leg and searches its output
// for each reference picture's index, size and MD5. The command must have been built even where
// the comparison itself is skipped for want of the reference IDCT.
TEST(ConformanceMpegCheck, EachFormatPrintsTheReferenceMd5s) {
  ASSERT_TRUE(mpegCheckCommandBuilt());
#if !QXVCONF_FFMPEG_IDCT
  GTEST_SKIP() << "the reference decoder's simple IDCT (libavcodec.a) is not linked";
#else
  const struct {
    const char* name;  // under fixtures/
    const char* ext;
  } cases[] = {{"mpeg/mpeg1", "m2v"},           {"mpeg/mpeg2_422", "m2v"}, {"mpeg4/mpeg4_qpel_mq", "m4v"},
               {"mpeg4/mpeg4_mv4_dp", "m4v"},   {"h263/plus", "h263"},     {"h263/annexf", "h263"},
               {"h261/h261_loop", "h261"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fixtures::FrameMd5 ref;
    ASSERT_TRUE(fixtures::readFrameMd5(c.name, ref));
    const CommandResult r = runMpegCheckCommand({"--md5", "--idct=peer", fixtures::path(c.name, c.ext)});
    ASSERT_EQ(r.status, 0) << r.output;
    // The loop follows the reference list, so a picture the command does not print fails here. The
    // search is for a substring, so other text in the output does not matter.
    for (size_t i = 0; i < ref.md5.size(); ++i)
      EXPECT_NE(r.output.find(std::to_string(i) + " " + std::to_string(ref.width) + "x" + std::to_string(ref.height) +
                              " " + ref.md5[i]),
                std::string::npos)
          << "picture " << i << ": " << r.output;
  }
#endif
}

}  // namespace

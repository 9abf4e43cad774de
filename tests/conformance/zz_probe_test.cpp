/*
 * Decodes a list of fixture streams twice each, first with default and then with alternative
 * decoder options, and prints the union of the call names in the decoder's statistics, without
 * asserting anything.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include <set>
#include "conformance/fixtures.h"
#include "conformance/h264/decoder.h"
using namespace qxvconf;
TEST(Probe, Coverage) {
  std::set<std::string> all;
  for (const char* name : {"cbp_qp28","cbp_qp40_nodbk","cbp_aq_ref3_slices","cbp_slices_idc","cbp_pan_crop","main_weightp","high_8x8_cqm","lossless","lossless_4x4","high422_intra","high10_intra","high10_p","high422_10_intra"}) {
    for (int pass = 0; pass < 2; ++pass) {
      DecoderOptions o; if (pass) { o.inter = InterEntries::Expanded; o.callerScale = true; o.filterChroma = ChromaEntries::Interleaved; }
      Decoder d(o); d.openFile(fixtures::path(name, "264"));
      std::string n = name;
      // The prefilter dump is tried first, and the plain yuv is read only if that fails.
      d.setAssist([n](int i, Frame& f) { return readRawFrame(fixtures::path(n, "prefilter.yuv"), i, f) || readRawFrame(fixtures::path(n, "yuv"), i, f); });
      // The loop stops at the first Error that tests true; end of stream is one too, so it is left
      // out of the printout.
      Frame f; Error e; while (!(e = d.nextPicture(f))) {}
      if (e.kind != ErrorKind::EndOfStream) printf("%s: %s\n", name, e.what.c_str());
      for (auto& c : d.stats().calls()) all.insert(c.first);
    }
  }
  for (auto& s : all) printf("CALLED %s\n", s.c_str());
}

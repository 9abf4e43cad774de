// The 21 DV conversion exports behind one calling convention, with the
// pointer-array rule and the output form of each (for the tests that run
// them all).
#pragma once

#include <functional>
#include <vector>

#include "qxvmd.h"
#include "support/dv_convert_ref.h"

namespace qxvtest::dvconv {

// How an export treats its pointer arrays.
enum class Rule {
  StopAtSource,     // null source entry: stop with 0; null destination before it: -8, nothing written
  SkipDestination,  // null destination entry: skipped; null source beside a destination: -8
  AllEntries,       // any null entry: -8, nothing written
  EndAtNull,        // first null entry: -8, earlier macroblocks written
  Single,           // one source, one destination pointer
  Halves,           // one source of five macroblocks, ten destinations
};

using Sources = const qxv16s* const*;
using Destinations = qxv8u* const*;
using Call = std::function<qxvStatus(Sources, Destinations, int32_t)>;

// The export is a template argument, so each instantiation is a separate lambda with nothing
// captured. Both arrays go through untouched, which lets the export itself apply its null rule.
template <qxvStatus (*F)(Sources, Destinations, qxv32s)>
Call five() {
  return [](Sources s, Destinations d, int32_t step) { return F(s, d, step); };
}
// Takes the step and drops it, so that exports without a step parameter still fit the Call
// signature.
template <qxvStatus (*F)(Sources, Destinations)>
Call fiveNoStep() {
  return [](Sources s, Destinations d, int32_t) { return F(s, d); };
}
// Unwraps entry 0 of each array. A null array becomes a null pointer instead of being
// dereferenced, so a test can hand the export a null through either the array or its first entry.
template <qxvStatus (*F)(const qxv16s*, qxv8u*, qxv32s)>
Call single() {
  return [](Sources s, Destinations d, int32_t step) { return F(s ? s[0] : nullptr, d ? d[0] : nullptr, step); };
}
// Mixed form: the source is unwrapped to one pointer, while the destinations stay an array because
// this export writes ten of them.
inline Call halves() {
  return [](Sources s, Destinations d, int32_t step) {
    return qxviYCrCb422ToYCbCr422_10HalvesMB16x8_DV100_16s8u_P3C2R(s ? s[0] : nullptr, d, step);
  };
}

// One table row. The counts below are derived from the rule, so a wrong rule also gives a test the
// wrong number of buffers.
struct Export {
  const char* name;
  Form form;
  Rule rule;
  Call call;
  int macroblocks() const { return rule == Rule::Single ? 1 : 5; }
  // Halves writes two outputs for each of its five macroblocks, hence 10; otherwise there is one
  // destination per macroblock.
  int destinations() const { return rule == Rule::Halves ? 10 : macroblocks(); }
  // A Halves row stores only DV100First, so the form has to be asked for per destination: 0, 2, 4
  // are first halves and 1, 3, 5 second halves. Other rows return their one form for any index.
  Form formOf(int dest) const { return rule == Rule::Halves ? (dest % 2 ? Form::DV100Second : Form::DV100First) : form; }
};

// The table is built on the first call and lives until the program ends, so references to its rows
// stay valid.
inline const std::vector<Export>& exports() {
  // The rule can't be inferred from the family and must be set row by row: Full422 ends at the
  // first null, while Reduced422 checks all entries, and of the 411 five-macroblock rows only
  // ZoomOut8 skips null destinations. The two fiveNoStep rows are the ones whose export has no
  // step.
  static const std::vector<Export> k = {
      {"411_5MB", Form::Full411, Rule::StopAtSource, five<qxviYCrCb411ToYCbCr422_5MBDV_16s8u_P3C2R>()},
      {"411_Edge", Form::Full411Edge, Rule::Single, single<qxviYCrCb411ToYCbCr422_EdgeDV_16s8u_P3C2R>()},
      {"420_5MB", Form::Full420, Rule::AllEntries, five<qxviYCrCb420ToYCbCr422_5MBDV_16s8u_P3C2R>()},
      {"422_5MB", Form::Full422, Rule::EndAtNull, five<qxviYCrCb422ToYCbCr422_5MBDV_16s8u_P3C2R>()},
      {"DV100_10Halves", Form::DV100First, Rule::Halves, halves()},
      {"411_16x4x5MB", Form::Reduced411, Rule::StopAtSource, five<qxviYCrCb411ToYCbCr422_16x4x5MB_DV_16s8u_P3C2R>()},
      {"411_8x8MB", Form::Reduced411Edge, Rule::Single, single<qxviYCrCb411ToYCbCr422_8x8MB_DV_16s8u_P3C2R>()},
      {"420_8x8x5MB", Form::Reduced420, Rule::AllEntries, five<qxviYCrCb420ToYCbCr422_8x8x5MB_DV_16s8u_P3C2R>()},
      {"422_8x4x5MB", Form::Reduced422, Rule::AllEntries, five<qxviYCrCb422ToYCbCr422_8x4x5MB_DV_16s8u_P3C2R>()},
      {"411_ZoomOut2_5MB", Form::Zoom2_411, Rule::StopAtSource,
       five<qxviYCrCb411ToYCbCr422_ZoomOut2_5MBDV_16s8u_P3C2R>()},
      {"411_ZoomOut2_Edge", Form::Zoom2_411Edge, Rule::Single,
       single<qxviYCrCb411ToYCbCr422_ZoomOut2_EdgeDV_16s8u_P3C2R>()},
      {"411_ZoomOut4_5MB", Form::Zoom4_411, Rule::StopAtSource,
       five<qxviYCrCb411ToYCbCr422_ZoomOut4_5MBDV_16s8u_P3C2R>()},
      {"411_ZoomOut4_Edge", Form::Zoom4_411Edge, Rule::Single,
       single<qxviYCrCb411ToYCbCr422_ZoomOut4_EdgeDV_16s8u_P3C2R>()},
      {"411_ZoomOut8_5MB", Form::Zoom8_411, Rule::SkipDestination,
       fiveNoStep<qxviYCrCb411ToYCbCr422_ZoomOut8_5MBDV_16s8u_P3C2R>()},
      {"411_ZoomOut8_Edge", Form::Zoom8_411Edge, Rule::Single,
       single<qxviYCrCb411ToYCbCr422_ZoomOut8_EdgeDV_16s8u_P3C2R>()},
      {"420_ZoomOut2_5MB", Form::Zoom2_420, Rule::AllEntries, five<qxviYCrCb420ToYCbCr422_ZoomOut2_5MBDV_16s8u_P3C2R>()},
      {"420_ZoomOut4_5MB", Form::Zoom4_420, Rule::AllEntries, five<qxviYCrCb420ToYCbCr422_ZoomOut4_5MBDV_16s8u_P3C2R>()},
      {"420_ZoomOut8_5MB", Form::Zoom8_420, Rule::AllEntries, five<qxviYCrCb420ToYCbCr422_ZoomOut8_5MBDV_16s8u_P3C2R>()},
      {"422_ZoomOut2_5MB", Form::Zoom2_422, Rule::EndAtNull, five<qxviYCrCb422ToYCbCr422_ZoomOut2_5MBDV_16s8u_P3C2R>()},
      {"422_ZoomOut4_5MB", Form::Zoom4_422, Rule::EndAtNull, five<qxviYCrCb422ToYCbCr422_ZoomOut4_5MBDV_16s8u_P3C2R>()},
      {"422_ZoomOut8_5MB", Form::Zoom8_422, Rule::EndAtNull,
       fiveNoStep<qxviYCrCb422ToYCbCr422_ZoomOut8_5MBDV_16s8u_P3C2R>()},
  };
  return k;
}

}  // namespace qxvtest::dvconv

// The benchmark program: Google Benchmark's runner with a reporter that also
// collects every result and prints one summary table per family at the end.
//
//   qxvmd_bench              every benchmark briefly, then the summaries only
//   qxvmd_bench --full       full-length runs (5 repetitions, medians), with
//                            every result printed
//   qxvmd_bench --family=X   only the families whose name contains X
// Other arguments go to Google Benchmark (--benchmark_filter=... and so on).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "support/registry.h"

namespace qxvbench {
namespace {

// The full benchmark name is kernel/variant without the family, and kernel names may hold slashes
// of their own, so the parts are kept here rather than split from the name. Two families must not
// share a kernel name, or the later key replaces the earlier one.
struct Key {
  std::string family, kernel, variant;
};

struct Registry {
  std::vector<std::string> families;       // in registration order
  std::map<std::string, Key> byName;       // benchmark name -> key
  std::map<std::string, std::vector<std::string>> kernels;  // family -> kernels in order
};

// A function-local static, so that it exists when the first static initialiser of another source
// file calls family(), whatever order those files are initialised in.
Registry& registry() {
  static Registry r;
  return r;
}

// Nanoseconds per iteration of each benchmark (median when repeated).
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  explicit SummaryReporter(bool quiet) : quiet_(quiet) {}

  // Must return true even when nothing is printed, since false tells the runner not to run the
  // benchmarks.
  bool ReportContext(const Context& context) override {
    return quiet_ ? true : ConsoleReporter::ReportContext(context);
  }

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      // With repetitions only the median aggregate counts; the separate repetitions, mean and
      // deviation are passed over. Without them there are no aggregates, and the one plain run is
      // taken.
      const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      const bool single = r.run_type == Run::RT_Iteration && r.repetitions <= 1;
      if (!median && !single) continue;
      // run_name carries no _median suffix, so it equals the name registered in byName.
      std::string name = r.run_name.str();
      ns_[name] = r.GetAdjustedCPUTime() * unitToNs(r.time_unit);
    }
    // Quiet mode shows one dot per 50 calls, on stderr, which keeps progress out of the summary on
    // stdout.
    if (!quiet_) ConsoleReporter::ReportRuns(runs);
    else if (++dots_ % 50 == 0) std::fputc('.', stderr);
  }

  void printSummary() const {
    if (quiet_) std::fputc('\n', stderr);
    const Registry& reg = registry();
    for (const std::string& fam : reg.families) {
      // A family whose benchmarks were all filtered out or failed prints no heading.
      bool any = false;
      for (const auto& [name, key] : reg.byName)
        if (key.family == fam && ns_.count(name)) any = true;
      if (!any) continue;
      std::printf("\n%s\n", fam.c_str());
      std::printf("  %-44s %10s %10s %24s %9s %9s\n", "kernel", "ssse3 ns", "scalar ns", "best peer ns", "scalar/x",
                  "peer/x");
      for (const std::string& k : reg.kernels.at(fam)) {
        double simd = time(fam, k, "ssse3"), scalar = time(fam, k, "scalar");
        std::string peerName;
        double peer = NAN;
        // Keeps the fastest timed peer: of 12.5 and 9.0 ns the second is shown, its name without
        // the five characters of "peer-".
        for (const auto& [name, key] : reg.byName)
          if (key.family == fam && key.kernel == k && key.variant.rfind("peer-", 0) == 0 && ns_.count(name)) {
            const double t = ns_.at(name);
            if (std::isnan(peer) || t < peer) peer = t, peerName = key.variant.substr(5);
          }
        // A kernel with only peer times gets no row, as there is nothing of ours to compare.
        if (std::isnan(simd) && std::isnan(scalar)) continue;
        // With no SIMD kernel the ratios are taken against the scalar path.
        const double ours = std::isnan(simd) ? scalar : simd;
        char peerCol[64] = "-";
        if (!std::isnan(peer)) std::snprintf(peerCol, sizeof peerCol, "%s %.2f", peerName.c_str(), peer);
        // With 20 ns for ssse3, 80 for scalar and 10 for the peer, the ratios are 4.00x and 0.50x.
        // The temporary strings live until printf returns.
        std::printf("  %-44s %10s %10s %24s %9s %9s\n", k.c_str(), fmt(simd).c_str(), fmt(scalar).c_str(), peerCol,
                    std::isnan(simd) ? "-" : ratio(scalar, ours).c_str(), ratio(peer, ours).c_str());
      }
    }
  }

 private:
  static double unitToNs(benchmark::TimeUnit u) {
    switch (u) {
      case benchmark::kNanosecond: return 1;
      case benchmark::kMicrosecond: return 1e3;
      case benchmark::kMillisecond: return 1e6;
      case benchmark::kSecond: return 1e9;
    }
    return 1;
  }
  // Gives NAN when the variant was not registered or has no result; fmt and ratio turn that into a
  // dash.
  double time(const std::string& fam, const std::string& k, const std::string& v) const {
    for (const auto& [name, key] : registry().byName)
      if (key.family == fam && key.kernel == k && key.variant == v && ns_.count(name)) return ns_.at(name);
    return NAN;
  }
  static std::string fmt(double v) {
    if (std::isnan(v)) return "-";
    char b[32];
    std::snprintf(b, sizeof b, "%.2f", v);
    return b;
  }
  static std::string ratio(double num, double den) {
    if (std::isnan(num) || std::isnan(den) || den <= 0) return "-";
    char b[32];
    std::snprintf(b, sizeof b, "%.2fx", num / den);
    return b;
  }

  bool quiet_;
  int dots_ = 0;
  std::map<std::string, double> ns_;
};

}  // namespace

int family(const std::string& name, std::vector<Entry> entries) {
  Registry& reg = registry();
  // This test must come before operator[] below, which creates the key. A second call with the
  // same name extends the family without repeating its heading.
  if (reg.kernels.find(name) == reg.kernels.end()) reg.families.push_back(name);
  auto& kernels = reg.kernels[name];
  int n = 0;
  auto add = [&](const std::string& kernel, const std::string& variant, const Runner& run) {
    if (!run) return;
    const std::string full = kernel + "/" + variant;
    reg.byName[full] = {name, kernel, variant};
    // The runner is captured by value, because the entries are gone by the time the benchmark
    // runs.
    benchmark::RegisterBenchmark(full.c_str(), [run](benchmark::State& s) { run(s); });
    ++n;
  };
  for (const Entry& e : entries) {
    kernels.push_back(e.kernel);
    add(e.kernel, "ssse3", e.ssse3);
    add(e.kernel, "scalar", e.scalar);
    for (const Peer& p : e.peers) add(e.kernel, "peer-" + p.name, p.run);
  }
  return n;
}

}  // namespace qxvbench

int main(int argc, char** argv) {
  bool full = false;
  std::string familyFilter;
  std::vector<char*> args{argv[0]};
  // Holds the text behind the char pointers in finalArgs, so it must not change once they are
  // taken.
  std::vector<std::string> owned;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--full") == 0)
      full = true;
    else if (std::strncmp(argv[i], "--family=", 9) == 0)
      familyFilter = argv[i] + 9;
    else
      args.push_back(argv[i]);
  }
  if (full) {
    owned = {"--benchmark_repetitions=5", "--benchmark_report_aggregates_only=true"};
  } else {
    owned = {"--benchmark_min_time=0.01", "--benchmark_repetitions=3", "--benchmark_report_aggregates_only=true"};
  }
  if (!familyFilter.empty()) {
    // Every benchmark name of the matching families, as one filter.
    std::string re;
    for (const auto& [name, key] : qxvbench::registry().byName)
      if (key.family.find(familyFilter) != std::string::npos) {
        std::string esc;
        for (char c : name) {
          if (std::strchr("\\^$.|?*+()[]{}", c)) esc += '\\';
          esc += c;
        }
        re += (re.empty() ? "^(" : "|") + esc;
      }
    // Names A and B give ^(A|B)$, whose anchors stop a name from matching inside a longer one.
    // When no family matches, ^$ fits no registered name, so nothing runs rather than everything.
    owned.push_back("--benchmark_filter=" + (re.empty() ? std::string("^$") : re + ")$"));
  }
  // Our defaults first, so that explicit arguments override them.
  std::vector<char*> finalArgs{args[0]};
  for (auto& s : owned) finalArgs.push_back(s.data());
  for (size_t i = 1; i < args.size(); ++i) finalArgs.push_back(args[i]);
  int n = static_cast<int>(finalArgs.size());
  benchmark::Initialize(&n, finalArgs.data());
  // Initialize removes the arguments it knows; a leftover, such as a mistyped option, ends the
  // program before any run.
  if (benchmark::ReportUnrecognizedArguments(n, finalArgs.data())) return 1;
  qxvbench::SummaryReporter reporter(!full);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printSummary();
  benchmark::Shutdown();
  return 0;
}

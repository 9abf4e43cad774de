// How the conformance decoder calls the library: each export with its name
// beside it, every call counted by name (the tests check which exports a
// stream reaches), and any status other than success turned into an error
// that names the export.
#pragma once

#include <map>
#include <string>

#include "conformance/h264/error.h"
#include "qxvmd.h"

namespace qxvconf {

template <typename F>
struct Export {
  const char* name;
  F fn;
};
#define QXVCONF_EXPORT(f) \
  ::qxvconf::Export<decltype(&f)> { #f, &f }

// Calls by export name.
using CallCounts = std::map<std::string, int>;

// Counts a call of `name` that returned `status` (`calls` may be null);
// Corrupt, naming the export and the status, unless the status is 0.
inline Error checkStatus(const char* name, qxvStatus status, CallCounts* calls) {
  if (calls) ++(*calls)[name];
  if (status != qxvStatusOk) return Error::corrupt(std::string(name) + " returned status " + std::to_string(status));
  return {};
}

// Calls export `e` with `args` and checks its status.
template <typename F, typename... A>
Error invoke(const Export<F>& e, CallCounts* calls, A... args) {
  return checkStatus(e.name, e.fn(args...), calls);
}

}  // namespace qxvconf

// The export; contract in version.h.
#include "core/version.h"

namespace {

constexpr qxvLibVersion kVersion = {
    6,   // major
    1,   // minor
    137, // major build
    779, // build
    {'z', '3', '\0', '\0'},
    "qxvmdz3-6.1.dll",
    "6.1 build 137.36",
    "Sep 29 2009",
};

}  // namespace

const qxvLibVersion* qxvmdGetLibVersion(void) { return &kVersion; }

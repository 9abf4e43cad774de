// The library's version record: qxvmdGetLibVersion (declared in qxvmd.h)
// returns a pointer to one constant record, the same on every call and from
// every thread; the caller must not write or free it.
#pragma once

#include "qxvmd.h"

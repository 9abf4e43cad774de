// Results of the conformance decoder: success, end of stream, a feature the
// decoder does not handle (named in the message), or data that breaks the
// syntax.
#pragma once

#include <string>
#include <utility>

namespace qxvconf {

enum class ErrorKind { None, EndOfStream, Unsupported, Corrupt };

struct Error {
  ErrorKind kind = ErrorKind::None;
  std::string what;

  explicit operator bool() const { return kind != ErrorKind::None; }
  static Error unsupported(std::string w) { return {ErrorKind::Unsupported, std::move(w)}; }
  static Error corrupt(std::string w) { return {ErrorKind::Corrupt, std::move(w)}; }
  static Error endOfStream() { return {ErrorKind::EndOfStream, "end of stream"}; }
};

// Propagates a failed step.
#define QXVCONF_TRY(expr)                  \
  do {                                     \
    ::qxvconf::Error qxvconfErr_ = (expr); \
    if (qxvconfErr_) return qxvconfErr_;   \
  } while (0)

}  // namespace qxvconf

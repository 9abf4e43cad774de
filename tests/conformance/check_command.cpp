/*
 * Quotes each argument into a shell command line, runs it through popen and returns the exit
 * status with the combined output. Both command wrappers share that runner and differ in the path
 * macro; without it they return a default result, status -1. The file helpers move raw bytes to
 * and from disk.
 */
#include "conformance/check_command.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <iterator>

namespace qxvconf {

namespace {

// One shell word: single-quoted, embedded quotes closed and escaped.
std::string quoted(const std::string& s) {
  std::string q = "'";
  // it's becomes 'it'\''s': close the quote, add an escaped one, reopen.
  for (const char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

}  // namespace

bool checkCommandBuilt() {
#ifdef QXVCONF_CHECK_COMMAND
  return true;
#else
  return false;
#endif
}

namespace {

CommandResult runCommand(const char* program, const std::vector<std::string>& args) {
  CommandResult r;
  std::string line = quoted(program);
  for (const std::string& a : args) {
    line += ' ';
    line += quoted(a);
  }
  // Stays unquoted so the shell sees a redirection; popen's pipe carries only stdout.
  line += " 2>&1";
  FILE* p = popen(line.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n = 0;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
  // Reading to end of file comes first, since closing early could break a child still writing.
  const int status = pclose(p);
  if (status != -1 && WIFEXITED(status)) r.status = WEXITSTATUS(status);
  return r;
}

}  // namespace

CommandResult runCheckCommand(const std::vector<std::string>& args) {
#ifdef QXVCONF_CHECK_COMMAND
  return runCommand(QXVCONF_CHECK_COMMAND, args);
#else
  (void)args;
  return {};
#endif
}

bool mpegCheckCommandBuilt() {
#ifdef QXVCONF_MPEG_CHECK_COMMAND
  return true;
#else
  return false;
#endif
}

CommandResult runMpegCheckCommand(const std::vector<std::string>& args) {
#ifdef QXVCONF_MPEG_CHECK_COMMAND
  return runCommand(QXVCONF_MPEG_CHECK_COMMAND, args);
#else
  (void)args;
  return {};
#endif
}

std::string writeTempFile(const std::string& name, const std::vector<uint8_t>& bytes) {
  const std::string path = testing::TempDir() + "qxvconf_" + name;
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // The stream's destructor flushes and closes the file before the caller uses the path.
  return path;
}

std::vector<uint8_t> readFileBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  // A file that cannot be opened gives an empty vector, just like an empty file.
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

}  // namespace qxvconf

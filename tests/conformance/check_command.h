// Runs the qxvmd-h264-check and qxvmd-mpeg-check commands that the test
// build makes beside the tests (their paths are compiled in as
// QXVCONF_CHECK_COMMAND and QXVCONF_MPEG_CHECK_COMMAND).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qxvconf {

struct CommandResult {
  int status = -1;     // exit status; -1 when it did not exit normally
  std::string output;  // what it wrote to stdout and stderr
};

// False when the build did not make the command.
bool checkCommandBuilt();
// Runs the command with `args` (each passed as one argument).
CommandResult runCheckCommand(const std::vector<std::string>& args);
// The same for qxvmd-mpeg-check (QXVCONF_MPEG_CHECK_COMMAND); false / status
// -1 when the build did not make it.
bool mpegCheckCommandBuilt();
CommandResult runMpegCheckCommand(const std::vector<std::string>& args);

// Writes `bytes` to a file under the test's temporary directory; its path.
std::string writeTempFile(const std::string& name, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> readFileBytes(const std::string& path);

}  // namespace qxvconf

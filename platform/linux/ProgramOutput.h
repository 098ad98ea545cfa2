#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// Runs a program, given by its full path and followed by its arguments, without a shell and
// with nothing on its standard input, and gives what it wrote to its standard output. None when
// it cannot be started, ends with a failure, writes more than a mebibyte, or is still running
// after `timeout` (it is then killed), so that a hung or runaway helper cannot stall the caller.
std::optional<std::string> RunProgramOutput(const std::vector<std::string>& command,
                                            std::chrono::milliseconds timeout);

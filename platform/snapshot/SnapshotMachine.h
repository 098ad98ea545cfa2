#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/machine/Machine.h"

// A machine described in a snapshot: the bytes of the JSON file that OpenSnapshotMachine reads
// (UTF-8, or UTF-16 with a byte-order mark). Null with `error` naming the place in the text
// when it cannot be used. `cancelled` as for OpenSnapshotMachine.
std::unique_ptr<Machine> ParseSnapshotMachine(std::string_view text, std::string& error,
                                              const std::function<bool()>& cancelled = {});

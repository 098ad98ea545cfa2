#pragma once

#include <string>
#include <vector>

// The display names of the user's mail profiles, as the mail system's profile table lists them
// (UTF-8, in the table's order); empty when the mail system offers no profiles or cannot be
// started.
std::vector<std::string> ListMapiProfiles();

#pragma once

// Starts libcurl once for the whole process, whichever layer needs it first; false when it
// cannot be started.
bool StartCurl();

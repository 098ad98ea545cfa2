#pragma once

#include "resources/ResourceModule.h"

// The Help command: writes the help guide of the UI language into the user's private folder
// and opens it with the desktop. Silent on every failure: without a guide in that language, a
// private folder or an opener, nothing happens.
void OpenHelpGuide(const ResourceModule& resources = ProgramResources());

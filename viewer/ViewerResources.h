#pragma once

#include "resources/ResourceModule.h"

// The report view's own resources: its pages and pictures (one language) and the two report
// stylesheets in each UI language.
const ResourceModule& ViewerResources();

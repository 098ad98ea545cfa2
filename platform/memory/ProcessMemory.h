#pragma once

namespace process_memory {

// Suits the process's allocator to building and freeing documents of millions of small nodes,
// as the report view's stylesheets do: small blocks freed are merged back at once instead of
// being set aside, where the allocator would otherwise sweep them up again every time a larger
// block is asked for. Call early, before the work; nothing where the allocator needs no help.
void SuitAllocatorToLargeDocuments();

}  // namespace process_memory

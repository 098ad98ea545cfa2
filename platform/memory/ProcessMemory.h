#pragma once

namespace process_memory {

// Suits the process's allocator to building and freeing documents of millions of small nodes,
// as the report view's stylesheets do: small blocks freed are merged back at once instead of
// being set aside, where the allocator would otherwise sweep them up again every time a larger
// block is asked for. Call early, before the work; nothing where the allocator needs no help.
void SuitAllocatorToLargeDocuments();

// Gives the memory freed so far back to the system, from every thread's heap: blocks a thread
// freed stay in its own heap, where other threads do not take them, and would count towards the
// process's size while those threads build documents of their own.
void ReturnFreedMemory();

}  // namespace process_memory

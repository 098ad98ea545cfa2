/*
 * Exports the named function through which the loader gets the single-entry transformation table.
 */
#include "platform/libxslt/LibxsltModule.h"
#include "platform/libxslt/LibxsltTransform.h"

extern "C" __attribute__((visibility("default"))) const LibxsltModuleEntries*
QuorvaneXsltModule3() {
    static constexpr LibxsltModuleEntries entries{&TransformWithLibxslt};
    return &entries;
}

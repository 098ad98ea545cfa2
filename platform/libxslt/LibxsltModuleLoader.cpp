/*
 * Forwards GetHtmlFromXsl to the libxslt module, opened from its file on first call and queried by
 * entry name.
 */
#include "platform/libxslt/LibxsltModule.h"
#include "platform/posix/ProgramModule.h"
#include "platform/xslt/XsltTransform.h"

bool XsltTransform::GetHtmlFromXsl(const std::u16string* xmlText, const std::u16string* xslText,
                                   std::unique_ptr<std::u16string>& result,
                                   const XsltParameters& parameters,
                                   const XsltHtmlMade& made) const {
    // The module is opened on first use and kept for the rest of the run.
    static ProgramModule module(kLibxsltModuleFile);
    // Initialized once; a failed lookup stays null, so every later call fails without retrying.
    static const LibxsltModuleEntries* const entries =
        module.EntryTable<LibxsltModuleEntries>(kLibxsltModuleEntry);
    if (!entries) {
        DebugPrint("Failed to load the transformation module.\n");
        return false;
    }
    // The table takes result last, unlike this method.
    return entries->transform(xmlText, xslText, parameters, made, result);
}

#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string>

class ReportView;

// The desktop program's test mode for the report view. With QUORVANE_TEST_VIEW=1 in the
// environment, once both frames hold their HTML (or the error page its table) the program checks
// the view from inside the page, prints what it found on standard output, saves a picture of
// `window` when QUORVANE_TEST_SCREENSHOT names a file, and ends through `quit` (0 when the
// checks could run, 1 when they could not):
//
//   shown                        each frame has drawn the first part of its HTML: the report
//                                is first seen (a large body's other sections may follow)
//   filled                       the frames hold their HTML; then:
//   translate-ms N cpu-ms N      how long the two transformations ran, side by side, and the
//                                processor time the program spent meanwhile
//   drawn                        both frames laid out and the next frame drawn ("not drawn"
//                                and the reason when that did not happen within 5 s); then,
//                                measured at that moment (before the checks, which parse the
//                                HTML once more):
//   process NAME cpu-ms N peak-kib N
//                                this process (ui) and each web process (name/pid): processor
//                                time so far and peak resident memory
//   page report|error            the two-frame page or the error page
//   tree same, body same         each frame's body holds the HTML the export writes there
//   click ID block none          the tree entry of section ID clicked; the section's display
//                                and the summary's after the click (getComputedStyle)
//   error same CAPTION           on the error page: the error table is in place, its caption
//   missing refused              a page the resources do not hold is not served
//   script none                  no report value ran as script (nothing marked a window)
//
// Nothing happens without the variable.
bool ViewCheckRequested();
void StartViewCheck(ReportView& view, GtkWidget* window, std::function<void(int)> quit);

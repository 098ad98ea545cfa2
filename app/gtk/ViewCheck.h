#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string>

class ReportView;

// The desktop program's test mode. With QUORVANE_VIEW_CHECK=FILE.png in the environment, once
// both frames hold their HTML (or the error page its table) the program checks the view from
// inside the page, prints what it found on standard output, saves a picture of `window` as
// FILE.png and ends through `quit` (0 when the checks could run, 1 when they could not):
//
//   filled                       the frames hold their HTML
//   page report|error            the two-frame page or the error page
//   tree same, body same         each frame's body holds the HTML the export writes there
//   click ID block none          the tree entry of section ID clicked; the section's display
//                                and the summary's after the click (getComputedStyle)
//   error same CAPTION           on the error page: the error table is in place, its caption
//   translate-ms N               the two transformations
//   memory-kib ui N web N ...    the peak resident memory of this process and its web processes
//
// Nothing happens without the variable.
std::string ViewCheckPicturePath();
void StartViewCheck(ReportView& view, GtkWidget* window, std::string picturePath,
                    std::function<void(int)> quit);

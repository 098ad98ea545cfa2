#include "tests/app/gtk/testable/ViewCheck.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/gtk/ReportView.h"
#include "base/FileAccess.h"
#include "base/TextEncoding.h"
#include "platform/files/ReplaceFile.h"
#include "viewer/ViewerPages.h"

namespace {

constexpr char kCheckVariable[] = "QUORVANE_TEST_VIEW";
constexpr char kPictureVariable[] = "QUORVANE_TEST_SCREENSHOT";
// A view that never fills ends the check rather than the test's patience (the tests stop the
// program after two minutes).
constexpr guint kGiveUpSeconds = 100;

// Runs in the top frame of the report view. The expected HTML comes in as arguments, never as
// script text. A frame holds what the export writes when its text and its elements are those
// of the same HTML parsed anew (the sidebar's selection adds styles, nothing else).
constexpr char kCheckScript[] = R"(
function sameAs(doc, expected) {
  var parsed = doc.createElement("template");
  parsed.innerHTML = expected;
  return parsed.content.textContent === doc.body.textContent &&
      parsed.content.querySelectorAll("*").length === doc.body.querySelectorAll("*").length;
}
var lines = [];
var sidebar = window.frames["SIDEBAR"];
var report = window.frames["REPORT"];
if (!sidebar || !report) {
  var caption = document.querySelector("caption");
  lines.push("page error");
  lines.push("error " + (sameAs(document, errorHtml) ? "same " : "differs ") +
      (caption ? caption.textContent : ""));
  return lines.join("\n");
}
lines.push("page report");
try {
  await fetch("no-such-page.htm");
  lines.push("missing served");
} catch (e) {
  lines.push("missing refused");
}
lines.push("tree " + (sameAs(sidebar.document, treeHtml) ? "same" : "differs"));
lines.push("body " + (sameAs(report.document, bodyHtml) ? "same" : "differs"));
var entries = Array.prototype.slice.call(sidebar.document.querySelectorAll("a[data-report]"));
var entry = entries.find(function (a) {
  return a.dataset.report !== "summary" && report.document.getElementById(a.dataset.report);
});
if (!entry) {
  lines.push("click none");
  return lines.join("\n");
}
var section = report.document.getElementById(entry.dataset.report);
entry.click();
for (var i = 0; i < 100 && report.getComputedStyle(section).display === "none"; ++i) {
  await new Promise(function (done) { setTimeout(done, 20); });
}
var summary = report.document.getElementById("summary");
lines.push("click " + entry.dataset.report + " " + report.getComputedStyle(section).display +
    " " + (summary ? report.getComputedStyle(summary).display : "missing"));
// A value that ran as script would have marked a window or a title by now.
await new Promise(function (done) { setTimeout(done, 200); });
var marked = [window, sidebar, report].some(function (w) {
  return w.pwned !== undefined || /pwned/.test(w.document.title);
});
lines.push("script " + (marked ? "ran" : "none"));
return lines.join("\n");
)";

// Runs in the top frame once the frames are filled: lays out both frames and waits for the next
// frame to be drawn, which is when the whole report is on the screen. Without a frame drawn
// within five seconds it says so.
constexpr char kLayOutScript[] = R"(
[window.frames["SIDEBAR"], window.frames["REPORT"], window].forEach(function (w) {
  if (w && w.document.body) {
    w.document.body.getBoundingClientRect();
  }
});
return await new Promise(function (done) {
  var late = setTimeout(function () { done("not drawn in 5 s"); }, 5000);
  requestAnimationFrame(function () {
    clearTimeout(late);
    done("drawn");
  });
});
)";

struct Check {
    ReportView* view;
    GtkWidget* window;
    std::string picturePath;
    std::function<void(int)> quit;
    guint giveUp = 0;
};

// A /proc file of at most 64 KiB (empty when it cannot be read).
std::string ReadProcFile(const std::string& path) {
    std::error_code error;
    return file_access::ReadFileBounded(path, 64 * 1024, error).value_or("");
}

// "NAME cpu-ms N peak-kib N" of the process whose /proc folder is `folder`: its processor
// time so far (user and system) and its peak resident memory.
std::string UsageOf(const std::string& folder, const std::string& name) {
    std::string status = ReadProcFile(folder + "/status");
    std::string peak = "?";
    if (std::size_t at = status.find("VmHWM:"); at != std::string::npos) {
        std::size_t start = status.find_first_of("0123456789", at);
        std::size_t end = status.find_first_not_of("0123456789", start);
        if (start != std::string::npos) {
            peak = status.substr(start, end - start);
        }
    }
    // pid (command) state ppid ... utime stime: fields 14 and 15, counted after the command,
    // which may hold blanks and brackets.
    std::string stat = ReadProcFile(folder + "/stat");
    std::size_t close = stat.rfind(')');
    std::vector<std::string> fields;
    for (std::size_t at = close == std::string::npos ? stat.size() : close + 2; at < stat.size();) {
        std::size_t end = stat.find(' ', at);
        fields.push_back(stat.substr(at, end - at));
        at = end == std::string::npos ? stat.size() : end + 1;
    }
    std::string cpu = "?";
    if (fields.size() > 12) {
        long long ticks = std::atoll(fields[11].c_str()) + std::atoll(fields[12].c_str());
        cpu = std::to_string(ticks * 1000 / sysconf(_SC_CLK_TCK));
    }
    return name + " cpu-ms " + cpu + " peak-kib " + peak;
}

// One line for this process and one for each of its children (the web processes).
std::string UsageLines() {
    std::string lines = "process " + UsageOf("/proc/self", "ui");
    std::string self = std::to_string(getpid());
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::string stat = ReadProcFile(entry.path().string() + "/stat");
        std::size_t open = stat.find('(');
        std::size_t close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close + 4 > stat.size()) {
            continue;
        }
        std::size_t ppidStart = stat.find(' ', close + 2);
        std::size_t ppidEnd =
            ppidStart == std::string::npos ? ppidStart : stat.find(' ', ppidStart + 1);
        if (ppidEnd != std::string::npos &&
            stat.substr(ppidStart + 1, ppidEnd - ppidStart - 1) == self) {
            lines += "\nprocess " + UsageOf(entry.path().string(),
                                            stat.substr(open + 1, close - open - 1) + "/" + name);
        }
    }
    return lines;
}

// The window as it stands, with each web view drawn in from its own snapshot: the views paint
// from their web processes, later than the window, so the window alone may show them empty.
struct Picture {
    std::unique_ptr<Check> check;
    int status = 0;
    cairo_surface_t* surface = nullptr;
    std::vector<WebKitWebView*> views;
};

void FinishPicture(std::unique_ptr<Picture> picture);

void ViewDrawn(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Picture> picture(static_cast<Picture*>(data));
    GtkWidget* view = GTK_WIDGET(source);
    cairo_surface_t* shot =
        webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
    int x = 0;
    int y = 0;
    if (shot && gtk_widget_translate_coordinates(view, picture->check->window, 0, 0, &x, &y)) {
        cairo_t* cr = cairo_create(picture->surface);
        cairo_set_source_surface(cr, shot, x, y);
        cairo_paint(cr);
        cairo_destroy(cr);
    }
    if (shot) {
        cairo_surface_destroy(shot);
    }
    FinishPicture(std::move(picture));
}

cairo_status_t AppendPng(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

void FinishPicture(std::unique_ptr<Picture> picture) {
    if (!picture->views.empty()) {
        WebKitWebView* view = picture->views.back();
        picture->views.pop_back();
        webkit_web_view_get_snapshot(view, WEBKIT_SNAPSHOT_REGION_VISIBLE,
                                     WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr, ViewDrawn,
                                     picture.release());
        return;
    }
    std::string png;
    std::error_code error;
    if (cairo_surface_write_to_png_stream(picture->surface, AppendPng, &png) !=
            CAIRO_STATUS_SUCCESS ||
        !file_access::ReplaceFile(picture->check->picturePath, png, error)) {
        std::printf("picture not saved\n");
        picture->status = 1;
    }
    cairo_surface_destroy(picture->surface);
    std::fflush(stdout);
    picture->check->quit(picture->status);
}

void Finish(std::unique_ptr<Check> check, int status) {
    if (check->giveUp) {
        g_source_remove(check->giveUp);
    }
    if (check->picturePath.empty()) {
        std::fflush(stdout);
        check->quit(status);
        return;
    }
    auto picture = std::make_unique<Picture>();
    GdkWindow* window = gtk_widget_get_window(check->window);
    GdkPixbuf* pixels = window
                            ? gdk_pixbuf_get_from_window(window, 0, 0, gdk_window_get_width(window),
                                                         gdk_window_get_height(window))
                            : nullptr;
    if (!pixels) {
        std::printf("picture not saved\n");
        std::fflush(stdout);
        check->quit(1);
        return;
    }
    picture->surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, gdk_pixbuf_get_width(pixels),
                                                  gdk_pixbuf_get_height(pixels));
    cairo_t* cr = cairo_create(picture->surface);
    gdk_cairo_set_source_pixbuf(cr, pixels, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    g_object_unref(pixels);
    picture->views = {check->view->ReportWebView(), WEBKIT_WEB_VIEW(check->view->BannerWidget())};
    picture->status = status;
    picture->check = std::move(check);
    FinishPicture(std::move(picture));
}

void CheckDone(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Check> check(static_cast<Check*>(data));
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source),
                                                                            result, &error);
    int status = 0;
    if (value) {
        char* lines = jsc_value_to_string(value);
        std::printf("%s\n", lines ? lines : "");
        g_free(lines);
        g_object_unref(value);
    } else {
        std::printf("check failed: %s\n", error ? error->message : "");
        status = 1;
    }
    if (error) {
        g_error_free(error);
    }
    Finish(std::move(check), status);
}

GVariant* ExpectedHtml(const ReportView& view) {
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("a{sv}"));
    const std::pair<const char*, std::string_view> pages[] = {
        {"treeHtml", kTreePage}, {"bodyHtml", kContentsPage}, {"errorHtml", kErrorPage}};
    for (const auto& [name, page] : pages) {
        const std::u16string* html = view.FragmentFor(page);
        g_variant_builder_add(&builder, "{sv}", name,
                              g_variant_new_string(html ? Utf16ToUtf8(*html).c_str() : ""));
    }
    return g_variant_builder_end(&builder);
}

// The report is laid out and drawn: the checks follow.
void LaidOut(GObject* source, GAsyncResult* result, gpointer data) {
    auto* check = static_cast<Check*>(data);
    JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source),
                                                                            result, nullptr);
    char* how = value ? jsc_value_to_string(value) : nullptr;
    // "drawn", or "not drawn" with the reason; then what the processes used until then.
    std::printf("%s\n%s\n", how ? how : "not drawn: the script failed", UsageLines().c_str());
    std::fflush(stdout);
    g_free(how);
    if (value) {
        g_object_unref(value);
    }
    webkit_web_view_call_async_javascript_function(check->view->ReportWebView(), kCheckScript, -1,
                                                   ExpectedHtml(*check->view), nullptr, nullptr,
                                                   nullptr, CheckDone, check);
}

gboolean GiveUp(gpointer data) {
    auto* check = static_cast<Check*>(data);
    std::printf("check failed: the frames were not filled %u s after the report was shown\n",
                kGiveUpSeconds);
    std::fflush(stdout);
    check->giveUp = 0;
    check->quit(1);
    return G_SOURCE_REMOVE;
}

}  // namespace

bool ViewCheckRequested() {
    const char* value = std::getenv(kCheckVariable);
    return value && std::string_view(value) == "1";
}

void StartViewCheck(ReportView& view, GtkWidget* window, std::function<void(int)> quit) {
    const char* picture = std::getenv(kPictureVariable);
    auto* check = new Check{&view, window, picture ? picture : "", std::move(quit)};
    // Counted from the window's first turn of the main loop, after the transformations, which
    // take long for a large report on a busy machine.
    g_idle_add_full(
        G_PRIORITY_HIGH,
        [](gpointer data) -> gboolean {
            auto* started = static_cast<Check*>(data);
            started->giveUp = g_timeout_add_seconds(kGiveUpSeconds, GiveUp, started);
            return G_SOURCE_REMOVE;
        },
        check, nullptr);
    view.EnableConsoleOutput();
    // The first sight of the report: each frame has drawn the first part of its HTML.
    view.SetShownHandler([check] {
        std::printf("shown\n");
        std::fflush(stdout);
        check->view->SetShownHandler(nullptr);
    });
    view.SetFilledHandler([check] {
        std::printf("filled\ntranslate-ms %lld cpu-ms %lld\n",
                    static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                               check->view->TranslationTime())
                                               .count()),
                    static_cast<long long>(check->view->TranslationCpuTime().count()));
        std::fflush(stdout);
        check->view->SetFilledHandler(nullptr);
        webkit_web_view_call_async_javascript_function(check->view->ReportWebView(), kLayOutScript,
                                                       -1, nullptr, nullptr, nullptr, nullptr,
                                                       LaidOut, check);
    });
}

// The report view in a window of this process: frames that ask for their HTML while the
// stylesheets still run, and a second report shown in the place of the first.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "app/gtk/ReportView.h"
#include "base/TextEncoding.h"
#include "tests/app/gtk/InProcessDisplay.h"

namespace {

// Runs the main loop until `done` holds; the limit only stops a test that would hang.
bool RunUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 3000 && !done(); ++i) {
        g_usleep(10000);
        while (gtk_events_pending()) {
            gtk_main_iteration();
        }
    }
    return done();
}

std::u16string Report(const std::string& workstation) {
    std::ifstream file(QUORVANE_REPORTS "/full.xml", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    std::string xml = text.str();
    const std::string name = "WS-0042.corp.example.com";
    for (std::size_t at = xml.find(name); at != std::string::npos; at = xml.find(name, at)) {
        xml.replace(at, name.size(), workstation);
        at += workstation.size();
    }
    return Utf8ToUtf16(xml).value_or(u"");
}

// What the page shows: the text of both frames, or that of the error page.
constexpr char kReadFrames[] = R"(
var report = window.frames["REPORT"];
var sidebar = window.frames["SIDEBAR"];
if (!report || !sidebar) {
  return "error page: " + document.body.textContent.trim();
}
return "tree: " + sidebar.document.body.textContent.trim() + "\nbody: " +
    report.document.body.textContent.trim();
)";

class ReportViewInWindowTest : public InProcessDisplayTest {
protected:
    void SetUp() override {
        InProcessDisplayTest::SetUp();
        window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        gtk_window_set_default_size(GTK_WINDOW(window_), 800, 600);
        view_ = std::make_unique<ReportView>();
        gtk_container_add(GTK_CONTAINER(window_), view_->ReportWidget());
        gtk_widget_show_all(window_);
        view_->SetFilledHandler([this] { filled_ = true; });
    }

    void TearDown() override {
        view_.reset();
        gtk_widget_destroy(window_);
    }

    // Shows the report and waits until every frame holds its HTML.
    bool ShowAndWait(std::u16string report, const std::function<void()>& alongside = {}) {
        filled_ = false;
        view_->ShowReport(report, alongside);
        return RunUntil([this] { return filled_; });
    }

    std::string PageText() { return RunScript(kReadFrames); }

    // The text a script run in the top frame returns; `arguments` (a{sv}) are its variables.
    std::string RunScript(const char* script, GVariant* arguments = nullptr) {
        struct Answer {
            bool done = false;
            std::string text;
        } answer;
        webkit_web_view_call_async_javascript_function(
            view_->ReportWebView(), script, -1, arguments, nullptr, nullptr, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer data) {
                auto* reading = static_cast<Answer*>(data);
                JSCValue* value = webkit_web_view_call_async_javascript_function_finish(
                    WEBKIT_WEB_VIEW(source), result, nullptr);
                if (value) {
                    char* text = jsc_value_to_string(value);
                    reading->text = text ? text : "";
                    g_free(text);
                    g_object_unref(value);
                }
                reading->done = true;
            },
            &answer);
        EXPECT_TRUE(RunUntil([&] { return answer.done; }));
        return answer.text;
    }

    GtkWidget* window_ = nullptr;
    std::unique_ptr<ReportView> view_;
    bool filled_ = false;
};

TEST_F(ReportViewInWindowTest, FramesThatAskWhileTheStylesheetsRunAreAnsweredWhenTheyEnd) {
    // The page loads while the stylesheets run; this work holds them back until it has, so
    // both frames ask before their HTML is made.
    std::atomic<bool> loaded = false;
    gulong handler =
        g_signal_connect(view_->ReportWebView(), "load-changed",
                         G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
                             if (event == WEBKIT_LOAD_FINISHED) {
                                 static_cast<std::atomic<bool>*>(data)->store(true);
                             }
                         }),
                         &loaded);
    bool loadedFirst = false;
    auto waitForThePage = [&] {
        auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!loaded && std::chrono::steady_clock::now() < limit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        loadedFirst = loaded;
    };
    ASSERT_TRUE(ShowAndWait(Report("ws-first.example.com"), waitForThePage));
    g_signal_handler_disconnect(view_->ReportWebView(), handler);
    EXPECT_TRUE(loadedFirst) << "the page loaded only after the stylesheets had run";

    std::string text = PageText();
    EXPECT_NE(text.find("tree: Summary"), std::string::npos) << text;
    EXPECT_NE(text.find("ws-first.example.com"), std::string::npos) << text;
}

// The body arrives in parts, each written after the last as it comes; what the frame ends with
// is what its whole HTML makes as the body's inner HTML, element for element and attribute for
// attribute.
constexpr char kCompareBody[] = R"(
var report = window.frames["REPORT"];
var probe = report.document.createElement("body");
probe.innerHTML = expected;
var shown = report.document.body;
if (probe.innerHTML !== shown.innerHTML) {
  return "differs: " + probe.innerHTML.length + " characters expected, " +
      shown.innerHTML.length + " shown";
}
return "same, " + shown.querySelectorAll("div.report").length + " sections";
)";

TEST_F(ReportViewInWindowTest, TheBodyInPartsIsWhatItsWholeHtmlMakes) {
    ASSERT_TRUE(ShowAndWait(Report("ws-first.example.com")));
    const std::u16string* body = view_->FragmentFor("Contents.htm");
    ASSERT_NE(body, nullptr);
    GVariantBuilder arguments;
    g_variant_builder_init(&arguments, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&arguments, "{sv}", "expected",
                          g_variant_new_string(Utf16ToUtf8(*body).c_str()));
    std::string answer = RunScript(kCompareBody, g_variant_builder_end(&arguments));
    EXPECT_TRUE(answer.starts_with("same, ")) << answer;
    // Sections of both parts: those before the application list and one per application.
    EXPECT_NE(answer, "same, 0 sections");
    EXPECT_NE(body->find(u"id=\"applications\""), std::u16string::npos);
    EXPECT_NE(body->find(u"id=\"A1\""), std::u16string::npos);
}

TEST_F(ReportViewInWindowTest, ASecondReportTakesThePlaceOfTheFirst) {
    ASSERT_TRUE(ShowAndWait(Report("ws-first.example.com")));
    ASSERT_NE(PageText().find("ws-first.example.com"), std::string::npos);

    ASSERT_TRUE(ShowAndWait(Report("ws-second.example.com")));
    std::string text = PageText();
    EXPECT_NE(text.find("tree: Summary"), std::string::npos) << text;
    EXPECT_NE(text.find("ws-second.example.com"), std::string::npos) << text;
    EXPECT_EQ(text.find("ws-first.example.com"), std::string::npos) << text;

    // One the stylesheets reject (its root never closed) leaves the error page, not the last
    // report.
    std::u16string broken = Report("ws-third.example.com");
    broken.resize(broken.rfind(u"</_>"));
    ASSERT_TRUE(ShowAndWait(broken));
    text = PageText();
    EXPECT_NE(text.find("error page: Error viewing report"), std::string::npos) << text;
    EXPECT_EQ(text.find("ws-second.example.com"), std::string::npos) << text;
}

}  // namespace

#include "app/gtk/ReportView.h"

#include <algorithm>
#include <ctime>
#include <span>
#include <string_view>
#include <vector>

#include "app/gtk/WindowWork.h"
#include "base/SideWork.h"
#include "base/TextEncoding.h"
#include "files/MakerAddresses.h"
#include "platform/trace/Trace.h"
#include "viewer/ViewerPages.h"

namespace {

// Every page, picture and frame of the view lives under this one address, so the frames are of
// one origin and call each other freely; nothing else is served or followed.
constexpr std::string_view kScheme = "res";
constexpr std::string_view kPagesAddress = "res://app/";

// Frames ask for their HTML and say when its first part is drawn and when all of it is in place
// through these channels; they live in a script world of their own, which the pages' scripts
// cannot reach.
constexpr char kWorld[] = "quorvane-view";
constexpr char kAskChannel[] = "reportFrame";
constexpr char kShownChannel[] = "reportFrameShown";
constexpr char kFilledChannel[] = "reportFrameFilled";

// Runs in every frame once its document has loaded: asks the program for the HTML of its page
// (the page is told by the frame's address, never by anything the page says) and writes it into
// the body. The HTML arrives as a value, never as script text, in one part or, for a large
// body, in several: the first is written as the body's inner HTML and drawn (unless the view is
// hidden) before the others are written after it, so that a large report's summary is seen
// while the sections behind it are still being added. The frame says when its first part has
// been drawn in a visible view, and when it is filled, after the last part.
constexpr char kFrameScript[] = R"(
(function () {
  "use strict";
  var channels = window.webkit && window.webkit.messageHandlers;
  if (!channels || !channels.reportFrame || !channels.reportFrameShown ||
      !channels.reportFrameFilled) {
    return;
  }
  var address = String(document.location.href);
  var written = 0;
  function ask() {
    channels.reportFrame.postMessage([address, written]).then(write, function () {});
  }
  // Animation frame callbacks run as a frame starts, and those of the frame after the next only
  // once the next one is on the screen. A hidden view draws nothing until it is shown.
  function whenDrawn(next) {
    if (document.hidden) {
      document.addEventListener("visibilitychange", function () { whenDrawn(next); },
                                {once: true});
    } else {
      requestAnimationFrame(function () { requestAnimationFrame(next); });
    }
  }
  function goOn(more) {
    if (more) {
      ask();
    } else {
      channels.reportFrameFilled.postMessage(address);
    }
  }
  function write(answer) {
    if (!answer || typeof answer.html !== "string" || !document.body) {
      return;
    }
    if (written === 0) {
      document.body.innerHTML = answer.html;
    } else {
      document.body.insertAdjacentHTML("beforeend", answer.html);
    }
    ++written;
    if (written > 1) {
      goOn(answer.more);
      return;
    }
    var shown = function () { channels.reportFrameShown.postMessage(address); };
    if (document.hidden) {
      goOn(answer.more);
      whenDrawn(shown);
    } else {
      // Nothing more is written until the first part is on the screen.
      whenDrawn(function () {
        shown();
        goOn(answer.more);
      });
    }
  }
  ask();
})();
)";

bool IsOurs(std::string_view url) {
    return url.starts_with(kPagesAddress);
}

// The page an address of ours names; empty for any other address.
std::string_view OurPage(std::string_view url) {
    if (!IsOurs(url)) {
        return {};
    }
    std::string_view rest = url.substr(kPagesAddress.size());
    rest = rest.substr(0, rest.find_first_of("?#"));
    return rest.find('/') == std::string_view::npos ? rest : std::string_view{};
}

const char* ContentType(std::string_view page) {
    if (page.ends_with(".gif")) {
        return "image/gif";
    }
    if (page.ends_with(".jpg")) {
        return "image/jpeg";
    }
    return "text/html";
}

std::string PageAddress(std::string_view page) {
    return std::string(kPagesAddress) + std::string(page);
}

std::string MessageText(JSCValue* message) {
    if (!jsc_value_is_string(message)) {
        return {};
    }
    char* text = jsc_value_to_string(message);
    std::string result = text ? text : "";
    g_free(text);
    return result;
}

// A frame's question: its address and the number of the part of its HTML it asks for. A
// question of another shape names no page.
struct FrameQuestion {
    std::string address;
    std::size_t part = 0;
};

FrameQuestion ReadQuestion(JSCValue* message) {
    // More parts than any page is made in.
    constexpr double kMostParts = 16;
    FrameQuestion question;
    if (!jsc_value_is_array(message)) {
        return question;
    }
    JSCValue* address = jsc_value_object_get_property_at_index(message, 0);
    JSCValue* part = jsc_value_object_get_property_at_index(message, 1);
    double number = jsc_value_is_number(part) ? jsc_value_to_double(part) : -1;
    if (number >= 0 && number < kMostParts &&
        number == static_cast<double>(static_cast<std::size_t>(number))) {
        question.address = MessageText(address);
        question.part = static_cast<std::size_t>(number);
    }
    g_object_unref(address);
    g_object_unref(part);
    return question;
}

// Answers a frame's message, which names the frame's address; true, with the page added to
// `reached`, when that page is among `given`.
bool FrameReached(JSCValue* message, WebKitScriptMessageReply* reply,
                  const std::set<std::string, std::less<>>& given,
                  std::set<std::string, std::less<>>& reached) {
    const std::string address = MessageText(message);
    JSCValue* answer = jsc_value_new_undefined(jsc_value_get_context(message));
    webkit_script_message_reply_return_value(reply, answer);
    g_object_unref(answer);
    std::string_view page = OurPage(address);
    if (page.empty() || !given.contains(page)) {
        return false;
    }
    reached.emplace(page);
    return true;
}

}  // namespace

ReportView::ReportView() {
    // An ephemeral context keeps the views from writing caches or site data to disk.
    m_context = webkit_web_context_new_ephemeral();
    webkit_web_context_register_uri_scheme(m_context, std::string(kScheme).c_str(), ServeResource,
                                           this, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(m_context);
    webkit_security_manager_register_uri_scheme_as_secure(security, std::string(kScheme).c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security,
                                                                std::string(kScheme).c_str());

    m_content = webkit_user_content_manager_new();
    webkit_user_content_manager_register_script_message_handler_with_reply(m_content, kAskChannel,
                                                                           kWorld);
    webkit_user_content_manager_register_script_message_handler_with_reply(m_content, kShownChannel,
                                                                           kWorld);
    webkit_user_content_manager_register_script_message_handler_with_reply(m_content,
                                                                           kFilledChannel, kWorld);
    g_signal_connect(m_content,
                     (std::string("script-message-with-reply-received::") + kAskChannel).c_str(),
                     G_CALLBACK(AnswerFrame), this);
    g_signal_connect(m_content,
                     (std::string("script-message-with-reply-received::") + kShownChannel).c_str(),
                     G_CALLBACK(FrameShown), this);
    g_signal_connect(m_content,
                     (std::string("script-message-with-reply-received::") + kFilledChannel).c_str(),
                     G_CALLBACK(FrameFilled), this);
    WebKitUserScript* script = webkit_user_script_new_for_world(
        kFrameScript, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END, kWorld, nullptr, nullptr);
    webkit_user_content_manager_add_script(m_content, script);
    webkit_user_script_unref(script);

    // Both views are drawn by the processor, as a document needs. Composited on the graphics
    // card, a view left part of itself unpainted when a dialog over it closed on a desktop that
    // does not composite its windows, and a report took longer to show and more memory. The
    // policy is set when a view is made: set later, it left the views blank.
    WebKitSettings* settings = webkit_settings_new_with_settings(
        "hardware-acceleration-policy", WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER, nullptr);
    m_report = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", m_context,
                                            "user-content-manager", m_content, "settings", settings,
                                            nullptr));
    // The banner shares the report's web process: one process fewer to start and to hold.
    m_banner = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", m_report,
                                            "settings", settings, nullptr));
    g_object_unref(settings);
    for (WebKitWebView* view : {m_report, m_banner}) {
        g_object_ref_sink(view);
        g_signal_connect(view, "decide-policy", G_CALLBACK(DecideNavigation), this);
    }
    g_signal_connect(m_banner, "create", G_CALLBACK(OpenMakerSite), this);
}

ReportView::~ReportView() {
    for (WebKitWebView* view : {m_report, m_banner}) {
        g_signal_handlers_disconnect_by_data(view, this);
        g_object_unref(view);
    }
    g_signal_handlers_disconnect_by_data(m_content, this);
    g_object_unref(m_content);
    g_object_unref(m_context);
}

void ReportView::EnableConsoleOutput() {
    for (WebKitWebView* view : {m_report, m_banner}) {
        webkit_settings_set_enable_write_console_messages_to_stdout(
            webkit_web_view_get_settings(view), TRUE);
    }
}

void ReportView::ShowReport(std::u16string& reportXml, const std::function<void()>& alongside) {
    // From here on the text is only read, by every thread below.
    DropByteOrderMark(reportXml);
    // The pages load while the stylesheets run: the web process starts, the frames load and ask
    // for their HTML, and are answered with each part of it as soon as that is made.
    m_translating = true;
    m_parts.clear();
    m_startedPages.clear();
    m_answeredPages.clear();
    for (Milestone* milestone : {&m_shown, &m_filled}) {
        milestone->pages.clear();
        milestone->reported = false;
    }
    webkit_web_view_load_uri(m_report, PageAddress(kIndexPage).c_str());
    webkit_web_view_load_uri(m_banner, PageAddress(kBannerPage).c_str());

    auto start = std::chrono::steady_clock::now();
    std::clock_t startCpu = std::clock();
    ReportViewHtml html;
    // Each part is handed to this thread at a higher priority than the end of the work below,
    // so all of them arrive before this call goes on. The text goes as UTF-8, converted on the
    // thread that made it.
    auto partReady = [this](std::string_view page, std::size_t index, std::size_t count,
                            std::u16string_view part) {
        auto* handOver =
            new PartHandOver{this, std::string(page), index, count, Utf16ToUtf8(part), part.size()};
        g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT, TakePart, handOver,
                                   [](gpointer data) { delete static_cast<PartHandOver*>(data); });
    };
    GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(m_report));
    RunAwayFromWindow(GTK_IS_WINDOW(toplevel) ? GTK_WINDOW(toplevel) : nullptr, [&] {
        SideWork side(alongside);
        html = ReportViewHtml::Translate(reportXml, 0, partReady);
    });
    m_translationTime = std::chrono::steady_clock::now() - start;
    m_translationCpuTime =
        std::chrono::milliseconds((std::clock() - startCpu) * 1000 / CLOCKS_PER_SEC);
    m_html = std::move(html);
    m_translating = false;
    if (!m_html.Shown()) {
        // Nothing made early is shown: the error page takes the two-frame page's place.
        m_parts.clear();
        webkit_web_view_load_uri(m_report, PageAddress(kErrorPage).c_str());
    }
    // Frames of the page loaded above that asked meanwhile; those of a page the error page
    // replaces get nothing when their stylesheet failed.
    std::vector<WaitingFrame> waiting = std::move(m_waitingFrames);
    m_waitingFrames.clear();
    for (WaitingFrame& frame : waiting) {
        AnswerWaiting(frame);
    }
    ReportWhenReached(m_shown);
    ReportWhenReached(m_filled);
}

gboolean ReportView::TakePart(gpointer data) {
    auto* handOver = static_cast<PartHandOver*>(data);
    ReportView* view = handOver->view;
    if (!view->m_translating || handOver->index >= handOver->count) {
        return G_SOURCE_REMOVE;
    }
    std::vector<ArrivedPart>& parts = view->m_parts[handOver->page];
    parts.resize(std::max(parts.size(), handOver->count));
    ArrivedPart& part = parts[handOver->index];
    part.text = std::move(handOver->text);
    part.length = handOver->length;
    part.arrived = true;
    std::vector<WaitingFrame>& waiting = view->m_waitingFrames;
    for (auto frame = waiting.begin(); frame != waiting.end();) {
        if (frame->page != handOver->page || frame->part != handOver->index) {
            ++frame;
            continue;
        }
        view->AnswerWaiting(*frame);
        frame = waiting.erase(frame);
    }
    return G_SOURCE_REMOVE;
}

void ReportView::AnswerWaiting(WaitingFrame& frame) {
    Answer(frame.page, frame.part, frame.reply, frame.context);
    webkit_script_message_reply_unref(frame.reply);
    g_object_unref(frame.context);
}

ReportView::ArrivedPart* ReportView::PartToGive(std::string_view page, std::size_t part) {
    auto parts = m_parts.find(page);
    if (parts == m_parts.end() || part >= parts->second.size()) {
        return nullptr;
    }
    ArrivedPart& arrived = parts->second[part];
    return arrived.arrived && !arrived.taken ? &arrived : nullptr;
}

std::size_t ReportView::LengthBefore(std::string_view page, std::size_t part) const {
    std::size_t length = 0;
    if (auto parts = m_parts.find(page); parts != m_parts.end()) {
        for (std::size_t earlier = 0; earlier < part && earlier < parts->second.size(); ++earlier) {
            length += parts->second[earlier].length;
        }
    }
    return length;
}

bool ReportView::PartReady(std::string_view page, std::size_t part) {
    return !m_translating || PartToGive(page, part);
}

void ReportView::Answer(std::string_view page, std::size_t part, WebKitScriptMessageReply* reply,
                        JSCContext* context) {
    std::string text;
    bool found = false;
    bool more = false;
    if (ArrivedPart* early = PartToGive(page, part)) {
        // A part made early; its text is given once only, a frame loaded again gets the rest.
        text = std::move(early->text);
        early->taken = true;
        found = true;
        more = part + 1 < m_parts.find(page)->second.size();
    } else if (const std::u16string* html =
                   page.empty() || m_translating ? nullptr : m_html.FragmentFor(page)) {
        // The rest of the page's HTML after the parts its frame already has.
        std::size_t offset = LengthBefore(page, part);
        if (offset <= html->size()) {
            text = Utf16ToUtf8(std::u16string_view(*html).substr(offset));
            found = true;
        }
    }
    JSCValue* answer = nullptr;
    if (found) {
        answer = jsc_value_new_object(context, nullptr, nullptr);
        JSCValue* html = jsc_value_new_string(context, text.c_str());
        JSCValue* follows = jsc_value_new_boolean(context, more);
        jsc_value_object_set_property(answer, "html", html);
        jsc_value_object_set_property(answer, "more", follows);
        g_object_unref(follows);
        g_object_unref(html);
        if (part == 0) {
            m_startedPages.emplace(page);
        }
        if (!more) {
            m_answeredPages.emplace(page);
        }
    } else {
        if (page == kContentsPage || page == kTreePage) {
            TraceLine("bstrHtml is NULL");
        }
        answer = jsc_value_new_null(context);
    }
    webkit_script_message_reply_return_value(reply, answer);
    g_object_unref(answer);
}

// A name that is not among the resources fails as a missing page would; the disk is never read.
void ReportView::ServeResource(WebKitURISchemeRequest* request, gpointer) {
    std::string_view page = OurPage(webkit_uri_scheme_request_get_uri(request));
    std::span<const unsigned char> bytes =
        page.empty() ? std::span<const unsigned char>{} : FindViewerPage(page);
    if (bytes.empty()) {
        GError* error = g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "404 Not Found");
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
        return;
    }
    // The resources live as long as the program; the stream reads them where they are.
    GInputStream* stream = g_memory_input_stream_new_from_data(
        bytes.data(), static_cast<gssize>(bytes.size()), nullptr);
    WebKitURISchemeResponse* response =
        webkit_uri_scheme_response_new(stream, static_cast<gint64>(bytes.size()));
    webkit_uri_scheme_response_set_status(response, 200, "OK");
    webkit_uri_scheme_response_set_content_type(response, ContentType(page));
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
}

// A frame has finished loading: it receives the body, the tree or the error table its page is
// given, and nothing when it is another page or its stylesheet failed. A frame of the report that
// asks for a part of its HTML still being made is answered once it is.
gboolean ReportView::AnswerFrame(WebKitUserContentManager*, JSCValue* message,
                                 WebKitScriptMessageReply* reply, gpointer self) {
    auto* view = static_cast<ReportView*>(self);
    FrameQuestion question = ReadQuestion(message);
    std::string_view page = OurPage(question.address);
    JSCContext* context = jsc_value_get_context(message);
    if ((page == kContentsPage || page == kTreePage) && !view->PartReady(page, question.part)) {
        view->m_waitingFrames.push_back(WaitingFrame{std::string(page), question.part,
                                                     webkit_script_message_reply_ref(reply),
                                                     JSC_CONTEXT(g_object_ref(context))});
        return TRUE;
    }
    view->Answer(page, question.part, reply, context);
    return TRUE;
}

gboolean ReportView::FrameShown(WebKitUserContentManager*, JSCValue* message,
                                WebKitScriptMessageReply* reply, gpointer self) {
    auto* view = static_cast<ReportView*>(self);
    // Only a frame given the first part of its HTML for the report shown counts.
    if (FrameReached(message, reply, view->m_startedPages, view->m_shown.pages)) {
        view->ReportWhenReached(view->m_shown);
    }
    return TRUE;
}

gboolean ReportView::FrameFilled(WebKitUserContentManager*, JSCValue* message,
                                 WebKitScriptMessageReply* reply, gpointer self) {
    auto* view = static_cast<ReportView*>(self);
    // Only a frame given the whole of its HTML for the report shown counts.
    if (FrameReached(message, reply, view->m_answeredPages, view->m_filled.pages)) {
        TraceLine("Inserted bstrHtml in body");
        view->ReportWhenReached(view->m_filled);
    }
    return TRUE;
}

// The tree may be in place before the body is made; a milestone counts once every frame of the
// page shown has reached it.
void ReportView::ReportWhenReached(Milestone& milestone) {
    if (m_translating || milestone.reported) {
        return;
    }
    const auto& pages = milestone.pages;
    if (m_html.Shown() ? !pages.contains(kContentsPage) || !pages.contains(kTreePage)
                       : !pages.contains(kErrorPage)) {
        return;
    }
    milestone.reported = true;
    // The handler may replace itself.
    std::function<void()> handler = milestone.handler;
    if (handler) {
        handler();
    }
}

// The views follow nothing but their own pages: a link or script that leads elsewhere is
// ignored.
gboolean ReportView::DecideNavigation(WebKitWebView*, WebKitPolicyDecision* decision,
                                      WebKitPolicyDecisionType type, gpointer) {
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
        return FALSE;
    }
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    std::string_view address = uri ? uri : "";
    if (IsOurs(address) || address == "about:blank") {
        return FALSE;
    }
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

// The banner asks for a window only to show the maker's web site; the user's browser shows it.
// The address is the program's own, whatever the page asked for.
GtkWidget* ReportView::OpenMakerSite(WebKitWebView* view, WebKitNavigationAction*, gpointer) {
    GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
    gtk_show_uri_on_window(GTK_IS_WINDOW(toplevel) ? GTK_WINDOW(toplevel) : nullptr,
                           maker_address::kWebSite, GDK_CURRENT_TIME, nullptr);
    return nullptr;
}

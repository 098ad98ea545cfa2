#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/ReportViewHtml.h"

// The report as the main window shows it: a banner view and a report view, WebKitGTK views
// whose pages come from the program's resources under res://app/. Each frame of the report
// page asks for its HTML once it has loaded and writes it into its body.
class ReportView {
public:
    ReportView();
    ~ReportView();
    ReportView(const ReportView&) = delete;
    ReportView& operator=(const ReportView&) = delete;

    // Control 1034 and control 1006.
    GtkWidget* BannerWidget() const { return GTK_WIDGET(m_banner); }
    GtkWidget* ReportWidget() const { return GTK_WIDGET(m_report); }
    WebKitWebView* ReportWebView() const { return m_report; }

    // Turns the report into the body and tree HTML (a byte-order mark at its start is removed
    // from `reportXml` itself) and loads the two-frame page, or the error page when either
    // stylesheet failed, and the banner. The frames are filled later, as each one loads.
    // The stylesheets run away from the UI thread, which goes on running the window (taking no
    // input) and starting the web process meanwhile; `alongside`, when given, runs on a thread
    // of its own at the same time and may only read `reportXml`. Returns when both are done.
    void ShowReport(std::u16string& reportXml, const std::function<void()>& alongside = {});

    // Whether both stylesheets gave their HTML for the report shown last.
    bool Shown() const { return m_html.Shown(); }
    // The HTML the page `fileName` receives, as for the report shown last; null for none.
    const std::u16string* FragmentFor(std::string_view fileName) const {
        return m_html.FragmentFor(fileName);
    }
    // How long the two transformations of the last ShowReport ran, side by side, and the
    // processor time the program spent meanwhile.
    std::chrono::steady_clock::duration TranslationTime() const { return m_translationTime; }
    std::chrono::milliseconds TranslationCpuTime() const { return m_translationCpuTime; }

    // Called once every frame of the page shown has drawn the first part of its HTML, which is
    // when a person first sees the report; a large body's later sections may still be added.
    void SetShownHandler(std::function<void()> handler) { m_shown.handler = std::move(handler); }
    // Called once every frame of the page shown has received its HTML.
    void SetFilledHandler(std::function<void()> handler) { m_filled.handler = std::move(handler); }

    // Page errors and console lines go to standard output, for test logs.
    void EnableConsoleOutput();

private:
    static void ServeResource(WebKitURISchemeRequest* request, gpointer self);
    static gboolean AnswerFrame(WebKitUserContentManager* manager, JSCValue* message,
                                WebKitScriptMessageReply* reply, gpointer self);
    // A frame that asked for a part of its HTML before it was made, and the means to answer it.
    struct WaitingFrame {
        std::string page;
        std::size_t part;
        WebKitScriptMessageReply* reply;
        JSCContext* context;
    };
    // A part of a page's HTML, made on another thread, on its way to this one.
    struct PartHandOver {
        ReportView* view;
        std::string page;
        std::size_t index;
        std::size_t count;
        std::string text;
        std::size_t length;
    };
    // A part of a page's HTML that arrived while the stylesheets ran: its text (UTF-8) until
    // its frame has taken it, and how much of the page's HTML it is (UTF-16 units).
    struct ArrivedPart {
        std::string text;
        std::size_t length = 0;
        bool arrived = false;
        bool taken = false;
    };
    static gboolean TakePart(gpointer data);
    // The part of the page's HTML made early and not yet given to its frame; null for none.
    ArrivedPart* PartToGive(std::string_view page, std::size_t part);
    // How much of the page's HTML (UTF-16 units) the parts before `part` that arrived early are.
    std::size_t LengthBefore(std::string_view page, std::size_t part) const;
    // Whether part `part` of the page's HTML can be answered now: made, or the stylesheets ended.
    bool PartReady(std::string_view page, std::size_t part);
    // Gives the frame part `part` of its page's HTML, or the rest of it once the stylesheets
    // ended; null for a page without HTML.
    void Answer(std::string_view page, std::size_t part, WebKitScriptMessageReply* reply,
                JSCContext* context);
    // Answers a frame that waited and lets go of what it was held by.
    void AnswerWaiting(WaitingFrame& frame);
    // A moment in showing a report that every frame of the page shown reaches: the pages whose
    // frames have reached it, and its handler, called once when the last one does.
    struct Milestone {
        std::set<std::string, std::less<>> pages;
        bool reported = false;
        std::function<void()> handler;
    };
    // Calls the milestone's handler once every frame of the page shown (the report's two, or
    // the error page) has reached it, after the stylesheets ended.
    void ReportWhenReached(Milestone& milestone);
    static gboolean FrameShown(WebKitUserContentManager* manager, JSCValue* message,
                               WebKitScriptMessageReply* reply, gpointer self);

    static gboolean FrameFilled(WebKitUserContentManager* manager, JSCValue* message,
                                WebKitScriptMessageReply* reply, gpointer self);
    static gboolean DecideNavigation(WebKitWebView* view, WebKitPolicyDecision* decision,
                                     WebKitPolicyDecisionType type, gpointer self);
    static GtkWidget* OpenMakerSite(WebKitWebView* view, WebKitNavigationAction* action,
                                    gpointer self);

    WebKitWebContext* m_context = nullptr;
    WebKitUserContentManager* m_content = nullptr;
    WebKitWebView* m_banner = nullptr;
    WebKitWebView* m_report = nullptr;
    ReportViewHtml m_html;
    std::chrono::steady_clock::duration m_translationTime{};
    std::chrono::milliseconds m_translationCpuTime{};
    // While the stylesheets run: the parts made so far, and the frames waiting for theirs.
    bool m_translating = false;
    std::map<std::string, std::vector<ArrivedPart>, std::less<>> m_parts;
    std::vector<WaitingFrame> m_waitingFrames;
    // The pages given the first part, and the whole, of their HTML for the report shown.
    std::set<std::string, std::less<>> m_startedPages;
    std::set<std::string, std::less<>> m_answeredPages;
    // Every frame has drawn the first part of its HTML; every frame holds all of it.
    Milestone m_shown;
    Milestone m_filled;
};

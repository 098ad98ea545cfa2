/*
 * Binds the send dialog, built from its localised template, to the core's CSendDlg record. On the
 * first wait, the record's contact fields, comment and profile list are copied into the controls,
 * and each OK copies the controls back into the record. The kFields table pairs control ids with
 * string members, so ShowMembers and TakeControls walk the same four pairs. A control that is
 * missing from the template, or is of another widget type, is skipped rather than treated as a
 * failure. WaitForButton reduces every outcome to OK or Cancel for the core.
 */
#include "app/gtk/SendDialog.h"

#include <string>
#include <utility>

#include "app/gtk/DesktopTestHooks.h"
#include "app/gtk/DialogBuilder.h"
#include "app/gtk/DialogControls.h"
#include "base/TextEncoding.h"
#include "resources/ControlIds.h"

namespace {

// The edit fields and the members they show, in template order.
constexpr std::pair<std::uint16_t, std::u16string CSendDlg::*> kFields[] = {
    {control_id::kSendName, &CSendDlg::m_strName},
    {control_id::kSendEmail, &CSendDlg::m_strEmail},
    {control_id::kSendTicket, &CSendDlg::m_strTicket},
    {control_id::kSendPhone, &CSendDlg::m_strPhone},
};

// Turns GTK's UTF-8 text into UTF-16. A null pointer, or text that does not convert, gives an
// empty string, so a member is cleared rather than left stale.
std::u16string Wide(const char* text) {
    return Utf8ToUtf16(text ? text : "").value_or(std::u16string());
}

}  // namespace

// When the template cannot be built, `built` stays empty: Window then gives nullptr, and
// WaitForButton answers Cancel without showing anything.
GtkSendDialogView::GtkSendDialogView(GtkWindow* owner)
    : built(BuildLocalisedDialog(dialog_id::kSend, owner)) {
    if (built) {
        EndWithButtons(*built);
    }
}

GtkSendDialogView::~GtkSendDialogView() = default;

WindowHandle GtkSendDialogView::Window() {
    return built ? built->Window() : nullptr;
}

// Dereferences `built` unchecked, so it is only reached from WaitForButton after the null check
// there.
void GtkSendDialogView::ShowMembers(const CSendDlg& dialog) {
    for (const auto& [id, member] : kFields) {
        if (GtkWidget* entry = built->Control(id); entry && GTK_IS_ENTRY(entry)) {
            gtk_entry_set_text(GTK_ENTRY(entry), Utf16ToUtf8(dialog.*member).c_str());
        }
    }
    if (GtkWidget* view = built->Control(control_id::kSendComment);
        view && GTK_IS_TEXT_VIEW(view)) {
        gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(view)),
                                 Utf16ToUtf8(dialog.m_strComment).c_str(), -1);
    }
    if (GtkWidget* list = built->Control(control_id::kSendProfiles);
        list && GTK_IS_COMBO_BOX_TEXT(list)) {
        // The combo is emptied first so its entries come only from the record, in the record's
        // order, which keeps its indices equal to the record's.
        gtk_combo_box_text_remove_all(GTK_COMBO_BOX_TEXT(list));
        for (int i = 0; i < dialog.m_cbProfiles.GetCount(); ++i) {
            gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(list),
                                           Utf16ToUtf8(dialog.m_cbProfiles.GetLBText(i)).c_str());
        }
        // The record's selection index is applied as-is; -1 leaves no entry active.
        gtk_combo_box_set_active(GTK_COMBO_BOX(list), dialog.m_cbProfiles.GetCurSel());
    }
}

void GtkSendDialogView::TakeControls(CSendDlg& dialog) {
    for (const auto& [id, member] : kFields) {
        if (GtkWidget* entry = built->Control(id); entry && GTK_IS_ENTRY(entry)) {
            // Writes through the member pointer from the table, so each entry lands in the same
            // member it was shown from.
            dialog.*member = Wide(gtk_entry_get_text(GTK_ENTRY(entry)));
        }
    }
    if (GtkWidget* view = built->Control(control_id::kSendComment);
        view && GTK_IS_TEXT_VIEW(view)) {
        GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view));
        GtkTextIter start;
        GtkTextIter end;
        gtk_text_buffer_get_bounds(buffer, &start, &end);
        // FALSE leaves hidden characters out of the text. The returned copy is owned here, so it
        // is freed once converted.
        gchar* text = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
        dialog.m_strComment = Wide(text);
        g_free(text);
    }
    if (GtkWidget* list = built->Control(control_id::kSendProfiles);
        list && GTK_IS_COMBO_BOX(list)) {
        // Stores GTK's active index, which is -1 when nothing is chosen.
        dialog.m_cbProfiles.SetCurSel(gtk_combo_box_get_active(GTK_COMBO_BOX(list)));
    }
}

int GtkSendDialogView::WaitForButton(CSendDlg& dialog) {
    if (!built) {
        return kIdCancel;
    }
    // The controls show the members once, when the dialog opens; when it stays open they keep
    // what the user typed.
    if (!shownOnce) {
        ShowMembers(dialog);
        shownOnce = true;
        TestHooks().CommandDialogShown(*built, dialog_id::kSend);
    }
    // RunModal's result is reduced to two answers: anything but OK, closing the window included,
    // is Cancel and leaves the record as it was.
    int result = built->RunModal();
    if (result == kIdOk) {
        TakeControls(dialog);
        // The dialog stays open for an address the core refuses: it stays in sight under the
        // message that says so.
        if (!CSendDlg::IsValidEmail(dialog.m_strEmail)) {
            gtk_widget_show(GTK_WIDGET(built->Window()));
        }
        return kIdOk;
    }
    return kIdCancel;
}

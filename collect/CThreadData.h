#pragma once

#include <string>

#include "collect/ReportVocabulary.h"

class CProgressDlg;

// The header values of one scan, carried to every collector that writes them. The four contact
// fields keep their defaults in a scan; sending a report fills them in the report text.
struct CThreadData {
    explicit CThreadData(CProgressDlg* dialog = nullptr) : pDialog(dialog) {}

    CProgressDlg* pDialog;
    std::u16string strForSupport = vocab::ForSupportNo;
    std::u16string strTrackingID = vocab::NotAvailable;
    std::u16string strContactName = vocab::NotAvailable;
    std::u16string strEmail = vocab::NotAvailable;
    std::u16string strPhone = vocab::NotAvailable;
    std::u16string strReportTime = vocab::NotAvailable;
    std::u16string strVersion = vocab::NotAvailable;
    std::u16string strWorkstation = vocab::NotAvailable;
    std::u16string strDateTime;
    std::u16string strAvailMem;
};

/*
 * Prints one page showing a view or an image node through the GUI library's printing classes, and
 * keeps one set of printer data and one of page set-up data for the whole run. Each print, preview
 * and dialog starts from the stored printer data. A finished print and both set-up dialogs write
 * their settings back, so the next job starts from them.
 */
#include "qorPrintManager.h"

#include "qorFrame.h"
#include "qorMessagePresenter.h"
#include "qorPrintout.h"

#include <wx/intl.h>
#include <wx/printdlg.h>

qorPrintManager::qorPrintManager()
{
  // Page set-up margins are in millimetres: 25 on every side by default, and 5 as the minimum.
  m_PageSetupData.SetDefaultMinMargins(true);
  m_PageSetupData.SetMarginTopLeft(wxPoint(25, 25));
  m_PageSetupData.SetMarginBottomRight(wxPoint(25, 25));
  m_PageSetupData.SetMinMarginTopLeft(wxPoint(5, 5));
  m_PageSetupData.SetMinMarginBottomRight(wxPoint(5, 5));
}

void qorPrintManager::OnPrint(qorView *view)
{
  if (view)
  {
    Print(view, nullptr);
  }
}

void qorPrintManager::OnPrintImage(qorVMEImage *image)
{
  if (image)
  {
    Print(nullptr, image);
  }
}

void qorPrintManager::Print(qorView *view, qorVMEImage *image)
{
  wxPrintDialogData dialogData(m_PrintData);
  wxPrinter printer(&dialogData);
  qorPrintout printout(view, image, m_PageSetupData);
  // The `true` argument shows the print dialog first; only a finished print stores the settings
  // chosen there.
  if (printer.Print(qorGetFrame(), &printout, true))
  {
    m_PrintData = printer.GetPrintDialogData().GetPrintData();
  }
  else if (wxPrinter::GetLastError() == wxPRINTER_ERROR)
  {
    qorMessagePresenter::GetPresenter()->Show(
      _("There was a problem printing.\nPerhaps your current printer is not set correctly?")
        .utf8_str(),
      _("Printing").utf8_str(),
      wxOK);
  }
}

void qorPrintManager::OnPrintPreview(qorView *view)
{
  if (!view)
  {
    return;
  }
  wxPrintDialogData dialogData(m_PrintData);
  // The preview takes both printouts: one is drawn on screen, the other is printed from the
  // preview.
  auto *preview = new wxPrintPreview(new qorPrintout(view, nullptr, m_PageSetupData),
                                     new qorPrintout(view, nullptr, m_PageSetupData),
                                     &dialogData);
  preview->SetZoom(20);
  if (!preview->IsOk())
  {
    // No frame owns the preview yet, so it is deleted here together with its printouts.
    delete preview;
    qorMessagePresenter::GetPresenter()->Show(
      _("There was a problem previewing.\nPerhaps your current printer is not set correctly?")
        .utf8_str(),
      _("Previewing").utf8_str(),
      wxOK);
    return;
  }
  // The frame takes over the preview; `Initialize` builds its controls before `Show`.
  auto *frame = new wxPreviewFrame(preview, qorGetFrame(), _("Print Preview"), wxPoint(100, 100),
                                   wxSize(600, 650));
  frame->Centre(wxBOTH);
  frame->Initialize();
  frame->Show();
}

void qorPrintManager::OnPrintSetup()
{
  // The GUI library has no separate set-up mode: the printer dialog chooses the settings.
  wxPrintDialogData dialogData(m_PrintData);
  wxPrintDialog dialog(qorGetFrame(), &dialogData);
  dialog.ShowModal();
  // The dialog's data is read back whatever `ShowModal` returned.
  m_PrintData = dialog.GetPrintDialogData().GetPrintData();
}

void qorPrintManager::OnPageSetup()
{
  // The page dialog first gets the current printer settings, so the two stay in step.
  m_PageSetupData.SetPrintData(m_PrintData);
  wxPageSetupDialog dialog(qorGetFrame(), &m_PageSetupData);
  dialog.ShowModal();
  m_PrintData = dialog.GetPageSetupDialogData().GetPrintData();
  m_PageSetupData = dialog.GetPageSetupDialogData();
}

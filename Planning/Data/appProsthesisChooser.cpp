/*
 * Builds each chooser page as a new gui panel placed inside a new dialog whose listener is the
 * prosthesis node. Button and list events therefore reach the node. `Open` must come before
 * `Select`, `Run` or `GetSelection`. `Run` shows the dialog modally and destroys it afterwards,
 * while `Close`, called during that run, clears the list and ends the modal loop.
 */
#include "appProsthesisChooser.h"

#include "appGUIDialog.h"
#include "appGui.h"
#include "appVMEProsthesis.h"

#include <wx/intl.h>
#include <wx/listbox.h>
#include <wx/sizer.h>

appProsthesisChooser::appProsthesisChooser(appVMEProsthesis *node)
  : m_Node(node)
{
}

void appProsthesisChooser::Open(const char *title, const char *label, bool modelPage)
{
  auto *page = new appGui(m_Node);
  page->Label(label);
  m_List =
    page->ListBox(appVMEProsthesis::ID_CHOOSER_LIST, wxEmptyString, 200, wxEmptyString, 0, 800);
  if (modelPage)
  {
    page->TwoButtons(
      appVMEProsthesis::ID_BACK, appVMEProsthesis::ID_FINISH, _("Back"), _("Finish"));
  }
  else
  {
    page->Button(appVMEProsthesis::ID_NEXT, "Next");
  }
  page->Button(appVMEProsthesis::ID_CANCEL, _("Cancel"));
  page->FitGui();
  page->Update();
  m_Dialog = new appGUIDialog(wxGetTranslation(title), qorGUIDialog::qorCLOSEWINDOW);
  m_ModelPage = modelPage;
  m_Dialog->SetListener(m_Node);
  m_Dialog->SetMinSize(wxSize(200, 400));
  m_Dialog->Add(page, 1, wxEXPAND);
  m_Dialog->Layout();
  m_Dialog->Fit();
}

void appProsthesisChooser::Select(const qorString &entry)
{
  // Selecting entry 0 first keeps one entry selected when `entry` is not in the list.
  if (!m_List->IsEmpty())
  {
    m_List->SetSelection(0);
    m_List->SetStringSelection(entry.ToWx());
  }
}

void appProsthesisChooser::Run()
{
  // The dialog is kept in a local because `Close` may clear `m_Dialog` during `ShowModal`. The
  // members are cleared here only if they still refer to this same dialog.
  qorGUIDialog *dialog = m_Dialog;
  dialog->ShowModal();
  if (m_Dialog == dialog)
  {
    m_Dialog = nullptr;
    m_List = nullptr;
  }
  dialog->Destroy();
}

void appProsthesisChooser::Close()
{
  if (!m_Dialog)
  {
    return;
  }
  // The list is emptied first so that `GetSelection` reports nothing from here on.
  m_List->Clear();
  if (m_Dialog->IsModal())
  {
    m_Dialog->EndModal(0);
  }
  // The page's own button is still at work: the page goes once its modal run returned.
  m_Dialog = nullptr;
  m_List = nullptr;
}

qorString appProsthesisChooser::GetSelection() const
{
  wxListBox *list = GetList();
  return list && list->GetSelection() != wxNOT_FOUND
           ? qorString(list->GetStringSelection().utf8_str().data())
           : qorString();
}

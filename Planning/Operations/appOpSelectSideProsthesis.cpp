/*
 * Records the operated side as a string tag on the tree root through a modal dialog whose Left and
 * Right buttons report to this operation's OnEvent. OpRun saves the root's previous side and
 * builds the dialog once, reusing it on later runs. The choice is written at once by OnEvent
 * through WriteSide, which also notifies the listener. OpDo rewrites the side only when the tag
 * differs, as on a redo. OpUndo restores the saved side or removes the tag.
 */
#include "appOpSelectSideProsthesis.h"

#include "appPlanningLookups.h"
#include "qorDesktopHelpers.h"
#include "qorEvent.h"
#include "qorFrame.h"
#include "qorGUIButton.h"
#include "qorGUIDialog.h"
#include "qorGUIPicButton.h"
#include "qorTagArray.h"
#include "qorVME.h"

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/sizer.h>

qorIdFactoryDefineIdAccessor(appOpSelectSideProsthesis,
                             GetSideChangedId,
                             "appOpSelectSideProsthesis::SIDE_CHANGED")

appOpSelectSideProsthesis::appOpSelectSideProsthesis(const char *label)
  : qorOp(label)
{
}

appOpSelectSideProsthesis::~appOpSelectSideProsthesis()
{
  // The weak reference is empty once the dialog is gone, so it is destroyed only while it still
  // exists.
  if (m_Dialog)
  {
    m_Dialog->Destroy();
  }
}

std::unique_ptr<qorOp> appOpSelectSideProsthesis::Copy()
{
  return CopyAs<appOpSelectSideProsthesis>();
}

bool appOpSelectSideProsthesis::Accept(qorVME *node)
{
  bool volume = false;
  bool prosthesis = false;
  // Scans the whole tree from the root, not just the given node's subtree.
  ForEachInSubtree(node ? node->GetRoot() : nullptr,
                   [&](qorVME *visited)
                   {
                     volume = volume || visited->IsATypeName("qorVMEVolumeGray");
                     prosthesis = prosthesis || visited->IsATypeName("appVMEProsthesis");
                   });
  return volume && !prosthesis;
}

std::string appOpSelectSideProsthesis::GetPicturePath()
{
  return qorGetConfigDirectory() + "/Wizard/SideSelection.bmp";
}

void appOpSelectSideProsthesis::BuildDialog()
{
  m_Dialog = new qorGUIDialog(_("Select Prosthesis Side"), qorGUIDialog::qorCLOSEWINDOW);
  m_Dialog->SetListener(this);
  auto *column = new wxBoxSizer(wxVERTICAL);
  const wxString picture = wxString::FromUTF8(GetPicturePath());
  wxImage image;
  // Without a readable picture the dialog shows only the two buttons.
  if (wxFileName::FileExists(picture) && image.LoadFile(picture))
  {
    auto *button = new qorGUIPicButton(m_Dialog, wxBitmap(image), -1);
    column->Add(button, 0, wxALIGN_CENTER_HORIZONTAL | wxALIGN_CENTER_VERTICAL);
  }
  auto *right = new qorGUIButton(m_Dialog, ID_RIGHT, _("Right"));
  right->SetListener(this);
  auto *left = new qorGUIButton(m_Dialog, ID_LEFT, _("Left"));
  left->SetListener(this);
  auto *row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(right);
  row->Add(left);
  column->Add(row, 0, wxALL, 5);
  m_Dialog->Add(column);
  m_Dialog->Fit();
}

void appOpSelectSideProsthesis::OpRun()
{
  qorVME *root = m_Input ? m_Input->GetRoot() : nullptr;
  qorTagItem *side = root ? root->GetTagArray()->GetTag(APP_TAG_SIDE_PROSTHESIS) : nullptr;
  // Saved before the dialog opens, because the button writes the new side before OpRun returns.
  m_HadSide = side != nullptr;
  m_Side = side ? side->GetValue() : "";
  if (!m_Dialog)
  {
    BuildDialog();
  }
  if (wxWindow *frame = qorGetFrame())
  {
    const wxRect over = frame->GetRect();
    const wxSize size = m_Dialog->GetSize();
    // Centres the dialog over the main frame. For example, a frame at x 100 with width 800 and a
    // dialog of width 200 gives x = 100 + 400 - 100 = 400.
    m_Dialog->Move(over.x + over.width / 2 - size.x / 2, over.y + over.height / 2 - size.y / 2);
  }
  m_Dialog->ShowModal();
  // Ends OK even when the dialog was closed without a choice. m_ChosenSide then stays empty, so
  // OpDo and OpUndo change nothing.
  OpStop(OP_RUN_OK);
}

void appOpSelectSideProsthesis::OpStop(int result)
{
  qorEvent end(this, result);
  Send(end);
}

void appOpSelectSideProsthesis::WriteSide(const qorString &side)
{
  qorVME *root = m_Input ? m_Input->GetRoot() : nullptr;
  if (!root)
  {
    return;
  }
  qorTagArray *tags = root->GetTagArray();
  // Deleted first, so that an empty side leaves no tag at all.
  tags->DeleteTag(APP_TAG_SIDE_PROSTHESIS);
  if (!side.IsEmpty())
  {
    tags->SetTag(APP_TAG_SIDE_PROSTHESIS, side, qorTagItem::STRING);
  }
  qorEvent changed(this, GetSideChangedId());
  Send(changed);
}

void appOpSelectSideProsthesis::OnEvent(qorEventBase *event)
{
  qorEvent *e = qorEvent::SafeDownCast(event);
  if (!e || (e->GetId() != ID_LEFT && e->GetId() != ID_RIGHT))
  {
    qorOp::OnEvent(event);
    return;
  }
  m_ChosenSide = e->GetId() == ID_LEFT ? APP_SIDE_LEFT : APP_SIDE_RIGHT;
  WriteSide(m_ChosenSide);
  if (m_Dialog)
  {
    m_Dialog->Close();
  }
}

void appOpSelectSideProsthesis::OpDo()
{
  qorVME *root = m_Input ? m_Input->GetRoot() : nullptr;
  qorTagItem *side = root ? root->GetTagArray()->GetTag(APP_TAG_SIDE_PROSTHESIS) : nullptr;
  // The run wrote the side already; a redo writes it again.
  if (!m_ChosenSide.IsEmpty() && !(side && m_ChosenSide == side->GetValue()))
  {
    WriteSide(m_ChosenSide);
  }
}

void appOpSelectSideProsthesis::OpUndo()
{
  if (!m_ChosenSide.IsEmpty())
  {
    // An empty string removes the tag when the root had no side before the run.
    WriteSide(m_HadSide ? m_Side : qorString());
  }
}

#include "appOpRestartPlanning.h"

#include "appOpSelectSideProsthesis.h"
#include "appPlanningLookups.h"
#include "qorAbsLogicManager.h"
#include "qorEvent.h"
#include "qorLog.h"
#include "qorMessagePresenter.h"
#include "qorTagArray.h"
#include "qorVME.h"
#include "qorVMEGroup.h"

#include <wx/defs.h>
#include <wx/intl.h>
#include <wx/toplevel.h>

#include <algorithm>

namespace
{
int appRestartAsk(const char *text, const char *caption, long buttons)
{
  return qorMessagePresenter::GetPresenter()->Show(wxGetTranslation(text).utf8_str(),
                                                   wxGetTranslation(caption).utf8_str(),
                                                   buttons | wxCENTRE | wxSTAY_ON_TOP);
}
} // namespace

appOpRestartPlanning::appOpRestartPlanning(const char *label)
  : qorOp(label)
{
}

std::unique_ptr<qorOp> appOpRestartPlanning::Copy()
{
  return CopyAs<appOpRestartPlanning>();
}

bool appOpRestartPlanning::Accept(qorVME *node)
{
  return node && node->GetRoot()->GetTagArray()->IsTagPresent(APP_TAG_SIDE_PROSTHESIS);
}

void appOpRestartPlanning::OpRun()
{
  const int answer = appRestartAsk("Do you want to restart planning?\nThis operation will delete "
                                   "all the prostheses and reset the operation side.",
                                   "Reset planning?",
                                   wxOK | wxCANCEL | wxICON_WARNING);
  OpStop(answer == wxOK ? OP_RUN_OK : OP_RUN_CANCEL);
}

void appOpRestartPlanning::OpStop(int result)
{
  qorEvent end(this, result);
  Send(end);
}

void appOpRestartPlanning::Remove(qorVME *node)
{
  qorVME *parent = node->GetParent();
  int index = 0;
  while (index < parent->GetNumberOfChildren() && parent->GetChild(index) != node)
  {
    ++index;
  }
  m_Removed.push_back({ node, parent, index });
  if (qorAbsLogicManager *logic = GetLogicManager())
  {
    logic->VmeRemove(node);
  }
}

void appOpRestartPlanning::OpDo()
{
  // The input may be a prosthesis that leaves the tree: the root is kept for the undo, the
  // input to be selected again.
  if (!m_Root && m_Input)
  {
    m_Root = m_Input->GetRoot();
    m_Selected = m_Input;
  }
  qorVME *root = m_Root;
  if (!root)
  {
    return;
  }
  m_Removed.clear();
  qorTagArray *tags = root->GetTagArray();
  if (qorTagItem *side = tags->GetTag(APP_TAG_SIDE_PROSTHESIS))
  {
    m_Side = side->GetValue();
    tags->DeleteTag(APP_TAG_SIDE_PROSTHESIS);
    qorEvent changed(this, appOpSelectSideProsthesis::GetSideChangedId());
    Send(changed);
  }
  // The walk ends before anything leaves the tree.
  std::vector<qorVME *> prostheses;
  ForEachInSubtree(root,
                   [&prostheses](qorVME *node)
                   {
                     if (node->IsATypeName("appVMEProsthesis"))
                     {
                       prostheses.push_back(node);
                     }
                   });
  for (qorVME *prosthesis : prostheses)
  {
    Remove(prosthesis);
  }
  qorVMEGroup *snapshots = appFindPlanningGroup(root, APP_NODE_SNAPSHOTS);
  qorVMEGroup *measures = appFindPlanningGroup(root, APP_NODE_MEASURES);
  const bool images = (snapshots && snapshots->GetNumberOfChildren() > 0) ||
                      (measures && measures->GetNumberOfChildren() > 0);
  qorAbsLogicManager *logic = GetLogicManager();
  if (logic)
  {
    // Within this step, whose undo gives the selection back: a selection step of its own would
    // undo to nothing selected (the prosthesis it started from is gone) and, redone, clear the
    // redo list.
    logic->VmeSelected(root);
  }
  if (images && m_DeleteImages < 0)
  {
    m_DeleteImages = appRestartAsk("Do you want also to delete snapshot and measures images?",
                                   "Delete images?",
                                   wxYES_NO | wxICON_QUESTION) == wxYES;
  }
  if (images && m_DeleteImages == 1)
  {
    for (qorVMEGroup *group : { snapshots, measures })
    {
      if (group)
      {
        Remove(group);
      }
    }
  }
}

void appOpRestartPlanning::OpUndo()
{
  // The side first: what the returning nodes set off already sees the planning whole.
  if (m_Root && !m_Side.IsEmpty())
  {
    m_Root->GetTagArray()->SetTag(APP_TAG_SIDE_PROSTHESIS, m_Side, qorTagItem::STRING);
    qorEvent changed(this, appOpSelectSideProsthesis::GetSideChangedId());
    Send(changed);
  }
  // Each goes back last under its parent: in their old order they keep their old places.
  std::stable_sort(m_Removed.begin(),
                   m_Removed.end(),
                   [](const Removed &a, const Removed &b) { return a.Index < b.Index; });
  qorAbsLogicManager *logic = GetLogicManager();
  for (const Removed &removed : m_Removed)
  {
    if (removed.Node->ReparentTo(removed.Parent) != QOR_OK)
    {
      qorLogMessage("Restart Planning cannot put \"%s\" back", removed.Node->GetName());
    }
    else if (logic && removed.Node->IsATypeName("appVMEProsthesis"))
    {
      logic->VmeShow(removed.Node, true);
    }
  }
  m_Removed.clear();
  if (logic)
  {
    // As a selection made by the planning itself, not a new step to undo.
    qorVME *selected = m_Selected && m_Root && m_Root->IsInTree(m_Selected) ? m_Selected.Get()
                                                                            : m_Root.Get();
    logic->VmeSelected(selected);
    logic->CameraUpdate();
  }
}

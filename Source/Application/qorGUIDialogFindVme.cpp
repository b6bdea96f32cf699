/*
 * Runs a find dialog whose rows write straight into the search text and the two option flags. Its
 * Find next button reaches OnEvent and then FindNext. Each search walks the data tree depth first
 * from the root of the tree's selected node and takes the first matching node not yet in m_Found,
 * so repeated presses step through the matches in tree order. When none is left the list is
 * cleared, and the next press starts over.
 */
#include "qorGUIDialogFindVme.h"

#include "qorEvent.h"
#include "qorGUI.h"
#include "qorGUIButton.h"
#include "qorGUICheckTree.h"
#include "qorLog.h"
#include "qorVME.h"
#include "qorVMERoot.h"

#include <wx/intl.h>
#include <wx/sizer.h>

#include <algorithm>

qorGUIDialogFindVme::qorGUIDialogFindVme(const wxString &title, long style)
  : qorGUIDialog(title, style)
{
  // The rows are bound to the member variables, so editing them changes the search without any
  // event handling here.
  m_Gui = new qorGUI(this);
  m_Gui->String(ID_SEARCH_TEXT, qorString(_("Find vme: ")), &m_SearchString);
  m_Gui->Bool(ID_MATCH_CASE, qorString(_("Match case")), &m_MatchCase, true);
  m_Gui->Bool(ID_WHOLE_WORD, qorString(_("Match whole word")), &m_WholeWord, true);
  m_Gui->FitGui();

  auto *findNext = new qorGUIButton(this, ID_FIND_NEXT, _("Find next"));
  findNext->SetListener(this);
  auto *cancel = new wxButton(this, wxID_CANCEL, _("Cancel"));
  auto *buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(findNext);
  buttons->Add(cancel);

  Add(m_Gui, 1, wxEXPAND);
  Add(buttons, 0, wxEXPAND);
}

qorGUIDialogFindVme::~qorGUIDialogFindVme()
{
  m_Found.clear();
  m_SearchString = "";
}

void qorGUIDialogFindVme::SetTree(qorGUICheckTree *tree)
{
  m_Tree = tree;
  qorVME *selected = tree ? tree->GetSelectedNode() : nullptr;
  // With no selected node there is no root, and every FindNext then reports that nothing was
  // found.
  m_Root = selected ? qorVMERoot::SafeDownCast(selected->GetRoot()) : nullptr;
}

void qorGUIDialogFindVme::OnEvent(qorEventBase *event)
{
  switch (event ? event->GetId() : 0)
  {
    case ID_SEARCH_TEXT:
    case ID_MATCH_CASE:
    case ID_WHOLE_WORD:
      break;
    case ID_FIND_NEXT:
      FindNext();
      break;
    default:
      qorGUIDialog::OnEvent(event);
  }
}

bool qorGUIDialogFindVme::Matches(qorVME *node) const
{
  wxString name = wxString::FromUTF8(node->GetName() ? node->GetName() : "");
  wxString text = m_SearchString.ToWx();
  if (!m_MatchCase)
  {
    name.MakeLower();
    text.MakeLower();
  }
  // Whole word compares the entire name. With case ignored, "bone" matches "Bone" but not
  // "Bone_L", which the partial test accepts.
  const bool match = m_WholeWord ? name == text : name.Find(text) != wxNOT_FOUND;
  return match && std::find(m_Found.begin(), m_Found.end(), node) == m_Found.end();
}

qorVME *qorGUIDialogFindVme::FindIn(qorVME *node)
{
  if (Matches(node))
  {
    m_Found.push_back(node);
    return node;
  }
  // A node is tested before its children, and the first child branch that yields a match ends the
  // walk.
  for (int i = 0; i < node->GetNumberOfChildren(); ++i)
  {
    if (qorVME *found = FindIn(node->GetChild(i)))
    {
      return found;
    }
  }
  return nullptr;
}

qorVME *qorGUIDialogFindVme::FindNext()
{
  qorVME *found = m_Root && m_Tree ? FindIn(m_Root) : nullptr;
  if (found)
  {
    m_Tree->SelectNode(qorGUICheckTree::NodeKey(found));
    return found;
  }
  // A miss after earlier matches ends the pass. A miss with nothing found means no node matches.
  if (!m_Found.empty())
  {
    qorMessage("%s", _("End of the tree!!").utf8_str().data());
    m_Found.clear();
  }
  else
  {
    qorMessage("%s",
               wxString::Format(_("No VME found named %s"), m_SearchString.ToWx()).utf8_str().data());
  }
  return nullptr;
}

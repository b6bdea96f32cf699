/*
 * Finds the planning's volume and prostheses in the data tree, and asks the listener to choose
 * when a kind has several candidates. `appSelectPlanningNodes` counts every kind in one walk of
 * the tree, storing the last node found of each kind. It then passes each count to
 * `appChooseNode`, which keeps a single find as it is, treats none as a failure only in required
 * mode, and otherwise sends a VME_CHOOSE event upward. The accept tests are shared by the walk, by
 * `appReadPlanning` and by the chooser event.
 */
#include "appPlanningLookups.h"

#include "appVMEProsthesis.h"
#include "qorEvent.h"
#include "qorMessagePresenter.h"
#include "qorTagArray.h"
#include "qorVMEGroup.h"
#include "qorVMEIterator.h"
#include "qorVMEOutput.h"
#include "qorVMERoot.h"
#include "qorVMEVolume.h"

#include <wx/defs.h>
#include <wx/intl.h>

#include <memory>

namespace
{
// Returns null for a node that is not a prosthesis, or that is a prosthesis of another type. The
// node's output is updated before `GetProsthesisType` is read.
appVMEProsthesis *appPlanningProsthesisOfType(qorVME *node, int type)
{
  appVMEProsthesis *prosthesis = appVMEProsthesis::SafeDownCast(node);
  if (!prosthesis)
  {
    return nullptr;
  }
  prosthesis->GetOutput()->Update();
  return prosthesis->GetProsthesisType() == type ? prosthesis : nullptr;
}
} // namespace

bool appAcceptAcetabularProsthesis(qorVME *node)
{
  return appPlanningProsthesisOfType(node, appProsthesisDB::ACETABULAR) != nullptr;
}

bool appAcceptFemoralProsthesis(qorVME *node)
{
  return appPlanningProsthesisOfType(node, appProsthesisDB::FEMORAL) != nullptr;
}

bool appAcceptVolume(qorVME *node)
{
  return qorVMEVolume::SafeDownCast(node) != nullptr;
}

qorResult appChooseNode(qorObserver *listener,
                        int mode,
                        qorVME *&node,
                        int count,
                        bool (*accept)(qorVME *),
                        const char *title)
{
  // In skipped mode `node` is left untouched. With a count of one, the walk has already stored
  // that node in `node`, so the function returns QOR_OK without asking.
  if (mode == APP_LOOKUP_SKIPPED || count == 1)
  {
    return QOR_OK;
  }
  if (count == 0)
  {
    return mode == APP_LOOKUP_REQUIRED ? QOR_ERROR : QOR_OK;
  }
  // The title is translated first; a null title becomes an empty one.
  qorString text = wxGetTranslation(wxString::FromUTF8(title ? title : ""));
  qorEvent choose(nullptr, VME_CHOOSE, &text);
  choose.SetAcceptFunction(accept);
  choose.SetChannel(MCH_UP);
  if (listener)
  {
    listener->OnEvent(&choose);
  }
  // The listener's answer overwrites the node the walk stored, even when the answer is empty.
  node = choose.GetVme();
  if (!node)
  {
    if (mode == APP_LOOKUP_REQUIRED)
    {
      qorMessagePresenter::GetPresenter()->Show(
        _("Inputs incorrects").utf8_str(), _("Message").utf8_str(), wxOK);
      return QOR_ERROR;
    }
    return QOR_OK;
  }
  // A chosen node and its output are brought up to date before the caller uses them.
  node->Update();
  if (qorVMEOutput *output = node->GetOutput())
  {
    output->Update();
  }
  return QOR_OK;
}

qorResult appSelectPlanningNodes(qorObserver *listener,
                                 qorVME *tree,
                                 int acetabularMode,
                                 qorVME *&acetabular,
                                 int femoralMode,
                                 qorVME *&femoral,
                                 int volumeMode,
                                 qorVME *&volume)
{
  int acetabularCount = 0;
  int femoralCount = 0;
  int volumeCount = 0;
  if (qorVMERoot *root = tree ? qorVMERoot::SafeDownCast(tree->GetRoot()) : nullptr)
  {
    const std::unique_ptr<qorVMEIterator> iterator = root->NewIterator();
    for (iterator->GoToFirstNode(); qorVME *node = iterator->GetCurrentNode();
         iterator->GoToNextNode())
    {
      // Because of the else-if chain, each node counts for at most one kind, tested acetabular
      // first. For example, with two femoral prostheses and one volume: femoralCount is 2,
      // volumeCount is 1, and `femoral` holds the second femoral prosthesis found.
      if (acetabularMode != APP_LOOKUP_SKIPPED && appAcceptAcetabularProsthesis(node))
      {
        ++acetabularCount;
        acetabular = node;
      }
      else if (femoralMode != APP_LOOKUP_SKIPPED && appAcceptFemoralProsthesis(node))
      {
        ++femoralCount;
        femoral = node;
      }
      else if (volumeMode != APP_LOOKUP_SKIPPED && appAcceptVolume(node))
      {
        ++volumeCount;
        volume = node;
      }
    }
  }
  // The references bind to the caller's out parameters, so a node chosen in `appChooseNode` lands
  // there directly.
  const struct
  {
    int Mode;
    qorVME *&Node;
    int Count;
    bool (*Accept)(qorVME *);
    const char *Title;
  } kinds[] = {
    { acetabularMode,
      acetabular,
      acetabularCount,
      &appAcceptAcetabularProsthesis,
      "Choose Acetabular Prosthesis" },
    { femoralMode, femoral, femoralCount, &appAcceptFemoralProsthesis, "Choose Femoral Prosthesis" },
    { volumeMode, volume, volumeCount, &appAcceptVolume, "Choose Volume" },
  };
  // The kinds are settled in the order acetabular, femoral, volume. A failure returns at once, so
  // the later kinds keep whatever the walk stored.
  for (const auto &kind : kinds)
  {
    if (appChooseNode(listener, kind.Mode, kind.Node, kind.Count, kind.Accept, kind.Title) !=
        QOR_OK)
    {
      return QOR_ERROR;
    }
  }
  return QOR_OK;
}

qorResult appSelectVolume(qorObserver *listener, qorVME *tree, int volumeMode, qorVME *&volume)
{
  // Both prosthesis kinds are skipped, so nothing is ever written to `unused` and the two slots
  // can share it.
  qorVME *unused = nullptr;
  return appSelectPlanningNodes(
    listener, tree, APP_LOOKUP_SKIPPED, unused, APP_LOOKUP_SKIPPED, unused, volumeMode, volume);
}

qorResult appSelectReportNodes(qorObserver *listener,
                               qorVME *tree,
                               qorVME *&volume,
                               qorVME *&acetabular,
                               qorVME *&femoral)
{
  // A report needs exactly one volume, while either prosthesis may be absent.
  return appSelectPlanningNodes(listener,
                                tree,
                                APP_LOOKUP_OPTIONAL,
                                acetabular,
                                APP_LOOKUP_OPTIONAL,
                                femoral,
                                APP_LOOKUP_REQUIRED,
                                volume);
}

bool appReadPlanning(qorVME *node, appPlanningContents &contents)
{
  qorVMERoot *root = node ? qorVMERoot::SafeDownCast(node->GetRoot()) : nullptr;
  // A tree whose root has no side tag is not a planning; `contents` is then left unchanged.
  if (!root || !root->GetTagArray()->IsTagPresent(APP_TAG_SIDE_PROSTHESIS))
  {
    return false;
  }
  // The reset clears flags left over from an earlier call. Because `||` short-circuits, each test,
  // including the prosthesis output updates, stops running once its kind has been found.
  contents = appPlanningContents();
  const std::unique_ptr<qorVMEIterator> iterator = root->NewIterator();
  for (iterator->GoToFirstNode(); qorVME *visited = iterator->GetCurrentNode();
       iterator->GoToNextNode())
  {
    contents.Volume = contents.Volume || appAcceptVolume(visited);
    contents.Acetabular = contents.Acetabular || appAcceptAcetabularProsthesis(visited);
    contents.Femoral = contents.Femoral || appAcceptFemoralProsthesis(visited);
  }
  return true;
}

qorVMEGroup *appFindPlanningGroup(qorVME *tree, const char *name)
{
  qorVME *root = tree ? tree->GetRoot() : nullptr;
  return root ? qorVMEGroup::SafeDownCast(root->FindInTreeByName(name)) : nullptr;
}

std::vector<qorVME *> appTreeNodes(qorVME *top)
{
  std::vector<qorVME *> nodes;
  if (!top)
  {
    return nodes;
  }
  std::unique_ptr<qorVMEIterator> iterator = top->NewIterator();
  // In this loop the iterator's return value is used as a done flag, and any non-zero value ends
  // the walk.
  for (int done = iterator->GoToFirstNode(); !done; done = iterator->GoToNextNode())
  {
    nodes.push_back(iterator->GetCurrentNode());
  }
  return nodes;
}

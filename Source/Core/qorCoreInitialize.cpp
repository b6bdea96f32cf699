#include "qorCoreInitialize.h"

#include "qorEvent.h"
#include "qorGUICheckTree.h"
#include "qorLog.h"
#include "qorPipeFactory.h"
#include "qorVME.h"
#include "qorVMEIterator.h"

#include <functional>
#include <memory>

namespace
{
const char *qorCoreReadNodeName(const qorVME *node)
{
  return node ? node->GetName() : "";
}

void qorCoreVisitSubtreeAndLinks(qorVME *node, const std::function<void(qorVME *)> &visit)
{
  const std::unique_ptr<qorVMEIterator> iter = node->NewIterator();
  for (iter->GoToFirstNode(); iter->GetCurrentNode(); iter->GoToNextNode())
  {
    qorVME *current = iter->GetCurrentNode();
    visit(current);
    for (const auto &link : current->GetLinks())
    {
      if (qorVME *linked = current->GetLink(link.first))
      {
        visit(linked);
      }
    }
  }
}
} // namespace

void qorCoreInitialize()
{
  qorEvent::SetNodeNameReader(&qorCoreReadNodeName);
  qorGUICheckTree::NodeAccess access;
  access.GetName = [](qorVME *node) { return node->GetName(); };
  access.GetTypeName = [](qorVME *node) { return node->GetTypeName(); };
  access.GetParent = [](qorVME *node) { return node->GetParent(); };
  access.GetRoot = [](qorVME *node) { return node->GetRoot(); };
  access.IsDataAvailable = [](qorVME *node) { return node->IsDataAvailable(); };
  access.VisitSubtreeAndLinks = &qorCoreVisitSubtreeAndLinks;
  qorGUICheckTree::SetNodeAccess(access);
  if (qorPipeFactory::Initialize() != QOR_OK)
  {
    qorErrorMacro("The pipe factory could not be registered");
  }
  qorVME::GetItemDataModifiedId();
}

#ifndef qorChooserTestRoot_h
#define qorChooserTestRoot_h

#include "qorEvent.h"
#include "qorVMERoot.h"

#include <string>
#include <vector>

/**
  A root that answers the node chooser with a given node, records what it was asked and
  counts the camera updates that reach it.
*/
class qorChooserTestRoot : public qorVMERoot
{
  qorTypeMacro(qorChooserTestRoot, qorVMERoot);

public:
  void OnEvent(qorEventBase *event) override
  {
    qorEvent *e = qorEvent::SafeDownCast(event);
    if (e && e->GetId() == VME_CHOOSE)
    {
      Titles.push_back(e->GetString() ? e->GetString()->GetCStr() : "");
      Accept = e->GetAcceptFunction();
      e->SetVme(Choice);
      return;
    }
    if (e && e->GetId() == CAMERA_UPDATE)
    {
      ++CameraUpdates;
      CameraUpdateArgs.push_back(e->GetArg());
      return;
    }
    qorVMERoot::OnEvent(event);
  }

  /** The title of the last question; empty when none was asked. */
  std::string LastTitle() const { return Titles.empty() ? std::string() : Titles.back(); }

  qorVME *Choice = nullptr;
  std::vector<std::string> Titles;
  qorVMEAcceptFunction Accept = nullptr;
  int CameraUpdates = 0;
  std::vector<long> CameraUpdateArgs;

protected:
  qorChooserTestRoot() = default;
};

#endif

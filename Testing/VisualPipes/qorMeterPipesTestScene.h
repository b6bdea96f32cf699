#ifndef qorMeterPipesTestScene_h
#define qorMeterPipesTestScene_h

#include "qorEventBase.h"
#include "qorGUITestHelpers.h"
#include "qorIds.h"
#include "qorRXPipesTestScene.h"
#include "qorVMEGeneric.h"
#include "vtkQORAssembly.h"

#include <gtest/gtest.h>

#include <vtkProp3DCollection.h>

#include <vector>

/** A node that records the events climbing to it from its children. */
class qorMeterPipesTestParent : public qorVMEGeneric
{
  qorTypeMacro(qorMeterPipesTestParent, qorVMEGeneric);

public:
  void OnEvent(qorEventBase *event) override
  {
    if (event && event->GetChannel() == MCH_UP)
    {
      Heard.push_back(event->GetId());
    }
    qorVMEGeneric::OnEvent(event);
  }
  std::vector<int> Heard;

protected:
  qorMeterPipesTestParent() = default;
};

/**
  A meter node of class M under a recording parent, beside generic nodes "start", "end1" and
  "end2" to link, in a view's scene; the panel, when asked for, lives in a test frame.
*/
template<class M>
struct qorMeterPipesTestNodes
{
  qorMeterPipesTestNodes()
  {
    Parent = qorMeterPipesTestParent::New();
    Parent->SetName("parent");
    const char *names[] = { "start", "end1", "end2" };
    for (int i = 0; i < 3; ++i)
    {
      Ends[i] = qorVMEGeneric::New();
      Ends[i]->SetName(names[i]);
    }
    Meter = M::New();
    Meter->SetName("meter");
  }
  /** Puts the nodes into the scene and links the first `linked` ends to the meter. */
  void Link(int linked)
  {
    Scene.Add(Parent);
    for (qorVMEGeneric *end : Ends)
    {
      Scene.Add(end);
    }
    EXPECT_EQ(Parent->AddChild(Meter), QOR_OK);
    EXPECT_EQ(Meter->Initialize(), QOR_OK);
    Scene.Sg->VmeAdd(Meter);
    const char *links[] = { "StartVME", "EndVME1", "EndVME2" };
    for (int i = 0; i < linked; ++i)
    {
      Meter->SetMeterLink(links[i], Ends[i]);
    }
  }
  void Place(int end, double x, double y, double z) { Ends[end]->SetPose(x, y, z, 0, 0, 0, 0); }
  /** The pipe of class P for the meter, made as a view makes it. */
  template<class P>
  P *Show()
  {
    return Scene.MakePipe<P>(Meter);
  }
  /** The node's data changed, as the node tells its pipes. */
  void DataUpdate(qorPipe *pipe)
  {
    qorEventBase update(Meter, VME_OUTPUT_DATA_UPDATE);
    pipe->OnEvent(&update);
  }
  static bool Holds(vtkQORAssembly *assembly, vtkProp3D *prop)
  {
    return assembly && prop && assembly->GetParts()->IsItemPresent(prop) != 0;
  }

  qorTestFrame Frame;
  qorRXPipesTestScene Scene;

  qorMeterPipesTestParent *Parent = nullptr;
  qorVMEGeneric *Ends[3] = {};
  M *Meter = nullptr;
};

#endif

#ifndef qorViewsTestScene_h
#define qorViewsTestScene_h

#include "qorAbsLogicManager.h"
#include "qorMatrix.h"
#include "qorObjectFactory.h"
#include "qorPipe.h"
#include "qorPipeFactory.h"
#include "qorSceneGraph.h"
#include "qorSceneNode.h"
#include "qorTransform.h"
#include "qorVME.h"
#include "qorVMEGeneric.h"
#include "qorVMEOutputNULL.h"
#include "qorView.h"
#include "vtkQORAssembly.h"

#include <vtkActor.h>
#include <vtkCubeSource.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

/** Everything the scene tests' fakes did, in order ("create A", "reset", "logic hide B"...). */
inline std::vector<std::string> &qorViewsTestLog()
{
  static std::vector<std::string> log;
  return log;
}

/** A quarter turn about z (x onto y) followed by a shift of `x` along x. */
inline qorMatrix qorViewsTestQuarterTurn(double x)
{
  qorMatrix pose;
  vtkMatrix4x4 *m = pose.GetVTKMatrix();
  m->SetElement(0, 0, 0);
  m->SetElement(0, 1, -1);
  m->SetElement(1, 0, 1);
  m->SetElement(1, 1, 0);
  m->SetElement(0, 3, x);
  return pose;
}

/** A node without data whose pose is its output's own transform; pipe "qorViewsTestPipe". */
class qorViewsTestNode : public qorVME
{
  qorTypeMacro(qorViewsTestNode, qorVME);

public:
  void SetMatrix(const qorMatrix &matrix) override
  {
    qorTransform::SafeDownCast(GetOutput()->GetTransform())->SetMatrix(matrix);
    Modified();
  }
  void GetLocalTimeStamps(std::vector<double> &stamps) override { stamps.clear(); }
  qorString GetVisualPipe() override { return VisualPipe; }

  /** The default visual pipe; empty: the node cannot be shown. */
  qorString VisualPipe = "qorViewsTestPipe";

  /** A new node under the parent (which then holds it), or on its own for null. */
  template<class T = qorViewsTestNode>
  static T *Make(const char *name, qorVME *parent)
  {
    T *node = T::New();
    node->SetName(name);
    if (parent)
    {
      EXPECT_EQ(parent->AddChild(node), QOR_OK);
    }
    return node;
  }

protected:
  qorViewsTestNode() { SetOutput(qorVMEOutputNULL::New()); }
};

/** A data node: a box of the given bounds at time 0, drawn by "qorViewsTestPipe". */
class qorViewsTestSurface : public qorVMEGeneric
{
  qorTypeMacro(qorViewsTestSurface, qorVMEGeneric);

public:
  qorString GetVisualPipe() override { return VisualPipe; }

  qorString VisualPipe = "qorViewsTestPipe";

  /** A new surface under the parent (which then holds it), or on its own for null. */
  static qorViewsTestSurface *Make(const char *name, qorVME *parent, const double bounds[6])
  {
    qorViewsTestSurface *node = qorViewsTestNode::Make<qorViewsTestSurface>(name, parent);
    vtkNew<vtkCubeSource> cube;
    cube->SetBounds(bounds[0], bounds[1], bounds[2], bounds[3], bounds[4], bounds[5]);
    cube->Update();
    EXPECT_EQ(node->SetData(cube->GetOutput(), 0), QOR_OK);
    return node;
  }

protected:
  qorViewsTestSurface() = default;
};

/** The output class of the volume-like test nodes. */
class qorViewsTestVolumeOutput : public qorVMEOutputNULL
{
  qorTypeMacro(qorViewsTestVolumeOutput, qorVMEOutputNULL);

protected:
  qorViewsTestVolumeOutput() = default;
};

/** A node whose output class differs from the plain test node's. */
class qorViewsTestVolume : public qorViewsTestNode
{
  qorTypeMacro(qorViewsTestVolume, qorViewsTestNode);

protected:
  qorViewsTestVolume() { SetOutput(qorViewsTestVolumeOutput::New()); }
};

/**
  A volume-like node that answers the gizmo node's type name as well, so that the scene takes
  it for a gizmo; its type protocol is written out for that one extra name.
*/
class qorViewsTestGizmo : public qorViewsTestVolume
{
public:
  using Superclass = qorViewsTestVolume;
  static qorViewsTestGizmo *New()
  {
    auto *node = new qorViewsTestGizmo;
    node->SetHeapFlag(true);
    return node;
  }
  qorObject *NewObjectInstance() const override { return New(); }
  const char *GetTypeName() const override { return "qorViewsTestGizmo"; }
  const qorTypeID &GetTypeId() const override { return typeid(qorViewsTestGizmo); }
  bool IsA(const qorTypeID &t) const override
  {
    return t == typeid(qorViewsTestGizmo) || Superclass::IsStaticType(t);
  }
  bool IsATypeName(const char *name) const override
  {
    return (name && (std::strcmp(name, "qorVMEGizmo") == 0 ||
                     std::strcmp(name, "qorViewsTestGizmo") == 0)) ||
           Superclass::IsStaticTypeName(name);
  }

protected:
  qorViewsTestGizmo() = default;
};

/** A pipe that draws its node as a unit cube in the front assembly and logs its life. */
class qorViewsTestPipe : public qorPipe
{
  qorTypeMacro(qorViewsTestPipe, qorPipe);

public:
  void Create(qorSceneNode *sceneNode) override
  {
    if (!sceneNode)
    {
      return;
    }
    qorPipe::Create(sceneNode);
    m_SceneNode = sceneNode;
    qorViewsTestLog().push_back(std::string("create ") + m_Vme->GetName());
    vtkNew<vtkCubeSource> cube;
    vtkNew<vtkPolyDataMapper> mapper;
    mapper->SetInputConnection(cube->GetOutputPort());
    m_Actor->SetMapper(mapper);
    m_Actor->GetProperty()->SetColor(1, 0, 0);
    m_Actor->GetProperty()->SetAmbient(1);
    m_Actor->GetProperty()->SetDiffuse(0);
    AddProp(m_AssemblyFront, m_Actor);
  }
  void Select(bool select) override
  {
    m_Selected = select;
    qorViewsTestLog().push_back(std::string(select ? "select " : "deselect ") + m_Vme->GetName());
  }
  void UpdateProperty(bool fromTag) override
  {
    qorViewsTestLog().push_back(std::string("property ") + m_Vme->GetName());
  }
  vtkActor *GetActor() const { return m_Actor; }
  bool GetSelected() const { return m_Selected; }

  /** Registers the class with the pipe factory; safe to call again. */
  static void Register()
  {
    qorPipeFactory::GetInstance()->RegisterNewPipe(
      "qorViewsTestPipe", "", []() -> qorObject * { return qorViewsTestPipe::New(); });
  }

protected:
  qorViewsTestPipe() = default;
  ~qorViewsTestPipe() override
  {
    if (m_Vme)
    {
      // The scene node must still be there when its pipe goes.
      const bool attached = m_Sg && m_Sg->Vme2Node(m_Vme) == m_SceneNode;
      qorViewsTestLog().push_back(std::string("delete ") + m_Vme->GetName() +
                                  (attached ? "" : " (detached)"));
    }
  }

private:
  qorSceneNode *m_SceneNode = nullptr;
  vtkNew<vtkActor> m_Actor;
};

/**
  A view as the VTK view behaves towards its scene graph: a plug table of node classes
  (visibility 0 never, 1 normal, 2 exclusive), pipes made by the node's default pipe name
  and counted, camera calls logged.
*/
class qorViewsTestView : public qorView
{
  qorTypeMacro(qorViewsTestView, qorView);

public:
  void SetBackgroundColor(wxColour color) override { m_BackgroundColor = color; }
  qorSceneGraph *GetSceneGraph() override { return Sg; }

  int GetNodeStatus(qorVME *node) override
  {
    const int status = Sg ? Sg->GetNodeStatus(node) : 0;
    auto entry = Plug.find(node->GetTypeName());
    if (entry == Plug.end())
    {
      return status;
    }
    if (entry->second == 0)
    {
      return 0;
    }
    if (entry->second == 2)
    {
      if (qorSceneNode *sceneNode = Sg->Vme2Node(node))
      {
        sceneNode->SetMutex(true);
      }
      return Sg->GetNodeStatus(node);
    }
    return status;
  }
  qorPipe *GetNodePipe(qorVME *node) override
  {
    qorSceneNode *sceneNode = Sg ? Sg->Vme2Node(node) : nullptr;
    return sceneNode ? sceneNode->GetPipe() : nullptr;
  }
  void VmeCreatePipe(qorVME *node) override
  {
    qorPipeFactory::GetInstance();
    qorObject *object = qorObjectFactory::CreateInstance(node->GetVisualPipe().GetCStr());
    if (qorPipe *pipe = qorPipe::SafeDownCast(object))
    {
      ++m_NumberOfVisibleVme;
      pipe->SetView(this);
      pipe->Create(Sg->Vme2Node(node));
    }
  }
  void VmeDeletePipe(qorVME *node) override
  {
    --m_NumberOfVisibleVme;
    Sg->Vme2Node(node)->DeletePipe();
  }
  void CameraReset(qorVME *) override { qorViewsTestLog().push_back("reset"); }
  void CameraUpdate() override { qorViewsTestLog().push_back("update"); }

  std::map<std::string, int> Plug;
  qorSceneGraph *Sg = nullptr;

protected:
  qorViewsTestView() = default;
};

/** The logic as the scene graph reaches it: showing goes back to the scene graph. */
class qorViewsTestLogic : public qorAbsLogicManager
{
public:
  void VmeSelect(qorVME *) override {}
  void VmeSelected(qorVME *) override {}
  void VmeAdd(qorVME *) override {}
  void VmeRemove(qorVME *) override {}
  void VmeModified(qorVME *) override {}
  void VmeReshow(qorVME *) override {}
  bool IsOperationRunning() override { return false; }
  void RunOperation(qorOp *) override {}
  void VmeShow(qorVME *node, bool show) override
  {
    qorViewsTestLog().push_back(std::string("logic ") + (show ? "show " : "hide ") +
                                node->GetName());
    if (Sg)
    {
      Sg->VmeShow(node, show);
    }
  }
  void CameraUpdate() override {}
  void CameraReset() override {}
  void EnableMenuAndToolbar() override {}
  const char *GetFileExtension() override { return "xdl"; }

  qorSceneGraph *Sg = nullptr;
};

#endif

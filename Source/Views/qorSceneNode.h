#ifndef qorSceneNode_h
#define qorSceneNode_h

#include "qorSmartPointer.h"
// The getters hand out the held assemblies, which needs the complete class.
#include "vtkQORAssembly.h"

#include <vtkSmartPointer.h>

#include <ostream>

class qorPipe;
class qorSceneGraph;
class qorVME;
class vtkRenderer;

/**
  One data-tree node in a view's scene: the visual pipe that draws it there, while it is
  shown, and one node assembly per renderer of the view. The assemblies nest like the tree:
  each one is a part of its parent's assembly in the same renderer (or a prop of the renderer
  for a node without parent scene node) and carries only the node's local pose. A scene node
  is visible while it has a pipe or a visible child; its assemblies follow. GUI thread
  only.
*/
class qorSceneNode
{
public:
  /** Null renderers get no assembly; a null parent puts the assemblies into the renderers. */
  qorSceneNode(qorSceneGraph *sceneGraph,
               qorSceneNode *parent,
               qorVME *node,
               vtkRenderer *front,
               vtkRenderer *back = nullptr,
               vtkRenderer *alwaysVisible = nullptr);
  /** Deletes the pipe, then takes the assemblies out of the parent's assemblies or renderers. */
  virtual ~qorSceneNode();
  qorSceneNode(const qorSceneNode &) = delete;
  qorSceneNode &operator=(const qorSceneNode &) = delete;

  /** The pipe that draws the node, null while the node is hidden; the scene node holds it. */
  qorPipe *GetPipe() const;
  /** Holds the pipe (replacing the one held before) and brings the visibility up to date. */
  void SetPipe(qorPipe *pipe);
  /** Lets the pipe go and brings the visibility up to date. */
  void DeletePipe();

  /** Forwarded to the pipe when there is one. */
  void Select(bool select);
  void UpdateProperty(bool fromTag = false);

  /**
    Visible while the node has a pipe or a visible child: a change is counted in the parent
    (which updates itself in turn) and given to the assemblies, and the top ancestor's
    assemblies are marked modified so that bounds and rendering are recomputed.
  */
  void UpdateVisibility();

  /** "Linked VME", "Visual Pipe" and the three renderers, one line each, then an empty line. */
  virtual void Print(std::ostream &os, const int tabs = 0) const;

  qorSceneGraph *GetSceneGraph() const { return m_Sg; }
  qorVME *GetVME() const { return m_Vme; }
  qorSceneNode *GetParent() const { return m_Parent; }

  vtkQORAssembly *GetAssemblyFront() const { return m_AssemblyFront; }
  vtkQORAssembly *GetAssemblyBack() const { return m_AssemblyBack; }
  vtkQORAssembly *GetAlwaysVisibleAssembly() const { return m_AlwaysVisibleAssembly; }
  vtkRenderer *GetRenFront() const { return m_RenFront; }
  vtkRenderer *GetRenBack() const { return m_RenBack; }
  vtkRenderer *GetAlwaysVisibleRenderer() const { return m_AlwaysVisibleRenderer; }

  ///@{
  /** Whether the view can show the node (default: true); set by the scene graph. */
  bool GetPipeCreatable() const { return m_PipeCreatable; }
  void SetPipeCreatable(bool creatable) { m_PipeCreatable = creatable; }
  ///@}
  ///@{
  /** Whether showing the node hides the shown node with its output class (default: false). */
  bool GetMutex() const { return m_Mutex; }
  void SetMutex(bool mutex) { m_Mutex = mutex; }
  ///@}
  bool IsVisible() const { return m_Visible; }
  int GetNumberOfVisibleChildren() const { return m_ChildrenVisible; }

  /** The next scene node in the scene graph's list. */
  qorSceneNode *GetNext() const { return m_Next; }
  void SetNext(qorSceneNode *next) { m_Next = next; }

private:
  void SetAssembliesVisibility(bool visible);

  qorSmartPointer<qorPipe> m_Pipe;
  bool m_PipeCreatable = true;
  vtkRenderer *m_RenFront;
  int m_ChildrenVisible = 0;
  bool m_Visible = false;
  bool m_Mutex = false;
  vtkSmartPointer<vtkQORAssembly> m_AssemblyFront;
  vtkRenderer *m_RenBack;
  vtkSmartPointer<vtkQORAssembly> m_AssemblyBack;
  vtkRenderer *m_AlwaysVisibleRenderer;
  vtkSmartPointer<vtkQORAssembly> m_AlwaysVisibleAssembly;
  qorSceneNode *m_Next = nullptr;
  qorSceneGraph *m_Sg;
  qorVME *m_Vme;
  qorSceneNode *m_Parent;
};

#endif

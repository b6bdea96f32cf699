#ifndef qorSceneNode_h
#define qorSceneNode_h

class qorPipe;
class qorSceneGraph;
class qorVME;

/** One data-tree node in a view's scene, with the visual pipe that draws it there. */
class qorSceneNode
{
public:
  qorSceneNode(qorSceneGraph *sceneGraph, qorVME *vme) : m_Sg(sceneGraph), m_Vme(vme) {}

  qorSceneGraph *GetSceneGraph() const { return m_Sg; }
  qorVME *GetVME() const { return m_Vme; }
  /** The pipe drawing the node; not owned. */
  qorPipe *GetPipe() const { return m_Pipe; }
  void SetPipe(qorPipe *pipe) { m_Pipe = pipe; }

private:
  qorSceneGraph *m_Sg;
  qorVME *m_Vme;
  qorPipe *m_Pipe = nullptr;
};

#endif

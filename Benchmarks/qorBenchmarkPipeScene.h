#ifndef qorBenchmarkPipeScene_h
#define qorBenchmarkPipeScene_h

#include "qorBenchmarkVolumeScene.h"

#include <memory>

class qorPipe;
class qorSceneGraph;
class qorVMERoot;
class qorVMEVolumeGray;
class qorView;

/**
  A benchmark window as a 3-D view holds it: a scene graph over its renderer with a root and a
  grey volume node holding the phantom (by reference), and the node's pipe made as the view
  makes it (the pipe given the view, then created on the node's scene node).
*/
class qorBenchmarkPipeScene : public qorBenchmarkVolumeScene
{
public:
  explicit qorBenchmarkPipeScene(int size);
  ~qorBenchmarkPipeScene();

  /** Creates the fresh pipe for the volume node; answers the milliseconds `Create` took. */
  double MakePipe(qorPipe *pipe);

  qorVMEVolumeGray *GetVolume() const { return this->Volume; }

private:
  qorView *View = nullptr;
  std::unique_ptr<qorSceneGraph> Sg;
  qorVMERoot *Root = nullptr;
  qorVMEVolumeGray *Volume = nullptr;
};

#endif

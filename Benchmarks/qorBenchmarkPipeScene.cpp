/*
 * Builds on the off-screen volume scene a minimal scene graph: a stub view that only lends the
 * graph, a root node and a grey volume node holding the shared phantom. The graph must exist
 * before the nodes are added to it. MakePipe then gives a pipe the view and creates it on the
 * volume's scene node, the same steps a 3-D view takes.
 */
#include "qorBenchmarkPipeScene.h"

#include "qorBenchmark.h"
#include "qorPipe.h"
#include "qorSceneGraph.h"
#include "qorSmartPointer.h"
#include "qorVMERoot.h"
#include "qorVMEVolumeGray.h"
#include "qorView.h"

#include <vtkImageData.h>
#include <vtkRenderer.h>

#include <chrono>
#include <cstdio>

namespace
{
/** A view as a VTK view is towards its pipes: it lends them its scene graph. */
class qorBenchmarkPipeView : public qorView
{
  qorTypeMacro(qorBenchmarkPipeView, qorView);

public:
  void SetBackgroundColor(wxColour) override {}
  qorSceneGraph *GetSceneGraph() override { return this->Sg; }

  qorSceneGraph *Sg = nullptr;

protected:
  qorBenchmarkPipeView() = default;
};
} // namespace

qorBenchmarkPipeScene::qorBenchmarkPipeScene(int size)
  : qorBenchmarkVolumeScene(size)
{
  auto *view = qorBenchmarkPipeView::New();
  // One Register each for View and Root, matched by the two UnRegister calls in the destructor.
  view->Register(nullptr);
  this->View = view;
  this->Sg = std::make_unique<qorSceneGraph>(view, this->Renderer);
  view->Sg = this->Sg.get();
  this->Root = qorVMERoot::New();
  this->Root->Register(nullptr);
  this->Sg->VmeAdd(this->Root);
  this->Volume = qorVMEVolumeGray::New();
  this->Volume->SetName("CT");
  // A refused phantom is only reported; the node is still added to the graph.
  if (this->Volume->SetData(qorBenchmark::Phantom(), 0, qorVMEGeneric::DATA_REFERENCE) != QOR_OK ||
      this->Root->AddChild(this->Volume) != QOR_OK)
  {
    std::fprintf(stderr, "the volume node refused the phantom\n");
  }
  this->Sg->VmeAdd(this->Volume);
}

qorBenchmarkPipeScene::~qorBenchmarkPipeScene()
{
  // The nodes leave the graph first. The view's pointer is cleared before the graph is freed, so
  // the view never points at a freed graph.
  this->Sg->VmeRemove(this->Root);
  static_cast<qorBenchmarkPipeView *>(this->View)->Sg = nullptr;
  this->Sg.reset();
  this->Root->CleanTree();
  this->Root->UnRegister(nullptr);
  this->View->UnRegister(nullptr);
}

double qorBenchmarkPipeScene::MakePipe(qorPipe *pipe)
{
  // Held while it is made; the node's scene node keeps it.
  qorSmartPointer<qorPipe> held = pipe;
  pipe->SetView(this->View);
  // Only Create is timed; SetView and the hold are not.
  const auto start = std::chrono::steady_clock::now();
  pipe->Create(this->Sg->Vme2Node(this->Volume));
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
    .count();
}

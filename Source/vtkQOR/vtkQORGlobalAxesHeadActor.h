#ifndef vtkQORGlobalAxesHeadActor_h
#define vtkQORGlobalAxesHeadActor_h

#include <vtkProp3D.h>

#include <string>

class vtkActor;
class vtkAssembly;
class vtkMatrix4x4;
class vtkPolyData;
class vtkPolyDataReader;
class vtkPropCollection;

/**
  An orientation marker shaped like a human head: a white surface model read once, at
  construction, from "3dHead.vtk" in the application's data folder ("Config/HelperData" in
  the installation folder; never the current folder). Without that file the actor draws
  nothing; owners check `GetHeadABSFileName` before showing it. Its one part lives in an
  assembly, which renders it and answers bounds and modification time.
*/
class vtkQORGlobalAxesHeadActor : public vtkProp3D
{
public:
  static vtkQORGlobalAxesHeadActor *New();
  vtkTypeMacro(vtkQORGlobalAxesHeadActor, vtkProp3D);

  vtkMTimeType GetMTime() override;
  void GetActors(vtkPropCollection *actors) override;
  double *GetBounds() override;
  int RenderOpaqueGeometry(vtkViewport *viewport) override;
  /** The model is opaque. */
  vtkTypeBool HasTranslucentPolygonalGeometry() override { return 0; }
  void ReleaseGraphicsResources(vtkWindow *window) override;

  /** The model's absolute path, or "3dHead.vtk NOT FOUND!" when there is no such file. */
  std::string GetHeadABSFileName();
  /** Moves the model's geometry once by the matrix; a second call adds its pose. */
  void SetInitialPose(vtkMatrix4x4 *matrix);

  /** The actor drawing the model. */
  vtkActor *GetHeadActor() { return this->HeadActor; }

protected:
  vtkQORGlobalAxesHeadActor();
  ~vtkQORGlobalAxesHeadActor() override;

  /** Reads the model named by `HeadFileName`; without the file the model is empty. */
  void ReadHead();

  vtkPolyDataReader *HeadReader;
  /** The model as read, then moved by the initial poses. */
  vtkPolyData *HeadData;
  vtkActor *HeadActor;
  vtkAssembly *Assembly;
  /** The model's bare file name. */
  std::string HeadFileName = "3dHead.vtk";

private:
  vtkQORGlobalAxesHeadActor(const vtkQORGlobalAxesHeadActor &) = delete;
  void operator=(const vtkQORGlobalAxesHeadActor &) = delete;
};

#endif

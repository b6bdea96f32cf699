/*
 * Exercises the shared polydata pipe behaviour through qorPipeSurface, and qorPipeMesh in one
 * case. Each pipe sits in a qorPolydataPipesTestScene, which builds the node, its material, the
 * pipe and its panel. The tests check how the material type decides whether the actor shares the
 * material's property, and what the front assembly holds. They check how the normals filter, edges
 * actor and outline actor are wired to the node's polydata, and how the panel's wireframe, edges,
 * thickness, normals and property controls keep the material, actors and control enablement in
 * step. Rendering tests capture a 64 by 64 picture and count pixels by colour to prove what is
 * actually drawn.
 */
#include "qorPipeGenericPolydata.h"

#include "qorEvent.h"
#include "qorEventRecorder.h"
#include "qorGUIMaterialButton.h"
#include "qorGUIPicButton.h"
#include "qorPipeMesh.h"
#include "qorPipeSurface.h"
#include "qorPolydataPipesTestScene.h"
#include "qorTestUnitTetrahedron.h"
#include "qorVMEMesh.h"
#include "vtkQORPolyDataNormals.h"

#include <vtkActor.h>
#include <vtkCellData.h>
#include <vtkMapper.h>
#include <vtkProp3DCollection.h>

#include <functional>

namespace
{
using qorPipeGenericPolydataScene = qorPolydataPipesTestScene<qorPipeSurface>;

/** The first window of class T below `window`, depth first; null when there is none. */
template<class T>
T *qorPipeGenericPolydataFind(wxWindow *window)
{
  // Pre-order depth-first search: each child is tested with dynamic_cast, then its own subtree is
  // searched before the next sibling, so the first match in that order is returned.
  for (wxWindow *child : window->GetChildren())
  {
    if (T *found = dynamic_cast<T *>(child))
    {
      return found;
    }
    if (T *found = qorPipeGenericPolydataFind<T>(child))
    {
      return found;
    }
  }
  return nullptr;
}

/** Red for a material without lighting, so the drawing can be counted. */
void qorPipeGenericPolydataRed(jyaMaterial *material)
{
  // Ambient 1 with diffuse 0 makes the colour independent of lights and normals, so covered pixels
  // come out close to (255, 0, 0), which the red test in the drawing test counts.
  material->m_Prop->SetColor(1, 0, 0);
  material->m_Prop->SetAmbient(1);
  material->m_Prop->SetDiffuse(0);
}

/** Pixels of the picture whose red, green and blue pass the test. */
int qorPipeGenericPolydataCount(vtkImageData *picture,
                                const std::function<bool(const std::vector<int> &)> &test)
{
  int count = 0;
  // The range is fixed at 64 by 64 pixels, the size the scenes here are captured at.
  for (int y = 0; y < 64; ++y)
  {
    for (int x = 0; x < 64; ++x)
    {
      // The bool from the test converts to 0 or 1, so the sum is the number of passing pixels.
      count += test(qorPixel(picture, x, y));
    }
  }
  return count;
}

/** What the panel and the pipe show of the wireframe mode right after the pipe was made. */
template<class T>
void qorPipeGenericPolydataExpectWireframeStart(qorVME *node, int materialType)
{
  // The scene applies this callback to the node's material during set-up, so the checks below see
  // the state the pipe takes from the material without any panel event.
  qorPolydataPipesTestScene<T> scene(node,
                                     [&](jyaMaterial *material)
                                     {
                                       material->m_MaterialType = materialType;
                                       material->m_Prop->SetRepresentationToWireframe();
                                     });
  T *pipe = scene.Pipe;
  // In wireframe the edges actor stays off and its checkbox unticked and disabled, while the
  // thickness slider is enabled because line width only matters for drawn lines.
  EXPECT_TRUE(pipe->GetWireframe());
  EXPECT_FALSE(pipe->GetShowEdges());
  EXPECT_FALSE(pipe->GetEdgesActor()->GetVisibility());
  EXPECT_EQ(pipe->GetActor()->GetProperty()->GetRepresentation(), VTK_WIREFRAME);
  // The template keyword is required because scene's type depends on T, which makes Control a
  // dependent member template.
  EXPECT_TRUE(scene.template Control<wxCheckBox>(T::ID_WIREFRAME)->GetValue());
  EXPECT_FALSE(scene.template Control<wxCheckBox>(T::ID_EDGES)->GetValue());
  EXPECT_FALSE(scene.Enabled(T::ID_EDGES));
  EXPECT_TRUE(scene.template Enabled<qorGUIFloatSlider>(T::ID_THICKNESS));
}
} // namespace

TEST(qorPipeGenericPolydata, BuildsTheSurfaceEdgesAndOutlineInTheFrontAssembly)
{
  // Each case gives a material type, whether the actor must share the material's property object,
  // and whether the panel's use-VTK-property box starts ticked. Only USE_VTK_PROPERTY shares it;
  // USE_TEXTURE still ticks the box while USE_LOOKUPTABLE does not.
  const struct
  {
    int MaterialType;
    bool MaterialsProperty;
    bool PropertyTicked;
  } cases[] = {
    { jyaMaterial::USE_VTK_PROPERTY, true, true },
    // The actor keeps a property of its own, which hides the back faces.
    { jyaMaterial::USE_LOOKUPTABLE, false, false },
    { jyaMaterial::USE_TEXTURE, false, true },
  };
  for (const auto &c : cases)
  {
    qorPipeGenericPolydataScene scene(qorPolydataPipesTestSurface(qorPolydataPipesTestSquare()),
                                      [&](jyaMaterial *material)
                                      { material->m_MaterialType = c.MaterialType; });
    qorPipeSurface *pipe = scene.Pipe;
    vtkActor *actor = pipe->GetActor();
    vtkProperty *property = actor->GetProperty();
    // Pointer comparison: when the objects are the same, edits to the material's property show
    // directly on the actor.
    EXPECT_EQ(property == scene.Material()->m_Prop, c.MaterialsProperty) << c.MaterialType;
    // Back-face culling is expected exactly when the actor has a property of its own.
    EXPECT_EQ(property->GetBackfaceCulling() != 0, !c.MaterialsProperty) << c.MaterialType;
    EXPECT_EQ(pipe->GetUseVTKProperty(), c.PropertyTicked) << c.MaterialType;
    EXPECT_EQ(scene.Control<wxCheckBox>(qorPipeGenericPolydata::ID_USE_VTK_PROPERTY)->GetValue(),
              c.PropertyTicked);
    // The material picture button must be enabled only while the use-property box is ticked, for
    // example disabled for USE_LOOKUPTABLE.
    auto *picture = qorPipeGenericPolydataFind<qorGUIPicButton>(scene.Gui());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->IsEnabled(), c.PropertyTicked) << c.MaterialType;

    // The front assembly must hold exactly three parts, namely the surface, edges and outline
    // actors.
    vtkProp3DCollection *parts = pipe->GetAssemblyFront()->GetParts();
    EXPECT_EQ(parts->GetNumberOfItems(), 3);
    for (vtkActor *part : { actor, pipe->GetEdgesActor(), pipe->GetOutlineActor() })
    {
      EXPECT_TRUE(parts->IsItemPresent(part));
    }
    // Deleting the node's pipe through the scene must remove all three parts from the front
    // assembly.
    scene.Scene.DeletePipe(scene.Node);
    EXPECT_EQ(parts->GetNumberOfItems(), 0);
  }
}

TEST(qorPipeGenericPolydata, LightsTheNodesPolydataAndOutlinesItsBounds)
{
  qorPipeGenericPolydataScene scene(qorPolydataPipesTestSurface(qorPolydataPipesTestSquare()));
  qorPipeSurface *pipe = scene.Pipe;
  // The pipe draws the node's output polydata object itself, as the pointer equality shows.
  vtkPolyData *drawn = pipe->GetPolyData();
  EXPECT_EQ(drawn, scene.Node->GetOutput()->GetVTKData());

  // By default normals are computed per point and auto-oriented, with cell normals off until the
  // panel's normals mode changes.
  vtkQORPolyDataNormals *normals = pipe->GetNormalsFilter();
  EXPECT_EQ(normals->GetInput(), drawn);
  EXPECT_TRUE(normals->GetAutoOrientNormals());
  EXPECT_TRUE(normals->GetComputePointNormals());
  EXPECT_FALSE(normals->GetComputeCellNormals());
  // The mapper reads the filter's output, so the surface is lit with computed normals while the
  // edges mapper below reads the raw polydata.
  EXPECT_EQ(pipe->GetMapper()->GetInputAlgorithm(), normals);
  // Polygon offset is a process-wide vtkMapper setting; with it, edge lines lying on the surface
  // faces are drawn over them instead of fighting for depth.
  EXPECT_EQ(vtkMapper::GetResolveCoincidentTopology(), VTK_RESOLVE_POLYGON_OFFSET);

  // Edges start hidden, in wireframe, without scalar colouring, fed straight from the drawn
  // polydata.
  vtkActor *edges = pipe->GetEdgesActor();
  EXPECT_FALSE(edges->GetVisibility());
  EXPECT_EQ(edges->GetProperty()->GetRepresentation(), VTK_WIREFRAME);
  EXPECT_FALSE(edges->GetMapper()->GetScalarVisibility());
  EXPECT_EQ(edges->GetMapper()->GetInput(), drawn);

  // The outline starts hidden and unpickable, so it neither shows nor takes picks until the node
  // is selected.
  vtkActor *outline = pipe->GetOutlineActor();
  EXPECT_FALSE(outline->GetVisibility());
  EXPECT_FALSE(outline->GetPickable());
  // A white, fully ambient, flat wireframe looks the same whatever the lighting.
  vtkProperty *white = outline->GetProperty();
  EXPECT_EQ(std::vector<double>(white->GetColor(), white->GetColor() + 3),
            (std::vector<double>{ 1, 1, 1 }));
  EXPECT_EQ(white->GetAmbient(), 1.0);
  EXPECT_EQ(white->GetRepresentation(), VTK_WIREFRAME);
  EXPECT_EQ(white->GetInterpolation(), VTK_FLAT);
  // Update runs the outline's pipeline so the mapper's bounds come from data. The square spans 0
  // to 10 in x and y at z = 0, giving {0, 10, 0, 10, 0, 0}.
  outline->GetMapper()->Update();
  double bounds[6];
  outline->GetMapper()->GetBounds(bounds);
  EXPECT_EQ(std::vector<double>(bounds, bounds + 6), (std::vector<double>{ 0, 10, 0, 10, 0, 0 }));
}

TEST(qorPipeGenericPolydata, AWireframeMaterialStartsInWireframe)
{
  // Surfaces hide their edges from the start, meshes show them unless in wireframe.
  qorPipeGenericPolydataExpectWireframeStart<qorPipeSurface>(
    qorPolydataPipesTestSurface(qorPolydataPipesTestSquare()), jyaMaterial::USE_VTK_PROPERTY);
  // SetData must succeed on the unit tetrahedron before the mesh pipe can read it.
  qorVMEMesh *mesh = qorVMEMesh::New();
  ASSERT_EQ(mesh->SetData(qorTestUnitTetrahedron(), 0), QOR_OK);
  qorPipeGenericPolydataExpectWireframeStart<qorPipeMesh>(mesh, jyaMaterial::USE_VTK_PROPERTY);
  // A table material's actor draws its own property in wireframe too.
  qorPipeGenericPolydataExpectWireframeStart<qorPipeSurface>(
    qorPolydataPipesTestSurface(qorPolydataPipesTestSquare()), jyaMaterial::USE_LOOKUPTABLE);
}

TEST(qorPipeGenericPolydata, ThePanelSwitchesWireframeEdgesThicknessNormalsAndProperty)
{
  // The square carries a "pressure" scalar array, which gives the scalar-map tick below something
  // to colour with.
  qorPipeGenericPolydataScene scene(
    qorPolydataPipesTestSurface(qorPolydataPipesTestSquare({ { "pressure", 0, 3 } })));
  qorPipeSurface *pipe = scene.Pipe;
  jyaMaterial *material = scene.Material();
  vtkActor *actor = pipe->GetActor();
  vtkActor *edges = pipe->GetEdgesActor();
  // The pipe starts in surface mode, so the thickness slider is disabled and the edges box
  // enabled.
  EXPECT_FALSE(scene.Enabled<qorGUIFloatSlider>(qorPipeGenericPolydata::ID_THICKNESS));
  EXPECT_TRUE(scene.Enabled(qorPipeGenericPolydata::ID_EDGES));
  // Snapshot of the camera update count, used to prove that ticking edges asks the view to render
  // again.
  const int renders = scene.Scene.Logic.CameraUpdates;

  scene.Tick(qorPipeGenericPolydata::ID_EDGES, true);
  EXPECT_TRUE(edges->GetVisibility());
  EXPECT_GT(scene.Scene.Logic.CameraUpdates, renders);

  // The edges ticked show only on the surface; the thickness counts only in wireframe.
  auto setWireframe = [&](bool wireframe)
  {
    scene.Tick(qorPipeGenericPolydata::ID_WIREFRAME, wireframe);
    const int representation = wireframe ? VTK_WIREFRAME : VTK_SURFACE;
    EXPECT_EQ(material->m_Prop->GetRepresentation(), representation);
    EXPECT_EQ(material->m_Representation, representation);
    EXPECT_EQ(edges->GetVisibility() != 0, !wireframe);
    EXPECT_EQ(scene.Enabled<qorGUIFloatSlider>(qorPipeGenericPolydata::ID_THICKNESS), wireframe);
    EXPECT_EQ(scene.Enabled(qorPipeGenericPolydata::ID_EDGES), !wireframe);
  };
  // Each switch checks the material property, the material's stored representation, edges
  // visibility and control enablement together. Because edges were ticked above, wireframe hides
  // them and surface brings them back.
  setWireframe(true);

  // Thickness goes both to the pipe and to the material property's line width, which VTK keeps as
  // a float.
  scene.Slide(qorPipeGenericPolydata::ID_THICKNESS, 3.0);
  EXPECT_DOUBLE_EQ(pipe->GetThickness(), 3.0);
  EXPECT_FLOAT_EQ(material->m_Prop->GetLineWidth(), 3.0f);

  // Switching the colouring keeps the representation.
  scene.Tick(qorPipeGenericPolydata::ID_SCALAR_MAP_ACTIVE, true);
  // Turning the scalar map on makes the mapper colour by scalars, while the actor's representation
  // stays wireframe.
  EXPECT_TRUE(pipe->GetMapper()->GetScalarVisibility());
  EXPECT_EQ(actor->GetProperty()->GetRepresentation(), VTK_WIREFRAME);

  // Back to surface, the edges reappear because they are still ticked.
  setWireframe(false);

  vtkQORPolyDataNormals *normals = pipe->GetNormalsFilter();
  // Mode 1 computes only cell normals and mode 0 only point normals, and the filter's output
  // arrays follow. Mode 1 runs first so the loop ends back at the point-normal default.
  for (int mode : { 1, 0 })
  {
    scene.Choose(qorPipeGenericPolydata::ID_NORMALS_TYPE, mode);
    EXPECT_EQ(pipe->GetNormalsMode(), mode);
    EXPECT_EQ(normals->GetComputeCellNormals() != 0, mode == 1);
    EXPECT_EQ(normals->GetComputePointNormals() != 0, mode == 0);
    EXPECT_EQ(normals->GetOutput()->GetCellData()->GetNormals() != nullptr, mode == 1);
    EXPECT_EQ(normals->GetOutput()->GetPointData()->GetNormals() != nullptr, mode == 0);
  }

  auto *picture = qorPipeGenericPolydataFind<qorGUIPicButton>(scene.Gui());
  ASSERT_NE(picture, nullptr);
  // Unticking gives the actor a property of its own with back-face culling and disables the
  // material button; ticking again restores the shared material property and the button.
  scene.Tick(qorPipeGenericPolydata::ID_USE_VTK_PROPERTY, false);
  EXPECT_NE(actor->GetProperty(), material->m_Prop);
  EXPECT_TRUE(actor->GetProperty()->GetBackfaceCulling());
  EXPECT_FALSE(picture->IsEnabled());
  scene.Tick(qorPipeGenericPolydata::ID_USE_VTK_PROPERTY, true);
  EXPECT_EQ(actor->GetProperty(), material->m_Prop);
  EXPECT_TRUE(picture->IsEnabled());
  scene.ExpectOtherEventsReachTheListener();
}

TEST(qorPipeGenericPolydata, AMaterialEditedIntoWireframeSwitchesThePipe)
{
  qorPipeGenericPolydataScene scene(qorPolydataPipesTestSurface(qorPolydataPipesTestSquare()));
  qorPipeSurface *pipe = scene.Pipe;
  jyaMaterial *material = scene.Material();
  // The view's logic lets the user edit the material before the request returns.
  int representation = VTK_WIREFRAME;
  bool wireframeWhenAsked = true;
  qorEventRecorder listener;
  // Records whether the pipe was in wireframe when the request arrived, then edits the material
  // the way a user would.
  listener.Action = [&](qorEventBase *)
  {
    wireframeWhenAsked = pipe->GetWireframe();
    material->m_Prop->SetRepresentation(representation);
  };
  pipe->SetListener(&listener);
  auto *picture = qorPipeGenericPolydataFind<qorGUIPicButton>(scene.Gui());
  ASSERT_NE(picture, nullptr);

  // Clicking the picture sends only ID_CHOOSE_MATERIAL to the listener. The pipe was not yet in
  // wireframe when asked, yet is right after, so it re-reads the material once the request
  // returns.
  qorSendCommand(picture, wxEVT_BUTTON);
  EXPECT_EQ(listener.Ids(), (std::vector<int>{ qorGUIMaterialButton::ID_CHOOSE_MATERIAL }));
  EXPECT_FALSE(wireframeWhenAsked);
  EXPECT_TRUE(pipe->GetWireframe());
  // Entering wireframe through the material disables the edges box, the same as the panel tick.
  EXPECT_FALSE(scene.Enabled(qorPipeGenericPolydata::ID_EDGES));

  // The second click edits the material back to surface, and the pipe and the edges box follow
  // again.
  representation = VTK_SURFACE;
  qorSendCommand(picture, wxEVT_BUTTON);
  EXPECT_FALSE(pipe->GetWireframe());
  EXPECT_TRUE(scene.Enabled(qorPipeGenericPolydata::ID_EDGES));
}

TEST(qorPipeGenericPolydata, DrawsTheMaterialsSurfaceItsWireframeEdgesAndSelection)
{
  // The material is painted unlit red so surface pixels can be counted.
  qorPipeGenericPolydataScene scene(qorPolydataPipesTestSurface(qorPolydataPipesTestSquare()),
                                    qorPipeGenericPolydataRed);
  qorPipeSurface *pipe = scene.Pipe;
  scene.LookFromAbove();
  auto count = [&](const std::function<bool(const std::vector<int> &)> &test)
  { return qorPipeGenericPolydataCount(scene.Scene.Capture(), test); };
  // A pixel is red when its R value is above 200 and G and B are below 60, and white when all
  // three are above 200. For example, (255, 0, 0) counts as red and (255, 255, 255) as white.
  auto red = [](const std::vector<int> &p) { return p[0] > 200 && p[1] < 60 && p[2] < 60; };
  auto white = [](const std::vector<int> &p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; };

  // The filled square must cover more than 1000 of the 4096 pixels, with nothing white before
  // selection.
  const int filled = count(red);
  EXPECT_GT(filled, 1000);
  EXPECT_EQ(count(white), 0);

  // The edges, the middle one at x = 5 too, lie over the surface.
  scene.Tick(qorPipeGenericPolydata::ID_EDGES, true);
  // The capture is kept in a smart pointer because the loop below reads it many times.
  vtkSmartPointer<vtkImageData> withEdges = scene.Scene.Capture();
  int middle = 0;
  // A band four pixels wide (x 30 to 33) and 32 high (y 16 to 47), 128 pixels, around the
  // picture's middle column, where the square's x = 5 edge falls. More than 24 non-red pixels
  // there means the edge line is drawn over the surface.
  for (int y = 16; y < 48; ++y)
  {
    for (int x = 30; x < 34; ++x)
    {
      middle += !red(qorPixel(withEdges, x, y));
    }
  }
  EXPECT_GT(middle, 24);
  // Edges go off again so the wireframe count below sees only the surface's own lines.
  scene.Tick(qorPipeGenericPolydata::ID_EDGES, false);

  scene.Tick(qorPipeGenericPolydata::ID_WIREFRAME, true);
  // Wireframe leaves only lines red: at least one pixel but under a quarter of the fill, for
  // example under 250 if the fill was 1000.
  const int lines = count(red);
  EXPECT_GT(lines, 0);
  EXPECT_LT(lines, filled / 4);
  scene.Tick(qorPipeGenericPolydata::ID_WIREFRAME, false);

  // Selected, the corners of the bounds show in white, unless the surface is hidden.
  scene.Scene.Sg->VmeSelect(scene.Node, true);
  // Selection shows the outline and its white corners, and deselecting removes every white pixel
  // again.
  EXPECT_TRUE(pipe->GetOutlineActor()->GetVisibility());
  EXPECT_GT(count(white), 0);
  scene.Scene.Sg->VmeSelect(scene.Node, false);
  EXPECT_EQ(count(white), 0);
  // With the surface actor hidden, a new selection must leave the outline off.
  pipe->GetActor()->VisibilityOff();
  scene.Scene.Sg->VmeSelect(scene.Node, true);
  EXPECT_FALSE(pipe->GetOutlineActor()->GetVisibility());
}

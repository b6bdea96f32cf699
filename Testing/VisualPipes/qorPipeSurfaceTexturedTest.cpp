/*
 * Tests the textured surface pipe: how the node's material decides the texture picture, the
 * texture coordinates fed to the mapper and the mapper's scalar range. A callback shapes that
 * material before the pipe is made. Most scenes come from the polydata test scene, which takes the
 * callback. Where the material names an image node by id, the RX scene is used instead, and the
 * image node is added before the pipe is made. Other tests drive the pipe through its events and
 * panel rows: choosing an image node through a listener, switching parts of the material, showing
 * props on selection and logging texture ids that find no image.
 */
#include "qorPipeSurfaceTextured.h"

#include "qorAxes.h"
#include "qorGUILutSwatch.h"
#include "qorLODActor.h"
#include "qorPipeFactoryTestHelpers.h"
#include "qorPolydataPipesTestScene.h"
#include "qorTestRecorders.h"
#include "qorVMEImage.h"
#include "vtkQORAssembly.h"

#include <vtkFloatArray.h>
#include <vtkImageData.h>
#include <vtkLookupTable.h>
#include <vtkPolyDataMapper.h>
#include <vtkProp3DCollection.h>
#include <vtkTexture.h>
#include <vtkTextureMapToCylinder.h>
#include <vtkTextureMapToPlane.h>
#include <vtkTextureMapToSphere.h>
#include <wx/button.h>

#include <string>

namespace
{
/** A 2 x 2 picture of one colour. */
vtkSmartPointer<vtkImageData> qorPipeSurfaceTexturedPicture(unsigned char r,
                                                            unsigned char g,
                                                            unsigned char b)
{
  auto image = vtkSmartPointer<vtkImageData>::New();
  image->SetDimensions(2, 2, 1);
  // Three unsigned-char components per point, so the 4 pixels take 12 bytes, and the loop writes
  // pixel i at bytes 3i to 3i + 2.
  image->AllocateScalars(VTK_UNSIGNED_CHAR, 3);
  auto *pixels = static_cast<unsigned char *>(image->GetScalarPointer());
  for (int i = 0; i < 4; ++i)
  {
    pixels[3 * i] = r;
    pixels[3 * i + 1] = g;
    pixels[3 * i + 2] = b;
  }
  return image;
}

/** The node's material made a texture material before the pipe is made. */
auto qorPipeSurfaceTexturedUsing(vtkImageData *image, int id = -1, int mode = 0)
{
  // The lambda captures the raw picture pointer, the id and the mode by value. It holds no
  // reference on the picture, so the caller's smart pointer must keep the picture alive until the
  // lambda is called.
  return [=](jyaMaterial *material)
  {
    material->m_MaterialType = jyaMaterial::USE_TEXTURE;
    // The material holds a picture or names the node of one.
    if (image)
    {
      material->SetMaterialTexture(image);
    }
    else
    {
      // Used only when no picture is given; with the defaults the id is -1.
      material->SetMaterialTextureID(id);
    }
    material->m_TextureMappingMode = mode;
  };
}

using qorPipeSurfaceTexturedScene = qorPolydataPipesTestScene<qorPipeSurfaceTextured>;
} // namespace

TEST(qorPipeSurfaceTextured, IsMadeByNameWithItsDescription)
{
  // The pipe must be registered with the factory under exactly this description.
  qorExpectPipeRegistered<qorPipeSurfaceTextured>("Pipe for render vtk polydata as textured surface rendering");
}

TEST(qorPipeSurfaceTextured, MappingModesGiveTextureCoordinatesWhereTheDataHasNone)
{
  vtkSmartPointer<vtkImageData> picture = qorPipeSurfaceTexturedPicture(255, 0, 0);
  // Modes 0 to 2 each put a texture-map filter, named by its class, in front of the mapper. Mode 3
  // gives the mapper the node's data directly.
  const struct
  {
    int Mode;
    const char *Filter; // null: the data itself
  } cases[] = {
    { 0, "vtkTextureMapToPlane" },
    { 1, "vtkTextureMapToCylinder" },
    { 2, "vtkTextureMapToSphere" },
    { 3, nullptr },
  };
  for (const auto &c : cases)
  {
    // Failures report the mode of the case that produced them.
    SCOPED_TRACE(c.Mode);
    qorVMESurface *surface = qorPolydataPipesTestSurface(qorPolydataPipesTestSquare());
    qorPipeSurfaceTexturedScene scene(surface, qorPipeSurfaceTexturedUsing(picture, -1, c.Mode));
    vtkAlgorithm *feeder = scene.Pipe->GetMapper()->GetInputAlgorithm();
    if (!c.Filter)
    {
      EXPECT_EQ(scene.Pipe->GetMapper()->GetInput(), surface->GetOutput()->GetVTKData());
      continue;
    }
    ASSERT_NE(feeder, nullptr);
    EXPECT_STREQ(feeder->GetClassName(), c.Filter);
    // SafeDownCast gives null for the other two classes, so only the branch of this case's filter
    // runs.
    if (auto *plane = vtkTextureMapToPlane::SafeDownCast(feeder))
    {
      EXPECT_TRUE(plane->GetAutomaticPlaneGeneration());
    }
    if (auto *cylinder = vtkTextureMapToCylinder::SafeDownCast(feeder))
    {
      EXPECT_FALSE(cylinder->GetPreventSeam());
    }
    if (auto *sphere = vtkTextureMapToSphere::SafeDownCast(feeder))
    {
      EXPECT_FALSE(sphere->GetPreventSeam());
    }
    // The filter must run before its output holds the texture coordinates checked next.
    scene.Pipe->GetMapper()->Update();
    EXPECT_NE(scene.Pipe->GetMapper()->GetInput()->GetPointData()->GetTCoords(), nullptr);
  }

  // Coordinates the data has are kept.
  vtkSmartPointer<vtkPolyData> square = qorPolydataPipesTestSquare();
  // Two components per point with every value 0.5: ready-made coordinates, so even the cylinder
  // mode (1) below must not add a filter.
  vtkNew<vtkFloatArray> coordinates;
  coordinates->SetNumberOfComponents(2);
  coordinates->SetNumberOfTuples(square->GetNumberOfPoints());
  coordinates->Fill(0.5);
  square->GetPointData()->SetTCoords(coordinates);
  qorVMESurface *surface = qorPolydataPipesTestSurface(square);
  qorPipeSurfaceTexturedScene scene(surface, qorPipeSurfaceTexturedUsing(picture, -1, 1));
  EXPECT_EQ(scene.Pipe->GetMapper()->GetInput(), surface->GetOutput()->GetVTKData());
}

TEST(qorPipeSurfaceTextured, DrawsTheMaterialsPictureOnTheSurface)
{
  vtkSmartPointer<vtkImageData> picture = qorPipeSurfaceTexturedPicture(0, 255, 0);
  qorVMESurface *surface = qorPolydataPipesTestSurface(qorPolydataPipesTestSquare());
  qorPipeSurfaceTexturedScene scene(surface, qorPipeSurfaceTexturedUsing(picture));
  qorPipeSurfaceTextured *pipe = scene.Pipe;
  // The texture reads the material's picture itself, the actor draws with that texture, and the
  // texture's table is the material's colour table.
  EXPECT_EQ(pipe->GetTexture()->GetInput(), picture.Get());
  EXPECT_EQ(pipe->GetActor()->GetTexture(), pipe->GetTexture());
  EXPECT_EQ(pipe->GetTexture()->GetLookupTable(), scene.Material()->m_ColorLut);
  EXPECT_TRUE(pipe->GetUseTexture());
  EXPECT_TRUE(pipe->GetUseLookupTable());
  EXPECT_FALSE(pipe->GetUseVTKProperty());
  EXPECT_EQ(pipe->GetActor()->GetPixelThreshold(), 1);

  // Full ambient and no diffuse light take the light's direction out of the shading, so the
  // captured colour follows the green picture.
  pipe->GetActor()->GetProperty()->SetAmbient(1.0);
  pipe->GetActor()->GetProperty()->SetDiffuse(0.0);
  scene.LookFromAbove();
  vtkSmartPointer<vtkImageData> shot = scene.Scene.Capture();
  // Green above 200 with red and blue below 30 shows the picture, not the actor's colour, was
  // drawn.
  const std::vector<int> centre = qorPixel(shot, 32, 32);
  EXPECT_GT(centre[1], 200);
  EXPECT_LT(centre[0], 30);
  EXPECT_LT(centre[2], 30);

  // Without the texture the surface takes the actor's own white.
  scene.Tick(qorPipeSurfaceTextured::ID_USE_TEXTURE, false);
  // Unticking removes the texture from the actor and disables the button for choosing another one.
  EXPECT_EQ(pipe->GetActor()->GetTexture(), nullptr);
  EXPECT_FALSE(scene.Enabled<wxButton>(qorPipeSurfaceTextured::ID_CHOOSE_TEXTURE));
  const std::vector<int> plain = qorPixel(scene.Scene.Capture(), 32, 32);
  // On failure the stream prints all three channels.
  EXPECT_GT(plain[0], 200) << plain[0] << " " << plain[1] << " " << plain[2];
}

TEST(qorPipeSurfaceTextured, TakesTheTextureFromTheImageNodeItsIdNames)
{
  qorRXPipesTestScene scene;
  qorVMEImage *image = qorVMEImage::New();
  vtkSmartPointer<vtkImageData> picture = qorPipeSurfaceTexturedPicture(200, 10, 10);
  // Point 3's first component becomes 10, so that component spans 10 to 200, the range the mapper
  // is expected to take below.
  picture->GetPointData()->GetScalars()->SetComponent(3, 0, 10);
  ASSERT_EQ(image->SetData(picture.Get(), 0), QOR_OK);
  scene.Add(image);
  qorVMESurface *surface = qorPolydataPipesTestSurface(qorPolydataPipesTestSquare());
  scene.Add(surface);
  // The material names the image node only by id, so the pipe must find that node in the scene.
  // The callback is called directly here because MakePipe takes none.
  qorPipeSurfaceTexturedUsing(nullptr, image->GetId())(surface->GetMaterial());

  qorPipeSurfaceTextured *pipe = scene.MakePipe<qorPipeSurfaceTextured>(surface);
  EXPECT_EQ(pipe->GetTexture()->GetInput(), image->GetOutput()->GetVTKData());
  // The mapper's range is the picture's.
  EXPECT_DOUBLE_EQ(pipe->GetMapper()->GetScalarRange()[0], 10);
  EXPECT_DOUBLE_EQ(pipe->GetMapper()->GetScalarRange()[1], 200);
  // A texture material follows its table's range.
  surface->GetMaterial()->m_ColorLut->SetTableRange(5, 50);
  // After the table range changes, UpdateProperty makes the pipe read the material again.
  pipe->UpdateProperty();
  EXPECT_DOUBLE_EQ(pipe->GetMapper()->GetScalarRange()[1], 50);
  scene.DeletePipe(surface);
}

TEST(qorPipeSurfaceTextured, SelectionShowsOutlineAndAxesAndEveryPropGoesWithThePipe)
{
  // Each case runs once with a back renderer and once without. With one, the actor and the outline
  // go into the back assembly, while the front assembly gets a ghost actor. The ghost shares the
  // mapper, has opacity 0 and cannot be picked.
  for (bool back : { false, true })
  {
    SCOPED_TRACE(back ? "with back renderer" : "front only");
    qorRXPipesTestScene scene(back);
    qorVMESurface *surface = qorPolydataPipesTestSurface(qorPolydataPipesTestSquare());
    scene.Add(surface);
    qorPipeSurfaceTextured *pipe = scene.MakePipe<qorPipeSurfaceTextured>(surface);
    vtkQORAssembly *front = pipe->GetAssemblyFront();
    vtkQORAssembly *drawnIn = back ? pipe->GetAssemblyBack() : front;
    EXPECT_TRUE(drawnIn->GetParts()->IsItemPresent(pipe->GetActor()));
    EXPECT_TRUE(drawnIn->GetParts()->IsItemPresent(pipe->GetOutlineActor()));
    EXPECT_EQ(pipe->GetActor()->GetProperty(), surface->GetMaterial()->m_Prop);
    if (back)
    {
      ASSERT_NE(pipe->GetGhostActor(), nullptr);
      EXPECT_TRUE(front->GetParts()->IsItemPresent(pipe->GetGhostActor()));
      EXPECT_EQ(pipe->GetGhostActor()->GetMapper(), pipe->GetMapper());
      EXPECT_EQ(pipe->GetGhostActor()->GetProperty()->GetOpacity(), 0.0);
      EXPECT_FALSE(pipe->GetGhostActor()->GetPickable());
    }
    else
    {
      EXPECT_EQ(pipe->GetGhostActor(), nullptr);
    }
    ASSERT_NE(pipe->GetAxes(), nullptr);
    // Selecting and then deselecting must switch the outline and the axes on and off together.
    for (bool select : { true, false })
    {
      pipe->Select(select);
      EXPECT_EQ(pipe->GetOutlineActor()->GetVisibility() != 0, select);
      EXPECT_EQ(pipe->GetAxes()->GetActor()->GetVisibility() != 0, select);
    }
    scene.DeletePipe(surface);
    // Without a back renderer drawnIn is the front assembly, so both checks look at the same
    // collection.
    EXPECT_EQ(front->GetParts()->GetNumberOfItems(), 0);
    EXPECT_EQ(drawnIn->GetParts()->GetNumberOfItems(), 0);
  }
}

namespace
{
/** The application's side of node choosing: remembers the request, answers with a node. */
struct qorPipeSurfaceTexturedChooser : qorObserver
{
  // Stands in for the application: it records the request and puts its answer into the event with
  // SetVme. The test then shows that the pipe acts on that answer.
  void OnEvent(qorEventBase *event) override
  {
    auto *e = qorEvent::SafeDownCast(event);
    // An assertion in a void function only returns from OnEvent; the test goes on.
    ASSERT_NE(e, nullptr);
    Id = e->GetId();
    // The title is empty when the event carries no string.
    Title = e->GetString() ? e->GetString()->GetCStr() : "";
    Accept = e->GetAcceptFunction();
    e->SetVme(Answer);
  }
  // Until an event comes, the chooser answers null and keeps id 0 and an empty title.
  qorVME *Answer = nullptr;
  int Id = 0;
  std::string Title;
  qorVMEAcceptFunction Accept = nullptr;
};
} // namespace

TEST(qorPipeSurfaceTextured, ChooseTextureAsksForAnImageAndTexturesWithIt)
{
  qorVMESurface *surface = qorPolydataPipesTestSurface(qorPolydataPipesTestSquare());
  qorPipeSurfaceTexturedScene scene(surface);
  qorPipeSurfaceTextured *pipe = scene.Pipe;
  qorVMEImage *image = qorVMEImage::New();
  ASSERT_EQ(image->SetData(qorPipeSurfaceTexturedPicture(1, 2, 3).Get(), 0), QOR_OK);
  scene.Scene.Add(image);

  qorPipeSurfaceTexturedChooser chooser;
  pipe->SetListener(&chooser);
  pipe->CreateGui();
  // A listener answering with something else than an image changes nothing.
  chooser.Answer = surface;
  qorEvent press(pipe->GetGui(), qorPipeSurfaceTextured::ID_CHOOSE_TEXTURE);
  pipe->OnEvent(&press);
  EXPECT_EQ(chooser.Id, VME_CHOOSE);
  EXPECT_EQ(chooser.Title, "Choose texture");
  ASSERT_NE(chooser.Accept, nullptr);
  // The accept function takes an image node and refuses both a surface node and null.
  EXPECT_TRUE(chooser.Accept(image));
  EXPECT_FALSE(chooser.Accept(surface));
  EXPECT_FALSE(chooser.Accept(nullptr));
  EXPECT_EQ(surface->GetMaterial()->m_MaterialType, jyaMaterial::USE_VTK_PROPERTY);

  chooser.Answer = image;
  qorEvent again(pipe->GetGui(), qorPipeSurfaceTextured::ID_CHOOSE_TEXTURE);
  pipe->OnEvent(&again);
  // With an image as the answer, the material switches to a texture material that names the image
  // by id. The texture then reads the image's data.
  EXPECT_EQ(surface->GetMaterial()->m_MaterialType, jyaMaterial::USE_TEXTURE);
  EXPECT_EQ(surface->GetMaterial()->GetMaterialTextureID(), image->GetId());
  EXPECT_EQ(pipe->GetTexture()->GetInput(), image->GetOutput()->GetVTKData());
  EXPECT_EQ(pipe->GetActor()->GetTexture(), pipe->GetTexture());
  EXPECT_TRUE(scene.Enabled(qorPipeSurfaceTextured::ID_USE_TEXTURE));
  // The chooser is declared after the scene, so it is destroyed first. Clearing the listener
  // leaves the pipe no pointer to it while the scene is torn down.
  pipe->SetListener(nullptr);
}

TEST(qorPipeSurfaceTextured, PanelRowsSwitchThePartsOfTheMaterial)
{
  // A point array named heat whose range ends at 40, the upper scalar range checked below.
  vtkSmartPointer<vtkPolyData> square = qorPolydataPipesTestSquare({ { "heat", 0, 40 } });
  square->GetPointData()->SetActiveScalars("heat");
  qorVMESurface *surface = qorPolydataPipesTestSurface(square);
  qorPipeSurfaceTexturedScene scene(surface);
  qorPipeSurfaceTextured *pipe = scene.Pipe;
  // Active point scalars colour the surface over their range.
  EXPECT_TRUE(pipe->GetScalarVisibility());
  EXPECT_DOUBLE_EQ(pipe->GetMapper()->GetScalarRange()[1], 40);
  // No picture and no id: the texture cannot be switched on.
  EXPECT_FALSE(scene.Enabled(qorPipeSurfaceTextured::ID_USE_TEXTURE));

  // Unticking gives the actor a property other than the material's; ticking again gives it back.
  scene.Tick(qorPipeSurfaceTextured::ID_USE_VTK_PROPERTY, false);
  EXPECT_NE(pipe->GetActor()->GetProperty(), surface->GetMaterial()->m_Prop);
  scene.Tick(qorPipeSurfaceTextured::ID_USE_VTK_PROPERTY, true);
  EXPECT_EQ(pipe->GetActor()->GetProperty(), surface->GetMaterial()->m_Prop);
  scene.Tick(qorPipeSurfaceTextured::ID_SCALAR_VISIBILITY, false);
  EXPECT_FALSE(pipe->GetMapper()->GetScalarVisibility());
  // The surface and its selection corners fade together, as the row says.
  for (bool lod : { false, true })
  {
    // The first pass checks that fading is off by default; the second checks it after the LOD
    // tick.
    if (lod)
    {
      scene.Tick(qorPipeSurfaceTextured::ID_ENABLE_LOD, true);
    }
    for (qorLODActor *actor : { pipe->GetActor(), pipe->GetOutlineActor() })
    {
      EXPECT_EQ(actor->GetEnableFading() != 0, lod);
    }
  }
  scene.Tick(qorPipeSurfaceTextured::ID_USE_LOOKUP_TABLE, true);
  // Ticking the lookup-table row enables the colour-table swatch.
  EXPECT_TRUE(scene.Enabled<qorGUILutSwatch>(qorPipeSurfaceTextured::ID_LUT));
  scene.ExpectOtherEventsReachTheListener();

  // A data update of another node reads nothing again.
  surface->GetMaterial()->m_MaterialType = jyaMaterial::USE_TEXTURE;
  surface->GetMaterial()->m_ColorLut->SetTableRange(3, 7);
  qorVMESurface *other = qorPolydataPipesTestSurface(qorPolydataPipesTestSquare());
  scene.Scene.Add(other);
  const double before = pipe->GetMapper()->GetScalarRange()[1];
  // An output update sent by another node must leave the range as it was. The same event from the
  // pipe's own node makes the pipe read the material again.
  qorEventBase foreign(other, VME_OUTPUT_DATA_UPDATE);
  pipe->OnEvent(&foreign);
  EXPECT_DOUBLE_EQ(pipe->GetMapper()->GetScalarRange()[1], before);
  qorEventBase own(surface, VME_OUTPUT_DATA_UPDATE);
  pipe->OnEvent(&own);
  EXPECT_DOUBLE_EQ(pipe->GetMapper()->GetScalarRange()[1], 7);
}

TEST(qorPipeSurfaceTextured, TextureIdsWithoutImageAreLoggedAndDrawnUntextured)
{
  // Two ways a texture id finds no image: no id at all (-1), and an id that no node in the scene
  // has.
  const struct
  {
    const char *Name;
    int Id;
    const char *Line;
  } cases[] = {
    { "no id", -1, "texture info not correctly stored inside material!!" },
    { "no such node", 4711, "no image found for the texture of the material, node id 4711" },
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.Name);
    // The capture starts before the scene, so it also holds messages written while the pipe is
    // built.
    qorLogCapture log;
    qorVMESurface *surface = qorPolydataPipesTestSurface(qorPolydataPipesTestSquare());
    qorPipeSurfaceTexturedScene scene(surface, qorPipeSurfaceTexturedUsing(nullptr, c.Id));
    EXPECT_EQ(scene.Pipe->GetTexture()->GetInput(), nullptr);
    EXPECT_EQ(scene.Pipe->GetActor()->GetTexture(), nullptr);
    EXPECT_NE(log.Text().find(c.Line), std::string::npos) << log.Text();
    // With no picture, the mapper's upper range is 1.
    EXPECT_EQ(scene.Pipe->GetMapper()->GetScalarRange()[1], 1.0);
    scene.LookFromAbove();
    // The surface is still drawn without a texture.
    EXPECT_GT(qorLitPixels(scene.Scene.Capture()), 0);
  }
}

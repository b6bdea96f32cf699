/*
 * Tests for the pipe that draws an image node as a textured rectangle in 3D. A helper builds a
 * flat 4 x 3 picture in which every pixel has the given colour, with as many components as the
 * colour has. A fixture puts the picture into an image node at time 0, initializes the node and
 * makes the pipe. The tests check factory registration and the IsGray rule. That rule decides
 * between a texture mapped through the material's lookup table and one drawn in its own colours.
 * They also check the plane's corners, a rendered colour picture, and where the selection and
 * ghost actors live and that they are removed with the pipe.
 */
#include "qorPipeImage3D.h"

#include "jyaMaterial.h"
#include "qorPipeFactoryTestHelpers.h"
#include "qorRXPipesTestScene.h"
#include "qorVMEImage.h"
#include "vtkQORAssembly.h"

#include <gtest/gtest.h>
#include <vtkActor.h>
#include <vtkLookupTable.h>
#include <vtkPlaneSource.h>
#include <vtkProp3DCollection.h>
#include <vtkProperty.h>
#include <vtkTexture.h>

#include <array>
#include <vector>

namespace
{
/** A 4 x 3 image at z = 2 with spacing 5, every pixel the colour given. */
vtkSmartPointer<vtkImageData> qorPipeImage3DPicture(const std::vector<unsigned char> &colour)
{
  auto image = vtkSmartPointer<vtkImageData>::New();
  image->SetDimensions(4, 3, 1);
  image->SetSpacing(5, 5, 1);
  image->SetOrigin(0, 0, 2);
  // The component count follows the colour's length, so { 90 } makes a one-component image and {
  // 90, 90, 90, 10 } an RGBA one.
  image->AllocateScalars(VTK_UNSIGNED_CHAR, static_cast<int>(colour.size()));
  auto *pixels = static_cast<unsigned char *>(image->GetScalarPointer());
  // There are twelve pixels for the 4 x 3 dimensions, and pixel i's components start at index i
  // times the component count.
  for (vtkIdType i = 0; i < 12; ++i)
  {
    for (size_t c = 0; c < colour.size(); ++c)
    {
      pixels[i * colour.size() + c] = colour[c];
    }
  }
  return image;
}

/** An image node holding the picture at time 0, drawn by a pipe in the scene. */
struct qorPipeImage3DScene
{
  // back chooses whether the scene also has a back renderer, which decides which assembly receives
  // the pipe's image and selection actors.
  qorPipeImage3DScene(vtkImageData *picture, bool back = false)
    : Scene(back)
  {
    Node = qorVMEImage::New();
    EXPECT_EQ(Node->SetData(picture, 0), QOR_OK);
    Scene.Add(Node);
    // Initialize runs after the node joins the scene and before MakePipe, so the pipe is created
    // on an initialized node that already holds the picture.
    EXPECT_EQ(Node->Initialize(), QOR_OK);
    Pipe = Scene.MakePipe<qorPipeImage3D>(Node);
  }

  qorRXPipesTestScene Scene;
  qorVMEImage *Node = nullptr;
  qorPipeImage3D *Pipe = nullptr;
};
} // namespace

TEST(qorPipeImage3D, IsMadeByNameWithItsDescription)
{
  qorExpectPipeRegistered<qorPipeImage3D>("Pipe for render images");
}

TEST(qorPipeImage3D, GrayImagesAreThoseOfOneComponentOrEqualColours)
{
  const struct
  {
    const char *Name;
    std::vector<unsigned char> Colour;
    bool Gray;
  } cases[] = {
    { "one component", { 90 }, true },
    { "equal rgb", { 90, 90, 90 }, true },
    { "rgba with equal rgb", { 90, 90, 90, 10 }, true },
    { "coloured", { 90, 91, 90 }, false },
  };
  for (const auto &c : cases)
  {
    EXPECT_EQ(qorPipeImage3D::IsGray(qorPipeImage3DPicture(c.Colour)), c.Gray) << c.Name;
  }
  // One coloured pixel among grey ones is enough.
  vtkSmartPointer<vtkImageData> image = qorPipeImage3DPicture({ 50, 50, 50 });
  // Pixel 11 is the last of the twelve; raising its third component from 50 to 51 makes only that
  // pixel differ.
  image->GetPointData()->GetScalars()->SetComponent(11, 2, 51);
  EXPECT_FALSE(qorPipeImage3D::IsGray(image));
}

TEST(qorPipeImage3D, GrayImagesAreDrawnThroughTheMaterialsTable)
{
  vtkSmartPointer<vtkImageData> picture = qorPipeImage3DPicture({ 0 });
  // Raising pixel 5 to 200 gives a scalar range of 0 .. 200, which the material's table must take
  // as its range.
  picture->GetPointData()->GetScalars()->SetComponent(5, 0, 200);
  qorPipeImage3DScene scene(picture);
  qorPipeImage3D *pipe = scene.Pipe;
  vtkLookupTable *lut = scene.Node->GetMaterial()->m_ColorLut;
  EXPECT_EQ(pipe->GetTexture()->GetLookupTable(), lut);
  EXPECT_EQ(pipe->GetTexture()->GetColorMode(), VTK_COLOR_MODE_MAP_SCALARS);
  EXPECT_DOUBLE_EQ(lut->GetTableRange()[0], 0);
  EXPECT_DOUBLE_EQ(lut->GetTableRange()[1], 200);
  EXPECT_FALSE(pipe->GetTexture()->GetRepeat());
  // The rectangle spans the image's bounds.
  vtkPlaneSource *plane = pipe->GetImagePlane();
  // With origin (0, 0, 2) and spacing 5, the last of four columns is at x = 15 and the last of
  // three rows at y = 10.
  EXPECT_EQ(std::vector<double>(plane->GetOrigin(), plane->GetOrigin() + 3),
            (std::vector<double>{ 0, 0, 2 }));
  EXPECT_EQ(std::vector<double>(plane->GetPoint1(), plane->GetPoint1() + 3),
            (std::vector<double>{ 15, 0, 2 }));
  EXPECT_EQ(std::vector<double>(plane->GetPoint2(), plane->GetPoint2() + 3),
            (std::vector<double>{ 0, 10, 2 }));
}

TEST(qorPipeImage3D, ColourImagesAreDrawnWithTheirOwnColours)
{
  qorPipeImage3DScene scene(qorPipeImage3DPicture({ 255, 0, 0 }));
  qorPipeImage3D *pipe = scene.Pipe;
  EXPECT_EQ(pipe->GetTexture()->GetLookupTable(), nullptr);
  // Full ambient and no diffuse light make the drawn colour follow the texture alone, so pure red
  // must read as high red and low green.
  pipe->GetImageActor()->GetProperty()->SetAmbient(1.0);
  pipe->GetImageActor()->GetProperty()->SetDiffuse(0.0);
  const double position[3] = { 7.5, 5, 100 };
  const double focus[3] = { 7.5, 5, 2 };
  const double up[3] = { 0, 1, 0 };
  // The camera looks straight down the z axis from z = 100 at the rectangle's middle (7.5, 5) on
  // the plane z = 2.
  scene.Scene.LookAt(position, focus, up);
  const std::vector<int> centre = qorPixel(scene.Scene.Capture(), 32, 32);
  EXPECT_GT(centre[0], 200);
  EXPECT_LT(centre[1], 30);
}

TEST(qorPipeImage3D, SelectionCornersAndTheGhostOfABackRenderer)
{
  for (bool back : { false, true })
  {
    SCOPED_TRACE(back ? "with back renderer" : "front only");
    qorPipeImage3DScene scene(qorPipeImage3DPicture({ 9 }), back);
    qorPipeImage3D *pipe = scene.Pipe;
    vtkQORAssembly *front = pipe->GetAssemblyFront();
    // Without a back renderer, the image and selection actors go into the front assembly. With
    // one, they go into the back assembly, and a hidden ghost actor goes into the front one.
    vtkQORAssembly *used = back ? pipe->GetAssemblyBack() : front;
    EXPECT_TRUE(used->GetParts()->IsItemPresent(pipe->GetImageActor()));
    EXPECT_TRUE(used->GetParts()->IsItemPresent(pipe->GetSelectionActor()));
    EXPECT_EQ(pipe->GetGhostActor() != nullptr, back);
    if (back)
    {
      EXPECT_TRUE(front->GetParts()->IsItemPresent(pipe->GetGhostActor()));
      EXPECT_FALSE(pipe->GetGhostActor()->GetVisibility());
    }
    EXPECT_FALSE(pipe->GetSelectionActor()->GetVisibility());
    // The selection actor starts hidden, is scaled by 1.01 and is shown only while Select(true)
    // holds.
    EXPECT_DOUBLE_EQ(pipe->GetSelectionActor()->GetScale()[0], 1.01);
    pipe->Select(true);
    EXPECT_TRUE(pipe->GetSelectionActor()->GetVisibility());
    pipe->Select(false);
    EXPECT_FALSE(pipe->GetSelectionActor()->GetVisibility());
    // Deleting the pipe must empty both the front assembly and the one that was used, ghost
    // included.
    scene.Scene.DeletePipe(scene.Node);
    EXPECT_EQ(front->GetParts()->GetNumberOfItems(), 0);
    EXPECT_EQ(used->GetParts()->GetNumberOfItems(), 0);
  }
}

/*
 * Tests the scalar and scalar-matrix pipes with one body for both. Each case makes its node, adds
 * it to a test scene and builds the pipe, then checks the mapper's input and range, the cube axes'
 * style and camera, the render caused by a panel event and the clean-up on delete. The two helpers
 * make the nodes, each holding its data at time 0.
 */
#include "qorPipeScalar.h"

#include "qorEvent.h"
#include "qorGUITestHelpers.h"
#include "qorPipeFactoryTestHelpers.h"
#include "qorPipeScalarMatrix.h"
#include "qorRXPipesTestScene.h"
#include "qorVMEScalar.h"
#include "qorVMEScalarMatrix.h"
#include "vtkQORAssembly.h"

#include <gtest/gtest.h>
#include <vnl/vnl_matrix.h>
#include <vtkActor.h>
#include <vtkCubeAxesActor2D.h>
#include <vtkMapper.h>
#include <vtkProp3DCollection.h>
#include <vtkPropCollection.h>
#include <vtkTextProperty.h>

namespace
{
/** A scalar node holding 7 at time 0. */
qorVME *qorPipeScalarTestScalar()
{
  qorVMEScalar *node = qorVMEScalar::New();
  EXPECT_EQ(node->SetData(7.0, 0), QOR_OK);
  return node;
}

/** A scalar-matrix node holding a 3 x 4 matrix of rising values at time 0. */
qorVME *qorPipeScalarTestMatrix()
{
  // Row r, column c holds 10 * r + c, so the values run from 0 to 23.
  vnl_matrix<double> values(3, 4);
  for (unsigned r = 0; r < 3; ++r)
  {
    for (unsigned c = 0; c < 4; ++c)
    {
      values(r, c) = 10.0 * r + c;
    }
  }
  qorVMEScalarMatrix *node = qorVMEScalarMatrix::New();
  EXPECT_EQ(node->SetData(values, 0), QOR_OK);
  return node;
}
} // namespace

TEST(qorPipeScalar, BothClassesAreMadeByNameWithTheirDescriptions)
{
  qorExpectPipeRegistered<qorPipeScalar>("Pipe for render scalar data");
  qorExpectPipeRegistered<qorPipeScalarMatrix>("Pipe for render matrix scalar data");
}

TEST(qorPipeScalar, DrawsTheValuesInsideLabelledAxes)
{
  const struct
  {
    const char *Name;
    qorVME *(*Make)();
    bool Matrix;
  } cases[] = { { "scalar", &qorPipeScalarTestScalar, false },
                { "matrix", &qorPipeScalarTestMatrix, true } };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.Name);
    qorTestFrame frame;
    qorRXPipesTestScene scene;
    qorVME *node = c.Make();
    scene.Add(node);
    // Both MakePipe results convert to qorPipeScalar*, so one body checks both classes.
    qorPipeScalar *pipe =
      c.Matrix ? scene.MakePipe<qorPipeScalarMatrix>(node) : scene.MakePipe<qorPipeScalar>(node);
    vtkDataSet *data = node->GetOutput()->GetVTKData();
    vtkMapper *mapper = pipe->GetActor()->GetMapper();
    EXPECT_EQ(mapper->GetInput(), data);
    EXPECT_TRUE(mapper->GetScalarVisibility());
    // The mapper's range top must match the data's: 7 for the scalar, 23 for the matrix.
    EXPECT_DOUBLE_EQ(mapper->GetScalarRange()[1], data->GetScalarRange()[1]);

    vtkCubeAxesActor2D *axes = pipe->GetCubeAxes();
    ASSERT_NE(axes, nullptr);
    EXPECT_STREQ(axes->GetLabelFormat(), "%6.4g");
    EXPECT_EQ(axes->GetNumberOfLabels(), 5);
    EXPECT_EQ(axes->GetFlyMode(), vtkCubeAxesActor2D::VTK_FLY_OUTER_EDGES);
    EXPECT_DOUBLE_EQ(axes->GetFontFactor(), 0.4);
    // The axes follow the front renderer's camera and share one text property for their labels and
    // titles.
    EXPECT_EQ(axes->GetCamera(), scene.Front->GetActiveCamera());
    vtkTextProperty *text = axes->GetAxisLabelTextProperty();
    EXPECT_EQ(text, axes->GetAxisTitleTextProperty());
    EXPECT_DOUBLE_EQ(text->GetColor()[0], 1.0);
    EXPECT_TRUE(text->GetShadow());
    EXPECT_TRUE(scene.Front->GetViewProps()->IsItemPresent(axes));

    // A panel event renders again.
    const int renders = scene.Logic.CameraUpdates;
    pipe->CreateGui();
    // An event from the pipe's panel with id 13234 must cause exactly one more camera update.
    qorEvent row(pipe->GetGui(), 13234);
    pipe->OnEvent(&row);
    EXPECT_EQ(scene.Logic.CameraUpdates, renders + 1);

    vtkQORAssembly *front = pipe->GetAssemblyFront();
    EXPECT_TRUE(front->GetParts()->IsItemPresent(pipe->GetActor()));
    // Deleting the pipe empties its front assembly and takes the axes out of the front renderer.
    scene.DeletePipe(node);
    EXPECT_EQ(front->GetParts()->GetNumberOfItems(), 0);
    EXPECT_FALSE(scene.Front->GetViewProps()->IsItemPresent(axes));
  }
}

#ifndef qorVolumeRenderingTestScene_h
#define qorVolumeRenderingTestScene_h

#include "qorObjectFactory.h"
#include "qorPipeFactoryVME.h"
#include "qorRXPipesTestScene.h"
#include "qorVMEVolumeGray.h"
#include "qorVisualPipesInitialize.h"

#include <gtest/gtest.h>
#include <vtkDoubleArray.h>
#include <vtkImageData.h>
#include <vtkPointData.h>
#include <vtkRectilinearGrid.h>

#include <string>

/**
  An image of `side` samples a side, spacing 1 from the origin, of VTK scalar type `type`:
  `background` everywhere but `core` in the middle third of every axis.
*/
inline vtkSmartPointer<vtkImageData> qorVolumeRenderingCube(int type,
                                                            double background,
                                                            double core,
                                                            int side = 9)
{
  auto image = vtkSmartPointer<vtkImageData>::New();
  image->SetDimensions(side, side, side);
  image->AllocateScalars(type, 1);
  for (int k = 0; k < side; ++k)
  {
    for (int j = 0; j < side; ++j)
    {
      for (int i = 0; i < side; ++i)
      {
        const bool inside = 3 * i >= side && 3 * i < 2 * side && 3 * j >= side &&
                            3 * j < 2 * side && 3 * k >= side && 3 * k < 2 * side;
        image->SetScalarComponentFromDouble(i, j, k, 0, inside ? core : background);
      }
    }
  }
  return image;
}

/** A rectilinear grid over the same samples as the image, X at the given coordinates. */
inline vtkSmartPointer<vtkRectilinearGrid> qorVolumeRenderingGrid(vtkImageData *image,
                                                                  vtkDataArray *x = nullptr)
{
  int dims[3];
  image->GetDimensions(dims);
  auto grid = vtkSmartPointer<vtkRectilinearGrid>::New();
  grid->SetDimensions(dims);
  vtkSmartPointer<vtkDoubleArray> axes[3];
  for (int axis = 0; axis < 3; ++axis)
  {
    axes[axis] = vtkSmartPointer<vtkDoubleArray>::New();
    for (int i = 0; i < dims[axis]; ++i)
    {
      axes[axis]->InsertNextValue(i);
    }
  }
  grid->SetXCoordinates(x ? x : axes[0].Get());
  grid->SetYCoordinates(axes[1]);
  grid->SetZCoordinates(axes[2]);
  grid->GetPointData()->SetScalars(image->GetPointData()->GetScalars());
  return grid;
}

/** A test view showing one grey volume node of the data through pipes of the class. */
template<class Pipe>
struct qorVolumeRenderingTestScene
{
  explicit qorVolumeRenderingTestScene(vtkDataSet *data)
  {
    Volume = qorVMEVolumeGray::New();
    Volume->SetName("CT");
    EXPECT_EQ(Volume->SetData(data, 0), QOR_OK);
    Scene.Add(Volume);
  }

  /** A pipe of the class for the node, made as a view makes it. */
  Pipe *Make() { return Scene.template MakePipe<Pipe>(Volume); }

  /** Looks at the volume along -z and draws one frame. */
  vtkSmartPointer<vtkImageData> Draw()
  {
    const double position[3] = { 0, 0, 1 };
    const double focus[3] = { 0, 0, 0 };
    const double up[3] = { 0, 1, 0 };
    Scene.LookAt(position, focus, up);
    return Scene.Capture();
  }

  qorRXPipesTestScene Scene;
  qorVMEVolumeGray *Volume = nullptr;
};

/** The pipe class is made by name and keeps its row's description. */
inline void qorExpectVolumePipeRegistered(const char *name, const char *description)
{
  qorVisualPipesInitialize();
  qorObject *made = qorObjectFactory::CreateInstance(name);
  ASSERT_NE(made, nullptr) << name;
  EXPECT_STREQ(made->GetTypeName(), name);
  made->Delete();
  EXPECT_STREQ(qorPipeFactoryVME::GetInstance()->GetClassDescription(name), description);
}

#endif

/*
 * Checks which pages a compound volume pipe builds for the data its node holds, the exact-name
 * lookup of pipes in a chooser table, and the fixed-scalar variants that make their scalar
 * sub-pipe with no chooser. Each case builds a volume-rendering scene around generated data, makes
 * the pipe as a view would, and reads the pages' names, choosers and sub-pipes back.
 */
#include "qorPipeCompoundVolume.h"

#include "qorGUITestHelpers.h"
#include "qorPipeCompoundVolumeDRR.h"
#include "qorPipeCompoundVolumeIsosurface.h"
#include "qorPipeCompoundVolumeMIP.h"
#include "qorPipeCompoundVolumeVR.h"
#include "qorTensorFieldTestScene.h"
#include "qorVMESurface.h"

#include <gtest/gtest.h>
#include <vtkPolyData.h>
#include <vtkSphereSource.h>
#include <wx/combobox.h>
#include <wx/notebook.h>

namespace
{
// Asks the factory for an instance and deletes it at once, so the result only says whether the
// name could be made, which depends on what is registered at the time of the call.
bool IsRegistered(const char *name)
{
  qorObject *made = qorObjectFactory::CreateInstance(name);
  if (made)
  {
    made->Delete();
  }
  return made != nullptr;
}

/** The tab texts of the pipe's pages. */
std::vector<wxString> PageNames(qorPipeCompound *pipe)
{
  std::vector<wxString> names;
  for (int tab = 0; tab < pipe->GetNumberOfPages(); ++tab)
  {
    names.push_back(pipe->GetPageName(tab));
  }
  return names;
}
} // namespace

TEST(qorPipeCompoundVolume, PagesForTheKindsOfDataTheVolumeHolds)
{
  qorTestFrame frame;
  qorVisualPipesInitialize();
  // Vector pipes are offered only once some factory registers them.
  const bool vectors = IsRegistered("qorPipeVectorFieldGlyphs");
  // Component counts of the image's arrays. A 9- or 4-component array brings a tensor page, and a
  // 3-component one a vector page only when vector pipes are registered. Pages still offering a
  // choice carry a star.
  const struct
  {
    std::vector<int> Components;
    std::vector<wxString> Pages;
  } cases[] = {
    { { 1 }, { "Scalars *" } },
    { { 1, 9 }, { "Scalars *", "Tensors *" } },
    { { 1, 4 }, { "Scalars *", "Tensors *" } },
    { { 1, 3 },
      vectors ? std::vector<wxString>{ "Scalars *", "Vectors *" }
              : std::vector<wxString>{ "Scalars *" } },
  };
  for (const auto &c : cases)
  {
    qorVolumeRenderingTestScene<qorPipeCompoundVolume> scene(qorTensorFieldImage(c.Components, 2));
    qorPipeCompoundVolume *pipe = scene.Make();
    EXPECT_EQ(PageNames(pipe), c.Pages) << c.Components.size();
    if (c.Pages.size() > 1)
    {
      // The tensor page offers the tensor pipes.
      qorGUIDynamicVP *tensors = pipe->GetPage(1);
      ASSERT_NE(tensors->GetChoice(), nullptr);
      // The tensor chooser lists three pipes with "glyphs" first, and with two pages the notebook
      // is shown.
      EXPECT_EQ(tensors->GetChoice()->GetString(0), "glyphs");
      EXPECT_EQ(tensors->GetChoice()->GetCount(), 3u);
      EXPECT_TRUE(pipe->GetNotebook()->IsShown());
    }
  }
}

TEST(qorPipeCompoundVolume, NodesWhoseOutputIsNotAVolumeGetNoPage)
{
  qorTestFrame frame;
  qorVisualPipesInitialize();
  qorRXPipesTestScene scene;
  vtkNew<vtkSphereSource> sphere;
  sphere->Update();
  vtkNew<vtkPolyData> surface;
  surface->DeepCopy(sphere->GetOutput());
  vtkNew<vtkDoubleArray> scalars;
  scalars->SetNumberOfTuples(surface->GetNumberOfPoints());
  scalars->FillValue(1);
  surface->GetPointData()->SetScalars(scalars);
  qorVMESurface *node = qorVMESurface::New();
  ASSERT_EQ(node->SetData(surface, 0), QOR_OK);
  scene.Add(node);
  qorPipeCompoundVolume *pipe = scene.MakePipe<qorPipeCompoundVolume>(node);
  // A surface output gives no page at all, and the tab-to-entry vector holds just the closing -1.
  EXPECT_EQ(pipe->GetNumberOfPages(), 0);
  EXPECT_EQ(pipe->GetPageEntryOfTab(), std::vector<int>{ -1 });
}

TEST(qorPipeCompoundVolume, FindsAPipeInATableByItsExactName)
{
  const qorGUIDynamicVP::PipeItem table[] = { { "qorPipeIsosurface", "iso-surface" },
                                              { "qorPipeVolumeDRR", "DRR" },
                                              { "qorPipeVolumeMIP", "MIP" },
                                              { "qorPipeVolumeVR", "VR" },
                                              { nullptr, nullptr } };
  // Matching is on the whole name, so a prefix gives -1, as do a null name or a null table. The
  // table ends with a null row.
  EXPECT_EQ(qorPipeCompoundVolume::FindPipeIndex("qorPipeVolumeVR", table), 3);
  EXPECT_EQ(qorPipeCompoundVolume::FindPipeIndex("qorPipeVolume", table), -1);
  EXPECT_EQ(qorPipeCompoundVolume::FindPipeIndex(nullptr, table), -1);
  EXPECT_EQ(qorPipeCompoundVolume::FindPipeIndex("qorPipeVolumeVR", nullptr), -1);
}

template<class Pipe>
void ExpectFixedScalarPipe(const char *scalarPipe)
{
  qorVolumeRenderingTestScene<Pipe> scene(qorVolumeRenderingCube(VTK_UNSIGNED_SHORT, 0, 1000));
  Pipe *pipe = scene.Make();
  // Each fixed variant is a qorPipeCompoundVolumeFixedScalars. Its one page already holds the
  // scalar pipe, with no chooser and no star in the tab name.
  EXPECT_TRUE(pipe->IsATypeName("qorPipeCompoundVolumeFixedScalars"));
  ASSERT_EQ(pipe->GetNumberOfPages(), 1);
  qorGUIDynamicVP *page = pipe->GetSinglePage();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->GetChoice(), nullptr);
  EXPECT_EQ(pipe->GetPageName(0), "Scalars");
  qorPipe *scalar = pipe->GetScalarPipe();
  ASSERT_NE(scalar, nullptr) << scalarPipe;
  EXPECT_STREQ(scalar->GetTypeName(), scalarPipe);
  EXPECT_EQ(scalar, page->GetCurrentVisualPipe());
}

TEST(qorPipeCompoundVolume, FixedScalarPipesMakeTheirSubPipeAtOnce)
{
  qorTestFrame frame;
  qorVisualPipesInitialize();
  ExpectFixedScalarPipe<qorPipeCompoundVolumeIsosurface>("qorPipeIsosurface");
  ExpectFixedScalarPipe<qorPipeCompoundVolumeDRR>("qorPipeVolumeDRR");
  ExpectFixedScalarPipe<qorPipeCompoundVolumeMIP>("qorPipeVolumeMIP");
  ExpectFixedScalarPipe<qorPipeCompoundVolumeVR>("qorPipeVolumeVR");
}

TEST(qorPipeCompoundVolume, AFixedPipesTensorPageChoosesOnceWithoutAddingPages)
{
  qorTestFrame frame;
  qorVisualPipesInitialize();
  qorVolumeRenderingTestScene<qorPipeCompoundVolumeMIP> scene(qorTensorFieldImage({ 1, 9 }, 2));
  qorPipeCompoundVolumeMIP *pipe = scene.Make();
  ASSERT_EQ(pipe->GetNumberOfPages(), 2);
  EXPECT_EQ(PageNames(pipe), (std::vector<wxString>{ "Scalars", "Tensors" }));
  qorGUIDynamicVP *tensors = pipe->GetPage(1);
  EXPECT_EQ(tensors->GetCurrentVisualPipe(), nullptr);
  wxComboBox *choice = tensors->GetChoice();
  ASSERT_NE(choice, nullptr);
  // Choosing index 1 on the tensor page makes qorPipeTensorFieldSurface there and drops the
  // chooser. Unlike the plain compound pipe, no page is added, and the scalar MIP pipe stays.
  choice->SetSelection(1);
  qorSendCommand(choice, wxEVT_COMBOBOX, 1);
  EXPECT_EQ(pipe->GetNumberOfPages(), 2);
  ASSERT_NE(tensors->GetCurrentVisualPipe(), nullptr);
  EXPECT_STREQ(tensors->GetCurrentVisualPipe()->GetTypeName(), "qorPipeTensorFieldSurface");
  EXPECT_EQ(tensors->GetChoice(), nullptr);
  EXPECT_STREQ(pipe->GetScalarPipe()->GetTypeName(), "qorPipeVolumeMIP");
}

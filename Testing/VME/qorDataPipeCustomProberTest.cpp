/*
 * Checks qorDataPipeCustomProber, the data pipe of a prober node that samples a volume node at the
 * points of a surface node through its distance filter. A fixture puts a sphere surface, a
 * constant volume and the prober node under one root. The tests read the prober's output after an
 * update and check the filter's settings in distance and density mode. They also check that
 * invalid settings are refused, that the filter's source is cleared when the volume goes, and what
 * DeepCopy takes.
 */
#include "qorDataPipeCustomProber.h"
#include "qorTestRecorders.h"
#include "qorVMEGeneric.h"
#include "qorVMEOutputVTK.h"
#include "qorVMERoot.h"
#include "vtkQORDistanceFilter.h"

#include <vtkDataArray.h>
#include <vtkDataSet.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkSphereSource.h>

#include <gtest/gtest.h>

namespace
{
/** A root with a sphere, a constant volume around it and a prober node reading both. */
class qorProberTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_Root = qorVMERoot::New();
    // The extra reference lets TearDown call CleanTree before the root is released.
    m_Root->Register(nullptr);
    vtkNew<vtkSphereSource> sphere;
    sphere->SetRadius(2);
    sphere->Update();
    m_Surface = AddGeneric("surface");
    EXPECT_EQ(m_Surface->SetData(sphere->GetOutput(), 0), QOR_OK);

    vtkNew<vtkImageData> volume;
    // 21 points per axis from origin -10 at VTK's default spacing 1 span -10 to 10, enclosing the
    // radius 2 sphere; every sample is 7.
    volume->SetDimensions(21, 21, 21);
    volume->SetOrigin(-10, -10, -10);
    volume->AllocateScalars(VTK_SHORT, 1);
    volume->GetPointData()->GetScalars()->Fill(7);
    m_Volume = AddGeneric("volume");
    EXPECT_EQ(m_Volume->SetData(volume, 0), QOR_OK);

    m_Prober = qorVMEGenericAbstract::New();
    m_Prober->SetName("prober");
    m_Prober->SetOutput(qorVMEOutputVTK::New());
    m_Pipe = qorDataPipeCustomProber::New();
    EXPECT_EQ(m_Prober->SetDataPipe(m_Pipe), QOR_OK);
    EXPECT_EQ(m_Root->AddChild(m_Prober), QOR_OK);
    m_Pipe->SetSurface(m_Surface);
    m_Pipe->SetVolume(m_Volume);
  }
  void TearDown() override
  {
    m_Root->CleanTree();
    m_Root->UnRegister(nullptr);
  }

  qorVMEGeneric *AddGeneric(const char *name)
  {
    qorVMEGeneric *node = qorVMEGeneric::New();
    node->SetName(name);
    EXPECT_EQ(m_Root->AddChild(node), QOR_OK);
    return node;
  }

  vtkPointData *Probe()
  {
    // The output data set is fetched before the update and its point data read after it, so the
    // probed arrays must appear on that same object.
    vtkDataSet *data = m_Prober->GetOutput()->GetVTKData();
    EXPECT_NE(data, nullptr);
    m_Pipe->Update();
    return data ? data->GetPointData() : nullptr;
  }

  qorVMERoot *m_Root;
  qorVMEGeneric *m_Surface;
  qorVMEGeneric *m_Volume;
  qorVMEGenericAbstract *m_Prober;
  qorDataPipeCustomProber *m_Pipe;
};
} // namespace

TEST_F(qorProberTest, UnsetModesProbeDistanceVectors)
{
  vtkPointData *data = Probe();
  ASSERT_NE(data, nullptr);
  vtkQORDistanceFilter *filter = m_Pipe->GetDistanceFilter();
  // An unset pipe leaves filter mode 1, distance mode 2, and threshold and max distance -1, and
  // the output then carries vectors.
  EXPECT_EQ(filter->GetFilterMode(), 1);
  EXPECT_EQ(filter->GetDistanceMode(), 2);
  EXPECT_EQ(filter->GetThreshold(), -1);
  EXPECT_EQ(filter->GetMaxDistance(), -1);
  EXPECT_NE(data->GetVectors(), nullptr);
}

TEST_F(qorProberTest, DensityModeColoursBySamplesInTheVolumesFrame)
{
  m_Pipe->SetMode(qorDataPipeCustomProber::DENSITY_MODE);
  vtkPointData *data = Probe();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(m_Pipe->GetDistanceFilter()->GetFilterMode(), 2);
  vtkDataArray *densities = data->GetScalars();
  ASSERT_NE(densities, nullptr);
  ASSERT_GT(densities->GetNumberOfTuples(), 0);
  // The volume is 7 everywhere, so every sampled density is 7.
  EXPECT_EQ(densities->GetRange()[0], 7);
  EXPECT_EQ(densities->GetRange()[1], 7);

  // Moved out of the volume, the surface samples nothing.
  m_Prober->SetPose(100, 0, 0, 0, 0, 0);
  data = Probe();
  ASSERT_NE(data, nullptr);
  const double outside = m_Pipe->GetDistanceFilter()->GetOutOfBoundsDensity();
  EXPECT_EQ(data->GetScalars()->GetRange()[1], outside);
}

TEST_F(qorProberTest, InvalidSettingsAreRefused)
{
  struct Case
  {
    std::function<void()> Set;
    const char *Message;
  };
  m_Pipe->SetMode(qorDataPipeCustomProber::DISTANCE_MODE);
  m_Pipe->SetDistanceMode(qorDataPipeCustomProber::DISTANCE_MODE_SCALAR);
  m_Pipe->SetMaxDistance(3);
  // Mode 2 and distance mode -1 match none of the named constants and -0.5 is negative; each
  // attempt is logged with the source path and leaves the earlier value.
  const Case cases[] = {
    {[this] { m_Pipe->SetMode(2); }, "allowed types are DENSITY_MODE & DISTANCE_MODE"},
    {[this] { m_Pipe->SetDistanceMode(-1); },
      "allowed types are DISTANCE_MODE_SCALAR & DISTANCE_MODE_VECTOR"},
    {[this] { m_Pipe->SetMaxDistance(-0.5f); }, "Bad max distance value."},
  };
  for (const Case &c : cases)
  {
    qorLogCapture log;
    c.Set();
    EXPECT_NE(log.Text().find(c.Message), std::string::npos) << log.Text();
    EXPECT_NE(log.Text().find("Source/VME/DataPipes/qorDataPipeCustomProber"), std::string::npos);
  }
  EXPECT_EQ(m_Pipe->GetMode(), qorDataPipeCustomProber::DISTANCE_MODE);
  EXPECT_EQ(m_Pipe->GetDistanceMode(), qorDataPipeCustomProber::DISTANCE_MODE_SCALAR);
  EXPECT_EQ(m_Pipe->GetMaxDistance(), 3);
  // Zero is accepted, so only negative values are refused.
  m_Pipe->SetMaxDistance(0);
  EXPECT_EQ(m_Pipe->GetMaxDistance(), 0);
}

TEST_F(qorProberTest, MissingVolumeClearsTheSource)
{
  Probe();
  EXPECT_NE(m_Pipe->GetDistanceFilter()->GetSource(), nullptr);
  m_Pipe->SetVolume(nullptr);
  // Changing the threshold marks the pipe as changed, so fetching the output below runs it again
  // without a volume.
  m_Pipe->SetDistanceThreshold(1);
  m_Prober->GetOutput()->GetVTKData();
  EXPECT_EQ(m_Pipe->GetDistanceFilter()->GetSource(), nullptr);
}

TEST_F(qorProberTest, DeepCopyTakesNodesAndSettingsOfProbersOnly)
{
  m_Pipe->SetMode(0);
  m_Pipe->SetDistanceMode(1);
  m_Pipe->SetMaxDistance(4);
  m_Pipe->SetDistanceThreshold(5);
  m_Pipe->SetHighDensity(6);
  m_Pipe->SetLowDensity(2);
  qorDataPipeCustomProber *copy = qorDataPipeCustomProber::New();
  ASSERT_EQ(copy->DeepCopy(m_Pipe), QOR_OK);
  // The copy refers to the same surface and volume nodes as the source pipe.
  EXPECT_EQ(copy->GetSurface(), m_Surface);
  EXPECT_EQ(copy->GetVolume(), m_Volume);
  EXPECT_EQ(copy->GetMode(), 0);
  EXPECT_EQ(copy->GetDistanceMode(), 1);
  EXPECT_EQ(copy->GetMaxDistance(), 4);
  EXPECT_EQ(copy->GetDistanceThreshold(), 5);
  EXPECT_EQ(copy->GetHighDensity(), 6);
  EXPECT_EQ(copy->GetLowDensity(), 2);
  qorDataPipeCustom *plain = qorDataPipeCustom::New();
  // A plain custom pipe is not a prober and is refused.
  EXPECT_EQ(copy->DeepCopy(plain), QOR_ERROR);
  // Both pipes came from New without a smart pointer, so they are deleted here.
  plain->Delete();
  copy->Delete();
}

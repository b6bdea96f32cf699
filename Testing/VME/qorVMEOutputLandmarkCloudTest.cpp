/*
 * Checks the landmark cloud's output after an update: its panel counts every landmark in the
 * cloud, while its point set holds a vertex only for shown landmarks.
 */
#include "qorVMEOutputLandmarkCloud.h"

#include "qorGUITestHelpers.h"
#include "qorVMELandmark.h"
#include "qorVMELandmarkCloud.h"
#include "qorVMERoot.h"
#include "qorVMETestFixture.h"

#include <vtkPolyData.h>

#include <gtest/gtest.h>

#include <algorithm>

TEST(qorVMEOutputLandmarkCloud, CountsTheLandmarksShownOrNot)
{
  qorTestFrame window;
  qorVMERoot *root = qorVMERoot::New();
  root->Register(nullptr);
  ASSERT_EQ(root->Initialize(), QOR_OK);
  qorVMELandmarkCloud *cloud = qorVMELandmarkCloud::New();
  ASSERT_EQ(root->AddChild(cloud), QOR_OK);
  for (const char *name : { "a", "b" })
  {
    qorVMELandmark *landmark = qorVMELandmark::New();
    landmark->SetName(name);
    ASSERT_EQ(cloud->AddChild(landmark), QOR_OK);
  }
  // Only landmark 0 is shown, so the panel must read 2 and never 1, while the point set keeps a
  // single vertex.
  cloud->ShowLandmark(cloud->GetLandmark(0), true);
  qorVMEOutputLandmarkCloud *output = qorVMEOutputLandmarkCloud::SafeDownCast(cloud->GetOutput());
  ASSERT_NE(output, nullptr);
  output->Update();
  std::vector<std::string> texts = qorVMEPanelTexts(output->GetGui());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "points: "), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "2"), texts.end());
  EXPECT_EQ(std::find(texts.begin(), texts.end(), "1"), texts.end());
  EXPECT_EQ(output->GetPointSetData()->GetNumberOfVerts(), 1);
  root->CleanTree();
  root->UnRegister(nullptr);
}

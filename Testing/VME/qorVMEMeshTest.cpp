/*
 * Checks that a mesh node stores only unstructured-grid data, refusing poly data and null with a
 * logged error. It also checks that the node is drawn by the mesh pipe with a material whose type
 * is forced to a plain property. Each table case uses its own node and log capture, so text logged
 * by one case never reaches the next.
 */
#include "qorVMEMesh.h"

#include "jyaMaterial.h"
#include "qorDataVector.h"
#include "qorTestRecorders.h"
#include "qorTestUnitTetrahedron.h"
#include "qorVMEOutput.h"
#include "qorVMEOutputMesh.h"
#include "qorVMERoot.h"

#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <vtkUnstructuredGrid.h>

#include <gtest/gtest.h>

#include <string>

TEST(qorVMEMesh, AcceptsOnlyUnstructuredGrids)
{
  struct Case
  {
    const char *Name;
    vtkSmartPointer<vtkDataSet> Data;
    int Result;
    const char *Logged;
  };
  // Result is both the expected return of SetData and the number of missing data items: 0 leaves
  // one item in the data vector, 1 leaves none.
  const Case cases[] = {
    { "tetrahedron", qorTestUnitTetrahedron(), 0, "" },
    { "poly data",
      vtkSmartPointer<vtkPolyData>::New(),
      1,
      "Trying to set the wrong type of data inside a VME Mesh :vtkPolyData" },
    { "null", nullptr, 1, "Trying to set the wrong type of data inside a VME Mesh :NULL" },
  };
  for (const Case &c : cases)
  {
    qorVMEMesh *mesh = qorVMEMesh::New();
    qorLogCapture log;
    EXPECT_EQ(mesh->SetData(c.Data.Get(), 0), c.Result) << c.Name;
    EXPECT_EQ(mesh->GetDataVector()->GetNumberOfItems(), 1 - c.Result) << c.Name;
    const std::string text = log.Text();
    // An empty Logged text means the case expects no log output at all.
    if (*c.Logged)
    {
      EXPECT_NE(text.find(c.Logged), std::string::npos) << c.Name << ": " << text;
      EXPECT_NE(text.find("Error in: "), std::string::npos) << c.Name;
    }
    else
    {
      EXPECT_EQ(text, "") << c.Name;
    }
    mesh->Delete();
  }

  qorVMEMesh *mesh = qorVMEMesh::New();
  qorLogCapture log;
  // A null pointer cast to the accepted grid type is still refused and logged as NULL.
  EXPECT_EQ(mesh->SetData(static_cast<vtkUnstructuredGrid *>(nullptr), 0), QOR_ERROR);
  EXPECT_NE(log.Text().find("VME Mesh :NULL"), std::string::npos);
  mesh->Delete();
}

TEST(qorVMEMesh, DrawsItsMeshWithAPlainMaterial)
{
  qorVMERoot *root = qorVMERoot::New();
  // The extra reference keeps the root alive until CleanTree and UnRegister at the end release the
  // tree.
  root->Register(nullptr);
  qorVMEMesh *mesh = qorVMEMesh::New();
  EXPECT_EQ(std::string(mesh->GetVisualPipe().GetCStr()), "qorPipeMesh");
  qorVMEOutputMesh *output = qorVMEOutputMesh::SafeDownCast(mesh->GetOutput());
  ASSERT_NE(output, nullptr);

  // A stored lookup-table material becomes a plain one when the mesh starts.
  jyaMaterial *stored = jyaMaterial::New();
  stored->m_MaterialType = jyaMaterial::USE_LOOKUPTABLE;
  mesh->SetAttribute("MaterialAttributes", stored);
  ASSERT_EQ(root->AddChild(mesh), QOR_OK);
  ASSERT_EQ(root->Initialize(), QOR_OK);
  EXPECT_EQ(mesh->GetAttribute("MaterialAttributes"), stored);
  EXPECT_EQ(stored->m_MaterialType, jyaMaterial::USE_VTK_PROPERTY);

  // A mesh without material gets one, handed to its output.
  qorVMEMesh *bare = qorVMEMesh::New();
  qorVMEOutputMesh *bareOutput = qorVMEOutputMesh::SafeDownCast(bare->GetOutput());
  // The root is already initialized here, so adding the node alone is enough for it to gain a
  // material.
  ASSERT_EQ(root->AddChild(bare), QOR_OK);
  jyaMaterial *made = jyaMaterial::SafeDownCast(bare->GetAttribute("MaterialAttributes"));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(bareOutput->GetMaterial(), made);
  EXPECT_EQ(made->m_MaterialType, jyaMaterial::USE_VTK_PROPERTY);
  root->CleanTree();
  root->UnRegister(nullptr);
}

/*
 * Tests the scalar matrix node, which holds a matrix whose rows or columns serve as scalar arrays.
 * For each coordinate it keeps a type and an array id. The tests check how setters clamp values
 * against fixed ranges and against the current matrix size, what Print reports, copying and
 * equality, how the panel's type combos enable the id fields, and that every setting is written as
 * its own element in a stored project. A restore fails if one of those elements is missing.
 */
#include "qorVMEScalarMatrix.h"

#include "qorEvent.h"
#include "qorGUI.h"
#include "qorGUITestHelpers.h"
#include "qorVMERoot.h"
#include "qorVMEStorage.h"
#include "qorVMETestFixture.h"

#include <vnl/vnl_matrix.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace
{
// Builds a rows x cols matrix whose entry at row r, column c is 10 r + c, so row 2, column 3 holds
// 23.
vnl_matrix<double> qorVMEScalarMatrixTestMatrix(unsigned rows, unsigned cols)
{
  vnl_matrix<double> m(rows, cols);
  for (unsigned r = 0; r < rows; ++r)
  {
    for (unsigned c = 0; c < cols; ++c)
    {
      m(r, c) = 10.0 * r + c;
    }
  }
  return m;
}
} // namespace

TEST(qorVMEScalarMatrix, ScalarIdsAreClampedToTheCurrentMatrix)
{
  struct Case
  {
    int Orientation;
    int Id;
    int Expected;
  };
  // A 4 x 10 matrix: 4 row arrays or 10 column arrays; negative ids count as beyond the end.
  const Case cases[] = { { 0, 7, 3 }, { 1, 7, 7 }, { 0, -2, 3 }, { 1, -2, 9 }, { 0, 2, 2 } };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(::testing::Message() << c.Orientation << " " << c.Id);
    qorVMEScalarMatrix *node = qorVMEScalarMatrix::New();
    // The matrix is set before the id because the clamp reads the current matrix size.
    ASSERT_EQ(node->SetData(qorVMEScalarMatrixTestMatrix(4, 10), 0), QOR_OK);
    node->SetScalarArrayOrientation(c.Orientation);
    node->SetXScalarId(c.Id);
    EXPECT_EQ(node->GetXScalarId(), c.Expected);
    // The clamped id is kept.
    std::ostringstream printed;
    // Print shows the X id only while the X type is USE_SCALAR, so the type is switched before
    // printing.
    node->SetXType(qorVMEScalarMatrix::USE_SCALAR);
    node->Print(printed);
    EXPECT_NE(printed.str().find("Scalar ID for X coordinate: " + std::to_string(c.Expected)),
              std::string::npos);
    node->Delete();
  }

  // With no matrix there is nothing to clamp against, so 7 is kept as given.
  qorVMEScalarMatrix *empty = qorVMEScalarMatrix::New();
  empty->SetYScalarId(7);
  EXPECT_EQ(empty->GetYScalarId(), 7);
  empty->Delete();
}

TEST(qorVMEScalarMatrix, SettersClampTypesAndActiveScalar)
{
  qorVMEScalarMatrix *node = qorVMEScalarMatrix::New();
  // By default X uses type 0, Y type 1 and Z type 2, and there is no active scalar (-1).
  EXPECT_EQ(node->GetXType(), 0);
  EXPECT_EQ(node->GetYType(), 1);
  EXPECT_EQ(node->GetZType(), 2);
  EXPECT_EQ(node->GetActiveScalar(), -1);
  // Types clamp into 0 to 2, so 9 gives 2 and -3 gives 0. An active scalar below -1 becomes -1, an
  // orientation above 1 becomes 1, and a negative time stamp becomes 0.
  node->SetXType(9);
  EXPECT_EQ(node->GetXType(), 2);
  node->SetXType(-3);
  EXPECT_EQ(node->GetXType(), 0);
  node->SetActiveScalar(-5);
  EXPECT_EQ(node->GetActiveScalar(), -1);
  node->SetScalarArrayOrientation(4);
  EXPECT_EQ(node->GetScalarArrayOrientation(), 1);
  node->SetTimeStamp(-4);
  EXPECT_EQ(node->GetTimeStamp(), 0);
  EXPECT_EQ(node->GetVisualPipe(), "qorPipeScalarMatrix");
  node->Delete();
}

TEST(qorVMEScalarMatrix, PrintNamesOrientationTypesAndUsedIds)
{
  qorVMEScalarMatrix *node = qorVMEScalarMatrix::New();
  node->SetScalarArrayOrientation(1);
  node->SetZScalarId(4);
  std::ostringstream printed;
  node->Print(printed);
  const std::string text = printed.str();
  // With the default types, X is Time, Y is Progress numbers and Z is Scalars. Only the scalars
  // type prints its id, so Z's 4 appears and no X id line does.
  for (const char *line : { "Scalar Array orientation in matrix: Columns",
                            "Scalar type for X coordinate: Time",
                            "Scalar type for Y coordinate: Progress numbers",
                            "Scalar type for Z coordinate: Scalars",
                            "Scalar ID for Z coordinate: 4" })
  {
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
  EXPECT_EQ(text.find("Scalar ID for X coordinate"), std::string::npos);
  node->Delete();
}

TEST(qorVMEScalarMatrix, CopiesAndComparesItsSettings)
{
  qorVMEScalarMatrix *source = qorVMEScalarMatrix::New();
  ASSERT_EQ(source->SetData(qorVMEScalarMatrixTestMatrix(3, 4), 0), QOR_OK);
  source->SetXType(2);
  source->SetXScalarId(2);
  source->SetScalarArrayOrientation(1);
  source->SetActiveScalar(1);
  qorVMEScalarMatrix *copy = qorVMEScalarMatrix::New();
  ASSERT_EQ(copy->DeepCopy(source), QOR_OK);
  // DeepCopy carries types, ids, orientation and active scalar. Equals compares the types too, as
  // the changed Z type shows.
  EXPECT_TRUE(copy->Equals(source));
  EXPECT_EQ(copy->GetXType(), 2);
  EXPECT_EQ(copy->GetXScalarId(), 2);
  EXPECT_EQ(copy->GetActiveScalar(), 1);
  copy->SetZType(1);
  EXPECT_FALSE(copy->Equals(source));

  qorVMERoot *other = qorVMERoot::New();
  // Copying from a root node, which is another type, returns QOR_ERROR.
  EXPECT_EQ(copy->DeepCopy(other), QOR_ERROR);
  other->Delete();
  copy->Delete();
  source->Delete();
}

TEST(qorVMEScalarMatrix, TypeCombosEnableTheirIdFields)
{
  qorTestFrame frame;
  qorVMEScalarMatrix *node = qorVMEScalarMatrix::New();
  qorGUI *gui = node->CreateGui();
  auto enabled = [gui](int id) { return qorFindControls<wxTextCtrl>(gui, id).at(0)->IsEnabled(); };
  // An id field is enabled only while its coordinate's type is 2, the default for Z. The panel has
  // no control with ID_CRYPT.
  EXPECT_FALSE(enabled(qorVMEScalarMatrix::ID_X_SCALAR_ID));
  EXPECT_FALSE(enabled(qorVMEScalarMatrix::ID_Y_SCALAR_ID));
  EXPECT_TRUE(enabled(qorVMEScalarMatrix::ID_Z_SCALAR_ID));
  EXPECT_TRUE(qorFindControls<wxCheckBox>(gui, qorVMEScalarMatrix::ID_CRYPT).empty());

  wxComboBox *xType = qorFindControls<wxComboBox>(gui, qorVMEScalarMatrix::ID_X_TYPE).at(0);
  xType->SetSelection(2);
  // SetSelection sends no event, so the test sends the command to reach the node. The node then
  // stores type 2 and enables the X id field, and going back to 0 disables it.
  qorSendCommand(xType, wxEVT_COMBOBOX, 2);
  EXPECT_EQ(node->GetXType(), 2);
  EXPECT_TRUE(enabled(qorVMEScalarMatrix::ID_X_SCALAR_ID));
  xType->SetSelection(0);
  qorSendCommand(xType, wxEVT_COMBOBOX, 0);
  EXPECT_FALSE(enabled(qorVMEScalarMatrix::ID_X_SCALAR_ID));
  node->Delete();
}

TEST_F(qorVMEProjectTest, AScalarMatrixNodeKeepsItsSettingsThroughTheProject)
{
  qorVMEStorage *storage = NewStorage(m_URL);
  qorVMEScalarMatrix *node = qorVMEScalarMatrix::New();
  node->SetName("emg");
  ASSERT_EQ(node->SetData(qorVMEScalarMatrixTestMatrix(3, 4), 0), QOR_OK);
  ASSERT_EQ(storage->GetRoot()->AddChild(node), QOR_OK);
  node->SetXType(2);
  node->SetXScalarId(1);
  node->SetActiveScalar(2);
  node->SetScalarArrayOrientation(1);
  ASSERT_EQ(storage->Store(), 0);
  const std::string text = ReadFileText(m_URL);
  // Each setting is written as its own element and is found by its opening tag.
  for (const char *key : { "XID",
                           "YID",
                           "ZID",
                           "Xtype",
                           "Ytype",
                           "Ztype",
                           "ActiveScalar",
                           "ScalarArrayOrientationInMatrix" })
  {
    EXPECT_NE(text.find(std::string("<") + key + ">"), std::string::npos) << key;
  }

  qorVMEStorage *reopened = NewStorage(m_URL);
  ASSERT_EQ(reopened->Restore(), 0);
  qorVMEScalarMatrix *restored =
    qorVMEScalarMatrix::SafeDownCast(reopened->GetRoot()->GetFirstChild());
  ASSERT_NE(restored, nullptr);
  EXPECT_TRUE(restored->Equals(node));
  EXPECT_EQ(restored->GetXScalarId(), 1);
  EXPECT_EQ(restored->GetActiveScalar(), 2);
  reopened->Delete();

  // A document without the last key fails to open that node.
  std::string damaged = text;
  // Removes everything from the opening tag through the end of the closing tag, then overwrites
  // the project file.
  const size_t from = damaged.find("<ScalarArrayOrientationInMatrix>");
  const size_t to = damaged.find("</ScalarArrayOrientationInMatrix>");
  ASSERT_NE(from, std::string::npos);
  damaged.erase(from, to + std::string("</ScalarArrayOrientationInMatrix>").size() - from);
  std::ofstream(m_URL) << damaged;
  qorVMEStorage *broken = NewStorage(m_URL);
  EXPECT_NE(broken->Restore(), 0);
  broken->Delete();
  storage->Delete();
}

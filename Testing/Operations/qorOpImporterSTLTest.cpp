/*
 * Tests the STL importer on files written into a sandbox folder: binary files in either byte
 * order, whose header text and declared triangle count may disagree with the body, and a one-facet
 * ASCII file. Each test writes the bytes, then points an operation at them, either directly in
 * test mode or through the file chooser installed in SetUp. It then checks the swap flags, surface
 * names, triangle counts, the nature tag and the message boxes. SetUp sends TMPDIR to a sandbox
 * folder, so any temporary copy the importer leaves behind shows up as a failure.
 */
#include "qorOpImporterSTL.h"

#include "qorOpTestHelpers.h"
#include "qorTagArray.h"
#include "qorTagItem.h"
#include "qorTestFiles.h"
#include "qorTestSandbox.h"
#include "qorVMEOutput.h"
#include "qorVMESurface.h"

#include <gtest/gtest.h>

#include <vtkPolyData.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

/** A binary STL of `triangles` facets in the given byte order, with a header that may lie. */
std::string BinarySTL(int triangles, bool bigEndian, const char *header = "binary", int count = -1)
{
  // The 80-byte header is zero-padded, and only the header text's characters are copied, without
  // its terminator.
  std::string bytes(80, '\0');
  std::memcpy(bytes.data(), header, std::strlen(header));
  auto put = [&](const void *value)
  {
    const char *p = static_cast<const char *>(value);
    // Each value is appended as 4 bytes; on a little-endian host, reversing the native bytes
    // yields big-endian order.
    bytes.append(bigEndian ? std::string{ p[3], p[2], p[1], p[0] } : std::string(p, 4));
  };
  // A non-negative count lets the header declare a number other than the facets written, e.g.
  // BinarySTL(3, false, "binary", 5) declares 5 but holds 3.
  const uint32_t n = count < 0 ? triangles : count;
  put(&n);
  for (int t = 0; t < triangles; ++t)
  {
    // The normal is (0,0,1) and the vertices are (t,0,0), (t+1,0,0) and (t,1,0), so the last point
    // of an n-facet file is (n-1,1,0).
    const float values[12] = { 0, 0, 1, float(t), 0, 0, float(t) + 1, 0, 0, float(t), 1, 0 };
    for (float v : values)
    {
      put(&v);
    }
    // The 2-byte attribute field makes each facet 50 bytes, so a whole file is 84 + 50n bytes.
    bytes.append(2, '\0');
  }
  return bytes;
}

std::string AsciiSTL()
{
  return "solid tri\n facet normal 0 0 1\n  outer loop\n   vertex 0 0 0\n   vertex 1 0 0\n"
         "   vertex 0 1 0\n  endloop\n endfacet\nendsolid tri\n";
}

class qorOpImporterSTLTest : public qorOpManagerFixture
{
protected:
  void SetUp() override
  {
    qorOpManagerFixture::SetUp();
    Folder = Sandbox.Root() / "user";
    Temporary = Sandbox.Root() / "tmp";
    fs::create_directories(Folder);
    fs::create_directories(Temporary);
    // The old value and whether it existed are both kept, so TearDown can restore it or remove it.
    const char *previous = std::getenv("TMPDIR");
    m_PreviousTemporary = previous ? previous : "";
    m_HadTemporary = previous != nullptr;
    setenv("TMPDIR", Temporary.c_str(), 1);
    // TearDown uninstalls this chooser before the base fixture is torn down.
    qorFileChooser::SetChooser(&Chooser);
  }
  void TearDown() override
  {
    qorFileChooser::SetChooser(nullptr);
    if (m_HadTemporary)
    {
      setenv("TMPDIR", m_PreviousTemporary.c_str(), 1);
    }
    else
    {
      unsetenv("TMPDIR");
    }
    qorOpManagerFixture::TearDown();
  }

  fs::path Write(const char *name, const std::string &bytes)
  {
    qorWriteFile(Folder / name, bytes);
    return Folder / name;
  }

  // Runs the operation on its own with A as the input.
  int Run(qorOpImporterSTL &op) { return RunAlone(op, A); }

  qorTestSandbox Sandbox;
  fs::path Folder;
  fs::path Temporary;
  qorTestFileChooser Chooser;

private:
  std::string m_PreviousTemporary;
  bool m_HadTemporary = false;
};
} // namespace

TEST_F(qorOpImporterSTLTest, ReadsEveryByteOrderAndLeavesNoFileBehind)
{
  struct Case
  {
    const char *File;
    std::string Bytes;
    bool Binary;
    int Swap;
    const char *Name;
    int Triangles;
  };
  // A big-endian file gets swap flag 1 and a name with "_swapped" appended.
  const std::vector<Case> cases = {
    { "little.stl", BinarySTL(3, false), true, 0, "little", 3 },
    { "big.stl", BinarySTL(2, true), true, 1, "big_swapped", 2 },
    { "ascii.stl", AsciiSTL(), false, 0, "ascii", 1 },
    // A binary header that happens to start with "solid" reads as ASCII, as VTK's does.
    { "header.STL", BinarySTL(1, false, "xxsolid"), false, 0, "header", 1 },
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.File);
    const fs::path path = Write(c.File, c.Bytes);
    const std::string before = qorReadFile(path);
    EXPECT_EQ(qorOpImporterSTL::IsBinary(path.c_str()), c.Binary);

    qorOpImporterSTL op;
    op.SetTestMode(true);
    op.SetFileName(path.c_str());
    ASSERT_EQ(op.GetSwapFlags().size(), 1u);
    EXPECT_EQ(op.GetSwapFlags()[0], c.Swap);
    ASSERT_EQ(op.ImportSTL(), 1);
    qorVMESurface *surface = op.GetImportedSurface(0);
    EXPECT_STREQ(surface->GetName(), c.Name);
    vtkPolyData *data = vtkPolyData::SafeDownCast(surface->GetOutput()->GetVTKData());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetNumberOfPolys(), c.Triangles);
    // The swapped copy of a big-endian file reads the same facets as the little one.
    if (c.Triangles > 1)
    {
      double point[3];
      data->GetPoint(data->GetNumberOfPoints() - 1, point);
      // With 3 facets the last point is (2,1,0), which only holds if the byte order was read
      // correctly.
      EXPECT_DOUBLE_EQ(point[0], c.Triangles - 1);
      EXPECT_DOUBLE_EQ(point[1], 1);
    }
    qorTagItem *nature = surface->GetTagArray()->GetTag("VME_NATURE");
    ASSERT_NE(nature, nullptr);
    EXPECT_STREQ(nature->GetValue(), "NATURAL");
    // The source file must be byte-for-byte unchanged after import.
    EXPECT_EQ(qorReadFile(path), before);
  }
  EXPECT_EQ(qorListFolder(Folder),
            (std::vector<std::string>{ "ascii.stl", "big.stl", "header.STL", "little.stl" }));
  // No swapped copy or other temporary file may remain.
  EXPECT_TRUE(qorListFolder(Temporary).empty());
}

TEST_F(qorOpImporterSTLTest, NeverTouchesAFileNamedLikeTheSwappedCopy)
{
  const fs::path big = Write("big.stl", BinarySTL(2, true));
  // An existing file already has the name a swapped copy of big.stl would take.
  const fs::path mine = Write("big_swapped.stl", "the user's own file");
  qorOpImporterSTL op;
  op.SetTestMode(true);
  op.SetFileName(big.c_str());
  ASSERT_EQ(op.ImportSTL(), 1);
  EXPECT_EQ(qorReadFile(mine), "the user's own file");
}

TEST_F(qorOpImporterSTLTest, ChosenFilesBecomeSurfacesUnderTheInputAndUndoRemovesThem)
{
  Chooser.Answer = { Write("one.stl", BinarySTL(1, false)).string(),
                     Write("two.stl", BinarySTL(2, true)).string(),
                     Write("three.stl", AsciiSTL()).string() };
  qorOpImporterSTL op;
  EXPECT_TRUE(op.Accept(Root));
  EXPECT_EQ(Run(op), OP_RUN_OK);
  ASSERT_EQ(Chooser.Requests.size(), 1u);
  EXPECT_EQ(Chooser.Requests[0].Type, qorFileChooser::OPEN_FILES);
  // There is one swap flag per chosen file, in the chooser's order.
  EXPECT_EQ(op.GetSwapFlags(), (std::vector<int>{ 0, 1, 0 }));

  const int before = A->GetNumberOfChildren();
  op.OpDo();
  // OpDo appends the surfaces under A in the chosen order.
  ASSERT_EQ(A->GetNumberOfChildren(), before + 3);
  EXPECT_STREQ(A->GetChild(before)->GetName(), "one");
  EXPECT_STREQ(A->GetChild(before + 1)->GetName(), "two_swapped");
  EXPECT_STREQ(A->GetChild(before + 2)->GetName(), "three");
  op.OpUndo();
  // Undo passes each of the three surfaces to Logic for removal.
  EXPECT_EQ(Logic.Removed.size(), 3u);
  EXPECT_EQ(A->GetNumberOfChildren(), before);
}

TEST_F(qorOpImporterSTLTest, UnreadableFilesAreSkippedWithAMessage)
{
  const std::string missing = (Folder / "missing.stl").string();
  Chooser.Answer = { missing,
                     Write("empty.stl", "").string(),
                     Write("short.stl", BinarySTL(0, false).substr(0, 40)).string(),
                     Write("good.stl", BinarySTL(1, false)).string() };
  qorOpImporterSTL op;
  EXPECT_EQ(Run(op), OP_RUN_OK);
  ASSERT_EQ(op.GetNumberOfImportedSurfaces(), 1);
  EXPECT_STREQ(op.GetImportedSurface(0)->GetName(), "good");
  // There is one box for each of the three unreadable files, and the first names the missing one.
  ASSERT_EQ(Boxes().Boxes.size(), 3u);
  EXPECT_EQ(Boxes().Boxes[0].Caption, "I/O Error");
  EXPECT_NE(Boxes().Boxes[0].Message.find("missing.stl"), std::string::npos);

  // Nothing readable, or nothing chosen: the run is cancelled.
  for (const std::vector<std::string> &answer :
       { std::vector<std::string>{ missing }, std::vector<std::string>{} })
  {
    qorOpImporterSTL none;
    Chooser.Answer = answer;
    EXPECT_EQ(Run(none), OP_RUN_CANCEL);
    EXPECT_EQ(none.GetNumberOfImportedSurfaces(), 0);
  }
}

TEST_F(qorOpImporterSTLTest, DamagedFilesAreRefusedWithTheirNameAndReason)
{
  const std::string ascii = AsciiSTL();
  const auto coordinate = [&](const char *value)
  {
    std::string text = ascii;
    // Swaps the 1 in "vertex 0 1 0" for value, e.g. 1e39, which is beyond float range.
    return text.replace(text.find("0 1 0"), 5, std::string("0 ") + value + " 0");
  };
  const struct
  {
    const char *File;
    std::string Bytes;
    const char *Reason;
  } cases[] = {
    // Neither byte order makes these counts right: they are damaged, not swapped.
    { "miscounted.stl", BinarySTL(3, false, "binary", 5),
      "its header declares 5 triangles but it holds 3" },
    { "truncated.stl", BinarySTL(3, false).substr(0, 84 + 2 * 50 + 20),
      "its header declares 3 triangles but it holds 2" },
    // VTK's reader takes this for binary, header or not, and sized its arrays by the count.
    { "huge.stl", BinarySTL(1, false, "solid", 0x7fffffff),
      "its header declares 2147483647 triangles but it holds 1" },
    { "beyond.stl", coordinate("1e39"), "points that are no finite numbers" },
    { "infinite.stl", coordinate("inf"), "points that are no finite numbers" },
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.File);
    const fs::path path = Write(c.File, c.Bytes);
    Boxes().Boxes.clear();
    qorOpImporterSTL op;
    op.SetTestMode(true);
    op.SetFileName(path.c_str());
    // Damaged files are not treated as byte-swapped.
    EXPECT_EQ(op.GetSwapFlags()[0], 0);
    // Each damaged file is refused with exactly one message giving its path and reason.
    EXPECT_EQ(op.ImportSTL(), 0);
    ASSERT_EQ(Boxes().Boxes.size(), 1u);
    EXPECT_EQ(Boxes().Boxes[0].Message,
              "Cannot read the STL file " + path.string() + ": " + c.Reason + ".");
  }
  // Refused files leave nothing in the temporary folder either.
  EXPECT_TRUE(qorListFolder(Temporary).empty());
}

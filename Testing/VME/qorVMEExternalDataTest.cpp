/*
 * Checks that an external-data node's outside file follows its project when it is stored, saved
 * elsewhere, copied into another storage, or written to and read from a compressed project. The
 * helpers build a node from the filename and extension tags under a storage root, read a file's
 * inode to tell whether a file was left in place, list the files below a folder, answer the save
 * dialog with a fixed path, and repack a zip archive into a subfolder. The installed message
 * recorder is shared by all cases, so each case clears its boxes first and checks them at the end.
 */
#include "qorVMEExternalData.h"

#include "qorFileChooser.h"
#include "qorMatrix.h"
#include "qorTagArray.h"
#include "qorTestFiles.h"
#include "qorTestRecorders.h"
#include "qorVMEGeneric.h"
#include "qorVMEManager.h"
#include "qorVMEOutput.h"
#include "qorVMERoot.h"
#include "qorVMEStorage.h"
#include "qorVMETestFixture.h"

#include <gtest/gtest.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{
/** An external-data node for the tags given ("-" leaves a tag out) under the storage's root. */
qorVMEExternalData *AddExternalData(qorVMEStorage *storage, const char *name, const char *extension)
{
  qorVMEExternalData *node = qorVMEExternalData::New();
  node->SetName("external");
  // A literal "-" leaves the tag off entirely, so a node can be stored with no filename or no
  // extension tag; any other string, empty included, is set as the tag's value.
  if (std::string(name) != "-")
  {
    node->GetTagArray()->SetTag("EXTDATA_FILENAME", name, qorTagItem::STRING);
  }
  if (std::string(extension) != "-")
  {
    node->GetTagArray()->SetTag("EXTDATA_EXTENSION", extension, qorTagItem::STRING);
  }
  // EXPECT is used here because gtest's ASSERT macros only work in functions returning void; the
  // node is returned even if adding it failed.
  EXPECT_EQ(storage->GetRoot()->AddChild(node), QOR_OK);
  return node;
}

ino_t ExternalDataInode(const fs::path &file)
{
  struct stat info;
  // A failed stat gives 0. Comparing the inode before and after a Store tells whether the file was
  // rewritten or left in place.
  return stat(file.c_str(), &info) == 0 ? info.st_ino : 0;
}

/** Every file below the folder, as paths relative to it. */
std::vector<std::string> ExternalDataFilesBelow(const fs::path &folder)
{
  std::vector<std::string> files;
  // recursive_directory_iterator throws if the folder is missing, so callers pass a folder they
  // have just created.
  for (const auto &entry : fs::recursive_directory_iterator(folder))
  {
    if (entry.is_regular_file())
    {
      // Paths are relative to the folder, so a file lying directly in it has no separator in its
      // name, which the path-travel case relies on.
      files.push_back(fs::relative(entry.path(), folder).string());
    }
  }
  // Sorting makes the result independent of the order the directory is walked in.
  std::sort(files.begin(), files.end());
  return files;
}
/** Answers the save dialog with one path. */
class qorExternalDataTestChooser : public qorFileChooser
{
public:
  // The request is ignored, so the save goes to Answer; Answer must be set before the dialog is
  // shown.
  std::vector<std::string> Choose(const Request &) override { return { Answer }; }
  std::string Answer;
};

/** Rewrites an archive with every entry moved into the folder given. */
void ExternalDataRepack(const fs::path &from, const fs::path &to, const std::string &folder)
{
  wxFFileInputStream in(from.string());
  wxZipInputStream unzip(in);
  wxFFileOutputStream out(to.string());
  wxZipOutputStream zip(out);
  while (wxZipEntry *entry = unzip.GetNextEntry())
  {
    // Each entry is renamed under the folder: with folder Case1, an entry doc.xdl becomes
    // Case1/doc.xdl. Write(unzip) copies the data of the entry just read.
    zip.PutNextEntry(wxString::FromUTF8(folder) + "/" + entry->GetInternalName());
    zip.Write(unzip);
    // GetNextEntry hands over ownership of each entry, so it is deleted once its data is copied.
    delete entry;
  }
  // Close finishes the archive; only after this is the output a readable zip.
  zip.Close();
}
} // namespace

TEST_F(qorVMEProjectTest, ExternalFileTravelsWithTheProject)
{
  // The recorder outlives single cases, so boxes left by earlier ones are cleared before the final
  // emptiness check.
  qorMessageRecorder::Installed().Boxes.clear();
  const fs::path first = m_Folder / "first";
  fs::create_directories(first);
  qorWriteFile(first / "scan.pdf", "outside file");
  // Inode of the outside file before any Store, to show later that the first save leaves it
  // untouched.
  const ino_t original = ExternalDataInode(first / "scan.pdf");

  // Stored into the folder that already holds the file: nothing is copied.
  qorVMEStorage *storage = NewStorage((first / "doc.xdl").string());
  qorVMEExternalData *node = AddExternalData(storage, "scan", "pdf");
  // The absolute name joins the document's folder, the filename tag and the extension: first/scan
  // + pdf gives first/scan.pdf.
  EXPECT_EQ(std::string(node->GetAbsFileName()), (first / "scan.pdf").string());
  ASSERT_EQ(storage->Store(), 0);
  EXPECT_EQ(storage->GetErrorCode(), 0);
  EXPECT_EQ(ExternalDataInode(first / "scan.pdf"), original);
  // After Store, the temporary path is the folder the document was stored in.
  EXPECT_STREQ(node->GetTmpPath(), first.c_str());
  storage->Delete();

  // Opened, then saved in another folder: the file is copied there under its name.
  qorVMEStorage *reopened = NewStorage((first / "doc.xdl").string());
  ASSERT_EQ(reopened->Restore(), 0);
  auto *restored = qorVMEExternalData::SafeDownCast(reopened->GetRoot()->GetFirstChild());
  ASSERT_NE(restored, nullptr);
  EXPECT_STREQ(restored->GetTmpPath(), first.c_str());
  // On restore, both the temporary path and the storage path point at the folder the document came
  // from.
  EXPECT_STREQ(restored->GetStoragePath(), first.c_str());
  const fs::path second = m_Folder / "second";
  fs::create_directories(second);
  // Changing the URL and storing again copies the file into the new folder; the source copy stays.
  reopened->SetURL((second / "doc.xdl").c_str());
  ASSERT_EQ(reopened->Store(), 0);
  EXPECT_EQ(reopened->GetErrorCode(), 0);
  EXPECT_EQ(qorReadFile(second / "scan.pdf"), "outside file");
  EXPECT_EQ(qorReadFile(first / "scan.pdf"), "outside file");
  // After the save, the node looks for its file in the new folder.
  EXPECT_STREQ(restored->GetTmpPath(), second.c_str());
  EXPECT_EQ(std::string(restored->GetAbsFileName()), (second / "scan.pdf").string());

  // A copy finds the file in the project folder of its source, and takes it along.
  const fs::path third = m_Folder / "third";
  fs::create_directories(third);
  qorVMEStorage *other = NewStorage((third / "doc.xdl").string());
  qorVMEExternalData *copy = qorVMEExternalData::New();
  // DeepCopy carries the source's temporary path (second), which is how the copy finds the file
  // before it has a storage of its own.
  ASSERT_EQ(copy->DeepCopy(restored), QOR_OK);
  EXPECT_STREQ(copy->GetTmpPath(), second.c_str());
  ASSERT_EQ(other->GetRoot()->AddChild(copy), QOR_OK);
  // Equals depends on the owning storage's URL: while the two storages differ the nodes compare
  // unequal, and once other takes reopened's URL they compare equal.
  EXPECT_FALSE(copy->Equals(restored));
  ASSERT_EQ(other->Store(), 0);
  EXPECT_EQ(qorReadFile(third / "scan.pdf"), "outside file");
  other->SetURL(reopened->GetURL());
  EXPECT_TRUE(copy->Equals(restored));
  other->Delete();
  reopened->Delete();
  // None of the copies raised a message box.
  EXPECT_TRUE(qorMessageRecorder::Installed().Boxes.empty());
}

TEST_F(qorVMEProjectTest, ExternalFileThatCannotTravelKeepsTheRestOfTheTree)
{
  struct Case
  {
    const char *Name;
    const char *Extension;
  };
  // Each row is a filename and extension pair, where "-" leaves the extension tag off; "gone"
  // names a file that does not exist.
  const Case cases[] = {
    { "../evil", "pdf" }, { "sub/evil", "pdf" }, { "evil", "..\\pdf" }, { "..", "pdf" },
    { "", "pdf" },        { "evil", "-" },       { "gone", "pdf" },
  };
  const fs::path source = m_Folder / "opened";
  // The target lies two levels below m_Folder, so a name like ../evil resolved against it would
  // land at saved/evil.pdf, which the checks below show is never written.
  const fs::path target = m_Folder / "saved" / "deeper";
  // A file above both project folders whose content must never change.
  qorWriteFile(m_Folder / "evil.pdf", "not the project's");
  for (const Case &c : cases)
  {
    SCOPED_TRACE(std::string(c.Name) + "." + c.Extension);
    // Each case starts from freshly made folders, so files from one row cannot satisfy the next.
    fs::remove_all(source);
    fs::remove_all(m_Folder / "saved");
    fs::create_directories(source);
    fs::create_directories(target);
    // A matching file beside the source document, so a copy that followed the name would find
    // something to copy.
    qorWriteFile(source / "evil.pdf", "beside");
    qorMessageRecorder::Installed().Boxes.clear();

    // Stored where it was opened from, then saved elsewhere: each time the node keeps its
    // tags, the nodes after it are stored too, and the storage tells of the lost file.
    qorVMEStorage *storage = NewStorage((source / "doc.xdl").string());
    AddExternalData(storage, c.Name, c.Extension);
    // A generic node after the external one, to show that storing continues past the failed copy.
    AddNode(storage, { 0 });
    ASSERT_EQ(storage->Store(), 0);
    // Store still returns 0, but the storage's error code reports the file that could not be
    // copied.
    EXPECT_NE(storage->GetErrorCode(), 0);
    storage->Delete();
    qorVMEStorage *reopened = NewStorage((source / "doc.xdl").string());
    ASSERT_EQ(reopened->Restore(), 0);
    ASSERT_EQ(reopened->GetRoot()->GetNumberOfChildren(), 2);
    reopened->SetURL((target / "doc.xdl").c_str());
    ASSERT_EQ(reopened->Store(), 0);
    EXPECT_NE(reopened->GetErrorCode(), 0);
    reopened->Delete();

    qorVMEStorage *saved = NewStorage((target / "doc.xdl").string());
    ASSERT_EQ(saved->Restore(), 0);
    ASSERT_EQ(saved->GetRoot()->GetNumberOfChildren(), 2);
    qorTagArray *tags = saved->GetRoot()->GetFirstChild()->GetTagArray();
    // The filename tag comes back exactly as given, even when the file itself was not copied.
    EXPECT_STREQ(tags->GetTag("EXTDATA_FILENAME")->GetValue(0), c.Name);
    EXPECT_EQ(FirstChild(saved), nullptr);
    // The generic node after the external one was stored with its data.
    EXPECT_GT(PointsAt(qorVMEGeneric::SafeDownCast(saved->GetRoot()->GetChild(1)), 0), 0);
    saved->Delete();

    // Nothing was written outside the project folders, nothing beside them changed.
    EXPECT_EQ(qorReadFile(m_Folder / "evil.pdf"), "not the project's");
    EXPECT_FALSE(fs::exists(m_Folder / "saved" / "evil.pdf"));
    for (const std::string &file : ExternalDataFilesBelow(target))
    {
      // Any file in the target is directly in it; nothing was written into a subfolder.
      EXPECT_EQ(file.find('/'), std::string::npos) << file;
      EXPECT_NE(file, "evil.pdf");
    }
    const auto &boxes = qorMessageRecorder::Installed().Boxes;
    // Exactly two boxes across both saves of this case, the first with this message and caption.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].Message, "Error copying external file!");
    EXPECT_EQ(boxes[0].Caption, "Error Message");
  }
}

TEST_F(qorVMEProjectTest, ProjectTravelsThroughACompressedProject)
{
  // A project with a data file, a posed group and an outside file beside its document.
  qorMessageRecorder::Installed().Boxes.clear();
  const fs::path source = m_Folder / "source";
  fs::create_directories(source);
  qorWriteFile(source / "report.pdf", "outside file");
  qorVMEStorage *storage = NewStorage((source / "doc.xdl").string());
  qorVMEGeneric *surface = AddNode(storage, { 0, 2 });
  qorVMEGroup *group = qorVMEGroup::New();
  group->SetName("group");
  qorMatrix pose;
  // A non-identity pose, so the reopened group can be shown to keep its own matrix rather than a
  // default one.
  pose.GetElements()[3] = 12.5;
  // Marks the matrix changed after writing an element directly, so the change is seen when it is
  // set on the group.
  pose.Modified();
  group->SetMatrix(pose);
  ASSERT_EQ(storage->GetRoot()->AddChild(group), QOR_OK);
  qorVMEExternalData *external = AddExternalData(storage, "report", "pdf");
  // The external node is moved under the group, so its file has to travel with a nested node.
  ASSERT_EQ(external->ReparentTo(group), QOR_OK);
  ASSERT_EQ(storage->Store(), 0);

  // Opened and saved as a compressed project elsewhere.
  qorExternalDataTestChooser chooser;
  // The chooser is a local object, so it is removed again once the manager is gone.
  qorFileChooser::SetChooser(&chooser);
  auto manager = std::make_unique<qorVMEManager>();
  manager->AddApplicationStamp("Kavor");
  ASSERT_EQ(manager->OpenProject((source / "doc.xdl").c_str()), 0);
  const fs::path archive = m_Folder / "Case1.zxdl";
  // The save dialog will answer with this archive path.
  chooser.Answer = archive.string();
  ASSERT_EQ(manager->SaveProjectAs(), qorVMEManager::PROJECT_OK);
  manager.reset();
  qorFileChooser::SetChooser(nullptr);

  // Both the archive as written and one holding the files in a folder named after it.
  const fs::path elsewhere = m_Folder / "elsewhere";
  fs::create_directories(elsewhere);
  // A second archive with every entry under a Case1 folder; both layouts must open the same way.
  ExternalDataRepack(archive, elsewhere / "Case1.zxdl", "Case1");
  for (const fs::path &opened : { archive, elsewhere / "Case1.zxdl" })
  {
    SCOPED_TRACE(opened.string());
    qorVMEManager reopened;
    reopened.AddApplicationStamp("Kavor");
    ASSERT_EQ(reopened.OpenProject(opened.c_str()), 0);
    qorVMERoot *root = reopened.GetRoot();
    ASSERT_EQ(root->GetNumberOfChildren(), 2);
    auto *restoredSurface = qorVMEGeneric::SafeDownCast(root->GetChild(0));
    ASSERT_NE(restoredSurface, nullptr);
    // The surface, the group's pose and the outside file are each compared with what was built
    // before saving.
    EXPECT_TRUE(restoredSurface->Equals(surface));
    EXPECT_EQ(PointsAt(restoredSurface, 2), PointsAt(surface, 2));
    auto *restoredGroup = qorVMEGroup::SafeDownCast(root->GetChild(1));
    ASSERT_NE(restoredGroup, nullptr);
    EXPECT_TRUE(restoredGroup->GetOutput()->GetMatrix()->Equals(&pose));
    auto *restoredExternal = qorVMEExternalData::SafeDownCast(restoredGroup->GetFirstChild());
    ASSERT_NE(restoredExternal, nullptr);
    const fs::path file(restoredExternal->GetAbsFileName().GetCStr());
    // The reopened outside file sits directly in the manager's temporary directory, with its
    // content intact.
    EXPECT_EQ(file.parent_path(), fs::path(reopened.GetTmpDirectory()));
    EXPECT_EQ(qorReadFile(file), "outside file");
  }
  EXPECT_TRUE(qorMessageRecorder::Installed().Boxes.empty());
  // The first storage is kept until the end because surface and pose are compared against it.
  storage->Delete();
}

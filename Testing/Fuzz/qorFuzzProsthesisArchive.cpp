// A prosthesis model archive added to an empty prosthesis database, as the add-to-database
// operation adds it: unpacked, its documents read, every model's geometry checked, the new
// models' files installed and the database written.
#include "qorFuzzHelpers.h"

#include "appOpAddProsthesisToDB.h"
#include "appProsthesisDB.h"
#include "appVMEProsthesisComponent.h"
#include "qorCrypt.h"

#include <vtkDataWriter.h>
#include <vtkNew.h>
#include <vtkPolyDataWriter.h>
#include <vtkSphereSource.h>

#include <wx/datetime.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <cstdlib>
#include <map>

namespace
{
/** A version-1 model document of one cup with two sizes. */
std::string CupDocument()
{
  // Each size is a group node whose one tag names its geometry file. These names match the archive
  // entries made in WriteSeeds.
  const auto size = [](const char *name, const char *file) {
    return std::string("<VME Type=\"zvlVMEGroup\" Name=\"") + name +
           "\"><TArray><TItem Tag=\"KAVOR_DB_DATA_FILE\" Mult=\"1\" Type=\"STR\"><TC>" + file +
           "</TC></TItem></TArray></VME>";
  };
  // The cup sits in three nested groups named Cup, Maker and Cup. The innermost group carries the
  // component type, the visibility and the two sizes.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<XDL Version=\"1.0\" Name=\"Cup\">"
         "<VME Type=\"zvlVMEGroup\" Name=\"Cup\"><VME Type=\"zvlVMEGroup\" Name=\"Maker\">"
         "<VME Type=\"zvlVMEGroup\" Name=\"Cup\"><TArray>"
         "<TItem Tag=\"MODEL_COMPONENT_TYPE\" Mult=\"1\" Type=\"STR\"><TC>Acetabular</TC></TItem>"
         "<TItem Tag=\"KAVOR_COMPONENT_VISIBILITY\" Mult=\"1\" Type=\"NUM\"><TC>1</TC></TItem>"
         "</TArray>" +
         size("44 mm", "Cup44.dat") + size("48 mm", "Cup48.dat") + "</VME></VME></VME></XDL>\n";
}

/** The geometry file of a sphere, encrypted as the database keeps it. */
std::string Geometry(double radius)
{
  vtkNew<vtkSphereSource> sphere;
  sphere->SetRadius(radius);
  sphere->SetThetaResolution(6);
  // Six by four divisions keep the geometry file small.
  sphere->SetPhiResolution(4);
  vtkNew<vtkPolyDataWriter> writer;
  writer->SetInputConnection(sphere->GetOutputPort());
  writer->SetFileVersion(vtkDataWriter::VTK_LEGACY_READER_VERSION_4_2);
  writer->WriteToOutputStringOn();
  writer->Write();
  const std::string text = writer->GetOutputStdString();
  const std::filesystem::path file = qorFuzzWork() / "geometry.dat";
  // The boolean from qorEncryptToFile is turned into a qorResult only so that qorFuzzCheck can
  // report a failure.
  qorFuzzCheck(qorEncryptToFile(text.data(), text.size(), file.c_str(),
                                appVMEProsthesisComponent::GetProsthesisPassPhrase().c_str())
                 ? QOR_OK
                 : QOR_ERROR,
               "encrypting the geometry");
  // The encrypted bytes are read back, and the working folder is then emptied so that geometry.dat
  // does not stay there while seeding.
  const std::string bytes = qorFuzzRead(file);
  qorFuzzClean();
  return bytes;
}

// Writes a zip of the given entries. The folder prefixes every entry name, and link names the one
// entry given Unix mode bits; no entry gets them when link is empty.
void WriteArchive(const std::filesystem::path &file,
                  const std::map<std::string, std::string> &entries,
                  const std::string &folder = "",
                  const std::string &link = "")
{
  wxFFileOutputStream out(wxString::FromUTF8(file.string()), "wb");
  wxZipOutputStream zip(out);
  for (const auto &entry : entries)
  {
    // PutNextEntry takes ownership of the entry, so it is not deleted here.
    auto *item = new wxZipEntry(wxString::FromUTF8(folder + entry.first), wxDateTime::Now());
    // Stored, so that mutations reach the documents and the geometry themselves.
    item->SetMethod(wxZIP_METHOD_STORE);
    if (entry.first == link)
    {
      item->SetSystemMadeBy(wxZIP_SYSTEM_UNIX);
      // The mode goes in the high 16 bits of the external attributes, where zip tools read Unix
      // modes for entries made on Unix.
      item->SetExternalAttributes(0120777u << 16);
    }
    zip.PutNextEntry(item);
    zip.Write(entry.second.data(), entry.second.size());
  }
}

void WriteSeeds(const std::filesystem::path &seeds)
{
  // A std::map orders entries by name, so each archive holds Cup.xdl, then Cup44.dat, then
  // Cup48.dat, because '.' sorts before '4'.
  const std::map<std::string, std::string> cup = { { "Cup.xdl", CupDocument() },
                                                   { "Cup44.dat", Geometry(22) },
                                                   { "Cup48.dat", Geometry(24) } };
  // Four seeds: entries at the top, entries under a Fuzz/ folder, Cup48.dat given Unix attributes,
  // and a database file added.
  WriteArchive(seeds / "top", cup);
  WriteArchive(seeds / "folder", cup, "Fuzz/");
  WriteArchive(seeds / "link", cup, "", "Cup48.dat");
  std::map<std::string, std::string> database = cup;
  // The database file goes under the name the database itself uses and holds only an empty version
  // 1.1 root.
  database[appProsthesisDB::FILE_NAME] = "<DB Version=\"1.1\"/>";
  WriteArchive(seeds / "database", database);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  qorFuzzStart();
  if (const char *seeds = qorFuzzSeedFolder())
  {
    WriteSeeds(seeds);
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  const std::filesystem::path archive = qorFuzzWork() / "Fuzz.zip";
  qorFuzzWrite(archive, std::string(reinterpret_cast<const char *>(data), size));
  appOpAddProsthesisToDB adding;
  // The result is not checked; each input only has to go through the whole operation.
  static_cast<void>(adding.ImportArchive(archive.c_str()));
  qorFuzzClean();
  std::error_code ignored;
  // The database folder is removed after each input, so every archive is added to an empty
  // database.
  std::filesystem::remove_all(appProsthesisDB::GetDataBaseDirectory(), ignored);
  return 0;
}

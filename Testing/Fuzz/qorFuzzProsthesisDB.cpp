// The prosthesis database file as the database loads it, twice (the second load finds it
// unchanged), and written again when it loads.
#include "qorFuzzHelpers.h"

#include "appProsthesisDB.h"
#include "qorSmartPointer.h"

#include <cstdlib>

namespace
{
// Four database files. The first has carriage-return line ends and two models sharing one file.
// The second has a repeated model name, a model without a file name and an unknown element. The
// third has no categories, and the fourth is at version 1.0.
const char *const Seeds[] = {
  "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\r<DB Version=\"1.1\">\r"
  "  <ACETABULAR>\r    <MANUFACTURE Name=\"Demo Implants\">\r"
  "      <MODEL FileName=\"DemoProsthesis/DemoCup.xdl\" Name=\"Demo Cup\"/>\r"
  "    </MANUFACTURE>\r  </ACETABULAR>\r  <FEMORAL>\r    <MANUFACTURE Name=\"Demo Implants\">\r"
  "      <MODEL FileName=\"DemoStem.xdl\" Name=\"Demo Stem Right\"/>\r"
  "      <MODEL FileName=\"DemoStem.xdl\" Name=\"Demo Stem Left\"/>\r"
  "    </MANUFACTURE>\r  </FEMORAL>\r</DB>\r",
  "<DB Version=\"1.1\"><FEMORAL><MANUFACTURE Name=\"A\"><MODEL Name=\"X\"/><MODEL Name=\"X\" "
  "FileName=\"x.xdl\"/></MANUFACTURE></FEMORAL><ACETABULAR/><Other/></DB>",
  "<DB Version=\"1.1\"/>",
  "<DB Version=\"1.0\"><FEMORAL/></DB>",
};
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  qorFuzzStart();
  if (const char *seeds = qorFuzzSeedFolder())
  {
    int number = 0;
    for (const char *seed : Seeds)
    {
      // Named database0 to database3.
      qorFuzzWrite(std::filesystem::path(seeds) / ("database" + std::to_string(number++)), seed);
    }
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  const std::filesystem::path file = qorFuzzWork() / appProsthesisDB::FILE_NAME;
  qorFuzzWrite(file, std::string(reinterpret_cast<const char *>(data), size));
  // Each load uses a new database object on the same file, released at the end of its iteration.
  for (int load = 0; load < 2; ++load)
  {
    qorSmartPointer<appProsthesisDB> db = appProsthesisDB::New();
    db->SetFileName(file.c_str());
    // Only the second load saves, and it writes to another file in the working folder, which the
    // clean-up below removes.
    if (db->LoadDB() == QOR_OK && load == 1)
    {
      db->SetFileName((qorFuzzWork() / "written.xml").c_str());
      static_cast<void>(db->SaveDB());
    }
  }
  qorFuzzClean();
  return 0;
}

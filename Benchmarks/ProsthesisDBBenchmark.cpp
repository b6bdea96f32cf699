#include "qorBenchmark.h"
#include "qorBenchmarkFolder.h"

#include "appProsthesisDB.h"
#include "qorSmartPointer.h"
#include "qorXMLString.h"

#include <wx/log.h>
#include <xercesc/dom/DOM.hpp>

#include <cstdio>
#include <memory>
#include <string>

namespace
{
int ProsthesisDBBenchmarkModels()
{
  return qorBenchmark::Quick() ? 2000 : 20000;
}

/** A database file of many models under one manufacturer, written on first use. */
const std::string &ProsthesisDBBenchmarkFile()
{
  static qorBenchmarkFolder folder("qorProsthesisDBBenchmark");
  static const std::string file = []
  {
    const std::string path = (folder.Path() / appProsthesisDB::FILE_NAME).string();
    qorSmartPointer<appProsthesisDB> db = appProsthesisDB::New();
    db->SetFileName(path.c_str());
    for (int i = 0; i < ProsthesisDBBenchmarkModels(); ++i)
    {
      const std::string model = "Model " + std::to_string(i);
      db->AddModel("Maker", model.c_str(), (model + ".xdl").c_str(), appProsthesisDB::FEMORAL);
    }
    if (db->SaveDB() != QOR_OK)
    {
      std::fprintf(stderr, "the prosthesis database %s was not written\n", path.c_str());
    }
    return path;
  }();
  return file;
}

/**
  Every prosthesis build loads the database: a file parsed before is taken from what was read
  then, against parsing it once more.
*/
void AddProsthesisDBRows()
{
  qorSmartPointer<appProsthesisDB> db = appProsthesisDB::New();
  qorBenchmarkRow row;
  row.Task = "prosthesis database, loading a file parsed before";
  row.Anchor = "xercesc::DOMLSParser";
  row.Goal = 0.25;
  const auto load = [db]()
  {
    wxLogNull quiet;
    if (db->LoadDB() != QOR_OK)
    {
      std::fprintf(stderr, "the prosthesis database did not load\n");
    }
  };
  // The load here parses the file only when another database was parsed since.
  row.Prepare = [db, load]()
  {
    db->SetFileName(ProsthesisDBBenchmarkFile().c_str());
    load();
  };
  row.Ours = load;
  row.AnchorRun = []()
  {
    using namespace xercesc;
    auto *ls = static_cast<DOMImplementationLS *>(
      DOMImplementationRegistry::getDOMImplementation(qorXMLString("LS")));
    std::unique_ptr<DOMLSParser, void (*)(DOMLSParser *)> parser(
      ls->createLSParser(DOMImplementationLS::MODE_SYNCHRONOUS, nullptr),
      [](DOMLSParser *p) { p->release(); });
    if (!parser->parseURI(ProsthesisDBBenchmarkFile().c_str()))
    {
      std::fprintf(stderr, "the parser did not read the prosthesis database\n");
    }
  };
  row.Note = []() { return std::to_string(ProsthesisDBBenchmarkModels()) + " models"; };
  qorBenchmark::Add(row);
}
} // namespace

QOR_BENCHMARK_ROWS(AddProsthesisDBRows);

// A report template filled as the report fills it: the first byte chooses RTF or CSV, the rest
// is the template. Variables, conditions, loops and per-iteration blocks are declared under the
// names the report uses. The output must grow with the template, never with the square of its
// repetitions.
#include "qorFuzzHelpers.h"

#include "qorHTMLTemplateParser.h"

#include <cstdlib>

namespace
{
const char *const Seeds[] = {
  "{\\rtf1 Patient: [QORVariable PatientName]\\par}",
  "[QORIf HasPatientSex]sex [QORVariable PatientSex][QORElse HasPatientSex]none"
  "[/QORIf HasPatientSex]|[QORIf HasComments][QORVariable Comments][/QORIf HasComments]",
  "[QORIf HasImplants][QORLoop ImplantLoop]<[QORVariable ImplantType]:[QORVariable ImplantBrand]/"
  "[QORVariable ImplantModel][QORLoop ImplantComponentsLoop] ([QORVariable ImplantComponent])"
  "[/QORLoop ImplantComponentsLoop]>[/QORLoop ImplantLoop][/QORIf HasImplants]",
  "[QORIf HasImplants]a[/QORIf HasImplants][QORIf HasImplants]b[QORElse HasImplants]c"
  "[/QORIf HasImplants][QORLoop ImplantLoop][QORVariable PatientName][/QORLoop ImplantLoop]",
  "x [QORVariable  PatientName ] [QORNothing] [/QORLoop Nothing] [QORElse HasImplants] [y",
};

/** What the report declares, in small: two implants of two and three components. */
void Declare(qorHTMLTemplateParser &parser)
{
  parser.AddVar("PatientName", "DOE, {Jane}\\");
  parser.AddVar("Comments", "=1+1\nsecond line");
  parser.AddBlock("HasPatientSex", qorHTMLTemplateParser::IF)->SetIfCondition(1);
  parser.AddVar("PatientSex", "f");
  parser.AddBlock("HasComments", qorHTMLTemplateParser::IF)->SetIfCondition(0);
  qorHTMLTemplateParserBlock *implants = parser.AddBlock("HasImplants", qorHTMLTemplateParser::IF);
  implants->SetIfCondition(1);
  qorHTMLTemplateParserBlock *loop = implants->AddBlock("ImplantLoop", qorHTMLTemplateParser::LOOP);
  loop->SetNLoops(2);
  for (int implant = 0; implant < 2; ++implant)
  {
    loop->PushVar("ImplantType", implant ? "Femoral" : "Acetabular");
    loop->PushVar("ImplantBrand", "Maker");
    loop->PushVar("ImplantModel", "Model");
    qorHTMLTemplateParserBlock *components =
      loop->PushBlock("ImplantComponentsLoop", qorHTMLTemplateParser::LOOP);
    components->SetNLoops(implant + 2);
    for (int component = 0; component < implant + 2; ++component)
    {
      components->PushVar("ImplantComponent", "Part : Size");
    }
  }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  qorFuzzStart();
  if (const char *seeds = qorFuzzSeedFolder())
  {
    int number = 0;
    for (const char *seed : Seeds)
    {
      for (char format : { '\0', '\1' })
      {
        qorFuzzWrite(std::filesystem::path(seeds) / ("template" + std::to_string(number++)),
                     std::string(1, format) + seed);
      }
    }
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  if (size < 1)
  {
    return 0;
  }
  const std::filesystem::path file = qorFuzzWork() / "ReportTemplate.rtf";
  qorFuzzWrite(file, std::string(reinterpret_cast<const char *>(data) + 1, size - 1));
  qorHTMLTemplateParser parser;
  parser.SetOutputFormat(data[0] % 2 ? qorHTMLTemplateParser::CSV : qorHTMLTemplateParser::RTF);
  Declare(parser);
  parser.SetTemplateFromFile(file.c_str());
  parser.Parse();
  // Each character of the template is written at most once per iteration of the loops around
  // it (six at most here), and each tag adds a value of a few dozen bytes.
  if (parser.GetOutput().size() > 64 * size + 1024)
  {
    std::abort();
  }
  qorFuzzClean();
  return 0;
}

// Writes the demonstration prosthesis database into a folder: an empty "ProsthesisDB.xml" and
// the model archive "DemoProsthesis.zip", whose version-1 model documents name geometry files
// encrypted with the default prosthesis pass phrase. Cups and stems are simple parametric
// shapes in a few sizes.
//
//   appDemoDataGenerator <folder>

#include "appPlanningLookups.h"
#include "appProsthesisDB.h"
#include "appVMEProsthesisComponent.h"
#include "qorCrypt.h"

#include <vtkConeSource.h>
#include <vtkCylinderSource.h>
#include <vtkDataWriter.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkPolyDataAlgorithm.h>
#include <vtkPolyDataWriter.h>
#include <vtkSphereSource.h>
#include <vtkTransform.h>
#include <vtkTransformPolyDataFilter.h>

#include <wx/init.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace
{
const char Manufacturer[] = "Demo Implants";

/** A geometry file of the archive: its name and its surface. */
struct DemoGeometry
{
  std::string FileName;
  vtkSmartPointer<vtkPolyData> Surface;
};

vtkSmartPointer<vtkPolyData> Output(vtkPolyDataAlgorithm *source)
{
  source->Update();
  return source->GetOutput();
}

/** A hemispherical shell open towards -z. */
vtkSmartPointer<vtkPolyData> Cup(double radius)
{
  vtkNew<vtkSphereSource> sphere;
  sphere->SetRadius(radius);
  sphere->SetThetaResolution(32);
  sphere->SetPhiResolution(16);
  sphere->SetEndPhi(90);
  return Output(sphere);
}

/** A tapered stem from its top at the origin down along -z. */
vtkSmartPointer<vtkPolyData> Stem(double radius, double length)
{
  vtkNew<vtkConeSource> cone;
  cone->SetRadius(radius);
  cone->SetHeight(length);
  cone->SetResolution(24);
  cone->SetDirection(0, 0, -1);
  cone->SetCenter(0, 0, -length / 2);
  return Output(cone);
}

/** A neck from the origin up along +z. */
vtkSmartPointer<vtkPolyData> Neck(double length)
{
  vtkNew<vtkCylinderSource> cylinder;
  cylinder->SetRadius(6);
  cylinder->SetHeight(length);
  cylinder->SetResolution(24);
  vtkNew<vtkTransform> upright;
  upright->Translate(0, 0, length / 2);
  upright->RotateX(90);
  vtkNew<vtkTransformPolyDataFilter> moved;
  moved->SetInputConnection(cylinder->GetOutputPort());
  moved->SetTransform(upright);
  return Output(moved);
}

vtkSmartPointer<vtkPolyData> Head(double radius)
{
  vtkNew<vtkSphereSource> sphere;
  sphere->SetRadius(radius);
  sphere->SetThetaResolution(32);
  sphere->SetPhiResolution(32);
  return Output(sphere);
}

std::string Escaped(const std::string &text)
{
  std::string out;
  for (char c : text)
  {
    switch (c)
    {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string Tag(const std::string &name, const char *type, const std::string &value)
{
  return "<TItem Tag=\"" + name + "\" Mult=\"1\" Type=\"" + type + "\"><TC>" + Escaped(value) +
         "</TC></TItem>";
}

std::string Tags(const std::vector<std::string> &items)
{
  std::string out = "<TArray>";
  for (const std::string &item : items)
  {
    out += item;
  }
  return out + "</TArray>";
}

/** A version-1 group node. */
std::string Node(const std::string &name, const std::string &body)
{
  return "<VME Type=\"zvlVMEGroup\" Name=\"" + Escaped(name) + "\">" + body + "</VME>";
}

/** A group whose pose at time 0 turns by `degrees` about y, then moves up z by `rise`. */
std::string Frame(const std::string &name, double degrees, double rise)
{
  const double a = degrees * std::acos(-1.0) / 180;
  char matrix[256];
  std::snprintf(matrix, sizeof(matrix), "%.16g 0 %.16g 0 0 1 0 0 %.16g 0 %.16g %.16g 0 0 0 1",
                std::cos(a), std::sin(a), -std::sin(a), std::cos(a), rise);
  return Node(name, std::string("<VMatrix><Matrix TimeStamp=\"0\">") + matrix +
                      "</Matrix></VMatrix>");
}

/** A size of a component: its geometry file and, for all but the last component, the frame
    the next component attaches to. */
std::string Size(const std::string &name, const std::string &file, const std::string &frame = "")
{
  return Node(name, Tags({ Tag(APP_TAG_DB_DATA_FILE, "STR", file) }) + frame);
}

std::string Component(const std::string &name, const std::string &sizes)
{
  return Node(name, Tags({ Tag(APP_TAG_COMPONENT_VISIBILITY, "NUM", "1") }) + sizes);
}

std::string Document(const std::string &name, const std::string &topTags, const std::string &models)
{
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<XDL Version=\"1.0\" Name=\"" + name +
         "\">" + Node(name, topTags + Node(Manufacturer, models)) + "</XDL>\n";
}

std::string CupDocument(std::vector<DemoGeometry> &geometry)
{
  std::string sizes;
  for (int diameter : { 44, 48, 52, 56 })
  {
    const std::string file = "DemoCup" + std::to_string(diameter) + ".dat";
    geometry.push_back({ file, Cup(diameter / 2.0) });
    sizes += Size(std::to_string(diameter) + " mm", file);
  }
  const std::string model =
    Node("Demo Cup",
         Tags({ Tag(APP_TAG_MODEL_COMPONENT_TYPE, "STR", APP_COMPONENT_TYPE_ACETABULAR),
                Tag(APP_TAG_COMPONENT_VISIBILITY, "NUM", "1") }) +
           sizes);
  return Document("DemoCup", "", model);
}

/** One side's stem model: stem, neck and head, the neck turned medially by `neckTurn`. */
std::string StemModel(const std::string &side, double neckTurn)
{
  std::string stems;
  for (int i = 1; i <= 3; ++i)
  {
    stems += Size("Size " + std::to_string(i), "DemoStem" + std::to_string(i) + ".dat",
                  Frame("Neck Frame", neckTurn, 2.0 * i));
  }
  std::string necks;
  for (const auto &neck : { std::pair<const char *, int>{ "Short", 25 }, { "Long", 32 } })
  {
    necks += Size(neck.first, std::string("DemoNeck") + neck.first + ".dat",
                  Frame("Head Frame", 0, neck.second));
  }
  std::string heads;
  for (int diameter : { 28, 32, 36 })
  {
    heads += Size(std::to_string(diameter) + " mm", "DemoHead" + std::to_string(diameter) + ".dat");
  }
  return Node("Demo Stem " + side,
              Tags({ Tag(APP_TAG_MODEL_COMPONENT_TYPE, "STR", APP_COMPONENT_TYPE_FEMORAL) }) +
                Component("Stem", stems) + Component("Neck", necks) + Component("Head", heads));
}

std::string StemDocument(std::vector<DemoGeometry> &geometry)
{
  for (int i = 1; i <= 3; ++i)
  {
    geometry.push_back({ "DemoStem" + std::to_string(i) + ".dat", Stem(5.0 + i, 100.0 + 10 * i) });
  }
  geometry.push_back({ "DemoNeckShort.dat", Neck(25) });
  geometry.push_back({ "DemoNeckLong.dat", Neck(32) });
  for (int diameter : { 28, 32, 36 })
  {
    geometry.push_back({ "DemoHead" + std::to_string(diameter) + ".dat", Head(diameter / 2.0) });
  }
  return Document("DemoStem",
                  Tags({ Tag(APP_TAG_BENDING_ANGLE, "NUM", "8") }),
                  StemModel(APP_SIDE_RIGHT, -45) + StemModel(APP_SIDE_LEFT, 45));
}

/** The surface as a text VTK file, encrypted the way the database's geometry is. */
bool WriteGeometry(const DemoGeometry &geometry, const std::filesystem::path &path)
{
  vtkNew<vtkPolyDataWriter> writer;
  writer->SetInputData(geometry.Surface);
  writer->SetFileVersion(vtkDataWriter::VTK_LEGACY_READER_VERSION_4_2);
  writer->SetFileTypeToASCII();
  writer->WriteToOutputStringOn();
  if (writer->Write() != 1)
  {
    return false;
  }
  const std::string text = writer->GetOutputStdString();
  return qorEncryptToFile(text.data(), text.size(), path.c_str(),
                          appVMEProsthesisComponent::GetDefaultProsthesisPassPhrase());
}

bool AddEntry(wxZipOutputStream &zip, const std::string &name, const std::string &bytes)
{
  // A fixed date keeps the archive's listing the same from build to build.
  zip.PutNextEntry(name, wxDateTime(1, wxDateTime::Jan, 2020));
  zip.Write(bytes.data(), bytes.size());
  return zip.IsOk();
}

std::string ReadBytes(const std::filesystem::path &path)
{
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteArchive(const std::filesystem::path &folder)
{
  std::vector<DemoGeometry> geometry;
  const std::vector<std::pair<std::string, std::string>> documents = {
    { "DemoCup.xdl", CupDocument(geometry) },
    { "DemoStem.xdl", StemDocument(geometry) },
  };
  const std::filesystem::path archive = folder / "DemoProsthesis.zip";
  wxFFileOutputStream file(archive.string());
  wxZipOutputStream zip(file);
  bool ok = file.IsOk();
  for (const auto &document : documents)
  {
    ok = ok && AddEntry(zip, document.first, document.second);
  }
  const std::filesystem::path encrypted = folder / ".DemoGeometry.dat";
  for (const DemoGeometry &g : geometry)
  {
    ok = ok && WriteGeometry(g, encrypted) && AddEntry(zip, g.FileName, ReadBytes(encrypted));
  }
  std::error_code ignored;
  std::filesystem::remove(encrypted, ignored);
  return zip.Close() && ok;
}

/** The database lists no model: the first start adds the demonstration archive's. */
bool WriteDatabase(const std::filesystem::path &folder)
{
  qorSmartPointer<appProsthesisDB> db = appProsthesisDB::New();
  db->SetFileName((folder / appProsthesisDB::FILE_NAME).c_str());
  return db->SaveDB() == QOR_OK;
}
} // namespace

int main(int argc, char **argv)
{
  if (argc != 2)
  {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  wxInitializer wx;
  const std::filesystem::path folder = argv[1];
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (!wx.IsOk() || !WriteArchive(folder) || !WriteDatabase(folder))
  {
    std::fprintf(stderr, "%s: could not write the demonstration database into %s\n", argv[0],
                 argv[1]);
    return 1;
  }
  return 0;
}

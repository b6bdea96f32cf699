/*
 * Keeps a list of named surface materials in memory and moves it to and from an XML file in the
 * application data folder. Load and Save each make a short-lived storable document that points at
 * the in-memory list. They run it through an XML storage that qorMaterialLibrarySetUp configures.
 * CreateDefaultLibrary rebuilds the list from built-in text rows instead.
 */
#include "qorMaterialLibrary.h"

#include "jyaMaterial.h"
#include "qorDesktopHelpers.h"
#include "qorLog.h"
#include "qorXMLStorage.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

namespace
{
/**
  Ambient intensity and colour, diffuse intensity and colour, specular intensity and colour,
  specular power, opacity, representation and name (underscores for blanks).
*/
const char *const qorMaterialLibraryDefaults[] = {
  "0.10  0.25  0.00  0.00  0.75  0.96  0.29  0.29  0.18  1.00  0.50  0.50  80.00  1.00 2 Muscle",
  "0.10  0.25  0.00  0.00  0.91  0.95  0.94  0.81  0.06  1.00  1.00  1.00  1.00  1.00 2 Bone",
  "0.10  0.00  0.00  0.50  0.91  0.50  0.50  0.75  1.00  1.00  1.00  1.00  23.00  1.00 2 "
  "Metal_blue",
  "0.10  0.00  0.00  0.50  0.91  0.75  0.75  0.75  1.00  1.00  1.00  1.00  23.00  1.00 2 "
  "metal_gray",
  "1.00  0.00  0.00  1.00  1.00  0.00  0.00  1.00  0.00  1.00  1.00  1.00  1.00  1.00 1 "
  "Wireframe_flat",
  "0.10  0.00  0.00  1.00  1.00  0.50  0.50  1.00  0.17  1.00  1.00  1.00  100.00  1.00 1 "
  "Wireframe_shaded",
  "0.10  0.00  0.00  0.50  0.91  0.50  0.50  0.75  1.00  1.00  1.00  1.00  100.00  0.26 2 "
  "Glass_blue",
  "0.10  0.00  0.00  0.50  0.91  1.00  1.00  0.79  1.00  1.00  1.00  1.00  100.00  0.26 2 "
  "Glass_yellow",
  "0.10  1.00  1.00  1.00  1.00  0.89  0.65  0.84  0.50  1.00  1.00  1.00  100.00  1.00 2 "
  "Plastic_pink",
  "0.10  1.00  1.00  1.00  1.00  0.87  0.33  0.33  0.50  1.00  1.00  1.00  100.00  1.00 2 "
  "Plastic_red",
  "0.10  1.00  1.00  1.00  1.00  0.87  0.56  0.34  0.50  1.00  1.00  1.00  100.00  1.00 2 "
  "Plastic_orange",
  "0.10  1.00  1.00  1.00  1.00  0.87  0.77  0.34  0.50  1.00  1.00  1.00  100.00  1.00 2 "
  "Plastic_yellow",
  "0.10  1.00  1.00  1.00  1.00  0.77  0.87  0.34  0.50  1.00  1.00  1.00  100.00  1.00 2 "
  "Plastic_green1",
  "0.10  1.00  1.00  1.00  1.00  0.56  0.87  0.34  0.50  1.00  1.00  1.00  100.00  1.00 2 "
  "Plastic_green2",
  "0.10  1.00  1.00  1.00  1.00  0.34  0.87  0.34  0.50  1.00  1.00  1.00  100.00  1.00 2 "
  "Plastic_green3",
  "0.10  1.00  1.00  1.00  1.00  0.34  0.87  0.77  0.50  1.00  1.00  1.00  100.00  1.00 2 "
  "Plastic_light_blue",
  "0.10  1.00  1.00  1.00  1.00  0.34  0.34  0.88  0.50  1.00  1.00  1.00  100.00  1.00 2 "
  "Plastic_blue",
  "0.10  1.00  1.00  1.00  1.00  0.76  0.34  0.88  0.50  1.00  1.00  1.00  100.00  1.00 2 "
  "Plastic_purple",
  "0.10  1.00  1.00  1.00  1.00  0.87  0.34  0.56  0.50  1.00  1.00  1.00  100.00  1.00 2 "
  "Plastic_fuchsia",
  "0.10  1.00  1.00  1.00  0.86  0.98  0.79  0.62  0.13  1.00  1.00  1.00  20.00  1.00 2 "
  "Skin_color",
};

/** The library file's root element and version. */
void qorMaterialLibrarySetUp(qorXMLStorage &storage,
                             const char *fileName,
                             qorStorableMaterialLibrary &document)
{
  // Load and Save both go through here, so reading and writing agree on file name, type and
  // version.
  storage.SetURL(fileName);
  storage.SetFileType("MAP");
  storage.SetVersion("1.0");
  storage.SetDocument(&document);
}
} // namespace

// The file lies in the application data folder under the fixed name mat_library.xml.
qorMaterialLibrary::qorMaterialLibrary()
  : m_FileName((qorGetAppDataDirectory() + "/mat_library.xml").c_str())
{
}

int qorMaterialLibrary::Load()
{
  std::error_code error;
  // The error_code form of exists never throws. On an error, as with a missing file, Load returns
  // 0 and leaves the materials in memory untouched.
  if (!std::filesystem::exists(m_FileName.GetCStr(), error))
  {
    return 0;
  }
  // Cleared only once a file exists, so the restore fills an empty list.
  Clear();
  std::unique_ptr<qorStorableMaterialLibrary> document(qorStorableMaterialLibrary::New());
  // The document writes restored materials straight into m_Materials.
  document->SetMaterials(&m_Materials);
  // Declared after the document, so the storage that refers to it is destroyed first.
  qorXMLStorage storage;
  qorMaterialLibrarySetUp(storage, m_FileName, *document);
  // The storage's own result is returned, with 0 as success, as in Save.
  return storage.Restore();
}

int qorMaterialLibrary::Save()
{
  if (m_Materials.empty())
  {
    // An empty library is never written, so it cannot overwrite an existing file; this case also
    // returns 0.
    return 0;
  }
  const std::filesystem::path folder = std::filesystem::path(m_FileName.GetCStr()).parent_path();
  std::error_code error;
  // An existing folder is not an error; only a failure to make it stops the save, returning 1.
  std::filesystem::create_directories(folder, error);
  if (error)
  {
    qorErrorMacro("Cannot make the folder \"" << folder.string()
                                              << "\" of the material library: " << error.message());
    return 1;
  }
  std::unique_ptr<qorStorableMaterialLibrary> document(qorStorableMaterialLibrary::New());
  document->SetMaterials(&m_Materials);
  qorXMLStorage storage;
  qorMaterialLibrarySetUp(storage, m_FileName, *document);
  const int result = storage.Store();
  if (result != 0)
  {
    qorErrorMacro("The material library could not be written to \"" << m_FileName.GetCStr()
                                                                    << "\"");
  }
  return result;
}

void qorMaterialLibrary::Clear()
{
  m_Materials.clear();
}

void qorMaterialLibrary::CreateDefaultLibrary()
{
  Clear();
  for (const char *row : qorMaterialLibraryDefaults)
  {
    float v[14];
    int representation = 0;
    // Zero-filled and read with a width of 63, which leaves room for the terminator.
    char name[64] = { 0 };
    // Each row gives 14 numbers, a representation and a name. For example, the first row gives
    // "Muscle" an ambient intensity of 0.10 and an ambient colour of 0.25, 0.00, 0.00.
    const int fields = std::sscanf(row,
                                   "%f %f %f %f %f %f %f %f %f %f %f %f %f %f %d %63s",
                                   &v[0],
                                   &v[1],
                                   &v[2],
                                   &v[3],
                                   &v[4],
                                   &v[5],
                                   &v[6],
                                   &v[7],
                                   &v[8],
                                   &v[9],
                                   &v[10],
                                   &v[11],
                                   &v[12],
                                   &v[13],
                                   &representation,
                                   name);
    // A row that does not give all 16 fields ends the build; the rows already parsed stay.
    if (fields != 16)
    {
      break;
    }
    // The table uses underscores for blanks, e.g. "Metal_blue" becomes "Metal blue".
    for (char *c = name; *c; ++c)
    {
      if (*c == '_')
      {
        *c = ' ';
      }
    }
    qorSmartPointer<jyaMaterial> material = jyaMaterial::New();
    material->m_MaterialName = name;
    material->m_AmbientIntensity = v[0];
    material->m_Ambient[0] = v[1];
    material->m_Ambient[1] = v[2];
    material->m_Ambient[2] = v[3];
    material->m_DiffuseIntensity = v[4];
    material->m_Diffuse[0] = v[5];
    material->m_Diffuse[1] = v[6];
    material->m_Diffuse[2] = v[7];
    material->m_SpecularIntensity = v[8];
    material->m_Specular[0] = v[9];
    material->m_Specular[1] = v[10];
    material->m_Specular[2] = v[11];
    material->m_SpecularPower = v[12];
    material->m_Opacity = v[13];
    material->m_Representation = representation;
    // UpdateProp runs after all the fields are set, because the chooser's EditMaterial reads the
    // material's m_Prop, not these fields.
    material->UpdateProp();
    m_Materials.push_back(material);
  }
}

/*
 * Tests a material attribute that carries surface colours, a lookup table and a texture choice. It
 * covers the defaults, how UpdateProp pushes the numeric fields into the vtkProperty and lookup
 * table and how UpdateFromLut pulls the table's ranges back. It also covers copying and equality,
 * storage round trips, damaged documents and the preview icon. Storage tests run in a fixture
 * whose Store, Restore, Keys, Value and EditFile helpers write the material out, read it back and
 * let a test rewrite the stored text. The three material types, property, lookup table and
 * texture, each add their own keys between the common ones and MaterialType.
 */
#include "jyaMaterial.h"

#include "qorLutPreset.h"
#include "qorMaterialTestHelpers.h"
#include "qorSmartPointer.h"
#include "qorTestRecorders.h"

#include <vtkImageData.h>
#include <vtkLookupTable.h>
#include <vtkNew.h>
#include <vtkProperty.h>
#include <wx/bitmap.h>
#include <wx/image.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
using jyaMaterialStorageTest = qorMaterialStorageTest;

/** The keys every material stores before its type's own ones. */
std::vector<std::string> jyaMaterialCommonKeys()
{
  // Listed in the order the storage test expects Keys() to return them, so reordering here breaks
  // the comparison in that test.
  return { "Name",
           "MaterialName",
           "Value",
           "Ambient0",
           "Ambient1",
           "Ambient2",
           "AmbientIntensity",
           "Diffuse0",
           "Diffuse1",
           "Diffuse2",
           "DiffuseIntensity",
           "Specular0",
           "Specular1",
           "Specular2",
           "SpecularIntensity",
           "SpecularPower",
           "Opacity",
           "Representation" };
}

/** How many pixels of the picture differ from its top-left corner, the background. */
int jyaMaterialPaintedPixels(const wxBitmap &icon)
{
  const wxImage picture = icon.ConvertToImage();
  const unsigned char *rgb = picture.GetData();
  int painted = 0;
  for (int i = 0; i < picture.GetWidth() * picture.GetHeight(); ++i)
  {
    // A pixel counts when any of its three channels differs from pixel 0; the data is packed RGB,
    // three bytes per pixel, so pixel i starts at byte 3 * i and pixel 0 itself never counts.
    painted += rgb[3 * i] != rgb[0] || rgb[3 * i + 1] != rgb[1] || rgb[3 * i + 2] != rgb[2];
  }
  return painted;
}
} // namespace

TEST(jyaMaterial, NewMaterialsTakeTheDefaultsAndSuccessiveColours)
{
  qorSmartPointer<jyaMaterial> first = jyaMaterial::New();
  qorSmartPointer<jyaMaterial> second = jyaMaterial::New();
  EXPECT_STREQ(first->GetName(), "MaterialAttributes");
  EXPECT_EQ(first->m_MaterialName, "new material");
  EXPECT_EQ(first->m_Prop->GetRepresentation(), VTK_SURFACE);
  EXPECT_EQ(first->m_Prop->GetOpacity(), 1.0);
  EXPECT_EQ(first->m_ColorLut->GetNumberOfTableValues(), 128);
  // The grey preset survives the constructor's property update.
  vtkNew<vtkLookupTable> grey;
  qorLutPreset(4, grey);
  EXPECT_TRUE(qorLutEquals(first->m_ColorLut, grey));
  double diffuse[3];
  first->m_Prop->GetDiffuseColor(diffuse);
  // Only the red channel is checked against the field; the next expectation needs the two
  // materials to differ in at least one channel, so each New picks a fresh diffuse colour.
  EXPECT_EQ(diffuse[0], first->m_Diffuse[0]);
  EXPECT_FALSE(first->m_Diffuse[0] == second->m_Diffuse[0] &&
               first->m_Diffuse[1] == second->m_Diffuse[1] &&
               first->m_Diffuse[2] == second->m_Diffuse[2]);
  EXPECT_FALSE(first->Equals(second));
}

TEST(jyaMaterial, UpdatePropCarriesTheFieldsAndUpdateFromLutReadsThemBack)
{
  qorSmartPointer<jyaMaterial> material = jyaMaterial::New();
  // The property gets VTK_WIREFRAME, which is 1, so 1.9 is truncated rather than rounded to 2.
  material->m_Representation = 1.9;
  material->m_Opacity = 0.25;
  material->m_SpecularPower = 7;
  material->m_HueRange[1] = 0.3;
  material->m_TableRange[0] = -5;
  material->m_NumValues = 16;
  material->UpdateProp();
  EXPECT_EQ(material->m_Prop->GetRepresentation(), VTK_WIREFRAME);
  EXPECT_EQ(material->m_Prop->GetOpacity(), 0.25);
  EXPECT_EQ(material->m_Prop->GetSpecularPower(), 7);
  EXPECT_EQ(material->m_ColorLut->GetNumberOfTableValues(), 16);
  EXPECT_EQ(material->m_ColorLut->GetTableRange()[0], -5);

  // UpdateFromLut copies the table's saturation range, entry count and table range into the
  // fields; the hue range still reads 0.3, the value UpdateProp gave the table.
  material->m_ColorLut->SetSaturationRange(0.2, 0.4);
  material->m_ColorLut->SetNumberOfTableValues(8);
  material->m_ColorLut->SetTableRange(1, 3);
  material->UpdateFromLut();
  EXPECT_EQ(material->m_SaturationRange[0], 0.2);
  EXPECT_EQ(material->m_SaturationRange[1], 0.4);
  EXPECT_EQ(material->m_NumValues, 8);
  EXPECT_EQ(material->m_TableRange[0], 1);
  EXPECT_EQ(material->m_TableRange[1], 3);
  EXPECT_EQ(material->m_HueRange[1], 0.3);
}

TEST(jyaMaterial, TextureImageAndTextureIdExcludeEachOther)
{
  qorSmartPointer<jyaMaterial> material = jyaMaterial::New();
  vtkNew<vtkImageData> image;
  material->SetMaterialTexture(image);
  // The material holds the image, so a pipe that drops it leaves no dangling texture.
  EXPECT_EQ(image->GetReferenceCount(), 2);
  material->SetMaterialTextureID(5);
  EXPECT_EQ(material->GetMaterialTexture(), nullptr);
  EXPECT_EQ(material->GetMaterialTextureID(), 5);
  // Switching to a texture id releases the material's reference, so the count falls from 2 back to
  // the 1 held by vtkNew.
  EXPECT_EQ(image->GetReferenceCount(), 1);
  material->SetMaterialTexture(image);
  EXPECT_EQ(material->GetMaterialTexture(), image.Get());
  // After each setter the other one reads as cleared: a null image after an id, and id -1 after an
  // image.
  EXPECT_EQ(material->GetMaterialTextureID(), -1);
}

TEST(jyaMaterial, CopiesAndComparesEveryField)
{
  qorSmartPointer<jyaMaterial> source = jyaMaterial::New();
  source->m_MaterialName = "bone";
  source->m_MaterialType = jyaMaterial::USE_LOOKUPTABLE;
  source->m_Representation = 1;
  source->m_TableRange[1] = 40;
  vtkNew<vtkImageData> image;
  source->SetMaterialTexture(image);
  source->m_ColorLut->SetTableValue(3, 1, 0, 0, 1);
  qorSmartPointer<jyaMaterial> copy = jyaMaterial::New();
  // DeepCopy carries the texture image pointer as well as the fields and applies them to the
  // property and table, as the representation and range checks below show.
  EXPECT_EQ(copy->DeepCopy(source), QOR_OK);
  // Table entries are neither copied nor compared.
  EXPECT_FALSE(qorLutEquals(copy->m_ColorLut, source->m_ColorLut));
  EXPECT_TRUE(copy->Equals(source));
  EXPECT_TRUE(source->Equals(copy));
  EXPECT_EQ(copy->GetMaterialTexture(), image.Get());
  EXPECT_EQ(copy->m_Prop->GetRepresentation(), VTK_WIREFRAME);
  EXPECT_EQ(copy->m_ColorLut->GetTableRange()[1], 40);

  // Each entry changes one field of a fresh copy of source, and Equals must then be false, so a
  // field left out of the comparison makes its named case fail.
  const std::vector<std::pair<const char *, std::function<void(jyaMaterial *)>>> changes = {
    { "name", [](jyaMaterial *m) { m->m_MaterialName = "other"; } },
    { "attribute name", [](jyaMaterial *m) { m->SetName("Other"); } },
    { "value", [](jyaMaterial *m) { m->m_Value = 2; } },
    { "ambient", [](jyaMaterial *m) { m->m_Ambient[2] = 0.5; } },
    { "ambient intensity", [](jyaMaterial *m) { m->m_AmbientIntensity = 0.5; } },
    { "diffuse", [](jyaMaterial *m) { m->m_Diffuse[1] += 0.01; } },
    { "diffuse intensity", [](jyaMaterial *m) { m->m_DiffuseIntensity = 0.5; } },
    { "specular", [](jyaMaterial *m) { m->m_Specular[0] = 0.5; } },
    { "specular intensity", [](jyaMaterial *m) { m->m_SpecularIntensity = 0.5; } },
    { "specular power", [](jyaMaterial *m) { m->m_SpecularPower = 3; } },
    { "opacity", [](jyaMaterial *m) { m->m_Opacity = 0.5; } },
    { "representation", [](jyaMaterial *m) { m->m_Representation = 0; } },
    { "hue", [](jyaMaterial *m) { m->m_HueRange[0] = 0.1; } },
    { "saturation", [](jyaMaterial *m) { m->m_SaturationRange[1] = 0.1; } },
    { "table range", [](jyaMaterial *m) { m->m_TableRange[0] = 0.1; } },
    { "values", [](jyaMaterial *m) { m->m_NumValues = 4; } },
    { "type", [](jyaMaterial *m) { m->m_MaterialType = jyaMaterial::USE_TEXTURE; } },
    { "mapping", [](jyaMaterial *m) { m->m_TextureMappingMode = 1; } },
    { "texture id", [](jyaMaterial *m) { m->SetMaterialTextureID(2); } },
  };
  for (const auto &change : changes)
  {
    SCOPED_TRACE(change.first);
    qorSmartPointer<jyaMaterial> changed = jyaMaterial::New();
    EXPECT_EQ(changed->DeepCopy(source), QOR_OK);
    // The lambda runs on the copy only, so source stays unchanged for every later case.
    change.second(changed);
    EXPECT_FALSE(changed->Equals(source));
  }
}

TEST_F(jyaMaterialStorageTest, StoresTheKeysOfItsTypeWithTheTypeLast)
{
  struct Case
  {
    int Type;
    std::vector<std::string> Keys;
  };
  // Lookup-table keys: seven range and count keys, then one LUT_VALUE_ key for each entry of the
  // default 128-entry table, 135 in all.
  std::vector<std::string> table = { "HueRange0",        "HueRange1",   "SaturationRange0",
                                     "SaturationRange1", "TableRange0", "TableRange1",
                                     "NumValues" };
  for (int i = 0; i < 128; ++i)
  {
    table.push_back("LUT_VALUE_" + std::to_string(i));
  }
  // Property materials add no keys and store the 18 common keys plus MaterialType, 19 in all;
  // table materials store 154 keys and texture materials 21.
  const Case cases[] = {
    { jyaMaterial::USE_VTK_PROPERTY, {} },
    { jyaMaterial::USE_LOOKUPTABLE, table },
    { jyaMaterial::USE_TEXTURE, { "TextureID", "TextureMappingMode" } },
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.Type);
    qorSmartPointer<jyaMaterial> material = jyaMaterial::New();
    material->m_MaterialType = c.Type;
    vtkNew<vtkImageData> image;
    // Each material gets a texture image, so the check after the restore can show that the image
    // is not written out.
    material->SetMaterialTexture(image);
    ASSERT_EQ(Store(material), QOR_OK);
    qorSmartPointer<jyaMaterial> read = jyaMaterial::New();
    ASSERT_EQ(Restore(read), QOR_OK);
    std::vector<std::string> expected = jyaMaterialCommonKeys();
    expected.insert(expected.end(), c.Keys.begin(), c.Keys.end());
    expected.push_back("MaterialType");
    EXPECT_EQ(Keys(), expected);
    EXPECT_EQ(Value("Name"), "MaterialAttributes");
    // These read back the default field values: representation 2 for a surface, full opacity and
    // diffuse intensity, and zero ambient intensity, specular intensity and specular power.
    EXPECT_EQ(std::stod(Value("Representation")), 2);
    EXPECT_EQ(std::stod(Value("Opacity")), 1);
    EXPECT_EQ(std::stod(Value("DiffuseIntensity")), 1);
    EXPECT_EQ(std::stod(Value("AmbientIntensity")), 0);
    EXPECT_EQ(std::stod(Value("SpecularIntensity")), 0);
    EXPECT_EQ(std::stod(Value("SpecularPower")), 0);
    EXPECT_EQ(std::stoi(Value("MaterialType")), c.Type);
    // The texture image lives in the tree, never in the material. The palette colour, kept
    // with 16 digits, still compares equal.
    EXPECT_EQ(read->GetMaterialTexture(), nullptr);
    EXPECT_TRUE(read->Equals(material));
  }
}

TEST_F(jyaMaterialStorageTest, TableEntriesSurviveTheRestoreAndLaterUpdates)
{
  qorSmartPointer<jyaMaterial> material = jyaMaterial::New();
  material->m_MaterialType = jyaMaterial::USE_LOOKUPTABLE;
  material->m_MaterialName = "vessels";
  qorLutPreset(14, material->m_ColorLut);
  // Entry 7 is changed after the preset, so the round trip must carry single entries and not only
  // the preset's ranges.
  material->m_ColorLut->SetTableValue(7, 0, 0, 1, 0);
  // Copies the preset's ranges into the fields before two of them are changed and pushed back with
  // UpdateProp.
  material->UpdateFromLut();
  material->m_HueRange[0] = 0.2;
  material->m_TableRange[1] = 300;
  material->UpdateProp();
  ASSERT_EQ(Store(material), QOR_OK);
  // An entry is written as its four numbers, red, green, blue and alpha, each followed by a space.
  EXPECT_EQ(Value("LUT_VALUE_7"), "0 0 1 0 ");

  qorSmartPointer<jyaMaterial> read = jyaMaterial::New();
  ASSERT_EQ(Restore(read), QOR_OK);
  EXPECT_TRUE(read->Equals(material));
  EXPECT_TRUE(qorLutEquals(read->m_ColorLut, material->m_ColorLut));
  // Changing opacity and calling UpdateProp again must not reset the restored entries or the table
  // range.
  read->m_Opacity = 0.5;
  read->UpdateProp();
  EXPECT_TRUE(qorLutEquals(read->m_ColorLut, material->m_ColorLut));
  EXPECT_EQ(read->m_ColorLut->GetTableRange()[1], 300);
}

TEST_F(jyaMaterialStorageTest, DamagedDocumentsKeepTheFieldsTheyLack)
{
  qorSmartPointer<jyaMaterial> material = jyaMaterial::New();
  material->m_MaterialType = jyaMaterial::USE_LOOKUPTABLE;
  material->m_Opacity = 0.5;
  ASSERT_EQ(Store(material), QOR_OK);

  // A missing value keeps its field; the restore still succeeds.
  EditFile("<Opacity>", "<Lost>");
  EditFile("</Opacity>", "</Lost>");
  qorSmartPointer<jyaMaterial> read = jyaMaterial::New();
  read->m_Opacity = 0.75;
  {
    qorLogCapture log;
    EXPECT_EQ(Restore(read), QOR_OK);
    EXPECT_NE(log.Text().find("Opacity"), std::string::npos) << log.Text();
  }
  EXPECT_EQ(read->m_Opacity, 0.75);
  // The property shows 0.75 although the test never called UpdateProp on read, so the restore
  // itself applies the fields to the property.
  EXPECT_EQ(read->m_Prop->GetOpacity(), 0.75);

  // A count of table entries beyond the stored ones is refused and the table kept.
  for (const char *count : { "100000", "-3" })
  {
    SCOPED_TRACE(count);
    ASSERT_EQ(Store(material), QOR_OK);
    // Only the stored count 128 is replaced and the 128 LUT_VALUE_ entries stay, so 100000 asks
    // for more entries than are stored and -3 is no count at all.
    EditFile("<NumValues>128", std::string("<NumValues>") + count);
    qorSmartPointer<jyaMaterial> damaged = jyaMaterial::New();
    qorLogCapture log;
    EXPECT_EQ(Restore(damaged), QOR_OK);
    EXPECT_NE(log.Text().find("lookup table entries refused"), std::string::npos) << log.Text();
    EXPECT_EQ(damaged->m_NumValues, 128);
    EXPECT_EQ(damaged->m_ColorLut->GetNumberOfTableValues(), 128);
  }

  // A representation no property has is refused and the field kept.
  for (const char *value : { "1e30", "-1e30", "nan", "-1", "3" })
  {
    SCOPED_TRACE(value);
    ASSERT_EQ(Store(material), 0);
    // The trailing < pins the match to a stored value of exactly 2.
    EditFile("<Representation>2<", std::string("<Representation>") + value + "<");
    qorSmartPointer<jyaMaterial> damaged = jyaMaterial::New();
    // Starting from wireframe instead of the default surface tells a refused value apart from one
    // reset to the default.
    damaged->m_Representation = VTK_WIREFRAME;
    qorLogCapture log;
    EXPECT_EQ(Restore(damaged), 0);
    EXPECT_NE(log.Text().find("Representation"), std::string::npos) << log.Text();
    EXPECT_EQ(damaged->m_Representation, VTK_WIREFRAME);
    EXPECT_EQ(damaged->m_Prop->GetRepresentation(), VTK_WIREFRAME);
  }

  // Without its name the attribute cannot be read.
  ASSERT_EQ(Store(material), QOR_OK);
  // Removing the name element makes the whole restore fail with QOR_ERROR, unlike the missing
  // opacity above.
  EditFile("<Name>MaterialAttributes</Name>", "");
  qorSmartPointer<jyaMaterial> nameless = jyaMaterial::New();
  qorLogCapture log;
  EXPECT_EQ(Restore(nameless), QOR_ERROR);
}

TEST(jyaMaterialIcon, RendersThePreviewAndReplacesThePreviousOne)
{
  qorSmartPointer<jyaMaterial> material = jyaMaterial::New();
  // No icon exists until MakeIcon is called.
  EXPECT_EQ(material->GetIcon(), nullptr);
  material->m_Diffuse[0] = 1;
  material->m_Diffuse[1] = 0;
  material->m_Diffuse[2] = 0;
  material->m_AmbientIntensity = 0.2;
  material->UpdateProp();
  // Red diffuse with some ambient light gives a sphere that is red in the middle; GetIcon then
  // returns the same pointer MakeIcon gave.
  wxBitmap *first = material->MakeIcon();
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(first->IsOk());
  EXPECT_EQ(first->GetWidth(), jyaMaterial::ICON_SIZE);
  EXPECT_EQ(first->GetHeight(), jyaMaterial::ICON_SIZE);
  EXPECT_EQ(material->GetIcon(), first);
  // The lit red sphere fills the middle of the picture.
  const wxImage surface = first->ConvertToImage();
  const int middle = jyaMaterial::ICON_SIZE / 2;
  // Red above 100 and green below 60 at the centre pixel show that the diffuse red reached the
  // rendered surface.
  EXPECT_GT(surface.GetRed(middle, middle), 100);
  EXPECT_LT(surface.GetGreen(middle, middle), 60);
  const int surfacePixels = jyaMaterialPaintedPixels(*first);
  EXPECT_GT(surfacePixels, 100);

  // The second picture replaces the first, which the material frees.
  material->m_Representation = 1;
  material->UpdateProp();
  wxBitmap *wire = material->MakeIcon();
  ASSERT_NE(wire, nullptr);
  EXPECT_EQ(material->GetIcon(), wire);
  EXPECT_EQ(wire->GetWidth(), jyaMaterial::ICON_SIZE);
  // The lit side is at the top left, where the light is; the wireframe leaves holes.
  EXPECT_GT(surface.GetRed(8, 8), surface.GetRed(16, 16));
  EXPECT_LT(jyaMaterialPaintedPixels(*wire), surfacePixels);

  // A table material shows VTK's default white property.
  material->m_Representation = 2;
  material->m_MaterialType = jyaMaterial::USE_LOOKUPTABLE;
  material->UpdateProp();
  // The bitmap belongs to the material, so it is converted where it is and neither kept nor
  // deleted here.
  const wxImage table = material->MakeIcon()->ConvertToImage();
  EXPECT_GT(table.GetGreen(middle, middle), 100);
  EXPECT_GT(table.GetBlue(middle, middle), 100);
}

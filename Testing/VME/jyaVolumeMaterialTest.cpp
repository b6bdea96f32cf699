/*
 * Checks jyaVolumeMaterial, which keeps opacity, gradient and colour transfer functions, a colour
 * lookup table, and the table's window, level and range, and hands them to a volume property.
 * UpdateProp pushes the fields into the property and the table. UpdateFromTables reads the table
 * back into the fields. The tests also cover DeepCopy, Equals, and storing and restoring through
 * the qorMaterialStorageTest fixture's Store, Restore, Keys, Value and EditFile. A table range
 * whose upper end lies below its lower end, as the 0 to -1 of a new material, counts as unset in
 * every test. Storage tests edit the stored text to see how Restore treats older or damaged
 * documents.
 */
#include "jyaVolumeMaterial.h"

#include "qorLutPreset.h"
#include "qorMaterialTestHelpers.h"
#include "qorSmartPointer.h"
#include "qorTestRecorders.h"
#include "qorVTKMessageRecorder.h"
#include "vtkVolumeProperty2.h"

#include <vtkColorTransferFunction.h>
#include <vtkLookupTable.h>
#include <vtkPiecewiseFunction.h>
#include <vtkVolumeProperty.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
using jyaVolumeMaterialStorageTest = qorMaterialStorageTest;

/** A material with points in all three functions, a set table range and a coloured table. */
jyaVolumeMaterial *jyaVolumeMaterialExample()
{
  jyaVolumeMaterial *material = jyaVolumeMaterial::New();
  material->m_MaterialName = "CT";
  material->m_OpacityTransferFunction->AddPoint(0, 0);
  material->m_OpacityTransferFunction->AddPoint(255, 1);
  material->m_GradientTransferFunction->AddPoint(10, 0.5);
  material->m_ColorTransferFunction->AddRGBPoint(0, 1, 0, 0);
  // The last two arguments are the node's midpoint and sharpness, so the copy and storage checks
  // compare those too, as in the stored "100 0 1 0.5 0.25 0.75 ".
  material->m_ColorTransferFunction->AddRGBPoint(100, 0, 1, 0.5, 0.25, 0.75);
  material->m_InterpolationType = 1;
  material->m_Shade = 1;
  material->m_GammaCorrection = 1.5;
  // The preset fills the table, and UpdateFromTables copies its settings into the fields; the
  // range is still the unset 0 to -1 here, so it is not read from the table.
  qorLutPreset(14, material->m_ColorLut);
  material->UpdateFromTables();
  material->m_TableRange[0] = -1000;
  material->m_TableRange[1] = 3000;
  // With the range -1000 to 3000 this sets window 3000 - (-1000) = 4000 and level (-1000 + 3000) /
  // 2 = 1000, the values later tests compare against.
  material->UpdateProp();
  return material;
}

/** The points of a piecewise function as (x, y) pairs. */
std::vector<std::pair<double, double>> jyaVolumeMaterialPoints(vtkPiecewiseFunction *function)
{
  std::vector<std::pair<double, double>> points;
  for (int i = 0; i < function->GetSize(); ++i)
  {
    // A piecewise node holds x, y, midpoint and sharpness; only x and y are kept, so comparisons
    // of these lists ignore the other two.
    double node[4];
    function->GetNodeValue(i, node);
    points.emplace_back(node[0], node[1]);
  }
  return points;
}

/** The nodes of a colour function, six numbers each. */
std::vector<std::vector<double>> jyaVolumeMaterialColours(vtkColorTransferFunction *function)
{
  std::vector<std::vector<double>> nodes;
  for (int i = 0; i < function->GetSize(); ++i)
  {
    // A colour node holds x, r, g, b, midpoint and sharpness, and all six are compared.
    double node[6];
    function->GetNodeValue(i, node);
    nodes.emplace_back(node, node + 6);
  }
  return nodes;
}
} // namespace

TEST(jyaVolumeMaterial, UpdatePropHandsOnTheFunctionsAndSetsWindowAndLevel)
{
  qorSmartPointer<jyaVolumeMaterial> material = jyaVolumeMaterial::New();
  EXPECT_STREQ(material->GetName(), "VolumeMaterialAttributes");
  EXPECT_EQ(material->m_NumValues, 128);
  EXPECT_NE(material->m_VolumeProperty2, nullptr);
  // The constructor leaves the property alone.
  EXPECT_NE(material->m_VolumeProperty->GetScalarOpacity(0), material->m_OpacityTransferFunction);

  // The unset range leaves the table's own range without a VTK error.
  qorVTKMessageRecorder messages(material->m_ColorLut);
  // With the unset range 0 to -1, UpdateProp still derives window -1 - 0 = -1 and level (0 + -1) /
  // 2 = -0.5, and it connects the three functions to channel 0 of the property.
  material->UpdateProp();
  EXPECT_EQ(messages.ErrorText(), "");
  EXPECT_EQ(material->m_Window_LUT, -1);
  EXPECT_EQ(material->m_Level_LUT, -0.5);
  EXPECT_EQ(material->m_VolumeProperty->GetScalarOpacity(0), material->m_OpacityTransferFunction);
  EXPECT_EQ(material->m_VolumeProperty->GetGradientOpacity(0),
            material->m_GradientTransferFunction);
  EXPECT_EQ(material->m_VolumeProperty->GetRGBTransferFunction(0),
            material->m_ColorTransferFunction);

  // Range 100 to 500 gives window 400 and level 300, and the upper end 500 reaches the table as
  // checked below.
  material->m_TableRange[0] = 100;
  material->m_TableRange[1] = 500;
  material->m_InterpolationType = 1;
  material->m_Shade = 1;
  material->UpdateProp();
  EXPECT_EQ(material->m_Window_LUT, 400);
  EXPECT_EQ(material->m_Level_LUT, 300);
  EXPECT_EQ(material->m_ColorLut->GetTableRange()[1], 500);
  EXPECT_EQ(material->m_VolumeProperty->GetInterpolationType(), 1);
  EXPECT_EQ(material->m_VolumeProperty->GetShade(0), 1);
}

TEST(jyaVolumeMaterial, UpdateFromTablesReadsTheRangeOnlyOnceItWasSet)
{
  qorSmartPointer<jyaVolumeMaterial> material = jyaVolumeMaterial::New();
  // These are set on the table itself; the fields learn of them only through UpdateFromTables.
  material->m_ColorLut->SetTableRange(5, 9);
  material->m_ColorLut->SetHueRange(0.1, 0.2);
  // The hue range is read even though the range is unset, while TableRange stays 0 to -1 because
  // its upper end lies below its lower end.
  material->UpdateFromTables();
  EXPECT_EQ(material->m_TableRange[0], 0);
  EXPECT_EQ(material->m_TableRange[1], -1);
  EXPECT_EQ(material->m_HueRange[1], 0.2);

  // Upper end 1 above lower end 0 marks the range as set, so the next call takes 5 to 9 from the
  // table: window 9 - 5 = 4 and level (5 + 9) / 2 = 7.
  material->m_TableRange[1] = 1;
  material->UpdateFromTables();
  EXPECT_EQ(material->m_TableRange[0], 5);
  EXPECT_EQ(material->m_TableRange[1], 9);
  EXPECT_EQ(material->m_Window_LUT, 4);
  EXPECT_EQ(material->m_Level_LUT, 7);
}

TEST(jyaVolumeMaterial, CopiesTheFieldsAndTheFunctionPoints)
{
  qorSmartPointer<jyaVolumeMaterial> source = jyaVolumeMaterialExample();
  qorSmartPointer<jyaVolumeMaterial> copy = jyaVolumeMaterial::New();
  // The copy gets its own functions holding the source's points, and its property uses those
  // functions, as the checks below show.
  EXPECT_EQ(copy->DeepCopy(source), QOR_OK);
  EXPECT_TRUE(copy->Equals(source));
  // A pasted volume is drawn as its source.
  EXPECT_EQ(jyaVolumeMaterialPoints(copy->m_OpacityTransferFunction),
            jyaVolumeMaterialPoints(source->m_OpacityTransferFunction));
  EXPECT_EQ(jyaVolumeMaterialPoints(copy->m_GradientTransferFunction),
            jyaVolumeMaterialPoints(source->m_GradientTransferFunction));
  EXPECT_EQ(jyaVolumeMaterialColours(copy->m_ColorTransferFunction),
            jyaVolumeMaterialColours(source->m_ColorTransferFunction));
  EXPECT_NE(copy->m_OpacityTransferFunction, source->m_OpacityTransferFunction);
  EXPECT_EQ(copy->m_VolumeProperty->GetScalarOpacity(0), copy->m_OpacityTransferFunction);
  // The source's window 4000, set by UpdateProp in the example.
  EXPECT_EQ(copy->m_Window_LUT, 4000);
  // Table entries are not copied.
  EXPECT_FALSE(qorLutEquals(copy->m_ColorLut, source->m_ColorLut));

  // One change for each field Equals compares; each change alone must make the materials unequal.
  const std::vector<std::pair<const char *, std::function<void(jyaVolumeMaterial *)>>> changes = {
    { "name", [](jyaVolumeMaterial *m) { m->m_MaterialName = "MR"; } },
    { "level", [](jyaVolumeMaterial *m) { m->m_Level_LUT = 1; } },
    { "window", [](jyaVolumeMaterial *m) { m->m_Window_LUT = 1; } },
    { "hue", [](jyaVolumeMaterial *m) { m->m_HueRange[1] = 0.1; } },
    { "saturation", [](jyaVolumeMaterial *m) { m->m_SaturationRange[0] = 0.1; } },
    { "range", [](jyaVolumeMaterial *m) { m->m_TableRange[0] = 0.1; } },
    { "gamma", [](jyaVolumeMaterial *m) { m->m_GammaCorrection = 2; } },
    { "interpolation", [](jyaVolumeMaterial *m) { m->m_InterpolationType = 0; } },
    { "shade", [](jyaVolumeMaterial *m) { m->m_Shade = 0; } },
    { "values", [](jyaVolumeMaterial *m) { m->m_NumValues = 4; } },
  };
  for (const auto &change : changes)
  {
    SCOPED_TRACE(change.first);
    // Each change starts from a fresh copy, so exactly one field differs from the source.
    qorSmartPointer<jyaVolumeMaterial> changed = jyaVolumeMaterial::New();
    EXPECT_EQ(changed->DeepCopy(source), QOR_OK);
    change.second(changed);
    EXPECT_FALSE(changed->Equals(source));
  }
  // Function points do not count.
  copy->m_OpacityTransferFunction->AddPoint(50, 0.5);
  EXPECT_TRUE(copy->Equals(source));

  // A new material's window and level do not follow its unset range; its copy keeps them.
  qorSmartPointer<jyaVolumeMaterial> fresh = jyaVolumeMaterial::New();
  qorSmartPointer<jyaVolumeMaterial> freshCopy = jyaVolumeMaterial::New();
  EXPECT_EQ(freshCopy->DeepCopy(fresh), QOR_OK);
  EXPECT_TRUE(freshCopy->Equals(fresh));
  // Window 1 and level 0.5, unlike the -1 and -0.5 that UpdateProp derives from the same unset
  // range in the first test.
  EXPECT_EQ(freshCopy->m_Window_LUT, 1);
  EXPECT_EQ(freshCopy->m_Level_LUT, 0.5);
}

TEST_F(jyaVolumeMaterialStorageTest, ANewMaterialStoresTheUnsetRange)
{
  qorSmartPointer<jyaVolumeMaterial> material = jyaVolumeMaterial::New();
  // The material never went through UpdateProp, yet the stored window and level are -1 and -0.5,
  // derived from the unset range.
  ASSERT_EQ(Store(material), QOR_OK);
  qorSmartPointer<jyaVolumeMaterial> read = jyaVolumeMaterial::New();
  ASSERT_EQ(Restore(read), QOR_OK);

  // Keys come in this order: twelve header keys, one LUT_VALUE key for each of the 128 entries of
  // m_NumValues, then interpolation, shade and the three point counts; with counts of 0 no point
  // keys follow, 145 keys in all.
  std::vector<std::string> expected = {
    "Name",        "MaterialName", "Level_LUT",        "Window_LUT",
    "HueRange0",   "HueRange1",    "SaturationRange0", "SaturationRange1",
    "TableRange0", "TableRange1",  "GammaCorrection",  "NumValues"
  };
  for (int i = 0; i < 128; ++i)
  {
    expected.push_back("LUT_VALUE_" + std::to_string(i));
  }
  for (const char *key :
       { "InterpolationType", "Shade", "NumOpacityValues", "NumGradientValues", "NumColorValues" })
  {
    expected.push_back(key);
  }
  EXPECT_EQ(Keys(), expected);
  EXPECT_EQ(std::stod(Value("Level_LUT")), -0.5);
  EXPECT_EQ(std::stod(Value("Window_LUT")), -1);
  EXPECT_EQ(std::stod(Value("TableRange0")), 0);
  EXPECT_EQ(std::stod(Value("TableRange1")), -1);
  EXPECT_EQ(std::stoi(Value("NumOpacityValues")), 0);
  EXPECT_EQ(std::stoi(Value("NumGradientValues")), 0);
  EXPECT_TRUE(read->Equals(material));
}

TEST_F(jyaVolumeMaterialStorageTest, RoundTripsTheTableAndAllThreeFunctions)
{
  qorSmartPointer<jyaVolumeMaterial> material = jyaVolumeMaterialExample();
  // Storing reads the table's current range back first.
  material->m_ColorLut->SetTableRange(0, 255);
  ASSERT_EQ(Store(material), QOR_OK);
  EXPECT_EQ(std::stod(Value("Window_LUT")), 255);
  EXPECT_EQ(std::stod(Value("Level_LUT")), 127.5);
  EXPECT_EQ(std::stoi(Value("NumOpacityValues")), 2);
  // Each point is stored as its numbers, each followed by a space; piecewise points keep x and y,
  // colour points all six.
  EXPECT_EQ(Value("OPACITY_VALUE_0"), "0 0 ");
  EXPECT_EQ(Value("OPACITY_VALUE_1"), "255 1 ");
  EXPECT_EQ(Value("GRADIENT_VALUE_0"), "10 0.5 ");
  EXPECT_EQ(std::stoi(Value("NumColorValues")), 2);
  EXPECT_EQ(Value("COLOR_VALUE_1"), "100 0 1 0.5 0.25 0.75 ");

  // Restoring twice into one material gives the stored points once.
  qorSmartPointer<jyaVolumeMaterial> read = jyaVolumeMaterial::New();
  ASSERT_EQ(Restore(read), QOR_OK);
  // Restoring twice must replace the points rather than add to them, so the lists and counts below
  // match the two opacity points and one gradient point stored.
  ASSERT_EQ(Restore(read), QOR_OK);
  EXPECT_TRUE(read->Equals(material));
  EXPECT_TRUE(qorLutEquals(read->m_ColorLut, material->m_ColorLut));
  EXPECT_EQ(read->m_ColorLut->GetTableRange()[1], 255);
  EXPECT_EQ(jyaVolumeMaterialPoints(read->m_OpacityTransferFunction),
            jyaVolumeMaterialPoints(material->m_OpacityTransferFunction));
  EXPECT_EQ(jyaVolumeMaterialPoints(read->m_GradientTransferFunction),
            jyaVolumeMaterialPoints(material->m_GradientTransferFunction));
  EXPECT_EQ(jyaVolumeMaterialColours(read->m_ColorTransferFunction),
            jyaVolumeMaterialColours(material->m_ColorTransferFunction));
  EXPECT_EQ(read->m_NumOpacityValues, 2);
  EXPECT_EQ(read->m_NumGradientValues, 1);
  // The entries survive the property update a pipe runs next.
  read->UpdateProp();
  EXPECT_TRUE(qorLutEquals(read->m_ColorLut, material->m_ColorLut));
}

TEST_F(jyaVolumeMaterialStorageTest, RestoreKeepsTheStoredWindowAndOlderDocumentsReadWithoutColours)
{
  qorSmartPointer<jyaVolumeMaterial> material = jyaVolumeMaterialExample();
  ASSERT_EQ(Store(material), QOR_OK);
  // 17 replaces the stored window 4000; the stored level 1000, from the range -1000 to 3000, is
  // left as it is.
  EditFile("<Window_LUT>4000", "<Window_LUT>17");
  // A document written before the colour points were kept.
  EditFile("<NumColorValues>", "<Old>");
  EditFile("</NumColorValues>", "</Old>");
  qorSmartPointer<jyaVolumeMaterial> read = jyaVolumeMaterial::New();
  // A colour point already in the material must be cleared even though the document holds no
  // colour count.
  read->m_ColorTransferFunction->AddRGBPoint(3, 1, 1, 1);
  qorLogCapture log;
  ASSERT_EQ(Restore(read), QOR_OK);
  EXPECT_EQ(log.Text(), "");
  // Restore keeps the stored 17 and 1000 instead of deriving them from the stored range, and the
  // document without a colour count logs nothing.
  EXPECT_EQ(read->m_Window_LUT, 17);
  EXPECT_EQ(read->m_Level_LUT, 1000);
  EXPECT_EQ(read->m_ColorTransferFunction->GetSize(), 0);
  EXPECT_EQ(read->m_OpacityTransferFunction->GetSize(), 2);
}

TEST_F(jyaVolumeMaterialStorageTest, DamagedCountsAreRefused)
{
  qorSmartPointer<jyaVolumeMaterial> material = jyaVolumeMaterialExample();
  struct Case
  {
    std::string Stored;
    std::string Damaged;
  };
  // "128", the example's entry count, so the edit below finds the stored NumValues text.
  const std::string entries = std::to_string(material->m_NumValues);
  // Each count is replaced by a negative or very large one; Restore must log a refusal and still
  // return QOR_OK.
  const Case cases[] = {
    { "<NumValues>" + entries, "<NumValues>2000000000" },
    { "<NumOpacityValues>2", "<NumOpacityValues>-1" },
    { "<NumGradientValues>1", "<NumGradientValues>999999" },
    { "<NumColorValues>2", "<NumColorValues>100000" },
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.Damaged);
    // The document is stored again on each pass, so only one edit is in it at a time.
    ASSERT_EQ(Store(material), QOR_OK);
    EditFile(c.Stored, c.Damaged);
    qorSmartPointer<jyaVolumeMaterial> read = jyaVolumeMaterial::New();
    qorLogCapture log;
    EXPECT_EQ(Restore(read), QOR_OK);
    EXPECT_NE(log.Text().find("refused"), std::string::npos) << log.Text();
    // A refused table count leaves the new material's table.
    EXPECT_LE(read->m_ColorLut->GetNumberOfTableValues(), 128);
    // Restored points must not outnumber those stored: 2 opacity, 1 gradient and 2 colour points.
    EXPECT_LE(read->m_OpacityTransferFunction->GetSize(), 2);
    EXPECT_LE(read->m_GradientTransferFunction->GetSize(), 1);
    EXPECT_LE(read->m_ColorTransferFunction->GetSize(), 2);
  }

  ASSERT_EQ(Store(material), QOR_OK);
  // Removing the Name entry makes Restore fail with QOR_ERROR, unlike the damaged counts above.
  EditFile("<Name>VolumeMaterialAttributes</Name>", "");
  qorSmartPointer<jyaVolumeMaterial> nameless = jyaVolumeMaterial::New();
  qorLogCapture log;
  EXPECT_EQ(Restore(nameless), QOR_ERROR);
}

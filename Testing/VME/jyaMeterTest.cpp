/*
 * Tests a meter attribute: its defaults, DeepCopy and Equals, and a store and restore through an
 * XML document in the project fixture's file. A small storable document holds one meter pointer
 * under the element "Meter". StoreMeterDocument builds a qorXMLStorage around that document,
 * writes or reads the file at the given URL and deletes the storage again. The second test
 * rewrites the stored text to drop elements, reads it into a fresh meter and checks which fields
 * the restore leaves untouched.
 */
#include "jyaMeter.h"

#include "jyaMaterial.h"
#include "qorStorageElement.h"
#include "qorTestSandbox.h"
#include "qorVMETestFixture.h"
#include "qorXMLStorage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace
{
/** A document holding one meter attribute as the element "Meter". */
class qorMeterDocument : public qorStorable
{
public:
  qorResult InternalStore(qorStorageElement *element) override
  {
    // StoreObject reports success as a boolean, turned here into QOR_OK or QOR_ERROR;
    // RestoreObject's result is passed on as it is.
    return element->StoreObject("Meter", Meter) ? QOR_OK : QOR_ERROR;
  }
  qorResult InternalRestore(qorStorageElement *element) override
  {
    return element->RestoreObject("Meter", Meter);
  }

  jyaMeter *Meter = nullptr;
};

int StoreMeterDocument(const std::string &url, jyaMeter *meter, bool write)
{
  qorMeterDocument document;
  document.Meter = meter;
  qorXMLStorage *storage = qorXMLStorage::New();
  storage->SetFileType("XDL");
  storage->SetVersion("2.2");
  storage->SetURL(url.c_str());
  storage->SetDocument(&document);
  const int result = write ? storage->Store() : storage->Restore();
  // Detaches the stack-allocated document before the storage is deleted, so no pointer to it
  // outlives this call.
  storage->SetDocument(nullptr);
  storage->Delete();
  return result;
}
} // namespace

TEST(jyaMeter, StartsWithItsDefaultsAndComparesEveryField)
{
  jyaMeter *meter = jyaMeter::New();
  EXPECT_STREQ(meter->GetName(), "MeterAttributes");
  EXPECT_EQ(meter->m_DeltaPercent, 10);
  EXPECT_EQ(meter->m_TubeRadius, 1);
  EXPECT_EQ(meter->m_DistanceRange[0], 0);
  EXPECT_EQ(meter->m_DistanceRange[1], 1);
  EXPECT_EQ(meter->m_LabelVisibility, 1);
  // The seven mode and event fields are checked through one sum, which the defaults bring to 0.
  EXPECT_EQ(meter->m_MeterMode + meter->m_ColorMode + meter->m_Representation + meter->m_Capping +
              meter->m_MeasureType + meter->m_GenerateEvent + meter->m_ThresholdEvent,
            0);
  EXPECT_EQ(meter->m_InitMeasure, 0);

  jyaMeter *other = jyaMeter::New();
  other->SetName("Other");
  other->m_DeltaPercent = 10.5;
  other->m_DistanceRange[1] = 4;
  EXPECT_FALSE(meter->Equals(other));
  // DeepCopy carries the attribute name as well as the fields, as the name check after it shows.
  EXPECT_EQ(meter->DeepCopy(other), QOR_OK);
  EXPECT_STREQ(meter->GetName(), "Other");
  EXPECT_TRUE(meter->Equals(other));
  other->m_LabelVisibility = 0;
  EXPECT_FALSE(meter->Equals(other));

  // Another class is never equal, even with the same name.
  jyaMaterial *material = jyaMaterial::New();
  material->SetName("Other");
  EXPECT_FALSE(meter->Equals(material));
  material->Delete();
  other->Delete();
  meter->Delete();
}

TEST_F(qorVMEProjectTest, MeterAttributesKeepEveryFieldAndSurviveMissingOnes)
{
  jyaMeter *meter = jyaMeter::New();
  meter->m_MeterMode = 2;
  meter->m_ColorMode = 1;
  meter->m_Representation = 1;
  meter->m_Capping = 1;
  meter->m_MeasureType = 1;
  meter->m_GenerateEvent = 1;
  meter->m_ThresholdEvent = 1;
  meter->m_InitMeasure = 12.25;
  meter->m_DeltaPercent = 33.5;
  meter->m_TubeRadius = 0.125;
  meter->m_DistanceRange[0] = -2;
  meter->m_DistanceRange[1] = 9.5;
  meter->m_LabelVisibility = 0;
  ASSERT_EQ(StoreMeterDocument(m_URL, meter, true), 0);

  jyaMeter *restored = jyaMeter::New();
  ASSERT_EQ(StoreMeterDocument(m_URL, restored, false), 0);
  EXPECT_TRUE(restored->Equals(meter));

  // A document without the tube radius and the range keeps those of the attribute read into.
  std::string text = ReadFileText(m_URL);
  for (const std::string key : { "TubeRadius", "DistanceRange" })
  {
    const size_t begin = text.find("<" + key);
    const size_t end = text.find("</" + key + ">");
    ASSERT_NE(end, std::string::npos) << key;
    // Erases from the opening tag through the closing one: "</", the key and ">" take key.size() +
    // 3 characters, 13 for TubeRadius.
    text.erase(begin, end + key.size() + 3 - begin);
  }
  {
    std::ofstream out(m_URL, std::ios::binary | std::ios::trunc);
    out << text;
  }
  jyaMeter *partial = jyaMeter::New();
  ASSERT_EQ(StoreMeterDocument(m_URL, partial, false), 0);
  // The missing fields keep the new meter's defaults, while the others come from the file, such as
  // InitMeasure 12.25 and label visibility 0.
  EXPECT_EQ(partial->m_TubeRadius, 1);
  EXPECT_EQ(partial->m_DistanceRange[0], 0);
  EXPECT_EQ(partial->m_DistanceRange[1], 1);
  EXPECT_EQ(partial->m_InitMeasure, 12.25);
  EXPECT_EQ(partial->m_LabelVisibility, 0);
  partial->Delete();
  restored->Delete();
  meter->Delete();
}

/*
 * Exercises the time-keyed containers: a matrix vector that stores one matrix per time stamp and a
 * scalar vector that stores one value per stamp. The checks cover how AppendItem and InsertItem
 * treat a stamp already present, the reference counts this leaves on stored matrices, lookups by
 * stamp, by index and by nearest time, the time bounds of filled and empty maps, refusal of items
 * of the wrong type, deep copy, equality and printing. Each test builds its own container with New
 * and releases it with Delete.
 */
#include "qorMatrixVector.h"
#include "qorScalarVector.h"
#include "qorTestRecorders.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{
// Builds a new matrix at time t with element 3 set to x, so two items at the same stamp can be
// told apart by that element; Modified marks the change.
qorMatrix *Stamped(double t, double x = 0)
{
  qorMatrix *m = qorMatrix::New();
  m->SetTimeStamp(t);
  m->GetElements()[3] = x;
  m->Modified();
  return m;
}

/** A matrix map that takes only a class no matrix is. */
class qorPickyMap : public qorTimeMap<qorMatrix>
{
public:
  // The class is never instantiated through NewObjectInstance; Make builds the one instance and
  // sets the heap flag so that Delete may free it.
  qorObject *NewObjectInstance() const override { return nullptr; }
  static qorPickyMap *Make()
  {
    qorPickyMap *map = new qorPickyMap;
    map->SetHeapFlag(true);
    return map;
  }
};
} // namespace

TEST(qorTimeMap, AppendKeepsInsertReplaces)
{
  qorMatrixVector *vector = qorMatrixVector::New();
  qorMatrix *first = Stamped(1, 10);
  qorMatrix *second = Stamped(1, 20);
  // The test holds its own reference. After the refused append below the count still reads 1, so
  // AppendItem took no reference; InsertItem then adds one, giving 2.
  second->Register(nullptr);
  vector->AppendItem(first);
  vector->AppendItem(second);
  EXPECT_EQ(vector->GetItemByTimeStamp(1), first);
  EXPECT_EQ(second->GetReferenceCount(), 1);
  vector->InsertItem(second);
  EXPECT_EQ(vector->GetItemByTimeStamp(1), second);
  EXPECT_EQ(second->GetReferenceCount(), 2);
  // Only the test's extra reference is dropped here; the vector's reference keeps the matrix
  // alive.
  second->UnRegister(nullptr);

  // SetMatrix stores a copy; the caller keeps its own.
  qorMatrix mine;
  mine.SetTimeStamp(1);
  vector->SetMatrix(mine);
  EXPECT_NE(vector->GetItemByTimeStamp(1), &mine);
  // The stored copy carries mine's element 3 (0), not the replaced item's 20, and the stamp-1
  // entry is still the only entry.
  EXPECT_EQ(vector->GetItemByTimeStamp(1)->GetElements()[3], 0);
  EXPECT_EQ(vector->GetNumberOfItems(), 1);
  vector->Delete();
}

TEST(qorTimeMap, NextTimeStampAndNearestEntry)
{
  qorMatrixVector *vector = qorMatrixVector::New();
  qorMatrix *a = qorMatrix::New();
  // An empty vector puts the first item at stamp 0; after an item at 2.5, the next stamp is 3.5,
  // which is the last stamp plus one.
  vector->AppendAtNextTimeStamp(a);
  EXPECT_EQ(a->GetTimeStamp(), 0);
  vector->AppendItem(Stamped(2.5));
  qorMatrix *c = qorMatrix::New();
  vector->AppendAtNextTimeStamp(c);
  EXPECT_EQ(c->GetTimeStamp(), 3.5);
  vector->RemoveAllItems();

  vector->AppendItem(Stamped(0));
  vector->AppendItem(Stamped(1));
  vector->AppendItem(Stamped(2));
  const struct
  {
    double Time;
    double Expected;
  } cases[] = { { 1.5, 1 }, { -1, 0 }, { 7, 2 }, { 1, 1 }, { 0, 0 } };
  for (const auto &c : cases)
  {
    EXPECT_EQ(vector->GetNearestItem(c.Time)->GetTimeStamp(), c.Expected) << c.Time;
  }
  // Lookup by stamp needs an exact match, and out-of-range indices on either side give null rather
  // than failing.
  EXPECT_EQ(vector->GetItemByTimeStamp(1.5), nullptr);
  EXPECT_EQ(vector->GetItemByIndex(3), nullptr);
  EXPECT_EQ(vector->GetItemByIndex(-1), nullptr);
  EXPECT_EQ(vector->GetItemByIndex(2)->GetTimeStamp(), 2);
  double tb[2];
  vector->GetTimeBounds(tb);
  EXPECT_EQ(tb[0], 0);
  EXPECT_EQ(tb[1], 2);
  vector->RemoveAllItems();
  EXPECT_EQ(vector->GetNearestItem(1), nullptr);
  vector->GetTimeBounds(tb);
  // With no items the lower time bound reads -1.
  EXPECT_EQ(tb[0], -1);
  vector->Delete();
}

TEST(qorTimeMap, RefusesOtherItemTypes)
{
  qorPickyMap *map = qorPickyMap::Make();
  // Only items of this type name are accepted. A matrix is not one, so both AppendItem and
  // InsertItem refuse it, log the refusal and leave the count and modification time unchanged.
  map->SetItemTypeName("qorVMEItemVTK");
  const vtkMTimeType before = map->GetMTime();
  qorMatrix *m = Stamped(0);
  qorLogCapture log;
  map->AppendItem(m);
  map->InsertItem(m);
  EXPECT_EQ(map->GetNumberOfItems(), 0);
  EXPECT_EQ(map->GetMTime(), before);
  EXPECT_NE(log.Text().find("Unsupported Item type \"qorMatrix\", allowed type is \"qorVMEItemVTK\""
                            ": cannot Append item!"),
            std::string::npos);
  EXPECT_NE(log.Text().find(": cannot Insert item!"), std::string::npos);
  // The map never took the matrix, so the test releases it.
  m->Delete();
  map->Delete();
}

TEST(qorTimeMap, CopiesEqualityAndPrint)
{
  qorMatrixVector *a = qorMatrixVector::New();
  qorMatrixVector *b = qorMatrixVector::New();
  std::ostringstream empty;
  a->Print(empty);
  // Even an empty map prints both lines, with an empty brace list.
  EXPECT_EQ(empty.str(), "Number of Items:0\nTime Stamps: {}\n");

  a->AppendItem(Stamped(0, 1));
  a->AppendItem(Stamped(4, 2));
  b->DeepCopy(a);
  EXPECT_TRUE(b->Equals(a));
  // DeepCopy makes new item objects rather than sharing a's items, yet the copy still compares
  // equal.
  EXPECT_NE(b->GetItemByIndex(0), a->GetItemByIndex(0));
  b->RemoveItem(b->Begin());
  EXPECT_FALSE(b->Equals(a));
  // Comparing against null gives false rather than failing.
  EXPECT_FALSE(a->Equals(nullptr));

  std::ostringstream os;
  a->Print(os);
  EXPECT_EQ(os.str(), "Number of Items:2\nTime Stamps: {0, 4}\n");
  a->Delete();
  b->Delete();
}

TEST(qorScalarVector, NearestValue)
{
  qorScalarVector *scalars = qorScalarVector::New();
  double value = -1;
  // An empty scalar vector reports that it found nothing.
  EXPECT_FALSE(scalars->GetNearestItem(3, value));
  scalars->AppendItem(0, 10);
  scalars->AppendItem(10, 20);
  // A second value at stamp 10 is ignored by AppendItem, so the stamp keeps 20.
  scalars->AppendItem(10, 30);
  const struct
  {
    double Time;
    double Expected;
  } cases[] = { { 5, 10 }, { -3, 10 }, { 12, 20 }, { 10, 20 } };
  for (const auto &c : cases)
  {
    ASSERT_TRUE(scalars->GetNearestItem(c.Time, value));
    EXPECT_EQ(value, c.Expected) << c.Time;
  }
  // InsertItem replaces the value already at stamp 10, so the lookup now gives 30.
  scalars->InsertItem(10, 30);
  scalars->GetNearestItem(10, value);
  EXPECT_EQ(value, 30);
  scalars->Delete();
}

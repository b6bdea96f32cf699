#ifndef qorSetDataTestCases_h
#define qorSetDataTestCases_h

#include "qorDataVector.h"
#include "qorTestRecorders.h"

#include <vtkDataSet.h>
#include <vtkSmartPointer.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

/** Data offered to a node, and what its SetData forms return (Typed -1: no typed form takes it). */
struct qorSetDataCase
{
  const char *Name;
  vtkSmartPointer<vtkDataSet> Data;
  int General;
  int Typed;
};

/**
  Offers each case's data at time 0 to a new node of type N, through SetData(vtkDataSet *) and
  through `typedSetData(node, data)`; expects the case's result and an item exactly where the
  node took the data, then hands the case, the result expected and the log to `checkLog`.
*/
template<class N, class TypedSetData, class CheckLog>
void qorExpectSetDataResults(const std::vector<qorSetDataCase> &cases,
                             TypedSetData typedSetData,
                             CheckLog checkLog)
{
  for (const qorSetDataCase &c : cases)
  {
    for (bool typed : { false, true })
    {
      if (typed && c.Typed < 0)
      {
        continue;
      }
      N *node = N::New();
      qorLogCapture log;
      const int result = typed ? typedSetData(node, c.Data.Get()) : node->SetData(c.Data.Get(), 0);
      const int expected = typed ? c.Typed : c.General;
      EXPECT_EQ(result, expected) << c.Name << (typed ? " (typed)" : "");
      EXPECT_EQ(node->GetDataVector()->GetNumberOfItems(), 1 - expected) << c.Name;
      checkLog(c, expected, log.Text());
      node->Delete();
    }
  }
}

#endif

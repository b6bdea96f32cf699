/*
 * Checks a volume output's typed data accessors and the panel it builds: type names, bounds
 * rounded to two decimals, and the scalar range. Each node is a generic one given a volume output
 * by the local helper, with data set only when some is passed. Labels are collected from the
 * panel's non-empty static texts in order, and the tests compare whole lists, so an extra, missing
 * or reordered row fails. A panel built before data arrives shows placeholders and fills in at the
 * next Update.
 */
#include "qorVMEOutputVolume.h"

#include "qorGUITestHelpers.h"
#include "qorVMEGeneric.h"

#include <vtkDoubleArray.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkRectilinearGrid.h>
#include <vtkSmartPointer.h>
#include <vtkUnstructuredGrid.h>
#include <wx/stattext.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
/** A generic node shown through a volume output. */
qorVMEGeneric *qorVMEOutputVolumeTestNode(vtkDataSet *data)
{
  qorVMEGeneric *node = qorVMEGeneric::New();
  node->SetOutput(qorVMEOutputVolume::New());
  // A null data set leaves the node without data, which is the case the empty-panel test needs.
  if (data)
  {
    EXPECT_EQ(node->SetData(data, 0), QOR_OK);
  }
  return node;
}

/** The texts of the panel's labels, in order. */
std::vector<std::string> qorVMEOutputVolumeLabels(qorGUI *gui)
{
  std::vector<std::string> labels;
  for (wxWindow *child : gui->GetChildren())
  {
    if (wxStaticText *text = dynamic_cast<wxStaticText *>(child))
    {
      // Empty labels are skipped, so the exact lists compared below hold only rows with text.
      if (!text->GetLabel().empty())
      {
        labels.push_back(text->GetLabel().utf8_string());
      }
    }
  }
  return labels;
}

/** Two by two by two samples from `origin` with `spacing`, valued 0 to 70. */
vtkSmartPointer<vtkImageData> qorVMEOutputVolumeImage(const double origin[3],
                                                      const double spacing[3])
{
  auto image = vtkSmartPointer<vtkImageData>::New();
  image->SetDimensions(2, 2, 2);
  image->SetOrigin(origin[0], origin[1], origin[2]);
  image->SetSpacing(spacing[0], spacing[1], spacing[2]);
  image->AllocateScalars(VTK_DOUBLE, 1);
  for (vtkIdType i = 0; i < 8; ++i)
  {
    // Point i gets 10 i, so the eight samples range from 0 to 70.
    image->GetPointData()->GetScalars()->SetComponent(i, 0, 10.0 * i);
  }
  return image;
}
} // namespace

TEST(qorVMEOutputVolume, TypedAccessorsCheckTheDataClass)
{
  const double origin[3] = { 0, 0, 0 };
  const double spacing[3] = { 1, 1, 1 };
  struct Case
  {
    const char *Name;
    vtkSmartPointer<vtkDataSet> Data;
    bool Structured;
    bool Rectilinear;
    bool Unstructured;
  };
  // Only image data counts as structured. A rectilinear or unstructured grid answers only its own
  // accessor, and no data answers none.
  const Case cases[] = {
    { "image", qorVMEOutputVolumeImage(origin, spacing), true, false, false },
    { "rectilinear grid", vtkSmartPointer<vtkRectilinearGrid>::New(), false, true, false },
    { "unstructured grid", vtkSmartPointer<vtkUnstructuredGrid>::New(), false, false, true },
    { "none", nullptr, false, false, false },
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.Name);
    qorVMEGeneric *node = qorVMEOutputVolumeTestNode(c.Data);
    qorVMEOutputVolume *output = qorVMEOutputVolume::SafeDownCast(node->GetOutput());
    EXPECT_EQ(output->GetStructuredData() != nullptr, c.Structured);
    EXPECT_EQ(output->GetRectilinearData() != nullptr, c.Rectilinear);
    EXPECT_EQ(output->GetUnstructuredData() != nullptr, c.Unstructured);
    node->Delete();
  }
}

TEST(qorVMEOutputVolume, UpdateWritesTheRoundedBoundsAndTheRange)
{
  struct Case
  {
    double Origin[3];
    double Spacing[3];
    std::vector<std::string> Texts;
  };
  // Second case traced: x runs from 2.5 to 2.5 + 9.8456 = 12.3456, shown as 12.35. y runs from
  // -1.23456 to -0.73456, shown as -1.23 and -0.73. z runs from 100 to 100.001, which rounds to
  // 100 at both ends. Trailing zeros are dropped (0, 1, 2.5), while the range keeps two decimals
  // in fixed width.
  const Case cases[] = {
    { { 0, 0, 0 },
      { 1, 1, 1 },
      { " xmin: 0   xmax: 1", " ymin: 0   ymax: 1", " zmin: 0   zmax: 1" } },
    { { 2.5, -1.23456, 100 },
      { 9.8456, 0.5, 0.001 },
      { " xmin: 2.5   xmax: 12.35", " ymin: -1.23   ymax: -0.73", " zmin: 100   zmax: 100" } },
  };
  qorTestFrame window;
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.Texts[0]);
    qorVMEGeneric *node = qorVMEOutputVolumeTestNode(qorVMEOutputVolumeImage(c.Origin, c.Spacing));
    qorVMEOutputVolume *output = qorVMEOutputVolume::SafeDownCast(node->GetOutput());
    const std::vector<std::string> expected = { "type: ",        "qorVMEOutputVolume",
                                                "vtk type: ",    "vtkImageData",
                                                " bounds: ",     c.Texts[0],
                                                c.Texts[1],      c.Texts[2],
                                                "scalar range:", "min:   0.00 max:  70.00" };
    // CreateGui builds a fresh panel rather than reusing an earlier one.
    EXPECT_EQ(qorVMEOutputVolumeLabels(output->CreateGui()), expected);
    node->Delete();
  }
}

TEST(qorVMEOutputVolume, APanelWithoutDataShowsNoType)
{
  qorTestFrame window;
  qorVMEGeneric *node = qorVMEOutputVolumeTestNode(nullptr);
  qorVMEOutputVolume *output = qorVMEOutputVolume::SafeDownCast(node->GetOutput());
  // Without data the vtk type shows "--", and no bound or range values follow their labels.
  const std::vector<std::string> expected = { "type: ", "qorVMEOutputVolume", "vtk type: ",
                                              "--",     " bounds: ",          "scalar range:" };
  EXPECT_EQ(qorVMEOutputVolumeLabels(output->CreateGui()), expected);
  // Built again it still shows one "--".
  EXPECT_EQ(qorVMEOutputVolumeLabels(output->CreateGui()), expected);

  // Data set later shows in the panel at the next update.
  const double origin[3] = { 0, 0, 0 };
  const double spacing[3] = { 1, 1, 1 };
  ASSERT_EQ(node->SetData(qorVMEOutputVolumeImage(origin, spacing), 0), QOR_OK);
  output->Update();
  const std::vector<std::string> labels = qorVMEOutputVolumeLabels(output->GetGui());
  // With data the list grows to 10 entries: the three bound lines and the range line are added
  // after their labels.
  ASSERT_EQ(labels.size(), 10u);
  EXPECT_EQ(labels[3], "vtkImageData");
  EXPECT_EQ(labels[9], "min:   0.00 max:  70.00");
  node->Delete();
}

/*
 * Builds one project with a node of each kind listed in a table, then checks that saving and
 * reopening leaves the same tree. Each row makes its node under the root and may link it to nodes
 * of earlier rows, found by type name in a shared map, so rows must follow the rows they look up.
 * A row may also add checks that the generic node comparison cannot make. The test first checks
 * that each visible, non-root class the node factory lists has a row. It then stores the project,
 * restores it, stores it again elsewhere and compares the bytes. Next it round-trips the project
 * through a manager's compressed archive. Finally it fails on any message box that was raised.
 */
#include "jyaMeter.h"
#include "qorDataVector.h"
#include "qorFileChooser.h"
#include "qorMatrix.h"
#include "qorTagArray.h"
#include "qorTestFiles.h"
#include "qorTestRecorders.h"
#include "qorTestUnitTetrahedron.h"
#include "qorVMEExternalData.h"
#include "qorVMEFactory.h"
#include "qorVMEGeneric.h"
#include "qorVMEGroup.h"
#include "qorVMEAnalog.h"
#include "qorVMERawMotionData.h"
#include "qorVMEScalar.h"
#include "qorVMEScalarMatrix.h"
#include "qorVMEVolumeRGB.h"
#include "qorVMEImage.h"
#include "qorVMEInfoText.h"
#include "qorVMEIterator.h"
#include "qorVMELabeledVolume.h"
#include "qorVMELandmark.h"
#include "qorVMELandmarkCloud.h"
#include "qorVMEManager.h"
#include "qorVMEMesh.h"
#include "qorVMEMaps.h"
#include "qorVMEMeter.h"
#include "qorVMEOutput.h"
#include "qorVMEPointSet.h"
#include "qorVMEPolyline.h"
#include "qorVMEPolylineGraph.h"
#include "qorVMEPolylineSpline.h"
#include "qorVMEProber.h"
#include "qorVMERefSys.h"
#include "qorVMERoot.h"
#include "qorVMESegmentationVolume.h"
#include "qorVMESlicer.h"
#include "qorVMEStent.h"
#include "qorVMEStorage.h"
#include "qorVMESurface.h"
#include "qorVMESurfaceParametric.h"
#include "qorVMETestFixture.h"
#include "qorVMEVector.h"
#include "qorVMEVolumeGray.h"
#include "qorVMEWrappedMeter.h"

#include <vtkCellArray.h>
#include <vtkDataSet.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <vtkSphereSource.h>
#include <vnl/vnl_matrix.h>
#include <vtkPointData.h>
#include <vtkUnsignedCharArray.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

/*
  A project holding one node of every kind the node factory makes saves and reopens with the
  same tree, names, tags, poses, links and data. A node kind registered without a row in the
  table below fails the test: new kinds join it.
*/

namespace
{
/** An info text whose lines and read-outs the table sets. */
class qorEveryKindInfoText : public qorVMEInfoText
{
  qorTypeMacro(qorEveryKindInfoText, qorVMEInfoText);

public:
  // Sets two text lines and turns on the read-out at index 1 with the label "Y: ". The reopened
  // check expects "Y: 8.000000" because the node's pose puts it at y 8.
  void Fill()
  {
    m_TextVector = { "first", "second line" };
    m_PosShow[1] = true;
    m_PosLabel[1] = "Y: ";
  }

protected:
  // The constructor is protected, so instances come only through New.
  qorEveryKindInfoText() = default;
};

// Makes an nx×ny×nz image of shorts with spacing 1, 1, 2. Point i holds i*7 % 300, so the values
// vary; for example, point 43 gives 301 % 300 = 1. This gives the scalar range check something to
// compare.
vtkSmartPointer<vtkImageData> EveryKindImage(int nx, int ny, int nz)
{
  auto image = vtkSmartPointer<vtkImageData>::New();
  image->SetDimensions(nx, ny, nz);
  image->SetSpacing(1, 1, 2);
  image->AllocateScalars(VTK_SHORT, 1);
  short *values = static_cast<short *>(image->GetScalarPointer());
  for (vtkIdType i = 0; i < image->GetNumberOfPoints(); ++i)
  {
    values[i] = static_cast<short>(i * 7 % 300);
  }
  return image;
}

// The returned smart pointer holds its own reference to the source's output, so the data outlives
// the vtkNew source destroyed on return.
vtkSmartPointer<vtkDataSet> EveryKindSphere(int resolution)
{
  vtkNew<vtkSphereSource> sphere;
  sphere->SetThetaResolution(resolution);
  sphere->Update();
  return sphere->GetOutput();
}

/** The nodes made so far, by type name. */
using EveryKindNodes = std::map<std::string, qorVME *>;

/** Makes a node of its kind under the root, with data, links and settings of its own. */
struct EveryKindRow
{
  // Key in the shared map; it is also compared against the class names the node factory lists.
  const char *TypeName;
  // Gets the project root and the nodes made so far, and returns the node that stands for its row
  // in later lookups and checks.
  std::function<qorVME *(qorVMERoot *, EveryKindNodes &)> Make;
  /** What the generic comparison cannot see; may be empty. */
  std::function<void(qorVME *, qorVME *)> ExpectSame;
};

// An AddChild failure is recorded but the node is still returned, so the remaining rows still run.
template<class T>
T *AddEveryKindNode(qorVMERoot *root, const char *name)
{
  T *node = T::New();
  node->SetName(name);
  EXPECT_EQ(root->AddChild(node), QOR_OK);
  return node;
}

const std::vector<EveryKindRow> &EveryKindRows()
{
  // Built once. Its order is the order in which nodes are made and added under the root.
  static const std::vector<EveryKindRow> rows = {
    { "qorVMEGeneric",
      [](qorVMERoot *root, EveryKindNodes &)
      {
        qorVMEGeneric *node = AddEveryKindNode<qorVMEGeneric>(root, "generic");
        // Data and poses are set at times 0 and 2 with spheres of different resolution. The
        // comparison then finds two time stamps and differing data across time.
        EXPECT_EQ(node->SetData(EveryKindSphere(6), 0), QOR_OK);
        EXPECT_EQ(node->SetData(EveryKindSphere(9), 2), QOR_OK);
        node->SetPose(1, 2, 3, 10, 0, 0, 0);
        node->SetPose(4, 5, 6, 0, 20, 0, 2);
        return node;
      },
      {} },
    { "qorVMEGroup",
      [](qorVMERoot *root, EveryKindNodes &)
      {
        qorVMEGroup *node = AddEveryKindNode<qorVMEGroup>(root, "group");
        node->SetPose(0, 4, 0, 0, 0, 20, 0);
        return node;
      },
      {} },
    { "qorVMEExternalData",
      [](qorVMERoot *root, EveryKindNodes &)
      {
        qorVMEExternalData *node = AddEveryKindNode<qorVMEExternalData>(root, "external");
        // The tags name notes.txt, and the file is written into the node's storage path. The row's
        // check reads "notes" back through the reopened node's absolute file name.
        node->GetTagArray()->SetTag("EXTDATA_FILENAME", "notes", qorTagItem::STRING);
        node->GetTagArray()->SetTag("EXTDATA_EXTENSION", "txt", qorTagItem::STRING);
        qorWriteFile(std::filesystem::path(node->GetStoragePath()) / "notes.txt", "notes");
        return node;
      },
      [](qorVME *, qorVME *reopened)
      {
        const qorString file = qorVMEExternalData::SafeDownCast(reopened)->GetAbsFileName();
        EXPECT_EQ(qorReadFile(file.GetCStr()), "notes");
      } },
    { "qorVMEVolumeGray",
      [](qorVMERoot *root, EveryKindNodes &)
      {
        qorVMEVolumeGray *node = AddEveryKindNode<qorVMEVolumeGray>(root, "CT");
        EXPECT_EQ(node->SetData(EveryKindImage(6, 5, 4), 0), QOR_OK);
        return node;
      },
      {} },
    { "qorVMEImage",
      [](qorVMERoot *root, EveryKindNodes &)
      {
        qorVMEImage *node = AddEveryKindNode<qorVMEImage>(root, "image");
        EXPECT_EQ(node->SetData(EveryKindImage(8, 3, 1), 0), QOR_OK);
        return node;
      },
      {} },
    { "qorVMEMesh",
      [](qorVMERoot *root, EveryKindNodes &)
      {
        qorVMEMesh *node = AddEveryKindNode<qorVMEMesh>(root, "mesh");
        EXPECT_EQ(node->SetData(qorTestUnitTetrahedron().Get(), 0), QOR_OK);
        return node;
      },
      {} },
    { "qorVMESurface",
      [](qorVMERoot *root, EveryKindNodes &)
      {
        qorVMESurface *node = AddEveryKindNode<qorVMESurface>(root, "surface");
        // The sphere output is cast down to poly data for the surface's SetData.
        EXPECT_EQ(node->SetData(vtkPolyData::SafeDownCast(EveryKindSphere(7)), 0), QOR_OK);
        node->SetPose(0, 0, 5, 0, 30, 0, 0);
        return node;
      },
      {} },
    { "qorVMESurfaceParametric",
      [](qorVMERoot *root, EveryKindNodes &)
      {
        qorVMESurfaceParametric *node =
          AddEveryKindNode<qorVMESurfaceParametric>(root, "parametric");
        node->SetPose(3, 0, 0, 0, 0, 15, 0);
        return node;
      },
      [](qorVME *saved, qorVME *reopened) { EXPECT_TRUE(reopened->Equals(saved)); } },
    { "qorVMEPolyline",
      [](qorVMERoot *root, EveryKindNodes &)
      {
        qorVMEPolyline *node = AddEveryKindNode<qorVMEPolyline>(root, "polyline");
        vtkNew<vtkPoints> points;
        vtkNew<vtkCellArray> lines;
        // Makes the points (0,0), (1,1), (2,4) and (3,9), and joins each to the one before. This
        // gives three two-point line cells.
        for (vtkIdType i = 0; i < 4; ++i)
        {
          points->InsertNextPoint(static_cast<double>(i), static_cast<double>(i * i), 0);
          if (i > 0)
          {
            const vtkIdType segment[2] = { i - 1, i };
            lines->InsertNextCell(2, segment);
          }
        }
        vtkNew<vtkPolyData> data;
        data->SetPoints(points);
        data->SetLines(lines);
        EXPECT_EQ(node->SetData(static_cast<vtkDataSet *>(data), 0), QOR_OK);
        return node;
      },
      {} },
    { "qorVMEVector",
      [](qorVMERoot *root, EveryKindNodes &)
      {
        // A single segment from (1,2,3) to (4,6,3), which is 5 long.
        qorVMEVector *node = AddEveryKindNode<qorVMEVector>(root, "vector");
        vtkNew<vtkPoints> points;
        points->InsertNextPoint(1, 2, 3);
        points->InsertNextPoint(4, 6, 3);
        vtkNew<vtkCellArray> lines;
        const vtkIdType segment[2] = { 0, 1 };
        lines->InsertNextCell(2, segment);
        vtkNew<vtkPolyData> data;
        data->SetPoints(points);
        data->SetLines(lines);
        EXPECT_EQ(node->SetData(data.Get(), 0), QOR_OK);
        return node;
      },
      {} },
    { "qorVMEPolylineGraph",
      [](qorVMERoot *root, EveryKindNodes &)
      {
        qorVMEPolylineGraph *node = AddEveryKindNode<qorVMEPolylineGraph>(root, "graph");
        vtkNew<vtkPoints> points;
        // Makes the points (0,0,1), (1,0,1), (0,1,1) and (1,1,1). The first line runs 0-1-3 and
        // the second 1-2, so the graph branches at point 1.
        for (int i = 0; i < 4; ++i)
        {
          points->InsertNextPoint(static_cast<double>(i % 2), static_cast<double>(i / 2), 1);
        }
        vtkNew<vtkCellArray> lines;
        const vtkIdType first[3] = { 0, 1, 3 };
        const vtkIdType second[2] = { 1, 2 };
        lines->InsertNextCell(3, first);
        lines->InsertNextCell(2, second);
        vtkNew<vtkPolyData> data;
        data->SetPoints(points);
        data->SetLines(lines);
        EXPECT_EQ(node->SetData(static_cast<vtkDataSet *>(data), 0), QOR_OK);
        return node;
      },
      {} },
    { "qorVMEPolylineSpline",
      [](qorVMERoot *root, EveryKindNodes &made)
      {
        qorVMEPolylineSpline *node = AddEveryKindNode<qorVMEPolylineSpline>(root, "spline");
        // Links to the polyline row's node, which is made earlier in the table.
        node->SetPolylineSource(made["qorVMEPolyline"]);
        node->SetDegree(5);
        node->SetAxisReorder(qorVMEPolylineSpline::REORDER_Y);
        node->SetPose(0, 0, 1, 0, 0, 0, 0);
        return node;
      },
      [](qorVME *, qorVME *reopened)
      {
        qorVMEPolylineSpline *spline = qorVMEPolylineSpline::SafeDownCast(reopened);
        EXPECT_EQ(spline->GetDegree(), 5);
        EXPECT_EQ(spline->GetAxisReorder(), qorVMEPolylineSpline::REORDER_Y);
      } },
    { "qorVMEPointSet",
      [](qorVMERoot *root, EveryKindNodes &)
      {
        qorVMEPointSet *node = AddEveryKindNode<qorVMEPointSet>(root, "points");
        node->AppendPoint(1, 2, 3, 0);
        node->AppendPoint(4, 5, 6, 0);
        node->AppendPoint(7, 8, 9, 1);
        return node;
      },
      {} },
    { "qorVMELandmarkCloud",
      [](qorVMERoot *root, EveryKindNodes &)
      {
        qorVMELandmarkCloud *node = AddEveryKindNode<qorVMELandmarkCloud>(root, "cloud");
        node->SetRadius(1.5);
        node->SetPose(0, 3, 0, 0, 0, 0, 0);
        return node;
      },
      {} },
    { "qorVMELandmark",
      [](qorVMERoot *, EveryKindNodes &made)
      {
        // Both landmarks go under the cloud rather than the root. Only the first, L0, is returned,
        // so later rows link to L0.
        qorVMELandmark *first = nullptr;
        for (int i = 0; i < 2; ++i)
        {
          qorVMELandmark *node = qorVMELandmark::New();
          node->SetName(i == 0 ? "L0" : "L1");
          const double at[3] = { static_cast<double>(i), 1, 2 };
          node->SetPoint(at, 0);
          EXPECT_EQ(made["qorVMELandmarkCloud"]->AddChild(node), QOR_OK);
          first = first ? first : node;
        }
        return first;
      },
      {} },
    { "qorVMEMeter",
      [](qorVMERoot *root, EveryKindNodes &made)
      {
        qorVMEMeter *node = AddEveryKindNode<qorVMEMeter>(root, "meter");
        // The start links to L0 and the end to the generic node, both made by earlier rows.
        node->SetMeterLink("StartVME", made["qorVMELandmark"]);
        node->SetMeterLink("EndVME1", made["qorVMEGeneric"]);
        node->GetMeterAttributes()->m_TubeRadius = 2;
        return node;
      },
      {} },
    { "qorVMEWrappedMeter",
      [](qorVMERoot *root, EveryKindNodes &made)
      {
        qorVMEWrappedMeter *node = AddEveryKindNode<qorVMEWrappedMeter>(root, "wrapped");
        node->SetMeterLink("StartVME", made["qorVMELandmark"]);
        node->SetMeterLink("EndVME1", made["qorVMEGeneric"]);
        node->SetMeterLink("WrappedVME", made["qorVMESurface"]);
        // The point set is linked as "middle". The row's check compares the middle point names of
        // the saved and reopened meters.
        node->SetMeterLink("middle", made["qorVMEPointSet"]);
        node->SetWrapSide(1);
        return node;
      },
      [](qorVME *saved, qorVME *reopened)
      {
        qorVMEWrappedMeter *meter = qorVMEWrappedMeter::SafeDownCast(reopened);
        EXPECT_EQ(meter->GetWrapSide(), 1);
        EXPECT_EQ(meter->GetMiddlePointNames(),
                  qorVMEWrappedMeter::SafeDownCast(saved)->GetMiddlePointNames());
      } },
    { "qorVMEInfoText",
      [](qorVMERoot *root, EveryKindNodes &)
      {
        // A derived instance sets the text members. DeepCopy then moves them into a plain info
        // text, so the node stored under the root has type qorVMEInfoText.
        qorEveryKindInfoText *filled = qorEveryKindInfoText::New();
        filled->Fill();
        qorVMEInfoText *node = AddEveryKindNode<qorVMEInfoText>(root, "text");
        EXPECT_EQ(node->DeepCopy(filled), QOR_OK);
        // Set again after DeepCopy so the node stays named "text" whatever the copy brought over.
        node->SetName("text");
        filled->Delete();
        node->SetPose(0, 8, 0, 0, 0, 0, 0);
        return node;
      },
      [](qorVME *saved, qorVME *reopened)
      {
        qorVMEInfoText *a = qorVMEInfoText::SafeDownCast(saved);
        qorVMEInfoText *b = qorVMEInfoText::SafeDownCast(reopened);
        EXPECT_EQ(a->GetTextLines(), b->GetTextLines());
        // The reopened node is put at time 0 before its position text is read.
        reopened->SetTimeStamp(0);
        EXPECT_STREQ(b->GetPositionText(1), "Y: 8.000000");
      } },
    { "qorVMEProber",
      [](qorVMERoot *root, EveryKindNodes &made)
      {
        qorVMEProber *node = AddEveryKindNode<qorVMEProber>(root, "prober");
        node->SetSurfaceLink(made["qorVMEGeneric"]);
        node->SetVolumeLink(made["qorVMEVolumeGray"]);
        node->SetMode(qorVMEProber::DISTANCE_MODE);
        return node;
      },
      [](qorVME *, qorVME *reopened) {
        EXPECT_EQ(qorVMEProber::SafeDownCast(reopened)->GetMode(), qorVMEProber::DISTANCE_MODE);
      } },
    { "qorVMERefSys",
      [](qorVMERoot *root, EveryKindNodes &)
      {
        qorVMERefSys *node = AddEveryKindNode<qorVMERefSys>(root, "frame");
        node->SetScaleFactor(3.5);
        node->SetPose(-1, 0, 2, 0, 0, 45, 0);
        return node;
      },
      [](qorVME *, qorVME *reopened)
      { EXPECT_EQ(qorVMERefSys::SafeDownCast(reopened)->GetScaleFactor(), 3.5); } },
    { "qorVMESlicer",
      [](qorVMERoot *root, EveryKindNodes &made)
      {
        qorVMESlicer *node = AddEveryKindNode<qorVMESlicer>(root, "slicer");
        // Slices the gray volume made by an earlier row.
        node->SetSlicedVME(made["qorVMEVolumeGray"]);
        node->SetPose(2, 2, 3, 0, 0, 0, 0);
        return node;
      },
      {} },
    { "qorVMELabeledVolume",
      [](qorVMERoot *root, EveryKindNodes &made)
      {
        qorVMELabeledVolume *node = AddEveryKindNode<qorVMELabeledVolume>(root, "labels");
        node->SetLink("VolumeLink", made["qorVMEVolumeGray"]);
        return node;
      },
      {} },
    { "qorVMEMaps",
      [](qorVMERoot *root, EveryKindNodes &made)
      {
        qorVMEMaps *node = AddEveryKindNode<qorVMEMaps>(root, "maps");
        node->SetLink("MappedVME", made["qorVMESurface"]);
        node->SetLink("SourceVME", made["qorVMEVolumeGray"]);
        node->SetPose(0, 1, 0, 0, 0, 0, 0);
        return node;
      },
      {} },
    { "qorVMESegmentationVolume",
      [](qorVMERoot *root, EveryKindNodes &made)
      {
        qorVMESegmentationVolume *node =
          AddEveryKindNode<qorVMESegmentationVolume>(root, "segmentation");
        // This link setter is expected to return 0 rather than QOR_OK.
        EXPECT_EQ(node->SetVolumeLink(made["qorVMEVolumeGray"]), 0);
        return node;
      },
      {} },
    { "qorVMEVolumeRGB",
      [](qorVMERoot *root, EveryKindNodes &)
      {
        qorVMEVolumeRGB *node = AddEveryKindNode<qorVMEVolumeRGB>(root, "colour");
        vtkSmartPointer<vtkImageData> image = EveryKindImage(3, 2, 2);
        vtkNew<vtkUnsignedCharArray> rgb;
        rgb->SetNumberOfComponents(3);
        // One RGB tuple for each of the 12 points (3×2×2), all components 90. It replaces the
        // short scalars the image was made with.
        rgb->SetNumberOfTuples(image->GetNumberOfPoints());
        rgb->Fill(90);
        image->GetPointData()->SetScalars(rgb);
        EXPECT_EQ(node->SetData(image.Get(), 0), QOR_OK);
        return node;
      },
      {} },
    { "qorVMEScalarMatrix",
      [](qorVMERoot *root, EveryKindNodes &)
      {
        qorVMEScalarMatrix *node = AddEveryKindNode<qorVMEScalarMatrix>(root, "matrix");
        // A 2×3 matrix of 1.5, with the x type and active scalar set so the stored settings are
        // not the defaults.
        vnl_matrix<double> m(2, 3, 1.5);
        EXPECT_EQ(node->SetData(m, 0), QOR_OK);
        node->SetXType(2);
        node->SetActiveScalar(1);
        return node;
      },
      {} },
    { "qorVMEAnalog",
      [](qorVMERoot *root, EveryKindNodes &)
      {
        qorVMEAnalog *node = AddEveryKindNode<qorVMEAnalog>(root, "emg");
        // Row 0 becomes 0.5, 1 and 2 after the two assignments, and row 1 stays 0.5.
        vnl_matrix<double> m(2, 3, 0.5);
        m(0, 1) = 1;
        m(0, 2) = 2;
        EXPECT_EQ(node->SetData(m, 0), QOR_OK);
        return node;
      },
      {} },
    { "qorVMEScalar",
      [](qorVMERoot *root, EveryKindNodes &)
      {
        qorVMEScalar *node = AddEveryKindNode<qorVMEScalar>(root, "force");
        // Values 2.5 at time 0 and -1 at time 3 give the node two time stamps.
        EXPECT_EQ(node->SetData(2.5, 0), QOR_OK);
        EXPECT_EQ(node->SetData(-1, 3), QOR_OK);
        return node;
      },
      {} },
    { "qorVMERawMotionData",
      [](qorVMERoot *root, EveryKindNodes &)
      {
        qorVMERawMotionData *node = AddEveryKindNode<qorVMERawMotionData>(root, "motion");
        node->SetPose(0, 1, 0, 0, 0, 10, 0);
        return node;
      },
      {} },
    { "qorVMEStent",
      [](qorVMERoot *root, EveryKindNodes &)
      {
        qorVMEStent *node = AddEveryKindNode<qorVMEStent>(root, "stent");
        node->SetModelName("model");
        node->SetDiameter(3);
        node->SetNumberOfStruts(12);
        return node;
      },
      [](qorVME *, qorVME *reopened)
      {
        qorVMEStent *stent = qorVMEStent::SafeDownCast(reopened);
        EXPECT_STREQ(stent->GetModelName().GetCStr(), "model");
        EXPECT_EQ(stent->GetDiameter(), 3);
        EXPECT_EQ(stent->GetNumberOfStruts(), 12);
      } },
  };
  return rows;
}

/** Every node in pre-order. */
std::vector<qorVME *> EveryKindWalk(qorVME *root)
{
  // The iterator is owned by the unique_ptr. The loop ends when GetCurrentNode returns null.
  std::vector<qorVME *> nodes;
  const std::unique_ptr<qorVMEIterator> iterator = root->NewIterator();
  for (iterator->GoToFirstNode(); qorVME *node = iterator->GetCurrentNode();
       iterator->GoToNextNode())
  {
    nodes.push_back(node);
  }
  return nodes;
}

void ExpectSameData(vtkDataSet *a, vtkDataSet *b, const std::string &what)
{
  // Both sides must be null or both must have data; ASSERT returns from this function at the first
  // mismatch.
  ASSERT_EQ(a == nullptr, b == nullptr) << what;
  if (!a)
  {
    return;
  }
  EXPECT_STREQ(a->GetClassName(), b->GetClassName()) << what;
  EXPECT_EQ(a->GetNumberOfPoints(), b->GetNumberOfPoints()) << what;
  EXPECT_EQ(a->GetNumberOfCells(), b->GetNumberOfCells()) << what;
  // Bounds are compared within 1e-9, while the scalar range below must match exactly.
  for (int i = 0; i < 6; ++i)
  {
    EXPECT_NEAR(a->GetBounds()[i], b->GetBounds()[i], 1e-9) << what << " bound " << i;
  }
  vtkDataArray *sa = a->GetPointData()->GetScalars();
  vtkDataArray *sb = b->GetPointData()->GetScalars();
  ASSERT_EQ(sa == nullptr, sb == nullptr) << what;
  if (sa)
  {
    EXPECT_EQ(sa->GetRange()[0], sb->GetRange()[0]) << what;
    EXPECT_EQ(sa->GetRange()[1], sb->GetRange()[1]) << what;
  }
}

void ExpectSameNode(qorVME *a, qorVME *b)
{
  // The saved node's name labels each failure.
  const std::string what = a->GetName();
  EXPECT_STREQ(a->GetTypeName(), b->GetTypeName()) << what;
  EXPECT_STREQ(a->GetName(), b->GetName()) << what;
  EXPECT_EQ(a->GetId(), b->GetId()) << what;
  EXPECT_EQ(a->GetNumberOfChildren(), b->GetNumberOfChildren()) << what;
  EXPECT_TRUE(a->GetTagArray()->Equals(b->GetTagArray())) << what;
  ASSERT_EQ(a->GetAttributes().size(), b->GetAttributes().size()) << what;
  // Attributes are matched by key and type name only, not by content.
  for (const auto &entry : a->GetAttributes())
  {
    qorAttribute *other = b->GetAttribute(entry.first);
    ASSERT_NE(other, nullptr) << what << " " << entry.first.GetCStr();
    EXPECT_STREQ(entry.second->GetTypeName(), other->GetTypeName()) << what;
  }
  ASSERT_EQ(a->GetLinks().size(), b->GetLinks().size()) << what;
  // Links are matched by the target's id and name, since the targets in the two trees are
  // different objects.
  for (const auto &entry : a->GetLinks())
  {
    qorVME *target = b->GetLink(entry.first);
    ASSERT_NE(target, nullptr) << what << " link " << entry.first.GetCStr();
    EXPECT_EQ(target->GetId(), entry.second.Node->GetId()) << what;
    EXPECT_STREQ(target->GetName(), entry.second.Node->GetName()) << what;
  }

  std::vector<double> times;
  a->GetTimeStamps(times);
  std::vector<double> reopenedTimes;
  b->GetTimeStamps(reopenedTimes);
  EXPECT_EQ(times, reopenedTimes) << what;
  // Time 0 is added so that nodes with no time stamps still get their pose and data compared. For
  // the generic node the times checked are 0, 2 and 0.
  times.push_back(0);
  for (double t : times)
  {
    // Both trees are moved to time t before their outputs are read.
    a->SetTreeTime(t);
    b->SetTreeTime(t);
    qorMatrix poseA;
    qorMatrix poseB;
    a->GetOutput()->GetAbsMatrix(poseA, t);
    b->GetOutput()->GetAbsMatrix(poseB, t);
    EXPECT_TRUE(poseA.Equals(&poseB)) << what << " at " << t;
    // Update brings each output up to date for t before its VTK data is compared.
    a->GetOutput()->Update();
    b->GetOutput()->Update();
    ExpectSameData(a->GetOutput()->GetVTKData(),
                   b->GetOutput()->GetVTKData(),
                   what + " at " + std::to_string(t));
  }
}
/**
  The trees are the same node by node, and each row finds its own settings again; the rows'
  nodes are found by their place in the saved tree.
*/
void ExpectSameProject(qorVMERoot *savedRoot,
                       qorVMERoot *aRoot,
                       qorVMERoot *bRoot,
                       EveryKindNodes &made)
{
  // Three walks are taken. saved is used only to find where each row's node sits, and a and b are
  // compared index by index, so all trees must walk in the same order.
  const std::vector<qorVME *> saved = EveryKindWalk(savedRoot);
  const std::vector<qorVME *> a = EveryKindWalk(aRoot);
  const std::vector<qorVME *> b = EveryKindWalk(bRoot);
  ASSERT_EQ(saved.size(), a.size());
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i)
  {
    ExpectSameNode(a[i], b[i]);
  }
  for (const EveryKindRow &row : EveryKindRows())
  {
    // The index of the row's node in the saved walk picks the matching nodes in a and b for the
    // row's own check.
    const auto at = std::find(saved.begin(), saved.end(), made[row.TypeName]) - saved.begin();
    if (row.ExpectSame)
    {
      row.ExpectSame(a[static_cast<size_t>(at)], b[static_cast<size_t>(at)]);
    }
  }
}

/** Answers the save dialog with one path. */
class qorEveryKindChooser : public qorFileChooser
{
public:
  // Every request gets the single path in Answer, so saving needs no dialog.
  std::vector<std::string> Choose(const Request &) override { return { Answer }; }
  std::string Answer;
};
} // namespace

TEST_F(qorVMEProjectTest, EveryKindOfNodeSavesAndReopens)
{
  // Every node class of the node factory has a row.
  std::set<std::string> rows;
  // Collects the row names. Each class the factory lists is then made once, and counts only if it
  // is a node visible to traversal and not the root.
  for (const EveryKindRow &row : EveryKindRows())
  {
    rows.insert(row.TypeName);
  }
  for (const std::string &name : qorVMEFactory::GetInstance()->GetClassOverrideNames())
  {
    qorObject *made = qorObjectFactory::CreateInstance(name.c_str());
    // Hidden kinds (the editors) are never stored; their own tests show it.
    const qorVME *kind = qorVME::SafeDownCast(made);
    const bool node = kind && kind->GetVisibleToTraverse() && name != "qorVMERoot";
    if (made)
    {
      made->Delete();
    }
    EXPECT_TRUE(!node || rows.count(name)) << name << " has no row in the table";
  }

  // Earlier boxes are cleared so that only boxes raised by this test fail it at the end.
  qorMessageRecorder &boxes = qorMessageRecorder::Installed();
  boxes.Boxes.clear();
  qorVMEStorage *storage = NewStorage(m_URL);
  EveryKindNodes made;
  for (const EveryKindRow &row : EveryKindRows())
  {
    qorVME *node = row.Make(storage->GetRoot(), made);
    ASSERT_NE(node, nullptr) << row.TypeName;
    // A "kind" tag gives every node a tag array of its own, which ExpectSameNode compares.
    node->GetTagArray()->SetTag(qorTagItem("kind", row.TypeName, qorTagItem::STRING));
    // Recorded after the node is made, so rows further down can link to it.
    made[row.TypeName] = node;
  }
  // As in a project of the application, whose tree is started before it is saved.
  ASSERT_EQ(storage->GetRoot()->Initialize(), QOR_OK);
  ASSERT_EQ(storage->Store(), 0);

  qorVMEStorage *reopened = NewStorage(m_URL);
  ASSERT_EQ(reopened->Restore(), 0);
  // Saved elsewhere, the reopened project writes the same document.
  const std::filesystem::path again = m_Folder / "again" / "doc.xdl";
  std::filesystem::create_directories(again.parent_path());
  reopened->SetURL(again.c_str());
  ASSERT_EQ(reopened->Store(), 0);
  EXPECT_EQ(qorReadFile(again), qorReadFile(m_URL));

  // Here the saved root is also side a, so the original tree is compared with the reopened one.
  ExpectSameProject(storage->GetRoot(), storage->GetRoot(), reopened->GetRoot(), made);
  reopened->Delete();

  // Opened and saved as a compressed project, it reopens the same from the archive.
  const std::filesystem::path archive = m_Folder / "packed" / "Case.zxdl";
  std::filesystem::create_directories(archive.parent_path());
  // The chooser supplies the archive path when SaveProjectAs asks for a file. It is removed only
  // after the manager's scope ends.
  qorEveryKindChooser chooser;
  chooser.Answer = archive.string();
  qorFileChooser::SetChooser(&chooser);
  {
    qorVMEManager manager;
    manager.AddApplicationStamp("Kavor");
    ASSERT_EQ(manager.OpenProject(m_URL.c_str()), 0);
    ASSERT_EQ(manager.SaveProjectAs(), qorVMEManager::PROJECT_OK);
  }
  qorFileChooser::SetChooser(nullptr);
  {
    qorVMEManager unpacked;
    unpacked.AddApplicationStamp("Kavor");
    ASSERT_EQ(unpacked.OpenProject(archive.c_str()), 0);
    // The manager stamps the root when it saves.
    unpacked.GetRoot()->GetTagArray()->DeleteTag("APP_STAMP");
    unpacked.GetRoot()->GetTagArray()->DeleteTag("Creation_Date");
    // A fresh plain restore of the first document is side a, and the unpacked archive is side b.
    qorVMEStorage *plain = NewStorage(m_URL);
    ASSERT_EQ(plain->Restore(), 0);
    SCOPED_TRACE("compressed");
    ExpectSameProject(storage->GetRoot(), plain->GetRoot(), unpacked.GetRoot(), made);
    plain->Delete();
  }
  // Deleted only now, because both comparisons walk its root and the map holds its nodes.
  storage->Delete();
  // Nothing on the way asked the user anything.
  for (const qorMessageRecorder::Box &box : boxes.Boxes)
  {
    ADD_FAILURE() << box.Caption << ": " << box.Message;
  }
}

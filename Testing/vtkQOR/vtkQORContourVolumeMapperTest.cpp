/*
 * Tests the contour volume mapper in two groups: extraction through GetOutput, and on-screen
 * drawing. The extraction tests compare its triangle surface with vtkMarchingCubes on the same or
 * subsampled images, point by point and triangle by triangle. They also check how it refuses bad
 * input, reports progress and estimates relevant volume, triangle counts and drawing times. A
 * probe subclass exposes the protected level-of-detail policy and writes fake per-level
 * statistics, so the level choice can be driven without real timings. The drawing tests render the
 * mapper beside an actor of its own extracted surface and check, frame by frame, the stream, cache
 * and draw-from-cache sequence, sorting, clipping and cache invalidation.
 */
#include "vtkQORContourVolumeMapper.h"

#include "qorContourVolumeTestHelpers.h"
#include "qorVTKMessageRecorder.h"

#include <vtkActor.h>
#include <vtkCallbackCommand.h>
#include <vtkCamera.h>
#include <vtkCellArray.h>
#include <vtkCommand.h>
#include <vtkDataArray.h>
#include <vtkDoubleArray.h>
#include <vtkExtractVOI.h>
#include <vtkImageData.h>
#include <vtkMarchingCubes.h>
#include <vtkMath.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkPlane.h>
#include <vtkPlaneCollection.h>
#include <vtkPlaneSource.h>
#include <vtkPointData.h>
#include <vtkPointLocator.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRectilinearGrid.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkShortArray.h>
#include <vtkSmartPointer.h>
#include <vtkTrivialProducer.h>
#include <vtkVolume.h>
#include <vtkVolumeProperty.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
/** Gives the tests the mapper's level policy and statistics. */
class vtkQORContourVolumeMapperProbe : public vtkQORContourVolumeMapper
{
public:
  // Exposes the protected level-choice and estimate methods through the using declarations below,
  // and reads the statistics fields a rendering pass leaves behind.
  static vtkQORContourVolumeMapperProbe *New();
  vtkTypeMacro(vtkQORContourVolumeMapperProbe, vtkQORContourVolumeMapper);

  using vtkQORContourVolumeMapper::ChooseLODCreate;
  using vtkQORContourVolumeMapper::ChooseLODRender;
  using vtkQORContourVolumeMapper::EstimateTimeToDrawDC;
  using vtkQORContourVolumeMapper::EstimateTrianglesFromBlocks;
  using vtkQORContourVolumeMapper::EstimateTrianglesNumber;

  /** Statistics as a pass at the current contour value would leave them. */
  void Count(int level, int triangles, float timeToDrawDC = -1, float timeToDrawRMC = -1)
  {
    // Stamping the current value matters: the tests show that counts made for another contour
    // value are ignored by EstimateTrianglesNumber, so a fake count only takes effect when it is
    // stamped with the value now set.
    this->BuiltContourValue = this->ContourValue;
    // Level indexes these arrays directly and is not range-checked; the tests pass 0 to 3,
    // matching the four levels PrintSelf reports.
    this->NumberOfTriangles[level] = triangles;
    this->TimeToDrawDC[level] = timeToDrawDC;
    // A time of -1 is what PrintSelf shows for a level with nothing measured.
    this->TimeToDrawRMC[level] = timeToDrawRMC;
  }
  int GetNumberOfTriangles(int level) const { return this->NumberOfTriangles[level]; }
  float GetBuiltContourValue() const { return this->BuiltContourValue; }
  int GetVoxelsRendered() const { return this->VoxelsRendered; }
  float GetSkippedVoxelBlocks() const { return this->SkippedVoxelBlocks; }
  int GetCreatedTriangles() const { return this->CreatedTriangles; }
  bool IsCacheValid() const { return this->CacheValid; }
  const vtkQORContourTriangleCache &GetCache(int level) const
  {
    return this->TrianglesCache[level];
  }
  float GetTimeToDrawRMC(int level) const { return this->TimeToDrawRMC[level]; }
  float GetTimeToDrawDC(int level) const { return this->TimeToDrawDC[level]; }
  vtkMatrix4x4 *GetVolumeMatrix() const { return this->VolumeMatrix; }
  // Copied out so the test can compare it with the capacity a cache has after a streaming pass,
  // which must be this constant rather than a triangle count.
  static constexpr int Stream = StreamTriangles;
};
// Supplies the New declared above, returning a probe with one reference.
vtkStandardNewMacro(vtkQORContourVolumeMapperProbe);

vtkSmartPointer<vtkPolyData> vtkQORContourVolumeMapperTestExtract(vtkQORContourVolumeMapper *mapper,
                                                                  int level)
{
  // Take adopts the reference GetOutput hands back without adding another, so the poly data dies
  // with the smart pointer; a null result stays a null smart pointer, which the refusal tests
  // check.
  return vtkSmartPointer<vtkPolyData>::Take(mapper->GetOutput(level));
}

vtkSmartPointer<vtkPolyData> vtkQORContourVolumeMapperTestReference(vtkImageData *image,
                                                                    double value)
{
  // The reference surface: marching cubes at the same value with normals computed, so both points
  // and normals can be compared.
  vtkNew<vtkMarchingCubes> reference;
  reference->SetInputData(image);
  reference->SetValue(0, value);
  reference->ComputeNormalsOn();
  reference->Update();
  // The returned smart pointer holds its own reference, so the output outlives the filter
  // destroyed at the end of this function.
  return reference->GetOutput();
}

/** Every normal of the surface has about unit length. */
void vtkQORContourVolumeMapperTestExpectUnitNormals(vtkPolyData *surface, double tolerance = 0.01)
{
  vtkDataArray *normals = surface->GetPointData()->GetNormals();
  // ASSERT inside a void helper only returns from the helper; the calling test keeps running but
  // is already marked failed.
  ASSERT_NE(normals, nullptr);
  ASSERT_EQ(normals->GetNumberOfTuples(), surface->GetNumberOfPoints());
  for (vtkIdType i = 0; i < normals->GetNumberOfTuples(); ++i)
  {
    ASSERT_NEAR(vtkMath::Norm(normals->GetTuple3(i)), 1.0, tolerance) << i;
  }
}

/**
  The same points (within rounding), the same triangles over them and, with `normals`, normals
  pointing the same way.
*/
void vtkQORContourVolumeMapperTestExpectSameSurface(vtkPolyData *ours,
                                                    vtkPolyData *theirs,
                                                    bool normals,
                                                    double tolerance = 1e-4)
{
  // An empty reference would make every later check pass trivially, so at least one triangle is
  // required.
  ASSERT_GT(theirs->GetNumberOfPolys(), 0);
  ASSERT_EQ(ours->GetNumberOfPoints(), theirs->GetNumberOfPoints());
  ASSERT_EQ(ours->GetNumberOfPolys(), theirs->GetNumberOfPolys());
  vtkNew<vtkPointLocator> locator;
  locator->SetDataSet(theirs);
  locator->BuildLocator();
  // matching maps each of our point ids to the nearest reference point id; matched collects the
  // distinct targets.
  std::vector<vtkIdType> matching(ours->GetNumberOfPoints());
  std::set<vtkIdType> matched;
  vtkDataArray *ourNormals = ours->GetPointData()->GetNormals();
  vtkDataArray *theirNormals = theirs->GetPointData()->GetNormals();
  for (vtkIdType i = 0; i < ours->GetNumberOfPoints(); ++i)
  {
    double p[3];
    ours->GetPoint(i, p);
    // Nearest-point lookup, so point order may differ between the two surfaces.
    const vtkIdType j = locator->FindClosestPoint(p);
    double q[3];
    theirs->GetPoint(j, q);
    ASSERT_LT(std::sqrt(vtkMath::Distance2BetweenPoints(p, q)), tolerance) << i;
    matching[i] = j;
    matched.insert(j);
    if (normals)
    {
      // Normals need only point the same way: a dot product above 0.95 allows about 18 degrees
      // between two unit normals.
      ASSERT_GT(vtkMath::Dot(ourNormals->GetTuple3(i), theirNormals->GetTuple3(j)), 0.95) << i;
    }
  }
  // With equal point counts, as many distinct targets as points means the map is one-to-one, so no
  // two of our points collapse onto one reference point.
  EXPECT_EQ(matched.size(), matching.size());

  // Builds each surface's triangles as vertex-id triples in reference numbering, sorted within
  // each triple, so winding and starting vertex do not matter.
  auto triangles = [](vtkPolyData *surface, const std::vector<vtkIdType> *map)
  {
    // A multiset keeps repeated triangles, so a duplicate on one side and not the other still
    // fails.
    std::multiset<std::array<vtkIdType, 3>> result;
    vtkCellArray *polys = surface->GetPolys();
    const vtkIdType *ids;
    vtkIdType count;
    for (polys->InitTraversal(); polys->GetNextCell(count, ids);)
    {
      std::array<vtkIdType, 3> triangle;
      for (int k = 0; k < 3; ++k)
      {
        // Only the first three ids of each cell are read, so this comparison assumes every poly is
        // a triangle.
        triangle[k] = map ? (*map)[ids[k]] : ids[k];
      }
      std::sort(triangle.begin(), triangle.end());
      result.insert(triangle);
    }
    return result;
  };
  EXPECT_TRUE(triangles(ours, &matching) == triangles(theirs, nullptr));
}

// One scalar type under test, with the offset added to the ball's values and the flag passed to
// qorContourTestBall.
struct vtkQORContourVolumeMapperTestType
{
  int Type;
  double Offset;
  bool Integers;
};
// The unsigned types are offset by 100 so the lowest level tested, -5, becomes 95 and stays
// representable.
const vtkQORContourVolumeMapperTestType vtkQORContourVolumeMapperTestTypes[] = {
  { VTK_CHAR, 0, true },    { VTK_SIGNED_CHAR, 0, true },      { VTK_UNSIGNED_CHAR, 100, true },
  { VTK_SHORT, 0, true },   { VTK_UNSIGNED_SHORT, 100, true }, { VTK_FLOAT, 0, false },
  { VTK_DOUBLE, 0, false },
};
const std::array<int, 3> vtkQORContourVolumeMapperTestBallSize = { 30, 28, 27 };
} // namespace

TEST(vtkQORContourVolumeMapper, MatchesMarchingCubesOnBallsOfEveryType)
{
  for (const auto &type : vtkQORContourVolumeMapperTestTypes)
  {
    auto image = qorContourTestVolume(type.Type,
                                      vtkQORContourVolumeMapperTestBallSize,
                                      qorContourTestBall(type.Integers, type.Offset),
                                      { 0.8, 1.1, 0.9 },
                                      { -5, 3, 10 });
    for (double level : { -5.0, 1.0, 11.0 })
    {
      const double value = type.Offset + level;
      // Names the type and value in every failure, since one test loops over 7 types and 3 values.
      SCOPED_TRACE(std::string(vtkImageScalarTypeNameMacro(type.Type)) + " at " +
                   std::to_string(value));
      vtkNew<vtkQORContourVolumeMapperProbe> mapper;
      mapper->SetInputData(image);
      mapper->SetContourValue(static_cast<float>(value));
      // Without this the mapper may extract a coarser level on its own, and the comparison with
      // full-resolution marching cubes would fail.
      mapper->AutoLODCreateOff();
      auto ours = vtkQORContourVolumeMapperTestExtract(mapper, 0);
      ASSERT_NE(ours, nullptr);
      vtkQORContourVolumeMapperTestExpectSameSurface(
        ours, vtkQORContourVolumeMapperTestReference(image, value), true);
      vtkQORContourVolumeMapperTestExpectUnitNormals(ours);
      // Blocks in the corners cannot hold the ball's surface: they are passed over.
      EXPECT_GT(mapper->GetSkippedVoxelBlocks(), 10.0f);
      EXPECT_LT(mapper->GetSkippedVoxelBlocks(), 100.0f);
      // Every triangle the pass created reaches the output: none are dropped or merged on the way.
      EXPECT_EQ(mapper->GetCreatedTriangles(), ours->GetNumberOfPolys());
      EXPECT_GT(mapper->GetVoxelsRendered(), 0);
      // A closed surface of a ball shares its points: two more than half the triangles.
      EXPECT_EQ(ours->GetNumberOfPoints(), ours->GetNumberOfPolys() / 2 + 2);
    }
  }
}

TEST(vtkQORContourVolumeMapper, MatchesMarchingCubesWhereTheGridCutsTheSurface)
{
  // 17 and 25 points: the last block along x, y and z holds only the grid's last points.
  for (const auto &type : vtkQORContourVolumeMapperTestTypes)
  {
    SCOPED_TRACE(vtkImageScalarTypeNameMacro(type.Type));
    auto image = qorContourTestVolume(
      type.Type, { 17, 25, 17 }, qorContourTestBall(type.Integers, type.Offset, 15.6, 23.3, 15.8));
    vtkNew<vtkQORContourVolumeMapper> mapper;
    mapper->SetInputData(image);
    // Automatic level choice stays on here; the test needs level 0 for so small a volume, since it
    // compares with marching cubes on the full grid.
    mapper->SetContourValue(static_cast<float>(type.Offset + 1));
    vtkQORContourVolumeMapperTestExpectSameSurface(
      vtkQORContourVolumeMapperTestExtract(mapper, 0),
      vtkQORContourVolumeMapperTestReference(image, type.Offset + 1),
      true);
  }
}

TEST(vtkQORContourVolumeMapper, CoarserLevelsSampleEveryFewPoints)
{
  // Slices thicker than the points' spacing are stepped through more slowly than x and y.
  const std::array<double, 3> spacing = { 0.8, 1.1, 0.9 };
  // Step along z per level; x and y step by 1 << level, so level 2 samples every 4th point in x
  // and y but every 2nd in z.
  const int zSteps[] = { 1, 1, 2, 4 };
  for (int level = 1; level < 4; ++level)
  {
    for (const auto &type : vtkQORContourVolumeMapperTestTypes)
    {
      SCOPED_TRACE(std::string(vtkImageScalarTypeNameMacro(type.Type)) + " level " +
                   std::to_string(level));
      auto image =
        qorContourTestVolume(type.Type,
                             { 42, 40, 37 },
                             qorContourTestBall(type.Integers, type.Offset, 20.3, 19.6, 18.2),
                             spacing);
      vtkNew<vtkQORContourVolumeMapperProbe> mapper;
      mapper->SetInputData(image);
      mapper->SetContourValue(static_cast<float>(type.Offset + 1));
      mapper->AutoLODCreateOff();
      // Level 1 to 3 extracted explicitly, with automatic level choice off.
      auto ours = vtkQORContourVolumeMapperTestExtract(mapper, level);
      vtkNew<vtkExtractVOI> sampled;
      sampled->SetInputData(image);
      // vtkExtractVOI keeps every n-th point from index 0, giving the grid the mapper's level is
      // expected to sample.
      sampled->SetSampleRate(1 << level, 1 << level, zSteps[level]);
      sampled->Update();
      vtkQORContourVolumeMapperTestExpectSameSurface(
        ours, vtkQORContourVolumeMapperTestReference(sampled->GetOutput(), type.Offset + 1), false);
      vtkQORContourVolumeMapperTestExpectUnitNormals(ours);
    }
  }
}

TEST(vtkQORContourVolumeMapper, FloatsBelowOneKeepTheirNormals)
{
  // Gradients of values below one would truncate to zero as integers.
  auto image =
    qorContourTestVolume(VTK_FLOAT,
                         { 20, 20, 20 },
                         [](int x, int y, int z)
                         {
                           // Values grow by 0.05 per unit distance from the centre, so the 0.3
                           // contour is a sphere of radius 6 whose gradient magnitude stays 0.05
                           // everywhere.
                           return 0.05 * std::sqrt((x - 9.5) * (x - 9.5) + (y - 9.3) * (y - 9.3) +
                                                   (z - 9.1) * (z - 9.1));
                         });
  vtkNew<vtkQORContourVolumeMapper> mapper;
  mapper->SetInputData(image);
  mapper->SetContourValue(0.3f);
  auto ours = vtkQORContourVolumeMapperTestExtract(mapper, 0);
  ASSERT_GT(ours->GetNumberOfPolys(), 100);
  // The normal's length falls short of 1 a little for gradients this small.
  vtkQORContourVolumeMapperTestExpectUnitNormals(ours, 0.05);
}

TEST(vtkQORContourVolumeMapper, AContourAtTheMaximumWrapsTheVoxelsHoldingIt)
{
  auto image = qorContourTestVolume(
    VTK_SHORT,
    { 12, 12, 12 },
    [](int x, int y, int z)
    { return x >= 5 && x <= 6 && y >= 6 && y <= 7 && z >= 7 && z <= 8 ? 50 : 10; });
  vtkNew<vtkQORContourVolumeMapper> mapper;
  mapper->SetInputData(image);
  mapper->SetContourValue(50);
  auto ours = vtkQORContourVolumeMapperTestExtract(mapper, 0);
  // No sample lies above 50, yet a closed surface passes through the samples that hold it.
  ASSERT_GT(ours->GetNumberOfPolys(), 0);
  EXPECT_EQ(ours->GetNumberOfPoints(), ours->GetNumberOfPolys() / 2 + 2);
  double bounds[6];
  ours->GetBounds(bounds);
  // Bounds equal the cluster's sample positions exactly, so the surface passes through the samples
  // at 50 rather than between them and its neighbours.
  const double expected[6] = { 5, 6, 6, 7, 7, 8 };
  for (int i = 0; i < 6; ++i)
  {
    EXPECT_NEAR(bounds[i], expected[i], 1e-6) << i;
  }
}

TEST(vtkQORContourVolumeMapper, RectilinearGridsAndTheirRepeatedSlices)
{
  // The same field feeds the image and the grid, so both must give the same surface.
  const auto field = qorContourTestBall(true, 0, 10.2, 9.7, 8.4);
  auto image = qorContourTestVolume(VTK_SHORT, { 22, 21, 19 }, field);
  vtkNew<vtkQORContourVolumeMapper> imageMapper;
  imageMapper->SetInputData(image);
  imageMapper->SetContourValue(1);
  auto expected = vtkQORContourVolumeMapperTestExtract(imageMapper, 0);

  // The same points as a rectilinear grid, with slice 9 given twice at one height: the layer
  // between the two copies has no thickness and makes nothing.
  auto makeGrid = [&](bool repeat)
  {
    auto grid = vtkSmartPointer<vtkRectilinearGrid>::New();
    vtkNew<vtkDoubleArray> xs;
    vtkNew<vtkDoubleArray> ys;
    vtkNew<vtkDoubleArray> zs;
    std::vector<int> slices;
    for (int i = 0; i < 22; ++i)
    {
      xs->InsertNextValue(i);
    }
    for (int i = 0; i < 21; ++i)
    {
      ys->InsertNextValue(i);
    }
    for (int i = 0; i < 19; ++i)
    {
      slices.push_back(i);
      // With repeat, z = 9 appears twice in a row, giving 20 z coordinates instead of 19.
      if (repeat && i == 9)
      {
        slices.push_back(i);
      }
    }
    for (int slice : slices)
    {
      zs->InsertNextValue(slice);
    }
    // Dimensions must follow the slice list, or the scalar count would not cover the grid.
    grid->SetDimensions(22, 21, static_cast<int>(slices.size()));
    grid->SetXCoordinates(xs);
    grid->SetYCoordinates(ys);
    grid->SetZCoordinates(zs);
    vtkNew<vtkShortArray> scalars;
    for (int slice : slices)
    {
      for (int y = 0; y < 21; ++y)
      {
        for (int x = 0; x < 22; ++x)
        {
          // Scalars are filled with x fastest, then y, then slice, the point order VTK uses for
          // structured grids.
          scalars->InsertNextValue(static_cast<short>(field(x, y, slice)));
        }
      }
    }
    grid->GetPointData()->SetScalars(scalars);
    return grid;
  };
  for (bool repeat : { false, true })
  {
    vtkNew<vtkQORContourVolumeMapper> mapper;
    mapper->SetInputData(makeGrid(repeat));
    mapper->SetContourValue(1);
    auto ours = vtkQORContourVolumeMapperTestExtract(mapper, 0);
    // The copy of the repeated slice shares the points of the first: positions match, but
    // the gradients across the repeated slice differ.
    vtkQORContourVolumeMapperTestExpectSameSurface(ours, expected, !repeat);
  }
}

TEST(vtkQORContourVolumeMapper, NewScalarsRebuildTheBlockTable)
{
  auto image =
    qorContourTestVolume(VTK_SHORT, { 40, 40, 40 }, qorContourTestBall(true, 0, 10.2, 10.7, 10.4));
  vtkNew<vtkQORContourVolumeMapperProbe> mapper;
  mapper->SetInputData(image);
  mapper->SetContourValue(1);
  ASSERT_GT(vtkQORContourVolumeMapperTestExtract(mapper, 0)->GetNumberOfPolys(), 0);
  // Plants a stale count at the current value; a rebuild must discard it.
  mapper->Count(0, 1234);

  // The ball moves to blocks that held nothing before.
  auto moved =
    qorContourTestVolume(VTK_SHORT, { 40, 40, 40 }, qorContourTestBall(true, 0, 28.2, 27.7, 28.4));
  // Only the scalar array is copied into and marked modified; the image object itself is not, so
  // the mapper must notice the change through the array.
  image->GetPointData()->GetScalars()->DeepCopy(moved->GetPointData()->GetScalars());
  image->GetPointData()->GetScalars()->Modified();
  auto ours = vtkQORContourVolumeMapperTestExtract(mapper, 0);
  // After the rebuild the stamped value is reset to 1e38f and the level 0 count to -1, so the
  // planted 1234 is not used.
  EXPECT_EQ(mapper->GetBuiltContourValue(), 1e38f);
  EXPECT_EQ(mapper->GetNumberOfTriangles(0), -1);
  vtkQORContourVolumeMapperTestExpectSameSurface(
    ours, vtkQORContourVolumeMapperTestReference(image, 1), true);
}

TEST(vtkQORContourVolumeMapper, AValueNoBlockHoldsGivesAnEmptySurface)
{
  // 21 points: the last block along each axis still spans cells.
  auto image = qorContourTestVolume(
    VTK_UNSIGNED_CHAR, { 21, 21, 21 }, [](int x, int, int) { return 10 + x * 9; });
  vtkNew<vtkQORContourVolumeMapperProbe> mapper;
  mapper->SetInputData(image);
  // 300 is above every sample; it must not wrap round to 44 in 8 bits.
  for (float value : { 5.0f, 300.0f })
  {
    mapper->SetContourValue(value);
    auto ours = vtkQORContourVolumeMapperTestExtract(mapper, 0);
    EXPECT_EQ(ours->GetNumberOfPoints(), 0) << value;
    EXPECT_EQ(ours->GetNumberOfPolys(), 0) << value;
    // Every block is skipped: the percentage reaches exactly 100.
    EXPECT_FLOAT_EQ(mapper->GetSkippedVoxelBlocks(), 100.0f);
    EXPECT_EQ(mapper->GetCreatedTriangles(), 0);
    // With no block holding the value, the relevant volume is zero too.
    EXPECT_EQ(mapper->EstimateRelevantVolume(value), 0.0f);
  }
}

TEST(vtkQORContourVolumeMapper, ExtractionReportsProgress)
{
  auto image = qorContourTestVolume(
    VTK_SHORT, vtkQORContourVolumeMapperTestBallSize, qorContourTestBall(true, 0));
  vtkNew<vtkQORContourVolumeMapper> mapper;
  mapper->SetInputData(image);
  mapper->SetContourValue(1);
  std::vector<double> progress;
  vtkNew<vtkCallbackCommand> observer;
  // The callback gets the vector back through the client-data pointer; the mapper is the caller
  // and, being a vtkAlgorithm, reports its progress through GetProgress.
  observer->SetClientData(&progress);
  observer->SetCallback(
    [](vtkObject *caller, unsigned long, void *client, void *)
    {
      static_cast<std::vector<double> *>(client)->push_back(
        static_cast<vtkAlgorithm *>(caller)->GetProgress());
    });
  mapper->AddObserver(vtkCommand::ProgressEvent, observer);
  vtkQORContourVolumeMapperTestExtract(mapper, 0);
  // From 0 through the starts of cell layers (those that the calling thread makes) to 1.
  const int nz = vtkQORContourVolumeMapperTestBallSize[2];
  ASSERT_GE(progress.size(), 2u);
  // One report for 0, at most one per layer started after that, and one for 1: no more than 27.
  EXPECT_LE(progress.size(), static_cast<size_t>(nz));
  EXPECT_EQ(progress.front(), 0.0);
  EXPECT_EQ(progress.back(), 1.0);
  for (size_t i = 1; i + 1 < progress.size(); ++i)
  {
    // Each intermediate report must be a whole layer fraction: 0.5 times 26 gives layer 13.
    const double layer = progress[i] * (nz - 1);
    EXPECT_DOUBLE_EQ(layer, std::round(layer)) << i;
  }
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  // Sorted with no equal neighbours means progress strictly rises.
  EXPECT_EQ(std::adjacent_find(progress.begin(), progress.end()), progress.end());
}

TEST(vtkQORContourVolumeMapper, ContourAnalysisDropsCellsInsideTheSlicesContours)
{
  // A solid cylinder with a small hollow inside it; the analysis drops the hollow's cells,
  // which lie deep inside the cylinder's contours in the slices above and below them.
  auto cylinder = [](bool hollow)
  {
    return [hollow](int x, int y, int z)
    {
      // Disc of radius 16 centred between sample points, so no sample sits on its rim.
      const bool inDisc = (x - 23.5) * (x - 23.5) + (y - 22.5) * (y - 22.5) <= 16 * 16;
      const bool inHollow =
        hollow && std::abs(x - 23) <= 1 && std::abs(y - 22) <= 1 && z >= 10 && z <= 12;
      // Solid from slice 2 to 21, so the cylinder's ends lie inside the grid and are closed.
      return inDisc && !inHollow && z >= 2 && z <= 21 ? 200 : 0;
    };
  };
  for (int type : { VTK_UNSIGNED_CHAR, VTK_SHORT, VTK_FLOAT })
  {
    SCOPED_TRACE(vtkImageScalarTypeNameMacro(type));
    auto solid = qorContourTestVolume(type, { 48, 46, 24 }, cylinder(false));
    auto hollow = qorContourTestVolume(type, { 48, 46, 24 }, cylinder(true));
    auto extract = [](vtkImageData *image, bool analysis)
    {
      vtkNew<vtkQORContourVolumeMapper> mapper;
      mapper->SetInputData(image);
      mapper->SetContourValue(100);
      if (analysis)
      {
        mapper->EnableContourAnalysisOn();
      }
      return vtkQORContourVolumeMapperTestExtract(mapper, 0);
    };
    auto plain = extract(hollow, false);
    auto analysed = extract(hollow, true);
    // The hollow adds an inner surface, so the hollow volume must give more triangles than the
    // solid one; otherwise nothing would be left to drop.
    ASSERT_GT(plain->GetNumberOfPolys(), extract(solid, false)->GetNumberOfPolys());
    if (type == VTK_FLOAT)
    {
      // Float slices are not traced: nothing is dropped.
      vtkQORContourVolumeMapperTestExpectSameSurface(analysed, plain, true);
    }
    else
    {
      // The cylinder's wall and ends stay, being near or outside the slices' contours.
      vtkQORContourVolumeMapperTestExpectSameSurface(analysed, extract(solid, false), true);
    }
  }
}

TEST(vtkQORContourVolumeMapper, RefusesWhatItCannotContour)
{
  auto volume = [](int type, std::array<int, 3> dimensions)
  { return qorContourTestVolume(type, dimensions, [](int x, int, int) { return x; }); };
  auto colour = vtkSmartPointer<vtkImageData>::New();
  colour->SetDimensions(4, 4, 4);
  // Three components per point: a colour image the mapper must refuse.
  colour->AllocateScalars(VTK_UNSIGNED_CHAR, 3);
  auto flatGrid = vtkSmartPointer<vtkRectilinearGrid>::New();
  // One point along x: the grid has no cells.
  flatGrid->SetDimensions(1, 2, 2);
  vtkNew<vtkDoubleArray> axis;
  axis->InsertNextValue(0);
  axis->InsertNextValue(1);
  vtkNew<vtkDoubleArray> single;
  single->InsertNextValue(0);
  flatGrid->SetXCoordinates(single);
  flatGrid->SetYCoordinates(axis);
  flatGrid->SetZCoordinates(axis);
  vtkNew<vtkShortArray> flatScalars;
  flatScalars->SetNumberOfValues(4);
  flatGrid->GetPointData()->SetScalars(flatScalars);
  auto shortScalars = volume(VTK_SHORT, { 4, 4, 4 });
  // 4 by 4 by 4 needs 64 values, but the array is cut to 10.
  shortScalars->GetPointData()->GetScalars()->SetNumberOfTuples(10);
  // Only a pipeline connection passes other data sets to a volume mapper.
  auto surface = vtkSmartPointer<vtkPolyData>::New();
  surface->GetPointData()->SetScalars(flatScalars);
  vtkNew<vtkTrivialProducer> surfaceSource;
  surfaceSource->SetOutput(surface);
  auto oneSlice = volume(VTK_SHORT, { 4, 4, 1 });

  struct Case
  {
    const char *Name;
    vtkDataSet *Input;
    const char *Message;
  };
  const Case cases[] = {
    { "no input", nullptr, "No data" },
    { "one slice", oneSlice, "Contour mapper: 2D datasets are not supported" },
    { "colour", colour, "Contour mapper: only monochrome images are currently supported." },
    { "one x coordinate", flatGrid, "Contour mapper: the dataset is empty." },
    { "short scalars", shortScalars, "Contour mapper: the scalars do not cover the grid." },
    { "poly data", surface, "Contour mapper: this data format is not supported" },
  };
  for (const Case &c : cases)
  {
    vtkNew<vtkQORContourVolumeMapper> mapper;
    // Records the mapper's errors from here on, so each case sees only its own.
    qorVTKMessageRecorder errors(mapper);
    if (c.Input == surface)
    {
      mapper->SetInputConnection(surfaceSource->GetOutputPort());
    }
    else if (c.Input)
    {
      mapper->SetInputData(c.Input);
    }
    vtkNew<vtkPolyData> output;
    // A refused input answers null even when an output is supplied to fill.
    EXPECT_EQ(mapper->GetOutput(0, output), nullptr) << c.Name;
    // Nor does it leave behind a poly data it made.
    EXPECT_EQ(mapper->GetOutput(0), nullptr) << c.Name;
    EXPECT_TRUE(errors.HasError(c.Message)) << c.Name;
    // Refused input also gives zero relevant volume instead of an error or a crash.
    EXPECT_EQ(mapper->EstimateRelevantVolume(1), 0.0f) << c.Name;
  }
}

TEST(vtkQORContourVolumeMapper, OutputLevelsTypesAndOwnership)
{
  auto image = qorContourTestVolume(
    VTK_SHORT, vtkQORContourVolumeMapperTestBallSize, qorContourTestBall(true, 0));
  vtkNew<vtkQORContourVolumeMapper> mapper;
  qorVTKMessageRecorder errors(mapper);
  mapper->SetInputData(image);
  mapper->SetContourValue(1);
  // Only levels 0 to 3 exist: 4 and -1 answer null.
  EXPECT_EQ(mapper->GetOutput(4), nullptr);
  EXPECT_EQ(mapper->GetOutput(-1), nullptr);
  // Out-of-range levels give null without an error message.
  EXPECT_TRUE(errors.Errors.empty());

  // A given output is filled and answered; without one a new one is made.
  vtkNew<vtkPolyData> given;
  // A supplied output is filled and returned as the same object.
  EXPECT_EQ(mapper->GetOutput(0, given), given.GetPointer());
  EXPECT_GT(given->GetNumberOfPolys(), 0);
  auto made = vtkQORContourVolumeMapperTestExtract(mapper, 0);
  EXPECT_EQ(made->GetNumberOfPolys(), given->GetNumberOfPolys());

  // 32-bit integers are drawn but not extracted: the output is answered unfilled.
  auto integers = qorContourTestVolume(
    VTK_INT, vtkQORContourVolumeMapperTestBallSize, qorContourTestBall(true, 0));
  mapper->SetInputData(integers);
  vtkNew<vtkPolyData> unfilled;
  // For 32-bit integers the supplied output is still returned, but left empty, and an error is
  // raised.
  EXPECT_EQ(mapper->GetOutput(0, unfilled), unfilled.GetPointer());
  EXPECT_EQ(unfilled->GetNumberOfPoints(), 0);
  EXPECT_TRUE(errors.HasError("Only 8/16 bit integers and 32 bit floats are supported."));
  EXPECT_EQ(mapper->EstimateRelevantVolume(1), 0.0f);
}

TEST(vtkQORContourVolumeMapper, RenderChecksItsInput)
{
  vtkNew<vtkRenderer> renderer;
  vtkNew<vtkVolume> volume;
  struct Case
  {
    int Type;
    const char *Message;
  };
  // A null message means the case must render without any error; VTK_VOID stands for no input at
  // all.
  const Case cases[] = {
    { VTK_VOID, "No data for rendering" },
    { VTK_INT, nullptr },
    { VTK_UNSIGNED_LONG, nullptr },
    { VTK_LONG_LONG, "Unsupported scalar data type." },
  };
  for (const Case &c : cases)
  {
    vtkNew<vtkQORContourVolumeMapper> mapper;
    qorVTKMessageRecorder errors(mapper);
    if (c.Type != VTK_VOID)
    {
      mapper->SetInputData(
        qorContourTestVolume(c.Type, { 20, 20, 20 }, qorContourTestBall(true, 0, 9.5, 9.5, 9.5)));
    }
    // Rendering goes straight through Render, with no render window; only error reporting is
    // checked.
    mapper->Render(renderer, volume);
    if (c.Message)
    {
      EXPECT_TRUE(errors.HasError(c.Message)) << c.Type;
    }
    else
    {
      EXPECT_TRUE(errors.Errors.empty()) << c.Type;
    }
  }
}

TEST(vtkQORContourVolumeMapper, RelevantVolumeIsTheShareOfBlocks)
{
  // Two blocks along x (nx = 10): the value 20 lies only in the second.
  auto image =
    qorContourTestVolume(VTK_SHORT, { 10, 8, 8 }, [](int x, int, int) { return x == 9 ? 30 : 0; });
  vtkNew<vtkQORContourVolumeMapperProbe> mapper;
  mapper->SetInputData(image);
  // Half the blocks along x hold 20, since only x = 9 jumps from 0 to 30.
  EXPECT_FLOAT_EQ(mapper->EstimateRelevantVolume(20), 0.5f);
  // 0 is a sample value in every block, so all of the volume is relevant.
  EXPECT_FLOAT_EQ(mapper->EstimateRelevantVolume(0), 1.0f);
  // 31 exceeds the maximum of 30: no block is relevant.
  EXPECT_FLOAT_EQ(mapper->EstimateRelevantVolume(31), 0.0f);

  // One relevant block: two triangles per sampled cell of it.
  mapper->SetContourValue(20);
  // Each coarser level divides the estimate by 8: 1024, then 128, 16 at level 2, and 2 at level 3.
  EXPECT_EQ(mapper->EstimateTrianglesFromBlocks(0), 1024);
  EXPECT_EQ(mapper->EstimateTrianglesFromBlocks(1), 128);
  EXPECT_EQ(mapper->EstimateTrianglesFromBlocks(3), 2);

  // Another mapper on another volume at the same value has its own estimate.
  auto empty = qorContourTestVolume(VTK_SHORT, { 10, 8, 8 }, [](int, int, int) { return 0; });
  vtkNew<vtkQORContourVolumeMapperProbe> other;
  other->SetInputData(empty);
  other->SetContourValue(20);
  // Estimates come from each mapper's own block table: the empty volume gives 0 while the first
  // mapper still gives 1024.
  EXPECT_EQ(other->EstimateTrianglesFromBlocks(0), 0);
  EXPECT_EQ(mapper->EstimateTrianglesFromBlocks(0), 1024);
}

TEST(vtkQORContourVolumeMapper, TriangleCountsScaleBetweenLevels)
{
  auto image =
    qorContourTestVolume(VTK_SHORT, { 10, 8, 8 }, [](int x, int, int) { return x == 9 ? 30 : 0; });
  vtkNew<vtkQORContourVolumeMapperProbe> mapper;
  mapper->SetInputData(image);
  mapper->SetContourValue(20);
  // Nothing counted: the blocks tell.
  EXPECT_EQ(mapper->EstimateTrianglesNumber(1), 128);
  // A counted level scales by the sampled volumes.
  mapper->Count(2, 1000);
  // A count at level 2 is scaled by 8 per level: 1000 * 8 * 8 = 64000 at level 0 and 1000 / 8 =
  // 125 at level 3.
  EXPECT_EQ(mapper->EstimateTrianglesNumber(2), 1000);
  EXPECT_EQ(mapper->EstimateTrianglesNumber(0), 64000);
  EXPECT_EQ(mapper->EstimateTrianglesNumber(3), 125);
  // Counts of another contour value do not count.
  mapper->SetContourValue(21);
  // At value 21 the level 2 count is ignored and the block estimate, 1024 / 64 = 16, returns.
  EXPECT_EQ(mapper->EstimateTrianglesNumber(2), 16);
  // Nor do those of a table built anew: the value they were made for is forgotten.
  mapper->SetContourValue(20);
  // Going back to value 20 makes the stamped count valid again.
  EXPECT_EQ(mapper->EstimateTrianglesNumber(2), 1000);
  // Marking the image modified makes the next EstimateRelevantVolume rebuild the table, which
  // forgets the stamped value, so the count is no longer used.
  image->Modified();
  mapper->EstimateRelevantVolume(20);
  EXPECT_EQ(mapper->EstimateTrianglesNumber(2), 16);
}

TEST(vtkQORContourVolumeMapper, LevelChoice)
{
  auto image =
    qorContourTestVolume(VTK_SHORT, { 10, 8, 8 }, [](int x, int, int) { return x == 9 ? 30 : 0; });
  vtkNew<vtkRenderer> renderer;
  // The time budget used below: 0.05 per frame.
  renderer->SetAllocatedRenderTime(0.05);
  struct Case
  {
    const char *Name;
    std::vector<std::array<float, 3>> Counts; // level, triangles, time to draw a cache
    double Opacity;
    int Render;
    int Create;
  };
  const Case cases[] = {
    { "few triangles", {}, 1.0, 0, 0 },
    { "too many at level 0", { { 0, 3e6f, 0.01f } }, 1.0, 1, 1 },
    { "too many at every level", { { 3, 2e6f, 0.01f } }, 1.0, 3, 3 },
    { "opaque ignores time", { { 0, 1000, 1.0f } }, 1.0, 0, 0 },
    { "transparent keeps to the time", { { 0, 1000, 1.0f } }, 0.99, 2, 0 },
    { "transparent and no level fast enough", { { 0, 1000, 100.0f } }, 0.99, 3, 0 },
    { "transparent and fast enough", { { 0, 1000, 0.01f } }, 0.99, 0, 0 },
  };
  for (const Case &c : cases)
  {
    vtkNew<vtkQORContourVolumeMapperProbe> mapper;
    mapper->SetInputData(image);
    mapper->SetContourValue(20);
    mapper->SetOpacity(c.Opacity);
    // Builds the block table before the fake counts; building it afterwards would reset them, as
    // TriangleCountsScaleBetweenLevels shows.
    mapper->EstimateRelevantVolume(20);
    for (const auto &count : c.Counts)
    {
      // The third number of each case goes in as the level's draw-cache time.
      mapper->Count(static_cast<int>(count[0]), static_cast<int>(count[1]), count[2]);
    }
    EXPECT_EQ(mapper->ChooseLODRender(renderer), c.Render) << c.Name;
    EXPECT_EQ(mapper->ChooseLODCreate(), c.Create) << c.Name;
    mapper->AutoLODRenderOff();
    mapper->AutoLODCreateOff();
    // With both automatic choices off, level 0 is always chosen.
    EXPECT_EQ(mapper->ChooseLODRender(renderer), 0) << c.Name;
    EXPECT_EQ(mapper->ChooseLODCreate(), 0) << c.Name;
  }
}

TEST(vtkQORContourVolumeMapper, DrawingTimeEstimates)
{
  auto image =
    qorContourTestVolume(VTK_SHORT, { 10, 8, 8 }, [](int x, int, int) { return x == 9 ? 30 : 0; });
  vtkNew<vtkQORContourVolumeMapperProbe> mapper;
  mapper->SetInputData(image);
  mapper->SetContourValue(20);
  mapper->EstimateRelevantVolume(20);
  // With nothing measured the estimate is 1e38f, which puts any level over a time budget.
  EXPECT_EQ(mapper->EstimateTimeToDrawDC(0), 1e38f);
  mapper->Count(1, 10, -1, 0.5f);
  // From a level 1 render time of 0.5: 0.2 times 0.5 scaled by 8 up to level 0 gives 0.8.
  EXPECT_FLOAT_EQ(mapper->EstimateTimeToDrawDC(0), 0.2f * 8 * 0.5f);
  mapper->Count(2, 10, 0.25f);
  EXPECT_FLOAT_EQ(mapper->EstimateTimeToDrawDC(2), 0.25f);
  // A measured cache time at level 2 is used as is and divided by 8 for level 3.
  EXPECT_FLOAT_EQ(mapper->EstimateTimeToDrawDC(3), 0.25f / 8);
}

TEST(vtkQORContourVolumeMapper, AutomaticLevelOfDetailExtractsACoarserLevel)
{
  // Sheets across x every 8 points: nearly every block holds the value, which puts the
  // estimate of level 0 near 4,000,000 triangles.
  auto image = qorContourTestVolume(
    VTK_SHORT, { 128, 128, 128 }, [](int x, int, int) { return (x % 16) * 10; });
  vtkNew<vtkQORContourVolumeMapperProbe> mapper;
  mapper->SetInputData(image);
  mapper->SetContourValue(75);
  // The estimate must be large enough that automatic creation leaves level 0.
  ASSERT_GT(mapper->EstimateTrianglesNumber(0), 2000000);
  auto automatic = vtkQORContourVolumeMapperTestExtract(mapper, 0);
  // From here the levels are requested explicitly, so the automatic result can be compared with
  // level 1.
  mapper->AutoLODCreateOff();
  auto levelOne = vtkQORContourVolumeMapperTestExtract(mapper, 1);
  vtkQORContourVolumeMapperTestExpectSameSurface(automatic, levelOne, true);
  // Level 0 has more than three times as many triangles as the automatic result, so the automatic
  // choice is really a coarser level.
  EXPECT_GT(vtkQORContourVolumeMapperTestExtract(mapper, 0)->GetNumberOfPolys(),
            3 * automatic->GetNumberOfPolys());
}

TEST(vtkQORContourVolumeMapper, PrintsParametersAndStatistics)
{
  vtkNew<vtkQORContourVolumeMapper> mapper;
  // Defaults: value 0, both automatic choices on, contour analysis off.
  EXPECT_EQ(mapper->GetContourValue(), 0.0f);
  EXPECT_EQ(mapper->GetAutoLODRender(), 1);
  EXPECT_EQ(mapper->GetAutoLODCreate(), 1);
  EXPECT_EQ(mapper->GetEnableContourAnalysis(), 0);
  mapper->SetContourValue(7.5f);
  mapper->EnableContourAnalysisOn();
  std::ostringstream printed;
  mapper->PrintSelf(printed, vtkIndent());
  const std::string text = printed.str();
  const std::string rule(78, '-');
  // Found at position 0: the printout begins with a rule of 78 dashes followed by the parameters,
  // in this order.
  EXPECT_EQ(text.find(rule +
                      "\nParameters of the mapper:\nContourValue: 7.5\nAutoLODRender: 1\n"
                      "AutoLODCreate: 1\nEnableContourAnalysis: 1\n\nVolume info\nDataOrigin: "),
            0u)
    << text;
  EXPECT_NE(text.find("\n\nstatistics:\nVoxelsRendered: 0\nVoxelsSkipped: 0\n"
                      "SkippedVoxelBlocks (%): 0\nNumberOfLods: 4\n\n"),
            std::string::npos)
    << text;
  for (int level = 0; level < 4; ++level)
  {
    // Each of the four levels prints -1 for both times and the triangle count until a pass fills
    // them.
    EXPECT_NE(text.find("Statistics for LOD Number: " + std::to_string(level) +
                        "\nTimeToDrawRMC (RenderMCubes): -1\nTimeToDrawDC (DrawCache): -1\n"
                        "NumberOfTriangles: -1\n\n"),
              std::string::npos)
      << level;
  }
  EXPECT_NE(text.find("MCubes CreatedTriangles: 0\n" + rule + "\n"), std::string::npos);
}

namespace
{
/** The mapper's ball in a volume, and the same scene drawing the mapper's extracted surface. */
struct vtkQORContourVolumeMapperTestBallScenes
{
  // Integer types get the integer ball and float gets the float one; both scenes take the same
  // point, the ball's centre, through which the clipping test also passes its plane.
  explicit vtkQORContourVolumeMapperTestBallScenes(int type, float value = 1.0f)
    : Image(qorContourTestVolume(type, { 30, 28, 27 }, qorContourTestBall(type != VTK_FLOAT, 0)))
    , Ours({ 14.3, 13.6, 12.7 })
    , Theirs({ 14.3, 13.6, 12.7 })
  {
    Mapper->SetInputData(Image);
    Mapper->SetContourValue(value);
    Volume->SetMapper(Mapper);
    Ours.Renderer->AddVolume(Volume);

    // The extracted surface is level 0 with automatic creation off, so the reference actor always
    // draws full resolution.
    vtkNew<vtkQORContourVolumeMapper> extractor;
    extractor->SetInputData(Image);
    extractor->SetContourValue(value);
    extractor->AutoLODCreateOff();
    Surface = vtkQORContourVolumeMapperTestExtract(extractor, 0);
    vtkNew<vtkPolyDataMapper> surfaceMapper;
    surfaceMapper->SetInputData(Surface);
    surfaceMapper->ScalarVisibilityOff();
    Actor->SetMapper(surfaceMapper);
    // The actor copies the volume property's lighting coefficients so both scenes shade alike.
    vtkVolumeProperty *property = Volume->GetProperty();
    Actor->GetProperty()->SetAmbient(property->GetAmbient());
    Actor->GetProperty()->SetDiffuse(property->GetDiffuse());
    Actor->GetProperty()->SetSpecular(property->GetSpecular());
    Actor->GetProperty()->SetSpecularPower(property->GetSpecularPower());
    Theirs.Renderer->AddActor(Actor);
  }

  vtkSmartPointer<vtkImageData> Image;
  // Declared after Image, so the Image member is built first and the constructor body can feed it
  // to the mapper.
  vtkNew<vtkQORContourVolumeMapperProbe> Mapper;
  vtkNew<vtkVolume> Volume;
  qorContourTestScene Ours;
  vtkSmartPointer<vtkPolyData> Surface;
  vtkNew<vtkActor> Actor;
  qorContourTestScene Theirs;
};
} // namespace

TEST(vtkQORContourVolumeMapperDrawing, DrawsWhatAnActorOfTheExtractedSurfaceDraws)
{
  vtkQORContourVolumeMapperTestBallScenes scenes(VTK_FLOAT);
  auto reference = scenes.Theirs.Render();
  ASSERT_GT(qorLitPixels(reference), 2000);
  // Streamed, cached, drawn from the cache, and drawn from the cache where the volume moved.
  for (int frame = 0; frame < 5; ++frame)
  {
    SCOPED_TRACE(frame);
    // Frame 3 moves and rotates both props the same way, so a cache drawn under a new volume
    // matrix is checked too.
    if (frame == 3)
    {
      for (vtkProp3D *prop :
           { static_cast<vtkProp3D *>(scenes.Volume), static_cast<vtkProp3D *>(scenes.Actor) })
      {
        prop->SetPosition(3, -2, 1);
        prop->RotateZ(20);
        prop->RotateX(-15);
      }
      reference = scenes.Theirs.Render();
    }
    auto image = scenes.Ours.Render();
    // Multisampling is off for the surface: only its outline differs.
    const auto difference = qorContourTestDifference(image, reference);
    // The drawn ball must stay close to the reference actor's image through every frame: streamed,
    // cached and moved.
    EXPECT_LT(difference[0], 0.5);
    // No OpenGL error may be left behind by any frame.
    EXPECT_EQ(scenes.Ours.PendingGLError(), static_cast<unsigned int>(GL_NO_ERROR));
  }
}

TEST(vtkQORContourVolumeMapperDrawing, FramesCountThenCacheThenDrawTheCache)
{
  for (bool automatic : { true, false })
  {
    SCOPED_TRACE(automatic ? "automatic levels" : "level 0 only");
    vtkQORContourVolumeMapperTestBallScenes scenes(VTK_SHORT);
    vtkQORContourVolumeMapperProbe *mapper = scenes.Mapper;
    if (!automatic)
    {
      // Only the rendering choice is turned off; automatic creation stays on.
      mapper->AutoLODRenderOff();
    }
    int extracted[4];
    for (int level = 0; level < 4; ++level)
    {
      vtkNew<vtkQORContourVolumeMapper> extractor;
      extractor->SetInputData(scenes.Image);
      extractor->SetContourValue(1);
      extractor->AutoLODCreateOff();
      // Triangle counts at each level from separate extractors, the numbers the rendering passes
      // must count.
      extracted[level] = static_cast<int>(
        vtkQORContourVolumeMapperTestExtract(extractor, level)->GetNumberOfPolys());
    }

    // The first frame streams the surface and counts it.
    auto first = scenes.Ours.Render();
    EXPECT_FALSE(mapper->IsCacheValid());
    EXPECT_EQ(mapper->GetNumberOfTriangles(0), extracted[0]);
    EXPECT_EQ(mapper->GetNumberOfTriangles(1), -1);
    // A streaming pass leaves the level 0 cache at the streaming capacity, not sized to the
    // surface.
    EXPECT_EQ(mapper->GetCache(0).GetCapacity(), vtkQORContourVolumeMapperProbe::Stream);
    EXPECT_GE(mapper->GetTimeToDrawRMC(0), 0.0f);
    // The first frame renders directly, so only the render time is measured.
    EXPECT_EQ(mapper->GetTimeToDrawDC(0), -1.0f);

    // The second caches the drawn level, and with automatic levels the coarser ones.
    auto second = scenes.Ours.Render();
    EXPECT_TRUE(mapper->IsCacheValid());
    for (int level = 0; level < 4; ++level)
    {
      // With automatic levels all four caches are made on the second frame; otherwise only level
      // 0.
      const bool made = automatic || level == 0;
      EXPECT_EQ(mapper->GetCache(level).Exists(), made) << level;
      EXPECT_EQ(mapper->GetNumberOfTriangles(level), made ? extracted[level] : -1) << level;
      // Each made cache holds exactly the extracted count; an unmade one holds none.
      EXPECT_EQ(mapper->GetCache(level).GetNumberOfTriangles(), made ? extracted[level] : 0);
    }
    const float timeToDrawRMC = mapper->GetTimeToDrawRMC(0);
    EXPECT_EQ(mapper->GetTimeToDrawDC(0), -1.0f);

    // Later frames draw the cache, without another pass.
    auto third = scenes.Ours.Render();
    EXPECT_GE(mapper->GetTimeToDrawDC(0), 0.0f);
    // Drawing from the cache leaves the render time measured earlier untouched.
    EXPECT_EQ(mapper->GetTimeToDrawRMC(0), timeToDrawRMC);
    EXPECT_GT(qorLitPixels(first), 2000);
    // Streamed, cached and cache-drawn frames must be identical in this measure.
    EXPECT_EQ(qorContourTestDifference(first, second)[1], 0);
    EXPECT_EQ(qorContourTestDifference(first, third)[1], 0);
    EXPECT_EQ(scenes.Ours.PendingGLError(), static_cast<unsigned int>(GL_NO_ERROR));

    // Another contour value forgets the caches and counts again.
    mapper->SetContourValue(7);
    scenes.Ours.Render();
    EXPECT_FALSE(mapper->IsCacheValid());
    EXPECT_GT(mapper->GetNumberOfTriangles(0), 0);
    // At value 7 the ball's surface is smaller than at 1, so fewer triangles are counted.
    EXPECT_LT(mapper->GetNumberOfTriangles(0), extracted[0]);
    EXPECT_FALSE(mapper->GetCache(1).Exists());
  }
}

TEST(vtkQORContourVolumeMapperDrawing, TransparentSurfacesAreSortedAndStayBehindNearerGeometry)
{
  // Opaque red in front of the ball's middle.
  auto square = [](qorContourTestScene &scene)
  {
    vtkNew<vtkPlaneSource> plane;
    // Square 6 units wide at z = 23, centred on the ball's x and y, in front of it from the
    // camera's side.
    plane->SetOrigin(11.3, 10.6, 23);
    plane->SetPoint1(17.3, 10.6, 23);
    plane->SetPoint2(11.3, 16.6, 23);
    vtkNew<vtkPolyDataMapper> mapper;
    mapper->SetInputConnection(plane->GetOutputPort());
    vtkNew<vtkActor> actor;
    actor->SetMapper(mapper);
    actor->GetProperty()->SetColor(1, 0, 0);
    actor->GetProperty()->SetAmbient(1);
    actor->GetProperty()->SetDiffuse(0);
    scene.Renderer->AddActor(actor);
  };
  vtkQORContourVolumeMapperTestBallScenes opaque(VTK_FLOAT);
  auto solid = opaque.Ours.Render();
  // 30 pixels to the side of pixel 80, where the image shows the ball but not the square.
  const int beside = 80 + 30;

  for (double opacity : { 1.0, 0.999, 0.5 })
  {
    SCOPED_TRACE(opacity);
    vtkQORContourVolumeMapperTestBallScenes scenes(VTK_FLOAT);
    square(scenes.Ours);
    // 0.999 must already count as transparent: it takes the sorting path, unlike 1.0.
    scenes.Mapper->SetOpacity(opacity);
    // Without a time measured the first transparent frame draws the coarsest level: the
    // fourth draws the cache of level 0.
    vtkSmartPointer<vtkImageData> image;
    for (int frame = 0; frame < 4; ++frame)
    {
      image = scenes.Ours.Render();
    }
    EXPECT_EQ(scenes.Ours.PendingGLError(), static_cast<unsigned int>(GL_NO_ERROR));
    // The opaque square must stay in front of the ball, however translucent the ball is.
    EXPECT_EQ(qorPixel(image, 80, 80), (std::vector<int>{ 255, 0, 0 }));
    EXPECT_GE(scenes.Mapper->GetTimeToDrawDC(0), 0.0f);
    const vtkQORContourTriangleCache &cache = scenes.Mapper->GetCache(0);
    if (opacity == 1.0)
    {
      // Opaque drawing keeps no sorted indices and draws exactly what the solid scene draws beside
      // the square.
      EXPECT_EQ(cache.GetSortedIndices(), nullptr);
      EXPECT_EQ(qorPixel(image, beside, 80), qorPixel(solid, beside, 80));
      continue;
    }
    ASSERT_NE(cache.GetSortedIndices(), nullptr);
    if (opacity == 0.5)
    {
      // At half opacity the ball's green is still visible beside the square, but dimmer than in
      // the solid scene.
      EXPECT_GT(qorPixel(image, beside, 80)[1], 0);
      EXPECT_LT(qorPixel(image, beside, 80)[1], qorPixel(solid, beside, 80)[1]);
    }

    // The first transparent drawing sorts fully: the farthest triangle first.
    vtkNew<vtkMatrix4x4> toDevice;
    // Maps cache positions through the volume matrix and the camera's projection, with the depth
    // range from -1 at the near plane to 1 at the far plane.
    vtkMatrix4x4::Multiply4x4(
      scenes.Ours.Renderer->GetActiveCamera()->GetCompositeProjectionTransformMatrix(1, -1, 1),
      scenes.Mapper->GetVolumeMatrix(),
      toDevice);
    float last = -1e30f;
    for (vtkIdType j = 0; j < cache.GetNumberOfTriangles(); ++j)
    {
      // Each triangle is represented by the first vertex of its sorted index triple.
      const float *p = cache.GetPositions() + 3 * cache.GetSortedIndices()[3 * j];
      const double point[4] = { p[0], p[1], p[2], 1 };
      double device[4];
      toDevice->MultiplyPoint(point, device);
      // Negated depth grows toward the viewer, so a non-decreasing key along the sorted order
      // means farthest first.
      const float key = static_cast<float>(-device[2] / device[3]);
      ASSERT_GE(key, last) << j;
      last = key;
    }
  }
}

TEST(vtkQORContourVolumeMapperDrawing, ClippingPlanesCutTheSurfaceSixAtMost)
{
  vtkQORContourVolumeMapperTestBallScenes unclipped(VTK_FLOAT);
  const int whole = qorLitPixels(unclipped.Ours.Render());

  // One plane through the centre keeps the half on the side of its normal.
  {
    vtkQORContourVolumeMapperTestBallScenes scenes(VTK_FLOAT);
    vtkNew<vtkPlane> plane;
    // The plane passes through the ball's centre with normal +x, so the half with larger x is
    // kept.
    plane->SetOrigin(14.3, 13.6, 12.7);
    plane->SetNormal(1, 0, 0);
    scenes.Mapper->AddClippingPlane(plane);
    for (int frame = 0; frame < 3; ++frame)
    {
      SCOPED_TRACE(frame);
      auto image = scenes.Ours.Render();
      const double kept = static_cast<double>(qorLitPixels(image)) / whole;
      EXPECT_GT(kept, 0.4);
      EXPECT_LT(kept, 0.6);
      // 30 pixels left of the centre pixel is cut away; 30 pixels right stays lit.
      EXPECT_EQ(qorPixel(image, 80 - 30, 80), (std::vector<int>{ 0, 0, 0 }));
      EXPECT_NE(qorPixel(image, 80 + 30, 80), (std::vector<int>{ 0, 0, 0 }));
    }
  }

  // Six planes that keep everything and a seventh that would keep nothing.
  vtkQORContourVolumeMapperTestBallScenes scenes(VTK_FLOAT);
  for (int i = 0; i < 7; ++i)
  {
    vtkNew<vtkPlane> plane;
    // The first six keep everything from x = -1000 on; the seventh would keep only x beyond 1000,
    // so if it were applied nothing would be drawn.
    plane->SetOrigin(i < 6 ? -1000 : 1000, 0, 0);
    plane->SetNormal(1, 0, 0);
    scenes.Mapper->AddClippingPlane(plane);
  }
  // Recording starts after the planes are added, so only rendering errors are counted.
  qorVTKMessageRecorder errors(scenes.Mapper);
  for (int frame = 0; frame < 3; ++frame)
  {
    // The whole ball is drawn on every frame: the seventh plane is ignored.
    EXPECT_EQ(qorLitPixels(scenes.Ours.Render()), whole);
    // One error is raised per frame, not once only.
    EXPECT_EQ(errors.Errors.size(), static_cast<size_t>(frame + 1));
  }
  EXPECT_TRUE(errors.HasError("OpenGL guarantees only 6 additional clipping planes"));
  EXPECT_EQ(scenes.Ours.PendingGLError(), static_cast<unsigned int>(GL_NO_ERROR));
}

TEST(vtkQORContourVolumeMapperDrawing, AFullCacheSaysSoAndDrawsWhatFits)
{
  vtkQORContourVolumeMapperTestBallScenes scenes(VTK_SHORT);
  vtkQORContourVolumeMapperProbe *mapper = scenes.Mapper;
  mapper->AutoLODRenderOff();
  // A count too small for the surface, as if the volume had changed behind the mapper's back.
  mapper->EstimateRelevantVolume(1);
  // A level 0 count of 10 sizes the cache far below the ball's real surface.
  mapper->Count(0, 10);
  qorVTKMessageRecorder errors(mapper);
  scenes.Ours.Render();
  EXPECT_TRUE(errors.HasError("no. of triangles exceeded allocated cache size"));
  EXPECT_TRUE(mapper->IsCacheValid());
  // The cache is kept, valid and filled to its 10 triangles, and the count matches what fits.
  EXPECT_EQ(mapper->GetCache(0).GetNumberOfTriangles(), 10);
  EXPECT_EQ(mapper->GetNumberOfTriangles(0), 10);
  auto image = scenes.Ours.Render();
  EXPECT_GT(qorLitPixels(image), 0);
  // The next frame draws only those 10 triangles: a few lit pixels, far fewer than the ball's
  // usual 2000 or more.
  EXPECT_LT(qorLitPixels(image), 200);
  EXPECT_EQ(scenes.Ours.PendingGLError(), static_cast<unsigned int>(GL_NO_ERROR));
}

TEST(vtkQORContourVolumeMapperDrawing, NewScalarsAreDrawnAtOnce)
{
  vtkQORContourVolumeMapperTestBallScenes scenes(VTK_FLOAT);
  for (int frame = 0; frame < 3; ++frame)
  {
    // Three frames stream, cache and draw from the cache, so a valid cache exists before the data
    // changes.
    scenes.Ours.Render();
  }
  ASSERT_TRUE(scenes.Mapper->IsCacheValid());

  // The same image, its ball moved: the cached triangles of the old ball are not drawn.
  auto moved = qorContourTestVolume(VTK_FLOAT, { 30, 28, 27 }, qorContourTestBall(false, 0, 10.3));
  // The image is marked modified after its scalars are replaced, so the mapper can see the change.
  scenes.Image->GetPointData()->GetScalars()->DeepCopy(moved->GetPointData()->GetScalars());
  scenes.Image->Modified();
  // A fresh scene given the same moved data is the expected picture.
  vtkQORContourVolumeMapperTestBallScenes expected(VTK_FLOAT);
  expected.Image->GetPointData()->GetScalars()->DeepCopy(moved->GetPointData()->GetScalars());
  expected.Image->Modified();
  // The very next frame must match the fresh scene, and the old cache is dropped.
  EXPECT_LT(qorContourTestDifference(scenes.Ours.Render(), expected.Ours.Render())[0], 0.01);
  EXPECT_FALSE(scenes.Mapper->IsCacheValid());
}

/*
 * Tests the vector-field pipe base through a subclass whose pipeline steps only count their calls.
 * Each test fills an image with point-data arrays, lets a qorVectorFieldTestScene make the pipe on
 * it, and then checks how the pipe counts, names and indexes arrays of three components (vectors)
 * and of one (scalars). It also checks which array the pipe falls back to when a name is missing,
 * and whether creation built the pipeline. The checks are table driven, and each row's inputs go
 * into the failure message.
 */
#include "qorPipeVectorField.h"

#include "qorVectorFieldTestScene.h"

#include <gtest/gtest.h>
#include <vtkPointData.h>

#include <string>

namespace
{
/** A field pipe that counts the steps of its create sequence. */
class qorTestFieldPipe : public qorPipeVectorField
{
  qorTypeMacro(qorTestFieldPipe, qorPipeVectorField);

public:
  // Sets m_CreateVTKPipeAlways; the third test shows that with it on, creation builds the pipeline
  // even when no three-component array exists.
  void SetCreateAlways(bool always) { m_CreateVTKPipeAlways = always; }
  // Counts the create and update steps; the third test expects both to be 1 after a build and 0
  // otherwise.
  int Created = 0;
  int Updated = 0;

protected:
  // Replaces the real pipeline construction with a count, so a build is visible without any VTK
  // actors.
  void CreateVTKPipe() override { ++Created; }
  void UpdateVTKPipe() override { ++Updated; }
};

/** velocity (3), pressure (1), stress (9), flow (3), in that order. */
vtkSmartPointer<vtkImageData> FieldPipeMixedFields()
{
  auto image = qorMakeFieldImage(3, 3, 2);
  qorMakeField(image, "velocity", 3, [](vtkIdType i, int c) { return i + c; });
  qorMakeField(image, "pressure", 1, [](vtkIdType i, int) { return 2.0 * i; });
  // With nine components, stress belongs to neither kind, so both counts and both name lists leave
  // it out.
  qorMakeField(image, "stress", 9, [](vtkIdType, int c) { return c; });
  qorMakeField(image, "flow", 3, [](vtkIdType, int c) { return c == 0 ? 1.0 : 0.0; });
  return image;
}

std::string FieldNameOrNull(const char *name)
{
  // Turns null into "(null)" so that EXPECT_EQ compares strings and prints a missing name instead
  // of dereferencing null.
  return name ? name : "(null)";
}
} // namespace

TEST(qorPipeVectorFieldTest, CountsOnlyArraysOfThreeOrOneComponents)
{
  qorVectorFieldTestScene scene(FieldPipeMixedFields());
  auto *pipe = scene.MakePipe<qorTestFieldPipe>();
  // Counts 2 vectors (velocity and flow) and 1 scalar (pressure).
  EXPECT_EQ(pipe->GetNumberOfFields(true), 2);
  EXPECT_EQ(pipe->GetNumberOfFields(false), 1);
  // An index counts only within its kind, in array order; an index past the end or a negative one
  // gives null.
  const struct
  {
    int Index;
    bool Vectors;
    const char *Expected;
  } rows[] = {
    { 0, true, "velocity" }, { 1, true, "flow" },       { 2, true, "(null)" },
    { 0, false, "pressure" }, { 1, false, "(null)" },    { -1, true, "(null)" },
  };
  for (const auto &row : rows)
  {
    EXPECT_EQ(FieldNameOrNull(pipe->GetFieldName(row.Index, row.Vectors)), row.Expected)
      << row.Index << " " << row.Vectors;
  }
  wxComboBox *combo = new wxComboBox(scene.Frame.Frame, wxID_ANY);
  combo->Append("kept");
  // PopulateCombo appends without clearing, so "kept" stays at 0, velocity lands at 1 and flow at
  // 2.
  pipe->PopulateCombo(combo, true);
  ASSERT_EQ(combo->GetCount(), 3u);
  EXPECT_EQ(combo->GetString(0), "kept");
  EXPECT_EQ(combo->GetString(2), "flow");
}

TEST(qorPipeVectorFieldTest, FieldIndexFallsBackToTheActiveArrayOfTheKind)
{
  auto image = FieldPipeMixedFields();
  // The active arrays are set so that the fallback differs from the first array of the kind: flow
  // is vector index 1, pressure is scalar index 0.
  image->GetPointData()->SetActiveVectors("flow");
  image->GetPointData()->SetActiveScalars("pressure");
  qorVectorFieldTestScene scene(image);
  auto *pipe = scene.MakePipe<qorTestFieldPipe>();
  // A known name of the asked kind gives its own index. Null, empty and unknown names, and names
  // of the other kind (pressure or stress asked as vectors), give the active array's index: 1 for
  // vectors, 0 for scalars.
  const struct
  {
    const char *Name;
    bool Vectors;
    int Expected;
  } rows[] = {
    { "velocity", true, 0 },  { "flow", true, 1 },     { nullptr, true, 1 },
    { "", true, 1 },          { "nothing", true, 1 },  { "pressure", true, 1 },
    { "stress", true, 1 },    { "nothing", false, 0 }, { "velocity", false, 0 },
  };
  for (const auto &row : rows)
  {
    EXPECT_EQ(pipe->GetFieldIndex(row.Name, row.Vectors), row.Expected)
      << FieldNameOrNull(row.Name) << " " << row.Vectors;
  }
  EXPECT_EQ(pipe->GetVectorFieldIndex(), 1);
  EXPECT_EQ(pipe->GetScalarFieldIndex(), 0);

  // Without active arrays a name nobody carries finds nothing.
  scene.Scene.DeletePipe(scene.Node);
  // The first pipe is deleted before the active arrays are cleared, so the second pipe is made on
  // data without them.
  vtkDataSet *data = scene.Data();
  data->GetPointData()->SetActiveVectors(nullptr);
  data->GetPointData()->SetActiveScalars(nullptr);
  auto *second = scene.MakePipe<qorTestFieldPipe>();
  // With no active array there is nothing to fall back to, so an unknown name gives -1.
  EXPECT_EQ(second->GetFieldIndex("nothing", true), -1);
  EXPECT_EQ(second->GetFieldIndex(nullptr, false), -1);
  EXPECT_EQ(second->GetFieldIndex("flow", true), 1);
  // Here both indexes come back as 0, the first array of each kind.
  EXPECT_EQ(second->GetVectorFieldIndex(), 0);
  EXPECT_EQ(second->GetScalarFieldIndex(), 0);
}

TEST(qorPipeVectorFieldTest, BuildsThePipelineOnlyForVectorFieldsUnlessAskedAlways)
{
  auto scalarsOnly = qorMakeFieldImage(2, 2, 2);
  qorMakeField(scalarsOnly, "pressure", 1, [](vtkIdType i, int) { return i; });
  const struct
  {
    vtkSmartPointer<vtkDataSet> Data;
    bool Always;
    int Built;
  } rows[] = {
    { FieldPipeMixedFields(), false, 1 },
    { scalarsOnly, false, 0 },
    { scalarsOnly, true, 1 },
    { qorMakeFieldImage(2, 2, 2), false, 0 },
  };
  for (const auto &row : rows)
  {
    qorVectorFieldTestScene scene(row.Data);
    // The callback sets the flag on the new pipe before it is created, because the build counts
    // are taken from creation.
    auto *pipe = scene.Scene.MakePipe<qorTestFieldPipe>(
      scene.Node, [&row](qorTestFieldPipe *p) { p->SetCreateAlways(row.Always); });
    EXPECT_EQ(pipe->Created, row.Built);
    EXPECT_EQ(pipe->Updated, row.Built);
    EXPECT_EQ(pipe->HasPipeline(), row.Built == 1);
  }
}

TEST(qorPipeVectorFieldTest, ANodeWithoutDataHasNoFieldsAndNoPipeline)
{
  qorTestFrame frame;
  qorRXPipesTestScene scene;
  qorVMEGeneric *node = qorVMEGeneric::New();
  scene.Add(node);
  auto *pipe = scene.MakePipe<qorTestFieldPipe>(node);
  // A node without data gives -1, not 0, so callers can tell a missing dataset apart from one with
  // no fields.
  EXPECT_EQ(pipe->GetNumberOfFields(true), -1);
  EXPECT_EQ(pipe->GetNumberOfFields(false), -1);
  EXPECT_EQ(pipe->GetFieldName(0, true), nullptr);
  EXPECT_EQ(pipe->GetFieldIndex(nullptr, true), -1);
  EXPECT_EQ(pipe->Created, 0);
}

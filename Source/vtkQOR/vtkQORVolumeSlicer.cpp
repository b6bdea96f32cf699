/*
 * Cuts a plane through a volume given as image data or a rectilinear grid. It outputs either the
 * sampled slice as a 2-D image or the cut as a polygon textured by the image on input port 1. Both
 * RequestInformation and RequestData run ComputeGeometry, which places the plane through
 * SliceTransform and, with AutoSpacing, fits the image's spacing and origin to the cut.
 * ExecuteImage then calls PrepareVolume, which is cached until the input, the GPU switch or the
 * output type changes, and which either uploads the volume as a 3-D texture for the fragment
 * program or builds per-axis offset and weight tables for the CPU kernel. ExecutePolygon reuses
 * WalkBox and PlaneCoordinates from the texture's origin, and the GL provider and texture live
 * until the GPU is switched off or the filter is destroyed.
 */
#include "vtkQORVolumeSlicer.h"

#include "qorGPUOGL.h"
#include "qorString.h"
#include "vtkQORVolumeSlicerKernel.h"

// GLEW's header goes before any other GL header.
#include <vtk_glew.h>

#include <vtkCellArray.h>
#include <vtkDataArray.h>
#include <vtkDoubleArray.h>
#include <vtkImageData.h>
#include <vtkInformation.h>
#include <vtkInformationVector.h>
#include <vtkLinearTransform.h>
#include <vtkMath.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkRectilinearGrid.h>
#include <vtkSMPTools.h>
#include <vtkStreamingDemandDrivenPipeline.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

vtkStandardNewMacro(vtkQORVolumeSlicer);

namespace
{
/**
  One slice on the graphics card. Pixel (c, r) samples the position pl_ofs + c pl_x + r pl_y
  relative to the first sample, as the CPU does, and is 0 outside the volume's extent (with
  the CPU tables' slack of one table step) and for positions that are not numbers. Texels
  hold the volume's values normalised; `scale` turns them back. They come back a few float
  steps off whole values, which truncation to an integer output would move to the next
  integer toward zero, so for such outputs (`whole`) values that close to a whole one are
  taken as it.
*/
const char *const VolumeSlicerFragmentProgram =
  "#version 150\n"
  "uniform sampler3D voxels;\n"
  "uniform vec3 dimension;\n"
  "uniform vec3 samples;\n"
  "uniform vec3 pl_ofs;\n"
  "uniform vec3 pl_x;\n"
  "uniform vec3 pl_y;\n"
  "uniform float scale;\n"
  "uniform int interpolate;\n"
  "uniform int whole;\n"
  "out vec4 value;\n"
  "void main()\n"
  "{\n"
  "  vec2 pixel = gl_FragCoord.xy - 0.5;\n"
  "  vec3 pos = pl_ofs + pixel.x * pl_x + pixel.y * pl_y;\n"
  "  vec3 slack = dimension / 64000.0;\n"
  "  if (!all(greaterThan(pos, -slack)) || !all(lessThan(pos, dimension + slack)))\n"
  "  {\n"
  "    value = vec4(0.0);\n"
  "    return;\n"
  "  }\n"
  "  vec3 index = clamp(pos / dimension, 0.0, 1.0) * (samples - 1.0);\n"
  "  if (interpolate != 0)\n"
  "  {\n"
  "    value = texture(voxels, (index + 0.5) / samples) * scale;\n"
  "  }\n"
  "  else\n"
  "  {\n"
  "    value = texelFetch(voxels, min(ivec3(index), ivec3(samples) - 2), 0) * scale;\n"
  "  }\n"
  "  if (whole != 0)\n"
  "  {\n"
  "    vec4 nearest = round(value);\n"
  "    value = mix(value, nearest, lessThan(abs(value - nearest), vec4(1.0 / 64.0)));\n"
  "  }\n"
  "}\n";

/** How a scalar type goes into a 3-D texture, and the factor that undoes its normalising. */
struct VolumeSlicerTextureFormat
{
  GLint Single;
  GLint Triple;
  // Normalised texels come back as -1..1 for signed formats and 0..1 for unsigned ones, and
  // multiplying by this gives the stored value again: unsigned short 65535 reads as 1.0, and 1.0 ×
  // 65535 = 65535. Float texels are not normalised, hence 1.
  float Scale;
};

/**
  Signed formats keep negative values (CT air). 8-bit data goes into 16-bit texels, which
  hold every value exactly and are filtered at more than 8 bits. Unsupported types give a
  scale of 0.
*/
VolumeSlicerTextureFormat VolumeSlicerTextureFormatOf(int type)
{
  // Double and any other type fall to the default, whose scale of 0 makes PrepareVolume keep such
  // volumes on the CPU.
  switch (type)
  {
    case VTK_CHAR:
      // The bytes are normalised by their own range on upload, so the factor is the source type's
      // 127 rather than the 16-bit texel's.
      return { GL_R16_SNORM, GL_RGB16_SNORM, 127.0f };
    case VTK_UNSIGNED_CHAR:
      return { GL_R16, GL_RGB16, 255.0f };
    case VTK_SHORT:
      return { GL_R16_SNORM, GL_RGB16_SNORM, 32767.0f };
    case VTK_UNSIGNED_SHORT:
      return { GL_R16, GL_RGB16, 65535.0f };
    case VTK_FLOAT:
      return { GL_R32F, GL_RGB32F, 1.0f };
    default:
      return { 0, 0, 0.0f };
  }
}

/** The output types read back from the graphics card through a float buffer. */
using VolumeSlicerGPUStoredTypes =
  vtkQORScalarDispatch<vtkQORScalarAlias<signed char, VTK_CHAR>, unsigned char, short, unsigned short>;

/**
  Per-axis positions of a rectilinear axis relative to its first sample, with isolated
  outliers of an otherwise even axis put back in step (slice positions of some scanners
  jitter).
*/
std::vector<float> VolumeSlicerRegularise(vtkDataArray *c, int n)
{
  // Needs n of at least 2, since the step is taken from samples 0 and 1; PrepareVolume refuses
  // thinner volumes before this runs. Example: coordinates 0, 1, 2.3, 3, 4 give step 1 and
  // tolerance 0.011. At j = 2 the gap of 1.3 is off, but sample 3 lies two steps after sample 1,
  // so samples 2 and 3 become 2 and 3 and the loop skips sample 3.
  std::vector<float> a(static_cast<size_t>(n));
  const float step = static_cast<float>(c->GetComponent(1, 0) - c->GetComponent(0, 0));
  const float tolerance = step * 0.01f + 0.001f;
  for (int j = 0; j < n; ++j)
  {
    a[j] = static_cast<float>(c->GetComponent(j, 0));
    // An outlier is corrected only when the sample after it is back in step. The last sample is
    // never changed by this rule, and a run of uneven gaps is kept as it stands.
    if (j > 0 && j < n - 1 && std::fabs(a[j] - a[j - 1] - step) > tolerance &&
        std::fabs(static_cast<float>(c->GetComponent(j + 1, 0)) - a[j - 1] - 2 * step) < tolerance)
    {
      a[j] = a[j - 1] + step;
      a[j + 1] = a[j] + step;
      ++j;
    }
  }
  // Positions relative to the first sample, so that sample lands at table index 0 in
  // BuildLookupTables.
  const float first = a[0];
  for (float &value : a)
  {
    value -= first;
  }
  return a;
}

/** Values read back from the graphics card in the output's type, as the CPU converts them. */
template<class TOut>
void VolumeSlicerStoreGPU(const std::vector<float> &values, TOut *output)
{
  for (size_t i = 0; i < values.size(); ++i)
  {
    output[i] = VolumeSlicerConvert<TOut>(values[i]);
  }
}
} // namespace

vtkQORVolumeSlicer::vtkQORVolumeSlicer()
{
  // Port 0 takes the volume, and port 1 the image that ExecutePolygon lays on the cut as a
  // texture.
  SetNumberOfInputPorts(2);
}

vtkQORVolumeSlicer::~vtkQORVolumeSlicer()
{
  // Passing null unregisters the transform. ReleaseGPUResources deletes the texture while the
  // provider and its context still exist.
  SetSliceTransform(nullptr);
  ReleaseGPUResources();
}

void vtkQORVolumeSlicer::PrintSelf(ostream &os, vtkIndent indent)
{
  Superclass::PrintSelf(os, indent);
  os << indent << "OutputDataType: " << OutputDataType << "\n";
  os << indent << "PlaneOrigin: (" << PlaneOrigin[0] << ", " << PlaneOrigin[1] << ", "
     << PlaneOrigin[2] << ")\n";
  os << indent << "PlaneAxisX: (" << PlaneAxisX[0] << ", " << PlaneAxisX[1] << ", " << PlaneAxisX[2]
     << ")\n";
  os << indent << "PlaneAxisY: (" << PlaneAxisY[0] << ", " << PlaneAxisY[1] << ", " << PlaneAxisY[2]
     << ")\n";
  os << indent << "SliceTransform: " << SliceTransform << "\n";
  os << indent << "AutoSpacing: " << AutoSpacing << "\n";
  os << indent << "GPUEnabled: " << GPUEnabled << "\n";
  os << indent << "TrilinearInterpolation: " << TrilinearInterpolation << "\n";
  os << indent << "OutputScalarType: " << OutputScalarType << "\n";
  os << indent << "OutputDimensions: (" << OutputDimensions[0] << ", " << OutputDimensions[1]
     << ")\n";
  os << indent << "OutputSpacing: (" << OutputSpacing[0] << ", " << OutputSpacing[1] << ")\n";
  os << indent << "NumberOfComponents: " << NumberOfComponents << "\n";
  os << indent << "GlobalPlaneOrigin: (" << GlobalPlaneOrigin[0] << ", " << GlobalPlaneOrigin[1]
     << ", " << GlobalPlaneOrigin[2] << ")\n";
  os << indent << "GlobalPlaneAxisX: (" << GlobalPlaneAxisX[0] << ", " << GlobalPlaneAxisX[1]
     << ", " << GlobalPlaneAxisX[2] << ")\n";
  os << indent << "GlobalPlaneAxisY: (" << GlobalPlaneAxisY[0] << ", " << GlobalPlaneAxisY[1]
     << ", " << GlobalPlaneAxisY[2] << ")\n";
  os << indent << "GlobalPlaneAxisZ: (" << GlobalPlaneAxisZ[0] << ", " << GlobalPlaneAxisZ[1]
     << ", " << GlobalPlaneAxisZ[2] << ")\n";
  os << indent << "DataOrigin: (" << DataOrigin[0] << ", " << DataOrigin[1] << ", " << DataOrigin[2]
     << ")\n";
  os << indent << "DataBounds: (" << DataBounds[0] << ", " << DataBounds[1] << ", " << DataBounds[2]
     << ", " << DataBounds[3] << ", " << DataBounds[4] << ", " << DataBounds[5] << ")\n";
  os << indent << "DataDimensions: (" << DataDimensions[0] << ", " << DataDimensions[1] << ", "
     << DataDimensions[2] << ")\n";
  os << indent << "EmptySlice: " << EmptySlice << "\n";
  os << indent << "ImageSpacing: (" << ImageSpacing[0] << ", " << ImageSpacing[1] << ", "
     << ImageSpacing[2] << ")\n";
  os << indent << "TableScale: (" << TableScale[0] << ", " << TableScale[1] << ", " << TableScale[2]
     << ")\n";
  // The tables are allocated on the first CPU preparation and never cleared, so this keeps saying
  // built after a later GPU preparation.
  os << indent << "Tables: " << (VoxelOffsets[0].empty() ? "none" : "built") << "\n";
  os << indent << "PrepareTime: " << PrepareTime.GetMTime() << "\n";
  os << indent << "LastPreparedInput: " << LastPreparedInput.GetPointer() << "\n";
  os << indent << "PreparedGPUEnabled: " << PreparedGPUEnabled << "\n";
  os << indent << "PreparedOutputType: " << PreparedOutputType << "\n";
  os << indent << "UseGPU: " << UseGPU << "\n";
  os << indent << "GPUProvider: " << GPUProvider.get() << "\n";
  os << indent << "VolumeTexture: " << VolumeTexture << "\n";
  os << indent << "DataSize: (" << DataSize[0] << ", " << DataSize[1] << ", " << DataSize[2]
     << ")\n";
}

// ---------------------------------------------------------------------------------------
// Plane

void vtkQORVolumeSlicer::SetPlaneOrigin(double x, double y, double z)
{
  // Modified is called only on a real change, so repeated identical calls do not re-execute the
  // pipeline.
  if (PlaneOrigin[0] == x && PlaneOrigin[1] == y && PlaneOrigin[2] == z)
  {
    return;
  }
  PlaneOrigin[0] = x;
  PlaneOrigin[1] = y;
  PlaneOrigin[2] = z;
  Modified();
}

void vtkQORVolumeSlicer::SetPlaneAxisX(const float axis[3])
{
  float x[3] = { axis[0], axis[1], axis[2] };
  // A vector too short to have a direction is ignored and the old axis kept. PlaneAxisY is not
  // touched here, so set X first, because SetPlaneAxisY fits Y against the X in place at that
  // time.
  if (vtkMath::Norm(x) < 1e-5f)
  {
    return;
  }
  vtkMath::Normalize(x);
  // Compared after normalising, so (2, 0, 0) after (1, 0, 0) counts as no change.
  if (std::equal(x, x + 3, PlaneAxisX))
  {
    return;
  }
  std::copy(x, x + 3, PlaneAxisX);
  Modified();
}

void vtkQORVolumeSlicer::SetPlaneAxisY(const float axis[3])
{
  float y[3] = { axis[0], axis[1], axis[2] };
  if (vtkMath::Norm(y) < 1e-5f)
  {
    return;
  }
  vtkMath::Normalize(y);
  float z[3];
  // Y is rebuilt from two cross products with the current PlaneAxisX, which leaves it
  // perpendicular to that axis.
  vtkMath::Cross(y, PlaneAxisX, z);
  vtkMath::Normalize(z);
  vtkMath::Cross(z, PlaneAxisX, y);
  vtkMath::Normalize(y);
  if (std::equal(y, y + 3, PlaneAxisY))
  {
    return;
  }
  std::copy(y, y + 3, PlaneAxisY);
  Modified();
}

void vtkQORVolumeSlicer::SetSliceTransform(vtkLinearTransform *transform)
{
  // The macro registers the new transform, unregisters the old one and calls Modified when the
  // pointer changes.
  vtkSetObjectBodyMacro(SliceTransform, vtkLinearTransform, transform);
}

void vtkQORVolumeSlicer::SetGPUEnabled(int enabled)
{
  // The preparation follows the switch (PreparedGPUEnabled), so the next update redoes it.
  if (GPUEnabled == enabled)
  {
    return;
  }
  GPUEnabled = enabled;
  if (!GPUEnabled)
  {
    // Switching off frees the texture and the GL program at once. Switching on builds nothing
    // here; PrepareVolume creates the provider when it next runs.
    ReleaseGPUResources();
  }
  Modified();
}

vtkMTimeType vtkQORVolumeSlicer::GetMTime()
{
  const vtkMTimeType own = Superclass::GetMTime();
  // Edits to the transform re-execute the filter even when the filter itself was not modified.
  return SliceTransform ? std::max(own, SliceTransform->GetMTime()) : own;
}

// ---------------------------------------------------------------------------------------
// Pipeline

int vtkQORVolumeSlicer::FillInputPortInformation(int port, vtkInformation *info)
{
  // Any data set on port 0, so that other kinds get this filter's own message.
  info->Set(vtkAlgorithm::INPUT_REQUIRED_DATA_TYPE(), port == 0 ? "vtkDataSet" : "vtkImageData");
  // Both ports are optional: the texture is needed only for polygon output, and RequestData
  // returns quietly without a volume.
  info->Set(vtkAlgorithm::INPUT_IS_OPTIONAL(), 1);
  return 1;
}

int vtkQORVolumeSlicer::FillOutputPortInformation(int, vtkInformation *info)
{
  // Declared generically; RequestDataObject puts the concrete image or polygon data in place.
  info->Set(vtkDataObject::DATA_TYPE_NAME(), "vtkDataSet");
  return 1;
}

int vtkQORVolumeSlicer::RequestDataObject(vtkInformation *,
                                          vtkInformationVector **,
                                          vtkInformationVector *outputVector)
{
  vtkInformation *outInfo = outputVector->GetInformationObject(0);
  vtkDataObject *output = outInfo->Get(vtkDataObject::DATA_OBJECT());
  // An existing output of the right type is kept, so holders of it downstream see the new results.
  // Only a missing or wrongly typed output is replaced.
  if (OutputDataType == VTK_POLY_DATA)
  {
    if (!vtkPolyData::SafeDownCast(output))
    {
      vtkNew<vtkPolyData> polygon;
      outInfo->Set(vtkDataObject::DATA_OBJECT(), polygon);
    }
    return 1;
  }
  // Any other OutputDataType fails the request.
  if (OutputDataType != VTK_IMAGE_DATA)
  {
    vtkErrorMacro("The output data type must be VTK_IMAGE_DATA or VTK_POLY_DATA");
    return 0;
  }
  if (!vtkImageData::SafeDownCast(output))
  {
    vtkNew<vtkImageData> image;
    outInfo->Set(vtkDataObject::DATA_OBJECT(), image);
  }
  return 1;
}

int vtkQORVolumeSlicer::RequestInformation(vtkInformation *,
                                           vtkInformationVector **inputVector,
                                           vtkInformationVector *outputVector)
{
  vtkDataSet *input = vtkDataSet::GetData(inputVector[0]);
  vtkInformation *outInfo = outputVector->GetInformationObject(0);
  // Polygon output has no image extent to announce.
  if (OutputDataType != VTK_IMAGE_DATA)
  {
    return 1;
  }
  // Input errors are reported when the data is asked for.
  if (input && (vtkImageData::SafeDownCast(input) || vtkRectilinearGrid::SafeDownCast(input)))
  {
    // Run now so the announced extent, spacing and origin already include the fit; RequestData
    // runs it again.
    ComputeGeometry(input);
  }
  // Non-positive dimensions still announce one pixel: (256, 0) gives extent 0..255 by 0..0.
  // ExecuteImage refuses such sizes later.
  const int extent[6] = { 0, std::max(OutputDimensions[0], 1) - 1,
                          0, std::max(OutputDimensions[1], 1) - 1,
                          0, 0 };
  outInfo->Set(vtkStreamingDemandDrivenPipeline::WHOLE_EXTENT(), extent, 6);
  outInfo->Set(vtkDataObject::SPACING(), ImageSpacing, 3);
  // FitImage may have moved the origin to the corner of the cut. Without a usable input, the
  // values of the last computation are announced.
  outInfo->Set(vtkDataObject::ORIGIN(), GlobalPlaneOrigin, 3);
  return 1;
}

int vtkQORVolumeSlicer::RequestUpdateExtent(vtkInformation *,
                                            vtkInformationVector **inputVector,
                                            vtkInformationVector *)
{
  // The whole volume and the whole texture, whatever part of the output is asked for.
  for (int port = 0; port < 2; ++port)
  {
    vtkInformation *inInfo = inputVector[port]->GetInformationObject(0);
    // Ports with no connected input, or without an extent, are left alone.
    if (inInfo && inInfo->Has(vtkStreamingDemandDrivenPipeline::WHOLE_EXTENT()))
    {
      inInfo->Set(vtkStreamingDemandDrivenPipeline::UPDATE_EXTENT(),
                  inInfo->Get(vtkStreamingDemandDrivenPipeline::WHOLE_EXTENT()),
                  6);
    }
  }
  return 1;
}

int vtkQORVolumeSlicer::RequestData(vtkInformation *,
                                    vtkInformationVector **inputVector,
                                    vtkInformationVector *outputVector)
{
  vtkDataSet *input = vtkDataSet::GetData(inputVector[0]);
  vtkDataObject *output = vtkDataObject::GetData(outputVector);
  // Without a volume there is nothing to do; the output is left unchanged and the request still
  // succeeds.
  if (!input || !output)
  {
    return 1;
  }
  // The input may have changed since the information pass (new dimensions, coordinates).
  if (!ComputeGeometry(input))
  {
    return 1;
  }
  if (vtkImageData *image = vtkImageData::SafeDownCast(output))
  {
    ExecuteImage(input, image);
  }
  else if (vtkPolyData *polygon = vtkPolyData::SafeDownCast(output))
  {
    // Port 1 may be empty, which ExecutePolygon reports.
    ExecutePolygon(vtkImageData::GetData(inputVector[1]), polygon);
  }
  return 1;
}

// ---------------------------------------------------------------------------------------
// Geometry

bool vtkQORVolumeSlicer::ComputeGeometry(vtkDataSet *input)
{
  vtkImageData *image = vtkImageData::SafeDownCast(input);
  vtkRectilinearGrid *grid = vtkRectilinearGrid::SafeDownCast(input);
  if (!image && !grid)
  {
    vtkErrorMacro("Invalid input for vtkQORVolumeSlicer");
    return false;
  }
  vtkDataArray *scalars = input->GetPointData()->GetScalars();
  // Zero without scalars; ExecuteImage reports the missing array.
  NumberOfComponents = scalars ? scalars->GetNumberOfComponents() : 0;

  if (SliceTransform)
  {
    // Updated first so the transform's matrix is current before it is applied.
    SliceTransform->Update();
    SliceTransform->TransformPoint(PlaneOrigin, GlobalPlaneOrigin);
    // The axes go through TransformNormal, so the transform's translation does not move them.
    SliceTransform->TransformNormal(PlaneAxisX, GlobalPlaneAxisX);
    SliceTransform->TransformNormal(PlaneAxisY, GlobalPlaneAxisY);
  }
  else
  {
    std::copy(PlaneOrigin, PlaneOrigin + 3, GlobalPlaneOrigin);
    std::copy(PlaneAxisX, PlaneAxisX + 3, GlobalPlaneAxisX);
    std::copy(PlaneAxisY, PlaneAxisY + 3, GlobalPlaneAxisY);
  }
  // The plane normal: WalkBox intersects along it, and ExecutePolygon orders its corners around
  // it.
  vtkMath::Cross(GlobalPlaneAxisX, GlobalPlaneAxisY, GlobalPlaneAxisZ);
  vtkMath::Normalize(GlobalPlaneAxisZ);

  if (image)
  {
    image->GetDimensions(DataDimensions);
    image->GetOrigin(DataOrigin);
    const double *spacing = image->GetSpacing();
    // Example: 256 samples with spacing 0.5 from origin 10 give bounds 10..137.5.
    for (int a = 0; a < 3; ++a)
    {
      DataBounds[2 * a] = DataOrigin[a];
      DataBounds[2 * a + 1] = DataOrigin[a] + (DataDimensions[a] - 1) * spacing[a];
    }
  }
  else
  {
    grid->GetDimensions(DataDimensions);
    vtkDataArray *coordinates[3] = { grid->GetXCoordinates(),
                                     grid->GetYCoordinates(),
                                     grid->GetZCoordinates() };
    for (int a = 0; a < 3; ++a)
    {
      // Each axis needs a coordinate array with exactly one value per sample.
      if (!coordinates[a] || DataDimensions[a] < 1 ||
          coordinates[a]->GetNumberOfTuples() != DataDimensions[a])
      {
        vtkErrorMacro("The grid's coordinates do not match its dimensions");
        return false;
      }
      const double first = coordinates[a]->GetComponent(0, 0);
      const double last = coordinates[a]->GetComponent(DataDimensions[a] - 1, 0);
      DataOrigin[a] = first;
      // Bounds are ordered even for decreasing coordinates, which WalkBox's lo/hi test relies on.
      // BuildLookupTables refuses such coordinates later.
      DataBounds[2 * a] = std::min(first, last);
      DataBounds[2 * a + 1] = std::max(first, last);
    }
  }
  if (OutputDataType == VTK_IMAGE_DATA)
  {
    // Only image output fits the spacing; polygon output takes its spacing from the texture.
    if (AutoSpacing)
    {
      FitImage();
    }
    else
    {
      // Fixed spacing leaves the plane origin where the transform put it.
      ImageSpacing[0] = OutputSpacing[0];
      ImageSpacing[1] = OutputSpacing[1];
      ImageSpacing[2] = 1;
    }
  }
  return true;
}

// Intersects the plane through origin with normal GlobalPlaneAxisZ against the twelve edges of
// DataBounds. For each axis a, the four edges parallel to it take every lo/hi pairing of the other
// two axes. The plane equation n·p + d = 0 is solved for p[a], and the point is kept if it lies on
// the edge. Example: normal (0, 0, 1) through z = 5 in a box 0..10 skips x and y and returns the
// four corners at z = 5 in the non-cyclic order (lo,lo), (lo,hi), (hi,lo), (hi,hi). A hit on a box
// corner lies on several edges and can be returned more than once.
int vtkQORVolumeSlicer::WalkBox(const double origin[3], float points[12][3]) const
{
  const float *n = GlobalPlaneAxisZ;
  const float d = static_cast<float>(-(n[0] * origin[0] + n[1] * origin[1] + n[2] * origin[2]));
  int count = 0;
  for (int a = 0; a < 3; ++a)
  {
    // A near-zero component means edges along this axis run parallel to the plane and cannot be
    // solved for.
    if (std::fabs(n[a]) < 1e-10f)
    {
      continue;
    }
    const int b = (a + 1) % 3;
    const int c = (a + 2) % 3;
    const float lo = static_cast<float>(DataBounds[2 * a]);
    const float hi = static_cast<float>(DataBounds[2 * a + 1]);
    for (int edge = 0; edge < 4; ++edge)
    {
      float p[3];
      p[b] = static_cast<float>(DataBounds[2 * b + edge / 2]);
      p[c] = static_cast<float>(DataBounds[2 * c + edge % 2]);
      p[a] = -(n[b] * p[b] + d + n[c] * p[c]) / n[a];
      if (p[a] >= lo && p[a] <= hi)
      {
        std::copy(p, p + 3, points[count++]);
      }
    }
  }
  return count;
}

// Solves point − origin = u·X + v·Y for a point on the plane, using Cramer's rule on two of the
// three components. Example: X = (1, 0, 0) and Y = (0, 0, 1) give a zero determinant for
// components 0 and 1 but 1 for 0 and 2, so an offset (3, 0, 4) yields u = 3, v = 4.
void vtkQORVolumeSlicer::PlaneCoordinates(const double origin[3],
                                          const float point[3],
                                          double &u,
                                          double &v) const
{
  const float *x = GlobalPlaneAxisX;
  const float *y = GlobalPlaneAxisY;
  // The pair of components on which the axes are farthest from parallel.
  static const int pairs[3][2] = { { 0, 1 }, { 0, 2 }, { 1, 2 } };
  int i = 0;
  int j = 1;
  double det = x[0] * y[1] - x[1] * y[0];
  for (int p = 1; p < 3; ++p)
  {
    const int pi = pairs[p][0];
    const int pj = pairs[p][1];
    const double candidate = x[pi] * y[pj] - x[pj] * y[pi];
    if (std::fabs(candidate) > std::fabs(det))
    {
      det = candidate;
      i = pi;
      j = pj;
    }
  }
  const double di = point[i] - origin[i];
  const double dj = point[j] - origin[j];
  u = (y[j] * di - y[i] * dj) / det;
  v = -(x[j] * di - x[i] * dj) / det;
}

// Chooses one square spacing so that the cut's in-plane bounding rectangle fits the requested
// pixel count, and moves GlobalPlaneOrigin to the rectangle's lower corner. Because u is divided
// by w and v by h, the spacing is the larger of width/w and height/h: a cut 200 wide and 100 high
// in a 100 × 100 image gives spacing 2. ComputeGeometry rebuilds GlobalPlaneOrigin from
// PlaneOrigin before every call, so the move does not accumulate.
void vtkQORVolumeSlicer::FitImage()
{
  const int w = std::max(OutputDimensions[0], 1);
  const int h = std::max(OutputDimensions[1], 1);
  float points[12][3];
  const int count = WalkBox(GlobalPlaneOrigin, points);
  // Fewer than three intersection points leave nothing to slice, and ExecuteImage fills the image
  // with zeros.
  EmptySlice = count <= 2;
  if (EmptySlice)
  {
    ImageSpacing[0] = ImageSpacing[1] = ImageSpacing[2] = 1;
    return;
  }
  double minU = 1e38;
  double maxU = -1e38;
  double minV = 1e38;
  double maxV = -1e38;
  for (int k = 0; k < count; ++k)
  {
    double u;
    double v;
    PlaneCoordinates(GlobalPlaneOrigin, points[k], u, v);
    minU = std::min(minU, u / w);
    maxU = std::max(maxU, u / w);
    minV = std::min(minV, v / h);
    maxV = std::max(maxV, v / h);
  }
  // The floor of 1e-8 keeps the spacing positive for a cut that collapses to a line.
  const double s = std::max({ maxU - minU, maxV - minV, 1e-8 });
  ImageSpacing[0] = ImageSpacing[1] = s;
  ImageSpacing[2] = 1;
  // Offsets under 1e-5 are not applied, leaving the origin as given.
  if (std::fabs(minU) > 1e-5 || std::fabs(minV) > 1e-5)
  {
    // To the corner of the cut's bounding rectangle in the plane.
    for (int a = 0; a < 3; ++a)
    {
      GlobalPlaneOrigin[a] += GlobalPlaneAxisX[a] * minU * w + GlobalPlaneAxisY[a] * minV * h;
    }
  }
}

// ---------------------------------------------------------------------------------------
// Image output

void vtkQORVolumeSlicer::ExecuteImage(vtkDataSet *input, vtkImageData *output)
{
  vtkDataArray *scalars = input->GetPointData()->GetScalars();
  if (!scalars)
  {
    vtkErrorMacro("The volume has no point scalars");
    return;
  }
  // A negative OutputScalarType means the input's own type.
  const int outType = OutputScalarType < 0 ? scalars->GetDataType() : OutputScalarType;
  if (!vtkQORVolumeSlicerTypes::Supports(scalars->GetDataType()) ||
      !vtkQORVolumeSlicerTypes::Supports(outType))
  {
    vtkErrorMacro("vtkQORVolumeSlicer: Scalar type is not supported");
    return;
  }
  // Sampling addresses the scalars by sample index, which needs one tuple per point.
  if (scalars->GetNumberOfTuples() != input->GetNumberOfPoints())
  {
    vtkErrorMacro("The volume's scalars do not match its points");
    return;
  }
  if (OutputDimensions[0] < 1 || OutputDimensions[1] < 1)
  {
    vtkErrorMacro("The slice image needs at least one sample along x and y");
    return;
  }
  // An empty slice needs no tables or texture, so the preparation and its checks are skipped.
  if (!EmptySlice && !PrepareVolume(input, outType))
  {
    return;
  }
  output->SetExtent(0, OutputDimensions[0] - 1, 0, OutputDimensions[1] - 1, 0, 0);
  output->SetSpacing(ImageSpacing);
  output->SetOrigin(GlobalPlaneOrigin);
  // The output keeps the input's component count.
  output->AllocateScalars(outType, NumberOfComponents);
  vtkDataArray *values = output->GetPointData()->GetScalars();
  if (EmptySlice)
  {
    values->Fill(0);
    return;
  }
  // UseGPU holds the choice of the last real preparation, and a cached preparation keeps it.
  if (UseGPU)
  {
    SampleSliceGPU(scalars, output);
  }
  else
  {
    SampleSliceCPU(scalars, output);
  }
}

bool vtkQORVolumeSlicer::PrepareVolume(vtkDataSet *input, int outputType)
{
  // The cache key is the input object, its modification time, the GPU switch and the output type.
  // The output type matters because it decides whether the GPU path may be used.
  // TrilinearInterpolation is read at sampling time and needs no new preparation.
  if (input == LastPreparedInput && PrepareTime > input->GetMTime() &&
      GPUEnabled == PreparedGPUEnabled && outputType == PreparedOutputType)
  {
    return true;
  }
  for (int a = 0; a < 3; ++a)
  {
    // At least two samples per axis: the tables interpolate between neighbours, the rectilinear
    // path reads sample 1 for its step, and the shader's nearest lookup stops at samples − 2.
    if (DataDimensions[a] < 2)
    {
      vtkErrorMacro("Cannot slice a volume with fewer than two samples along an axis");
      return false;
    }
  }
  vtkImageData *image = vtkImageData::SafeDownCast(input);
  // A rectilinear grid always goes to the CPU.
  const bool prepared = image ? PrepareVolume(image, outputType)
                              : PrepareVolume(vtkRectilinearGrid::SafeDownCast(input));
  if (!prepared)
  {
    return false;
  }
  // The key is stored only after success, so a failed preparation is retried on the next update.
  PreparedGPUEnabled = GPUEnabled;
  PreparedOutputType = outputType;
  LastPreparedInput = input;
  PrepareTime.Modified();
  return true;
}

bool vtkQORVolumeSlicer::PrepareVolume(vtkImageData *input, int outputType)
{
  const double *spacing = input->GetSpacing();
  bool sizeFits = true;
  for (int a = 0; a < 3; ++a)
  {
    // The volume's physical extent per axis becomes the shader's dimension, which divides
    // positions there. A zero or non-finite size therefore keeps the volume off the GPU.
    DataSize[a] = static_cast<float>((DataDimensions[a] - 1) * spacing[a]);
    sizeFits = sizeFits && DataSize[a] > 0 && std::isfinite(DataSize[a]);
  }
  vtkDataArray *scalars = input->GetPointData()->GetScalars();
  // The && chain stops at the first failing condition, so the provider is created, and the volume
  // uploaded, only when the cheaper checks pass. Only 1 or 3 components fit the texture formats,
  // double input has scale 0, and the output type needs a GL type. The largest dimension must also
  // fit a 3-D texture: 600 slices against a limit of 512 fall back to the CPU.
  UseGPU =
    GPUEnabled && sizeFits && (NumberOfComponents == 1 || NumberOfComponents == 3) &&
    VolumeSlicerTextureFormatOf(scalars->GetDataType()).Scale > 0 && GetGLType(outputType) >= 0 &&
    CreateGPUProvider() &&
    *std::max_element(DataDimensions, DataDimensions + 3) <= GPUProvider->GetMax3DTextureSize() &&
    UploadVolume(scalars);
  if (UseGPU)
  {
    return true;
  }
  // On the CPU path, any texture from an earlier GPU preparation is freed.
  ReleaseVolumeTexture();

  std::vector<float> coordinates[3];
  for (int a = 0; a < 3; ++a)
  {
    coordinates[a].resize(static_cast<size_t>(DataDimensions[a]));
    for (int j = 0; j < DataDimensions[a]; ++j)
    {
      // Positions relative to the first sample. A negative spacing gives decreasing positions,
      // which BuildLookupTables refuses.
      coordinates[a][j] = static_cast<float>(j * spacing[a]);
    }
  }
  return BuildLookupTables(coordinates);
}

bool vtkQORVolumeSlicer::PrepareVolume(vtkRectilinearGrid *input)
{
  // There is no GPU path for rectilinear grids, and a texture from an earlier image input is
  // freed.
  UseGPU = false;
  ReleaseVolumeTexture();
  vtkDataArray *axes[3] = { input->GetXCoordinates(),
                            input->GetYCoordinates(),
                            input->GetZCoordinates() };
  std::vector<float> coordinates[3];
  for (int a = 0; a < 3; ++a)
  {
    // Uneven coordinates are kept as they are, apart from the isolated outliers
    // VolumeSlicerRegularise puts back in step.
    coordinates[a] = VolumeSlicerRegularise(axes[a], DataDimensions[a]);
  }
  return BuildLookupTables(coordinates);
}

// Builds per-axis tables, indexed by table position, that give the lower neighbouring sample's
// offset into the scalars and its interpolation weight. Sample j lands at table index c[j] ×
// (VolumeSlicerTableEnd − 1) / c[n], with the last sample forced to VolumeSlicerTableEnd. Entries
// between two landed samples name the lower one. TableScale turns a physical offset from
// DataOrigin into a table position, and SampleSliceCPU applies it to the plane's start and steps.
bool vtkQORVolumeSlicer::BuildLookupTables(const std::vector<float> coordinates[3])
{
  // Tables map finite, increasing positions only; anything else would leave entries unset.
  for (int a = 0; a < 3; ++a)
  {
    const std::vector<float> &c = coordinates[a];
    // Zero-width bounds or a zero last position would make the scales infinite.
    bool increasing =
      std::isfinite(VolumeSlicerTableEnd / (DataBounds[2 * a + 1] - DataBounds[2 * a])) &&
      std::isfinite((VolumeSlicerTableEnd - 1) / c.back());
    for (size_t j = 1; j < c.size() && increasing; ++j)
    {
      increasing = c[j] > c[j - 1] && std::isfinite(c[j]);
    }
    if (!increasing)
    {
      vtkErrorMacro("Cannot slice a volume whose sample coordinates do not increase");
      return false;
    }
  }
  // The tables are sized once and reused; every entry from 0 to VolumeSlicerTableEnd is rewritten
  // below.
  if (VoxelOffsets[0].empty())
  {
    for (int a = 0; a < 3; ++a)
    {
      VoxelOffsets[a].resize(VolumeSlicerTableEnd + 1);
      VoxelWeights[a].resize(VolumeSlicerTableEnd + 1);
    }
  }
  // The distance in array elements between neighbouring samples along x, y and z, with components
  // interleaved. For 3 components and 256 × 256 samples per slice these are 3, 768 and 196608.
  const vtkIdType strides[3] = { NumberOfComponents,
                                 static_cast<vtkIdType>(NumberOfComponents) * DataDimensions[0],
                                 static_cast<vtkIdType>(NumberOfComponents) * DataDimensions[0] *
                                   DataDimensions[1] };
  for (int a = 0; a < 3; ++a)
  {
    TableScale[a] = VolumeSlicerTableEnd / (DataBounds[2 * a + 1] - DataBounds[2 * a]);
    const std::vector<float> &c = coordinates[a];
    const int n = static_cast<int>(c.size()) - 1;
    const float scale = (VolumeSlicerTableEnd - 1) / c[n];
    vtkIdType *offsets = VoxelOffsets[a].data();
    float *weights = VoxelWeights[a].data();
    int h = 0;
    for (int j = 0; j <= n; ++j)
    {
      const int m = j == n ? VolumeSlicerTableEnd : static_cast<int>(c[j] * scale);
      // Samples closer together than one table step land on the same index, and the later ones are
      // skipped.
      if (m <= h)
      {
        continue;
      }
      // Between two samples: the lower one, its weight falling linearly from 1 to 0.
      const float span = static_cast<float>(m - h);
      for (int k = h; k <= m; ++k)
      {
        offsets[k] = (j - 1) * strides[a];
        // The weight of the lower sample: with h = 10 and m = 14, entries 10..14 get 1, 0.75, 0.5,
        // 0.25 and 0. The next span rewrites entry m with sample j at weight 1, which gives the
        // same value.
        weights[k] = (m - k) / span;
      }
      h = m;
    }
  }
  return true;
}

void vtkQORVolumeSlicer::SampleSliceCPU(vtkDataArray *scalars, vtkImageData *output)
{
  vtkQORVolumeSlicerKernel k;
  k.Width = OutputDimensions[0];
  k.Height = OutputDimensions[1];
  k.Components = NumberOfComponents;
  const double *spacing = output->GetSpacing();
  for (int a = 0; a < 3; ++a)
  {
    k.Offsets[a] = VoxelOffsets[a].data();
    k.Weights[a] = VoxelWeights[a].data();
    // The table position of pixel (0, 0) and its change per column and per row, in the units
    // TableScale fixed.
    k.Start[a] = (GlobalPlaneOrigin[a] - DataOrigin[a]) * TableScale[a];
    k.ColumnStep[a] = GlobalPlaneAxisX[a] * spacing[0] * TableScale[a];
    k.RowStep[a] = GlobalPlaneAxisY[a] * spacing[1] * TableScale[a];
  }
  const vtkIdType nc = NumberOfComponents;
  const vtkIdType d0 = DataDimensions[0];
  const vtkIdType d1 = DataDimensions[1];
  // Element offsets of a cell's eight corners from its lower one: 0, +x, +y and +x+y, then the
  // same four one slice further in z.
  const vtkIdType corners[8] = { 0,
                                 nc,
                                 nc * d0,
                                 nc * (d0 + 1),
                                 nc * d0 * d1,
                                 nc * (d0 * d1 + 1),
                                 nc * d0 * (d1 + 1),
                                 nc * (d0 * (d1 + 1) + 1) };
  std::copy(corners, corners + 8, k.Corners);

  // The arrays are handed over as raw pointers and typed in the dispatch below.
  const void *in = scalars->GetVoidPointer(0);
  void *out = output->GetScalarPointer();
  const int outType = output->GetScalarType();
  const bool linear = TrilinearInterpolation;
  // ExecuteImage took both types.
  vtkQORVolumeSlicerTypes::Dispatch(scalars->GetDataType(),
                                    [&](auto *type)
                                    {
                                      using TIn = std::remove_pointer_t<decltype(type)>;
                                      VolumeSlicerDispatch<TIn>(k, in, outType, out, linear);
                                    });
}

// ---------------------------------------------------------------------------------------
// Sampling on the graphics card

int vtkQORVolumeSlicer::GetGLType(int vtkType)
{
  // Types with no GL counterpart, double among them, get −1. PrepareVolume takes that for the
  // output type as a reason to stay on the CPU; input types are screened by the texture format's
  // scale.
  switch (vtkType)
  {
    case VTK_CHAR:
      return GL_BYTE;
    case VTK_UNSIGNED_CHAR:
      return GL_UNSIGNED_BYTE;
    case VTK_SHORT:
      return GL_SHORT;
    case VTK_UNSIGNED_SHORT:
      return GL_UNSIGNED_SHORT;
    case VTK_INT:
    case VTK_LONG:
      return GL_INT;
    case VTK_UNSIGNED_INT:
    case VTK_UNSIGNED_LONG:
      return GL_UNSIGNED_INT;
    case VTK_FLOAT:
      return GL_FLOAT;
    default:
      return -1;
  }
}

const char *vtkQORVolumeSlicer::GetSliceShaderSource() const
{
  return VolumeSlicerFragmentProgram;
}

bool vtkQORVolumeSlicer::CreateGPUProvider()
{
  // One provider is kept for the filter's life, or until ReleaseGPUResources.
  if (GPUProvider)
  {
    return true;
  }
  if (!qorGPUOGL::IsGPUTested())
  {
    // The first provider of the process runs the test.
    qorGPUOGL test;
  }
  // A missing GPU is not an error; the caller falls back to the CPU without a message.
  if (!qorGPUOGL::IsGPUAvailable())
  {
    return false;
  }
  auto provider = std::make_unique<qorGPUOGL>();
  qorString error;
  // No vertex program is passed, only the slice's fragment program.
  if (!provider->CreateShaders(nullptr, GetSliceShaderSource(), &error))
  {
    vtkErrorMacro("GPUProvider->CreateShaders failed:" << error.GetCStr());
    // The failed provider is dropped, so the next preparation tries again.
    return false;
  }
  GPUProvider = std::move(provider);
  return true;
}

bool vtkQORVolumeSlicer::UploadVolume(vtkDataArray *scalars)
{
  const int type = scalars->GetDataType();
  const VolumeSlicerTextureFormat format = VolumeSlicerTextureFormatOf(type);
  // EnterContext and the EndExecute below bracket every GL call here, on success and failure
  // alike.
  GPUProvider->EnterContext();
  // Only the upload's own errors count.
  for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i)
  {
  }
  if (VolumeTexture)
  {
    // A re-upload replaces the texture of an earlier preparation.
    glDeleteTextures(1, &VolumeTexture);
  }
  glGenTextures(1, &VolumeTexture);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_3D, VolumeTexture);
  // Rows of 1- or 3-component byte data need not start on 4-byte boundaries. Alignment 1, with no
  // row, pixel or image skipping, reads the array as tightly packed.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  glPixelStorei(GL_UNPACK_IMAGE_HEIGHT, 0);
  glPixelStorei(GL_UNPACK_SKIP_IMAGES, 0);
  // Linear filtering serves the trilinear path's texture(); the nearest path uses texelFetch,
  // which ignores filters.
  glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // The program zeroes what lies outside; the edge only has to keep the last samples whole.
  glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // The internal format comes from VolumeSlicerTextureFormatOf and the source layout from the
  // component count and the input's GL type. The data goes up in the array's own order, with x
  // fastest.
  glTexImage3D(GL_TEXTURE_3D,
               0,
               NumberOfComponents == 1 ? format.Single : format.Triple,
               DataDimensions[0],
               DataDimensions[1],
               DataDimensions[2],
               0,
               NumberOfComponents == 1 ? GL_RED : GL_RGB,
               GetGLType(type),
               scalars->GetVoidPointer(0));
  const bool uploaded = glGetError() == GL_NO_ERROR;
  // A failed upload leaves no texture behind: the name is deleted and zeroed.
  if (!uploaded)
  {
    glDeleteTextures(1, &VolumeTexture);
    VolumeTexture = 0;
  }
  GPUProvider->EndExecute();
  if (!uploaded)
  {
    // When this returns false, PrepareVolume falls back to the CPU tables.
    vtkWarningMacro("Unexpected GPU failure,  CPU will be used.");
  }
  return uploaded;
}

void vtkQORVolumeSlicer::SampleSliceGPU(vtkDataArray *scalars, vtkImageData *output)
{
  vtkDataArray *values = output->GetPointData()->GetScalars();
  const int w = OutputDimensions[0];
  const int h = OutputDimensions[1];
  const double *spacing = output->GetSpacing();
  float columnStep[3];
  float rowStep[3];
  float offset[3];
  float samples[3];
  bool finite = true;
  for (int a = 0; a < 3; ++a)
  {
    // Steps and offset are in physical units relative to the first sample, unlike the CPU's table
    // units, and the program compares them against DataSize.
    columnStep[a] = static_cast<float>(GlobalPlaneAxisX[a] * spacing[0]);
    rowStep[a] = static_cast<float>(GlobalPlaneAxisY[a] * spacing[1]);
    offset[a] = static_cast<float>(GlobalPlaneOrigin[a] - DataOrigin[a]);
    samples[a] = static_cast<float>(DataDimensions[a]);
    finite = finite && std::isfinite(columnStep[a]) && std::isfinite(rowStep[a]) &&
             std::isfinite(offset[a]);
  }
  if (!finite)
  {
    // A plane out of single precision's reach misses the volume.
    values->Fill(0);
    return;
  }
  // One fragment per output pixel.
  GPUProvider->SetResultSize(w, h);
  qorString error;
  // On failure the output is zeros, as for a slice that misses the volume.
  if (!GPUProvider->BeginExecute(&error))
  {
    vtkErrorMacro("GPUProvider->BeginExecute failed:" << error.GetCStr());
    values->Fill(0);
    return;
  }
  if (!GPUProvider->IsResultFloat())
  {
    // Results in 8 bits would clamp every value to 0..1.
    GPUProvider->EndExecute();
    vtkErrorMacro("GPUProvider->BeginExecute failed:"
                  << "the result texture holds 8 bits per channel only");
    values->Fill(0);
    return;
  }
  // The names match the fragment program's uniforms: pl_x and pl_y are the per-pixel steps, and
  // pl_ofs is the position of pixel (0, 0).
  GPUProvider->SetParameterVec3("pl_x", columnStep);
  GPUProvider->SetParameterVec3("pl_y", rowStep);
  GPUProvider->SetParameterVec3("pl_ofs", offset);
  GPUProvider->SetParameterVec3("dimension", DataSize);
  GPUProvider->SetParameterVec3("samples", samples);
  GPUProvider->SetParameterFloat("scale",
                                 VolumeSlicerTextureFormatOf(scalars->GetDataType()).Scale);
  GPUProvider->SetParameterInt("interpolate", TrilinearInterpolation ? 1 : 0);
  const int outType = output->GetScalarType();
  // Every output type but float is whole-numbered, so values within 1/64 of an integer are snapped
  // before truncation.
  GPUProvider->SetParameterInt("whole", outType == VTK_FLOAT ? 0 : 1);
  // The texture goes on unit 0, the unit the voxels sampler is set to.
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_3D, VolumeTexture);
  GPUProvider->SetParameterInt("voxels", 0);
  // SetupProjection and RenderQuad draw the program over the w × h result. The result is read only
  // after PostRender and EndExecute.
  GPUProvider->SetupProjection();
  GPUProvider->RenderQuad();
  GPUProvider->PostRender();
  GPUProvider->EndExecute();

  // Only 1 or 3 components get this far, so more than one means RGB.
  const bool rgb = NumberOfComponents > 1;
  void *out = output->GetScalarPointer();
  if (outType == VTK_FLOAT)
  {
    // Float output takes the result straight into its array.
    GPUProvider->GetResult(out, GL_FLOAT, rgb);
    return;
  }
  // Other types are read into floats first and then converted as on the CPU; the buffer holds one
  // float per output element.
  std::vector<float> result(static_cast<size_t>(w) * h * NumberOfComponents);
  GPUProvider->GetResult(result.data(), GL_FLOAT, rgb);
  VolumeSlicerGPUStoredTypes::Dispatch(
    outType, out, [&](auto *output) { VolumeSlicerStoreGPU(result, output); });
}

void vtkQORVolumeSlicer::ReleaseVolumeTexture()
{
  // Deleting needs the provider's context; without a provider, only the name is forgotten.
  if (VolumeTexture && GPUProvider)
  {
    GPUProvider->EnterContext();
    glDeleteTextures(1, &VolumeTexture);
    GPUProvider->EndExecute();
  }
  VolumeTexture = 0;
}

void vtkQORVolumeSlicer::ReleaseGPUResources()
{
  // The texture goes first, while the provider and its context still exist.
  ReleaseVolumeTexture();
  GPUProvider.reset();
  // The next sampling uses the CPU until a preparation with the GPU switched on succeeds.
  UseGPU = false;
}

// ---------------------------------------------------------------------------------------
// Polygon output

void vtkQORVolumeSlicer::ExecutePolygon(vtkImageData *texture, vtkPolyData *output)
{
  // Clears the previous polygon, so every early return leaves an empty output.
  output->Initialize();
  if (!texture)
  {
    vtkErrorMacro("No texture specified");
    return;
  }
  // The origin the image slicer chose, its fit included, so the texture lands where it was cut.
  texture->GetOrigin(GlobalPlaneOrigin);
  float points[12][3];
  const int count = WalkBox(GlobalPlaneOrigin, points);
  // Fewer than three corners, or three whose first two coincide, give no polygon.
  if (count < 3 || (count == 3 && vtkMath::Distance2BetweenPoints(points[0], points[1]) < 1e-10))
  {
    return;
  }

  int extent[6];
  texture->GetExtent(extent);
  // The texture's size in pixels and in physical units; texture coordinates are in-plane offsets
  // from its origin divided by the physical size.
  const int w = extent[1] - extent[0] + 1;
  const int h = extent[3] - extent[2] + 1;
  const double *spacing = texture->GetSpacing();
  const double width = spacing[0] * w;
  const double height = spacing[1] * h;

  vtkNew<vtkPoints> vertices;
  vertices->SetNumberOfPoints(count);
  vtkNew<vtkDoubleArray> tcoords;
  tcoords->SetNumberOfComponents(2);
  tcoords->SetNumberOfTuples(count);
  for (int k = 0; k < count; ++k)
  {
    vertices->SetPoint(k, points[k][0], points[k][1], points[k][2]);
    double u = 0;
    double v = 0;
    // A texture without size gives every point (0, 0) rather than dividing by zero.
    if (w > 0 && h > 0 && width != 0 && height != 0)
    {
      PlaneCoordinates(GlobalPlaneOrigin, points[k], u, v);
      u /= width;
      v /= height;
    }
    tcoords->SetTuple2(k, u, v);
  }

  // Around point 0 by the angle each point makes, seen from point 0, with the direction to
  // the farthest point: convex, whatever the cut's shape.
  double directions[12][3];
  int farthest = 0;
  double farthestDistance = -1;
  for (int k = 0; k < count; ++k)
  {
    double length = 0;
    for (int a = 0; a < 3; ++a)
    {
      directions[k][a] = points[k][a] - points[0][a];
      length += directions[k][a] * directions[k][a];
    }
    length = std::sqrt(length);
    // Point 0 itself is never the reference direction.
    if (k > 0 && length > farthestDistance)
    {
      farthestDistance = length;
      farthest = k;
    }
    // A duplicate of point 0 keeps a zero direction and gets key 0.
    if (length != 0)
    {
      for (double &component : directions[k])
      {
        component /= length;
      }
    }
  }
  const double *f = directions[farthest];
  const double normal[3] = { GlobalPlaneAxisZ[0], GlobalPlaneAxisZ[1], GlobalPlaneAxisZ[2] };
  double keys[12];
  // Example: square corners (0,0), (0,1), (1,0), (1,1) in the plane z = 0 with normal (0, 0, 1).
  // The point farthest from point 0 is (1,1), and the keys are −π/4 for (0,1), π/4 for (1,0) and 0
  // for (1,1). The order therefore becomes (0,0), (0,1), (1,1), (1,0).
  for (int k = 1; k < count; ++k)
  {
    double cross[3];
    vtkMath::Cross(f, directions[k], cross);
    // The negated signed angle from f to the point around the plane normal. Seen from a corner of
    // a convex polygon, the other corners span less than half a turn, so the angles do not wrap.
    keys[k] = -std::atan2(vtkMath::Dot(cross, normal), vtkMath::Dot(f, directions[k]));
  }
  vtkIdType order[12] = { 0 };
  // Only point 0 starts placed, and it always comes first.
  bool placed[12] = { true };
  for (int slot = 1; slot < count; ++slot)
  {
    // This starting value is above any key, since keys lie within −π..π.
    double best = 99999;
    int pick = 0;
    for (int k = 1; k < count; ++k)
    {
      // A later point wins a tie.
      if (!placed[k] && keys[k] <= best)
      {
        best = keys[k];
        pick = k;
      }
    }
    placed[pick] = true;
    order[slot] = pick;
  }
  vtkNew<vtkCellArray> polygons;
  // One cell through all the points in the sorted order.
  polygons->InsertNextCell(count, order);

  output->SetPoints(vertices);
  output->GetPointData()->SetTCoords(tcoords);
  output->SetPolys(polygons);
}

/*
 * Draws the iso-surface of an image volume on the graphics card when it can, and hands every other
 * frame to the base mapper's CPU marching-cubes drawing. Render checks the scalars and the input
 * type, then DrawIsosurfaceGPU does three things: it stages the volume once per input and window
 * through InitializeGPURendering, builds the pyramid's counts once per contour value, and draws
 * the vertices with matrices made from the volume's pose and the active camera, followed by an
 * outline of three faces of the box. StagedInput, StageTime and PyramidBuilt together decide what
 * is redone each frame, and ReleaseGPUResources resets all three.
 */
#include "vtkQORContourVolumeMapperGPU.h"

#include "vtkQORContourHistoPyramid.h"

#include <vtkCamera.h>
#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkDataArray.h>
#include <vtkDataSet.h>
#include <vtkImageData.h>
#include <vtkMatrix3x3.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkOpenGLActor.h>
#include <vtkOpenGLPolyDataMapper.h>
#include <vtkOpenGLRenderWindow.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>
#include <vtkTimerLog.h>
#include <vtkUnsignedCharArray.h>
#include <vtkVolume.h>
#include <vtk_glew.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <system_error>

vtkObjectFactoryNewMacro(vtkQORContourVolumeMapperGPU);

namespace
{
/** The queries through which drivers tell their video memory. */
const GLenum ContourGPUDedicatedMemoryNVX = 0x9047;
const GLenum ContourGPUTextureFreeMemoryATI = 0x87FC;
const int ContourGPURendererVideoMemoryMESA = 0x8187;

/** Whether the current context lists the extension `name`. */
bool vtkQORContourVolumeMapperGPUHasExtension(const char *name)
{
  // Walks the indexed list of extension names; a context that reports no count leaves count at 0
  // and the answer false.
  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint i = 0; i < count; ++i)
  {
    const auto *extension = reinterpret_cast<const char *>(glGetStringi(GL_EXTENSIONS, i));
    if (extension && std::strcmp(extension, name) == 0)
    {
      return true;
    }
  }
  return false;
}
} // namespace

/** Three faces of the volume's box drawn as lines, coloured per face. */
struct vtkQORContourVolumeMapperGPU::Frame
{
  Frame()
  {
    this->Mapper->SetInputData(this->Lines);
    // Colours are per-cell RGB bytes used as they stand rather than mapped through a lookup table,
    // and lighting is off so each face keeps its flat colour.
    this->Mapper->SetScalarModeToUseCellData();
    this->Mapper->SetColorModeToDirectScalars();
    // The actor's user matrix is Pose, which DrawVolumeFrame overwrites with the volume's matrix
    // each frame, so the outline's points stay in data coordinates.
    this->Actor->SetUserMatrix(this->Pose);
    this->Actor->GetProperty()->LightingOff();
  }

  /** Lays the faces from the first sample `first` over the extents `extent`. */
  void Update(const double first[3], const double extent[3])
  {
    // Skips the rebuild when the box has not moved; the initial Extent of -1 on each axis makes
    // the first call with a non-negative extent always build.
    if (std::equal(first, first + 3, this->First) && std::equal(extent, extent + 3, this->Extent))
    {
      return;
    }
    std::copy(first, first + 3, this->First);
    std::copy(extent, extent + 3, this->Extent);
    // Corner 0 is the first sample; the other six are the box corners on the three faces that
    // touch it, given as unit offsets and scaled by extent.
    static const int corners[7][3] = { { 0, 0, 0 }, { 0, 1, 0 }, { 1, 1, 0 }, { 1, 0, 0 },
                                       { 1, 0, 1 }, { 0, 0, 1 }, { 0, 1, 1 } };
    vtkNew<vtkPoints> points;
    for (const int *corner : corners)
    {
      points->InsertNextPoint(first[0] + corner[0] * extent[0],
                              first[1] + corner[1] * extent[1],
                              first[2] + corner[2] * extent[2]);
    }
    // The z, y and x faces through the first sample, in blue, green and red.
    const vtkIdType faces[3][5] = { { 0, 1, 2, 3, 0 }, { 0, 3, 4, 5, 0 }, { 0, 5, 6, 1, 0 } };
    const unsigned char colours[3][3] = { { 0, 0, 255 }, { 0, 255, 0 }, { 255, 0, 0 } };
    vtkNew<vtkCellArray> lines;
    vtkNew<vtkUnsignedCharArray> scalars;
    scalars->SetNumberOfComponents(3);
    for (int face = 0; face < 3; ++face)
    {
      // Each face is a closed polyline of five ids, its last repeating corner 0, with one colour
      // tuple per cell in the same order.
      lines->InsertNextCell(5, faces[face]);
      scalars->InsertNextTypedTuple(colours[face]);
    }
    this->Lines->SetPoints(points);
    this->Lines->SetLines(lines);
    this->Lines->GetCellData()->SetScalars(scalars);
  }

  vtkNew<vtkPolyData> Lines;
  vtkNew<vtkOpenGLPolyDataMapper> Mapper;
  vtkNew<vtkOpenGLActor> Actor;
  vtkNew<vtkMatrix4x4> Pose;
  double First[3] = { 0, 0, 0 };
  double Extent[3] = { -1, -1, -1 };
};

vtkQORContourVolumeMapperGPU::vtkQORContourVolumeMapperGPU()
  : Pyramid(new vtkQORContourHistoPyramid)
  , Outline(new Frame)
{
  // Set so that the CPU drawing of this mapper takes the normals of 8- and 16-bit data from
  // integer gradients.
  this->IntegerGradientDrawing = true;
  // Beside the program, never in the current folder.
  std::error_code error;
  // Resolves the running program's path through Linux's /proc; when that fails or gives a relative
  // path, ShaderFolder stays empty.
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error && program.is_absolute())
  {
    this->ShaderFolder = program.parent_path().string() + "/Shaders/";
  }
}

vtkQORContourVolumeMapperGPU::~vtkQORContourVolumeMapperGPU()
{
  this->ReleaseGPUResources();
}

void vtkQORContourVolumeMapperGPU::SetGPUEnabled(int enabled)
{
  // Repeating the current value leaves the caches, the pyramid and the modified time untouched.
  if (enabled == this->GPUEnabled)
  {
    return;
  }
  this->GPUEnabled = enabled;
  this->Modified();
  if (enabled)
  {
    this->InvalidateCaches();
  }
  else
  {
    this->PyramidBuilt = 0;
  }
}

void vtkQORContourVolumeMapperGPU::Render(vtkRenderer *renderer, vtkVolume *volume)
{
  vtkDataSet *input = this->GetUpdatedInput();
  vtkDataArray *scalars = input ? input->GetPointData()->GetScalars() : nullptr;
  if (!scalars)
  {
    vtkErrorMacro("No data for rendering");
    return;
  }
  if (!ExtractionTypes::Supports(scalars->GetDataType()))
  {
    vtkErrorMacro("Only 8/16 bit integers and 32 bit floats are supported.");
    return;
  }
  if (!vtkImageData::SafeDownCast(input))
  {
    this->GPUAvailable = 0;
  }
  // A frame the GPU way cannot draw is drawn on the CPU at once, not left empty.
  if (this->GPUEnabled && this->GPUAvailable && scalars->GetDataType() != VTK_DOUBLE &&
      this->DrawIsosurfaceGPU(renderer, volume, scalars))
  {
    return;
  }
  // Reached when the GPU way is off or unavailable, the scalars are double, or DrawIsosurfaceGPU
  // returned false.
  this->RenderCPU(renderer, volume, scalars);
}

bool vtkQORContourVolumeMapperGPU::DrawIsosurfaceGPU(vtkRenderer *renderer,
                                                     vtkVolume *volume,
                                                     vtkDataArray *scalars)
{
  auto *window = vtkOpenGLRenderWindow::SafeDownCast(renderer->GetRenderWindow());
  // Returning false here leaves GPUAvailable as it was, so a later frame in an OpenGL window can
  // still take the GPU way.
  if (!window)
  {
    return false;
  }
  if (!this->IsDataValid(true))
  {
    // Said why; neither way has anything to draw.
    return true;
  }
  if (!this->InitializeGPURendering(window, scalars))
  {
    return false;
  }
  this->Timer->StartTimer();
  // Once the volume is staged, the counts depend only on the contour value, so a changed value
  // rebuilds them without staging the volume again.
  if (!this->PyramidBuilt || this->PyramidContourValue != this->ContourValue)
  {
    this->Pyramid->Build(this->ContourValue);
    this->PyramidBuilt = 1;
    this->PyramidContourValue = this->ContourValue;
  }
  // Beyond what the pyramid counts exactly, the walk to a key would find the wrong vertex; the
  // CPU way draws such a surface at a coarser level instead.
  if (this->Pyramid->GetKeyCount() >= vtkQORContourHistoPyramid::MaximumKeyCount)
  {
    // Returns without recording TimeToDraw, so the previous frame's time stands.
    this->Timer->StopTimer();
    return false;
  }

  // The surface is placed as the CPU way places it: from the first sample, in the volume's pose.
  auto *image = vtkImageData::SafeDownCast(this->GetInput());
  // Only an image reaches this point, because Render clears GPUAvailable for any other input.
  const int *extent = image->GetExtent();
  double first[3];
  double spacing[3];
  double center[3];
  double size[3];
  vtkNew<vtkMatrix4x4> toFrame;
  for (int axis = 0; axis < 3; ++axis)
  {
    spacing[axis] = image->GetSpacing()[axis];
    // Example: origin 10, extent 4 to 104 and spacing 0.5 give first 12, size 50 and center 25, so
    // the frame's origin is translated to 37, the middle of the box on that axis.
    first[axis] = image->GetOrigin()[axis] + extent[2 * axis] * spacing[axis];
    size[axis] = (extent[2 * axis + 1] - extent[2 * axis]) * spacing[axis];
    center[axis] = 0.5 * size[axis];
    toFrame->SetElement(axis, 3, first[axis] + center[axis]);
  }
  vtkNew<vtkMatrix4x4> toWorld;
  vtkMatrix4x4::Multiply4x4(volume->GetMatrix(), toFrame, toWorld);
  int width = 0;
  int height = 0;
  renderer->GetTiledSize(&width, &height);
  // A zero-height viewport falls back to an aspect of 1 instead of dividing by zero.
  const double aspect = height > 0 ? static_cast<double>(width) / height : 1.0;
  vtkCamera *camera = renderer->GetActiveCamera();
  vtkNew<vtkMatrix4x4> toDevice;
  // The camera's projection and view for this aspect, over the depth range -1 to 1, composed with
  // the pose, take frame coordinates to device coordinates.
  vtkMatrix4x4::Multiply4x4(
    camera->GetCompositeProjectionTransformMatrix(aspect, -1, 1), toWorld, toDevice);
  // Normals turn with the inverse transpose of the frame's linear part.
  vtkNew<vtkMatrix3x3> normals;
  for (int i = 0; i < 3; ++i)
  {
    for (int j = 0; j < 3; ++j)
    {
      // Only the upper-left 3x3 block is taken, because translation does not move normals.
      normals->SetElement(i, j, toWorld->GetElement(i, j));
    }
  }
  normals->Invert();
  normals->Transpose();
  vtkQORContourHistoPyramid::View view;
  view.ToDevice = toDevice;
  view.ToWorld = toWorld;
  view.Normals = normals;
  const double *eye = camera->GetPosition();
  for (int i = 0; i < 3; ++i)
  {
    view.Eye[i] = static_cast<float>(eye[i]);
  }
  // The viewport is this renderer's tile size in pixels.
  view.Viewport[0] = static_cast<float>(width);
  view.Viewport[1] = static_cast<float>(height);
  this->Pyramid->Draw(view, this->ContourValue, spacing, center);

  // The outline is drawn after the surface, in the same frame, and its time counts in TimeToDraw.
  this->DrawVolumeFrame(renderer, volume, first, size);
  this->Timer->StopTimer();
  // Kept above zero, so a measured drawing time is never 0.
  this->TimeToDraw = std::max(this->Timer->GetElapsedTime(), 0.0001);
  return true;
}

bool vtkQORContourVolumeMapperGPU::InitializeGPURendering(vtkOpenGLRenderWindow *window,
                                                          vtkDataArray *scalars)
{
  vtkDataSet *input = this->GetInput();
  // Changed scalars are staged and counted again.
  if (this->Pyramid->ExistsIn(window) && this->StagedInput == input &&
      input->GetMTime() <= this->StageTime)
  {
    // Same input, same window and no change since staging: the texture and any counts built from
    // it still hold.
    return true;
  }
  // Whatever was staged before is released first, which also clears PyramidBuilt and StagedInput
  // until staging succeeds.
  this->ReleaseGPUResources();
  if (!GLEW_VERSION_3_2)
  {
    this->GPUAvailable = 0;
    vtkWarningMacro("too old graphics card or driver!");
    return false;
  }
  // Lets the pyramid report through this object's error or warning macros, chosen by the flag.
  const auto report = [this](bool error, const std::string &text)
  {
    if (error)
    {
      vtkErrorMacro(<< text);
    }
    else
    {
      vtkWarningMacro(<< text);
    }
  };
  auto *image = vtkImageData::SafeDownCast(input);
  // The pyramid is handed the video memory the driver reports, which is 0 when the driver tells
  // nothing.
  if (!this->Pyramid->Create(
        window, scalars, image->GetDimensions(), QueryVideoMemory(), this->ShaderFolder, report))
  {
    vtkWarningMacro("create texture failed.");
    this->GPUAvailable = 0;
    return false;
  }
  this->StagedInput = input;
  this->StageTime.Modified();
  // Newly staged scalars have no counts yet, so the next draw builds them whatever the contour
  // value.
  this->PyramidBuilt = 0;
  return true;
}

void vtkQORContourVolumeMapperGPU::ReleaseGPUResources()
{
  this->Pyramid->Release();
  this->PyramidBuilt = 0;
  this->StagedInput = nullptr;
}

void vtkQORContourVolumeMapperGPU::DrawVolumeFrame(vtkRenderer *renderer,
                                                   vtkVolume *volume,
                                                   const double first[3],
                                                   const double extent[3])
{
  this->Outline->Pose->DeepCopy(volume->GetMatrix());
  this->Outline->Update(first, extent);
  this->Outline->Mapper->Render(renderer, this->Outline->Actor);
}

void vtkQORContourVolumeMapperGPU::ReleaseGraphicsResources(vtkWindow *window)
{
  // The pyramid is released only when it lives in the given window; releasing another window
  // leaves the staged volume in place.
  if (this->Pyramid->ExistsIn(vtkOpenGLRenderWindow::SafeDownCast(window)))
  {
    this->ReleaseGPUResources();
  }
  // The outline's mapper and actor hold their own OpenGL objects and are freed for any window.
  this->Outline->Mapper->ReleaseGraphicsResources(window);
  this->Outline->Actor->ReleaseGraphicsResources(window);
  this->Superclass::ReleaseGraphicsResources(window);
}

std::uint64_t vtkQORContourVolumeMapperGPU::QueryVideoMemory()
{
  // Drivers are asked in turn and the first positive answer wins; kilobytes shift left by 10 into
  // bytes, so 8,388,608 KB give 8 GiB.
  if (vtkQORContourVolumeMapperGPUHasExtension("GL_NVX_gpu_memory_info"))
  {
    GLint kilobytes = 0;
    glGetIntegerv(ContourGPUDedicatedMemoryNVX, &kilobytes);
    if (kilobytes > 0)
    {
      return static_cast<std::uint64_t>(kilobytes) << 10;
    }
  }
  if (vtkQORContourVolumeMapperGPUHasExtension("GL_ATI_meminfo"))
  {
    GLint free[4] = {};
    glGetIntegerv(ContourGPUTextureFreeMemoryATI, free);
    // Only the first of the four returned values is used.
    if (free[0] > 0)
    {
      return static_cast<std::uint64_t>(free[0]) << 10;
    }
  }
  // Mesa's drivers answer through GLX, whose entry points are looked up at run time.
  using ProcAddress = void (*(*)(const unsigned char *))();
  using RendererQuery = int (*)(int, unsigned int *);
  // Without a GLX loader in the process, lookUp is null, the Mesa query is skipped and the answer
  // falls through to 0.
  const auto lookUp = reinterpret_cast<ProcAddress>(dlsym(RTLD_DEFAULT, "glXGetProcAddressARB"));
  const auto query =
    lookUp ? reinterpret_cast<RendererQuery>(lookUp(
               reinterpret_cast<const unsigned char *>("glXQueryCurrentRendererIntegerMESA")))
           : nullptr;
  unsigned int megabytes = 0;
  if (query && query(ContourGPURendererVideoMemoryMESA, &megabytes) && megabytes > 0)
  {
    // Mesa reports megabytes, which shift left by 20 into bytes.
    return static_cast<std::uint64_t>(megabytes) << 20;
  }
  return 0;
}

void vtkQORContourVolumeMapperGPU::PrintSelf(ostream &os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "GPUEnabled: " << this->GPUEnabled << "\n";
  os << indent << "GPUAvailable: " << this->GPUAvailable << "\n";
  os << indent << "PyramidBuilt: " << this->PyramidBuilt << "\n";
  os << indent << "PyramidContourValue: " << this->PyramidContourValue << "\n";
  os << indent << "ShaderFolder: " << this->ShaderFolder << "\n";
  os << indent << "TextureSize: " << this->Pyramid->GetTextureSize() << "\n";
  os << indent << "TextureSlices: " << this->Pyramid->GetTextureSlices() << "\n";
  os << indent << "PyramidLevels: " << this->Pyramid->GetPyramidLevels() << "\n";
  os << indent << "KeyCount: " << this->Pyramid->GetKeyCount() << "\n";
}

/*
 * Hosts a VTK render window inside a wxWidgets OpenGL canvas and carries GUI input into it. The
 * render window's observers call back here to make the canvas's context current, ask whether it is
 * current, and swap buffers, so VTK draws through this canvas. Paint, size, mouse and key events
 * take one of two paths: to the installed VTK interactor style when one is set, or else as
 * interaction events to the attached mouse device. SetRenderWindow must come first; the GL side is
 * set up lazily on the first render after the canvas is shown. Capture feeds image saving (with
 * resolution written into BMP and PNG headers) and stereo movie frames that are taken while
 * dragging.
 */
#include "qorRWIBase.h"

#include "qorCheckGuiThread.h"
#include "qorDesktopHelpers.h"
#include "qorDeviceButtonsPadMouse.h"
#include "qorEvent.h"
#include "qorEventInteraction.h"
#include "qorLog.h"
#include "qorMessagePresenter.h"
#include "qorView.h"

#include <vtkBMPWriter.h>
#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkGenericRenderWindowInteractor.h>
#include <vtkImageAppend.h>
#include <vtkImageData.h>
#include <vtkJPEGWriter.h>
#include <vtkMath.h>
#include <vtkNew.h>
#include <vtkPNGWriter.h>
#include <vtkPostScriptWriter.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkRendererCollection.h>
#include <vtkTIFFWriter.h>
#include <vtkUnsignedCharArray.h>
#include <vtkWindowToImageFilter.h>
#include <wx/dcclient.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/utils.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

// Last: the GL window-system header defines macros (None, Bool, Status) that clash with
// names in the headers above.
#include <GL/glx.h>

namespace
{
// Zero-terminated wxGLCanvas attribute list: RGBA, double buffering and a 24-bit depth buffer.
const int CanvasAttributes[] = { WX_GL_RGBA, WX_GL_DOUBLEBUFFER, WX_GL_DEPTH_SIZE, 24, 0 };
// Ties m_Timer to the EVT_TIMER entry of the event table below.
const int RWIBaseTimerId = 1001;

/** Bits of the modifier keys of an interaction event: 0 shift, 1 control, 2 alt. */
int RWIBaseModifiers(const wxMouseEvent &event)
{
  // Example: Ctrl+Alt held gives 2 | 4 = 6.
  return (event.ShiftDown() ? 1 : 0) | (event.ControlDown() ? 2 : 0) | (event.AltDown() ? 4 : 0);
}

/** The lower-cased extension of a file name, empty without one. */
wxString RWIBaseExtension(const qorString &name)
{
  return wxFileName(name.ToWx()).GetExt().Lower();
}

/** The name itself, or the one the user chooses when it names no file with an extension. */
qorString RWIBaseTargetName(const qorString &name, const char *wildcard)
{
  // An empty name, or one without an extension such as "shot", sends the user to the save dialog;
  // "shot.png" is used as it stands.
  const wxFileName file(name.ToWx());
  if (!name.IsEmpty() && file.HasExt())
  {
    return name;
  }
  // Proposed in its own folder when that exists, else by its name alone.
  const wxString proposal = file.GetPath().empty() || !wxDirExists(file.GetPath())
                              ? file.GetFullName()
                              : file.GetFullPath();
  return qorString(
    qorGetSaveFile(qorString(proposal).GetCStr(), wildcard, "Save File", nullptr, true).c_str());
}

/** Writes the bytes to the file; logs and answers false when that fails. */
bool RWIBaseWriteFile(const qorString &name, const unsigned char *bytes, size_t count)
{
  // Truncates any existing file so that a shorter image leaves no old bytes behind.
  std::ofstream file(name.GetCStr(), std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char *>(bytes), static_cast<std::streamsize>(count));
  file.close();
  // Checked after close, so that a failure while flushing also counts.
  if (!file)
  {
    qorErrorMacro("Cannot write the image file " << name.GetCStr());
    return false;
  }
  return true;
}

// Writes value as four bytes, lowest first; 2000 (0x7D0) becomes D0 07 00 00.
void RWIBaseStoreLittleEndian(unsigned char *at, int32_t value)
{
  const auto bits = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i)
  {
    at[i] = static_cast<unsigned char>(bits >> (8 * i));
  }
}

// Appends value as four bytes, highest first; 9 becomes 00 00 00 09, as PNG lengths and numbers
// are stored.
void RWIBaseAppendBigEndian(std::string &bytes, uint32_t value)
{
  for (int i = 3; i >= 0; --i)
  {
    bytes += static_cast<char>(value >> (8 * i));
  }
}

/** The CRC of PNG chunks (ISO 3309, reflected polynomial 0xEDB88320). */
uint32_t RWIBasePngCrc(const std::string &bytes)
{
  // Bit-at-a-time form of the table-free CRC-32: start all ones, shift out each bit and apply the
  // polynomial when the low bit was set, invert at the end.
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char byte : bytes)
  {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit)
    {
      crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
  }
  return crc ^ 0xFFFFFFFFu;
}

/**
  The PNG file with a physical-pixel-dimensions chunk (pixels per metre) right after its
  header chunk, which is where the format wants it: before the image data.
*/
std::string RWIBaseWithPngResolution(const std::string &png, uint32_t x, uint32_t y)
{
  // Signature (8 bytes), then the header chunk: length, type, 13 bytes of data, CRC.
  const size_t afterHeader = 8 + 4 + 4 + 13 + 4;
  // Data too short or without a header chunk at byte 12 comes back unchanged rather than being
  // damaged.
  if (png.size() < afterHeader || png.compare(12, 4, "IHDR") != 0)
  {
    return png;
  }
  // The CRC covers the chunk type and data but not the length, so the type starts the string the
  // CRC is taken of.
  std::string chunk = "pHYs";
  RWIBaseAppendBigEndian(chunk, x);
  RWIBaseAppendBigEndian(chunk, y);
  // Unit specifier 1 means the two numbers are pixels per metre.
  chunk += static_cast<char>(1);
  std::string inserted;
  // Length of the data alone: two 4-byte numbers plus the unit byte.
  RWIBaseAppendBigEndian(inserted, 9);
  inserted += chunk;
  RWIBaseAppendBigEndian(inserted, RWIBasePngCrc(chunk));
  // Example: the first 33 bytes (signature and header chunk), then the 21-byte pHYs chunk, then
  // the rest of the file.
  return png.substr(0, afterHeader) + inserted + png.substr(afterHeader);
}

/** The frame number of a name "movie_NNNNN.png", -1 for other names. */
int RWIBaseMovieFrameNumber(const wxString &name)
{
  wxString digits;
  long number = -1;
  // StartsWith leaves what follows "movie_" in digits, EndsWith then cuts ".png" off it;
  // "movie_00042.png" gives 42, "movie_.png" and "movie_1a.png" give -1.
  if (name.StartsWith("movie_", &digits) && digits.EndsWith(".png", &digits) && !digits.empty() &&
      digits.find_first_not_of("0123456789") == wxString::npos && digits.ToLong(&number))
  {
    return static_cast<int>(number);
  }
  return -1;
}
} // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(qorRWIBase, wxGLCanvas)
  EVT_PAINT(qorRWIBase::HandlePaint)
  EVT_ERASE_BACKGROUND(qorRWIBase::HandleEraseBackground)
  EVT_LEFT_DCLICK(qorRWIBase::HandleLeftDoubleClick)
  EVT_LEFT_DOWN(qorRWIBase::HandleLeftDown)
  EVT_LEFT_UP(qorRWIBase::HandleLeftUp)
  EVT_MIDDLE_DOWN(qorRWIBase::HandleMiddleDown)
  EVT_MIDDLE_UP(qorRWIBase::HandleMiddleUp)
  EVT_RIGHT_DOWN(qorRWIBase::HandleRightDown)
  EVT_RIGHT_UP(qorRWIBase::HandleRightUp)
  EVT_MOTION(qorRWIBase::HandleMotion)
  EVT_MOUSEWHEEL(qorRWIBase::HandleWheel)
  EVT_TIMER(RWIBaseTimerId, qorRWIBase::HandleTimer)
  EVT_KEY_DOWN(qorRWIBase::HandleKeyDown)
  EVT_KEY_UP(qorRWIBase::HandleKeyUp)
  EVT_CHAR(qorRWIBase::HandleChar)
  EVT_SIZE(qorRWIBase::HandleSize)
  EVT_MOUSE_CAPTURE_LOST(qorRWIBase::HandleCaptureLost)
wxEND_EVENT_TABLE()
  // clang-format on

  qorRWIBase::qorRWIBase(wxWindow *parent,
                         wxWindowID id,
                         const wxPoint &pos,
                         const wxSize &size,
                         long style,
                         const wxString &name)
  : wxGLCanvas(parent, id, CanvasAttributes, pos, size, style, name)
  , m_Interactor(vtkSmartPointer<vtkGenericRenderWindowInteractor>::New())
  , m_Callback(vtkCallbackCommand::New())
  , m_Timer(this, RWIBaseTimerId)
{
  // Starts hidden; Render does nothing until the canvas is shown on screen.
  Hide();
  // The one callback object serves both the interactor's timer requests and the render window's
  // context events, with this as its client data.
  m_Callback->SetCallback(&qorRWIBase::OnRenderWindowEvent);
  m_Callback->SetClientData(this);
  // No style until an owner installs one: events go to the mouse device.
  m_Interactor->SetInteractorStyle(nullptr);
  // Styles that ask for timers reach the wxTimer through this observer.
  m_Interactor->AddObserver(vtkCommand::CreateTimerEvent, m_Callback);
}

qorRWIBase::~qorRWIBase()
{
  // Stopped first so that no tick reaches the interactor while the object is torn down.
  m_Timer.Stop();
  // Detaches the observers from the render window before the callback they point to is deleted.
  SetRenderWindow(nullptr);
  m_Interactor->RemoveObserver(m_Callback);
  // Created with New in the constructor, so Delete drops that reference.
  m_Callback->Delete();
}

vtkRenderWindowInteractor *qorRWIBase::GetInteractor() const
{
  return m_Interactor;
}

void qorRWIBase::SetRenderWindow(vtkGenericOpenGLRenderWindow *renderWindow)
{
  qorGuiThreadCheckMacro();
  // Setting the same window again would add its observers twice.
  if (renderWindow == m_RenderWindow)
  {
    return;
  }
  if (m_RenderWindow)
  {
    m_RenderWindow->RemoveObserver(m_Callback);
    m_RenderWindow->SetInteractor(nullptr);
  }
  m_RenderWindow = renderWindow;
  // A new window must be initialized from the canvas's context again on the next render.
  m_GLInitialized = false;
  // GetCamera looks the camera up again in the new window.
  m_Camera = nullptr;
  m_Interactor->SetRenderWindow(renderWindow);
  if (!m_RenderWindow)
  {
    return;
  }
  // Nothing renders before the first paint has given the window the canvas's context.
  m_RenderWindow->SetReadyForRendering(false);
  for (unsigned long event : { vtkCommand::WindowMakeCurrentEvent,
                               vtkCommand::WindowIsCurrentEvent,
                               vtkCommand::WindowFrameEvent })
  {
    m_RenderWindow->AddObserver(event, m_Callback);
  }
}

void qorRWIBase::OnRenderWindowEvent(vtkObject *,
                                     unsigned long eventId,
                                     void *clientData,
                                     void *callData)
{
  qorRWIBase *self = static_cast<qorRWIBase *>(clientData);
  switch (eventId)
  {
    case vtkCommand::WindowMakeCurrentEvent:
      // VTK asks this before drawing; the canvas's own context is made current in place of one VTK
      // would create.
      self->MakeCurrent();
      break;
    case vtkCommand::WindowIsCurrentEvent:
      *static_cast<bool *>(callData) = self->IsCurrent();
      break;
    case vtkCommand::WindowFrameEvent:
      // Swaps only when the render window wants its buffers swapped, as for captures that read the
      // back buffer.
      if (self->m_RenderWindow->GetSwapBuffers())
      {
        self->SwapBuffers();
      }
      break;
    case vtkCommand::CreateTimerEvent:
      // Whatever timer a style asks for, the widget ticks once, 10 ms later.
      self->m_Timer.StartOnce(10);
      break;
    default:
      break;
  }
}

void qorRWIBase::Initialize()
{
  if (!m_RenderWindow)
  {
    return;
  }
  const int *size = m_RenderWindow->GetSize();
  // A window with no size yet gets 300 on that side; size {0, 480} becomes 300 x 480.
  const int width = size[0] > 0 ? size[0] : 300;
  const int height = size[1] > 0 ? size[1] : 300;
  if (width != size[0] || height != size[1])
  {
    m_RenderWindow->SetSize(width, height);
  }
  m_Interactor->SetSize(width, height);
  m_Interactor->Initialize();
}

void qorRWIBase::ReInitialize()
{
  if (m_RenderWindow)
  {
    m_Interactor->ReInitialize();
  }
}

void qorRWIBase::Start()
{
  // The wxWidgets event loop drives this interactor, so starting one here is refused with a log
  // message.
  qorLogMessage("qorRWIBase::Start() interactor cannot control event loop.");
}

void qorRWIBase::Enable()
{
  // Guarded so that repeated calls leave the interactor's state alone.
  if (!m_Interactor->GetEnabled())
  {
    m_Interactor->Enable();
  }
}

void qorRWIBase::Disable()
{
  if (m_Interactor->GetEnabled())
  {
    m_Interactor->Disable();
  }
}

bool qorRWIBase::IsEnabled() const
{
  return m_Interactor->GetEnabled() != 0;
}

bool qorRWIBase::IsInitialized() const
{
  return m_Interactor->GetInitialized() != 0;
}

void qorRWIBase::UpdateSize(int width, int height)
{
  if (m_RenderWindow)
  {
    m_Interactor->UpdateSize(width, height);
  }
}

void qorRWIBase::SetInteractorStyle(vtkInteractorObserver *style)
{
  m_Interactor->SetInteractorStyle(style);
  // The flag picks the input path of every handler: VTK style events when set, the mouse device
  // otherwise.
  m_VTKStyleMode = style != nullptr;
}

bool qorRWIBase::MakeCurrent()
{
  // Through the context: the canvas's own call refuses a hidden window, which GL takes while
  // it exists, so that a view left out of its compound's layout still frees its GL objects.
  if (!m_Context || !GetXWindow() || !m_Context->SetCurrent(*this))
  {
    return false;
  }
  // Remembered so that IsCurrent can compare GL's current context with this canvas's.
  m_NativeContext = glXGetCurrentContext();
  return true;
}

bool qorRWIBase::IsCurrent() const
{
  // Asked of GL: off-screen windows and other canvases make their contexts current
  // without telling this one.
  return m_NativeContext && glXGetCurrentContext() == m_NativeContext &&
         glXGetCurrentDrawable() == GetXWindow();
}

bool qorRWIBase::Render()
{
  qorGuiThreadCheckMacro();
  // A hidden canvas has no drawable to render into, so nothing happens and false is returned.
  if (!m_RenderWindow || !IsShownOnScreen())
  {
    return false;
  }
  if (!m_Context)
  {
    // The context is created on the first render, once the canvas can take one.
    m_Context = std::make_unique<wxGLContext>(this);
  }
  if (!m_Context->IsOK() || !MakeCurrent())
  {
    return false;
  }
  // Done once per render window, after the context is current; SetRenderWindow resets the flag.
  if (!m_GLInitialized)
  {
    m_RenderWindow->InitializeFromCurrentContext();
    m_RenderWindow->SetReadyForRendering(true);
    m_GLInitialized = true;
  }
  // Physical pixels: a 800 x 600 client area at scale 2.0 gives 1600 x 1200.
  const wxSize size = GetClientSize() * GetContentScaleFactor();
  m_RenderWindow->SetSize(size.x, size.y);
  m_RenderWindow->Render();
  return true;
}

void qorRWIBase::SetMouse(qorDeviceButtonsPadMouse *mouse)
{
  // A null mouse stops interaction events from the mouse path without unregistering anything.
  m_Mouse = mouse;
  if (mouse)
  {
    // The mouse takes our pointer events' sender for a render window only once told so.
    mouse->AddRWI(m_Interactor);
  }
}

vtkCamera *qorRWIBase::GetCamera()
{
  // Cached from the first renderer's active camera; null while there is no window or renderer.
  if (!m_Camera && m_RenderWindow)
  {
    if (vtkRenderer *renderer = m_RenderWindow->GetRenderers()->GetFirstRenderer())
    {
      m_Camera = renderer->GetActiveCamera();
    }
  }
  return m_Camera;
}

void qorRWIBase::HandlePaint(wxPaintEvent &)
{
  // A paint handler must create a wxPaintDC even when it draws nothing, or the paint event keeps
  // being sent.
  wxPaintDC dc(this);
  if (!m_RenderWindow)
  {
    return;
  }
  // The interactor is initialized lazily on the first paint, once the window has a size.
  if (!IsInitialized())
  {
    Initialize();
  }
  if (IsEnabled())
  {
    Render();
  }
}

void qorRWIBase::HandleSize(wxSizeEvent &event)
{
  const wxSize size = GetClientSize();
  m_Width = size.x;
  m_Height = size.y;
  // Only a VTK style listens to the interactor's size and ConfigureEvent; the mouse path has no
  // use for them.
  if (m_VTKStyleMode && m_RenderWindow)
  {
    m_Interactor->UpdateSize(m_Width, m_Height);
    m_Interactor->InvokeEvent(vtkCommand::ConfigureEvent, nullptr);
  }
  // Repaints without erasing, which would make the canvas flicker.
  Refresh(false);
  // Lets the base canvas handle the resize of its own.
  event.Skip();
}

void qorRWIBase::ClickNotice()
{
  // A double click arrives while the press before it still holds the capture.
  if (!HasCapture())
  {
    CaptureMouse();
  }
  // Arms frame saving for the drag that follows, if the stereo movie is on; ButtonUp and a lost
  // capture disarm it.
  m_MovieArmed = m_StereoMovieEnabled;
  // Travels up to the frame holding the view, which selects its view on it.
  wxCommandEvent click(wxEVT_BUTTON, VIEW_CLICKED);
  click.SetEventObject(this);
  ProcessWindowEvent(click);
}

void qorRWIBase::SendInteraction(int id, int button, const wxMouseEvent &event, void *data)
{
  if (!m_Mouse)
  {
    return;
  }
  // The mouse keeps the sender as the render window the pointer is in.
  vtkRenderWindowInteractor *interactor = m_Interactor;
  // The modifier bits come from RWIBaseModifiers and the button is 0, 1 or 2 for left, middle and
  // right.
  qorEventInteraction e(static_cast<void *>(interactor), id, button, RWIBaseModifiers(event));
  e.SetChannel(MCH_OUTPUT);
  // data is passed by pointer, so it must live until OnEvent returns; the wheel passes a local.
  e.SetData(data);
  // y goes through FlipY, since the event's y comes in window coordinates.
  e.Set2DPosition(event.GetX(), FlipY(event.GetY()));
  m_Mouse->OnEvent(&e);
}

void qorRWIBase::SendVTKMouseEvent(unsigned long vtkEvent, const wxMouseEvent &event)
{
  // Control and shift, then a repeat count and a key code of 0.
  m_Interactor->SetEventInformation(
    event.GetX(), FlipY(event.GetY()), event.ControlDown(), event.ShiftDown(), 0, 0);
  m_Interactor->InvokeEvent(vtkEvent, nullptr);
}

void qorRWIBase::ButtonDown(wxMouseEvent &event, int button, unsigned long vtkEvent)
{
  if (!IsEnabled())
  {
    return;
  }
  // Takes the capture, arms the movie and tells the frame before the press is passed on.
  ClickNotice();
  if (m_VTKStyleMode)
  {
    SendVTKMouseEvent(vtkEvent, event);
  }
  else
  {
    // The button index is 0 left, 1 middle, 2 right, as the handlers below pass it.
    SendInteraction(qorDeviceButtonsPad::GetButtonDownId(), button, event);
  }
  // A click takes the keyboard focus; the press goes no further, since the GUI library's own
  // handlers would act on it (a modal box for Ctrl+Alt+middle) while the mouse is captured.
  SetFocus();
}

void qorRWIBase::ButtonUp(wxMouseEvent &event, int button, unsigned long vtkEvent)
{
  if (!IsEnabled())
  {
    return;
  }
  // Any drag that saved movie frames ends with the release.
  m_MovieArmed = false;
  if (HasCapture())
  {
    ReleaseMouse();
  }
  if (m_VTKStyleMode)
  {
    SendVTKMouseEvent(vtkEvent, event);
  }
  else
  {
    SendInteraction(qorDeviceButtonsPad::GetButtonUpId(), button, event);
  }
}

void qorRWIBase::HandleLeftDoubleClick(wxMouseEvent &event)
{
  if (!IsEnabled())
  {
    return;
  }
  ClickNotice();
  // With a VTK style only the click notice happens; no VTK event is sent for the double click.
  if (!m_VTKStyleMode)
  {
    SendInteraction(qorDeviceButtonsPadMouse::GetMouseDClickId(), 0, event);
  }
}

void qorRWIBase::HandleLeftDown(wxMouseEvent &event)
{
  ButtonDown(event, 0, vtkCommand::LeftButtonPressEvent);
}

void qorRWIBase::HandleLeftUp(wxMouseEvent &event)
{
  ButtonUp(event, 0, vtkCommand::LeftButtonReleaseEvent);
}

void qorRWIBase::HandleMiddleDown(wxMouseEvent &event)
{
  ButtonDown(event, 1, vtkCommand::MiddleButtonPressEvent);
}

void qorRWIBase::HandleMiddleUp(wxMouseEvent &event)
{
  ButtonUp(event, 1, vtkCommand::MiddleButtonReleaseEvent);
}

void qorRWIBase::HandleRightDown(wxMouseEvent &event)
{
  ButtonDown(event, 2, vtkCommand::RightButtonPressEvent);
}

void qorRWIBase::HandleRightUp(wxMouseEvent &event)
{
  ButtonUp(event, 2, vtkCommand::RightButtonReleaseEvent);
}

void qorRWIBase::HandleCaptureLost(wxMouseCaptureLostEvent &)
{
  m_MovieArmed = false;
}

void qorRWIBase::HandleMotion(wxMouseEvent &event)
{
  if (!IsEnabled())
  {
    return;
  }
  const int x = event.GetX();
  const int y = event.GetY();
  // Repeated events at the same spot are dropped, so neither a frame nor a move is sent twice.
  if (x == m_LastX && y == m_LastY)
  {
    return;
  }
  m_LastX = x;
  m_LastY = y;
  if (m_StereoMovieEnabled && m_MovieArmed)
  {
    // Saves one stereo frame per pointer move while a button is held.
    SaveStereoMovieFrame();
  }
  if (m_VTKStyleMode)
  {
    SendVTKMouseEvent(vtkCommand::MouseMoveEvent, event);
  }
  else
  {
    SendInteraction(qorDeviceButtonsPadMouse::GetMouse2DMoveId(), 0, event);
  }
}

void qorRWIBase::HandleWheel(wxMouseEvent &event)
{
  if (!IsEnabled() || event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL)
  {
    return;
  }
  // Also with a VTK style: the wheel always goes to the mouse device.
  double rotation = event.GetWheelRotation();
  SendInteraction(qorDeviceButtonsPad::GetWheelId(), 0, event, &rotation);
}

void qorRWIBase::HandleTimer(wxTimerEvent &)
{
  // Ticks are passed on only while a VTK style, which asked for them, is installed.
  if (IsEnabled() && m_VTKStyleMode)
  {
    m_Interactor->TimerEvent();
  }
}

void qorRWIBase::SendVTKKeyEvent(unsigned long vtkEvent, const wxKeyEvent &event)
{
  // Only characters have a one-character code; other keys have none.
  const int key = event.GetUnicodeKey();
  // Only ASCII characters get a code: 'a' (97) stays 'a', 233 and keys with no character become 0.
  const char code = key != WXK_NONE && key < 128 ? static_cast<char>(key) : 0;
  m_Interactor->SetControlKey(event.ControlDown());
  m_Interactor->SetShiftKey(event.ShiftDown());
  m_Interactor->SetKeyCode(code);
  m_Interactor->SetRepeatCount(1);
  // No key symbol is known, so styles keying on symbols see "none".
  m_Interactor->SetKeySym("none");
  // Marks the interactor changed after the key fields were set directly.
  m_Interactor->Modified();
  m_Interactor->InvokeEvent(vtkEvent, nullptr);
}

void qorRWIBase::HandleKeyDown(wxKeyEvent &event)
{
  if (!IsEnabled())
  {
    return;
  }
  if (m_VTKStyleMode)
  {
    SendVTKKeyEvent(vtkCommand::KeyPressEvent, event);
  }
  // The GUI library makes the character event of it.
  event.Skip();
}

void qorRWIBase::HandleKeyUp(wxKeyEvent &event)
{
  if (!IsEnabled())
  {
    return;
  }
  if (m_VTKStyleMode)
  {
    SendVTKKeyEvent(vtkCommand::KeyReleaseEvent, event);
  }
  // Skipped so that other handlers still see the release.
  event.Skip();
}

void qorRWIBase::HandleChar(wxKeyEvent &event)
{
  if (!IsEnabled())
  {
    return;
  }
  if (m_VTKStyleMode)
  {
    SendVTKKeyEvent(vtkCommand::CharEvent, event);
  }
  else if (m_Mouse)
  {
    // The whole key code: special keys must not read as letters.
    const int key = event.GetUnicodeKey() != WXK_NONE ? static_cast<int>(event.GetUnicodeKey())
                                                      : event.GetKeyCode();
    qorEvent e(static_cast<void *>(this), qorDeviceButtonsPadMouse::GetMouseCharEventId(), key);
    e.SetChannel(MCH_OUTPUT);
    m_Mouse->OnEvent(&e);
  }
  event.Skip();
}

vtkSmartPointer<vtkImageData> qorRWIBase::Capture(int magnification)
{
  // Rendering first makes sure the context and window size are set up before reading pixels.
  if (!Render())
  {
    return nullptr;
  }
  vtkNew<vtkWindowToImageFilter> capture;
  capture->SetInput(m_RenderWindow);
  // Magnification below 1 is taken as 1; 2 gives an image twice as wide and tall.
  capture->SetScale(std::max(magnification, 1));
  capture->SetInputBufferTypeToRGB();
  // Reads the back buffer after rendering again, so the image does not depend on what is on
  // screen.
  capture->ReadFrontBufferOff();
  capture->ShouldRerenderOn();
  capture->Update();
  return capture->GetOutput();
}

wxBitmap qorRWIBase::GetImage(int magnification)
{
  vtkSmartPointer<vtkImageData> captured = Capture(magnification);
  if (!captured)
  {
    return wxBitmap();
  }
  int dims[3];
  captured->GetDimensions(dims);
  // false leaves the pixels uninitialized; every row is copied over below.
  wxImage image(dims[0], dims[1], false);
  unsigned char *target = image.GetData();
  // VTK's first row is the bottom one, the bitmap's the top one.
  for (int row = 0; row < dims[1]; ++row)
  {
    const auto *source =
      static_cast<const unsigned char *>(captured->GetScalarPointer(0, dims[1] - 1 - row, 0));
    std::copy(source, source + 3 * dims[0], target + 3 * dims[0] * row);
  }
  return wxBitmap(image, 24);
}

void qorRWIBase::SaveImage(const qorString &name, qorView *view)
{
  qorGuiThreadCheckMacro();
  if (!view)
  {
    return;
  }
  const qorString target =
    RWIBaseTargetName(name, "Image (*.jpg)|*.jpg|Image (*.bmp)|*.bmp|Image (*.png)|*.png");
  if (target.IsEmpty())
  {
    return;
  }
  wxBusyCursor busy;
  const wxString extension = RWIBaseExtension(target);
  vtkSmartPointer<vtkImageWriter> writer;
  if (extension == "bmp")
  {
    writer = vtkSmartPointer<vtkBMPWriter>::New();
  }
  else if (extension == "jpg")
  {
    auto jpeg = vtkSmartPointer<vtkJPEGWriter>::New();
    jpeg->SetQuality(100);
    writer = jpeg;
  }
  else if (extension == "png")
  {
    writer = vtkSmartPointer<vtkPNGWriter>::New();
  }
  else
  {
    qorMessagePresenter::GetPresenter()->Show(
      "Must save with JPG, BMP of PNG extension", "Message", wxOK | wxCENTRE);
    return;
  }
  wxBitmap bitmap;
  // The image is the view's own, at magnification 1, not this canvas's capture.
  view->GetImage(bitmap, 1);
  if (!bitmap.IsOk())
  {
    return;
  }
  const wxImage image = bitmap.ConvertToImage();
  vtkNew<vtkImageData> pixels;
  pixels->SetDimensions(image.GetWidth(), image.GetHeight(), 1);
  pixels->AllocateScalars(VTK_UNSIGNED_CHAR, 3);
  const unsigned char *source = image.GetData();
  const int width = image.GetWidth();
  const int height = image.GetHeight();
  for (int row = 0; row < height; ++row)
  {
    // Rows are reversed again, since VTK writers expect the bottom row first.
    auto *line = static_cast<unsigned char *>(pixels->GetScalarPointer(0, height - 1 - row, 0));
    std::copy(source + 3 * width * row, source + 3 * width * (row + 1), line);
  }
  writer->SetInputData(pixels);
  writer->SetFileName(target.GetCStr());
  writer->Write();
}

void qorRWIBase::ComputeResolution(int resolution[2])
{
  // Zero on both axes marks that no resolution is known, as with no renderer.
  resolution[0] = resolution[1] = 0;
  vtkRenderer *renderer =
    m_RenderWindow ? m_RenderWindow->GetRenderers()->GetFirstRenderer() : nullptr;
  if (!renderer)
  {
    return;
  }
  double world[3][3];
  // The display origin and points 10 pixels along x and along y, mapped to world space to measure
  // the scale.
  const double display[3][2] = { { 0, 0 }, { 10, 0 }, { 0, 10 } };
  for (int i = 0; i < 3; ++i)
  {
    renderer->SetDisplayPoint(display[i][0], display[i][1], 0);
    renderer->DisplayToWorld();
    double point[4];
    renderer->GetWorldPoint(point);
    // Homogeneous divide; a w of 0 is taken as 1 to avoid dividing by zero.
    const double w = point[3] != 0 ? point[3] : 1;
    for (int j = 0; j < 3; ++j)
    {
      world[i][j] = point[j] / w;
    }
  }
  for (int axis = 0; axis < 2; ++axis)
  {
    const double d = std::sqrt(vtkMath::Distance2BetweenPoints(world[0], world[axis + 1]));
    // Pixels per 1000 world units, pixels per metre for millimetre data.
    resolution[axis] = d > 0 ? static_cast<int>(1000 / (d / 10)) : 0;
  }
}

bool qorRWIBase::SaveImageAs(const qorString &name, int magnification)
{
  qorGuiThreadCheckMacro();
  const qorString target = RWIBaseTargetName(
    name,
    "Image (*.bmp)|*.bmp|Image (*.jpg)|*.jpg|Image (*.png)|*.png|Image (*.ps)|*.ps|Image "
    "(*.tiff)|*.tiff");
  if (target.IsEmpty())
  {
    return false;
  }
  const wxString extension = RWIBaseExtension(target);
  if (extension != "bmp" && extension != "jpg" && extension != "tiff" && extension != "ps" &&
      extension != "png")
  {
    qorMessagePresenter::GetPresenter()->Show(
      _("Image can not be saved. Not valid file!").utf8_str(),
      _("Warning").utf8_str(),
      wxOK | wxCENTRE);
    return false;
  }
  wxBusyCursor busy;
  // Renders first so that the renderer's transforms used by ComputeResolution are current.
  Render();
  int resolution[2];
  ComputeResolution(resolution);
  vtkSmartPointer<vtkImageData> captured = Capture(magnification);
  if (!captured)
  {
    return false;
  }

  if (extension == "bmp" || extension == "png")
  {
    std::string bytes;
    if (extension == "bmp")
    {
      vtkNew<vtkBMPWriter> writer;
      writer->SetInputData(captured);
      writer->WriteToMemoryOn();
      writer->Write();
      vtkUnsignedCharArray *result = writer->GetResult();
      // The two resolution fields end at byte 46 of the file (14-byte file header, then offsets 24
      // and 28 of the information header).
      if (!result || result->GetNumberOfValues() < 46)
      {
        return false;
      }
      bytes.assign(reinterpret_cast<const char *>(result->GetPointer(0)),
                   static_cast<size_t>(result->GetNumberOfValues()));
      // The horizontal and vertical pixels per metre of the bitmap information header.
      auto *data = reinterpret_cast<unsigned char *>(&bytes[0]);
      // Overwrites the fields the writer filled, with the values from ComputeResolution.
      RWIBaseStoreLittleEndian(data + 38, resolution[0]);
      RWIBaseStoreLittleEndian(data + 42, resolution[1]);
    }
    else
    {
      vtkNew<vtkPNGWriter> writer;
      writer->SetInputData(captured);
      writer->WriteToMemoryOn();
      writer->Write();
      vtkUnsignedCharArray *result = writer->GetResult();
      if (!result || result->GetNumberOfValues() == 0)
      {
        return false;
      }
      bytes.assign(reinterpret_cast<const char *>(result->GetPointer(0)),
                   static_cast<size_t>(result->GetNumberOfValues()));
      // A chunk is added only when both values are known, so no zero resolution is written.
      if (resolution[0] > 0 && resolution[1] > 0)
      {
        bytes = RWIBaseWithPngResolution(
          bytes, static_cast<uint32_t>(resolution[0]), static_cast<uint32_t>(resolution[1]));
      }
    }
    return RWIBaseWriteFile(
      target, reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size());
  }

  // These formats are written straight to the file, without resolution data.
  vtkSmartPointer<vtkImageWriter> writer;
  if (extension == "jpg")
  {
    writer = vtkSmartPointer<vtkJPEGWriter>::New();
  }
  else if (extension == "tiff")
  {
    writer = vtkSmartPointer<vtkTIFFWriter>::New();
  }
  else
  {
    writer = vtkSmartPointer<vtkPostScriptWriter>::New();
  }
  writer->SetInputData(captured);
  writer->SetFileName(target.GetCStr());
  writer->Write();
  // The writer's error code is the result; 0 means no error.
  return writer->GetErrorCode() == 0;
}

void qorRWIBase::SetStereoMovie(bool on)
{
  // The capture pipeline is built once, on the first enable with a render window; turning the
  // movie off keeps it for later.
  if (on && !m_StereoMoviePngWriter && m_RenderWindow)
  {
    m_StereoMovieLeftEye = vtkSmartPointer<vtkWindowToImageFilter>::New();
    m_StereoMovieRightEye = vtkSmartPointer<vtkWindowToImageFilter>::New();
    m_StereoImage = vtkSmartPointer<vtkImageAppend>::New();
    m_StereoMoviePngWriter = vtkSmartPointer<vtkPNGWriter>::New();
    // The two capture filters differ only in when they are updated: CaptureEye sets the stereo
    // type before each.
    for (vtkWindowToImageFilter *eye : { m_StereoMovieLeftEye.Get(), m_StereoMovieRightEye.Get() })
    {
      eye->SetInput(m_RenderWindow);
      eye->SetInputBufferTypeToRGB();
      eye->ReadFrontBufferOff();
      eye->ShouldRerenderOn();
      // Left and right stand side by side: the joiner appends along x.
      m_StereoImage->AddInputConnection(eye->GetOutputPort());
    }
    // The writer's file name is set per frame in SaveStereoMovieFrame.
    m_StereoMoviePngWriter->SetInputConnection(m_StereoImage->GetOutputPort());
  }
  m_StereoMovieEnabled = on;
}

void qorRWIBase::SetStereoMovieDirectory(const qorString &folder)
{
  m_StereoMovieDirectory = folder;
  // Numbering goes on after the frames already in the folder, so that none is overwritten.
  m_MovieFrameCounter = 0;
  wxDir dir;
  // A missing or unreadable folder leaves the counter at 0.
  if (folder.IsEmpty() || !wxDirExists(folder.ToWx()) || !dir.Open(folder.ToWx()))
  {
    return;
  }
  wxString name;
  for (bool found = dir.GetFirst(&name, "movie_*.png", wxDIR_FILES); found;
       found = dir.GetNext(&name))
  {
    m_MovieFrameCounter = std::max(m_MovieFrameCounter, RWIBaseMovieFrameNumber(name) + 1);
  }
}

void qorRWIBase::CaptureEye(int stereoType, vtkWindowToImageFilter *capture)
{
  m_RenderWindow->SetStereoType(stereoType);
  Render();
  // The filter's input object does not change between frames, so without Modified it would keep
  // its old image.
  capture->Modified();
  capture->Update();
}

bool qorRWIBase::SaveStereoMovieFrame()
{
  qorGuiThreadCheckMacro();
  // Nothing is saved without the pipeline, an existing folder and a successful render.
  if (!m_StereoMoviePngWriter || m_StereoMovieDirectory.IsEmpty() ||
      !wxDirExists(m_StereoMovieDirectory.ToWx()) || !Render())
  {
    return false;
  }
  // The view goes back to its own stereo type afterwards, not to the right eye alone.
  const int stereoType = m_RenderWindow->GetStereoType();
  // Left first, so the appended image holds the left eye on the left.
  CaptureEye(VTK_STEREO_LEFT, m_StereoMovieLeftEye);
  CaptureEye(VTK_STEREO_RIGHT, m_StereoMovieRightEye);
  m_RenderWindow->SetStereoType(stereoType);
  // Joins the two captured images side by side into the one image the writer reads.
  m_StereoImage->Update();
  wxString file;
  do
  {
    file = wxFileName(m_StereoMovieDirectory.ToWx(),
                      wxString::Format("movie_%05d.png", m_MovieFrameCounter++))
             .GetFullPath();
  } while (wxFileExists(file));
  m_StereoMoviePngWriter->SetFileName(file.utf8_str());
  m_StereoMoviePngWriter->Write();
  return m_StereoMoviePngWriter->GetErrorCode() == 0;
}

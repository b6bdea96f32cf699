/*
 * Tests the render window interactor canvas in a shown 200 by 100 panel. Mouse and key events of
 * the GUI library go through the canvas's event handler. The test records what the mouse device
 * then sends on as interaction events, with y flipped so it counts up from the bottom row. While a
 * VTK interactor style is installed, a callback on the interactor records the VTK events instead.
 * Other tests cover the GL context, capture and focus on presses, images at a magnification,
 * saving each format with its resolution, refused names and the file dialog, and stereo movie
 * frames numbered after those already in a folder.
 */
#include "qorRWIBase.h"
#include "qorDeviceButtonsPadMouse.h"
#include "qorEventInteraction.h"
#include "qorFileChooser.h"
#include "qorGUITestHelpers.h"
#include "qorPumpEventsUntil.h"
#include "qorRWI.h"
#include "qorRenderTestHelpers.h"
#include "qorSmartPointer.h"
#include "qorTestFiles.h"
#include "qorTestRecorders.h"
#include "qorTestSandbox.h"
#include "qorViewsTestScene.h"

#include <gtest/gtest.h>
#include <vtkBMPReader.h>
#include <vtkCallbackCommand.h>
#include <vtkCamera.h>
#include <vtkCommand.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkInteractorStyle.h>
#include <vtkNew.h>
#include <vtkPNGReader.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <wx/dcmemory.h>
#include <wx/panel.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace
{
/** What the mouse device sends on to the interactors, wheel turn and key included. */
class qorRWIBaseTestMouseRecorder : public qorObserver
{
public:
  // Holds one interaction event as the device sends it. Wheel is 0 unless the event is a wheel
  // event carrying data.
  struct Record
  {
    int Id;
    int Button;
    int Modifiers;
    double X;
    double Y;
    double Wheel;
    int Key;
    // The doubles are compared exactly, which the expected values in the tests rely on.
    bool operator==(const Record &o) const
    {
      return Id == o.Id && Button == o.Button && Modifiers == o.Modifiers && X == o.X && Y == o.Y &&
             Wheel == o.Wheel && Key == o.Key;
    }
  };

  void OnEvent(qorEventBase *event) override
  {
    // Events other than interaction events are ignored.
    auto *e = dynamic_cast<qorEventInteraction *>(event);
    if (!e)
    {
      return;
    }
    // The data pointer is read as a double only for the wheel id, and only when it is non-null.
    const bool wheel = e->GetId() == qorDeviceButtonsPad::GetWheelId() && e->GetData();
    Events.push_back({ e->GetId(),
                       e->GetButton(),
                       e->GetModifiers(),
                       e->GetX(),
                       e->GetY(),
                       wheel ? *static_cast<double *>(e->GetData()) : 0,
                       e->GetKey() });
  }

  std::vector<Record> Events;
};

/** The VTK events a style would hear, with the interactor's event position. */
struct qorRWIBaseTestVTKEvent
{
  unsigned long Id;
  int X;
  int Y;
  char Key;
};

/** Turns a file name into the one the user picks in the save dialog. */
class qorRWIBaseTestChooser : public qorFileChooser
{
public:
  // Records each request and returns the preset answer. An empty answer makes SaveImageAs fail, as
  // the refusal test shows.
  std::vector<std::string> Choose(const Request &request) override
  {
    Requests.push_back(request);
    return Answer;
  }
  std::vector<Request> Requests;
  std::vector<std::string> Answer;
};

/** A view whose image is a bitmap of one colour. */
class qorRWIBaseTestImageView : public qorViewsTestView
{
  qorTypeMacro(qorRWIBaseTestImageView, qorViewsTestView);

public:
  // The magnification is ignored. The result is always an 8 by 6, 24-bit bitmap in one colour,
  // which the saving test finds in the written file.
  void GetImage(wxBitmap &bitmap, int) override
  {
    bitmap = wxBitmap(8, 6, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(wxColour(200, 40, 90)));
    dc.Clear();
  }

protected:
  qorRWIBaseTestImageView() = default;
};

/**
  A render window unit 200 x 100 pixels in a shown frame, its window reporting to a mouse
  device whose interaction events are recorded.
*/
class qorRWIBaseTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // In a panel: a frame would stretch its only child over the whole frame.
    Rwi = std::make_unique<qorRWI>(new wxPanel(Frame.Frame));
    Rwi->SetSize(0, 0, 200, 100);
    Rwi->Show(true);
    Frame.Frame->Show();
    Canvas = Rwi->GetRWIBase();
    // Rendering can fail until the window is realised on screen, so events are pumped until the
    // first render succeeds.
    ASSERT_TRUE(qorPumpEventsUntil([this] { return Canvas->Render(); }));
    Device = qorDeviceButtonsPadMouse::New();
    // The recorder observes the device on MCH_INPUT.
    Device->AddObserver(&Heard, MCH_INPUT);
    Canvas->SetMouse(Device);
    VTKEvents = vtkSmartPointer<vtkCallbackCommand>::New();
    // The callback is a lambda that captures nothing, so it reaches the fixture through the client
    // data.
    VTKEvents->SetClientData(this);
    VTKEvents->SetCallback(
      [](vtkObject *caller, unsigned long id, void *clientData, void *)
      {
        auto *interactor = static_cast<vtkRenderWindowInteractor *>(caller);
        static_cast<qorRWIBaseTest *>(clientData)
          ->VTKHeard.push_back({ id,
                                 interactor->GetEventPosition()[0],
                                 interactor->GetEventPosition()[1],
                                 interactor->GetKeyCode() });
      });
    // Only these VTK events are recorded. Any other event reaches a style without being recorded.
    for (unsigned long id : { vtkCommand::LeftButtonPressEvent,
                              vtkCommand::LeftButtonReleaseEvent,
                              vtkCommand::RightButtonPressEvent,
                              vtkCommand::MouseMoveEvent,
                              vtkCommand::KeyPressEvent,
                              vtkCommand::KeyReleaseEvent,
                              vtkCommand::CharEvent,
                              vtkCommand::ConfigureEvent,
                              vtkCommand::TimerEvent })
    {
      Canvas->GetInteractor()->AddObserver(id, VTKEvents);
    }
  }
  void TearDown() override
  {
    // Any style a test installed is cleared before the window is destroyed.
    Canvas->SetInteractorStyle(nullptr);
    Rwi.reset();
  }

  /**
    A mouse event of the GUI library at (x, y) from the top-left corner; true when the window
    handled it and did not pass it on.
  */
  bool Mouse(wxEventType type, int x, int y, int modifiers = 0, int rotation = 0)
  {
    wxMouseEvent event(type);
    event.m_x = x;
    event.m_y = y;
    // modifiers is a bit set: 1 for shift, 2 for control and 4 for alt. For example, 5 means shift
    // and alt, and 2 | 4 means control and alt.
    event.m_shiftDown = modifiers & 1;
    event.m_controlDown = modifiers & 2;
    event.m_altDown = modifiers & 4;
    event.m_wheelRotation = rotation;
    // The wheel delta is fixed at 120, so a rotation of -120 is one step, as in the case towards
    // the user, and 240 is two steps the other way.
    event.m_wheelDelta = 120;
    event.SetEventObject(Canvas);
    // ProcessEvent returns true when a handler handled the event and did not skip it.
    return Canvas->GetEventHandler()->ProcessEvent(event);
  }
  /** A key event of the GUI library: a character, or a special key without one. */
  void Key(wxEventType type, int code, bool character = true)
  {
    wxKeyEvent event(type);
    event.m_keyCode = code;
    // A special key carries no character, so m_uniChar is WXK_NONE for it.
    event.m_uniChar = character ? code : WXK_NONE;
    event.SetEventObject(Canvas);
    Canvas->GetEventHandler()->ProcessEvent(event);
  }
  // Returns only the ids, in order, for tests that check just the sequence.
  std::vector<int> HeardIds()
  {
    std::vector<int> ids;
    for (const auto &record : Heard.Events)
    {
      ids.push_back(record.Id);
    }
    return ids;
  }

  qorTestSandbox Sandbox;
  qorTestFrame Frame;
  std::unique_ptr<qorRWI> Rwi;
  qorRWIBase *Canvas = nullptr;
  qorSmartPointer<qorDeviceButtonsPadMouse> Device;
  qorRWIBaseTestMouseRecorder Heard;
  vtkSmartPointer<vtkCallbackCommand> VTKEvents;
  std::vector<qorRWIBaseTestVTKEvent> VTKHeard;
};

using qorRWIBaseTestRecord = qorRWIBaseTestMouseRecorder::Record;
} // namespace

TEST_F(qorRWIBaseTest, CurrentContextIsAskedOfGL)
{
  vtkGenericOpenGLRenderWindow *window = Rwi->GetRenderWindow();
  // After the fixture's first render, the canvas's context is current.
  EXPECT_TRUE(window->IsCurrent());

  // An off-screen window makes its own context current without telling the canvas.
  vtkNew<vtkRenderWindow> offScreen;
  offScreen->SetOffScreenRendering(1);
  offScreen->SetSize(8, 8);
  vtkNew<vtkRenderer> renderer;
  offScreen->AddRenderer(renderer);
  offScreen->Render();
  EXPECT_FALSE(window->IsCurrent());

  window->MakeCurrent();
  // MakeCurrent on the window brings the canvas's context back.
  EXPECT_TRUE(window->IsCurrent());
  offScreen->Render();

  // Hidden, the canvas draws nothing but can still free its GL objects in its context.
  Canvas->Hide();
  EXPECT_FALSE(Canvas->Render());
  EXPECT_TRUE(Canvas->MakeCurrent());
  EXPECT_TRUE(window->IsCurrent());
  Canvas->Show();
  offScreen->Finalize();
}

TEST_F(qorRWIBaseTest, MouseEventsBecomeInteractionEventsWithYUpwards)
{
  ASSERT_EQ(Canvas->GetHeight(), 100);
  const int move = qorDeviceButtonsPadMouse::GetMouse2DMoveId();
  const int down = qorDeviceButtonsPad::GetButtonDownId();
  const int up = qorDeviceButtonsPad::GetButtonUpId();
  const int wheel = qorDeviceButtonsPad::GetWheelId();
  struct Case
  {
    const char *Name;
    wxEventType Type;
    int X, Y, Modifiers, Rotation;
    std::vector<qorRWIBaseTestRecord> Expected;
  };
  // y is flipped as the height minus 1 minus y: 100 - 1 - 3 = 96, 100 - 1 - 20 = 79, 100 - 1 - 99
  // = 0 and 100 - 1 - 0 = 99. The buttons are 0 for left, 1 for middle and 2 for right. The
  // modifier bits pass through unchanged, and a second move to the same place sends nothing.
  const Case cases[] = {
    { "move", wxEVT_MOTION, 5, 3, 0, 0, { { move, 0, 0, 5, 96, 0, 0 } } },
    { "move to the same place", wxEVT_MOTION, 5, 3, 0, 0, {} },
    { "move with shift and alt", wxEVT_MOTION, 6, 3, 5, 0, { { move, 0, 5, 6, 96, 0, 0 } } },
    { "left press", wxEVT_LEFT_DOWN, 10, 20, 0, 0, { { down, 0, 0, 10, 79, 0, 0 } } },
    { "left release", wxEVT_LEFT_UP, 10, 20, 0, 0, { { up, 0, 0, 10, 79, 0, 0 } } },
    { "middle press", wxEVT_MIDDLE_DOWN, 0, 99, 0, 0, { { down, 1, 0, 0, 0, 0, 0 } } },
    { "middle release", wxEVT_MIDDLE_UP, 0, 99, 0, 0, { { up, 1, 0, 0, 0, 0, 0 } } },
    { "right press with ctrl", wxEVT_RIGHT_DOWN, 1, 0, 2, 0, { { down, 2, 2, 1, 99, 0, 0 } } },
    { "right release", wxEVT_RIGHT_UP, 1, 0, 0, 0, { { up, 2, 0, 1, 99, 0, 0 } } },
    { "wheel towards the user",
      wxEVT_MOUSEWHEEL,
      7,
      8,
      0,
      -120,
      { { wheel, 0, 0, 7, 91, -120, 0 } } },
  };
  for (const Case &c : cases)
  {
    Heard.Events.clear();
    Mouse(c.Type, c.X, c.Y, c.Modifiers, c.Rotation);
    EXPECT_EQ(Heard.Events, c.Expected) << c.Name;
  }
  // The mouse knows the render window by its VTK interactor.
  EXPECT_EQ(Device->GetRWI(), Canvas->GetInteractor());
  // Every press in the table was followed by its release, so the mouse is not captured at the end.
  EXPECT_FALSE(Canvas->HasCapture());
}

TEST_F(qorRWIBaseTest, DoubleClickIsOneMoreEventAndKeepsTheCaptureSound)
{
  // The GUI library's order for a double click, then a stray second double click.
  for (wxEventType type : { wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_LEFT_DCLICK })
  {
    Mouse(type, 4, 4);
  }
  // After the down, up and two double clicks the mouse is still captured. Only the final up
  // releases it.
  EXPECT_TRUE(Canvas->HasCapture());
  Mouse(wxEVT_LEFT_UP, 4, 4);
  EXPECT_FALSE(Canvas->HasCapture());
  const int down = qorDeviceButtonsPad::GetButtonDownId();
  const int up = qorDeviceButtonsPad::GetButtonUpId();
  const int dclick = qorDeviceButtonsPadMouse::GetMouseDClickId();
  // Five GUI events give five device events. Each double click is one dclick, and each up is one
  // up.
  EXPECT_EQ(HeardIds(), (std::vector<int>{ down, up, dclick, dclick, up }));
}

TEST_F(qorRWIBaseTest, PressesTellTheFrameAboveThatTheViewWasClicked)
{
  int clicks = 0;
  // Only VIEW_CLICKED button events whose object is the canvas are counted.
  Frame.Frame->Bind(
    wxEVT_BUTTON,
    [&clicks, this](wxCommandEvent &event) { clicks += event.GetEventObject() == Canvas; },
    VIEW_CLICKED);
  Mouse(wxEVT_RIGHT_DOWN, 4, 4);
  Mouse(wxEVT_RIGHT_UP, 4, 4);
  Mouse(wxEVT_LEFT_DCLICK, 4, 4);
  Mouse(wxEVT_LEFT_UP, 4, 4);
  // The right press and the double click count once each. The releases do not count.
  EXPECT_EQ(clicks, 2);
}

TEST_F(qorRWIBaseTest, PressesTakeTheFocusAndGoNoFurther)
{
  wxWindow *other = new wxPanel(Frame.Frame);
  const struct
  {
    wxEventType Down;
    wxEventType Up;
    int Modifiers;
  } presses[] = {
    { wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, 0 },
    { wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP, 0 },
    { wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP, 0 },
    // Passed on, this one would open the GUI library's own modal box over the captured mouse.
    { wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP, 2 | 4 },
  };
  for (const auto &press : presses)
  {
    other->SetFocus();
    // A true result means the press stopped at the canvas rather than going on to its parent.
    ASSERT_TRUE(Mouse(press.Down, 4, 4, press.Modifiers)) << press.Modifiers;
    // Focus may arrive only after pending events are handled, so events are pumped until it does.
    EXPECT_TRUE(qorPumpEventsUntil([this] { return wxWindow::FindFocus() == Canvas; }));
    EXPECT_TRUE(Canvas->HasCapture());
    Mouse(press.Up, 4, 4, press.Modifiers);
    EXPECT_FALSE(Canvas->HasCapture());
  }
}

TEST_F(qorRWIBaseTest, OnlyCharactersReachTheMouseWithTheirWholeCode)
{
  Key(wxEVT_KEY_DOWN, 'a');
  Key(wxEVT_KEY_UP, 'a');
  EXPECT_TRUE(Heard.Events.empty());
  Key(wxEVT_CHAR, 'a');
  // F1 is sent with no character, yet the device receives its whole key code.
  Key(wxEVT_CHAR, WXK_F1, false);
  ASSERT_EQ(Heard.Events.size(), 2u);
  EXPECT_EQ(Heard.Events[0].Id, qorDeviceButtonsPadMouse::GetMouseCharEventId());
  EXPECT_EQ(Heard.Events[0].Key, 'a');
  EXPECT_EQ(Heard.Events[1].Key, WXK_F1);
}

TEST_F(qorRWIBaseTest, DisabledWindowIgnoresMouseAndKeys)
{
  Canvas->Disable();
  EXPECT_FALSE(Canvas->IsEnabled());
  Mouse(wxEVT_MOTION, 30, 30);
  Mouse(wxEVT_LEFT_DOWN, 30, 30);
  Key(wxEVT_CHAR, 'x');
  EXPECT_TRUE(Heard.Events.empty());
  EXPECT_FALSE(Canvas->HasCapture());
  Canvas->Enable();
  // The position is new because a move to the same place sends nothing.
  Mouse(wxEVT_MOTION, 31, 30);
  EXPECT_EQ(Heard.Events.size(), 1u);
}

TEST_F(qorRWIBaseTest, InstalledStyleHearsVTKEventsInstead)
{
  // The plain style: it grabs no focus, so the test hears every event it hears.
  vtkNew<vtkInteractorStyle> style;
  // With a style installed, mouse and key events go to the VTK interactor instead of to the
  // device.
  Canvas->SetInteractorStyle(style);
  EXPECT_TRUE(Canvas->IsVTKStyleMode());
  Mouse(wxEVT_LEFT_DOWN, 10, 20);
  Mouse(wxEVT_MOTION, 12, 20);
  Mouse(wxEVT_LEFT_UP, 12, 20);
  // From the up, the double click and the second up, the style hears two releases and no second
  // press.
  Mouse(wxEVT_LEFT_DCLICK, 12, 20);
  Mouse(wxEVT_LEFT_UP, 12, 20);
  Key(wxEVT_KEY_DOWN, 'r');
  Key(wxEVT_CHAR, 'r');
  Key(wxEVT_KEY_UP, 'r');
  std::vector<unsigned long> ids;
  for (const auto &heard : VTKHeard)
  {
    ids.push_back(heard.Id);
  }
  EXPECT_EQ(ids,
            (std::vector<unsigned long>{ vtkCommand::LeftButtonPressEvent,
                                         vtkCommand::MouseMoveEvent,
                                         vtkCommand::LeftButtonReleaseEvent,
                                         vtkCommand::LeftButtonReleaseEvent,
                                         vtkCommand::KeyPressEvent,
                                         vtkCommand::CharEvent,
                                         vtkCommand::KeyReleaseEvent }));
  ASSERT_EQ(VTKHeard.size(), 7u);
  EXPECT_EQ(VTKHeard[0].X, 10);
  // y is flipped as in the mouse case: 100 - 1 - 20 = 79.
  EXPECT_EQ(VTKHeard[0].Y, 79);
  EXPECT_EQ(VTKHeard[1].X, 12);
  EXPECT_EQ(VTKHeard[5].Key, 'r');
  // Nothing of that reached the mouse; the wheel still does.
  EXPECT_TRUE(Heard.Events.empty());
  // The wheel still goes to the device while a style is installed.
  Mouse(wxEVT_MOUSEWHEEL, 1, 1, 0, 240);
  EXPECT_EQ(HeardIds(), (std::vector<int>{ qorDeviceButtonsPad::GetWheelId() }));

  // A style's timer ticks through the window's own timer.
  VTKHeard.clear();
  // This sets a one-shot timer of 1 millisecond, then pumps events until its tick is recorded.
  Canvas->GetInteractor()->CreateOneShotTimer(1);
  EXPECT_TRUE(qorPumpEventsUntil([this] { return !VTKHeard.empty(); }));
  ASSERT_FALSE(VTKHeard.empty());
  EXPECT_EQ(VTKHeard[0].Id, vtkCommand::TimerEvent);

  // Resizing configures the style's interactor.
  VTKHeard.clear();
  // Resizing the outer window reaches the canvas, and its interactor takes the new width of 120.
  Rwi->SetSize(0, 0, 120, 80);
  EXPECT_TRUE(qorPumpEventsUntil([this] { return !VTKHeard.empty(); }));
  ASSERT_FALSE(VTKHeard.empty());
  EXPECT_EQ(VTKHeard.back().Id, vtkCommand::ConfigureEvent);
  EXPECT_EQ(Canvas->GetInteractor()->GetSize()[0], 120);

  Canvas->SetInteractorStyle(nullptr);
  EXPECT_FALSE(Canvas->IsVTKStyleMode());
}

TEST_F(qorRWIBaseTest, ImageIsTheRenderingAtTheMagnification)
{
  Rwi->SetBackgroundColor(wxColour(10, 200, 30));
  for (int magnification : { 1, 2 })
  {
    // The bitmap scales with the magnification: 200 by 100 at 1 and 400 by 200 at 2.
    const wxBitmap bitmap = Canvas->GetImage(magnification);
    ASSERT_TRUE(bitmap.IsOk());
    EXPECT_EQ(bitmap.GetWidth(), 200 * magnification);
    EXPECT_EQ(bitmap.GetHeight(), 100 * magnification);
    const wxImage image = bitmap.ConvertToImage();
    EXPECT_EQ(wxColour(image.GetRed(5, 5), image.GetGreen(5, 5), image.GetBlue(5, 5)),
              wxColour(10, 200, 30));
  }
}

TEST_F(qorRWIBaseTest, SavesEachFormatDirectlyWithItsResolution)
{
  Rwi->SetBackgroundColor(wxColour(10, 200, 30));
  vtkCamera *camera = Rwi->GetCamera();
  camera->ParallelProjectionOn();
  camera->SetParallelScale(40); // 0.8 world units a pixel: 1250 pixels per 1000 units
  const std::filesystem::path folder = Sandbox.Root() / "shots";
  std::filesystem::create_directory(folder);

  struct Case
  {
    const char *Name;
    std::string Magic;
  };
  // The extension picks the format, in either case, as view.JPG shows. Magic is the start each
  // written file must have.
  const Case cases[] = {
    { "view.png", "\x89PNG" }, { "view.bmp", "BM" },  { "view.JPG", "\xFF\xD8" },
    { "view.tiff", "II*" },    { "view.ps", "%!PS" },
  };
  std::set<std::string> written;
  for (const Case &c : cases)
  {
    const std::filesystem::path file = folder / c.Name;
    EXPECT_TRUE(Canvas->SaveImageAs(file.string().c_str())) << c.Name;
    EXPECT_EQ(qorReadFile(file).compare(0, c.Magic.size(), c.Magic), 0) << c.Name;
    written.insert(c.Name);
  }

  // The bitmap's pixels-per-metre fields hold the resolution.
  const std::string bmp = qorReadFile(folder / "view.bmp");
  // Reads a little-endian 32-bit integer at a byte offset.
  auto little = [&bmp](size_t at)
  {
    return int32_t(uint8_t(bmp[at]) | uint8_t(bmp[at + 1]) << 8 | uint8_t(bmp[at + 2]) << 16 |
                   uint32_t(uint8_t(bmp[at + 3])) << 24);
  };
  // In the bitmap header, offsets 38 and 42 hold the horizontal and vertical pixels per metre.
  EXPECT_NEAR(little(38), 1250, 1);
  EXPECT_NEAR(little(42), 1250, 1);
  vtkNew<vtkBMPReader> bmpReader;
  bmpReader->SetFileName((folder / "view.bmp").string().c_str());
  bmpReader->Update();
  EXPECT_EQ(qorPixel(bmpReader->GetOutput(), 3, 3), (std::vector<int>{ 10, 200, 30 }));

  // The PNG carries them in its physical-dimensions chunk, in metres, and stays readable.
  const std::string png = qorReadFile(folder / "view.png");
  // After the chunk type come two big-endian 32-bit values for x and y pixels per unit, then one
  // byte for the unit, where 1 means metre.
  const size_t chunk = png.find("pHYs");
  ASSERT_NE(chunk, std::string::npos);
  auto big = [&png](size_t at)
  {
    return uint32_t(uint8_t(png[at])) << 24 | uint8_t(png[at + 1]) << 16 |
           uint8_t(png[at + 2]) << 8 | uint8_t(png[at + 3]);
  };
  EXPECT_NEAR(big(chunk + 4), 1250, 1);
  EXPECT_NEAR(big(chunk + 8), 1250, 1);
  EXPECT_EQ(png[chunk + 12], 1);
  // The chunk must come before the image data, as PNG requires.
  EXPECT_LT(chunk, png.find("IDAT"));
  vtkNew<vtkPNGReader> pngReader;
  pngReader->SetFileName((folder / "view.png").string().c_str());
  pngReader->Update();
  int dims[3];
  pngReader->GetOutput()->GetDimensions(dims);
  // At magnification 1 the file is as wide as the 200-pixel canvas.
  EXPECT_EQ(dims[0], 200);
  EXPECT_EQ(qorPixel(pngReader->GetOutput(), 3, 3), (std::vector<int>{ 10, 200, 30 }));

  // Only the targets were written: nothing beside them, not even for a while.
  std::set<std::string> found;
  for (const auto &entry : std::filesystem::directory_iterator(folder))
  {
    found.insert(entry.path().filename().string());
  }
  EXPECT_EQ(found, written);
}

TEST_F(qorRWIBaseTest, RefusesOtherExtensionsAndAsksForAMissingOne)
{
  // The recorder captures message boxes instead of showing them. It is cleared so that only this
  // test's boxes are counted.
  qorMessageRecorder &boxes = qorMessageRecorder::Installed();
  boxes.Boxes.clear();
  const std::filesystem::path tif = Sandbox.Root() / "view.tif";
  // .tif is refused while .tiff is accepted. Nothing is written, and one warning box appears.
  EXPECT_FALSE(Canvas->SaveImageAs(tif.string().c_str()));
  EXPECT_FALSE(std::filesystem::exists(tif));
  ASSERT_EQ(boxes.Boxes.size(), 1u);
  EXPECT_EQ(boxes.Boxes[0].Message, "Image can not be saved. Not valid file!");
  EXPECT_EQ(boxes.Boxes[0].Caption, "Warning");

  qorRWIBaseTestChooser chooser;
  qorFileChooser::SetChooser(&chooser);
  const std::filesystem::path chosen = Sandbox.Root() / "chosen.png";
  chooser.Answer = { chosen.string() };
  // A name with no extension opens the file dialog, and the chosen file is written.
  EXPECT_TRUE(Canvas->SaveImageAs("snapshot"));
  EXPECT_TRUE(std::filesystem::exists(chosen));
  chooser.Answer.clear();
  // An empty answer means nothing was chosen, so saving fails.
  EXPECT_FALSE(Canvas->SaveImageAs(""));
  qorFileChooser::SetChooser(nullptr);
  ASSERT_EQ(chooser.Requests.size(), 2u);
  // The filter must start with the five formats in this order. rfind at position 0 checks only
  // that prefix.
  EXPECT_EQ(chooser.Requests[0].Filter.rfind(
              "Image (*.bmp)|*.bmp|Image (*.jpg)|*.jpg|Image (*.png)|*.png|Image (*.ps)|*.ps|Image "
              "(*.tiff)|*.tiff",
              0),
            0u)
    << chooser.Requests[0].Filter;
  EXPECT_EQ(chooser.Requests[0].Message, "Save File");
  EXPECT_TRUE(chooser.Requests[0].AskOverwrite);
}

TEST_F(qorRWIBaseTest, SavesAViewImageWithoutTouchingFilesBesideIt)
{
  qorRWIBaseTestImageView *view = qorRWIBaseTestImageView::New();
  view->Register(nullptr);
  const std::filesystem::path folder = Sandbox.Root();
  // A file of the user that the PNG's name with "bmp" would have hit.
  qorWriteFile(folder / "shot.bmp", "the user's own bitmap");

  // SaveImage writes the view's own bitmap, not the canvas rendering: 8 by 6 pixels in the view's
  // colour.
  Canvas->SaveImage((folder / "shot.png").string().c_str(), view);
  vtkNew<vtkPNGReader> reader;
  reader->SetFileName((folder / "shot.png").string().c_str());
  reader->Update();
  int dims[3];
  reader->GetOutput()->GetDimensions(dims);
  EXPECT_EQ(dims[0], 8);
  EXPECT_EQ(dims[1], 6);
  EXPECT_EQ(qorPixel(reader->GetOutput(), 0, 0), (std::vector<int>{ 200, 40, 90 }));
  EXPECT_EQ(qorReadFile(folder / "shot.bmp"), "the user's own bitmap");

  Canvas->SaveImage((folder / "other.jpg").string().c_str(), view);
  EXPECT_EQ(qorReadFile(folder / "other.jpg").compare(0, 2, "\xFF\xD8"), 0);

  qorMessageRecorder &boxes = qorMessageRecorder::Installed();
  boxes.Boxes.clear();
  // A .gif name is refused with one message box. A null view writes nothing and adds no box.
  Canvas->SaveImage((folder / "other.gif").string().c_str(), view);
  Canvas->SaveImage((folder / "none.png").string().c_str(), nullptr);
  EXPECT_FALSE(std::filesystem::exists(folder / "other.gif"));
  EXPECT_FALSE(std::filesystem::exists(folder / "none.png"));
  ASSERT_EQ(boxes.Boxes.size(), 1u);
  EXPECT_EQ(boxes.Boxes[0].Message, "Must save with JPG, BMP of PNG extension");
  EXPECT_EQ(boxes.Boxes[0].Caption, "Message");
  view->UnRegister(nullptr);
}

TEST_F(qorRWIBaseTest, MovieFramesGoOnAfterThoseInTheChosenFolder)
{
  const std::filesystem::path folder = Sandbox.Root() / "movie";
  std::filesystem::create_directory(folder);
  // movie_00003 sets where the numbering goes on. movie_notes has no frame number and is not
  // counted.
  qorWriteFile(folder / "movie_00003.png", "an earlier take");
  qorWriteFile(folder / "movie_notes.png", "not a frame");

  // Without an existing folder nothing is written anywhere.
  Canvas->SetStereoMovie(true);
  // Recording is on but no folder is set, so nothing is saved.
  EXPECT_FALSE(Canvas->SaveStereoMovieFrame());
  // A folder that does not exist is not created, and the save fails.
  Canvas->SetStereoMovieDirectory((Sandbox.Root() / "missing").string().c_str());
  EXPECT_FALSE(Canvas->SaveStereoMovieFrame());
  EXPECT_FALSE(std::filesystem::exists(Sandbox.Root() / "missing"));

  Canvas->SetStereoMovieDirectory(folder.string().c_str());
  // The counter starts one after the highest frame already in the folder: 3 + 1 = 4.
  EXPECT_EQ(Canvas->GetStereoMovieFrameCounter(), 4);
  EXPECT_TRUE(Canvas->SaveStereoMovieFrame());
  // Left and right eye side by side.
  vtkNew<vtkPNGReader> reader;
  reader->SetFileName((folder / "movie_00004.png").string().c_str());
  reader->Update();
  int dims[3];
  reader->GetOutput()->GetDimensions(dims);
  // The images for the two eyes, each 200 by 100, sit side by side, so the frame is 400 wide.
  EXPECT_EQ(dims[0], 400);
  EXPECT_EQ(dims[1], 100);
  EXPECT_EQ(qorReadFile(folder / "movie_00003.png"), "an earlier take");

  // Dragging records a frame per move; moving without a button does not, nor do updates
  // once recording stops.
  Mouse(wxEVT_LEFT_DOWN, 5, 5);
  Mouse(wxEVT_MOTION, 6, 5);
  Mouse(wxEVT_LEFT_UP, 6, 5);
  Mouse(wxEVT_MOTION, 7, 5);
  // The move during the drag writes frame 5. The release and the move with no button held write
  // nothing.
  EXPECT_TRUE(std::filesystem::exists(folder / "movie_00005.png"));
  EXPECT_FALSE(std::filesystem::exists(folder / "movie_00006.png"));
  Rwi->CameraUpdate();
  // A camera update while recording writes frame 6. After recording stops, a camera update writes
  // no frame.
  EXPECT_TRUE(std::filesystem::exists(folder / "movie_00006.png"));
  Canvas->SetStereoMovie(false);
  Rwi->CameraUpdate();
  EXPECT_FALSE(std::filesystem::exists(folder / "movie_00007.png"));
}

TEST(qorRWIBase, WindowWithoutSizeEventsFlipsAtTenPixels)
{
  qorTestFrame frame;
  // The canvas belongs to the frame, which destroys it. Without a render window or size events its
  // height reads 10.
  qorRWIBase *canvas = new qorRWIBase(frame.Frame);
  ASSERT_EQ(canvas->GetHeight(), 10);
  qorSmartPointer<qorDeviceButtonsPadMouse> mouse = qorDeviceButtonsPadMouse::New();
  qorRWIBaseTestMouseRecorder heard;
  mouse->AddObserver(&heard, MCH_INPUT);
  canvas->SetMouse(mouse);
  canvas->Enable();
  wxMouseEvent event(wxEVT_MOTION);
  event.m_x = 3;
  event.m_y = 0;
  canvas->GetEventHandler()->ProcessEvent(event);
  ASSERT_EQ(heard.Events.size(), 1u);
  // y = 0 becomes 10 - 1 - 0 = 9.
  EXPECT_EQ(heard.Events[0].Y, 9);
}

TEST(qorRWIBase, InitializeGivesAnUnsizedRenderWindowItsDefaultSize)
{
  qorTestFrame frame;
  qorRWIBase *canvas = new qorRWIBase(frame.Frame);
  vtkNew<vtkGenericOpenGLRenderWindow> window;
  window->SetSize(0, 0);
  // Setting the render window does not initialize the canvas, so IsInitialized is still false.
  canvas->SetRenderWindow(window);
  EXPECT_FALSE(canvas->IsInitialized());
  canvas->Initialize();
  EXPECT_TRUE(canvas->IsInitialized());
  EXPECT_TRUE(canvas->IsEnabled());
  // An unsized window is given 300 by 300, and the interactor takes the same size.
  EXPECT_EQ(window->GetSize()[0], 300);
  EXPECT_EQ(window->GetSize()[1], 300);
  EXPECT_EQ(canvas->GetInteractor()->GetSize()[1], 300);

  qorLogCapture log;
  // The canvas does not run its own event loop, so Start only logs that it cannot.
  canvas->Start();
  EXPECT_NE(log.Text().find("qorRWIBase::Start() interactor cannot control event loop."),
            std::string::npos);
  canvas->SetRenderWindow(nullptr);
  // Clearing the render window detaches the interactor from the window.
  EXPECT_EQ(window->GetInteractor(), nullptr);
}

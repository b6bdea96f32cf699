/*
 * Checks how the printout fits a picture node onto a page. A static fit-and-centre rule is checked
 * against worked sizes, and a real print onto an in-memory bitmap is checked by locating the drawn
 * red pixels. A third test covers the two warnings shown when there is no picture or no drawing
 * context. RedImage builds the input and RedArea reads back the result.
 */
#include "qorPrintout.h"

#include "qorPrintManager.h"
#include "qorSmartPointer.h"
#include "qorTestRecorders.h"
#include "qorVMEImage.h"

#include <gtest/gtest.h>

#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkUnsignedCharArray.h>
#include <vtkPointData.h>

#include <wx/dcmemory.h>
#include <wx/image.h>

namespace
{
/** A red picture node of `w` x `h` pixels. */
qorSmartPointer<qorVMEImage> RedImage(int w, int h)
{
  // A single-slice RGB volume: three unsigned bytes per pixel, stored row after row.
  vtkNew<vtkImageData> data;
  data->SetDimensions(w, h, 1);
  data->AllocateScalars(VTK_UNSIGNED_CHAR, 3);
  auto *pixels = static_cast<unsigned char *>(data->GetScalarPointer());
  for (int i = 0; i < w * h; ++i)
  {
    pixels[3 * i] = 255;
    pixels[3 * i + 1] = 0;
    pixels[3 * i + 2] = 0;
  }
  qorSmartPointer<qorVMEImage> image = qorVMEImage::New();
  // The test fails here if the node rejects the data, but the node is still returned.
  EXPECT_EQ(image->SetData(data, 0), QOR_OK);
  return image;
}

/** The bounding box of the red pixels. */
wxRect RedArea(const wxImage &page)
{
  // The bounds start inverted, so any red pixel found pulls them inward.
  int left = page.GetWidth(), top = page.GetHeight(), right = -1, bottom = -1;
  for (int y = 0; y < page.GetHeight(); ++y)
  {
    for (int x = 0; x < page.GetWidth(); ++x)
    {
      // Thresholds rather than exact 255/0 so that pixels blended at the picture's edges still
      // count as red.
      if (page.GetRed(x, y) > 200 && page.GetGreen(x, y) < 50)
      {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
  }
  // No red pixel leaves right at -1 and gives an empty rect. The two-point constructor treats both
  // corners as inclusive, so the width is right - left + 1.
  return right < 0 ? wxRect() : wxRect(wxPoint(left, top), wxPoint(right, bottom));
}
} // namespace

TEST(qorPrintout, FitAndCentreKeepsTheProportions)
{
  struct Case
  {
    wxSize Picture;
    wxRect Area;
    wxRect Placed;
    double Scale;
  };
  // First case: 30x20 into 300x100 gives the scale min(10, 5) = 5, so the picture is 150x100,
  // centred at x = 50 + (300 - 150) / 2 = 125. Second case: the scale is min(0.5, 5) = 0.5, giving
  // 50x5 at y = (50 - 5) / 2 = 22.5, truncated to 22. A zero-width picture gets scale 0 and an
  // empty rect at the area's centre.
  const Case cases[] = {
    { { 30, 20 }, { 50, 50, 300, 100 }, { 125, 50, 150, 100 }, 5 },
    { { 100, 10 }, { 0, 0, 50, 50 }, { 0, 22, 50, 5 }, 0.5 },
    { { 10, 10 }, { 10, 20, 40, 40 }, { 10, 20, 40, 40 }, 4 },
    { { 0, 10 }, { 0, 0, 40, 40 }, { 20, 20, 0, 0 }, 0 },
  };
  for (const Case &c : cases)
  {
    // Starts at -1 so the check proves FitAndCentre wrote the scale.
    double scale = -1;
    EXPECT_EQ(qorPrintout::FitAndCentre(c.Picture, c.Area, &scale), c.Placed);
    EXPECT_DOUBLE_EQ(scale, c.Scale);
  }
}

TEST(qorPrintout, ThePictureFillsThePageLessItsMarginsCentred)
{
  qorPrintManager manager;
  // The worked numbers below rely on these default margins of 25 mm.
  EXPECT_EQ(manager.GetPageSetupData().GetMarginTopLeft(), wxPoint(25, 25));
  EXPECT_EQ(manager.GetPageSetupData().GetMarginBottomRight(), wxPoint(25, 25));
  EXPECT_EQ(manager.GetPageSetupData().GetMinMarginTopLeft(), wxPoint(5, 5));

  // A page of 200 x 100 mm at two pixels per millimetre: 50 pixels of margin all round.
  qorSmartPointer<qorVMEImage> image = RedImage(30, 20);
  qorPrintout printout(nullptr, image, manager.GetPageSetupData());
  wxBitmap page(400, 200);
  {
    wxMemoryDC dc(page);
    // A black background, so the check at 113 shows the printout itself painted the page.
    dc.SetBackground(*wxBLACK_BRUSH);
    dc.Clear();
    printout.SetDC(&dc);
    // The pixel size, the millimetre size and the paper rect together give 2 px/mm. The 25 mm
    // margins then leave the area 50,50,300,100, which the first FitAndCentre case turns into
    // 125,50,150,100.
    printout.SetPageSizePixels(400, 200);
    printout.SetPageSizeMM(200, 100);
    printout.SetPaperRectPixels(wxRect(0, 0, 400, 200));
    EXPECT_TRUE(printout.HasPage(1));
    EXPECT_FALSE(printout.HasPage(2));
    EXPECT_TRUE(printout.OnPrintPage(1));
    // Deselecting the bitmap flushes the drawing, so ConvertToImage sees the result.
    dc.SelectObject(wxNullBitmap);
  }
  const wxImage drawn = page.ConvertToImage();
  const wxRect red = RedArea(drawn);
  EXPECT_NEAR(red.GetLeft(), 125, 1);
  EXPECT_NEAR(red.GetTop(), 50, 1);
  // Size tolerances are wider than the position tolerances because each edge may be off by one.
  EXPECT_NEAR(red.GetWidth(), 150, 2);
  EXPECT_NEAR(red.GetHeight(), 100, 2);
  EXPECT_EQ(drawn.GetRed(10, 10), 255) << "the page is cleared white";
  // A point inside the printable area but left of the picture, which must also be white.
  EXPECT_EQ(drawn.GetGreen(60, 100), 255);
}

TEST(qorPrintout, NothingToPrintIsSaid)
{
  // The recorder is shared, so it is emptied before and after this test to keep the counts its
  // own.
  auto &boxes = qorMessageRecorder::Installed().Boxes;
  boxes.clear();
  qorPrintManager manager;
  // A null picture triggers the first warning. The second printout has a picture but SetDC was
  // never called, which triggers the second.
  qorPrintout printout(nullptr, nullptr, manager.GetPageSetupData());
  EXPECT_FALSE(printout.OnPrintPage(1));
  qorSmartPointer<qorVMEImage> image = RedImage(4, 4);
  qorPrintout noDC(nullptr, image, manager.GetPageSetupData());
  EXPECT_FALSE(noDC.OnPrintPage(1));
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].Message, "nothing to print");
  EXPECT_EQ(boxes[0].Caption, "Warning");
  EXPECT_EQ(boxes[1].Message, "failed to retrieve Printing DC");
  boxes.clear();
}

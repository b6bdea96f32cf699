#ifndef appPlanningViewPixels_h
#define appPlanningViewPixels_h

#include "qorPumpEventsUntil.h"
#include "qorRWIBase.h"
#include "qorViewVTK.h"

#include <gtest/gtest.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>
#include <vtkWindowToImageFilter.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

/**
  What a view shows on screen: it is rendered once its window can draw and its pixels are read
  back from the render window. Pixels are counted by kind inside the display area where a
  world box (a CT's bounds) is drawn, so that what lies over the image is told apart from what
  shows only beside it.
*/
class appPlanningViewPixels
{
public:
  using Kind = bool (*)(const unsigned char *rgb);

  /** Display pixels [X0, X1) x [Y0, Y1), rows counted from the bottom. */
  struct Area
  {
    int X0, X1, Y0, Y1;
    int Size() const { return std::max(X1 - X0, 0) * std::max(Y1 - Y0, 0); }
  };

  explicit appPlanningViewPixels(qorViewVTK *view)
    : m_View(view)
  {
    qorRWIBase *canvas = view->GetRWI();
    EXPECT_TRUE(qorPumpEventsUntil([canvas] { return canvas->Render(); }))
      << view->GetLabel().GetCStr() << " cannot draw";
    vtkNew<vtkWindowToImageFilter> capture;
    capture->SetInput(canvas->GetRenderWindow());
    capture->SetInputBufferTypeToRGB();
    capture->ReadFrontBufferOff();
    capture->ShouldRerenderOff();
    capture->Update();
    m_Image = capture->GetOutput();
  }

  /**
    A picture of the view taken earlier, stored as the planning stores pictures: RGB, its rows
    from the top. The areas are those of the view as it is now.
  */
  appPlanningViewPixels(qorViewVTK *view, vtkImageData *picture)
    : m_View(view)
    , m_Image(vtkSmartPointer<vtkImageData>::New())
  {
    int dims[3];
    picture->GetDimensions(dims);
    m_Image->SetDimensions(dims[0], dims[1], 1);
    m_Image->AllocateScalars(VTK_UNSIGNED_CHAR, 3);
    for (int row = 0; row < dims[1]; ++row)
    {
      const auto *source =
        static_cast<const unsigned char *>(picture->GetScalarPointer(0, dims[1] - 1 - row, 0));
      std::copy(source,
                source + 3 * dims[0],
                static_cast<unsigned char *>(m_Image->GetScalarPointer(0, row, 0)));
    }
  }

  /** Where the box is drawn, 3 pixels in from its edges, so that its outline counts not. */
  Area AreaOf(const double bounds[6]) const
  {
    vtkRenderer *renderer = m_View->GetFrontRenderer();
    double low[2] = { 1e300, 1e300 };
    double high[2] = { -1e300, -1e300 };
    for (int corner = 0; corner < 8; ++corner)
    {
      renderer->SetWorldPoint(
        bounds[corner & 1], bounds[2 + ((corner >> 1) & 1)], bounds[4 + ((corner >> 2) & 1)], 1);
      renderer->WorldToDisplay();
      const double *display = renderer->GetDisplayPoint();
      for (int i = 0; i < 2; ++i)
      {
        low[i] = std::min(low[i], display[i]);
        high[i] = std::max(high[i], display[i]);
      }
    }
    int dims[3];
    m_Image->GetDimensions(dims);
    const auto clamp = [](double v, int size)
    { return std::clamp(static_cast<int>(std::lround(v)), 0, size); };
    return { clamp(low[0] + 3, dims[0]),
             clamp(high[0] - 3, dims[0]),
             clamp(low[1] + 3, dims[1]),
             clamp(high[1] - 3, dims[1]) };
  }

  int Count(const Area &area, Kind kind) const
  {
    int count = 0;
    for (int y = area.Y0; y < area.Y1; ++y)
    {
      for (int x = area.X0; x < area.X1; ++x)
      {
        count += kind(static_cast<const unsigned char *>(m_Image->GetScalarPointer(x, y, 0)));
      }
    }
    return count;
  }

  /** Pixels of the kind where the box is drawn. */
  int CountOver(const double bounds[6], Kind kind) const { return Count(AreaOf(bounds), kind); }

  /**
    Whether the image fills the box's area: most of its pixels are grey and none of the
    views' background.
  */
  bool ShowsImage(const double bounds[6]) const
  {
    const Area area = AreaOf(bounds);
    return area.Size() > 0 && Count(area, &IsImage) > area.Size() / 2;
  }

  vtkImageData *GetImage() const { return m_Image; }

  /** @name Kinds of pixel */
  ///@{
  /** A grey level of an image, not the views' background grey (71). */
  static bool IsImage(const unsigned char *p)
  {
    return std::abs(p[0] - p[1]) < 4 && std::abs(p[1] - p[2]) < 4 && std::abs(p[0] - 71) > 3;
  }
  /** A shaded prosthesis component: its blue-green, green above blue. */
  static bool IsComponent(const unsigned char *p)
  {
    return p[1] > p[0] + 50 && p[2] > p[0] + 40 && p[1] + 10 >= p[2];
  }
  /** A shaded prosthesis component while its prosthesis is selected: orange. */
  static bool IsHighlighted(const unsigned char *p)
  {
    return p[0] > 90 && p[2] < 50 && 50 * p[1] > 19 * p[0] && 50 * p[1] < 29 * p[0];
  }
  /** A contour in the components' default material: white. */
  static bool IsContour(const unsigned char *p) { return p[0] > 220 && p[1] > 220 && p[2] > 220; }
  /** The slicer's trace and outline: blue. */
  static bool IsTrace(const unsigned char *p) { return p[2] > 150 && p[0] < 60 && p[1] < 60; }
  /**
    A measure's lines: red while drawn, orange once finished; thin lines may be drawn at half
    strength over two pixels.
  */
  static bool IsMeasure(const unsigned char *p)
  {
    return p[0] > 100 && 4 * p[1] < 3 * p[0] && p[2] < 60;
  }
  ///@}

private:
  qorViewVTK *m_View;
  vtkSmartPointer<vtkImageData> m_Image;
};

#endif

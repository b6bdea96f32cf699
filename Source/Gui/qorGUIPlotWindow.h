#ifndef qorGUIPlotWindow_h
#define qorGUIPlotWindow_h

#include <vtkSmartPointer.h>

#include <functional>
#include <memory>

class qorGUIDialog;
class qorGUIRenderUnit;
class vtkXYPlotActor;
class wxString;

/**
  A floating window that draws one x-y plot on white, 400 x 300 at the main frame's corner:
  the density profile of the distance measures. The plot lives as long as the holder and can
  be set up before the window exists; the window is made on demand and starts hidden. The
  main frame may destroy the window first: the holder then lets go of its render unit and
  answers null.
*/
class qorGUIPlotWindow
{
public:
  /** Makes the plot in the profile's colours, lines and fonts; titles are the owner's. */
  qorGUIPlotWindow();
  ~qorGUIPlotWindow();
  qorGUIPlotWindow(const qorGUIPlotWindow &) = delete;
  qorGUIPlotWindow &operator=(const qorGUIPlotWindow &) = delete;

  vtkXYPlotActor *GetPlot() const;

  /**
    Makes the hidden window titled `title`; `lost` runs when something else destroys it.
    False, with no window, when no render-window unit is installed.
  */
  bool Create(const wxString &title, std::function<void()> lost = {});

  /** Null before `Create` and once the window is gone. */
  qorGUIDialog *GetDialog() const { return m_Dialog; }
  qorGUIRenderUnit *GetRenderUnit() const { return m_Unit.get(); }

  /** Draws the plot again while there is a window. */
  void Render();

private:
  void ReleaseRenderUnit();

  vtkSmartPointer<vtkXYPlotActor> m_Plot;
  qorGUIDialog *m_Dialog = nullptr;
  std::unique_ptr<qorGUIRenderUnit> m_Unit;
};

#endif

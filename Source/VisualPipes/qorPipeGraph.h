#ifndef qorPipeGraph_h
#define qorPipeGraph_h

#include "qorPipe.h"
#include "qorString.h"

#include <vtkSmartPointer.h>
#include <wx/colour.h>
#include <wx/string.h>

#include <vector>

class qorGUICheckListBox;
class qorVMEAnalog;
class vtkDoubleArray;
class vtkRectilinearGrid;
class vtkXYPlotActor;

/**
  Plots the signals of an analog node over time: one curve per ticked signal with a legend,
  axis titles and a red line at the current time. Signal names, signal colours and axis
  titles are kept in the node's tags "SIGNALS_NAME", "SIGNALS_COLOR" (red, green, blue from 0
  to 1 per signal) and "AXIS_TITLE", so they come back with the project. While the pipe lives
  the view's background is white.
*/
class qorPipeGraph : public qorPipe
{
  qorTypeMacro(qorPipeGraph, qorPipe);

public:
  /** Panel rows. */
  enum
  {
    ID_PLOT = 13235,
    ID_CHECK_BOX,
    ID_LEGEND,
    ID_ITEM_NAME,
    ID_TITLE_X,
    ID_TITLE_Y,
    ID_RANGE_X,
    ID_RANGE_Y,
    ID_AUTOFIT,
    ID_ITEM_COLOR
  };

  /** Reads the node's signals and tags and builds both plots; nothing for other nodes. */
  void Create(qorSceneNode *sceneNode) override;
  /** Names, colour, titles, ranges and the list of signals to plot. */
  qorGUI *CreateGui() override;

  /** Rebuilds the curves of all signals and the time line. */
  void UpdateGraph();
  /** Plots the ticked signals with their legend, and the time line. */
  void UpdatePlot();

  /** Ticks or unticks a signal, as the list does. */
  void SetSignalChecked(int signal, bool checked);
  void SetAutofit(bool autofit) { m_Autofit = autofit; }
  void SetRangeX(double from, double to);
  void SetRangeY(double from, double to);
  void SetItemColor(const wxColour &colour) { m_Color = colour; }
  void SetItemName(const char *name) { m_ItemName = name; }
  void SetTitles(const wxString &x, const wxString &y);

  vtkXYPlotActor *GetPlotActor() const;
  vtkXYPlotActor *GetTimeLineActor() const;
  /** The curve of a signal: sample times as x coordinates, values as point scalars. */
  vtkRectilinearGrid *GetCurve(int signal) const;
  vtkRectilinearGrid *GetTimeLine() const;

protected:
  qorPipeGraph();
  /** Gives the view its background back. */
  ~qorPipeGraph() override;

  /** Panel rows change the plot; other rows go to the listener. */
  void OnPanelEvent(int id) override;
  /** A time change moves the time line. */
  void OnNodeEvent(int id) override;

  /** The signal colour stored in the node's tag. */
  void GetSignalColor(int signal, double rgb[3]);
  /** Stores `m_ItemName` as the name of signal `m_ItemId` and shows it in the list. */
  void SetSignalName();
  /** Stores `m_ColorRGB` as the colour of signal `m_ItemId`. */
  void SetSignalColor();
  void SaveAxisTitles();
  /** The y extent: of the plotted values from 0 with autofit, else the "Range Y". */
  void GetYExtent(double extent[2]);
  /** A vertical line at the node's time over the y extent. */
  void BuildTimeLine();
  void Replot();

  qorGUICheckListBox *m_CheckBox = nullptr;
  double m_OldColour[3] = { 0, 0, 0 };
  double m_ColorRGB[3] = { 1, 0, 0 };
  wxColour m_Color;
  double m_DataMax = 0;
  double m_DataMin = 0;
  double m_TimeMax = 0;
  double m_TimeRange[2] = { 0, 0 };
  double m_RangeY[2] = { 0, 0 };
  double m_RangeX[2] = { 0, 0 };
  int m_NumberOfSignals = 0;
  int m_NumberOfSamples = 0;
  int m_ItemId = 0;
  int m_Legend = 0;
  int m_Autofit = 1;
  qorString m_ItemName = "analog_";
  wxString m_TitleX;
  wxString m_TitleY;
  /** One curve per signal, in signal order. */
  std::vector<vtkSmartPointer<vtkRectilinearGrid>> m_Curves;
  /** The values of the ticked signals' curves. */
  std::vector<vtkSmartPointer<vtkDoubleArray>> m_ScalarArrays;
  std::vector<bool> m_CheckedItems;
  vtkSmartPointer<vtkDoubleArray> m_TimeArray;
  qorVMEAnalog *m_Analog = nullptr;
  vtkSmartPointer<vtkXYPlotActor> m_PlotActor;
  vtkSmartPointer<vtkXYPlotActor> m_PlotTimeLine;
  vtkSmartPointer<vtkRectilinearGrid> m_TimeLine;
};

#endif

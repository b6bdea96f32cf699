/*
 * Plots the signal rows of an analog node's scalar matrix against its first row, which holds the
 * sample times. Create reads the matrix once, sets the counts, ranges and tick flags, builds the
 * curve plot and the red time-line plot, and turns the view white; the destructor puts the saved
 * background back. UpdateGraph rebuilds one curve per signal from the current matrix, and
 * UpdatePlot then feeds only the ticked curves and their legend entries to the plot; Replot runs
 * both and renders. Panel events edit names, colours and titles kept in the node's tags and
 * replot, and a time change on the node moves the time line.
 */
#include "qorPipeGraph.h"

#include "qorEvent.h"
#include "qorGUI.h"
#include "qorGUICheckListBox.h"
#include "qorIds.h"
#include "qorLog.h"
#include "qorTagArray.h"
#include "qorTagItem.h"
#include "qorVMEAnalog.h"
#include "qorVMEOutputScalarMatrix.h"

#include <vtkDoubleArray.h>
#include <vtkLegendBoxActor.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkProperty2D.h>
#include <vtkRectilinearGrid.h>
#include <vtkRenderer.h>
#include <vtkTextProperty.h>
#include <vtkXYPlotActor.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

namespace
{
/** The node's tag, made with `count` components when missing; `made` tells which. */
qorTagItem *TagOf(qorVME *node, const char *name, int count, bool &made)
{
  qorTagArray *tags = node->GetTagArray();
  // Whether the tag is new is recorded before creating it, so callers fill in defaults only once
  // and keep values the project already holds.
  made = !tags->IsTagPresent(name);
  if (made)
  {
    qorTagItem item;
    item.SetName(name);
    item.SetNumberOfComponents(count);
    tags->SetTag(item);
  }
  qorTagItem *tag = tags->GetTag(name);
  // An existing tag with fewer components is grown, so callers indexing up to `count - 1` stay in
  // range; a longer tag is left as it is.
  if (tag->GetNumberOfComponents() < count)
  {
    tag->SetNumberOfComponents(count);
  }
  return tag;
}

// Both plots share this styling and the same text property; x values come from the curves' x
// coordinates rather than from point indices.
vtkSmartPointer<vtkXYPlotActor> NewPlotActor(vtkTextProperty *text)
{
  auto plot = vtkSmartPointer<vtkXYPlotActor>::New();
  plot->GetProperty()->SetColor(0.02, 0.06, 0.62);
  plot->GetProperty()->SetLineWidth(1.4);
  plot->SetTitleTextProperty(text);
  plot->SetAxisTitleTextProperty(text);
  plot->SetAxisLabelTextProperty(text);
  plot->SetLegendPosition(0.75, 0.85);
  plot->SetLegendPosition2(0.35, 0.25);
  plot->GetPositionCoordinate()->SetValue(0.01, 0.01);
  plot->GetPosition2Coordinate()->SetValue(0.9, 0.9);
  plot->VisibilityOn();
  plot->SetXValuesToValue();
  return plot;
}

/** A curve of the given x coordinates and values; no points without x coordinates. */
vtkSmartPointer<vtkRectilinearGrid> NewCurve(vtkDoubleArray *xs, vtkDoubleArray *values)
{
  auto curve = vtkSmartPointer<vtkRectilinearGrid>::New();
  if (!xs || xs->GetNumberOfTuples() == 0)
  {
    return curve;
  }
  // A one-row grid: the x coordinates lie along the first axis and y and z have a single zero
  // coordinate, so the plot takes x from the coordinates and y from the point scalars; `values`
  // needs one entry per x coordinate.
  vtkNew<vtkDoubleArray> zero;
  zero->InsertNextValue(0);
  curve->SetDimensions(static_cast<int>(xs->GetNumberOfTuples()), 1, 1);
  curve->SetXCoordinates(xs);
  curve->SetYCoordinates(zero);
  curve->SetZCoordinates(zero);
  curve->GetPointData()->SetScalars(values);
  return curve;
}
} // namespace

qorPipeGraph::qorPipeGraph() = default;

qorPipeGraph::~qorPipeGraph()
{
  // Without a plot actor, Create stopped before changing the background, so there is nothing to
  // restore.
  if (!m_PlotActor)
  {
    return;
  }
  for (vtkRenderer *renderer : { m_RenFront, m_AlwaysVisibleRenderer })
  {
    if (renderer)
    {
      renderer->SetBackground(m_OldColour);
    }
  }
}

void qorPipeGraph::Create(qorSceneNode *sceneNode)
{
  qorPipe::Create(sceneNode);
  // Only analog nodes whose output is a scalar matrix are plotted; any other node leaves m_Analog
  // null, which the update, panel and node-event methods check first.
  m_Analog = qorVMEAnalog::SafeDownCast(m_Vme);
  auto *output = m_Analog ? qorVMEOutputScalarMatrix::SafeDownCast(m_Analog->GetOutput()) : nullptr;
  if (!output)
  {
    m_Analog = nullptr;
    return;
  }
  ObserveNode();
  const vnl_matrix<double> matrix = output->GetScalarData();
  // Row 0 holds the sample times, so a 4×100 matrix gives 3 signals of 100 samples; an empty
  // matrix gives 0 signals, not -1.
  m_NumberOfSignals = std::max(static_cast<int>(matrix.rows()) - 1, 0);
  m_NumberOfSamples = static_cast<int>(matrix.cols());
  // The data range spans the whole matrix, time row included; it is the default "Range Y" and the
  // limits of its editor.
  if (!matrix.empty())
  {
    m_DataMin = matrix.min_value();
    m_DataMax = matrix.max_value();
  }
  m_RangeY[0] = m_DataMin;
  m_RangeY[1] = m_DataMax;
  // One tick flag per signal, all unticked, so nothing is plotted until signals are ticked.
  m_CheckedItems.assign(static_cast<size_t>(m_NumberOfSignals), false);
  output->Update();

  m_TimeArray = vtkSmartPointer<vtkDoubleArray>::New();
  // Times are copied once here; UpdateGraph reads them by sample index.
  for (int j = 0; j < m_NumberOfSamples && matrix.rows() > 0; ++j)
  {
    m_TimeArray->InsertNextValue(matrix(0, static_cast<unsigned>(j)));
  }
  if (m_NumberOfSamples > 0)
  {
    // m_TimeMax is the last sample time and becomes the upper limit of the "Range X" editor;
    // m_RangeX starts as the full span of times.
    m_TimeMax = m_TimeArray->GetValue(m_NumberOfSamples - 1);
    m_TimeArray->GetRange(m_RangeX);
  }

  vtkNew<vtkTextProperty> text;
  text->SetColor(0.02, 0.06, 0.62);
  text->SetFontFamilyToArial();
  text->ItalicOff();
  text->BoldOff();
  text->SetFontSize(5);
  m_PlotTimeLine = NewPlotActor(text);
  m_PlotActor = NewPlotActor(text);
  // The time-line plot has one unnamed legend entry and draws in red.
  m_PlotTimeLine->GetLegendActor()->SetNumberOfEntries(1);
  m_PlotTimeLine->GetLegendActor()->SetEntryString(0, "");
  double red[3] = { 1, 0, 0 };
  m_PlotTimeLine->GetLegendActor()->SetEntryColor(0, red);
  m_PlotTimeLine->SetPlotColor(0, red);

  bool made = false;
  // Three components per signal; a new tag is filled with random colours once and they persist in
  // the tag, while an existing tag's colours are reused as stored.
  qorTagItem *colours = TagOf(m_Analog, "SIGNALS_COLOR", 3 * m_NumberOfSignals, made);
  // Seeded from the device, so a new tag gets different colours on each run.
  std::mt19937 random(std::random_device{}());
  std::uniform_real_distribution<double> component(0.0, 1.0);
  for (int i = 0; i < m_NumberOfSignals; ++i)
  {
    double rgb[3];
    for (int c = 0; c < 3; ++c)
    {
      if (made)
      {
        colours->SetValue(component(random), 3 * i + c);
      }
      rgb[c] = colours->GetValueAsDouble(3 * i + c);
    }
    m_PlotActor->SetPlotColor(i, rgb);
  }

  // A new titles tag starts with two empty titles.
  qorTagItem *titles = TagOf(m_Analog, "AXIS_TITLE", 2, made);
  if (made)
  {
    titles->SetValue("", 0);
    titles->SetValue("", 1);
  }
  m_TitleX = wxString::FromUTF8(titles->GetValue(0));
  m_TitleY = wxString::FromUTF8(titles->GetValue(1));
  for (vtkXYPlotActor *plot : { m_PlotActor.Get(), m_PlotTimeLine.Get() })
  {
    plot->SetXTitle(m_TitleX.utf8_str());
    plot->SetYTitle(m_TitleY.utf8_str());
  }

  // Only the front renderer's background is saved; the destructor gives that colour back to both
  // renderers.
  if (m_RenFront)
  {
    m_RenFront->GetBackground(m_OldColour);
  }
  for (vtkRenderer *renderer : { m_RenFront, m_AlwaysVisibleRenderer })
  {
    if (renderer)
    {
      renderer->SetBackground(1, 1, 1);
    }
  }
}

void qorPipeGraph::GetYExtent(double extent[2])
{
  if (!m_Autofit)
  {
    extent[0] = m_RangeY[0];
    extent[1] = m_RangeY[1];
    return;
  }
  // Autofit starts from 0, so the extent always includes zero: values from 2 to 5 give [0, 5], and
  // no ticked signals give [0, 0].
  extent[0] = extent[1] = 0;
  for (vtkDoubleArray *values : m_ScalarArrays)
  {
    for (vtkIdType j = 0; j < values->GetNumberOfTuples(); ++j)
    {
      extent[0] = std::min(extent[0], values->GetValue(j));
      extent[1] = std::max(extent[1], values->GetValue(j));
    }
  }
}

void qorPipeGraph::BuildTimeLine()
{
  // Callers check m_Analog first; this method does not.
  const double t = m_Analog->GetTimeStamp();
  double extent[2];
  GetYExtent(extent);
  vtkNew<vtkDoubleArray> xs;
  xs->InsertNextValue(t);
  xs->InsertNextValue(t);
  vtkNew<vtkDoubleArray> ys;
  // The line is pulled in by a tenth of each bound's magnitude: extent [-10, 50] gives a line from
  // -9 to 45.
  ys->InsertNextValue(extent[0] + std::fabs(0.1 * extent[0]));
  ys->InsertNextValue(extent[1] - std::fabs(0.1 * extent[1]));
  m_TimeLine = NewCurve(xs, ys);
  // The new line replaces the previous one as the plot's only input.
  m_PlotTimeLine->RemoveAllDataSetInputConnections();
  m_PlotTimeLine->AddDataSetInput(m_TimeLine);
}

void qorPipeGraph::UpdateGraph()
{
  if (!m_Analog)
  {
    return;
  }
  m_Curves.clear();
  m_ScalarArrays.clear();
  m_PlotActor->RemoveAllDataSetInputConnections();
  auto *output = qorVMEOutputScalarMatrix::SafeDownCast(m_Analog->GetOutput());
  const vnl_matrix<double> matrix = output->GetScalarData();
  // Counts are clamped to the current matrix, which may have fewer rows or columns than at Create;
  // signals beyond it get empty curves below.
  const int samples = std::min(m_NumberOfSamples, static_cast<int>(matrix.cols()));
  const int signals = std::min(m_NumberOfSignals, static_cast<int>(matrix.rows()) - 1);

  // The samples shown: all with autofit, else those within "Range X".
  vtkNew<vtkDoubleArray> times;
  std::vector<unsigned> shown;
  for (int j = 0; j < samples; ++j)
  {
    const double t = m_TimeArray->GetValue(j);
    // The same index list selects each signal's values, so x coordinates and values stay aligned.
    if (m_Autofit || (t >= m_RangeX[0] && t <= m_RangeX[1]))
    {
      shown.push_back(static_cast<unsigned>(j));
      times->InsertNextValue(t);
    }
  }
  // Every signal gets a slot, so m_Curves[d] is always signal d's curve; unticked or missing
  // signals get an empty grid, while m_ScalarArrays holds only the ticked signals' values.
  for (int d = 0; d < m_NumberOfSignals; ++d)
  {
    if (d < signals && m_CheckedItems[static_cast<size_t>(d)])
    {
      auto values = vtkSmartPointer<vtkDoubleArray>::New();
      for (unsigned j : shown)
      {
        // Row d + 1, because row 0 is the time row.
        values->InsertNextValue(matrix(static_cast<unsigned>(d + 1), j));
      }
      m_ScalarArrays.push_back(values);
      m_Curves.push_back(NewCurve(times, values));
    }
    else
    {
      m_Curves.push_back(NewCurve(nullptr, nullptr));
    }
  }

  // The range stays zero when no sample falls inside "Range X".
  m_TimeRange[0] = m_TimeRange[1] = 0;
  if (times->GetNumberOfTuples() > 0)
  {
    times->GetRange(m_TimeRange);
  }
  double extent[2];
  GetYExtent(extent);
  for (vtkXYPlotActor *plot : { m_PlotActor.Get(), m_PlotTimeLine.Get() })
  {
    plot->SetXRange(m_TimeRange);
    plot->SetYRange(extent);
    // Label counts are truncated spans: times from 0 to 2.5 give 2 x labels, and the y count comes
    // from the whole data range.
    plot->SetNumberOfXLabels(static_cast<int>(m_TimeRange[1] - m_TimeRange[0]));
    plot->SetNumberOfYLabels(static_cast<int>(m_DataMax - m_DataMin));
  }
  BuildTimeLine();
  // The plot actor joins the renderer on the first update only.
  if (m_RenFront && !m_RenFront->HasViewProp(m_PlotActor))
  {
    AddProp(m_RenFront, m_PlotActor);
  }
}

void qorPipeGraph::UpdatePlot()
{
  if (!m_Analog)
  {
    return;
  }
  m_PlotActor->RemoveAllDataSetInputConnections();
  vtkLegendBoxActor *legend = m_PlotActor->GetLegendActor();
  // entry counts plotted curves, so legend entries and plot colours are numbered without gaps:
  // with signals 0 and 2 ticked, signal 2 takes entry 1.
  int entry = 0;
  for (int i = 0; i < m_NumberOfSignals && i < static_cast<int>(m_Curves.size()); ++i)
  {
    if (!m_CheckedItems[static_cast<size_t>(i)])
    {
      continue;
    }
    m_PlotActor->AddDataSetInput(m_Curves[static_cast<size_t>(i)]);
    GetSignalColor(i, m_ColorRGB);
    legend->SetNumberOfEntries(entry + 1);
    // Without the list, every entry shows the current item name.
    const qorString label =
      m_CheckBox ? m_CheckBox->GetItemLabel(i) : qorString(m_ItemName.GetCStr());
    legend->SetEntryString(entry, label.GetCStr());
    legend->SetEntryColor(entry, m_ColorRGB);
    // Plot colours go by the position among the plotted curves.
    m_PlotActor->SetPlotColor(entry, m_ColorRGB);
    ++entry;
  }
  m_PlotTimeLine->RemoveAllDataSetInputConnections();
  // m_TimeLine is null until BuildTimeLine has run, and the line is shown only for nodes with
  // signals.
  if (m_TimeLine && m_NumberOfSignals > 0)
  {
    m_PlotTimeLine->AddDataSetInput(m_TimeLine);
  }
}

void qorPipeGraph::GetSignalColor(int signal, double rgb[3])
{
  bool made = false;
  // Goes through TagOf, so a missing tag is created rather than read as absent.
  qorTagItem *colours = TagOf(m_Analog, "SIGNALS_COLOR", 3 * m_NumberOfSignals, made);
  for (int c = 0; c < 3; ++c)
  {
    rgb[c] = colours->GetValueAsDouble(3 * signal + c);
  }
}

qorGUI *qorPipeGraph::CreateGui()
{
  // The existing panel is reused; once the list exists the rows are not added again.
  qorGUI *gui = GetGui() ? GetGui() : NewGui();
  if (!m_Analog || m_CheckBox)
  {
    return gui;
  }
  gui->String(ID_ITEM_NAME, qorString(_("Name :")), &m_ItemName);
  gui->Color(ID_ITEM_COLOR, _("Color"), &m_Color, _("Set signal color"));
  gui->Divider(1);
  gui->StringWx(ID_TITLE_X, _("X Title"), &m_TitleX, _("Set X axis name"));
  gui->StringWx(ID_TITLE_Y, _("Y Title"), &m_TitleY, _("Set Y axis name"));
  gui->Divider(1);
  // When the last time is 0, the x range gets a very large upper limit instead of a zero-width
  // one.
  gui->VectorN(ID_RANGE_X, _("Range X"), m_RangeX, 2, 0, m_TimeMax == 0 ? 1e299 : m_TimeMax);
  gui->VectorN(ID_RANGE_Y, _("Range Y"), m_RangeY, 2, m_DataMin, m_DataMax);
  gui->Bool(ID_AUTOFIT,
            qorString(_("Autofit plot")),
            &m_Autofit,
            true,
            qorString(_("Fit bounds to display all graph")));
  gui->Divider(0);
  gui->Divider(0);
  gui->Bool(ID_LEGEND, qorString(_("Legend")), &m_Legend, false, qorString(_("Show legend")));
  gui->Divider(1);
  gui->Label(qorString("Item"));
  m_CheckBox = gui->CheckList(ID_CHECK_BOX, wxEmptyString, 200, _("Choose item to plot"));
  gui->Button(ID_PLOT, qorString(_("Plot")), "", qorString(_("Draw selected items")));
  gui->Divider(0);
  // The range rows can be edited only while autofit is off.
  gui->Enable(ID_RANGE_X, !m_Autofit);
  gui->Enable(ID_RANGE_Y, !m_Autofit);

  bool made = false;
  // A new names tag gets the item name plus the index, e.g. "analog_0" and "analog_1", stored so
  // later panels show the same names.
  qorTagItem *names = TagOf(m_Analog, "SIGNALS_NAME", m_NumberOfSignals, made);
  for (int i = 0; i < m_NumberOfSignals; ++i)
  {
    if (made)
    {
      names->SetValue((std::string(m_ItemName.GetCStr()) + std::to_string(i)).c_str(), i);
    }
    // Items start ticked as m_CheckedItems says.
    m_CheckBox->AddItem(i, wxString::FromUTF8(names->GetValue(i)), m_CheckedItems[static_cast<size_t>(i)]);
  }
  return gui;
}

void qorPipeGraph::SetSignalChecked(int signal, bool checked)
{
  // Out-of-range signals are ignored; the flag and the list are kept in step.
  if (signal >= 0 && signal < m_NumberOfSignals)
  {
    m_CheckedItems[static_cast<size_t>(signal)] = checked;
    if (m_CheckBox)
    {
      m_CheckBox->CheckItem(signal, checked);
    }
  }
}

void qorPipeGraph::SetRangeX(double from, double to)
{
  // Stored as given; it takes effect at the next UpdateGraph.
  m_RangeX[0] = from;
  m_RangeX[1] = to;
}

void qorPipeGraph::SetRangeY(double from, double to)
{
  m_RangeY[0] = from;
  m_RangeY[1] = to;
}

void qorPipeGraph::SetTitles(const wxString &x, const wxString &y)
{
  m_TitleX = x;
  m_TitleY = y;
}

void qorPipeGraph::SetSignalName()
{
  // m_ItemId is the list item clicked last; out-of-range ids, including every id when there are no
  // signals, do nothing.
  if (m_ItemId < 0 || m_ItemId >= m_NumberOfSignals)
  {
    return;
  }
  bool made = false;
  TagOf(m_Analog, "SIGNALS_NAME", m_NumberOfSignals, made)->SetValue(m_ItemName.GetCStr(), m_ItemId);
  if (m_CheckBox)
  {
    m_CheckBox->SetItemLabel(m_ItemId, wxString::FromUTF8(m_ItemName.GetCStr()));
  }
}

void qorPipeGraph::SetSignalColor()
{
  if (m_ItemId < 0 || m_ItemId >= m_NumberOfSignals)
  {
    return;
  }
  bool made = false;
  qorTagItem *colours = TagOf(m_Analog, "SIGNALS_COLOR", 3 * m_NumberOfSignals, made);
  for (int c = 0; c < 3; ++c)
  {
    // The curve takes the new colour at the next UpdatePlot, through GetSignalColor.
    colours->SetValue(m_ColorRGB[c], 3 * m_ItemId + c);
  }
}

void qorPipeGraph::SaveAxisTitles()
{
  bool made = false;
  qorTagItem *titles = TagOf(m_Analog, "AXIS_TITLE", 2, made);
  // Both titles are written, whichever one changed.
  titles->SetValue(m_TitleX.utf8_str(), 0);
  titles->SetValue(m_TitleY.utf8_str(), 1);
}

void qorPipeGraph::Replot()
{
  // UpdatePlot reads the curves UpdateGraph builds, so this order is needed.
  UpdateGraph();
  UpdatePlot();
  RenderViews();
}

void qorPipeGraph::OnPanelEvent(int id)
{
  // Relies on the ids from ID_PLOT to ID_ITEM_COLOR being contiguous; other ids, and every id for
  // non-analog nodes, go to the base class.
  if (!m_Analog || id < ID_PLOT || id > ID_ITEM_COLOR)
  {
    Superclass::OnPanelEvent(id);
    return;
  }
  qorGUI *gui = GetGui();
  switch (id)
  {
    case ID_CHECK_BOX:
      // The event's argument is the clicked item's index; its label becomes the item name, so the
      // name and colour rows then act on that signal.
      m_ItemId = static_cast<int>(GetPanelEvent()->GetArg());
      if (m_ItemId >= 0 && m_ItemId < m_NumberOfSignals)
      {
        m_CheckedItems[static_cast<size_t>(m_ItemId)] = GetPanelEvent()->GetBool();
        if (m_CheckBox)
        {
          m_ItemName = m_CheckBox->GetItemLabel(m_ItemId);
        }
      }
      // Ticking alone does not replot; the Plot button, handled by the default case, does.
      if (gui)
      {
        gui->Update();
      }
      break;
    case ID_LEGEND:
      m_PlotActor->SetLegend(m_Legend);
      RenderViews();
      break;
    case ID_ITEM_NAME:
      SetSignalName();
      UpdatePlot();
      RenderViews();
      break;
    case ID_TITLE_X:
    case ID_TITLE_Y:
      for (vtkXYPlotActor *plot : { m_PlotActor.Get(), m_PlotTimeLine.Get() })
      {
        plot->SetXTitle(m_TitleX.utf8_str());
        plot->SetYTitle(m_TitleY.utf8_str());
      }
      SaveAxisTitles();
      RenderViews();
      break;
    case ID_AUTOFIT:
      if (gui)
      {
        gui->Enable(ID_RANGE_X, !m_Autofit);
        gui->Enable(ID_RANGE_Y, !m_Autofit);
      }
      Replot();
      break;
    case ID_ITEM_COLOR:
      // wxColour channels run from 0 to 255 and are scaled to 0 to 1, e.g. 255 becomes 1.0.
      m_ColorRGB[0] = m_Color.Red() / 255.0;
      m_ColorRGB[1] = m_Color.Green() / 255.0;
      m_ColorRGB[2] = m_Color.Blue() / 255.0;
      SetSignalColor();
      Replot();
      break;
    case ID_RANGE_X:
    case ID_RANGE_Y:
      // Both ranges are checked whichever one was edited; an empty or reversed range shows an
      // error and keeps the current plot.
      if (m_RangeX[0] >= m_RangeX[1] || m_RangeY[0] >= m_RangeY[1])
      {
        qorErrorMessage("%s", qorString(_("Invalid plot range!")).GetCStr());
        break;
      }
      Replot();
      break;
    // Reached by ID_PLOT.
    default:
      Replot();
      break;
  }
}

void qorPipeGraph::OnNodeEvent(int id)
{
  // Only time changes matter here.
  if (id != VME_TIME_SET || !m_Analog)
  {
    return;
  }
  BuildTimeLine();
  // The time line joins the renderer on the first time change, not at Create.
  if (m_RenFront && !m_RenFront->HasViewProp(m_PlotTimeLine))
  {
    AddProp(m_RenFront, m_PlotTimeLine);
  }
  UpdatePlot();
}

vtkXYPlotActor *qorPipeGraph::GetPlotActor() const
{
  return m_PlotActor;
}

vtkXYPlotActor *qorPipeGraph::GetTimeLineActor() const
{
  return m_PlotTimeLine;
}

vtkRectilinearGrid *qorPipeGraph::GetCurve(int signal) const
{
  // Null for out-of-range signals or before the first UpdateGraph; an unticked signal's curve is
  // an empty grid.
  return signal >= 0 && signal < static_cast<int>(m_Curves.size())
           ? m_Curves[static_cast<size_t>(signal)].Get()
           : nullptr;
}

vtkRectilinearGrid *qorPipeGraph::GetTimeLine() const
{
  return m_TimeLine;
}

/*
 * Keeps the drawing settings of a polyline node and builds the VTK filters that turn its data into
 * lines, tubes or sphere glyphs, optionally through a spline. `ReadTags` loads the settings from
 * the node's numeric tags and fills in defaults, `Build` makes the filters, and `Rewire` joins the
 * ones the settings need into one append filter whose output the pipe draws. Panel rows are bound
 * straight to the members. `OnRowEvent` passes each edited member through its setter, which
 * updates the built filter and writes the tag back.
 */
#include "qorPipePolylineShape.h"

#include "qorGUI.h"
#include "qorTagArray.h"
#include "qorVME.h"
#include "qorVMEOutputPolyline.h"
#include "vtkQORTubeFilter.h"

#include <vtkAppendPolyData.h>
#include <vtkGlyph3D.h>
#include <vtkKochanekSpline.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkSphereSource.h>
#include <vtkSplineFilter.h>
#include <wx/intl.h>

#include <algorithm>

namespace
{
/** Names and defaults of the drawing tags, in the order of `qorPipePolylineShape::Tag`. */
const struct
{
  const char *Name;
  // Written into a node that lacks the tag, and read back at once by `ReadTag`.
  double Default;
} qorPolylineTags[qorPipePolylineShape::TAG_COUNT] = {
  { "REPRESENTATION", qorPipePolylineShape::LINES },
  { "SHOW_SPHERES", 0 },
  { "SPHERE_RADIUS", 1.0 },
  { "SPHERE_RESOLUTION", 10 },
  { "TUBE_RADIUS", 1.0 },
  { "TUBE_RESOLUTION", 10 },
  { "TUBE_CAPPING", 0 },
  { "SPLINE_MODE", 0 },
};

/** Subdivided by length, a spline's pieces are this long in the data's units. */
const double qorPolylineSplineLength = 5.0;
} // namespace

qorPipePolylineShape::qorPipePolylineShape() = default;

qorPipePolylineShape::~qorPipePolylineShape() = default;

// Examples: 1.7 gives 1 (tubes), 7 with `last` 2 gives 2, and -0.5 and NaN give 0 (lines).
int qorPipePolylineShape::ClampRepresentation(double value, int last)
{
  // Written this way round, a value that is not a number draws lines.
  if (!(value >= LINES))
  {
    return LINES;
  }
  return value >= last ? last : static_cast<int>(value);
}

// Examples: 2.4 and NaN give 3, 12.9 gives 12, 1e9 gives 100.
int qorPipePolylineShape::ClampResolution(double value)
{
  // Stored projects are outside input: a huge value would allocate a huge mesh, or overflow
  // the conversion.
  const double minimum = 3.0;
  const double maximum = 100.0;
  if (!(value >= minimum))
  {
    return static_cast<int>(minimum);
  }
  return static_cast<int>(std::min(value, maximum));
}

vtkPolyData *qorPipePolylineShape::GetPolyline(qorVME *node)
{
  auto *output = qorVMEOutputPolyline::SafeDownCast(node ? node->GetOutput() : nullptr);
  if (!output)
  {
    return nullptr;
  }
  output->Update();
  return output->GetPolylineData();
}

double qorPipePolylineShape::ReadTag(qorVME *node, Tag tag)
{
  // The node must not be null here, and the lookup by tag index relies on the table following the
  // order of `Tag`.
  qorTagArray *tags = node->GetTagArray();
  const char *name = qorPolylineTags[tag].Name;
  if (!tags->IsTagPresent(name))
  {
    // Reading a node that lacks the tag writes the default into it, so the tag exists from then
    // on.
    tags->SetTag(qorTagItem(name, qorPolylineTags[tag].Default));
  }
  return tags->GetTag(name)->GetValueAsDouble(0);
}

void qorPipePolylineShape::WriteTag(qorVME *node, Tag tag, double value)
{
  if (node)
  {
    node->GetTagArray()->SetTag(qorTagItem(qorPolylineTags[tag].Name, value));
  }
}

void qorPipePolylineShape::ReadTags(qorVME *node)
{
  double values[TAG_COUNT];
  for (int i = 0; i < TAG_COUNT; ++i)
  {
    values[i] = ReadTag(node, static_cast<Tag>(i));
  }
  // Still -1 only on the first read; later reads keep the value that the panel or a setter chose.
  if (m_Representation == -1)
  {
    m_Representation = ClampRepresentation(values[0]);
  }
  m_ShowSpheres = values[1] != 0;
  m_SphereRadius = values[2];
  m_SphereResolution = values[3];
  m_TubeRadius = values[4];
  m_TubeResolution = values[5];
  m_TubeCapping = values[6] != 0;
  if (m_SplineMode == -1)
  {
    m_SplineMode = values[7] != 0;
  }
}

// Each call makes new filters and drops those of an earlier call; the append filter stays empty
// until `Rewire` fills it.
void qorPipePolylineShape::Build(vtkPolyData *points,
                                 vtkAlgorithmOutput *splineInput,
                                 const double range[2])
{
  m_SphereSource = vtkSmartPointer<vtkSphereSource>::New();
  m_SphereSource->SetRadius(m_SphereRadius);
  m_SphereSource->SetPhiResolution(ClampResolution(m_SphereResolution));
  m_SphereSource->SetThetaResolution(ClampResolution(m_SphereResolution));

  m_GlyphFilter = vtkSmartPointer<vtkGlyph3D>::New();
  m_GlyphFilter->SetInputData(points);
  m_GlyphFilter->SetSourceConnection(0, m_SphereSource->GetOutputPort());
  // With data scaling off, each sphere takes the source's radius, whatever the point scalars.
  m_GlyphFilter->SetScaleModeToDataScalingOff();
  m_GlyphFilter->SetRange(range[0], range[1]);

  // The spline filter holds its own reference, so this local may go at the end of the method.
  vtkNew<vtkKochanekSpline> spline;
  m_SplineFilter = vtkSmartPointer<vtkSplineFilter>::New();
  m_SplineFilter->SetSubdivideToLength();
  m_SplineFilter->SetLength(qorPolylineSplineLength);
  // Recorded so `Rewire` knows whether the spline must be refed with new data or follows its
  // upstream filter by itself.
  m_SplineOnPoints = splineInput == nullptr;
  if (splineInput)
  {
    m_SplineFilter->SetInputConnection(splineInput);
  }
  else
  {
    m_SplineFilter->SetInputData(points);
  }
  m_SplineFilter->SetSpline(spline);
  // Needs the spline set first, since it reads the spline back from the filter.
  ApplySplineParameters();

  m_TubeFilter = vtkSmartPointer<vtkQORTubeFilter>::New();
  m_TubeFilter->UseDefaultNormalOff();
  m_TubeFilter->SetRadius(m_TubeRadius);
  m_TubeFilter->SetCapping(m_TubeCapping);
  m_TubeFilter->SetNumberOfSides(ClampResolution(m_TubeResolution));

  m_AppendFilter = vtkSmartPointer<vtkAppendPolyData>::New();
}

void qorPipePolylineShape::Rewire(vtkPolyData *data)
{
  if (!m_AppendFilter)
  {
    return;
  }
  // Inputs are gathered afresh each time, so a change of representation drops the geometry of the
  // old one.
  m_AppendFilter->RemoveAllInputs();
  // The node may hand out another data object after a change of its data or time.
  m_GlyphFilter->SetInputData(data);
  if (m_SplineOnPoints)
  {
    m_SplineFilter->SetInputData(data);
  }
  // `GetSplineMode` tests above zero, so the unread -1 counts as off.
  const bool spline = GetSplineMode();
  // Example: tubes with the spline and spheres shown gives two inputs, the tube of the spline and
  // the glyphs. Spheres gives only the glyphs, since `ShowsSpheres` is true for that
  // representation. A representation other than lines and tubes adds no line geometry.
  if (m_Representation == TUBES)
  {
    if (spline)
    {
      m_TubeFilter->SetInputConnection(m_SplineFilter->GetOutputPort());
    }
    else
    {
      m_TubeFilter->SetInputData(data);
    }
    m_AppendFilter->AddInputConnection(m_TubeFilter->GetOutputPort());
  }
  else if (m_Representation == LINES)
  {
    if (spline)
    {
      m_AppendFilter->AddInputConnection(m_SplineFilter->GetOutputPort());
    }
    else
    {
      m_AppendFilter->AddInputData(data);
    }
  }
  if (ShowsSpheres())
  {
    m_AppendFilter->AddInputConnection(m_GlyphFilter->GetOutputPort());
  }
  // Marks the append filter changed so the next update downstream re-executes it.
  m_AppendFilter->Modified();
}

vtkAlgorithmOutput *qorPipePolylineShape::GetOutputPort() const
{
  return m_AppendFilter ? m_AppendFilter->GetOutputPort() : nullptr;
}

// The setters touch no connections: a change of representation, spheres or spline shows only after
// the owner calls `Rewire`.
void qorPipePolylineShape::SetRepresentation(int representation, qorVME *node)
{
  m_Representation = ClampRepresentation(representation);
  WriteTag(node, REPRESENTATION_TAG, m_Representation);
}

void qorPipePolylineShape::SetShowSpheres(bool show, qorVME *node)
{
  m_ShowSpheres = show;
  WriteTag(node, SHOW_SPHERES_TAG, m_ShowSpheres);
}

void qorPipePolylineShape::SetSplineMode(bool spline, qorVME *node)
{
  m_SplineMode = spline;
  WriteTag(node, SPLINE_MODE_TAG, m_SplineMode);
}

void qorPipePolylineShape::SetTubeRadius(double radius, qorVME *node)
{
  m_TubeRadius = radius;
  if (m_TubeFilter)
  {
    m_TubeFilter->SetRadius(m_TubeRadius);
  }
  WriteTag(node, TUBE_RADIUS_TAG, m_TubeRadius);
}

// Example: 2 is stored and tagged as 2, while the tube gets 3 sides.
void qorPipePolylineShape::SetTubeResolution(double resolution, qorVME *node)
{
  m_TubeResolution = resolution;
  if (m_TubeFilter)
  {
    m_TubeFilter->SetNumberOfSides(ClampResolution(m_TubeResolution));
  }
  WriteTag(node, TUBE_RESOLUTION_TAG, m_TubeResolution);
}

void qorPipePolylineShape::SetTubeCapping(bool capping, qorVME *node)
{
  m_TubeCapping = capping;
  if (m_TubeFilter)
  {
    m_TubeFilter->SetCapping(m_TubeCapping);
  }
  WriteTag(node, TUBE_CAPPING_TAG, m_TubeCapping);
}

void qorPipePolylineShape::SetSphereRadius(double radius, qorVME *node)
{
  m_SphereRadius = radius;
  if (m_SphereSource)
  {
    m_SphereSource->SetRadius(m_SphereRadius);
  }
  WriteTag(node, SPHERE_RADIUS_TAG, m_SphereRadius);
}

void qorPipePolylineShape::SetSphereResolution(double resolution, qorVME *node)
{
  m_SphereResolution = resolution;
  if (m_SphereSource)
  {
    m_SphereSource->SetPhiResolution(ClampResolution(m_SphereResolution));
    m_SphereSource->SetThetaResolution(ClampResolution(m_SphereResolution));
  }
  WriteTag(node, SPHERE_RESOLUTION_TAG, m_SphereResolution);
}

void qorPipePolylineShape::ApplySplineParameters()
{
  if (!m_SplineFilter)
  {
    return;
  }
  // The filter's spline is the Kochanek spline that `Build` set, which this cast relies on.
  auto *spline = vtkKochanekSpline::SafeDownCast(m_SplineFilter->GetSpline());
  spline->SetDefaultBias(m_SplineBias);
  spline->SetDefaultTension(m_SplineTension);
  spline->SetDefaultContinuity(m_SplineContinuity);
  spline->Modified();
  // The filter is marked too, so its next update recomputes the curve with the new parameters.
  m_SplineFilter->Modified();
}

void qorPipePolylineShape::AddModeRows(qorGUI *gui, const RowIds &ids)
{
  const wxString representations[] = { _("Lines"), _("Tubes"), _("Spheres") };
  // The rows write the members through their pointers; `OnRowEvent` then runs the matching setter
  // on the new value.
  gui->Combo(ids.Representation, "", &m_Representation, 3, representations);
  gui->Bool(ids.ShowSpheres, qorString(_("Show Spheres")), &m_ShowSpheres, true);
  gui->Bool(ids.Spline, qorString(_("Spline")), &m_SplineMode, true);
}

void qorPipePolylineShape::AddShapeRows(qorGUI *gui, const RowIds &ids)
{
  // An upper bound that leaves the entries open; resolutions typed here are clamped only where a
  // filter takes them.
  const double largest = 1e299;
  gui->Divider(2);
  gui->Label(qorString(_("Tubes:")));
  gui->Double(ids.TubeRadius, qorString(_("Radius")), &m_TubeRadius, 0, largest);
  gui->Double(ids.TubeResolution, qorString(_("Resolution")), &m_TubeResolution, 0, largest);
  gui->Bool(ids.TubeCapping, qorString(_("Capping")), &m_TubeCapping, true);
  gui->Divider(2);
  gui->Label(qorString(_("Spheres:")));
  gui->Bool(ids.ScaleByScalars,
            qorString(_("Scalar dim.")),
            &m_ScaleByScalars,
            false,
            qorString(_("Check to scale the sphere radius proportional to the selected scalars")));
  gui->Double(ids.SphereRadius, qorString(_("Radius")), &m_SphereRadius, 0, largest);
  gui->Double(ids.SphereResolution, qorString(_("Resolution")), &m_SphereResolution, 0, largest);
  gui->Divider(2);
  gui->Label(qorString(_("Spline:")));
  // The three sliders share one id, so any of them reapplies all three parameters.
  gui->FloatSlider(ids.SplineParameters, "Bias", &m_SplineBias, -1.0, 1.0);
  gui->FloatSlider(ids.SplineParameters, "Continuity", &m_SplineContinuity, -1.0, 1.0);
  gui->FloatSlider(ids.SplineParameters, "Tension", &m_SplineTension, -1.0, 1.0);
  gui->Divider(2);
  // Called here so the new rows start enabled to match the current settings.
  EnableRows(gui, ids);
}

void qorPipePolylineShape::EnableRows(qorGUI *gui, const RowIds &ids) const
{
  if (!gui)
  {
    return;
  }
  // Example: tubes without spheres enables the tube rows and disables the sphere rows. Spheres
  // disables the "Show Spheres" and "Spline" boxes, which `Rewire` ignores for that
  // representation.
  const bool tubes = m_Representation == TUBES;
  gui->Enable(ids.TubeRadius, tubes);
  gui->Enable(ids.TubeResolution, tubes);
  gui->Enable(ids.TubeCapping, tubes);
  gui->Enable(ids.ShowSpheres, m_Representation != SPHERES);
  gui->Enable(ids.Spline, m_Representation != SPHERES);
  gui->Enable(ids.ScaleByScalars, ShowsSpheres());
  gui->Enable(ids.SphereRadius, ShowsSpheres());
  gui->Enable(ids.SphereResolution, ShowsSpheres());
  gui->Enable(ids.SplineParameters, m_SplineMode != 0);
}

bool qorPipePolylineShape::OnRowEvent(int id, qorVME *node, const RowIds &ids)
{
  // Each member already holds the edited value; passing it to its setter clamps it where needed,
  // updates the built filter and writes the tag.
  if (id == ids.Representation)
  {
    SetRepresentation(m_Representation, node);
  }
  else if (id == ids.ShowSpheres)
  {
    SetShowSpheres(m_ShowSpheres != 0, node);
  }
  else if (id == ids.Spline)
  {
    SetSplineMode(m_SplineMode != 0, node);
  }
  else if (id == ids.TubeRadius)
  {
    SetTubeRadius(m_TubeRadius, node);
  }
  else if (id == ids.TubeResolution)
  {
    SetTubeResolution(m_TubeResolution, node);
  }
  else if (id == ids.TubeCapping)
  {
    SetTubeCapping(m_TubeCapping != 0, node);
  }
  else if (id == ids.SphereRadius)
  {
    SetSphereRadius(m_SphereRadius, node);
  }
  else if (id == ids.SphereResolution)
  {
    SetSphereResolution(m_SphereResolution, node);
  }
  else if (id == ids.SplineParameters)
  {
    ApplySplineParameters();
  }
  else if (id != ids.ScaleByScalars)
  {
    return false;
  }
  return true;
}

vtkSphereSource *qorPipePolylineShape::GetSphereSource() const
{
  return m_SphereSource;
}

vtkGlyph3D *qorPipePolylineShape::GetGlyphFilter() const
{
  return m_GlyphFilter;
}

vtkQORTubeFilter *qorPipePolylineShape::GetTubeFilter() const
{
  return m_TubeFilter;
}

vtkSplineFilter *qorPipePolylineShape::GetSplineFilter() const
{
  return m_SplineFilter;
}

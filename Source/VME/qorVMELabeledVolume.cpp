/*
 * Derives a labelled volume from the volume linked as "VolumeLink". PrepareDataset copies the
 * linked data set's structure with signed scalars. GenerateLabeledVolume refills them from the
 * grey values and writes, over each, the value of the last checked label whose [min, max] range
 * covers it, else BACKGROUND_VALUE. Labels live in three places kept in the same order: the
 * "LABELS" tag, the m_LabelsVector/m_CheckedVector pair, and the panel's check list. Every add,
 * edit and removal updates all three. The label dialog previews one slice with the chosen range
 * drawn red, and OnOk writes the result back.
 */
#include "qorVMELabeledVolume.h"

#include "jyaVolumeMaterial.h"
#include "qorDataPipeCustom.h"
#include "qorEvent.h"
#include "qorFrame.h"
#include "qorGUI.h"
#include "qorGUICheckListBox.h"
#include "qorGUIDialog.h"
#include "qorGUIFloatSlider.h"
#include "qorGUIRenderUnit.h"
#include "qorLog.h"
#include "qorMatrix.h"
#include "qorMessagePresenter.h"
#include "qorTagArray.h"
#include "qorTagItem.h"
#include "qorTransform.h"
#include "qorVMEOutputVolume.h"
#include "qorVMEVolume.h"
#include "vtkQORScalarDispatch.h"

#include <vtkActor.h>
#include <vtkDataArray.h>
#include <vtkDataSet.h>
#include <vtkImageData.h>
#include <vtkLookupTable.h>
#include <vtkNew.h>
#include <vtkPlaneSource.h>
#include <vtkPointData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProbeFilter.h>
#include <vtkProperty.h>
#include <vtkRectilinearGrid.h>
#include <vtkRenderer.h>
#include <vtkSMPTools.h>
#include <vtkTexture.h>
#include <vtkWindowLevelLookupTable.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/validate.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

#include "qorVMELabeledVolume.xpm"

namespace
{
/** A checked label as the labelling applies it. */
struct qorLabeledLabel
{
  // Value is written over each covered grey value; Min and Max bound the grey range inclusively
  // and are compared as doubles in qorLabeledApply.
  int Value;
  int Min;
  int Max;
};

/** The text split at each blank; empty tokens are kept. */
std::vector<std::string> qorLabeledSplit(const char *text)
{
  // The list starts with one empty token, so null or empty text still yields tokens[0], and "a  b"
  // yields "a", "", "b".
  std::vector<std::string> tokens(1);
  for (const char *c = text ? text : ""; *c; ++c)
  {
    if (*c == ' ')
    {
      tokens.emplace_back();
    }
    else
    {
      tokens.back() += *c;
    }
  }
  return tokens;
}

/** The token as a whole decimal integer within the int range. */
bool qorLabeledParseInteger(const std::string &token, int &value)
{
  if (token.empty())
  {
    return false;
  }
  char *end = nullptr;
  // strtol sets errno only on overflow, so it is cleared first to tell a fresh ERANGE from an old
  // one.
  errno = 0;
  const long parsed = std::strtol(token.c_str(), &end, 10);
  // A non-null `*end` rejects trailing characters, as in "12x". The explicit bounds matter where
  // long is wider than int.
  if (*end || errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX)
  {
    return false;
  }
  value = static_cast<int>(parsed);
  return true;
}

/** The token as a whole finite number, truncated to an int within the int range. */
bool qorLabeledParseTruncated(const std::string &token, int &value)
{
  if (token.empty())
  {
    return false;
  }
  char *end = nullptr;
  const double parsed = std::strtod(token.c_str(), &end);
  // The exclusive bounds keep truncation toward zero within int. For example, -2147483648.7
  // truncates to INT_MIN and 2147483647.9 to INT_MAX, while NaN and infinities fail isfinite.
  // "1e3" reads as 1000.
  if (*end || !std::isfinite(parsed) || parsed <= INT_MIN - 1.0 || parsed >= INT_MAX + 1.0)
  {
    return false;
  }
  value = static_cast<int>(parsed);
  return true;
}

/** "name value min max"; labels read from a document may be damaged: false for those. */
bool qorLabeledParse(const char *text, qorLabeledLabel &label)
{
  const std::vector<std::string> tokens = qorLabeledSplit(text);
  // Tokens past the fourth are ignored, and the name token is not checked, so it may be empty.
  return tokens.size() >= 4 && qorLabeledParseInteger(tokens[1], label.Value) &&
         qorLabeledParseTruncated(tokens[2], label.Min) &&
         qorLabeledParseTruncated(tokens[3], label.Max);
}

/** A signed type holding every value of `type` and the background value. */
int qorLabeledSignedType(int type)
{
  // Unsigned short widens to int, unsigned int to long long, and the unsigned long types to
  // double, so negative values fit. The default, which the 8-bit types reach, is short, which
  // holds every 8-bit value.
  switch (type)
  {
    case VTK_SHORT:
    case VTK_INT:
    case VTK_LONG:
    case VTK_LONG_LONG:
    case VTK_ID_TYPE:
    case VTK_FLOAT:
    case VTK_DOUBLE:
      return type;
    case VTK_UNSIGNED_SHORT:
      return VTK_INT;
    case VTK_UNSIGNED_INT:
      return VTK_LONG_LONG;
    case VTK_UNSIGNED_LONG:
    case VTK_UNSIGNED_LONG_LONG:
      return VTK_DOUBLE;
    default:
      return VTK_SHORT;
  }
}

/** The types of the copy's scalars: the signed types and their wider ones. */
using qorLabeledTypes = vtkQORScalarDispatch<short, int, long, long long, float, double>;

/** Whether every integer in [lo, hi] is held exactly by `type`. */
bool qorLabeledHolds(int type, int lo, int hi)
{
  if (type == VTK_DOUBLE)
  {
    return true;
  }
  if (type == VTK_FLOAT)
  {
    // Float's 24-bit significand holds every integer of magnitude up to 16777216 exactly.
    const double exact = 16777216.0;
    return lo >= -exact && hi <= exact;
  }
  return lo >= vtkDataArray::GetDataTypeMin(type) && hi <= vtkDataArray::GetDataTypeMax(type);
}

/** The next wider signed type of the copy's scalars. */
int qorLabeledWider(int type)
{
  // The chain ends at double, which qorLabeledHolds always accepts, so the widening loop in
  // GenerateLabeledVolume always stops. Long and any other type go straight to double.
  switch (type)
  {
    case VTK_SHORT:
      return VTK_INT;
    case VTK_INT:
      return VTK_LONG_LONG;
    default:
      return VTK_DOUBLE;
  }
}

/** A new array of `type` holding the values of `source`. */
vtkSmartPointer<vtkDataArray> qorLabeledConvert(vtkDataArray *source, int type)
{
  vtkSmartPointer<vtkDataArray> converted;
  // CreateDataArray returns a new array with one reference, which TakeReference adopts. DeepCopy
  // converts the values into `type`.
  converted.TakeReference(vtkDataArray::CreateDataArray(type));
  converted->DeepCopy(source);
  converted->SetName(source->GetName());
  return converted;
}

/** The node's data after updating it; null without node or data. */
vtkDataSet *qorLabeledNodeData(qorVME *node)
{
  if (!node || !node->GetOutput())
  {
    return nullptr;
  }
  // Updating first makes the data read below current.
  node->GetOutput()->Update();
  return node->GetOutput()->GetVTKData();
}

/** Writes, over the grey values, the value of the last label covering each. */
template<class T>
void qorLabeledApply(T *values,
                     int components,
                     vtkIdType begin,
                     vtkIdType end,
                     const std::vector<qorLabeledLabel> &labels)
{
  // Only the first component of each tuple is read and written. Labels are tried from last to
  // first, so a later label wins where ranges overlap. With A{5, 0, 100} then B{7, 50, 60}: grey
  // 55 gives 7, grey 20 gives 5, and grey 200 gives the background.
  for (vtkIdType j = begin; j < end; ++j)
  {
    T &value = values[j * components];
    const double grey = static_cast<double>(value);
    int result = qorVMELabeledVolume::BACKGROUND_VALUE;
    for (auto label = labels.rbegin(); label != labels.rend(); ++label)
    {
      if (label->Min <= grey && grey <= label->Max)
      {
        result = label->Value;
        break;
      }
    }
    // The cast cannot wrap, because GenerateLabeledVolume widened T until it holds every label
    // value and the background.
    value = static_cast<T>(result);
  }
}
} // namespace

qorVMELabeledVolume::qorVMELabeledVolume()
  : qorVMEFromVolume("VolumeLink")
{
  // The output shares the node's m_Transform, so the labelled volume follows the node's pose.
  qorVMEOutputVolume *output = qorVMEOutputVolume::New();
  output->SetTransform(m_Transform);
  SetOutput(output);
  // The labels follow the linked volume's changes.
  m_DependsOnLinkedNode = true;
  qorDataPipeCustom *pipe = qorDataPipeCustom::New();
  pipe->SetDependOnAbsPose(true);
  pipe->Modified();
  // A custom pipe accepts every node.
  qorMayFail({ SetDataPipe(pipe) });
}

qorVMELabeledVolume::~qorVMELabeledVolume()
{
  // The dialog and its render unit go before the panel and the output they draw on.
  DeleteLabelDialog();
  DeleteGui();
  SetOutput(nullptr);
}

bool qorVMELabeledVolume::CanCopy(qorVME *node)
{
  // Another node's data pipe would replace the labelling pipe.
  return SafeDownCast(node) != nullptr;
}

qorResult qorVMELabeledVolume::DeepCopy(qorVME *source)
{
  // A failed base copy returns before the link or transform are touched.
  if (qorVME::DeepCopy(source) != QOR_OK)
  {
    return QOR_ERROR;
  }
  // The base copy gave the node a new data pipe: it follows the pose as the first did.
  if (m_DataPipe)
  {
    m_DataPipe->SetDependOnAbsPose(true);
  }
  // The copy is rebuilt from the source's linked volume only when the source has one. The
  // transform is taken only from another labelled volume.
  if (qorVME *linked = source->GetLink("VolumeLink"))
  {
    SetLink("VolumeLink", linked);
    PrepareDataset();
    Modified();
  }
  if (qorVMELabeledVolume *other = SafeDownCast(source))
  {
    m_Transform->SetMatrix(*other->m_Transform->GetMatrix());
  }
  return QOR_OK;
}

qorTagItem *qorVMELabeledVolume::GetLabelsTag()
{
  return GetTagArray()->GetTag("LABELS");
}

qorGUICheckListBox *qorVMELabeledVolume::GetLabelList() const
{
  // The list belongs to the panel, so it is answered only while the panel exists.
  return m_Gui ? m_LabelCheckBox : nullptr;
}

bool qorVMELabeledVolume::IsCopyOf(qorVME *node)
{
  // The copy still matches when node id, source scalar type, data set class and point count all
  // agree. For example, a linked volume resampled to another point count fails, and
  // InternalPreUpdate rebuilds the copy.
  vtkDataSet *data = qorLabeledNodeData(node);
  vtkDataArray *grey = data ? data->GetPointData()->GetScalars() : nullptr;
  return m_Dataset && grey && node->GetId() == m_DatasetSourceId &&
         grey->GetDataType() == m_DatasetSourceType && m_Dataset->IsA(data->GetClassName()) &&
         m_Dataset->GetNumberOfPoints() == data->GetNumberOfPoints();
}

void qorVMELabeledVolume::InternalPreUpdate()
{
  qorVME *linked = GetLink("VolumeLink");
  EnableWidgets(linked != nullptr);
  if (!linked)
  {
    return;
  }
  // A link to another volume, or other data in it, needs a new copy.
  if (!m_DataCopied || !IsCopyOf(linked))
  {
    PrepareDataset();
  }
  // The labels are regenerated on every pre-update, so both label changes and grey-value changes
  // reach the output.
  GenerateLabeledVolume();
}

void qorVMELabeledVolume::PrepareDataset()
{
  qorVME *linked = GetLink("VolumeLink");
  vtkDataSet *data = qorLabeledNodeData(linked);
  vtkDataArray *grey = data ? data->GetPointData()->GetScalars() : nullptr;
  // Without grey scalars, the existing copy and m_DataCopied are left as they were; the error is
  // reported only when there is a link.
  if (!grey)
  {
    if (linked)
    {
      qorErrorMacro("The volume to label has no scalars: " << linked->GetName());
    }
    return;
  }
  m_DatasetSourceId = linked->GetId();
  m_DatasetSourceType = grey->GetDataType();
  // The copy gets the linked structure but its own scalars. Conversion fixes their type, size and
  // name, and the values are then overwritten with the background.
  m_Dataset.TakeReference(data->NewInstance());
  m_Dataset->CopyStructure(data);
  // An unsigned or narrow type would wrap the background and the label values.
  vtkSmartPointer<vtkDataArray> scalars =
    qorLabeledConvert(grey, qorLabeledSignedType(grey->GetDataType()));
  scalars->Fill(BACKGROUND_VALUE);
  m_Dataset->GetPointData()->SetScalars(scalars);
  if (qorDataPipeCustom *pipe = qorDataPipeCustom::SafeDownCast(m_DataPipe))
  {
    pipe->SetInput(m_Dataset);
  }

  qorTagArray *tags = GetTagArray();
  // The tag is created empty only once, so GetLabelsTag finds it from then on.
  if (!tags->IsTagPresent("LABELS"))
  {
    qorTagItem labels;
    labels.SetName("LABELS");
    labels.SetType(qorTagItem::STRING);
    tags->SetTag(labels);
  }
  m_DataCopied = true;

  jyaVolumeMaterial *attribute =
    jyaVolumeMaterial::SafeDownCast(GetAttribute("VolumeMaterialAttributes"));
  qorVMEOutputVolume *output = qorVMEOutputVolume::SafeDownCast(GetOutput());
  // A material attribute is created only the first time. It starts from the linked volume's
  // material when the link is a qorVMEVolume, and a failed copy only warns.
  if (!attribute)
  {
    attribute = jyaVolumeMaterial::New();
    SetAttribute("VolumeMaterialAttributes", attribute);
    if (output)
    {
      output->SetMaterial(attribute);
    }
    qorVMEVolume *volume = qorVMEVolume::SafeDownCast(linked);
    if (volume && attribute->DeepCopy(volume->GetMaterial()) != QOR_OK)
    {
      qorWarningMacro("The material of " << linked->GetName() << " could not be copied");
    }
    attribute->UpdateFromTables();
  }
  // The output's material is kept equal to the attribute: it gets the attribute itself when it has
  // none, or a copy of it when it holds another.
  if (output)
  {
    jyaVolumeMaterial *material = output->GetMaterial();
    if (!material)
    {
      output->SetMaterial(attribute);
    }
    else if (material != attribute)
    {
      // A copy between two volume materials cannot fail.
      qorMayFail({ material->DeepCopy(attribute) });
    }
  }
  UpdateMaterialRange();
}

void qorVMELabeledVolume::ResetDataset()
{
  qorVME *linked = GetLink("VolumeLink");
  EnableWidgets(linked != nullptr);
  // Without a copy there is nothing to reset; otherwise the copy keeps its own array object, into
  // which the grey values are written back.
  vtkDataArray *copy = m_Dataset ? m_Dataset->GetPointData()->GetScalars() : nullptr;
  if (!copy)
  {
    return;
  }
  if (linked)
  {
    vtkDataSet *data = qorLabeledNodeData(linked);
    vtkDataArray *grey = data ? data->GetPointData()->GetScalars() : nullptr;
    // A grey array of another size is not copied in, and the copy keeps its previous values.
    if (grey && grey->GetNumberOfTuples() == copy->GetNumberOfTuples())
    {
      // DeepCopy also takes the grey array's name, so the copy's name is saved here and put back.
      const std::string name = copy->GetName() ? copy->GetName() : "";
      copy->DeepCopy(grey);
      copy->SetName(name.c_str());
      copy->Modified();
    }
    return;
  }
  // With no link, the copy is filled with the background.
  copy->Fill(BACKGROUND_VALUE);
  copy->Modified();
  m_Dataset->GetPointData()->SetScalars(copy);
  m_Dataset->Modified();
}

void qorVMELabeledVolume::GenerateLabeledVolume()
{
  ResetDataset();
  vtkDataArray *scalars = m_Dataset ? m_Dataset->GetPointData()->GetScalars() : nullptr;
  if (!GetLink("VolumeLink") || !scalars)
  {
    return;
  }
  std::vector<qorLabeledLabel> labels;
  // Starting both ends at the background makes the chosen type hold the background as well as
  // every label.
  int lowest = BACKGROUND_VALUE;
  int highest = BACKGROUND_VALUE;
  for (size_t i = 0; i < m_LabelsVector.size(); ++i)
  {
    // m_CheckedVector runs parallel to m_LabelsVector; only checked labels are applied.
    if (!m_CheckedVector[i])
    {
      continue;
    }
    qorLabeledLabel label;
    if (!qorLabeledParse(m_LabelsVector[i], label))
    {
      qorWarningMacro("Label ignored, it is not \"name value min max\": " << m_LabelsVector[i]);
      continue;
    }
    labels.push_back(label);
    lowest = std::min(lowest, label.Value);
    highest = std::max(highest, label.Value);
  }

  int type = scalars->GetDataType();
  // For example, short scalars with a label value of 40000: short fails, int holds it, and the
  // loop stops.
  while (!qorLabeledHolds(type, lowest, highest))
  {
    type = qorLabeledWider(type);
  }
  vtkSmartPointer<vtkDataArray> target = scalars;
  if (type != scalars->GetDataType())
  {
    // The converted array already holds the grey values ResetDataset put in, now in the wider
    // type.
    target = qorLabeledConvert(scalars, type);
  }
  const int components = target->GetNumberOfComponents();
  // Dispatch calls the lambda with the buffer cast to the C++ type of `type`. vtkSMPTools then
  // splits the tuples into ranges that may run on several threads, each writing only its own
  // tuples.
  qorLabeledTypes::Dispatch(type,
                            target->GetVoidPointer(0),
                            [&](auto *values)
                            {
                              vtkSMPTools::For(0,
                                               target->GetNumberOfTuples(),
                                               [&](vtkIdType begin, vtkIdType end) {
                                                 qorLabeledApply(
                                                   values, components, begin, end, labels);
                                               });
                            });
  target->Modified();
  m_Dataset->GetPointData()->SetScalars(target);
  m_Dataset->Modified();
  UpdateMaterialRange();

  qorEvent update(this, CAMERA_UPDATE);
  ForwardUpEvent(&update);
}

void qorVMELabeledVolume::UpdateMaterialRange()
{
  qorVMEOutputVolume *output = qorVMEOutputVolume::SafeDownCast(GetOutput());
  jyaVolumeMaterial *material = output ? output->GetMaterial() : nullptr;
  vtkDataArray *scalars = m_Dataset ? m_Dataset->GetPointData()->GetScalars() : nullptr;
  if (!material || !scalars)
  {
    return;
  }
  double range[2];
  // The color table spans component 0's range, background and label values included.
  scalars->GetRange(range, 0);
  material->m_ColorLut->SetTableRange(range);
  material->UpdateFromTables();
}

void qorVMELabeledVolume::EnableWidgets(bool enable)
{
  if (!m_Gui)
  {
    return;
  }
  qorTagItem *labels = GetLabelsTag();
  // Remove and Edit need at least one label in the tag; Add needs only the link.
  const bool someLabel =
    enable && GetLink("VolumeLink") && labels && labels->GetNumberOfComponents() > 0;
  m_Gui->Enable(ID_ADD_LABEL, enable);
  m_Gui->Enable(ID_REMOVE_LABEL, someLabel);
  m_Gui->Enable(ID_EDIT_LABEL, someLabel);
  m_Gui->Update();
}

void qorVMELabeledVolume::AddLabelEntry(const char *label, bool checked)
{
  m_LabelsVector.emplace_back(label);
  m_CheckedVector.push_back(checked);
}

void qorVMELabeledVolume::SetLabelEntry(int index, const char *label, bool checked)
{
  // An out-of-range index is ignored, as in RemoveLabelEntry.
  if (index < 0 || index >= static_cast<int>(m_LabelsVector.size()))
  {
    return;
  }
  m_LabelsVector[static_cast<size_t>(index)] = label;
  m_CheckedVector[static_cast<size_t>(index)] = checked;
}

void qorVMELabeledVolume::RemoveLabelEntry(int index)
{
  if (index < 0 || index >= static_cast<int>(m_LabelsVector.size()))
  {
    return;
  }
  m_LabelsVector.erase(m_LabelsVector.begin() + index);
  m_CheckedVector.erase(m_CheckedVector.begin() + index);
}

int qorVMELabeledVolume::GetLabelValue(const char *label)
{
  const std::vector<std::string> tokens = qorLabeledSplit(label);
  int value = 0;
  // An unreadable label gives 0, the same answer as a label whose value is 0.
  return tokens.size() >= 2 && qorLabeledParseInteger(tokens[1], value) ? value : 0;
}

qorGUI *qorVMELabeledVolume::CreateGui()
{
  qorVME *linked = GetLink("VolumeLink");
  // The copy is prepared first, so the panel opens on data with its material set up.
  if (linked && !m_DataCopied)
  {
    PrepareDataset();
  }
  qorVME::CreateGui();
  m_Gui->Button(ID_ADD_LABEL, qorString(_("Add label")), "", qorString(_("Add a label")));
  m_Gui->Button(ID_REMOVE_LABEL, qorString(_("Remove label")), "", qorString(_("Remove a label")));
  m_Gui->Button(ID_EDIT_LABEL, qorString(_("Edit label")), "", qorString(_("Edit a label")));
  m_Gui->Divider(2);
  m_LabelCheckBox = m_Gui->CheckList(ID_LABELS, _("Labels"), 360, _("Chose label to visualize"));

  // One item per label of the tag; a label that is still listed keeps its check.
  std::vector<qorString> previous;
  std::vector<bool> previousChecked;
  previous.swap(m_LabelsVector);
  previousChecked.swap(m_CheckedVector);
  m_SelectedIndex = -1;
  m_SelectedId = -1;
  m_SelectedLabel = "";
  if (qorTagItem *labels = GetLabelsTag())
  {
    for (int c = 0; c < labels->GetNumberOfComponents(); ++c)
    {
      const qorString text = labels->GetValue(c);
      // Empty tag values get no panel item and no list entry.
      if (text.IsEmpty())
      {
        continue;
      }
      const size_t index = m_LabelsVector.size();
      // Checks are kept by position and text. A label still at the same index with the same text
      // keeps its check; one shifted by an insertion before it comes back unchecked.
      const bool checked =
        index < previous.size() && previous[index] == text && previousChecked[index];
      // m_ItemCount gives each item an id never reused, which is distinct from its position in the
      // list.
      m_LabelCheckBox->AddItem(m_ItemCount++, text.ToWx(), checked);
      AddLabelEntry(text, checked);
    }
  }
  m_Gui->Divider(2);
  EnableWidgets(linked != nullptr);
  return m_Gui;
}

void qorVMELabeledVolume::OnEvent(qorEventBase *event)
{
  if (event && event->GetId() == VME_PICKED)
  {
    return;
  }
  qorEvent *e = qorEvent::SafeDownCast(event);
  // Dialog events come first; those OnDialogEvent does not handle fall through to the panel and
  // the base class.
  if (e && m_DialogGui && e->GetSender() == m_DialogGui && OnDialogEvent(e))
  {
    return;
  }
  if (e && m_Gui && e->GetSender() == m_Gui)
  {
    if (e->GetId() == ID_ADD_LABEL || e->GetId() == ID_EDIT_LABEL)
    {
      OpenLabelDialog(e->GetId() == ID_EDIT_LABEL);
      return;
    }
    if (e->GetId() == ID_REMOVE_LABEL)
    {
      RemoveSelectedLabel();
      return;
    }
    if (e->GetId() == ID_LABELS)
    {
      OnLabelClicked(static_cast<int>(e->GetArg()));
      return;
    }
  }
  qorVME::OnEvent(event);
}

void qorVMELabeledVolume::OnLabelClicked(int itemId)
{
  qorGUICheckListBox *list = GetLabelList();
  if (!list)
  {
    return;
  }
  m_SelectedLabel = list->GetItemLabel(itemId);
  m_SelectedId = itemId;
  // The first entry whose stored check differs from the list is the box just toggled, so one click
  // regenerates at most once. A click that only selects regenerates nothing.
  m_SelectedIndex = list->FindItemIndex(itemId);
  for (size_t i = 0; i < m_CheckedVector.size(); ++i)
  {
    const bool checked = list->IsItemChecked(static_cast<int>(i));
    if (m_CheckedVector[i] != checked)
    {
      m_CheckedVector[i] = checked;
      GenerateLabeledVolume();
      InvokeEvent(this, VME_OUTPUT_DATA_UPDATE);
      return;
    }
  }
}

void qorVMELabeledVolume::RemoveSelectedLabel()
{
  if (m_SelectedIndex < 0 || m_SelectedIndex >= static_cast<int>(m_LabelsVector.size()))
  {
    return;
  }
  const qorString label = m_LabelsVector[static_cast<size_t>(m_SelectedIndex)];
  // The tag holds the panel's labels in the panel's order: the clicked item is the same
  // occurrence of its text in both, duplicates included.
  const auto occurrence =
    std::count(m_LabelsVector.begin(), m_LabelsVector.begin() + m_SelectedIndex, label);
  if (qorGUICheckListBox *list = GetLabelList())
  {
    list->RemoveItem(m_SelectedId);
  }
  RemoveLabelEntry(m_SelectedIndex);
  if (qorTagItem *labels = GetLabelsTag())
  {
    long seen = 0;
    for (int c = 0; c < labels->GetNumberOfComponents(); ++c)
    {
      if (label == labels->GetValue(c) && seen++ == occurrence)
      {
        labels->RemoveValue(c);
        break;
      }
    }
  }
  // Indices after the removed entry have shifted, so the selection is cleared.
  m_SelectedIndex = -1;
  m_SelectedId = -1;
  m_SelectedLabel = "";
  EnableWidgets(true);
  GenerateLabeledVolume();
}

void qorVMELabeledVolume::OpenLabelDialog(bool edit)
{
  if (!GetLink("VolumeLink"))
  {
    return;
  }
  // The defaults for a new label; editing replaces them with the parsed label.
  qorLabeledLabel label = { 1, 0, 0 };
  std::string name;
  if (edit)
  {
    // The label last clicked; a label damaged in the document cannot be edited.
    const std::vector<std::string> tokens = qorLabeledSplit(m_SelectedLabel);
    // tokens[0] always exists because qorLabeledSplit returns at least one token. Editing needs a
    // selection and a label that parses.
    if (m_SelectedIndex < 0 || !qorLabeledParse(m_SelectedLabel, label))
    {
      return;
    }
    name = tokens[0];
  }
  // The copy holds the grey values again, so the range, the sliders and the preview work on grey
  // values rather than labels.
  ResetDataset();
  vtkDataArray *scalars = m_Dataset ? m_Dataset->GetPointData()->GetScalars() : nullptr;
  if (!scalars)
  {
    return;
  }
  double range[2];
  scalars->GetRange(range, 0);
  m_DataMin = static_cast<int>(range[0]);
  m_DataMax = static_cast<int>(range[1]);
  m_EditMode = edit;
  m_LabelName = name.c_str();
  if (edit)
  {
    m_LabelValue = label.Value;
    m_LabelMin = label.Min;
    m_LabelMax = label.Max;
  }
  else
  {
    m_LabelValue = 1;
    // The midpoint is computed in double so that adding two large ints cannot overflow; for
    // example, 0 and 255 give 127.
    m_LabelMin = static_cast<int>((m_DataMin + static_cast<double>(m_DataMax)) * 0.5);
    m_LabelMax = m_LabelMin;
  }
  BuildLabelDialog();
  // Without a dialog, the grey values put back above are labelled again at once.
  if (!m_Dialog)
  {
    GenerateLabeledVolume();
    return;
  }
  // ShowModal blocks until OnOk or cancel calls EndModal, or the close box closes the dialog.
  m_Dialog->ShowModal();
  // Closed by "ok", "cancel" or its close box: the preview's grey values become labels again.
  DeleteLabelDialog();
  GenerateLabeledVolume();
}

void qorVMELabeledVolume::BuildLabelDialog()
{
  // Each opening builds afresh; the previous dialog and its preview go first.
  DeleteLabelDialog();
  // The slice slider runs along z over the data's bounds.
  m_Dataset->GetBounds(m_DataBounds);
  m_SliceMin = m_DataBounds[4];
  m_SliceMax = m_DataBounds[5];
  m_SlicePosition = (m_SliceMin + m_SliceMax) * 0.5;

  m_Dialog =
    new qorGUIDialog(_("Insert Label"), qorGUIDialog::qorRESIZABLE | qorGUIDialog::qorCLOSEWINDOW);
  m_DialogRwi = qorGUIRenderUnit::Make(m_Dialog);
  // Make answers null when no render unit is installed; the dialog is then discarded and
  // OpenLabelDialog falls back.
  if (!m_DialogRwi)
  {
    qorErrorMacro("No render-window unit is installed: the label dialog cannot be shown");
    delete m_Dialog;
    m_Dialog = nullptr;
    return;
  }
  if (wxWindow *frame = qorGetFrame())
  {
    m_Dialog->SetPosition(frame->GetPosition() + wxPoint(5, 5));
  }
  m_DialogRwi->SetSize(0, 0, 300, 300);
  m_DialogRwi->Show(true);
  m_Dialog->Add(m_DialogRwi->GetRenderWindow(), 1, wxEXPAND);

  m_DialogGui = new qorGUI(this);
  qorGUIFloatSlider *slider = m_DialogGui->FloatSlider(
    ID_SLICE, _("slice position: "), &m_SlicePosition, m_SliceMin, m_SliceMax);
  // The slider may round its limits and value to its steps, so they are read back and the step
  // buttons move on the same grid.
  slider->SetNumberOfSteps(200);
  m_SliceStep = slider->GetStep();
  m_SliceMin = slider->GetMinimum();
  m_SliceMax = slider->GetMaximum();
  m_SlicePosition = slider->GetValue();
  m_DialogGui->TwoButtons(ID_NEXT_SLICE, ID_PREVIOUS_SLICE, ">", "<");
  m_DialogGui->String(ID_LABEL_NAME, qorString(_("Label name: ")), &m_LabelName);
  // Label values need not be grey values: any integer will do.
  m_DialogGui->Integer(ID_LABEL_VALUE, qorString(_("Label value: ")), &m_LabelValue);
  m_DialogGui->Button(ID_RESET_CAMERA, qorString(_("reset camera")));
  m_DialogGui->Slider(ID_LABEL_MIN, _("Min: "), &m_LabelMin, m_DataMin, m_DataMax);
  m_DialogGui->Slider(ID_LABEL_MAX, _("Max: "), &m_LabelMax, m_DataMin, m_DataMax);
  m_DialogGui->TwoButtons(ID_OK, ID_CANCEL, _("ok"), _("cancel"));
  m_DialogGui->Reparent(m_Dialog);
  m_Dialog->Add(m_DialogGui, 0, wxEXPAND);
  m_DialogGui->Update();

  BuildPreviewPipeline();
  UpdateLookupTable();
  m_DialogRwi->CameraUpdate();
}

void qorVMELabeledVolume::BuildPreviewPipeline()
{
  double range[2];
  // OpenLabelDialog has already checked that the copy has scalars. The centre's z equals the
  // slider's starting midpoint.
  m_Dataset->GetPointData()->GetScalars()->GetRange(range, 0);
  double center[3];
  m_Dataset->GetCenter(center);
  m_SlicePosition = center[2];

  m_WindowLevelLut = vtkSmartPointer<vtkWindowLevelLookupTable>::New();
  m_WindowLevelLut->SetTableRange(range);
  // The window is kept at least 1e-5, so a constant volume (range[0] == range[1]) does not get a
  // zero window.
  m_WindowLevelLut->SetWindow(static_cast<float>(std::max(range[1] - range[0], 1e-5)));
  m_WindowLevelLut->SetLevel(static_cast<float>((range[0] + range[1]) * 0.5));
  m_WindowLevelLut->Build();
  m_LabelLut = vtkSmartPointer<vtkWindowLevelLookupTable>::New();

  // Data sets other than image data and rectilinear grids keep 1x1x1, so the probe samples a
  // single point.
  int dimensions[3] = { 1, 1, 1 };
  if (vtkImageData *image = vtkImageData::SafeDownCast(m_Dataset))
  {
    image->GetDimensions(dimensions);
  }
  else if (vtkRectilinearGrid *grid = vtkRectilinearGrid::SafeDownCast(m_Dataset))
  {
    grid->GetDimensions(dimensions);
  }
  const double *b = m_DataBounds;
  // The spacing comes from the bounds and sample counts; for example, x bounds 0..99 with 100
  // samples give dx = 1.
  const double dx = dimensions[0] > 1 ? (b[1] - b[0]) / (dimensions[0] - 1) : 1;
  const double dy = dimensions[1] > 1 ? (b[3] - b[2]) / (dimensions[1] - 1) : 1;
  // The probe plane is one slice of the same xy grid at z = m_SlicePosition, and the probe samples
  // the copy there.
  m_ProbePlane = vtkSmartPointer<vtkImageData>::New();
  m_ProbePlane->SetDimensions(dimensions[0], dimensions[1], 1);
  m_ProbePlane->SetSpacing(dx, dy, 1);
  m_ProbePlane->SetOrigin(b[0], b[2], m_SlicePosition);
  m_Probe = vtkSmartPointer<vtkProbeFilter>::New();
  m_Probe->SetInputData(m_ProbePlane);
  m_Probe->SetSourceData(m_Dataset);

  m_Texture = vtkSmartPointer<vtkTexture>::New();
  m_Texture->SetInputConnection(m_Probe->GetOutputPort());
  m_Texture->InterpolateOn();
  m_Texture->SetColorModeToMapScalars();
  m_Texture->SetLookupTable(m_WindowLevelLut);

  // The texture's second axis runs from the top of the slice down; a slice one sample wide
  // or high is drawn one spacing wide or high.
  const double xmax = b[1] > b[0] ? b[1] : b[0] + dx;
  const double ymax = b[3] > b[2] ? b[3] : b[2] + dy;
  vtkNew<vtkPlaneSource> plane;
  plane->SetOrigin(b[0], ymax, m_SlicePosition);
  plane->SetPoint1(xmax, ymax, m_SlicePosition);
  plane->SetPoint2(b[0], b[2], m_SlicePosition);
  vtkNew<vtkPolyDataMapper> mapper;
  mapper->SetInputConnection(plane->GetOutputPort());
  m_PlaneActor = vtkSmartPointer<vtkActor>::New();
  m_PlaneActor->SetMapper(mapper);
  m_PlaneActor->SetTexture(m_Texture);
  // Full ambient and no diffuse light show the texture's colors unaffected by lighting.
  m_PlaneActor->GetProperty()->SetAmbient(1);
  m_PlaneActor->GetProperty()->SetDiffuse(0);
  vtkRenderer *renderer = m_DialogRwi->GetFrontRenderer();
  renderer->AddActor(m_PlaneActor);
  renderer->ResetCamera();
}

void qorVMELabeledVolume::UpdateSlice()
{
  if (!m_Probe)
  {
    return;
  }
  // The probe plane moves to the new z and the probe resamples, so the texture shows the new
  // slice.
  m_ProbePlane->SetOrigin(m_DataBounds[0], m_DataBounds[2], m_SlicePosition);
  m_Probe->Update();
  m_DialogRwi->GetFrontRenderer()->ResetCameraClippingRange();
  m_DialogRwi->CameraUpdate();
}

void qorVMELabeledVolume::UpdateLookupTable()
{
  if (!m_Texture)
  {
    return;
  }
  // The label table starts from the window-level table each time, so values that leave the range
  // lose their red. Each integer from m_LabelMin to m_LabelMax is painted opaque red; with min
  // above max nothing is painted.
  m_LabelLut->DeepCopy(m_WindowLevelLut);
  for (int v = m_LabelMin; v <= m_LabelMax; ++v)
  {
    m_LabelLut->SetTableValue(m_LabelLut->GetIndex(v), 1, 0, 0, 1);
  }
  m_Texture->SetLookupTable(m_LabelLut);
  m_DialogRwi->CameraUpdate();
}

vtkLookupTable *qorVMELabeledVolume::GetLabelLookupTable() const
{
  // The table is null outside the dialog.
  return m_LabelLut;
}

bool qorVMELabeledVolume::OnDialogEvent(qorEvent *event)
{
  switch (event->GetId())
  {
    case ID_RESET_CAMERA:
      m_DialogRwi->GetFrontRenderer()->ResetCamera();
      m_DialogRwi->CameraUpdate();
      return true;
    case ID_SLICE:
      UpdateSlice();
      return true;
    case ID_NEXT_SLICE:
    case ID_PREVIOUS_SLICE:
    {
      const bool next = event->GetId() == ID_NEXT_SLICE;
      // A step is taken only when not already at the end, and clamping stops it at the end. For
      // example, with max 10, step 0.05 and position 9.98, the new position is 10.
      if (next ? m_SlicePosition < m_SliceMax : m_SlicePosition > m_SliceMin)
      {
        m_SlicePosition =
          std::clamp(m_SlicePosition + (next ? m_SliceStep : -m_SliceStep), m_SliceMin, m_SliceMax);
        m_DialogGui->Update();
        UpdateSlice();
      }
      return true;
    }
    case ID_LABEL_MIN:
    case ID_LABEL_MAX:
      UpdateLookupTable();
      return true;
    case ID_OK:
      OnOk();
      return true;
    case ID_CANCEL:
      m_Dialog->EndModal(wxID_CANCEL);
      return true;
    default:
      return false;
  }
}

void qorVMELabeledVolume::OnOk()
{
  // Entries typed but not yet confirmed count too.
  for (wxWindow *child : m_DialogGui->GetChildren())
  {
    if (wxValidator *validator = child->GetValidator())
    {
      validator->TransferFromWindow();
    }
  }
  // The error leaves the dialog open for correction.
  if (m_LabelMax < m_LabelMin)
  {
    qorMessagePresenter::GetPresenter()->Show(
      wxString(_("Wrong values for Min and Max parameters")).utf8_str(),
      wxString(_("Error")).utf8_str(),
      wxOK | wxICON_ERROR);
    return;
  }
  std::string name = m_LabelName.GetCStr();
  if (name.empty())
  {
    name = "no_name";
  }
  // Spaces would split the name into extra tokens, so "left lung" becomes "left_lung" and the
  // label stays four tokens.
  std::replace(name.begin(), name.end(), ' ', '_');

  qorTagItem *labels = GetLabelsTag();
  // Clashes are checked only when adding, and the loop stops at the first one, whether the user
  // goes on or not. Answering No clears the offending field and keeps the dialog open.
  if (!m_EditMode && labels)
  {
    for (int c = 0; c < labels->GetNumberOfComponents(); ++c)
    {
      const char *existing = labels->GetValue(c);
      if (qorLabeledSplit(existing)[0] == name)
      {
        if (qorMessagePresenter::GetPresenter()->Show(
              wxString(_("The name of this label already exists - Continue?")).utf8_str(),
              wxString(_("Warning")).utf8_str(),
              wxYES_NO | wxICON_ERROR) == wxNO)
        {
          m_LabelName = "";
          m_DialogGui->Update();
          return;
        }
        break;
      }
      if (GetLabelValue(existing) == m_LabelValue)
      {
        if (qorMessagePresenter::GetPresenter()->Show(
              wxString(_("The value for this label already exists - Continue?")).utf8_str(),
              wxString(_("Warning")).utf8_str(),
              wxYES_NO | wxICON_ERROR) == wxNO)
        {
          m_LabelValue = 1;
          m_DialogGui->Update();
          return;
        }
        break;
      }
    }
  }

  qorString text;
  text << name.c_str() << " " << m_LabelValue << " " << m_LabelMin << " " << m_LabelMax;
  qorGUICheckListBox *list = GetLabelList();
  if (!m_EditMode)
  {
    if (list)
    {
      // m_ItemCount advances even without a list, so item ids stay unique. Appending to the tag's
      // end keeps the tag in the same order as the list.
      list->AddItem(m_ItemCount, text.ToWx(), true);
    }
    ++m_ItemCount;
    AddLabelEntry(text, true);
    if (labels)
    {
      labels->SetValue(text, labels->GetNumberOfComponents());
    }
  }
  else
  {
    // The clicked occurrence of the label, in the panel, the lists and the tag alike.
    const auto occurrence =
      std::count(m_LabelsVector.begin(), m_LabelsVector.begin() + m_SelectedIndex, m_SelectedLabel);
    if (list)
    {
      list->SetItemLabel(m_SelectedId, text.ToWx());
      list->CheckItem(m_SelectedId, true);
    }
    SetLabelEntry(m_SelectedIndex, text, true);
    if (labels)
    {
      long seen = 0;
      for (int c = 0; c < labels->GetNumberOfComponents(); ++c)
      {
        if (m_SelectedLabel == labels->GetValue(c) && seen++ == occurrence)
        {
          labels->SetValue(text, c);
          break;
        }
      }
    }
    // The selection now names the edited text, so a second edit finds it.
    m_SelectedLabel = text;
  }
  EnableWidgets(true);
  // EndModal returns control to OpenLabelDialog, which deletes the dialog and regenerates the
  // labels.
  m_Dialog->EndModal(wxID_OK);
}

void qorVMELabeledVolume::DeleteLabelDialog()
{
  // The actor is taken out of the renderer before the render unit goes.
  if (m_DialogRwi && m_PlaneActor)
  {
    m_DialogRwi->GetFrontRenderer()->RemoveActor(m_PlaneActor);
  }
  m_DialogRwi.reset();
  // Deleting the dialog destroys its child windows, including the reparented m_DialogGui, so only
  // that pointer is cleared.
  delete m_Dialog;
  m_Dialog = nullptr;
  m_DialogGui = nullptr;
  // With m_Probe and m_Texture null, UpdateSlice and UpdateLookupTable do nothing until the next
  // dialog.
  m_PlaneActor = nullptr;
  m_Texture = nullptr;
  m_Probe = nullptr;
  m_ProbePlane = nullptr;
  m_LabelLut = nullptr;
  m_WindowLevelLut = nullptr;
}

const char *const *qorVMELabeledVolume::GetIcon()
{
  return qorVMELabeledVolume_xpm;
}

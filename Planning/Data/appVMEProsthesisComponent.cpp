/*
 * Holds one prosthesis part as a tree node whose data is the surface of its selected size.
 * SetSizeList stores the size names and picks the one the stored size tag names. The panel's list
 * shows them, and OnEvent passes a picked size to the nearest prosthesis ancestor. LoadData reads
 * a size's file through ReadGeometry (decrypt, check, parse) and then records the selected size in
 * the tag. Highlight changes reach observers as events with the two ids defined here.
 */
#include "appVMEProsthesisComponent.h"

#include "appPlanningLookups.h"
#include "appVMEOutputProsthesis.h"
#include "appVMEProsthesis.h"
#include "qorAbsLogicManager.h"
#include "qorConfig.h"
#include "qorCrypt.h"
#include "qorDesktopHelpers.h"
#include "qorEvent.h"
#include "qorGUI.h"
#include "qorIndent.h"
#include "qorMatrix.h"
#include "qorMessagePresenter.h"
#include "qorTagArray.h"
#include "qorVTKDataFileCheck.h"

#include <vtkErrorCode.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkPolyDataReader.h>

#include <wx/config.h>
#include <wx/intl.h>
#include <wx/listbox.h>
#include <wx/validate.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

qorIdFactoryDefineIdAccessor(appVMEProsthesisComponent,
                             GetHighlightOnId,
                             "appVMEProsthesisComponent::COMPONENT_HIGHLIGHT_ON")
qorIdFactoryDefineIdAccessor(appVMEProsthesisComponent,
                             GetHighlightOffId,
                             "appVMEProsthesisComponent::COMPONENT_HIGHLIGHT_OFF")

appVMEProsthesisComponent::~appVMEProsthesisComponent()
{
  // The panel goes with the node; the list box with it.
  DeleteGui();
}

const char *appVMEProsthesisComponent::GetDefaultProsthesisPassPhrase()
{
  // The pointer refers to a string literal, so callers may keep it for the whole run;
  // GetProsthesisPassPhrase and the demo generator's encryption both use it.
  return "Kv2#Lx9$Qm4&Rt7*Zp1!Wn6@Hs3%b";
}

std::string appVMEProsthesisComponent::GetProsthesisPassPhrase()
{
  std::unique_ptr<wxConfigBase> config = qorOpenConfig();
  // The configuration object is released when the function returns; the returned text is the
  // stored value, or the default when the key is absent, converted to UTF-8.
  return config->Read("ProsthesisPassPhrase", GetDefaultProsthesisPassPhrase()).utf8_string();
}

qorVMEOutput *appVMEProsthesisComponent::GetOutput()
{
  // The output is created lazily, so every caller, GetZRange included, gets a prosthesis output
  // even if none was set.
  if (!m_Output)
  {
    SetOutput(appVMEOutputProsthesis::New());
  }
  return m_Output;
}

bool appVMEProsthesisComponent::Equals(qorVME *node)
{
  appVMEProsthesisComponent *other = SafeDownCast(node);
  // SafeDownCast gives null for nodes of another type, and the && stops there before other is
  // used.
  return other && Superclass::Equals(node) && GetComponentInDB() == other->GetComponentInDB();
}

appVMEProsthesisComponent::GeometryResult appVMEProsthesisComponent::ReadGeometry(
  const char *path,
  vtkSmartPointer<vtkPolyData> &surface,
  std::string &problem)
{
  // Both out-parameters are reset first: every failure leaves surface null, and only
  // GEOMETRY_DAMAGED leaves problem non-empty.
  surface = nullptr;
  problem.clear();
  std::string text;
  // A null path, a path that is not a regular file, a file neither pass phrase decrypts, or
  // decrypted text that is empty all count as not decrypted.
  if (!path || !qorIsRegularFile(path) ||
      (!qorDecryptFile(path, text, GetProsthesisPassPhrase().c_str()) &&
       !qorDefaultDecryptFile(path, text)) ||
      text.empty())
  {
    return GEOMETRY_NOT_DECRYPTED;
  }
  vtkNew<vtkPolyDataReader> reader;
  reader->SetFileName(path);
  // The reader parses the decrypted text from memory, not the file on disk named above.
  reader->ReadFromInputStringOn();
  reader->SetInputString(text);
  if (!reader->IsFilePolyData())
  {
    return GEOMETRY_NOT_POLYDATA;
  }
  // The reader allocates what the text declares: the counts are checked against it first.
  problem = qorVTKDataFileCheck::CheckText(text.data(), text.size());
  if (problem.empty())
  {
    reader->Update();
    // A reader error or a missing output is reported in words; otherwise the parsed data set gets
    // its own check, whose empty answer means it passed.
    problem = reader->GetErrorCode() != vtkErrorCode::NoError || !reader->GetOutput()
                ? "the reader could not read it"
                : qorVTKDataFileCheck::CheckDataSet(reader->GetOutput());
  }
  if (!problem.empty())
  {
    return GEOMETRY_DAMAGED;
  }
  // The smart pointer keeps the output alive after the reader is destroyed at return.
  surface = reader->GetOutput();
  return GEOMETRY_READ;
}

qorResult appVMEProsthesisComponent::LoadData(const char *path)
{
  std::error_code error;
  // The error_code overload does not throw; if the check fails it answers false, and the path is
  // then read as a file.
  if (path && std::filesystem::is_directory(path, error))
  {
    vtkNew<vtkPolyData> empty;
    // A size without a geometry file gets an empty surface at time 0, and this return comes before
    // the size tag is written.
    return SetData(empty, 0) == QOR_OK ? QOR_OK : QOR_ERROR;
  }
  vtkSmartPointer<vtkPolyData> surface;
  std::string problem;
  switch (ReadGeometry(path, surface, problem))
  {
    // A null path also ends here, since ReadGeometry treats it as not decrypted.
    case GEOMETRY_NOT_DECRYPTED:
      qorMessagePresenter::GetPresenter()->Show(
        _("Decryption Error!").utf8_str(), _("Message").utf8_str(), wxOK);
      return QOR_ERROR;
    case GEOMETRY_NOT_POLYDATA:
      // Text that is not poly data fails without a message.
      return QOR_ERROR;
    case GEOMETRY_DAMAGED:
    {
      qorString message = _("The prosthesis geometry cannot be read: ");
      message << path << " (" << problem.c_str() << ")";
      qorMessagePresenter::GetPresenter()->Show(message, _("Message").utf8_str(), wxOK);
      return QOR_ERROR;
    }
    default:
      break;
  }
  if (SetData(surface, 0) != QOR_OK)
  {
    return QOR_ERROR;
  }
  // The tag lets a later SetSizeList pick the same size again.
  GetTagArray()->SetTag(APP_TAG_SIZE_NAME, GetSelectedSize(), qorTagItem::STRING);
  return QOR_OK;
}

void appVMEProsthesisComponent::SetSizeList(const std::vector<qorString> &names)
{
  m_SizeNames = names;
  // With names {"44 mm","48 mm"} and a stored tag "48 mm", the selection becomes 1; with no tag or
  // an unknown name it stays 0; an empty list gives -1.
  m_SelectedSize = m_SizeNames.empty() ? -1 : 0;
  if (qorTagItem *stored = GetTagArray()->GetTag(APP_TAG_SIZE_NAME))
  {
    const auto found = std::find(m_SizeNames.begin(), m_SizeNames.end(), stored->GetValue());
    if (found != m_SizeNames.end())
    {
      m_SelectedSize = static_cast<int>(found - m_SizeNames.begin());
    }
  }
  // A console program makes no panels.
  if (qorHasGUIApplication())
  {
    GetGui();
    FillSizeListBox();
  }
}

qorString appVMEProsthesisComponent::GetSelectedSize() const
{
  // The range check makes -1 or a stale index give an empty string instead of an out-of-range
  // read.
  return m_SelectedSize >= 0 && m_SelectedSize < static_cast<int>(m_SizeNames.size())
           ? m_SizeNames[m_SelectedSize]
           : qorString();
}

void appVMEProsthesisComponent::SetHighlight(bool on)
{
  m_Highlight = on ? 1 : 0;
  SendHighlight();
}

void appVMEProsthesisComponent::SendHighlight()
{
  // The event carries no data; only its id tells observers whether the highlight is on or off.
  qorEvent notice(this, m_Highlight ? GetHighlightOnId() : GetHighlightOffId());
  InvokeEvent(notice);
}

appVMEProsthesis *appVMEProsthesisComponent::GetProsthesis()
{
  // The search starts at the parent, so a node never returns itself.
  for (qorVME *node = GetParent(); node; node = node->GetParent())
  {
    if (appVMEProsthesis *prosthesis = appVMEProsthesis::SafeDownCast(node))
    {
      return prosthesis;
    }
  }
  return nullptr;
}

qorVME *appVMEProsthesisComponent::GetComponentInDB()
{
  return GetLink(APP_LINK_COMPONENT_IN_DB);
}

void appVMEProsthesisComponent::SetComponentInDB(qorVME *node)
{
  SetLink(APP_LINK_COMPONENT_IN_DB, node);
}

void appVMEProsthesisComponent::GetZRange(const qorMatrix &matrix, double &min, double &max)
{
  // These starting values are what the caller gets when there is no surface or it has no points.
  min = 1e299;
  max = -1e299;
  GetOutput()->Update();
  vtkPolyData *surface = vtkPolyData::SafeDownCast(GetOutput()->GetVTKData());
  const vtkIdType count = surface ? surface->GetNumberOfPoints() : 0;
  for (vtkIdType i = 0; i < count; ++i)
  {
    // The fourth coordinate stays 1 (GetPoint fills only three), so the matrix's translation is
    // applied. For example, a point at z 10 under a translation of 5 along z maps to z 15.
    double point[4] = { 0, 0, 0, 1 };
    surface->GetPoint(i, point);
    double mapped[4];
    qorMatrix::MultiplyPoint(matrix.GetElements(), point, mapped);
    min = std::min(min, mapped[2]);
    max = std::max(max, mapped[2]);
  }
}

qorGUI *appVMEProsthesisComponent::CreateGui()
{
  // Any earlier panel is deleted first, so calling this again rebuilds the panel instead of adding
  // a second one.
  DeleteGui();
  m_Gui = new qorGUI(this);
  m_Gui->Bool(ID_SHOW, m_Name, &m_Show, true);
  m_SizeListBox = m_Gui->ListBox(ID_SIZE_LIST, wxEmptyString, 60);
  m_Gui->Divider(0);
  m_Gui->FitGui();
  m_Gui->Update();
  // The list box has to exist before it can be filled; FillSizeListBox returns early while there
  // is no panel.
  FillSizeListBox();
  return m_Gui;
}

void appVMEProsthesisComponent::FillSizeListBox()
{
  wxListBox *list = GetSizeListBox();
  if (!list)
  {
    return;
  }
  list->Clear();
  for (const qorString &name : m_SizeNames)
  {
    list->Append(name.ToWx());
  }
  // Tall enough for every size the list offers, whatever the theme's row height.
  const int rows = static_cast<int>(m_SizeNames.size());
  // For 4 sizes with a character height of 14 and FromDIP(9) = 9, this needs 4 × 23 + 4 = 96
  // pixels, or the best height if that is larger.
  const int needed = std::max(list->GetBestSize().GetHeight(),
                              rows * (list->GetCharHeight() + list->FromDIP(9)) + list->FromDIP(4));
  // The minimum height is only ever raised, and the panel is re-fitted only when it changes.
  if (needed > list->GetMinSize().GetHeight())
  {
    list->SetMinSize(wxSize(list->GetMinSize().GetWidth(), needed));
    m_Gui->FitGui();
  }
  if (m_SelectedSize >= 0)
  {
    // With no sizes the selection is -1, and the list is left without a selection.
    list->SetSelection(m_SelectedSize);
    list->EnsureVisible(m_SelectedSize);
  }
  // The panel's refresh shows the selection its list last reported: the size is that now.
  if (wxValidator *validator = list->GetValidator())
  {
    validator->TransferFromWindow();
  }
  list->Refresh();
}

void appVMEProsthesisComponent::OnEvent(qorEventBase *event)
{
  qorEvent *e = qorEvent::SafeDownCast(event);
  // Only panel events from the size list or the check box are handled here; all other events go to
  // the base class unchanged.
  if (!e || !m_Gui || e->GetSender() != m_Gui ||
      (e->GetId() != ID_SIZE_LIST && e->GetId() != ID_SHOW))
  {
    Superclass::OnEvent(event);
    return;
  }
  qorAbsLogicManager *logic = GetLogicManager();
  if (e->GetId() == ID_SIZE_LIST)
  {
    const int picked = static_cast<int>(e->GetArg());
    // An index outside the size list is dropped without changing the selection.
    if (picked < 0 || picked >= static_cast<int>(m_SizeNames.size()))
    {
      return;
    }
    m_SelectedSize = picked;
    if (appVMEProsthesis *prosthesis = GetProsthesis())
    {
      // The sender is replaced so the prosthesis sees the pick as coming from this component and
      // can read its selected size.
      e->SetSender(this);
      prosthesis->OnEvent(e);
    }
    return;
  }
  if (logic)
  {
    logic->VmeShow(this, m_Show != 0);
  }
  // The highlight is reduced to 0 or 1 and sent again, so pipes made for a node that was just
  // shown get its current highlight.
  m_Highlight = m_Highlight ? 1 : 0;
  SendHighlight();
  if (logic)
  {
    logic->CameraUpdate();
  }
}

void appVMEProsthesisComponent::Print(std::ostream &os, const int tabs) const
{
  Superclass::Print(os, tabs);
  const qorIndent indent(tabs);
  os << indent << "Show: " << m_Show << std::endl;
  os << indent << "Highlight: " << m_Highlight << std::endl;
  os << indent << "Sizes:";
  for (const qorString &name : m_SizeNames)
  {
    os << " \"" << name.GetCStr() << "\"";
  }
  // An out-of-range selection prints as an empty size.
  os << std::endl << indent << "Selected size: " << GetSelectedSize().GetCStr() << std::endl;
}

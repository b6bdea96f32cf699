/*
 * Shows a node's material in one settings row and turns a press of the picture button into a
 * request to choose that material. The constructor fetches or makes the node's material and builds
 * the panel. OnEvent sends the request to the listener, which answers before the call returns. It
 * then reloads the name and the picture from the same material object, so any change the listener
 * made to it shows up.
 */
#include "qorGUIMaterialButton.h"

#include "jyaMaterial.h"
#include "qorAbsLogicManager.h"
#include "qorEvent.h"
#include "qorGUI.h"
#include "qorGUIPicButton.h"
#include "qorVME.h"

#include <wx/bitmap.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

qorGUIMaterialButton::qorGUIMaterialButton(qorVME *node, qorObserver *listener)
  : m_Listener(listener)
  , m_VME(node)
{
  // Fetched before CreateGui, which reads the material's picture and name.
  m_Material = node->GetOrMakeAttribute<jyaMaterial>("MaterialAttributes");
  CreateGui();
}

qorGUIMaterialButton::~qorGUIMaterialButton()
{
  if (m_Gui)
  {
    // The listener is removed first so that no event reaches this object while the panel is
    // deleted. This is skipped when the window holding the panel has already destroyed it.
    m_Gui->SetListener(nullptr);
    delete m_Gui.get();
  }
}

void qorGUIMaterialButton::CreateGui()
{
  m_Gui = new qorGUI(this);
  m_Gui->Show(true);

  wxStaticText *label = new wxStaticText(m_Gui,
                                         wxID_ANY,
                                         _("Material"),
                                         wxDefaultPosition,
                                         wxSize(60, 16),
                                         wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
  // A material without a picture gets a blank 1x1 bitmap, so the button can still be built.
  const wxBitmap *icon = m_Material->MakeIcon();
  m_MaterialButton =
    new qorGUIPicButton(m_Gui, icon ? *icon : wxBitmap(1, 1), ID_MATERIAL_BUTTON, this, 0);
  m_MaterialName = new wxStaticText(m_Gui,
                                    wxID_ANY,
                                    wxString::FromUTF8(m_Material->m_MaterialName.GetCStr()),
                                    wxDefaultPosition,
                                    wxSize(100, 16),
                                    wxALIGN_LEFT | wxST_NO_AUTORESIZE);
  wxBoxSizer *row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(label, 0, wxALIGN_CENTER | wxRIGHT, 5);
  row->Add(m_MaterialButton, 0, wxALL, 1);
  row->Add(m_MaterialName, 0, wxALIGN_CENTER | wxLEFT, 5);
  m_Gui->AddSizer(row, 0, wxLEFT, 5);
  m_Gui->Divider(0);
  m_Gui->Update();
}

void qorGUIMaterialButton::Enable(bool enable)
{
  m_MaterialButton->Enable(enable);
  m_Gui->Update();
}

void qorGUIMaterialButton::UpdateMaterialIcon()
{
  // The material replaces its own picture; the old one is not ours to free.
  if (const wxBitmap *icon = m_Material->MakeIcon())
  {
    m_MaterialButton->SetBitmap(*icon);
  }
  m_MaterialButton->Refresh();
  m_MaterialButton->Update();
  m_Gui->Update();
}

void qorGUIMaterialButton::OnEvent(qorEventBase *event)
{
  qorEvent *e = qorEvent::SafeDownCast(event);
  if (!e)
  {
    return;
  }
  // Events other than the button's press are only logged.
  if (e->GetId() != ID_MATERIAL_BUTTON)
  {
    e->Log();
    return;
  }
  if (m_Listener)
  {
    // The logic answers before the call returns, the chooser having closed.
    qorEvent request(this, ID_CHOOSE_MATERIAL, m_VME, false, 0);
    m_Listener->OnEvent(&request);
  }
  // The name and picture are refreshed even without a listener, from the same material object the
  // request may have changed.
  m_MaterialName->SetLabel(wxString::FromUTF8(m_Material->m_MaterialName.GetCStr()));
  UpdateMaterialIcon();
  if (qorAbsLogicManager *logic = GetLogicManager())
  {
    // Re-renders the views so the node shows its current material.
    logic->CameraUpdate();
  }
}

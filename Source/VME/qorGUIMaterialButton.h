#ifndef qorGUIMaterialButton_h
#define qorGUIMaterialButton_h

#include "qorIds.h"
#include "qorObserver.h"
#include "qorObserverPointer.h"
#include "qorServiceClient.h"

#include <wx/weakref.h>

class jyaMaterial;
class qorGUI;
class qorGUIPicButton;
class qorVME;
class wxStaticText;

/**
  The row of a settings panel that shows a node's surface material: a label, a button with
  the material's picture and its name. Pressing the button asks the listener (up to the
  application logic) to let the user choose the node's material; the row then shows the
  material as it is afterwards.
*/
class qorGUIMaterialButton
  : public qorObserver
  , public qorServiceClient
{
public:
  /** The request to choose the material of the node the event carries. */
  static constexpr int ID_CHOOSE_MATERIAL = 10097;
  /** The picture button's event id. */
  static constexpr int ID_MATERIAL_BUTTON = MINID;

  /** The node's "MaterialAttributes", made when the node has none, shown in a new panel. */
  qorGUIMaterialButton(qorVME *node, qorObserver *listener = nullptr);
  ~qorGUIMaterialButton() override;
  qorGUIMaterialButton(const qorGUIMaterialButton &) = delete;
  qorGUIMaterialButton &operator=(const qorGUIMaterialButton &) = delete;

  /** The row's panel, to be put into the pipe's panel. */
  qorGUI *GetGui() const { return m_Gui; }
  jyaMaterial *GetMaterial() const { return m_Material; }
  void SetListener(qorObserver *listener) { m_Listener = listener; }

  /** Enables or disables the picture button. */
  void Enable(bool enable);
  /** Shows a new picture of the material. */
  void UpdateMaterialIcon();

  /** The picture button's press: the request, then the material's name and picture again. */
  void OnEvent(qorEventBase *event) override;

protected:
  void CreateGui();

  qorGUIPicButton *m_MaterialButton = nullptr;
  wxStaticText *m_MaterialName = nullptr;
  jyaMaterial *m_Material = nullptr;
  qorObserverPointer m_Listener;
  /** Null once the window holding the panel has destroyed it. */
  wxWeakRef<qorGUI> m_Gui;
  qorVME *m_VME = nullptr;
};

#endif

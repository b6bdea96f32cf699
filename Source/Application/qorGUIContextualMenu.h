#ifndef qorGUIContextualMenu_h
#define qorGUIContextualMenu_h

#include "qorObserverPointer.h"
#include "qorServiceClient.h"

#include <wx/menu.h>

class qorObserver;
class qorView;
class wxFrame;

/**
  The pop-up menu of a view: hides, deletes or transforms the selected node, shows its visual
  pipe's panel, renames and maximises the view, saves it as a picture or exports its scene as
  VRML. It lives for one pop-up; events that run commands go to the listener (the logic).
*/
class qorGUIContextualMenu : public wxMenu, public qorServiceClient
{
public:
  /** Item ids; the same numbers mean other things in other pop-ups. */
  enum
  {
    ID_RENAME_VIEW = 13234,
    ID_HIDE_VME = 13235,
    ID_DELETE_VME = 13236,
    ID_TRANSFORM = 13237,
    ID_VISUAL_PROPS = 13238,
    ID_MAXIMIZE = 13240,
    ID_MAXIMIZE_SUBVIEW = 13241,
    ID_NORMAL_SIZE = 13242,
    ID_NORMAL_SIZE_SUBVIEW = 13243,
    ID_SAVE_IMAGE = 13244,
    ID_SAVE_ALL_IMAGES = 13245,
    ID_EXPORT_VRML = 13246,
    ID_LAST = 13247
  };

  qorGUIContextualMenu();

  void SetListener(qorObserver *listener) { m_Listener = listener; }

  /**
    Builds the items for `view` in `frame`, pops the menu up at the mouse pointer over the
    view and refreshes the frame once it has closed. The node items come only with `nodeMenu`.
  */
  void CreateContextualMenu(wxFrame *frame, qorView *view, bool nodeMenu);
  /** Builds the items without showing the menu. */
  void BuildItems(wxFrame *frame, qorView *view, bool nodeMenu);
  /** Runs the chosen item. */
  void OnContextualMenu(wxCommandEvent &event);

private:
  /** False when the user cancelled. */
  bool RenameView();
  void HideSelectedVme();
  void ShowVisualProps();
  void ExportVRML();
  void Send(int id, bool flag);

  wxFrame *m_Frame = nullptr;
  qorView *m_View = nullptr;
  qorObserverPointer m_Listener;
};

#endif

#ifndef qorTextKit_h
#define qorTextKit_h

#include "qorEventHandlerTable.h"
#include "qorGUIViewKit.h"
#include "qorIds.h"
#include "qorString.h"

#include <vtkSmartPointer.h>
#include <wx/colour.h>

class vtkActor2D;
class vtkRenderer;
class vtkTextMapper;

/**
  One block of text over a view, at one of nine anchors (the corners, the middles of the
  borders and the centre), with its colour and font size, shown line by line. The text is
  not kept with the project. GUI thread only.
*/
class qorTextKit : public qorGUIViewKit
{
public:
  /** Module ids of the panel's rows. */
  enum
  {
    ID_TEXT = MINID,
    ID_EDIT,
    ID_SHOW,
    ID_COLOR = MINID + 4,
    ID_ALIGN,
    ID_FONT_SIZE
  };

  /** The anchors, in the order the "align" choice lists them. */
  enum Alignment
  {
    UPPER_LEFT = 0,
    UPPER_CENTER,
    UPPER_RIGHT,
    CENTER_LEFT,
    CENTER,
    CENTER_RIGHT,
    LOWER_LEFT,
    LOWER_CENTER,
    LOWER_RIGHT
  };

  /** The panel under the parent window; the text's actor goes into the renderer (not owned). */
  qorTextKit(wxWindow *parent, vtkRenderer *renderer);
  /** Takes the actor out of the renderer. */
  ~qorTextKit() override;

  /** The panel's events; every one ends with a re-render. */
  void OnEvent(qorEventBase *event) override;

  /** Anchors the text; values outside the nine anchors mean the upper left one. */
  void SetTextPosition(int alignment);
  /** The text's colour, channels 0..255. */
  void SetTextColor(int red, int green, int blue);
  /** The font size in points. */
  void SetTextSize(int size);

  vtkActor2D *GetTextActor() const;
  vtkTextMapper *GetTextMapper() const;

private:
  /** "edit": the text in a many-line editor. */
  void EditText();
  /** The colour row's colour onto the text. */
  void ApplyTextColour();

  int m_ShowText = 1;
  int m_Alignment = UPPER_LEFT;
  int m_FontSize = 12;
  double m_AnchorX = 0.01;
  double m_AnchorY = 1.0;
  qorString m_Text;
  /** The distance kept from the anchor; always 0. */
  double m_Margin = 0;
  wxColour m_TextColour = wxColour(240, 240, 240);
  vtkSmartPointer<vtkTextMapper> m_TextMapper;
  vtkSmartPointer<vtkActor2D> m_TextActor;
  vtkRenderer *m_Renderer;
  qorEventHandlerTable m_Handlers;
};

#endif

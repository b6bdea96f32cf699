#ifndef qorLightKit_h
#define qorLightKit_h

#include "qorEventHandlerTable.h"
#include "qorGUIViewKit.h"
#include "qorIds.h"
#include "qorString.h"

#include <vtkSmartPointer.h>
#include <wx/colour.h>

#include <array>
#include <memory>

class vtkLight;
class vtkRenderer;
class wxListBox;

/**
  Up to ten extra camera lights in a view's renderer, each switched, pointed (elevation and
  azimuth in degrees), dimmed and coloured from the kit's panel. Lights are named "light 0",
  "light 1"... in the order they are made; once all are removed the counting starts again.
  Lights are not kept with the project. GUI thread only.
*/
class qorLightKit : public qorGUIViewKit
{
public:
  /** Module ids of the panel's rows. */
  enum
  {
    ID_LIST = MINID,
    ID_ADD,
    ID_REMOVE,
    ID_AZIMUTH,
    ID_ELEVATION,
    ID_INTENSITY,
    ID_COLOR,
    ID_ON_OFF
  };

  /** The most lights a kit makes. */
  static constexpr int MaximumLights = 10;

  /** The panel under the parent window; lights go into the renderer (not owned). */
  qorLightKit(wxWindow *parent, vtkRenderer *renderer);
  /** Takes the lights out of the renderer. */
  ~qorLightKit() override;

  /** The panel's events; every one ends with a re-render. */
  void OnEvent(qorEventBase *event) override;

  /**
    A camera light with the edited values, named by the count of lights made, selected and
    edited from now on; nothing when the kit holds ten lights.
  */
  void AddLight();
  /** Removes the light of the list entry; nothing for an index outside the list. */
  void RemoveLight(int index);
  /** Enables "remove" and the rows that edit the current light. */
  void EnableWidgets(bool enable);

  int GetNumberOfLights() const;
  /** The name of the light at the list index; empty outside the list. */
  qorString GetLightName(int index) const;
  /** The VTK light at the list index; null outside the list. */
  vtkLight *GetLight(int index) const;

private:
  struct LightEntry
  {
    qorString Name;
    int OnOff = 1;
    float Azimuth = 0;
    float Elevation = 0;
    float Intensity = 1;
    wxColour Colour;
    vtkSmartPointer<vtkLight> Light;
  };

  /** The entry of the selected list item becomes current and its values are shown. */
  void SelectLight(int index);
  LightEntry *GetEntry(int index) const;
  /** The panel's values into the selected entry and its light. */
  void EditCurrent();
  /** Gives the light the entry's switch, direction, intensity and colour. */
  static void ApplyEntry(const LightEntry &entry);

  std::array<std::unique_ptr<LightEntry>, MaximumLights> m_Slots;
  LightEntry *m_Current = nullptr;
  int m_LightsMade = 0;
  wxListBox *m_List = nullptr;
  double m_Azimuth = 0;
  double m_Elevation = 0;
  double m_Intensity = 1.0;
  int m_OnOff = 1;
  wxColour m_Colour = wxColour(255, 255, 255);
  vtkRenderer *m_Renderer;
  qorEventHandlerTable m_Handlers;
};

#endif

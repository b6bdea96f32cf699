#ifndef qorWizardSettings_h
#define qorWizardSettings_h

#include "qorGUISettings.h"

/**
  The "Wizard Settings" page: whether wizards show their information boxes. The value is the
  key "Wizard_info_boxes" of the application's configuration, written with its default when
  missing and at every change.
*/
class qorWizardSettings : public qorGUISettings
{
public:
  /** Module id of the check box. */
  enum
  {
    ID_SHOW_INFORMATION_BOXES = 13233
  };

  explicit qorWizardSettings(qorObserver *listener);
  /** The page's panel goes with it. */
  ~qorWizardSettings() override;

  /** A change of the check box is written; any other event goes to the listener. */
  void OnEvent(qorEventBase *event) override;
  void CreateGui() override;
  void InitializeSettings() override;

  /** Default: 1. Writes the key and refreshes the panel. */
  void SetShowInformationBoxes(int show);
  int GetShowInformationBoxes() const { return m_ShowInformationBoxes; }

private:
  void Store();

  int m_ShowInformationBoxes = 1;
};

#endif

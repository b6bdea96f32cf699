#ifndef appPlanningMenuBuilder_h
#define appPlanningMenuBuilder_h

#include "qorLogicMenuBuilder.h"

/**
  The planning program's menu bar (file and edit menus without export or the tree's editing,
  no window menu) and its tool bar: the project files, one tool per planning step and the
  layouts of the planning view.
*/
class appPlanningMenuBuilder : public qorLogicMenuBuilder
{
public:
  using qorLogicMenuBuilder::qorLogicMenuBuilder;

  void CreateMenu() override;
  /** The planning tools start off, but the DICOM import. */
  void CreateToolbar() override;
};

#endif

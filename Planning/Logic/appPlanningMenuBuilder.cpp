/*
 * Builds the planning program's menu bar (file and edit menus, then the managers' menus) and its
 * tool bar, which groups tools with separators: the project file tools, the DICOM import, the
 * planning-step tools, the report, the view layouts and the snapshot tools. Once built, the DICOM
 * import starts on and the planning steps through the report start off.
 */
#include "appPlanningMenuBuilder.h"

#include "KavorCTLogic.h"
#include "qorIds.h"

#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/toolbar.h>

void appPlanningMenuBuilder::CreateMenu()
{
  NewMenuBar();
  m_MenuBar->Append(NewFileMenu(false), _("&File"));
  m_MenuBar->Append(NewEditMenu(false), _("&Edit"));
  AppendManagerMenus();
  FinishMenuBar();
}

void appPlanningMenuBuilder::CreateToolbar()
{
  NewToolBar();
  AddTool(MENU_FILE_NEW, "New project", "FILE_NEW");
  AddTool(MENU_FILE_OPEN, "Open project", "FILE_OPEN");
  AddTool(MENU_FILE_SAVE, "Save project", "FILE_SAVE");
  m_ToolBar->AddSeparator();
  AddTool(KavorCTLogic::TOOL_IMPORT_DICOM, "Importer DICOM", "IMPORT_DICOM");
  m_ToolBar->AddSeparator();
  AddTool(KavorCTLogic::TOOL_2D_MEASURE, "2D Measures", "MEASURES_2D");
  AddTool(KavorCTLogic::TOOL_SELECT_SIDE, "Select Side Prosthesis", "SIDE_PROSTHESIS");
  AddTool(KavorCTLogic::TOOL_ACETABULAR, "Add Acetabular Prosthesis", "GENERATE_ACETABULAR");
  AddTool(KavorCTLogic::TOOL_FEMORAL, "Add Femoral Prosthesis", "GENERATE_FEMORAL");
  AddTool(KavorCTLogic::TOOL_RESTART_PLANNING, "Restart Planinng", "REPLAN");
  m_ToolBar->AddSeparator();
  AddTool(KavorCTLogic::TOOL_GENERATE_REPORT, "Generate Report", "GENERATE_REPORT");
  m_ToolBar->AddSeparator();
  AddTool(KavorCTLogic::TOOL_VIEW_BLENDCT, "View BlendCT", "VIEW_BLENDCT");
  AddTool(KavorCTLogic::TOOL_VIEW_BLENDCT_ARBITRARY,
          "View BlendCT + Arbitrary Slice",
          "VIEW_BLENDCT_ARBITRARY");
  AddTool(KavorCTLogic::TOOL_VIEW_ARBITRARY_SLICE, "View Arbitrary Slice", "VIEW_ARBITRARY");
  AddTool(KavorCTLogic::TOOL_VIEW_SLICES, "View Slices", "VIEW_SLICES");
  AddSnapshotTools();
  EnableItem(KavorCTLogic::TOOL_IMPORT_DICOM, true);
  // This relies on the tool ids being consecutive: 10026 through 10031 turns off the six tools
  // from 2D measure to the report. The view tools (10032 to 10035) are left as they are, and any
  // id added inside this range would start off too.
  for (int id = KavorCTLogic::TOOL_2D_MEASURE; id <= KavorCTLogic::TOOL_GENERATE_REPORT; ++id)
  {
    EnableItem(id, false);
  }
}

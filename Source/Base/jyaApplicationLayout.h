#ifndef jyaApplicationLayout_h
#define jyaApplicationLayout_h

#include "qorAttribute.h"

/**
  The main window's layout, stored on the root of the application's layout document:
  maximized flag, position, size and the visibility of the side, tool and log bars.
  Defaults: not maximized, at 0, 0, 800 x 600, every bar visible.
*/
class jyaApplicationLayout : public qorAttribute
{
  qorTypeMacro(jyaApplicationLayout, qorAttribute);

public:
  void SetApplicationInfo(int maximized, const int position[2], const int size[2]);
  void GetApplicationInfo(int &maximized, int position[2], int size[2]) const;

  /** "toolbar", "sidebar" or "logbar" (exactly); other names are ignored. */
  void SetVisibility(const char *barName, int visibility);
  int GetToolBarVisibility() const { return m_ToolBarVisibility; }
  int GetSideBarVisibility() const { return m_SideBarVisibility; }
  int GetLogBarVisibility() const { return m_LogBarVisibility; }

  /** From another layout: the name, the window state and the bar flags. */
  qorResult DeepCopy(const qorAttribute *other) override;
  /** True for a layout of the same name, window state and bar flags. */
  bool Equals(const qorAttribute *other) const override;

  qorResult InternalStore(qorStorageElement *element) override;
  /** Restores every field it finds; 1 only when the name is missing. */
  qorResult InternalRestore(qorStorageElement *element) override;

protected:
  jyaApplicationLayout();

  int m_Maximized = 0;
  int m_Position[2] = { 0, 0 };
  int m_Size[2] = { 800, 600 };
  int m_SideBarVisibility = 1;
  int m_ToolBarVisibility = 1;
  int m_LogBarVisibility = 1;
};

#endif

#include "jyaApplicationLayout.h"

#include <cstring>

jyaApplicationLayout::jyaApplicationLayout()
{
  m_Name = "ApplicationLayout";
}

void jyaApplicationLayout::SetApplicationInfo(int maximized, const int position[2],
                                              const int size[2])
{
  m_Maximized = maximized;
  m_Position[0] = position[0];
  m_Position[1] = position[1];
  m_Size[0] = size[0];
  m_Size[1] = size[1];
}

void jyaApplicationLayout::GetApplicationInfo(int &maximized, int position[2],
                                              int size[2]) const
{
  maximized = m_Maximized;
  position[0] = m_Position[0];
  position[1] = m_Position[1];
  size[0] = m_Size[0];
  size[1] = m_Size[1];
}

void jyaApplicationLayout::SetVisibility(const char *barName, int visibility)
{
  if (!barName)
  {
    return;
  }
  if (std::strcmp(barName, "toolbar") == 0)
  {
    m_ToolBarVisibility = visibility;
  }
  else if (std::strcmp(barName, "sidebar") == 0)
  {
    m_SideBarVisibility = visibility;
  }
  else if (std::strcmp(barName, "logbar") == 0)
  {
    m_LogBarVisibility = visibility;
  }
}

void jyaApplicationLayout::DeepCopy(const qorAttribute *other)
{
  Superclass::DeepCopy(other);
  const jyaApplicationLayout *layout = dynamic_cast<const jyaApplicationLayout *>(other);
  if (!layout || layout == this)
  {
    return;
  }
  SetApplicationInfo(layout->m_Maximized, layout->m_Position, layout->m_Size);
  m_SideBarVisibility = layout->m_SideBarVisibility;
  m_ToolBarVisibility = layout->m_ToolBarVisibility;
  m_LogBarVisibility = layout->m_LogBarVisibility;
}

bool jyaApplicationLayout::Equals(const qorAttribute *other) const
{
  const jyaApplicationLayout *layout = dynamic_cast<const jyaApplicationLayout *>(other);
  return layout && Superclass::Equals(other) && m_Maximized == layout->m_Maximized &&
         m_Position[0] == layout->m_Position[0] && m_Position[1] == layout->m_Position[1] &&
         m_Size[0] == layout->m_Size[0] && m_Size[1] == layout->m_Size[1] &&
         m_SideBarVisibility == layout->m_SideBarVisibility &&
         m_ToolBarVisibility == layout->m_ToolBarVisibility &&
         m_LogBarVisibility == layout->m_LogBarVisibility;
}

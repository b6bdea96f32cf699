/*
 * Holds the main window's state and three bar flags. Copying, comparing, storing and restoring
 * each run the base attribute's part, the name, first and then the layout fields. Restoring keeps
 * any field the document lacks.
 */
#include "jyaApplicationLayout.h"

#include "qorStorageElement.h"

#include <cstring>

jyaApplicationLayout::jyaApplicationLayout()
{
  // Every layout carries this name, which the base stores and compares.
  m_Name = "ApplicationLayout";
}

// Both arrays must hold two entries; position and size are copied element by element.
void jyaApplicationLayout::SetApplicationInfo(int maximized,
                                              const int position[2],
                                              const int size[2])
{
  m_Maximized = maximized;
  m_Position[0] = position[0];
  m_Position[1] = position[1];
  m_Size[0] = size[0];
  m_Size[1] = size[1];
}

void jyaApplicationLayout::GetApplicationInfo(int &maximized, int position[2], int size[2]) const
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
  // Comparison is case-sensitive, so "Toolbar" changes nothing.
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

qorResult jyaApplicationLayout::DeepCopy(const qorAttribute *other)
{
  const jyaApplicationLayout *layout = dynamic_cast<const jyaApplicationLayout *>(other);
  // The base copy runs before the class check, so an attribute of another class still gives up its
  // name before QOR_ERROR comes back.
  if (Superclass::DeepCopy(other) != QOR_OK || !layout)
  {
    return QOR_ERROR;
  }
  // Copying from itself leaves the fields as they are.
  if (layout == this)
  {
    return QOR_OK;
  }
  SetApplicationInfo(layout->m_Maximized, layout->m_Position, layout->m_Size);
  m_SideBarVisibility = layout->m_SideBarVisibility;
  m_ToolBarVisibility = layout->m_ToolBarVisibility;
  m_LogBarVisibility = layout->m_LogBarVisibility;
  return QOR_OK;
}

bool jyaApplicationLayout::Equals(const qorAttribute *other) const
{
  const jyaApplicationLayout *layout = dynamic_cast<const jyaApplicationLayout *>(other);
  // The cast fails for null and for other classes, returning false before the base is asked.
  return layout && Superclass::Equals(other) && m_Maximized == layout->m_Maximized &&
         m_Position[0] == layout->m_Position[0] && m_Position[1] == layout->m_Position[1] &&
         m_Size[0] == layout->m_Size[0] && m_Size[1] == layout->m_Size[1] &&
         m_SideBarVisibility == layout->m_SideBarVisibility &&
         m_ToolBarVisibility == layout->m_ToolBarVisibility &&
         m_LogBarVisibility == layout->m_LogBarVisibility;
}

qorResult jyaApplicationLayout::InternalStore(qorStorageElement *element)
{
  if (Superclass::InternalStore(element) != QOR_OK)
  {
    return QOR_ERROR;
  }
  qorResult result = element->StoreInteger("APPLICATION_MAXIMIZED", m_Maximized);
  // Every field is written even after one fails; the results are OR-ed together, so any failure
  // shows in the returned value.
  result |= element->StoreIntArray("APPLICATION_SIZE", m_Size, 2);
  result |= element->StoreIntArray("APPLICATION_POSITION", m_Position, 2);
  result |= element->StoreInteger("TOOLBAR_VISIBILITY", m_ToolBarVisibility);
  result |= element->StoreInteger("SIDEBAR_VISIBILITY", m_SideBarVisibility);
  result |= element->StoreInteger("LOGBAR_VISIBILITY", m_LogBarVisibility);
  return result;
}

qorResult jyaApplicationLayout::InternalRestore(qorStorageElement *element)
{
  if (Superclass::InternalRestore(element) != QOR_OK)
  {
    return QOR_ERROR;
  }
  // A value the document lacks keeps the one the layout had.
  qorMayFail({ element->RestoreInteger("APPLICATION_MAXIMIZED", m_Maximized) });
  // Read into a scratch pair so that a short array leaves the field as it was.
  int pair[2];
  if (element->RestoreIntArrayByName("APPLICATION_SIZE", pair, 2) == QOR_OK)
  {
    m_Size[0] = pair[0];
    m_Size[1] = pair[1];
  }
  if (element->RestoreIntArrayByName("APPLICATION_POSITION", pair, 2) == QOR_OK)
  {
    m_Position[0] = pair[0];
    m_Position[1] = pair[1];
  }
  // The bar flags are optional too, so a document holding only the name leaves a fresh layout with
  // every bar visible.
  qorMayFail({ element->RestoreInteger("TOOLBAR_VISIBILITY", m_ToolBarVisibility),
    element->RestoreInteger("SIDEBAR_VISIBILITY", m_SideBarVisibility),
    element->RestoreInteger("LOGBAR_VISIBILITY", m_LogBarVisibility) });
  // Once the name is read the restore succeeds, whatever fields are missing.
  return QOR_OK;
}

/*
 * Gives every gizmo a placeholder name until one is set.
 */
#include "qorGizmoInterface.h"

qorGizmoInterface::qorGizmoInterface()
  : m_Name("UNDEFINED_GIZMO_NAME")
{
}

qorGizmoInterface::~qorGizmoInterface() = default;

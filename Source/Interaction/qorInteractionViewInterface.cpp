#include "qorInteractionViewInterface.h"

#include <unordered_map>

namespace
{
using qorInteractionViewMap = std::unordered_map<const qorView *, qorInteractionViewInterface *>;

qorInteractionViewMap &qorInteractionViews()
{
  // Never destroyed: a view held by a static object may leave after the program's statics.
  static auto *views = new qorInteractionViewMap;
  return *views;
}
} // namespace

qorInteractionViewInterface *qorInteractionViewInterface::Of(const qorView *view)
{
  const qorInteractionViewMap &views = qorInteractionViews();
  const auto entry = views.find(view);
  return entry != views.end() ? entry->second : nullptr;
}

qorInteractionViewInterface::qorInteractionViewInterface(const qorView *view)
  : m_View(view)
{
  qorInteractionViews()[m_View] = this;
}

qorInteractionViewInterface::~qorInteractionViewInterface()
{
  qorInteractionViews().erase(m_View);
}

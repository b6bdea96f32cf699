#ifndef qorLogicLandmarks_h
#define qorLogicLandmarks_h

class qorLogicWithManagers;
class qorVME;

/**
  How the logic shows landmarks: a cloud shown whole shows every landmark, a landmark shown
  alone shows its cloud with only the landmarks chosen, and the selected landmark is drawn on
  its own while its cloud is shown whole. Used only while the logic has a view manager.
*/
class qorLogicLandmarks
{
public:
  explicit qorLogicLandmarks(qorLogicWithManagers &logic);
  qorLogicLandmarks(const qorLogicLandmarks &) = delete;
  qorLogicLandmarks &operator=(const qorLogicLandmarks &) = delete;

  /** Shows or hides the cloud with all its landmarks, in the views and the side bar. */
  void ShowCloud(qorVME *cloud, bool show);
  /** Shows or hides one landmark of its cloud. */
  void ShowLandmark(qorVME *landmark, bool show);
  /** The node was selected: the landmark selected before is no longer drawn on its own. */
  void Select(qorVME *node);
  /** The node leaves the tree. */
  void Forget(qorVME *node);

private:
  /** The landmark drawn on its own, in the views showing its cloud whole. */
  void ShowInViews(qorVME *landmark, bool show);
  /** Whether the selected view, or one of its sub-views, draws the node. */
  bool SelectedViewDraws(qorVME *node) const;

  qorLogicWithManagers &m_Logic;
  /** The landmark selected last, drawn on its own while its cloud is shown whole. */
  qorVME *m_Selected = nullptr;
};

#endif

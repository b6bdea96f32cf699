#ifndef qorSceneGraph_h
#define qorSceneGraph_h

class qorView;

/** The scene of one view: the view its scene nodes are shown in. */
class qorSceneGraph
{
public:
  explicit qorSceneGraph(qorView *view) : m_View(view) {}

  qorView *GetView() const { return m_View; }

private:
  qorView *m_View;
};

#endif
